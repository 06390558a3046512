/*
 * Drives the customer details dialog through Qt Test against an in-memory settings store and a
 * scripted prompt. It checks the dialog's template, how it loads and stores the custom-info
 * values, its code-page handling, its required-field check and its keyboard behaviour. Each test
 * fills the store if it needs stored values, then calls Open, which builds the dialog over the
 * fixture's store, code page and prompt and waits until it is the active window so that key clicks
 * reach it. Controls are found by their controlId property rather than by object name, so every
 * lookup depends on the dialog tagging its children with it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "shop/customer/CCustomerInfoDlg.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"

namespace tunovex {
namespace {

// One value per customer field, in the same order as kCustomerFields, so entry i belongs to
// kCustomerFields[i]; the last entry, the comment, holds a line break to exercise the multi-line
// comments control.
const std::array<std::string, kCustomerFieldCount> kValues = {
    "Ann",   "Lee", "1 Main St", "Apt 2",           "Springfield", "CA",
    "90001", "USA", "555-0100",  "ann@example.com", "SAVE5",       "Ring twice\nthen wait"};

// Returns the first child of type Widget whose controlId property equals id, or nullptr when none
// matches; a child without the property converts to 0, so asking for id 0 would match it.
template <typename Widget = QWidget>
Widget* Control(QWidget& dialog, int id) {
    for (Widget* child : dialog.findChildren<Widget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// Types `text` into the focused widget key by key, non-ASCII letters as a keyboard layout that has
// them sends them: a key event carrying the character.
void TypeIntoFocus(const QString& text) {
    // The focused widget is looked up again for every character because a key such as Return can
    // move focus to another control.
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // ASCII goes through keyClick so Qt derives the key code; any other character is sent as
        // Key_unknown carrying the character as its text, which is what the edit inserts.
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

class CustomerInfoDlgTest : public testing::Test {
protected:
    // Writes every kValues entry under its field's value name in the custom-info section, giving
    // the dialog a full set of stored values to load.
    void StoreAll() {
        for (size_t i = 0; i < kCustomerFieldCount; ++i) {
            settings.SetString(kCustomInfoSection, kCustomerFields[i].valueName, kValues[i]);
        }
    }
    std::string Stored(const char* name) const {
        return settings.GetString(kCustomInfoSection, name, "<none>");
    }
    // Reads a control's text whether it is a single-line edit or the plain-text comments control;
    // an id that matches neither dereferences a null pointer.
    QString Text(int id) {
        if (auto* edit = Control<QLineEdit>(*dialog, id)) {
            return edit->text();
        }
        return Control<QPlainTextEdit>(*dialog, id)->toPlainText();
    }
    // Replaces any earlier dialog, so a second call reopens over the current store contents, as
    // the code-page test does after writing a new city. The ASSERT only returns from this helper,
    // not from the calling test.
    void Open() {
        dialog = std::make_unique<CCustomerInfoDlg>(settings, codePage, prompt);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void SetText(int id, const QString& text) { Control<QLineEdit>(*dialog, id)->setText(text); }
    QPushButton* Button(int id) { return Control<QPushButton>(*dialog, id); }

    test::MemorySettingsStore settings;
    CodePage codePage;
    test::ScriptedPrompt prompt;
    std::unique_ptr<CCustomerInfoDlg> dialog;
};

TEST_F(CustomerInfoDlgTest, TemplateCarriesItsIdsAndTexts) {
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Customer Information");
    EXPECT_EQ(dialog->property("dialogId").toInt(), 169);
    for (const CustomerField& field : kCustomerFields) {
        EXPECT_NE(Control(*dialog, field.controlId), nullptr) << field.valueName;
    }
    EXPECT_EQ(Button(1045)->text(), "Clear");
    EXPECT_EQ(Button(1)->text(), "OK");
    EXPECT_EQ(Button(2)->text(), "Cancel");
    EXPECT_NE(Control<QPlainTextEdit>(*dialog, 1135), nullptr);
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const char* text :
         {"* First Name", "* Last Name", "* Address", "<> Address Line 2(optional)", "* City",
          "* State", "* Zip Code", "* Country", "* Phone Number", "* E-mail Address",
          "<> Coupon ID", "<> Comments"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    }
    // Every label, line edit and push button must carry a controlId, since the tests and the
    // dialog's callers reach controls only that way.
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QPushButton*>(control)) {
            EXPECT_TRUE(control->property("controlId").isValid())
                << control->objectName().toStdString();
        }
    }
}

TEST_F(CustomerInfoDlgTest, OpensWithTheStoredValuesAndStoresThemOnOk) {
    StoreAll();
    Open();
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        EXPECT_EQ(Text(kCustomerFields[i].controlId).toStdString(), kValues[i]);
    }
    // The stored names checked below show that 1130 is the City control and 1136 the Coupon
    // control; OK must store both the edited and the emptied value, while the untouched comment
    // keeps its line break.
    SetText(1130, QString::fromUtf8("San Jos\xC3\xA9"));
    SetText(1136, "");
    QTest::mouseClick(Button(1), Qt::LeftButton);
    // An empty prompt list means the required-field check passed without a warning.
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored("City"), "San Jos\xC3\xA9");
    EXPECT_EQ(Stored("Coupon"), "");
    EXPECT_EQ(Stored("Comment"), kValues[11]);
}

// Typed details are code-page text: what the code page holds is kept, anything else becomes "?".
TEST_F(CustomerInfoDlgTest, TypedDetailsAreKeptAsCodePageText) {
    StoreAll();
    Open();
    auto* first = Control<QLineEdit>(*dialog, 1124);
    first->setFocus();
    first->selectAll();
    // Selecting all first makes the typed text replace the stored first name; the string mixes a
    // character the default code page holds with one it lacks, and the stored result keeps the
    // first and turns the second into "?".
    TypeIntoFocus(QString::fromUtf8("Jos\xC3\xA9 \xC5\x81ukasz"));
    // Return moves focus to the next field, and the assertion checks that this is the last-name
    // control before Ctrl+A selects its text for replacement.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), Control(*dialog, 1127));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TypeIntoFocus(QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC"));
    QTest::mouseClick(Button(1), Qt::LeftButton);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Stored("FirstName"), "Jos\xC3\xA9 ?ukasz");
    EXPECT_EQ(Stored("LastName"), "M\xC3\xBCller \xE2\x82\xAC");

    // A value stored earlier with a character the code page cannot hold shows the "?" it is sent
    // as.
    settings.SetString(kCustomInfoSection, "City", "\xE6\x9D\xB1\xE4\xBA\xAC");
    Open();
    EXPECT_EQ(Text(1124), QString::fromUtf8("Jos\xC3\xA9 ?ukasz"));
    // The stored city has two characters the code page lacks, so it shows as two question marks.
    EXPECT_EQ(Text(1130), "??");
}

// The dialog stores fields in order and stops at the first empty required one. With only the first
// four values and one later field set, City is empty, so the values up to Address2 are written,
// City and the later State are not, and the dialog stays open after the warning.
TEST_F(CustomerInfoDlgTest, OkWithAnEmptyCityStoresTheValuesBeforeItAndStaysOpen) {
    Open();
    for (size_t i = 0; i < 4; ++i) {
        SetText(kCustomerFields[i].controlId, QString::fromStdString(kValues[i]));
    }
    SetText(1138, "CA");
    QTest::mouseClick(Button(1), Qt::LeftButton);
    // The warning text, trailing spaces included, must match exactly.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"'City' field is must fill !   "});
    EXPECT_EQ(prompt.requests[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Stored("FirstName"), "Ann");
    EXPECT_EQ(Stored("LastName"), "Lee");
    EXPECT_EQ(Stored("Address"), "1 Main St");
    EXPECT_EQ(Stored("Address2"), "Apt 2");
    EXPECT_EQ(Stored("City"), "<none>");
    EXPECT_EQ(Stored("State"), "<none>");
}

// Clear only empties the controls; the store keeps its values until OK, and Cancel rejects without
// storing anything or prompting.
TEST_F(CustomerInfoDlgTest, ClearEmptiesTheFieldsAndCancelStoresNothing) {
    StoreAll();
    Open();
    QTest::mouseClick(Button(1045), Qt::LeftButton);
    for (const CustomerField& field : kCustomerFields) {
        EXPECT_TRUE(Text(field.controlId).isEmpty()) << field.valueName;
    }
    EXPECT_EQ(Stored("FirstName"), "Ann");
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(Button(2), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored("FirstName"), "Ann");
    EXPECT_EQ(Stored("Comment"), kValues[11]);
    EXPECT_TRUE(prompt.requests.empty());
}

// Return, keypad Enter and Shift+Return each move focus forward from a line edit instead of
// accepting the dialog; in the comments control Return inserts a line break, and on a focused OK
// it accepts.
TEST_F(CustomerInfoDlgTest, EnterMovesOnExceptInCommentsAndOnOk) {
    StoreAll();
    Open();
    QWidget* first = Control(*dialog, 1124);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Control(*dialog, 1127));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control(*dialog, 1128));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control(*dialog, 1129));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(prompt.requests.empty());

    // Enter on Clear moves on too, and clears nothing.
    Button(1045)->setFocus();
    QTest::keyClick(Button(1045), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), Button(1045));
    EXPECT_EQ(Text(1124), "Ann");

    auto* comments = Control<QPlainTextEdit>(*dialog, 1135);
    comments->setFocus();
    // Moving the cursor to the end makes the new line and the typed text append after the stored
    // comment, as the expected text requires.
    comments->moveCursor(QTextCursor::End);
    QTest::keyClick(comments, Qt::Key_Return);
    QTest::keyClicks(comments, "ok");
    EXPECT_EQ(QApplication::focusWidget(), comments);
    EXPECT_EQ(comments->toPlainText().toStdString(), kValues[11] + "\nok");
    EXPECT_TRUE(dialog->isVisible());

    Button(1)->setFocus();
    // Return on a focused OK accepts, and the stored comment includes the line added above.
    QTest::keyClick(Button(1), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Stored("Comment"), kValues[11] + "\nok");
}

}  // namespace
}  // namespace tunovex
