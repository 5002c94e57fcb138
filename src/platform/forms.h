#pragma once
// Windows (forms) and the controls on them: bounds, visibility, mouse events.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace plat {

enum class MouseButton { Left, Right, Middle };

// A key as the backend reports it: the keys the game can bind by name, the printable ones as their
// character (what they type on the player's layout). platform/key_names.h names them.
enum class Key {
    Other,
    Escape,
    Return,
    Space,
    Backspace,
    F1,
    F2,
    F5,
    F11,
    Character,
    Left,
    Right,
    Up,
    Down,
    // A game controller's buttons, the d-pad's directions coming as Left, Right, Up and Down.
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    // A game controller was unplugged.
    PadGone,
};
struct KeyPress {
    Key key = Key::Other;
    char character = 0;  // for Key::Character: 'A'..'Z', '0'..'9', '.', ':', '-'
    bool ctrl = false;
    bool shift = false;
    bool pad = false;    // from a game controller
    bool stick = false;  // ... its stick pushed: a step on a menu, never a launch
    bool alt = false;
    // Where the key is: the letter a US keyboard has there ('A'..'Z'), for keys that act by their
    // place whatever the layout types (the left hand's steering keys); 0 for any other key.
    char place = 0;
    std::uint64_t at = 0;  // when it went down or up (backend ticks); 0: as it is handled
};

// Shift-state bits of mouse events: the keys and the mouse buttons held during the event.
// ssTouch: the pointer is a finger or a pen on a touchscreen, which always points where it is.
enum ShiftBits : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssTouch = 64 };

class Form;

// A child control of a form. Positions are relative to the parent control (or the form).
class Control {
public:
    Control(Form& owner, Control* parent = nullptr);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& owner() { return owner_; }
    Control* parent() const { return parent_; }

    void setBounds(int left, int top, int width, int height);
    Rect bounds() const { return Rect{left_, top_, left_ + width_, top_ + height_}; }
    Rect formBounds() const;  // in the form's client coordinates
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }

    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    // Draws the control onto the form's surface, inside its own rectangle there.
    virtual void paint(Bitmap& surface) { (void)surface; }

    // Mouse events in control coordinates. The default versions call the std::function hooks.
    virtual void mouseDown(MouseButton b, unsigned shift, int x, int y);
    virtual void mouseUp(MouseButton b, unsigned shift, int x, int y);
    virtual void mouseMove(unsigned shift, int x, int y);
    virtual void click();
    virtual void mouseLeave() {}
    // false: the mouse goes through it to the control beneath (a caption laid over a picture).
    bool takesMouse = true;

    std::function<void()> onClick;
    std::function<void(MouseButton, unsigned, int, int)> onMouseDown, onMouseUp;
    std::function<void(unsigned, int, int)> onMouseMove;

protected:
    void invalidate();

private:
    Form& owner_;
    Control* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
};

// The image control: a picture with a canvas that the game draws on directly.
class Image : public Control {
public:
    using Control::Control;
    Bitmap& canvas() { return picture_; }
    const Bitmap& canvas() const { return picture_; }
    // Sizes the control and its picture together (new area black).
    void setImageSize(int w, int h);
    void paint(Bitmap& surface) override;

    // What the window shows in place of the canvas's own pixels until the next call: the `rects`
    // of `picture` (a bitmap of the canvas's size). No rectangles: the canvas alone. The canvas
    // itself is never touched; where the last overlay lay is shown from it again.
    void setOverlay(const Bitmap* picture, const std::vector<Rect>& rects);
    const Bitmap* overlayPicture() const { return overlay_; }
    const std::vector<Rect>& overlayRects() const { return overlayRects_; }
    // Whether the overlay changed since the last call.
    bool takeOverlayChanged() {
        const bool changed = overlayChanged_;
        overlayChanged_ = false;
        return changed;
    }
    // The pixel the window shows at canvas point (x, y).
    Color shownPixel(int x, int y) const;

private:
    Bitmap picture_;
    const Bitmap* overlay_ = nullptr;
    std::vector<Rect> overlayRects_;
    bool overlayChanged_ = false;
};

// A top-level window. The backend creates the real window when the form is first shown.
class Form {
public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    std::string caption;
    bool borderless = true;
    bool stayOnTop = false;
    bool centred = true;
    bool pointerHidden = false;
    // A dialog in front of that form, which it hides (the pause dialog in front of the game
    // window): while this one is shown that window stays on screen behind it, its picture dimmed
    // and taking no input, so the player still sees what waits for them.
    Form* inFrontOf = nullptr;
    // Shown while the player is in another window: this form's window waits, neither raised nor
    // taking the keyboard, until the player comes back to the window it is in front of.
    bool waitsForPlayer = false;
    Color color = rgb(40, 46, 56);  // the client area's own colour, under the controls
    Bitmap backdrop;                // drawn instead of `color` when it is the client area's size
    // Makes `backdrop` at the first render without one, so a window never shown costs nothing.
    std::function<Bitmap(int w, int h)> makeBackdrop;

    int clientWidth() const { return clientW_; }
    int clientHeight() const { return clientH_; }
    void setClientSize(int w, int h);
    // Window position on the desktop, set by the backend when it places the window.
    int left = 0, top = 0;

    bool visible() const { return visible_; }
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    std::function<void()> onShow, onPaint;
    std::function<void(unsigned, int, int)> onMouseMove;  // over the form where no control is
    std::function<void(const KeyPress&)> onKeyDown;       // while the form's window has the keyboard
    std::function<void(const KeyPress&)> onKeyUp;         // ... and its release, wherever it went down
    // false: the window lost the keyboard, was minimised or taken off the desktop, or was refitted
    // to a screen that changed size under it
    std::function<void(bool)> onFocusChange;
    // A file dropped on the window, by its path.
    std::function<void(const std::string&)> onFileDropped;
    // Asked after every batch of input: while it answers yes and the window has the keyboard,
    // the pointer cannot leave the window.
    std::function<bool()> confinePointer;

    const std::vector<Control*>& controls() const { return controls_; }

    // Composes the client area (colour, then the visible controls in creation order) into `surface`
    // and returns the region that changed since the last call.
    Rect render(Bitmap& surface);
    void invalidate() { needsFullRender_ = true; }
    // The single control that covers the whole client area, or null: such forms present its picture directly.
    Image* fullImage() const;

    // Mouse input in client coordinates, from the backend or a test.
    void mouseDown(MouseButton b, int x, int y);
    void mouseUp(MouseButton b, int x, int y);
    void mouseMove(int x, int y);
    // Whether the mouse events from now on come from a touch (ssTouch in their shift state).
    void setTouch(bool on) { touch_ = on; }
    unsigned shiftState() const { return buttons_; }
    void keyDown(const KeyPress& k) {
        if (onKeyDown) onKeyDown(k);
    }
    void keyUp(const KeyPress& k) {
        if (onKeyUp) onKeyUp(k);
    }
    void fileDropped(const std::string& path) {
        if (onFileDropped) onFileDropped(path);
    }
    void focusChanged(bool focused) {
        if (onFocusChange) onFocusChange(focused);
    }
    bool wantsPointerConfined() const { return confinePointer && confinePointer(); }

    void* backendData = nullptr;  // the backend's window record

private:
    friend class Control;
    Control* controlAt(int x, int y) const;
    void localPoint(Control* c, int x, int y, int& lx, int& ly) const;

    int clientW_ = 0, clientH_ = 0;
    bool visible_ = false;
    bool needsFullRender_ = true;
    std::vector<Control*> controls_;
    Control* captured_ = nullptr;  // control under the press, gets moves and the release
    Control* pressedLeft_ = nullptr;
    Control* hover_ = nullptr;
    unsigned buttons_ = 0;
    bool touch_ = false;
};

}  // namespace plat
