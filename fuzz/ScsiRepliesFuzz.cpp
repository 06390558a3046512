// Drive replies from outside: a drive whose every answer (INQUIRY, READ TOC in its track, session
// and full forms, READ SUB-CHANNEL, CD-Text, data sectors, errors, busy and time-outs) comes from
// the input, read by the disc library as it starts and opens a disc. Whatever the drive says,
// the library starts, the identity stays in its fields, and the table it builds is whole: every
// track's length reaches the next entry, the lead-out closes it, codes are well formed or
// absent, and keeping the first session only shortens it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <string>

#include "disc/DiscError.h"
#include "disc/DriveClassTraits.h"
#include "fuzz/support/DriveSession.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "fuzz/support/ScriptedTransport.h"

namespace tunovex::fuzz {
namespace {

constexpr size_t kMaxMessageLength = 79;
constexpr const char* kAdapterIds[] = {"ATAPI", "AIC78XX"};

bool Trimmed(const std::string& field, size_t limit) {
    return field.size() <= limit && (field.empty() || field.back() != ' ');
}

bool WellFormedIsrc(const std::string& isrc) {
    if (isrc.size() != 12) {
        return false;
    }
    for (size_t k = 0; k < isrc.size(); ++k) {
        const auto c = static_cast<unsigned char>(isrc[k]);
        const bool allowed = k < 5 ? (std::isupper(c) || std::isdigit(c)) : std::isdigit(c);
        if (!allowed) {
            return false;
        }
    }
    return true;
}

void CheckToc(const DiscToc& toc) {
    FUZZ_CHECK(toc.trackCount >= 0 && toc.trackCount <= static_cast<int>(kMaxTocTracks) &&
                   toc.tracks.size() == static_cast<size_t>(toc.trackCount) + 1,
               "the table's entries do not match its track count");
    const TocTrack& leadOut = toc.tracks.back();
    FUZZ_CHECK(leadOut.number == kLeadOutTrackNumber && leadOut.start == toc.leadOut,
               "the table does not end in its lead-out");
    for (int k = 0; k < toc.trackCount; ++k) {
        const TocTrack& track = toc.tracks[static_cast<size_t>(k)];
        const TocTrack& next = toc.tracks[static_cast<size_t>(k) + 1];
        FUZZ_CHECK(int64_t{track.length} == int64_t{next.start} - track.start,
                   "a track's length does not reach the next entry");
        FUZZ_CHECK(track.isrcPresent == !track.isrc.empty() &&
                       (track.isrc.empty() || WellFormedIsrc(track.isrc)),
                   "an ISRC that is not twelve well-formed characters");
        FUZZ_CHECK(track.dataTrack == 0 || track.kind != TrackKind::Audio,
                   "a data track read as audio");
    }
    FUZZ_CHECK(
        toc.catalogPresent == !toc.catalog.empty() &&
            (toc.catalog.empty() || (toc.catalog.size() == 13 &&
                                     std::all_of(toc.catalog.begin(), toc.catalog.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; }))),
        "a catalog number that is not 13 digits");
    FUZZ_CHECK(toc.cdTextPacks.size() == size_t{toc.cdTextPackCount} * 18 &&
                   toc.cdText.has_value() == (toc.cdTextPackCount > 0),
               "CD-Text packs and their count disagree");
}

// Keeping the first session drops tracks from the end and gives the new last one the first
// session's lead-out; nothing else changes.
void CheckFirstSession(const DiscToc& whole, const DiscToc& first) {
    FUZZ_CHECK(first.trackCount >= 1 && first.trackCount <= whole.trackCount &&
                   first.tracks.size() == whole.tracks.size(),
               "the first session is not a part of the table");
    const size_t last = static_cast<size_t>(first.trackCount) - 1;
    for (size_t k = 0; k < last; ++k) {
        FUZZ_CHECK(first.tracks[k].start == whole.tracks[k].start &&
                       first.tracks[k].length == whole.tracks[k].length,
                   "keeping the first session changed an earlier track");
    }
    FUZZ_CHECK(
        first.tracks[last].start == whole.tracks[last].start && first.tracks[last].length > 0,
        "the first session's last track does not end after its start");
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    if (size < 2) {
        return 0;
    }
    // Two bytes choose the adapter and the class DEVICES.DEF gives; the rest is the drive's.
    const std::span<const DriveClassTraits> classes = DriveClassTable();
    DriveSessionSetup setup;
    setup.adapterId = kAdapterIds[data[0] % std::size(kAdapterIds)];
    if (data[1] < classes.size()) {
        setup.classCode = classes[data[1]].code;
    }
    ScriptedTransport transport(std::span(data + 2, size - 2), setup.adapterId);
    const DriveSessionResult result = RunDriveSession(transport, scratch.path(), setup);

    FUZZ_CHECK(result.initResult == DiscCode::kSuccess, "the library did not start");
    if (!result.driveFound) {
        return 0;
    }
    const DriveIdentity& identity = result.identity;
    FUZZ_CHECK(Trimmed(identity.vendor, 8) && Trimmed(identity.product, 16) &&
                   Trimmed(identity.revision, 4),
               "an INQUIRY field outside its length or untrimmed");
    FUZZ_CHECK(identity.devicePath == "/dev/sr-fuzz", "the drive lost the manager's device path");
    if (!result.toc) {
        FUZZ_CHECK(!result.error.empty() && result.error.size() <= kMaxMessageLength,
                   "an error without a message that fits its buffer");
        return 0;
    }
    CheckToc(*result.toc);
    if (result.firstSession) {
        CheckFirstSession(*result.toc, *result.firstSession);
    }
    return 0;
}
