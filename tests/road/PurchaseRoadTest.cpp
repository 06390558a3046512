// The whole purchase road through the program's own windows, against the demo shop on loopback:
// Search Songs, a song into the cart, customer details, Order, the shop's order page in the
// browser, the confirmation page's song links, the archive downloaded and unpacked into the
// target folder, DownList.txt written, the target pane listed again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <filesystem>
#include <thread>

#include "encode/LoadMp3Encoder.h"
#include "shop/CustomerInfo.h"
#include "shop/browser/CBrowserDlg.h"
#include "shop/browser/CHtmlCtrl.h"
#include "shop/window/CSongListCtrl.h"
#include "shop/window/CSongSearchDlg.h"
#include "shop/window/ShopWindows.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tools/demo-shop/DemoCatalog.h"
#include "tools/demo-shop/DemoShop.h"
#include "tools/demo-shop/DemoSongs.h"
#include "ui/window/CManagerDlg.h"
#include "ui/window/CSongFileList.h"

namespace tunovex {
namespace {

// Chromium will not start its sandbox as root.
const bool kSandboxOff = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    return true;
}();

TEST(PurchaseRoad, FromSearchToUnpackedSongsInTheTargetFolder) {
    ASSERT_TRUE(kSandboxOff);
    demo::DemoShop shop(demo::DemoCatalog(demo::PlaceholderSongs(100001), 10));
    ASSERT_TRUE(shop.Prepare().ok());
    const int port = shop.Bind(0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { shop.Serve(); });
    shop.WaitUntilServing();

    test::TempDir programDir;
    test::TempDir library;
    test::MemorySettingsStore settings;
    test::ScriptedPrompt prompt;
    settings.SetString("Settings", "ShopServer", "http://127.0.0.1:" + std::to_string(port));
    settings.SetString("Settings", "PathTarget", library.path());
    const char* values[] = {"Ann", "Lee",   "1 Main St", "",         "Springfield",
                            "CA",  "90001", "USA",       "555-0100", "ann@example.com",
                            "",    ""};
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        settings.SetString(kCustomInfoSection, kCustomerFields[i].valueName, values[i]);
    }
    const ProgramPaths paths(programDir.path(), programDir.path());
    AppLog log(programDir.path() + "/");
    const Mp3EncoderFactory factory = &LoadMp3Encoder;
    CManagerDlg window(MainWindowServices{settings, prompt, paths, log, factory, library.path()});
    ASSERT_TRUE(window.Initialize());
    window.show();
    window.shopWindows().SetDownloadPauseLimit(0);
    const int rowsBefore = window.pane(CManagerDlg::kTargetPane)->model()->rowCount();

    // The user's part, played by two timers that look at the modal window in front: one works
    // the search dialog (and waits inside it while the order runs), the other the browser. A
    // timer does not fire again while its own handler runs, so they must be two.
    bool ordered = false;
    bool submitting = false;
    bool submitted = false;
    size_t hits = 0;
    QTimer searcher;
    searcher.setInterval(50);
    QObject::connect(&searcher, &QTimer::timeout, [&] {
        auto* search = dynamic_cast<CSongSearchDlg*>(QApplication::activeModalWidget());
        if (search == nullptr || ordered) {
            return;
        }
        ordered = true;
        search->titleEdit()->setText("DANCING IN THE DEMO ROOM");
        search->Search();
        hits = search->resultList()->songs().songs().size();
        if (hits > 0) {
            search->AddToCart(search->resultList()->songs().songs().front());
            search->Order();  // returns when the browser has closed
        }
        search->reject();
    });
    QTimer buyer;
    buyer.setInterval(50);
    QObject::connect(&buyer, &QTimer::timeout, [&] {
        auto* browser = dynamic_cast<CBrowserDlg*>(QApplication::activeModalWidget());
        if (browser == nullptr || submitted || submitting) {
            return;
        }
        // Place the order on the shop's order page once it has loaded.
        submitting = true;
        browser->browser()->page()->runJavaScript(
            "document.readyState == 'complete' && document.forms.length > 0"
            " ? (document.forms[0].submit(), 1) : 0",
            QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
                submitted = value.toInt() == 1;
                submitting = false;
            });
    });
    searcher.start();
    buyer.start();
    window.findChild<QPushButton*>("searchSongsButton")->click();
    searcher.stop();
    buyer.stop();

    EXPECT_EQ(hits, 1u);
    EXPECT_TRUE(submitted);
    EXPECT_TRUE(prompt.requests.empty()) << prompt.requests.front().text;
    // The archive's song landed in the target folder and the pane shows it.
    bool unpacked = false;
    for (const auto& entry : std::filesystem::directory_iterator(library.path())) {
        unpacked |= entry.path().extension() == ".mp3";
    }
    EXPECT_TRUE(unpacked);
    EXPECT_GT(window.pane(CManagerDlg::kTargetPane)->model()->rowCount(), rowsBefore);
    const std::string downList = test::ReadFile(programDir.File("FileDown/DownList.txt"));
    EXPECT_NE(downList.find("/files/100002.zip"), std::string::npos) << downList;
    const std::string logText = test::ReadFile(programDir.File("ZokaLog.txt"));
    EXPECT_NE(logText.find("<< Down Load Start >>"), std::string::npos);

    window.close();
    shop.Stop();
    serving.join();
}

}  // namespace
}  // namespace tunovex
