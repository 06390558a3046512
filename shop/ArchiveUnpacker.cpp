/*
 * Unpack walks the archive's central directory in order and passes each entry name through
 * IsSkippedEntry and SplitEntryName. It then refuses links and special files, creates the entry's
 * folders with MakeFolders, and hands file entries to an EntryWriter. EntryWriter checks
 * encryption, method and free space, then reads the entry raw and inflates it itself so its output
 * can be capped at the declared size. It checks the CRC and publishes the file through a temporary
 * file and a rename. Helpers report failure through one shared reason string that becomes reason_,
 * while the returned Status carries the user's text, and ZipCloser closes the archive on every
 * return.
 */
#include "shop/ArchiveUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/NameResolver.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

// Compression method numbers as stored in an entry's header; only these two are extracted.
constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = Z_DEFLATED;
// Host system values found in the high byte of an entry's version-made-by field; only these hosts
// have Unix mode bits read from the external attributes.
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostDarwin = 19;
// One buffer size for raw reads, inflate output and stored copies, and the most asked of each
// unzReadCurrentFile call.
constexpr size_t kChunk = 65536;

// Reads errno when called, so it must run before anything else can change errno.
std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Writes all of `data` or reports why not.
bool WriteAll(int fd, const unsigned char* data, size_t size, std::string& reason,
              const std::string& path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        // An interrupted write is retried without advancing.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of zero bytes is reported as a full disk, so the reason names a cause and
            // the loop cannot spin on it.
            if (n == 0) {
                errno = ENOSPC;
            }
            reason = ErrnoText(path);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes each folder of `parts` (all but the last part) below `target`. A folder that exists must
// be a real folder, never a link that could lead out of the target.
bool MakeFolders(const std::string& target, const std::vector<std::string>& parts, size_t count,
                 std::string& folder, std::string& reason) {
    // Descends from the target one part at a time; on return `folder` holds the deepest folder
    // reached, which the caller uses as the entry's folder.
    folder = target;
    for (size_t i = 0; i < count; ++i) {
        // Each part is looked up through ResolveExistingName in the folder reached so far before
        // lstat checks it.
        folder = ResolveExistingName(folder, parts[i]);
        struct stat info {};
        // lstat, not stat, so a symbolic link shows as a link and fails the folder check instead
        // of being followed.
        if (::lstat(folder.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                reason = folder + ": exists and is not a folder";
                return false;
            }
            // An existing real folder is used as it is.
            continue;
        }
        // Reached when lstat failed, so the name is new or could not be inspected; mkdir's errno
        // gives the reason in either case.
        if (::mkdir(folder.c_str(), 0755) != 0) {
            reason = ErrnoText(folder);
            return false;
        }
    }
    return true;
}

// Deleter for the archive handle held in a unique_ptr<void>, so the archive is closed on every
// return from Unpack.
struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};

// Extracts the one entry the archive handle currently points at. It borrows the entry info,
// free-space query and reason string by reference, so it must not outlive the loop step that built
// it; written_ and crc_ accumulate over its single Extract call.
class EntryWriter {
public:
    EntryWriter(unzFile zip, const unz_file_info64& info,
                const ArchiveUnpacker::FreeSpaceQuery& freeSpace, std::string& reason)
        : zip_(zip), info_(info), freeSpace_(freeSpace), reason_(reason) {}

    // Extracts the current entry to `destination` through a temporary file in `folder`.
    bool Extract(const std::string& folder, const std::string& destination) {
        // Bit 0 of the general-purpose flag marks an encrypted entry; such entries are refused
        // instead of being read raw.
        if ((info_.flag & 1u) != 0) {
            reason_ = "the entry is encrypted";
            return false;
        }
        if (info_.compression_method != kMethodStored &&
            info_.compression_method != kMethodDeflated) {
            reason_ = std::string("unsupported compression method ")
                          .append(std::to_string(info_.compression_method));
            return false;
        }
        // The declared size is what extraction may write at most (Copy holds it to that).
        const std::optional<uint64_t> available = freeSpace_(folder);
        // Checked in two steps so the subtraction cannot wrap: with 100 MiB free and the 64 MiB
        // reserve, an entry may declare at most 36 MiB. When the query tells nothing the check is
        // skipped.
        if (available && (*available < ArchiveUnpacker::kMinFreeBytes ||
                          *available - ArchiveUnpacker::kMinFreeBytes < info_.uncompressed_size)) {
            reason_ = destination + ": it would leave less than " +
                      std::to_string(ArchiveUnpacker::kMinFreeBytes >> 20) +
                      " MiB free on the volume";
            return false;
        }
        // mkstemp replaces the X's in place, so `temporary` holds the real name afterwards; the
        // file sits in the destination's folder, so the rename stays on one file system.
        std::string temporary = JoinPath(folder, ".tunovex-unzip-XXXXXX");
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) {
            reason_ = ErrnoText(folder);
            return false;
        }
        ::fchmod(fd, 0644);
        // Each later step runs only after the earlier ones succeeded, except close, which always
        // runs; the first failure's reason is the one kept.
        bool ok = Copy(fd, destination);
        // Data is flushed to disk before the name appears, so a crash does not leave the
        // destination name on a partial file.
        if (ok && ::fsync(fd) != 0) {
            reason_ = ErrnoText(destination);
            ok = false;
        }
        if (::close(fd) != 0 && ok) {
            reason_ = ErrnoText(destination);
            ok = false;
        }
        // rename replaces an existing destination in one step, so readers see either the old file
        // or the whole new one.
        if (ok && std::rename(temporary.c_str(), destination.c_str()) != 0) {
            reason_ = ErrnoText(destination);
            ok = false;
        }
        // On any failure only the temporary file is removed; the destination is left as it was.
        if (!ok) {
            ::unlink(temporary.c_str());
        }
        return ok;
    }

private:
    // Reads the entry's stored bytes and inflates them here, so the output can be held to the
    // declared size instead of trusting it.
    bool Copy(int fd, const std::string& destination) {
        int method = 0;
        int level = 0;
        // The final argument 1 opens the entry raw: minizip hands over the stored bytes and any
        // inflating is done below.
        if (unzOpenCurrentFile2(zip_, &method, &level, 1) != UNZ_OK) {
            reason_ = "the entry's data cannot be read";
            return false;
        }
        // Anything but stored goes to the inflater.
        const bool ok =
            method == kMethodStored ? CopyStored(fd, destination) : CopyDeflated(fd, destination);
        // Closed whatever the copy's result; the CRC is compared here over the bytes actually
        // written, since a raw read leaves that check to the caller.
        unzCloseCurrentFile(zip_);
        if (ok && crc_ != info_.crc) {
            reason_ = "the entry's check sum does not match its data";
            return false;
        }
        return ok;
    }

    // Next raw chunk of the entry: byte count, 0 at its end, -1 on error.
    int ReadRaw(unsigned char* buffer) {
        // Reads at most kChunk raw bytes; every negative minizip code becomes the same
        // damaged-archive reason.
        const int n = unzReadCurrentFile(zip_, buffer, static_cast<unsigned>(kChunk));
        if (n < 0) {
            reason_ = "the archive is damaged";
        }
        return n;
    }

    bool Output(int fd, const unsigned char* data, size_t size, const std::string& destination) {
        // The count is raised before writing, so a chunk that would pass the declared size is
        // refused whole and none of it is written. Example: declared 100, 64 written, a 40-byte
        // chunk makes 104 and fails.
        written_ += size;
        if (written_ > info_.uncompressed_size) {
            reason_ = "the entry holds more data than it declares";
            return false;
        }
        // The running CRC covers exactly the bytes written, which Copy compares with the
        // directory's CRC.
        crc_ = crc32(crc_, data, static_cast<uInt>(size));
        return WriteAll(fd, data, size, reason_, destination);
    }

    bool CopyStored(int fd, const std::string& destination) {
        // Stored data is copied as read, yet still passes through Output and CheckComplete for the
        // size and CRC checks.
        auto buffer = std::make_unique<unsigned char[]>(kChunk);
        for (;;) {
            const int n = ReadRaw(buffer.get());
            if (n < 0) {
                return false;
            }
            if (n == 0) {
                break;
            }
            if (!Output(fd, buffer.get(), static_cast<size_t>(n), destination)) {
                return false;
            }
        }
        return CheckComplete();
    }

    bool CopyDeflated(int fd, const std::string& destination) {
        z_stream stream{};
        // Negative window bits select raw deflate without a zlib header, the form ZIP uses for
        // deflated entries.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            reason_ = "the entry cannot be inflated";
            return false;
        }
        auto input = std::make_unique<unsigned char[]>(kChunk);
        auto output = std::make_unique<unsigned char[]>(kChunk);
        bool ok = true;
        bool ended = false;
        // The outer loop feeds one raw chunk at a time; the inner loop drains it into output
        // chunks until the input is used up or inflate reports the stream's end.
        while (ok && !ended) {
            const int n = ReadRaw(input.get());
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) {
                break;
            }
            stream.next_in = input.get();
            stream.avail_in = static_cast<uInt>(n);
            while (ok && stream.avail_in > 0 && !ended) {
                stream.next_out = output.get();
                stream.avail_out = static_cast<uInt>(kChunk);
                const int result = inflate(&stream, Z_NO_FLUSH);
                if (result != Z_OK && result != Z_STREAM_END) {
                    reason_ = "the entry's compressed data is damaged";
                    ok = false;
                    break;
                }
                // The output is written even on the final call, since Z_STREAM_END can arrive with
                // data in the buffer.
                ended = result == Z_STREAM_END;
                ok = Output(fd, output.get(), kChunk - stream.avail_out, destination);
            }
        }
        inflateEnd(&stream);
        // The raw data ran out before the deflate stream ended, so a truncated entry fails here
        // and not only by its size.
        if (ok && !ended) {
            reason_ = "the entry's compressed data ends early";
            ok = false;
        }
        // Inflating stops at the stream end, so raw bytes after it are not read; the size must
        // still equal the declared length exactly.
        return ok && CheckComplete();
    }

    // Output already caps the size from above; this catches the short side, so the written size
    // must match the declared one exactly.
    bool CheckComplete() {
        if (written_ != info_.uncompressed_size) {
            reason_ = "the entry holds less data than it declares";
            return false;
        }
        return true;
    }

    unzFile zip_;
    const unz_file_info64& info_;
    const ArchiveUnpacker::FreeSpaceQuery& freeSpace_;
    std::string& reason_;
    uint64_t written_ = 0;
    // crc32 with a null buffer gives the starting value for the running checksum.
    uLong crc_ = crc32(0L, Z_NULL, 0);
};

// Only entries from Unix-like hosts have their file type read from the upper 16 bits of the
// external attributes; entries from other hosts are never refused here.
bool IsLinkOrSpecial(const unz_file_info64& info) {
    const auto host = static_cast<unsigned>(info.version >> 8);
    if (host != kHostUnix && host != kHostDarwin) {
        return false;
    }
    const auto mode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFFu);
    const mode_t type = mode & S_IFMT;
    // A zero type means no mode was recorded, so the entry passes; links, devices, pipes and
    // sockets fail.
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// f_bavail counts blocks free to unprivileged users, in units of f_frsize; a failing statvfs
// yields nothing, which skips the space check.
std::optional<uint64_t> VolumeFreeBytes(const std::string& folder) {
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

}  // namespace

// An empty std::function falls back to the file-system query, so a caller passes a query only to
// replace it.
ArchiveUnpacker::ArchiveUnpacker(FreeSpaceQuery freeSpace)
    : freeSpace_(freeSpace ? std::move(freeSpace) : FreeSpaceQuery(VolumeFreeBytes)) {}

// Compares the last four bytes with ".cdg", folding ASCII capitals only: "A.CDG" and "a.Cdg" are
// skipped, "a.cdgx" is not, and names under four bytes never match.
bool IsSkippedEntry(std::string_view entryName) {
    if (entryName.size() < 4) {
        return false;
    }
    const std::string_view suffix = entryName.substr(entryName.size() - 4);
    static constexpr char kCdg[] = ".cdg";
    for (size_t i = 0; i < 4; ++i) {
        char c = suffix[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kCdg[i]) {
            return false;
        }
    }
    return true;
}

// Absolute names are rejected before splitting: a leading "/" or "\\", or ":" as the second byte
// as in "C:x". Example: "a//./b\\c" gives a, b, c, and "x/" gives just x.
bool SplitEntryName(std::string_view entryName, std::vector<std::string>& parts) {
    parts.clear();
    if (entryName.empty() || entryName.find('\0') != std::string_view::npos ||
        entryName[0] == '/' || entryName[0] == '\\' ||
        (entryName.size() >= 2 && entryName[1] == ':')) {
        return false;
    }
    size_t start = 0;
    // The loop runs once more after the last separator, so a trailing separator gives an empty
    // part, which is dropped.
    while (start <= entryName.size()) {
        size_t end = entryName.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = entryName.size();
        }
        const std::string_view part = entryName.substr(start, end - start);
        // Any ".." part fails the whole name, even one such as "a/../b" that would stay inside the
        // target.
        if (part == "..") {
            parts.clear();
            return false;
        }
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    // A name made only of separators and "." parts leaves nothing and fails.
    return !parts.empty();
}

// Both results are reset first, so after a failure they describe only this call.
Status ArchiveUnpacker::Unpack(const std::string& archivePath, const std::string& targetFolder) {
    reason_.clear();
    extracted_.clear();
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(archivePath.c_str()));
    if (!zip) {
        reason_ = archivePath + ": not a readable ZIP archive";
        return Status::Failure(
            StatusCode::NotFound,
            std::string("Unzip Error ! : ( ").append(archivePath).append(" ) not found !"));
    }
    // stat follows links, so the target itself may be a link to a folder; only what lies below it
    // is checked with lstat.
    struct stat target {};
    if (::stat(targetFolder.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
        reason_ = targetFolder + ": no such folder";
        return Status::Failure(StatusCode::NotFound, std::string("Unzip Error ! : Target Dir( ")
                                                         .append(targetFolder)
                                                         .append(" ) not found !"));
    }
    // Failure texts count entries from 1 for the user, while the loop counts from 0.
    const auto entryFailure = [&](uint64_t index) {
        return Status::Failure(StatusCode::InvalidInput, std::string("Unzip Error ! : Target Dir( ")
                                                             .append(targetFolder)
                                                             .append(" ), Index ( ")
                                                             .append(std::to_string(index + 1))
                                                             .append(" )"));
    };
    const auto fileFailure = [&](const std::string& name) {
        return Status::Failure(StatusCode::InvalidInput, std::string("Unzip Error ! : Target Dir( ")
                                                             .append(targetFolder)
                                                             .append(" ), File ( ")
                                                             .append(name)
                                                             .append(" )"));
    };

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
        reason_ = archivePath + ": the archive's directory cannot be read";
        return entryFailure(0);
    }
    std::vector<std::string> parts;
    for (uint64_t i = 0; i < global.number_entry; ++i) {
        // The first entry needs unzGoToFirstFile and each later one unzGoToNextFile, which visits
        // entries in central-directory order.
        const int moved = i == 0 ? unzGoToFirstFile(zip.get()) : unzGoToNextFile(zip.get());
        unz_file_info64 info{};
        // This first call only learns the name's length, so the name buffer can be sized to it.
        if (moved != UNZ_OK || unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0,
                                                       nullptr, 0) != UNZ_OK) {
            reason_ = archivePath + ": the archive's directory is damaged";
            return entryFailure(i);
        }
        // Sized to the stored length, so a zero byte inside the name stays in the string, where
        // SplitEntryName rejects it.
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip.get(), &info, name.data(), static_cast<uLong>(name.size()),
                                    nullptr, 0, nullptr, 0) != UNZ_OK) {
            reason_ = archivePath + ": the archive's directory is damaged";
            return entryFailure(i);
        }
        // Checked on the raw name first, so a skipped graphics entry is never failed by the name
        // checks.
        if (IsSkippedEntry(name)) {
            continue;
        }
        if (!SplitEntryName(name, parts)) {
            reason_ = name + ": the name leads outside the target folder";
            return fileFailure(name);
        }
        // A trailing separator marks a folder entry; SplitEntryName has dropped the empty last
        // part, so every part is a folder.
        const bool isFolder = name.back() == '/' || name.back() == '\\';
        // "x.cdg/." names the file x.cdg as well.
        if (!isFolder && IsSkippedEntry(parts.back())) {
            continue;
        }
        // Checked before any folder is made, so a refused link leaves nothing behind.
        if (IsLinkOrSpecial(info)) {
            reason_ = name + ": links and special files are not unpacked";
            return fileFailure(name);
        }
        std::string folder;
        // For a file entry the last part is the file name, so one part fewer becomes folders:
        // "a/b/c.mp3" makes a and a/b.
        if (!MakeFolders(targetFolder, parts, isFolder ? parts.size() : parts.size() - 1, folder,
                         reason_)) {
            return fileFailure(name);
        }
        if (isFolder) {
            continue;
        }
        // The file name is resolved in the folder just made or found, the same way as the folder
        // parts.
        const std::string destination = ResolveExistingName(folder, parts.back());
        struct stat existing {};
        // A folder under the file's name would make the final rename fail; it is refused here with
        // a clearer reason.
        if (::lstat(destination.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
            reason_ = destination + ": a folder of that name exists";
            return fileFailure(name);
        }
        // The writer shares reason_, so its failure text lands directly in the unpacker's
        // diagnostics.
        EntryWriter writer(zip.get(), info, freeSpace_, reason_);
        if (!writer.Extract(folder, destination)) {
            return fileFailure(name);
        }
        // Recorded only after a whole Extract; files written before a failure stay on disk and in
        // this list.
        extracted_.push_back(name);
    }
    return Status::Success();
}

}  // namespace tunovex
