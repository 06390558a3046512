#pragma once

#include <string>
#include <vector>

namespace tunovex {

class ProgramPaths;

// Where the disc library keeps its trace file and looks for DEVICES.DEF.
struct DiscLibraryPaths {
    std::string dataDirectory;                   // ASPI.LOG goes here
    std::vector<std::string> devicesDefFolders;  // searched in order
};

// The program's data folder for the trace; DEVICES.DEF in the program's folder, the current
// folder, the settings folder, then each folder of PATH.
DiscLibraryPaths DefaultDiscLibraryPaths(const ProgramPaths& programPaths);

}  // namespace tunovex
