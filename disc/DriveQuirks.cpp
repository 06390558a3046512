/*
 * Turns quirk words into DriveQuirks fields and back into words. Each word sets one field and
 * leaves the others, and DriveQuirkTexts writes words in a fixed order. Parsing its output onto
 * default quirks gives an equal struct.
 */
#include "disc/DriveQuirks.h"

namespace tunovex {

// Matches whole, case-sensitive words with no trimming. The three Q words share one field, so the
// last one wins: "binary-q" then "q-absolute-first" leaves AbsoluteTimeFirst. An unknown word
// changes nothing.
Status AddDriveQuirk(std::string_view text, DriveQuirks& quirks) {
    if (text == "binary-q") {
        quirks.formattedQ = FormattedQLayout::Binary;
    } else if (text == "binary-q-track-index") {
        quirks.formattedQ = FormattedQLayout::BinaryTrackIndex;
    } else if (text == "q-absolute-first") {
        quirks.formattedQ = FormattedQLayout::AbsoluteTimeFirst;
    } else if (text == "big-endian-audio") {
        quirks.bigEndianAudio = true;
    } else if (text == "scrambled-data") {
        quirks.scrambledData = true;
    } else if (text == "no-sync") {
        quirks.noSync = true;
    } else if (text == "vendor-read") {
        quirks.vendorRead = true;
    } else {
        return Status::Failure(StatusCode::InvalidInput,
                               "Unknown drive quirk '" + std::string(text) +
                                   "': known quirks are binary-q, binary-q-track-index, "
                                   "q-absolute-first, big-endian-audio, scrambled-data, no-sync, "
                                   "vendor-read");
    }
    return Status::Success();
}

// The layout word comes first, then the four flags; the default Bcd layout writes no word.
std::vector<std::string> DriveQuirkTexts(const DriveQuirks& quirks) {
    std::vector<std::string> texts;
    // The switch names all four layouts, so each value maps to at most one word.
    switch (quirks.formattedQ) {
        case FormattedQLayout::Bcd:
            break;
        case FormattedQLayout::Binary:
            texts.push_back("binary-q");
            break;
        case FormattedQLayout::BinaryTrackIndex:
            texts.push_back("binary-q-track-index");
            break;
        case FormattedQLayout::AbsoluteTimeFirst:
            texts.push_back("q-absolute-first");
            break;
    }
    if (quirks.bigEndianAudio) {
        texts.push_back("big-endian-audio");
    }
    if (quirks.scrambledData) {
        texts.push_back("scrambled-data");
    }
    if (quirks.noSync) {
        texts.push_back("no-sync");
    }
    if (quirks.vendorRead) {
        texts.push_back("vendor-read");
    }
    return texts;
}

}  // namespace tunovex
