#include "shop/DownList.h"

#include "core/AtomicFile.h"

namespace tunovex {

std::string DownList::Format(const std::vector<DownloadLink>& links) {
    std::string text;
    for (const DownloadLink& link : links) {
        text.append(link.text).append("|").append(link.address).append("<br>");
    }
    text.append("<eof>");
    return text;
}

std::vector<DownloadLink> DownList::Parse(std::string_view text) {
    std::vector<DownloadLink> links;
    size_t at = 0;
    while (at < text.size()) {
        DownloadLink link;
        // The link text, to "|".
        bool separated = false;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '|') {
                separated = true;
                ++at;
                break;
            }
            if (c == '<' && text.substr(at, 5) == "<eof>") {
                return links;
            }
            if (link.text.size() < kMaxTextBytes) {
                link.text += c;
            }
            ++at;
        }
        if (!separated) {
            break;
        }
        // The address, to "<br>".
        bool overlong = false;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '<') {
                if (text.substr(at, 4) == "<br>") {
                    at += 4;
                    break;
                }
                ++at;
                continue;
            }
            if (link.address.size() < kMaxAddressBytes) {
                link.address += c;
            } else {
                overlong = true;
            }
            ++at;
        }
        if (!overlong) {
            links.push_back(std::move(link));
        }
    }
    return links;
}

Status DownList::Write(const std::string& path, const std::vector<DownloadLink>& links) {
    return ReplaceFileContents(path, Format(links));
}

Status DownList::Read(const std::string& path, std::vector<DownloadLink>& links) {
    links.clear();
    std::string text;
    const Status status = ReadWholeFile(path, text);
    if (!status.ok()) {
        return status;
    }
    links = Parse(text);
    return Status::Success();
}

}  // namespace tunovex
