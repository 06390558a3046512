/*
 * Answers prompts for a run with no user: Ask ends the benchmark with the request's text, and both
 * file choices return no path.
 */
#include "bench/support/BenchPrompt.h"

#include "bench/support/BenchProcess.h"

namespace tunovex::bench {

PromptAnswer UnattendedPrompt::Ask(const PromptRequest& request) {
    Fail(request.text);
}

std::optional<std::string> UnattendedPrompt::ChooseOpenFile(const FileChoiceRequest&) {
    return std::nullopt;
}

std::optional<std::string> UnattendedPrompt::ChooseSaveFile(const FileChoiceRequest&) {
    return std::nullopt;
}

}  // namespace tunovex::bench
