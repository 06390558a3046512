#include "shop/SongCatalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tunovex {
namespace {

// Builds records while the parser walks the text, moving kept characters down over dropped ones
// (the write position never passes the read position).
class RecordBuilder {
public:
    RecordBuilder(char* buffer, size_t write) : buffer_(buffer), write_(write) { Begin(); }

    void Text(size_t from, size_t count) {
        const size_t kept = std::min(count, SongCatalog::kMaxRecordChars - recordChars_);
        recordChars_ += kept;
        const size_t stored = std::min(kept, SongCatalog::kMaxFieldChars - fieldChars_);
        if (stored > 0 && write_ != from) {
            std::memmove(buffer_ + write_, buffer_ + from, stored);
        }
        write_ += stored;
        fieldChars_ += stored;
    }

    void Separator() {
        if (recordChars_ >= SongCatalog::kMaxRecordChars) {
            return;
        }
        ++recordChars_;
        CloseField();
        if (field_ + 1 < kSongFieldCount) {
            ++field_;
        }
        fieldStart_ = write_;
        fieldChars_ = 0;
    }

    template <typename Spans>
    void End(Spans& spans) {
        CloseField();
        spans.base = static_cast<uint32_t>(base_);
        std::copy(std::begin(start_), std::end(start_), std::begin(spans.start));
        std::copy(std::begin(length_), std::end(length_), std::begin(spans.length));
        Begin();
    }

private:
    void Begin() {
        base_ = write_;
        fieldStart_ = write_;
        recordChars_ = 0;
        fieldChars_ = 0;
        field_ = 0;
        std::fill(std::begin(start_), std::end(start_), uint16_t{0});
        std::fill(std::begin(length_), std::end(length_), uint8_t{0});
    }

    void CloseField() {
        start_[field_] = static_cast<uint16_t>(fieldStart_ - base_);
        length_[field_] = static_cast<uint8_t>(fieldChars_);
    }

    char* buffer_;
    size_t write_;
    size_t base_ = 0;
    size_t fieldStart_ = 0;
    size_t recordChars_ = 0;
    size_t fieldChars_ = 0;
    size_t field_ = 0;
    uint16_t start_[kSongFieldCount] = {};
    uint8_t length_[kSongFieldCount] = {};
};

// Position of the next `c` at or after `from`, or `end` when there is none.
size_t Next(const char* data, size_t from, size_t end, char c) {
    const void* found = std::memchr(data + from, c, end - from);
    return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : end;
}

}  // namespace

void SongCatalog::Parse(std::string text) {
    text_ = std::move(text);
    records_.clear();
    // Offsets are 32 bits wide; nothing near that size is a catalogue.
    const size_t end = std::min<size_t>(text_.size(), UINT32_MAX);
    records_.reserve(end / 64);
    char* const data = text_.data();

    size_t read = 0;
    while (read < end && read < kLeadingSpaces && data[read] == ' ') {
        ++read;
    }
    RecordBuilder builder(data, 0);
    Spans spans;
    bool pending = false;  // the current record has read at least one byte
    size_t nextOpen = Next(data, read, end, '<');
    size_t nextBar = Next(data, read, end, '|');
    for (;;) {
        if (nextOpen < read) {
            nextOpen = Next(data, read, end, '<');
        }
        if (nextBar < read) {
            nextBar = Next(data, read, end, '|');
        }
        const size_t special = std::min(nextOpen, nextBar);
        if (special > read) {
            builder.Text(read, special - read);
            pending = true;
        }
        if (special == end) {
            break;
        }
        if (data[special] == '|') {
            builder.Separator();
            pending = true;
            read = special + 1;
        } else if (end - special >= 4 && std::memcmp(data + special, "<br>", 4) == 0) {
            builder.End(spans);
            records_.push_back(spans);
            pending = false;
            read = special + 4;
        } else {
            pending = true;
            read = special + 1;
        }
    }
    if (pending) {
        builder.End(spans);
        records_.push_back(spans);
    }
}

Status SongCatalog::Load(const std::string& path) {
    Clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const StatusCode code = errno == ENOENT ? StatusCode::NotFound : StatusCode::IoError;
        return Status::Failure(code, path + ": " + std::strerror(errno));
    }
    const Status status = Read(fd, path);
    ::close(fd);
    return status;
}

Status SongCatalog::Read(int fd, const std::string& path) {
    Clear();
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        text.resize(static_cast<size_t>(info.st_size));
    }
    size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            // The file grew since fstat, or its size is not known up front.
            text.resize(std::max<size_t>(text.size() * 2, 65536));
        }
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Status::Failure(StatusCode::IoError, path + ": " + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<size_t>(n);
    }
    text.resize(filled);
    Parse(std::move(text));
    return Status::Success();
}

void SongCatalog::Clear() {
    text_.clear();
    text_.shrink_to_fit();
    records_.clear();
}

std::string_view SongCatalog::Field(size_t record, SongField field) const {
    const Spans& spans = records_[record];
    const size_t column = static_cast<size_t>(field);
    return std::string_view(text_).substr(spans.base + spans.start[column], spans.length[column]);
}

SongRecord SongCatalog::Record(size_t record) const {
    SongRecord song;
    for (size_t column = 0; column < kSongFieldCount; ++column) {
        song.fields[column] = std::string(Field(record, static_cast<SongField>(column)));
    }
    return song;
}

std::vector<size_t> SongCatalog::Find(std::string_view title, std::string_view artist) const {
    std::vector<size_t> hits;
    for (size_t i = 0; i < records_.size(); ++i) {
        if ((title.empty() || Field(i, SongField::Title).find(title) != std::string_view::npos) &&
            (artist.empty() ||
             Field(i, SongField::Artist).find(artist) != std::string_view::npos)) {
            hits.push_back(i);
        }
    }
    return hits;
}

std::string UpperQuery(std::string_view query) {
    std::string upper(query);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

}  // namespace tunovex
