#pragma once
// Points, sizes, rectangles and colours.
#include <cstdint>

namespace plat {

// 24-bit colour, red in the low byte (0x00BBGGRR). 0 is pure black, the transparent colour of sprites.
using Color = std::uint32_t;

constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
// Three eighths as bright, each channel rounded down: a picture waiting behind a dialog.
constexpr Color dimmed(Color c) { return ((c >> 2) & 0x3F3F3Fu) + ((c >> 3) & 0x1F1F1Fu); }

// (left, top)-(right, bottom), right and bottom exclusive.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The common part of two rectangles (empty when they do not meet), and the smallest holding both.
constexpr Rect intersect(const Rect& a, const Rect& b) {
    const Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                 a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    return r.empty() ? Rect{} : r;
}
constexpr Rect unite(const Rect& a, const Rect& b) {
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
                a.bottom > b.bottom ? a.bottom : b.bottom};
}

struct Size {
    int width = 0, height = 0;
};

}  // namespace plat
