#pragma once
// The screens a player meets, on one stack. The top screen takes the game window's mouse, keys and
// focus and says whether the pointer is held; entering a screen is the one place the three mode
// flags (menuActive, demoMode, nameEntryActive) are set. Every screen is one row of the table in
// shell/screen_table.cpp: docs/ARCHITECTURE.md says how a new one is added.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/forms.h"
#include "platform/held_keys.h"

enum class Screen {
    StartupTest,
    Title,
    Demo,
    Play,
    NameEntry,
    Paused,
    Help,
    Editor,
    TestGame,
    SetList,
    ResumeOffer,
    Replay,
    Settings,
};

// The three mode flags as a screen sets them.
struct ModeFlags {
    bool menuActive = false, demoMode = false, nameEntryActive = false;
};

// What a screen keeps for itself while it is on the stack.
struct ScreenState {
    virtual ~ScreenState() = default;
};

// One screen: what it does with the game window's input, and what entering and leaving it do.
// An empty handler: the screen does nothing with that event.
struct ScreenRules {
    Screen screen = Screen::StartupTest;
    const char* name = "";
    // Empty: the flags stay as the screen under it set them (the pause, the help over another).
    std::optional<ModeFlags> flags = std::nullopt;
    // A game the player plays: held keys and controllers steer it, and the pointer stays in the
    // window while its frames run.
    bool play = false;
    // Its game has one level: clearing it ends the game, and the score never enters the table.
    bool oneLevel = false;
    // Shown in a window of its own (the pause dialog, the editor), its handlers being that
    // window's: what still reaches the game window goes to the screen under it.
    bool ownWindow = false;
    // What it keeps for itself, made when it is put on the stack without one.
    std::unique_ptr<ScreenState> (*makeState)() = nullptr;
    void (*mouseMove)(unsigned shift, int x, int y) = nullptr;
    void (*mouseDown)(plat::MouseButton button, unsigned shift, int x, int y) = nullptr;
    void (*mouseUp)(plat::MouseButton button, unsigned shift, int x, int y) = nullptr;
    void (*click)() = nullptr;
    // A key pressed in the screen's window; the key table (frontend/keys.h) says what it does here.
    void (*key)(const plat::KeyPress& k) = nullptr;
    // The game window lost the keyboard.
    void (*focusLost)() = nullptr;
    // Put on the stack and taken off it, with what the screen keeps. The flags and the top are
    // already those of the stack after the change: a window hidden here that loses the keyboard
    // finds the screen it leaves for on top.
    void (*entered)(ScreenState* state) = nullptr;
    void (*left)(ScreenState* state) = nullptr;
    // Another screen is put over it (and is about to enter), with what it keeps.
    void (*covered)(ScreenState* state) = nullptr;
    // On top again: the screen over it has been taken off (and has left).
    void (*uncovered)(ScreenState* state) = nullptr;
    // The program ends now (Ctrl+Q): what the screen must not lose.
    void (*quitting)() = nullptr;
};

class ScreenStack {
public:
    // Every screen's rules, one row each in the order of Screen.
    explicit ScreenStack(std::span<const ScreenRules* const> table);
    ScreenStack(const ScreenStack&) = delete;
    ScreenStack& operator=(const ScreenStack&) = delete;

    Screen top() const { return entries_.back().screen; }
    // The topmost screen the game window shows, whose handlers its input goes to.
    Screen inGameWindow() const;
    // The screen the top one lies over (the top one itself when it is alone).
    Screen under() const { return entries_.size() > 1 ? entries_[entries_.size() - 2].screen : top(); }
    const ScreenRules& rules() const { return rulesOf(top()); }
    const ScreenRules& rulesOf(Screen s) const;

    // Puts `s` over the top screen, with what it keeps for itself.
    void push(Screen s, std::unique_ptr<ScreenState> state = nullptr);
    // Takes the top screen off; the one under it is on top again as it was.
    void pop();
    // The top screen gives way to `s`.
    void replace(Screen s, std::unique_ptr<ScreenState> state = nullptr);
    // The stack holds `s` alone, with nothing left or entered: the game window's start, and tests
    // that begin on a screen.
    void reset(Screen s);

    // What the top screen keeps, if it is a T.
    template <class T>
    T* state() const {
        return dynamic_cast<T*>(entries_.back().state.get());
    }
    // What the topmost `s` on the stack keeps, if it is there and keeps a T.
    template <class T>
    T* stateOf(Screen s) const {
        for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
            if (e->screen == s) return dynamic_cast<T*>(e->state.get());
        return nullptr;
    }

    // The game window's input, for the screen it shows.
    void mouseMove(unsigned shift, int x, int y) const;
    void mouseDown(plat::MouseButton button, unsigned shift, int x, int y) const;
    void mouseUp(plat::MouseButton button, unsigned shift, int x, int y) const;
    void click() const;
    void focusLost() const;
    bool play() const { return rulesOf(inGameWindow()).play; }
    // Every screen on the stack keeps what it must, then the program ends.
    void quit();
    // ... the first half alone, once, however the program ends.
    void keepAll();

    // The steering keys, timed from their presses and releases in any of the game's windows.
    plat::HeldKeys& steeringKeys() { return steeringKeys_; }
    // Thousandths of a pixel of the keys' move not yet taken.
    int& steerRemainder() { return steerRemainder_; }
    // A controller gave the last key, and no mouse has moved since.
    bool& controllerLast() { return controllerLast_; }

private:
    struct Entry {
        Screen screen;
        std::unique_ptr<ScreenState> state;
    };
    // The one writer of the three mode flags: as the topmost screen that sets them says.
    void setFlags() const;

    std::span<const ScreenRules* const> table_;
    std::vector<Entry> entries_;
    plat::HeldKeys steeringKeys_;
    int steerRemainder_ = 0;
    bool kept_ = false;
    bool controllerLast_ = false;
};

// The game window's screens, while it exists; it publishes them when it is made.
ScreenStack& screens();
void publishScreens(ScreenStack* s);
void withdrawScreens(const ScreenStack* s);
