#pragma once
// A floating-point canvas with shapes, shading and masks for the generator.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

float clamp01(float v);
float smoothstep(float e0, float e1, float x);
float mixf(float a, float b, float t);
Rgb mix(Rgb a, Rgb b, float t);
// Colour from 0..255 components.
Rgb rgb8(int r, int g, int b);
// Multiplies brightness; values above 1 push toward white instead of clipping one channel.
Rgb shade(Rgb c, float k);

// Grey-level coverage (0..1), used for text and other masks.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w_, int h_) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_, 0.0f) {}
    float at(int x, int y) const {
        return (x >= 0 && y >= 0 && x < w && y < h) ? v[static_cast<size_t>(y) * w + x] : 0.0f;
    }
    float& ref(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
};

// Coverage of a shape.
Mask shapeMask(int w, int h, const std::function<float(float, float)>& sdf);

// Grows a mask by `radius` pixels (max over a disc), for outlines and glows.
Mask dilate(const Mask& m, float radius);
// Box blur of the given radius, applied twice (close to a Gaussian).
Mask blur(const Mask& m, int radius);

// Signed distance in pixels from a point to a shape's edge, negative inside.
using Sdf = std::function<float(float x, float y)>;
// Colour of a shape at a point.
using Shader = std::function<Rgb(float x, float y)>;

Sdf circle(float cx, float cy, float r);
Sdf roundRect(float x0, float y0, float x1, float y1, float radius);
Sdf capsule(float ax, float ay, float bx, float by, float r);
// Convex or concave polygon, points in order.
Sdf polygon(std::vector<std::pair<float, float>> pts);
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf inset(Sdf a, float by);
inline Shader flat(Rgb c) {
    return [c](float, float) { return c; };
}

// A picture being painted: premultiplied colour plus coverage, so that a sprite's anti-aliased
// edges never get mixed with the transparent black around it.
class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints a shape; `opacity` scales its coverage.
    void paint(const Sdf& shape, const Shader& shader, float opacity = 1.0f);
    // Paints a coverage mask whose top-left lies at (ox, oy).
    void paintMask(const Mask& m, int ox, int oy, const Shader& shader, float opacity = 1.0f);
    // Fills every pixel opaquely from a shader evaluated at pixel centres.
    void fillAll(const Shader& shader);

    Rgb color(int x, int y) const;  // unpremultiplied
    float alpha(int x, int y) const { return a_[idx(x, y)]; }
    void set(int x, int y, Rgb c, float a = 1.0f);
    // Mixes colour over a pixel without touching its coverage (for effects on opaque pictures).
    void tint(int x, int y, Rgb c, float amount);

private:
    size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    void blendPixel(int x, int y, Rgb c, float cov);
    int w_, h_;
    std::vector<Rgb> p_;
    std::vector<float> a_;
};

// 8-bit RGB picture, top row first, ready to be written.
// Whether a pixel of a bevelled frame, at the given distances from the four sides, faces the light
// (top and left) or lies in shadow (bottom and right).
inline bool bevelLit(int left, int top, int right, int bottom) {
    int lit = left < top ? left : top, dark = right < bottom ? right : bottom;
    return lit <= dark;
}

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    Image() = default;
    Image(int w_, int h_) : w(w_), h(h_), rgb(static_cast<size_t>(w_) * h_ * 3, 0) {}
    std::uint8_t* px(int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    const std::uint8_t* px(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    void blit(const Image& src, int x, int y);
};

// An opaque picture: every pixel is shown, so none may be pure black (the transparent colour).
Image finishOpaque(const Canvas& c);
// A sprite: pixels under `threshold` coverage become exactly black (transparent); partly covered
// edge pixels blend toward `edge`, a dark but non-black colour, instead of toward black.
Image finishSprite(const Canvas& c, Rgb edge, float threshold = 0.5f);

// Area-averaging resize, for shrinking pictures drawn at a larger size.
Image downscale(const Image& src, int w, int h);

// 24-bit uncompressed Windows BMP (BITMAPINFOHEADER, bottom-up rows padded to 4 bytes).
std::vector<std::uint8_t> encodeBmp(const Image& img);

// 8-bit RGBA picture with straight (not premultiplied) alpha, top row first.
struct ImageRgba {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ImageRgba() = default;
    ImageRgba(int w_, int h_) : w(w_), h(h_), rgba(static_cast<size_t>(w_) * h_ * 4, 0) {}
    std::uint8_t* px(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    const std::uint8_t* px(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// A picture with real transparency, for desktops rather than the game's colour-keyed sprites;
// fully transparent pixels are all zero.
ImageRgba finishRgba(const Canvas& c);

// 32-bit BMP with an alpha channel (BITMAPV4HEADER, BI_BITFIELDS with an alpha mask): the form
// SDL_LoadBMP keeps the alpha of, where a plain 32-bit BMP may come back opaque.
std::vector<std::uint8_t> encodeBmpRgba(const ImageRgba& img);

}  // namespace assetgen
