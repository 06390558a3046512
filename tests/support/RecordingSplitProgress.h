#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/MessagePump.h"
#include "encode/SplitProgress.h"

namespace tunovex::test {

// Records what a split shows; the Stop request is a flag the test (or a pump callback) sets.
class RecordingSplitProgress : public SplitProgress {
public:
    void ShowFileName(const std::string& name) override { fileNames.push_back(name); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void SetFileProgress(int position) override { positions.push_back(position); }
    bool StopRequested() const override { return stopRequested; }
    void ClearStopRequest() override { stopRequested = false; }

    std::vector<std::string> fileNames;
    std::vector<std::string> statuses;
    std::vector<int> positions;
    bool stopRequested = false;
};

// A message pump that runs a callback each round (e.g. to press Stop mid-loop).
class CallbackPump : public MessagePump {
public:
    explicit CallbackPump(std::function<void(int round)> onPump = {})
        : onPump_(std::move(onPump)) {}
    void Pump() override {
        if (onPump_) {
            onPump_(rounds);
        }
        ++rounds;
    }
    int rounds = 0;

private:
    std::function<void(int)> onPump_;
};

}  // namespace tunovex::test
