#include "shop/DownList.h"

#include "core/AtomicFile.h"

namespace tunovex {
namespace {

constexpr std::string_view kBarReference = "&#124;";
constexpr std::string_view kLessReference = "&#60;";
constexpr std::string_view kAmpersandReference = "&#38;";

// Writes `field` so that reading gives it back: "|" (in a text), a "<" the reader would take
// (in a text, one that begins "<eof>"; in an address, every one) and an "&" that begins "&#"
// become character references. Everything else stays as it is, so ordinary links are written
// as before.
void AppendField(std::string& out, std::string_view field, bool isText) {
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '|' && isText) {
            out.append(kBarReference);
        } else if (c == '<' && (!isText || field.substr(i, 5) == "<eof>")) {
            out.append(kLessReference);
        } else if (c == '&' && i + 1 < field.size() && field[i + 1] == '#') {
            out.append(kAmpersandReference);
        } else {
            out += c;
        }
    }
}

// The reverse of AppendField: only the three references it writes are read as characters.
std::string DecodeField(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const std::string_view rest = field.substr(i);
        if (rest.starts_with(kBarReference)) {
            decoded += '|';
            i += kBarReference.size() - 1;
        } else if (rest.starts_with(kLessReference)) {
            decoded += '<';
            i += kLessReference.size() - 1;
        } else if (rest.starts_with(kAmpersandReference)) {
            decoded += '&';
            i += kAmpersandReference.size() - 1;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

}  // namespace

std::string DownList::Format(const std::vector<DownloadLink>& links) {
    std::string text;
    for (const DownloadLink& link : links) {
        AppendField(text, link.text, true);
        text.append("|");
        AppendField(text, link.address, false);
        text.append("<br>");
    }
    text.append("<eof>");
    return text;
}

std::vector<DownloadLink> DownList::Parse(std::string_view text) {
    std::vector<DownloadLink> links;
    size_t at = 0;
    while (at < text.size()) {
        // The link text, to "|".
        const size_t textStart = at;
        bool separated = false;
        while (at < text.size()) {
            if (text[at] == '|') {
                separated = true;
                break;
            }
            if (text[at] == '<' && text.substr(at, 5) == "<eof>") {
                return links;
            }
            ++at;
        }
        if (!separated) {
            break;
        }
        DownloadLink link;
        link.text = DecodeField(text.substr(textStart, at - textStart));
        if (link.text.size() > kMaxTextBytes) {
            link.text.resize(kMaxTextBytes);
        }
        ++at;
        // The address, to "<br>"; any other "<" is dropped.
        std::string address;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '<') {
                if (text.substr(at, 4) == "<br>") {
                    at += 4;
                    break;
                }
            } else {
                address += c;
            }
            ++at;
        }
        link.address = DecodeField(address);
        if (link.address.size() <= kMaxAddressBytes) {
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
