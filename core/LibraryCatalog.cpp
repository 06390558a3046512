/*
 * Holds the library's entries and the singer and title tables of the index file. Writing runs
 * BuildIndexTables, which sorts the entries by singer and derives both tables from them, then
 * backs up and replaces the file. Reading decodes the file twice: first only the header, to learn
 * the record counts, then exactly the bytes those counts announce. Entries are then rebuilt from
 * the title records.
 */
#include "core/LibraryCatalog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/ExchangeSort.h"
#include "core/LibraryBackup.h"
#include "core/NameResolver.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

// Reads at most `limit` bytes; what a file holds beyond its announced records is never wanted,
// and a file claiming absurd counts is read only as far as it goes.
Status ReadFilePrefix(const std::string& path, uint64_t limit, std::string& contents) {
    // ReadIndexFile reuses one buffer for both passes, so each call must start from empty.
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // NotFound lets a caller tell a missing index from an unreadable one.
        const StatusCode code = errno == ENOENT ? StatusCode::NotFound : StatusCode::IoError;
        return Status::Failure(code, path + ": " + std::strerror(errno));
    }
    char buffer[65536];
    while (contents.size() < limit) {
        const size_t wanted = static_cast<size_t>(
            std::min<uint64_t>(sizeof buffer, limit - static_cast<uint64_t>(contents.size())));
        const ssize_t n = ::read(fd, buffer, wanted);
        // A read interrupted by a signal is retried, not reported.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The message is built before close, so close cannot change the errno it quotes.
            const Status failure =
                Status::Failure(StatusCode::IoError, path + ": " + std::strerror(errno));
            ::close(fd);
            return failure;
        }
        if (n == 0) {
            // End of file before the limit still succeeds with the shorter contents; the decoder
            // decides whether records are missing.
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return Status::Success();
}

}  // namespace

void LibraryCatalog::Clear() {
    entries_.clear();
    singers_.clear();
    titles_.clear();
}

void LibraryCatalog::SortEntries(EntrySortKey key) {
    // Keys are copied first and only the resulting order is applied, so entries are permuted once.
    // The string_views stay valid because entries_ is not touched until ApplyOrder.
    std::vector<size_t> order;
    if (key == EntrySortKey::Singer) {
        std::vector<std::string_view> singers;
        singers.reserve(entries_.size());
        for (const LibraryEntry& entry : entries_) {
            singers.push_back(CText(entry.singer));
        }
        order = ExchangeSortOrder(entries_.size(),
                                  [&](size_t a, size_t b) { return singers[a] < singers[b]; });
    } else {
        std::vector<int32_t> numbers;
        numbers.reserve(entries_.size());
        for (const LibraryEntry& entry : entries_) {
            numbers.push_back(entry.indexNumber);
        }
        order = ExchangeSortOrder(entries_.size(),
                                  [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
    }
    ApplyOrder(entries_, order);
}

void LibraryCatalog::BuildIndexTables() {
    singers_.clear();
    titles_.clear();
    // The grouping below depends on this singer order.
    SortEntries(EntrySortKey::Singer);
    titles_.reserve(entries_.size());
    for (const LibraryEntry& entry : entries_) {
        std::string singer = IndexText(entry.singer);
        // Entries are in singer order, and all singers that share their stored 23 bytes sort
        // next to each other: a known singer can only be the last record.
        if (!singers_.empty() && singers_.back().name == singer) {
            ++singers_.back().songCount;
        } else {
            // The ordinal is the singer's position in singers_, and title records refer to it. For
            // singers A, A, B the table is {A,2,0},{B,1,1} and the titles get ordinals 0, 0, 1.
            const auto ordinal = static_cast<int32_t>(singers_.size());
            singers_.push_back({std::move(singer), 1, ordinal});
        }
        titles_.push_back(
            {IndexText(entry.title), static_cast<int32_t>(singers_.size() - 1), entry.indexNumber});
    }
    // Only titles_ is re-sorted here, so the ordinals fixed above still point at the right
    // singers.
    ExchangeSort(titles_, [](const TitleRecord& a, const TitleRecord& b) {
        return std::string_view(a.title) < std::string_view(b.title);
    });
}

Status LibraryCatalog::WriteIndexFile(const std::string& directory) {
    // An empty catalogue neither backs up nor touches an existing file.
    if (entries_.empty()) {
        return Status::Success();
    }
    BuildIndexTables();
    const std::string path = ResolveExistingName(directory, kIndexFileName);
    // A failed backup is only reported; the file is written anyway.
    BackUpLibraryFile(path, prompt_);
    const Status written = ReplaceFileContents(path, EncodeIndexFile(singers_, titles_));
    if (!written.ok()) {
        prompt_.Ask({"Index file create error ! (English.inx)", kWindowCaption, PromptIcon::Warning,
                     PromptButtons::Ok});
    }
    return written;
}

Status LibraryCatalog::ReadIndexFile(const std::string& directory) {
    Clear();
    const std::string path = ResolveExistingName(directory, kIndexFileName);
    std::string bytes;
    // The first pass reads only the header, to learn the record counts.
    Status status = ReadFilePrefix(path, kIndexHeaderSize, bytes);
    if (!status.ok()) {
        return status;
    }
    DecodedIndexFile decoded = DecodeIndexFile(bytes);
    if (!decoded.hasMagic) {
        return Status::Failure(StatusCode::InvalidInput, path + ": not an index file");
    }
    // Summing in 64 bits keeps two 32-bit counts from overflowing. A header announcing 3 singers
    // and 10 titles reads the header plus 13 records.
    const uint64_t announced = uint64_t{decoded.announcedSingers} + decoded.announcedTitles;
    status = ReadFilePrefix(path, kIndexHeaderSize + announced * kIndexRecordSize, bytes);
    if (!status.ok()) {
        return status;
    }
    // Decoding again from the longer bytes; the magic was already checked on the first pass.
    decoded = DecodeIndexFile(bytes);
    singers_ = std::move(decoded.singers);
    titles_ = std::move(decoded.titles);

    size_t skipped = 0;
    entries_.reserve(titles_.size());
    for (const TitleRecord& title : titles_) {
        // The cast turns a negative ordinal into a huge one, so -1 becomes 4294967295 and the
        // single range test rejects it.
        const auto ordinal = static_cast<uint32_t>(title.singerOrdinal);
        if (ordinal >= singers_.size()) {
            ++skipped;
            continue;
        }
        LibraryEntry entry;
        entry.indexNumber = title.indexNumber;
        // A non-zero indexKey makes the song list write the number rather than fileName.
        entry.indexKey = title.indexNumber;
        entry.fileName = IndexNumberName(title.indexNumber);
        entry.title = title.title;
        entry.singer = singers_[ordinal].name;
        entries_.push_back(std::move(entry));
    }
    // The titles were in title order, so entries are put back in index-number order.
    SortEntries(EntrySortKey::IndexNumber);

    // The sound records stay loaded; the failure only reports what was dropped.
    if (!decoded.complete || skipped != 0) {
        std::string problem = path;
        if (!decoded.complete) {
            problem.append(": shorter than its record counts announce");
        }
        if (skipped != 0) {
            problem.append(": ")
                .append(std::to_string(skipped))
                .append(" title records name a singer that is not there");
        }
        return Status::Failure(StatusCode::InvalidInput, problem);
    }
    return Status::Success();
}

}  // namespace tunovex
