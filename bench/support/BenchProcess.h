#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tunovex::bench {

using BenchClock = std::chrono::steady_clock;

// Wall-clock seconds since `start`.
double Seconds(BenchClock::time_point start);

double Median(std::vector<double> values);

// Ends the benchmark: `message` to standard error, exit status 1.
[[noreturn]] void Fail(const std::string& message);

struct CommandOptions {
    // Standard output and error go to /dev/null: the command's chatter is not its work.
    bool quietOutput = false;
    bool quietErrors = false;
    // When given, receives the command's standard output (read while it runs, inside the time).
    std::string* output = nullptr;
    // The highest exit status that still counts as success (grep says 1 for "no match").
    int highestGoodExit = 0;
};

// Runs `args` (the program found on PATH) to its end and returns the seconds from starting it
// until it ended; fails the benchmark with `failure` when it cannot run or does not succeed.
double RunCommand(const std::vector<std::string>& args, const std::string& failure,
                  const CommandOptions& options = {});

// `cp SOURCE TARGET` into a target that is not there yet; the seconds it took.
double CopyWithCp(const std::string& source, const std::string& target);

}  // namespace tunovex::bench
