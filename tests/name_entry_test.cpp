// High scores: ranking a result into the table, the entry screen, picking and typing a name,
// and the saved file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "core/bitmap_text.h"
#include "frontend/highscores.h"
#include "frontend/name_entry.h"
#include "harness.h"
#include "ink_font.h"
#include "playfield/level_end.h"

namespace {

namespace fs = std::filesystem;
using plat::Color;

constexpr int kSmallW = 25, kBigW = 75;
using inkfont::inkOf;
using inkfont::makeFont;
using inkfont::Seen;

Seen seenAt(Harness& h, int x, int y) {
    const Color c = h.pixel(x, y);
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (b != 0x20 || (g != 0x10 && g != 0x50)) return {-1, false};
    return {(r & 0x7F) - 10, g == 0x50};
}

// The glyphs of a text drawn with its first cell at window pixel (x, y).
std::vector<Seen> textAt(Harness& h, int x, int y, int n, int cw) {
    std::vector<Seen> out;
    for (int i = 0; i < n; ++i) out.push_back(seenAt(h, x + i * cw, y + 1));
    return out;
}

std::vector<Seen> expected(const std::vector<std::int32_t>& glyphs, bool lit) {
    std::vector<Seen> out;
    for (int g : glyphs) out.push_back(g == 10 ? Seen{-1, false} : Seen{g, lit});
    return out;
}

std::vector<std::int32_t> digitsOf(int v) {
    std::vector<std::int32_t> d(8);
    for (int k = 7; k >= 0; --k, v /= 10) d[static_cast<size_t>(k)] = v % 10;
    return d;
}

void setScore(std::int32_t* digits, int v) {
    const auto d = digitsOf(v);
    std::copy(d.begin(), d.end(), digits);
}

// Entry e scores (9 - e) * 1000 and is named after its rank: eight times the letter A + e - 1.
HighScoreRecord sampleTable() {
    HighScoreRecord t{};
    for (int e = 0; e < 8; ++e) {
        for (int k = 0; k < 8; ++k) t.names[e][k] = 11 + e;
        setScore(t.scores[e], (8 - e) * 1000);
    }
    return t;
}

// The table as highscores.dat holds it.
std::string fileBytes(const HighScoreRecord& t) {
    std::string out;
    auto put = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) put(t.names[e][k]);
    for (int e = 0; e < 8; ++e)
        for (int d = 0; d < 8; ++d) put(t.scores[e][d]);
    return out;
}

// The large mode at the moment a game has just ended with `score`: the game over calls the entry.
// The sample table is the one on disk, unless the test has put something there already.
void startEntry(Harness& h, int score, int w = 1024, int hgt = 768) {
    if (!h.userFileExists("highscores.dat")) h.writeUserFile("highscores.dat", fileBytes(sampleTable()));
    h.startOnMenu(w, hgt);
    gs.charsetBitmap = makeFont(kSmallW, 30);
    gs.bigCharsetBitmap = makeFont(kBigW, 80);
    gs.menuActive = false;
    h.form().demoTimer.setEnabled(false);
    setScore(gs.score, score);
    startNameEntry();
}

int px(int ref) { return ref * 100 / gs.scale; }

// Puts the mouse over glyph g of the picker in the large mode.
void pick(Harness& h, int g) { h.mouseMove(23 * g + 11, 400); }
// A click on it, made once the entry takes clicks.
void type(Harness& h, int g) {
    h.advance(700);
    pick(h, g);
    h.click(23 * g + 11, 400);
}

TEST(Ranking, PlacesTheResultBelowEqualScoresAndMovesTheRestDown) {
    struct Case {
        int score, rank, first;
    };
    const Case cases[] = {{9000, 1, 1}, {7500, 2, 1}, {6000, 4, 3}, {6001, 3, 2}, {1500, 8, 6}, {1001, 8, 6}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.score);
        Harness h;
        startEntry(h, c.score);
        const HighScoreRecord old = sampleTable();
        EXPECT_TRUE(gs.nameEntryActive);
        EXPECT_EQ(gs.newEntryRank, c.rank);
        for (int e = 1; e <= 8; ++e) {
            // Entries above keep their places; those below come from one place higher; the last drops out.
            const int from = e < c.rank ? e : e - 1;
            for (int k = 0; k < 8; ++k) {
                if (e == c.rank) {
                    ASSERT_EQ(gs.highScoreTable.names[e - 1][k], 10) << e;
                    ASSERT_EQ(gs.highScoreTable.scores[e - 1][k], digitsOf(c.score)[static_cast<size_t>(k)]) << e;
                } else {
                    ASSERT_EQ(gs.highScoreTable.names[e - 1][k], old.names[from - 1][k]) << e;
                    ASSERT_EQ(gs.highScoreTable.scores[e - 1][k], old.scores[from - 1][k]) << e;
                }
            }
        }
        EXPECT_EQ(gs.nameLength, 0);
        EXPECT_EQ(gs.nameX, 150);
        EXPECT_EQ(gs.nameY, (c.rank - c.first) * 200 + 150);
        EXPECT_EQ(gs.selectedGlyph, 23);

        // The screen: the three rows from `first`, the new one lit, the picker's M on its first place.
        for (int r = c.first; r <= c.first + 2; ++r) {
            SCOPED_TRACE(r);
            const int o = (r - c.first) * 200;
            const bool mine = r == c.rank;
            std::vector<std::int32_t> row = {r, 39};
            for (int k = 0; k < 8; ++k) row.push_back(gs.highScoreTable.names[r - 1][k]);
            auto want = expected(row, mine);
            if (mine) want[2] = Seen{23, true};
            EXPECT_EQ(textAt(h, 0, o + 150, 10, kBigW), want);
            std::vector<std::int32_t> score(gs.highScoreTable.scores[r - 1], gs.highScoreTable.scores[r - 1] + 8);
            EXPECT_EQ(textAt(h, (768 - 8 * kBigW) / 2, o + 250, 8, kBigW), expected(score, mine));
        }
    }
}

TEST(Ranking, OnlyAResultAboveTheEighthEntryEnters) {
    struct Case {
        int score;
        bool enters;
    };
    for (const Case c : {Case{1000, false}, Case{999, false}, Case{1001, true}}) {
        SCOPED_TRACE(c.score);
        Harness h;
        h.startOnMenu();
        h.mouseMove(4 * (gs.buttonX[1] + 5 - 10), gs.buttonY[1] + 5);
        h.click(4 * (gs.buttonX[1] + 5 - 10), gs.buttonY[1] + 5);  // a game
        ASSERT_FALSE(gs.menuActive);
        gs.highScoreTable = sampleTable();
        setScore(gs.score, c.score);
        gameOver();
        EXPECT_EQ(gs.nameEntryActive, c.enters);
        EXPECT_EQ(gs.menuActive, !c.enters);
        EXPECT_EQ(gs.newEntryRank, c.enters ? 8 : 0);
        const HighScoreRecord old = sampleTable();
        EXPECT_EQ(std::memcmp(&gs.highScoreTable.scores[0], &old.scores[0], 7 * sizeof old.scores[0]), 0);
        EXPECT_EQ(gs.highScoreTable.scores[7][7], c.enters ? 1 : 0);
    }
}

TEST(EntryScreen, TitleAndPromptAsWritten) {
    Harness h;
    startEntry(h, 4321);
    EXPECT_EQ(textAt(h, (768 - 10 * kBigW) / 2, 10, 10, kBigW), expected(glyphs("HIGH-SCORE"), true));
    EXPECT_EQ(textAt(h, (768 - 23 * kSmallW) / 2, 100, 23, kSmallW),
              expected(glyphs("PLEASE ENTER YOUR NAME:"), false));
    EXPECT_EQ(glyphs("HIGH-SCORE")[4], 40);
    EXPECT_EQ(glyphs("PLEASE ENTER YOUR NAME:").back(), 39);
}

TEST(Picker, FollowsTheMouseAcrossTheWholeWidth) {
    struct Case {
        int w, h, x, glyph;
    };
    const Case cases[] = {
        {1024, 768, 0, 0},    {1024, 768, 22, 0},   {1024, 768, 23, 1},    {1024, 768, 965, 41}, {1024, 768, 966, 42},
        {1024, 768, 988, 42}, {1024, 768, 989, 43}, {1024, 768, 1023, 43}, {800, 600, 755, 41},  {800, 600, 756, 42},
        {800, 600, 799, 43},  {640, 480, 601, 42},  {640, 480, 602, 43},   {640, 480, 639, 43},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x=" << c.x);
        Harness h;
        startEntry(h, 5500, c.w, c.h);
        h.mouseMove(c.x, 100);
        EXPECT_EQ(gs.selectedGlyph, c.glyph);
        // Shown alone, lit, on the name's next place.
        EXPECT_EQ(seenAt(h, px(gs.nameX), px(gs.nameY) + 1), (Seen{c.glyph, true}));
        EXPECT_EQ(gs.nameLength, 0);
    }
}

TEST(Typing, GlyphsGoIntoTheNameAndTheRubOutTakesTheLastBack) {
    Harness h;
    startEntry(h, 5500);  // rank 4
    const int y = gs.nameY;
    std::int32_t* name = gs.highScoreTable.names[3];
    type(h, 11);  // A
    type(h, 12);  // B
    EXPECT_EQ(gs.nameLength, 2);
    EXPECT_EQ(gs.nameX, 300);
    EXPECT_EQ(name[0], 11);
    EXPECT_EQ(name[1], 12);
    // Typed glyphs stay; the picker shows the last one again on the next place.
    EXPECT_EQ(textAt(h, 150, y, 3, kBigW), (std::vector<Seen>{{11, true}, {12, true}, {12, true}}));

    type(h, 43);
    EXPECT_EQ(gs.nameLength, 1);
    EXPECT_EQ(gs.nameX, 225);
    EXPECT_EQ(name[1], 10);
    EXPECT_EQ(name[0], 11);
    EXPECT_EQ(textAt(h, 150, y, 3, kBigW), (std::vector<Seen>{{11, true}, {43, true}, {-1, false}}));
    type(h, 43);
    type(h, 43);  // nothing left to rub out
    EXPECT_EQ(gs.nameLength, 0);
    EXPECT_EQ(gs.nameX, 150);
    EXPECT_TRUE(gs.nameEntryActive);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(name[k], 10);
}

// The glyph a character of the tables below stands for: '<' the rub-out mark, '|' the end mark.
std::int32_t glyphOf(char c) {
    if (c == '<') return 43;
    if (c == '|') return 42;
    return glyphs(std::string_view(&c, 1))[0];
}

std::vector<Seen> shown(std::string_view name) {
    std::vector<Seen> out;
    for (size_t k = 0; k < 8; ++k) out.push_back(k < name.size() ? Seen{glyphOf(name[k]), true} : Seen{-1, false});
    for (Seen& s : out)
        if (s.glyph == 10) s = Seen{-1, false};
    return out;
}

// Plays `steps` into the entry: a character is a key ('<' Backspace, '|' Return, ' ' Space),
// "#c" moves the mouse over the picker's glyph for c, '!' clicks where the mouse is. After every
// step the name's row must show the name as it stands; the place of the next glyph the blank a
// key leaves there, or the picker's glyph after a mouse move or click.
void play(Harness& h, std::string_view steps) {
    const int y = gs.nameY;
    bool picker = false;
    int mouseX = 400;
    for (size_t i = 0; i < steps.size(); ++i) {
        const char c = steps[i];
        if (c == '#') {
            mouseX = 23 * glyphOf(steps[++i]) + 11;
            h.mouseMove(mouseX, 400);
            picker = true;
        } else if (c == '!') {
            h.click(mouseX, 400);
            picker = true;
        } else {
            using plat::Key;
            const plat::KeyPress k = c == '<'   ? plat::KeyPress{Key::Backspace, 0, false}
                                     : c == '|' ? plat::KeyPress{Key::Return, 0, false}
                                     : c == ' ' ? plat::KeyPress{Key::Space, 0, false}
                                                : plat::KeyPress{Key::Character, c, false};
            h.form().keyDown(k);
            picker = false;
        }
        if (!gs.nameEntryActive) continue;
        SCOPED_TRACE(::testing::Message() << "after step " << i << " '" << c << "'");
        const std::int32_t* name = gs.highScoreTable.names[gs.newEntryRank - 1];
        std::vector<Seen> want;
        for (int k = 0; k < 8; ++k) {
            const std::int32_t g = k < gs.nameLength ? name[k] : (k == gs.nameLength && picker ? gs.selectedGlyph : 10);
            want.push_back(g == 10 ? Seen{-1, false} : Seen{g, true});
        }
        EXPECT_EQ(textAt(h, 150, y, 8, kBigW), want);
        // A click types what the row shows at the next place.
        if (gs.nameLength < 8) {
            EXPECT_EQ(want[static_cast<size_t>(gs.nameLength)].glyph, gs.selectedGlyph == 10 ? -1 : gs.selectedGlyph);
        }
    }
}

TEST(TypingByKeys, TheRowShowsTheNameItSaves) {
    struct Case {
        const char* steps;
        const char* saved;  // padded with blanks to eight glyphs
        const char* row;    // the name's row when the entry has ended
    };
    const Case cases[] = {
        {"AB<C|", "AC", "AC"},
        {"<<|", "", ""},                      // Backspace with nothing typed
        {"ABC<D|", "ABD", "ABD"},             // Backspace at three glyphs
        {"ABC<<<<|", "", ""},                 // more Backspaces than glyphs
        {"|", "", ""},                        // Return at once: the M the entry opens with goes too
        {"ANN-3.B X", "ANN-3.B", "ANN-3.B"},  // the eighth glyph (the blank) ends it; X is not typed
        {"ZORBLIX9", "ZORBLIX9", "ZORBLIX9"},
        {"#QA|", "A", "A"},         // a key after a mouse move types the key, not Q
        {"AB#Q!|", "ABQ", "ABQ"},   // the mouse after keys types the glyph it shows
        {"AB!C|", "AB C", "AB C"},  // a click before any move types the blank the row shows
        {"A#<!B|", "B", "B"},       // rubbed out by the mouse, typed on with keys
        {"AB#<!|", "A", "A"},       // the row keeps no rub-out mark after Return
        {"#A!!<|", "A", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Harness h;
        startEntry(h, 5500);  // rank 4
        h.advance(700);
        const int y = gs.nameY;
        play(h, c.steps);
        EXPECT_FALSE(gs.nameEntryActive);
        std::string saved = c.saved;
        saved.resize(8, ' ');
        HighScoreRecord want = sampleTable();
        const std::vector<std::int32_t> name = glyphs(saved);
        std::copy(name.begin(), name.end(), want.names[3]);
        for (int e = 8; e > 4; --e) std::copy_n(sampleTable().scores[e - 2], 8, want.scores[e - 1]);
        for (int e = 8; e > 4; --e) std::copy_n(sampleTable().names[e - 2], 8, want.names[e - 1]);
        setScore(want.scores[3], 5500);
        EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(want));
        EXPECT_EQ(textAt(h, 150, y, 8, kBigW), shown(c.row));
    }
}

TEST(TypingByKeys, KeysTypedOnPastTheEighthGlyphAreNotTitleKeys) {
    Harness h;
    startEntry(h, 5500);
    h.advance(700);
    const bool sound = gs.soundOn, music = gs.musicOn;
    play(h, "ABCDEFGHSM");  // S and M would switch the sound and the music on the title
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(gs.soundOn, sound);
    EXPECT_EQ(gs.musicOn, music);
    h.advance(699);
    play(h, "S");  // still typing on
    EXPECT_EQ(gs.soundOn, sound);
    h.advance(700);  // a pause: the next key is the player's, for the title
    play(h, "S");
    EXPECT_NE(gs.soundOn, sound);
}

TEST(Typing, RubOutWithNothingTypedChangesNothing) {
    Harness h;
    startEntry(h, 5500);
    pick(h, 43);
    const Bitmap before = h.canvas();
    const HighScoreRecord table = gs.highScoreTable;
    h.click(23 * 43 + 11, 400);
    EXPECT_EQ(gs.nameLength, 0);
    EXPECT_EQ(gs.nameX, 150);
    EXPECT_TRUE(gs.nameEntryActive);
    EXPECT_EQ(std::memcmp(&table, &gs.highScoreTable, sizeof table), 0);
    int changed = 0;
    for (int yy = 0; yy < gs.H; ++yy)
        for (int xx = 0; xx < gs.W; ++xx) changed += h.pixel(xx, yy) != before.pixel(xx, yy);
    EXPECT_EQ(changed, 0);
}

TEST(Finishing, TheEighthGlyphEndsTheEntryAndSavesIt) {
    Harness h;
    startEntry(h, 5500);  // rank 4
    const int y = gs.nameY;
    for (int g = 20; g < 27; ++g) type(h, g);
    EXPECT_TRUE(gs.nameEntryActive);
    const Bitmap before = h.canvas();
    type(h, 27);
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_TRUE(gs.menuActive);
    EXPECT_TRUE(h.form().demoTimer.enabled());
    EXPECT_EQ(gs.newEntryRank, 4);
    EXPECT_EQ(gs.fontBitmap, &gs.charsetBitmap);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(gs.highScoreTable.names[3][k], 20 + k);
    EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(gs.highScoreTable));
    // The field keeps the entry screen; no ninth place is drawn.
    std::vector<Seen> typed;
    for (int g = 20; g < 28; ++g) typed.push_back({g, true});
    EXPECT_EQ(textAt(h, 150, y, 8, kBigW), typed);
    for (int xx = 750; xx < 768; ++xx) EXPECT_EQ(h.pixel(xx, y + 1), before.pixel(xx, y + 1));
    EXPECT_EQ(textAt(h, (768 - 10 * kBigW) / 2, 10, 10, kBigW), expected(glyphs("HIGH-SCORE"), true));
    // The cursor is back where the mouse is.
    EXPECT_EQ(gs.cursorDrawnX, gs.cursorX);
    EXPECT_EQ(gs.cursorDrawnY, 400);
}

TEST(Finishing, TheEndMarkAtOnceKeepsEightBlanksAndWipesTheMark) {
    Harness h;
    startEntry(h, 9000);  // rank 1
    const int y = gs.nameY;
    pick(h, 42);
    ASSERT_EQ(seenAt(h, 150, y + 1), (Seen{42, true}));
    typeGlyph();  // the click's handler alone: no release follows to draw the cursor
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(gs.cursorDrawnX, gs.cursorX);
    EXPECT_EQ(gs.cursorDrawnY, 400);
    EXPECT_EQ(seenAt(h, 150, y + 1), (Seen{-1, false}));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(gs.highScoreTable.names[0][k], 10);
    const std::string saved = h.readUserFile("highscores.dat");
    ASSERT_EQ(saved.size(), 512u);
    EXPECT_EQ(saved, fileBytes(gs.highScoreTable));
    // Entry 1's first name glyph and its score's units digit, by hand: little-endian, names first.
    EXPECT_EQ(saved.substr(0, 4), std::string("\x0a\0\0\0", 4));
    EXPECT_EQ(saved.substr(256 + 28, 4), std::string("\0\0\0\0", 4));
    EXPECT_EQ(saved.substr(256 + 16, 4), std::string("\x09\0\0\0", 4));
}

TEST(Finishing, TheTitlePanelShowsTheNewRowLitAndKeepsIt) {
    // Through a whole game this time: its panel, with the list lower down, must not show through.
    Harness h;
    h.writeUserFile("highscores.dat", fileBytes(sampleTable()));
    h.startOnMenu();
    gs.charsetBitmap = makeFont(kSmallW, 10);  // short rows: the gaps between them show
    gs.bigCharsetBitmap = makeFont(kBigW, 80);
    h.mouseMove(4 * (gs.buttonX[1] + 5 - 10), gs.buttonY[1] + 5);
    h.click(4 * (gs.buttonX[1] + 5 - 10), gs.buttonY[1] + 5);
    ASSERT_FALSE(gs.menuActive);
    setScore(gs.score, 3500);
    gameOver();
    ASSERT_EQ(gs.newEntryRank, 6);
    type(h, 42);
    Bitmap plain;
    ASSERT_TRUE(plain.loadFromFile(gs.scorePanelFile, nullptr));
    for (int y = 190; y < 650; y += 60)
        EXPECT_EQ(h.pixel(gs.H + (gs.W / 4 - 8 * kSmallW) / 2, y + 1), plain.pixel((gs.W / 4 - 8 * kSmallW) / 2, y + 1))
            << y;
    const int panelX = gs.H + (gs.W / 4 - 8 * kSmallW) / 2;
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::int32_t> name(gs.highScoreTable.names[i - 1], gs.highScoreTable.names[i - 1] + 8);
        std::vector<std::int32_t> score(gs.highScoreTable.scores[i - 1], gs.highScoreTable.scores[i - 1] + 8);
        EXPECT_EQ(textAt(h, panelX, 90 + 60 * i, 8, kSmallW), expected(name, i == 6));
        EXPECT_EQ(textAt(h, panelX, 120 + 60 * i, 8, kSmallW), expected(score, i == 6));
    }
    // Stored as the clean panel, so a restore shows the list; the buttons are not part of it.
    EXPECT_EQ(gs.scorePanelBitmap.pixel(panelX - gs.H, 120 + 60 * 6 + 1), inkOf(0) | 0x4080u);
    for (int n : {1, 2, 3, 5, 7, 8})
        EXPECT_EQ(h.pixel(gs.H + gs.buttonX[n] + 40, gs.buttonY[n] + 2),
                  gs.buttonBitmap[static_cast<size_t>(n)][1].pixel(40, 2))
            << n;
}

TEST(Saving, AFailedSaveKeepsTheTableAndTheGameGoesOn) {
    Harness h;
    startEntry(h, 9000);
    // A directory where the file should be: no file can be put in its place, even by root.
    std::filesystem::remove(h.userDir() / "highscores.dat");
    std::filesystem::create_directory(h.userDir() / "highscores.dat");
    ::testing::internal::CaptureStderr();
    type(h, 42);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_TRUE(gs.menuActive);
    EXPECT_EQ(gs.newEntryRank, 1);
    EXPECT_EQ(gs.highScoreTable.scores[0][4], 9);
    EXPECT_NE(err.find("high scores"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(std::filesystem::is_directory(h.userDir() / "highscores.dat"));
    // The next save, once the way is clear, writes the whole table.
    std::filesystem::remove(h.userDir() / "highscores.dat");
    EXPECT_TRUE(saveHighScores());
    EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(gs.highScoreTable));
}

TEST(Saving, AReadOnlyDirectoryFailsQuietlyAndLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    Harness h;
    h.writeUserFile("highscores.dat", fileBytes(sampleTable()));
    h.startOnMenu();
    setScore(gs.score, 9000);
    gs.menuActive = false;
    startNameEntry();
    ::chmod(h.userDir().c_str(), 0555);
    ::testing::internal::CaptureStderr();
    type(h, 42);
    ::testing::internal::GetCapturedStderr();
    ::chmod(h.userDir().c_str(), 0755);
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(sampleTable()));
}

TEST(Saving, AFileRemovedSinceStartupIsMadeAgain) {
    Harness h;
    startEntry(h, 2500);
    ASSERT_TRUE(h.userFileExists("highscores.dat"));
    std::filesystem::remove(h.userDir() / "highscores.dat");
    type(h, 42);
    EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(gs.highScoreTable));
    // Nothing else is left in the player's directory by the save.
    for (const auto& e : std::filesystem::directory_iterator(h.userDir()))
        EXPECT_TRUE(e.path().filename() == "highscores.dat" || e.path().filename() == "levels.dat") << e.path();
}

// The table with an entry of eight times `glyph` scoring `score` put in at `rank`, the rest moved down.
HighScoreRecord withEntry(HighScoreRecord t, int rank, std::int32_t glyph, int score) {
    for (int e = 7; e >= rank; --e) {
        std::copy_n(t.names[e - 1], 8, t.names[e]);
        std::copy_n(t.scores[e - 1], 8, t.scores[e]);
    }
    std::fill_n(t.names[rank - 1], 8, glyph);
    setScore(t.scores[rank - 1], score);
    return t;
}

// Makes highscores.dat unreadable to the game; `mend` puts the old table back within reach.
struct Unreadable {
    const char* name;
    bool sinceStartup;
    std::function<void(const fs::path&)> spoil, mend;
};

const Unreadable kUnreadable[] = {
    {"ModeZeroSinceStartup", true, [](const fs::path& p) { fs::permissions(p, fs::perms::none); },
     [](const fs::path& p) { fs::permissions(p, static_cast<fs::perms>(0644)); }},
    {"FifoSinceTheEntryBegan", false,
     [](const fs::path& p) {
         fs::rename(p, p.string() + ".aside");
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
     },
     [](const fs::path& p) {
         fs::remove(p);
         fs::rename(p.string() + ".aside", p);
     }},
};

class UnreadableHighScores : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableHighScores, AreNotOverwrittenAndTheNewEntryWaitsForTheNextSave) {
    const Unreadable& c = GetParam();
    Harness h;
    const fs::path file = h.userDir() / "highscores.dat";
    h.writeUserFile("highscores.dat", fileBytes(sampleTable()));
    std::optional<FileModesApply> modes(std::in_place);
    if (c.sinceStartup) {
        c.spoil(file);
        if (std::ifstream(file)) GTEST_SKIP() << "file modes are not enforced here";
    }
    startEntry(h, 5500);
    const int rank = gs.newEntryRank;
    if (!c.sinceStartup) c.spoil(file);
    const fs::file_status before = fs::symlink_status(file);
    ::testing::internal::CaptureStderr();
    type(h, 42);
    const std::string err = ::testing::internal::GetCapturedStderr();
    modes.reset();
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_NE(err.find("high scores not saved"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // The file is as it was, mode and all.
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    EXPECT_EQ(fs::symlink_status(file).permissions(), before.permissions());
    // The new entry stays in the table in memory.
    EXPECT_EQ(gs.newEntryRank, rank);
    EXPECT_EQ(std::vector<std::int32_t>(gs.highScoreTable.scores[rank - 1], gs.highScoreTable.scores[rank - 1] + 8),
              digitsOf(5500));
    // Once the old table can be read again, the next save ranks the entry into it: nothing lost.
    c.mend(file);
    EXPECT_TRUE(saveHighScores());
    EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(withEntry(sampleTable(), 4, 10, 5500)));
    EXPECT_EQ(gs.newEntryRank, 4);
}

INSTANTIATE_TEST_SUITE_P(Saving, UnreadableHighScores, testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

// What lies at highscores.dat before start-up, what happens to it before the save, and the
// table the save must leave where the data lies.
struct KeptOnDisk {
    const char* name;
    std::function<fs::path(Harness&)> layOut;  // returns the file that holds the table
    std::function<void(Harness&)> meanwhile;
    std::function<HighScoreRecord()> saved;
    int rank;
};

const KeptOnDisk kKeptOnDisk[] = {
    {"SymlinkIsFollowedToItsTarget",
     [](Harness& h) {
         fs::create_directory(h.userDir() / "keep");
         std::ofstream(h.userDir() / "keep" / "scores.dat", std::ios::binary) << fileBytes(sampleTable());
         fs::permissions(h.userDir() / "keep" / "scores.dat", static_cast<fs::perms>(0640));
         fs::create_symlink("keep/scores.dat", h.userDir() / "highscores.dat");
         return h.userDir() / "keep" / "scores.dat";
     },
     [](Harness&) {}, [] { return withEntry(sampleTable(), 4, 10, 5500); }, 4},
    {"ModeIsKept",
     [](Harness& h) {
         h.writeUserFile("highscores.dat", fileBytes(sampleTable()));
         fs::permissions(h.userDir() / "highscores.dat", static_cast<fs::perms>(0600));
         return h.userDir() / "highscores.dat";
     },
     [](Harness&) {}, [] { return withEntry(sampleTable(), 4, 10, 5500); }, 4},
    {"AnotherCopySavedSinceStartup",
     [](Harness& h) {
         h.writeUserFile("highscores.dat", fileBytes(sampleTable()));
         return h.userDir() / "highscores.dat";
     },
     [](Harness& h) { h.writeUserFile("highscores.dat", fileBytes(withEntry(sampleTable(), 3, 12, 6500))); },
     [] { return withEntry(withEntry(sampleTable(), 3, 12, 6500), 5, 10, 5500); }, 5},
};

class SavedHighScores : public testing::TestWithParam<KeptOnDisk> {};

TEST_P(SavedHighScores, KeepWhatIsOnDisk) {
    const KeptOnDisk& c = GetParam();
    Harness h;
    const fs::path file = h.userDir() / "highscores.dat";
    const fs::path holder = c.layOut(h);
    const bool link = fs::is_symlink(file);
    const fs::perms mode = fs::status(holder).permissions();
    startEntry(h, 5500);
    c.meanwhile(h);
    type(h, 42);
    std::ifstream in(holder, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, fileBytes(c.saved()));
    EXPECT_EQ(fs::is_symlink(file), link);
    EXPECT_EQ(fs::status(holder).permissions(), mode);
    // The game goes on with the table as saved, its own entry lit where it now stands.
    EXPECT_EQ(fileBytes(gs.highScoreTable), bytes);
    EXPECT_EQ(gs.newEntryRank, c.rank);
}

INSTANTIATE_TEST_SUITE_P(Saving, SavedHighScores, testing::ValuesIn(kKeptOnDisk),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Saving, WaitsForAnotherCopySavingAtTheSameMomentAndKeepsItsEntry) {
    Harness h;
    startEntry(h, 5500);
    pick(h, 42);
    const fs::path file = h.userDir() / "highscores.dat";
    // The other copy holds the file's lock while it saves: ours, begun meanwhile, waits for it
    // (a copy holds it for one read and one write) and then merges into what it left.
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::thread finish([] { typeGlyph(); });
    const HighScoreRecord theirs = withEntry(sampleTable(), 3, 12, 6500);
    h.writeUserFile("theirs.new", fileBytes(theirs));
    fs::rename(h.userDir() / "theirs.new", file);
    ::close(other);
    finish.join();
    EXPECT_EQ(h.readUserFile("highscores.dat"), fileBytes(withEntry(theirs, 5, 10, 5500)));
}

}  // namespace
