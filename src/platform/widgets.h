#pragma once
#include <functional>
#include <string>

#include "platform/forms.h"

namespace plat {

// Standard controls of the dialog and editor windows, drawn with DejaVu Sans (SDL2_ttf) in a
// plain desktop look: raised buttons that sink when pressed, a hover highlight, a greyed
// disabled state. Positions and sizes in the window's pixels, relative to the parent control.

class Panel : public Control {
public:
    using Control::Control;
    Color color = rgb(0, 0, 0);
    bool bevel = false;
    void paint(Bitmap& surface) override;
};

class Label : public Control {
public:
    using Control::Control;
    enum class Align { Left, Centre };
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    int fontPx = 16;  // pixel height of the font
    Color textColor = rgb(0, 0, 0);
    Align align = Align::Left;
    bool autoSize = true;  // width and height follow the text
    void paint(Bitmap& surface) override;

private:
    std::string caption_;
};

class Button : public Control {
public:
    using Control::Control;
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    int fontPx = 16;
    void paint(Bitmap& surface) override;
    void mouseDown(MouseButton b, unsigned shift, int x, int y) override;
    void mouseUp(MouseButton b, unsigned shift, int x, int y) override;
    void mouseMove(unsigned shift, int x, int y) override;
    void mouseLeave() override;
    // A click may hide the window before the release arrives: the button comes up here.
    void click() override;
    bool pressed() const { return pressed_; }
    bool hovered() const { return hover_; }

private:
    std::string caption_;
    bool pressed_ = false, hover_ = false;
};

// A pair of arrow buttons, up above down, that step `position` by one within min..max (no wrap)
// and then call onClick.
class UpDown : public Control {
public:
    using Control::Control;
    int min = 0, max = 100;
    int position() const { return position_; }
    void setPosition(int p);
    void paint(Bitmap& surface) override;
    void mouseDown(MouseButton b, unsigned shift, int x, int y) override;
    void mouseUp(MouseButton b, unsigned shift, int x, int y) override;
    void click() override;  // the halves act on the press, as arrow buttons do; this only lets go

private:
    int position_ = 0;
    int pressedHalf_ = 0;  // 1 up, -1 down
};

// Draws text with the widgets' font; used by the controls and available for tests.
// (x, y) is the top left of the text's line box; the text is blended (anti-aliased) onto the surface.
void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color);
// The same, drawing only inside `clip` (form coordinates).
void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color, const Rect& clip);
// Width of the text and height of its line box; 0 x 0 when the font cannot be opened.
Size textSize(const std::string& text, int px);
// The font file the widgets draw with (DejaVu Sans unless changed); changing it closes the open sizes.
void setWidgetFontPath(const std::string& path);

}  // namespace plat
