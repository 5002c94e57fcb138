// The game's icon at every size, in PNG and SVG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "assetgen.h"
#include "png.h"

namespace assetgen {

namespace {

// Draws one picture, a tile with bricks, a ball and a bat, both as pixels and as vector shapes.
// sceneFor picks the layout in 512-unit coordinates; renderIcon scales it, snaps edges to whole
// pixels and paints back to front on a Canvas, while iconSvg writes the large layout unsnapped,
// with gradient stops sampled from the same shading functions. brickLook, trailOutline and the
// colour constants feed both, so a change there reaches both. The bevel, cap and strip proportions
// are written out in each and must be changed together. makeIcons and makeWindowIcon encode the
// results and hand them to Output.
constexpr const char* kAppId = "io.github.zorblix.Zorblix";
// Detail grows with these sizes: up to 32 the small plan is used, 48 gets the wall of two rows, 64
// adds the ball's trail and 128 the grid.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr float kUnits = 512.0f;  // the picture is laid out on a 512-unit square

// The deep blue of the game's grid background, lighter at the top.
const Rgb kTileTop{0.05f, 0.13f, 0.32f}, kTileBottom{0.015f, 0.035f, 0.12f};
// A lit edge keeps the dark tile apart from a dark menu.
const Rgb kTileRim{0.26f, 0.40f, 0.72f};
const Rgb kGridLine{0.16f, 0.32f, 0.66f};
constexpr float kBrickGap = 6;  // units between neighbouring bricks, at least a pixel

// A brick's cell; neighbours share edges, and the gap is taken off the right and bottom only when
// drawing. kind picks the colour through brickColour.
struct BrickSpot {
    float x0, y0, x1, y1;
    int kind;
};

// What the icon shows, in units.
struct Scene {
    float inset, radius, rim;  // the tile
    std::vector<BrickSpot> bricks;
    float ballX, ballY, ballR;
    float batX0, batY0, batX1, batY1;
    bool detailed;  // gaps between the bricks, the ball's trail, the bat's strip (and a grid when large)
};

// Small icons get fewer, bigger shapes on a whole-pixel plan of a 16-pixel icon (32 units a
// pixel); larger ones a wall of two rows with the brick the ball just broke missing.
Scene sceneFor(int size) {
    Scene s;
    if (size <= 32) {
        s.inset = 0;
        s.radius = 96;
        s.rim = 32;
        // At 16 pixels a unit edge divides by 32, so the first brick covers x 2 to 6 and y 3 to 6.
        // The bricks touch, as there is no gap in this plan.
        s.bricks = {{64, 96, 192, 192, 1}, {192, 96, 320, 192, 3}, {320, 96, 448, 192, 5}};
        s.ballX = 288, s.ballY = 288, s.ballR = 64;
        s.batX0 = 128, s.batY0 = 384, s.batX1 = 384, s.batY1 = 448;
        s.detailed = false;
        return s;
    }
    s.inset = 16;
    s.radius = 96;
    s.rim = 8;
    // 0 leaves a hole. It falls at x 256 to 360, whose middle, 308, is also the ball's x, so the
    // ball hangs straight below the brick it broke.
    const int kinds[2][4] = {{1, 2, 3, 4}, {5, 6, 0, 8}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            if (kinds[row][col]) {
                float x0 = 48 + col * 104.0f, y0 = 80 + row * 52.0f;
                s.bricks.push_back({x0, y0, x0 + 104, y0 + 52, kinds[row][col]});
            }
    s.ballX = 308, s.ballY = 264, s.ballR = 40;
    s.batX0 = 136, s.batY0 = 384, s.batX1 = 376, s.batY1 = 428;
    s.detailed = true;
    return s;
}

// Clamping keeps each component to two hex digits, so the text is seven characters and the
// terminator just fills the buffer. kTileTop, for example, gives #0d2152.
std::string hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(clamp01(c.r) * 255)),
                  static_cast<int>(std::lround(clamp01(c.g) * 255)), static_cast<int>(std::lround(clamp01(c.b) * 255)));
    return buf;
}

// The brick's bevelled look in a few colours: lit top and left, shadowed bottom and right, and
// a body that darkens downwards under a gloss.
struct BrickLook {
    Rgb lit, dark, top, bottom;
};
// The lit edge goes through shade, which lifts bright colours toward white rather than clipping a
// channel; the darker edge is a plain halving. The 22% of white in the top colour makes the gloss.
BrickLook brickLook(int kind) {
    Rgb base = brickColour(kind);
    return {shade(base, 1.5f), base * 0.5f, mix(shade(base, 1.1f), Rgb{1, 1, 1}, 0.22f), shade(base, 0.82f)};
}

// The ball's trail: a tapering streak back toward the bat, fading as it goes.
constexpr float kTrailDir[2] = {-0.45f, 0.89f};
constexpr float kTrailLength = 3.4f, kTrailTail = 0.2f, kTrailOpacity = 0.5f;  // in ball radii
const Rgb kTrailColour{0.55f, 0.70f, 1.0f};

// Four corners in order around the streak, as polygon needs. The direction is close to unit
// length, so turning it by 90 degrees gives a usable normal without normalising. For the large
// ball (308, 264) with R 40 the tail's middle lies at about (246.8, 385), right at the bat's top
// edge of 384, narrowing from 36 to 8 units on each side.
std::vector<std::pair<float, float>> trailOutline(float bx, float by, float R) {
    const float ex = bx + kTrailDir[0] * R * kTrailLength, ey = by + kTrailDir[1] * R * kTrailLength;
    const float nx = -kTrailDir[1], ny = kTrailDir[0];
    const float head = R * 0.9f, tail = R * kTrailTail;
    return {{bx + nx * head, by + ny * head},
            {ex + nx * tail, ey + ny * tail},
            {ex - nx * tail, ey - ny * tail},
            {bx - nx * head, by - ny * head}};
}

ImageRgba renderIcon(int size) {
    const Scene s = sceneFor(size);
    const float k = size / kUnits;
    // Rounds a unit coordinate to a pixel edge, so straight sides cover whole pixels and do not
    // blur. At size 48, 80 units are 7.5 pixels and become 8.
    auto snap = [k](float units) { return std::round(units * k); };
    Canvas c(size, size);

    // Tile, with a rim of at least a pixel.
    const float t0 = snap(s.inset), t1 = size - snap(s.inset), rad = s.radius * k;
    const float rim = std::max(1.0f, snap(s.rim));
    // The rim is what stays visible of this full tile once the inner one is painted over it. The
    // inner radius shrinks by the rim's width so that both corners keep the same centre.
    c.paint(roundRect(t0, t0, t1, t1, rad), flat(kTileRim));
    const bool grid = s.detailed && size >= 128;
    c.paint(roundRect(t0 + rim, t0 + rim, t1 - rim, t1 - rim, std::max(0.5f, rad - rim)), [=](float x, float y) {
        Rgb col = mix(kTileTop, kTileBottom, std::pow(clamp01((y - t0) / (t1 - t0)), 0.8f));
        if (grid) {
            float gx = std::fmod(x / k, 64.0f), gy = std::fmod(y / k, 64.0f);
            // Distance in pixels to the nearest grid line, vertical or horizontal. The line fades
            // out over 1.2 units but at least 0.7 pixel, so at 128, where 1.2 units are only 0.3
            // pixel, it does not break up.
            float d = std::min({gx, 64 - gx, gy, 64 - gy}) * k;
            col = mix(col, kGridLine, clamp01(1.0f - d / std::max(0.7f, 1.2f * k)) * 0.35f);
        }
        return col;
    });

    for (const BrickSpot& b : s.bricks) {
        const BrickLook look = brickLook(b.kind);
        // Neighbours snap the same shared edge to the same pixel, and the gap is then subtracted,
        // so it has the same width between all bricks of a size. At 48 pixels, 6 units round to 1.
        const float x0 = snap(b.x0), y0 = snap(b.y0), gap = s.detailed ? std::max(1.0f, snap(kBrickGap)) : 0.0f;
        const float x1 = snap(b.x1) - gap, y1 = snap(b.y1) - gap;
        const float bevel = std::max(1.0f, std::round((y1 - y0) * 0.12f));
        c.paint(roundRect(x0, y0, x1, y1, 0.0f), [=](float x, float y) {
            float dl = x - x0, dt = y - y0, dr = x1 - x, db = y1 - y;
            if (std::min({dl, dt, dr, db}) < bevel) {
                // Distances are cut to whole pixels before they are compared, so the two sides
                // meet in a clean diagonal step. A pixel in the top right corner is 0 from both
                // top and right; the tie counts as lit.
                auto whole = [](float v) { return static_cast<int>(v); };
                return bevelLit(whole(dl), whole(dt), whole(dr), whole(db)) ? look.lit : look.dark;
            }
            // The body gradient starts below the bevel. The lower bound of 1 keeps the divisor
            // from reaching zero in a brick that is all bevel.
            float t = clamp01((y - y0 - bevel) / std::max(1.0f, y1 - y0 - 2 * bevel));
            return mix(look.top, look.bottom, t);
        });
    }

    // A disc of whole-pixel width, on pixel edges, stays crisp at the small sizes.
    const float R = std::max(1.5f, std::round(2 * s.ballR * k) * 0.5f);
    const float bx = std::round(s.ballX * k - R) + R, by = std::round(s.ballY * k - R) + R;
    if (s.detailed && size >= 64) {
        // The trail goes through a mask because its strength varies from pixel to pixel, and paint
        // takes just one opacity for a whole shape. It has to come before the ball, which covers
        // its wide end.
        Mask trail = shapeMask(size, size, polygon(trailOutline(bx, by, R)));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // How far the pixel centre lies along the trail, 0 at the ball's centre and 1 at
                // the tail. Halfway the coverage is scaled by 0.25; pixels behind the start clamp
                // to the full 0.5.
                float along = ((x + 0.5f - bx) * kTrailDir[0] + (y + 0.5f - by) * kTrailDir[1]) / (R * kTrailLength);
                trail.ref(x, y) *= kTrailOpacity * (1.0f - clamp01(along));
            }
        c.paintMask(trail, 0, 0, flat(kTrailColour));
    }
    c.paint(circle(bx, by, R), ballShader(1, bx, by, R));

    const float px0 = snap(s.batX0), py0 = snap(s.batY0), px1 = snap(s.batX1), py1 = snap(s.batY1);
    const float bh = py1 - py0, r = bh * 0.5f, bw = px1 - px0;
    // A cap must be longer than the rounded end, whose length is r, or the silver would run into
    // the curve. In iconSvg the same length is written as 0.95 of the height.
    const float capLen = std::max(r * 1.9f, bw * 0.15f);
    // Below 8 pixels of height the dark seams between caps and silver would take too much of the
    // bat. At 64 the bat is 6 high and has none; at 128 it is 11 high and gets them.
    const bool grooves = bh >= 8;
    c.paint(capsule(px0 + r, py0 + r, px1 - r, py0 + r, r), [=](float x, float y) {
        float shine = cylinder((y - py0) / bh);
        float end = std::min(x - px0, px1 - x) / r;
        // Darkens the rounded ends along a circular-looking curve: 55% of the shine at the very
        // tip, 77.5% a quarter radius in, all of it from one radius on.
        if (end < 1) shine *= 0.55f + 0.45f * std::sqrt(clamp01(end));
        bool cap = x < px0 + capLen || x > px1 - capLen;
        Rgb col = shade(cap ? kPaddleRed : kPaddleSilver, shine);
        if (grooves && std::min(std::fabs(x - px0 - capLen), std::fabs(x - px1 + capLen)) < 0.9f) col = col * 0.45f;
        return col;
    });
    if (s.detailed) {
        const float cx = (px0 + px1) * 0.5f, sw = std::max(2.0f, bw * 0.11f);
        const float sy0 = py0 + bh * 0.36f, sy1 = py0 + bh * 0.66f;
        c.paint(roundRect(cx - sw * 0.5f, sy0, cx + sw * 0.5f, sy1, bh * 0.12f), [=](float x, float y) {
            // The glow is brightest at 40% of the strip's height and holds over the middle half of
            // its width, then falls off to both sides. Brightness runs from 0.8 to 1.3.
            float t = (y - sy0) / (sy1 - sy0), across = 1.0f - std::fabs((x - cx) / (sw * 0.5f));
            return shade(kPaddleGlow, 0.8f + 0.5f * (1 - std::fabs(t - 0.4f)) * clamp01(across * 2));
        });
    }
    return finishRgba(c);
}

// The same picture as the large icons, as shapes and gradients.
std::string iconSvg() {
    // At this size one unit is one pixel, so the scene's numbers go into the SVG unchanged. It is
    // the detailed plan, hence the trail, gaps and strip below are written without testing for it.
    const Scene s = sceneFor(static_cast<int>(kUnits));
    std::string out;
    auto add = [&out](const std::string& line) { out += line + "\n"; };
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return std::string(buf);
    };
    add(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    add(R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)");
    add("  <defs>");
    add(R"(    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">)");
    add("      <stop offset=\"0\" stop-color=\"" + hex(kTileTop) + "\"/>");
    add("      <stop offset=\"1\" stop-color=\"" + hex(kTileBottom) + "\"/>");
    add("    </linearGradient>");
    for (const BrickSpot& b : s.bricks) {
        BrickLook look = brickLook(b.kind);
        // The id comes from the kind, which works because no kind occurs twice in the large scene.
        // Two bricks of one kind would write the same id twice.
        add("    <linearGradient id=\"brick" + std::to_string(b.kind) + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">");
        add("      <stop offset=\"0\" stop-color=\"" + hex(look.top) + "\"/>");
        add("      <stop offset=\"1\" stop-color=\"" + hex(look.bottom) + "\"/>");
        add("    </linearGradient>");
    }
    // The ball's shading sampled from its highlight straight down to its rim, through the
    // reflection in its lower half.
    const float fx = -0.25f, fy = -0.33f, rimY = std::sqrt(1 - fx * fx);
    add("    <radialGradient id=\"ball\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\" fx=\"" + num(0.5f + fx * 0.5f) + "\" fy=\"" +
        num(0.5f + fy * 0.5f) + "\">");
    // A unit ball at the origin, so the sample points can be given in radii. The gradient repeats
    // this single line of samples in all directions around the highlight.
    const Shader ball = ballShader(1, 0, 0, 1);
    for (float t : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f})
        add("      <stop offset=\"" + num(t) + "\" stop-color=\"" + hex(ball(fx, mixf(fy, rimY, t))) + "\"/>");
    add("    </radialGradient>");
    // Scene coordinates are needed here because the fade follows the slanted axis of the trail;
    // the ends are the ball's centre and the tail's middle, as in renderIcon.
    add("    <linearGradient id=\"trail\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(s.ballX) + "\" y1=\"" +
        num(s.ballY) + "\" x2=\"" + num(s.ballX + kTrailDir[0] * s.ballR * kTrailLength) + "\" y2=\"" +
        num(s.ballY + kTrailDir[1] * s.ballR * kTrailLength) + "\">");
    add("      <stop offset=\"0\" stop-color=\"" + hex(kTrailColour) + "\" stop-opacity=\"" + num(kTrailOpacity) +
        "\"/>");
    add("      <stop offset=\"1\" stop-color=\"" + hex(kTrailColour) + "\" stop-opacity=\"0\"/>");
    add("    </linearGradient>");
    add(R"(    <linearGradient id="metal" x1="0" y1="0" x2="0" y2="1">)");
    for (float t : {0.0f, 0.16f, 0.32f, 0.62f, 0.88f, 1.0f})
        add("      <stop offset=\"" + num(t) + "\" stop-color=\"" + hex(shade(kPaddleSilver, cylinder(t))) + "\"/>");
    add("    </linearGradient>");
    add(R"(    <linearGradient id="caps" x1="0" y1="0" x2="0" y2="1">)");
    for (float t : {0.0f, 0.16f, 0.32f, 0.62f, 0.88f, 1.0f})
        add("      <stop offset=\"" + num(t) + "\" stop-color=\"" + hex(shade(kPaddleRed, cylinder(t))) + "\"/>");
    add("    </linearGradient>");
    const float bh = s.batY1 - s.batY0, bw = s.batX1 - s.batX0, capLen = std::max(bh * 0.95f, bw * 0.15f);
    // A radius of half the height turns the rectangle into the capsule shape, so the cap and metal
    // rectangles can be drawn square and get their round ends from this clip.
    add("    <clipPath id=\"bat\"><rect x=\"" + num(s.batX0) + "\" y=\"" + num(s.batY0) + "\" width=\"" + num(bw) +
        "\" height=\"" + num(bh) + "\" rx=\"" + num(bh / 2) + "\"/></clipPath>");
    const float size = kUnits - 2 * s.inset;
    add("    <clipPath id=\"inner\"><rect x=\"" + num(s.inset + s.rim) + "\" y=\"" + num(s.inset + s.rim) +
        "\" width=\"" + num(size - 2 * s.rim) + "\" height=\"" + num(size - 2 * s.rim) + "\" rx=\"" +
        num(s.radius - s.rim) + "\"/></clipPath>");
    add("  </defs>");

    add("  <rect x=\"" + num(s.inset) + "\" y=\"" + num(s.inset) + "\" width=\"" + num(size) + "\" height=\"" +
        num(size) + "\" rx=\"" + num(s.radius) + "\" fill=\"" + hex(kTileRim) + "\"/>");
    add("  <rect x=\"" + num(s.inset + s.rim) + "\" y=\"" + num(s.inset + s.rim) + "\" width=\"" +
        num(size - 2 * s.rim) + "\" height=\"" + num(size - 2 * s.rim) + "\" rx=\"" + num(s.radius - s.rim) +
        "\" fill=\"url(#tile)\"/>");
    // The lines run across the whole picture and are cut off by the inner tile's outline, which
    // keeps them off the rim and the rounded corners.
    add("  <g clip-path=\"url(#inner)\" stroke=\"" + hex(kGridLine) + "\" stroke-opacity=\"0.35\" stroke-width=\"2\">");
    for (int g = 64; g < 512; g += 64) {
        const std::string at = std::to_string(g);
        add("    <line x1=\"" + at + "\" y1=\"0\" x2=\"" + at + "\" y2=\"512\"/>");
        add("    <line x1=\"0\" y1=\"" + at + "\" x2=\"512\" y2=\"" + at + "\"/>");
    }
    add("  </g>");

    for (const BrickSpot& b : s.bricks) {
        BrickLook look = brickLook(b.kind);
        const float x0 = b.x0, y0 = b.y0, x1 = b.x1 - kBrickGap, y1 = b.y1 - kBrickGap,
                    bev = std::round((y1 - y0) * 0.12f);
        // Three layers make the bevel: the dark rectangle, the lit polygon over its top and left,
        // then the body. The first brick is 98 by 46 units with a bevel of 6, so its body is 86 by
        // 34.
        add("  <rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(x1 - x0) + "\" height=\"" +
            num(y1 - y0) + "\" fill=\"" + hex(look.dark) + "\"/>");
        // The long edge from the upper right to the lower left inner corner cuts through the body,
        // which is drawn next and hides it. Only the mitred top and left strips stay visible.
        add("  <polygon points=\"" + num(x0) + "," + num(y0) + " " + num(x1) + "," + num(y0) + " " + num(x1 - bev) +
            "," + num(y0 + bev) + " " + num(x0 + bev) + "," + num(y1 - bev) + " " + num(x0) + "," + num(y1) +
            "\" fill=\"" + hex(look.lit) + "\"/>");
        add("  <rect x=\"" + num(x0 + bev) + "\" y=\"" + num(y0 + bev) + "\" width=\"" + num(x1 - x0 - 2 * bev) +
            "\" height=\"" + num(y1 - y0 - 2 * bev) + "\" fill=\"url(#brick" + std::to_string(b.kind) + ")\"/>");
    }

    std::string points;
    for (auto [x, y] : trailOutline(s.ballX, s.ballY, s.ballR)) points += num(x) + "," + num(y) + " ";
    points.pop_back();
    add("  <polygon points=\"" + points + "\" fill=\"url(#trail)\"/>");
    add("  <circle cx=\"" + num(s.ballX) + "\" cy=\"" + num(s.ballY) + "\" r=\"" + num(s.ballR) +
        "\" fill=\"url(#ball)\"/>");

    add("  <g clip-path=\"url(#bat)\">");
    // Red fills the whole bat first and the metal covers its middle, leaving 41.8 units of red at
    // each end.
    add("    <rect x=\"" + num(s.batX0) + "\" y=\"" + num(s.batY0) + "\" width=\"" + num(bw) + "\" height=\"" +
        num(bh) + "\" fill=\"url(#caps)\"/>");
    add("    <rect x=\"" + num(s.batX0 + capLen) + "\" y=\"" + num(s.batY0) + "\" width=\"" + num(bw - 2 * capLen) +
        "\" height=\"" + num(bh) + "\" fill=\"url(#metal)\"/>");
    add("  </g>");
    const float sw = bw * 0.11f, cx = (s.batX0 + s.batX1) * 0.5f;
    // One flat colour at 1.15 stands for the strip's glow, which varies between 0.8 and 1.3 in the
    // pixel icons.
    add("  <rect x=\"" + num(cx - sw / 2) + "\" y=\"" + num(s.batY0 + bh * 0.36f) + "\" width=\"" + num(sw) +
        "\" height=\"" + num(bh * 0.3f) + "\" rx=\"" + num(bh * 0.12f) + "\" fill=\"" + hex(shade(kPaddleGlow, 1.15f)) +
        "\"/>");
    add("</svg>");
    return out;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Paths follow the layout of an icon theme, for example hicolor/48x48/apps/ for the 48-pixel PNG.
// The SVG goes in the scalable directory under the same base name, so one icon name finds them
// all.
void makeIcons(Output& out) {
    for (int size : kIconSizes) {
        const ImageRgba img = renderIcon(size);
        const std::string dir = "hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/";
        out.write(dir + kAppId + ".png", encodePng(img.w, img.h, img.rgba));
    }
    out.write(std::string("hicolor/scalable/apps/") + kAppId + ".svg", bytesOf(iconSvg()));
}

// Uses the BMP form that keeps its alpha channel. At 64 pixels the picture has the trail but
// neither grid nor seams.
void makeWindowIcon(Output& out) { out.write("icon.bmp", encodeBmpRgba(renderIcon(64))); }

}  // namespace assetgen
