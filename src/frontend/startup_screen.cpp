// The start-up drawing test: it measures the machine and picks the frame length.
#include "frontend/startup_screen.h"

#include <cmath>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/name_entry.h"
#include "frontend/play.h"
#include "frontend/title.h"
#include "platform/app.h"

namespace {

void fieldText(const char* text, int y) { paintstring(glyphs(text), gs.centreX, y, gs.fieldArea, false); }

// Speeds shrink with a shorter frame and frame counts grow, so play runs at the same pace.
void rescale(int i) {
    for (int* v : {&gs.minBallSpeed, &gs.maxBallSpeed, &gs.startBallSpeed, &gs.maxPaddleStep, &gs.minBonusSpeed,
                   &gs.maxBonusSpeed, &gs.missileSpeed})
        *v = i * *v / 100;
    for (int* v : {&gs.minBonusLife, &gs.maxBonusLife, &gs.nudgePeriod}) *v = *v * 100 / i;
}

}  // namespace

void frameTest() {
    if (gs.testFrames == 0) {
        // The video's own length is not part of the measurement.
        parts().introPlayer.wait = true;
        parts().introPlayer.play();
        gs.testStartTime = plat::app().now();
    }
    ++gs.testFrames;
    const Bitmap& bg = gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)];
    if (gs.testFrames < 50) {
        Bitmap& s = gs.scratchBitmap;
        s.setSize(gs.testImageBitmap.width(), gs.testImageBitmap.height());
        s.draw(0, 0, gs.testImageBitmap);
        // Pixel by pixel on purpose: this is the drawing speed being measured.
        for (int x = 0; x < s.width(); ++x)
            for (int y = 0; y < s.height(); ++y) s.setPixel(x, y, bg.pixel(x, y));
        screen().draw(0, 0, s);
        return;
    }
    const int m = static_cast<int>(std::trunc((plat::app().now() - gs.testStartTime) * 2750000.0));
    screen().draw(0, 0, bg);

    int i;
    if (m > 100) {
        fieldText("SYSTEM", 50);
        fieldText("SLOW", 150);
        gs.fontBitmap = &gs.charsetBitmap;
        // Even a player's saved "sound on" gives way for this run; a saved "off" is already so.
        if (gs.soundOn) {
            setSound(false);
            screen().draw(gs.H + gs.buttonX[4], gs.buttonY[4], gs.buttonBitmap[4][1]);
        }
        fieldText("SOUND DISABLED.", 250);
        if (gs.W > 640) {
            fieldText("TRY RUNNING AT 640X480", 300);
            fieldText("SCREEN RESOLUTION.", 350);
        }
        i = 100;
    } else if (m >= 50) {
        gs.fontBitmap = &gs.charsetBitmap;
        i = m;
    } else {
        fieldText("SYSTEM", 50);
        fieldText("FAST", 150);
        gs.fontBitmap = &gs.charsetBitmap;
        if (gs.W < 1024) {
            fieldText("TRY RUNNING AT 1024X768", 300);
            fieldText("SCREEN RESOLUTION FOR", 350);
            fieldText("SHARPER GRAPHICS.", 400);
        }
        i = 50;
    }
    paintCursor();
    parts().gameTimer.setInterval(i);
    rescale(parts().gameTimer.interval());
    parts().testTimer.setEnabled(false);
    screens().replace(Screen::Title);
    parts().demoTimer.setEnabled(true);
}

namespace {

void startupKey(const plat::KeyPress& k) {
    if (k.ctrl || nameKeyOverflow(k)) return;
    handKey(Screen::StartupTest, k);
}

}  // namespace

// A click on the title while the test runs starts nothing: the test's end would paint over a game
// or demo started now, and switch the idle countdown on under it.
constinit const ScreenRules kStartupScreen{
    .screen = Screen::StartupTest,
    .name = "start-up test",
    .flags = ModeFlags{.menuActive = true},
    // Not yet the title: a move draws no cursor (a press or release does) and sets the paddle's
    // target as in play.
    .mouseMove = playMouseMove,
    .mouseDown = titleMouseDown,
    .mouseUp = titleMouseUp,
    .key = startupKey,
};
