#pragma once
// Fonts whose glyph g has ink only in its cell's left column, in a colour that names g; the
// highlight's tint stays readable. Glyph 10, the blank, has no ink. Tests swap them in to read
// which glyph stands where and whether it is highlighted.
#include <ostream>

#include "platform/bitmap.h"

namespace inkfont {

inline plat::Color inkOf(int g) { return plat::rgb(10 + g, 0x10, 0x20); }

inline plat::Bitmap makeFont(int cw, int ch) {
    plat::Bitmap f(44 * cw, ch);
    for (int g = 0; g < 44; ++g)
        if (g != 10)
            for (int y = 0; y < ch; ++y) f.setPixel(g * cw, y, inkOf(g));
    return f;
}

struct Seen {
    int glyph;  // -1: no ink
    bool lit;
    friend bool operator==(const Seen&, const Seen&) = default;
};
inline std::ostream& operator<<(std::ostream& o, const Seen& s) { return o << s.glyph << (s.lit ? "*" : ""); }

}  // namespace inkfont
