// The SDL backend's input: keys, the mouse and the game controllers, handed to the forms as the
// game knows them.
#include <SDL.h>

#include "platform/display_loss.h"
#include "platform/sdl_backend_impl.h"

namespace plat::sdl {

namespace {

// Turns SDL events into calls on the forms. Control enters at dispatch, which finds the form by
// the event's window id and hands it keys, mouse moves, buttons or dropped files. Keyboard events
// pass through toKeyPress, which may refuse them, and mouse positions through toFormPoint, while
// controller events get their key from pads_. keyIsDown goes the other way: scancodeOf turns a
// KeyPress back into a physical key, whose present state is then read from SDL.
bool isModifier(SDL_Keycode k) {
    switch (k) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK: return true;
        default: return false;
    }
}

}  // namespace

SDL_Scancode scancodeOf(const KeyPress& k) {
    // The physical place wins over the character. SDL numbers the letter scancodes in a row, so
    // place 'C' gives SDL_SCANCODE_A + 2.
    if (k.place >= 'A' && k.place <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k.place - 'A'));
    // This must come before the switch: a pad press can carry Key::Left or Key::Right too, and
    // would otherwise be looked up as an arrow key on the keyboard.
    if (k.pad) return SDL_SCANCODE_UNKNOWN;
    switch (k.key) {
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Character:
            if (k.character >= 'A' && k.character <= 'Z')
                return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k.character - 'A'));
            return SDL_SCANCODE_UNKNOWN;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// True for F11 or Alt with either Enter key. Repeats are refused, so holding the key down counts
// once.
bool isFullscreenKey(const SDL_Event& ev) {
    if (ev.type != SDL_KEYDOWN || ev.key.repeat) return false;
    const SDL_Keycode k = ev.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT));
}

// Serves presses and releases alike; false means there is nothing to deliver. A refused repeat
// leaves out untouched, but a modifier is refused only after out was reset, so out has no meaning
// after false.
bool toKeyPress(const SDL_KeyboardEvent& e, KeyPress& out) {
    const SDL_Keycode k = e.keysym.sym;
    const Uint16 mod = e.keysym.mod;
    // Held keys repeat only where a repeat means something: rubbing out a name.
    if (e.repeat && k != SDLK_BACKSPACE) return false;
    out = KeyPress{};
    out.ctrl = (mod & KMOD_CTRL) != 0;
    out.shift = (mod & KMOD_SHIFT) != 0;
    out.alt = (mod & KMOD_ALT) != 0;
    const SDL_Scancode at = e.keysym.scancode;
    // The place comes from the scancode and the character from the keycode, so they differ by
    // keyboard layout: on a French keyboard the key at the US Q position gives place 'Q' and
    // character 'A'.
    if (at >= SDL_SCANCODE_A && at <= SDL_SCANCODE_Z) out.place = static_cast<char>('A' + (at - SDL_SCANCODE_A));
    auto character = [&out](char c) {
        out.key = Key::Character;
        out.character = c;
    };
    // SDL's letter keycodes are lower case with or without Shift, so the character is upper case
    // either way: SDLK_c gives 'A' + 2, 'C'. Keypad 0 follows keypad 9 in SDL's numbering, hence
    // its separate test below. The modifier test has to stand before the final else, or Shift
    // alone would arrive as Key::Other.
    if (k >= SDLK_a && k <= SDLK_z) character(static_cast<char>('A' + (k - SDLK_a)));
    else if (k >= SDLK_0 && k <= SDLK_9) character(static_cast<char>('0' + (k - SDLK_0)));
    else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) character(static_cast<char>('1' + (k - SDLK_KP_1)));
    else if (k == SDLK_KP_0) character('0');
    else if (k == SDLK_PERIOD || k == SDLK_KP_PERIOD) character('.');
    else if (k == SDLK_MINUS || k == SDLK_KP_MINUS) character('-');
    else if (k == SDLK_COLON || (k == SDLK_SEMICOLON && (mod & KMOD_SHIFT))) character(':');
    else if (k == SDLK_ESCAPE) out.key = Key::Escape;
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) out.key = Key::Return;
    else if (k == SDLK_SPACE) out.key = Key::Space;
    else if (k == SDLK_BACKSPACE) out.key = Key::Backspace;
    else if (k == SDLK_F1) out.key = Key::F1;
    else if (k == SDLK_F2) out.key = Key::F2;
    else if (k == SDLK_F5) out.key = Key::F5;
    else if (k == SDLK_F11) out.key = Key::F11;
    else if (k == SDLK_LEFT) out.key = Key::Left;
    else if (k == SDLK_RIGHT) out.key = Key::Right;
    else if (k == SDLK_UP) out.key = Key::Up;
    else if (k == SDLK_DOWN) out.key = Key::Down;
    else if (isModifier(k)) return false;
    else out.key = Key::Other;  // closes the help screen, does nothing else
    return true;
}

void toFormPoint(const WindowRec& rec, int x, int y, int& fx, int& fy) {
    const Layout& l = rec.layout;
    // Scales from rec.points to the layout's window size: with 800 points across a layout 1600
    // wide, x = 100 becomes 200. Multiplying first, in 64 bits, keeps the precision without
    // overflow; a width of zero passes x through instead of dividing by it.
    const int px =
        rec.points.width > 0 ? static_cast<int>(static_cast<long long>(x) * l.window.width / rec.points.width) : x;
    const int py =
        rec.points.height > 0 ? static_cast<int>(static_cast<long long>(y) * l.window.height / rec.points.height) : y;
    toPicture(l, px, py, fx, fy);
}

bool SdlBackend::keyIsDown(const KeyPress& k) {
    const SDL_Scancode s = scancodeOf(k);
    // A key without a scancode here, such as Return or a pad press, cannot be looked up and counts
    // as down. SDL's table changes only as events are pumped, so the answer is as fresh as the
    // last pump.
    return s == SDL_SCANCODE_UNKNOWN || SDL_GetKeyboardState(nullptr)[s] != 0;
}

void SdlBackend::dispatch(const SDL_Event& ev) {
    if (!hasApp() || app().terminated()) return;
    // False leaves out unset, so a caller must not read it then; extra mouse buttons end up here.
    auto button = [](Uint8 b, MouseButton& out) {
        switch (b) {
            case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
            case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
            case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
            default: return false;
        }
    };
    switch (ev.type) {
        case SDL_QUIT:
            endIfCompositorLost(anyWindow());
            app().terminate(0);
            break;
        case SDL_WINDOWEVENT: {
            Form* f = formOfWindow(ev.window.windowID);
            if (!f) break;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: app().terminate(0); break;
                case SDL_WINDOWEVENT_SHOWN:
                    // Set before onPaint runs, and also when the form is not visible or has no
                    // paint handler.
                    recOf(*f)->full = true;
                    if (f->visible() && f->onPaint) f->onPaint();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window's surface still holds the picture: show it again as it is.
                    reshow(*recOf(*f));
                    if (f->visible() && f->onPaint) f->onPaint();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateLayout(*recOf(*f)); break;
                case SDL_WINDOWEVENT_MOVED:
                    f->left = ev.window.data1;
                    f->top = ev.window.data2;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focusChanged(*f, true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                // SDL may send both events for one minimise, so focusChanged can be told false
                // twice in a row.
                case SDL_WINDOWEVENT_MINIMIZED: focusChanged(*f, false); break;
                default: break;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Form* f = formOfWindow(ev.motion.windowID);
            if (!f || !f->visible()) break;
            int x, y;
            toFormPoint(*recOf(*f), ev.motion.x, ev.motion.y, x, y);
            // SDL marks mouse events it makes from touches with this id. The form is told first,
            // so the source is already set when the move or button call arrives.
            f->setTouch(ev.motion.which == SDL_TOUCH_MOUSEID);
            f->mouseMove(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Form* f = formOfWindow(ev.button.windowID);
            MouseButton b;
            // Tested before visibility and button, so a press of any button on a dimmed window
            // brings the front form forward. The press then still goes on to mouseDown if the
            // checks below let it through.
            if (f && recOf(*f)->state == WindowState::Dimmed && ev.type == SDL_MOUSEBUTTONDOWN)
                bringFrontFormForward(*f);
            if (!f || !f->visible() || !button(ev.button.button, b)) break;
            int x, y;
            toFormPoint(*recOf(*f), ev.button.x, ev.button.y, x, y);
            f->setTouch(ev.button.which == SDL_TOUCH_MOUSEID);
            if (ev.type == SDL_MOUSEBUTTONDOWN) f->mouseDown(b, x, y);
            else f->mouseUp(b, x, y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION: {
            KeyPress k;
            if (!pads_ || !pads_->keyOf(ev, k)) break;
            // A controller is the player's hand in whichever of our windows has the keyboard; one
            // unplugged concerns the game wherever the player is.
            Form* f = nullptr;
            if (SDL_Window* w = SDL_GetKeyboardFocus()) f = formOfWindow(SDL_GetWindowID(w));
            // Comes after the focus lookup to override it, so the news arrives even when no window
            // of ours has the keyboard. The main form must still be visible to get it.
            if (k.key == Key::PadGone) f = app().mainForm;
            if (f && f->visible()) f->keyDown(k);
            break;
        }
        case SDL_KEYUP: {
            // A release goes wherever its press went: to the game's windows, shown or not.
            Form* f = formOfWindow(ev.key.windowID);
            if (!f && hasApp()) f = app().mainForm;
            KeyPress k;
            // toKeyPress drops the release of a modifier just as it drops its press, so forms see
            // neither.
            if (f && toKeyPress(ev.key, k)) f->keyUp(k);
            break;
        }
        case SDL_KEYDOWN: {
            Form* f = formOfWindow(ev.key.windowID);
            KeyPress k;
            // A held Backspace gives a keyDown for each repeat but a single keyUp at the end.
            if (f && f->visible() && toKeyPress(ev.key, k)) f->keyDown(k);
            break;
        }
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPBEGIN:
        case SDL_DROPCOMPLETE: {
            // A file dropped on a window that takes none goes to the game window.
            Form* f = formOfWindow(ev.drop.windowID);
            if (!f || !f->onFileDropped) f = app().mainForm;
            if (ev.type == SDL_DROPFILE && ev.drop.file && f) f->fileDropped(ev.drop.file);
            // SDL leaves the dropped string to the receiver to free, and the pointer is dead after
            // this, so fileDropped must not keep it. Begin and complete events carry null, which
            // SDL_free accepts.
            SDL_free(ev.drop.file);
            break;
        }
        default: break;
    }
}

}  // namespace plat::sdl
