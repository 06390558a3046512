#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ui/Shell.h"

namespace tunovex::test {

// Desktop services on a temporary folder: the trash is a folder of its own, icons are 1 for
// folders and 2 for files, type names come from the suffix.
class FakeShell : public Shell {
public:
    explicit FakeShell(std::string trashDirectory = {}) : trash_(std::move(trashDirectory)) {}

    ShellEntryInfo EntryInfo(const std::string& path, bool isFolder) override {
        if (isFolder) {
            return {1, "Folder"};
        }
        const std::string suffix = std::filesystem::path(path).extension().string();
        return {2, suffix.empty() ? "File" : suffix.substr(1) + " file"};
    }
    Status Open(const std::string& path, const std::string&) override {
        opened.push_back(path);
        return Status::Success();
    }
    Status MoveToTrash(const std::string& path) override {
        trashed.push_back(path);
        std::error_code error;
        std::filesystem::rename(
            path, trash_ + "/" + std::filesystem::path(path).filename().string(), error);
        return error ? Status::Failure(StatusCode::IoError, error.message()) : Status::Success();
    }
    VolumeSpace SpaceOf(const std::string&) override { return space; }
    bool IsOnCdRom(const std::string&) override { return cdRom; }

    std::vector<std::string> opened;
    std::vector<std::string> trashed;
    VolumeSpace space{true, "/", 5'000'000'000};
    bool cdRom = false;

private:
    std::string trash_;
};

}  // namespace tunovex::test
