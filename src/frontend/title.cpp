// The title menu: its panel, its buttons and what they do, the sound and music switches, the left click.
#include "frontend/title.h"

#include "bonuses/missiles.h"
#include "core/settings.h"
#include "core/window_parts.h"
#include "editor/editor_window.h"
#include "frontend/cursor.h"
#include "frontend/demo.h"
#include "frontend/game_start.h"
#include "frontend/highscores.h"
#include "frontend/name_entry.h"
#include "platform/app.h"

void titlePanelList() {
    // The stored panel may carry the last game's texts: start again from the file's picture.
    gs.scorePanelBitmap.loadFromFile(gs.scorePanelFile, nullptr);
    gs.fontBitmap = &gs.charsetBitmap;
    screen().draw(gs.H, 0, gs.scorePanelBitmap);
    drawHighScoreList(0);
}

void titlePanelStore() {
    gs.scorePanelBitmap.copyRect(plat::Rect{0, 0, gs.scorePanelBitmap.width(), gs.H}, screen(),
                                 plat::Rect{gs.H, 0, gs.W, gs.H});
}

void titlePanelButtons() {
    for (int n = 1; n <= 8; ++n)
        screen().draw(gs.H + gs.buttonX[n], gs.buttonY[n], gs.buttonBitmap[static_cast<size_t>(n)][1]);
}

namespace {

void swapPlaces(int from, int to) {
    gs.buttonX[to] = gs.buttonX[from];
    gs.buttonX[from] = 9999;
}

}  // namespace

void setSound(bool on) {
    if (gs.soundOn == on) return;
    if (on) swapPlaces(4, 3);
    else swapPlaces(3, 4);
    gs.soundOn = on;
}

void setMusic(bool on) {
    if (gs.musicOn == on) return;
    WindowParts& f = parts();
    if (on) {
        swapPlaces(6, 5);
        gs.musicOn = true;
        f.musicPlayer.play();
    } else {
        swapPlaces(5, 6);
        f.musicPlayer.stop();
        gs.musicOn = false;
    }
}

namespace {

// A click on a switch leaves the other button of its pair in the same place, already
// highlighted: the cursor has not moved, so it is over the new one.
// The switch's other button takes its place, drawn lit (2) or not (1).
void lightSwitched(int from, int to, int state) {
    WindowParts& f = parts();
    // Only the switches count as activity for the idle countdown.
    f.demoTimer.setEnabled(false);
    f.demoTimer.setEnabled(true);
    gs.buttonState[from] = 1;
    gs.buttonState[to] = state;
    screen().draw(gs.H + gs.buttonX[to], gs.buttonY[to],
                  gs.buttonBitmap[static_cast<size_t>(to)][static_cast<size_t>(state)]);
}

void menuAction() {
    WindowParts& f = parts();
    int n = 1;
    while (n <= 8 && gs.buttonState[n] != 2) ++n;
    switch (n) {
        case 1: startGame(); break;
        case 2: plat::app().terminate(0); break;
        case 3:
        case 4: {
            const bool on = n == 4;
            setSound(on);
            lightSwitched(n, 7 - n, 2);
            rememberSetting("sound", on);
            break;
        }
        case 5:
        case 6: {
            const bool on = n == 6;
            setMusic(on);
            lightSwitched(n, 11 - n, 2);
            rememberSetting("music", on);
            break;
        }
        case 7: showEditor(); break;
        case 8:
            f.demoTimer.setEnabled(false);
            StartDemo();
            break;
        default:  // no button under the cursor
            break;
    }
}

}  // namespace

void switchByKey(bool sound) {
    if (!gs.menuActive || parts().testTimer.enabled()) return;
    const bool on = !(sound ? gs.soundOn : gs.musicOn);
    const int from = sound ? (on ? 4 : 3) : (on ? 6 : 5);
    const int to = sound ? 7 - from : 11 - from;
    if (sound) setSound(on);
    else setMusic(on);
    // The cursor may be anywhere: the new button is lit only if it is over it, and is drawn
    // under the cursor.
    lightSwitched(from, to, cursorOver(to) ? 2 : 1);
    paintCursor();
    rememberSetting(sound ? "sound" : "music", on);
}

void mouseClick() {
    if (gs.menuActive) {
        // While the start-up test runs, a game or demo started now would be painted over and
        // have the idle countdown switched on under it when the test ends.
        if (parts().testTimer.enabled()) return;
        menuAction();
    } else if (gs.demoMode) {
        endDemo();
    } else if (gs.nameEntryActive) {
        if (typingAllowed(gs.leftPressedAt)) typeGlyph();
    } else {
        gs.ballLaunched = true;
        launchMissile();
    }
}

void applySavedSwitches() {
    const Settings& saved = savedSettings();
    if (saved.sound) setSound(*saved.sound);
    if (saved.music) setMusic(*saved.music);
}
