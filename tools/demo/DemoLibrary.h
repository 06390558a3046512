#pragma once

#include <iosfwd>
#include <string>

#include "core/Status.h"

namespace tunovex {
class AppLog;
class Prompt;
}  // namespace tunovex

namespace tunovex::demo {

struct DemoLibraryOptions {
    std::string outputDirectory;  // created when missing
    int songCount = 8;            // 1 to DemoSongs().size()
    std::string keyFilePath;      // the key file the song files' key blocks come from
};

// Writes a demo library into the output directory. Per song: NAME.mp3 (synthesised melody,
// encoded by the MP3 encoder component, with a tag block), NAME.cdg (title screen and
// highlighted lyrics), NAME.qdx (graphics file of the .cdg) and NNNNN-qdx.mp3 (the song file,
// numbered from 1); then ENGLISH.INX and Juke.txt. Each written file is named on `progress`.
Status MakeDemoLibrary(const DemoLibraryOptions& options, Prompt& prompt, AppLog& log,
                       std::ostream& progress);

}  // namespace tunovex::demo
