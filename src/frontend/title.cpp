// The title menu: its panel, its buttons and what they do, the sound and music switches, the left click.
#include "frontend/title.h"

#include "core/settings.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/game_start.h"
#include "frontend/help.h"
#include "frontend/highscores.h"
#include "frontend/keys.h"
#include "frontend/name_entry.h"
#include "frontend/replay_viewer.h"
#include "frontend/resume.h"
#include "frontend/set_list.h"
#include "frontend/title_line.h"
#include "platform/app.h"
#include "platform/media.h"

namespace {

void swapPlaces(int from, int to) {
    gs.buttonX[to] = gs.buttonX[from];
    gs.buttonX[from] = kHiddenButtonX;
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
        case 1: startOrOfferResume(); break;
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
        case 7: screens().push(Screen::Editor); break;
        case 8:
            f.demoTimer.setEnabled(false);
            screens().replace(Screen::Demo);
            break;
        default:  // no button under the cursor: a high score's row shows its game
            if (const int row = highScoreRowUnderCursor()) watchHighScore(row);
            break;
    }
}

}  // namespace

void switchByKey(bool sound) {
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

void titleMouseDown(plat::MouseButton button, unsigned, int, int) {
    cursorPressed(button);
    paintCursor();
}

void titleMouseUp(plat::MouseButton, unsigned, int, int) {
    cursorReleased();
    paintCursor();
}

void handKey(Screen on, const plat::KeyPress& k) {
    // The hand on the title menu, moved by keys or a controller: only then does Return press.
    auto step = [](int by) {
        stepMenuHand(by, watchableRows());
        gs.handByKeys = true;
    };
    switch (actionOf(on, k)) {
        case Action::HandBack: step(-1); break;
        case Action::HandOn: step(1); break;
        case Action::PressByHand:
            if (!gs.handByKeys) break;
            [[fallthrough]];
        case Action::Press:
            if (!handOnButton() && !highScoreRowUnderCursor()) break;
            gs.leftPressedAt = plat::app().backend().ticks();
            screens().click();
            break;
        default: break;
    }
}

namespace {

// What the title keeps while it is up: when its line for newcomers is due, a few seconds after
// the title came (the start-up test's verdict read first).
struct TitleState : ScreenState {
    plat::Timer lineTimer;
    bool lineDue = false;
    TitleLine line;
};

constexpr int kLineAfterMs = 3000;

// The line names the device last used; it is shown only with the title on top.
void showLine(ScreenState* s) {
    if (auto* st = dynamic_cast<TitleState*>(s); st && st->lineDue) st->line.show();
}
void refreshLine() {
    if (screens().top() == Screen::Title) showLine(screens().state<TitleState>());
}

void hideLine(ScreenState* s) {
    if (auto* st = dynamic_cast<TitleState*>(s)) st->line.hide();
}

void titleMouseMove(unsigned shift, int x, int y) {
    trackMouse(x, y, pointsDirectly() || (shift & plat::ssTouch));
    paintCursor();
    refreshLine();
}

void titleKey(const plat::KeyPress& k) {
    if (k.ctrl || nameKeyOverflow(k)) return;
    switch (actionOf(Screen::Title, k)) {
        case Action::Sound: switchByKey(true); break;
        case Action::Music: switchByKey(false); break;
        case Action::Help: openHelp(); return;
        case Action::OpenSettings: screens().push(Screen::Settings); return;
        case Action::SetList: openSetList(); return;
        case Action::WatchReplay: watchHighScore(gs.newEntryRank > 0 ? gs.newEntryRank : 1); return;
        default: handKey(Screen::Title, k); break;
    }
    if (screens().top() == Screen::Title) refreshLine();
}

void titleEntered(ScreenState* s) {
    if (s) {
        auto& st = *static_cast<TitleState*>(s);
        st.lineTimer.setInterval(kLineAfterMs);
        st.lineTimer.onTimer = [&st] {
            st.lineTimer.setEnabled(false);
            st.lineDue = true;
            refreshLine();
        };
        st.lineTimer.setEnabled(true);
    }
    // A record named on the command line is watched once the title is up.
    watchWaitingReplay();
}

void titleLeft(ScreenState* s) {
    if (s) static_cast<TitleState*>(s)->line.hide();
}

}  // namespace

constinit const ScreenRules kTitleScreen{
    .screen = Screen::Title,
    .name = "title menu",
    .flags = ModeFlags{.menuActive = true},
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<TitleState>()); },
    .mouseMove = titleMouseMove,
    .mouseDown = titleMouseDown,
    .mouseUp = titleMouseUp,
    .click = menuAction,
    .key = titleKey,
    .entered = titleEntered,
    .left = titleLeft,
    .covered = hideLine,
    .uncovered = showLine,
};

bool titleLineShown() {
    const auto* st = screens().stateOf<TitleState>(Screen::Title);
    return st && st->line.shown();
}

void applySavedSwitches() {
    const Settings& saved = savedSettings();
    if (saved.sound) setSound(*saved.sound);
    if (saved.music) setMusic(*saved.music);
    // Full volume is every player's own: only a choice of the player's is set.
    if (saved.effectsVolume) plat::setVolume(plat::Volume::Effects, *saved.effectsVolume);
    if (saved.musicVolume) plat::setVolume(plat::Volume::Music, *saved.musicVolume);
    if (saved.framed) plat::app().backend().setFramed(parts().window, *saved.framed);
    if (saved.padDeadZone || saved.padSensitivity)
        plat::app().backend().setStick(saved.padDeadZone.value_or(5), saved.padSensitivity.value_or(5));
}
