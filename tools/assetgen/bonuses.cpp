// The falling bonuses: a pill in its group's colour with a drawn picture of what the bonus does.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assetgen.h"
#include "bonuses/bonus_kinds.h"

namespace assetgen {

namespace {

constexpr float kRefW = 48, kRefH = 24;  // the large mode's pill, the plan every picture is drawn on

// A tapered stroke from a (radius ra) to b (radius rb): flames, streaks.
Sdf cone(float ax, float ay, float ra, float bx, float by, float rb) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
        return std::hypot(px - dx * t, py - dy * t) - mixf(ra, rb, t);
    };
}

// A solid triangle pointing from its base centre (bx, by) toward (tx, ty).
Sdf arrowHead(float tx, float ty, float bx, float by, float halfWidth) {
    float dx = tx - bx, dy = ty - by, len = std::hypot(dx, dy);
    float nx = -dy / len * halfWidth, ny = dx / len * halfWidth;
    return polygon({{tx, ty}, {bx + nx, by + ny}, {bx - nx, by - ny}});
}

// Pieces laid out on the 48 x 24 plan and painted at the mode's scale, all behind one dark rim
// so that they stand out on any pill colour.
class Pictogram {
public:
    // `ox`: pixels the plan is shifted right by where the pill is a little wider than twice its height.
    Pictogram(float scale, float ox, Rgb dark) : s_(scale), ox_(ox), dark_(dark) {}
    float scale() const { return s_; }
    bool small() const { return s_ < 0.7f; }
    Rgb dark() const { return dark_; }
    // A coordinate moved onto the nearest pixel edge, so that straight edges stay crisp.
    float snap(float ref) const { return std::round(ref * s_) / s_; }
    // A stroke `ref` units wide, but never thinner than `minPx` pixels.
    float stroke(float ref, float minPx) const { return std::max(ref, minPx / s_); }

    void add(Sdf shape, Shader ink, bool rimmed = true, float opacity = 1.0f) {
        parts_.push_back({std::move(shape), std::move(ink), rimmed, opacity});
    }
    // Dark detail drawn over the pieces (eyes, cracks): no rim of its own.
    void cut(Sdf shape) { add(std::move(shape), flat(dark_), false); }

    void paint(Canvas& c) const {
        Sdf all;
        for (const Part& p : parts_)
            if (p.rimmed) all = all ? unite(all, p.shape) : p.shape;
        if (all) {
            Mask body = shapeMask(c.width(), c.height(), toPixels(all));
            c.paintMask(dilate(body, std::max(1.0f, c.height() / 20.0f)), 0, 0, flat(dark_), 0.9f);
        }
        for (const Part& p : parts_) {
            Shader ink = p.ink;
            float s = s_, ox = ox_;
            c.paint(
                toPixels(p.shape), [ink, s, ox](float x, float y) { return ink((x - ox) / s, y / s); }, p.opacity);
        }
    }

private:
    struct Part {
        Sdf shape;
        Shader ink;
        bool rimmed;
        float opacity;
    };
    Sdf toPixels(Sdf f) const {
        float s = s_, ox = ox_;
        return [f, s, ox](float x, float y) { return f((x - ox) / s, y / s) * s; };
    }
    float s_, ox_;
    Rgb dark_;
    std::vector<Part> parts_;
};

// The light ink most pictures are drawn in: white at the top, warming a little toward the bottom.
Rgb ink(float, float y) { return mix(Rgb{1, 1, 1}, Rgb{1.0f, 0.93f, 0.78f}, y / kRefH); }

Shader brickInk(Rgb base) {
    return [base](float, float y) { return shade(base, 1.35f - 0.6f * clamp01(y / kRefH)); };
}

void ball(Pictogram& p, int kind, float cx, float cy, float r) {
    p.add(circle(cx, cy, r), ballShader(kind, cx, cy, r));
}

// The bat, in white with the red end caps of the real one.
void bat(Pictogram& p, float x0, float x1, float y, float r) {
    float cap = std::max(r * 1.6f, (x1 - x0) * 0.2f);
    p.add(capsule(x0 + r, y, x1 - r, y, r), [=](float x, float yy) {
        Rgb col = (x < x0 + cap || x > x1 - cap) ? kPaddleRed : Rgb{0.94f, 0.95f, 0.98f};
        return shade(col, cylinder((yy - (y - r)) / (2 * r)) * 1.05f);
    });
}

void brick(Pictogram& p, float x0, float y0, float x1, float y1, Rgb colour) {
    p.add(roundRect(p.snap(x0), p.snap(y0), p.snap(x1), p.snap(y1), 0.8f), brickInk(colour));
}

// A missile standing on its fins, nose up, `w` wide.
void missile(Pictogram& p, float cx, float top, float bottom, float w, Rgb body) {
    float nose = top + w * 0.9f;
    p.add(unite(polygon({{cx, top}, {cx + w * 0.5f, nose}, {cx - w * 0.5f, nose}}),
                roundRect(cx - w * 0.5f, nose - 0.5f, cx + w * 0.5f, bottom, 0.4f)),
          [=](float x, float y) {
              Rgb col = y < nose ? Rgb{0.95f, 0.95f, 0.98f} : body;
              return shade(col, cylinder(clamp01((x - (cx - w * 0.5f)) / w)) * 1.1f);
          });
}

void multiBall(Pictogram& p) {
    ball(p, 1, 24, 7.6f, 4.1f);
    ball(p, 1, 16.8f, 15.4f, 4.1f);
    ball(p, 1, 31.2f, 15.4f, 4.1f);
}

void moveBat(Pictogram& p, bool up) {
    float r = p.stroke(2.3f, 1.6f);
    bat(p, 13, 35, 21 - r, r);
    float sw = p.stroke(2.0f, 1.4f);
    float tip = up ? 3.2f : 14.2f, neck = up ? 10.2f : 7.6f, tail = up ? 14.2f : 3.2f;
    if (up) {
        // The row the bat rises into, crushed.
        brick(p, 9, 3.2f, 17.6f, 8.8f, brickColour(2));
        brick(p, 30.4f, 3.2f, 39, 8.8f, brickColour(2));
        p.cut(polygon({{12.5f, 3.2f}, {14.6f, 6.2f}, {13.2f, 8.8f}, {12.2f, 8.8f}, {13.4f, 6.2f}, {11.6f, 3.2f}}));
        p.cut(polygon({{35.5f, 3.2f}, {33.4f, 6.2f}, {34.8f, 8.8f}, {35.8f, 8.8f}, {34.6f, 6.2f}, {36.4f, 3.2f}}));
    }
    p.add(unite(arrowHead(24, tip, 24, neck, 6.6f),
                roundRect(24 - sw, std::min(neck, tail), 24 + sw, std::max(neck, tail), 0.4f)),
          ink);
}

void fireBall(Pictogram& p) {
    const float bx = 30, by = 10.5f, r = 5.0f;
    Shader flame = [=](float x, float y) {
        float t = clamp01(std::hypot(x - bx, y - by) / 20.0f);
        Rgb col = mix(Rgb{1.0f, 0.95f, 0.45f}, Rgb{1.0f, 0.55f, 0.08f}, smoothstep(0.1f, 0.5f, t));
        return mix(col, Rgb{0.90f, 0.15f, 0.05f}, smoothstep(0.45f, 0.95f, t));
    };
    p.add(unite(unite(cone(bx, by, r, 10, 17.5f, 0.8f), cone(bx, by - 1, r * 0.75f, 13, 8.5f, 0.6f)),
                cone(bx, by + 1, r * 0.75f, 16, 21, 0.6f)),
          flame);
    ball(p, 2, bx, by, r);
}

void powerBall(Pictogram& p) {
    // A brick split where the ball went through it, and the ball carrying on.
    Rgb b = brickColour(2);
    float trail = p.stroke(1.0f, 0.9f);
    p.add(cone(8, 12, 0.3f, 31, 12, trail * 1.6f), ink);
    p.add(polygon({{17, 4}, {26, 4}, {26, 9.5f}, {23.5f, 8.5f}, {21, 10}, {17, 9}}), brickInk(b));
    p.add(polygon({{17, 15}, {21, 14}, {23.5f, 15.5f}, {26, 14.5f}, {26, 20}, {17, 20}}), brickInk(b));
    ball(p, 3, 34, 12, 4.6f);
}

void plainBall(Pictogram& p, int kind, float r) { ball(p, kind, 24, 12, r); }

void batSize(Pictogram& p, bool wide) {
    float r = p.stroke(2.8f, 1.9f);
    if (wide) {
        bat(p, 14.5f, 33.5f, 12, r);
        p.add(unite(arrowHead(7.5f, 12, 12.5f, 12, 4.6f), arrowHead(40.5f, 12, 35.5f, 12, 4.6f)), ink);
    } else {
        bat(p, 19.5f, 28.5f, 12, r);
        p.add(unite(arrowHead(17.5f, 12, 10.5f, 12, 4.6f), arrowHead(30.5f, 12, 37.5f, 12, 4.6f)), ink);
    }
}

void faster(Pictogram& p) {
    float t = p.stroke(1.2f, 0.9f);
    p.add(unite(unite(cone(11, 8, t * 0.5f, 26, 8, t), cone(7.5f, 12, t * 0.5f, 26, 12, t)),
                cone(11, 16, t * 0.5f, 26, 16, t)),
          ink);
    ball(p, 1, 32, 12, 5.2f);
}

// A tortoise: the slow one.
void slower(Pictogram& p) {
    Sdf shell = intersect(circle(23, 17, 9.2f), roundRect(10, 4, 36, 16.4f, 0.5f));
    Sdf legs = unite(capsule(17, 15, 16, 19, 1.7f), capsule(29, 15, 30, 19, 1.7f));
    Sdf head = unite(circle(35.2f, 13, 2.9f), capsule(31, 15, 35, 13.5f, 1.6f));
    Sdf tail = polygon({{14.5f, 14}, {10.5f, 16.6f}, {14.5f, 16.4f}});
    p.add(unite(unite(legs, head), tail), [](float, float y) {
        return shade(Rgb{0.80f, 0.92f, 0.60f}, 1.15f - y / 40.0f);
    });
    p.add(shell, [](float x, float y) {
        // Plates: a lighter middle plate on a darker rim.
        float d = std::hypot(x - 23, (y - 13) * 1.4f);
        return d < 4.2f ? Rgb{0.98f, 0.86f, 0.50f} : Rgb{0.80f, 0.55f, 0.22f};
    });
    if (!p.small()) p.cut(circle(36.2f, 12.2f, 0.7f));
}

void heart(Pictogram& p) {
    float r = 4.6f, y = 9.4f;
    Sdf h = unite(unite(circle(24 - 4.1f, y, r), circle(24 + 4.1f, y, r)),
                  polygon({{24 - 8.55f, y + 1.3f}, {24 + 8.55f, y + 1.3f}, {24, 20.5f}}));
    p.add(h, [](float x, float y) {
        Rgb col = mix(Rgb{1.0f, 0.35f, 0.40f}, Rgb{0.80f, 0.06f, 0.14f}, clamp01((y - 5) / 14));
        float glint = std::hypot(x - 19.3f, y - 8.0f);
        return mix(col, Rgb{1, 0.9f, 0.9f}, 1 - smoothstep(1.0f, 2.4f, glint));
    });
}

void skull(Pictogram& p) {
    float bone = p.stroke(1.3f, 1.0f);
    Sdf bones = unite(capsule(13, 5.5f, 35, 18.5f, bone), capsule(13, 18.5f, 35, 5.5f, bone));
    for (float x : {12.0f, 36.0f})
        for (float y : {5.5f, 18.5f}) bones = unite(bones, circle(x + (x < 24 ? 0.6f : -0.6f), y, bone * 1.7f));
    p.add(bones, ink);
    p.add(unite(circle(24, 10, 6.4f), roundRect(19.6f, 11, 28.4f, 19.5f, 1.6f)), ink);
    float eye = p.small() ? 2.1f : 1.9f;
    p.cut(circle(21.3f, 10.6f, eye));
    p.cut(circle(26.7f, 10.6f, eye));
    p.cut(polygon({{24, 13}, {25.1f, 15.2f}, {22.9f, 15.2f}}));
    if (!p.small())
        for (float x : {22.3f, 25.7f}) p.cut(capsule(x, 17.2f, x, 19.4f, 0.45f));
}

void finishFlag(Pictogram& p) {
    float s = p.scale();
    float pole = p.stroke(0.9f, 0.8f);
    float x0 = 16.8f, x1 = 34, y0 = 3.4f, y1 = 13.2f;
    p.add(capsule(x0 - pole, y0, x0 - pole, 20.6f, pole), [](float, float) { return Rgb{0.85f, 0.80f, 0.70f}; });
    // Checks of whole pixels, so that they stay crisp at every size.
    float cellPx = std::max(2.0f, std::round((x1 - x0) / 4 * s)), ox = x0 * s, oy = y0 * s;
    p.add(roundRect(x0, y0, x1, y1, 0.3f), [=](float x, float y) {
        int i = static_cast<int>(std::floor((x * s - ox) / cellPx)),
            j = static_cast<int>(std::floor((y * s - oy) / cellPx));
        return ((i + j) % 2 == 0) ? Rgb{1, 1, 1} : Rgb{0.10f, 0.10f, 0.14f};
    });
}

void smallBall(Pictogram& p) {
    // The ball shrinks inside the ring of its old size.
    float w = p.stroke(0.8f, 0.75f);
    Sdf ring = subtract(circle(24, 12, 7.6f + w), circle(24, 12, 7.6f - w));
    Sdf dashes = [](float x, float y) {
        float a = std::atan2(y - 12, x - 24) / 6.2832f * 10.0f;
        return (std::fabs(a - std::round(a)) - 0.22f) * 6.0f;
    };
    p.add(intersect(ring, dashes), ink, false);
    ball(p, 4, 24, 12, 3.4f);
}

void bigBall(Pictogram& p) {
    ball(p, 5, 24, 12, 7.8f);
    p.add(unite(arrowHead(9, 12, 13.4f, 12, 3.4f), arrowHead(39, 12, 34.6f, 12, 3.4f)), ink);
}

void removeSteel(Pictogram& p) {
    // A steel brick broken in two, the halves falling apart.
    Rgb steel = shade(brickColour(9), 1.1f);
    p.add(polygon({{10.5f, 6.5f}, {23.5f, 5}, {21.5f, 9.5f}, {24.5f, 13}, {22, 18.5f}, {11.5f, 19.5f}}),
          brickInk(steel));
    p.add(polygon({{26.5f, 5}, {37.5f, 6.5f}, {36.5f, 19.5f}, {25, 18.5f}, {27.5f, 13}, {24.5f, 9.5f}}),
          brickInk(steel));
    if (!p.small()) {
        for (auto [x, y] : {std::pair{13.5f, 9.0f}, {14.2f, 16.6f}, {34.5f, 8.8f}, {33.8f, 16.6f}})
            p.cut(circle(x, y, 0.9f));
    }
}

// The outline of a brick broken into dashes that run along its edges, `w` thick.
Sdf dashedOutline(float x0, float y0, float x1, float y1, float w, float period) {
    Sdf ring = subtract(roundRect(x0, y0, x1, y1, 0.6f), roundRect(x0 + w, y0 + w, x1 - w, y1 - w, 0.3f));
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    Sdf gaps = [=](float x, float y) {
        // Along the long edges count in x, along the short ones in y; a dash sits on each corner.
        bool across = hy - std::fabs(y - cy) < hx - std::fabs(x - cx);
        float u = across ? (x - x0) / period : (y - y0) / period;
        return (std::fabs(u - std::round(u)) - 0.25f) * period;
    };
    return intersect(ring, gaps);
}

void invisibleBricks(Pictogram& p) {
    // Bricks gone to faint dashed outlines, on whole pixels: a blurred dash reads as hatching.
    float w = 1 / p.scale() * (p.small() ? 1.0f : 1.5f), period = 4 / p.scale();
    const float at[2][4] = {{8, 3.4f, 24.4f, 11.4f}, {23.6f, 12.6f, 40, 20.6f}};
    for (const auto& b : at) {
        float x0 = p.snap(b[0]), y0 = p.snap(b[1]), x1 = p.snap(b[2]), y1 = p.snap(b[3]);
        p.add(roundRect(x0, y0, x1, y1, 0.6f), flat(Rgb{1, 1, 1}), false, 0.2f);
        p.add(dashedOutline(x0, y0, x1, y1, w, period), ink);
    }
}

void launcher(Pictogram& p, int guns) {
    float r = p.stroke(2.0f, 1.5f);
    float batY = 21.2f - r;
    Rgb body = guns == 1 ? Rgb{0.25f, 0.52f, 1.0f} : Rgb{0.28f, 0.86f, 0.34f};
    float mw = p.stroke(3.6f, 2.6f);
    const float one[] = {24}, two[] = {17.5f, 30.5f};
    const float* xs = guns == 1 ? one : two;
    for (int i = 0; i < guns; ++i) {
        float x = xs[i];
        p.add(roundRect(x - 1.1f, batY - 4.6f, x + 1.1f, batY, 0.4f), flat(Rgb{0.62f, 0.66f, 0.72f}));
        missile(p, x, 1.8f, batY - 6.2f, mw, body);
    }
    bat(p, 11, 37, batY, r);
}

void rocket(Pictogram& p) {
    // A rocket and the blast it sets off.
    std::vector<std::pair<float, float>> star;
    const float cx = 33.5f, cy = 12;
    for (int i = 0; i < 16; ++i) {
        float a = i * 3.14159265f / 8 + 0.2f, rr = i % 2 == 0 ? 8.2f : 3.8f;
        star.push_back({cx + std::cos(a) * rr * 0.95f, cy + std::sin(a) * rr * 0.95f});
    }
    p.add(polygon(star), [=](float x, float y) {
        return mix(Rgb{1.0f, 0.96f, 0.55f}, Rgb{1.0f, 0.50f, 0.08f}, clamp01(std::hypot(x - cx, y - cy) / 7.5f));
    });
    float hw = p.stroke(2.6f, 2.0f);
    Sdf body =
        unite(roundRect(12, 12 - hw, 26, 12 + hw, 0.6f), polygon({{25.5f, 12 - hw}, {30.5f, 12}, {25.5f, 12 + hw}}));
    Sdf fins = polygon({{9, 12 - hw - 2.6f}, {15, 12 - hw + 0.2f}, {15, 12 + hw - 0.2f}, {9, 12 + hw + 2.6f}});
    p.add(fins, flat(Rgb{0.60f, 0.08f, 0.06f}));
    p.add(body, [=](float x, float y) {
        Rgb col = (x > 25 || std::fabs(x - 19) < 1.1f) ? Rgb{0.96f, 0.96f, 0.98f} : Rgb{0.92f, 0.16f, 0.12f};
        return shade(col, cylinder(clamp01((y - (12 - hw)) / (2 * hw))) * 1.05f);
    });
}

// Any brick, steel ones too, turning into the kind the arrow points to.
void convert(Pictogram& p, int to) {
    int from = to == 3 ? 9 : 3;
    // Rows a whole pixel apart at every size, or the small mode would fuse them.
    brick(p, 8, 4.8f, 19.5f, 11.2f, brickColour(from));
    brick(p, 8, 12.8f, 19.5f, 19.2f, brickColour(to == 3 ? 1 : 7));
    float sw = p.stroke(1.1f, 0.9f);
    p.add(unite(roundRect(20.2f, 12 - sw, 25, 12 + sw, 0.3f), arrowHead(29, 12, 24, 12, 4.0f)), ink);
    brick(p, 29.6f, 4.8f, 41, 11.2f, brickColour(to));
    brick(p, 29.6f, 12.8f, 41, 19.2f, brickColour(to));
    if (to == 1) {
        // Tread plate on the tough kind.
        for (float y : {8.0f, 16.0f}) p.cut(capsule(33, y, 37.5f, y, p.stroke(0.5f, 0.5f)));
    }
}

void restoreLevel(Pictogram& p) {
    float w = p.stroke(1.3f, 1.0f), R = 7.4f;
    Sdf ring = subtract(circle(24, 12, R + w), circle(24, 12, R - w));
    Sdf gap = polygon({{24, 12}, {24 + 14, 12 - 14}, {24 + 14, 12 + 2}});
    float hx = 24 + R * std::cos(-0.2f), hy = 12 + R * std::sin(-0.2f);
    p.add(unite(subtract(ring, gap), arrowHead(hx + 0.6f, hy + 2.6f, hx - 0.2f, hy - 3.0f, 3.4f)), ink);
    brick(p, 20, 8.8f, 28, 12, brickColour(5));
    brick(p, 20, 12.4f, 28, 15.6f, brickColour(7));
}

void ghostBall(Pictogram& p) {
    Sdf sheet = unite(circle(24, 10.5f, 6.6f), roundRect(17.4f, 10.5f, 30.6f, 20.5f, 0.4f));
    for (float x : {19.6f, 24.0f, 28.4f}) sheet = subtract(sheet, circle(x, 21.6f, 1.6f));
    // Seen through: the pill shows behind the pale body.
    p.add(
        sheet,
        [](float x, float y) {
            float d = std::hypot(x - 21.5f, y - 8.0f);
            return mix(Rgb{1, 0.97f, 1}, Rgb{0.78f, 0.62f, 0.96f}, clamp01(d / 12));
        },
        true, 0.82f);
    p.cut(circle(21.6f, 10.4f, p.small() ? 1.7f : 1.5f));
    p.cut(circle(26.4f, 10.4f, p.small() ? 1.7f : 1.5f));
    float t = p.stroke(0.8f, 0.8f);
    for (float y : {12.5f, 17.0f}) p.add(cone(9.5f, y, 0.2f, 15.5f, y, t), ink, false, 0.7f);
}

void drawPictogram(Pictogram& p, int n) {
    switch (n) {
        case 1: multiBall(p); break;
        case 2: moveBat(p, true); break;
        case 3: moveBat(p, false); break;
        case 4: fireBall(p); break;
        case 5: powerBall(p); break;
        case 6: plainBall(p, 1, 5.8f); break;
        case 7: batSize(p, true); break;
        case 8: batSize(p, false); break;
        case 9: faster(p); break;
        case 10: slower(p); break;
        case 11: heart(p); break;
        case 12: skull(p); break;
        case 13: finishFlag(p); break;
        case 14: smallBall(p); break;
        case 15: bigBall(p); break;
        case 16: removeSteel(p); break;
        case 17: invisibleBricks(p); break;
        case 18: launcher(p, 1); break;
        case 19: launcher(p, 2); break;
        case 20: rocket(p); break;
        case 21: convert(p, 3); break;
        case 22: convert(p, 1); break;
        case 23: restoreLevel(p); break;
        default: ghostBall(p); break;
    }
}

Image renderBonus(int n, int w, int h) {
    Canvas c(w, h);
    const BonusKind& kind = kBonusKinds[n - 1];
    Rgb base = rgb8(kind.r, kind.g, kind.b);
    float r = h * 0.5f;
    c.paint(capsule(r, r, w - r, r, r - 0.02f), [=](float x, float y) {
        float k = cylinder(y / h);
        float end = std::min(x, w - x) / r;
        if (end < 1) k *= 0.6f + 0.4f * std::sqrt(clamp01(end));
        return shade(base, k);
    });
    float s = static_cast<float>(h) / kRefH;
    Pictogram p(s, std::floor((w - kRefW * s) * 0.5f), base * 0.2f);
    drawPictogram(p, n);
    p.paint(c);
    return finishSprite(c, base * 0.3f);
}

}  // namespace

void makeBonuses(Output& out, const Mode& m) {
    int w = m.px(48), h = m.px(24);
    for (int n = 1; n <= 24; ++n)
        out.writeBmp(std::string("graphics/") + m.dir + "/bonus" + std::to_string(n) + ".bmp", renderBonus(n, w, h));
}

}  // namespace assetgen
