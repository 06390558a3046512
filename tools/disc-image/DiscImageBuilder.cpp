/*
 * Turns a folder of NAME.cdg/NAME.mp3 pairs into a disc image: a raw sector file, an optional
 * CD-Text pack file, and a description file that names them. Builder first plans every track,
 * decoding each MP3 once only to measure it. Describe then lays the tracks out in sessions,
 * WriteData writes their sectors, and WriteCdText writes the packs. This order is required:
 * WriteData reads the track starts Describe computed, and WriteCdText sets the CD-Text file name
 * before the description is written. Optional data tracks can come first and/or form a second
 * session.
 */
#include "tools/disc-image/DiscImageBuilder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "core/AtomicFile.h"
#include "core/SongNames.h"
#include "core/TagBlock.h"
#include "disc/CdTextPacks.h"
#include "disc/DataSector.h"
#include "disc/DiscImage.h"
#include "encode/OutputFile.h"
#include "tools/disc-image/Mp3Decoder.h"

namespace tunovex::discimage {
namespace {

namespace fs = std::filesystem;

// In every image sector the main-channel bytes come first and the subcode bytes follow them.
constexpr size_t kMainSize = 2352;
constexpr size_t kSubcodeSize = 96;
constexpr int32_t kDataTrackSectors = 300;          // four seconds
constexpr int32_t kSessionGap = 6750 + 4500 + 150;  // lead-out, lead-in and pre-gap between them
constexpr uint8_t kAudioControl = 0x0;
constexpr uint8_t kDataControl = 0x4;
constexpr const char* kCatalog = "1234567890128";
constexpr const char* kIsrcStem = "ZZTNX24";
// The album field is a fixed 30-byte slot starting at this position of the tag block.
constexpr size_t kAlbumOffset = 63;
constexpr size_t kAlbumWidth = 30;

std::string LowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Returns empty when the file cannot be read, is shorter than a tag block, or its last kSize bytes
// lack the marker. Otherwise the field is cut at its first NUL and then stripped of trailing
// spaces, so "Demo" followed by NULs gives "Demo" and a field of spaces gives "".
std::string Album(const std::string& mp3) {
    std::string bytes;
    if (!ReadWholeFile(mp3, bytes).ok() || bytes.size() < TagBlock::kSize) {
        return {};
    }
    const TagBlock tag = TagBlock::FromBytes(bytes.data() + bytes.size() - TagBlock::kSize);
    if (!tag.HasMarker()) {
        return {};
    }
    std::string album(tag.bytes().data() + kAlbumOffset, kAlbumWidth);
    album.resize(album.find('\0') == std::string::npos ? album.size() : album.find('\0'));
    while (!album.empty() && album.back() == ' ') {
        album.pop_back();
    }
    return album;
}

// The stem followed by the song number in five digits: song 7 gives the stem plus "00007".
std::string Isrc(int song) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%05d", song);
    return std::string(kIsrcStem) + digits;
}

// One track as it goes onto the disc.
struct PlannedTrack {
    TrackMode mode = TrackMode::Audio;
    // Length in sectors: for audio, the longer of the decoded audio and the graphics; for data,
    // kDataTrackSectors.
    int32_t sectors = 0;
    std::string mp3Path;  // decoded once to measure, again while writing: one song in memory
    std::string cdgPath;
    std::string title;
    std::string performer;
    std::string isrc;
};

class Builder {
public:
    Builder(const DiscImageOptions& options, std::ostream& progress)
        : options_(options), progress_(progress) {}

    // The order is: find songs, check the count, plan the tracks, create the folder, describe,
    // write data, write CD-Text, write the description. The 99-track limit counts the optional
    // data tracks too: 98 songs plus both data tracks is 100 and is refused before any decoding.
    Status Run() {
        const std::vector<LibrarySong> songs = FindLibrarySongs(options_.library);
        if (songs.empty()) {
            return Status::Failure(StatusCode::NotFound,
                                   "No songs (NAME.cdg with NAME.mp3) in " + options_.library);
        }
        const size_t trackCount =
            songs.size() + (options_.dataFirst ? 1 : 0) + (options_.secondSession ? 1 : 0);
        if (trackCount > 99) {
            return Status::Failure(
                StatusCode::InvalidInput,
                "A disc holds at most 99 tracks; the library gives " + std::to_string(trackCount));
        }
        if (options_.dataFirst) {
            tracks_.push_back(DataTrack());
        }
        for (size_t k = 0; k < songs.size(); ++k) {
            if (Status planned = PlanSong(songs[k], static_cast<int>(k) + 1); !planned.ok()) {
                return planned;
            }
        }
        // Everything planned so far belongs to session one; Describe and WriteCdText both use this
        // boundary.
        firstSessionTracks_ = tracks_.size();
        if (options_.secondSession) {
            tracks_.push_back(DataTrack());
        }
        std::error_code error;
        fs::create_directories(options_.outputDir, error);
        if (error) {
            return Status::Failure(StatusCode::IoError,
                                   "Cannot create " + options_.outputDir + ": " + error.message());
        }
        Describe();
        if (Status written = WriteData(); !written.ok()) {
            return written;
        }
        if (Status written = WriteCdText(); !written.ok()) {
            return written;
        }
        const std::string path = Output(name_ + ".disc");
        if (Status written = ReplaceFileContents(path, FormatDiscImageDescription(description_));
            !written.ok()) {
            return written;
        }
        progress_ << path << '\n';
        return Status::Success();
    }

private:
    std::string Output(const std::string& file) const { return JoinPath(options_.outputDir, file); }

    // A Mode 1 track with no source files; WriteData fills its sectors from a label and zeros.
    PlannedTrack DataTrack() const {
        PlannedTrack track;
        track.mode = TrackMode::Mode1;
        track.sectors = kDataTrackSectors;
        return track;
    }

    Status PlanSong(const LibrarySong& song, int number) {
        PlannedTrack track;
        track.mp3Path = song.mp3Path;
        track.cdgPath = song.cdgPath;
        std::vector<uint8_t> audio;
        std::string graphics;
        if (Status decoded = DecodeMp3(song.mp3Path, audio); !decoded.ok()) {
            return decoded;
        }
        if (Status read = ReadWholeFile(song.cdgPath, graphics); !read.ok()) {
            return read;
        }
        // Both sizes are rounded up to whole sectors: 10,000,000 audio bytes need 4252 sectors of
        // 2352. The track takes the larger count, and at least 1 even when both are empty.
        const auto audioSectors = static_cast<int32_t>((audio.size() + kMainSize - 1) / kMainSize);
        const auto graphicsSectors =
            static_cast<int32_t>((graphics.size() + kSubcodeSize - 1) / kSubcodeSize);
        track.sectors = std::max({audioSectors, graphicsSectors, int32_t{1}});
        const TagInfo tag = ReadTag(song.mp3Path);
        track.title = tag.title;
        track.performer = tag.singer;
        track.isrc = Isrc(number);
        // The disc album comes from the first song whose tag yields a non-empty album.
        if (album_.empty()) {
            album_ = Album(song.mp3Path);
        }
        tracks_.push_back(std::move(track));
        return Status::Success();
    }

    // The image is named after the library folder. A trailing slash leaves an empty filename after
    // normalising, so the parent's name is used ("/songs/demo/" gives "demo"), and a root path
    // falls back to "disc".
    void Describe() {
        const fs::path library = fs::absolute(options_.library).lexically_normal();
        name_ = (library.has_filename() ? library : library.parent_path()).filename().string();
        if (name_.empty()) {
            name_ = "disc";
        }
        DiscImageDescription& d = description_;
        d.vendor = options_.vendor;
        d.product = options_.product;
        d.revision = options_.revision;
        d.adapter = options_.adapter;
        d.commandSet = options_.scsi2 ? CommandSet::Scsi2 : CommandSet::Mmc;
        d.bcdFullToc = options_.bcdFullToc;
        d.dataFile = name_ + ".img";
        d.catalog = kCatalog;
        d.quirks = options_.quirks;
        d.faults = options_.faults;
        // Tracks are laid out end to end from address 0. Each session entry pairs a number with
        // the address where that session's tracks end. With the second session, the gap goes in
        // before its data track: songs ending at 9552 give session {1, 9552} and a data track
        // starting at 20952.
        int32_t lba = 0;
        for (size_t k = 0; k < tracks_.size(); ++k) {
            if (k == firstSessionTracks_) {
                d.sessions.push_back({1, lba});
                lba += kSessionGap;
            }
            const PlannedTrack& planned = tracks_[k];
            ImageTrack track;
            track.number = static_cast<int>(k) + 1;
            track.session = k < firstSessionTracks_ ? 1 : 2;
            track.mode = planned.mode;
            // Audio tracks get control 0x0 and data tracks 0x4.
            track.control = planned.mode == TrackMode::Audio ? kAudioControl : kDataControl;
            track.start = lba;
            track.isrc = planned.isrc;
            d.tracks.push_back(track);
            lba += planned.sectors;
        }
        d.sessions.push_back({static_cast<int>(d.sessions.size()) + 1, lba});
    }

    // Each song is decoded again here, so only one song's audio is in memory at a time. Sectors
    // are written in track order, so file offsets match the starts from Describe.
    Status WriteData() {
        OutputFile out;
        if (Status created = out.Create(Output(description_.dataFile)); !created.ok()) {
            return created;
        }
        std::array<uint8_t, kImageSectorSize> sector{};
        for (size_t k = 0; k < tracks_.size(); ++k) {
            const PlannedTrack& planned = tracks_[k];
            const int32_t start = description_.tracks[k].start;
            std::vector<uint8_t> audio;
            std::string graphics;
            if (planned.mode == TrackMode::Audio) {
                if (Status decoded = DecodeMp3(planned.mp3Path, audio); !decoded.ok()) {
                    return decoded;
                }
                if (Status read = ReadWholeFile(planned.cdgPath, graphics); !read.ok()) {
                    return read;
                }
            }
            for (int32_t s = 0; s < planned.sectors; ++s) {
                sector.fill(0);
                if (planned.mode == TrackMode::Audio) {
                    // Every sector is zeroed first, so the tail of the last audio sector, and any
                    // sectors past the end of the shorter of audio and graphics, stay zero.
                    CopyPiece(audio, static_cast<size_t>(s) * kMainSize, kMainSize, sector.data());
                    CopyPiece(graphics, static_cast<size_t>(s) * kSubcodeSize, kSubcodeSize,
                              sector.data() + kMainSize);
                } else {
                    // Data sectors are encoded with their absolute address start + s; only the
                    // first carries the label, the rest hold zero user data.
                    std::array<uint8_t, kUserDataSize> user{};
                    if (s == 0) {
                        const std::string_view label = "TUNOVEX DATA TRACK\n";
                        std::copy(label.begin(), label.end(), user.begin());
                    }
                    EncodeMode1Sector(
                        start + s, user,
                        std::span<uint8_t, kRawSectorDataSize>(sector.data(), kRawSectorDataSize));
                }
                out.Write(sector);
            }
        }
        return out.Commit();
    }

    // Serves both the decoded byte vector and the graphics string. An offset at or past the end
    // copies nothing, and a short last piece copies only what remains.
    template <typename Bytes>
    static void CopyPiece(const Bytes& from, size_t offset, size_t size, uint8_t* to) {
        if (offset < from.size()) {
            const size_t n = std::min(size, from.size() - offset);
            std::copy_n(reinterpret_cast<const uint8_t*>(from.data()) + offset, n, to);
        }
    }

    // Only first-session tracks are listed, after a disc-level entry. A leading data track gets
    // entries with an empty title, performer and code. The disc performer is the shared singer
    // when all audio tracks have the same one, and "Various Artists" once two differ.
    Status WriteCdText() {
        if (options_.noCdText) {
            return Status::Success();
        }
        CdTextContent content;
        std::string performer;
        bool oneSinger = true;
        for (size_t k = 0; k < firstSessionTracks_; ++k) {
            const PlannedTrack& t = tracks_[k];
            if (t.mode == TrackMode::Audio) {
                oneSinger = oneSinger && (performer.empty() || performer == t.performer);
                performer = t.performer;
            }
        }
        content.titles.push_back(album_.empty() ? name_ : album_);
        content.performers.push_back(oneSinger ? performer : "Various Artists");
        content.codes.push_back(kCatalog);
        for (size_t k = 0; k < firstSessionTracks_; ++k) {
            content.titles.push_back(tracks_[k].title);
            content.performers.push_back(tracks_[k].performer);
            content.codes.push_back(tracks_[k].isrc);
        }
        std::vector<uint8_t> packs;
        if (Status built = BuildCdTextPacks(content, packs); !built.ok()) {
            return built;
        }
        // Inverts the last byte of the second pack, so the file carries a wrong CRC there; this
        // needs at least two packs.
        if (options_.badCdTextCrc) {
            packs[kCdTextPackSize + kCdTextPackSize - 1] ^= 0xFF;  // the second pack's CRC
        }
        // The CD-Text file name is set only when packs are written, so with noCdText the
        // description names none.
        description_.cdTextFile = name_ + ".cdt";
        return ReplaceFileContents(
            Output(description_.cdTextFile),
            std::string_view(reinterpret_cast<const char*>(packs.data()), packs.size()));
    }

    const DiscImageOptions& options_;
    std::ostream& progress_;
    std::vector<PlannedTrack> tracks_;
    size_t firstSessionTracks_ = 0;
    std::string album_;
    std::string name_;
    DiscImageDescription description_;
};

}  // namespace

// A directory that cannot be read gives an empty list instead of an exception. Names are sorted,
// so songs are numbered in name order. The extension is matched in any case, but the MP3 must
// repeat the base exactly: "Song.CDG" pairs with "Song.mp3" but not with "song.mp3". A .cdg with
// no match is skipped, and the first matching candidate in sorted order wins.
std::vector<LibrarySong> FindLibrarySongs(const std::string& library) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(library, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<LibrarySong> songs;
    for (const std::string& name : names) {
        if (!LowerCase(name).ends_with(".cdg")) {
            continue;
        }
        const std::string base = name.substr(0, name.size() - 4);
        for (const std::string& candidate : names) {
            if (LowerCase(candidate) == LowerCase(base) + ".mp3" &&
                candidate.substr(0, base.size()) == base) {
                songs.push_back({JoinPath(library, name), JoinPath(library, candidate)});
                break;
            }
        }
    }
    return songs;
}

// A new Builder for each call, so planned tracks and the description never carry over.
Status BuildDiscImage(const DiscImageOptions& options, std::ostream& progress) {
    return Builder(options, progress).Run();
}

}  // namespace tunovex::discimage
