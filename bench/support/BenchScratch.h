#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tunovex::bench {

enum class ScratchPlace {
    TempDirectory,
    // tmpfs where there is one, for benchmarks that measure the work, not the disk.
    MemoryWhenAvailable,
};

// A new folder "tunovex-bench-TOPIC-XXXXXX" for a benchmark's files, removed with everything in
// it when the object goes (not when the benchmark fails through Fail).
class ScratchFolder {
public:
    ScratchFolder(std::string_view topic, ScratchPlace place);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& dir() const { return dir_; }

private:
    std::filesystem::path path_;
    std::string dir_;
};

// Writes the whole file; fails the benchmark when it cannot.
void WriteWholeFile(const std::string& path, const void* data, size_t size);
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace tunovex::bench
