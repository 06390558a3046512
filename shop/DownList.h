#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"
#include "shop/DownloadLink.h"

namespace tunovex {

// The download list, FileDown/DownList.txt: the links of the latest order, kept for Order
// History. 8-bit text without line breaks: per link its text, "|", its address, "<br>"; after the
// last link "<eof>". So that every link reads back as it was written, a "|" in a text, the "<" of
// an "<eof>" in a text, every "<" in an address and an "&" before "#" are written as the
// character references "&#124;", "&#60;" and "&#38;"; reading turns those three (and no other)
// back into their characters. Links without such characters are written exactly as before.
class DownList {
public:
    static constexpr const char* kFileName = "DownList.txt";
    // Longer link texts are cut; a longer address cannot be fetched as written, so its link is
    // left out.
    static constexpr size_t kMaxTextBytes = 1023;
    static constexpr size_t kMaxAddressBytes = 2047;

    // The file's bytes for `links`.
    static std::string Format(const std::vector<DownloadLink>& links);
    // Reads list text: the text runs to "|" (a "<" that begins "<eof>" ends the whole list and
    // drops the unfinished link; any other "<" is kept), the address runs to "<br>" (any other
    // "<" in it is dropped); then the references are read. The end of the data also ends the
    // list; a link whose address has begun there is kept.
    static std::vector<DownloadLink> Parse(std::string_view text);

    // Creates the file anew (atomically) with `links`.
    static Status Write(const std::string& path, const std::vector<DownloadLink>& links);
    // NotFound when there is no file.
    static Status Read(const std::string& path, std::vector<DownloadLink>& links);
};

}  // namespace tunovex
