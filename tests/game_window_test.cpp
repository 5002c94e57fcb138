// Start-up: the display mode, the start values, the first screen, and bad files at start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "harness.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// One desktop size with the mode start-up should choose for it. W and H of 0 mark a desktop that
// no mode fits, which sends the test down its refusal branch. dir is compared as it stands with
// gs.graphicsDir, so it keeps the backslashes and the trailing one.
struct ModeCase {
    int deskW, deskH;
    int W, H;  // 0: too small
    const char* dir;
};

class ModeTable : public ::testing::TestWithParam<ModeCase> {};

// A refused desktop is checked in its own branch, which returns early because no window size,
// canvas or picture folder was set up to compare. The other rows check that the chosen mode
// reached the globals, the form and the canvas alike.
TEST_P(ModeTable, PicksTheLargestModeTheDesktopHolds) {
    const ModeCase c = GetParam();
    Harness h;
    h.start(c.deskW, c.deskH);
    if (c.W == 0) {
        EXPECT_TRUE(gs.screenTooSmall);
        // An ASSERT, because the next line indexes the first message and would read past an empty
        // list.
        ASSERT_EQ(h.backend().messages.size(), 1u);
        EXPECT_EQ(h.backend().messages[0], "Screen size must be at least 640 x 480 pixels");
        // Nothing else of start-up happens: no pictures, no timer, no music.
        EXPECT_TRUE(gs.backgroundBitmap[1].empty());
        EXPECT_FALSE(h.form().testTimer.enabled());
        for (const auto& e : h.media()) EXPECT_NE(e.action, "play") << e.player;
        // start() only notes the refusal and shows the message. The program is still running here,
        // and this line pins that order before the window is shown.
        EXPECT_FALSE(h.application().terminated());
        h.showMainWindow();  // the first paint ends the program
        EXPECT_TRUE(h.application().terminated());
        // Refusing a small desktop counts as a normal end with code 0, whereas a picture that
        // cannot be read ends the program with code 1.
        EXPECT_EQ(h.application().exitCode(), 0);
        return;
    }
    EXPECT_FALSE(gs.screenTooSmall);
    EXPECT_TRUE(h.backend().messages.empty());
    EXPECT_EQ(gs.W, c.W);
    EXPECT_EQ(gs.H, c.H);
    EXPECT_EQ(gs.graphicsDir, c.dir);
    EXPECT_EQ(h.form().clientWidth(), c.W);
    EXPECT_EQ(h.form().clientHeight(), c.H);
    EXPECT_EQ(h.canvas().width(), c.W);
    EXPECT_EQ(h.canvas().height(), c.H);
    EXPECT_TRUE(h.form().borderless);
    EXPECT_TRUE(h.form().stayOnTop);
    EXPECT_TRUE(h.form().centred);
    EXPECT_TRUE(h.form().pointerHidden);
    // The same call that ends the program on a refused desktop must leave it running here.
    h.showMainWindow();
    EXPECT_FALSE(h.application().terminated());
}

// The rows sit on the edges of the choice. 1023 x 768 and 1024 x 767 each miss the largest mode by
// one pixel and fall to 800 x 600, so both sides must fit. 1600 x 479 and 639 x 1200 show that
// plenty of one side does not make up for too little of the other.
INSTANTIATE_TEST_SUITE_P(Desktops, ModeTable,
                         ::testing::Values(ModeCase{1024, 768, 1024, 768, "graphics\\1024x768\\"},
                                           ModeCase{1280, 1024, 1024, 768, "graphics\\1024x768\\"},
                                           ModeCase{1023, 768, 800, 600, "graphics\\800x600\\"},
                                           ModeCase{1024, 767, 800, 600, "graphics\\800x600\\"},
                                           ModeCase{800, 599, 640, 480, "graphics\\640x480\\"},
                                           ModeCase{799, 600, 640, 480, "graphics\\640x480\\"},
                                           ModeCase{640, 480, 640, 480, "graphics\\640x480\\"},
                                           ModeCase{1600, 479, 0, 0, ""}, ModeCase{639, 1200, 0, 0, ""}));

// The start values expected on one desktop. Slot 0 of bx and by is filler, since buttons are
// numbered from 1 to 8. The rows are filled by position, so a new field must be added at the same
// place in each of them.
struct StartValues {
    int deskW, deskH;
    int scale, minBallSpeed, maxBallSpeed, startBallSpeed, maxPaddleStep, minBonusSpeed, maxBonusSpeed, missileSpeed;
    int bx[9], by[9];
};

class StartValueTable : public ::testing::TestWithParam<StartValues> {};

TEST_P(StartValueTable, ScaledValuesAndButtonPlaces) {
    const StartValues v = GetParam();
    Harness h;
    h.start(v.deskW, v.deskH);
    // The scale is 102400 divided by the mode's width: 100 at 1024, 128 at 800 and 160 at 640. A
    // length given for the largest mode becomes length * 100 / scale.
    EXPECT_EQ(gs.scale, v.scale);
    EXPECT_EQ(gs.minBallSpeed, v.minBallSpeed);
    EXPECT_EQ(gs.maxBallSpeed, v.maxBallSpeed);
    EXPECT_EQ(gs.startBallSpeed, v.startBallSpeed);
    EXPECT_EQ(gs.maxPaddleStep, v.maxPaddleStep);
    EXPECT_EQ(gs.minBonusSpeed, v.minBonusSpeed);
    EXPECT_EQ(gs.maxBonusSpeed, v.maxBonusSpeed);
    EXPECT_EQ(gs.missileSpeed, v.missileSpeed);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(gs.buttonX[n], v.bx[n]) << "button " << n;
        EXPECT_EQ(gs.buttonY[n], v.by[n]) << "button " << n;
        // The hidden buttons 4 and 6 start in state 1 too; only their place sets them apart.
        EXPECT_EQ(gs.buttonState[n], 1);
    }
    // Values that do not depend on the mode.
    EXPECT_EQ(gs.centreX, 9999);
    EXPECT_EQ(gs.fieldArea, 1);
    EXPECT_EQ(gs.panelArea, 0);
    EXPECT_EQ(gs.panelTextTop, 90);
    EXPECT_TRUE(gs.menuActive);
    EXPECT_FALSE(gs.demoMode);
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.minSlant, 27);
    EXPECT_EQ(gs.cornerJitter, 15);
    EXPECT_EQ(gs.maxStartSlant, 36);
    EXPECT_EQ(gs.nudgePeriod, 500);
    EXPECT_EQ(gs.paddleSpin, 12);
    EXPECT_EQ(gs.minBonusLife, 100);
    EXPECT_EQ(gs.maxBonusLife, 600);
    EXPECT_EQ(gs.bonusChance, 12);
    EXPECT_TRUE(gs.ballLaunched);
    EXPECT_EQ(gs.backgroundIndex, 1);
    EXPECT_TRUE(gs.soundOn);
    EXPECT_TRUE(gs.musicOn);
    EXPECT_EQ(gs.missileY, 0);
    EXPECT_EQ(gs.lives, 0);
    // The table runs in step with its index, from 10 at index 0 to 43 at index 33.
    for (int k = 0; k <= 33; ++k) EXPECT_EQ(gs.letterTable[k], 10 + k);
    for (int d : gs.score) EXPECT_EQ(d, 0);
    // Picture-dependent values come from paddle 1.
    const int pw = gs.paddleBitmap[1].width(), ph = gs.paddleBitmap[1].height();
    // The paddle's vertical range is measured in paddle heights up from the bottom: 7 at the
    // highest, 2 at the lowest and 4 at the start. It can therefore rise by three heights and sink
    // by two from its home.
    EXPECT_EQ(gs.paddleMinY, gs.H - 7 * ph);
    EXPECT_EQ(gs.paddleMaxY, gs.H - 2 * ph);
    EXPECT_EQ(gs.paddleY, gs.H - 4 * ph);
    EXPECT_EQ(gs.paddleHomeY, gs.paddleY);
    EXPECT_EQ(gs.drawnPaddleY, gs.paddleY);
    // Centred on H, not W: the playing field is a square of side H, and the panel takes the
    // remaining W / 4 to its right, as in 768 + 256 = 1024.
    EXPECT_EQ(gs.paddleX, (gs.H - pw) / 2);
    EXPECT_EQ(gs.drawnPaddleX, gs.paddleX);
    EXPECT_EQ(gs.paddleKind, 1);
    // The drawn kind starts at 0, unlike paddleKind, and slot 0 of the paddle pictures is empty,
    // as checked below.
    EXPECT_EQ(gs.drawnPaddleKind, 0);
    // These two compare addresses, so an equal copy of the picture would not pass.
    EXPECT_EQ(gs.cursorBitmap, &gs.cursorUpBitmap);
    EXPECT_EQ(gs.fontBitmap, &gs.bigCharsetBitmap);
    EXPECT_TRUE(gs.paddleBitmap[0].empty());
    EXPECT_TRUE(gs.bonusBitmap[0].empty());
    EXPECT_EQ(gs.testFrames, 0);
    EXPECT_TRUE(h.form().testTimer.enabled());
    EXPECT_FALSE(h.form().gameTimer.enabled());
    EXPECT_FALSE(h.form().demoTimer.enabled());
    EXPECT_EQ(h.form().gameTimer.interval(), 100);
    EXPECT_EQ(h.form().testTimer.interval(), 1);
}

// The smaller modes follow from the first row by the scale, with fractions cut off, not rounded.
// At 800 x 600 the top ball speed is 120 * 100 / 128 = 93.75, giving 93, and the lowest bonus
// speed is 6 * 100 / 128 = 4.69, giving 4. The 9999 of the hidden buttons is not scaled.
INSTANTIATE_TEST_SUITE_P(Modes, StartValueTable,
                         ::testing::Values(StartValues{1024,
                                                       768,
                                                       100,
                                                       18,
                                                       120,
                                                       45,
                                                       150,
                                                       6,
                                                       30,
                                                       30,
                                                       {0, 13, 141, 13, 9999, 66, 9999, 141, 18},
                                                       {0, 650, 650, 25, 25, 25, 25, 25, 708}},
                                           StartValues{800,
                                                       600,
                                                       128,
                                                       14,
                                                       93,
                                                       35,
                                                       117,
                                                       4,
                                                       23,
                                                       23,
                                                       {0, 10, 110, 10, 9999, 51, 9999, 110, 14},
                                                       {0, 507, 507, 19, 19, 19, 19, 19, 553}},
                                           StartValues{640,
                                                       480,
                                                       160,
                                                       11,
                                                       75,
                                                       28,
                                                       93,
                                                       3,
                                                       18,
                                                       18,
                                                       {0, 8, 88, 8, 9999, 41, 9999, 88, 11},
                                                       {0, 406, 406, 15, 15, 15, 15, 15, 442}}));

TEST(StartScreen, MusicStartsAndOnlyTheTestTimerRuns) {
    Harness h;
    h.start();
    ASSERT_FALSE(h.media().empty());
    // Looking at the last event also shows that no other sound was started or stopped after the
    // music.
    EXPECT_EQ(h.media().back(), (plat::MediaEvent{"musicPlayer", "play", 0}));
    EXPECT_FALSE(h.form().invisibleTimer.enabled());
    EXPECT_FALSE(h.form().ball6Timer.enabled());
}

// The stored panel is checked from two sides: against the window, leaving out the buttons, and
// against the picture file, to show that the list was added and the buttons were not.
TEST(StartScreen, PanelPictureKeepsTheHighScoreListButNotTheButtons) {
    Harness h;
    h.start();
    const int H = gs.H;
    // The stored panel equals what the window shows outside the buttons.
    const int bx = gs.buttonX[1], by = gs.buttonY[1];
    int differing = 0;
    // Panel coordinates start at 0, while on the window the panel begins at x = H, hence the H + x
    // in the comparison.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < gs.W / 4; ++x) {
            bool onButton = false;
            // The state 1 pictures give the button rectangles. Buttons 4 and 6 at 9999 can never
            // cover a panel pixel, so they need no special case.
            for (int n = 1; n <= 8; ++n) {
                const auto& b = gs.buttonBitmap[n][1];
                if (x >= gs.buttonX[n] && x < gs.buttonX[n] + b.width() && y >= gs.buttonY[n] &&
                    y < gs.buttonY[n] + b.height())
                    onButton = true;
            }
            if (!onButton && gs.scorePanelBitmap.pixel(x, y) != h.pixel(H + x, y)) ++differing;
        }
    EXPECT_EQ(differing, 0);
    // The buttons are drawn on the window but not stored in the clean panel.
    EXPECT_EQ(h.pixel(H + bx + 3, by + 3), gs.buttonBitmap[1][1].pixel(3, 3));
    plat::Bitmap plain;
    // The picture as it is on disk, before anything was written on it, serves as the reference for
    // the two checks that follow.
    ASSERT_TRUE(plain.loadFromFile(gs.scorePanelFile, nullptr));
    EXPECT_EQ(gs.scorePanelBitmap.pixel(bx + 3, by + 3), plain.pixel(bx + 3, by + 3));
    // The list itself is in it: some row of the first name differs from the plain picture.
    int ink = 0;
    // The band of rows is given for the largest mode and scaled like the other lengths: rows 150
    // to 179 at scale 100, 117 to 139 at scale 128.
    for (int x = 0; x < gs.W / 4; ++x)
        for (int y = 150 * 100 / gs.scale; y < 180 * 100 / gs.scale; ++y)
            if (gs.scorePanelBitmap.pixel(x, y) != plain.pixel(x, y)) ++ink;
    EXPECT_GT(ink, 0);
}

TEST(StartScreen, HiddenButtonsFourAndSixAreNotDrawn) {
    Harness h;
    h.start();
    // 9999 lies far beyond the right edge of the window in each mode, so a button placed there
    // cannot be seen.
    EXPECT_EQ(gs.buttonX[4], 9999);
    EXPECT_EQ(gs.buttonX[6], 9999);
    // Button 3 and 5 sit where the window shows them.
    EXPECT_EQ(h.pixel(gs.H + gs.buttonX[3] + 5, gs.buttonY[3] + 5), gs.buttonBitmap[3][1].pixel(5, 5));
    EXPECT_EQ(h.pixel(gs.H + gs.buttonX[5] + 5, gs.buttonY[5] + 5), gs.buttonBitmap[5][1].pixel(5, 5));
}

// A data directory with every shipped file but one.
fs::path dataDirWithout(const fs::path& tmp, const std::string& missing) {
    // The files are linked, not copied, which is quick and lets a test remove one without touching
    // the shipped data. The name to leave out is relative to the data directory with forward
    // slashes; an empty name leaves out nothing. The target must be fresh, because create_symlink
    // throws if the name already exists.
    const fs::path src = testDataDir();
    fs::create_directories(tmp);
    // The iterator yields a directory before what is in it, so each folder exists by the time its
    // links are made.
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(e.path(), src);
        if (e.is_directory()) fs::create_directories(tmp / rel);
        else if (rel.generic_string() != missing) fs::create_symlink(e.path(), tmp / rel);
    }
    return tmp;
}

TEST(StartScreen, MissingPictureStopsTheStartWithItsName) {
    for (const char* missing : {"graphics/1024x768/ball3.bmp", "graphics/1024x768/scorepanel.bmp",
                                "graphics/1024x768/background5.bmp", "graphics/800x600/button82.bmp"}) {
        SCOPED_TRACE(missing);
        Harness h;
        const fs::path dir = h.userDir() / "data";
        dataDirWithout(dir, missing);
        h.setDataDir(dir);
        // The desktop has to select the mode whose folder lacks the picture, otherwise start-up
        // would read the complete set of another mode and succeed.
        const bool medium = std::string(missing).find("800x600") != std::string::npos;
        h.start(medium ? 800 : 1024, medium ? 600 : 768);
        // Exactly one message: start-up stops at the first failure and does not go on to report
        // others.
        ASSERT_EQ(h.backend().messages.size(), 1u);
        EXPECT_NE(h.backend().messages[0].find("Cannot open file"), std::string::npos);
        EXPECT_NE(h.backend().messages[0].find(fs::path(missing).filename().string()), std::string::npos);
        // The program is already ending when start() returns, without waiting for the first paint
        // as a desktop that is too small does.
        EXPECT_TRUE(h.application().terminated());
        EXPECT_EQ(h.application().exitCode(), 1);
        EXPECT_FALSE(h.form().testTimer.enabled());
        for (const auto& e : h.media()) EXPECT_NE(e.action, "play") << e.player;
    }
}

TEST(StartScreen, BrokenPictureIsReportedLikeAMissingOne) {
    for (const char* broken : {"graphics/1024x768/brick4.bmp", "graphics/1024x768/background6.bmp"}) {
        SCOPED_TRACE(broken);
        Harness h;
        const fs::path dir = h.userDir() / "data";
        dataDirWithout(dir, broken);
        // The picture was left out of the links so that this creates a new file; writing through a
        // link would overwrite the shipped picture. The text begins with the BM signature of a
        // bitmap, so a check of those two letters alone would let it pass. The unnamed stream
        // closes at the end of the statement, before start-up reads the file.
        std::ofstream(dir / broken) << "BM this is not a bitmap";
        h.setDataDir(dir);
        h.start(1024, 768);
        ASSERT_EQ(h.backend().messages.size(), 1u);
        EXPECT_NE(h.backend().messages[0].find(fs::path(broken).filename().string()), std::string::npos);
        EXPECT_EQ(h.application().exitCode(), 1);
    }
}

// What may stand where a picture should: none of them is ever waited on (a FIFO would block an
// ordinary open until a writer came), and each is reported like a missing picture.
struct NotAPicture {
    // what names the case in failure output, make puts the thing at a path that must still be
    // free, and why is the part of the message that tells this cause from the others.
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* why;
};

// A directory is reported in the system's own words, the other two in the game's. An ASSERT inside
// a lambda leaves only that lambda, so after a failed mkfifo the test itself would carry on.
const NotAPicture kNotPictures[] = {
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
    {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
};

TEST(StartScreen, APictureThatIsNoFileStopsTheStartWithItsName) {
    // Bricks, backgrounds, both fonts and the cursor are all tried, each with every entry of the
    // table, which makes fifteen separate starts.
    for (const char* picture :
         {"graphics/1024x768/brick4.bmp", "graphics/1024x768/background2.bmp", "graphics/1024x768/charset.bmp",
          "graphics/1024x768/bigcharset.bmp", "graphics/1024x768/cursorup.bmp"}) {
        for (const NotAPicture& n : kNotPictures) {
            SCOPED_TRACE(std::string(picture) + " as " + n.what);
            Harness h;
            const fs::path dir = h.userDir() / "data";
            dataDirWithout(dir, picture);
            n.make(dir / picture);
            h.setDataDir(dir);
            h.start(1024, 768);
            ASSERT_EQ(h.backend().messages.size(), 1u);
            const std::string& said = h.backend().messages[0];
            EXPECT_NE(said.find("Cannot open file"), std::string::npos) << said;
            EXPECT_NE(said.find(fs::path(picture).filename().string()), std::string::npos) << said;
            EXPECT_NE(said.find(n.why), std::string::npos) << said;
            EXPECT_TRUE(h.application().terminated());
            EXPECT_EQ(h.application().exitCode(), 1);
        }
    }
}

// Backgrounds are read again from their files when play turns to them: one replaced meanwhile ends
// the game as at start-up, at once.
TEST(StartScreen, ABackgroundTurnedIntoNoFileDuringPlayEndsTheGameAtOnce) {
    for (const NotAPicture& n : kNotPictures) {
        SCOPED_TRACE(n.what);
        Harness h;
        const fs::path dir = h.userDir() / "data";
        // The empty name matches no file, so the directory is complete and start-up succeeds.
        dataDirWithout(dir, "");
        h.setDataDir(dir);
        h.start(1024, 768);
        ASSERT_TRUE(h.backend().messages.empty());
        const fs::path file = dir / "graphics/1024x768/background3.bmp";
        // Removes only the link. It has to go first, since none of the makers can create something
        // at a name that is taken.
        fs::remove(file);
        n.make(file);
        // Indexing is what reads the file, so this line triggers the failure as well as checking
        // it. The caller gets an empty picture, and the message and the exit code are set by the
        // time it returns; the checks below depend on this line coming first.
        EXPECT_TRUE(gs.backgroundBitmap[3].empty());
        ASSERT_EQ(h.backend().messages.size(), 1u);
        EXPECT_NE(h.backend().messages[0].find("background3.bmp"), std::string::npos);
        EXPECT_NE(h.backend().messages[0].find(n.why), std::string::npos) << h.backend().messages[0];
        EXPECT_TRUE(h.application().terminated());
        EXPECT_EQ(h.application().exitCode(), 1);
    }
}

// Only the backgrounds in use are held decoded; each one wanted again is read back exactly, and
// one removed while the game runs ends it as at start-up, reported once.
TEST(StartScreen, BackgroundsAreDecodedOnlyWhileInUse) {
    Harness h;
    const fs::path dir = h.userDir() / "data";
    dataDirWithout(dir, "");
    h.setDataDir(dir);
    h.start(1024, 768);
    ASSERT_TRUE(h.backend().messages.empty());
    // Start-up stops when any background is missing, yet it leaves just one of them decoded.
    EXPECT_EQ(gs.backgroundBitmap.held(), 1);
    // The order goes back to 2 straight after 3, and to 1 after three others, so both a recent and
    // an older picture are asked for again. It ends on 4 and 5, which leaves 3 out of the two that
    // may be held when its file is removed below.
    for (int k : {1, 2, 3, 2, 6, 1, 4, 5}) {
        SCOPED_TRACE(k);
        Bitmap fresh;
        ASSERT_TRUE(fresh.loadFromFile(gs.backgroundFile[static_cast<size_t>(k)], nullptr));
        // Fetched anew in each round and not kept, because a later index may release this picture
        // to stay within two.
        const Bitmap& held = gs.backgroundBitmap[static_cast<size_t>(k)];
        ASSERT_EQ(held.width(), fresh.width());
        ASSERT_EQ(held.height(), fresh.height());
        // A sample of every seventh row and fifth column keeps eight comparisons quick, and the
        // ASSERT stops at the first wrong pixel instead of printing thousands.
        for (int y = 0; y < fresh.height(); y += 7)
            for (int x = 0; x < fresh.width(); x += 5) ASSERT_EQ(held.pixel(x, y), fresh.pixel(x, y)) << x << "," << y;
        EXPECT_LE(gs.backgroundBitmap.held(), 2);
    }
    fs::remove(dir / "graphics/1024x768/background3.bmp");
    // Asked for twice on purpose: the second attempt must also give an empty picture but add no
    // second message, which the count below confirms.
    EXPECT_TRUE(gs.backgroundBitmap[3].empty());
    EXPECT_TRUE(gs.backgroundBitmap[3].empty());
    ASSERT_EQ(h.backend().messages.size(), 1u);
    EXPECT_NE(h.backend().messages[0].find("background3.bmp"), std::string::npos);
    EXPECT_TRUE(h.application().terminated());
    EXPECT_EQ(h.application().exitCode(), 1);
}

}  // namespace
