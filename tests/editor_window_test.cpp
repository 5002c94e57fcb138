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

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "editor/editor_window.h"
#include "fake_disk.h"
#include "frontend/pause_dialog.h"
#include "harness.h"
#include "platform/paths.h"
#include "playfield/scoring.h"

namespace {

namespace fs = std::filesystem;
// One level's size on disk. levels.dat is plain records back to back with no header, so level n
// starts at byte (n - 1) * kRec; the offsets and file sizes expected below all rest on that.
constexpr size_t kRec = sizeof(LevelRecord);

// Shorthand for one brick in a test level: column, row, kind, hits still needed, and points as an
// ordinary number. `points` is spread over the record's decimal digits by levelWith, so 200 here
// becomes a 2 in digit 5.
struct Brick {
    int c, r, kind, hits, points;
};

// Builds a record that is zero apart from the given bricks. Cells outside the 12 x 20 brick area
// may be named too, which the damage tests use for column 12 and rows 22 and 23; they get a kind
// and hits but no points.
LevelRecord levelWith(std::initializer_list<Brick> bricks) {
    // Value initialisation matters here: records are compared with the file byte for byte, so each
    // cell that is not named has to be 0 and not whatever the stack held.
    LevelRecord rec{};
    for (const Brick& b : bricks) {
        rec.brickKind[b.c][b.r] = b.kind;
        rec.brickHits[b.c][b.r] = b.hits;
        // The score array is smaller than the other two, 12 columns by 20 rows against 13 by 25,
        // hence the guard. Digits are filled from the right: 200 gives 0 in digit 7, 0 in digit 6
        // and 2 in digit 5, then zeros up to digit 0. Points above 99999999 would lose their
        // leading digits.
        if (b.c < 12 && b.r < 20)
            for (int d = 7, p = b.points; d >= 0; --d, p /= 10) rec.brickScore[b.c][b.r][d] = p % 10;
    }
    // Returned by value, so callers can keep one base record and derive expected files from it
    // without the copies affecting each other.
    return rec;
}

// The file image that these levels make: the records' raw memory, one after the other. An empty
// vector gives an empty string, the same as a levels.dat of length 0.
std::string bytesOf(const std::vector<LevelRecord>& levels) {
    return std::string(reinterpret_cast<const char*>(levels.data()), levels.size() * kRec);
}

// Reads one stored number in the machine's own byte order, as the records are written. An offset
// past the end gives INT32_MIN, a value the tests do not expect, so a file that is too short fails
// the comparison and nothing is read out of bounds.
std::int32_t int32At(const std::string& bytes, size_t offset) {
    // memcpy is used below because the bytes of a string need not be aligned for an int32, and a
    // cast pointer would break the aliasing rules.
    if (offset + 4 > bytes.size()) return INT32_MIN;
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Offsets inside one record, as levels.dat lays it out.
size_t kindAt(int c, int r) { return static_cast<size_t>((c * 25 + r) * 4); }
// The hits follow the kinds, which take 13 * 25 * 4 = 1300 bytes, and repeat their layout. Cell
// (2, 4) has its kind at (2 * 25 + 4) * 4 = 216 and its hits at 1516.
size_t hitsAt(int c, int r) { return 1300 + kindAt(c, r); }
// The digits start after both 1300-byte tables and use a stride of 20 rows, not 25, with 8 digits
// per cell. Digit 7 of cell (2, 4) is at 2600 + ((2 * 20 + 4) * 8 + 7) * 4 = 4036. Digit 7 is the
// ones, digit 0 the ten millions.
size_t digitAt(int c, int r, int d) { return static_cast<size_t>(2600 + ((c * 20 + r) * 8 + d) * 4); }

// Column 12, row 24 is never a brick: the editor keeps it 0, so a value poked there on disk
// survives exactly as long as the editor does not write the record.
constexpr size_t kSentinel = (12 * 25 + 24) * 4;

// The game started on the title menu, with the editor window created as the program block does.
struct Editor : Harness {
    // Owns the window when the fixture had to make it. It stays null if starting the game already
    // set gs.Form2, so the tests reach the window through ed() and not through this pointer.
    std::unique_ptr<EditorWindow> own;

    // onMenu: the start-up test runs to its end first, as a player finds the title menu (games
    // started from the editor then run at the frame length it chose).
    explicit Editor(const std::optional<std::string>& levels, bool onMenu = false, int desktopW = 1280,
                    int desktopH = 1024) {
        // The file has to be in place before the game starts. With nullopt nothing is written,
        // which is a different case from an empty string: that would create a file of length 0.
        if (levels) writeUserFile("levels.dat", *levels);
        start(desktopW, desktopH);
        if (onMenu) {
            showMainWindow();
            finishStartupTest();
        } else {
            // Without onMenu the start-up test is simply switched off and the idle countdown
            // switched on by hand. That is the state the editor expects to find on the title menu,
            // and opening it must stop that countdown.
            form().testTimer.setEnabled(false);
            form().demoTimer.setEnabled(true);
        }
        // A second editor window must not be made beside an existing one, since all helpers go
        // through the single gs.Form2.
        if (!gs.Form2) own = std::make_unique<EditorWindow>();
    }
    // The window goes first, while the Harness base and the application it set up still exist; the
    // base is destroyed after this body and the members.
    ~Editor() { own.reset(); }

    EditorWindow& ed() { return *gs.Form2; }
    // Input is sent through the Form interface, the way the platform would deliver it. The
    // editor's own mouseMove takes a button state as well, which one stroke test passes directly
    // to imitate a lost release.
    plat::Form& win() { return static_cast<plat::Form&>(*gs.Form2); }
    void open() {
        showEditor();
        plat::app().processPending();
    }
    // Pending messages are worked off after each input here and in the helpers below, so redraws
    // and posted work are finished before a test looks at the result.
    void move(int x, int y) {
        win().mouseMove(x, y);
        plat::app().processPending();
    }
    void down(int x, int y, plat::MouseButton b = plat::MouseButton::Left) {
        win().mouseDown(b, x, y);
        plat::app().processPending();
    }
    void up(int x, int y, plat::MouseButton b = plat::MouseButton::Left) {
        win().mouseUp(b, x, y);
        plat::app().processPending();
    }
    // Keys arrive with a character and modifiers beside the key code; letters use Key::Character.
    // For Ctrl+Z that is the upper-case 'Z' with ctrl set.
    void key(plat::Key k, char c = 0, bool ctrl = false, bool shift = false) {
        win().keyDown(plat::KeyPress{k, c, ctrl, shift});
        plat::app().processPending();
    }
    void undo() { key(plat::Key::Character, 'Z', true); }
    // Two shortcuts redo: Ctrl+Y and Ctrl+Shift+Z. Shift is derived from the character, so
    // redo('Z') differs from undo() in nothing but the shift flag.
    void redo(char c = 'Y') { key(plat::Key::Character, c, true, c == 'Z'); }
    // The move comes first because a real pointer has to arrive before it can press; it also puts
    // the preview into the cell before the button goes down.
    void clickAt(int x, int y) {
        move(x, y);
        down(x, y);
        up(x, y);
    }
    // A click in the middle of a control (the upper or lower half of an up-down).
    void press(plat::Control& c, int dy = 0) {
        // Clicks are given in window coordinates, so the control's place in the window is used and
        // not its place inside a parent.
        const plat::Rect r = c.formBounds();
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy);
    }
    // A quarter of the height above the middle lands in the upper half. An up-down covers y 288 to
    // 312, so the middle is 300 and the click falls at 294.
    void upArrow(plat::UpDown& u, int times = 1) {
        for (int i = 0; i < times; ++i) press(u, -u.height() / 4);
    }
    // Points at a cell and clicks it.
    void paint(int c, int r) { clickAt(c * 40 + 13, r * 20 + 7); }
    // Steps forward through the palette, which runs 0 to 9 and wraps, so a kind below the current
    // one is reached by way of 9 and 0. A number outside 0..9 would never be reached and the loop
    // would not end. It uses real clicks, so the hits and points controls follow.
    void selectKind(int kind) {
        while (gs.editKind != kind) press(ed().nextBrickButton);
    }
    std::string file() { return readUserFile("levels.dat"); }
    // Changes four bytes in place behind the editor's back. Opening for both reading and writing
    // keeps the rest of the file, where plain output would cut it to nothing; the file has to
    // exist already.
    void poke(size_t offset, std::int32_t v) {
        std::fstream f(userDir() / "levels.dat", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(reinterpret_cast<const char*>(&v), 4);
    }
    // Whether the cell of levelImage shows the editor picture of `kind`, pixel for pixel.
    bool cellShows(int c, int r, int kind) {
        // The comparison is with the canvas, so a preview counts as well: after a move over a
        // cell, that cell shows the selected kind and not the stored one. Tests that care about
        // the stored brick move the pointer away or look at gs.levelData or the file too.
        const plat::Bitmap& pic = gs.editBrickBitmap[static_cast<size_t>(kind)];
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (ed().levelImage.canvas().pixel(c * 40 + x, r * 20 + y) != pic.pixel(x, y)) return false;
        return true;
    }
    // Lets exactly one game timer interval pass. The interval is read anew each time because the
    // start-up test may have chosen a different frame length.
    void frame() { advance(static_cast<std::uint64_t>(form().gameTimer.interval())); }
    // `since` is the number of media calls made before the action under test, so an intro that
    // played earlier does not count.
    bool introPlayed(size_t since) {
        for (size_t i = since; i < media().size(); ++i)
            if (media()[i].player == "introPlayer") return true;
        return false;
    }
    // Whether the game's field shows brick picture `kind` in cell (c, r).
    bool fieldShows(int c, int r, int kind) {
        // The cell size is taken from the picture itself, unlike the editor's fixed 40 x 20,
        // because the game's pictures depend on the display mode in use.
        const plat::Bitmap& pic = gs.brickBitmap[static_cast<size_t>(kind)];
        const int x0 = c * pic.width(), y0 = r * pic.height();
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (pixel(x0 + x, y0 + y) != pic.pixel(x, y)) return false;
        return true;
    }
    // Labels are numbered by the digit they show, 2 to 7, so entry 0 of the result is digit 2
    // (hundred thousands) and entry 5 is digit 7 (ones).
    std::vector<std::string> scoreCaptions() {
        std::vector<std::string> s;
        for (int n = 2; n <= 7; ++n) s.push_back(ed().scoreLabel(n).caption());
        return s;
    }
};

// Pins the window's geometry and start values before it has ever been shown. One empty record is
// in the file, so ">>" is enabled for the new level after it, while "<<" is off because there is
// nothing before level 1.
TEST(EditorWindow, LayoutAsTheRulesPlaceIt) {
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
    // The grid is 12 columns of 40 pixels by 24 rows of 20, so 480 x 480. The picture is one pixel
    // larger each way than the panel that holds it.
    EXPECT_EQ(f.levelImage.bounds(), (plat::Rect{0, 0, 481, 481}));
    EXPECT_EQ(f.levelImage.canvas().width(), 481);
    EXPECT_EQ(f.brkImage.bounds(), (plat::Rect{535, 112, 585, 137}));

    struct ButtonCase {
        plat::Button* b;
        plat::Rect at;
        const char* caption;
        bool enabled;
    };
    // Same captions occur three times, so the trace alone does not tell which pair failed; the
    // expected rectangle in the message does: y 40 is the level, 112 the kind, 184 the hits.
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
    // The six digits stand 24 pixels apart from x 496 on. The start values are those of kind 3,
    // with 1 hit and 10 points: the 1 sits in ScoreLabel6, the tens.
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
        // Digits 2, 4 and 6 stop at 9, digits 3, 5 and 7 go on to 100.
        // OddScoreDigitsGoToOneHundredAndTheGameScoresThemSo shows what the larger values do in
        // play.
        EXPECT_EQ(u.max, n % 2 == 0 ? 9 : 100);
        EXPECT_EQ(u.position(), n == 6 ? 1 : 0);
    }
}

// Looking without painting must leave no trace: opening, paging and closing give back the menu
// with its countdown, release the file and keep its bytes unchanged.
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
    // Three kinds in two opposite corners and the middle, so that mixing up columns and rows or
    // being off by one at the far edge would show.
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
    // The editor opens on kind 3 and ">>" is pressed before each check, so the table starts at 4,
    // wraps from 9 to 0 and ends on 3 again after ten presses.
    const Palette table[] = {{4, "1", {"0", "0", "0", "0", "2", "0"}}, {5, "1", {"0", "0", "0", "0", "3", "0"}},
                             {6, "1", {"0", "0", "0", "0", "4", "0"}}, {7, "1", {"0", "0", "0", "0", "5", "0"}},
                             {8, "1", {"0", "0", "0", "0", "6", "0"}}, {9, "0", {"0", "0", "1", "0", "0", "0"}},
                             {0, "0", {"0", "0", "0", "0", "0", "0"}}, {1, "4", {"0", "0", "0", "2", "0", "0"}},
                             {2, "2", {"0", "0", "0", "1", "0", "0"}}, {3, "1", {"0", "0", "0", "0", "1", "0"}}};
    for (const Palette& p : table) {
        SCOPED_TRACE(p.kind);
        e.press(f.nextBrickButton);
        // ASSERT, not EXPECT: with a wrong kind selected the remaining checks of the row would
        // compare against the wrong brick.
        ASSERT_EQ(gs.editKind, p.kind);
        EXPECT_EQ(f.hitsLabel.caption(), p.hits);
        EXPECT_EQ(e.scoreCaptions(), p.digits);
        // The up-downs keep their own positions, separate from the labels, and have to be set
        // along with them whenever the kind changes; otherwise the next arrow click would step
        // from the previous kind's digit.
        for (int n = 2; n <= 7; ++n) EXPECT_EQ(std::to_string(f.upDown(n).position()), p.digits[size_t(n - 2)]);
        // The palette picture, stretched to 50 x 25: its corners are the brick's corners.
        const plat::Bitmap& pic = gs.editBrickBitmap[static_cast<size_t>(p.kind)];
        EXPECT_EQ(f.brkImage.canvas().pixel(0, 0), pic.pixel(0, 0));
        // The last pixel of the 50 x 25 picture, (49, 24), must come from the last pixel of the 40
        // x 20 source, (39, 19). Together with the first corner it shows that the whole picture is
        // stretched and not cut off.
        EXPECT_EQ(f.brkImage.canvas().pixel(49, 24), pic.pixel(39, 19));
    }
    // Kind 9's digit 4 (thousands) is not one of the six digits shown.
    EXPECT_EQ(gs.kindScore[9][4], 1);
}

// Opening creates the file but writes no level into it. Level 1 is then itself the new level after
// the last, so ">>" stays off until the first brick has added a whole record.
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
    // The size is asserted before reading: one brick writes the complete record, not merely the
    // cell that changed.
    ASSERT_EQ(bytes.size(), kRec);
    EXPECT_EQ(int32At(bytes, kindAt(3, 4)), 3);
    EXPECT_TRUE(e.ed().nextLevelButton.enabled());
}

// A level file chosen by path replaces the player's levels.dat for reading, creating and writing.
// The player's own file has a brick at (2, 2) to tell the two apart: it must neither appear in the
// grid nor change.
TEST(EditorWindow, AChosenLevelFileIsCreatedAndEditedAndThePlayersOwnIsLeftAlone) {
    const std::string own = bytesOf({levelWith({{2, 2, 5, 1, 30}})});
    Editor e(own);
    const std::filesystem::path chosen = e.userDir() / "set" / "new.dat";
    std::filesystem::create_directories(chosen.parent_path());
    // Chosen before open(), because showing the editor is what opens the level file.
    plat::setLevelsFile(chosen.string());
    e.open();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(std::filesystem::file_size(chosen), 0u);
    EXPECT_TRUE(e.cellShows(2, 2, 0));
    e.paint(3, 4);
    std::ifstream in(chosen, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), kRec);
    EXPECT_EQ(int32At(bytes, kindAt(3, 4)), 3);
    EXPECT_EQ(e.file(), own);
}

TEST(EditorCells, PlacedBricksLandInTheRecordAtTheirOffsets) {
    // Level 1 carries a brick so that a write aimed at the wrong record would be noticed; the
    // edits go to level 2, which starts at kRec.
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
    // Four corners and a middle cell, with kinds whose points fall on different digits: kind 9 is
    // worth 1000, so digit 4 is 1, and kind 4 is worth 20, so digit 6 is 2. Kind 9 has 0 hits,
    // which is why the count at the end expects four non-zero hits for five bricks.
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
    // The second record is read as one run of int32 values, so a stray write shows up in whichever
    // of the three tables it landed.
    for (size_t off = kRec; off < 2 * kRec; off += 4) nonZero += int32At(bytes, off) != 0;
    EXPECT_EQ(nonZero, 5 + 4 + 5);
}

TEST(EditorCells, KindZeroEmptiesACellCompletely) {
    // 12345678 puts a non-zero value in all eight digits, and the 7 hits are not a default. An
    // erase that cleared just the kind, or just the six digits the window shows, would leave
    // something behind.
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
    // The stored brick has the defaults of kind 3: 1 hit and 10 points. The palette is then moved
    // away from them to 2 hits and 11 points, so a rewrite of the cell would be visible.
    Editor e(bytesOf({levelWith({{2, 3, 3, 1, 10}})}));
    e.open();
    e.press(e.ed().Button2);  // kind 3 now gives 2 hits
    e.upArrow(e.ed().UpDown7);
    ASSERT_EQ(gs.kindHits[3], 2);
    // The sentinel sits at (12 * 25 + 24) * 4 = 1296, the last number of the kinds table. It turns
    // unchanged file contents into proof that no write happened, since a rewrite of an equal
    // record could not be seen otherwise.
    e.poke(kSentinel, 0x5a5a5a5a);
    const std::string before = e.file();
    e.paint(2, 3);
    EXPECT_EQ(e.file(), before);
    EXPECT_EQ(gs.levelData.brickHits[2][3], 1);
    EXPECT_EQ(gs.levelData.brickScore[2][3][7], 0);
    // A cell that does change is written, and the whole record with it.
    e.paint(2, 4);
    const std::string after = e.file();
    // The sentinel being gone shows that the whole record was written. The old brick at (2, 3)
    // still has its 1 hit: new palette values apply to cells as they are painted and do not reach
    // back to bricks already placed.
    EXPECT_EQ(int32At(after, kSentinel), 0);
    EXPECT_EQ(int32At(after, hitsAt(2, 4)), 2);
    EXPECT_EQ(int32At(after, digitAt(2, 4, 7)), 1);
    EXPECT_EQ(int32At(after, hitsAt(2, 3)), 1);
}

// One pointer event on the editor window: press, move or release of a button.
struct PointerEvent {
    char what;  // d press, m move, u release
    int x, y;
    plat::MouseButton button = plat::MouseButton::Left;
};

// One mouse gesture with its expected effect. Cells that the pointer crossed but that already had
// the wanted kind are left out of `cells`, because they cause neither a write nor a change.
struct StrokeCase {
    const char* what;
    std::vector<PointerEvent> events;
    std::vector<std::pair<int, int>> cells;  // the cells the stroke changed, in any order
};

// Plays the events on the level `before` and checks that exactly `cells` changed (to `kind`,
// with the palette's hits and points), each with one whole write of the level's record.
void checkStroke(const StrokeCase& s, const LevelRecord& before, int kind, int paletteKind = 3) {
    SCOPED_TRACE(s.what);
    Editor e(bytesOf({before}));
    e.open();
    e.selectKind(paletteKind);
    // Created after the editor has opened and the kind is selected, so that what it counts is the
    // stroke's own writes.
    FakeDisk disk;
    for (const PointerEvent& ev : s.events) {
        // Each event goes through the same helpers a single click uses, so the order of press,
        // moves and release is exactly the table's.
        if (ev.what == 'd') e.down(ev.x, ev.y, ev.button);
        else if (ev.what == 'm') e.move(ev.x, ev.y);
        else e.up(ev.x, ev.y, ev.button);
    }
    e.move(560, 400);  // the pointer off the picture takes the preview with it
    // The expected record is built from the palette as it stands, through gs.kindHits and
    // gs.kindScore. For kind 0 both are zero, so the same code describes an erased cell.
    LevelRecord want = before;
    for (auto [c, r] : s.cells) {
        want.brickKind[c][r] = kind;
        want.brickHits[c][r] = gs.kindHits[kind];
        for (int d = 0; d < 8; ++d) want.brickScore[c][r][d] = gs.kindScore[kind][d];
    }
    EXPECT_EQ(e.file(), bytesOf({want}));
    // Every write must be a full record at offset 0, and there must be as many as there are
    // changed cells. One collected write at the end of the stroke would fail here just as a write
    // of a single cell would.
    EXPECT_EQ(disk.writes(), std::vector<FakeDisk::Write>(s.cells.size(), FakeDisk::Write{kRec, 0}));
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r)
            if (!e.cellShows(c, r, want.brickKind[c][r])) ADD_FAILURE() << "cell " << c << "," << r << " shows wrong";
    // A stroke is one undo step however many cells it changed, and a stroke that changed nothing
    // leaves none, so Ctrl+Z does not appear to do nothing.
    EXPECT_EQ(e.ed().undoSteps(), s.cells.empty() ? 0u : 1u);
}

TEST(EditorStrokes, ALeftStrokePaintsEveryCellOnItsWayWithOneWritePerChangedCell) {
    // (3, 0) is already kind 3 and lies on the slow stroke's way, so it must be skipped there. (6,
    // 9) is another kind on the right-to-left stroke's way and must be replaced.
    const LevelRecord before = levelWith({{3, 0, 3, 1, 10}, {6, 9, 1, 4, 200}});
    // Cells come from pixels by dividing by 40 and 20, and a move covers the whole line since the
    // last event. For the diagonal from (5, 5) to (165, 85), y reaches 20 at x 35, before x
    // reaches 40, so (0, 1) comes before (1, 1). Parts of the line outside the grid paint nothing,
    // even where the pointer passes a brick row's height on its way back.
    const StrokeCase cases[] = {
        {"a press that never moves", {{'d', 5, 5}, {'u', 5, 5}}, {{0, 0}}},
        {"a press over a cell already of the kind", {{'d', 125, 5}, {'u', 125, 5}}, {}},
        {"slow: a move in every cell, over one already of the kind",
         {{'m', 5, 5},
          {'d', 5, 5},
          {'m', 6, 6},
          {'m', 45, 5},
          {'m', 85, 5},
          {'m', 125, 5},
          {'m', 165, 5},
          {'u', 165, 5}},
         {{0, 0}, {1, 0}, {2, 0}, {4, 0}}},
        {"fast: one move across the grid",
         {{'d', 5, 105}, {'m', 475, 105}, {'u', 475, 105}},
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}}},
        {"fast, right to left over a brick of another kind",
         {{'d', 300, 185}, {'m', 130, 185}, {'u', 130, 185}},
         {{7, 9}, {6, 9}, {5, 9}, {4, 9}, {3, 9}}},
        {"diagonal: a staircase of cells that share a side",
         {{'d', 5, 5}, {'m', 165, 85}, {'u', 165, 85}},
         {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}}},
        {"steep: down a column in one move",
         {{'d', 205, 45}, {'m', 215, 395}, {'u', 215, 395}},
         {{5, 2},
          {5, 3},
          {5, 4},
          {5, 5},
          {5, 6},
          {5, 7},
          {5, 8},
          {5, 9},
          {5, 10},
          {5, 11},
          {5, 12},
          {5, 13},
          {5, 14},
          {5, 15},
          {5, 16},
          {5, 17},
          {5, 18},
          {5, 19}}},
        {"back over its own cells",
         {{'d', 5, 45}, {'m', 85, 45}, {'m', 5, 45}, {'m', 85, 45}, {'u', 85, 45}},
         {{0, 2}, {1, 2}, {2, 2}}},
        {"leaving the grid to the right and coming back two rows lower",
         {{'d', 445, 15}, {'m', 700, 15}, {'m', 700, 55}, {'m', 445, 55}, {'u', 445, 55}},
         {{11, 0}, {11, 2}}},
        {"out over the top edge and back down further left",
         {{'d', 85, 25}, {'m', 85, -300}, {'m', 5, -10}, {'m', 5, 25}, {'u', 5, 25}},
         {{2, 1}, {2, 0}, {0, 0}, {0, 1}}},
        {"pressed below the brick rows, then up into them",
         {{'d', 45, 450}, {'m', 45, 385}, {'u', 45, 385}},
         {{1, 19}}},
        {"out of the window far below: only the cells it crossed",
         {{'d', 45, 365}, {'m', 45, 3000}, {'m', 2000, 3000}, {'u', 2000, 3000}},
         {{1, 18}, {1, 19}}},
        {"a release out of the window, the pointer never back",
         {{'d', 45, 5}, {'m', -40, 5}, {'u', -40, 5}},
         {{1, 0}, {0, 0}}},
        {"moves without a button paint nothing", {{'m', 5, 5}, {'m', 300, 300}, {'m', 5, 300}}, {}},
    };
    for (const StrokeCase& s : cases) checkStroke(s, before, 3);
}

TEST(EditorStrokes, TheRightButtonErasesWithTheSameRuleWhateverThePaletteShows) {
    // Cell (0, 0) is steel, kind 9. Breakable or not makes no difference to the eraser.
    LevelRecord before = levelWith({{0, 0, 9, 0, 1000}});
    for (int c = 0; c <= 11; ++c) {  // row 5 full of bricks of every breakable kind
        // Runs through kinds 1 to 8 and starts again: column 0 has kind 1, column 7 kind 8, column
        // 8 kind 1. The hits and the digit below are set by hand so that they are non-zero in each
        // cell and have to be cleared.
        before.brickKind[c][5] = 1 + c % 8;
        before.brickHits[c][5] = 2;
        before.brickScore[c][5][6] = 7;
    }
    using plat::MouseButton;
    constexpr MouseButton R = MouseButton::Right;
    // The stroke belongs to the button that began it. In the last case a left press and release
    // arrive in the middle of an erase; the following move still erases columns 3 and 4, and all
    // three cells stay one undo step.
    const StrokeCase cases[] = {
        {"a press that never moves", {{'d', 85, 105, R}, {'u', 85, 105, R}}, {{2, 5}}},
        {"fast across a row of bricks",
         {{'d', 5, 105, R}, {'m', 475, 105}, {'u', 475, 105, R}},
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}}},
        {"over empty cells: nothing to write", {{'d', 5, 125, R}, {'m', 475, 125}, {'u', 475, 125, R}}, {}},
        {"steel too, and out of the grid", {{'d', 15, 15, R}, {'m', -100, 15}, {'u', -100, 15, R}}, {{0, 0}}},
        {"a left press during it neither paints nor ends it",
         {{'d', 85, 105, R}, {'d', 85, 105}, {'u', 85, 105}, {'m', 165, 105}, {'u', 165, 105, R}},
         {{2, 5}, {3, 5}, {4, 5}}},
    };
    // The selected kind must not matter. 0 is the palette's own eraser, 3 the default, and 7 also
    // occurs in the row, where comparing with the selected kind by mistake would skip a cell.
    for (int palette : {3, 0, 7})
        for (const StrokeCase& s : cases) {
            SCOPED_TRACE(palette);
            checkStroke(s, before, 0, palette);
        }
}

// The editor cannot rely on seeing the release. A move that reports no button held ends the
// stroke, and that move itself paints nothing, so columns 3 and 5 stay empty.
TEST(EditorStrokes, AStrokeWhoseReleaseNeverCameEndsAtTheNextMoveWithoutTheButton) {
    Editor e(bytesOf({LevelRecord{}}));
    e.open();
    e.down(5, 5);
    e.move(45, 5);
    // The release went to another window: the next move comes with no button held.
    e.ed().mouseMove(0, 125, 5);
    e.ed().mouseMove(0, 205, 5);
    EXPECT_EQ(e.file(), bytesOf({levelWith({{0, 0, 3, 1, 10}, {1, 0, 3, 1, 10}})}));
    // The two cells painted before the lost release form one complete undo step, as after a normal
    // stroke.
    EXPECT_EQ(e.ed().undoSteps(), 1u);
}

TEST(EditorUndo, StepsBackAndForthAStrokeAtATimeAcrossLevelsWritingEachRestoredRecord) {
    // The names give the strokes applied to each level: oneA is level 1 after A, twoB is level 2
    // after B, which erased its brick and so left it empty, twoBC has C on top of that, and twoBD
    // has D in place of C.
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}}), two = levelWith({{5, 5, 2, 2, 100}});
    const LevelRecord oneA = levelWith({{0, 0, 1, 4, 200}, {0, 2, 3, 1, 10}, {1, 2, 3, 1, 10}, {2, 2, 3, 1, 10}});
    const LevelRecord twoB = LevelRecord{};
    const LevelRecord twoBC = levelWith({{7, 7, 3, 1, 10}});
    const LevelRecord twoBD = levelWith({{9, 9, 3, 1, 10}});
    Editor e(bytesOf({one, two}));
    e.open();
    EditorWindow& f = e.ed();
    FakeDisk disk;
    // A: a drag over three cells of level 1; B: a right press erasing level 2's brick; C: one
    // brick on level 2.
    e.down(5, 45);
    e.move(85, 45);
    e.up(85, 45);
    e.press(f.nextLevelButton);
    e.down(205, 105, plat::MouseButton::Right);
    e.up(205, 105, plat::MouseButton::Right);
    e.paint(7, 7);
    ASSERT_EQ(e.file(), bytesOf({oneA, twoBC}));
    ASSERT_EQ(f.undoSteps(), 3u);

    // One shortcut or click with the complete state expected after it: both levels in the file,
    // the level shown, and the lengths of both halves of the history.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<LevelRecord> file;
        int level;
        size_t writes;  // whole records written by the step
        size_t undo, redo;
    };
    // The history is shared by both levels, and undoing a stroke first goes to the level it was
    // made on. Each restored stroke is one record write, even A with its three cells. At the ends
    // of the history nothing is written. Painting at (9, 9) with C still to redo gives 3 steps to
    // undo and 0 to redo.
    const Step steps[] = {
        {"Ctrl+Z takes C back", [&] { e.undo(); }, {oneA, twoB}, 2, 1, 2, 1},
        {"Ctrl+Z takes B back", [&] { e.undo(); }, {oneA, two}, 2, 1, 1, 2},
        {"Ctrl+Z goes to level 1 for A", [&] { e.undo(); }, {one, two}, 1, 1, 0, 3},
        {"nothing left to undo", [&] { e.undo(); }, {one, two}, 1, 0, 0, 3},
        {"Ctrl+Shift+Z puts A back", [&] { e.redo('Z'); }, {oneA, two}, 1, 1, 1, 2},
        {"Ctrl+Y goes to level 2 for B", [&] { e.redo('Y'); }, {oneA, twoB}, 2, 1, 2, 1},
        {"a new change drops C", [&] { e.paint(9, 9); }, {oneA, twoBD}, 2, 1, 3, 0},
        {"nothing left to redo", [&] { e.redo(); }, {oneA, twoBD}, 2, 0, 3, 0},
        {"Ctrl+Z takes the new change back", [&] { e.undo(); }, {oneA, twoB}, 2, 1, 2, 1},
        {"Ctrl+Z: B again", [&] { e.undo(); }, {oneA, two}, 2, 1, 1, 2},
        {"Ctrl+Z: A again", [&] { e.undo(); }, {one, two}, 1, 1, 0, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A difference is taken because the fake disk keeps the writes of all earlier steps,
        // including the three strokes that set the test up.
        const size_t writesBefore = disk.writes().size();
        s.act();
        EXPECT_EQ(e.file(), bytesOf(s.file));
        EXPECT_EQ(disk.writes().size() - writesBefore, s.writes);
        EXPECT_EQ(gs.editLevel, s.level);
        EXPECT_EQ(f.levelLabel.caption(), std::to_string(s.level));
        EXPECT_EQ(f.prevLevelButton.enabled(), s.level > 1);
        // Stays on throughout: both levels are in the file, so level 1 has level 2 after it and
        // level 2 has the new empty level.
        EXPECT_TRUE(f.nextLevelButton.enabled());
        EXPECT_EQ(f.undoSteps(), s.undo);
        EXPECT_EQ(f.redoSteps(), s.redo);
        // The picture shows what the file holds.
        const LevelRecord& shown = s.file[static_cast<size_t>(s.level - 1)];
        for (int c = 0; c <= 11; ++c)
            for (int r = 0; r <= 19; ++r) ASSERT_TRUE(e.cellShows(c, r, shown.brickKind[c][r])) << c << "," << r;
        EXPECT_EQ(f.statusText(), "");
    }
    // Reopened, the editor starts a new history.
    e.press(f.OkayButton);
    e.open();
    EXPECT_EQ(f.undoSteps() + f.redoSteps(), 0u);
}

// An added level is part of the stroke that added it. The second stroke's undo leaves a record
// with one brick; the first stroke's undo must shorten the file to one record, not leave an empty
// level at its end.
TEST(EditorUndo, UndoingTheStrokeThatAddedALevelTakesItOffTheFileAgain) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}});
    Editor e(bytesOf({one}));
    e.open();
    EditorWindow& f = e.ed();
    e.press(f.nextLevelButton);
    e.paint(3, 3);
    e.paint(4, 4);
    ASSERT_EQ(e.file(), bytesOf({one, levelWith({{3, 3, 3, 1, 10}, {4, 4, 3, 1, 10}})}));
    e.undo();
    EXPECT_EQ(e.file(), bytesOf({one, levelWith({{3, 3, 3, 1, 10}})}));
    e.undo();
    EXPECT_EQ(e.file(), bytesOf({one}));
    EXPECT_FALSE(f.nextLevelButton.enabled());  // the new, empty level after the last once more
    EXPECT_TRUE(e.cellShows(3, 3, 0));
    // The redo has to append the record again, which turns level 2 back into an existing level and
    // therefore enables ">>".
    e.redo();
    EXPECT_EQ(e.file(), bytesOf({one, levelWith({{3, 3, 3, 1, 10}})}));
    EXPECT_TRUE(f.nextLevelButton.enabled());
}

// The oldest stroke is dropped when the limit is passed. 1001 strokes are made, so exactly one is
// lost, and the last undo possible leads to the state after stroke 0 and not to the empty level.
TEST(EditorUndo, TheHistoryHoldsAThousandStrokes) {
    Editor e(bytesOf({LevelRecord{}}));
    e.open();
    EditorWindow& f = e.ed();
    FakeDisk disk;  // counts the flushes instead of waiting for two thousand of them
    // 1001 strokes of one cell each: painted with the left button, erased with the right.
    for (int i = 0; i <= 1000; ++i) {
        // Even numbers paint and odd ones erase the same cell, so each stroke really changes
        // something and takes a place in the history.
        const plat::MouseButton b = i % 2 ? plat::MouseButton::Right : plat::MouseButton::Left;
        e.down(5, 5, b);
        e.up(5, 5, b);
    }
    EXPECT_EQ(f.undoSteps(), EditorWindow::historyStrokes);
    for (size_t i = 0; i < EditorWindow::historyStrokes; ++i) e.undo();
    // Back to the first stroke's result: only the one before it was forgotten.
    EXPECT_EQ(gs.levelData.brickKind[0][0], 3);
    EXPECT_EQ(int32At(e.file(), kindAt(0, 0)), 3);
    // One more undo than the history holds: it must leave the cell painted and must not add to the
    // steps that can be redone.
    e.undo();
    EXPECT_EQ(int32At(e.file(), kindAt(0, 0)), 3);
    EXPECT_EQ(f.redoSteps(), EditorWindow::historyStrokes);
}

// Escape has to do the same clean-up as the Okay button, even with a button still held: end the
// stroke, keep its brick, close the file and bring back the menu.
TEST(EditorKeys, EscapeClosesTheEditorAsOkayDoes) {
    Editor e(bytesOf({levelWith({{0, 0, 1, 4, 200}})}));
    e.open();
    e.down(45, 45);  // a stroke under way is ended and its record flushed
    e.key(plat::Key::Escape);
    EXPECT_FALSE(e.ed().visible());
    EXPECT_FALSE(e.ed().levelFile.isOpen());
    EXPECT_TRUE(e.form().visible());
    EXPECT_TRUE(e.form().demoTimer.enabled());
    EXPECT_EQ(int32At(e.file(), kindAt(1, 2)), 3);
    // Other keys do nothing in the editor.
    e.open();
    for (plat::Key k : {plat::Key::Return, plat::Key::Space, plat::Key::F1}) e.key(k);
    // The letter alone must not undo. The history is empty after reopening in any case, so what is
    // checked is that the window stays and the brick is still in the file.
    e.key(plat::Key::Character, 'Z');  // without Ctrl
    EXPECT_TRUE(e.ed().visible());
    EXPECT_EQ(int32At(e.file(), kindAt(1, 2)), 3);
}

// Byte comparison of the whole table, so that a change in any field counts and not merely one in
// the top entry.
bool sameTable(const HighScoreRecord& a, const HighScoreRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A test game is started from the editor and must return to it with nothing changed outside the
// game: not the high scores, not levels.dat, not the palette or the history. The same checks run
// for three different ways a game can end.
TEST(EditorTestGame, F5PlaysTheShownLevelAndEveryWayOutComesBackToItWithNoHighScore) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}}), three = levelWith({{4, 4, 2, 2, 100}});
    const LevelRecord two = levelWith({{2, 3, 5, 1, 30}, {8, 4, 9, 0, 1000}, {11, 19, 6, 1, 40}});
    // `end` takes the editor as a parameter because each way runs on a fresh one, made inside the
    // loop after this table.
    struct Way {
        const char* what;
        std::function<void(Editor&)> end;
    };
    const Way ways[] = {
        {"the last ball of the last life lost",
         [](Editor& e) {
             // With one life left, putting the ball at the height gs.H makes the next frame lose
             // the last ball and with it the game.
             gs.lives = 1;
             gs.ballY[1] = gs.H;
             e.frame();
         }},
        {"Escape, then End Game in the pause dialog",
         [](Editor& e) {
             e.form().keyDown(plat::KeyPress{plat::Key::Escape});
             e.application().processPending();
             // An ASSERT inside the lambda leaves just the lambda. The test then carries on and
             // fails at the check that the editor is visible again.
             ASSERT_TRUE(gs.Form3->visible());
             gs.Form3->keyDown(plat::KeyPress{plat::Key::Character, 'E'});
             e.application().processPending();
             e.frame();
         }},
        {"the level cleared",
         [](Editor& e) {
             gs.bricksLeft = 0;  // its last brick broken
             e.frame();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // The start-up test has to run to its end here, because real games follow at the frame
        // length it chose and the title picture is compared pixel by pixel at the end.
        Editor e(bytesOf({one, two, three}), /*onMenu=*/true);
        // Copies of picture, table and score file are taken before the editor opens; they are what
        // the state after the games is measured against.
        const Bitmap title = e.canvas();
        const HighScoreRecord table = gs.highScoreTable;
        const std::string scores = e.readUserFile("highscores.dat");
        e.open();
        e.press(e.ed().nextLevelButton);
        e.press(e.ed().nextBrickButton);  // kind 4 in the palette: kept through the game
        // This brick is painted and taken back, the next one stays. In the game (7, 7) must be
        // there and (6, 6) not, which shows that the game plays the result of the undo.
        e.paint(6, 6);
        e.undo();
        e.paint(7, 7);
        const std::string file = e.file();
        const size_t mediaBefore = e.media().size();

        e.key(plat::Key::F5);
        ASSERT_TRUE(e.form().visible());
        EXPECT_FALSE(e.ed().visible());
        EXPECT_EQ(gs.level, 2);
        EXPECT_EQ(gs.lives, 3);
        EXPECT_EQ(gs.backgroundIndex, 2);  // the background a game reaches level 2 with
        // A test game starts from a zero score, not from one left by an earlier game.
        EXPECT_TRUE(std::all_of(std::begin(gs.score), std::end(gs.score), [](int d) { return d == 0; }));
        EXPECT_TRUE(e.form().gameTimer.enabled());
        EXPECT_FALSE(e.form().demoTimer.enabled());
        EXPECT_FALSE(e.introPlayed(mediaBefore));
        for (int i = 0; i < 5; ++i) e.frame();
        EXPECT_TRUE(e.fieldShows(2, 3, 5));
        EXPECT_TRUE(e.fieldShows(8, 4, 9));
        EXPECT_TRUE(e.fieldShows(7, 7, 4));
        EXPECT_FALSE(e.fieldShows(6, 6, 4));
        EXPECT_FALSE(e.fieldShows(0, 0, 1));  // level 1's brick
        // A score that would enter the table in any other game.
        gs.score[2] = 5;

        way.end(e);
        ASSERT_TRUE(e.ed().visible());
        EXPECT_FALSE(e.form().visible());
        EXPECT_FALSE(gs.Form3->visible());
        EXPECT_EQ(gs.editLevel, 2);
        EXPECT_EQ(e.ed().levelLabel.caption(), "2");
        EXPECT_EQ(gs.editKind, 4);
        EXPECT_TRUE(e.cellShows(2, 3, 5));
        EXPECT_TRUE(e.cellShows(7, 7, 4));
        // Level 2 begins at kRec. The game has used the level's data meanwhile, so the editor's
        // copy must again equal the record in the file and not a half-played field.
        EXPECT_EQ(std::memcmp(&gs.levelData, e.file().data() + kRec, kRec), 0);
        EXPECT_FALSE(gs.nameEntryActive);
        EXPECT_TRUE(sameTable(gs.highScoreTable, table));
        EXPECT_EQ(e.readUserFile("highscores.dat"), scores);
        EXPECT_FALSE(e.form().gameTimer.enabled());
        EXPECT_EQ(e.file(), file);
        // The idle countdown stays off: no demo starts behind the editor.
        e.advance(40000);
        EXPECT_FALSE(gs.demoMode);
        EXPECT_TRUE(e.ed().visible());

        // The editor goes on: its history too, and another test game.
        e.undo();
        EXPECT_EQ(int32At(e.file(), kRec + kindAt(7, 7)), 0);
        e.redo();
        e.key(plat::Key::F5);
        EXPECT_TRUE(e.form().visible());
        // A second game and its end show that the return to the editor works repeatedly and is not
        // used up by the first.
        gs.bricksLeft = 0;
        e.frame();
        ASSERT_TRUE(e.ed().visible());

        // Closed, the editor leaves the title menu exactly as it found it, its countdown running.
        e.key(plat::Key::Escape);
        EXPECT_TRUE(e.form().visible());
        EXPECT_TRUE(gs.menuActive);
        EXPECT_TRUE(e.form().demoTimer.enabled());
        // Differences are counted rather than compared one by one, so a failure gives a single
        // number and not thousands of messages.
        int differing = 0;
        for (int y = 0; y < title.height(); ++y)
            for (int x = 0; x < title.width(); ++x) differing += e.canvas().pixel(x, y) != title.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// F5 starts a game only if the level can be finished. A level of steel alone would have nothing to
// clear, and a new level that has no record yet cannot be loaded from the file; the editor stays
// open and names the reason.
TEST(EditorTestGame, NothingToTryStaysInTheEditorAndSaysWhy) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}}), steel = levelWith({{3, 3, 9, 0, 1000}});
    struct Case {
        const char* what;
        int level;
        const char* reason;
    };
    const Case cases[] = {
        {"only steel, which never has to break", 2, "has no brick to destroy"},
        {"the new level after the last", 3, "is not in levels.dat yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh editor per case, opened on level 1, then paged forward to the level wanted.
        Editor e(bytesOf({one, steel}), /*onMenu=*/true);
        e.open();
        while (gs.editLevel < c.level) e.press(e.ed().nextLevelButton);
        e.key(plat::Key::F5);
        EXPECT_TRUE(e.ed().visible());
        EXPECT_FALSE(e.form().visible());
        EXPECT_FALSE(e.form().gameTimer.enabled());
        EXPECT_NE(e.ed().statusText().find("CANNOT TRY"), std::string::npos) << e.ed().statusText();
        EXPECT_NE(e.ed().statusText().find(c.reason), std::string::npos) << e.ed().statusText();
        // A brick that breaks makes it playable.
        e.paint(5, 5);
        EXPECT_EQ(e.ed().statusText(), "");
        e.key(plat::Key::F5);
        EXPECT_TRUE(e.form().visible());
        EXPECT_TRUE(e.fieldShows(5, 5, 3));
    }
}

// Paging may go exactly one level past the last record. That level is shown empty and costs
// nothing: the file stays at two records however often it is visited, until a brick is painted on
// it.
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
    // Level 1 has kind 1 at (1, 1) and level 2 has kind 2 at (2, 2), so the column alone
    // identifies the level. On level 3 neither cell may show its brick, which would happen if the
    // previous level's data were left standing.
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
    // The new record is appended after both others and they stay unchanged. The brick has the
    // default kind 3 with 1 hit and 10 points.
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
    // Checks for all eight controls being in the same state; a single one that was forgotten makes
    // the result false, whichever state is asked for.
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
    // Passes kind 0 from both sides and crosses the wrap in both directions, 0 to 9 and 9 to 0,
    // since the controls have to be switched again at each change.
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
    // Kind 0 must keep 0 hits and 0 points, because painting with it copies these values into the
    // cell and an emptied cell has to be zero throughout.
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

// The lower limit is met first, with kind 9, which starts at 0. After that 150 presses must all
// count, well past the 100 at which the odd score digits stop, and 150 less one is what the
// painted brick carries to the file.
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

// An odd digit may hold more than one decimal place. The file keeps the value as it is, 100 in a
// single digit, and the carrying is done when the score is added up in the game.
TEST(EditorPalette, OddScoreDigitsGoToOneHundredAndTheGameScoresThemSo) {
    Editor e(bytesOf({LevelRecord{}}));
    e.open();
    EditorWindow& f = e.ed();
    // 105 presses against a limit of 100: the last five have to be ignored, neither wrapping to 0
    // nor going on.
    e.upArrow(f.UpDown3, 105);
    EXPECT_EQ(f.UpDown3.position(), 100);
    EXPECT_EQ(f.ScoreLabel3.caption(), "100");
    // Set smaller so that it does not run into the next digit, which stands 24 pixels on.
    EXPECT_LE(f.ScoreLabel3.formBounds().right, f.ScoreLabel4.left());
    // Guards the check before it: a label of no width would also fit in front of its neighbour.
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
    // The sum is 900000 + 1000000 + 10 = 1900010. In digits, the 100 at place 3 leaves 0 and
    // carries 10 to place 2, where 9 + 10 = 19 leaves 9 and carries 1 to place 1.
    const std::array<std::int32_t, 8> want = {0, 1, 9, 0, 0, 0, 1, 0};
    EXPECT_TRUE(std::equal(want.begin(), want.end(), gs.score));
}

// The preview is drawn into the picture but never into the level. Moving on has to restore the
// stored brick, which is why a kind 9 brick lies under one of the positions and the file is
// compared at the end.
TEST(EditorPreview, FollowsThePointerOverTheBrickRowsOnly) {
    Editor e(bytesOf({levelWith({{1, 1, 9, 0, 1000}})}));
    e.open();
    EditorWindow& f = e.ed();
    // The panel ends at x 480 and the first buttons begin at 488, so this spot belongs to neither.
    // Leaving the grid here and leaving it straight onto a button are separate ways for the
    // pointer to go.
    const plat::Rect gap{482, 330, 484, 332};  // the window's own area between grid and buttons
    struct Step {
        const char* what;
        int x, y;
        int previewC, previewR;  // cell expected to show kind 3; -1: none
    };
    // Rows come from y / 20: 395 is row 19, the last with bricks, while 405 is row 20 and 475 row
    // 23, where no preview may appear and the earlier one has to vanish.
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
                // Compares with the level in memory, so a cell that is not under the pointer must
                // have its own picture back, kind 9 at (1, 1) included.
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

// Measures the hint from the drawn window, not from its properties: the extent of all its ink
// shows whether the line is cut off, broken into two or out of the centre. It is repeated for
// three desktop sizes.
TEST(EditorHint, OneLineUnderTheGridInTheEditorsInksWholeAtEveryMode) {
    for (auto [w, h] : {std::pair{1280, 1024}, {800, 600}, {640, 480}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Editor e(bytesOf({LevelRecord{}}), false, w, h);
        e.open();
        EditorWindow& f = e.ed();
        EXPECT_EQ(f.hintLine.text, "Left: paint  Right: erase  Ctrl+Z: undo  F5: try  Esc: close");
        plat::Bitmap shown;
        // Forces a full repaint, so the bitmap holds the entire window and not just the parts that
        // changed last.
        f.invalidate();
        f.render(shown);
        // The bounds start at the wrong ends, so the first inked pixel sets all four. If nothing
        // is drawn, right and bottom stay at -1 and the ink counts at 0, which fails the checks
        // for gold and light ink.
        int left = 480, right = -1, top = 480, bottom = -1, gold = 0, light = 0;
        auto near = [](plat::Color a, plat::Color b) {
            // A tolerance per channel, because the edges of letters are blended with the black
            // behind them and do not have the exact theme colour.
            return std::abs(int(plat::redOf(a)) - int(plat::redOf(b))) < 24 &&
                   std::abs(int(plat::greenOf(a)) - int(plat::greenOf(b))) < 24 &&
                   std::abs(int(plat::blueOf(a)) - int(plat::blueOf(b))) < 24;
        };
        // The level set's line and buttons stand above it.
        const plat::Control* setControls[] = {&f.setLine, &f.newSetButton, &f.copySetButton, &f.renameSetButton,
                                              &f.deleteSetButton};
        auto setControl = [&](int x, int y) {
            for (const plat::Control* c : setControls)
                if (c->formBounds().contains(x, y)) return true;
            return false;
        };
        for (int y = 400; y < 480; ++y)
            for (int x = 0; x < 480; ++x) {
                const plat::Color c = shown.pixel(x, y);
                // Black is background. The set's line and buttons share the strip under the grid
                // and would otherwise widen the measured bounds.
                if (c == 0 || setControl(x, y)) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                gold += near(c, plat::theme::gold);
                light += near(c, plat::theme::text);
            }
        // On the black under the grid, whole, one line high, centred, level with Okay.
        EXPECT_GE(left, 4);
        EXPECT_LE(right, 475);
        // 479 - right is the free space on the right, as the last column is 479. Left and right
        // margins may differ by up to 4 pixels, which leaves room for the letters' own side
        // spacing.
        EXPECT_LE(std::abs(left - (479 - right)), 4) << left << ".." << right;
        EXPECT_GE(top, f.OkayButton.top());
        EXPECT_LE(bottom, f.OkayButton.formBounds().bottom);
        EXPECT_GT(gold, 30);
        EXPECT_GT(light, 30);
        EXPECT_GE(f.hintLine.shownPx(), 11);  // large enough to read
        // The mouse goes through it to the picture: a press there begins a stroke.
        e.down(45, 460);
        e.move(45, 385);
        e.up(45, 385);
        EXPECT_EQ(gs.levelData.brickKind[1][19], 3);
    }
}

TEST(EditorDamage, KindsOutsideThePaletteShowAsEmptyCells) {
    // Kinds are used to pick one of the pictures 0 to 9, so the values cover just above the range
    // (10), far above, negative and the smallest possible. The brick at (4, 0) is sound and must
    // survive; (12, 23) and (5, 22) lie outside the brick area.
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
    // The image is 481 pixels wide and high, so x 480 gives column 12 and y 480 row 24, one past
    // the grid each way. Presses and moves there must not reach for a cell that does not exist.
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
    // Painting one cell writes the whole record, and the other damaged cells go to disk as 0, hits
    // included, although they were not touched. The editor shows them as empty and saves what it
    // shows.
    for (auto [c, r] : {std::pair{1, 0}, {2, 0}, {3, 0}, {12, 23}, {5, 22}}) {
        EXPECT_EQ(int32At(bytes, kindAt(c, r)), 0) << c << "," << r;
        EXPECT_EQ(int32At(bytes, hitsAt(c, r)), 0) << c << "," << r;
    }
    EXPECT_EQ(int32At(bytes, kindAt(4, 0)), 6);
    EXPECT_EQ(f.statusText(), "");
}

// Whether any of the rules' controls' rectangle meets a visible status line.
bool statusOverlapsControls(EditorWindow& f) {
    // Edges are exclusive: rectangles that merely touch do not overlap.
    auto meets = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const auto& line : f.statusLines()) {
        if (!line->visible()) continue;
        for (plat::Control* c : f.controls()) {
            bool status = false;
            // The status lines are in the window's list of controls as well and may not be
            // compared with themselves or each other. Panel1 is left to the separate check after
            // the loop.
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
            // Strong red with little green and blue. The gold headings and the light text have too
            // much green to count.
            n += plat::redOf(c) > 150 && plat::greenOf(c) < 90 && plat::blueOf(c) < 90;
        }
    return n;
}

// A failed write must show at once, with the system's reason, and must not take the work away: the
// bricks stay on screen and all controls go on working.
TEST(EditorFailures, AWriteThatFailsIsReportedAtOnceAndEditingGoesOn) {
    struct Case {
        const char* what;
        bool emptyFile;
        // Runs after the editor has opened the file, so opening succeeds in all cases and the
        // painting is what fails.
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
        // The disk-full case starts without a file: the editor creates an empty one, which takes
        // no space, and the first record then finds none free.
        Editor e(c.emptyFile ? std::nullopt : std::optional(bytesOf({levelWith({{0, 0, 1, 4, 200}})})));
        FakeDisk disk;
        const fs::path file = e.userDir() / "levels.dat";
        e.open();
        EditorWindow& f = e.ed();
        // Puts all cases on a level that has no record yet, which is what makes the state of ">>"
        // after the failed write meaningful.
        if (!c.emptyFile) e.press(f.nextLevelButton);  // the new level after the last
        c.breakIt(file, disk);
        ASSERT_FALSE(f.nextLevelButton.enabled());
        // The damage alone reports nothing. The editor learns of it when it tries to write.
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
        // The new brick is kind 4 because of the palette step, and the first one, which is not
        // saved either, keeps its kind 3. Both remain part of the level in memory.
        EXPECT_TRUE(e.cellShows(3, 3, 4));
        EXPECT_TRUE(e.cellShows(2, 2, 3));
        EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos);
        e.press(f.OkayButton);
        EXPECT_TRUE(e.form().visible());
    }
}

// A failed write loses nothing for good. The next one that succeeds carries the earlier brick too
// and removes the message.
TEST(EditorFailures, TheNextWriteThatArrivesClearsTheReport) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}});
    Editor e(bytesOf({one}));
    e.open();
    const fs::path file = e.userDir() / "levels.dat", aside = e.userDir() / "aside.dat";
    // Renaming does not disturb the open descriptor, so a write would still succeed, but into a
    // file that is no longer levels.dat. The editor has to notice that the name is gone and report
    // it.
    fs::rename(file, aside);  // the open file now lives under another name
    e.paint(5, 5);
    EXPECT_NE(e.ed().statusText().find("NOT SAVED"), std::string::npos);
    fs::rename(aside, file);
    e.paint(6, 6);
    EXPECT_EQ(e.ed().statusText(), "");
    EXPECT_EQ(redInk(e.ed()), 0);
    const std::string bytes = e.file();
    EXPECT_EQ(int32At(bytes, kindAt(5, 5)), 3);  // the brick that was not saved goes along
    EXPECT_EQ(int32At(bytes, kindAt(6, 6)), 3);
    EXPECT_EQ(int32At(bytes, kindAt(0, 0)), 1);
}

TEST(EditorFailures, AFileThatCannotBeWrittenIsReportedWhenTheEditorOpens) {
    {
        SCOPED_TRACE("a directory in its place");
        Editor e(std::nullopt);
        // Made before the editor opens. Opening a directory for writing fails, so the editor has
        // no file from the start; it still comes up, with an empty level that can be painted.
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
        // The superuser is not bound by permission bits. If the file can still be opened for
        // writing, the read-only case cannot be produced and the test is skipped. The mode "r+b"
        // neither creates nor empties the file, so the probe changes nothing.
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
        // The painted brick is on the screen only; both levels in the file keep their bytes.
        // Paging to level 2 still works, as reading is allowed.
        EXPECT_EQ(e.file(), bytesOf({one, two}));
        e.press(f.nextLevelButton);
        EXPECT_TRUE(e.cellShows(5, 5, 8));
    }
}

// Undo and redo write records too, so they meet the same failures as painting. Each must still
// change the level on screen and report that it was not saved, leaving the history usable.
TEST(EditorFailures, StrokesUndoAndRedoThatCannotReachTheFileAreReportedAndEditingGoesOn) {
    // (1, 0) lies in the middle of the stroke and has another kind, so the undo has to bring back
    // kind 5 there and empty cells on both sides.
    const LevelRecord one = levelWith({{1, 0, 5, 1, 30}}), two = levelWith({{5, 5, 8, 1, 60}});
    struct Case {
        const char* what;
        bool readOnly;
    };
    for (const Case& c : {Case{"read-only", true}, Case{"deleted while the editor is open", false}}) {
        SCOPED_TRACE(c.what);
        Editor e(bytesOf({one, two}));
        const fs::path file = e.userDir() / "levels.dat";
        // Optional, because only the read-only case needs it; it lives until the end of this round
        // of the loop, past the closing of the editor.
        std::optional<FileModesApply> modes;
        if (c.readOnly) {
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            modes.emplace();
            if (std::FILE* probe = std::fopen(file.c_str(), "r+b")) {
                std::fclose(probe);
                GTEST_SKIP() << "file modes are not enforced here";
            }
        }
        e.open();
        EditorWindow& f = e.ed();
        // Removed after opening: the descriptor stays valid, and what makes the writes fail is
        // that the name has gone.
        if (!c.readOnly) fs::remove(file);
        auto notSaved = [&f] { return f.statusText().find("NOT SAVED") != std::string::npos; };

        e.down(5, 5);
        e.move(85, 5);
        e.up(85, 5);
        EXPECT_TRUE(notSaved()) << f.statusText();
        for (int col = 0; col <= 2; ++col) EXPECT_TRUE(e.cellShows(col, 0, 3)) << col;
        e.undo();
        EXPECT_TRUE(notSaved()) << f.statusText();
        EXPECT_TRUE(e.cellShows(0, 0, 0));
        EXPECT_TRUE(e.cellShows(1, 0, 5));
        e.redo();
        EXPECT_TRUE(notSaved()) << f.statusText();
        // Redo works from the history in memory, so it returns the stroke's kind 3 although
        // neither the stroke nor its undo reached the disk.
        EXPECT_TRUE(e.cellShows(1, 0, 3));
        // The file is as it was, or still gone; the editor goes on.
        if (c.readOnly) EXPECT_EQ(e.file(), bytesOf({one, two}));
        else EXPECT_FALSE(fs::exists(file));
        e.press(f.nextBrickButton);
        e.paint(9, 9);
        EXPECT_TRUE(e.cellShows(9, 9, 4));
        e.press(f.OkayButton);
        EXPECT_TRUE(e.form().visible());
    }
}

// A test game loads the level from disk like any other game. With a file that cannot be written,
// the brick at (5, 5) exists in the editor alone, so the field must show the saved level without
// it.
TEST(EditorTestGame, TheLevelPlayedIsTheOneInTheFile) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}});
    Editor e(bytesOf({one}), /*onMenu=*/true);
    const fs::path file = e.userDir() / "levels.dat";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    FileModesApply modes;
    if (std::FILE* probe = std::fopen(file.c_str(), "r+b")) {
        std::fclose(probe);
        GTEST_SKIP() << "file modes are not enforced here";
    }
    e.open();
    e.paint(5, 5);  // shown, but not saved
    ASSERT_TRUE(e.cellShows(5, 5, 3));
    e.key(plat::Key::F5);
    ASSERT_TRUE(e.form().visible());
    e.frame();
    EXPECT_TRUE(e.fieldShows(0, 0, 1));
    EXPECT_FALSE(e.fieldShows(5, 5, 3));
    gs.bricksLeft = 0;
    e.frame();
    ASSERT_TRUE(e.ed().visible());
    // The editor's own unsaved change is still there.
    EXPECT_TRUE(e.cellShows(5, 5, 3));
    // The game loads its own version into the shared level data; on return the editor has to put
    // back its unsaved one and not read the file again.
    EXPECT_EQ(gs.levelData.brickKind[5][5], 3);
    EXPECT_EQ(e.file(), bytesOf({one}));
}

// Paging back reads level 1 anew. With the file cut to half a record there is no whole level to
// read, and the editor reports this with the level's number instead of showing part of it as if it
// were all.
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

// A write that runs out of space part way could leave a piece of a record at the end of the file.
// The file must return to its 16 whole levels, because its length is what tells how many levels
// there are.
TEST(EditorFailures, ALevelThatDoesNotFitOnTheDiskLeavesOnlyWholeLevelsInTheFile) {
    std::vector<LevelRecord> levels;
    // Sixteen levels that all differ, with one brick moving down a row each time: level 1 has it
    // at (0, 0), level 13 at column 12 % 12 = 0, row 12. The kinds run from 1 to 9 and begin
    // again.
    for (int n = 0; n < 16; ++n) levels.push_back(levelWith({{n % 12, n, 1 + n % 9, 1, 10}}));
    Editor e(bytesOf(levels));
    e.open();
    EditorWindow& f = e.ed();
    while (f.nextLevelButton.enabled()) e.press(f.nextLevelButton);
    ASSERT_EQ(gs.editLevel, 17);
    FakeDisk disk;
    // More than nothing but less than a record, so the write can begin and not finish.
    disk.setFree(3456);  // room for a third of a level
    e.paint(4, 4);
    EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos) << f.statusText();
    EXPECT_NE(f.statusText().find("No space left on device"), std::string::npos) << f.statusText();
    EXPECT_EQ(e.file(), bytesOf(levels));
    // With room again the level joins the file whole.
    disk.setUnlimited();
    e.paint(5, 5);
    EXPECT_EQ(f.statusText(), "");
    // Both bricks are in the record: the one from the failed write stayed in memory and went along
    // with the second.
    levels.push_back(levelWith({{4, 4, 3, 1, 10}, {5, 5, 3, 1, 10}}));
    EXPECT_EQ(e.file(), bytesOf(levels));
}

// Writing and flushing are kept apart. Each changed cell is written immediately, so the file is up
// to date during a drag, while the slow flush to the disk waits for the end of the stroke or the
// closing of the editor.
TEST(EditorCells, EachRecordIsOneWriteAndReachesTheDiskWhenTheDragEndsOrTheEditorCloses) {
    Editor e(bytesOf({levelWith({}), levelWith({})}));
    e.open();
    FakeDisk disk;
    using W = FakeDisk::Write;
    const off_t rec = static_cast<off_t>(kRec);
    // A drag over three cells: one whole record per cell, and one flush when it ends.
    e.move(5, 5);
    e.down(5, 5);
    // This move stays inside cell (0, 0), which the press has already painted, so it adds no
    // write. The three writes come from the press and from columns 1 and 2.
    e.move(6, 6);
    e.move(45, 5);
    e.move(85, 5);
    EXPECT_EQ(disk.writes(), (std::vector<W>{{kRec, 0}, {kRec, 0}, {kRec, 0}}));
    // Still 0 with the button down; the release is what flushes, once for all three records.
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
    // The handler is called directly with the pointer at cell (5, 2), so a press happens without
    // any release following. The record is written but not flushed until the editor closes.
    e.ed().mouseClick();
    EXPECT_EQ(disk.flushes(), 2);
    e.press(e.ed().OkayButton);
    EXPECT_EQ(disk.writes().size(), 5u);
    EXPECT_EQ(disk.flushes(), 3);
    // Nothing new written, nothing to flush.
    e.open();
    // The editor is back on level 1 with kind 3, and (0, 0) has been kind 3 since the drag. The
    // click changes nothing, so neither the release nor the closing has anything to flush.
    e.clickAt(5, 5);
    e.press(e.ed().OkayButton);
    EXPECT_EQ(disk.flushes(), 3);
}

// The editor's pictures are required. If one cannot be loaded the program must end with exit code
// 1 and exactly one message naming the file.
TEST(EditorPictures, AMissingEditorPictureStopsTheProgramWithItsName) {
    Harness h;
    const fs::path dir = h.userDir() / "data", src = testDataDir();
    fs::create_directories(dir);
    // Rebuilds the data directory with links to the real files, leaving out the one picture.
    // Directories are made for real, since the omitted file's own directory must differ from the
    // source.
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(entry.path(), src);
        if (entry.is_directory()) fs::create_directories(dir / rel);
        else if (rel.generic_string() != "graphics/640x480/brick5.bmp") fs::create_symlink(entry.path(), dir / rel);
    }
    h.setDataDir(dir);
    h.start(1280, 1024);
    std::unique_ptr<EditorWindow> own;
    // Starting may already have failed or made the window, depending on where the pictures are
    // loaded. Creating a window after the program has ended could add a second message and spoil
    // the count.
    if (!gs.Form2 && !h.application().terminated()) own = std::make_unique<EditorWindow>();
    ASSERT_EQ(h.backend().messages.size(), 1u);
    EXPECT_NE(h.backend().messages[0].find("brick5.bmp"), std::string::npos);
    EXPECT_TRUE(h.application().terminated());
    EXPECT_EQ(h.application().exitCode(), 1);
}

// ---- Two copies of the game on one levels.dat ----

std::string bytesIn(const fs::path& file) {
    // A file that does not exist gives an empty string, as the iterator is at its end at once.
    // Binary mode keeps the bytes as they are.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts bricks on top of a copy of a level and leaves its other cells alone, where levelWith starts
// from an empty one. The bricks must lie in columns 0 to 11 and rows 0 to 19, because their digits
// are copied without a check of the range.
LevelRecord with(LevelRecord rec, std::initializer_list<Brick> bricks) {
    const LevelRecord add = levelWith(bricks);
    for (const Brick& b : bricks) {
        rec.brickKind[b.c][b.r] = add.brickKind[b.c][b.r];
        rec.brickHits[b.c][b.r] = add.brickHits[b.c][b.r];
        // All eight digits are replaced, so nothing remains of the points of a brick that was
        // there before.
        std::copy(std::begin(add.brickScore[b.c][b.r]), std::end(add.brickScore[b.c][b.r]), rec.brickScore[b.c][b.r]);
    }
    return rec;
}

// The bricks of a file, level by level ("1: 4,18 k6 h1 00000040"), and the size when it is not
// whole records: a failure then says which cells differ.
std::string bricksIn(const std::string& bytes) {
    std::string out;
    // Advances by whole records and stops when less than one is left. What remains is mentioned at
    // the end, so a file with a broken tail never gives the same text as a whole one.
    for (size_t at = 0; at + kRec <= bytes.size(); at += kRec) {
        LevelRecord rec;
        std::memcpy(&rec, bytes.data() + at, kRec);
        out += std::to_string(at / kRec + 1) + ":";
        for (int c = 0; c < 13; ++c)
            for (int r = 0; r < 25; ++r) {
                std::string digits;
                bool any = false;
                if (c < 12 && r < 20)
                    for (int d = 0; d < 8; ++d) {
                        const std::int32_t v = rec.brickScore[c][r][d];
                        // A digit outside 0 to 9 is put in brackets, for example [100], so that
                        // the eight values can still be told apart when they are run together.
                        digits += (v >= 0 && v <= 9 ? "" : "[") + std::to_string(v) + (v >= 0 && v <= 9 ? "" : "]");
                        any = any || v != 0;
                    }
                // A cell is listed if anything in it is non-zero, not just its kind. Hits or
                // points left behind in an erased cell therefore show up as a difference too.
                if (rec.brickKind[c][r] || rec.brickHits[c][r] || any)
                    out += " " + std::to_string(c) + "," + std::to_string(r) + " k" +
                           std::to_string(rec.brickKind[c][r]) + " h" + std::to_string(rec.brickHits[c][r]) + " " +
                           digits;
            }
        out += "\n";
    }
    if (bytes.size() % kRec) out += "and " + std::to_string(bytes.size() % kRec) + " bytes more";
    return out;
}

// Another copy of the game placing a brick as an editor does: under the file's lock, into the
// record as the file holds it.
void otherCopyPlaces(const fs::path& file, int level, const Brick& b) {
    // Opened separately on purpose. A flock belongs to the open file and not to the process, so
    // this descriptor competes with the editor's as another program's would.
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const off_t at = static_cast<off_t>((level - 1) * kRec);
    LevelRecord rec{};
    // At the end of the file this reads 0 bytes and `rec` stays zero, so the brick goes onto an
    // empty level and the write below appends it. That is how the other copy adds a level.
    ASSERT_GE(::pread(fd, &rec, kRec, at), 0);
    // The brick is added to what was just read under the lock, not to an older copy, so nothing
    // the editor has written is lost from this side.
    rec = with(rec, {b});
    ASSERT_EQ(::pwrite(fd, &rec, kRec, at), static_cast<ssize_t>(kRec));
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

// Between the editor's work and its next write, another copy changes the same file. The editor
// must put just its own cells into the record as it then stands, keep the other copy's brick and
// take it over into what it shows.
TEST(EditorTwoCopies, EveryWriteKeepsWhatAnotherCopyWroteMeanwhileAndShowsTheLevelAsSaved) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}, {2, 2, 5, 1, 30}});
    // Two neighbouring cells, so that neither write touches the other's cell and both bricks are
    // expected in the end. Cases that use {4, 19, 6, 1, 40} put both copies on the same cell
    // instead.
    const Brick theirs{4, 18, 6, 1, 40}, ours{4, 19, 3, 1, 10};
    using plat::MouseButton;
    struct Case {
        const char* what;
        std::function<void(Editor&)> first;  // this editor's work before the other copy's brick
        int otherLevel;
        Brick other;
        std::function<void(Editor&)> then;  // this editor's write after it
        std::vector<LevelRecord> file;
    };
    // Undo and redo restore a cell only if it still holds what this editor left there; otherwise
    // the other copy's brick stays. In the last case the added level is likewise not removed from
    // the file, because it is no longer empty without the editor's brick. The hits case expects 1
    // + 2 = 3, and the points case 2 in digit 5 on top of 10, so 210.
    const Case cases[] = {
        {"a click", [](Editor&) {}, 1, theirs, [](Editor& e) { e.paint(4, 19); }, {with(one, {theirs, ours})}},
        {"a drag",
         [](Editor&) {},
         1,
         theirs,
         [](Editor& e) {
             e.down(5, 385);
             e.move(85, 385);
             e.up(85, 385);
         },
         {with(one, {theirs, {0, 19, 3, 1, 10}, {1, 19, 3, 1, 10}, {2, 19, 3, 1, 10}})}},
        {"an erasing press",
         [](Editor&) {},
         1,
         theirs,
         [](Editor& e) {
             e.down(85, 45, MouseButton::Right);
             e.up(85, 45, MouseButton::Right);
         },
         {with(levelWith({{0, 0, 1, 4, 200}}), {theirs})}},
        {"undo", [](Editor& e) { e.paint(4, 19); }, 1, theirs, [](Editor& e) { e.undo(); }, {with(one, {theirs})}},
        {"redo",
         [](Editor& e) {
             e.paint(4, 19);
             e.undo();
         },
         1,
         theirs,
         [](Editor& e) { e.redo(); },
         {with(one, {theirs, ours})}},
        {"undo of a cell the other copy has painted since: theirs stays",
         [](Editor& e) { e.paint(4, 19); },
         1,
         {4, 19, 6, 1, 40},
         [](Editor& e) { e.undo(); },
         {with(one, {{4, 19, 6, 1, 40}})}},
        {"redo of a cell the other copy has painted since: theirs stays",
         [](Editor& e) {
             e.paint(4, 19);
             e.undo();
         },
         1,
         {4, 19, 6, 1, 40},
         [](Editor& e) { e.redo(); },
         {with(one, {{4, 19, 6, 1, 40}})}},
        {"a kind's hits",
         [](Editor& e) {
             e.press(e.ed().Button2);
             e.press(e.ed().Button2);
         },
         1,
         theirs,
         [](Editor& e) { e.paint(4, 19); },
         {with(one, {theirs, {4, 19, 3, 3, 10}})}},
        {"a kind's points",
         [](Editor& e) { e.upArrow(e.ed().UpDown5, 2); },
         1,
         theirs,
         [](Editor& e) { e.paint(4, 19); },
         {with(one, {theirs, {4, 19, 3, 1, 210}})}},
        {"the new level after the last, which the other copy added meanwhile",
         [](Editor& e) { e.press(e.ed().nextLevelButton); },
         2,
         theirs,
         [](Editor& e) { e.paint(4, 19); },
         {one, levelWith({theirs, ours})}},
        {"undoing the stroke that added a level the other copy has painted on since: it stays",
         [](Editor& e) {
             e.press(e.ed().nextLevelButton);
             e.paint(4, 19);
         },
         2,
         theirs,
         [](Editor& e) { e.undo(); },
         {one, levelWith({theirs})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e(bytesOf({one}));
        e.open();
        c.first(e);
        // Placed between the two halves of the editor's work, so its copy of the level is out of
        // date when `then` runs.
        otherCopyPlaces(e.userDir() / "levels.dat", c.otherLevel, c.other);
        c.then(e);
        // Compared as text, so that a failure lists the bricks that differ rather than two blocks
        // of raw bytes.
        EXPECT_EQ(bricksIn(e.file()), bricksIn(bytesOf(c.file)));
        EXPECT_EQ(e.ed().statusText(), "");
        // The editor shows its level as the file now holds it, the other copy's brick too.
        const LevelRecord& saved = c.file[static_cast<size_t>(gs.editLevel - 1)];
        EXPECT_EQ(std::memcmp(&gs.levelData, &saved, kRec), 0);
        for (int col = 0; col <= 11; ++col)
            for (int r = 0; r <= 19; ++r)
                if (!e.cellShows(col, r, saved.brickKind[col][r])) ADD_FAILURE() << "cell " << col << "," << r;
        EXPECT_TRUE(e.ed().nextLevelButton.enabled());
    }
}

// The other copy's descriptor, and whether it found the lock taken at each of the editor's writes.
int otherCopyFd = -1;
// Kept outside the test together with the descriptor, because the replacement for pwrite captures
// nothing and has to find them by name.
std::vector<bool> lockedAtWrite;

// Checks both sides of the lock: the editor holds it while it writes, and it gives up after a
// limited wait when another program keeps it.
TEST(EditorTwoCopies, TheEditorWritesUnderTheFilesLockAndGivesUpOnOneThatIsNeverFreed) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}});
    Editor e(bytesOf({one}));
    e.open();
    EditorWindow& f = e.ed();
    otherCopyFd = ::open((e.userDir() / "levels.dat").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(otherCopyFd, 0);
    lockedAtWrite.clear();
    {
        // Puts the real disk calls back at the end of the block, even if an assertion leaves it
        // early; otherwise later tests would write through this replacement.
        struct Watch {
            plat::DiskCalls saved = plat::diskCalls();
            ~Watch() { plat::diskCalls() = saved; }
        } watch;
        plat::diskCalls().pwrite = [](int fd, const void* data, std::size_t size, off_t at) -> ssize_t {
            // LOCK_NB makes the attempt fail at once if the editor holds the lock. Waiting here
            // would hang for ever, as the editor cannot release it until this very call returns.
            const bool free = ::flock(otherCopyFd, LOCK_EX | LOCK_NB) == 0;
            // If the lock was free it has just been taken by the probe and must be given back, or
            // the editor's later writes would find it occupied.
            if (free) ::flock(otherCopyFd, LOCK_UN);
            lockedAtWrite.push_back(!free);
            return ::pwrite(fd, data, size, at);
        };
        e.paint(3, 3);
    }
    // One brick is one write, and that one found the lock taken. An empty list would mean that the
    // write did not go through the replaced call.
    EXPECT_EQ(lockedAtWrite, std::vector<bool>{true});

    // A program that holds the lock and never lets go: the editor does not wait for ever.
    ASSERT_EQ(::flock(otherCopyFd, LOCK_EX), 0);
    e.paint(4, 4);
    EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos) << f.statusText();
    EXPECT_NE(f.statusText().find("locked"), std::string::npos) << f.statusText();
    // The file has the first brick but not the second, which the editor shows and holds for the
    // next write.
    EXPECT_EQ(bricksIn(e.file()), bricksIn(bytesOf({with(one, {{3, 3, 3, 1, 10}})})));
    EXPECT_TRUE(e.cellShows(4, 4, 3));
    // Once it is free the next write takes the brick that waited along.
    ::flock(otherCopyFd, LOCK_UN);
    e.paint(5, 5);
    EXPECT_EQ(f.statusText(), "");
    EXPECT_EQ(bricksIn(e.file()),
              bricksIn(bytesOf({with(one, {{3, 3, 3, 1, 10}, {4, 4, 3, 1, 10}, {5, 5, 3, 1, 10}})})));
    ::close(otherCopyFd);
}

// The editor is on level 3 when the file shrinks to one level. Writing at 2 * kRec would leave a
// gap that reads as zeros, an empty level 2 nobody made, so the write is refused and the message
// gives the number of levels there are.
TEST(EditorTwoCopies, ALevelPastTheFilesEndAsItIsNowIsNotWrittenWithAnEmptyLevelBeforeIt) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}}), two = levelWith({{1, 1, 2, 2, 100}});
    Editor e(bytesOf({one, two}));
    e.open();
    EditorWindow& f = e.ed();
    e.press(f.nextLevelButton);
    e.press(f.nextLevelButton);
    ASSERT_EQ(gs.editLevel, 3);
    // The other copy takes its level 2 back off the file.
    fs::resize_file(e.userDir() / "levels.dat", kRec);
    e.paint(4, 4);
    EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos) << f.statusText();
    EXPECT_NE(f.statusText().find("only 1 level"), std::string::npos) << f.statusText();
    EXPECT_EQ(bricksIn(e.file()), bricksIn(bytesOf({one})));
    EXPECT_TRUE(e.cellShows(4, 4, 3));
}

// The editor's descriptor follows the file it opened, not the name. Each write has to check that
// levels.dat is still that file: if the name is gone nothing is saved, and if another file has
// taken it the change goes there.
TEST(EditorFileGone, NothingIsWrittenIntoAFileThatNoLongerHasTheNameUndoAndRedoNeither) {
    const LevelRecord one = levelWith({{0, 0, 1, 4, 200}}), theirs = levelWith({{6, 6, 7, 1, 50}});
    struct Case {
        const char* what;
        // `old` keeps the file the editor opened under another name.
        std::function<void(const fs::path& file, const fs::path& old)> change;
        bool newFile;  // a levels.dat stands at the name again
    };
    // `theirs` is captured by copy, so the helper does not depend on the life of the test's
    // variable when it is called from within the cases.
    auto writeTheirs = [theirs](const fs::path& p) { std::ofstream(p, std::ios::binary) << bytesOf({theirs}); };
    const Case cases[] = {
        {"renamed", [](const fs::path& file, const fs::path& old) { fs::rename(file, old); }, false},
        {"deleted",
         [](const fs::path& file, const fs::path& old) {
             // A second hard link keeps the old file reachable after its name is removed, so the
             // test can look whether anything was still written into it.
             fs::create_hard_link(file, old);
             fs::remove(file);
         },
         false},
        {"replaced by another file",
         [&](const fs::path& file, const fs::path& old) {
             fs::create_hard_link(file, old);
             // Written under a temporary name and then renamed over the target, the usual way to
             // replace a file whole: the name never points to a half-written one.
             writeTheirs(file.string() + ".tmp");
             fs::rename(file.string() + ".tmp", file);
         },
         true},
        {"renamed, and a new one made at its name",
         [&](const fs::path& file, const fs::path& old) {
             fs::rename(file, old);
             writeTheirs(file);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e(bytesOf({one}));
        const fs::path file = e.userDir() / "levels.dat", old = e.userDir() / "old.dat";
        e.open();
        EditorWindow& f = e.ed();
        c.change(file, old);
        // Taken after the change and checked to be the level the editor opened, so that the
        // comparison after each step has a sound starting point.
        const std::string kept = bytesIn(old);
        ASSERT_EQ(kept, bytesOf({one}));
        // inNewFile is what the file at the name should hold after the step. It counts only in the
        // cases where a new file stands there; in the others no file may appear.
        struct Step {
            const char* what;
            std::function<void()> act;
            LevelRecord inNewFile;
        };
        const Step steps[] = {
            {"a stroke",
             [&] {
                 // y 65 is row 3 and x runs from 85 to 165, columns 2 to 4. The other copy's brick
                 // at (6, 6) is out of the way and must stay in all three steps.
                 e.down(85, 65);
                 e.move(165, 65);
                 e.up(165, 65);
             },
             with(theirs, {{2, 3, 3, 1, 10}, {3, 3, 3, 1, 10}, {4, 3, 3, 1, 10}})},
            {"undo", [&] { e.undo(); }, theirs},
            {"redo", [&] { e.redo(); }, with(theirs, {{2, 3, 3, 1, 10}, {3, 3, 3, 1, 10}, {4, 3, 3, 1, 10}})},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            // Checked after the stroke, the undo and the redo alike: none of them may reach the
            // file that has lost the name.
            EXPECT_EQ(bricksIn(bytesIn(old)), bricksIn(kept));
            if (c.newFile) {
                // The editor follows the name: the new file gets the change and is what it shows.
                EXPECT_EQ(bricksIn(e.file()), bricksIn(bytesOf({s.inNewFile})));
                EXPECT_NE(f.statusText().find("REPLACED"), std::string::npos) << f.statusText();
                for (int col = 0; col <= 11; ++col)
                    for (int r = 0; r <= 19; ++r)
                        if (!e.cellShows(col, r, s.inNewFile.brickKind[col][r])) ADD_FAILURE() << col << "," << r;
            } else {
                // A file deleted or renamed by someone else must not be made again by the editor's
                // write, so the name stays free and the change is reported as not saved.
                EXPECT_FALSE(fs::exists(file));
                EXPECT_NE(f.statusText().find("NOT SAVED"), std::string::npos) << f.statusText();
                EXPECT_NE(f.statusText().find("moved, deleted or replaced"), std::string::npos) << f.statusText();
            }
        }
    }
}

}  // namespace
