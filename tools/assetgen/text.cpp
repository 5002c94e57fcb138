// Text rendered to masks with SDL_ttf for the generated pictures.
#include "text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace assetgen {

namespace {
// Turns UTF-8 strings into coverage masks with a pixel position. shape rasterises the text large
// and trims it to its ink; centred, onBaseline and fitted choose the scales and the top-left
// corner; place then shrinks the ink by area averaging through span. One font handle serves all
// calls and shape changes its size each time, so baseline and scale are stored in Shaped and not
// read from the font later.
constexpr float kOversample = 4.0f;

// Adds up the source cells [0, n) under destination cell i, where a source coordinate is
// (destination - off) / scale; weights are the covered fraction of the destination cell.
template <typename F>
void span(int i, int n, float off, float scale, F&& use) {
    // With off = 0.5 and scale = 0.25, cell 1 covers source 2 to 6: four cells of weight 0.25,
    // adding up to 1. Cells at the ink's border find fewer sources and come out fainter.
    double lo = (i - off) / scale, hi = (i + 1 - off) / scale;
    for (int s = std::max(0, static_cast<int>(std::floor(lo))); s < n && s < hi; ++s) {
        double w = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
        if (w > 0) use(s, static_cast<float>(w * scale));
    }
}
}  // namespace

TextRenderer::TextRenderer(const std::string& fontPath) : path_(fontPath) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    // The size here is provisional, since shape sets its own before rendering.
    font_ = TTF_OpenFont(fontPath.c_str(), 64);
    if (!font_) throw std::runtime_error("cannot open font " + fontPath + ": " + TTF_GetError());
    // Hinting would snap outlines to the large raster's grid and distort them once scaled down.
    TTF_SetFontHinting(font_, TTF_HINTING_NONE);
}

TextRenderer::~TextRenderer() {
    if (font_) TTF_CloseFont(font_);
}

TextRenderer::Shaped TextRenderer::shape(const std::string& utf8, float capHeight) {
    // Only an estimate: capHeight 20 gives 80 / 0.729, rounded to 110. The scale below corrects it
    // from the measured 'H'.
    int pt = std::max(4, static_cast<int>(std::lround(capHeight * kOversample / 0.729f)));
    if (TTF_SetFontSize(font_, pt) != 0) throw std::runtime_error(std::string("TTF_SetFontSize: ") + TTF_GetError());
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(font_, 'H', &minx, &maxx, &miny, &maxy, &adv) != 0 || maxy <= 0)
        throw std::runtime_error("font " + path_ + " has no usable 'H'");

    SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) throw std::runtime_error("cannot render \"" + utf8 + "\": " + TTF_GetError());
    // A fixed format puts alpha in the top byte, as alphaAt expects.
    SDL_Surface* surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!surf) throw std::runtime_error(std::string("SDL_ConvertSurfaceFormat: ") + SDL_GetError());

    auto alphaAt = [&](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(surf->pixels) + static_cast<size_t>(y) * surf->pitch;
        std::uint32_t p;
        std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
        return static_cast<float>(p >> 24) / 255.0f;
    };
    // The box starts inverted, so x1 stays -1 if no pixel has any coverage.
    int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surf->h; ++y)
        for (int x = 0; x < surf->w; ++x)
            if (alphaAt(x, y) > 0.0f) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    Shaped s;
    s.scale = capHeight / static_cast<float>(maxy);
    if (x1 < 0) {  // nothing drawn
        s.baseline = static_cast<float>(TTF_FontAscent(font_));
        SDL_FreeSurface(surf);
        return s;
    }
    s.hi = Mask(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.hi.ref(x - x0, y - y0) = alphaAt(x, y);
    // Trimming moved row 0 down to y0, so the baseline moves with it.
    s.baseline = static_cast<float>(TTF_FontAscent(font_) - y0);
    SDL_FreeSurface(surf);
    return s;
}

TextRenderer::Placed TextRenderer::place(const Shaped& s, float sx, float sy, float left, float top) {
    Placed out;
    out.ox = static_cast<int>(std::floor(left));
    out.oy = static_cast<int>(std::floor(top));
    // The whole part goes into ox and oy, the fraction into the averaging: left = -2.25 gives ox =
    // -3 and fx = 0.75.
    float fx = left - out.ox, fy = top - out.oy;
    int w = static_cast<int>(std::ceil(fx + s.inkW() * sx)), h = static_cast<int>(std::ceil(fy + s.inkH() * sy));
    if (s.hi.w == 0 || w <= 0 || h <= 0) return out;
    // Columns are averaged first and rows second, which costs far less than summing a full source
    // rectangle for each pixel.
    Mask rows(w, s.inkH());
    for (int y = 0; y < s.inkH(); ++y)
        for (int x = 0; x < w; ++x)
            span(x, s.inkW(), fx, sx, [&](int src, float wt) { rows.ref(x, y) += s.hi.at(src, y) * wt; });
    out.mask = Mask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            span(y, s.inkH(), fy, sy, [&](int src, float wt) { acc += rows.at(x, src) * wt; });
            out.mask.ref(x, y) = clamp01(acc);
        }
    return out;
}

TextRenderer::Placed TextRenderer::centred(const std::string& utf8, float capHeight, float cx, float cy, float maxWidth,
                                           float squeeze) {
    Shaped s = shape(utf8, capHeight);
    float sy = s.scale;
    float sx = s.scale * squeeze;
    // Only the width shrinks; letters keep their height. A maxWidth of 0 means no limit, and empty
    // ink never reaches the division.
    if (maxWidth > 0 && s.inkW() * sx > maxWidth) sx = maxWidth / s.inkW();
    return place(s, sx, sy, cx - s.inkW() * sx * 0.5f, cy - s.inkH() * sy * 0.5f);
}

TextRenderer::Placed TextRenderer::onBaseline(const Shaped& s, float cx, float baseline, float maxWidth, float squeeze,
                                              float maxBottom) {
    float sy = s.scale;
    float sx = s.scale * squeeze;
    if (maxWidth > 0 && s.inkW() * sx > maxWidth) sx = maxWidth / s.inkW();
    float top = baseline - s.baseline * sy;
    // The top stays put while the height shrinks: top 10 with 40 rows at 0.5 ends at 30, so a
    // maxBottom of 26 gives sy = 0.4.
    if (s.inkH() > 0 && top + s.inkH() * sy > maxBottom) sy = (maxBottom - top) / s.inkH();
    return place(s, sx, sy, cx - s.inkW() * sx * 0.5f, top);
}

TextRenderer::Placed TextRenderer::fitted(const std::string& utf8, float boxW, float boxH, float cx, float cy) {
    Shaped s = shape(utf8, boxH);
    if (s.inkW() == 0) return {};
    // One factor for both axes keeps the shape: 80 x 100 ink in a 20 x 20 box takes 0.2, not 0.25.
    float k = std::min(boxW / s.inkW(), boxH / s.inkH());
    return place(s, k, k, cx - s.inkW() * k * 0.5f, cy - s.inkH() * k * 0.5f);
}

}  // namespace assetgen
