#pragma once

#include <string>

namespace tunovex {

// What a split or conversion shows and reads in the window that runs it: the file line, the
// status line, the per-file progress bar (0-100) and the Stop request.
class SplitProgress {
public:
    virtual ~SplitProgress() = default;
    virtual void ShowFileName(const std::string& name) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void SetFileProgress(int position) = 0;
    virtual bool StopRequested() const = 0;
    virtual void ClearStopRequest() = 0;
};

// No one watching (tools, benchmarks): progress goes nowhere and no Stop is ever asked for.
// `Progress` is SplitProgress or an interface built on it.
template <class Progress = SplitProgress>
class SilentProgress : public Progress {
public:
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void SetFileProgress(int) override {}
    bool StopRequested() const override { return false; }
    void ClearStopRequest() override {}
};

}  // namespace tunovex
