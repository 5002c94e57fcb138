#pragma once
// Labels, buttons, up-downs and panels for the dialog and editor windows.
#include <functional>
#include <string>

#include "platform/forms.h"
#include "platform/text.h"

namespace plat {

// Standard controls of the dialog and editor windows, drawn with DejaVu Sans Bold (through the text
// engine) in the title menu's look: dark steel behind light text, blue glass buttons that light up under the
// pointer and sink when pressed, a dimmed disabled state. Positions and sizes in the window's
// pixels, relative to the parent control.

// The theme's inks, for windows that draw text of their own beside the controls.
namespace theme {
inline constexpr Color text = rgb(226, 232, 242);
inline constexpr Color dimText = rgb(142, 152, 168);
inline constexpr Color gold = rgb(255, 196, 84);
inline constexpr Color warning = rgb(255, 112, 96);
inline constexpr Color steel = rgb(40, 46, 56);  // the average of the backdrop
}  // namespace theme

class Panel : public Control {
public:
    using Control::Control;
    Color color = rgb(0, 0, 0);
    bool bevel = false;  // a thin steel edge, lit above and left
    void paint(Bitmap& surface) override;
};

// The size a caption is set at to fit a width; measured again only when the caption, the asked
// size or the width changes, not at every paint.
class CaptionFit {
public:
    int get(const std::string& text, int px, int width);

private:
    std::string text_;
    int px_ = 0, width_ = 0, fitted_ = 0;
};

class Label : public Control {
public:
    using Control::Control;
    enum class Align { Left, Centre };
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    int fontPx = 16;  // pixel height of the font; a caption too wide for a fixed-size label is set smaller
    Color textColor = theme::text;
    Align align = Align::Left;
    bool autoSize = true;  // width and height follow the text
    void paint(Bitmap& surface) override;

private:
    std::string caption_;
    CaptionFit fit_;
};

class Button : public Control {
public:
    using Control::Control;
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    int fontPx = 16;  // a caption too wide for the button is set smaller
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
    CaptionFit fit_;
    bool pressed_ = false, hover_ = false;
};

// A pair of arrow buttons, up above down, that step `position` by one within min..max (no wrap)
// and then call onClick. Each half lights up under the pointer like a button.
class UpDown : public Control {
public:
    using Control::Control;
    int min = 0, max = 100;
    int position() const { return position_; }
    void setPosition(int p);
    void paint(Bitmap& surface) override;
    void mouseDown(MouseButton b, unsigned shift, int x, int y) override;
    void mouseUp(MouseButton b, unsigned shift, int x, int y) override;
    void mouseMove(unsigned shift, int x, int y) override;
    void mouseLeave() override;
    void click() override;  // the halves act on the press, as arrow buttons do; this only lets go

private:
    int halfAt(int x, int y) const;  // 1 up, -1 down, 0 outside
    int position_ = 0;
    int pressedHalf_ = 0;  // 1 up, -1 down
    int hoverHalf_ = 0;
};

// Draws text with the widgets' fonts (bold unless asked), through the installed text engine; used by the controls and
// by screens the game draws in the same style. (x, y) is the top left of the text's line box; the text is blended
// (anti-aliased) onto the surface.
void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color, Face face = Face::Bold);
// The same, drawing only inside `clip` (form coordinates).
void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color, const Rect& clip,
              Face face = Face::Bold);
// Width of the text and height of its line box; 0 x 0 when the font cannot be opened.
Size textSize(const std::string& text, int px, Face face = Face::Bold);
// The largest size up to `px` (and at least 6) at which the text is at most `width` wide.
int fittingPx(const std::string& text, int px, int width, Face face = Face::Bold);
// The font file of a face (DejaVu Sans Bold and DejaVu Sans unless changed) in the installed
// engine; changing it closes that face's open sizes.
void setWidgetFontPath(const std::string& path, Face face = Face::Bold);

// A button's blue glass face in `r`, raised or lit, for screens drawn in the controls' look
// without controls of their own.
void paintGlass(Bitmap& surface, const Rect& r, bool lit);

// The dark brushed steel behind the controls of a themed window, w x h pixels.
Bitmap steelBackdrop(int w, int h);

}  // namespace plat
