// The falling bonuses' pictures: a player must tell the 24 kinds apart at every screen mode, and
// see from the pill's colour alone whether a kind helps, hurts or does neither.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bonuses/bonus_kinds.h"
#include "harness.h"
#include "rgb_picture.h"

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Picture : RgbPicture {
    double luminance(int x, int y) const { return 0.299 * at(x, y)[0] + 0.587 * at(x, y)[1] + 0.114 * at(x, y)[2]; }
};

Picture load(const std::filesystem::path& p) { return Picture{loadRgbPicture(p)}; }

struct Mode {
    int width;
    const char* dir;
    int px(int ref) const { return ref * 100 / (102400 / width); }
};

class BonusPictures : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        for (int n = 1; n <= 24; ++n) {
            pics_[static_cast<size_t>(n - 1)] =
                load(testDataDir() / "graphics" / GetParam().dir / ("bonus" + std::to_string(n) + ".bmp"));
            ASSERT_GT(pics_[static_cast<size_t>(n - 1)].w, 0) << n;
        }
    }
    const Picture& pic(int n) const { return pics_[static_cast<size_t>(n - 1)]; }

private:
    std::array<Picture, 24> pics_;
};

// Clear of the pill's outline the picture is the transparent colour; well inside it, never.
TEST_P(BonusPictures, KeepTheirSizeAndAreTransparentExactlyAroundThePill) {
    const Mode m = GetParam();
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE("bonus " + std::to_string(n));
        const Picture& p = pic(n);
        ASSERT_EQ(p.w, m.px(48));
        ASSERT_EQ(p.h, m.px(24));
        const double r = p.h * 0.5;
        int outsideInked = 0, insideHoles = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                double cx = std::clamp(x + 0.5, r, p.w - r);
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - r);
                if (d > r + 0.75 && !p.black(x, y)) ++outsideInked;
                if (d < r - 1.0 && p.black(x, y)) ++insideHoles;
            }
        EXPECT_EQ(outsideInked, 0);
        EXPECT_EQ(insideHoles, 0);
        for (auto [x, y] : {std::pair{0, 0}, {p.w - 1, 0}, {0, p.h - 1}, {p.w - 1, p.h - 1}}) {
            EXPECT_TRUE(p.black(x, y)) << x << "," << y;
        }
    }
}

// What the pictogram adds to the pill: each pixel's brightness against the middle brightness of
// its row, over the middle of the pill. Two kinds drawn alike score near zero whatever their
// pills' colours.
std::vector<double> pictogram(const Picture& p) {
    std::vector<double> out;
    int x0 = p.w * 15 / 100, x1 = p.w - x0, y0 = p.h / 10, y1 = p.h - y0;
    for (int y = y0; y < y1; ++y) {
        std::vector<double> row;
        for (int x = x0; x < x1; ++x) row.push_back(p.luminance(x, y));
        std::vector<double> sorted = row;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        double median = sorted[sorted.size() / 2];
        for (double v : row) out.push_back(v - median);
    }
    return out;
}

double difference(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i) s += std::fabs(a[i] - b[i]);
    return s / static_cast<double>(a.size());
}

TEST_P(BonusPictures, EveryTwoKindsDifferInTheirPictograms) {
    std::vector<std::vector<double>> sig;
    for (int n = 1; n <= 24; ++n) sig.push_back(pictogram(pic(n)));
    // Mean brightness difference per pixel, out of 255. One picture drawn on an amber and on a
    // green pill scores under 10 (the ink stands out by different amounts), on two pills of one
    // colour under 2.
    const double kClearlyDifferent = 14.0;
    for (int i = 0; i < 24; ++i)
        for (int j = i + 1; j < 24; ++j) {
            double d = difference(sig[static_cast<size_t>(i)], sig[static_cast<size_t>(j)]);
            EXPECT_GT(d, kClearlyDifferent) << "bonus " << i + 1 << " and bonus " << j + 1;
        }
}

double hueOf(Rgb c) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    if (d <= 0) return 0;
    double h = mx == c.r ? std::fmod((c.g - c.b) / d, 6.0) : (mx == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4);
    return std::fmod(h * 60 + 360, 360);
}

double hueGap(double a, double b) {
    double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// The pill's own colour, from its two ends where no pictogram reaches.
Rgb pillColour(const Picture& p) {
    Rgb sum;
    int count = 0;
    for (int y = p.h / 3; y < p.h - p.h / 3; ++y)
        for (int x = 0; x < p.w; ++x) {
            if ((x >= p.w / 10 && x < p.w - p.w / 10) || p.black(x, y)) continue;
            sum.r += p.at(x, y)[0];
            sum.g += p.at(x, y)[1];
            sum.b += p.at(x, y)[2];
            ++count;
        }
    return {sum.r / count, sum.g / count, sum.b / count};
}

TEST_P(BonusPictures, PillColourTellsTheGroup) {
    const BonusGroup groups[] = {BonusGroup::Good, BonusGroup::Bad, BonusGroup::Neutral};
    std::array<double, 3> mean{};
    std::array<double, 24> hue{};
    for (int g = 0; g < 3; ++g) {
        double sx = 0, sy = 0;
        int members = 0;
        for (int n = 1; n <= 24; ++n) {
            hue[static_cast<size_t>(n - 1)] = hueOf(pillColour(pic(n)));
            if (kBonusKinds[n - 1].group != groups[g]) continue;
            double a = hue[static_cast<size_t>(n - 1)] * M_PI / 180;
            sx += std::cos(a);
            sy += std::sin(a);
            ++members;
        }
        ASSERT_GT(members, 0) << "group " << g;
        mean[static_cast<size_t>(g)] = std::fmod(std::atan2(sy, sx) * 180 / M_PI + 360, 360);
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            EXPECT_GT(hueGap(mean[static_cast<size_t>(a)], mean[static_cast<size_t>(b)]), 30.0)
                << "groups " << a << " and " << b;
        }
    // Every pill sits well inside its own family: nearer its group's hue than any other's, by a margin.
    for (int n = 1; n <= 24; ++n) {
        size_t own =
            static_cast<size_t>(std::find(std::begin(groups), std::end(groups), kBonusKinds[n - 1].group) - groups);
        double h = hue[static_cast<size_t>(n - 1)];
        for (size_t g = 0; g < 3; ++g)
            if (g != own) {
                EXPECT_LT(hueGap(h, mean[own]) + 15.0, hueGap(h, mean[g])) << "bonus " << n << " hue " << h;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, BonusPictures,
                         ::testing::Values(Mode{1024, "1024x768"}, Mode{800, "800x600"}, Mode{640, "640x480"}),
                         [](const auto& info) { return std::string("w") + std::to_string(info.param.width); });

}  // namespace
