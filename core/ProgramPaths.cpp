/*
 * Works out the two directories of ProgramPaths: the supplied one, where read-only files are
 * looked up in any letter case, and the program one, for written files. ForRunningExecutable takes
 * the executable's folder from /proc/self/exe plus an optional environment override.
 * ForExecutableIn then chooses between the installed layout, the executable's folder and the
 * per-user data directory. It creates the written directory whenever that differs from the
 * executable's folder.
 */
#include "core/ProgramPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/NameResolver.h"
#include "core/SettingsStore.h"
#include "core/SongNames.h"

namespace tunovex {
namespace {

std::string WithSeparator(std::string directory) {
    // An empty directory becomes just the separator.
    if (directory.empty() || directory.back() != kPathSeparator) {
        directory += kPathSeparator;
    }
    return directory;
}

}  // namespace

ProgramPaths::ProgramPaths(std::string suppliedDirectory, std::string programDirectory)
    : supplied_(WithSeparator(std::move(suppliedDirectory))),
      program_(WithSeparator(std::move(programDirectory))) {}

ProgramPaths ProgramPaths::ForRunningExecutable() {
    // A separate profile (the demo, a portable install) keeps its log and downloads apart.
    const char* data = std::getenv(kDataDirectoryVariable);
    // An unset variable passes an empty string, which ForExecutableIn treats as not given.
    return ForExecutableIn(ExecutableDirectory(), data != nullptr ? data : "");
}

ProgramPaths ProgramPaths::ForExecutableIn(const std::string& executableDirectory,
                                           const std::string& dataDirectory) {
    const std::string executable = WithSeparator(executableDirectory);
    std::error_code error;
    const std::filesystem::path shared =
        (std::filesystem::path(executable) / kInstalledDataDirectory).lexically_normal();
    // With the error overload, an unreadable path counts as not installed instead of throwing.
    const bool installed = std::filesystem::is_directory(shared, error);
    const std::string supplied = installed ? shared.string() : executable;
    std::string written = dataDirectory;
    if (written.empty()) {
        // The writability check applies only outside an installed layout; an installed program
        // always writes to the per-user directory.
        written = !installed && ::access(executable.c_str(), W_OK) == 0 ? executable
                                                                        : UserDataDirectory();
    }
    if (written != executable) {
        // A creation failure lands in error and is not reported here.
        std::filesystem::create_directories(written, error);
    }
    // The constructor adds the trailing separator that shared.string() lacks.
    return {supplied, written};
}

// The program directory already ends in a separator, so these carry a doubled one, which the
// file system accepts.
std::string ProgramPaths::fileDownDirectory() const {
    return JoinPath(program_, "FileDown");
}

std::string ProgramPaths::tempDirectory() const {
    return JoinPath(program_, "temp");
}

std::string ProgramPaths::keyFilePath() const {
    return ResolveExistingName(supplied_, "key-qdx.bin");
}

std::string ProgramPaths::helpPagePath() const {
    return ResolveExistingName(supplied_, "help.htm");
}

std::string ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // When /proc is unavailable, the current directory is used instead.
    if (error) {
        return WithSeparator(std::filesystem::current_path(error).string());
    }
    return WithSeparator(executable.parent_path().string());
}

std::string UserDataDirectory() {
    std::string base;
    // Only an absolute XDG_DATA_HOME is honoured; a relative one falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        base = JoinPath(home, ".local/share");
    } else {
        // Without HOME, the data directory is relative to the current directory.
        base = ".local/share";
    }
    return WithSeparator(JoinPath(JoinPath(base, kSettingsOrganization), kSettingsApplication));
}

}  // namespace tunovex
