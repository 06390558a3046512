#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "core/CodePage.h"
#include "core/Prompt.h"
#include "core/SettingsStore.h"
#include "shop/CustomerInfo.h"

namespace Ui {
class CustomerInfoDialog;
}

class QLineEdit;

namespace tunovex {

// "Customer Information": the buyer's details kept in the "CustomInfo" section. OK stores them
// (stopping at the first empty required value with its message); Clear empties the fields without
// storing; Enter moves on to the next control except in Comments and on OK. The details are
// code-page text: what the code page cannot hold is shown and stored as "?".
class CCustomerInfoDlg : public QDialog {
public:
    static constexpr int kDialogId = 169;
    static constexpr int kClearId = 1045;

    CCustomerInfoDlg(SettingsStore& settings, const CodePage& codePage, Prompt& prompt,
                     QWidget* parent = nullptr);
    ~CCustomerInfoDlg() override;

    // The details as the controls hold them.
    CustomerInfo FieldsFromControls() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFields(const CustomerInfo& info);
    void Clear();

    std::unique_ptr<Ui::CustomerInfoDialog> ui_;
    SettingsStore& settings_;
    const CodePage& codePage_;
    Prompt& prompt_;
    // The one-line edit of each value; Comments has a multi-line one of its own.
    std::array<QLineEdit*, kCustomerFieldCount> edits_{};
};

}  // namespace tunovex
