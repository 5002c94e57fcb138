// Text drawn with the game's bitmap fonts: glyph numbers for strings and paintstring.
#include "core/bitmap_text.h"

#include "core/game_state.h"
#include "core/window_parts.h"

GlyphString glyphs(std::string_view text) {
    GlyphString g;
    g.reserve(text.size());
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') g.push_back(ch - '0');
        else if (ch >= 'A' && ch <= 'Z') g.push_back(gs.letterTable[ch - 'A' + 1]);
        else if (ch == '.') g.push_back(gs.letterTable[27]);
        else if (ch == ':') g.push_back(gs.letterTable[29]);
        else if (ch == '-') g.push_back(gs.letterTable[30]);
        else g.push_back(gs.letterTable[0]);
    }
    return g;
}

void paintstring(std::span<const std::int32_t> glyphs, int x, int y, std::uint8_t area, bool highlight) {
    const Bitmap& font = *gs.fontBitmap;
    const int cw = font.width() / 44;
    gs.glyphWidth = cw;
    const int n = static_cast<int>(glyphs.size());
    const int fh = font.height();
    Bitmap& s = gs.scratchBitmap;
    s.setSize(n * cw, fh);

    const bool centred = (x == gs.centreX);
    x = x * 100 / gs.scale;
    y = y * 100 / gs.scale;
    if (centred) x = (area == gs.fieldArea) ? (gs.H - s.width()) / 2 : ((gs.W / 4) - s.width()) / 2;

    for (int i = 0; i < n; ++i) {
        int g = glyphs[static_cast<size_t>(i)];
        if (g < 0 || g > 43) g = 10;  // only a damaged file holds such numbers: show them blank
        s.copyRect(plat::Rect{i * cw, 0, (i + 1) * cw, fh}, font, plat::Rect{g * cw, 0, (g + 1) * cw, fh});
    }

    const Bitmap& clean =
        (area == gs.fieldArea) ? gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)] : gs.scorePanelBitmap;
    const int sw = s.width();
    // Highlighted text has its ink tinted; the clean picture showing through stays as it is.
    const plat::Color tint = highlight ? 0x4080u : 0;  // red | 0x80, green | 0x40

    Bitmap& out = screen();
    if (area == gs.fieldArea) {
        // Field text never runs into the panel.
        const int w = (x + sw > gs.H) ? gs.H - x : sw;
        if (w > 0) out.drawSprite(x, y, s, plat::Rect{0, 0, w, fh}, clean, x, y, tint);
    } else {
        out.drawSprite(gs.H + x, y, s, plat::Rect{0, 0, sw, fh}, clean, x, y, tint);
    }
}
