#pragma once

#include <string>

namespace tunovex {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesAllNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, All };

// A message box or question as the user sees it. Texts are UTF-8.
struct PromptRequest {
    std::string text;
    std::string caption;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
};

// Questions and messages to the user. Windows answer with real dialogs, tests with a script.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual PromptAnswer Ask(const PromptRequest& request) = 0;
};

}  // namespace tunovex
