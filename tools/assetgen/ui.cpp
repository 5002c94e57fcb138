// The score panel, the title buttons and the test image.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assetgen.h"
#include "noise.h"
#include "text.h"

namespace assetgen {

namespace {

std::string pic(const Mode& m, const std::string& name) { return std::string("graphics/") + m.dir + "/" + name; }

// Light falls from the top left: positive where a raised mask's edge faces the light.
float embossAt(const Mask& m, int x, int y, int d) { return m.at(x - d, y - d) - m.at(x + d, y + d); }

}  // namespace

namespace {

// The buttons the title menu shows, where the game puts them (reference units): the frame is
// drawn around them, so each row of buttons sits in it with equal room left and right.
struct ButtonPlace {
    int x, y, refW;
};
const ButtonPlace kUpperRow[] = {{13, 25, 48}, {66, 25, 64}, {141, 25, 112}};
const ButtonPlace kLowerRow[] = {{13, 650, 112}, {141, 650, 112}};
constexpr int kButtonRefH = 40;

// The panel's walls in this mode's pixels. Texts run nearly edge to edge in the level row and
// the demo's "LEFT-CLICK" row, so the left wall is thick only beside the two outer button rows,
// where nothing is ever printed; elsewhere both side walls are a thin bevel.
struct PanelLayout {
    int w, h;
    int side;                   // thin wall, and the right wall everywhere
    int console;                // left wall beside the upper and lower button rows
    int header;                 // top wall, carrying the name plate
    int bottom;                 // bottom wall
    int upperDivider;           // groove below the score; the upper console ends there
    int lowerFrom;              // the lower console widens from here...
    int lowerTo;                // ...and narrows again to end on this row, above DEMO
    int levelTop, levelBottom;  // the level caption's rows, where the right wall opens

    explicit PanelLayout(const Mode& m) : w(m.width / 4), h(m.height) {
        const int rowRight = m.px(kUpperRow[2].x) + m.px(kUpperRow[2].refW);
        const int spare = w - rowRight;
        side = std::clamp(spare - 1, 1, 2);
        const int margin = spare - side;
        console = m.px(kUpperRow[0].x) - margin;
        header = m.px(kUpperRow[0].y) - 2;
        // The spare lives sit just above it.
        bottom = std::max(side, h / 100);
        // Between the score's digits and the level caption.
        upperDivider = m.px(130);
        // Below the demo's last panel line, above START and QUIT.
        lowerFrom = m.px(634);
        lowerTo = m.px(kLowerRow[0].y + kButtonRefH) - 1 + (console - side);
        // A level number of three digits runs out of the window there.
        levelTop = m.px(140);
        levelBottom = m.px(170);
    }

    int leftWall(int y) const {
        if (y < upperDivider) return console;
        // 45-degree chamfers into and out of the lower console.
        return side + std::clamp(std::min(y - lowerFrom, lowerTo - y), 0, console - side);
    }
    bool frame(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return true;
        if (x >= w - side) return y < levelTop || y >= levelBottom;
        return y < header || y >= h - bottom || x < leftWall(y);
    }
};

}  // namespace

void makeScorePanel(Output& out, const Mode& m, TextRenderer& text, Output* masks) {
    const PanelLayout L(m);
    const int w = L.w, h = L.h;
    float k = m.k();
    Canvas c(w, h);
    c.fillAll([&](float x, float y) {
        float t = y / h;
        Rgb base = mix(Rgb{0.24f, 0.26f, 0.32f}, Rgb{0.13f, 0.14f, 0.18f}, t);
        float streak = valueNoise(x / k * 0.015f, y / k * 0.7f, 77) - 0.5f;
        float fine = hash2(static_cast<int>(x / k * 0.25f), static_cast<int>(y / k), 78) - 0.5f;
        return base * (1.0f + streak * 0.16f + fine * 0.04f);
    });
    // Red: frame, green: dividers, blue: logo; what the game's texts must keep off.
    Image mask(w, h);
    auto mark = [&](int x, int y, int channel) { mask.px(x, y)[channel] = 255; };

    // Raised rim: a light outer edge toward the light, a lip where it drops to the plate, and the
    // plate shadowed just below and right of it.
    std::vector<Rgb> plate(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) plate[static_cast<size_t>(y) * w + x] = c.color(x, y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb col = plate[static_cast<size_t>(y) * w + x];
            if (!L.frame(x, y)) {
                float s = 0;
                for (int d = 1; d <= std::max(2, m.px(4)); ++d)
                    if (L.frame(x - d, y) || L.frame(x, y - d))
                        s = std::max(s, 1.0f - (d - 1.0f) / std::max(2, m.px(4)));
                c.set(x, y, col * (1.0f - 0.35f * s));
                continue;
            }
            mark(x, y, 0);
            const int dl = x, dt = y, dr = w - 1 - x, db = h - 1 - y;
            const int edge = std::min({dl, dt, dr, db});
            const bool lipShadow = !L.frame(x + 1, y) || !L.frame(x, y + 1);
            const bool lipLit = !L.frame(x - 1, y) || !L.frame(x, y - 1);
            col = shade(col, 1.25f);
            if (lipShadow) col = col * 0.45f;
            else if (lipLit) col = shade(col, 1.9f);
            else if (edge == 0) col = bevelLit(dl, dt, dr, db) ? shade(col, 1.7f) : Rgb{0.04f, 0.045f, 0.06f};
            else if (edge == 1) col = bevelLit(dl, dt, dr, db) ? shade(col, 1.35f) : col * 0.6f;
            c.set(x, y, col);
        }

    // A groove across the plate, wall to wall, under the upper console.
    for (int x = 0; x < w; ++x) {
        const int gy = L.upperDivider;
        if (L.frame(x, gy) || L.frame(x, gy + 1)) continue;
        c.tint(x, gy, Rgb{0.05f, 0.055f, 0.07f}, 0.7f);
        c.tint(x, gy + 1, Rgb{0.42f, 0.46f, 0.54f}, 0.45f);
        mark(x, gy, 1);
        mark(x, gy + 1, 1);
    }

    // Screws: in the name plate's ends, in the consoles' thick walls and in the bottom corners.
    float sr = std::max(1.5f, L.header * 0.2f);
    float so = std::max(L.console * 0.5f, L.header * 0.5f);
    auto screw = [&](float cx, float cy, float r) {
        c.paint(circle(cx, cy, r), [=](float x, float y) {
            float t = clamp01(((x - cx) + (y - cy)) / (2 * r) + 0.5f);
            return mix(Rgb{0.55f, 0.58f, 0.65f}, Rgb{0.16f, 0.17f, 0.21f}, t);
        });
        c.paint(capsule(cx - r * 0.65f, cy + r * 0.65f, cx + r * 0.65f, cy - r * 0.65f, std::max(0.45f, 0.17f * r)),
                flat(Rgb{0.08f, 0.08f, 0.10f}));
    };
    screw(so, L.header * 0.5f, sr);
    screw(w - so, L.header * 0.5f, sr);
    float cr = std::max(1.5f, (L.console - 2) * 0.3f);
    screw(L.console * 0.5f, (L.header + L.upperDivider) * 0.5f, cr);
    screw(L.console * 0.5f, m.px(kLowerRow[0].y + kButtonRefH / 2), cr);
    if (L.bottom >= 6) {
        float br = std::max(1.5f, L.bottom * 0.3f);
        screw(so, h - L.bottom * 0.5f, br);
        screw(w - so, h - L.bottom * 0.5f, br);
    }

    // The name plate: the logo embossed into the top wall, between its screws.
    float capH = std::round(L.header * 0.56f);
    auto logo = text.centred("ZORBLIX", capH, w * 0.5f, L.header * 0.5f, w - 4.0f * so - 2.0f * sr);
    int d = std::max(1, static_cast<int>(std::lround(k)));
    for (int y = -d; y < logo.mask.h + d; ++y)
        for (int x = -d; x < logo.mask.w + d; ++x) {
            int px = x + logo.ox, py = y + logo.oy;
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            float a = logo.mask.at(x, y), e = embossAt(logo.mask, x, y, d);
            if (a <= 0 && e == 0) continue;
            Rgb col = c.color(px, py);
            col = mix(col, Rgb{0.62f, 0.68f, 0.78f}, a * 0.55f);
            col = e > 0 ? mix(col, Rgb{0.85f, 0.9f, 1.0f}, e * 0.5f) : col * (1.0f + e * 0.6f);
            c.set(px, py, col);
            mark(px, py, 2);
        }
    out.writeBmp(pic(m, "scorepanel.bmp"), finishOpaque(c));
    if (masks) masks->writeBmp(std::string(m.dir) + "/scorepanel.bmp", mask);
}

namespace {

enum class Icon { None, SoundOn, SoundOff, MusicOn, MusicOff };

struct ButtonLook {
    int refW;
    const char* caption;
    Icon icon;
};

const ButtonLook kButtons[8] = {
    {112, "START", Icon::None},  {112, "QUIT", Icon::None},    {48, "SFX", Icon::SoundOn},
    {48, "SFX", Icon::SoundOff}, {64, "MUSIC", Icon::MusicOn}, {64, "MUSIC", Icon::MusicOff},
    {112, "EDITOR", Icon::None}, {220, "DEMO", Icon::None},
};

void drawSpeaker(Canvas& c, float cx, float cy, float s, bool waves, const Shader& ink) {
    // Box and cone, facing right; s is the icon's height.
    float bx = cx - s * 0.42f;
    c.paint(polygon({{bx, cy - s * 0.16f},
                     {bx + s * 0.2f, cy - s * 0.16f},
                     {bx + s * 0.46f, cy - s * 0.42f},
                     {bx + s * 0.46f, cy + s * 0.42f},
                     {bx + s * 0.2f, cy + s * 0.16f},
                     {bx, cy + s * 0.16f}}),
            ink);
    if (!waves) return;
    float ox = bx + s * 0.46f;
    for (int i = 1; i <= 2; ++i) {
        float rr = s * (0.2f + 0.2f * i), thick = std::max(0.55f, s * 0.055f);
        Sdf arc = [=](float x, float y) {
            float ring = std::fabs(std::hypot(x - ox, y - cy) - rr) - thick;
            float wedge = std::fabs(y - cy) - (x - ox) * 1.1f;  // keep the right-facing part
            return std::max(ring, wedge);
        };
        c.paint(arc, ink);
    }
}

void drawCross(Canvas& c, float cx, float cy, float s) {
    float a = s * 0.2f, t = std::max(0.8f, s * 0.075f);
    Sdf cross = unite(capsule(cx - a, cy - a, cx + a, cy + a, t), capsule(cx - a, cy + a, cx + a, cy - a, t));
    c.paint(inset(cross, -std::max(0.8f, s * 0.05f)), flat(Rgb{0.25f, 0.02f, 0.02f}));
    c.paint(cross, flat(Rgb{1.0f, 0.22f, 0.16f}));
}

Image renderButton(const ButtonLook& look, int w, int h, bool lit, TextRenderer& text) {
    Canvas c(w, h);
    Rgb top = lit ? Rgb{0.36f, 0.62f, 0.95f} : Rgb{0.20f, 0.28f, 0.46f};
    Rgb bottom = lit ? Rgb{0.12f, 0.30f, 0.62f} : Rgb{0.08f, 0.11f, 0.22f};
    int bevel = std::max(2, static_cast<int>(std::lround(h * 0.07f)));
    c.fillAll([&](float x, float y) {
        float t = y / h;
        Rgb col = mix(top, bottom, t);
        col = mix(col, Rgb{1, 1, 1}, clamp01(1 - t / 0.5f) * (lit ? 0.18f : 0.10f));
        if (lit) col = col + Rgb{0.10f, 0.18f, 0.25f} * std::exp(-std::pow((x / w - 0.5f) * 2.4f, 2.0f));
        return col;
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dl = x, dt = y, dr = w - 1 - x, db = h - 1 - y;
            int e = std::min({dl, dt, dr, db});
            if (e > bevel) continue;
            Rgb col = c.color(x, y);
            if (e == 0) col = lit ? Rgb{0.55f, 0.85f, 1.0f} : Rgb{0.03f, 0.04f, 0.08f};
            else col = bevelLit(dl, dt, dr, db) ? shade(col, 1.75f) : col * 0.5f;
            c.set(x, y, col);
        }

    Rgb inkTop = lit ? Rgb{1.0f, 1.0f, 0.92f} : Rgb{0.86f, 0.90f, 1.0f};
    Rgb inkBottom = lit ? Rgb{1.0f, 0.86f, 0.45f} : Rgb{0.62f, 0.70f, 0.86f};
    Shader ink = [=](float, float y) { return mix(inkTop, inkBottom, y / h); };
    auto caption = [&](const std::string& s, float capH, float cy) {
        auto t = text.centred(s, capH, w * 0.5f, cy, w - 2.0f * bevel - 4);
        if (lit)
            c.paintMask(blur(dilate(t.mask, 1.0f), std::max(1, h / 14)), t.ox, t.oy, flat(Rgb{1.0f, 0.75f, 0.3f}),
                        0.9f);
        Mask shadowMask = dilate(t.mask, 1.0f);
        c.paintMask(shadowMask, t.ox + 1, t.oy + 1, flat(Rgb{0.02f, 0.03f, 0.07f}), 0.8f);
        c.paintMask(t.mask, t.ox, t.oy, ink);
    };
    if (look.icon == Icon::None) {
        caption(look.caption, h * 0.38f, h * 0.5f);
    } else {
        bool label = h * 0.2f >= 5.5f;  // a label this small would only be a smudge
        float iconS = label ? h * 0.52f : h * 0.7f;
        float iconCy = label ? h * 0.36f : h * 0.5f;
        bool muted = look.icon == Icon::SoundOff || look.icon == Icon::MusicOff;
        float iconCx = muted ? w * 0.5f - iconS * 0.2f : w * 0.5f;
        if (look.icon == Icon::SoundOn || look.icon == Icon::SoundOff) {
            drawSpeaker(c, iconCx, iconCy, iconS, !muted, ink);
        } else {
            auto note = text.centred("\u266b", iconS * 0.82f, iconCx, iconCy, w - 2.0f * bevel);
            if (lit)
                c.paintMask(blur(dilate(note.mask, 1.0f), std::max(1, h / 14)), note.ox, note.oy,
                            flat(Rgb{1.0f, 0.75f, 0.3f}), 0.9f);
            c.paintMask(dilate(note.mask, 1.0f), note.ox + 1, note.oy + 1, flat(Rgb{0.02f, 0.03f, 0.07f}), 0.8f);
            c.paintMask(note.mask, note.ox, note.oy, ink);
        }
        if (muted) drawCross(c, iconCx + iconS * 0.62f, iconCy + iconS * 0.08f, iconS);
        if (label) caption(look.caption, h * 0.2f, h * 0.78f);
    }
    return finishOpaque(c);
}

}  // namespace

void makeButtons(Output& out, const Mode& m, TextRenderer& text) {
    for (int n = 1; n <= 8; ++n) {
        const ButtonLook& look = kButtons[n - 1];
        int w = m.px(look.refW), h = m.px(40);
        for (int state = 1; state <= 2; ++state)
            out.writeBmp(pic(m, "button" + std::to_string(n) + std::to_string(state) + ".bmp"),
                         renderButton(look, w, h, state == 2, text));
    }
}

void makeTestImage(Output& out, const Mode& m) {
    int s = m.px(256);
    Canvas c(s, s);
    const Rgb bars[8] = {rgb8(235, 235, 235), rgb8(235, 235, 16), rgb8(16, 235, 235), rgb8(16, 235, 16),
                         rgb8(235, 16, 235),  rgb8(235, 16, 16),  rgb8(16, 16, 235),  rgb8(24, 24, 24)};
    c.fillAll([&](float x, float y) {
        float u = x / s, v = y / s;
        if (v < 0.6f) return bars[std::min(7, static_cast<int>(u * 8))];
        if (v < 0.75f) return Rgb{u, u, u} * 0.95f + Rgb{0.02f, 0.02f, 0.02f};
        bool check = (static_cast<int>(u * 16) + static_cast<int>(v * 16)) % 2 == 0;
        return check ? rgb8(200, 200, 200) : rgb8(40, 40, 40);
    });
    float r = s * 0.3f;
    c.paint([=](float x,
                float y) { return std::fabs(std::hypot(x - s * 0.5f, y - s * 0.5f) - r) - std::max(0.8f, s / 180.0f); },
            flat(Rgb{1, 1, 1}));
    out.writeBmp(pic(m, "testimage.bmp"), finishOpaque(c));
}

Image renderGoldText(TextRenderer& text, const std::string& word, float capHeight, float outline) {
    auto shaped = text.shape(word, capHeight);
    int pad = static_cast<int>(std::ceil(outline)) + 2;
    float w = shaped.inkW() * shaped.scale, h = shaped.inkH() * shaped.scale;
    int cw = static_cast<int>(std::ceil(w)) + 2 * pad, ch = static_cast<int>(std::ceil(h)) + 2 * pad;
    auto placed = text.centred(word, capHeight, cw * 0.5f, ch * 0.5f, 0);
    Mask full(cw, ch);
    for (int y = 0; y < placed.mask.h; ++y)
        for (int x = 0; x < placed.mask.w; ++x) {
            int tx = x + placed.ox, ty = y + placed.oy;
            if (tx >= 0 && ty >= 0 && tx < cw && ty < ch) full.ref(tx, ty) = placed.mask.at(x, y);
        }
    Canvas c(cw, ch);
    Rgb rim{0.42f, 0.04f, 0.03f};
    c.paintMask(dilate(full, outline), 0, 0, flat(rim));
    float y0 = static_cast<float>(placed.oy), y1 = y0 + placed.mask.h;
    c.paintMask(full, 0, 0, [=](float, float y) {
        float t = clamp01((y - y0) / (y1 - y0));
        Rgb col = mix(Rgb{1.0f, 0.95f, 0.55f}, Rgb{1.0f, 0.52f, 0.08f}, t);
        return t < 0.45f ? mix(col, Rgb{1, 1, 0.9f}, (0.45f - t) * 0.6f) : col;
    });
    return finishSprite(c, rim);
}

}  // namespace assetgen
