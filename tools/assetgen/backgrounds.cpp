// The six backgrounds of the play field.
#include <algorithm>
#include <cmath>
#include <string>

#include "assetgen.h"
#include "noise.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// The fractional part, in 0..1 for negative values as well: -0.25 gives 0.75. tealTiles needs
// this, since its u - v is negative over half the picture.
float fract(float v) { return v - std::floor(v); }

// Adds soft round stars; positions are in units of the picture so every mode shows the same sky.
void addStars(Canvas& c, std::uint64_t seed, int count, float minR, float maxR, float minB, float maxB, bool flares) {
    // Each star takes the same number of random values in the same order, whatever the size. An
    // extra draw, or one that depended on the size, would move the stars that follow and make the
    // modes differ.
    Rng rng(seed);
    int size = c.width();
    for (int i = 0; i < count; ++i) {
        float u = rng.uniform(), v = rng.uniform();
        // Radii are given for a picture 768 pixels high, so a radius of 1.2 becomes 0.75 at 480.
        float radius = rng.range(minR, maxR) * size / 768.0f;
        float bright = rng.range(minB, maxB);
        float hue = rng.uniform();
        // About 30% of the stars are bluish, 55% white and 15% warm.
        Rgb col = hue < 0.3f ? Rgb{0.75f, 0.85f, 1.0f} : (hue < 0.85f ? Rgb{1, 1, 1} : Rgb{1.0f, 0.88f, 0.7f});
        float cx = u * size, cy = v * size;
        float reach = std::max(1.5f, radius * 3.0f) + (flares ? radius * 8 : 0);
        for (int y = static_cast<int>(cy - reach); y <= static_cast<int>(cy + reach); ++y)
            for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x) {
                // The box around a star near the border reaches outside the picture.
                if (x < 0 || y < 0 || x >= size || y >= size) continue;
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                // A star is never drawn narrower than 0.55 pixels, or it could fall between pixel
                // centres and vanish; it is dimmed in proportion instead. A radius of 0.35 keeps
                // 0.35 / 0.55, about 64%, of its brightness.
                float r = std::max(radius, 0.55f);
                float glow = std::exp(-(dx * dx + dy * dy) / (r * r)) * bright * std::min(1.0f, radius / 0.55f);
                if (flares) {
                    float len = radius * 8;
                    // The horizontal arm of the flare: thin across, fading evenly to nothing 8
                    // radii from the centre. The next line does the same vertically.
                    glow += bright * 0.5f * std::exp(-dy * dy / 0.5f) * std::max(0.0f, 1 - std::fabs(dx) / len);
                    glow += bright * 0.5f * std::exp(-dx * dx / 0.5f) * std::max(0.0f, 1 - std::fabs(dy) / len);
                }
                if (glow > 0.003f) {
                    Rgb base = c.color(x, y);
                    c.set(x, y, base + col * glow);
                }
            }
    }
}

// The band runs along u + 0.6 v = 0.85, from u = 0.85 at the top to u = 0.25 at the bottom.
// Squaring the noise breaks it into patches.
Rgb starfield(float u, float v) {
    Rgb top{0.015f, 0.02f, 0.07f}, bottom{0.035f, 0.02f, 0.10f};
    Rgb col = mix(top, bottom, v);
    // A faint milky band across the sky.
    float band = std::exp(-std::pow((u + v * 0.6f - 0.85f) * 3.2f, 2.0f));
    float n = fbm(u * 6, v * 6, 5, 11);
    col = col + Rgb{0.10f, 0.10f, 0.22f} * (band * n * n * 1.3f);
    return col;
}

// Takes the size as well as the position because lines and nodes are measured in pixels: they stay
// equally thin while the cells shrink from 64 pixels at 768 to 40 at 480.
Rgb blueGrid(float u, float v, int size) {
    Rgb col = mix(Rgb{0.05f, 0.13f, 0.32f}, Rgb{0.015f, 0.035f, 0.12f}, std::pow(v, 0.8f));
    float cells = 12.0f;
    auto lineDist = [&](float t) {
        float f = fract(t * cells);
        return std::min(f, 1 - f) * size / cells;  // pixels to the nearest line
    };
    float dx = lineDist(u), dy = lineDist(v);
    float d = std::min(dx, dy);
    // A sharp core that is gone 1.1 pixels from the line, plus a faint glow that reaches further.
    float line = clamp01(1.0f - d / 1.1f) * 0.55f + std::exp(-d * 0.35f) * 0.12f;
    float node = std::exp(-(dx * dx + dy * dy) / 12.0f);
    col = col + Rgb{0.10f, 0.28f, 0.55f} * (line * 0.45f) + Rgb{0.3f, 0.6f, 1.0f} * (node * 0.35f);
    // Darkens away from a point slightly above the middle; the bottom corners keep about 54% of
    // their brightness.
    float vig = 1.0f - 0.45f * std::pow(std::hypot(u - 0.5f, v - 0.4f) * 1.3f, 2.0f);
    return col * std::max(0.4f, vig);
}

// Noise bent by noise: q displaces the point at which r is sampled, and r displaces the point for
// f, which gives swirls instead of round blobs. The constant offsets and separate seeds keep the
// two components of each displacement from being alike.
Rgb nebula(float u, float v) {
    float px = u * 3.0f, py = v * 3.0f;
    float qx = fbm(px, py, 4, 21), qy = fbm(px + 5.2f, py + 1.3f, 4, 22);
    float rx = fbm(px + 4 * qx + 1.7f, py + 4 * qy + 9.2f, 4, 23);
    float ry = fbm(px + 4 * qx + 8.3f, py + 4 * qy + 2.8f, 4, 24);
    float f = fbm(px + 3.5f * rx, py + 3.5f * ry, 5, 25);
    Rgb col = mix(Rgb{0.03f, 0.01f, 0.07f}, Rgb{0.30f, 0.06f, 0.40f}, clamp01(f * f * 2.2f));
    col = mix(col, Rgb{0.12f, 0.16f, 0.45f}, clamp01(qx * qx * 0.9f));
    col = mix(col, Rgb{0.62f, 0.30f, 0.66f}, clamp01((rx - 0.55f) * 2.2f) * 0.55f);
    float dark = smoothstep(0.2f, 0.75f, f);
    return col * (0.35f + 0.65f * dark) * 0.85f;
}

Rgb greenHex(float u, float v, int size) {
    // Pointy-top hexagons with axial coordinates; R is the circumradius in picture units.
    const float R = 1.0f / 13.0f;
    float x = u / R, y = v / R;
    float q = (std::sqrt(3.0f) / 3 * x - y / 3), r = 2.0f / 3 * y;
    // Cube rounding to find the hexagon centre.
    float cx = q, cz = r, cy = -q - r;
    float rx = std::round(cx), ry = std::round(cy), rz = std::round(cz);
    float ex = std::fabs(rx - cx), ey = std::fabs(ry - cy), ez = std::fabs(rz - cz);
    // Rounded separately, the three coordinates may no longer add up to 0, so the one with the
    // largest error is recomputed from the other two. For (0.45, -0.85, 0.4) rounding gives (0,
    // -1, 0); the first is furthest off and becomes 1, giving the valid cell (1, -1, 0).
    if (ex > ey && ex > ez) rx = -ry - rz;
    else if (ey > ez) ry = -rx - rz;
    else rz = -rx - ry;
    // The inverse of the conversion to q and r above, applied to the rounded cell to get its
    // centre.
    float hx = std::sqrt(3.0f) * (rx + rz / 2), hy = 1.5f * rz;
    float lx = x - hx, ly = y - hy;  // position inside the hexagon, circumradius 1
    // Distance to the hexagon edge (apothem sqrt(3)/2).
    float ax = std::fabs(lx), ay = std::fabs(ly);
    // About 0.866 at the centre of the cell, falling to 0 on its edge.
    float edge = std::sqrt(3.0f) / 2 - std::max(ax, ax * 0.5f + ay * std::sqrt(3.0f) / 2);
    float edgePx = edge * R * size;
    float cell = hash2(static_cast<int>(rx), static_cast<int>(rz), 41);
    Rgb face = Rgb{0.02f, 0.09f, 0.045f} + Rgb{0.01f, 0.05f, 0.02f} * cell;
    // Light falls from the top left: faces tilt slightly.
    face = face * (1.0f + (-lx * 0.12f - ly * 0.18f));
    // A thin line just inside the edge, brightest 1.6 pixels in and gone at 0.3 and 2.9, in every
    // mode.
    float rim = clamp01(1.0f - std::fabs(edgePx - 1.6f) / 1.3f);
    float glow = std::exp(-std::max(0.0f, edgePx) * 0.25f);
    Rgb col = face + Rgb{0.05f, 0.30f, 0.12f} * (rim * 0.55f) + Rgb{0.02f, 0.14f, 0.06f} * (glow * 0.5f);
    float shade = 0.75f + 0.25f * (1.0f - v);
    return col * shade;
}

Rgb redWaves(float u, float v, int size) {
    Rgb col{0.06f, 0.01f, 0.015f};
    const int layers = 9;
    // The layers are painted from the top of the picture downwards, and each one replaces the
    // colour wherever the pixel lies below its crest. The last layer that reaches a pixel wins, so
    // the order of the loop decides what is in front.
    for (int i = 0; i < layers; ++i) {
        float t = static_cast<float>(i) / (layers - 1);
        float base = -0.05f + t * 1.05f;
        float crest = base + 0.045f * std::sin(u * 2 * kPi * (1.2f + 0.35f * i) + i * 1.7f) +
                      0.02f * std::sin(u * 2 * kPi * (3.1f + 0.2f * i) + i * 0.9f);
        if (v < crest) continue;
        Rgb layer = mix(Rgb{0.15f, 0.02f, 0.03f}, Rgb{0.42f, 0.14f, 0.035f}, t);
        float depth = (v - crest) * size;  // pixels below this wave's crest
        // Fades from full light at the crest to 45% at a depth of 12% of the picture, about 92
        // pixels at 768.
        float light = 1.0f - clamp01(depth / (size * 0.12f)) * 0.55f;
        col = layer * light;
        col = col + Rgb{0.55f, 0.30f, 0.08f} * (std::exp(-depth * 0.45f) * 0.4f);
    }
    return col;
}

Rgb tealTiles(float u, float v, int size) {
    float cells = 9.0f;
    // Rotate by 45 degrees so the tiles stand as diamonds.
    float a = (u + v) * cells / std::sqrt(2.0f), b = (u - v) * cells / std::sqrt(2.0f);
    float fa = fract(a), fb = fract(b);
    float ia = std::floor(a), ib = std::floor(b);
    float tile = size / cells;  // pixels per tile across either diagonal axis
    float da = std::min(fa, 1 - fa) * tile, db = std::min(fb, 1 - fb) * tile;
    float var = hash2(static_cast<int>(ia), static_cast<int>(ib), 61);
    Rgb face = Rgb{0.02f, 0.13f, 0.15f} + Rgb{0.01f, 0.05f, 0.05f} * var;
    float bevel = std::max(1.5f, tile * 0.06f);
    Rgb col = face;
    // Which edge is nearest decides whether the bevel catches the light (top-left) or not.
    float d = std::min(da, db);
    if (d < bevel) {
        // The low side of a faces up and left, the high side of b up and right, so the two upper
        // edges of a diamond are lit and the two lower ones darkened.
        bool lit = (da < db) ? (fa < 0.5f) : (fb > 0.5f);
        col = lit ? shade(face, 1.9f) : face * 0.45f;
    }
    // Comes after the bevel so that the dark joint covers its outermost 0.8 pixels.
    if (d < 0.8f) col = Rgb{0.01f, 0.04f, 0.05f};
    float sheen = 0.85f + 0.3f * (1.0f - v) * (1.0f - u * 0.5f);
    return col * sheen;
}

}  // namespace

// Pictures 1 to 5 have their own case and any other number gives the teal tiles. Where there are
// stars, the fill must come first: addStars adds light to what is already on the canvas, and a
// later fill would wipe it out.
Image renderBackground(int which, int size) {
    Canvas c(size, size);
    float inv = 1.0f / static_cast<float>(size);
    switch (which) {
        case 1:
            c.fillAll([&](float x, float y) { return starfield(x * inv, y * inv); });
            addStars(c, 101, 900, 0.35f, 0.7f, 0.25f, 0.7f, false);
            addStars(c, 102, 160, 0.7f, 1.2f, 0.5f, 0.9f, false);
            addStars(c, 103, 14, 1.0f, 1.5f, 0.8f, 1.0f, true);
            break;
        case 2: c.fillAll([&](float x, float y) { return blueGrid(x * inv, y * inv, size); }); break;
        case 3:
            c.fillAll([&](float x, float y) { return nebula(x * inv, y * inv); });
            addStars(c, 301, 350, 0.35f, 0.7f, 0.2f, 0.6f, false);
            addStars(c, 302, 8, 0.9f, 1.3f, 0.7f, 0.9f, true);
            break;
        case 4: c.fillAll([&](float x, float y) { return greenHex(x * inv, y * inv, size); }); break;
        case 5: c.fillAll([&](float x, float y) { return redWaves(x * inv, y * inv, size); }); break;
        default: c.fillAll([&](float x, float y) { return tealTiles(x * inv, y * inv, size); }); break;
    }
    return finishOpaque(c);
}

void makeBackgrounds(Output& out, const Mode& m) {
    // The pictures are square, as wide as the mode is high: 768 by 768 for the 1024x768 mode.
    // Number 6 is the one that reaches the default case.
    for (int i = 1; i <= 6; ++i)
        out.writeBmp(std::string("graphics/") + m.dir + "/background" + std::to_string(i) + ".bmp",
                     renderBackground(i, m.height));
}

}  // namespace assetgen
