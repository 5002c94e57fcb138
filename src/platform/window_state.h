#pragma once
// Where a form's window stands, and how it moves: the backend's windows as a small state machine,
// apart from the calls that carry it out, so that a table test can walk it without a display.
namespace plat {

enum class WindowState {
    Hidden,   // not on the screen
    Waiting,  // its form is shown; the window waits until the player comes back from elsewhere
    Early,    // on the screen, black, ahead of its form (while a slow start-up loads)
    Shown,    // on the screen with its form
    Leaving,  // its form is hidden; the window goes once the mouse's buttons are up
    Dimmed,   // its form is hidden behind one in front of it: it stays, dimmed, taking no input
};

// A window is made on the screen (Shown, or Early ahead of its form), or, one in front of
// another, off it (Hidden) until it is put above that one. Then it moves on these:
enum class WindowEvent {
    FormShown,   // its form is visible (it became so, or changed while it is)
    FormHidden,  // its form is not visible
    ButtonsUp,   // every mouse button is up
    PlayerBack,  // the player came back to the window it is in front of
    FrontGone,   // the one in front of it went without its own form coming back
};

// What the backend knows as the event comes.
struct WindowFacts {
    bool playerAway = false;    // shown: it is in front of a window the player left for another program
    bool inFrontShown = false;  // hidden: a shown form is in front of it
    bool buttonsHeld = false;   // hidden: a mouse button is held over it
};

// The state it moves to and what the backend does for that.
struct WindowStep {
    WindowState next = WindowState::Hidden;
    bool map = false;           // put it on the screen and hand it the keyboard
    bool hide = false;          // take it off the screen
    bool giveKeyboard = false;  // it is on the screen: raise it and hand it the keyboard
    bool redraw = false;        // show its whole picture at the next present
    friend bool operator==(const WindowStep&, const WindowStep&) = default;
};

WindowStep windowStep(WindowState now, WindowEvent event, const WindowFacts& facts = {});

// On the screen, in whatever way.
inline bool onScreen(WindowState s) {
    return s == WindowState::Early || s == WindowState::Shown || s == WindowState::Leaving || s == WindowState::Dimmed;
}

}  // namespace plat
