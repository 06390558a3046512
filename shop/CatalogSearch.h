#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shop/ShopRunState.h"
#include "shop/SongCatalog.h"
#include "shop/UrlDownloader.h"

namespace tunovex {

// What a search shows: the status line and the result list of the Online Song Download dialog.
class CatalogSearchView {
public:
    virtual ~CatalogSearchView() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ClearResults() = 0;
    virtual void AddResult(const SongRecord& song) = 0;
    // The result list becomes the dialog's active list.
    virtual void ActivateResultList() = 0;
};

enum class SearchOutcome {
    Listed,          // the catalogue was searched and the hits listed
    DownloadFailed,  // the first download of the run failed; nothing was searched
    Stopped,         // the first download ended without its end report or was stopped by the user;
                     // nothing was searched
};

// The Search command: fetches the catalogue on the first search of the program run, then parses
// the catalogue file and lists the records that match both queries.
class CatalogSearch {
public:
    static constexpr const char* kCatalogFileName = "SongTitle.txt";
    // A larger catalogue is refused as a failed download.
    static constexpr uint64_t kMaxCatalogBytes = uint64_t{256} << 20;

    CatalogSearch(UrlDownloader& downloader, ShopRunState& runState, std::string catalogPath,
                  std::string catalogUrl, CatalogSearchView& view);

    SearchOutcome Search(std::string_view titleQuery, std::string_view artistQuery);

    // The records of the latest search, in file order.
    const SongCatalog& records() const { return records_; }

private:
    SearchOutcome FetchCatalog();

    UrlDownloader& downloader_;
    ShopRunState& runState_;
    std::string catalogPath_;
    std::string catalogUrl_;
    CatalogSearchView& view_;
    SongCatalog records_;
};

// program directory (ending in a separator) + "SongTitle.txt".
std::string CatalogFilePath(const std::string& programDirectory);

}  // namespace tunovex
