#pragma once

#include <string>

namespace tunovex {

// Where the program finds its supplied files and keeps the ones it writes. Both directories end
// in a separator. Supplied files (key-qdx.bin, help.htm) sit beside the executable, or, in an
// installed layout (PREFIX/bin beside PREFIX/share/tunovex), in the shared data folder. Written
// files (the log, FileDown, temp, SongTitle.txt) go beside the executable too, unless it is
// installed or that directory is not writable: then they go to the per-user data directory, so
// nothing is ever written into an install prefix.
class ProgramPaths {
public:
    // Names a directory that takes the place of the program directory for written files.
    static constexpr const char* kDataDirectoryVariable = "TUNOVEX_DATA_DIR";

    // The shared data folder of an installed program, relative to its executable's folder.
    static constexpr const char* kInstalledDataDirectory = "../share/tunovex";

    ProgramPaths(std::string suppliedDirectory, std::string programDirectory);

    // Paths for the running executable (see kDataDirectoryVariable).
    static ProgramPaths ForRunningExecutable();
    // Paths for an executable in `executableDirectory`, written files going to `dataDirectory`
    // when given (else as described above).
    static ProgramPaths ForExecutableIn(const std::string& executableDirectory,
                                        const std::string& dataDirectory = {});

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
