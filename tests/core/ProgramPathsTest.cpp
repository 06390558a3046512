/*
 * Checks, for four install layouts, which folder ProgramPaths reads supplied files from and which
 * it writes into. Each case builds a temporary prefix with a bin folder, adds share/tunovex and a
 * data-folder override only when the layout asks for them, and points XDG_DATA_HOME at a second
 * temporary folder. It then compares both reported directories and requires the write directory to
 * exist afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ProgramPaths.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

namespace fs = std::filesystem;

// One parameter row of the suite; name becomes the suffix of the generated test name through the
// lambda passed to INSTANTIATE_TEST_SUITE_P.
struct Layout {
    const char* name;
    bool sharedDataFolder;  // PREFIX/share/tunovex beside PREFIX/bin
    bool dataOverride;      // TUNOVEX_DATA_DIR given
    const char* supplied;   // relative to the prefix
    const char* written;    // "user" for the per-user data folder, else relative to the prefix
};

class ProgramPathsTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ProgramPathsTest, FindsSuppliedFilesAndWritesOutsideAnInstallPrefix) {
    const Layout& layout = GetParam();
    test::TempDir prefix;
    test::TempDir home;
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    fs::create_directories(prefix.File("bin"));
    if (layout.sharedDataFolder) {
        fs::create_directories(prefix.File("share/tunovex"));
    }
    const std::string override = layout.dataOverride ? prefix.File("profile") : "";

    const ProgramPaths paths = ProgramPaths::ForExecutableIn(prefix.File("bin"), override);

    EXPECT_EQ(paths.suppliedDirectory(), prefix.File(layout.supplied));
    // The per-user location is the XDG data home with an organization folder and a tunovex folder
    // under it, ending in a slash; every other layout resolves relative to the prefix.
    const std::string written = std::string(layout.written) == "user"
                                    ? home.path() + "/ZOKA Tunovex/tunovex/"
                                    : prefix.File(layout.written);
    EXPECT_EQ(paths.programDirectory(), written);
    // ProgramPaths must create the write directory, not only name it.
    EXPECT_TRUE(fs::is_directory(written));
}

// Without share/tunovex, supplied files are read from bin. The override only moves where files are
// written, never where supplied files are looked for.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramPathsTest,
    ::testing::Values(Layout{"BuildTree", false, false, "bin/", "bin/"},
                      Layout{"Installed", true, false, "share/tunovex/", "user"},
                      Layout{"InstalledWithProfile", true, true, "share/tunovex/", "profile/"},
                      Layout{"PortableWithProfile", false, true, "bin/", "profile/"}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace tunovex
