/*
 * Runs the Search command: on the first search of a run it downloads the catalogue file, then
 * opens it, parses it into records_ and passes each hit to the view. runState_.catalogFetched is
 * kept outside this object and decides whether a search downloads first. SearchProgress turns
 * download reports into status text and remembers whether the end report came.
 */
#include "shop/CatalogSearch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tunovex {
namespace {

class SearchProgress : public DownloadProgress {
public:
    explicit SearchProgress(CatalogSearchView& view) : view_(view) {}

    void OnProgress(DownloadReport report, uint64_t progress, uint64_t) override {
        if (report == DownloadReport::EndData) {
            endReported_ = true;
        }
        char text[64];
        // Only the received byte count is shown; the total passed in is ignored.
        std::snprintf(text, sizeof text, " Search Progress = %ld", static_cast<long>(progress));
        view_.ShowStatus(text);
    }

    bool endReported() const { return endReported_; }

private:
    CatalogSearchView& view_;
    bool endReported_ = false;
};

}  // namespace

CatalogSearch::CatalogSearch(UrlDownloader& downloader, ShopRunState& runState,
                             std::string catalogPath, std::string catalogUrl,
                             CatalogSearchView& view)
    : downloader_(downloader),
      runState_(runState),
      catalogPath_(std::move(catalogPath)),
      catalogUrl_(std::move(catalogUrl)),
      view_(view) {}

SearchOutcome CatalogSearch::FetchCatalog() {
    // Set before asking, so a failed download is not retried in this run: later searches use
    // whatever file is there.
    runState_.catalogFetched = true;
    SearchProgress progress(view_);
    const Status result =
        downloader_.Download(catalogUrl_, catalogPath_, &progress, kMaxCatalogBytes);
    // Success needs both the end report and an OK status.
    if (progress.endReported() && result.ok()) {
        view_.ShowStatus(" Song List Download Success.");
        return SearchOutcome::Listed;
    }
    if (result.code() == StatusCode::Cancelled) {
        // The user stopped it; the next search asks the server again.
        runState_.catalogFetched = false;
        // Stopped by the user; catalogFetched was reset above, so the next search downloads again.
        return SearchOutcome::Stopped;
    }
    if (!result.ok()) {
        view_.ShowStatus(" Song List Download Fail ! : Internet not Connected.  ");
        return SearchOutcome::DownloadFailed;
    }
    // The download returned OK without its end report; catalogFetched stays set, so the next
    // search uses the file as it is.
    return SearchOutcome::Stopped;
}

SearchOutcome CatalogSearch::Search(std::string_view titleQuery, std::string_view artistQuery) {
    const std::string title = UpperQuery(titleQuery);
    const std::string artist = UpperQuery(artistQuery);
    if (!runState_.catalogFetched) {
        const SearchOutcome fetched = FetchCatalog();
        if (fetched != SearchOutcome::Listed) {
            return fetched;
        }
    }
    view_.ActivateResultList();

    view_.ClearResults();
    // records_ is emptied even when the file will not open, so a failed open lists nothing.
    records_.Clear();
    const int fd = ::open(catalogPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        view_.ShowStatus("Not found SongTitle Information !");
    } else {
        view_.ShowStatus(" Title reading ...");
        // A read error leaves the record array empty.
        [[maybe_unused]] const Status read = records_.Read(fd, catalogPath_);
        ::close(fd);
    }
    view_.ShowStatus(" Title output (please wait) ...");

    long listed = 0;
    SongRecord song;
    // Each hit is copied into one reused SongRecord, so a view that keeps a result has to copy it.
    for (const size_t hit : records_.Find(title, artist)) {
        records_.CopyRecord(hit, song);
        view_.AddResult(song);
        ++listed;
    }
    char text[64];
    std::snprintf(text, sizeof text, " Search Result = %ld", listed);
    view_.ShowStatus(text);
    return SearchOutcome::Listed;
}

// The directory must already end in a separator; nothing is inserted between the two parts.
std::string CatalogFilePath(const std::string& programDirectory) {
    return programDirectory + CatalogSearch::kCatalogFileName;
}

}  // namespace tunovex
