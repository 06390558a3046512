/*
 * Drives the Online Song Download dialog against a loopback server that serves the catalogue at
 * kCatalogPath and a stalling archive. Per test, the catalogue can be served whole, fail with 500,
 * announce 300 MB, or stall after one record. Tests cover control ids and columns, searching by
 * Enter and button, and one catalogue fetch per run recorded in ShopRunState. They also cover sort
 * directions shared between lists, cart adds and removals by mouse, the size cutoff, and Cancel
 * during stalled downloads. ShopWindows gets the temp folder as both program folder and target,
 * with a relist that does nothing.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "shop/DownList.h"
#include "shop/ShopAddress.h"
#include "shop/SongSort.h"
#include "shop/window/CFileDownloadDlg.h"
#include "shop/window/CSelectDownloadDlg.h"
#include "shop/window/CSongListCtrl.h"
#include "shop/window/CSongSearchDlg.h"
#include "shop/window/ShopWindows.h"
#include "tests/shop/LoopbackServer.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

// Finds the first child of the given type whose controlId property equals id, or nullptr.
template <typename Widget = QWidget>
Widget* Control(QWidget* window, int id) {
    for (Widget* child : window->findChildren<Widget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// The texts of one column of a song list, top to bottom.
std::vector<std::string> Column(const CSongListCtrl& list, SongField field) {
    std::vector<std::string> texts;
    for (const SongRecord& song : list.songs().songs()) {
        texts.push_back(song.field(field));
    }
    return texts;
}

// Clicks 20 px right of the section's left edge at mid height, inside the section rather than on a
// divider; every column here is at least 60 px wide.
void ClickHeader(CSongListCtrl& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 20, header->height() / 2));
}

std::vector<std::string> CartNumbers(const CSongSearchDlg& dialog) {
    std::vector<std::string> numbers;
    for (const SongRecord& song : dialog.cart().items()) {
        numbers.push_back(song.songNo());
    }
    return numbers;
}

class SongSearchDlgTest : public testing::Test {
protected:
    void SetUp() override {
        server.server().Get(kCatalogPath, [this](const httplib::Request&,
                                                 httplib::Response& response) {
            // Every request counts, failing ones included, so tests can prove a run never asks
            // twice.
            ++catalogRequests;
            if (failCatalog) {
                response.status = 500;
                return;
            }
            // Announces 300000000 bytes and keeps sending 64 KiB of spaces, so only a size limit
            // on the client side can end the download.
            if (catalogMode == kHuge) {
                // Announces 300 MB.
                response.set_content_provider(300000000, "text/html",
                                              [](size_t, size_t, httplib::DataSink& sink) {
                                                  const std::string part(65536, ' ');
                                                  return sink.write(part.data(), part.size());
                                              });
                return;
            }
            if (catalogMode == kStalled) {
                response.set_content_provider(
                    100000, "text/html", [this](size_t offset, size_t, httplib::DataSink& sink) {
                        if (offset == 0) {
                            // The first 9 bytes make one complete record; the next call waits for
                            // release and then aborts.
                            return sink.write("1|A|B<br>", 9);
                        }
                        WaitForRelease();
                        return false;
                    });
                return;
            }
            response.set_content(catalog, "text/html");
        });
        // An archive that starts and then stalls.
        server.server().Get("/files/stall.zip", [this](const httplib::Request&,
                                                       httplib::Response& response) {
            response.set_content_provider(100000, "application/zip",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset == 0) {
                                                  return sink.write("PK\3\4", 4);
                                              }
                                              WaitForRelease();
                                              return false;
                                          });
        });
        server.Start();
        // Points the shop's server setting at the loopback root, where kCatalogPath is served.
        settings.SetString("Settings", "ShopServer", server.Url("/"));
    }

    void TearDown() override { released = true; }

    void WaitForRelease() const {
        while (!released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<CSongSearchDlg> Open() {
        auto dialog = std::make_unique<CSongSearchDlg>(shop);
        dialog->show();
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Leading spaces, a last record without "<br>" and mixed-case titles exercise the parse, the
    // case-sensitive Find and the header sort.
    std::string catalog =
        "   4001|banana Split|Fruit Band|MP3+G|1|0.99<br>"
        "4002|LET IT BE|THE BEATLES|MP3+G|2|0.99<br>"
        "4003|Apple Pie|Fruit Band|CDG|3|1.29<br>"
        "4004|Cherry Lane|Someone|MP3+G|4|0.89";
    std::atomic<int> catalogRequests{0};
    std::atomic<bool> failCatalog{false};
    enum CatalogMode { kWhole, kHuge, kStalled };
    // The mode and flags are read on the server thread and set on the test thread, hence atomics.
    std::atomic<CatalogMode> catalogMode{kWhole};
    std::atomic<bool> released{false};
    test::LoopbackServer server;
    test::TempDir program;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    AppLog log{program.path() + "/"};
    CodePage codePage;
    ShopRunState runState;
    // The program folder doubles as the target, so the oversized and stalled tests can check the
    // whole folder for stray files.
    ShopWindows shop{ShopServices{settings, prompt, log, codePage, runState, program.path() + "/",
                                  [this] { return program.path(); }, [] {}}};
};

TEST_F(SongSearchDlgTest, ControlsAndColumns) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Online Song Download");
    EXPECT_EQ(dialog->property("dialogId").toInt(), 170);
    for (const int id : {1153, 1154, 1155, 1156, 1157, 1162, 1163, 1164, 1169, 2}) {
        ASSERT_NE(Control(dialog.get(), id), nullptr) << id;
        EXPECT_TRUE(Control(dialog.get(), id)->isVisible()) << id;
    }
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const char* text : {"* Title", "* In the Style of", "* Song List", "* Cart"}) {
        EXPECT_TRUE(labels.contains(text)) << text;
    }
    // Checks the control behind id 1162 reads "* Cart" among the labels found by text.
    EXPECT_EQ(Control<QLabel>(dialog.get(), 1162)->text(), "* Cart");
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), 1164)->isDefault());
    // The cart list is active until a search lists results.
    EXPECT_EQ(dialog->activeList(), CSongSearchDlg::kCartList);

    CSongListCtrl* list = dialog->resultList();
    const QStringList headings = {"Song No", "Title", "In the Style of",
                                  "Format",  "Track", "Price"};
    const int widths[] = {90, 180, 140, 90, 90, 60};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
        EXPECT_EQ(list->columnWidth(column), widths[column]);
    }
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Before any click, column 0 already carries the ascending mark.
    EXPECT_EQ(list->songs().headerMark(0), kSortAscendingBitmap);
    EXPECT_EQ(dialog->cartList()->model()->rowCount(), 0);
}

TEST_F(SongSearchDlgTest, EnterSearchesAndTheRunFetchesTheCatalogueOnce) {
    auto dialog = Open();
    dialog->titleEdit()->setText("let");
    // "let" is raised to LET and matches only "LET IT BE". Enter runs the search instead of
    // triggering the default button.
    QTest::keyClick(dialog->titleEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());  // Enter searched; it did not press Order or close
    EXPECT_EQ(catalogRequests, 1);
    // The run state records the fetch; it outlives the dialog, which the second half relies on.
    EXPECT_TRUE(runState.catalogFetched);
    EXPECT_EQ(dialog->statusLabel()->text(), " Search Result = 1");
    EXPECT_EQ(dialog->activeList(), CSongSearchDlg::kResultList);
    const QAbstractItemModel* rows = dialog->resultList()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    const QStringList expected = {"4002", "LET IT BE", "THE BEATLES", "MP3+G", "2", "0.99"};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(rows->index(0, column).data().toString(), expected[column]);
    }
    // The first column carries an icon, which the cart test clicks.
    EXPECT_FALSE(rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    // A new dialog in the same run searches the file it has, without asking the server.
    dialog.reset();
    dialog = Open();
    // UpperQuery turns this into FRUIT BAND, which does not byte-match "Fruit Band", so zero
    // results.
    dialog->artistEdit()->setText("fruit band");  // the catalogue's capitals do not match
    QTest::mouseClick(Control(dialog.get(), 1157), Qt::LeftButton);
    EXPECT_EQ(dialog->statusLabel()->text(), " Search Result = 0");
    dialog->artistEdit()->clear();
    // An empty artist matches every record, and Key_Enter searches just as Return does.
    QTest::keyClick(dialog->artistEdit(), Qt::Key_Enter);
    EXPECT_EQ(Column(*dialog->resultList(), SongField::SongNo),
              (std::vector<std::string>{"4001", "4002", "4003", "4004"}));
    EXPECT_EQ(dialog->statusLabel()->text(), " Search Result = 4");
    EXPECT_EQ(catalogRequests, 1);
}

TEST_F(SongSearchDlgTest, AFailedFirstDownloadIsNotRetriedInTheRun) {
    failCatalog = true;
    auto dialog = Open();
    // The 500 answer gives DownloadFailed and the connection message, and leaves the cart list
    // active.
    EXPECT_EQ(dialog->Search(), SearchOutcome::DownloadFailed);
    EXPECT_EQ(dialog->statusLabel()->text(),
              " Song List Download Fail ! : Internet not Connected.  ");
    EXPECT_EQ(dialog->activeList(), CSongSearchDlg::kCartList);

    failCatalog = false;
    // The failed fetch still counts as done for the run. The next search asks nothing and lists
    // zero rows, since no catalogue file was saved.
    EXPECT_EQ(dialog->Search(), SearchOutcome::Listed);
    EXPECT_EQ(catalogRequests, 1);
    EXPECT_EQ(dialog->statusLabel()->text(), " Search Result = 0");  // no catalogue file
    EXPECT_EQ(dialog->resultList()->model()->rowCount(), 0);
}

TEST_F(SongSearchDlgTest, HeaderClicksSortWithSharedDirectionsAndMarks) {
    auto dialog = Open();
    dialog->Search();
    CSongListCtrl& results = *dialog->resultList();
    const SongListModel& marks = results.songs();

    // Ascending title order puts "banana Split" between "Apple Pie" and "Cherry Lane", so the sort
    // ignores letter case; byte order would put every capital first.
    ClickHeader(results, 1);
    EXPECT_EQ(Column(results, SongField::Title),
              (std::vector<std::string>{"Apple Pie", "banana Split", "Cherry Lane", "LET IT BE"}));
    EXPECT_EQ(marks.headerMark(1), kSortAscendingBitmap);
    EXPECT_EQ(marks.headerMark(0), 0);
    EXPECT_FALSE(results.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_TRUE(results.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());

    // A second click on the same column reverses it.
    ClickHeader(results, 1);
    EXPECT_EQ(Column(results, SongField::Title),
              (std::vector<std::string>{"LET IT BE", "Cherry Lane", "banana Split", "Apple Pie"}));
    EXPECT_EQ(marks.headerMark(1), kSortDescendingBitmap);

    // The mark moves to the newly sorted column and is cleared from the old one.
    ClickHeader(results, 4);  // Track: the first click on another column sorts ascending
    EXPECT_EQ(Column(results, SongField::Track), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(marks.headerMark(4), kSortAscendingBitmap);
    EXPECT_EQ(marks.headerMark(1), 0);
    // The Format header is left-aligned.
    EXPECT_EQ(results.model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    // The cart shares the directions: Title was left descending, so its click sorts ascending.
    ClickHeader(*dialog->cartList(), 1);
    EXPECT_TRUE(runState.sortDirections.ascending(1));
    EXPECT_EQ(dialog->cartList()->songs().headerMark(1), kSortAscendingBitmap);
}

TEST_F(SongSearchDlgTest, DoubleClickAndIconClickFillTheCartOnce) {
    auto dialog = Open();
    dialog->Search();
    CSongListCtrl& results = *dialog->resultList();
    const QRect title = results.visualRect(results.model()->index(1, 1));
    // Row 1 in catalogue order is 4002; double-clicking its title adds it.
    QTest::mouseDClick(results.viewport(), Qt::LeftButton, {}, title.center());
    const QRect number = results.visualRect(results.model()->index(2, 0));
    // A click 8 px into row 2's number cell hits the icon and adds 4003. A click right of the
    // cell's centre adds nothing, so the cart holds exactly two.
    QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, number.topLeft() + QPoint(8, 8));
    QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, number.center() + QPoint(20, 0));
    EXPECT_EQ(CartNumbers(*dialog), (std::vector<std::string>{"4002", "4003"}));
    EXPECT_EQ(dialog->findChild<QLabel*>("cartLabel")->text(), "* Cart ( 2 )");

    // The same song again: the message, and nothing added.
    QTest::mouseDClick(results.viewport(), Qt::LeftButton, {}, title.center());
    EXPECT_EQ(CartNumbers(*dialog), (std::vector<std::string>{"4002", "4003"}));

    // A double-click in the cart takes the song out.
    CSongListCtrl& cart = *dialog->cartList();
    // Cart row 0 is 4002, and double-clicking it removes it, leaving 4003 and the label count at
    // 1.
    QTest::mouseDClick(cart.viewport(), Qt::LeftButton, {},
                       cart.visualRect(cart.model()->index(0, 1)).center());
    EXPECT_EQ(CartNumbers(*dialog), (std::vector<std::string>{"4003"}));
    EXPECT_EQ(dialog->findChild<QLabel*>("cartLabel")->text(), "* Cart ( 1 )");
}

// The blank strip right of the last column belongs to the row's line: a double-click there counts
// for the row at x = 30, in both lists.
TEST_F(SongSearchDlgTest, ADoubleClickBesideTheColumnsCountsForItsLine) {
    auto dialog = Open();
    dialog->Search();
    for (CSongListCtrl* list : {dialog->resultList(), dialog->cartList()}) {
        const int columnsEnd =
            list->horizontalHeader()->sectionViewportPosition(5) + list->columnWidth(5);
        ASSERT_LT(columnsEnd + 10, list->viewport()->width());
        // x lies halfway between the end of the last column and the viewport's right edge, where
        // indexAt finds no item.
        const int x = (columnsEnd + list->viewport()->width()) / 2;
        // In the results, row 2 (4003) is added to the cart and becomes current. In the cart, row
        // 0 is then that same 4003, so the double-click removes it and the cart ends empty.
        const int row = list == dialog->resultList() ? 2 : 0;
        const QPoint beside(x, list->visualRect(list->model()->index(row, 0)).center().y());
        ASSERT_FALSE(list->indexAt(beside).isValid());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, beside);
        if (list == dialog->resultList()) {
            EXPECT_EQ(CartNumbers(*dialog), std::vector<std::string>{"4003"});
            EXPECT_EQ(list->currentIndex().row(), 2);
        } else {
            EXPECT_TRUE(CartNumbers(*dialog).empty());
        }
    }

    // Below the last row the line holds no item at all: nothing happens.
    CSongListCtrl& results = *dialog->resultList();
    const QRect last = results.visualRect(results.model()->index(3, 0));
    ASSERT_LT(last.bottom() + 10, results.viewport()->height());
    // Below the last row, a double-click finds no line, adds nothing and raises no prompt.
    QTest::mouseDClick(results.viewport(), Qt::LeftButton, {}, QPoint(30, last.bottom() + 10));
    EXPECT_TRUE(CartNumbers(*dialog).empty());
    EXPECT_TRUE(prompt.requests.empty());
}

// The announced 300 MB exceeds the limit, so the search reports a failed download. The earlier
// SongTitle.txt stays byte for byte, and no other file is left in the folder.
TEST_F(SongSearchDlgTest, ACatalogueOver256MiBIsAFailedDownloadAndLeavesTheOldFile) {
    catalogMode = kHuge;
    test::WriteFile(program.File("SongTitle.txt"), "9|FROM AN EARLIER RUN|X<br>");
    auto dialog = Open();
    QTest::mouseClick(Control(dialog.get(), 1157), Qt::LeftButton);
    EXPECT_EQ(dialog->statusLabel()->text(),
              " Song List Download Fail ! : Internet not Connected.  ");
    EXPECT_EQ(test::ReadFile(program.File("SongTitle.txt")), "9|FROM AN EARLIER RUN|X<br>");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(program.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"SongTitle.txt"});
}

// Cancel while the catalogue download waits on a silent server: the click gets through, stops the
// download at once and closes the dialog; clicks that would start a second search do nothing.
TEST_F(SongSearchDlgTest, CancelDuringAStalledCatalogueDownloadStopsItAndCloses) {
    catalogMode = kStalled;
    auto dialog = Open();
    // Makes the dialog active so the synthetic key and mouse events reach it.
    QApplication::setActiveWindow(dialog.get());
    auto* searchButton = Control<QPushButton>(dialog.get(), 1157);
    bool clicked = false;
    // The timer can fire only if the first search keeps the event loop turning while the catalogue
    // stalls; clicked proves it did. It presses Search, Enter and 1169 again, none of which may
    // start a second fetch, then presses 2.
    QTimer::singleShot(300, dialog.get(), [&] {
        clicked = true;
        EXPECT_TRUE(shop.busy());
        QTest::mouseClick(searchButton, Qt::LeftButton);
        QTest::keyClick(dialog->titleEdit(), Qt::Key_Return);
        QTest::mouseClick(Control<QPushButton>(dialog.get(), 1169), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dialog.get(), 2), Qt::LeftButton);
    });
    QElapsedTimer took;
    took.start();
    // This click starts the stalled fetch and returns only after the dialog has closed.
    QTest::mouseClick(searchButton, Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // One request in all, no prompt, and nothing written to the folder.
    EXPECT_EQ(catalogRequests, 1);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_FALSE(shop.busy());
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
    // The stopped download is asked for again by the next search of the run.
    EXPECT_FALSE(runState.catalogFetched);
}

// Order History downloading from a stalled server: Cancel on the dialog stops the run.
TEST_F(SongSearchDlgTest, CancelDuringAnOrderHistoryRunStopsItAndCloses) {
    std::filesystem::create_directory(program.File("FileDown"));
    // DownList holds one link to the stalling archive.
    ASSERT_TRUE(
        DownList::Write(shop.downListPath(), {{"Stalls", server.Url("/files/stall.zip")}}).ok());
    auto dialog = Open();
    // Answers the selection dialog as soon as it opens, checking all rows and pressing OK.
    QTimer::singleShot(0, [] {
        auto* select = dynamic_cast<CSelectDownloadDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        QTest::mouseClick(select->checkAllBox(), Qt::LeftButton);
        QTest::mouseClick(select->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    bool running = false;
    // After 500 ms the selection dialog is gone and the shop is busy on the stalled download;
    // pressing 2 then must stop it.
    QTimer::singleShot(500, dialog.get(), [&] {
        running = shop.busy() && QApplication::activeModalWidget() == nullptr;
        QTest::mouseClick(Control<QPushButton>(dialog.get(), 2), Qt::LeftButton);
    });
    QElapsedTimer took;
    took.start();
    // Button 1169 starts Order History; the click returns after the run stops and the dialog
    // closes.
    QTest::mouseClick(Control<QPushButton>(dialog.get(), 1169), Qt::LeftButton);
    EXPECT_TRUE(running);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompt.requests.empty());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(program.File("FileDown"))) {
        names.push_back(entry.path().filename().string());
    }
    // Only DownList.txt remains: no partial archive, and no download window is left.
    EXPECT_EQ(names, std::vector<std::string>{"DownList.txt"});
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_EQ(dynamic_cast<CFileDownloadDlg*>(window), nullptr);
    }
}

TEST_F(SongSearchDlgTest, OrderWithAnEmptyCartOrMissingDetailsStops) {
    auto dialog = Open();
    // With an empty cart, Order only shows the empty-cart message.
    dialog->Order();
    // First name is set but last name is not, so the second Order stops at the last-name message.
    settings.SetString("CustomInfo", "FirstName", "Ada");
    dialog->Search();
    // Adds the first listed song straight through AddToCart, skipping the mouse.
    dialog->AddToCart(dialog->resultList()->songs().songs().front());
    dialog->Order();
    ASSERT_GE(prompt.requests.size(), 2u);
    EXPECT_EQ(prompt.requests[prompt.requests.size() - 2].text,
              "Cart is Empry ( No Select Song ) !");
    EXPECT_EQ(prompt.requests.back().text, "Must fill 'Last Name' in 'User Setup' !   ");
}

}  // namespace
}  // namespace tunovex
