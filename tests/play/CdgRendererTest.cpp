/*
 * Tests that CdgRenderer, given the instructions of a dense random CDG stream, draws the same
 * picture for a sector whether it gets there by playing on or by jumping in any order. It also
 * checks that a jump replays at most kSnapshotSpacing instructions from the nearest kept screen.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "play/CdgRenderer.h"
#include "play/SongGraphics.h"
#include "tests/play/CdgStreams.h"
#include "tests/support/TempDir.h"

namespace tunovex {
namespace {

using play::CdgRenderer;

// Writes a random stream to a file and reads it back through ReadCdgFile, so the instructions come
// as a real file gives them; the folder goes away on return, but the vector is returned by value.
std::vector<play::CdgInstruction> DenseStream(uint32_t seed) {
    test::TempDir dir;
    test::StreamOptions options;
    options.seed = seed;
    options.instructions = 6000;
    options.seconds = 40;
    options.verticalOffsets = true;
    options.diagonalCopies = true;
    test::WriteFile(dir.File("a.cdg"), test::RandomCdgStream(options));
    play::SongGraphics graphics;
    EXPECT_TRUE(play::ReadCdgFile(dir.File("a.cdg"), graphics).ok());
    return graphics.instructions;
}

// Builds a fresh picture from the whole screen, to compare with one updated region by region.
std::string WholePicture(const play::CdgScreen& screen) {
    play::CdgPicture picture;
    picture.Update(screen, {0, 0, play::CdgScreen::kWidth, play::CdgScreen::kHeight});
    return test::RgbBytes(picture);
}

TEST(CdgRendererTest, AnyOrderOfPositionsGivesThePicturesOfPlayingThrough) {
    const std::vector<play::CdgInstruction> instructions = DenseStream(7);
    // More than four spacings of instructions, so jumps can land between several kept screens.
    ASSERT_GT(instructions.size(), 4 * CdgRenderer::kSnapshotSpacing);

    // Played through once, sector by sector.
    CdgRenderer through(instructions);
    std::map<uint32_t, std::string> expected;
    // Goes two sectors past the last instruction to see that the picture stays as it ends.
    const uint32_t end = through.endSector() + 2;
    for (uint32_t sector = 0; sector <= end; ++sector) {
        const play::CdgPicture& picture = through.RenderAt(sector);
        // Keeps every 37th sector and the last one as the expected pictures.
        if (sector % 37 == 0 || sector == end) {
            expected[sector] = test::RgbBytes(picture);
            // The picture kept up to date piece by piece equals one made from the whole screen.
            ASSERT_EQ(expected[sector], WholePicture(through.screen())) << sector;
        }
    }

    CdgRenderer jumping(instructions);
    std::vector<uint32_t> order;
    for (const auto& [sector, picture] : expected) {
        order.push_back(sector);
    }
    // A fixed seed gives the same jump order on every run.
    std::mt19937 random(3);
    std::shuffle(order.begin(), order.end(), random);
    for (const uint32_t sector : order) {
        ASSERT_EQ(test::RgbBytes(jumping.RenderAt(sector)), expected[sector]) << sector;
    }
}

TEST(CdgRendererTest, JumpsStartFromTheNearestKeptScreen) {
    const std::vector<play::CdgInstruction> instructions = DenseStream(8);
    CdgRenderer renderer(instructions);
    const uint32_t end = renderer.endSector();
    renderer.RenderAt(end);
    // Playing straight to the end applies every instruction once.
    EXPECT_EQ(renderer.instructionsApplied(), instructions.size());

    const size_t spacing = CdgRenderer::kSnapshotSpacing;
    for (const uint32_t sector : {end - 1, end / 2, end / 3, end - 5, uint32_t{1}, end}) {
        const uint64_t before = renderer.instructionsApplied();
        renderer.RenderAt(sector);
        // Each jump replays no more than one spacing of instructions.
        EXPECT_LE(renderer.instructionsApplied() - before, spacing) << sector;
    }
    // Stepping on by a few sectors replays only what lies in between.
    const uint64_t before = renderer.instructionsApplied();
    renderer.RenderAt(end / 2);
    renderer.RenderAt(end / 2 + 3);
    const auto between = std::count_if(instructions.begin(), instructions.end(), [&](auto& in) {
        return in.sector >= end / 2 && in.sector < end / 2 + 3;
    });
    // The step from end / 2 to three sectors later may replay the instructions of those sectors on
    // top of one spacing.
    EXPECT_LE(renderer.instructionsApplied() - before, spacing + static_cast<uint64_t>(between));
}

}  // namespace
}  // namespace tunovex
