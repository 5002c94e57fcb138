// The level editor window: layout, palette, painting cells into levels.dat, level paging, the
// preview, damaged records and failed writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <unistd.h>

#include "editor/editor_window.h"
#include "fake_disk.h"
#include "harness.h"
#include "platform/paths.h"
#include "playfield/scoring.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kRec = sizeof(LevelRecord);

struct Brick {
    int c, r, kind, hits, points;
};

LevelRecord levelWith(std::initializer_list<Brick> bricks) {
    LevelRecord rec{};
    for (const Brick& b : bricks) {
        rec.brickKind[b.c][b.r] = b.kind;
        rec.brickHits[b.c][b.r] = b.hits;
        if (b.c < 12 && b.r < 20)
            for (int d = 7, p = b.points; d >= 0; --d, p /= 10) rec.brickScore[b.c][b.r][d] = p % 10;
    }
    return rec;
}

std::string bytesOf(const std::vector<LevelRecord>& levels) {
    return std::string(reinterpret_cast<const char*>(levels.data()), levels.size() * kRec);
}

std::int32_t int32At(const std::string& bytes, size_t offset) {
    if (offset + 4 > bytes.size()) return INT32_MIN;
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Offsets inside one record, as levels.dat lays it out.
size_t kindAt(int c, int r) { return static_cast<size_t>((c * 25 + r) * 4); }
size_t hitsAt(int c, int r) { return 1300 + kindAt(c, r); }
size_t digitAt(int c, int r, int d) { return static_cast<size_t>(2600 + ((c * 20 + r) * 8 + d) * 4); }

// Column 12, row 24 is never a brick: the editor keeps it 0, so a value poked there on disk
// survives exactly as long as the editor does not write the record.
constexpr size_t kSentinel = (12 * 25 + 24) * 4;

// The game started on the title menu, with the editor window created as the program block does.
struct Editor : Harness {
    std::unique_ptr<EditorWindow> own;

    explicit Editor(const std::optional<std::string>& levels) {
        if (levels) writeUserFile("levels.dat", *levels);
        start();
        form().testTimer.setEnabled(false);
        form().demoTimer.setEnabled(true);
        if (!gs.Form2) own = std::make_unique<EditorWindow>();
    }
    ~Editor() { own.reset(); }

    EditorWindow& ed() { return *gs.Form2; }
    plat::Form& win() { return static_cast<plat::Form&>(*gs.Form2); }
    void open() {
        showEditor();
        plat::app().processPending();
    }
    void move(int x, int y) {
        win().mouseMove(x, y);
        plat::app().processPending();
    }
    void down(int x, int y) {
        win().mouseDown(plat::MouseButton::Left, x, y);
        plat::app().processPending();
    }
    void up(int x, int y) {
        win().mouseUp(plat::MouseButton::Left, x, y);
        plat::app().processPending();
    }
    void clickAt(int x, int y) {
        move(x, y);
        down(x, y);
        up(x, y);
    }
    // A click in the middle of a control (the upper or lower half of an up-down).
    void press(plat::Control& c, int dy = 0) {
        const plat::Rect r = c.formBounds();
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy);
    }
    void upArrow(plat::UpDown& u, int times = 1) {
        for (int i = 0; i < times; ++i) press(u, -u.height() / 4);
    }
    // Points at a cell and clicks it.
    void paint(int c, int r) { clickAt(c * 40 + 13, r * 20 + 7); }
    void selectKind(int kind) {
        while (gs.editKind != kind) press(ed().nextBrickButton);
    }
    std::string file() { return readUserFile("levels.dat"); }
    void poke(size_t offset, std::int32_t v) {
        std::fstream f(userDir() / "levels.dat", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(reinterpret_cast<const char*>(&v), 4);
    }
    // Whether the cell of levelImage shows the editor picture of `kind`, pixel for pixel.
    bool cellShows(int c, int r, int kind) {
        const plat::Bitmap& pic = gs.editBrickBitmap[static_cast<size_t>(kind)];
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (ed().levelImage.canvas().pixel(c * 40 + x, r * 20 + y) != pic.pixel(x, y)) return false;
        return true;
    }
    std::vector<std::string> scoreCaptions() {
        std::vector<std::string> s;
        for (int n = 2; n <= 7; ++n) s.push_back(ed().scoreLabel(n).caption());
        return s;
    }
};

TEST(EditorWindow, LayoutAsDesigned) {
    Editor e(bytesOf({LevelRecord{}}));
    EditorWindow& f = e.ed();
    EXPECT_EQ(f.clientWidth(), 640);
    EXPECT_EQ(f.clientHeight(), 480);
    EXPECT_TRUE(f.borderless);
    EXPECT_TRUE(f.centred);
    EXPECT_EQ(f.caption, "Zorblix — Level Editor");
    EXPECT_FALSE(f.visible());

    EXPECT_EQ(f.Panel1.bounds(), (plat::Rect{0, 0, 480, 480}));
    EXPECT_EQ(f.Panel1.color, plat::rgb(0, 0, 0));
    EXPECT_FALSE(f.Panel1.bevel);
    EXPECT_EQ(f.levelImage.parent(), &f.Panel1);
    EXPECT_EQ(f.levelImage.bounds(), (plat::Rect{0, 0, 481, 481}));
    EXPECT_EQ(f.levelImage.canvas().width(), 481);
    EXPECT_EQ(f.brkImage.bounds(), (plat::Rect{535, 112, 585, 137}));

    struct ButtonCase {
        plat::Button* b;
        plat::Rect at;
        const char* caption;
        bool enabled;
    };
    for (const ButtonCase& c : {ButtonCase{&f.prevLevelButton, {488, 40, 513, 65}, "<<", false},
                                ButtonCase{&f.nextLevelButton, {608, 40, 633, 65}, ">>", true},
                                ButtonCase{&f.prevBrickButton, {488, 112, 513, 137}, "<<", true},
                                ButtonCase{&f.nextBrickButton, {608, 112, 633, 137}, ">>", true},
                                ButtonCase{&f.Button1, {488, 184, 513, 209}, "<<", true},
                                ButtonCase{&f.Button2, {608, 184, 633, 209}, ">>", true},
                                ButtonCase{&f.OkayButton, {528, 448, 603, 473}, "Okay", true}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.b->bounds(), c.at);
        EXPECT_EQ(c.b->caption(), c.caption);
        EXPECT_EQ(c.b->enabled(), c.enabled);
    }
    EXPECT_EQ(f.OkayButton.fontPx, 16);

    struct LabelCase {
        plat::Label* l;
        int x, y;
        const char* caption;
    };
    for (const LabelCase& c : {LabelCase{&f.Label4, 520, 8, "LEVEL:"}, LabelCase{&f.levelLabel, 536, 40, "1"},
                               LabelCase{&f.Label2, 520, 80, "BRICK:"}, LabelCase{&f.Label1, 528, 152, "HITS:"},
                               LabelCase{&f.hitsLabel, 536, 184, "1"}, LabelCase{&f.Label3, 520, 224, "SCORE:"},
                               LabelCase{&f.ScoreLabel2, 496, 256, "0"}, LabelCase{&f.ScoreLabel3, 520, 256, "0"},
                               LabelCase{&f.ScoreLabel4, 544, 256, "0"}, LabelCase{&f.ScoreLabel5, 568, 256, "0"},
                               LabelCase{&f.ScoreLabel6, 592, 256, "1"}, LabelCase{&f.ScoreLabel7, 616, 256, "0"}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.l->left(), c.x);
        EXPECT_EQ(c.l->top(), c.y);
        EXPECT_EQ(c.l->caption(), c.caption);
        EXPECT_EQ(c.l->fontPx, 24);
        // Headings in the title's gold, values in the light ink.
        const bool heading = c.caption[0] >= 'A' && c.caption[0] <= 'Z';
        EXPECT_EQ(c.l->textColor, heading ? plat::theme::gold : plat::theme::text);
    }

    for (int n = 2; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const plat::UpDown& u = f.upDown(n);
        const int x = 496 + 24 * (n - 2);
        EXPECT_EQ(u.bounds(), (plat::Rect{x, 288, x + 16, 312}));
        EXPECT_EQ(u.min, 0);
        EXPECT_EQ(u.max, n % 2 == 0 ? 9 : 100);
        EXPECT_EQ(u.position(), n == 6 ? 1 : 0);
    }
}

TEST(EditorWindow, ShowingItLeavesTheMenuAndOkayReturnsToIt) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}});
    const LevelRecord two = levelWith({{11, 19, 2, 2, 100}});
    Editor e(bytesOf({one, two}));
    e.open();
    EXPECT_FALSE(e.form().visible());
    EXPECT_FALSE(e.form().demoTimer.enabled());
    EXPECT_TRUE(e.ed().visible());
    EXPECT_TRUE(e.ed().levelFile.isOpen());
    e.press(e.ed().nextLevelButton);

    e.press(e.ed().OkayButton);
    EXPECT_FALSE(e.ed().visible());
    EXPECT_FALSE(e.ed().levelFile.isOpen());
    EXPECT_TRUE(e.form().visible());
    EXPECT_TRUE(e.form().demoTimer.enabled());
    EXPECT_EQ(gs.levelData.brickKind[11][19], 2);  // the level last shown stays in memory
    EXPECT_EQ(e.file(), bytesOf({one, two}));
}

TEST(EditorWindow, OpensOnLevelOneWithKindThreeAndThePaletteDefaults) {
    Editor e(bytesOf({levelWith({{0, 0, 1, 4, 200}, {5, 7, 9, 0, 1000}, {11, 19, 8, 1, 60}}), LevelRecord{}}));
    e.open();
    EditorWindow& f = e.ed();
    EXPECT_EQ(gs.editLevel, 1);
    EXPECT_EQ(gs.editKind, 3);
    EXPECT_FALSE(f.prevLevelButton.enabled());
    EXPECT_TRUE(f.nextLevelButton.enabled());
    EXPECT_EQ(f.levelLabel.caption(), "1");
    EXPECT_TRUE(e.cellShows(0, 0, 1));
    EXPECT_TRUE(e.cellShows(5, 7, 9));
    EXPECT_TRUE(e.cellShows(11, 19, 8));
    EXPECT_TRUE(e.cellShows(4, 4, 0));
    EXPECT_EQ(f.levelImage.canvas().pixel(200, 430), 0u);  // rows 20..23 are not bricks: black
    EXPECT_EQ(f.statusText(), "");

    // Each kind of the palette, as the hit label and the score digits show it.
    struct Palette {
        int kind;
        const char* hits;
        std::vector<std::string> digits;  // digits 2..7
    };
    const Palette table[] = {{4, "1", {"0", "0", "0", "0", "2", "0"}}, {5, "1", {"0", "0", "0", "0", "3", "0"}},
                             {6, "1", {"0", "0", "0", "0", "4", "0"}}, {7, "1", {"0", "0", "0", "0", "5", "0"}},
                             {8, "1", {"0", "0", "0", "0", "6", "0"}}, {9, "0", {"0", "0", "1", "0", "0", "0"}},
                             {0, "0", {"0", "0", "0", "0", "0", "0"}}, {1, "4", {"0", "0", "0", "2", "0", "0"}},
                             {2, "2", {"0", "0", "0", "1", "0", "0"}}, {3, "1", {"0", "0", "0", "0", "1", "0"}}};
    for (const Palette& p : table) {
        SCOPED_TRACE(p.kind);
        e.press(f.nextBrickButton);
        ASSERT_EQ(gs.editKind, p.kind);
        EXPECT_EQ(f.hitsLabel.caption(), p.hits);
        EXPECT_EQ(e.scoreCaptions(), p.digits);
        for (int n = 2; n <= 7; ++n) EXPECT_EQ(std::to_string(f.upDown(n).position()), p.digits[size_t(n - 2)]);
        // The palette picture, stretched to 50 x 25: its corners are the brick's corners.
        const plat::Bitmap& pic = gs.editBrickBitmap[static_cast<size_t>(p.kind)];
        EXPECT_EQ(f.brkImage.canvas().pixel(0, 0), pic.pixel(0, 0));
        EXPECT_EQ(f.brkImage.canvas().pixel(49, 24), pic.pixel(39, 19));
    }
    // Kind 9's digit 4 (thousands) is not one of the six digits shown.
    EXPECT_EQ(gs.kindScore[9][4], 1);
}

TEST(EditorWindow, AMissingLevelFileIsCreatedEmptyAndItsFirstBrickWritesRecordOne) {
    Editor e(std::nullopt);
    ASSERT_FALSE(e.userFileExists("levels.dat"));
    e.open();
    ASSERT_TRUE(e.userFileExists("levels.dat"));
    EXPECT_EQ(e.file().size(), 0u);
    EXPECT_FALSE(e.ed().nextLevelButton.enabled());
    EXPECT_TRUE(e.cellShows(0, 0, 0));
    EXPECT_EQ(e.ed().statusText(), "");
    e.paint(3, 4);
    const std::string bytes = e.file();
    ASSERT_EQ(bytes.size(), kRec);
    EXPECT_EQ(int32At(bytes, kindAt(3, 4)), 3);
    EXPECT_TRUE(e.ed().nextLevelButton.enabled());
}

TEST(EditorWindow, AChosenLevelFileIsCreatedAndEditedAndThePlayersOwnIsLeftAlone) {
    const std::string own = bytesOf({levelWith({{2, 2, 5, 1, 30}})});
    Editor e(own);
    const std::filesystem::path chosen = e.userDir() / "set" / "new.dat";
    std::filesystem::create_directories(chosen.parent_path());
    plat::setLevelsFile(chosen.string());
    e.open();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(std::filesystem::file_size(chosen), 0u);
    EXPECT_TRUE(e.cellShows(2, 2, 0));
    e.paint(3, 4);
    std::ifstream in(chosen, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), kRec);
    EXPECT_EQ(int32At(bytes, kindAt(3, 4)), 3);
    EXPECT_EQ(e.file(), own);
}

TEST(EditorCells, PlacedBricksLandInTheRecordAtTheirOffsets) {
    const LevelRecord first = levelWith({{2, 2, 5, 1, 30}});
    Editor e(bytesOf({first, LevelRecord{}}));
    e.open();
    e.press(e.ed().nextLevelButton);  // level 2: record 1 of the file
    ASSERT_EQ(gs.editLevel, 2);

    struct Case {
        int c, r, kind;
        int hits;
        std::array<int, 8> digits;
    };
    const Case table[] = {{0, 0, 1, 4, {0, 0, 0, 0, 0, 2, 0, 0}},
                          {11, 19, 9, 0, {0, 0, 0, 0, 1, 0, 0, 0}},
                          {5, 7, 2, 2, {0, 0, 0, 0, 0, 1, 0, 0}},
                          {11, 0, 8, 1, {0, 0, 0, 0, 0, 0, 6, 0}},
                          {0, 19, 4, 1, {0, 0, 0, 0, 0, 0, 2, 0}}};
    for (const Case& c : table) {
        e.selectKind(c.kind);
        e.paint(c.c, c.r);
    }
    const std::string bytes = e.file();
    ASSERT_EQ(bytes.size(), 2 * kRec);
    EXPECT_EQ(bytes.substr(0, kRec), bytesOf({first}));
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.c << "," << c.r);
        EXPECT_TRUE(e.cellShows(c.c, c.r, c.kind));
        EXPECT_EQ(int32At(bytes, kRec + kindAt(c.c, c.r)), c.kind);
        EXPECT_EQ(int32At(bytes, kRec + hitsAt(c.c, c.r)), c.hits);
        for (int d = 0; d < 8; ++d) EXPECT_EQ(int32At(bytes, kRec + digitAt(c.c, c.r, d)), c.digits[size_t(d)]) << d;
    }
    // Nothing else of the record changed: five kinds, four non-zero hits, one digit each.
    int nonZero = 0;
    for (size_t off = kRec; off < 2 * kRec; off += 4) nonZero += int32At(bytes, off) != 0;
    EXPECT_EQ(nonZero, 5 + 4 + 5);
}

TEST(EditorCells, KindZeroEmptiesACellCompletely) {
    Editor e(bytesOf({levelWith({{6, 9, 4, 7, 12345678}})}));
    e.open();
    ASSERT_TRUE(e.cellShows(6, 9, 4));
    e.selectKind(0);
    e.paint(6, 9);
    const std::string bytes = e.file();
    EXPECT_EQ(int32At(bytes, kindAt(6, 9)), 0);
    EXPECT_EQ(int32At(bytes, hitsAt(6, 9)), 0);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(int32At(bytes, digitAt(6, 9, d)), 0) << d;
    EXPECT_EQ(bytes, bytesOf({LevelRecord{}}));
    EXPECT_TRUE(e.cellShows(6, 9, 0));
}

TEST(EditorCells, ACellOfTheSelectedKindIsNotWrittenEvenAfterThePaletteChanged) {
    Editor e(bytesOf({levelWith({{2, 3, 3, 1, 10}})}));
    e.open();
    e.press(e.ed().Button2);  // kind 3 now gives 2 hits
    e.upArrow(e.ed().UpDown7);
    ASSERT_EQ(gs.kindHits[3], 2);
    e.poke(kSentinel, 0x5a5a5a5a);
    const std::string before = e.file();
    e.paint(2, 3);
    EXPECT_EQ(e.file(), before);
    EXPECT_EQ(gs.levelData.brickHits[2][3], 1);
    EXPECT_EQ(gs.levelData.brickScore[2][3][7], 0);
    // A cell that does change is written, and the whole record with it.
    e.paint(2, 4);
    const std::string after = e.file();
    EXPECT_EQ(int32At(after, kSentinel), 0);
    EXPECT_EQ(int32At(after, hitsAt(2, 4)), 2);
    EXPECT_EQ(int32At(after, digitAt(2, 4, 7)), 1);
    EXPECT_EQ(int32At(after, hitsAt(2, 3)), 1);
}

TEST(EditorCells, DraggingPaintsEveryCellCrossedAndWritesOncePerChange) {
    Editor e(bytesOf({levelWith({{3, 0, 3, 1, 10}})}));
    e.open();
    struct Step {
        const char* what;
        char action;  // m move, d press, u release
        int x, y;
        bool writes;
    };
    const Step steps[] = {
        {"hover, no button", 'm', 5, 5, false},
        {"press", 'd', 5, 5, false},
        {"held in the pressed cell", 'm', 6, 6, true},
        {"same cell again", 'm', 30, 15, false},
        {"next cell right", 'm', 45, 5, true},
        {"still there", 'm', 79, 19, false},
        {"next cell", 'm', 85, 5, true},
        {"one below", 'm', 85, 25, true},
        {"a cell already of the kind", 'm', 125, 5, false},
        {"back over a painted cell", 'm', 45, 5, false},
        {"below the brick rows", 'm', 45, 410, false},
        {"out of the window under the press", 'm', 700, -40, false},
        {"back in", 'm', 170, 50, true},
        {"release", 'u', 170, 50, false},
        {"moving without a button", 'm', 210, 50, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        e.poke(kSentinel, 0x5a5a5a5a);
        if (s.action == 'm') e.move(s.x, s.y);
        else if (s.action == 'd') e.down(s.x, s.y);
        else e.up(s.x, s.y);
        EXPECT_EQ(int32At(e.file(), kSentinel) != 0x5a5a5a5a, s.writes);
    }
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 0}, {4, 2}}) {
        EXPECT_EQ(gs.levelData.brickKind[c][r], 3) << c << "," << r;
        EXPECT_TRUE(e.cellShows(c, r, 3)) << c << "," << r;
    }
    EXPECT_EQ(gs.levelData.brickKind[5][2], 0);
    EXPECT_EQ(gs.levelData.brickKind[1][1], 0);
}

TEST(EditorLevels, PastTheLastLevelComesAnEmptyOneThatJoinsTheFileWithItsFirstBrick) {
    const LevelRecord one = levelWith({{1, 1, 1, 4, 200}});
    const LevelRecord two = levelWith({{2, 2, 2, 2, 100}});
    Editor e(bytesOf({one, two}));
    e.open();
    EditorWindow& f = e.ed();
    struct Step {
        plat::Button* button;
        int level;
        bool prevOn, nextOn;
        int shownCol;  // the column whose cell (col, col) shows the level's brick; -1: empty level
    };
    const Step steps[] = {{&f.nextLevelButton, 2, true, true, 2},   {&f.nextLevelButton, 3, true, false, -1},
                          {&f.nextLevelButton, 3, true, false, -1},  // disabled: the click does nothing
                          {&f.prevLevelButton, 2, true, true, 2},   {&f.prevLevelButton, 1, false, true, 1},
                          {&f.prevLevelButton, 1, false, true, 1},  {&f.nextLevelButton, 2, true, true, 2},
                          {&f.nextLevelButton, 3, true, false, -1}};
    for (const Step& s : steps) {
        e.press(*s.button);
        SCOPED_TRACE(s.level);
        EXPECT_EQ(gs.editLevel, s.level);
        EXPECT_EQ(f.levelLabel.caption(), std::to_string(s.level));
        EXPECT_EQ(f.prevLevelButton.enabled(), s.prevOn);
        EXPECT_EQ(f.nextLevelButton.enabled(), s.nextOn);
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(e.cellShows(c, c, c), c == s.shownCol) << c;
        EXPECT_EQ(e.file().size(), 2 * kRec);
    }
    // The first brick of the new level adds it to the file and lets ">>" go on.
    e.paint(7, 7);
    EXPECT_EQ(e.file(), bytesOf({one, two, levelWith({{7, 7, 3, 1, 10}})}));
    EXPECT_TRUE(f.nextLevelButton.enabled());
    e.press(f.nextLevelButton);
    EXPECT_EQ(gs.editLevel, 4);
    EXPECT_FALSE(f.nextLevelButton.enabled());
    EXPECT_TRUE(e.cellShows(7, 7, 0));
    EXPECT_EQ(e.file().size(), 3 * kRec);
}

TEST(EditorPalette, HitsAndScoreControlsAreOffExactlyForTheEmptyKind) {
    Editor e(bytesOf({LevelRecord{}}));
    e.open();
    EditorWindow& f = e.ed();
    auto controlsOn = [&f](bool on) {
        bool all = f.Button1.enabled() == on && f.Button2.enabled() == on;
        for (int n = 2; n <= 7; ++n) all = all && f.upDown(n).enabled() == on;
        return all;
    };
    EXPECT_TRUE(controlsOn(true));
    struct Step {
        plat::Button* button;
        int kind;
        bool on;
    };
    const Step steps[] = {{&f.prevBrickButton, 2, true}, {&f.prevBrickButton, 1, true},  {&f.prevBrickButton, 0, false},
                          {&f.prevBrickButton, 9, true}, {&f.nextBrickButton, 0, false}, {&f.nextBrickButton, 1, true},
                          {&f.prevBrickButton, 0, false}};
    for (const Step& s : steps) {
        e.press(*s.button);
        SCOPED_TRACE(s.kind);
        EXPECT_EQ(gs.editKind, s.kind);
        EXPECT_TRUE(controlsOn(s.on));
    }
    // Disabled, they ignore clicks.
    e.press(f.Button2);
    e.upArrow(f.UpDown6);
    EXPECT_EQ(gs.kindHits[0], 0);
    EXPECT_EQ(gs.kindScore[0][6], 0);

    // Closed with kind 0 selected and the palette changed, the editor opens on kind 3 again.
    gs.kindHits[3] = 8;
    e.press(f.OkayButton);
    e.open();
    EXPECT_EQ(gs.editKind, 3);
    EXPECT_TRUE(controlsOn(true));
    EXPECT_EQ(f.hitsLabel.caption(), "1");
    EXPECT_EQ(gs.kindHits[3], 1);
}

TEST(EditorPalette, HitsStopAtZeroAndHaveNoUpperLimit) {
    Editor e(bytesOf({LevelRecord{}}));
    e.open();
    EditorWindow& f = e.ed();
    e.selectKind(9);  // 0 hits by default
    e.press(f.Button1);
    EXPECT_EQ(gs.kindHits[9], 0);
    EXPECT_EQ(f.hitsLabel.caption(), "0");
    for (int i = 0; i < 150; ++i) e.press(f.Button2);
    EXPECT_EQ(gs.kindHits[9], 150);
    EXPECT_EQ(f.hitsLabel.caption(), "150");
    e.press(f.Button1);
    EXPECT_EQ(f.hitsLabel.caption(), "149");
    e.paint(0, 0);
    EXPECT_EQ(int32At(e.file(), hitsAt(0, 0)), 149);
}

TEST(EditorPalette, OddScoreDigitsGoToOneHundredAndTheGameScoresThemSo) {
    Editor e(bytesOf({LevelRecord{}}));
    e.open();
    EditorWindow& f = e.ed();
    e.upArrow(f.UpDown3, 105);
    EXPECT_EQ(f.UpDown3.position(), 100);
    EXPECT_EQ(f.ScoreLabel3.caption(), "100");
    // Set smaller so that it does not run into the next digit, which stands 24 pixels on.
    EXPECT_LE(f.ScoreLabel3.formBounds().right, f.ScoreLabel4.left());
    EXPECT_GT(f.ScoreLabel3.formBounds().right, f.ScoreLabel3.left());
    e.upArrow(f.UpDown2, 12);
    EXPECT_EQ(f.ScoreLabel2.caption(), "9");
    EXPECT_EQ(f.ScoreLabel2.fontPx, 24);
    e.paint(4, 4);
    EXPECT_EQ(int32At(e.file(), digitAt(4, 4, 3)), 100);
    EXPECT_EQ(int32At(e.file(), digitAt(4, 4, 2)), 9);

    // Destroyed in play, the brick's digits go to the score: 9 x 100000 + 100 x 10000 + 10.
    e.press(f.OkayButton);
    increaseScore(gs.levelData.brickScore[4][4]);
    const std::array<std::int32_t, 8> want = {0, 1, 9, 0, 0, 0, 1, 0};
    EXPECT_TRUE(std::equal(want.begin(), want.end(), gs.score));
}

TEST(EditorPreview, FollowsThePointerOverTheBrickRowsOnly) {
    Editor e(bytesOf({levelWith({{1, 1, 9, 0, 1000}})}));
    e.open();
    EditorWindow& f = e.ed();
    const plat::Rect gap{482, 330, 484, 332};  // the window's own area between grid and buttons
    struct Step {
        const char* what;
        int x, y;
        int previewC, previewR;  // cell expected to show kind 3; -1: none
    };
    const Step steps[] = {
        {"over an empty cell", 50, 30, 1, 1},   {"over a brick", 45, 25, 1, 1},
        {"to the next cell", 100, 30, 2, 1},    {"onto row 19", 100, 395, 2, 19},
        {"onto row 20", 100, 405, -1, -1},      {"onto row 23", 200, 475, -1, -1},
        {"back onto the bricks", 50, 25, 1, 1}, {"out to the window", gap.left, gap.top, -1, -1},
        {"back onto the bricks", 50, 25, 1, 1}, {"straight onto a button", 500, 120, -1, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        e.move(s.x, s.y);
        for (int c = 0; c <= 3; ++c)
            for (int r : {0, 1, 2, 19}) {
                const int stored = gs.levelData.brickKind[c][r];
                const bool preview = c == s.previewC && r == s.previewR;
                EXPECT_TRUE(e.cellShows(c, r, preview ? 3 : stored)) << c << "," << r;
            }
        // Below the brick rows nothing is ever drawn.
        for (int y = 400; y < 480; y += 7)
            for (int x = 0; x < 480; x += 11) ASSERT_EQ(f.levelImage.canvas().pixel(x, y), 0u) << x << "," << y;
    }
    EXPECT_EQ(e.file(), bytesOf({levelWith({{1, 1, 9, 0, 1000}})}));
}

TEST(EditorDamage, KindsOutsideThePaletteShowAsEmptyCells) {
    LevelRecord rec = levelWith({{0, 0, 77, 5, 0},
                                 {1, 0, -3, 5, 0},
                                 {2, 0, 10, 1, 0},
                                 {3, 0, INT32_MIN, 1, 0},
                                 {4, 0, 6, 1, 40},
                                 {12, 23, 99, 9, 0},
                                 {5, 22, 1234, 1, 0}});
    Editor e(bytesOf({rec}));
    e.open();
    EditorWindow& f = e.ed();
    for (int c = 0; c <= 3; ++c) EXPECT_TRUE(e.cellShows(c, 0, 0)) << c;
    EXPECT_TRUE(e.cellShows(4, 0, 6));
    // The preview passes over them and below the rows, and a press held past the grid's edge
    // reaches column 12; all is drawn from real pictures.
    for (auto [x, y] : {std::pair{5, 5}, {45, 5}, {125, 5}, {205, 445}, {470, 465}}) e.move(x, y);
    e.down(470, 465);
    e.move(480, 465);
    e.move(480, 480);
    e.up(480, 480);
    e.move(10, 10);
    EXPECT_TRUE(e.cellShows(1, 0, 0));
    EXPECT_EQ(f.levelImage.canvas().pixel(445, 465), 0u);  // nothing drawn below the brick rows
    // A brick placed on a damaged cell replaces it; the record written holds no damage any more.
    e.paint(0, 0);
    const std::string bytes = e.file();
    EXPECT_EQ(int32At(bytes, kindAt(0, 0)), 3);
    for (auto [c, r] : {std::pair{1, 0}, {2, 0}, {3, 0}, {12, 23}, {5, 22}}) {
        EXPECT_EQ(int32At(bytes, kindAt(c, r)), 0) << c << "," << r;
        EXPECT_EQ(int32At(bytes, hitsAt(c, r)), 0) << c << "," << r;
    }
    EXPECT_EQ(int32At(bytes, kindAt(4, 0)), 6);
    EXPECT_EQ(f.statusText(), "");
}

// Whether any design control's rectangle meets a visible status line.
bool statusOverlapsControls(EditorWindow& f) {
    auto meets = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const auto& line : f.statusLines()) {
        if (!line->visible()) continue;
        for (plat::Control* c : f.controls()) {
            bool status = false;
            for (const auto& l : f.statusLines()) status = status || l.get() == c;
            if (status || c == &f.Panel1) continue;
            if (meets(line->formBounds(), c->formBounds())) return true;
        }
        if (meets(line->formBounds(), f.Panel1.formBounds())) return true;
    }
    return false;
}

// Red ink of the status area in the window as drawn.
int redInk(EditorWindow& f) {
    plat::Bitmap surface;
    f.invalidate();
    f.render(surface);
    int n = 0;
    for (int y = 318; y < 448; ++y)
        for (int x = 480; x < 640; ++x) {
            const plat::Color c = surface.pixel(x, y);
            n += plat::redOf(c) > 150 && plat::greenOf(c) < 90 && plat::blueOf(c) < 90;
        }
    return n;
}

TEST(EditorFailures, AWriteThatFailsIsReportedAtOnceAndEditingGoesOn) {
    struct Case {
        const char* what;
        bool emptyFile;
        std::function<void(const fs::path&, FakeDisk&)> breakIt;
        const char* reason;
    };
    const Case cases[] = {
        {"disk full", true, [](const fs::path&, FakeDisk& d) { d.setFree(0); }, "No space left on device"},
        {"file deleted", false, [](const fs::path& p, FakeDisk&) { fs::remove(p); }, "deleted"},
        {"replaced by a directory", false,
         [](const fs::path& p, FakeDisk&) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e(c.emptyFile ? std::nullopt : std::optional(bytesOf({levelWith({{0, 0, 1, 4, 200}})})));
        FakeDisk disk;
        const fs::path file = e.userDir() / "levels.dat";
        e.open();
        EditorWindow& f = e.ed();
        if (!c.emptyFile) e.press(f.nextLevelButton);  // the new level after the last
        c.breakIt(file, disk);
        ASSERT_FALSE(f.nextLevelButton.enabled());
        EXPECT_EQ(f.statusText(), "");
        EXPECT_EQ(redInk(f), 0);

        e.paint(2, 2);
        const std::string status = f.statusText();
        EXPECT_NE(status.find("NOT SAVED"), std::string::npos) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        EXPECT_GT(redInk(f), 50);
        EXPECT_FALSE(statusOverlapsControls(f));
        // The level never reached the file, so there is no level after it to go to.
        EXPECT_FALSE(f.nextLevelButton.enabled());

        // The editor goes on: painting, paging and the palette still work.
        e.press(f.nextBrickButton);
        e.paint(3, 3);
        EXPECT_TRUE(e.cellShows(3, 3, 4));
        EXPECT_TRUE(e.cellShows(2, 2, 3));
        EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos);
        e.press(f.OkayButton);
        EXPECT_TRUE(e.form().visible());
    }
}

TEST(EditorFailures, TheNextWriteThatArrivesClearsTheReport) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}});
    Editor e(bytesOf({one}));
    e.open();
    const fs::path file = e.userDir() / "levels.dat", aside = e.userDir() / "aside.dat";
    fs::rename(file, aside);  // the open file now lives under another name
    e.paint(5, 5);
    EXPECT_NE(e.ed().statusText().find("NOT SAVED"), std::string::npos);
    fs::rename(aside, file);
    e.paint(6, 6);
    EXPECT_EQ(e.ed().statusText(), "");
    EXPECT_EQ(redInk(e.ed()), 0);
    const std::string bytes = e.file();
    EXPECT_EQ(int32At(bytes, kindAt(5, 5)), 3);  // the whole level is written, the earlier brick too
    EXPECT_EQ(int32At(bytes, kindAt(6, 6)), 3);
    EXPECT_EQ(int32At(bytes, kindAt(0, 0)), 1);
}

TEST(EditorFailures, AFileThatCannotBeWrittenIsReportedWhenTheEditorOpens) {
    {
        SCOPED_TRACE("a directory in its place");
        Editor e(std::nullopt);
        fs::create_directory(e.userDir() / "levels.dat");
        e.open();
        EditorWindow& f = e.ed();
        EXPECT_NE(f.statusText().find("Is a directory"), std::string::npos) << f.statusText();
        EXPECT_GT(redInk(f), 50);
        EXPECT_FALSE(statusOverlapsControls(f));
        EXPECT_TRUE(e.cellShows(0, 0, 0));
        EXPECT_FALSE(f.nextLevelButton.enabled());
        e.paint(1, 1);
        EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos);
        EXPECT_TRUE(e.cellShows(1, 1, 3));
        EXPECT_FALSE(f.nextLevelButton.enabled());
    }
    {
        SCOPED_TRACE("read-only");
        const LevelRecord one = levelWith({{4, 4, 7, 1, 50}}), two = levelWith({{5, 5, 8, 1, 60}});
        Editor e(bytesOf({one, two}));
        const fs::path file = e.userDir() / "levels.dat";
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        FileModesApply modes;
        if (std::FILE* probe = std::fopen(file.c_str(), "r+b")) {
            std::fclose(probe);
            GTEST_SKIP() << "file modes are not enforced here";
        }
        e.open();
        EditorWindow& f = e.ed();
        EXPECT_TRUE(f.readOnly());
        EXPECT_NE(f.statusText().find("READ-ONLY"), std::string::npos) << f.statusText();
        EXPECT_NE(f.statusText().find("Permission denied"), std::string::npos) << f.statusText();
        EXPECT_TRUE(e.cellShows(4, 4, 7));  // the level is shown all the same
        e.paint(1, 1);
        EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos);
        EXPECT_EQ(e.file(), bytesOf({one, two}));
        e.press(f.nextLevelButton);
        EXPECT_TRUE(e.cellShows(5, 5, 8));
    }
}

TEST(EditorFailures, ALevelThatCannotBeReadIsReported) {
    const LevelRecord one = levelWith({{1, 1, 1, 4, 200}}), two = levelWith({{2, 2, 2, 2, 100}});
    Editor e(bytesOf({one, two}));
    e.open();
    e.press(e.ed().nextLevelButton);
    fs::resize_file(e.userDir() / "levels.dat", kRec / 2);  // cut short behind the editor's back
    e.press(e.ed().prevLevelButton);
    EXPECT_EQ(gs.editLevel, 1);
    const std::string status = e.ed().statusText();
    EXPECT_NE(status.find("READ ERROR"), std::string::npos) << status;
    EXPECT_NE(status.find("Level 1 could not be read"), std::string::npos) << status;
    EXPECT_GT(redInk(e.ed()), 50);
}

TEST(EditorFailures, ALevelThatDoesNotFitOnTheDiskLeavesOnlyWholeLevelsInTheFile) {
    std::vector<LevelRecord> levels;
    for (int n = 0; n < 16; ++n) levels.push_back(levelWith({{n % 12, n, 1 + n % 9, 1, 10}}));
    Editor e(bytesOf(levels));
    e.open();
    EditorWindow& f = e.ed();
    while (f.nextLevelButton.enabled()) e.press(f.nextLevelButton);
    ASSERT_EQ(gs.editLevel, 17);
    FakeDisk disk;
    disk.setFree(3456);  // room for a third of a level
    e.paint(4, 4);
    EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos) << f.statusText();
    EXPECT_NE(f.statusText().find("No space left on device"), std::string::npos) << f.statusText();
    EXPECT_EQ(e.file(), bytesOf(levels));
    // With room again the level joins the file whole.
    disk.setUnlimited();
    e.paint(5, 5);
    EXPECT_EQ(f.statusText(), "");
    levels.push_back(levelWith({{4, 4, 3, 1, 10}, {5, 5, 3, 1, 10}}));
    EXPECT_EQ(e.file(), bytesOf(levels));
}

TEST(EditorCells, EachRecordIsOneWriteAndReachesTheDiskWhenTheDragEndsOrTheEditorCloses) {
    Editor e(bytesOf({levelWith({}), levelWith({})}));
    e.open();
    FakeDisk disk;
    using W = FakeDisk::Write;
    const off_t rec = static_cast<off_t>(kRec);
    // A drag over three cells: one whole record per cell, and one flush when it ends.
    e.move(5, 5);
    e.down(5, 5);
    e.move(6, 6);
    e.move(45, 5);
    e.move(85, 5);
    EXPECT_EQ(disk.writes(), (std::vector<W>{{kRec, 0}, {kRec, 0}, {kRec, 0}}));
    EXPECT_EQ(disk.flushes(), 0);
    e.up(85, 5);
    EXPECT_EQ(disk.flushes(), 1);
    // A click on the second level: its record, flushed as the button comes up.
    e.press(e.ed().nextLevelButton);
    e.paint(3, 3);
    EXPECT_EQ(disk.writes().back(), (W{kRec, rec}));
    EXPECT_EQ(disk.writes().size(), 4u);
    EXPECT_EQ(disk.flushes(), 2);
    // A release that never came (the pointer held elsewhere): closing the editor flushes.
    gs.editMouseX = 205;
    gs.editMouseY = 45;
    e.ed().mouseClick();
    EXPECT_EQ(disk.flushes(), 2);
    e.press(e.ed().OkayButton);
    EXPECT_EQ(disk.writes().size(), 5u);
    EXPECT_EQ(disk.flushes(), 3);
    // Nothing new written, nothing to flush.
    e.open();
    e.clickAt(5, 5);
    e.press(e.ed().OkayButton);
    EXPECT_EQ(disk.flushes(), 3);
}

TEST(EditorPictures, AMissingEditorPictureStopsTheProgramWithItsName) {
    Harness h;
    const fs::path dir = h.userDir() / "data", src = testDataDir();
    fs::create_directories(dir);
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(entry.path(), src);
        if (entry.is_directory()) fs::create_directories(dir / rel);
        else if (rel.generic_string() != "graphics/640x480/brick5.bmp") fs::create_symlink(entry.path(), dir / rel);
    }
    h.setDataDir(dir);
    h.start(1280, 1024);
    std::unique_ptr<EditorWindow> own;
    if (!gs.Form2 && !h.application().terminated()) own = std::make_unique<EditorWindow>();
    ASSERT_EQ(h.backend().messages.size(), 1u);
    EXPECT_NE(h.backend().messages[0].find("brick5.bmp"), std::string::npos);
    EXPECT_TRUE(h.application().terminated());
    EXPECT_EQ(h.application().exitCode(), 1);
}

}  // namespace
