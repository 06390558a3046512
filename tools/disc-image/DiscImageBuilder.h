#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/Status.h"
#include "disc/DiscImageDescription.h"

namespace tunovex::discimage {

struct DiscImageOptions {
    std::string library;    // folder of NAME.cdg + NAME.mp3 songs
    std::string outputDir;  // created when missing
    std::string vendor = "TUNOVEX";
    std::string product = "KARAOKE CD-ROM";
    std::string revision = "1.00";
    std::string adapter = "ATAPI";
    bool scsi2 = false;
    bool secondSession = false;
    bool dataFirst = false;
    bool bcdFullToc = false;
    bool noCdText = false;
    bool badCdTextCrc = false;
    DriveQuirks quirks;
    FaultRules faults;
};

// A song of the library: NAME.cdg with its NAME.mp3.
struct LibrarySong {
    std::string cdgPath;
    std::string mp3Path;
};

// The songs of a library folder in name order.
std::vector<LibrarySong> FindLibrarySongs(const std::string& library);

// Builds OUTDIR/NAME.disc, NAME.img and (with CD-Text) NAME.cdt, NAME being the library folder's
// name, and names the description on `progress`. Each song becomes an audio track: its decoded
// MP3 padded with silence to whole sectors and to the length of its graphics, its ".cdg" bytes
// as the R-W sub-code from the track's first sector.
Status BuildDiscImage(const DiscImageOptions& options, std::ostream& progress);

}  // namespace tunovex::discimage
