// Balls, paddles, bricks, missiles and the cursor.
#include <algorithm>
#include <cmath>
#include <string>

#include "assetgen.h"
#include "noise.h"

namespace assetgen {

namespace {

// Draws the sprites of the game in code and writes them as BMP files under the mode's graphics
// folder. The make functions work out pixel sizes for the mode, loop over kind numbers and pass
// each rendered image to the Output under a path from pic. A render function layers set, tint and
// paint calls on its own Canvas, so later calls cover earlier ones, then ends in finishOpaque for
// full rectangles or finishSprite with an edge colour for shaped sprites. Round surfaces share
// sphereLight and bars share cylinder, which keeps the light consistent at the top or top left. No
// image depends on another, so the make functions can run in any order.
std::string pic(const Mode& m, const std::string& name) { return std::string("graphics/") + m.dir + "/" + name; }

// Shades a sphere at (nx, ny) on the unit disc; returns the diffuse and specular light.
void sphereLight(float nx, float ny, float& diffuse, float& spec, float shininess) {
    // Edge pixels can ask for points just outside the disc, where the root's argument goes
    // negative, e.g. -1 at (1, 1). The clamp gives them nz = 0, the same as on the rim, instead of
    // NaN.
    float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;  // light from the top left, normalised below
    float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ll);
    // Half vector between the light and a viewer looking straight along z, which is why only z
    // gets the extra 1. Its angle to the surface normal sets the highlight.
    float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    // The exponent narrows the highlight: the larger shininess is, the smaller and sharper the
    // spot. The clamp keeps pow away from a negative base.
    spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), shininess);
}

}  // namespace

// Brightness across a rounded bar, with t running from 0 at the lit edge to 1 at the far one. The
// table is joined by straight lines: 1.40 at its peak near the lit edge, 0.42 at its darkest, then
// a slight lift. For t = 0.24, halfway between 0.16 and 0.32, the result is 1.25.
float cylinder(float t) {
    static const float pts[][2] = {{0.0f, 0.70f},  {0.16f, 1.40f}, {0.32f, 1.10f},
                                   {0.62f, 0.72f}, {0.88f, 0.42f}, {1.0f, 0.58f}};
    // Callers pass t slightly outside 0 to 1 at antialiased edges. Without the clamp a negative t
    // would extrapolate below the first point.
    t = clamp01(t);
    for (int i = 1; i < 6; ++i)
        if (t <= pts[i][0]) return mixf(pts[i - 1][1], pts[i][1], (t - pts[i - 1][0]) / (pts[i][0] - pts[i - 1][0]));
    return pts[5][1];
}

// kind indexes the table directly, so it must be 0 to 9.
Rgb brickColour(int kind) {
    static const Rgb c[] = {rgb8(60, 62, 70),    rgb8(200, 36, 36),  rgb8(236, 122, 28), rgb8(236, 204, 40),
                            rgb8(56, 180, 66),   rgb8(36, 190, 208), rgb8(48, 88, 220),  rgb8(140, 58, 198),
                            rgb8(236, 100, 172), rgb8(150, 158, 172)};
    return c[kind];
}

// Every pixel is set in the first pass, chosen by its distance from the nearest side: mortar,
// bevel or face. Kinds 2, 1 and 9 then get extra relief drawn on top, so those blocks must stay
// after the loop.
Image renderBrick(int kind, int w, int h) {
    Canvas c(w, h);
    Rgb base = brickColour(kind);
    // A tenth of the height but at least 2 pixels, so that small bricks still have a visible rim:
    // h = 20 gives 2, h = 32 gives 3.
    int bevel = std::max(2, static_cast<int>(std::lround(h * 0.1f)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dl = x, dt = y, dr = w - 1 - x, db = h - 1 - y;
            // Counts rings inward from the outline: 0 is the outermost pixel and values up to
            // bevel belong to the rim.
            int edge = std::min({dl, dt, dr, db});
            Rgb col;
            if (edge == 0) {
                col = base * 0.28f;  // mortar line between neighbouring bricks
            } else if (edge <= bevel) {
                bool lit = bevelLit(dl, dt, dr, db);
                col = lit ? shade(base, 1.5f) : base * 0.5f;
                // The first ring inside the mortar gets stronger contrast than the rest of the
                // bevel, so this must come after the general case it overrides.
                if (edge == 1) col = lit ? shade(base, 1.7f) : base * 0.42f;
            } else {
                // Position down the face, close to 0 at its top and 1 at its bottom. For h = 20
                // and bevel = 2, rows 3 to 16 give 1/15 to 14/15. The max avoids a division by
                // zero on very low bricks.
                float t = static_cast<float>(y - bevel) / std::max(1, h - 2 * bevel - 1);
                col = shade(base, 1.1f - 0.28f * t);
                if (kind == 9) {
                    // Brushed steel: streaks along the rows and a soft diagonal sheen.
                    float streak = valueNoise(x * 0.08f, y * 1.0f, 907) - 0.5f;
                    // A bell curve around the line x/w = 0.25 + 0.6 * y/h, so the bright band
                    // leans from a quarter of the width at the top to 0.85 at the bottom.
                    float sheen = std::exp(
                        -std::pow((x / static_cast<float>(w) - y / static_cast<float>(h) * 0.6f - 0.25f) * 3.0f, 2.0f));
                    col = shade(base, 0.95f - 0.2f * t + streak * 0.18f + sheen * 0.35f);
                } else {
                    // Fades from 1 at the top of the face to 0 at t = 0.45. Squaring it below
                    // makes the white fall off quickly, with 22% as its ceiling.
                    float gloss = clamp01(1.0f - t / 0.45f);
                    col = mix(col, Rgb{1, 1, 1}, gloss * gloss * 0.22f);
                }
            }
            c.set(x, y, col);
        }
    // The tougher bricks look reinforced: an inner frame on the two-hit kind, tread plate on the four-hit one.
    if (kind == 2) {
        // The frame starts clear of the bevel: a 40 x 20 brick with bevel 2 gets inset 4, so the
        // ring runs along columns 4 and 35 and rows 4 and 15. This local name hides the inset
        // function used for the cursor.
        int inset = bevel + std::max(2, h / 8);
        for (int y = inset; y < h - inset; ++y)
            for (int x = inset; x < w - inset; ++x) {
                bool ring = (x == inset || y == inset || x == w - inset - 1 || y == h - inset - 1);
                if (!ring) continue;
                // Reversed from the outer bevel: the right and bottom lines are bright and the
                // others dark. Under light from the top left that reads as a groove cut into the
                // brick.
                bool lit = (x == w - inset - 1 || y == h - inset - 1);
                c.tint(x, y, lit ? shade(base, 1.5f) : base * 0.55f, 0.85f);
            }
    }
    if (kind == 1) {
        {
            float x0 = bevel + 1.5f, y0 = bevel + 1.0f, x1 = w - bevel - 1.5f, y1 = h - bevel - 1.0f;
            // The ribs fill the area inside the bevel with a whole number of rows and columns, the
            // pitch stretched to fit and nearly square. For 40 x 20 with bevel 2 the area is 33 x
            // 14: 14 / 4.4 gives 3 rows of 4.67, and 33 / 4.67 gives 7 columns of 4.71. The max
            // keeps both counts at 1 or more, as they are divisors.
            int rows = std::max(1, static_cast<int>((y1 - y0) / (h * 0.22f)));
            float pitchY = (y1 - y0) / rows;
            int cols = std::max(1, static_cast<int>(std::lround((x1 - x0) / pitchY)));
            float pitchX = (x1 - x0) / cols;
            float len = std::min(pitchX, pitchY) * 0.2f, rib = std::max(0.6f, pitchY * 0.15f);
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i) {
                    float cx = x0 + (i + 0.5f) * pitchX, cy = y0 + (j + 0.5f) * pitchY;
                    // Neighbouring ribs lean opposite ways in a checkerboard. As y grows downward,
                    // 1 slopes down to the right and -1 slopes up.
                    float dir = (i + j) % 2 == 0 ? 1.0f : -1.0f;
                    // The dark copy, moved 0.6 pixels down and right, goes first so that the
                    // bright rib covers all but its shadow side.
                    c.paint(
                        capsule(cx - len + 0.6f, cy - len * dir + 0.6f, cx + len + 0.6f, cy + len * dir + 0.6f, rib),
                        flat(base * 0.45f));
                    c.paint(capsule(cx - len, cy - len * dir, cx + len, cy + len * dir, rib), flat(shade(base, 1.35f)));
                }
        }
    }
    if (kind == 9) {
        float r = std::max(1.4f, h * 0.085f);
        // Distance of a rivet's centre from the sides: bevel, radius and a gap, so it never
        // overlaps the rim. For h = 20 that is 2 + 1.7 + 1.2 = 4.9.
        float off = bevel + r + std::max(1.0f, h * 0.06f);
        const float pos[4][2] = {{off, off}, {w - off, off}, {off, h - off}, {w - off, h - off}};
        for (const auto& p : pos) {
            float cx = p[0], cy = p[1];
            c.paint(circle(cx, cy + 0.6f, r), flat(base * 0.35f));  // shadow under the rivet
            // This shader holds references to the loop's cx, cy and r, so it may only run during
            // this paint call. Dividing by r gives sphereLight the unit disc it expects.
            c.paint(circle(cx, cy, r), [&](float x, float y) {
                float d, s;
                sphereLight((x - cx) / r, (y - cy) / r, d, s, 10);
                return shade(Rgb{0.7f, 0.72f, 0.78f}, 0.45f + 0.75f * d) + Rgb{1, 1, 1} * (s * 0.7f);
            });
        }
    }
    return finishOpaque(c);
}

// A placeholder cell with a light outline and a dotted cross through the middle.
static Image renderEmptyCell(int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // Lights one pixel in four along the centre lines: with h = 20 the middle row y = 10
            // is dotted at x = 2, 6, 10 and so on.
            bool dotted = (x == w / 2 || y == h / 2) && ((x + y) % 4 == 0);
            Rgb col = border ? rgb8(74, 78, 90) : (dotted ? rgb8(54, 56, 64) : rgb8(34, 35, 40));
            c.set(x, y, col);
        }
    return finishOpaque(c);
}

// Brick size comes straight from the screen height by integer division, not from m.px: 480 rows
// give 40 x 20. Kinds 1 to 9 are written for each mode, the empty cell only for the one 640 wide.
void makeBricks(Output& out, const Mode& m) {
    int w = m.height / 12, h = m.height / 24;
    for (int k = 1; k <= 9; ++k) out.writeBmp(pic(m, "brick" + std::to_string(k) + ".bmp"), renderBrick(k, w, h));
    if (m.width == 640) out.writeBmp(pic(m, "brick0.bmp"), renderEmptyCell(w, h));
}

// Returns the colour function for a ball of radius R centred at (cx, cy). The shaders copy what
// they need, so they stay valid after this function returns. rim may be null; otherwise it
// receives the outline colour that goes with the kind. A kind outside 1 to 5 takes the default
// look, which is how ball 6 is drawn.
Shader ballShader(int kind, float cx, float cy, float R, Rgb* rim) {
    Rgb edge;
    Shader sh;
    auto unit = [cx, cy, R](float x, float y, float& nx, float& ny) {
        nx = (x - cx) / R;
        ny = (y - cy) / R;
    };
    switch (kind) {
        case 1:
            edge = rgb8(40, 44, 56);
            sh = [=](float x, float y) {
                float nx, ny, df, sp;
                unit(x, y, nx, ny);
                sphereLight(nx, ny, df, sp, 20);
                // The 0.28 is light that reaches even the side turned away, so the dark side is
                // not black.
                Rgb body = Rgb{0.80f, 0.83f, 0.90f} * (0.28f + 0.8f * df);
                // A cool horizon reflection in the lower half makes it read as chrome.
                body = mix(body, Rgb{0.35f, 0.42f, 0.58f}, smoothstep(0.1f, 0.5f, ny) * 0.5f);
                return body + Rgb{1, 1, 1} * sp;
            };
            break;
        case 2:
            edge = rgb8(90, 14, 4);
            sh = [=](float x, float y) {
                float nx, ny, df, sp;
                unit(x, y, nx, ny);
                sphereLight(nx, ny, df, sp, 14);
                // Distance from a hot spot up and left of the centre. Colour follows this distance
                // alone; of the sphere's light only the highlight is used, so the ball seems to
                // glow by itself.
                float r = std::hypot(nx + 0.22f, ny + 0.22f);
                // Both ramps meet at the same orange at r = 0.5, so no seam shows. The outer one
                // reaches full red at r = 1.2; at r = 0.85 it is halfway.
                Rgb col = r < 0.5f ? mix(Rgb{1.0f, 0.97f, 0.62f}, Rgb{1.0f, 0.6f, 0.1f}, r / 0.5f)
                                   : mix(Rgb{1.0f, 0.6f, 0.1f}, Rgb{0.82f, 0.12f, 0.04f}, clamp01((r - 0.5f) / 0.7f));
                return col + Rgb{1, 1, 0.8f} * (sp * 0.5f);
            };
            break;
        case 3:
            edge = rgb8(8, 60, 20);
            sh = [=](float x, float y) {
                float nx, ny, df, sp;
                unit(x, y, nx, ny);
                sphereLight(nx, ny, df, sp, 16);
                float r = std::hypot(nx, ny);
                // Glow in rings around the centre: pale to vivid green by 0.55, then dark green
                // from 0.6 to the rim.
                Rgb col = mix(Rgb{0.85f, 1.0f, 0.72f}, Rgb{0.22f, 0.92f, 0.30f}, smoothstep(0.0f, 0.55f, r));
                col = mix(col, Rgb{0.06f, 0.50f, 0.14f}, smoothstep(0.6f, 1.0f, r));
                return col + Rgb{1, 1, 1} * (sp * 0.45f);
            };
            break;
        case 4:
            edge = rgb8(10, 24, 80);
            sh = [=](float x, float y) {
                float nx, ny, df, sp;
                unit(x, y, nx, ny);
                sphereLight(nx, ny, df, sp, 16);
                return Rgb{0.22f, 0.48f, 1.0f} * (0.3f + 0.8f * df) + Rgb{1, 1, 1} * (sp * 0.9f);
            };
            break;
        case 5:
            edge = rgb8(90, 50, 6);
            sh = [=](float x, float y) {
                float nx, ny, df, sp;
                unit(x, y, nx, ny);
                sphereLight(nx, ny, df, sp, 22);
                // Light picks a colour between brown and gold instead of scaling one colour, so
                // shadows stay warm. The factor 1.15 reaches full gold at df of about 0.87.
                Rgb body = mix(Rgb{0.55f, 0.30f, 0.04f}, Rgb{1.0f, 0.80f, 0.26f}, clamp01(df * 1.15f));
                body = mix(body, Rgb{0.85f, 0.55f, 0.12f}, smoothstep(0.2f, 0.7f, ny) * 0.4f);
                return body + Rgb{1, 0.95f, 0.75f} * sp;
            };
            break;
        default:
            edge = rgb8(70, 30, 100);
            sh = [=](float x, float y) {
                float nx, ny, df, sp;
                unit(x, y, nx, ny);
                sphereLight(nx, ny, df, sp, 30);
                float r = std::hypot(nx, ny);
                // Bright rim, dim core: the look of a glass bubble.
                Rgb col = mix(Rgb{0.20f, 0.08f, 0.30f}, Rgb{0.82f, 0.55f, 1.0f}, std::pow(clamp01(r), 2.5f));
                // A sine wave brought into 0 to 1. The r term bends its stripes into curves, and
                // the factor (1 - r) below fades them out at the rim.
                float swirl = 0.5f + 0.5f * std::sin((nx * 2.1f + ny * 1.3f) * 3.2f + r * 4.0f);
                col = col + Rgb{0.20f, 0.10f, 0.28f} * (swirl * (1 - r) * 0.6f);
                return col + Rgb{1, 0.9f, 1} * (sp * 0.7f);
            };
            break;
    }
    if (rim) *rim = edge;
    return sh;
}

Image renderBall(int kind, int d) {
    Canvas c(d, d);
    float R = d * 0.5f;
    Rgb edge;
    Shader sh = ballShader(kind, R, R, R, &edge);
    // The circle stops 0.05 short of the canvas border, while the shader keeps the full radius R
    // for its light.
    c.paint(circle(R, R, R - 0.05f), sh);
    return finishSprite(c, edge);
}

void makeBalls(Output& out, const Mode& m) {
    // Diameters in reference units, indexed by kind - 1: ball 4 is the small one and ball 5 the
    // large one.
    const int refSize[] = {16, 16, 16, 12, 22, 16};
    for (int k = 1; k <= 6; ++k) {
        int d = m.px(refSize[k - 1]);
        out.writeBmp(pic(m, "ball" + std::to_string(k) + ".bmp"), renderBall(k, d));
    }
}

namespace {

// Kinds 1 to 3 fill the whole height with the bat. Kinds 4 to 6 keep the same image height but
// give the top 40% to weapons: one gun, two guns or a rocket pod. The body is painted first and
// the weapons last, so their lower parts overlap it.
Image renderPaddle(int kind, int w, int h) {
    Canvas c(w, h);
    bool launcher = kind >= 4;
    // Rounded so that the body starts on a whole pixel row; h = 20 gives top = 8 and a body 12
    // high.
    float top = launcher ? std::round(h * 0.4f) : 0.0f;
    float bh = h - top, r = bh * 0.5f;
    // Caps are at least 1.9 radii long, so they extend past the rounded ends. At 112 x 20 a plain
    // bat gets 19 pixels and a launcher, with its thinner body, 16.8.
    float capLen = std::max(r * 1.9f, w * 0.15f);
    const Rgb silver = kPaddleSilver, red = kPaddleRed, glow = kPaddleGlow;
    Rgb edge{0.10f, 0.10f, 0.16f};

    auto gun = [&](float cx, float gw, float len, Rgb metal) {
        // Callers pass len = top + r * 0.6, which puts the muzzle at row 0. The max stops a longer
        // barrel from leaving the image.
        float y0 = std::max(0.0f, top + r * 0.6f - len);
        // Turret dome the barrel sits in.
        float dome = gw * 1.25f;
        c.paint(circle(cx, top + r * 0.35f, dome), [=](float x, float y) {
            float d, s;
            sphereLight((x - cx) / dome, (y - top - r * 0.35f) / dome, d, s, 12);
            return shade(metal, 0.45f + 0.8f * d) + Rgb{1, 1, 1} * (s * 0.4f);
        });
        // Barrel, shaded as a vertical cylinder.
        c.paint(roundRect(cx - gw * 0.5f, y0, cx + gw * 0.5f, top + r, std::min(gw * 0.3f, 1.5f)),
                [=](float x, float) { return shade(metal, cylinder((x - (cx - gw * 0.5f)) / gw) * 0.95f); });
        // Muzzle ring.
        float ring = std::max(1.0f, h * 0.08f);
        // The ring sticks out 0.6 pixels on either side of the barrel. Its shading position then
        // leaves 0 to 1, which cylinder clamps.
        c.paint(roundRect(cx - gw * 0.5f - 0.6f, y0, cx + gw * 0.5f + 0.6f, y0 + ring, 0.5f),
                [=](float x, float) { return shade(metal * 1.25f, cylinder((x - (cx - gw * 0.5f)) / gw)); });
    };

    // Body: a capsule, silver in the middle with coloured end caps.
    Sdf body = capsule(r, top + r, w - r, top + r, r - 0.02f);
    Rgb capCol = kind == 6 ? Rgb{0.30f, 0.32f, 0.38f} : red;
    c.paint(body, [=](float x, float y) {
        float t = (y - top) / bh;
        float k = cylinder(t);
        bool cap = x < capLen || x > w - capLen;
        Rgb col = cap ? capCol : silver;
        // Rounded ends darken toward the tips.
        float end = std::min(x, w - x) / r;
        // Measured in radii from the nearer tip: 0.55 brightness at the tip, 0.775 at a quarter
        // radius and 1 at a full radius, so it joins the straight part without a step. The clamp
        // guards the root against x beyond the ends.
        if (end < 1) k *= 0.55f + 0.45f * std::sqrt(clamp01(end));
        col = shade(col, k);
        // Grooves where the caps meet the middle.
        float g = std::min(std::fabs(x - capLen), std::fabs(x - (w - capLen)));
        // Darkens a line reaching 0.9 pixels to each side of both cap boundaries.
        if (g < 0.9f) col = col * 0.45f;
        return col;
    });
    // Energy strips in the middle (one on the narrow bat, two on the wide one).
    int strips = kind == 2 ? 2 : 1;
    // The narrow bat uses a larger share of its width so that its strip stays about as long as the
    // others: 72 * 0.16 = 11.5 against 112 * 0.11 = 12.3.
    float stripW = std::max(3.0f, w * (kind == 3 ? 0.16f : 0.11f));
    for (int i = 0; i < strips; ++i) {
        float cx = strips == 1 ? w * 0.5f : w * (i == 0 ? 0.38f : 0.62f);
        if (launcher && kind != 6) cx = w * 0.5f;
        c.paint(roundRect(cx - stripW * 0.5f, top + bh * 0.36f, cx + stripW * 0.5f, top + bh * 0.66f, bh * 0.12f),
                [=](float x, float y) {
                    float t = (y - (top + bh * 0.36f)) / (bh * 0.3f);
                    float across = 1.0f - std::fabs((x - cx) / (stripW * 0.5f));
                    // Brightest slightly above the strip's middle, at t = 0.4. across is 1 at the
                    // centre and 0 at the ends; doubled and clamped, it only dims the outer
                    // halves.
                    return shade(glow, 0.8f + 0.5f * (1 - std::fabs(t - 0.4f)) * clamp01(across * 2));
                });
    }
    Rgb gunMetal{0.48f, 0.52f, 0.58f};
    if (kind == 4) gun(w * 0.5f, std::max(3.0f, h * 0.3f), top + r * 0.6f, gunMetal);
    if (kind == 5) {
        // The paired guns sit at 30% and 70% of the width and are slimmer than the single one,
        // 0.24 of the height instead of 0.3.
        gun(w * 0.3f, std::max(3.0f, h * 0.24f), top + r * 0.6f, gunMetal);
        gun(w * 0.7f, std::max(3.0f, h * 0.24f), top + r * 0.6f, gunMetal);
    }
    if (kind == 6) {
        // A big red launcher pod with three rocket heads poking out of the top.
        float cx = w * 0.5f, pw = w * 0.36f, podTop = top * 0.6f, podBottom = top + bh * 0.8f;
        float tipW = pw / 3.0f;
        for (int i = -1; i <= 1; ++i) {
            float tx = cx + i * tipW;
            // The heads reach one pixel below podTop; the pod is painted after them and hides
            // their base, leaving no gap.
            c.paint(polygon({{tx, 0.0f}, {tx + tipW * 0.42f, podTop + 1}, {tx - tipW * 0.42f, podTop + 1}}),
                    [=](float x, float y) {
                        Rgb col = y < podTop * 0.45f ? Rgb{0.95f, 0.2f, 0.12f} : Rgb{0.95f, 0.93f, 0.85f};
                        return shade(col, 0.7f + 0.6f * (1 - std::fabs(x - tx) / (tipW * 0.42f)));
                    });
        }
        c.paint(roundRect(cx - pw * 0.5f, podTop, cx + pw * 0.5f, podBottom, std::max(1.0f, h * 0.1f)),
                [=](float x, float y) {
                    Rgb col = shade(Rgb{0.88f, 0.10f, 0.08f}, cylinder((y - podTop) / (podBottom - podTop)));
                    // Dark slots between the tubes and a warning stripe along the bottom.
                    float slot = std::fabs(std::fmod(x - (cx - pw * 0.5f), tipW) - tipW) < 0.8f ? 0.55f : 1.0f;
                    // Replaces the red along the bottom with diagonal stripes: adding x and y
                    // makes them slant, and the parity of the division alternates yellow and
                    // black. At h = 20 the band is 2.8 high and each stripe spans 2.4 units of x +
                    // y.
                    if (y > podBottom - std::max(1.5f, h * 0.14f))
                        col = (static_cast<int>((x + y) / std::max(2.0f, h * 0.12f)) % 2) ? Rgb{0.95f, 0.8f, 0.1f}
                                                                                          : Rgb{0.12f, 0.1f, 0.08f};
                    return col * slot;
                });
    }
    return finishSprite(c, edge);
}

}  // namespace

void makePaddles(Output& out, const Mode& m) {
    // Widths by kind - 1: 2 is the wide bat, 3 the narrow one, and the launchers keep the normal
    // width. All share one height, so the weapons take their room from the body.
    const int refW[] = {112, 160, 72, 112, 112, 112};
    int h = m.px(20);
    for (int k = 1; k <= 6; ++k)
        out.writeBmp(pic(m, "paddle" + std::to_string(k) + ".bmp"), renderPaddle(k, m.px(refW[k - 1]), h));
}

namespace {

// Draws four animation frames side by side, each fw wide. Rocket and fins repeat unchanged; only
// the flame's length and sway differ, through flameLen and wobble. Parts must stay inside their
// own frame or they would show up in the next one.
Image renderMissileStrip(int kind, int fw, int fh) {
    Canvas c(fw * 4, fh);
    Rgb body = kind == 1 ? Rgb{0.25f, 0.52f, 1.0f} : (kind == 2 ? Rgb{0.28f, 0.86f, 0.34f} : Rgb{0.92f, 0.16f, 0.12f});
    const float flameLen[4] = {1.0f, 0.78f, 0.92f, 0.70f};
    const float wobble[4] = {0.0f, 0.35f, -0.3f, 0.15f};
    for (int f = 0; f < 4; ++f) {
        float ox = static_cast<float>(f * fw);
        float cx = ox + fw * 0.5f;
        float bw = fw * (kind == 3 ? 0.58f : 0.48f);
        // Splits the height into nose, body and flame: for fh = 32 the nose ends at 7.04 and the
        // body at 19.84.
        float noseEnd = fh * 0.22f, bodyEnd = fh * 0.62f;
        // Flame first, so the nozzle overlaps it.
        float fy0 = bodyEnd, fy1 = bodyEnd + (fh - bodyEnd - 0.5f) * flameLen[f];
        float fwid = bw * 0.5f;
        c.paint(
            [=](float x, float y) {
                float t = (y - fy0) / (fy1 - fy0);
                // The power below 1 keeps the flame wide for longer before it closes: halfway down
                // it still has 68% of its width. The extra 0.2 leaves the tip a little thickness.
                float half = fwid * std::pow(clamp01(1 - t), 0.55f) + 0.2f;
                // Sway grows with t, so the flame stays fixed at the nozzle and moves most at its
                // tip: 0.35 * 12 * 0.25 = 1.05 pixels in the second frame at fw = 12.
                float centre = cx + wobble[f] * t * fw * 0.25f;
                // Negative only where the point is within the width and between both ends; the
                // largest of the three terms decides.
                return std::max({std::fabs(x - centre) - half, fy0 - y, y - fy1});
            },
            [=](float x, float y) {
                float t = clamp01((y - fy0) / (fy1 - fy0));
                float core = 1 - clamp01(std::fabs(x - cx) / fwid);
                // The core term holds back the change to orange: on the axis the pale yellow lasts
                // until t = 0.25, at the sides it starts fading at once.
                Rgb col = mix(Rgb{1.0f, 0.98f, 0.75f}, Rgb{1.0f, 0.58f, 0.10f}, clamp01(t * 1.6f - core * 0.4f));
                return mix(col, Rgb{0.85f, 0.16f, 0.05f}, smoothstep(0.55f, 1.0f, t));
            });
        // Fins.
        Rgb fin = body * 0.6f;
        float finTop = fh * 0.44f;
        // The outer corner stops 0.3 inside the frame, as does the right fin's, so neither bleeds
        // into a neighbour. The right fin is darker because it faces away from the light.
        c.paint(polygon({{cx - bw * 0.45f, finTop}, {ox + 0.3f, bodyEnd + fh * 0.06f}, {cx - bw * 0.45f, bodyEnd}}),
                flat(fin));
        c.paint(
            polygon({{cx + bw * 0.45f, finTop}, {ox + fw - 0.3f, bodyEnd + fh * 0.06f}, {cx + bw * 0.45f, bodyEnd}}),
            flat(fin * 0.8f));
        // Body and nose.
        auto across = [=](float x) { return cylinder(clamp01((x - (cx - bw * 0.5f)) / bw)); };
        // Starts one pixel above noseEnd so that the nose, painted next, overlaps it and hides the
        // joint.
        c.paint(roundRect(cx - bw * 0.5f, noseEnd - 1, cx + bw * 0.5f, bodyEnd, std::min(1.0f, bw * 0.2f)),
                [=](float x, float y) {
                    Rgb col = body;
                    if (kind == 3 && std::fabs(y - fh * 0.42f) < fh * 0.04f) col = Rgb{0.95f, 0.95f, 0.95f};
                    return shade(col, across(x));
                });
        c.paint(polygon({{cx, 0.3f}, {cx + bw * 0.5f, noseEnd}, {cx - bw * 0.5f, noseEnd}}), [=](float x, float) {
            return shade(Rgb{0.92f, 0.92f, 0.96f}, across(x));
        });
        c.paint(roundRect(cx - bw * 0.38f, bodyEnd - 0.5f, cx + bw * 0.38f, bodyEnd + fh * 0.04f, 0.3f),
                flat(Rgb{0.30f, 0.30f, 0.34f}));
    }
    return finishSprite(c, Rgb{0.2f, 0.08f, 0.06f});
}

// A pointing hand laid out on a 24-unit grid and scaled by k. hot is the column of the hot spot.
// pressed changes colours only, never the outline, so the picture does not jump on a click.
Image renderCursor(int size, int hot, bool pressed) {
    Canvas c(size, size);
    float k = size / 24.0f;
    float fx = hot + 0.5f;  // finger axis; the fingertip's top pixel is the hot spot
    float fr = std::max(1.6f, 2.7f * k);
    // The upper centre lies one radius down, so the fingertip just touches row 0.
    Sdf finger = capsule(fx, fr, fx, 13.0f * k, fr);
    // The right side is limited to half a pixel inside the image, in case the scaled palm would
    // reach past it.
    Sdf palm = roundRect(fx - fr, 10.5f * k, std::min(size - 0.5f, fx + 12.0f * k), 23.5f * k, 3.2f * k);
    Sdf knuckles = unite(capsule(fx + 4.9f * k, 11.2f * k, fx + 4.9f * k, 13.5f * k, 2.3f * k),
                         capsule(fx + 9.2f * k, 12.0f * k, fx + 9.2f * k, 14.0f * k, 2.3f * k));
    Sdf thumb = capsule(fx - fr + 0.6f * k, 18.5f * k, fx - 7.4f * k, 13.8f * k, 2.3f * k);
    Sdf hand = unite(unite(finger, palm), unite(knuckles, thumb));
    Rgb ink{0.07f, 0.07f, 0.16f};
    Rgb skin = pressed ? Rgb{0.80f, 0.80f, 0.76f} : Rgb{1.0f, 0.99f, 0.94f};
    Rgb shadow = pressed ? Rgb{0.55f, 0.56f, 0.62f} : Rgb{0.76f, 0.79f, 0.88f};
    float line = std::max(1.0f, 1.15f * k);
    c.paint(hand, flat(ink));
    // The whole hand is first filled with ink, then covered by a copy shrunk by line, which leaves
    // an even outline. Shrinking the union rather than its parts keeps lines from appearing where
    // they join; the creases are added afterwards.
    c.paint(inset(hand, line), [=](float x, float y) {
        float t = clamp01((x - fx) / (12.0f * k) * 0.6f + (y / size) * 0.5f);
        Rgb col = mix(skin, shadow, t * t);
        if (pressed && y < 6.0f * k) col = col * 0.82f;  // the pressed fingertip
        return col;
    });
    // Creases between the folded fingers.
    for (float gx : {fx + fr + 0.3f * k, fx + 7.1f * k})
        c.paint(capsule(gx, 11.5f * k, gx, 15.5f * k, std::max(0.45f, 0.5f * k)), flat(ink), 0.9f);
    return finishSprite(c, ink);
}

}  // namespace

void makeMissiles(Output& out, const Mode& m) {
    // The size is that of one frame; the written strip is four times as wide.
    for (int k = 1; k <= 3; ++k)
        out.writeBmp(pic(m, "missile" + std::to_string(k) + ".bmp"), renderMissileStrip(k, m.px(12), m.px(32)));
}

void makeCursors(Output& out, const Mode& m) {
    // Both cursors share size and hot, so the hot spot stays on the same column when they are
    // swapped.
    int size = m.px(24), hot = m.px(10);
    out.writeBmp(pic(m, "cursorup.bmp"), renderCursor(size, hot, false));
    out.writeBmp(pic(m, "cursordown.bmp"), renderCursor(size, hot, true));
}

}  // namespace assetgen
