// Reading highscores.dat at start-up: whatever the file holds, the game starts.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"

namespace {

// Each test puts its own bytes into highscores.dat, starts the game through Harness and compares
// gs.highScoreTable with what the file held. Test files are made from the raw memory of a
// HighScoreRecord, so the file layout is the struct's layout in memory. The file has to be in
// place before start(), which is when the table is filled.
std::string recordBytes(const HighScoreRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// Gives each entry a different score with a single non-zero digit: entry 0 has 9 in the last
// place, entry 2 has 7 at index 5, which reads as 700. Names use glyphs 11 to 25, so no name cell
// is zero.
HighScoreRecord sampleTable() {
    HighScoreRecord r{};
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) {
            r.names[e][k] = 11 + (e + k) % 26;
            r.scores[e][k] = (k == 7 - e) ? 9 - e : 0;
        }
    return r;
}

void expectDefaultTable() {
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(gs.highScoreTable.names[e][k], 37);
            EXPECT_EQ(gs.highScoreTable.scores[e][k], 0);
        }
}

TEST(HighScoreFile, MissingFileGivesTheDefaultTableAndIsCreatedEmpty) {
    Harness h;
    h.start();
    expectDefaultTable();
    ASSERT_TRUE(h.userFileExists("highscores.dat"));
    EXPECT_EQ(h.readUserFile("highscores.dat").size(), 0u);
}

TEST(HighScoreFile, EmptyFileGivesTheDefaultTable) {
    Harness h;
    h.writeUserFile("highscores.dat", "");
    h.start();
    expectDefaultTable();
}

TEST(HighScoreFile, WholeRecordIsReadAsItStands) {
    const HighScoreRecord table = sampleTable();
    for (const std::string& tail : {std::string(), std::string(300, 'x')}) {  // exact, and longer than a record
        Harness h;
        h.writeUserFile("highscores.dat", recordBytes(table) + tail);
        h.start();
        EXPECT_EQ(std::memcmp(&gs.highScoreTable, &table, sizeof table), 0);
        EXPECT_EQ(h.readUserFile("highscores.dat").size(), sizeof table + tail.size());  // read, never rewritten
    }
}

TEST(HighScoreFile, ShortFileGivesItsBytesAndZerosAfterThem) {
    const HighScoreRecord table = sampleTable();
    Harness h;
    h.writeUserFile("highscores.dat", recordBytes(table).substr(0, 100));
    h.start();
    const auto* got = reinterpret_cast<const unsigned char*>(&gs.highScoreTable);
    const auto* want = reinterpret_cast<const unsigned char*>(&table);
    EXPECT_EQ(std::memcmp(got, want, 100), 0);
    // The missing part must be zero and not glyph 37, so a short file is not topped up from the
    // default table.
    for (size_t i = 100; i < sizeof table; ++i) ASSERT_EQ(got[i], 0) << i;
}

TEST(HighScoreFile, GarbageNeverStopsTheStart) {
    std::string junk(512, '\0');
    // 97 is odd, so the bytes run through all 256 values before repeating, and 512 bytes hold each
    // value twice.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 97 + 13) & 0xFF);
    Harness h;
    h.writeUserFile("highscores.dat", junk);
    h.start();
    EXPECT_TRUE(h.form().testTimer.enabled());
    EXPECT_FALSE(h.application().terminated());
    // Glyphs outside the font are drawn blank: the panel rows hold only the font's own glyphs.
    EXPECT_GT(gs.highScoreTable.names[0][0], 43);
}

}  // namespace
