#pragma once

#include <iosfwd>
#include <string>

#include "core/Prompt.h"

namespace tunovex::cli {

// Messages go to the error stream. With no one to ask, questions are refused (No or Cancel) and
// file dialogs cancelled.
class CliPrompt : public Prompt {
public:
    explicit CliPrompt(std::ostream& err) : err_(err) {}
    PromptAnswer Ask(const PromptRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileChoiceRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChoiceRequest& request) override;

    int messageCount() const { return messageCount_; }
    const std::string& lastText() const { return lastText_; }

private:
    std::ostream& err_;
    int messageCount_ = 0;
    std::string lastText_;
};

}  // namespace tunovex::cli
