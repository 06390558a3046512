#pragma once

#include <QWebEngineView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "shop/DownloadLink.h"
#include "shop/SongLinkScan.h"

namespace tunovex {

// The web view that stands in a dialog in place of a static control. Each completed document is
// scanned for song links; when a scan finds any, the owner hears of it at once.
class CHtmlCtrl : public QWebEngineView {
public:
    using LinksFound = std::function<void(const std::vector<DownloadLink>& links)>;

    // Replaces the control `controlId` of `dialog` with a visible browser at the same place and
    // size (in its layout, when it has one) under the same id. Null when there is no such
    // control. Link texts are converted to `codePage`.
    static CHtmlCtrl* CreateFromStatic(int controlId, QWidget* dialog, const CodePage& codePage);
    ~CHtmlCtrl() override;

    // Loads `address` (an encoded URL, as the order address is).
    void Navigate(const std::string& address);

    void SetLinksFound(LinksFound handler) { linksFound_ = std::move(handler); }

    // The script that lists a document's elements and comments in document order, as a JSON
    // array of [tag] / ["!", text] / ["A", innerHTML, href]; empty while the document is still
    // loading.
    static const char* WalkScript();
    // The nodes of a walk result; nothing for an empty or malformed result.
    static std::vector<DocumentNode> NodesFromWalk(const QString& json, const CodePage& codePage);

private:
    CHtmlCtrl(QWidget* parent, const CodePage& codePage);
    void OnDocumentComplete();
    void OnWalked(const QString& json);

    CodePage codePage_;
    LinksFound linksFound_;
    // The page answers walks still pending when it is destroyed, which happens in the base
    // class's destructor, after this object's members are gone; those answers must not reach it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tunovex
