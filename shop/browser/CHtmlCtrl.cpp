/*
 * Hosts shop pages in a view that takes the place of a placeholder control and checks each
 * finished load for song links. After every loadFinished, the walk script runs in the
 * application's script world and returns the page's elements and comments as JSON. NodesFromWalk
 * turns that into DocumentNode values, converting comment and link text to the code page.
 * ScanSongLinks then picks out download links for the registered handler. A shared alive flag lets
 * answers that arrive after destruction be dropped.
 */
#include "shop/browser/CHtmlCtrl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace tunovex {
namespace {

// Searches every descendant of `dialog`, not only direct children, and returns the first whose
// "controlId" property equals `id`; null when none does.
QWidget* ControlById(QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// Runs in the application's own script world, so page scripts cannot change what it sees.
constexpr const char* kWalkScript = R"JS((function () {
  if (document.readyState !== 'complete') return '';
  var nodes = [];
  var walker = document.createTreeWalker(document, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT);
  for (var node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.COMMENT_NODE) {
      nodes.push(['!', node.data]);
      continue;
    }
    // As the browser reports it: upper case for HTML elements, lower case for SVG and MathML.
    var tag = String(node.tagName);
    if (tag === 'A') {
      nodes.push([tag, node.innerHTML, typeof node.href === 'string' ? node.href : '']);
    } else {
      nodes.push([tag]);
    }
  }
  return JSON.stringify(nodes);
})())JS";

}  // namespace

CHtmlCtrl::CHtmlCtrl(QWidget* parent, const CodePage& codePage)
    : QWebEngineView(parent), codePage_(codePage) {
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) { OnDocumentComplete(); });
}

CHtmlCtrl::~CHtmlCtrl() {
    *alive_ = false;
}

CHtmlCtrl* CHtmlCtrl::CreateFromStatic(int controlId, QWidget* dialog, const CodePage& codePage) {
    QWidget* placeholder = ControlById(dialog, controlId);
    if (placeholder == nullptr) {
        return nullptr;
    }
    QWidget* parent = placeholder->parentWidget();
    // The browser takes the placeholder's parent, place, minimum size and id, so a later
    // ControlById lookup for the same id finds it.
    auto* browser = new CHtmlCtrl(parent, codePage);
    browser->setProperty("controlId", controlId);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setMinimumSize(placeholder->minimumSize());
    browser->setGeometry(placeholder->geometry());
    if (QLayout* layout = parent != nullptr ? parent->layout() : nullptr; layout != nullptr) {
        // replaceWidget returns the layout item it removed, which the caller owns, so it is
        // deleted here; the placeholder is deleted just after.
        delete layout->replaceWidget(placeholder, browser, Qt::FindChildrenRecursively);
    }
    delete placeholder;
    // A child added to a parent that is already visible stays hidden until it is shown.
    browser->show();
    return browser;
}

void CHtmlCtrl::Navigate(const std::string& address) {
    // fromEncoded treats the bytes as an already percent-encoded URL, so they are not encoded a
    // second time.
    load(QUrl::fromEncoded(QByteArray::fromStdString(address)));
}

const char* CHtmlCtrl::WalkScript() {
    return kWalkScript;
}

std::vector<DocumentNode> CHtmlCtrl::NodesFromWalk(const QString& json, const CodePage& codePage) {
    std::vector<DocumentNode> nodes;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isArray()) {
        return nodes;
    }
    const QJsonArray items = document.array();
    nodes.reserve(static_cast<size_t>(items.size()));
    for (const QJsonValue& item : items) {
        const QJsonArray fields = item.toArray();
        DocumentNode node;
        node.tagName = fields.at(0).toString().toStdString();
        // Only comments and links carry text. A comment has no third field, and QJsonArray::at
        // past the end gives an undefined value, so its address stays empty.
        if (node.tagName == "!" || node.tagName == "A") {
            node.innerHtml = codePage.FromUtf8(fields.at(1).toString().toStdString());
            node.address = fields.at(2).toString().toStdString();
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void CHtmlCtrl::OnDocumentComplete() {
    // Runs after every load, failed ones included. A walk made before the document reports
    // complete returns '', which parses as no array, so it yields no nodes, no links and no
    // handler call.
    page()->runJavaScript(QString::fromUtf8(kWalkScript), QWebEngineScript::ApplicationWorld,
                          [this, alive = alive_](const QVariant& result) {
                              if (*alive) {
                                  OnWalked(result.toString());
                              }
                          });
}

void CHtmlCtrl::OnWalked(const QString& json) {
    const std::vector<DownloadLink> links = ScanSongLinks(NodesFromWalk(json, codePage_));
    if (!links.empty() && linksFound_) {
        linksFound_(links);
    }
}

}  // namespace tunovex
