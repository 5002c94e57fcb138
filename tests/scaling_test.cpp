// Showing the game's pictures in bigger windows: the scale chosen, where the picture lies, how
// mouse positions come back, nearest-neighbour copies, and the short list of changed rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/scaling.h"

namespace {

using plat::Layout;
using plat::Rect;
using plat::Size;

TEST(Scaling, WindowedScaleIsTheLargestWholeNumberThatFits) {
    struct Case {
        Size logical, usable;
        int forced, want;
    } cases[] = {
        {{1024, 768}, {1280, 1024}, 0, 1},
        {{1024, 768}, {2560, 1600}, 0, 2},
        {{1024, 768}, {3840, 2160}, 0, 2},
        {{1024, 768}, {3840, 2400}, 0, 3},
        {{800, 600}, {1920, 1080}, 0, 1},
        {{640, 480}, {1920, 1080}, 0, 2},
        {{1024, 768}, {1000, 700}, 0, 1},
        // A scale asked for is taken when its window fits, else the largest that does.
        {{1024, 768}, {3840, 2160}, 1, 1},
        {{1024, 768}, {3840, 2160}, 2, 2},
        {{1024, 768}, {3840, 2160}, 3, 2},
        {{1024, 768}, {3840, 2160}, 4, 2},
        {{1024, 768}, {3840, 2400}, 3, 3},
        {{1024, 768}, {3840, 2400}, 4, 3},
        {{1024, 768}, {4096, 3072}, 4, 4},
        {{1024, 768}, {4095, 3072}, 4, 3},
        {{1024, 768}, {1280, 1024}, 3, 1},
        {{640, 480}, {1920, 1080}, 4, 2},
        {{1024, 768}, {1000, 700}, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::windowedScale(c.logical, c.usable, c.forced), c.want)
            << c.logical.width << "x" << c.logical.height << " in " << c.usable.width << "x" << c.usable.height;
}

TEST(Scaling, AShrunkScreenRefitsTheWindowAndAGrownOneGivesTheChosenScaleBack) {
    struct Case {
        Size screen;
        int wanted, want;
    } cases[] = {
        {{2560, 1600}, 2, 2},  // still fits
        {{1280, 1024}, 2, 1},  // shrunk under a scale 2 window
        {{1920, 1080}, 3, 1},  // a forced scale too gives way
        {{3840, 2400}, 2, 2},  // grown: no larger than chosen
        {{800, 600}, 2, 1},    // nothing fits: the smallest
        {{3840, 2160}, 4, 2},  // a scale asked for that never fitted
        {{4096, 3072}, 4, 4},  // ... is taken once the screen holds it
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::refitScale(Size{1024, 768}, c.screen, c.wanted), c.want)
            << c.screen.width << "x" << c.screen.height << " wanting " << c.wanted;
}

TEST(Scaling, AWindowIsMovedTheLeastThatKeepsItOnTheScreen) {
    struct Case {
        Rect window;
        Size screen;
        Rect want;
    } cases[] = {
        {{256, 32, 1280, 800}, {1280, 1024}, {256, 32, 1280, 800}},      // already on it
        {{768, 416, 1792, 1184}, {1280, 1024}, {256, 256, 1280, 1024}},  // off the right and bottom
        {{-50, -20, 974, 748}, {1280, 1024}, {0, 0, 1024, 768}},         // off the left and top
        {{300, 200, 2348, 1736}, {1280, 1024}, {0, 0, 2048, 1536}},      // larger than the screen
        {{1000, 900, 1218, 991}, {1280, 1024}, {1000, 900, 1218, 991}},  // a small dialog in a corner
    };
    for (const Case& c : cases) {
        const Rect got = plat::keptOnScreen(c.window, c.screen);
        EXPECT_EQ(got, c.want) << c.window.left << "," << c.window.top << " -> " << got.left << "," << got.top;
    }
}

TEST(Scaling, FullscreenCentresAWholeScaleOrFitsWhenAThirdWouldBeEmpty) {
    struct Case {
        Size logical, screen;
        Rect picture;
        int scale;
    } cases[] = {
        {{1024, 768}, {2560, 1600}, {256, 32, 2304, 1568}, 2},  // 23 % empty: whole scale
        {{1024, 768}, {1920, 1080}, {240, 0, 1680, 1080}, 0},   // 62 % empty at 1: fit the height
        {{1024, 768}, {3840, 2160}, {480, 0, 3360, 2160}, 0},
        {{1024, 768}, {1280, 1024}, {0, 32, 1280, 992}, 0},  // fit the width, keeping 4:3
        {{640, 480}, {1920, 1440}, {0, 0, 1920, 1440}, 3},   // an exact fit is a whole scale
        {{1024, 768}, {1024, 768}, {0, 0, 1024, 768}, 1},
    };
    for (const Case& c : cases) {
        const Layout l = plat::fullscreenLayout(c.logical, c.screen);
        EXPECT_EQ(l.picture, c.picture) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(l.scale, c.scale) << c.screen.width << "x" << c.screen.height;
    }
}

// Filled sharply: at 1.41 x (1080 lines) and 2.81 x (2160) every picture pixel's width and height
// on the screen is within one screen pixel of every other's, and only the screen pixel where two
// picture pixels meet mixes them, in proportion. With nearest pixels a third of the lines at
// 1.41 x would be twice as high as the rest.
TEST(Scaling, FilledSharplyEveryPixelKeepsItsSizeAndOnlyEdgesBlend) {
    const Size logical{1024, 768};
    for (const Size screen : {Size{1920, 1080}, Size{3840, 2160}, Size{2560, 1600}}) {
        SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height);
        const Layout l = plat::fullscreenLayout(logical, screen, /*fill=*/true);
        ASSERT_EQ(l.picture.height(), screen.height);  // fitted by the height, whatever fits whole
        ASSERT_TRUE(l.sharp);
        // Stripes one picture pixel wide, black and white: across for the widths, down for the
        // heights. Each picture pixel's share of the screen is counted as the screen pixels where
        // it has the larger part; every mixed pixel must be the grey of the two shares.
        for (const bool across : {true, false}) {
            SCOPED_TRACE(across ? "widths" : "heights");
            const double step = across ? static_cast<double>(l.picture.width()) / logical.width
                                       : static_cast<double>(l.picture.height()) / logical.height;
            std::vector<plat::Color> src(static_cast<size_t>(logical.width * logical.height));
            for (int y = 0; y < logical.height; ++y)
                for (int x = 0; x < logical.width; ++x)
                    src[static_cast<size_t>(y * logical.width + x)] = ((across ? x : y) % 2) ? 0xFFFFFFu : 0u;
            std::vector<std::uint32_t> out(static_cast<size_t>(screen.width * screen.height), 0x123456u);
            plat::scaleInto(l, src.data(), Rect{0, 0, logical.width, logical.height}, out.data(), screen.width * 4,
                            false);
            const int n = across ? l.picture.width() : l.picture.height();
            const int count = across ? logical.width : logical.height;
            std::vector<int> size(static_cast<size_t>(count), 0);
            for (int i = 0; i < n; ++i) {
                const int x = across ? l.picture.left + i : l.picture.left + 3;
                const int y = across ? l.picture.top + 3 : l.picture.top + i;
                const std::uint32_t c = out[static_cast<size_t>(y * screen.width + x)];
                const int grey = static_cast<int>(c & 0xFF);
                ASSERT_EQ(c, static_cast<std::uint32_t>(grey * 0x010101)) << "not grey at " << i;
                const double from = i / step, to = (i + 1) / step;
                const int p = static_cast<int>(from);
                const double next = std::max(0.0, to - (p + 1)) * step;  // the next pixel's part
                const int inkHere = p % 2 ? 255 : 0, inkNext = 255 - inkHere;
                ASSERT_NEAR(grey, inkHere + (inkNext - inkHere) * next, 2.0) << i;
                ++size[static_cast<size_t>(next > 0.5 ? p + 1 : p)];
            }
            const auto [least, most] = std::minmax_element(size.begin(), size.end());
            EXPECT_LE(*most - *least, 1);
        }
    }
    // Not asked, a fraction fills with nearest pixels, as before.
    EXPECT_FALSE(plat::fullscreenLayout(logical, Size{1920, 1080}).sharp);
    // A whole scale asked to fill stays whole.
    const Layout whole = plat::fullscreenLayout(Size{640, 480}, Size{1920, 1440}, true);
    EXPECT_FALSE(whole.sharp);
    EXPECT_EQ(whole.scale, 3);
}

TEST(Scaling, MousePositionsMapBackAtEveryScale) {
    // The game window, the editor and the pause dialog share the scale.
    for (const Size logical : {Size{1024, 768}, Size{640, 480}, Size{218, 91}}) {
        for (int s = 1; s <= 4; ++s) {
            const Layout l = plat::windowedLayout(logical, s);
            ASSERT_EQ(l.window.width, logical.width * s);
            for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {100, 50}, {logical.width - 1, logical.height - 1}}) {
                for (int dx = 0; dx < s; ++dx) {
                    int px = -1, py = -1;
                    plat::toPicture(l, x * s + dx, y * s + (s - 1 - dx), px, py);
                    EXPECT_EQ(px, x) << "scale " << s;
                    EXPECT_EQ(py, y) << "scale " << s;
                }
            }
        }
    }
}

TEST(Scaling, BordersClampToThePictureAndPointsOutsideTheWindowCarryOn) {
    const Layout l = plat::fullscreenLayout(Size{1024, 768}, Size{2560, 1600});  // picture at 256, 32, scale 2
    struct Case {
        int wx, wy, px, py;
    } cases[] = {
        {0, 0, 0, 0},             // top-left border
        {2559, 1599, 1023, 767},  // bottom-right border
        {100, 800, 0, 384},       // left border, middle row
        {2400, 33, 1023, 0},
        {257, 33, 0, 0},     // just inside
        {-10, 40, -133, 4},  // a drag that left the window keeps its distance
    };
    for (const Case& c : cases) {
        int px = 0, py = 0;
        plat::toPicture(l, c.wx, c.wy, px, py);
        EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
        EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
    }
    // At scale 1 in a window the mapping is the identity, outside the window too.
    const Layout one = plat::windowedLayout(Size{1024, 768}, 1);
    for (const int x : {-50, -1, 0, 500, 1023, 1030}) {
        int px = 0, py = 0;
        plat::toPicture(one, x, x, px, py);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, x);
    }
}

// The picture of (x, y): a distinct colour for every pixel, red in the low byte.
plat::Color colourOf(int x, int y) { return static_cast<plat::Color>(0x010000 * (x + 1) + 0x000100 * (y + 1) + 0x30); }

TEST(Scaling, ScaleIntoCopiesNearestPixelsOnlyWhereAsked) {
    const Size logical{7, 5};
    std::vector<plat::Color> picture;
    for (int y = 0; y < logical.height; ++y)
        for (int x = 0; x < logical.width; ++x) picture.push_back(colourOf(x, y));
    struct Case {
        const char* name;
        Layout layout;
        Rect rect;
        bool swap;
    } cases[] = {
        {"scale 1", plat::windowedLayout(logical, 1), {1, 1, 4, 3}, false},
        {"scale 2, swapped", plat::windowedLayout(logical, 2), {2, 0, 7, 2}, true},
        {"scale 3", plat::windowedLayout(logical, 3), {0, 0, 7, 5}, false},
        {"fitted", plat::fullscreenLayout(logical, Size{23, 11}), {0, 1, 5, 5}, true},
    };
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    for (const Case& c : cases) {
        const Layout& l = c.layout;
        const int pitch = l.window.width + 3;  // rows wider than the window, as surfaces may be
        std::vector<std::uint32_t> window(static_cast<size_t>(pitch) * l.window.height, kUntouched);
        plat::scaleInto(l, picture.data(), c.rect, window.data(), pitch * 4, c.swap);
        const Rect shown = plat::toWindow(l, c.rect);
        for (int y = 0; y < l.window.height; ++y) {
            for (int x = 0; x < l.window.width; ++x) {
                const std::uint32_t got = window[static_cast<size_t>(y) * pitch + x];
                if (!shown.contains(x, y)) {
                    ASSERT_EQ(got, kUntouched) << c.name << " wrote outside at " << x << "," << y;
                    continue;
                }
                int px = 0, py = 0;
                plat::toPicture(l, x, y, px, py);
                ASSERT_TRUE(c.rect.contains(px, py)) << c.name << " at " << x << "," << y;
                plat::Color want = colourOf(px, py);
                if (c.swap) want = ((want & 0xFF) << 16) | (want & 0xFF00) | ((want >> 16) & 0xFF);
                ASSERT_EQ(got, want) << c.name << " at " << x << "," << y;
            }
        }
        // At a whole scale the rectangle is shown exactly, every pixel as an s x s block.
        if (l.scale > 0) {
            const int s = l.scale;
            EXPECT_EQ(shown, (Rect{l.picture.left + c.rect.left * s, l.picture.top + c.rect.top * s,
                                   l.picture.left + c.rect.right * s, l.picture.top + c.rect.bottom * s}))
                << c.name;
        }
        EXPECT_FALSE(shown.empty()) << c.name;
    }
}

TEST(DirtyRects, FarPiecesStayApartNearOnesMergeAndTheListStaysShort) {
    plat::Bitmap b(1024, 768);
    b.takeDirtyRects();
    b.markDirty(Rect{10, 10, 30, 30});      // a ball near the top
    b.markDirty(Rect{12, 12, 32, 32});      // the same ball a frame on: merged
    b.markDirty(Rect{400, 700, 550, 720});  // the paddle: apart
    b.markDirty(Rect{401, 701, 402, 702});  // a pixel inside the last: nothing new
    std::vector<Rect> got = b.takeDirtyRects();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Rect{10, 10, 32, 32}));
    EXPECT_EQ(got[1], (Rect{400, 700, 550, 720}));
    EXPECT_TRUE(b.takeDirtyRects().empty());

    // Many scattered pieces: never more than the limit, and together they still cover every piece.
    std::vector<Rect> pieces;
    for (int i = 0; i < 40; ++i)
        pieces.push_back(Rect{(i * 97) % 1000, (i * 61) % 740, (i * 97) % 1000 + 8, (i * 61) % 740 + 8});
    for (const Rect& p : pieces) b.markDirty(p);
    got = b.takeDirtyRects();
    EXPECT_LE(got.size(), plat::Bitmap::kMaxDirtyRects);
    for (const Rect& p : pieces) {
        bool covered = false;
        for (const Rect& r : got)
            covered = covered || (p.left >= r.left && p.top >= r.top && p.right <= r.right && p.bottom <= r.bottom);
        EXPECT_TRUE(covered) << p.left << "," << p.top;
    }
    // The bounding box is still there for those who want one piece.
    b.markDirty(Rect{5, 5, 6, 6});
    b.markDirty(Rect{900, 700, 901, 701});
    EXPECT_EQ(b.takeDirty(), (Rect{5, 5, 901, 701}));
}

}  // namespace

// A window's surface need not be the size asked for (a Wayland compositor scaling a HiDPI output
// keeps it in points; a manager may give a window less): the picture lies inside it whatever its
// size, and copies into it never write past it.
TEST(Scaling, AWindowLaysItsPictureOutInsideItsOwnSurface) {
    const Size logical{7, 5};
    std::vector<plat::Color> picture;
    for (int y = 0; y < logical.height; ++y)
        for (int x = 0; x < logical.width; ++x) picture.push_back(colourOf(x, y));
    struct Case {
        Size surface;
        Rect picture;
        int scale;
    } cases[] = {
        {{7, 5}, {0, 0, 7, 5}, 1},     {{14, 10}, {0, 0, 14, 10}, 2},
        {{20, 13}, {3, 1, 17, 11}, 2},  // larger than a whole scale: centred
        {{6, 5}, {0, 0, 6, 4}, 0},      // narrower than the picture: fitted, keeping its shape
        {{7, 3}, {1, 0, 5, 3}, 0},      // lower
        {{3, 2}, {0, 0, 2, 2}, 0},
    };
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    for (const Case& c : cases) {
        const Layout l = plat::windowLayout(logical, c.surface);
        EXPECT_EQ(l.window.width, c.surface.width);
        EXPECT_EQ(l.window.height, c.surface.height);
        EXPECT_EQ(l.picture, c.picture) << c.surface.width << "x" << c.surface.height;
        EXPECT_EQ(l.scale, c.scale) << c.surface.width << "x" << c.surface.height;
        // The surface's pixels and, past its last one, what lies beyond.
        const size_t n = static_cast<size_t>(c.surface.width) * c.surface.height;
        std::vector<std::uint32_t> surface(n + 64, kUntouched);
        plat::scaleInto(l, picture.data(), Rect{0, 0, logical.width, logical.height}, surface.data(),
                        c.surface.width * 4, false);
        for (size_t i = n; i < surface.size(); ++i)
            ASSERT_EQ(surface[i], kUntouched)
                << c.surface.width << "x" << c.surface.height << " wrote past the surface";
    }
}
