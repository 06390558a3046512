/*
 * Builds a ZIP in memory by having minizip write to a temporary file made with mkstemp, then
 * reading that file back and deleting it. Every member is deflated with the default level and
 * stamped with one fixed time, so no entry records when it was built. archive is cleared first and
 * filled only when every step succeeds.
 */
#include "tools/demo-shop/ZipBuilder.h"

#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>

#include "core/AtomicFile.h"

namespace tunovex::demo {

Status BuildZip(const std::vector<ZipMember>& members, std::string& archive) {
    archive.clear();
    // minizip writes to a file; the archive goes through a private temporary one.
    std::string path = (std::filesystem::temp_directory_path() / "demo-shop-zip-XXXXXX").string();
    // mkstemp rewrites the XXXXXX in place, which is why a writable buffer is needed. The
    // descriptor is closed because minizip reopens the file by name.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        return Status::Failure(StatusCode::IoError, "cannot make a temporary file");
    }
    ::close(fd);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        ::unlink(path.c_str());
        return Status::Failure(StatusCode::IoError, "cannot start a ZIP archive");
    }
    bool ok = true;
    for (const ZipMember& member : members) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2024};  // 2024-01-01 12:00:00
        ok = zipOpenNewFileInZip64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, member.bytes.data(),
                                 static_cast<unsigned>(member.bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok) {
            break;
        }
    }
    // zipClose runs even after a member fails, so minizip releases the file. The build counts as
    // ok only if both the members and the close succeeded.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // The file is read back only when ok, and is unlinked in every case from here on.
    const Status read = ok ? ReadWholeFile(path, archive) : Status::Success();
    ::unlink(path.c_str());
    if (!ok) {
        return Status::Failure(StatusCode::IoError, "cannot write the ZIP archive");
    }
    return read;
}

}  // namespace tunovex::demo
