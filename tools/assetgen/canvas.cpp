// Drawing for the generator: shapes as distance fields, shading, masks and BMP output.
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Shapes are functions that return a distance in pixels, negative inside, and shaders are
// functions that return a colour for a point. Canvas paints by sampling both at pixel centres and
// blending each result over what is already there, so the order of paint calls decides what covers
// what. It stores colour multiplied by alpha, and the finish functions turn that into byte images
// in one of three forms: opaque, hard-edged sprite or with alpha. The encoders then serialise
// those images as BMP bytes.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The edges must differ, because their difference is the divisor. Halfway between them the result
// is 0.5, and the slope is zero at both ends.
float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float mixf(float a, float b, float t) { return a + (b - a) * t; }

Rgb mix(Rgb a, Rgb b, float t) { return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)}; }

Rgb rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// Above k = 1 the part that overflows bleeds toward white, so strong light looks like a highlight.
// For (0.8, 0.4, 0.2) at k = 1.5 the product is (1.2, 0.6, 0.3), 0.2 over, so it moves a tenth of
// the way to white: (1.18, 0.64, 0.37). A channel may stay above 1 until toByte clamps it.
Rgb shade(Rgb c, float k) {
    if (k <= 1.0f) return c * k;
    Rgb lit = c * k;
    float over = std::max({lit.r, lit.g, lit.b}) - 1.0f;
    if (over <= 0.0f) return lit;
    return mix(lit, Rgb{1, 1, 1}, clamp01(over * 0.5f));
}

Mask shapeMask(int w, int h, const std::function<float(float, float)>& sdf) {
    Mask m(w, h);
    // Coverage is full at distance -0.5, half on the outline and zero at +0.5, which gives an edge
    // one pixel soft. This holds only if the distance is in pixels, so a scaled shape must scale
    // its result too.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.ref(x, y) = clamp01(0.5f - sdf(x + 0.5f, y + 0.5f));
    return m;
}

Mask dilate(const Mask& m, float radius) {
    Mask out(m.w, m.h);
    // Rounding up is enough: the weight below reaches zero at radius + 1, so no whole offset
    // beyond this one could count.
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0.0f;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // Full weight out to the radius, then a fade over one more pixel. With radius
                    // 1.2 a neighbour 1 away counts fully and one 2 away counts 0.2.
                    float w = clamp01(radius + 1.0f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
                    best = std::max(best, m.at(x + dx, y + dy) * w);
                }
            out.ref(x, y) = best;
        }
    return out;
}

// Averages along rows, then down the columns of that result. This equals a square average but
// reads 2 * (2r + 1) cells per pixel instead of (2r + 1) squared. Near the borders it asks at()
// for cells outside the mask.
static Mask boxBlurOnce(const Mask& m, int r) {
    Mask tmp(m.w, m.h), out(m.w, m.h);
    float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) s += m.at(x + k, y);
            tmp.ref(x, y) = s * norm;
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) s += tmp.at(x, y + k);
            out.ref(x, y) = s * norm;
        }
    return out;
}

// Two box passes give a smoother falloff than one and reach 2 * radius pixels. With radius 1 a
// single full pixel spreads along its row in the proportions 1, 2, 3, 2, 1.
Mask blur(const Mask& m, int radius) {
    if (radius <= 0) return m;
    return boxBlurOnce(boxBlurOnce(m, radius), radius);
}

Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf roundRect(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // The half sizes shrink by the radius here and the distance is reduced by it below, so the
    // corners round without moving the sides. The radius should not exceed half the shorter side.
    float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // Outside, the first term is the distance to the shrunken box; inside it is zero and the
        // nearest side decides. For a 10 x 6 box with radius 1 the centre gives -2 - 1 = -3, the
        // distance to the long sides.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        // Clamping t to the segment makes the ends round. When both ends coincide, t stays 0 and
        // the shape is a circle.
        float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0.0f;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}

Sdf polygon(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float x, float y) {
        float best = 1e30f;
        bool inside = false;
        size_t n = pts.size();
        // j trails i and starts at the last point, so the outline closes itself. With no points
        // the loop is skipped and the huge distance paints nothing.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
            float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0.0f;
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // Each edge crossed to the right of the point flips the answer, so either winding
            // works. The unequal comparison counts a shared corner consistently and skips
            // horizontal edges, whose yj - yi would be a zero divisor.
            if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating b swaps its inside and outside. A circle of radius 10 minus one of radius 6 leaves a
// ring: 8 from the centre both terms are -2, so the point is inside.
Sdf subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Moves the outline inward by `by`; a negative value grows the shape.
Sdf inset(Sdf a, float by) {
    return [=](float x, float y) { return a(x, y) + by; };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), p_(static_cast<size_t>(w) * h), a_(static_cast<size_t>(w) * h, 0.0f) {}

void Canvas::blendPixel(int x, int y, Rgb c, float cov) {
    size_t i = idx(x, y);
    p_[i] = p_[i] * (1.0f - cov) + c * cov;
    a_[i] = a_[i] * (1.0f - cov) + cov;
}

void Canvas::paint(const Sdf& shape, const Shader& shader, float opacity) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float cov = clamp01(0.5f - shape(fx, fy)) * opacity;
            if (cov > 0.0f) blendPixel(x, y, shader(fx, fy), cov);
        }
}

void Canvas::paintMask(const Mask& m, int ox, int oy, const Shader& shader, float opacity) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // Mask cells that fall off the canvas are dropped, and the shader gets canvas
            // coordinates, not mask ones.
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            float cov = m.at(x, y) * opacity;
            if (cov > 0.0f) blendPixel(tx, ty, shader(tx + 0.5f, ty + 0.5f), cov);
        }
}

void Canvas::fillAll(const Shader& shader) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            p_[idx(x, y)] = shader(x + 0.5f, y + 0.5f);
            a_[idx(x, y)] = 1.0f;
        }
}

Rgb Canvas::color(int x, int y) const {
    size_t i = idx(x, y);
    // Undoes the multiplication by alpha; an empty pixel has no colour to recover and would divide
    // by zero.
    return a_[i] > 0.0f ? p_[i] * (1.0f / a_[i]) : Rgb{};
}

// Replaces the pixel instead of blending, still storing the colour multiplied by alpha.
void Canvas::set(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    p_[idx(x, y)] = c * a;
    a_[idx(x, y)] = a;
}

void Canvas::tint(int x, int y, Rgb c, float amount) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    size_t i = idx(x, y);
    // Scaling the tint by the pixel's alpha keeps the stored form valid, so coverage does not
    // change.
    p_[i] = mix(p_[i], c * a_[i], clamp01(amount));
}

static std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

static void putNonBlack(std::uint8_t* d, Rgb c) {
    d[0] = toByte(c.r);
    d[1] = toByte(c.g);
    d[2] = toByte(c.b);
    // A painted pixel that rounds to pure black is lifted to 1, 1, 1, so 0, 0, 0 never comes from
    // here.
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) d[0] = d[1] = d[2] = 1;
}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            int tx = x + sx, ty = y + sy;
            // Parts outside the target are clipped. Everything else is copied, black pixels
            // included.
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            std::copy_n(src.px(sx, sy), 3, px(tx, ty));
        }
}

Image finishOpaque(const Canvas& c) {
    Image img(c.width(), c.height());
    // Multiplying by alpha again composites the picture over black, so half-covered white comes
    // out mid grey.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) putNonBlack(img.px(x, y), c.color(x, y) * c.alpha(x, y));
    return img;
}

Image finishSprite(const Canvas& c, Rgb edge, float threshold) {
    Image img(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float a = c.alpha(x, y);
            // A hard cut: fainter pixels are not written at all. Those kept become solid, leaning
            // toward the edge colour the less they are covered.
            if (a < threshold) continue;
            putNonBlack(img.px(x, y), mix(edge, c.color(x, y), a));
        }
    return img;
}

// Weights of the source cells [0, n) that fall under destination cell i when n cells map to m.
template <typename F>
static void areaSpan(int i, int n, int m, F&& use) {
    // Shrinking 5 cells to 2 makes each new cell 2.5 wide, so the first takes cells 0, 1 and 2
    // with weights 0.4, 0.4 and 0.2. The weights add up to 1, which keeps brightness.
    double scale = static_cast<double>(n) / m;
    double lo = i * scale, hi = (i + 1) * scale;
    for (int s = static_cast<int>(lo); s < n && s < hi; ++s) {
        double w = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
        if (w > 0) use(s, static_cast<float>(w / scale));
    }
}

Image downscale(const Image& src, int w, int h) {
    // Holds the picture already narrowed but at full height. Floats avoid rounding twice.
    std::vector<float> tmp(static_cast<size_t>(w) * src.h * 3, 0.0f);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < w; ++x)
            areaSpan(x, src.w, w, [&](int s, float wt) {
                for (int k = 0; k < 3; ++k) tmp[(static_cast<size_t>(y) * w + x) * 3 + k] += src.px(s, y)[k] * wt;
            });
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc[3] = {0, 0, 0};
            areaSpan(y, src.h, h, [&](int s, float wt) {
                for (int k = 0; k < 3; ++k) acc[k] += tmp[(static_cast<size_t>(s) * w + x) * 3 + k] * wt;
            });
            for (int k = 0; k < 3; ++k)
                out.px(x, y)[k] = static_cast<std::uint8_t>(std::clamp<long>(std::lround(acc[k]), 0, 255));
        }
    return out;
}

// Low byte first, as BMP requires whatever the host's byte order.
static void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
static void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The file header and the fields every info header starts with; a larger info header's own
// fields follow.
static std::vector<std::uint8_t> bmpHeaders(int w, int h, std::uint32_t infoSize, std::uint16_t bitsPerPixel,
                                            std::uint32_t compression, std::uint32_t dataSize) {
    // Pixels start after the 14-byte file header and the info header: 54 for infoSize 40. Callers
    // with a larger info header must append exactly the remaining bytes before the pixels.
    const std::uint32_t offset = 14 + infoSize;
    std::vector<std::uint8_t> b;
    b.reserve(offset + dataSize);
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + dataSize);
    put32(b, 0);
    put32(b, offset);
    put32(b, infoSize);
    put32(b, static_cast<std::uint32_t>(w));
    // A positive height means rows are stored bottom up, which is why both encoders start from the
    // last row.
    put32(b, static_cast<std::uint32_t>(h));
    put16(b, 1);
    put16(b, bitsPerPixel);
    put32(b, compression);
    put32(b, dataSize);
    put32(b, 2835);  // 72 dpi
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    return b;
}

std::vector<std::uint8_t> encodeBmp(const Image& img) {
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, so the stride is 16.
    std::uint32_t stride = (static_cast<std::uint32_t>(img.w) * 3 + 3) & ~3u;
    std::uint32_t dataSize = stride * static_cast<std::uint32_t>(img.h);
    std::vector<std::uint8_t> b = bmpHeaders(img.w, img.h, 40, 24, 0 /* BI_RGB */, dataSize);
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.px(x, y);
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(img.w) * 3; pad < stride; ++pad) b.push_back(0);
    }
    return b;
}

ImageRgba finishRgba(const Canvas& c) {
    ImageRgba img(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            std::uint8_t a = toByte(c.alpha(x, y));
            // Alpha is judged after rounding. Black needs no lifting here because transparency has
            // its own channel, and the colour is stored without the alpha multiplied in.
            if (a == 0) continue;
            Rgb col = c.color(x, y);
            std::uint8_t* d = img.px(x, y);
            d[0] = toByte(col.r);
            d[1] = toByte(col.g);
            d[2] = toByte(col.b);
            d[3] = a;
        }
    return img;
}

std::vector<std::uint8_t> encodeBmpRgba(const ImageRgba& img) {
    // Four bytes per pixel already align each row, so there is no padding.
    std::uint32_t dataSize = static_cast<std::uint32_t>(img.w) * static_cast<std::uint32_t>(img.h) * 4;
    std::vector<std::uint8_t> b = bmpHeaders(img.w, img.h, 108, 32, 3 /* BI_BITFIELDS */, dataSize);
    put32(b, 0x00FF0000);  // red, green, blue and alpha masks: bytes B, G, R, A in the file
    put32(b, 0x0000FF00);
    put32(b, 0x000000FF);
    put32(b, 0xFF000000);
    put32(b, 0x73524742);                      // LCS_sRGB
    // These 48 bytes and the five fields above fill the 68 that a 108-byte header has beyond the
    // common 40.
    for (int i = 0; i < 12; ++i) put32(b, 0);  // colour-space endpoints and gamma, unused with sRGB
    for (int y = img.h - 1; y >= 0; --y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.px(x, y);
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    return b;
}

}  // namespace assetgen
