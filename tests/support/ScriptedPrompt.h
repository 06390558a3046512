#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "core/Prompt.h"

namespace tunovex::test {

// Answers questions from a script (Ok once it runs out) and records every request.
class ScriptedPrompt : public Prompt {
public:
    explicit ScriptedPrompt(std::deque<PromptAnswer> answers = {}) : answers_(std::move(answers)) {}
    PromptAnswer Ask(const PromptRequest& request) override {
        requests.push_back(request);
        if (onAsk) {
            onAsk(request);
        }
        if (answers_.empty()) {
            return PromptAnswer::Ok;
        }
        const PromptAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::vector<PromptRequest> requests;
    // Runs at every question, e.g. to look at the windows while the message is up.
    std::function<void(const PromptRequest&)> onAsk;

private:
    std::deque<PromptAnswer> answers_;
};

}  // namespace tunovex::test
