/*
 * Answers prompts with no one to ask: each message is counted, kept and printed, then refused as
 * far as its buttons allow.
 */
#include "cli/CliPrompt.h"

#include <ostream>

namespace tunovex::cli {

PromptAnswer CliPrompt::Ask(const PromptRequest& request) {
    ++messageCount_;
    lastText_ = request.text;
    err_ << "tunovex-cli: " << request.text << '\n';
    switch (request.buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            // Yes/No has no Cancel, so No is the refusal; the other sets with several buttons get
            // Cancel.
            return PromptAnswer::No;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
        case PromptButtons::YesAllNoCancel:
            break;
    }
    return PromptAnswer::Cancel;
}

std::optional<std::string> CliPrompt::ChooseOpenFile(const FileChoiceRequest&) {
    return std::nullopt;
}

std::optional<std::string> CliPrompt::ChooseSaveFile(const FileChoiceRequest&) {
    return std::nullopt;
}

}  // namespace tunovex::cli
