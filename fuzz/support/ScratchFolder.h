#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunovex::fuzz {

// A folder of the fuzzing process's own for the files one input works on: on a RAM file system
// when there is one (the writers sync their files, which costs nothing there), removed when the
// process ends normally.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(std::string_view name) const;
    // Removes everything inside, so every input starts from an empty folder.
    void Empty() const;

private:
    std::string path_;
};

void WriteBytes(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// Every entry below `folder`, relative to it ("a", "a/b"), sorted; folders end in "/".
std::vector<std::string> ListTree(const std::string& folder);

}  // namespace tunovex::fuzz
