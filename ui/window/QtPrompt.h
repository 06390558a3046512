#pragma once

#include <QPointer>
#include <QWidget>

#include "core/Prompt.h"

namespace tunovex {

// Messages and questions as Qt message boxes, file choices as Qt file dialogs, over `parent`.
class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    PromptAnswer Ask(const PromptRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileChoiceRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChoiceRequest& request) override;
    std::optional<std::string> ChooseDirectory(const std::string& title,
                                               const std::string& start) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace tunovex
