// The title's line for newcomers: its words, and the overlay that shows it over the canvas.
#include "frontend/title_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
#include "frontend/keys.h"

namespace {

struct Shown {
    plat::Bitmap picture;  // the canvas as it was, the line in it
    std::string text;
    bool on = false;
};
Shown g_line;

}  // namespace

const char* titleLineText() {
    return controllerUsedLast() ? "A START\nBACK HELP   Y SETTINGS" : "CLICK START\nF1 HELP   O SETTINGS";
}

bool titleLineShown() { return g_line.on; }

void showTitleLine() {
    const plat::Bitmap& font = gs.charsetBitmap;
    if (font.empty()) return;
    const std::string text = titleLineText();
    if (g_line.on && g_line.text == text) return;
    const int cw = font.width() / 44, fh = font.height();
    g_line.picture = parts().Image.canvas();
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
                    if (c != 0) g_line.picture.setPixel(x + static_cast<int>(i) * cw + gx, y + gy, c);
                }
        }
        rects.push_back(plat::Rect{x, y, x + w, y + fh});
        y += fh + fh / 3;
    }
    g_line.text = text;
    g_line.on = true;
    parts().Image.setOverlay(&g_line.picture, rects);
}

void hideTitleLine() {
    if (!g_line.on) return;
    g_line.on = false;
    parts().Image.setOverlay(nullptr, {});
}
