#pragma once

namespace tunovex {

// A user's request that the running search or download run end early. A window sets it while
// the long operation lets its messages through; the operation looks at it after each round.
class StopRequest {
public:
    void Request() { requested_ = true; }
    void Clear() { requested_ = false; }
    bool requested() const { return requested_; }

private:
    bool requested_ = false;
};

}  // namespace tunovex
