#pragma once

#include <optional>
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

// An open or save file dialog. The filter is written as "Description(*.pattern)".
struct FileChoiceRequest {
    std::string title;
    std::string filter;
    std::string defaultExtension;  // without the dot; empty for none
    std::string directory;         // where the dialog starts
};

// Questions and messages to the user. Windows answer with real dialogs, tests with a script.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual PromptAnswer Ask(const PromptRequest& request) = 0;
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const FileChoiceRequest& request) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChoiceRequest& request) = 0;
    // A folder chooser titled `title`, starting at `start`; nothing when cancelled. Prompts
    // without a folder chooser cancel.
    virtual std::optional<std::string> ChooseDirectory(const std::string& /*title*/,
                                                       const std::string& /*start*/) {
        return std::nullopt;
    }
};

// Caption of the windows' own message boxes.
inline constexpr const char* kWindowCaption = "Tunovex";
// Caption of plain message boxes: the application's name, the executable's base name.
inline constexpr const char* kApplicationCaption = "tunovex";

}  // namespace tunovex
