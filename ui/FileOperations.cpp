/*
 * Copies and deletes the entries the user picked. CopyEntries checks each source against the
 * destination, asks the Prompt about a name that already exists, then hands the entry to CopyTree.
 * CopyTree reads entries with lstat, so links are copied as links; files go through CopyFile's
 * temporary name, and folders are filled first and only then given their mode and times.
 * DeleteEntries asks one yes/no question for the whole list, then removes each path for good or
 * through Shell::MoveToTrash. Both functions stop at the first failure, and entries handled before
 * it stay handled.
 */
#include "ui/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/SongNames.h"

namespace fs = std::filesystem;

namespace tunovex {
namespace {

constexpr const char* kCaption = "Tunovex";

// Every I/O failure in this file is reported as IoError, with the path first and then the error's
// message.
Status Failure(const std::string& path, const std::error_code& error) {
    return Status::Failure(StatusCode::IoError, path + ": " + error.message());
}

// Gives `to` the permissions and times of `from`, as "cp -p" does for those two. Set-user and
// set-group bits are dropped: the copy belongs to whoever copies. Symbolic links keep their times
// only.
Status KeepModeAndTimes(const struct stat& from, const fs::path& to, bool isSymlink) {
    // Masking with 01777 keeps the permission and sticky bits and drops set-user, set-group and
    // the type bits: mode 0104755, a set-user file, becomes 0755. chmod is skipped for links
    // because it would change the link's target instead.
    if (!isSymlink && ::chmod(to.c_str(), from.st_mode & 01777) != 0) {
        return Failure(to.string(), std::error_code(errno, std::generic_category()));
    }
    // utimensat takes the access time first and the modification time second; AT_SYMLINK_NOFOLLOW
    // sets a link's own times rather than its target's.
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    if (::utimensat(AT_FDCWD, to.c_str(), times, isSymlink ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
        return Failure(to.string(), std::error_code(errno, std::generic_category()));
    }
    return Status::Success();
}

Status StatOf(const fs::path& path, struct stat& info) {
    // lstat describes a link itself rather than its target, which lets CopyTree copy links as
    // links.
    if (::lstat(path.c_str(), &info) != 0) {
        return Failure(path.string(), std::error_code(errno, std::generic_category()));
    }
    return Status::Success();
}

// Copies one regular file through a temporary name beside the target; the copy shows under its
// name only when its contents, permissions and times are complete.
Status CopyFile(const fs::path& from, const struct stat& info, const fs::path& to) {
    fs::path partial = to;
    // The temporary sits in the same folder as the target, so the final rename replaces `to` in
    // one step. overwrite_existing lets a temporary left behind by an earlier failed copy be
    // replaced.
    partial += ".tunovex-copy";
    std::error_code error;
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    Status status = error ? Failure(to.string(), error) : Status::Success();
    if (status.ok()) {
        status = KeepModeAndTimes(info, partial, false);
    }
    if (status.ok()) {
        // rename replaces an existing `to`; this is how a "Yes" or "All" answer takes effect for a
        // file.
        fs::rename(partial, to, error);
        if (error) {
            status = Failure(to.string(), error);
        }
    }
    // On any failure the temporary is removed. Its own removal error is ignored, so the first
    // failure is the one reported.
    if (!status.ok()) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    return status;
}

Status CopyTree(const fs::path& from, const fs::path& to) {
    struct stat info {};
    if (Status status = StatOf(from, info); !status.ok()) {
        return status;
    }
    std::error_code error;
    if (S_ISLNK(info.st_mode)) {
        fs::copy_symlink(from, to, error);
        return error ? Failure(to.string(), error) : KeepModeAndTimes(info, to, true);
    }
    // Whatever is neither a link nor a folder is handed to CopyFile.
    if (!S_ISDIR(info.st_mode)) {
        return CopyFile(from, info, to);
    }
    // create_directories also makes missing parents, and an existing folder is reused, so a
    // replaced folder is merged into rather than emptied.
    fs::create_directories(to, error);
    if (error) {
        return Failure(to.string(), error);
    }
    // If the folder cannot be opened the loop runs no times and the error is reported below. Each
    // child is copied depth first, and the first failure returns at once.
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const Status status = CopyTree(entry.path(), to / entry.path().filename());
        if (!status.ok()) {
            return status;
        }
    }
    if (error) {
        return Failure(from.string(), error);
    }
    // Last, since filling the folder changed its time and a read-only mode would have refused
    // the filling.
    return KeepModeAndTimes(info, to, false);
}

// Compares whole path components after resolving links and dot parts. For example, /m/a contains
// /m/a/b and /m/a itself, but not /m/ab.
bool Contains(const fs::path& folder, const fs::path& path) {
    std::error_code error;
    const fs::path a = fs::weakly_canonical(folder, error);
    const fs::path b = fs::weakly_canonical(path, error);
    auto [end, ignored] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return end == a.end();
}

}  // namespace

Status CopyEntries(const std::vector<std::string>& sources, const std::string& destination,
                   Prompt& prompt) {
    bool overwriteAll = false;
    for (const std::string& source : sources) {
        const fs::path from(source);
        const fs::path to = fs::path(destination) / from.filename();
        // The check runs before anything is copied for this entry, but entries earlier in the list
        // are already copied when it fails.
        if (Contains(from, destination)) {
            return Status::Failure(StatusCode::InvalidInput,
                                   "Cannot copy " + source + " into itself");
        }
        std::error_code error;
        // When `to` does not exist yet, equivalent reports false through `error`, so the copy goes
        // on.
        if (fs::equivalent(from, to, error)) {
            continue;  // dropped onto its own folder: nothing to do
        }
        // symlink_status makes a dangling link at `to` count as an existing name.
        if (fs::exists(fs::symlink_status(to, error)) && !overwriteAll) {
            const PromptAnswer answer =
                prompt.Ask({"\"" + to.filename().string() + "\" already exists in " + destination +
                                ".\nReplace it?",
                            kCaption, PromptIcon::Question, PromptButtons::YesAllNoCancel});
            if (answer == PromptAnswer::Cancel) {
                return Status::Failure(StatusCode::Cancelled, "Copy cancelled");
            }
            if (answer == PromptAnswer::No) {
                continue;
            }
            // "Yes" leaves overwriteAll false, so the next clash is asked about again; "All" skips
            // every later question.
            overwriteAll = answer == PromptAnswer::All;
        }
        if (const Status status = CopyTree(from, to); !status.ok()) {
            return status;
        }
    }
    return Status::Success();
}

Status DeleteEntries(const std::vector<std::string>& paths, bool permanent, Shell& shell,
                     Prompt& prompt) {
    // An empty list returns success without asking.
    if (paths.empty()) {
        return Status::Success();
    }
    // One path shows its quoted name; three paths give "3 items", so the question reads "Move 3
    // items to the Trash?".
    const std::string what = paths.size() == 1 ? "\"" + std::string(FileNameOf(paths[0])) + "\""
                                               : std::to_string(paths.size()) + " items";
    const std::string question =
        permanent ? "Delete " + what + " permanently?" : "Move " + what + " to the Trash?";
    // Any answer but Yes counts as cancelling, and then nothing is deleted.
    if (prompt.Ask({question, kCaption, PromptIcon::Question, PromptButtons::YesNo}) !=
        PromptAnswer::Yes) {
        return Status::Failure(StatusCode::Cancelled, "Delete cancelled");
    }
    for (const std::string& path : paths) {
        if (permanent) {
            std::error_code error;
            // remove_all takes a folder with its contents, and a missing path is not an error for
            // it.
            fs::remove_all(path, error);
            if (error) {
                return Failure(path, error);
            }
        } else if (const Status status = shell.MoveToTrash(path); !status.ok()) {
            return status;
        }
    }
    return Status::Success();
}

}  // namespace tunovex
