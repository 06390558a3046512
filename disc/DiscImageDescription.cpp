/*
 * Reads and writes the line-based text form of a disc image description. ParseDiscImageDescription
 * wants the magic and version on the first line that is neither blank nor a comment. It passes
 * each later line to ParseLine, which sets one field or appends one session or track, then runs
 * CheckDiscLayout over the result. FormatDiscImageDescription writes the same keywords back, and
 * DataSectorCount gives the sector count the data file must hold.
 */
#include "disc/DiscImageDescription.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "disc/Msf.h"

namespace tunovex {
namespace {

constexpr std::string_view kMagic = "tunovex-disc-image";
constexpr uint8_t kDataTrackBit = 0x04;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits on runs of whitespace; empty or all-blank text gives no words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = Trim(text)).empty()) {
        size_t end = 0;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

// Only a number filling the whole text counts: "12" passes, while "12x", " 12", "+12", "" and an
// overflowing value fail.
template <typename Number>
bool ToNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

const char* ModeName(TrackMode mode) {
    switch (mode) {
        case TrackMode::Mode1:
            return "mode1";
        case TrackMode::Mode2:
            return "mode2";
        case TrackMode::Audio:
            break;
    }
    return "audio";
}

// Matching against ModeName keeps parsed and written names the same.
bool ParseMode(std::string_view text, TrackMode& mode) {
    for (const TrackMode m : {TrackMode::Audio, TrackMode::Mode1, TrackMode::Mode2}) {
        if (text == ModeName(m)) {
            mode = m;
            return true;
        }
    }
    return false;
}

// "track N session S control C start LBA MODE [isrc CODE]"
bool ParseTrack(const std::vector<std::string_view>& w, ImageTrack& track) {
    // The keyword is already removed, so w starts with the number: "3 session 1 control 4 start
    // 12000 mode1" is 8 words, 10 with "isrc CODE". The ISRC is checked only later, in
    // CheckDiscLayout.
    int control = 0;
    const bool shaped = (w.size() == 8 || w.size() == 10) && w[1] == "session" &&
                        w[3] == "control" && w[5] == "start";
    if (!shaped || !ToNumber(w[0], track.number) || !ToNumber(w[2], track.session) ||
        !ToNumber(w[4], control) || control < 0 || control > 15 || !ToNumber(w[6], track.start) ||
        !ParseMode(w[7], track.mode)) {
        return false;
    }
    track.control = static_cast<uint8_t>(control);
    if (w.size() == 10) {
        if (w[8] != "isrc") {
            return false;
        }
        track.isrc = w[9];
    }
    return true;
}

bool ValidIsrc(std::string_view isrc) {
    if (isrc.size() != 12) {
        return false;
    }
    for (size_t i = 0; i < isrc.size(); ++i) {
        const auto c = static_cast<unsigned char>(isrc[i]);
        // Each character is a digit, except that the first five may also be capital letters.
        if (!std::isdigit(c) && !(i < 5 && std::isupper(c))) {
            return false;
        }
    }
    return true;
}

Status Problem(std::string why) {
    return Status::Failure(StatusCode::InvalidInput, std::move(why));
}

Status ParseLine(std::string_view key, std::string_view rest, DiscImageDescription& d) {
    // Text fields take the whole trimmed remainder with inner spaces kept; numeric keywords use
    // its words.
    const std::vector<std::string_view> w = Words(rest);
    int number = 0;
    // A repeated setting overwrites the earlier value, while session and track lines append, so
    // their file order is the order CheckDiscLayout checks.
    if (key == "vendor") {
        d.vendor = rest;
    } else if (key == "product") {
        d.product = rest;
    } else if (key == "revision") {
        d.revision = rest;
    } else if (key == "adapter") {
        d.adapter = rest;
    } else if (key == "device-type") {
        if (!ToNumber(rest, number) || number < 0 || number > 31) {
            return Problem("device-type takes 0 to 31");
        }
        d.deviceType = static_cast<uint8_t>(number);
    } else if (key == "command-set") {
        if (rest != "mmc" && rest != "scsi2") {
            return Problem("command-set is mmc or scsi2");
        }
        d.commandSet = rest == "mmc" ? CommandSet::Mmc : CommandSet::Scsi2;
    } else if (key == "address") {
        int a = 0, t = 0, l = 0;
        if (w.size() != 3 || !ToNumber(w[0], a) || !ToNumber(w[1], t) || !ToNumber(w[2], l) ||
            a < 0 || a > DiscImageDescription::kLastAdapter || t < 0 ||
            t >= DiscImageDescription::kTargetsPerAdapter || l < 0 || l > 7) {
            return Problem("address takes ADAPTER 0 to " +
                           std::to_string(DiscImageDescription::kLastAdapter) + ", TARGET 0 to " +
                           std::to_string(DiscImageDescription::kTargetsPerAdapter - 1) +
                           ", LUN 0 to 7");
        }
        d.address =
            ScsiAddress{static_cast<uint8_t>(a), static_cast<uint8_t>(t), static_cast<uint8_t>(l)};
    } else if (key == "full-toc-times") {
        if (rest != "binary" && rest != "bcd") {
            return Problem("full-toc-times is binary or bcd");
        }
        d.bcdFullToc = rest == "bcd";
    } else if (key == "data") {
        d.dataFile = rest;
    } else if (key == "catalog") {
        d.catalog = rest;
    } else if (key == "cdtext") {
        d.cdTextFile = rest;
    } else if (key == "session") {
        ImageSession session;
        if (w.size() != 3 || !ToNumber(w[0], session.number) || w[1] != "leadout" ||
            !ToNumber(w[2], session.leadOut)) {
            return Problem("session takes NUMBER leadout LBA");
        }
        d.sessions.push_back(session);
    } else if (key == "track") {
        ImageTrack track;
        if (!ParseTrack(w, track)) {
            return Problem(
                "track takes NUMBER session S control C start LBA audio|mode1|mode2 "
                "[isrc CODE]");
        }
        d.tracks.push_back(track);
    } else if (key == "quirk") {
        return AddDriveQuirk(rest, d.quirks);
    } else if (key == "fault") {
        return AddFaultRule(rest, d.faults);
    } else {
        return Problem("unknown keyword '" + std::string(key) + "'");
    }
    return Status::Success();
}

}  // namespace

Status ParseDiscImageDescription(std::string_view text, DiscImageDescription& description) {
    // Fields keep their defaults unless a line sets them; after a failure the description holds
    // what the earlier lines set.
    description = DiscImageDescription{};
    std::istringstream lines{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    bool sawMagic = false;
    // lineNumber counts every line, blank and comment lines too, so messages point into the file;
    // Trim also strips a trailing '\r'.
    while (std::getline(lines, raw)) {
        ++lineNumber;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t space = line.find_first_of(" \t");
        const std::string_view key = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
        Status parsed;
        if (!sawMagic) {
            int version = 0;
            if (key != kMagic || !ToNumber(rest, version) ||
                version != DiscImageDescription::kFormatVersion) {
                parsed = Problem("not a disc image description of version 1 (first line '" +
                                 std::string(kMagic) + " 1')");
            }
            // Set even for a wrong first line, but that case returns just below.
            sawMagic = true;
        } else {
            parsed = ParseLine(key, rest, description);
        }
        if (!parsed.ok()) {
            return Problem("line " + std::to_string(lineNumber) + ": " + parsed.message());
        }
    }
    if (!sawMagic) {
        return Problem("the description is empty");
    }
    if (description.dataFile.empty()) {
        return Problem("the description names no data file");
    }
    return CheckDiscLayout(description);
}

Status CheckDiscLayout(const DiscImageDescription& d) {
    if (d.sessions.empty() || d.tracks.empty()) {
        return Problem("a disc needs at least one session and one track");
    }
    for (size_t s = 0; s < d.sessions.size(); ++s) {
        if (d.sessions[s].number != static_cast<int>(s) + 1) {
            return Problem("sessions are numbered 1, 2, ... in order");
        }
        // Minutes from 90 on stand for addresses before the disc's start, so no later address
        // can be told in minutes, seconds and frames.
        if (d.sessions[s].leadOut > kLastDiscLba) {
            return Problem("session " + std::to_string(s + 1) + ": its lead-out lies past LBA " +
                           std::to_string(kLastDiscLba) + " (89:59:74), where disc addresses end");
        }
    }
    if (!d.catalog.empty() && (d.catalog.size() != 13 ||
                               d.catalog.find_first_not_of("0123456789") != std::string::npos)) {
        return Problem("the catalog number has 13 digits");
    }
    for (size_t k = 0; k < d.tracks.size(); ++k) {
        const ImageTrack& t = d.tracks[k];
        const std::string name = "track " + std::to_string(t.number);
        // The first track may be any number from 1 to 99, and each later one is exactly one more
        // than the last, so a disc starting at track 5 can hold tracks 5 to 99.
        if (t.number < 1 || t.number > 99 || (k > 0 && t.number != d.tracks[k - 1].number + 1)) {
            return Problem(name + ": tracks are numbered on by one, 1 to 99");
        }
        const int previousSession = k == 0 ? 0 : d.tracks[k - 1].session;
        // The first track opens session 1; every later one stays in its session or opens the next.
        if ((k == 0 || t.session != previousSession) && t.session != previousSession + 1) {
            return Problem(name + ": sessions follow one another and none is empty");
        }
        if (t.session > static_cast<int>(d.sessions.size())) {
            return Problem(name + ": its session has no lead-out line");
        }
        const ImageSession& session = d.sessions[static_cast<size_t>(t.session - 1)];
        // Inside a session each start must exceed the previous one. The first track of a later
        // session starts no earlier than the previous session's lead-out, and the disc's first
        // track no earlier than 0. Example: session 1's lead-out at 1000 lets session 2's first
        // track start at 1000 or later.
        int32_t earliest = k == 0 ? 0 : d.tracks[k - 1].start + 1;
        if (t.session != previousSession && t.session > 1) {
            earliest = d.sessions[static_cast<size_t>(t.session - 2)].leadOut;
        }
        // With this, lead-outs rise from session to session and each session covers at least one
        // sector.
        if (t.start < earliest || t.start >= session.leadOut) {
            return Problem(name +
                           ": starts out of order, before the session's start or at or "
                           "past its lead-out");
        }
        // Control 4 with mode1 passes; control 0 with mode1, or 4 with audio, fails.
        if (((t.control & kDataTrackBit) != 0) != (t.mode != TrackMode::Audio)) {
            return Problem(name + ": the control nibble's data bit (4) must match the mode");
        }
        if (!t.isrc.empty() && !ValidIsrc(t.isrc)) {
            return Problem(name +
                           ": an ISRC has 12 characters, capital letters only in the "
                           "first five");
        }
    }
    // Sessions advance one at a time from 1, so ending in the last session means each holds a
    // track; two session lines with every track in session 1 fail here.
    if (d.tracks.back().session != static_cast<int>(d.sessions.size())) {
        return Problem("every session needs a track");
    }
    return Status::Success();
}

// Tracks are in order, so the first match is the session's first track. Example: sessions 0–1000
// and 1500–2000 give 1000 + 500 = 1500 sectors; the gap between them is not stored.
int64_t DataSectorCount(const DiscImageDescription& d) {
    int64_t count = 0;
    for (const ImageSession& session : d.sessions) {
        for (const ImageTrack& track : d.tracks) {
            if (track.session == session.number) {
                count += session.leadOut - track.start;
                break;
            }
        }
    }
    return count;
}

std::string FormatDiscImageDescription(const DiscImageDescription& d) {
    std::ostringstream out;
    // The parser skips the comment line. Settings are written even at their defaults, while
    // address, catalog and cdtext appear only when set.
    out << "# Tunovex disc image: the drive, the disc's layout and its fault rules.\n"
        << kMagic << ' ' << DiscImageDescription::kFormatVersion << '\n'
        << "vendor " << d.vendor << '\n'
        << "product " << d.product << '\n'
        << "revision " << d.revision << '\n'
        << "device-type " << int{d.deviceType} << '\n'
        << "adapter " << d.adapter << '\n'
        << "command-set " << (d.commandSet == CommandSet::Mmc ? "mmc" : "scsi2") << '\n';
    if (d.address) {
        out << "address " << int{d.address->adapter} << ' ' << int{d.address->target} << ' '
            << int{d.address->lun} << '\n';
    }
    out << "full-toc-times " << (d.bcdFullToc ? "bcd" : "binary") << '\n'
        << "data " << d.dataFile << '\n';
    if (!d.catalog.empty()) {
        out << "catalog " << d.catalog << '\n';
    }
    if (!d.cdTextFile.empty()) {
        out << "cdtext " << d.cdTextFile << '\n';
    }
    for (const ImageSession& s : d.sessions) {
        out << "session " << s.number << " leadout " << s.leadOut << '\n';
    }
    for (const ImageTrack& t : d.tracks) {
        out << "track " << t.number << " session " << t.session << " control " << int{t.control}
            << " start " << t.start << ' ' << ModeName(t.mode);
        if (!t.isrc.empty()) {
            out << " isrc " << t.isrc;
        }
        out << '\n';
    }
    for (const std::string& quirk : DriveQuirkTexts(d.quirks)) {
        out << "quirk " << quirk << '\n';
    }
    for (const std::string& fault : FaultRuleTexts(d.faults)) {
        out << "fault " << fault << '\n';
    }
    return out.str();
}

}  // namespace tunovex
