// The Debian package as a user gets it: unpacked into a root of its own, its programs run from
// there with a bare environment (no build folder on any path), the way a user starts them.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "core/TagBlock.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveFixture.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::ReadFile;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

const std::string kAppId = "example.tunovex.Tunovex";

// Picks the tunovex_*.deb with the latest modification time in the package folder; with none it
// returns an empty string, which SetUp rejects.
std::string NewestPackage() {
    fs::path newest;
    for (const auto& entry : fs::directory_iterator(TUNOVEX_PACKAGE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tunovex_") && name.ends_with(".deb") &&
            (newest.empty() || entry.last_write_time() > fs::last_write_time(newest))) {
            newest = entry.path();
        }
    }
    return newest.string();
}

// Every file under `root` with its size and time, to see that nothing was written there.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const std::string& root) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories are recorded with size 0 since only regular files have a size; a change of
        // size or time on any path makes two snapshots differ.
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                        entry.last_write_time()};
    }
    return files;
}

// Each test gets a fresh root to unpack into and a fresh home for the user's folders, so no test
// sees another's files.
class PackageTest : public ::testing::Test {
protected:
    // The fixture unpacks first; a failed ASSERT here ends the test before its body runs.
    void SetUp() override {
        package = NewestPackage();
        ASSERT_FALSE(package.empty()) << "no package in " << TUNOVEX_PACKAGE_DIR;
        const ProcessResult unpacked =
            RunProcess("/usr/bin/dpkg-deb", {"-x", package, root.path()});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
        fs::create_directories(home.File("config"));
        fs::create_directories(home.File("runtime"));
        // The XDG base directory rules want the runtime folder private to its owner, mode 0700.
        fs::permissions(home.File("runtime"), fs::perms::owner_all);
    }

    // Maps a path under /usr in the package to where it lies under the unpacked root, e.g.
    // "bin/tunovex" to root/usr/bin/tunovex.
    std::string Installed(const std::string& path) const { return root.path() + "/usr/" + path; }
    // The folder, under XDG_DATA_HOME, where the programs keep their log, downloads and temp
    // files.
    std::string UserData() const { return home.File("data/ZOKA Tunovex/tunovex/"); }

    // Runs an installed program with only these variables set.
    ProcessResult RunInstalled(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& extra = {}) const {
        // env -i starts from an empty environment, so only these variables and the extras reach
        // the program; home's bin comes first on PATH so an xdg-open written there is found before
        // the system's.
        std::vector<std::string> command{"-i",
                                         "PATH=" + home.File("bin") + ":/usr/bin:/bin",
                                         "HOME=" + home.path(),
                                         "XDG_CONFIG_HOME=" + home.File("config"),
                                         "XDG_DATA_HOME=" + home.File("data"),
                                         "XDG_RUNTIME_DIR=" + home.File("runtime"),
                                         "LANG=C.UTF-8"};
        command.insert(command.end(), extra.begin(), extra.end());
        // A sanitizer build's settings (suppressions, options) reach the programs it built.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name); value != nullptr) {
                command.push_back(std::string(name) + "=" + value);
            }
        }
        // env takes the first word that is not NAME=value as the program, so the program path must
        // follow every variable.
        command.push_back(Installed("bin/" + program));
        command.insert(command.end(), args.begin(), args.end());
        return RunProcess("/usr/bin/env", command);
    }

    TempDir root;
    TempDir home;
    std::string package;
};

TEST_F(PackageTest, InstallsTheProgramsTheirFilesAndTheDesktopEntry) {
    // dpkg-deb -f prints just the named control field, here the package's dependency list.
    const ProcessResult depends = RunProcess("/usr/bin/dpkg-deb", {"-f", package, "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.err;
    // Linked libraries, as dpkg-shlibdeps found them, and the ones loaded at run time.
    for (const char* dependency : {"libmp3lame0", "libqt6widgets6", "libqt6webenginewidgets6",
                                   "libqt6multimedia6", "libmpg123-0", "libcurl4", "libminizip1",
                                   "libc6", "libqt6webenginecore6-bin", "xdg-utils"}) {
        EXPECT_NE(depends.out.find(dependency), std::string::npos)
            << dependency << " missing from: " << depends.out;
    }

    for (const std::string& file : std::vector<std::string>{
             "bin/tunovex", "bin/tunovex-cli", "share/tunovex/help.htm",
             "share/tunovex/key-qdx.bin", "share/applications/" + kAppId + ".desktop",
             "share/metainfo/" + kAppId + ".metainfo.xml",
             "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
             "share/icons/hicolor/16x16/apps/" + kAppId + ".png",
             "share/icons/hicolor/256x256/apps/" + kAppId + ".png", "share/man/man1/tunovex.1.gz",
             "share/man/man1/tunovex-cli.1.gz"}) {
        EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
    }
    EXPECT_EQ(fs::status(Installed("bin/tunovex")).permissions() & fs::perms::others_exec,
              fs::perms::others_exec);

    const ProcessResult entry = RunProcess(
        "/usr/bin/desktop-file-validate", {Installed("share/applications/" + kAppId + ".desktop")});
    EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
    const ProcessResult metainfo = RunProcess(
        "/usr/bin/appstreamcli", {"validate", "--no-net", "--no-color",
                                  Installed("share/metainfo/" + kAppId + ".metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out << metainfo.err;
    // The page path goes in as $0 of the shell command, so it needs no quoting inside the command
    // string; -P-cbou hands grotty options that strip emphasis from the text output.
    for (const std::string page : {"tunovex.1.gz", "tunovex-cli.1.gz"}) {
        const ProcessResult text =
            RunProcess("/bin/sh", {"-c", "gzip -dc \"$0\" | groff -man -Tutf8 -P-cbou -ww",
                                   Installed("share/man/man1/" + page)});
        EXPECT_EQ(text.exitCode, 0) << page;
        EXPECT_EQ(text.err, "") << page;
        // Each page must carry an EXIT STATUS section.
        EXPECT_NE(text.out.find("EXIT STATUS"), std::string::npos) << page;
    }
}

TEST_F(PackageTest, InstalledToolWritesSongFilesWithTheInstalledKeyFile) {
    // Taken before anything runs, to show afterwards that the programs wrote nothing into the
    // installed tree.
    const auto before = Snapshot(root.path());
    test::WriteToneWave(home.File("tone.wav"), 44100);
    const ProcessResult encoded =
        RunInstalled("tunovex-cli", {"encode", home.File("tone.wav"), home.File("tone.mp3")});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    // The tag is written in this process through the library, not by the installed tool.
    ASSERT_TRUE(WriteTag(home.File("tone.mp3"), "Tone Song", "Sine Singer").ok());
    WriteFile(home.File("tone.qdx"), std::string(1000, 'Q'));
    fs::create_directories(home.File("library"));

    const ProcessResult muxed = RunInstalled(
        "tunovex-cli", {"mux", home.File("tone.mp3"), home.File("library"), "--index", "7"});
    ASSERT_EQ(muxed.exitCode, 0) << muxed.err;
    EXPECT_EQ(muxed.out, home.File("library/00007-qdx.mp3") + "\n");
    const ProcessResult read =
        RunInstalled("tunovex-cli", {"tag", "read", home.File("library/00007-qdx.mp3")});
    EXPECT_NE(read.out.find("title=Tone Song\nsinger=Sine Singer\n"), std::string::npos)
        << read.err;
    // The log goes to the user's data folder; the installed tree stays as it was.
    EXPECT_NE(ReadFile(UserData() + "ZokaLog.txt").find("00007-qdx.mp3"), std::string::npos);
    EXPECT_EQ(Snapshot(root.path()), before);

    // With no arguments the tool fails with exit 2 and lists its verbs on stderr.
    const ProcessResult usage = RunInstalled("tunovex-cli", {});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("tunovex-cli mux MP3 TARGETDIR"), std::string::npos) << usage.err;
}

// Started from the menu, the program lists the library folder, opens its help page through the
// desktop's opener and keeps its log and downloads in the user's data folder.
TEST_F(PackageTest, InstalledProgramStartsOpensItsHelpPageAndWritesOnlyForTheUser) {
    // Two tagged files in the library folder that the settings below point at.
    fs::create_directories(home.File("library"));
    for (const char* name : {"00001-qdx.mp3", "00002-qdx.mp3"}) {
        WriteFile(home.File("library/") + name, std::string(2048, 'U'));
        ASSERT_TRUE(WriteTag(home.File("library/") + name, "A Song", "A Singer").ok());
    }
    fs::create_directories(home.File("config/ZOKA Tunovex"));
    // The settings file the program reads at start, naming the library folder to list.
    WriteFile(home.File("config/ZOKA Tunovex/tunovex.ini"),
              "[Settings]\nPathTarget=" + home.File("library") + "\n");
    // The desktop's opener, as the user's session has it: this one notes what it was given.
    fs::create_directories(home.File("bin"));
    // Appends its first argument, on a line of its own, to $HOME/opened, so the test sees what the
    // program asked to open.
    WriteFile(home.File("bin/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened\"\n");
    fs::permissions(home.File("bin/xdg-open"), fs::perms::owner_all);
    fs::copy_file(TUNOVEX_WINDOW_PROBE, home.File("window-probe.so"));
    const auto before = Snapshot(root.path());

    // The offscreen Qt platform needs no display; the preloaded probe's reports are checked on
    // stderr below.
    const ProcessResult run =
        RunInstalled("tunovex", {},
                     {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" + home.File("window-probe.so"),
                      "TUNOVEX_PROBE_ROWS=3", "TUNOVEX_PROBE_CLICK=Help"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("shown rows=3\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("clicked Help\n"), std::string::npos) << run.err;

    // The opener runs apart from the program; give it a moment to write.
    for (int wait = 0; wait < 100 && !fs::exists(home.File("opened")); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string opened = ReadFile(home.File("opened"));
    ASSERT_FALSE(opened.empty());
    // Drops the newline printf wrote after the path.
    opened.pop_back();
    // fs::equivalent compares the files themselves, so a path spelled through symlinks or with
    // extra parts still matches.
    EXPECT_TRUE(fs::equivalent(opened, Installed("share/tunovex/help.htm"))) << opened;

    const std::string log = ReadFile(UserData() + "ZokaLog.txt");
    // Log lines end in CRLF, and the end line is followed by an empty one.
    EXPECT_NE(log.find(" - Tunovex Start\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" - Tunovex End\r\n\r\n"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(UserData() + "FileDown"));
    EXPECT_TRUE(fs::is_directory(UserData() + "temp"));
    // The program has added a version entry to the user's settings file.
    EXPECT_NE(ReadFile(home.File("config/ZOKA Tunovex/tunovex.ini")).find("version=1.0"),
              std::string::npos);
    EXPECT_EQ(Snapshot(root.path()), before);
}

}  // namespace
}  // namespace tunovex
