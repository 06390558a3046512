#include "shop/SongCatalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shop/ByteScan.h"

namespace tunovex {
namespace {

// Builds records while the parser walks the text. Each field starts where the file has it; only
// after a dropped "<" are the field's later characters moved down to close the gap (the write
// position never passes the read position).
class RecordBuilder {
public:
    RecordBuilder(char* buffer, size_t start) : buffer_(buffer) { Begin(start); }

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

    // A "|"; the next field starts at `next`.
    void Separator(size_t next) {
        if (recordChars_ >= SongCatalog::kMaxRecordChars) {
            return;
        }
        ++recordChars_;
        CloseField();
        if (field_ + 1 < kSongFieldCount) {
            ++field_;
        }
        fieldStart_ = write_ = next;
        fieldChars_ = 0;
    }

    // The end of a record; the next one starts at `next`.
    template <typename Spans>
    void End(Spans& spans, size_t next) {
        CloseField();
        std::copy(std::begin(start_), std::end(start_), std::begin(spans.start));
        std::copy(std::begin(length_), std::end(length_), std::begin(spans.length));
        Begin(next);
    }

private:
    void Begin(size_t start) {
        fieldStart_ = write_ = start;
        recordChars_ = 0;
        fieldChars_ = 0;
        field_ = 0;
        std::fill(std::begin(start_), std::end(start_), static_cast<uint32_t>(start));
        std::fill(std::begin(length_), std::end(length_), uint8_t{0});
    }

    void CloseField() {
        start_[field_] = static_cast<uint32_t>(fieldStart_);
        length_[field_] = static_cast<uint8_t>(fieldChars_);
    }

    char* buffer_;
    size_t write_ = 0;
    size_t fieldStart_ = 0;
    size_t recordChars_ = 0;
    size_t fieldChars_ = 0;
    size_t field_ = 0;
    uint32_t start_[kSongFieldCount] = {};
    uint8_t length_[kSongFieldCount] = {};
};

}  // namespace

void SongCatalog::Parse(std::string_view text) {
    // Offsets are 32 bits wide; nothing near that size is a catalogue.
    const size_t size = std::min<size_t>(text.size(), UINT32_MAX);
    text_ = std::make_unique_for_overwrite<char[]>(size > 0 ? size : 1);
    std::memcpy(text_.get(), text.data(), size);
    ParseBuffer(size);
}

void SongCatalog::ParseBuffer(size_t size) {
    records_.clear();
    records_.reserve(std::min<size_t>(size / 80, size_t{1} << 22));
    char* const data = text_.get();

    size_t read = 0;
    while (read < size && read < kLeadingSpaces && data[read] == ' ') {
        ++read;
    }
    RecordBuilder builder(data, read);
    SpecialByteFinder finder(data, size, '<', '|');
    Spans spans;
    bool pending = false;  // the current record has read at least one byte
    for (;;) {
        const size_t special = finder.Next(read);
        if (special > read) {
            builder.Text(read, special - read);
            pending = true;
        }
        if (special == size) {
            break;
        }
        if (data[special] == '|') {
            read = special + 1;
            builder.Separator(read);
            pending = true;
        } else if (size - special >= 4 && std::memcmp(data + special, "<br>", 4) == 0) {
            read = special + 4;
            builder.End(spans, read);
            records_.push_back(spans);
            pending = false;
        } else {
            pending = true;
            read = special + 1;
        }
    }
    if (pending) {
        builder.End(spans, size);
        records_.push_back(spans);
    }
    textSize_ = size;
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
    size_t capacity =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 65536;
    // Not zero-filled: every byte parsed is read from the file first.
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
    size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            // The file grew since fstat, or its size was not known.
            const size_t larger = capacity * 2;
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), buffer.get(), filled);
            buffer = std::move(grown);
            capacity = larger;
        }
        const ssize_t n = ::read(fd, buffer.get() + filled, capacity - filled);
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
    text_ = std::move(buffer);
    ParseBuffer(std::min<size_t>(filled, UINT32_MAX));
    return Status::Success();
}

void SongCatalog::Clear() {
    text_.reset();
    textSize_ = 0;
    records_.clear();
}

std::string_view SongCatalog::Field(size_t record, SongField field) const {
    const Spans& spans = records_[record];
    const size_t column = static_cast<size_t>(field);
    return Text().substr(spans.start[column], spans.length[column]);
}

SongRecord SongCatalog::Record(size_t record) const {
    SongRecord song;
    CopyRecord(record, song);
    return song;
}

void SongCatalog::CopyRecord(size_t record, SongRecord& song) const {
    for (size_t column = 0; column < kSongFieldCount; ++column) {
        song.fields[column].assign(Field(record, static_cast<SongField>(column)));
    }
}

std::vector<size_t> SongCatalog::Find(std::string_view title, std::string_view artist) const {
    if (!title.empty()) {
        return Scan(SongField::Title, title, SongField::Artist, artist);
    }
    if (!artist.empty()) {
        return Scan(SongField::Artist, artist, SongField::Title, title);
    }
    std::vector<size_t> all(records_.size());
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    return all;
}

// Finds `needle` in the whole text and maps each occurrence to its record: a hit when it lies
// inside the record's `field` (an occurrence can also straddle separators, or lie in the bytes a
// field left behind when it was moved together) and the record's `otherField` contains `other`.
std::vector<size_t> SongCatalog::Scan(SongField field, std::string_view needle,
                                      SongField otherField, std::string_view other) const {
    std::vector<size_t> hits;
    const std::string_view text = Text();
    const size_t column = static_cast<size_t>(field);
    size_t record = 0;
    size_t from = 0;
    while (record < records_.size()) {
        const size_t found = FindBytes(text, from, needle);
        if (found == std::string_view::npos) {
            break;
        }
        while (record + 1 < records_.size() && records_[record + 1].start[0] <= found) {
            ++record;
        }
        const Spans& spans = records_[record];
        const size_t fieldStart = spans.start[column];
        const size_t fieldEnd = fieldStart + spans.length[column];
        if (found < fieldStart) {
            from = fieldStart;
            continue;
        }
        if (found + needle.size() <= fieldEnd &&
            (other.empty() || Field(record, otherField).find(other) != std::string_view::npos)) {
            hits.push_back(record);
        }
        // Whether a hit or not, no later occurrence can lie inside this field.
        ++record;
        if (record < records_.size()) {
            from = records_[record].start[0];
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
