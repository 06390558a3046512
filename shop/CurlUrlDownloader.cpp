#include "shop/CurlUrlDownloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tunovex {
namespace {

void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The temporary file lives in the destination's directory, so the final rename stays on one file
// system. Its name is short and hidden, so it fits beside any name and song panes skip it.
std::string TemporaryPattern(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".tunovex-download-XXXXXX";
    }
    return path.substr(0, slash + 1) + ".tunovex-download-XXXXXX";
}

// Loopback addresses never go through a proxy: the shop's own tests and demo server live there.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') {
            list.append(",").append(value);
            break;
        }
    }
    return list;
}

struct Transfer {
    CURL* curl = nullptr;
    int fd = -1;
    DownloadProgress* progress = nullptr;
    MessagePump* pump = nullptr;
    uint64_t received = 0;
    bool begun = false;
    int writeError = 0;

    uint64_t Maximum() const {
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
            length < 0) {
            return 0;
        }
        return static_cast<uint64_t>(length);
    }

    void Report(DownloadReport report) {
        if (progress != nullptr) {
            progress->OnProgress(report, received, Maximum());
        }
    }

    void Begin() {
        if (!begun) {
            begun = true;
            Report(DownloadReport::BeginData);
        }
    }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.Begin();
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(transfer.fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            transfer.writeError = n < 0 ? errno : ENOSPC;
            return 0;  // makes curl stop with a write error
        }
        done += static_cast<size_t>(n);
    }
    transfer.received += bytes;
    transfer.Report(DownloadReport::Data);
    return bytes;
}

int OnTransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    if (transfer.pump != nullptr) {
        transfer.pump->Pump();
    }
    return 0;
}

}  // namespace

CurlUrlDownloader::CurlUrlDownloader(MessagePump& pump) : pump_(pump) {
    InitializeCurlOnce();
}

Status CurlUrlDownloader::Download(const std::string& url, const std::string& path,
                                   DownloadProgress* progress) {
    const auto finish = [&](Status result) {
        if (progress != nullptr) {
            progress->OnStop(result);
        }
        return result;
    };

    std::string temporary = TemporaryPattern(path);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return finish(Status::Failure(StatusCode::IoError, path + ": " + std::strerror(errno)));
    }
    ::fchmod(fd, 0644);
    const auto fail = [&](Status result) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return finish(std::move(result));
    };

    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return fail(Status::Failure(StatusCode::IoError, "the download could not be started"));
    }
    Transfer transfer;
    transfer.curl = curl;
    transfer.fd = fd;
    transfer.progress = progress;
    transfer.pump = &pump_;
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string noProxy = NoProxyList();

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tunovex/1.0");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    long httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (code != CURLE_OK) {
        std::string message = url + ": ";
        if (code == CURLE_HTTP_RETURNED_ERROR) {
            message.append("the server answered with status ").append(std::to_string(httpStatus));
        } else if (code == CURLE_WRITE_ERROR && transfer.writeError != 0) {
            message.append(path).append(": ").append(std::strerror(transfer.writeError));
        } else {
            message.append(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
        }
        curl_easy_cleanup(curl);
        return fail(Status::Failure(StatusCode::IoError, message));
    }
    transfer.Begin();
    transfer.Report(DownloadReport::EndData);
    curl_easy_cleanup(curl);

    if (::fsync(fd) != 0) {
        return fail(Status::Failure(StatusCode::IoError, path + ": " + std::strerror(errno)));
    }
    if (::close(fd) != 0) {
        const Status failure(StatusCode::IoError, path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return finish(failure);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const Status failure(StatusCode::IoError, path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return finish(failure);
    }
    return finish(Status::Success());
}

}  // namespace tunovex
