// levels.dat and the brick field: reading, wrapping, counting, drawing, the caption, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "play_fixture.h"
#include "playfield/level.h"

namespace {

// The tests build levels.dat from LevelRecord values, lay a level with layBricks and then look at
// gs.levelData, gs.bricksLeft and the drawn pixels. layBricks(true) reads the level numbered
// gs.level from the file, while layBricks(false) redraws and recounts what is in memory, so
// gs.level must be set before either call. When the player's file offers nothing to destroy, the
// shipped levels are played instead. Caption checks compare the panel with the glyphs of the small
// font.
LevelRecord levelWith(std::initializer_list<std::array<int, 4>> bricks) {  // col, row, kind, hits
    LevelRecord r{};
    for (auto [c, row, k, h] : bricks) {
        r.brickKind[c][row] = k;
        r.brickHits[c][row] = h;
    }
    return r;
}

// The records are written as they lie in memory; extra adds trailing bytes that belong to no
// record.
std::string bytesOf(const std::vector<LevelRecord>& levels, size_t extra = 0) {
    std::string s(reinterpret_cast<const char*>(levels.data()), levels.size() * sizeof(LevelRecord));
    return s + std::string(extra, '\x7f');
}

// Whether the small font's glyph g stands at reference position (x, y) of the panel.
bool panelShows(Harness& h, int g, int x, int y) {
    const auto& font = gs.charsetBitmap;
    const int cw = font.width() / 44;
    // Reference positions are scaled by 100 / gs.scale and then moved right by gs.H, where the
    // panel begins. At a scale of 100, x = 30 is window column gs.H + 30.
    const int px = gs.H + x * 100 / gs.scale, py = y * 100 / gs.scale;
    int ink = 0;
    for (int j = 0; j < font.height(); ++j)
        for (int i = 0; i < cw; ++i) {
            const plat::Color c = font.pixel(g * cw + i, j);
            // Black font pixels count as background and are not compared, so a match means that
            // all the glyph's ink is there, not that nothing else is.
            if (c == 0 || px + i >= gs.W) continue;  // what the window's edge cuts off
            ++ink;
            if (h.pixel(px + i, py + j) != c) return false;
        }
    // Without any ink compared, a blank glyph or one wholly past the edge would count as shown.
    return ink > 0;
}

struct Levels : PlayField {
    // The file is written after the base class has set up the user directory and before any test
    // calls layBricks, which reads it.
    explicit Levels(const std::vector<LevelRecord>& levels, size_t extra = 0) {
        writeUserFile("levels.dat", bytesOf(levels, extra));
        gs.fontBitmap = &gs.charsetBitmap;
    }
};

TEST(LevelFile, LevelsPlayInTurnAndWrapToTheFirstWithBackgroundOne) {
    // Each level has one brick, in its own column and of its own kind, so brickKind[level - 1][0]
    // == level tells which record was read. The 5000 extra bytes are less than one record.
    Levels f({levelWith({{0, 0, 1, 1}}), levelWith({{1, 0, 2, 1}}), levelWith({{2, 0, 3, 1}})}, 5000);
    for (int level : {1, 2, 3}) {
        gs.level = level;
        // Any value but 1 would do: it shows that the background is kept within the file and set
        // to 1 only on wrapping.
        gs.backgroundIndex = 4;
        layBricks(true);
        EXPECT_EQ(gs.level, level);
        EXPECT_EQ(gs.levelData.brickKind[level - 1][0], level);
        EXPECT_EQ(gs.backgroundIndex, 4);
    }
    gs.level = 4;  // trailing bytes short of a record do not make a fourth level
    layBricks(true);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.backgroundIndex, 1);
    EXPECT_EQ(gs.levelData.brickKind[0][0], 1);
}

TEST(LevelFile, CountsOnlyBricksWithHitsAndDrawsOnlyRealBricks) {
    // Of the four cells only kind 4 with 2 hits counts as a brick to destroy. Zero or negative
    // hits are drawn but not counted, and kind 0 is empty whatever its hits.
    Levels f({levelWith({{0, 0, 9, 0}, {1, 1, 0, 3}, {2, 2, 4, 2}, {3, 19, 5, -1}})});
    // A colour painted beforehand shows which cells layBricks leaves alone.
    f.canvas().fillRect(plat::Rect{0, 0, 768, 768}, plat::rgb(9, 9, 9));
    layBricks(true);
    EXPECT_EQ(gs.bricksLeft, 1);
    EXPECT_EQ(f.pixel(5, 5), gs.brickBitmap[9].pixel(5, 5));  // drawn, not counted
    EXPECT_EQ(f.pixel(64 + 5, 32 + 5), plat::rgb(9, 9, 9));   // kind 0: untouched
    EXPECT_EQ(f.pixel(128 + 5, 64 + 5), gs.brickBitmap[4].pixel(5, 5));
    EXPECT_EQ(f.pixel(192 + 5, 19 * 32 + 5), gs.brickBitmap[5].pixel(5, 5));
    // Redrawing from memory after a removal draws what stands and counts it again.
    gs.levelData.brickKind[2][2] = 0;
    // The bricks without hits still stand, yet the count must fall to 0. Reading from memory also
    // means that no shipped level is brought in.
    layBricks(false);
    EXPECT_EQ(gs.bricksLeft, 0);
}

TEST(LevelFile, CaptionShowsTheWholeNumberAndWipesLongerOnes) {
    Levels f({levelWith({{0, 0, 1, 1}})});
    struct Case {
        int level;
        std::vector<int> digits;
    };
    const int y = 140;
    for (const Case& c : {Case{1, {1}}, Case{10, {1, 0}}, Case{100, {1, 0, 0}}, Case{123, {1, 2, 3}},
                          Case{1000, {1, 0, 0, 0}}, Case{4321, {4, 3, 2, 1}}}) {
        gs.level = c.level;
        layBricks(false);
        const bool moved = c.level > 999;
        const int labelX = moved ? 0 : 30;
        EXPECT_TRUE(panelShows(f, 22 /*L*/, labelX, y));
        // The colon is the sixth character of the label and characters are 25 apart, so it stands
        // 125 to the right of the L.
        EXPECT_TRUE(panelShows(f, 39 /*:*/, labelX + 5 * 25, y));
        const int n = static_cast<int>(c.digits.size());
        for (int i = 0; i < n; ++i) {
            // Up to 999 the digits start at 180, 30 apart, so 10 stands at 180 and 210. From 1000
            // on they are packed 25 apart against the right edge: four digits start at 256 - 100 -
            // 3 = 153 and the last stands at 228.
            const int x = moved ? 256 - 25 * n - 3 + 25 * i : 180 + 30 * i;
            EXPECT_TRUE(panelShows(f, c.digits[static_cast<size_t>(i)], x, y)) << c.level << " digit " << i;
        }
    }
    // Back from a long number: the moved caption leaves nothing behind.
    gs.level = 7;
    layBricks(false);
    EXPECT_TRUE(panelShows(f, 22, 30, y));
    EXPECT_FALSE(panelShows(f, 22, 0, y));
    EXPECT_TRUE(panelShows(f, 7, 180, y));
    gs.level = 10;
    layBricks(false);
    gs.level = 1;
    layBricks(false);
    EXPECT_TRUE(panelShows(f, 1, 180, y));
    EXPECT_FALSE(panelShows(f, 0, 210, y));  // the old "0" is wiped
}

TEST(LevelFile, DamagedCellsAreEmpty) {
    // Kinds 77 and -3 do not exist, column 12 is right of the twelve columns and row 22 is below
    // the brick rows. Only the brick at column 5, row 5 is left, so the count is 1.
    Levels f({levelWith({{0, 0, 77, 5}, {1, 0, -3, 5}, {12, 4, 3, 1}, {4, 22, 3, 1}, {5, 5, 2, 1}})});
    layBricks(true);
    EXPECT_EQ(gs.bricksLeft, 1);
    EXPECT_EQ(gs.levelData.brickKind[0][0], 0);
    EXPECT_EQ(gs.levelData.brickKind[1][0], 0);
    EXPECT_EQ(gs.levelData.brickKind[12][4], 0);
    EXPECT_EQ(gs.levelData.brickKind[4][22], 0);
    EXPECT_EQ(gs.levelData.brickKind[5][5], 2);
}

TEST(LevelFile, AReadOnlyFilePlays) {
    Levels f({levelWith({{3, 3, 6, 1}})});
    // Opening the file for writing as well as reading would fail here.
    std::filesystem::permissions(f.userDir() / "levels.dat", std::filesystem::perms::owner_read);
    layBricks(true);
    EXPECT_EQ(gs.levelData.brickKind[3][3], 6);
    EXPECT_EQ(gs.bricksLeft, 1);
}

TEST(LevelFile, AChosenFilePlaysInsteadOfThePlayersOwnEvenReadOnly) {
    // The player's own file has its brick in a different cell from the chosen one, so the checks
    // below show which file was read.
    Levels f({levelWith({{3, 3, 6, 1}})});
    const std::filesystem::path chosen = f.userDir() / "set" / "other.dat";
    std::filesystem::create_directories(chosen.parent_path());
    { std::ofstream(chosen, std::ios::binary) << bytesOf({levelWith({{7, 9, 4, 2}, {8, 9, 4, 2}})}); }
    std::filesystem::permissions(chosen, std::filesystem::perms::owner_read);
    plat::setLevelsFile(chosen.string());
    layBricks(true);
    EXPECT_EQ(gs.levelData.brickKind[7][9], 4);
    EXPECT_EQ(gs.levelData.brickKind[3][3], 0);
    EXPECT_EQ(gs.bricksLeft, 2);
}

TEST(LevelFile, AFileWithNothingToDestroyPlaysTheShippedLevels) {
    for (const std::string& bytes :
         {std::string(), bytesOf({levelWith({{0, 0, 9, 0}}), LevelRecord{}}), std::string(100, 'x')}) {
        // The files are empty, two records without a brick that takes hits, and 100 bytes that do
        // not fill a record.
        PlayField f;
        f.writeUserFile("levels.dat", bytes);
        gs.level = 2;
        layBricks(true);
        EXPECT_GT(gs.bricksLeft, 0) << bytes.size();
        // The level number is kept when the shipped levels step in; it does not go back to 1.
        EXPECT_EQ(gs.level, 2);
    }
}

// Said once a run, not at every level; each of the tests' runs is a run of its own.
TEST(LevelFile, EveryRunSaysOnceThatItPlaysTheShippedLevels) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        PlayField f;
        f.writeUserFile("levels.dat", "");
        ::testing::internal::CaptureStderr();
        layBricks(true);
        layBricks(true);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string line = "playing the shipped levels";
        const size_t first = err.find(line);
        EXPECT_NE(first, std::string::npos) << err;
        EXPECT_EQ(err.find(line, first + 1), std::string::npos) << err;
    }
}

// A level file past the levels a game reads: the first kMaxLevels records are empty, and a
// playable level lies beyond them (or nowhere, in a 50 GB sparse file). Searching it whole froze
// a game's start for a minute; the game plays the shipped levels instead.
TEST(LevelFile, AHugeFileIsReadOnlyUpToTheLevelLimit) {
    struct Case {
        const char* what;
        std::int64_t records;     // the file's length in records (sparse)
        std::int64_t playableAt;  // -1: none
    };
    // Record numbers in the file start at 0, so a playable record at kMaxLevels is the first one
    // past the limit.
    for (const Case& c : {Case{"a playable level just past the limit", kMaxLevels + 1, kMaxLevels},
                          Case{"50 GB of nothing", 50'000'000'000 / 10280, -1}}) {
        PlayField f;
        const std::filesystem::path file = f.userDir() / "levels.dat";
        { std::ofstream(file, std::ios::binary) << ""; }
        // Extending the file leaves a hole that reads as zeros, which gives records without bricks
        // and takes hardly any disk space.
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(c.records) * sizeof(LevelRecord));
        if (c.playableAt >= 0) {
            // Opening for both input and output keeps the file's length; opening for output alone
            // would cut it to nothing.
            std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(c.playableAt * static_cast<std::int64_t>(sizeof(LevelRecord)));
            out << bytesOf({levelWith({{11, 19, 5, 1}})});
        }
        gs.level = 1;
        layBricks(true);
        // This cell holds the brick of the level past the limit, so a 0 shows that it was not
        // loaded.
        EXPECT_EQ(gs.levelData.brickKind[11][19], 0) << c.what;
        EXPECT_GT(gs.bricksLeft, 0) << c.what << ": the shipped levels play";
    }
}

TEST(LevelFile, PlayPastTheLevelLimitWrapsToTheFirstLevel) {
    Levels f({levelWith({{2, 2, 4, 1}})});
    // The file is longer than the limit, so the wrap below comes from kMaxLevels and not from the
    // end of the file.
    std::filesystem::resize_file(f.userDir() / "levels.dat",
                                 static_cast<std::uintmax_t>(kMaxLevels + 5) * sizeof(LevelRecord));
    gs.level = static_cast<int>(kMaxLevels) + 1;
    layBricks(true);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.levelData.brickKind[2][2], 4);
}

}  // namespace
