#pragma once
// The keyboard and the controllers' buttons in one table: which key does what on which screen.
// The mouse does everything too; keys are a second way, never a different rule. The backend
// reports every key as it is (platform/key_names.h names them); the F1 help's controls are made
// from this table, and tests hold --help and the manual page to it.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/screens.h"
#include "platform/forms.h"

enum class Action {
    None,
    // On every screen.
    Quit,
    FullScreen,
    SteerLeft,
    SteerRight,
    // The title menu, whose hand also moves (unseen) during the start-up test.
    HandBack,
    HandOn,
    Press,        // the button under the hand
    PressByHand,  // ... only when keys moved the hand there last
    Sound,
    Music,
    Help,
    SetList,
    // The list of level sets.
    SetUp,
    SetDown,
    ChooseSet,
    CloseSetList,
    OpenSettings,
    // The settings screen.
    EntryBack,
    EntryOn,
    ValueDown,
    ValueUp,
    Choose,
    LeaveSettings,
    // The demo.
    EndDemo,
    // A game in play.
    Launch,
    Pause,
    PauseForHelp,
    // The pause dialog (and Help).
    Continue,
    EndGame,
    // The title: the game behind a high score.
    WatchReplay,
    // Watching a recorded game.
    ReplayPause,
    Faster,
    Slower,
    EndReplay,
    // The offer to resume a game left.
    Yes,
    No,
    // The name entry.
    GlyphBack,
    GlyphOn,
    TypeGlyph,
    RubOut,
    EndName,
    // The level editor.
    Undo,
    Redo,
    CloseEditor,
    TryLevel,
    NewSet,
};

constexpr unsigned screenBit(Screen s) { return 1u << static_cast<unsigned>(s); }
inline constexpr unsigned kEveryScreen = ~0u;

// One key's part on some screens.
struct Binding {
    const char* key;   // its name, modifiers first ("Ctrl+Q", "Pad A")
    unsigned screens;  // screenBit()s
    Action action;
    // Steers while held, timed from its press to its release in any of the game's windows, and
    // found by its place on the keyboard rather than what it types.
    bool held = false;
    // Taken whatever else is held with it (Ctrl included).
    bool anyModifier = false;
    // Kept where players know it: the settings' rebinding leaves it alone.
    bool fixed = false;
    // Its line in the F1 help's controls; -1 for none.
    int helpLine = -1;
    // The player may bind another key in its place (settings.ini's key_left ... key_pause):
    // a Rebindable's number, -1 for none.
    int rebind = -1;
};

// The key a binding takes now: the player's own for a rebindable one, else the table's.
std::string boundKeyName(const Binding& b);
// Binds a rebindable key (Rebindable in core/settings.h) to the key named `name` in
// changeableSettings(). One already bound to another rebindable key swaps with it (`*swapped` its
// number); a fixed key, one with a modifier, a controller's button and a key the game already
// takes in play are refused. Returns "" or the one line that says why; nothing is saved.
std::string rebindKey(int which, const plat::KeyPress& k, int* swapped = nullptr);

std::span<const Binding> keyBindings();
// What a key pressed on `screen` does there: the first binding that takes it (None for none). A
// binding without Ctrl never takes a key pressed with it; Shift and Alt are only asked for where
// a binding names them.
Action actionOf(Screen screen, const plat::KeyPress& k);
// The keys of a line of the F1 help, by their names, in the table's order.
std::vector<std::string> helpLineKeys(int line);

// A key in one of the game's windows: the steering keys' times first, then the fixed keys of every
// screen, then whatever the window's screen does with it. `shows`: the screen of a window of its
// own (the pause dialog's, the editor's); none for the game window, whose screen the stack says.
void handleKeyDown(const plat::KeyPress& k, std::optional<Screen> shows = std::nullopt);
void handleKeyUp(const plat::KeyPress& k);
// Whether a controller gave the last key (not the keyboard, and no mouse since): the names a
// player is shown follow the device in hand.
bool controllerUsedLast();
void noteMouseUsed();

// Whether a steering key is still down where the backend can tell: one whose release went to
// another program is not.
bool steeringKeyDown();
