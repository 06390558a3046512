#pragma once

#include <string>
#include <utility>

namespace tunovex {

// Outcome of an operation that can fail: a code the caller can branch on and a message for people.
enum class StatusCode {
    Ok,
    NotFound,
    IoError,
    InvalidInput,
    Unsupported,
    Cancelled,
    Busy,  // refused while other work holds what it needs
};

class Status {
public:
    Status() = default;
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

    static Status Success() { return {}; }
    static Status Failure(StatusCode code, std::string message) {
        return {code, std::move(message)};
    }

    bool ok() const { return code_ == StatusCode::Ok; }
    StatusCode code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    StatusCode code_ = StatusCode::Ok;
    std::string message_;
};

}  // namespace tunovex
