#pragma once

#include <string>
#include <utility>

#include "core/Prompt.h"
#include "core/SettingsStore.h"

namespace tunovex {

// The application's message box: OK button, warning icon, the executable's name as caption.
inline PromptRequest ApplicationMessage(std::string text) {
    return {std::move(text), kSettingsApplication, PromptIcon::Warning, PromptButtons::Ok};
}

}  // namespace tunovex
