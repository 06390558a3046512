/*
 * Downloads one URL into a file through libcurl's multi interface while letting window messages
 * through. Download creates a hidden temporary file beside the destination and configures an easy
 * handle whose write callback, WriteBody, appends to that file through a shared Transfer record.
 * RunTransfer then polls in short steps, pumping messages and watching for a stop request or a
 * silent network. Failures delete the temporary file; success flushes, closes and renames it over
 * the destination. Every outcome reaches progress->OnStop once, through finish.
 */
#include "shop/CurlUrlDownloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tunovex {
namespace {

// curl_global_init must not run concurrently or repeatedly; call_once runs it a single time
// however many downloaders are built.
void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The temporary file lives in the destination's directory, so the final rename stays on one file
// system. Its name is short and hidden, so it fits beside any name and song panes skip it.
std::string TemporaryPattern(const std::string& path) {
    // Only "/" is looked for; a path without one gets a temporary file named relative to the
    // current directory, like the path itself.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".tunovex-download-XXXXXX";
    }
    return path.substr(0, slash + 1) + ".tunovex-download-XXXXXX";
}

// Loopback addresses never go through a proxy: the shop's own tests and demo server live there.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // The first of the two variables that is set and not empty is appended, so the lowercase one
    // wins when both are set.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') {
            list.append(",").append(value);
            break;
        }
    }
    return list;
}

using Clock = std::chrono::steady_clock;

// How long one wait for the network lasts at most, and how often window messages are let
// through while data flows.
constexpr int kPollMilliseconds = 20;
constexpr auto kPumpInterval = std::chrono::milliseconds(10);

// State shared by Download, RunTransfer and the write callback for one download.
struct Transfer {
    CURL* curl = nullptr;
    int fd = -1;
    DownloadProgress* progress = nullptr;
    uint64_t received = 0;
    uint64_t maxBytes = UrlDownloader::kNoSizeLimit;
    Clock::time_point lastReceived;
    bool begun = false;
    bool tooLarge = false;
    int writeError = 0;

    // curl gives -1 when no length is known; that case and any error become 0.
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

    // BeginData is sent once, before the first Data report or, for an empty body, before EndData.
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
    // Any arrival, even one refused below, resets the silence timer.
    transfer.lastReceived = Clock::now();
    // Written as a subtraction so it cannot overflow: with maxBytes 100 and 90 received, a 20-byte
    // chunk exceeds the 10 left. received never passes maxBytes, so the difference stays valid.
    if (bytes > transfer.maxBytes - transfer.received) {
        transfer.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer.Begin();
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(transfer.fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A zero-byte write is recorded as a full disk; the saved errno later names the cause
            // in Download's message.
            transfer.writeError = n < 0 ? errno : ENOSPC;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    // received counts only bytes fully written, and a Data report follows each chunk.
    transfer.received += bytes;
    transfer.Report(DownloadReport::Data);
    return bytes;
}

enum class Ending { Finished, Stopped, Stalled };

// Drives the transfer in short waits for the network, letting window messages through between
// them. `code` is the transfer's result when it finished.
Ending RunTransfer(CURLM* multi, Transfer& transfer, MessagePump& pump,
                   const CurlDownloaderOptions& options, CURLcode& code) {
    // The silence is measured from the start, so a server that never answers fails as well.
    transfer.lastReceived = Clock::now();
    // The zero time point makes the first loop pump at once.
    Clock::time_point lastPump{};
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            return Ending::Finished;
        }
        // With nothing left running, the single transfer is done and its result is read from
        // curl's message queue; code stays as it was if no done message appears.
        if (running == 0) {
            int left = 0;
            while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    code = message->data.result;
                }
            }
            return Ending::Finished;
        }
        const Clock::time_point beforePump = Clock::now();
        if (beforePump - lastPump >= kPumpInterval) {
            pump.Pump();
            lastPump = Clock::now();
            // Time spent in the pump is added back to the silence timer, so a 3-second pump moves
            // the stall deadline 3 seconds later and a slow window is not taken for a silent
            // network.
            transfer.lastReceived += lastPump - beforePump;
        }
        if (options.stop != nullptr && options.stop->requested()) {
            return Ending::Stopped;
        }
        if (Clock::now() - transfer.lastReceived >= options.stallLimit) {
            return Ending::Stalled;
        }
        // Waits at most kPollMilliseconds for socket activity, so the stop request and the stall
        // limit are checked about that often.
        if (curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            return Ending::Finished;
        }
    }
}

std::string Seconds(std::chrono::milliseconds limit) {
    char text[32];
    // %g drops trailing zeros: 30000 ms prints as 30 and 1500 ms as 1.5.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000.0);
    return text;
}

}  // namespace

CurlUrlDownloader::CurlUrlDownloader(MessagePump& pump, CurlDownloaderOptions options)
    : pump_(pump), options_(options) {
    InitializeCurlOnce();
}

Status CurlUrlDownloader::Download(const std::string& url, const std::string& path,
                                   DownloadProgress* progress, uint64_t maxBytes) {
    // Every return goes through here, so the progress object gets OnStop once with the final
    // status.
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
    // Until the rename, each failure closes and deletes the temporary file.
    const auto fail = [&](Status result) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return finish(std::move(result));
    };

    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // Either handle may be null here; both cleanup calls accept null.
    if (curl == nullptr || multi == nullptr) {
        curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
        return fail(Status::Failure(StatusCode::IoError, "the download could not be started"));
    }
    Transfer transfer;
    transfer.curl = curl;
    transfer.fd = fd;
    transfer.progress = progress;
    transfer.maxBytes = maxBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string noProxy = NoProxyList();

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, for the first request and for any redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // HTTP statuses of 400 and above end as CURLE_HTTP_RETURNED_ERROR, so an error page is not
    // saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    // curl_off_t cannot hold a limit above INT64_MAX; such a limit sets no announced-size check
    // and leaves the cap to WriteBody.
    if (maxBytes <= static_cast<uint64_t>(INT64_MAX)) {
        // A size announced beforehand is refused before any of the body arrives.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    }
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tunovex/1.0");
    // errorText must outlive the transfer; curl's detailed message there is preferred below over
    // the generic text for the code.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_multi_add_handle(multi, curl);

    CURLcode code = CURLE_OK;
    const Ending ending = RunTransfer(multi, transfer, pump_, options_, code);
    long httpStatus = 0;
    // The HTTP status is read before the handle is cleaned up, for the message of an HTTP error.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);

    // Stop and stall are handled before code, which RunTransfer does not set in those cases.
    if (ending == Ending::Stopped) {
        curl_easy_cleanup(curl);
        return fail(Status::Failure(StatusCode::Cancelled, url + ": the download was stopped"));
    }
    if (ending == Ending::Stalled) {
        curl_easy_cleanup(curl);
        return fail(Status::Failure(
            StatusCode::IoError,
            url + ": nothing received for " + Seconds(options_.stallLimit) + " seconds"));
    }
    if (code != CURLE_OK) {
        std::string message = url + ": ";
        // tooLarge is checked first because WriteBody's refusal also arrives as CURLE_WRITE_ERROR;
        // the write-error branch below is left for file-system failures.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            message.append("larger than ").append(std::to_string(maxBytes)).append(" bytes");
        } else if (code == CURLE_HTTP_RETURNED_ERROR) {
            message.append("the server answered with status ").append(std::to_string(httpStatus));
        } else if (code == CURLE_WRITE_ERROR && transfer.writeError != 0) {
            message.append(path).append(": ").append(std::strerror(transfer.writeError));
        } else {
            message.append(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
        }
        curl_easy_cleanup(curl);
        return fail(Status::Failure(StatusCode::IoError, message));
    }
    // For an empty body WriteBody never ran, so BeginData is sent here before EndData.
    transfer.Begin();
    transfer.Report(DownloadReport::EndData);
    curl_easy_cleanup(curl);

    // The data reaches the disk before the rename, so the destination name never points at a
    // partial file after a crash.
    if (::fsync(fd) != 0) {
        return fail(Status::Failure(StatusCode::IoError, path + ": " + std::strerror(errno)));
    }
    // The descriptor is gone after close even when it fails, so this path deletes the file itself
    // and goes through finish instead of fail.
    if (::close(fd) != 0) {
        const Status failure(StatusCode::IoError, path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return finish(failure);
    }
    // rename replaces an existing destination in one step, so readers see the old file or the
    // whole new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const Status failure(StatusCode::IoError, path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return finish(failure);
    }
    return finish(Status::Success());
}

}  // namespace tunovex
