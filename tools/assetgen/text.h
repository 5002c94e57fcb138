#pragma once
// Text as masks for the generated pictures.
#include <string>

#include "canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace assetgen {

// Text coverage from a TrueType font. Text is rasterised four times larger than needed and then
// area-averaged down, which gives exact coverage at any size and lets glyphs be narrowed to fit a cell.
class TextRenderer {
public:
    explicit TextRenderer(const std::string& fontPath);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Text at a large size, trimmed to its ink.
    struct Shaped {
        Mask hi;
        float baseline = 0;  // baseline row in `hi`
        float scale = 1;     // factor that makes capitals the requested height
        int inkW() const { return hi.w; }
        int inkH() const { return hi.h; }
    };
    Shaped shape(const std::string& utf8, float capHeight);

    struct Placed {
        Mask mask;
        int ox = 0, oy = 0;  // where the mask's top-left goes
    };
    // Ink centred on (cx, cy); narrowed by `squeeze`, and further if wider than maxWidth.
    Placed centred(const std::string& utf8, float capHeight, float cx, float cy, float maxWidth, float squeeze = 1.0f);
    // Ink centred horizontally on cx with the baseline at row `baseline`; ink that would reach
    // below `maxBottom` (a descender) is shortened to end there.
    Placed onBaseline(const Shaped& s, float cx, float baseline, float maxWidth, float squeeze = 1.0f,
                      float maxBottom = 1e9f);
    // Ink scaled as large as fits a boxW x boxH box centred on (cx, cy); for symbols, whose
    // natural size has nothing to do with the height of capitals.
    Placed fitted(const std::string& utf8, float boxW, float boxH, float cx, float cy);

private:
    Placed place(const Shaped& s, float sx, float sy, float left, float top);
    TTF_Font* font_ = nullptr;
    std::string path_;
};

}  // namespace assetgen
