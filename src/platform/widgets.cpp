// The dialog and editor controls drawn in the game's look, and text with SDL_ttf.
#include "platform/widgets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/sdl_ptrs.h"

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

// Open fonts by face and pixel size. The controls use only a handful of sizes, so a few are kept
// and the lot is dropped when a new size would pass that.
class FontCache {
public:
    ~FontCache() {
        fonts_.clear();
        if (ttfStarted_) TTF_Quit();
    }

    void setPath(const std::string& path, Face face) {
        fonts_.clear();
        path_[index(face)] = path;
        toldMissing_ = false;
    }

    TTF_Font* get(int px, Face face) {
        if (px <= 0) return nullptr;
        const int key = px * 2 + index(face);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
        if (!ttfStarted_) {
            // No video needed: text can be drawn without any window.
            if (TTF_Init() != 0) {
                tell(std::string("cannot start the font engine: ") + TTF_GetError());
                return nullptr;
            }
            ttfStarted_ = true;
        }
        const std::string& path = path_[index(face)];
        std::string why;
        FontPtr font(open(path, px, &why));
        if (!font) {
            tell("cannot open the font " + path + ": " + why + "; controls show no text");
            return nullptr;
        }
        if (fonts_.size() >= kMaxSizes) fonts_.clear();
        TTF_Font* f = font.get();
        fonts_.emplace(key, std::move(font));
        return f;
    }

private:
    static constexpr size_t kMaxSizes = 16;

    // Opened without waiting and only as a regular file (a FIFO at the name would hold the game
    // up), then read by FreeType as it needs the glyphs.
    static TTF_Font* open(const std::string& path, int px, std::string* why) {
        const int fd = openRegularFile(path, O_RDONLY, why);
        if (fd < 0) return nullptr;
        std::FILE* file = ::fdopen(fd, "rb");
        if (!file) {
            *why = std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
        if (!stream) {
            *why = SDL_GetError();
            std::fclose(file);
            return nullptr;
        }
        TTF_Font* font = TTF_OpenFontRW(stream, 1, px);  // the stream is closed with the font, or now
        if (!font) *why = TTF_GetError();
        return font;
    }
    static int index(Face face) { return face == Face::Bold ? 0 : 1; }

    // Once is enough: every paint would repeat it.
    void tell(const std::string& what) {
        if (toldMissing_) return;
        std::fprintf(stderr, "zorblix: %s\n", what.c_str());
        toldMissing_ = true;
    }

    std::string path_[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::map<int, FontPtr> fonts_;
    bool ttfStarted_ = false;
    bool toldMissing_ = false;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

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

void setWidgetFontPath(const std::string& path, Face face) { fonts().setPath(path, face); }

Size textSize(const std::string& text, int px, Face face) {
    TTF_Font* font = fonts().get(px, face);
    if (!font) return Size{};
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
    return Size{w, TTF_FontHeight(font)};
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
    TTF_Font* font = fonts().get(px, face);
    if (!font) return;
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    if (!rendered) return;
    SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return;
    const Rect area =
        intersect(intersect(clip, Rect{0, 0, surface.width(), surface.height()}), Rect{x, y, x + argb->w, y + argb->h});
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
