#pragma once

#include <string>

namespace tunovex {

// Where the program finds its supplied files and keeps the ones it writes. Both directories end
// in a separator. Supplied files (key-qdx.bin, help.htm) sit beside the executable; written files
// (the log, FileDown, temp, SongTitle.txt) go there too unless that directory is not writable,
// as in a system-wide install, when they go to the per-user data directory instead.
class ProgramPaths {
public:
    // Names a directory that takes the place of the program directory for written files.
    static constexpr const char* kDataDirectoryVariable = "TUNOVEX_DATA_DIR";

    ProgramPaths(std::string suppliedDirectory, std::string programDirectory);

    // Paths for the running executable (see kDataDirectoryVariable).
    static ProgramPaths ForRunningExecutable();

    const std::string& suppliedDirectory() const { return supplied_; }
    // The "program directory" of the log and the shop's downloads.
    const std::string& programDirectory() const { return program_; }

    std::string fileDownDirectory() const;
    std::string tempDirectory() const;
    std::string keyFilePath() const;
    std::string helpPagePath() const;

private:
    std::string supplied_;
    std::string program_;
};

// Directory of the running executable, ending in a separator.
std::string ExecutableDirectory();

// "$XDG_DATA_HOME/ZOKA Tunovex/tunovex/" (or under ~/.local/share), ending in a separator.
std::string UserDataDirectory();

}  // namespace tunovex
