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
                ASSERT_EQ(b.pixel(x, y), want)
                    << ow << "x" << oh << " -> " << sz[0] << "x" << sz[1] << " at " << x << "," << y;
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

TEST(Bitmap, ASpriteDrawnInOnePassIsTheSpriteOverItsBackground) {
    const Bitmap src = pattern(50, 20, 4);
    const Bitmap under = pattern(64, 48, 5);
    const Rect parts[] = {{0, 0, 50, 20}, {12, 0, 24, 20}, {40, 5, 60, 25}, {-6, -3, 10, 9}};
    const int places[][2] = {{5, 5}, {-8, 3}, {50, 40}, {20, -15}, {-30, -30}, {70, 10}};
    // Highlighted text tints its ink; bits above the colour are dropped as everywhere else.
    const Color tints[] = {0, 0xFF004080u};
    for (const Rect& part : parts)
        for (const auto& at : places)
            for (const auto& from : places)
                for (const Color tint : tints) {
                    Bitmap dst = pattern(64, 48, 6);
                    const Bitmap before = dst;
                    dst.takeDirtyRects();
                    const int x = at[0], y = at[1], ux = from[0] + 3, uy = from[1] - 2;
                    dst.drawSprite(x, y, src, part, under, ux, uy, tint);
                    for (int py = 0; py < dst.height(); ++py)
                        for (int px = 0; px < dst.width(); ++px) {
                            const int i = px - x, j = py - y;
                            Color want = before.pixel(px, py);
                            if (i >= 0 && j >= 0 && i < part.width() && j < part.height()) {
                                const Color ink = src.pixel(part.left + i, part.top + j);
                                want = ink != 0 ? (ink | (tint & 0x00FFFFFFu)) : under.pixel(ux + i, uy + j);
                            }
                            ASSERT_EQ(dst.pixel(px, py), want)
                                << "part " << part.left << "," << part.top << " at " << x << "," << y << " under " << ux
                                << "," << uy << " tint " << tint << " pixel " << px << "," << py;
                        }
                    // What changed is shown: the drawn part, clipped to the picture.
                    const Rect drawn{std::max(x, 0), std::max(y, 0), std::min(x + part.width(), 64),
                                     std::min(y + part.height(), 48)};
                    const std::vector<Rect> dirty = dst.takeDirtyRects();
                    if (drawn.empty()) {
                        EXPECT_TRUE(dirty.empty());
                    } else {
                        ASSERT_EQ(dirty.size(), 1u);
                        EXPECT_EQ(dirty[0], drawn);
                    }
                }
}

// Smooth motion draws sprites over a picture already composed: black leaves what is there.
TEST(Bitmap, ASpriteDrawnOverAPictureLeavesItWhereTheSpriteIsBlack) {
    const Bitmap src = pattern(50, 20, 7);
    const Rect parts[] = {{0, 0, 50, 20}, {12, 0, 24, 20}, {40, 5, 60, 25}, {-6, -3, 10, 9}};
    const int places[][2] = {{5, 5}, {-8, 3}, {50, 40}, {20, -15}, {-30, -30}, {70, 10}};
    for (const Rect& part : parts)
        for (const auto& at : places) {
            Bitmap dst = pattern(64, 48, 8);
            const Bitmap before = dst;
            dst.drawOver(at[0], at[1], src, part);
            for (int py = 0; py < dst.height(); ++py)
                for (int px = 0; px < dst.width(); ++px) {
                    const int i = px - at[0], j = py - at[1];
                    const bool inPart = i >= 0 && j >= 0 && i < part.width() && j < part.height();
                    const Color ink = inPart ? src.pixel(part.left + i, part.top + j) : 0;
                    ASSERT_EQ(dst.pixel(px, py), ink != 0 ? ink : before.pixel(px, py))
                        << "part " << part.left << "," << part.top << " at " << at[0] << "," << at[1] << " pixel " << px
                        << "," << py;
                }
        }
}

}  // namespace
