// The dialog and editor controls drawn in the game's look, and text through the text engine.
#include "platform/widgets.h"

#include <algorithm>
#include <cstdint>

namespace plat {

namespace {

// The title menu's colours: blue glass on dark steel.
struct Look {
    Color top, bottom;    // the face's gradient
    Color edge;           // the one-pixel outline
    int litPct, darkPct;  // the bevel's light and dark sides, in percent of the face
    int gloss;            // how much white the upper half of the face takes, in percent
    Color ink, shadow;
    bool shadowed = true;  // the caption casts its shadow
};
constexpr Look kRaised{rgb(51, 71, 117),   rgb(20, 28, 56), rgb(8, 10, 20), 175, 50, 10,
                       rgb(219, 230, 255), rgb(5, 8, 18)};
constexpr Look kLit{rgb(92, 158, 242),  rgb(31, 77, 158), rgb(140, 217, 255), 175, 50, 18,
                    rgb(255, 246, 214), rgb(5, 8, 18)};
constexpr Look kSunken{rgb(16, 23, 48), rgb(36, 51, 90), rgb(8, 10, 20), 50, 160, 0, rgb(190, 204, 235), rgb(5, 8, 18)};
constexpr Look kDisabled{rgb(66, 71, 80), rgb(42, 45, 52), rgb(18, 20, 24), 140, 60, 6, theme::dimText, 0, false};

Color mix(Color ink, Color under, int alpha) {
    auto ch = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
    return rgb(ch(redOf(ink), redOf(under)), ch(greenOf(ink), greenOf(under)), ch(blueOf(ink), blueOf(under)));
}

Color scaled(Color c, int pct) {
    auto ch = [pct](int v) { return std::min(255, (v * pct + 50) / 100); };
    return rgb(ch(redOf(c)), ch(greenOf(c)), ch(blueOf(c)));
}

// A glass face in `r`: a vertical gradient with a gloss on its upper half, a one-pixel outline
// and a bevel lit above and left (below and right when sunken, as the look's percentages say).
void paintFace(Bitmap& s, const Rect& r, const Look& look) {
    const Rect area = intersect(r, Rect{0, 0, s.width(), s.height()});
    if (area.empty()) return;
    const int h = r.height(), w = r.width();
    const int bevel = std::max(1, (h * 7 + 50) / 100);
    Color* out = s.data();
    for (int y = area.top; y < area.bottom; ++y) {
        const int t = h > 1 ? (y - r.top) * 255 / (h - 1) : 0;
        Color row = mix(look.bottom, look.top, t);
        const int gloss = std::max(0, 255 - 2 * t) * look.gloss / 100;
        row = mix(rgb(255, 255, 255), row, gloss);
        for (int x = area.left; x < area.right; ++x) {
            const int dl = x - r.left, dt = y - r.top, dr = w - 1 - dl, db = h - 1 - dt;
            const int e = std::min({dl, dt, dr, db});
            Color c = row;
            if (e == 0) c = look.edge;
            else if (e <= bevel) c = scaled(row, std::min(dl, dt) <= std::min(dr, db) ? look.litPct : look.darkPct);
            out[static_cast<size_t>(y) * s.width() + x] = c;
        }
    }
    s.markDirty(area);
}

// A caption at `px` (already fitted) centred in `r` with a dark drop shadow; shifted by a pixel
// when sunken.
void drawCaption(Bitmap& s, const std::string& text, int px, const Rect& r, const Look& look, bool sunken) {
    const Rect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    const Size t = textSize(text, px);
    const int x = r.left + (r.width() - t.width) / 2 + (sunken ? 1 : 0);
    const int y = r.top + (r.height() - t.height) / 2 + (sunken ? 1 : 0);
    if (look.shadowed) drawText(s, text, x + 1, y + 1, px, look.shadow, inner);
    drawText(s, text, x, y, px, look.ink, inner);
}

}  // namespace

void paintGlass(Bitmap& surface, const Rect& r, bool lit) { paintFace(surface, r, lit ? kLit : kRaised); }

void setWidgetFontPath(const std::string& path, Face face) {
    if (TextEngine* t = textEngine()) t->setFontPath(path, face);
}

Size textSize(const std::string& text, int px, Face face) {
    TextEngine* t = textEngine();
    return t ? t->measure(text, px, face) : Size{};
}

int fittingPx(const std::string& text, int px, int width, Face face) {
    while (px > 6 && textSize(text, px, face).width > width) --px;
    return px;
}

int CaptionFit::get(const std::string& text, int px, int width) {
    if (fitted_ == 0 || text != text_ || px != px_ || width != width_) {
        text_ = text;
        px_ = px;
        width_ = width;
        fitted_ = fittingPx(text, px, width);
    }
    return fitted_;
}

void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color, Face face) {
    drawText(surface, text, x, y, px, color, Rect{0, 0, surface.width(), surface.height()}, face);
}

void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color, const Rect& clip,
              Face face) {
    if (text.empty()) return;
    TextEngine* engine = textEngine();
    if (!engine) return;
    const TextMask mask = engine->render(text, px, face);
    const Rect area = intersect(intersect(clip, Rect{0, 0, surface.width(), surface.height()}),
                                Rect{x, y, x + mask.width, y + mask.height});
    if (area.empty()) return;
    Color* out = surface.data();
    for (int j = area.top; j < area.bottom; ++j) {
        const std::uint8_t* row = mask.alpha.data() + static_cast<size_t>(j - y) * mask.width;
        for (int i = area.left; i < area.right; ++i) {
            const int alpha = row[i - x];
            if (alpha == 0) continue;
            Color& p = out[static_cast<size_t>(j) * surface.width() + i];
            p = mix(color, p, alpha);
        }
    }
    surface.markDirty(area);
}

Bitmap steelBackdrop(int w, int h) {
    Bitmap b(std::max(0, w), std::max(0, h));
    Color* out = b.data();
    // Brushed metal: a gentle vertical fall of light with fine horizontal streaks that drift
    // across the width, from a small fixed hash so that every window looks the same each run.
    auto hash = [](std::uint32_t v) {
        v ^= v >> 16;
        v *= 0x7feb352dU;
        v ^= v >> 15;
        v *= 0x846ca68bU;
        v ^= v >> 16;
        return v;
    };
    for (int y = 0; y < h; ++y) {
        const int t = h > 1 ? y * 255 / (h - 1) : 0;
        const Color base = mix(rgb(28, 32, 41), rgb(56, 63, 76), t);
        const int streak = static_cast<int>(hash(static_cast<std::uint32_t>(y)) % 9) - 4;
        for (int x = 0; x < w; ++x) {
            const int grain = static_cast<int>(hash(static_cast<std::uint32_t>(y * 7919 + x / 24)) % 5) - 2;
            const int d = streak + grain;
            auto ch = [d](int v) { return std::clamp(v + d, 0, 255); };
            out[static_cast<size_t>(y) * w + x] = rgb(ch(redOf(base)), ch(greenOf(base)), ch(blueOf(base) + 1));
        }
    }
    return b;
}

// ---- Panel ----

void Panel::paint(Bitmap& surface) {
    const Rect r = formBounds();
    surface.fillRect(r, color);
    if (bevel && r.width() >= 2 && r.height() >= 2) {
        surface.fillRect(Rect{r.left, r.top, r.right - 1, r.top + 1}, rgb(112, 124, 144));
        surface.fillRect(Rect{r.left, r.top, r.left + 1, r.bottom - 1}, rgb(112, 124, 144));
        surface.fillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, rgb(14, 16, 22));
        surface.fillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, rgb(14, 16, 22));
    }
}

// ---- Label ----

void Label::setCaption(const std::string& text) {
    caption_ = text;
    if (autoSize) {
        const Size s = textSize(text, fontPx);
        setBounds(left(), top(), s.width, s.height);
    }
    invalidate();
}

void Label::paint(Bitmap& surface) {
    const Rect r = formBounds();
    // A fixed-size label keeps its caption whole by setting it smaller, centred on the line it had.
    const int px = autoSize ? fontPx : fit_.get(caption_, fontPx, r.width() - 8);
    const Size t = textSize(caption_, px);
    int x = r.left;
    if (align == Align::Centre) x += (r.width() - t.width) / 2;
    const int y = r.top + (textSize(caption_, fontPx).height - t.height) / 2;
    drawText(surface, caption_, x, y, px, enabled() ? textColor : theme::dimText, r);
}

// ---- Button ----

void Button::setCaption(const std::string& text) {
    caption_ = text;
    invalidate();
}

void Button::paint(Bitmap& surface) {
    const Rect r = formBounds();
    // Held down it looks sunken only while the pointer is over it, as a release there would click.
    const bool sunken = enabled() && pressed_ && hover_;
    const Look& look = !enabled() ? kDisabled : sunken ? kSunken : hover_ && !pressed_ ? kLit : kRaised;
    paintFace(surface, r, look);
    // Inside the bevels, with a pixel to spare each side.
    drawCaption(surface, caption_, fit_.get(caption_, fontPx, r.width() - 6), r, look, sunken);
}

void Button::mouseDown(MouseButton b, unsigned shift, int x, int y) {
    if (!enabled()) return;
    if (b == MouseButton::Left) {
        pressed_ = true;
        hover_ = true;
        invalidate();
    }
    Control::mouseDown(b, shift, x, y);
}

void Button::mouseUp(MouseButton b, unsigned shift, int x, int y) {
    if (!enabled()) return;
    if (b == MouseButton::Left && pressed_) {
        pressed_ = false;
        invalidate();
    }
    Control::mouseUp(b, shift, x, y);
}

void Button::mouseMove(unsigned shift, int x, int y) {
    if (!enabled()) return;
    const bool inside = x >= 0 && y >= 0 && x < width() && y < height();
    if (inside != hover_) {
        hover_ = inside;
        invalidate();
    }
    Control::mouseMove(shift, x, y);
}

void Button::mouseLeave() {
    if (!hover_) return;
    hover_ = false;
    invalidate();
}

void Button::click() {
    if (!enabled()) return;
    pressed_ = false;
    hover_ = false;
    invalidate();
    Control::click();
}

// ---- UpDown ----

void UpDown::setPosition(int p) {
    p = std::clamp(p, min, std::max(min, max));
    if (p == position_) return;
    position_ = p;
    invalidate();
}

int UpDown::halfAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return y < height() / 2 ? 1 : -1;
}

void UpDown::paint(Bitmap& surface) {
    const Rect r = formBounds();
    const int half = r.height() / 2;
    const Rect halves[2] = {Rect{r.left, r.top, r.right, r.top + half}, Rect{r.left, r.top + half, r.right, r.bottom}};
    for (int k = 0; k < 2; ++k) {
        const Rect& h = halves[k];
        const int which = k == 0 ? 1 : -1;
        const bool sunken = enabled() && pressedHalf_ == which;
        const Look& look = !enabled() ? kDisabled : sunken ? kSunken : hoverHalf_ == which ? kLit : kRaised;
        paintFace(surface, h, look);
        // A solid triangle as wide as the half allows, pointing up in the upper half and down in
        // the lower, with the caption's shadow under it.
        const int size = std::max(2, std::min((h.width() - 4) / 2, h.height() - 4));
        const int cx = h.left + (h.width() - 1) / 2 + (sunken ? 1 : 0);
        const int top = h.top + (h.height() - size) / 2 + (sunken ? 1 : 0);
        for (int pass = 0; pass < 2; ++pass) {
            const int d = pass == 0 ? 1 : 0;
            if (pass == 0 && !look.shadowed) continue;
            const Color ink = pass == 0 ? look.shadow : look.ink;
            for (int row = 0; row < size; ++row) {
                const int spread = k == 0 ? row : size - 1 - row;
                surface.fillRect(Rect{cx - spread + d, top + row + d, cx + spread + 1 + d, top + row + 1 + d}, ink);
            }
        }
    }
}

void UpDown::mouseDown(MouseButton b, unsigned shift, int x, int y) {
    if (!enabled()) return;
    if (b == MouseButton::Left) {
        pressedHalf_ = y < height() / 2 ? 1 : -1;
        hoverHalf_ = pressedHalf_;
        setPosition(position_ + pressedHalf_);
        invalidate();
        if (onClick) onClick();
    }
    Control::mouseDown(b, shift, x, y);
}

void UpDown::mouseMove(unsigned shift, int x, int y) {
    if (!enabled()) return;
    const int at = halfAt(x, y);
    if (at != hoverHalf_) {
        hoverHalf_ = at;
        invalidate();
    }
    Control::mouseMove(shift, x, y);
}

void UpDown::mouseLeave() {
    if (hoverHalf_ == 0) return;
    hoverHalf_ = 0;
    invalidate();
}

void UpDown::click() {
    // A handler that hid the window keeps the release from arriving.
    if (pressedHalf_ == 0) return;
    pressedHalf_ = 0;
    hoverHalf_ = 0;
    invalidate();
}

void UpDown::mouseUp(MouseButton b, unsigned shift, int x, int y) {
    if (!enabled()) return;
    if (b == MouseButton::Left && pressedHalf_ != 0) {
        pressedHalf_ = 0;
        invalidate();
    }
    Control::mouseUp(b, shift, x, y);
}

}  // namespace plat
