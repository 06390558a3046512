/*
 * Support routines for the bench programs: elapsed seconds, a median, a fatal exit, and
 * RunCommand, which forks, execs a command and times it until the child is reaped. Captured output
 * comes back through a pipe that becomes the child's stdout, and any start, wait or exit-status
 * failure ends the process through Fail.
 */
#include "bench/support/BenchProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tunovex::bench {
namespace {

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ExecChild(char* const* argv, const CommandOptions& options, int outputFd) {
    // outputFd is the pipe's write end when output is captured, otherwise -1; capture wins over
    // quietOutput.
    if (outputFd >= 0) {
        ::dup2(outputFd, STDOUT_FILENO);
    }
    if (options.quietOutput || options.quietErrors) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0 && options.quietOutput && outputFd < 0) {
            ::dup2(null, STDOUT_FILENO);
        }
        if (null >= 0 && options.quietErrors) {
            ::dup2(null, STDERR_FILENO);
        }
    }
    ::execvp(argv[0], argv);
    ::_exit(127);
}

}  // namespace

double Seconds(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes a copy; with an even count the upper middle is chosen, so {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

double RunCommand(const std::vector<std::string>& args, const std::string& failure,
                  const CommandOptions& options) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC closes both pipe ends at exec, leaving only the copy on the child's stdout.
    if (options.output != nullptr && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Fail(failure);
    }
    // The child must not write out again what this process still holds in its buffers.
    std::fflush(nullptr);

    const auto start = BenchClock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ExecChild(argv.data(), options, pipeFds[1]);
    }
    // The parent closes its write end so read returns 0 once the child's stdout closes.
    if (options.output != nullptr) {
        ::close(pipeFds[1]);
        options.output->clear();
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            options.output->append(buffer, static_cast<size_t>(got));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    // A failed fork leaves child at -1, so waited is false and the run fails.
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    const double seconds = Seconds(start);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) > options.highestGoodExit) {
        Fail(failure);
    }
    return seconds;
}

double CopyWithCp(const std::string& source, const std::string& target) {
    std::filesystem::remove(target);
    return RunCommand({"cp", source, target}, "the cp command failed");
}

}  // namespace tunovex::bench
