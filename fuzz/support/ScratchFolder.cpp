/*
 * Makes one scratch folder per process and supplies the small file helpers the fuzz code uses
 * inside it. The base is TUNOVEX_FUZZ_TMP when that is set and not empty, else /dev/shm when it is
 * a writable folder, else the system temp folder. mkdtemp makes a unique folder under that base,
 * and the destructor removes the folder with everything in it.
 */
#include "fuzz/support/ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tunovex::fuzz {
namespace {

std::string BaseFolder() {
    if (const char* chosen = std::getenv("TUNOVEX_FUZZ_TMP"); chosen != nullptr && *chosen) {
        return chosen;
    }
    struct stat info {};
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) &&
        ::access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path().string();
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::string pattern = BaseFolder() + "/tunovex-fuzz-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so pattern holds the real path afterwards; a failure
    // throws, so no ScratchFolder exists without its folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // The error_code overload keeps removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::string ScratchFolder::File(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void ScratchFolder::Empty() const {
    std::error_code error;
    // A folder that cannot be opened leaves nothing to empty; errors on single entries are ignored
    // and the loop goes on.
    for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat rather than stat, so a symlink whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListTree(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string name = std::filesystem::relative(it->path(), folder, error).string();
        // A symlink to a folder is listed without the trailing slash.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            name += '/';
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tunovex::fuzz
