#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Status.h"

namespace tunovex {

// The last 128 bytes of an MP3 file in the ID3 version 1 layout. Text fields hold single-byte
// text of the ANSI code page, zero-padded; a field's text ends at its first zero byte.
class TagBlock {
public:
    static constexpr size_t kSize = 128;
    static constexpr size_t kTextFieldWidth = 30;
    // A written title or singer keeps at most this many bytes, so a zero always follows it.
    static constexpr size_t kMaxWrittenText = 29;

    // All zero but the "TAG" marker.
    static TagBlock Blank();
    static TagBlock FromBytes(const char* bytes);

    bool HasMarker() const;
    std::string Title() const;
    std::string Singer() const;
    std::string Comment() const;
    void SetTitle(std::string_view title);
    void SetSinger(std::string_view singer);

    const std::array<char, kSize>& bytes() const { return bytes_; }

private:
    std::string Field(size_t offset, size_t width) const;
    void SetTextField(size_t offset, std::string_view text);

    std::array<char, kSize> bytes_{};
};

// The label of the "Format" column, from a tag's comment: "Multiplex", "Minus one" or empty.
std::string FormatLabel(std::string_view comment);

struct TagInfo {
    bool opened = false;  // the file could be opened for reading
    bool found = false;
    std::string title;
    std::string singer;
    std::string format;
};

// A file that cannot be read, is shorter than a tag block or does not end in one has no tag.
TagInfo ReadTag(const std::string& path);
// The same for a file whose length the caller already knows, one system call fewer.
TagInfo ReadTag(const std::string& path, int64_t knownLength);

// Writes title and singer into the file's tag block, in place when it has one, otherwise as a new
// block appended at its end. Album, year, comment and genre stay as they were.
Status WriteTag(const std::string& path, std::string_view title, std::string_view singer);

// The same for one field or none: a field given as nullopt keeps its text, so updating neither
// still gives a file without a tag block an empty one.
Status UpdateTag(const std::string& path, std::optional<std::string_view> title,
                 std::optional<std::string_view> singer);

}  // namespace tunovex
