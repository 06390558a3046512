/*
 * Runs CBrowserDlg against real pages from a loopback HTTP server and from the demo shop, and
 * checks how it scans a loaded page for song links. After a page loads, the browser runs
 * CHtmlCtrl's walk script, NodesFromWalk turns the JSON answer into DocumentNodes in the code
 * page, and the first "A" element between a start-marker comment and the following end-marker
 * comment becomes a link. When links are found the dialog calls the start callback once, while
 * still shown, then hides as accepted. The fixture's callback records every call together with the
 * dialog's visibility at that moment.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <thread>

#include "shop/Cart.h"
#include "shop/CustomerInfo.h"
#include "shop/OrderCheck.h"
#include "shop/ShopAddress.h"
#include "shop/browser/CBrowserDlg.h"
#include "shop/browser/CHtmlCtrl.h"
#include "tests/shop/LoopbackServer.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tools/demo-shop/DemoShop.h"

namespace tunovex {
namespace {

// Chromium refuses to start as root with its sandbox on, and test machines often run as root.
const bool kSandboxOff = [] {
    // Set only when unset, so a value already in the environment is kept; as a namespace-scope
    // initializer it runs before any test starts the web engine.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    return true;
}();

// A safety net for a page that never loads, not a speed goal.
constexpr int kLoadLimitMs = 60000;

// Three candidate blocks. The first holds two anchors, and only the first counts. The second start
// comment has no spaces around its text, so it is no marker. The third puts its marker and a span
// ahead of the anchor inside a list item, and points to another host. The expected links are
// "First..." and "Second".
constexpr const char* kLinkPage = R"(<!DOCTYPE html>
<html><head><title>Thank you</title></head><body>
<p>Your songs</p>
<!-- QDX MANAGER SONG LINK START -->
<a href="/files/1.zip">First &amp; Caf&eacute;</a>
<a href="/files/extra.zip">Extra</a>
<!-- QDX MANAGER SONG LINK END -->
<!--QDX MANAGER SONG LINK START--><a href="/files/skipped.zip">Skipped</a>
<ul><li><!-- QDX MANAGER SONG LINK START --><span>x</span><a href="http://other.example/2.zip">Second</a>
<!-- QDX MANAGER SONG LINK END --></li></ul>
</body></html>)";

// Two anchors lie outside any marked block, and the one marked block holds no anchor, so the page
// yields no link.
constexpr const char* kPlainPage = R"(<!DOCTYPE html>
<html><body><a href="/files/1.zip">No marker before me</a>
<!-- QDX MANAGER SONG LINK START --><p>No anchor after me</p>
<!-- QDX MANAGER SONG LINK END --><a href="/files/2.zip">Nor me</a>
</body></html>)";

// An SVG "a" (tag name "a", not "A") between the start marker and the real anchor.
constexpr const char* kSvgPage = R"(<!DOCTYPE html>
<html><body>
<!-- QDX MANAGER SONG LINK START -->
<svg width="20" height="20"><a href="/files/svg.zip"><text y="10">SVG</text></a></svg>
<a href="/files/real.zip">Real</a>
<!-- QDX MANAGER SONG LINK END -->
</body></html>)";

// One record for each call of the start callback; dialogVisible is whether the dialog was shown at
// the moment of the call.
struct Started {
    std::vector<DownloadLink> links;
    bool dialogVisible = false;
};

class BrowserDlgTest : public testing::Test {
protected:
    void SetUp() override {
        // Reading the flag makes every test depend on the environment setup above.
        ASSERT_TRUE(kSandboxOff);
        // The browser keeps idle connections open; closing each after its answer lets the server
        // stop at once.
        server.server().set_keep_alive_max_count(1);
        // Each route serves one fixed page as UTF-8 HTML.
        server.server().Get("/links", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kLinkPage, "text/html; charset=utf-8");
        });
        server.server().Get("/plain", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kPlainPage, "text/html; charset=utf-8");
        });
        server.server().Get("/svg", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kSvgPage, "text/html; charset=utf-8");
        });
        server.Start();
    }

    // Showing the dialog starts loading the address, and the callback appends to started, so a
    // test waits on started to learn what the scan found.
    std::unique_ptr<CBrowserDlg> Open(const std::string& address) {
        auto dialog = std::make_unique<CBrowserDlg>(
            address, CodePage(),
            [this](CBrowserDlg& shown, const std::vector<DownloadLink>& links) {
                started.push_back({links, shown.isVisible()});
            });
        dialog->show();
        return dialog;
    }

    // Runs a script after whatever the page has queued, and returns its result.
    static QVariant RunScript(QWebEngineView& view, const QString& script) {
        // Scripts run in order, so this answer arrives after any walk the page already queued.
        // qWaitFor keeps the event loop turning until done is set; on timeout the test fails and
        // an empty QVariant is returned.
        QVariant result;
        bool done = false;
        view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [&](const QVariant& value) {
                                       result = value;
                                       done = true;
                                   });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kLoadLimitMs));
        return result;
    }

    test::LoopbackServer server;
    std::vector<Started> started;
};

// A dialog built but never shown, with no callback. The browser takes the place of static control
// 1165, keeping its id and a minimum size of 594x473, and no label is left. CreateFromStatic
// returns null for a parent that has no such control.
TEST_F(BrowserDlgTest, TemplatePutsTheBrowserInPlaceOfStatic1165) {
    CBrowserDlg dialog("about:blank", CodePage(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Zoka Browser");
    EXPECT_EQ(dialog.property("dialogId").toInt(), CBrowserDlg::kDialogId);
    ASSERT_NE(dialog.browser(), nullptr);
    EXPECT_EQ(dialog.browser()->property("controlId").toInt(), 1165);
    EXPECT_EQ(dialog.findChildren<QLabel*>().size(), 0);
    EXPECT_EQ(dialog.browser()->minimumSize(), QSize(594, 473));

    QWidget other;
    EXPECT_EQ(CHtmlCtrl::CreateFromStatic(1165, &other, CodePage()), nullptr);
}

TEST_F(BrowserDlgTest, WalkResultsBecomeNodesInTheCodePage) {
    // Each walk item is [tag], [tag, innerHtml] or [tag, innerHtml, href]; missing fields become
    // empty strings, and text comes out in the code page.
    const std::vector<DocumentNode> nodes = CHtmlCtrl::NodesFromWalk(
        QString::fromUtf8(R"([["HTML"],["!"," note "],["A","Caf\u00e9 <b>x</b>","http://h/a.zip"],)"
                          R"(["P"]])"),
        CodePage());
    EXPECT_EQ(nodes, (std::vector<DocumentNode>{{"HTML", "", ""},
                                                {"!", " note ", ""},
                                                {"A", "Caf\xE9 <b>x</b>", "http://h/a.zip"},
                                                {"P", "", ""}}));
    // Empty, non-array and wrongly shaped answers must all yield nodes from which no link is
    // scanned.
    for (const char* broken : {"", "{}", "[", "not json", "[1,2]", "[[]]"}) {
        const auto parsed = CHtmlCtrl::NodesFromWalk(QString::fromLatin1(broken), CodePage());
        EXPECT_EQ(ScanSongLinks(parsed), std::vector<DownloadLink>{}) << broken;
    }
}

TEST_F(BrowserDlgTest, ALoadedPageWithSongLinksStartsTheDownloadAndCloses) {
    const auto dialog = Open(server.Url("/links"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.empty(); }, kLoadLimitMs));
    // Link text keeps the anchor's inner HTML, entity included, and a relative href comes back as
    // an absolute address on the server.
    const std::vector<DownloadLink> expected = {
        {"First &amp; Caf\xE9", server.Url("/files/1.zip")},
        {"Second", "http://other.example/2.zip"},
    };
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].links, expected);
    EXPECT_TRUE(started[0].dialogVisible);
    EXPECT_EQ(dialog->links(), expected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // A later page of the same dialog starts nothing more.
    dialog->browser()->Navigate(server.Url("/links"));
    QSignalSpy loaded(dialog->browser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kLoadLimitMs));
    // This answer comes after the scan queued by the load, so a second start would already have
    // been recorded.
    RunScript(*dialog->browser(), "1");
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(BrowserDlgTest, AnSvgLinkIsNoSongLink) {
    const auto dialog = Open(server.Url("/svg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.empty(); }, kLoadLimitMs));
    // The SVG anchor's tag name is a lowercase "a", so the scan passes it over and takes the HTML
    // "A" after it.
    EXPECT_EQ(started[0].links,
              (std::vector<DownloadLink>{{"Real", server.Url("/files/real.zip")}}));

    const QString walk = RunScript(*dialog->browser(), CHtmlCtrl::WalkScript()).toString();
    std::vector<std::string> tags;
    for (const DocumentNode& node : CHtmlCtrl::NodesFromWalk(walk, CodePage())) {
        tags.push_back(node.tagName);
    }
    // Tag names come through as the DOM gives them: SVG elements stay lowercase, and comments are
    // listed as "!".
    EXPECT_EQ(tags, (std::vector<std::string>{"HTML", "HEAD", "BODY", "!", "svg", "a", "text", "A",
                                              "!"}));
}

// The close box while the download runs asks it to stop; the dialog closes once it has ended.
TEST_F(BrowserDlgTest, ClosingTheBrowserWhileTheDownloadRunsStopsIt) {
    bool stopAsked = false;
    bool visibleAfterClose = false;
    bool returned = false;
    // The callback keeps the event loop turning in 20 ms slices until the stopper runs or the
    // limit passes, as a download would. A timer closes the dialog after 100 ms. close() only asks
    // the download to stop, so the dialog is still shown right after it, and it hides as Rejected
    // only once the callback has returned.
    CBrowserDlg dialog(server.Url("/links"), CodePage(),
                       [&](CBrowserDlg& shown, const std::vector<DownloadLink>&) {
                           // Stands in for the download run: lets messages through until asked to
                           // stop.
                           QTimer::singleShot(100, &shown, [&] {
                               shown.close();
                               visibleAfterClose = shown.isVisible();
                           });
                           QElapsedTimer waited;
                           waited.start();
                           while (!stopAsked && waited.elapsed() < kLoadLimitMs) {
                               QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                           }
                           returned = true;
                       });
    // Set before show(), because loading, and with it the callback, starts once the dialog is
    // shown.
    dialog.SetDownloadStopper([&] { stopAsked = true; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned; }, kLoadLimitMs));
    EXPECT_TRUE(stopAsked);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The page answers a walk still pending when it goes, after the browser's own parts are gone.
TEST_F(BrowserDlgTest, ADialogClosedWhileItsPageIsScannedStartsNothing) {
    // The dialog is destroyed right after its load finishes, then pending events run; whatever the
    // walk answers afterwards must not call the start callback.
    auto dialog = Open(server.Url("/links"));
    QSignalSpy loaded(dialog->browser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kLoadLimitMs));
    dialog.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(started.empty());
}

TEST_F(BrowserDlgTest, APageWithoutCompleteLinkBlocksStartsNothing) {
    const auto dialog = Open(server.Url("/plain"));
    QSignalSpy loaded(dialog->browser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kLoadLimitMs));
    // The load itself succeeded, so starting nothing comes from the page having no complete block.
    EXPECT_TRUE(loaded.at(0).at(0).toBool());
    // The scan queued at load time has answered once this does.
    EXPECT_EQ(RunScript(*dialog->browser(), "document.readyState").toString(), "complete");
    // Lets any work that follows the scan's answer run before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->links().empty());
}

TEST_F(BrowserDlgTest, TheWalkListsElementsAndCommentsInDocumentOrder) {
    const auto dialog = Open(server.Url("/plain"));
    QSignalSpy loaded(dialog->browser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kLoadLimitMs));
    // Elements and comments come in document order, and HEAD is listed though the page has none in
    // its source; text nodes are not listed.
    const QString walk = RunScript(*dialog->browser(), CHtmlCtrl::WalkScript()).toString();
    const std::vector<DocumentNode> nodes = CHtmlCtrl::NodesFromWalk(walk, CodePage());
    std::vector<std::string> tags;
    for (const DocumentNode& node : nodes) {
        tags.push_back(node.tagName);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"HTML", "HEAD", "BODY", "A", "!", "P", "!", "A"}));
    // A comment's innerHtml keeps the spaces around its text, and the marker match depends on
    // them.
    EXPECT_EQ(nodes[4].innerHtml, " QDX MANAGER SONG LINK START ");
    EXPECT_EQ(nodes[7], (DocumentNode{"A", "Nor me", server.Url("/files/2.zip")}));
}

// The order road through the demo shop: the order address opens the order page, placing the
// order shows the confirmation page, and its song links start the download.
TEST_F(BrowserDlgTest, OrderAddressThroughTheDemoShopToItsSongLinks) {
    // The shop binds to any free port, Bind(0) returns the port it took, and it serves on its own
    // thread until Stop.
    demo::DemoShop shop(demo::DemoCatalog(demo::PlaceholderSongs(100001), 10));
    ASSERT_TRUE(shop.Prepare().ok());
    const int port = shop.Bind(0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { shop.Serve(); });
    shop.WaitUntilServing();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    test::MemorySettingsStore settings;
    // One value per customer field, in the order of kCustomerFields; the "&" values let the test
    // see such text reach the page whole.
    const char* values[] = {"Ann", "Lee",      "1 Main St & Co",  "", "Springfield", "CA", "90001",
                            "USA", "555-0100", "ann@example.com", "", "Ring & wait"};
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        settings.SetString(kCustomInfoSection, kCustomerFields[i].valueName, values[i]);
    }
    test::ScriptedPrompt prompt;
    // One song with a title and one with only a number; PrepareOrder turns the cart and customer
    // settings into the order address.
    Cart cart(prompt, CodePage());
    cart.Add(SongRecord{{"100002", "DANCING IN THE DEMO ROOM", "", "", "", ""}});
    cart.Add(SongRecord{{"500001", "", "", "", "", ""}});
    std::string address;
    ASSERT_TRUE(PrepareOrder(cart.items(), settings, CodePage(), base, prompt, address).ok());

    const auto dialog = Open(address);
    QSignalSpy loaded(dialog->browser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kLoadLimitMs));
    const QString orderText = RunScript(*dialog->browser(), "document.body.innerText").toString();
    EXPECT_TRUE(orderText.contains("1 Main St & Co")) << orderText.toStdString();
    EXPECT_TRUE(orderText.contains("DANCING IN THE DEMO ROOM"));
    // The order page holds no marked links, so nothing has started yet.
    EXPECT_TRUE(started.empty());

    // Submitting the form loads the confirmation page, whose links start the download; the
    // trailing 1 gives the script a plain result.
    RunScript(*dialog->browser(), "document.forms[0].submit(); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.empty(); }, kLoadLimitMs));
    ASSERT_EQ(started[0].links.size(), 2u);
    EXPECT_EQ(started[0].links[0],
              (DownloadLink{"DANCING IN THE DEMO ROOM", base + "/files/100002.zip"}));
    // The second song has no title, so only its address is checked.
    EXPECT_EQ(started[0].links[1].address, base + "/files/500001.zip");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Stop ends Serve, so the thread can be joined.
    shop.Stop();
    serving.join();
}

}  // namespace
}  // namespace tunovex
