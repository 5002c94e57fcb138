// The canvas operations sprites and text are drawn with, against their pixel-by-pixel meaning,
// at every kind of overhang: the fast paths clip once per call instead of once per pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace {

using plat::Bitmap;
using plat::Color;
using plat::Rect;

// A picture with about a third of its pixels black, the rest distinct colours.
Bitmap pattern(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    std::uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            b.setPixel(x, y, (s >> 8) % 3 == 0 ? 0 : (s >> 8) | 1);
        }
    return b;
}

std::vector<Color> pixels(const Bitmap& b) {
    std::vector<Color> v;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) v.push_back(b.pixel(x, y));
    return v;
}

TEST(Bitmap, ResizingKeepsTheTopLeftAndBlackensTheRest) {
    // Wider, narrower, taller, shorter, both ways at once, to nothing and back: the sizes a
    // scratch picture goes through in a frame.
    const int sizes[][2] = {{48, 24}, {112, 20}, {16, 16}, {75, 80}, {12, 32}, {75, 10}, {5, 90},
                            {0, 7},   {9, 0},    {30, 30}, {31, 29}, {29, 31}, {48, 24}};
    Bitmap b = pattern(20, 20, 1);
    for (const auto& sz : sizes) {
        const std::vector<Color> before = pixels(b);
        const int ow = b.width(), oh = b.height();
        b.setSize(sz[0], sz[1]);
        ASSERT_EQ(b.width(), sz[0]);
        ASSERT_EQ(b.height(), sz[1]);
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const Color want = (x < ow && y < oh) ? before[static_cast<size_t>(y) * ow + x] : 0;
                ASSERT_EQ(b.pixel(x, y), want) << ow << "x" << oh << " -> " << sz[0] << "x" << sz[1] << " at " << x
                                               << "," << y;
            }
        // Refill, so that the next resize has ink everywhere to keep or drop.
        const Bitmap fresh = pattern(b.width(), b.height(), static_cast<std::uint32_t>(sz[0] * 100 + sz[1]));
        b.draw(0, 0, fresh);
    }
}

TEST(Bitmap, BlackShowsThePictureUnderneathWhereverItOverhangs) {
    const Bitmap under = pattern(40, 30, 2);
    const Bitmap sprite = pattern(19, 11, 3);  // not a multiple of any block size
    const int offsets[] = {-25, -19, -7, -1, 0, 3, 21, 29, 39, 45};
    for (int ox : offsets)
        for (int oy : offsets) {
            Bitmap s = sprite;
            s.showThroughBlack(under, ox, oy);
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x) {
                    const Color was = sprite.pixel(x, y);
                    ASSERT_EQ(s.pixel(x, y), was != 0 ? was : under.pixel(ox + x, oy + y))
                        << "offset " << ox << "," << oy << " at " << x << "," << y;
                }
        }
}

TEST(Bitmap, TintingTouchesTheInkAndLeavesBlackBlack) {
    const Bitmap text = pattern(37, 9, 7);
    Bitmap b = text;
    b.tintInk(0xFF004080u);  // bits above the colour are dropped like everywhere else
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Color was = text.pixel(x, y);
            EXPECT_EQ(b.pixel(x, y), was != 0 ? (was | 0x4080u) : 0u) << x << "," << y;
        }
}

}  // namespace
