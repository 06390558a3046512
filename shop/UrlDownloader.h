#pragma once

#include <cstdint>
#include <string>

#include "core/Status.h"

namespace tunovex {

// Progress report codes, numbered as the shop code has always known them.
enum class DownloadReport { BeginData = 4, Data = 5, EndData = 6 };

// Receives the reports of one download, on the calling thread, while Download runs.
class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;
    // `progress`: bytes received so far; `maximum`: the announced size, 0 when not announced.
    virtual void OnProgress(DownloadReport report, uint64_t progress, uint64_t maximum) = 0;
    // The stop report: the final result, the same one Download returns.
    virtual void OnStop(const Status& result) { (void)result; }
};

// Downloads an address to a local file, synchronously. A successful download reports BeginData,
// any number of Data and then EndData; success is an ok Status. A failed download leaves nothing
// at `path` (an older file there stays as it was). A download that would grow past `maxBytes`
// fails; one that the user stopped fails with StatusCode::Cancelled.
class UrlDownloader {
public:
    static constexpr uint64_t kNoSizeLimit = UINT64_MAX;

    virtual ~UrlDownloader() = default;
    virtual Status Download(const std::string& url, const std::string& path,
                            DownloadProgress* progress, uint64_t maxBytes) = 0;
    Status Download(const std::string& url, const std::string& path, DownloadProgress* progress) {
        return Download(url, path, progress, kNoSizeLimit);
    }
};

}  // namespace tunovex
