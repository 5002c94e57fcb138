// The keyboard and the window's focus: keys are a second way to do what the mouse does, a game
// pauses when its window loses the keyboard, and the pointer is held only while a game is played.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "frontend/keys.h"
#include "frontend/name_entry.h"
#include "in_game.h"
#include "platform/app.h"
#include "playfield/level_end.h"

namespace {

using plat::Key;
using plat::KeyPress;

KeyPress key(Key k) { return KeyPress{k, 0, false}; }
KeyPress chr(char c, bool ctrl = false) { return KeyPress{Key::Character, c, ctrl}; }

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame g;
        g.form().keyDown(c.press);
        EXPECT_EQ(g.paused(), c.pauses);
    }
    InGame g;
    ASSERT_FALSE(gs.ballLaunched);
    g.form().keyDown(key(Key::Space));
    EXPECT_TRUE(gs.ballLaunched);
}

TEST(Keys, ThePauseDialogAnswersContinueAndEndGame) {
    struct Case {
        const char* name;
        KeyPress press;
        bool stillPaused, gameGoesOn;
    };
    const Case cases[] = {
        {"Return", key(Key::Return), false, true}, {"Space", key(Key::Space), false, true},
        {"Escape", key(Key::Escape), false, true}, {"E", chr('E'), false, false},
        {"another letter", chr('C'), true, true},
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
    gs.menuActive = true;
    g.form().keyDown(chr('P'));
    g.form().keyDown(key(Key::Space));
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(gs.ballLaunched);
    gs.menuActive = false;
    gs.demoMode = true;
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
    gs.menuActive = true;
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
    gs.demoMode = true;
    EXPECT_FALSE(g.form().wantsPointerConfined());
    gs.demoMode = false;
    gs.menuActive = true;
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
