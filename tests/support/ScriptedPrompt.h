#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Prompt.h"

namespace tunovex::test {

// Answers questions from a script (Ok once it runs out) and file dialogs from a second script
// (cancelled once it runs out), and records every request.
class ScriptedPrompt : public Prompt {
public:
    explicit ScriptedPrompt(std::deque<PromptAnswer> answers = {},
                            std::deque<std::optional<std::string>> fileChoices = {})
        : answers_(std::move(answers)), fileChoices_(std::move(fileChoices)) {}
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
    std::optional<std::string> ChooseOpenFile(const FileChoiceRequest& request) override {
        openRequests.push_back(request);
        return NextFileChoice();
    }
    std::optional<std::string> ChooseSaveFile(const FileChoiceRequest& request) override {
        saveRequests.push_back(request);
        return NextFileChoice();
    }
    // Folder choosers take their answers from the file-choice script too.
    std::optional<std::string> ChooseDirectory(const std::string& title,
                                               const std::string& start) override {
        directoryRequests.push_back({title, start});
        return NextFileChoice();
    }

    // The texts of all message boxes and questions, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const PromptRequest& request : requests) {
            all.push_back(request.text);
        }
        return all;
    }

    std::vector<PromptRequest> requests;
    // Runs at every question, e.g. to look at the windows while the message is up.
    std::function<void(const PromptRequest&)> onAsk;
    std::vector<FileChoiceRequest> openRequests;
    std::vector<FileChoiceRequest> saveRequests;
    std::vector<std::pair<std::string, std::string>> directoryRequests;  // title, start

private:
    std::optional<std::string> NextFileChoice() {
        if (fileChoices_.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> choice = fileChoices_.front();
        fileChoices_.pop_front();
        return choice;
    }

    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<std::string>> fileChoices_;
};

}  // namespace tunovex::test
