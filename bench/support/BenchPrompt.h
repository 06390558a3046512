#pragma once

#include <optional>
#include <string>

#include "core/Prompt.h"

namespace tunovex::bench {

// Nobody to ask: any message means the run is broken, so it ends the benchmark with the
// message's text; file choices are cancelled.
class UnattendedPrompt : public Prompt {
public:
    PromptAnswer Ask(const PromptRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileChoiceRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChoiceRequest& request) override;
};

}  // namespace tunovex::bench
