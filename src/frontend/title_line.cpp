// The title's line for newcomers: its words, and the overlay that shows it over the canvas.
#include "frontend/title_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
#include "frontend/keys.h"

std::string TitleLine::text() {
    return controllerUsedLast() ? "A START\nBACK HELP   Y SETTINGS" : "CLICK START\nF1 HELP   O SETTINGS";
}

void TitleLine::show() {
    const plat::Bitmap& font = gs.charsetBitmap;
    if (font.empty()) return;
    const std::string text = TitleLine::text();
    if (on_ && shownText_ == text) return;
    const int cw = font.width() / 44, fh = font.height();
    picture_ = parts().Image.canvas();
    std::vector<plat::Rect> rects;
    // Two lines at the foot of the field, centred, clear of its edge.
    int y = gs.H - 4 * fh;
    for (size_t from = 0; from <= text.size();) {
        size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        const GlyphString line = glyphs(std::string_view(text).substr(from, to - from));
        from = to + 1;
        const int w = static_cast<int>(line.size()) * cw, x = (gs.H - w) / 2;
        if (x < 0 || y < 0) return;
        for (size_t i = 0; i < line.size(); ++i) {
            const int g = line[i] < 0 || line[i] > 43 ? 10 : line[i];
            // The font's black is its transparent colour, as paintstring has it.
            for (int gy = 0; gy < fh; ++gy)
                for (int gx = 0; gx < cw; ++gx) {
                    const plat::Color c = font.pixel(g * cw + gx, gy);
                    if (c != 0) picture_.setPixel(x + static_cast<int>(i) * cw + gx, y + gy, c);
                }
        }
        rects.push_back(plat::Rect{x, y, x + w, y + fh});
        y += fh + fh / 3;
    }
    shownText_ = text;
    on_ = true;
    parts().Image.setOverlay(&picture_, rects);
}

void TitleLine::hide() {
    if (!on_) return;
    on_ = false;
    parts().Image.setOverlay(nullptr, {});
}
