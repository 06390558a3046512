#pragma once

#include <chrono>

#include "core/MessagePump.h"
#include "shop/StopRequest.h"
#include "shop/UrlDownloader.h"

namespace tunovex {

struct CurlDownloaderOptions {
    // A download that receives nothing for this long fails. Time the window spends in a pumped
    // handler (a message box, say) does not count.
    std::chrono::milliseconds stallLimit{30000};
    // Looked at after every round of messages; a request ends the download (Cancelled).
    const StopRequest* stop = nullptr;
};

// UrlDownloader over libcurl: http and https only, redirects followed, an HTTP error status is a
// failure. The body goes to a temporary file beside the destination that is renamed over it once
// complete. The transfer runs through libcurl's multi interface in short waits, and pending
// window messages are let through between them, so the window stays live while a server is slow
// or silent.
class CurlUrlDownloader : public UrlDownloader {
public:
    static constexpr long kMaxRedirects = 10;

    explicit CurlUrlDownloader(MessagePump& pump, CurlDownloaderOptions options = {});

    using UrlDownloader::Download;
    Status Download(const std::string& url, const std::string& path, DownloadProgress* progress,
                    uint64_t maxBytes) override;

private:
    MessagePump& pump_;
    CurlDownloaderOptions options_;
};

}  // namespace tunovex
