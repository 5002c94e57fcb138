// The settings screen: its entries, what each change does at once, saving it, and the keys, mouse
// and controller that walk it.
#include "frontend/settings_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "core/settings.h"
#include "core/window_parts.h"
#include "frontend/keys.h"
#include "frontend/panel.h"
#include "frontend/set_list.h"
#include "platform/app.h"
#include "platform/key_names.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace {

using plat::Rect;

// One entry: its values by number, the one in force, and what choosing another does. An entry
// with no values is an action (a key to bind, Defaults, Back).
struct Entry {
    // Drawn at the left of the row, or in the middle when valueOf() gives no text.
    const char* label;
    const char* key;  // in settings.ini; nullptr for an action
    // Values are numbered 0 to values - 1. With 0 the left and right arrows do nothing on the row,
    // and setValue() must not be called for it.
    int values;
    int (*current)();
    std::string (*shown)(int v);
    // The text that goes to settings.ini under key; it may differ from the one shown, as "display"
    // does from "display's rate".
    std::string (*saved)(int v);
    void (*apply)(int v);  // in force from now on (the saving is the screen's)
    int rebind = -1;       // a key to bind: its Rebindable's number
};

// An entry's value is an index into this list, not the cap itself. The 0 must stay first:
// capShown() and capSaved() take index 0 for the display's rate, and capNow() falls back to it.
constexpr std::array kFrameCaps{0, 120, 60, 30};

std::string percent(int v) { return std::to_string(v * 10) + " %"; }
std::string tens(int v) { return std::to_string(v * 10); }
std::string onOffText(int v) { return v ? "on" : "off"; }

// The division rounds down: a volume of 75 shows as 70 %, and one step up from there makes it 80.
int effectsNow() { return volumeSetting(false) / 10; }
int musicNow() { return volumeSetting(true) / 10; }
void setEffects(int v) {
    changeableSettings().effectsVolume = v * 10;
    plat::setVolume(plat::Volume::Effects, v * 10);
}
void setMusicVolume(int v) {
    changeableSettings().musicVolume = v * 10;
    plat::setVolume(plat::Volume::Music, v * 10);
}

int motionNow() { return motionChoice().classic ? 1 : 0; }
std::string motionShown(int v) { return v ? "classic" : "smooth"; }
// Motion and frame cap share one MotionChoice, so the choice in force is copied and only its own
// field changed; setCap() does the same with the other.
void setMotion(int v) {
    changeableSettings().classicMotion = v == 1;
    MotionChoice m = motionChoice();
    m.classic = v == 1;
    changeMotionChoice(m);
}

// A cap of the file's that is none of the screen's shows as the display's rate until changed.
int capNow() {
    const auto* at = std::find(kFrameCaps.begin(), kFrameCaps.end(), motionChoice().fps);
    return at == kFrameCaps.end() ? 0 : static_cast<int>(at - kFrameCaps.begin());
}
std::string capShown(int v) { return v ? std::to_string(kFrameCaps[static_cast<size_t>(v)]) : "display's rate"; }
std::string capSaved(int v) { return v ? std::to_string(kFrameCaps[static_cast<size_t>(v)]) : "display"; }
// The index is not checked here; setValue() has clamped it.
void setCap(int v) {
    const int fps = kFrameCaps[static_cast<size_t>(v)];
    changeableSettings().fps = fps;
    MotionChoice m = motionChoice();
    m.fps = fps;
    changeMotionChoice(m);
}

// Asks the backend rather than the settings, so the row is right even when the window was switched
// some other way.
int fullNow() { return plat::app().backend().fullscreenNow() ? 1 : 0; }
std::string fullShown(int v) { return v ? "the whole screen" : "a window"; }
void setFull(int v) {
    // The backend can only toggle, so asking for the state already in force must do nothing;
    // otherwise Defaults would throw a windowed game onto the whole screen.
    if (fullNow() != v) plat::app().backend().toggleFullscreen();
}

int fillNow() { return changeableSettings().fill.value_or(false) ? 1 : 0; }
std::string fillShown(int v) { return v ? "filled, sharp" : "whole pixels"; }
std::string fillSaved(int v) { return v ? "sharp" : "whole"; }
void setFill(int v) {
    changeableSettings().fill = v == 1;
    plat::app().backend().setFill(v == 1);
}

// Turned round: the window keeps "borderless" while the entry counts the frame, so value 0, the
// desktop's frame absent, is borderless.
int frameNow() { return parts().window.borderless ? 0 : 1; }
std::string frameShown(int v) { return v ? "the desktop's" : "none"; }
std::string frameSaved(int v) { return v ? "desktop" : "none"; }
void setFrame(int v) {
    changeableSettings().framed = v == 1;
    plat::app().backend().setFramed(parts().window, v == 1);
}

// The enumerator's own number is the entry's value, so the words in introShown() must stand in the
// order of Intro.
int introNow() { return static_cast<int>(changeableSettings().intro.value_or(Intro::Always)); }
std::string introShown(int v) {
    const char* const words[] = {"every game and demo", "the first of a run", "never"};
    return words[v];
}
std::string introSaved(int v) { return introText(static_cast<Intro>(v)); }
void setIntro(int v) { changeableSettings().intro = static_cast<Intro>(v); }

int pointerNow() { return pointsDirectly() ? 1 : 0; }
std::string pointerShown(int v) { return v ? "under the pointer" : "the classic hand"; }
std::string pointerSaved(int v) { return v ? "direct" : "classic"; }
void setPointer(int v) { changeableSettings().pointerDirect = v == 1; }

int focusNow() { return pausesWhenLeft() ? 1 : 0; }
void setFocus(int v) { changeableSettings().focusPause = v == 1; }

// The pace is kept from 1 up but values count from 0: pace 1 is value 0, and the entry's ten
// values give 1 to 10. The stick's sensitivity is shifted the same way; its dead zone, which may
// be 0, is not.
int speedNow() { return changeableSettings().keySpeed.value_or(kDefaultKeySpeed) - 1; }
std::string speedShown(int v) { return std::to_string(v + 1); }
void setSpeed(int v) { changeableSettings().keySpeed = v + 1; }

constexpr int kDeadZone = 5, kSensitivity = 5;  // as plat::kDefaultDeadZone, kDefaultSensitivity
// The backend takes both numbers in one call, so a change of either sends the other along, or its
// default when the player never set it.
void applyStick() {
    const Settings& s = changeableSettings();
    plat::app().backend().setStick(s.padDeadZone.value_or(kDeadZone), s.padSensitivity.value_or(kSensitivity));
}
int zoneNow() { return changeableSettings().padDeadZone.value_or(kDeadZone); }
std::string plain(int v) { return std::to_string(v); }
void setZone(int v) {
    changeableSettings().padDeadZone = v;
    applyStick();
}
int sensitivityNow() { return changeableSettings().padSensitivity.value_or(kSensitivity) - 1; }
void setSensitivity(int v) {
    changeableSettings().padSensitivity = v + 1;
    applyStick();
}

// Fillers for the action rows, so that no function pointer in the table is null.
int noValue() { return 0; }
std::string noText(int) { return ""; }
void nothing(int) {}

// The order carries meaning: entries with values come first, in step with kDefaultValue, and the
// last three are found by their distance from the end. A key row's last number picks its
// Rebindable, and with it the words in kKeyWords.
const Entry kEntries[] = {
    {"Effects volume", "effects_volume", 11, effectsNow, percent, tens, setEffects},
    {"Music volume", "music_volume", 11, musicNow, percent, tens, setMusicVolume},
    {"Motion", "motion", 2, motionNow, motionShown, motionShown, setMotion},
    {"Frame cap", "fps", static_cast<int>(kFrameCaps.size()), capNow, capShown, capSaved, setCap},
    {"Show the game in", "fullscreen", 2, fullNow, fullShown, onOffText, setFull},
    {"Window frame", "frame", 2, frameNow, frameShown, frameSaved, setFrame},
    {"Whole screen picture", "fill", 2, fillNow, fillShown, fillSaved, setFill},
    {"Intro video before", "intro", 3, introNow, introShown, introSaved, setIntro},
    {"Title pointer", "pointer", 2, pointerNow, pointerShown, pointerSaved, setPointer},
    {"Pause when the window is left", "focus_pause", 2, focusNow, onOffText, onOffText, setFocus},
    {"Key pace", "key_speed", 10, speedNow, speedShown, speedShown, setSpeed},
    {"Stick dead zone", "pad_dead_zone", 11, zoneNow, plain, plain, setZone},
    {"Stick sensitivity", "pad_sensitivity", 10, sensitivityNow, speedShown, speedShown, setSensitivity},
    {"Steer left", nullptr, 0, noValue, noText, noText, nothing, 0},
    {"Steer right", nullptr, 0, noValue, noText, noText, nothing, 1},
    {"Launch and fire", nullptr, 0, noValue, noText, noText, nothing, 2},
    {"Pause", nullptr, 0, noValue, noText, noText, nothing, 3},
    {"Level set", nullptr, 0, noValue, noText, noText, nothing},
    {"Defaults", nullptr, 0, noValue, noText, noText, nothing},
    {"Back", nullptr, 0, noValue, noText, noText, nothing},
};
constexpr int kEntryCount = static_cast<int>(std::size(kEntries));
// Counted from the end, so entries added further up do not disturb them.
constexpr int kSetRow = kEntryCount - 3, kDefaultsRow = kEntryCount - 2, kBackRow = kEntryCount - 1;

// Every entry as a new player finds it.
constexpr int kDefaultValue[] = {10, 10, 0, 0, 0, 0, 0, 0, 0, 1, kDefaultKeySpeed - 1, kDeadZone, kSensitivity - 1};
// Every entry with values has its default, in order (they come before the keys' entries).
static_assert(std::size(kDefaultValue) == 13);

// Indexed by a Rebindable's number and worded to fit both messages: "Press the key to steer left"
// and "... was steer left's key".
const char* const kKeyWords[kRebindableKeys] = {"steer left", "steer right", "launch and fire", "pause"};

// The name of the first binding found for this Rebindable, or empty if it has none. The same text
// is drawn on the row and saved to settings.ini.
std::string keyShown(int which) {
    for (const Binding& b : keyBindings())
        if (b.rebind == which) return boundKeyName(b);
    return "";
}

struct SettingsState : ScreenState {
    // The picture as it was when the screen opened: each draw() starts from it and settingsLeft()
    // puts it back.
    plat::Bitmap under;
    // Whether the demo timer was running; filled in only when the screen was not opened over the
    // pause dialog.
    bool heldCountdown = false;
    bool pointerWasHidden = false;
    int selected = 0;
    int waitingFor = -1;  // a Rebindable whose new key is awaited
    int pressedRow = -1;  // where the mouse went down
    bool saidNotSaved = false;
    std::string message;
    std::string setWhenEntered;  // the level set chosen as the screen opened
};

SettingsState* state() { return screens().state<SettingsState>(); }

using Scale = PanelScale;

// Worked out afresh for drawing, for finding the row under the mouse and for settingsView(), so
// that the box clicked is the box drawn.
struct Layout {
    Rect panel;
    Rect rows[kEntryCount];
    int titleY, messageY, hintY;
};

// Rows have a fixed scaled height and do not shrink to fit. Before rounding, the 20 rows end 62 +
// 20 * 30 + 10 = 672 units below the panel's top and the message starts 6 lower, while the hint
// hangs from the bottom edge. Another entry brings the two 30 units closer.
Layout layoutFor(int w, int h) {
    const Scale s{h};
    Layout l{};
    const int width = std::min(w - s(32), s(720));
    l.panel = Rect{(w - width) / 2, s(24), (w + width) / 2, h - s(24)};
    l.titleY = l.panel.top + s(14);
    const int rowH = s(26), gap = s(4);
    int y = l.panel.top + s(62);
    for (int i = 0; i < kEntryCount; ++i) {
        // Sets Defaults and Back a little apart; y keeps the extra, so Back moves down with it.
        if (i == kDefaultsRow) y += s(10);
        l.rows[i] = Rect{l.panel.left + s(24), y, l.panel.right - s(24), y + rowH};
        y += rowH + gap;
    }
    l.messageY = y + s(6);
    l.hintY = l.panel.bottom - s(30);
    return l;
}

// The text at the right of a row. An empty one tells draw() to centre the label instead.
std::string valueOf(int row) {
    const Entry& e = kEntries[row];
    if (e.rebind >= 0) {
        if (state() && state()->waitingFor == e.rebind) return "press a key";
        return keyShown(e.rebind);
    }
    if (row == kSetRow) return chosenLevelSet();
    if (e.values == 0) return "";
    return "\u25c0 " + e.shown(e.current()) + " \u25b6";
}

void draw() {
    SettingsState& st = *state();
    plat::Bitmap& out = screen();
    // Start from the untouched picture: dimming what is already on the screen would darken it
    // further with every redraw.
    out.draw(0, 0, st.under);
    const Layout l = layoutFor(out.width(), out.height());
    const Scale s{out.height()};
    dimPicture(out);
    framePanel(out, l.panel);
    const int titlePx = s.px(32);
    const std::string title = "SETTINGS";
    plat::drawText(out, title, (l.panel.left + l.panel.right - plat::textSize(title, titlePx).width) / 2, l.titleY,
                   titlePx, plat::theme::gold);
    const int px = s.px(17);
    for (int i = 0; i < kEntryCount; ++i) {
        const Rect& r = l.rows[i];
        const bool lit = i == st.selected;
        plat::paintGlass(out, r, lit);
        const plat::Color ink = lit ? plat::rgb(255, 246, 214) : plat::rgb(219, 230, 255);
        // A fixed sample with a tall letter and a descender, so every row's text sits at the same
        // height whatever its label.
        const int ty = r.top + (r.height() - plat::textSize("Ag", px).height) / 2;
        const std::string label = kEntries[i].label;
        const std::string v = valueOf(i);
        // An action with nothing to show (Defaults, Back) has its name in the middle.
        if (v.empty()) {
            plat::drawText(out, label, (r.left + r.right - plat::textSize(label, px).width) / 2, ty, px, ink);
            continue;
        }
        plat::drawText(out, label, r.left + s(14), ty, px, ink);
        plat::drawText(out, v, r.right - s(14) - plat::textSize(v, px).width, ty, px,
                       kEntries[i].rebind >= 0 ? plat::theme::gold : ink);
    }
    if (!st.message.empty()) {
        const int mpx = s.px(17);
        plat::drawText(out, st.message, (l.panel.left + l.panel.right - plat::textSize(st.message, mpx).width) / 2,
                       l.messageY, mpx, plat::theme::warning);
    }
    const std::string hint = "\u2191\u2193 choose   \u2190\u2192 change   Return set   Escape back";
    const int hpx = s.px(15);
    plat::drawText(out, hint, (l.panel.left + l.panel.right - plat::textSize(hint, hpx, plat::Face::Regular).width) / 2,
                   l.hintY, hpx, plat::theme::dimText, plat::Face::Regular);
}

// Saves one setting; a file that cannot take it is said on the screen each time and on stderr
// once a visit, and the change still holds for this run.
void save(const char* key, const std::string& value) {
    std::string error;
    if (rememberSettingText(key, value, &error)) return;
    SettingsState& st = *state();
    // Success leaves the message alone, so a caller that cleared it beforehand can tell from an
    // empty one that the save went well.
    st.message = "Not saved: " + shownText(error);
    if (!st.saidNotSaved) std::fprintf(stderr, "zorblix: settings not saved: %s\n", error.c_str());
    st.saidNotSaved = true;
}

// Only for rows that have values. The clamp is what stops the arrows at the ends: at 100 % the up
// arrow asks for 11 and gets 10 again. The value is applied before it is saved, so it holds even
// if the file cannot be written. Drawing is left to the caller.
void setValue(int row, int v) {
    const Entry& e = kEntries[row];
    v = std::clamp(v, 0, e.values - 1);
    state()->message.clear();
    e.apply(v);
    save(e.key, e.saved(v));
}

void backToDefaults() {
    SettingsState& st = *state();
    for (int i = 0; i < kEntryCount; ++i)
        if (kEntries[i].key) setValue(i, kDefaultValue[i]);
    const std::string keptMessage = st.message;
    for (int k = 0; k < kRebindableKeys; ++k) {
        // Written straight into the settings, not through rebindKey(), whose swapping could move a
        // key this loop has already reset.
        changeableSettings().keys[k] = kRebindableDefaults[k];
        save(kRebindableKeyNames[k], kRebindableDefaults[k]);
    }
    if (st.message.empty()) st.message = keptMessage;
}

// Putting the picture, pointer and timer back is settingsLeft()'s work. Callers return straight
// after this, since draw() needs the state of an open screen.
void leave() {
    if (screens().top() == Screen::Settings) screens().pop();
}

// The step, 1 or -1, matters only for a row with values; action rows ignore it.
void choose(int row, int step) {
    const Entry& e = kEntries[row];
    if (row == kBackRow) return leave();
    // The sets' own list, over this screen; back here when it closes.
    if (row == kSetRow) return openSetList();
    if (row == kDefaultsRow) {
        state()->message.clear();
        backToDefaults();
    } else if (e.rebind >= 0) {
        // From now on settingsKey() hands the next key to takeNewKey(); a mouse release ends the
        // wait too.
        state()->waitingFor = e.rebind;
        state()->message = "Press the key to " + std::string(kKeyWords[e.rebind]) + " (Escape keeps it)";
    } else {
        // Return and a click go round; the arrows stop at the ends.
        setValue(row, (e.current() + step + e.values) % e.values);
    }
    draw();
}

void takeNewKey(const plat::KeyPress& k) {
    SettingsState& st = *state();
    const int which = st.waitingFor;
    // Cleared first, so that whichever way this ends, draw() shows the key's name again and not
    // "press a key".
    st.waitingFor = -1;
    // Only a bare Escape cancels; with a modifier it goes to rebindKey() like any other key.
    if (k.key == plat::Key::Escape && !k.ctrl && !k.alt && !k.shift) {
        st.message.clear();
        return draw();
    }
    int swapped = -1;
    // Returns the reason for a refusal, or nothing when the key was taken. If the key belonged to
    // another Rebindable, swapped receives that one's number.
    const std::string refused = rebindKey(which, k, &swapped);
    if (!refused.empty()) {
        st.message = refused;
        return draw();
    }
    st.message.clear();
    save(kRebindableKeyNames[which], keyShown(which));
    // Both halves of a swap must be saved, or the file would give one key to two actions. The note
    // about the swap gives way to a failed save's message.
    if (swapped >= 0) {
        save(kRebindableKeyNames[swapped], keyShown(swapped));
        if (st.message.empty())
            st.message = keyShown(which) + " was " + kKeyWords[swapped] + "'s key: that is now " + keyShown(swapped);
    }
    draw();
}

void settingsKey(const plat::KeyPress& k) {
    SettingsState& st = *state();
    if (st.waitingFor >= 0) {
        // A controller going away is no answer to "press a key", so the wait goes on.
        if (k.key != plat::Key::PadGone) takeNewKey(k);
        return;
    }
    const Entry& e = kEntries[st.selected];
    switch (actionOf(Screen::Settings, k)) {
        // Adding kEntryCount - 1 steps back without going negative: from row 0 it gives 19, the
        // last of the 20.
        case Action::EntryBack: st.selected = (st.selected + kEntryCount - 1) % kEntryCount; break;
        case Action::EntryOn: st.selected = (st.selected + 1) % kEntryCount; break;
        case Action::ValueDown:
        case Action::ValueUp:
            if (e.values == 0) return;
            setValue(st.selected, e.current() + (actionOf(Screen::Settings, k) == Action::ValueUp ? 1 : -1));
            break;
        // No draw() after these two: choose() draws for itself when needed, and after leaving or
        // opening the set list this screen is no longer on top.
        case Action::Choose: return choose(st.selected, 1);
        case Action::LeaveSettings: return leave();
        default: return;
    }
    draw();
}

// The right and bottom edges lie outside a box, and the gaps between rows belong to none: there
// the answer is -1.
int rowAt(int x, int y) {
    const Layout l = layoutFor(screen().width(), screen().height());
    for (int i = 0; i < kEntryCount; ++i)
        if (x >= l.rows[i].left && x < l.rows[i].right && y >= l.rows[i].top && y < l.rows[i].bottom) return i;
    return -1;
}

void settingsMouseMove(unsigned, int x, int y) {
    SettingsState& st = *state();
    const int row = rowAt(x, y);
    // Redraws only when the pointer reaches another row. While a key is awaited the selection
    // stays on the row being bound.
    if (row < 0 || row == st.selected || st.waitingFor >= 0) return;
    st.selected = row;
    draw();
}

void settingsMouseDown(plat::MouseButton, unsigned, int x, int y) { state()->pressedRow = rowAt(x, y); }

// A release on the row pressed: the left button steps a value on (round), the right one back.
void settingsMouseUp(plat::MouseButton button, unsigned, int x, int y) {
    SettingsState& st = *state();
    const int row = rowAt(x, y);
    // The test for row >= 0 is needed because a press and a release that both miss the rows would
    // match as -1.
    const bool same = row >= 0 && row == st.pressedRow;
    st.pressedRow = -1;
    // Comes before the test for the same row, so a release anywhere ends the wait and does nothing
    // else.
    if (st.waitingFor >= 0) {
        // A click instead of a key: the binding stays.
        st.waitingFor = -1;
        st.message.clear();
        return draw();
    }
    if (!same) return;
    st.selected = row;
    choose(row, button == plat::MouseButton::Right ? -1 : 1);
}

void settingsEntered(ScreenState* s) {
    auto& st = *static_cast<SettingsState*>(s);
    st.setWhenEntered = chosenLevelSet();
    // Over the title, only its idle countdown could draw under the screen.
    if (screens().under() != Screen::Paused) {
        // Noted before it is switched off, for settingsLeft() to restore.
        st.heldCountdown = parts().demoTimer.enabled();
        parts().demoTimer.setEnabled(false);
    }
    // The entries are pointed at with the pointer itself.
    st.pointerWasHidden = parts().window.pointerHidden;
    parts().window.pointerHidden = false;
    // Must be copied before the first draw(), which paints over it.
    st.under = screen();
    draw();
}

void settingsLeft(ScreenState* s) {
    auto& st = *static_cast<SettingsState*>(s);
    // First the old picture, then the title panel if the set has changed; the other way round
    // would cover the new table with the old one.
    screen().draw(0, 0, st.under);
    parts().window.pointerHidden = st.pointerWasHidden;
    // The same test as on entering, but on top(): by now the screen returned to is the top one.
    // Over the pause dialog the timer was never touched.
    if (screens().top() != Screen::Paused) parts().demoTimer.setEnabled(st.heldCountdown);
    // Another set chosen meanwhile: the title's table is that set's.
    if (screens().top() == Screen::Title && chosenLevelSet() != st.setWhenEntered) redrawTitlePanel();
}

// Repaints from the kept picture, which wipes off whatever covered this screen and shows the level
// set now chosen.
void settingsUncovered(ScreenState*) { draw(); }

}  // namespace

SettingsView settingsView() {
    SettingsView v;
    if (screens().top() != Screen::Settings || !state()) return v;
    const Layout l = layoutFor(screen().width(), screen().height());
    v.panel = l.panel;
    for (int i = 0; i < kEntryCount; ++i) {
        const Entry& e = kEntries[i];
        v.rows.push_back(SettingsRow{e.label, valueOf(i), l.rows[i]});
        // Rows with values report the bare text, without the arrows valueOf() puts round it for
        // drawing.
        if (e.values) v.rows.back().value = e.shown(e.current());
    }
    v.selected = state()->selected;
    v.message = state()->message;
    return v;
}

// The state is made as a SettingsState, which is what allows settingsEntered() and settingsLeft()
// to cast the ScreenState they are given.
constinit const ScreenRules kSettingsScreen{
    .screen = Screen::Settings,
    .name = "settings",
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<SettingsState>()); },
    .mouseMove = settingsMouseMove,
    .mouseDown = settingsMouseDown,
    .mouseUp = settingsMouseUp,
    .key = settingsKey,
    .entered = settingsEntered,
    .left = settingsLeft,
    .uncovered = settingsUncovered,
};
