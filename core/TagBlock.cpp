/*
 * Reads and writes the 128-byte tag block at the end of a song file through POSIX file
 * descriptors. ReadTag opens the file and finds where the block would start, either from lseek or
 * from the caller's length. ReadTagFrom then checks the "TAG" marker and takes the title, the
 * singer and the format label from the comment. UpdateTag reads the last 128 bytes and edits them
 * in place when they carry the marker; otherwise it starts from Blank and appends. It then writes
 * the whole block with one positioned write. FileDescriptor closes each descriptor it opened on
 * every return path.
 */
#include "core/TagBlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/TextCase.h"

namespace tunovex {
namespace {

// The title starts right after the three marker bytes, and the singer follows the 30-byte title (3
// + 30 = 33).
constexpr size_t kTitleOffset = 3;
constexpr size_t kSingerOffset = 33;
constexpr size_t kCommentOffset = 97;

// Owns a descriptor returned by open; a negative value from a failed open is kept but never
// closed. Copying is deleted so that exactly one owner closes it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Loops because pread may return fewer bytes than asked. An interrupted call is retried, while end
// of file (0) or any other error gives false, so a short file never yields a partly filled block.
// Reading at an explicit offset leaves the descriptor's file position untouched.
bool ReadAllAt(int fd, char* buffer, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The same loop for pwrite. A zero return counts as failure, so the loop cannot spin without
// progress.
bool WriteAllAt(int fd, const char* buffer, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Must run straight after the failing call, before anything else can change errno.
Status IoFailure() {
    return Status::Failure(StatusCode::IoError, std::strerror(errno));
}

}  // namespace

// The value-initialised bytes_ leave every other byte zero, so every field reads as empty.
TagBlock TagBlock::Blank() {
    TagBlock block;
    std::memcpy(block.bytes_.data(), "TAG", 3);
    return block;
}

// `bytes` must point to at least kSize readable bytes.
TagBlock TagBlock::FromBytes(const char* bytes) {
    TagBlock block;
    std::memcpy(block.bytes_.data(), bytes, kSize);
    return block;
}

bool TagBlock::HasMarker() const {
    return std::memcmp(bytes_.data(), "TAG", 3) == 0;
}

// The text stops at the first zero within the width. A field with no zero yields all its bytes,
// for example 30 for a full title.
std::string TagBlock::Field(size_t offset, size_t width) const {
    const char* begin = bytes_.data() + offset;
    return std::string(begin, std::find(begin, begin + width, '\0'));
}

std::string TagBlock::Title() const {
    return Field(kTitleOffset, kTextFieldWidth);
}

std::string TagBlock::Singer() const {
    return Field(kSingerOffset, kTextFieldWidth);
}

std::string TagBlock::Comment() const {
    return Field(kCommentOffset, kTextFieldWidth);
}

// All 30 bytes are cleared first, so a shorter new text leaves no tail of the old one. At most 29
// bytes are copied: a 40-byte title keeps its first 29, and byte 29 stays zero.
void TagBlock::SetTextField(size_t offset, std::string_view text) {
    char* field = bytes_.data() + offset;
    std::memset(field, 0, kTextFieldWidth);
    std::memcpy(field, text.data(), std::min(text.size(), kMaxWrittenText));
}

void TagBlock::SetTitle(std::string_view title) {
    SetTextField(kTitleOffset, title);
}

void TagBlock::SetSinger(std::string_view singer) {
    SetTextField(kSingerOffset, singer);
}

// Multiplex is tested first, so a comment holding both words gives "Multiplex". The match ignores
// case in ASCII letters only.
std::string FormatLabel(std::string_view comment) {
    const std::string lower = LowerAscii(comment);
    if (lower.find("multiplex") != std::string::npos) {
        return "Multiplex";
    }
    if (lower.find("minus") != std::string::npos) {
        return "Minus one";
    }
    return {};
}

namespace {

// `opened` is set before any check, so a file that opened but has no block reports opened true and
// found false, with empty texts. A negative blockStart means the file is shorter than a block.
TagInfo ReadTagFrom(const FileDescriptor& file, off_t blockStart) {
    TagInfo info;
    info.opened = true;
    if (blockStart < 0) {
        return info;
    }
    char bytes[TagBlock::kSize];
    if (!ReadAllAt(file.get(), bytes, sizeof bytes, blockStart)) {
        return info;
    }
    const TagBlock block = TagBlock::FromBytes(bytes);
    if (!block.HasMarker()) {
        return info;
    }
    info.found = true;
    info.title = block.Title();
    info.singer = block.Singer();
    info.format = FormatLabel(block.Comment());
    return info;
}

}  // namespace

// A failed open returns a default TagInfo, whose opened flag is false.
TagInfo ReadTag(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return {};
    }
    // Seeking before the start fails, which is how a file shorter than a block says it has none.
    return ReadTagFrom(file, ::lseek(file.get(), -static_cast<off_t>(TagBlock::kSize), SEEK_END));
}

// A knownLength below 128 makes the start negative, which ReadTagFrom treats as no tag.
TagInfo ReadTag(const std::string& path, int64_t knownLength) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return {};
    }
    return ReadTagFrom(file,
                       static_cast<off_t>(knownLength - static_cast<int64_t>(TagBlock::kSize)));
}

// Both fields are passed, so both are always overwritten.
Status WriteTag(const std::string& path, std::string_view title, std::string_view singer) {
    return UpdateTag(path, title, singer);
}

Status UpdateTag(const std::string& path, std::optional<std::string_view> title,
                 std::optional<std::string_view> singer) {
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.valid()) {
        return IoFailure();
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return IoFailure();
    }
    const off_t length = status.st_size;
    TagBlock block = TagBlock::Blank();
    // The default is to append at the end. Only a file of at least 128 bytes whose last block has
    // the marker is edited in place. For example, a 5000-byte tagged file is written at 4872,
    // while an untagged one is written at 5000 and grows to 5128.
    off_t writeAt = length;
    if (length >= static_cast<off_t>(TagBlock::kSize)) {
        char bytes[TagBlock::kSize];
        const off_t blockStart = length - static_cast<off_t>(TagBlock::kSize);
        if (!ReadAllAt(file.get(), bytes, sizeof bytes, blockStart)) {
            return IoFailure();
        }
        const TagBlock existing = TagBlock::FromBytes(bytes);
        if (existing.HasMarker()) {
            block = existing;
            writeAt = blockStart;
        }
    }
    if (title) {
        block.SetTitle(*title);
    }
    if (singer) {
        block.SetSinger(*singer);
    }
    if (!WriteAllAt(file.get(), block.bytes().data(), TagBlock::kSize, writeAt)) {
        // The failure is captured before ftruncate, so an errno set by ftruncate cannot replace
        // its message. Only the append case is truncated, because an in-place write does not
        // change the length.
        const Status failure = IoFailure();
        if (writeAt == length) {
            // A half-appended block would read as audio; give the file back its old length.
            [[maybe_unused]] const int ignored = ::ftruncate(file.get(), length);
        }
        return failure;
    }
    return Status::Success();
}

}  // namespace tunovex
