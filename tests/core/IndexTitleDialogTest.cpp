/*
 * Drives the CIndexTitleDlg dialog through real Qt widget events and checks what ends up in
 * IndexTitleChoices. Controls are found by their integer "controlId" property. Each test builds
 * the dialog over the fixture's choices and services, which hold a LibraryCatalog, a
 * ScriptedPrompt that records messages instead of showing them, and the temporary directory where
 * the index file is looked up. One QApplication is created per process before any dialog exists.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/window/CIndexTitleDlg.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ScriptedPrompt;
using test::TempDir;

// Qt allows one QApplication per process, and argc and argv must outlive it, so all of them are
// statics kept for every test.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_index_title_dialog";
    static char* argv[] = {name, nullptr};
    // If an application already exists, no second one is made.
    static QApplication* application =
        QApplication::instance() == nullptr ? new QApplication(argc, argv) : nullptr;
    (void)application;
}

template <class Widget>
Widget* Control(QWidget& dialog, int id) {
    // Returns the first child with a matching controlId; with none it adds a non-fatal failure and
    // returns nullptr, so a caller that dereferences the result unchecked crashes.
    for (Widget* widget : dialog.findChildren<Widget*>()) {
        if (widget->property("controlId").toInt() == id) {
            return widget;
        }
    }
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

// A radio button answers clicks on its indicator and label only, not across its whole width.
void ClickRadio(QRadioButton* radio) {
    ASSERT_NE(radio, nullptr);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
}

class IndexTitleDialogTest : public ::testing::Test {
protected:
    // The application must exist before any test body constructs a dialog.
    void SetUp() override { EnsureApplication(); }

    TempDir dir;
    ScriptedPrompt prompt;
    LibraryCatalog catalog{prompt};
    IndexTitleChoices choices;
    IndexTitleDialogServices services{catalog, prompt, dir.path()};
};

TEST_F(IndexTitleDialogTest, TemplateCarriesIdsTextsAndAHiddenAppendButton) {
    CIndexTitleDlg dialog(choices, services);
    EXPECT_EQ(dialog.windowTitle(), "SELECT  INDEX-TITLE");
    // The dialog id and the control ids are exposed as properties.
    EXPECT_EQ(dialog.property("dialogId").toInt(), 131);
    const std::vector<std::pair<int, QString>> buttons = {
        {1041, "Manual"},
        {1042, "Auto : Start No."},
        {1045, "Clear"},
        {1170, "Append"},
        {1106, "Manual"},
        {1107, "Use file name as title"},
        {1108, "Import from 'Juke.txt'"},
        {1109, "Save as"},
        {1, "OK"},
        {2, "Cancel"},
    };
    for (const auto& [id, text] : buttons) {
        QAbstractButton* button = Control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text) << id;
    }
    ASSERT_NE(Control<QLineEdit>(dialog, 1044), nullptr);
    dialog.show();
    // Visibility is checked after show(), because isVisible is false for every widget until its
    // window is shown.
    EXPECT_FALSE(Control<QPushButton>(dialog, 1170)->isVisible());
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1042)->isVisible());
    QStringList groups;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        groups << group->title();
    }
    EXPECT_TRUE(groups.contains("Select Index") && groups.contains("Select Title"));
}

TEST_F(IndexTitleDialogTest, OkHandsTheChoicesAndStartNumberBack) {
    {
        CIndexTitleDlg dialog(choices, services);
        dialog.show();
        EXPECT_TRUE(Control<QRadioButton>(dialog, 1041)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(dialog, 1106)->isChecked());
        QLineEdit* start = Control<QLineEdit>(dialog, 1044);
        EXPECT_EQ(start->text(), "");
        ClickRadio(Control<QRadioButton>(dialog, 1042));
        // Non-digits are dropped as they are typed, so "12a3" leaves "123".
        QTest::keyClicks(start, "12a3");
        EXPECT_EQ(start->text(), "123");  // digits only
        ClickRadio(Control<QRadioButton>(dialog, 1109));
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // OK stores Auto from 1042, Export from 1109 ("Save as") and the typed start number 123.
    EXPECT_EQ(choices.indexChoice, kIndexAuto);
    EXPECT_EQ(choices.titleChoice, kTitleExport);
    EXPECT_EQ(choices.startNumber, 123);
}

TEST_F(IndexTitleDialogTest, CancelKeepsTheDialogsDataAndAnEmptyStartIsOne) {
    // Seeded with start 50: after Cancel both choices stay as they were, yet startNumber ends at
    // 1, the value of an empty start field.
    choices = {kIndexManual, kTitleManual, 50};
    {
        CIndexTitleDlg dialog(choices, services);
        dialog.show();
        ClickRadio(Control<QRadioButton>(dialog, 1045));
        QTest::keyClicks(Control<QLineEdit>(dialog, 1044), "77");
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(choices.indexChoice, kIndexManual);
    EXPECT_EQ(choices.titleChoice, kTitleManual);
    EXPECT_EQ(choices.startNumber, 1);
}

TEST_F(IndexTitleDialogTest, AppendStartsAfterTheLibrarysSongs) {
    // Index numbers 3 and 8 go into the index file, then the in-memory catalog is cleared, so only
    // the file can supply them.
    for (int number : {3, 8}) {
        LibraryEntry entry;
        entry.indexNumber = entry.indexKey = number;
        catalog.AddEntry(entry);
    }
    ASSERT_TRUE(catalog.WriteIndexFile(dir.path()).ok());
    catalog.Clear();
    {
        CIndexTitleDlg dialog(choices, services);
        dialog.show();
        Control<QPushButton>(dialog, 1170)->click();
        // For a file holding entries 3 and 8 the start field shows 3, and Auto becomes checked.
        EXPECT_EQ(Control<QLineEdit>(dialog, 1044)->text(), "3");
        EXPECT_TRUE(Control<QRadioButton>(dialog, 1042)->isChecked());
        dialog.accept();
    }
    EXPECT_EQ(choices.indexChoice, kIndexAuto);
    EXPECT_EQ(choices.startNumber, 3);
    // Append reads the file without leaving entries in the catalog or raising a prompt.
    EXPECT_TRUE(catalog.entries().empty());
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(IndexTitleDialogTest, AppendWithoutIndexFileChangesNothing) {
    CIndexTitleDlg dialog(choices, services);
    dialog.show();
    Control<QPushButton>(dialog, 1170)->click();
    // With no index file one prompt is raised, and the dialog stays open with its fields
    // unchanged.
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{"'TARGET' Directory ENGLISH.INX no Exist !  "});
    EXPECT_EQ(Control<QLineEdit>(dialog, 1044)->text(), "");
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1041)->isChecked());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(IndexTitleDialogTest, RunningItAlwaysOpensOnManual) {
    // The stored Clear and Import choices and start 9 are not shown when the dialog opens.
    choices = {kIndexClear, kTitleImport, 9};
    bool openedOnManual = false;
    // The zero-delay timer fires inside the modal loop of RunIndexTitleDialog, inspects the active
    // modal dialog and closes it with OK; without it the call would block.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        openedOnManual = Control<QRadioButton>(*dialog, 1041)->isChecked() &&
                         Control<QRadioButton>(*dialog, 1106)->isChecked();
        ClickRadio(Control<QRadioButton>(*dialog, 1107));
        QTest::mouseClick(Control<QPushButton>(*dialog, 1), Qt::LeftButton);
    });
    // The call returns true when the dialog is accepted.
    EXPECT_TRUE(RunIndexTitleDialog(choices, services, nullptr));
    EXPECT_TRUE(openedOnManual);
    EXPECT_EQ(choices.indexChoice, kIndexManual);
    EXPECT_EQ(choices.titleChoice, kTitleFromNames);
    // Start 9 is replaced by 1, because the start field opened empty.
    EXPECT_EQ(choices.startNumber, 1);
}

}  // namespace
}  // namespace tunovex
