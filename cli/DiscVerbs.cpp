/*
 * Runs three disc commands: drives lists what the disc library finds, toc prints a drive's table
 * of contents with optional CD-Text, and read-sectors copies raw sectors of a chosen size to a
 * file. Each builds a CliDiscLibrary, starts it with StartDiscLibrary and reports any DiscError
 * through FormatError with exit status 1. Drive choice goes through TakeDriveOption and
 * ChosenDrive, with drive 0 as default. Output is tab-separated, with code-page text converted for
 * the terminal.
 */
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/CliVerbs.h"
#include "core/ProgramPaths.h"
#include "disc/DiscError.h"
#include "disc/DiscLibrary.h"
#include "disc/DiscToc.h"
#include "encode/OutputFile.h"

namespace tunovex::cli {
namespace {

constexpr const char* kDrivesUsage = "drives [--trace]";
constexpr const char* kTocUsage = "toc [--drive N] [--modes] [--codes] [--cdtext]";
constexpr const char* kReadUsage = "read-sectors [--drive N] LBA COUNT SIZE OUT";

// Accepts only a whole number that fits Number; for the unsigned types used here a leading '-'
// fails, so "--drive -1" is a usage error.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The disc library over the manager TUNOVEX_SCSI names, started as the application starts it.
class CliDiscLibrary {
public:
    // Members are built in declaration order, clock_ then loader_ then library_, so both get a
    // clock that already exists; reordering the fields would hand them an unbuilt one.
    explicit CliDiscLibrary(std::ostream& err)
        : loader_(clock_, err),
          library_(loader_, clock_, DefaultDiscLibraryPaths(ProgramPaths::ForRunningExecutable())) {
    }

    DiscLibrary& library() { return library_; }

private:
    SystemClock clock_;
    EnvironmentScsiManagerLoader loader_;
    DiscLibrary library_;
};

// The drive a verb works on; null (and a message) when there is none such.
DiscDrive* ChosenDrive(DiscLibrary& library, size_t index, std::ostream& err) {
    // Drives() is called once, so the bound check and the returned element come from the same
    // list.
    const std::vector<DiscDrive*> drives = library.Drives();
    if (index >= drives.size()) {
        err << "tunovex-cli: there is no drive " << index << " (" << drives.size()
            << (drives.size() == 1 ? " drive" : " drives") << " found; see 'tunovex-cli drives')\n";
        return nullptr;
    }
    return drives[index];
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    // "%0*X" takes its width from `digits` and pads with zeros: Hex(0x1A, 4) gives "001A"; 16
    // bytes hold any 8-digit value and its terminator.
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

const char* KindName(TrackKind kind) {
    switch (kind) {
        case TrackKind::Audio:
            return "audio";
        case TrackKind::Data:
            return "data";
        case TrackKind::Mode0:
            return "mode0";
        case TrackKind::Mode1:
            return "mode1";
        case TrackKind::Mode2:
            return "mode2";
    }
    return "?";
}

// Indexed by field number, so this order has to match the order of `fields` in each CD-Text entry.
constexpr const char* kFieldNames[kCdTextFieldCount] = {
    "title", "performer", "songwriter", "composer", "arranger", "message", "upc-isrc"};

void PrintCdText(const DiscToc& toc, CliStreams& io) {
    if (!toc.cdText) {
        io.out << "cd-text:\tnone\n";
        return;
    }
    const CdTextInfo& text = *toc.cdText;
    io.out << "cd-text:\t" << toc.cdTextPackCount << " packs, character set "
           << int{text.characterSet} << ", tracks " << int{text.firstTrack} << " to "
           << int{text.lastTrack} << '\n';
    // Only non-empty fields print, one line per entry and field, so an entry with nothing set
    // prints nothing.
    for (size_t entry = 0; entry < text.entries.size(); ++entry) {
        for (size_t field = 0; field < kCdTextFieldCount; ++field) {
            const std::string& value = text.entries[entry].fields[field];
            if (!value.empty()) {
                io.out << "cd-text\t" << entry << '\t' << kFieldNames[field] << '\t'
                       << io.text.FromCodePage(value) << '\n';
            }
        }
    }
    if (!text.discIdentification.empty()) {
        io.out << "cd-text\tdisc-identification\t" << io.text.FromCodePage(text.discIdentification)
               << '\n';
    }
    if (text.genreCode != 0 || !text.genreText.empty()) {
        io.out << "cd-text\tgenre\t" << text.genreCode << '\t'
               << io.text.FromCodePage(text.genreText) << '\n';
    }
}

void PrintToc(const DiscToc& toc, bool cdText, CliStreams& io) {
    io.out << "first track:\t" << int{toc.firstTrack} << '\n'
           << "last track:\t" << int{toc.lastTrack} << '\n'
           << "tracks:\t" << toc.trackCount << '\n'
           << "sessions:\t" << toc.sessionCount << '\n'
           << "lead-out:\t" << toc.leadOut << '\n'
           << "disc id:\t" << Hex(toc.discId, 8) << '\n'
           << "catalog:\t" << (toc.catalogPresent ? toc.catalog : "-") << '\n'
           << "track\tstart\tlength\tkind\tdata\tcopy\tfour-channel\tpre-emphasis\tisrc\n";
    for (int k = 0; k < toc.trackCount; ++k) {
        const TocTrack& t = toc.tracks[static_cast<size_t>(k)];
        io.out << int{t.number} << '\t' << t.start << '\t' << t.length << '\t' << KindName(t.kind)
               << '\t' << t.dataTrack << '\t' << t.copyPermitted << '\t' << t.fourChannel << '\t'
               << t.preEmphasis << '\t' << (t.isrcPresent ? t.isrc : "-") << '\n';
    }
    if (cdText) {
        PrintCdText(toc, io);
    }
}

// Takes "--drive N" out of the arguments; false when its value is not a number.
bool TakeDriveOption(Arguments& args, size_t& index) {
    // Only the first --drive is taken, name and value both removed so the caller's checks see
    // neither; a second --drive stays behind and fails as an unknown word. Without the option the
    // index stays 0.
    index = 0;
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "--drive") {
            if (k + 1 >= args.size() || !ParseNumber(args[k + 1], index)) {
                return false;
            }
            args.erase(args.begin() + static_cast<ptrdiff_t>(k),
                       args.begin() + static_cast<ptrdiff_t>(k) + 2);
            return true;
        }
    }
    return true;
}

int Failed(const DiscError& error, CliStreams& io) {
    FormatError(error, io.err);
    return kExitFailed;
}

}  // namespace

int RunDrivesVerb(const Arguments& args, CliStreams& io) {
    // --trace is the only argument allowed; !args.empty() is therefore true only when it was
    // given.
    if (args.size() > 1 || (args.size() == 1 && args[0] != "--trace")) {
        return Usage(io, kDrivesUsage);
    }
    CliDiscLibrary disc(io.err);
    try {
        StartDiscLibrary(disc.library(), !args.empty());
    } catch (const DiscError& error) {
        return Failed(error, io);
    }
    // A trace problem is reported but does not fail the verb; the listing goes on.
    if (!disc.library().traceStatus().ok()) {
        io.err << "tunovex-cli: " << disc.library().traceStatus().message() << '\n';
    }
    const std::vector<DiscDrive*> drives = disc.library().Drives();
    for (const DiscDrive* drive : drives) {
        const ScsiAddress& a = drive->address();
        io.out << int{a.adapter} << ':' << int{a.target} << ':' << int{a.lun} << '\t'
               << Hex(drive->classCode(), 4) << ' ' << drive->traits().name << '\t'
               << int{drive->deviceType()} << '\t' << io.text.FromCodePage(drive->DisplayName())
               << '\t' << drive->devicePath() << '\n';
    }
    // Finding no drives is reported on the error stream yet still exits 0.
    if (drives.empty()) {
        io.err << "tunovex-cli: no drives found\n";
    }
    return kExitOk;
}

int RunTocVerb(const Arguments& arguments, CliStreams& io) {
    // Copied so TakeDriveOption can remove --drive from it.
    Arguments args = arguments;
    size_t index = 0;
    bool modes = false;
    bool codes = false;
    bool cdText = false;
    if (!TakeDriveOption(args, index)) {
        return Usage(io, kTocUsage);
    }
    for (const std::string& arg : args) {
        bool* flag = arg == "--modes"    ? &modes
                     : arg == "--codes"  ? &codes
                     : arg == "--cdtext" ? &cdText
                                         : nullptr;
        if (flag == nullptr) {
            return Usage(io, kTocUsage);
        }
        *flag = true;
    }
    CliDiscLibrary disc(io.err);
    try {
        StartDiscLibrary(disc.library());
        DiscDrive* drive = ChosenDrive(disc.library(), index, io.err);
        if (drive == nullptr) {
            return kExitFailed;
        }
        // cdText goes to both BuildToc and PrintToc, so the CD-Text section prints only when it
        // was asked for.
        PrintToc(BuildToc(*drive, modes, codes, cdText), cdText, io);
    } catch (const DiscError& error) {
        return Failed(error, io);
    }
    return kExitOk;
}

int RunReadSectorsVerb(const Arguments& arguments, CliStreams& io) {
    Arguments args = arguments;
    size_t index = 0;
    int32_t lba = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    if (!TakeDriveOption(args, index) || args.size() != 4 || !ParseNumber(args[0], lba) ||
        !ParseNumber(args[1], count) || !ParseNumber(args[2], size)) {
        return Usage(io, kReadUsage);
    }
    // These three sizes are the only ones accepted; any other is a usage error, found before a
    // drive is opened.
    if (size != 2352 && size != 2368 && size != 2448) {
        io.err << "tunovex-cli: SIZE is 2352 (audio), 2368 (with Q) or 2448 (with R-W sub-code)\n";
        return kExitUsage;
    }
    CliDiscLibrary disc(io.err);
    // Declared outside the try so it is still in scope for Commit after the loop; a DiscError
    // returns before Commit.
    OutputFile out;
    try {
        StartDiscLibrary(disc.library());
        DiscDrive* drive = ChosenDrive(disc.library(), index, io.err);
        if (drive == nullptr) {
            return kExitFailed;
        }
        if (const Status created = out.Create(args[3]); !created.ok()) {
            io.err << "tunovex-cli: " << created.message() << '\n';
            return kExitFailed;
        }
        drive->SetReadParameters(kAudioDataType, size, true);
        // Whole sectors per transfer, the remainder unused; if perRequest came out at 20 and COUNT
        // were 50, the loop would read 20, 20, then 10 sectors.
        const uint32_t perRequest = DiscLibrary::kTransferLength / size;
        std::vector<uint8_t> buffer(size_t{perRequest} * size);
        for (uint32_t done = 0; done < count;) {
            const uint32_t now = std::min(perRequest, count - done);
            drive->ReadSectors(buffer, size, now, lba + static_cast<int32_t>(done), true);
            // Only now * size bytes are written, so a short last request adds no stale buffer
            // bytes.
            out.Write(std::span<const uint8_t>(buffer.data(), size_t{now} * size));
            done += now;
        }
    } catch (const DiscError& error) {
        return Failed(error, io);
    }
    // Reached only when every request was read and written.
    if (const Status committed = out.Commit(); !committed.ok()) {
        io.err << "tunovex-cli: " << committed.message() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace tunovex::cli
