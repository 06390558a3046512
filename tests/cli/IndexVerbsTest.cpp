/*
 * Tests the index rebuild and index dump verbs by running tunovex-cli through std::system,
 * redirecting both output streams into files in a scratch folder. RunCli finds the program through
 * TUNOVEX_BIN_DIR, or the current folder when that is unset, and Quote protects every path placed
 * on the shell command line. Song writes a 300-byte song file into the library folder and, when
 * given a title, a tag through WriteTag. The tests check the Juke.txt and dump output, the skip
 * reasons on standard error, the backup files and the exit codes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/TagBlock.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// status stays -1 when the child did not exit normally.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen). For example, it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs tunovex-cli with `args` (already quoted), capturing both streams.
CliRun RunCli(const TempDir& scratch, const std::string& args) {
    const char* bin = std::getenv("TUNOVEX_BIN_DIR");
    const std::string cli = std::string(bin != nullptr ? bin : ".") + "/tunovex-cli";
    const std::string command = Quote(cli) + " " + args + " >" + Quote(scratch.File("out")) +
                                " 2>" + Quote(scratch.File("err"));
    CliRun run;
    // std::system returns a wait status, so the exit code is unpacked with WIFEXITED and
    // WEXITSTATUS, and a run ended by a signal counts as -1.
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(scratch.File("out"));
    run.err = ReadFile(scratch.File("err"));
    return run;
}

class IndexVerbsTest : public ::testing::Test {
protected:
    // Without a title no tag is written, and such a song then indexes with an empty title and
    // singer. A failing ASSERT here returns only from this helper, not from the test.
    void Song(const std::string& name, const char* title = nullptr, const char* singer = "") {
        WriteFile(library.File(name), std::string(300, 'a'));
        if (title != nullptr) {
            ASSERT_TRUE(WriteTag(library.File(name), title, singer).ok());
        }
    }
    TempDir library;
    TempDir scratch;
};

TEST_F(IndexVerbsTest, RebuildNumbersTheSongFilesAndDumpReadsThemBack) {
    Song("00012-qdx.mp3", "Hello", "Anna");
    Song("00003-QDX.MP3", "Zebra", "Bob");
    Song("00007-qdx.mp3");  // no tag block: empty title and singer
    // Not song files of the library: wrong width, out of range, other kinds.
    for (const char* name : {"00000-qdx.mp3", "50000-qdx.mp3", "0012-qdx.mp3", "000012-qdx.mp3",
                             "abcde-qdx.mp3", "00004.mp3", "00005-qdx.cdg"}) {
        Song(name, "Stray", "X");
    }
    // A folder with a song file's name must be reported as skipped, not indexed.
    ASSERT_EQ(::mkdir(library.File("00009-qdx.mp3").c_str(), 0755), 0);
    const CliRun rebuild = RunCli(scratch, "index rebuild " + Quote(library.path()));
    EXPECT_EQ(rebuild.status, 0) << rebuild.err;
    // Songs are listed by number, not by the order the files were created, with '#' separators and
    // CRLF line ends.
    EXPECT_EQ(ReadFile(library.File("Juke.txt")),
              "00003#Zebra#Bob\r\n00007##\r\n00012#Hello#Anna\r\n");
    // Every song file left out is named with the reason; files of other kinds are not songs.
    const std::string skipped = "tunovex-cli: skipped ";
    for (const std::string& line :
         {skipped + "00000-qdx.mp3: index number 0 is outside 1 to 49999\n",
          skipped + "50000-qdx.mp3: index number 50000 is outside 1 to 49999\n",
          skipped + "0012-qdx.mp3: not named NNNNN-qdx.mp3 (five digits)\n",
          skipped + "000012-qdx.mp3: not named NNNNN-qdx.mp3 (five digits)\n",
          skipped + "abcde-qdx.mp3: not named NNNNN-qdx.mp3 (five digits)\n",
          skipped + "00009-qdx.mp3: a folder, not a song file\n"}) {
        EXPECT_NE(rebuild.err.find(line), std::string::npos) << line << rebuild.err;
    }
    // Names that are not of the -qdx.mp3 kind at all are passed over silently.
    EXPECT_EQ(rebuild.err.find("00004.mp3"), std::string::npos);
    EXPECT_EQ(rebuild.err.find("00005-qdx.cdg"), std::string::npos);

    const CliRun dump = RunCli(scratch, "index dump " + Quote(library.path()));
    EXPECT_EQ(dump.status, 0) << dump.err;
    // dump prints the same rows as tab-separated fields with plain newlines.
    EXPECT_EQ(dump.out, "00003\tZebra\tBob\n00007\t\t\n00012\tHello\tAnna\n");

    // A second rebuild keeps the first files as backups.
    const std::string index = ReadFile(library.File("English.inx"));
    // The songs are unchanged, so after this rebuild Juke.bak and the new Juke.txt hold the same
    // text.
    EXPECT_EQ(RunCli(scratch, "index rebuild " + Quote(library.path())).status, 0);
    EXPECT_EQ(ReadFile(library.File("English.bak")), index);
    EXPECT_EQ(ReadFile(library.File("Juke.bak")), ReadFile(library.File("Juke.txt")));
}

TEST_F(IndexVerbsTest, FailuresAndUsage) {
    // A missing folder, a library with no song files, and a dump with no index file each fail with
    // 1. A bare "index" or an unknown subverb is a usage error (2).
    EXPECT_EQ(RunCli(scratch, "index rebuild " + Quote(library.File("missing"))).status, 1);
    const CliRun empty = RunCli(scratch, "index rebuild " + Quote(library.path()));
    EXPECT_EQ(empty.status, 1);
    EXPECT_FALSE(empty.err.empty());
    EXPECT_EQ(RunCli(scratch, "index dump " + Quote(library.path())).status, 1);
    EXPECT_EQ(RunCli(scratch, "index").status, 2);
    EXPECT_EQ(RunCli(scratch, "index list x").status, 2);
}

TEST_F(IndexVerbsTest, DumpOfADamagedFileShowsWhatCouldBeRead) {
    // Builds an index file by hand: a header, then records holding 24-byte zero-padded names, each
    // followed by 8 more bytes, with the second title record left out. The dump must print the one
    // row it could read and then fail with a message about the file being shorter.
    std::string bytes("ENG\0\0\0\0\x02\0\0\0\x01\0\0\0\0", 16);
    std::string singer("Anna", 4);
    singer.resize(24, '\0');
    bytes += singer + std::string("\0\0\0\x01\0\0\0\0", 8);
    std::string title("Hi", 2);
    title.resize(24, '\0');
    bytes += title + std::string("\0\0\0\0\0\0\0\x05", 8);  // the second title record is missing
    WriteFile(library.File("ENGLISH.INX"), bytes);
    const CliRun dump = RunCli(scratch, "index dump " + Quote(library.path()));
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.out, "00005\tHi\tAnna\n");
    EXPECT_NE(dump.err.find("shorter"), std::string::npos);
}

}  // namespace
}  // namespace tunovex
