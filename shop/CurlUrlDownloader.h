#pragma once

#include "core/MessagePump.h"
#include "shop/UrlDownloader.h"

namespace tunovex {

// UrlDownloader over libcurl: http and https only, redirects followed, an HTTP error status is a
// failure. The body goes to a temporary file beside the destination that is renamed over it once
// complete. Pending window messages are let through from the transfer's progress callback.
class CurlUrlDownloader : public UrlDownloader {
public:
    static constexpr long kConnectTimeoutSeconds = 30;
    // A transfer slower than one byte a second for this long is given up.
    static constexpr long kStallSeconds = 60;
    static constexpr long kMaxRedirects = 10;

    explicit CurlUrlDownloader(MessagePump& pump);

    Status Download(const std::string& url, const std::string& path,
                    DownloadProgress* progress) override;

private:
    MessagePump& pump_;
};

}  // namespace tunovex
