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

// Types `text` into the focused widget key by key; a non-ASCII letter comes as a key event that
// carries it, as from a keyboard layout that has it.
void TypeIntoFocus(const QString& text) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Customer details typed in User Profile reach the shop as code-page text: the order address
// carries the code page's bytes percent-encoded, and the demo shop's windows-1252 page shows them
// as they were typed (a character the code page lacks as "?").
TEST(PurchaseRoad, TypedCustomerDetailsReachTheShopInTheCodePage) {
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
    const ProgramPaths paths(programDir.path(), programDir.path());
    AppLog log(programDir.path() + "/");
    const Mp3EncoderFactory factory = &LoadMp3Encoder;
    CManagerDlg window(MainWindowServices{settings, prompt, paths, log, factory, library.path()});
    ASSERT_TRUE(window.Initialize());
    window.show();

    // User Profile: each value typed into the field that has the focus, Enter moving on.
    const char* typed[] = {"Jos\xC3\xA9",
                           "\xC5\x81ukasz-M\xC3\xBCller",
                           "1 Rue de l'\xC3\x89glise",
                           "",
                           "K\xC3\xB6ln",
                           "NRW",
                           "50667",
                           "Deutschland",
                           "555-0100",
                           "jose@example.com",
                           "",
                           "Caf\xC3\xA9 \xE2\x82\xAC"
                           "5"};
    bool filled = false;
    QTimer::singleShot(0, [&] {
        QWidget* profile = QApplication::activeModalWidget();
        ASSERT_NE(profile, nullptr);
        ASSERT_EQ(profile->property("dialogId").toInt(), 169);
        ASSERT_TRUE(QTest::qWaitForWindowActive(profile));
        for (size_t i = 0; i < kCustomerFieldCount; ++i) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            ASSERT_EQ(QApplication::focusWidget()->property("controlId").toInt(),
                      kCustomerFields[i].controlId);
            TypeIntoFocus(QString::fromUtf8(typed[i]));
            if (i + 1 < kCustomerFieldCount) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
        }
        filled = true;
        QTest::mouseClick(profile->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>("userProfileButton"), Qt::LeftButton);
    ASSERT_TRUE(filled);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(settings.GetString(kCustomInfoSection, "LastName", ""), "?ukasz-M\xC3\xBCller");

    // Order, and read what the shop's order page got.
    QString href;
    QString pageText;
    QTimer searcher;
    searcher.setInterval(50);
    bool ordered = false;
    QObject::connect(&searcher, &QTimer::timeout, [&] {
        auto* search = dynamic_cast<CSongSearchDlg*>(QApplication::activeModalWidget());
        if (search == nullptr || ordered) {
            return;
        }
        ordered = true;
        search->Search();
        search->AddToCart(search->resultList()->songs().songs().front());
        search->Order();
        search->reject();
    });
    QTimer reader;
    reader.setInterval(50);
    bool reading = false;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* browser = dynamic_cast<CBrowserDlg*>(QApplication::activeModalWidget());
        if (browser == nullptr || reading) {
            return;
        }
        reading = true;
        browser->browser()->page()->runJavaScript(
            "document.readyState == 'complete' && document.forms.length > 0"
            " ? [location.href, document.body.innerText] : null",
            QWebEngineScript::ApplicationWorld, [&, browser](const QVariant& value) {
                const QStringList answer = value.toStringList();
                reading = false;
                if (answer.size() == 2) {
                    href = answer[0];
                    pageText = answer[1];
                    browser->reject();
                }
            });
    });
    searcher.start();
    reader.start();
    window.findChild<QPushButton*>("searchSongsButton")->click();
    searcher.stop();
    reader.stop();

    const std::string address = href.toStdString();
    for (const char* key : {"&BILL_FNAME=Jos%E9&", "&BILL_LNAME=%3Fukasz-M%FCller&",
                            "&BILL_STREET=1+Rue+de+l%27%C9glise&", "&BILL_CITY=K%F6ln&",
                            "&ORDER_COMMENTS=Caf%E9+%805&"}) {
        EXPECT_NE(address.find(key), std::string::npos) << key << " in " << address;
    }
    for (const char* shown : {"Jos\xC3\xA9", "?ukasz-M\xC3\xBCller", "K\xC3\xB6ln"}) {
        EXPECT_TRUE(pageText.contains(QString::fromUtf8(shown))) << shown << pageText.toStdString();
    }
    EXPECT_FALSE(pageText.contains(QString::fromUtf8("\xC3\x83"))) << pageText.toStdString();

    window.close();
    shop.Stop();
    serving.join();
}

}  // namespace
}  // namespace tunovex
