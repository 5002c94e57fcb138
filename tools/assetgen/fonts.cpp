// The two bitmap fonts of the game.
#include <algorithm>
#include <cmath>
#include <string>

#include "assetgen.h"
#include "text.h"

namespace assetgen {

namespace {

// Cell order the game indexes by: digits, a blank, A..Z, then punctuation and the two
// name-entry marks (END as a return arrow, RUB-OUT as a left arrow).
const char* const kGlyphs[44] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "",  "A", "B",      "C",     "D",
                                 "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",      "R",     "S",
                                 "T", "U", "V", "W", "X", "Y", "Z", ".", "!", ":", "-", "?", "\u21b5", "\u2190"};

struct FontStyle {
    const char* file;
    int refW, refH;
    Rgb top, bottom, outline;
    float squeeze;  // the small cells are narrow; condense the whole alphabet a little so it stays even
};

Image renderFont(const FontStyle& st, const Mode& m, TextRenderer& text) {
    int cw = m.px(st.refW), ch = m.px(st.refH);
    int outline = std::max(1, static_cast<int>(std::lround(ch / 40.0f)));
    float capH = std::round(ch * 0.68f);
    float baseline = std::round((ch + capH) * 0.5f);
    float maxInk = static_cast<float>(cw - 2 * outline - 2);
    Image img(cw * 44, ch);
    for (int g = 0; g < 44; ++g) {
        if (kGlyphs[g][0] == '\0') continue;
        bool mark = g >= 42;
        auto placed = mark ? text.fitted(kGlyphs[g], maxInk, capH * 0.9f, cw * 0.5f, baseline - capH * 0.5f)
                           : text.onBaseline(text.shape(kGlyphs[g], capH), cw * 0.5f, baseline, maxInk, st.squeeze,
                                             static_cast<float>(ch - outline - 1));
        // Each glyph is finished inside its own cell so nothing bleeds into a neighbour.
        Mask cell(cw, ch);
        for (int y = 0; y < placed.mask.h; ++y)
            for (int x = 0; x < placed.mask.w; ++x) {
                int tx = x + placed.ox, ty = y + placed.oy;
                if (tx >= 0 && ty >= 0 && tx < cw && ty < ch) cell.ref(tx, ty) = placed.mask.at(x, y);
            }
        Mask grown = dilate(cell, static_cast<float>(outline));
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                if (grown.at(x, y) < 0.5f) continue;  // stays exactly black: transparent
                float t = std::pow(clamp01((y + 0.5f - (baseline - capH)) / capH), 1.4f);
                Rgb fill = mix(st.top, st.bottom, t);
                Rgb col = mix(st.outline, fill, cell.at(x, y));
                std::uint8_t* p = img.px(g * cw + x, y);
                for (int i = 0; i < 3; ++i) {
                    float v = i == 0 ? col.r : (i == 1 ? col.g : col.b);
                    p[i] = static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
                }
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[0] = p[1] = p[2] = 1;
            }
    }
    return img;
}

// The game highlights text by setting the ink's red 128 bit and green 64 bit. The small ink keeps
// red below 128 and green above 192, so highlighting turns it from ice blue to pink; the big ink
// keeps green between 128 and 191, so highlighting lifts it from orange to yellow.
const FontStyle kSmall{"charset.bmp", 25, 30, rgb8(127, 232, 255), rgb8(100, 196, 255), {0.04f, 0.09f, 0.40f}, 0.86f};
const FontStyle kBig{"bigcharset.bmp", 75, 80, rgb8(255, 190, 90), rgb8(250, 132, 16), {0.45f, 0.05f, 0.03f}, 1.0f};

}  // namespace

void makeFonts(Output& out, const Mode& m, TextRenderer& text) {
    for (const FontStyle* st : {&kSmall, &kBig})
        out.writeBmp(std::string("graphics/") + m.dir + "/" + st->file, renderFont(*st, m, text));
}

}  // namespace assetgen
