// The title's line for newcomers: when it comes, what it names, where it gives way, and that it is
// never part of the canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "frontend/screens.h"
#include "frontend/title.h"
#include "frontend/title_line.h"
#include "harness.h"

namespace {

using plat::Key;
using plat::KeyPress;

KeyPress key(Key k, bool pad = false) {
    KeyPress p{k, 0, false};
    p.pad = pad;
    return p;
}

void press(Harness& h, const KeyPress& k) {
    h.form().keyDown(k);
    h.application().processPending();
}

bool overlaid(Harness& h) { return !h.form().Image.overlayRects().empty(); }

TEST(TitleLine, ComesAfterTheVerdictWasReadAndNeverIntoTheCanvas) {
    Harness h;
    h.startOnMenu(1024, 768);
    const plat::Bitmap canvas = h.canvas();
    h.advance(2900);
    EXPECT_FALSE(titleLineShown());
    EXPECT_FALSE(overlaid(h));
    h.advance(200);
    ASSERT_TRUE(titleLineShown());
    ASSERT_TRUE(overlaid(h));
    EXPECT_EQ(TitleLine::text(), "CLICK START\nF1 HELP   O SETTINGS");
    // Over the field's foot, some of its pixels the font's, the canvas untouched.
    ASSERT_EQ(h.form().Image.overlayRects().size(), 2u);
    for (const plat::Rect& r : h.form().Image.overlayRects()) {
        EXPECT_LE(r.right, gs.H);
        EXPECT_GE(r.left, 0);
        int inked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                inked += h.form().Image.overlayPicture()->pixel(x, y) != canvas.pixel(x, y);
        EXPECT_GT(inked, 100);
    }
    for (int y = 0; y < canvas.height(); y += 3)
        for (int x = 0; x < canvas.width(); x += 3) ASSERT_EQ(h.pixel(x, y), canvas.pixel(x, y));
}

TEST(TitleLine, NamesTheDeviceLastUsedAndGivesWayToEveryOtherScreen) {
    struct Step {
        const char* what;
        std::function<void(Harness&)> act;
        bool shown;
        const char* text;  // when shown
    };
    const char* const keyboard = "CLICK START\nF1 HELP   O SETTINGS";
    const char* const controller = "A START\nBACK HELP   Y SETTINGS";
    const Step steps[] = {
        {"the d-pad", [](Harness& h) { press(h, key(Key::Down, true)); }, true, controller},
        {"the mouse", [](Harness& h) { h.mouseMove(500, 300); }, true, keyboard},
        {"a key", [](Harness& h) { press(h, key(Key::Down)); }, true, keyboard},
        {"F1", [](Harness& h) { press(h, key(Key::F1)); }, false, ""},
        {"the help closed", [](Harness& h) { press(h, key(Key::Other)); }, true, keyboard},
        {"the controller's Y", [](Harness& h) { press(h, key(Key::PadY, true)); }, false, ""},
        {"B", [](Harness& h) { press(h, key(Key::PadB, true)); }, true, controller},
        {"START", [](Harness& h) { h.clickButton(1); }, false, ""},
    };
    Harness h;
    h.startOnMenu(1024, 768);
    h.advance(3100);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(h);
        EXPECT_EQ(titleLineShown(), s.shown);
        if (s.shown) {
            EXPECT_EQ(TitleLine::text(), s.text);
        } else if (screens().top() != Screen::Help && screens().top() != Screen::Settings) {
            EXPECT_FALSE(overlaid(h));
        }
    }
    // Back on the title after the game, it comes again a few seconds later.
    screens().replace(Screen::Title);
    EXPECT_FALSE(titleLineShown());
    h.advance(3100);
    EXPECT_TRUE(titleLineShown());
}

}  // namespace

namespace {

// The title's hand and a press where START is drawn in the window: the rules' hand moves a quarter
// of the pointer's way and lights QUIT there; pointer=direct and any touch put the hand's point
// under the pointer, and START lights and starts the game.
TEST(TitlePointer, ClassicDirectAndATouchLightAndPressTheirButtons) {
    struct Case {
        const char* what;
        const char* settings;
        bool touch;
        int lit;  // the button lit under the hand
        Screen after;
    };
    const Case cases[] = {
        {"classic", "", false, 2, Screen::Title},
        {"direct", "pointer=direct\n", false, 1, Screen::Play},
        {"a touch, classic set", "pointer=classic\n", true, 1, Screen::Play},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::filesystem::create_directories(h.configDir());
        std::ofstream(h.configDir() / "settings.ini") << c.settings;
        h.startOnMenu(1024, 768);
        h.form().setTouch(c.touch);
        // The middle of START as it is drawn in the window.
        const int x = gs.H + gs.buttonX[1] + gs.buttonBitmap[1][1].width() / 2;
        const int y = gs.buttonY[1] + gs.buttonBitmap[1][1].height() / 2;
        h.mouseMove(x, y);
        int lit = 0;
        for (int n = 1; n <= 8; ++n)
            if (gs.buttonState[n] == 2) lit = n;
        EXPECT_EQ(lit, c.lit);
        h.click(x, y);
        if (c.lit == 2) {
            EXPECT_TRUE(h.application().terminated());
        } else {
            EXPECT_EQ(screens().top(), c.after);
        }
    }
}

}  // namespace
