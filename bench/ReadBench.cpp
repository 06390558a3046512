// Reads a simulated disc of 20 minutes of audio with R-W sub-code (90,000 sectors of 2448
// bytes, 220 MB) through the disc library's ReadSectors in requests of 26 sectors, as a capture
// does, and reads the image's data file with a plain read loop in requests of the same size;
// best of several alternating runs each. Last line: ratio = library time / plain read time.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "bench/support/BenchScratch.h"
#include "disc/DiscError.h"
#include "disc/DiscImage.h"
#include "disc/DiscLibrary.h"
#include "disc/SimulatedScsiManager.h"

namespace {

using tunovex::bench::BenchClock;
using tunovex::bench::Seconds;
constexpr int32_t kSectors = 20 * 60 * 75;
constexpr int kTracks = 12;
constexpr uint32_t kSectorsPerRequest = 26;
// 26 * 2448 = 63,648 bytes, which fits the 65,536-byte buffer main hands to both readers.
constexpr size_t kRequestBytes = kSectorsPerRequest * tunovex::kImageSectorSize;
constexpr int kRuns = 5;

// The description and a data file of audio-like bytes and sub-code packs.
std::string WriteDisc(const std::filesystem::path& folder) {
    // One session spans all 90,000 sectors; track k + 1 starts at k * 7,500, so track 1 is at 0
    // and track 12 at 82,500.
    tunovex::DiscImageDescription d;
    d.product = "BENCH DRIVE";
    d.dataFile = "bench.img";
    d.sessions = {{1, kSectors}};
    for (int k = 0; k < kTracks; ++k) {
        d.tracks.push_back(
            {k + 1, 1, 0x0, k * (kSectors / kTracks), tunovex::TrackMode::Audio, ""});
    }
    // The stream is flushed and closed when data leaves scope at return, before main reads the
    // file.
    std::ofstream data(folder / d.dataFile, std::ios::binary);
    // One 1,000-sector chunk of 2,448,000 bytes, refilled with fresh noise before each write.
    std::vector<uint8_t> chunk(1000 * tunovex::kImageSectorSize);
    uint32_t noise = 12345;
    for (int32_t written = 0; written < kSectors; written += 1000) {
        for (uint8_t& byte : chunk) {
            // A linear congruential step whose top eight bits become the byte; the state runs on
            // across chunks, so each chunk continues the sequence instead of restarting it.
            noise = noise * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(noise >> 24);
        }
        // 90,000 is a multiple of 1,000, so each write here is a full chunk; the min would only
        // trim a shorter tail.
        const size_t sectors = std::min<int32_t>(1000, kSectors - written);
        data.write(reinterpret_cast<const char*>(chunk.data()),
                   static_cast<std::streamsize>(sectors * tunovex::kImageSectorSize));
    }
    const std::string description = (folder / "bench.disc").string();
    // The temporary stream closes at the end of this statement, so the description is complete on
    // disk when its path is returned.
    std::ofstream(description) << tunovex::FormatDiscImageDescription(d);
    return description;
}

// The data file in requests of 26 sectors; a checksum so nothing is skipped.
double PlainRead(const std::string& path, std::vector<uint8_t>& buffer, uint64_t& sum) {
    const auto start = BenchClock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        tunovex::bench::Fail("cannot open " + path);
    }
    ssize_t got;
    // Ends on end of file or a read error; adding each request's last byte makes the data feed
    // into a result.
    while ((got = ::read(fd, buffer.data(), kRequestBytes)) > 0) {
        sum += buffer[static_cast<size_t>(got) - 1];
    }
    ::close(fd);
    return Seconds(start);
}

// Reads sectors 0 to 89,999 in order through the drive: 3,461 full requests of 26 and a last one
// of 14, since 26 * 3,461 = 89,986.
double LibraryRead(tunovex::DiscDrive& drive, std::vector<uint8_t>& buffer, uint64_t& sum) {
    const auto start = BenchClock::now();
    // Set at the start of every timed run, so each run reads with the same parameters from its
    // first request.
    drive.SetReadParameters(tunovex::kAudioDataType, tunovex::kImageSectorSize, true);
    for (int32_t lba = 0; lba < kSectors; lba += kSectorsPerRequest) {
        const auto count =
            static_cast<uint32_t>(std::min<int32_t>(kSectorsPerRequest, kSectors - lba));
        drive.ReadSectors(buffer, tunovex::kImageSectorSize, count, lba, true);
        // The last byte this request filled, index count * 2448 - 1; for the final 14-sector
        // request that is 34,271.
        sum += buffer[count * tunovex::kImageSectorSize - 1];
    }
    return Seconds(start);
}

}  // namespace

int main() {
    const tunovex::bench::ScratchFolder scratch("read",
                                                tunovex::bench::ScratchPlace::TempDirectory);
    const std::filesystem::path& folder = scratch.path();
    const std::string description = WriteDisc(folder);
    const std::string dataPath = (folder / "bench.img").string();

    tunovex::SystemClock clock;
    std::ostringstream errors;
    // The simulated manager serves the disc described in the folder; whatever it reports goes to
    // errors, which are printed only if the drive does not come up.
    tunovex::SimulatedScsiManager manager(folder.string(), clock, errors);
    tunovex::GivenScsiManagerLoader loader(&manager);
    tunovex::DiscLibrary library(loader, clock, {});
    // The run goes ahead only when InitLibrary returns 1 and at least one drive is listed.
    if (library.InitLibrary(1, std::nullopt, tunovex::DiscLibrary::kTransferLength, false, false,
                            false) != 1 ||
        library.Drives().empty()) {
        std::fprintf(stderr, "the simulated drive did not come up: %s\n", errors.str().c_str());
        return 1;
    }
    tunovex::DiscDrive& drive = *library.Drives().front();

    std::vector<uint8_t> buffer(65536);
    uint64_t plainSum = 0;
    uint64_t librarySum = 0;
    // Untimed read, so the timed runs start with the data file already cached.
    PlainRead(dataPath, buffer, plainSum);  // into the page cache
    double plain = 1e9;
    double ours = 1e9;
    // A DiscError from any read ends the run with the error printed and status 1.
    try {
        for (int run = 0; run < kRuns; ++run) {
            plain = std::min(plain, PlainRead(dataPath, buffer, plainSum));
            ours = std::min(ours, LibraryRead(drive, buffer, librarySum));
        }
    } catch (const tunovex::DiscError& error) {
        tunovex::FormatError(error, std::cerr);
        return 1;
    }
    // 90,000 * 2,448 / 1e6 = 220.3 MB, the figure behind both printed speeds.
    const double megabytes = kSectors * double{tunovex::kImageSectorSize} / 1e6;
    std::printf("disc: %d sectors of 2448 bytes (%.1f MB), requests of %u sectors, best of %d\n",
                kSectors, megabytes, kSectorsPerRequest, kRuns);
    std::printf("ReadSectors: %.3f s (%.0f MB/s)\n", ours, megabytes / ours);
    std::printf("plain read:  %.3f s (%.0f MB/s)\n", plain, megabytes / plain);
    std::printf("ratio=%.3f\n", ours / plain);
    return 0;
}
