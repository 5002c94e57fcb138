// The keyboard and the window's focus: keys are a second way to do what the mouse does, a game
// pauses when its window loses the keyboard, and the pointer is held only while a game is played.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/settings.h"
#include "frontend/keys.h"
#include "frontend/name_entry.h"
#include "frontend/screens.h"
#include "in_game.h"
#include "key_presses.h"
#include "platform/app.h"
#include "playfield/field_geometry.h"
#include "playfield/level_end.h"

namespace {

using plat::Key;
using plat::KeyPress;

using keypress::chr;
using keypress::key;
using keypress::pad;

TEST(Keys, InPlayPauseAndLaunch) {
    struct Case {
        const char* name;
        KeyPress press;
        bool pauses;
    };
    const Case cases[] = {
        {"P", chr('P'), true},
        {"Escape", key(Key::Escape), true},
        {"Ctrl+P", chr('P', true), false},
        {"another letter", chr('X'), false},
        {"Return", key(Key::Return), false},
        {"controller Start", pad(Key::PadStart), true},
        {"controller B", pad(Key::PadB), true},
        {"controller unplugged", pad(Key::PadGone), true},
        {"controller X", pad(Key::PadX), false},
        {"Left", key(Key::Left), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame g;
        g.form().keyDown(c.press);
        EXPECT_EQ(g.paused(), c.pauses);
    }
    const Case launches[] = {
        {"Space", key(Key::Space), true},  {"Up", key(Key::Up), true},      {"controller A", pad(Key::PadA), true},
        {"d-pad up", pad(Key::Up), false}, {"Down", key(Key::Down), false},
    };
    for (const Case& c : launches) {
        SCOPED_TRACE(c.name);
        InGame g;
        ASSERT_FALSE(gs.ballLaunched);
        g.form().keyDown(c.press);
        EXPECT_EQ(gs.ballLaunched, c.pauses);
    }
}

TEST(Keys, ThePauseDialogAnswersContinueAndEndGame) {
    struct Case {
        const char* name;
        KeyPress press;
        bool stillPaused, gameGoesOn;
    };
    const Case cases[] = {
        {"Return", key(Key::Return), false, true},
        {"Space", key(Key::Space), false, true},
        {"Escape", key(Key::Escape), false, true},
        {"E", chr('E'), false, false},
        {"another letter", chr('C'), true, true},
        {"controller A", pad(Key::PadA), false, true},
        {"controller Start", pad(Key::PadStart), false, true},
        {"controller X", pad(Key::PadX), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame g;
        g.launch();
        g.form().keyDown(chr('P'));
        ASSERT_TRUE(g.paused());
        g.f3->keyDown(c.press);
        g.application().processPending();
        EXPECT_EQ(g.paused(), c.stillPaused);
        if (c.stillPaused) continue;
        g.frame();  // End Game's game over comes at the next frame
        EXPECT_EQ(gs.lives > 0 && g.form().gameTimer.enabled(), c.gameGoesOn);
    }
}

TEST(Keys, OnTheTitleAndInTheDemoPlayKeysDoNothing) {
    InGame g;
    screens().reset(Screen::Title);
    g.form().keyDown(chr('P'));
    g.form().keyDown(key(Key::Space));
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(gs.ballLaunched);
    screens().reset(Screen::Demo);
    g.form().keyDown(key(Key::Escape));
    EXPECT_FALSE(g.paused());
}

// The title menu, live, with the cursor's hot point over button n (or nowhere near one for 0).
struct AtTitle : Harness {
    explicit AtTitle(int n) {
        startOnMenu(1280, 1024);
        if (n) mouseMove(mouseXFor(gs.buttonX[n] + 5), gs.buttonY[n] + 5);
        else mouseMove(4 * 100, 300);
    }
    std::string settings() const {
        std::ifstream in(configDir() / "settings.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(TitleKeys, MAndSWorkTheSwitchesAsAClickDoes) {
    struct Case {
        char key;
        int button;
        const char* saved;
    };
    for (const Case c : {Case{'M', 5, "music=off"}, Case{'S', 3, "sound=off"}}) {
        SCOPED_TRACE(c.key);
        // Over the button, the key leaves the very picture the click does.
        AtTitle clicked(c.button);
        clicked.click(4 * (gs.buttonX[c.button] + 5 - 10), gs.buttonY[c.button] + 5);
        const plat::Bitmap byClick = clicked.canvas();
        const bool musicByClick = gs.musicOn, soundByClick = gs.soundOn;
        AtTitle keyed(c.button);
        keyed.form().keyDown(chr(c.key));
        EXPECT_EQ(gs.musicOn, musicByClick);
        EXPECT_EQ(gs.soundOn, soundByClick);
        int differ = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) differ += keyed.pixel(x, y) != byClick.pixel(x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_NE(keyed.settings().find(c.saved), std::string::npos);

        // Away from it, the new button is not lit, so a later click elsewhere switches nothing back.
        AtTitle away(0);
        away.form().keyDown(chr(c.key));
        const int other = c.button + 1;
        EXPECT_EQ(gs.buttonX[c.button], 9999);
        EXPECT_EQ(gs.buttonState[other], 1);
        away.click(4 * 100, 300);
        EXPECT_EQ(gs.buttonX[c.button], 9999);
    }
}

// Keys and a controller walk the drawn hand over the buttons shown, in reading order, lighting
// each as the mouse would; A presses the one lit, and Return only once keys moved the hand.
TEST(TitleKeys, ArrowsAndTheDPadWalkTheHandOverTheButtons) {
    auto lit = [] {
        int n = 0;
        for (int b = 1; b <= 8; ++b)
            if (gs.buttonState[b] == 2) n = n ? -1 : b;  // -1: more than one lit
        return n;
    };
    struct Step {
        Key key;
        int lit;
    };
    // SFX, MUSIC and EDITOR along the top; START and QUIT; DEMO at the bottom.
    const Step walk[] = {{Key::Right, 1}, {Key::Right, 2}, {Key::Down, 8}, {Key::Right, 3}, {Key::Right, 5},
                         {Key::Up, 3},    {Key::Left, 8},  {Key::Left, 2}, {Key::Up, 1}};
    AtTitle t(0);
    for (const Step& s : walk) {
        t.form().keyDown(key(s.key));
        EXPECT_EQ(lit(), s.lit) << "after " << static_cast<int>(s.key);
    }
    // START lit: Return starts the game, as a click there does.
    t.form().keyDown(key(Key::Return));
    EXPECT_FALSE(gs.menuActive);

    // The hand left by the mouse on START: Return does nothing, the controller's A starts.
    AtTitle m(1);
    ASSERT_EQ(lit(), 1);
    m.form().keyDown(key(Key::Return));
    EXPECT_TRUE(gs.menuActive);
    m.form().keyDown(pad(Key::PadA));
    EXPECT_FALSE(gs.menuActive);

    // No button under the hand: A presses nothing.
    AtTitle none(0);
    none.form().keyDown(pad(Key::PadA));
    EXPECT_TRUE(gs.menuActive);
}

// A stick's lean and the d-pad set a share of the paddle's speed limit at once; nothing held
// leaves the paddle to the mouse.
TEST(Steering, TheStickMovesThePaddleWithinItsLimit) {
    struct Case {
        const char* name;
        plat::Backend::Steering held;
        int frames;
        std::vector<int> steps;  // the paddle's move in each frame
    };
    // 1024 x 768 with a 50 ms frame: the limit is 75 pixels a frame.
    const Case cases[] = {
        {"the d-pad", {1000}, 2, {75, 75}},
        {"the stick half way", {500}, 2, {37, 37}},
        {"the stick half way left", {-500}, 2, {-37, -37}},
        {"the stick nudged", {1}, 1, {1}},
        {"nothing held", {0}, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame g;
        ASSERT_EQ(g.form().gameTimer.interval(), 50);
        ASSERT_EQ(gs.maxPaddleStep, 75);
        g.backend().held = c.held;
        for (int f = 0; f < c.frames; ++f) {
            const int before = gs.drawnPaddleX;
            g.frame();
            EXPECT_EQ(gs.drawnPaddleX - before, c.steps[static_cast<size_t>(f)]) << "frame " << f;
        }
    }
}

// Held keys move the paddle as far as they were held, at the player's pace (key_speed, a hundred
// pixels a second each at 1024 x 768), wherever a tap falls between two frames; never past the
// paddle's speed limit.
TEST(Steering, AKeyMovesThePaddleInProportionToHowLongItIsHeld) {
    struct Case {
        int keySpeed;  // 0: none set
        int tapMs;
        int travel;
    };
    const Case cases[] = {
        {0, 50, 25},  {0, 100, 50}, {0, 150, 75}, {0, 250, 125},  {5, 250, 125},  {1, 50, 5},     {1, 100, 10},
        {1, 150, 15}, {1, 250, 25}, {10, 50, 50}, {10, 100, 100}, {10, 150, 150}, {10, 250, 250}, {10, 500, 500},
    };
    InGame g;
    std::filesystem::create_directories(g.configDir());
    for (const Case& c : cases)
        for (const int phase : {0, 13, 37}) {  // ms after a frame that the key goes down
            SCOPED_TRACE(::testing::Message() << "key_speed " << c.keySpeed << ", " << c.tapMs << " ms, " << phase);
            std::ofstream(g.configDir() / "settings.ini")
                << (c.keySpeed > 0 ? "key_speed=" + std::to_string(c.keySpeed) + "\n" : "");
            loadSettings();
            gs.paddleX = gs.drawnPaddleX = gs.askedPaddleX = 0;  // room to the right for the longest
            g.frame();
            const int from = gs.drawnPaddleX;
            g.advance(static_cast<std::uint64_t>(phase));
            g.backend().keys.press(1, plat::app().ticks());
            g.advance(static_cast<std::uint64_t>(c.tapMs));
            g.backend().keys.release(1, plat::app().ticks());
            for (int f = 0; f < 3; ++f) g.frame();
            EXPECT_EQ(gs.drawnPaddleX - from, c.travel);
        }
    // Held for good at the fastest pace, at most the speed limit a frame (here 75 pixels).
    std::ofstream(g.configDir() / "settings.ini") << "key_speed=10\n";
    loadSettings();
    g.form().gameTimer.setInterval(100);
    gs.maxPaddleStep = 75;
    gs.paddleX = gs.drawnPaddleX = gs.askedPaddleX = 0;
    g.backend().keys.press(1, plat::app().ticks());
    g.frame();
    g.frame();
    EXPECT_EQ(gs.drawnPaddleX, 150);
}

// Let go, the paddle stops where it is; the mouse takes over at its first move and keeps it while
// the key stays down; the keys do nothing on the title menu, in the demo or while paused.
TEST(Steering, TheMouseWinsOverAKeyHeldMeanwhile) {
    InGame g;
    const auto& keys = g.backend().keys;
    keys.press(1, plat::app().ticks());
    g.frame();
    keys.release(1, plat::app().ticks());
    g.frame();
    const int stopped = gs.drawnPaddleX;
    g.frame();
    EXPECT_EQ(gs.drawnPaddleX, stopped);
    keys.press(1, plat::app().ticks());
    g.mouseMove(0, 400);
    for (int f = 0; f < 10; ++f) g.frame();
    EXPECT_EQ(gs.drawnPaddleX, 0);
    // Let go and held again, the key steers once more.
    keys.release(1, plat::app().ticks());
    g.frame();
    keys.press(1, plat::app().ticks());
    g.frame();
    EXPECT_EQ(gs.drawnPaddleX, 25);
    keys.release(1, plat::app().ticks());
    g.frame();
    // At the field's edge the paddle stays inside it.
    g.backend().held = {-1000};
    for (int f = 0; f < 3; ++f) g.frame();
    EXPECT_EQ(gs.drawnPaddleX, 0);
    // Not while paused.
    g.form().keyDown(chr('P'));
    g.backend().held = {1000};
    g.advance(500);
    EXPECT_EQ(gs.drawnPaddleX, 0);
}

// A key held against a wall never takes the paddle past it, not even for the rules of the frame
// it is held in: a ball meets the paddle where it is drawn.
TEST(Steering, AtTheWallAKeyLeavesThePaddleWhereTheBallMeetsIt) {
    InGame g;
    gs.paddleX = gs.drawnPaddleX = gs.askedPaddleX = 0;
    gs.paddleAsked = false;
    g.frame();
    ASSERT_EQ(gs.drawnPaddleX, 0);
    // Falling onto the paddle's right half, one step above its line.
    gs.ballLaunched = true;
    gs.ballCount = 1;
    gs.ballX[1] = 100;
    gs.ballY[1] = gs.paddleY - ballH() - 4;
    gs.ballDirY[1] = 1;
    gs.ballSlant[1] = 30;
    gs.ballSpeed[1] = 10;
    g.backend().keys.press(-1, plat::app().ticks());
    g.frame();
    EXPECT_EQ(gs.drawnPaddleX, 0);
    EXPECT_EQ(gs.ballDirY[1], -1);  // bounced
    EXPECT_EQ(gs.lives, 3);
}

TEST(Focus, LosingTheKeyboardInPlayPausesAsARightPressDoes) {
    InGame g;
    g.launch();
    g.form().focusChanged(true);
    EXPECT_FALSE(g.paused());
    g.form().focusChanged(false);
    EXPECT_TRUE(g.paused());
    EXPECT_FALSE(g.form().gameTimer.enabled());
    // On the title menu and in the demo nothing happens.
    InGame t;
    screens().reset(Screen::Title);
    t.form().focusChanged(false);
    EXPECT_FALSE(t.paused());
}

TEST(Focus, ThePointerIsHeldOnlyWhileAGameIsPlayed) {
    InGame g;
    EXPECT_TRUE(g.form().wantsPointerConfined());
    g.form().keyDown(chr('P'));
    EXPECT_FALSE(g.form().wantsPointerConfined());  // the dialog holds the game timer
    g.press(g.f3->Button1);
    EXPECT_TRUE(g.form().wantsPointerConfined());
    screens().reset(Screen::Demo);
    EXPECT_FALSE(g.form().wantsPointerConfined());
    screens().reset(Screen::Title);
    EXPECT_FALSE(g.form().wantsPointerConfined());
}

// A game that has just ended with a score for the table: the name entry is on screen.
struct AtNameEntry : InGame {
    AtNameEntry() {
        gs.score[3] = 9;  // 9000 beats the empty table
        gameOver();
        EXPECT_TRUE(gs.nameEntryActive);
    }
    void type(const std::string& text) {
        for (char c : text) form().keyDown(c == ' ' ? key(Key::Space) : chr(c));
    }
    std::string savedName() {
        const std::string bytes = readUserFile("highscores.dat");
        std::string name;
        for (int k = 0; k < 8; ++k) {
            const int g = static_cast<unsigned char>(bytes.at(static_cast<size_t>(4 * k)));
            name += g <= 9    ? static_cast<char>('0' + g)
                    : g == 10 ? ' '
                    : g <= 36 ? static_cast<char>('A' + g - 11)
                    : g == 37 ? '.'
                    : g == 39 ? ':'
                    : g == 40 ? '-'
                              : '?';
        }
        return name;
    }
};

TEST(NameByKeys, TypesRubsOutAndEndsWithReturn) {
    AtNameEntry e;
    e.advance(700);
    e.type("ZOX");
    e.form().keyDown(key(Key::Backspace));
    e.type("R-1. :");
    EXPECT_EQ(gs.nameLength, 8);  // the eighth glyph ends the entry
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(e.savedName(), "ZOR-1. :");

    AtNameEntry f;
    f.advance(700);
    f.type("AB");
    f.form().keyDown(key(Key::Return));
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(f.savedName(), "AB      ");
}

// A controller picks glyphs with the d-pad as the mouse does, A types the one picked, B rubs
// out and Start ends the entry.
TEST(NameByKeys, AControllerPicksTypesRubsOutAndEnds) {
    AtNameEntry e;
    e.advance(700);
    e.mouseMove(23 * 11 + 11, 400);  // over the letter A
    e.form().keyDown(pad(Key::PadA));
    e.form().keyDown(pad(Key::Right));
    e.form().keyDown(pad(Key::Right));
    e.form().keyDown(pad(Key::PadA));  // C
    e.form().keyDown(pad(Key::Left));
    e.form().keyDown(pad(Key::PadA));  // B
    e.form().keyDown(pad(Key::PadB));  // rubs the B out
    e.form().keyDown(pad(Key::PadStart));
    EXPECT_FALSE(gs.nameEntryActive);
    EXPECT_EQ(e.savedName(), "AC      ");
}

TEST(NameByKeys, PressesMeantForTheGameTypeNothing) {
    AtNameEntry e;
    // Keys in the first moments of the entry are ignored.
    e.type("Q");
    e.advance(600);
    e.type("Q");
    EXPECT_EQ(gs.nameLength, 0);
    // A click whose press began before the entry appeared types nothing either.
    e.advance(200);
    gs.leftPressedAt = gs.nameEntryStartedAt - 1;
    e.form().mouseClick();
    EXPECT_EQ(gs.nameLength, 0);
    // A fresh click, and a key, once the entry takes input.
    e.mouseMove(23 * 11 + 11, 400);  // over the letter A
    e.click(23 * 11 + 11, 400);
    e.type("B");
    EXPECT_EQ(gs.nameLength, 2);
}

TEST(Quit, CtrlQFromAnyWindowQuitsAndANameBeingEnteredIsSavedFirst) {
    {
        InGame g;
        g.form().keyDown(chr('Q', true));
        EXPECT_TRUE(g.application().terminated());
    }
    {
        InGame g;
        g.form().keyDown(chr('P'));
        g.f3->keyDown(chr('Q', true));
        EXPECT_TRUE(g.application().terminated());
    }
    AtNameEntry e;
    e.advance(700);
    e.type("JO");
    e.form().keyDown(chr('Q', true));
    EXPECT_TRUE(e.application().terminated());
    EXPECT_EQ(e.savedName(), "JO      ");
}

}  // namespace
