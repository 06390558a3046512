#pragma once

#include <optional>
#include <string>

#include "core/Prompt.h"
#include "encode/SplitProgress.h"

namespace tunovex::bench {

// Nobody to ask: any message means the run is broken, so it ends the benchmark with the
// message's text; file choices are cancelled.
class UnattendedPrompt : public Prompt {
public:
    PromptAnswer Ask(const PromptRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileChoiceRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChoiceRequest& request) override;
};

// No one watching: progress goes nowhere and no Stop is ever asked for. `Progress` is
// SplitProgress or an interface built on it.
template <class Progress = SplitProgress>
class SilentProgress : public Progress {
public:
    void ShowFileName(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void SetFileProgress(int) override {}
    bool StopRequested() const override { return false; }
    void ClearStopRequest() override {}
};

}  // namespace tunovex::bench
