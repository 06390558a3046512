/*
 * Makes a uniquely named scratch folder for a benchmark's files and deletes it with its contents
 * on destruction, and writes input files whole; any failure here ends the benchmark.
 */
#include "bench/support/BenchScratch.h"

#include <stdlib.h>

#include <fstream>

#include "bench/support/BenchProcess.h"

namespace tunovex::bench {

ScratchFolder::ScratchFolder(std::string_view topic, ScratchPlace place) {
    const std::string base =
        place == ScratchPlace::MemoryWhenAvailable && std::filesystem::exists("/dev/shm")
            ? std::string("/dev/shm")
            : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/tunovex-bench-" + std::string(topic) + "-XXXXXX";
    // mkdtemp creates the folder and overwrites the trailing XXXXXX inside the buffer, so
    // `pattern` holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("cannot make a scratch folder in " + base);
    }
    dir_ = pattern;
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void WriteWholeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
        Fail("the benchmark's input cannot be written: " + path);
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    WriteWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace tunovex::bench
