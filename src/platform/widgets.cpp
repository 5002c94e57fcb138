#include "platform/widgets.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace plat {

namespace {

// The desktop's classic control colours.
constexpr Color kFace = rgb(212, 208, 200);
constexpr Color kHoverFace = rgb(228, 225, 219);
constexpr Color kHighlight = rgb(255, 255, 255);
constexpr Color kShadow = rgb(128, 128, 128);
constexpr Color kDarkShadow = rgb(64, 64, 64);
constexpr Color kText = rgb(0, 0, 0);
constexpr Color kGreyText = rgb(128, 128, 128);

struct FontFree {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontFree>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Open fonts by pixel size. The controls use only a handful of sizes, so a few are kept and the
// lot is dropped when a new size would pass that.
class FontCache {
public:
    ~FontCache() {
        fonts_.clear();
        if (ttfStarted_) TTF_Quit();
    }

    void setPath(const std::string& path) {
        fonts_.clear();
        path_ = path;
        toldMissing_ = false;
    }

    TTF_Font* get(int px) {
        if (px <= 0) return nullptr;
        if (auto it = fonts_.find(px); it != fonts_.end()) return it->second.get();
        if (!ttfStarted_) {
            // No video needed: text can be drawn without any window.
            if (TTF_Init() != 0) {
                tell(std::string("cannot start the font engine: ") + TTF_GetError());
                return nullptr;
            }
            ttfStarted_ = true;
        }
        FontPtr font(TTF_OpenFont(path_.c_str(), px));
        if (!font) {
            tell("cannot open the font " + path_ + ": " + TTF_GetError() + "; controls show no text");
            return nullptr;
        }
        if (fonts_.size() >= kMaxSizes) fonts_.clear();
        TTF_Font* f = font.get();
        fonts_.emplace(px, std::move(font));
        return f;
    }

private:
    static constexpr size_t kMaxSizes = 8;

    // Once is enough: every paint would repeat it.
    void tell(const std::string& what) {
        if (toldMissing_) return;
        std::fprintf(stderr, "zorblix: %s\n", what.c_str());
        toldMissing_ = true;
    }

    std::string path_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::map<int, FontPtr> fonts_;
    bool ttfStarted_ = false;
    bool toldMissing_ = false;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

Color mix(Color ink, Color under, int alpha) {
    auto ch = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
    return rgb(ch(redOf(ink), redOf(under)), ch(greenOf(ink), greenOf(under)), ch(blueOf(ink), blueOf(under)));
}

void hLine(Bitmap& s, int x0, int x1, int y, Color c) { s.fillRect(Rect{x0, y, x1, y + 1}, c); }
void vLine(Bitmap& s, int x, int y0, int y1, Color c) { s.fillRect(Rect{x, y0, x + 1, y1}, c); }

// Two-pixel bevel: light above and left, dark below and right when raised; the other way round sunken.
void bevel(Bitmap& s, const Rect& r, bool sunken) {
    if (r.width() < 2 || r.height() < 2) return;
    const Color outerLit = sunken ? kDarkShadow : kHighlight;
    const Color innerLit = sunken ? kShadow : kFace;
    const Color outerDark = sunken ? kHighlight : kDarkShadow;
    const Color innerDark = sunken ? kFace : kShadow;
    hLine(s, r.left, r.right - 1, r.top, outerLit);
    vLine(s, r.left, r.top, r.bottom - 1, outerLit);
    hLine(s, r.left, r.right, r.bottom - 1, outerDark);
    vLine(s, r.right - 1, r.top, r.bottom, outerDark);
    if (r.width() < 4 || r.height() < 4) return;
    hLine(s, r.left + 1, r.right - 2, r.top + 1, innerLit);
    vLine(s, r.left + 1, r.top + 1, r.bottom - 2, innerLit);
    hLine(s, r.left + 1, r.right - 1, r.bottom - 2, innerDark);
    vLine(s, r.right - 2, r.top + 1, r.bottom - 1, innerDark);
}

// A caption centred in `r`, greyed and etched when disabled, shifted by a pixel when sunken.
void drawCaption(Bitmap& s, const std::string& text, int px, const Rect& r, bool enabled, bool sunken) {
    const Size t = textSize(text, px);
    const int x = r.left + (r.width() - t.width) / 2 + (sunken ? 1 : 0);
    const int y = r.top + (r.height() - t.height) / 2 + (sunken ? 1 : 0);
    const Rect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (enabled) {
        drawText(s, text, x, y, px, kText, inner);
    } else {
        drawText(s, text, x + 1, y + 1, px, kHighlight, inner);
        drawText(s, text, x, y, px, kGreyText, inner);
    }
}

}  // namespace

void setWidgetFontPath(const std::string& path) { fonts().setPath(path); }

Size textSize(const std::string& text, int px) {
    TTF_Font* font = fonts().get(px);
    if (!font) return Size{};
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
    return Size{w, TTF_FontHeight(font)};
}

void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color) {
    drawText(surface, text, x, y, px, color, Rect{0, 0, surface.width(), surface.height()});
}

void drawText(Bitmap& surface, const std::string& text, int x, int y, int px, Color color, const Rect& clip) {
    if (text.empty()) return;
    TTF_Font* font = fonts().get(px);
    if (!font) return;
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    if (!rendered) return;
    SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return;
    const Rect area = intersect(intersect(clip, Rect{0, 0, surface.width(), surface.height()}),
                                Rect{x, y, x + argb->w, y + argb->h});
    if (area.empty()) return;
    if (SDL_LockSurface(argb.get()) != 0) return;
    const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
    Color* out = surface.data();
    for (int j = area.top; j < area.bottom; ++j) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<size_t>(j - y) * argb->pitch);
        for (int i = area.left; i < area.right; ++i) {
            const int alpha = static_cast<int>(row[i - x] >> 24);
            if (alpha == 0) continue;
            Color& p = out[static_cast<size_t>(j) * surface.width() + i];
            p = mix(color, p, alpha);
        }
    }
    SDL_UnlockSurface(argb.get());
    surface.markDirty(area);
}

// ---- Panel ----

void Panel::paint(Bitmap& surface) {
    const Rect r = formBounds();
    surface.fillRect(r, color);
    if (bevel) {
        hLine(surface, r.left, r.right - 1, r.top, kHighlight);
        vLine(surface, r.left, r.top, r.bottom - 1, kHighlight);
        hLine(surface, r.left, r.right, r.bottom - 1, kShadow);
        vLine(surface, r.right - 1, r.top, r.bottom, kShadow);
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
    int x = r.left;
    if (align == Align::Centre) x += (r.width() - textSize(caption_, fontPx).width) / 2;
    drawText(surface, caption_, x, r.top, fontPx, enabled() ? textColor : kGreyText, r);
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
    surface.fillRect(r, enabled() && hover_ && !pressed_ ? kHoverFace : kFace);
    bevel(surface, r, sunken);
    drawCaption(surface, caption_, fontPx, r, enabled(), sunken);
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

void UpDown::paint(Bitmap& surface) {
    const Rect r = formBounds();
    const int half = r.height() / 2;
    const Rect halves[2] = {Rect{r.left, r.top, r.right, r.top + half}, Rect{r.left, r.top + half, r.right, r.bottom}};
    for (int k = 0; k < 2; ++k) {
        const Rect& h = halves[k];
        const bool sunken = enabled() && pressedHalf_ == (k == 0 ? 1 : -1);
        surface.fillRect(h, kFace);
        bevel(surface, h, sunken);
        // A small solid triangle, pointing up in the upper half and down in the lower.
        const int size = std::max(1, std::min((h.width() - 4) / 2, h.height() - 4) / 2 + 1);
        const int cx = h.left + h.width() / 2 + (sunken ? 1 : 0);
        const int top = h.top + (h.height() - size) / 2 + (sunken ? 1 : 0);
        const Color ink = enabled() ? kText : kGreyText;
        for (int row = 0; row < size; ++row) {
            const int spread = k == 0 ? row : size - 1 - row;
            hLine(surface, cx - spread, cx + spread + 1, top + row, ink);
        }
    }
}

void UpDown::mouseDown(MouseButton b, unsigned shift, int x, int y) {
    if (!enabled()) return;
    if (b == MouseButton::Left) {
        pressedHalf_ = y < height() / 2 ? 1 : -1;
        setPosition(position_ + pressedHalf_);
        invalidate();
        if (onClick) onClick();
    }
    Control::mouseDown(b, shift, x, y);
}

void UpDown::click() {
    // A handler that hid the window keeps the release from arriving.
    if (pressedHalf_ == 0) return;
    pressedHalf_ = 0;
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
