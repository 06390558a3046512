#pragma once

#include <string>
#include <vector>

namespace tunovex {

// What the program's command line asks for. Qt has taken its own options out already.
struct ProgramOptions {
    bool engineView = false;  // --engine: the engine's controls for this run
    std::string error;        // not empty: the line to print before ending with status 2
};

inline constexpr const char* kProgramUsage = "Usage: tunovex [--engine]";

// `arguments` without the program's name.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

}  // namespace tunovex
