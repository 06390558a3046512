#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tunovex::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell), extra environment variables set, standard input empty;
// collects both output streams.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

// A program built into build/bin (the tests get that folder in TUNOVEX_BIN_DIR).
std::string BuiltProgram(const std::string& name);

}  // namespace tunovex::test
