// The score panel's picture against what the game prints and places on it: in every mode no
// text's ink lands on the frame, a divider or the logo, each row of buttons sits in the frame
// with equal room on both sides, and both fonts read well, highlighted or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/game_start.h"
#include "frontend/title.h"
#include "harness.h"
#include "playfield/level.h"
#include "playfield/level_end.h"
#include "playfield/scoring.h"

namespace {

using plat::Color;

struct Desk {
    int w, h;  // a desktop that makes the game pick the mode
    int mode;
};
const Desk kDesks[] = {{1280, 1024, 1024}, {1000, 700, 800}, {700, 500, 640}};

// Eight long names and eight-digit scores: W and M are the widest letters, 8 and 0 broad digits.
std::string fullTable() {
    std::string out;
    auto put = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    const char* names[8] = {"WWWWWWWW", "MMMMMMMM", "QUOWMXKZ", "WMWMWMWM",
                            "ZORBLIXW", "MWQGODKA", "HIGHWAYS", "XXXXXXXX"};
    for (const char* n : names)
        for (int k = 0; k < 8; ++k) put(n[k] - 'A' + 11);  // cells: digits, blank, then A..Z
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) put(e % 2 ? 8 : (k + e) % 10);
    return out;
}

struct Mask {
    plat::Bitmap bits;
    // Red: frame, green: divider, blue: logo.
    bool any(int x, int y) const { return bits.pixel(x, y) != 0; }
    bool frame(int x, int y) const { return (bits.pixel(x, y) & 0xFF) != 0; }
};

Mask loadMask() {
    Mask m;
    const std::string path = std::string(ZORBLIX_TEST_MASK_DIR) + "/" + std::to_string(gs.W) + "x" +
                             std::to_string(gs.H) + "/scorepanel.bmp";
    std::string err;
    EXPECT_TRUE(m.bits.loadFromPath(path, &err)) << err;
    return m;
}

// Panel pixels that differ from the panel's picture, away from the buttons on show and the
// cursor: the ink of what the game printed there.
struct Ink {
    int count = 0, onMask = 0;
    std::string where;
};

Ink panelInk(Harness& h, const Mask& mask, bool buttonsShown) {
    plat::Bitmap clean;
    EXPECT_TRUE(clean.loadFromFile(gs.scorePanelFile, nullptr));
    auto covered = [&](int x, int y) {
        if (buttonsShown)
            for (int n = 1; n <= 8; ++n) {
                const plat::Bitmap& b = gs.buttonBitmap[static_cast<size_t>(n)][1];
                if (x >= gs.buttonX[n] && x < gs.buttonX[n] + b.width() && y >= gs.buttonY[n] &&
                    y < gs.buttonY[n] + b.height())
                    return true;
            }
        const plat::Bitmap& c = *gs.cursorBitmap;
        return gs.menuActive && x >= gs.cursorDrawnX && x < gs.cursorDrawnX + c.width() && y >= gs.cursorDrawnY &&
               y < gs.cursorDrawnY + c.height();
    };
    Ink ink;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.W / 4; ++x) {
            if (covered(x, y) || h.pixel(gs.H + x, y) == clean.pixel(x, y)) continue;
            ++ink.count;
            if (mask.any(x, y) && ++ink.onMask <= 5)
                ink.where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    return ink;
}

void expectClear(Harness& h, const Mask& mask, bool buttonsShown, const std::string& what) {
    const Ink ink = panelInk(h, mask, buttonsShown);
    EXPECT_GT(ink.count, 0) << what << ": nothing printed";
    EXPECT_EQ(ink.onMask, 0) << what << ": ink on the frame, a divider or the logo at" << ink.where;
}

class PanelLayout : public ::testing::TestWithParam<Desk> {};

TEST_P(PanelLayout, NoTextCoversTheFrameADividerOrTheLogo) {
    const Desk d = GetParam();
    Harness h;
    h.writeUserFile("highscores.dat", fullTable());
    h.start(d.w, d.h);
    ASSERT_EQ(gs.W, d.mode);
    const Mask mask = loadMask();
    h.showMainWindow();
    expectClear(h, mask, true, "start-up test");
    h.finishStartupTest();
    expectClear(h, mask, true, "title menu");

    // A newly entered name is highlighted in the list.
    gs.newEntryRank = 8;
    titlePanelList();
    titlePanelStore();
    titlePanelButtons();
    expectClear(h, mask, true, "title menu after a name entry");
    gs.newEntryRank = 0;

    startGame();
    for (int n = 1; n <= gs.lives; ++n) eraseLifeIcon(n);
    expectClear(h, mask, false, "game");
    const std::int32_t big[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    const std::int32_t eights[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    for (std::span<const std::int32_t> add :
         {std::span<const std::int32_t>(big), std::span<const std::int32_t>(eights)}) {
        increaseScore(add);
        expectClear(h, mask, false, "game with an eight-digit score");
    }
    for (int level : {1, 8, 88, 888, 1000, 8888, 4040, 7}) {
        gs.level = level;
        drawLevelCaption();
        expectClear(h, mask, false, "level " + std::to_string(level));
    }
}

TEST_P(PanelLayout, TheDemoTextsKeepOffTheFrameADividerAndTheLogo) {
    const Desk d = GetParam();
    Harness h;
    h.startOnMenu(d.w, d.h);
    ASSERT_EQ(gs.W, d.mode);
    const Mask mask = loadMask();
    h.advance(30000);  // the idle countdown starts the demo
    ASSERT_TRUE(gs.demoMode);
    expectClear(h, mask, false, "demo");
}

// The room between a row's outer buttons and the frame is measured along every row of pixels
// the buttons take, with the sound and music switches in either state.
TEST_P(PanelLayout, EachRowOfButtonsSitsInTheFrameWithEqualRoomEitherSide) {
    const Desk d = GetParam();
    Harness h;
    h.startOnMenu(d.w, d.h);
    const Mask mask = loadMask();
    for (const bool switchesOff : {false, true}) {
        if (switchesOff) {
            setSound(false);
            setMusic(false);
        }
        std::map<int, std::pair<int, int>> rows;  // top -> leftmost left, rightmost right (exclusive)
        std::map<int, int> heights;
        for (int n = 1; n <= 8; ++n) {
            if (gs.buttonX[n] >= gs.W / 4) continue;  // not on show
            const plat::Bitmap& b = gs.buttonBitmap[static_cast<size_t>(n)][1];
            for (int y = gs.buttonY[n]; y < gs.buttonY[n] + b.height(); ++y)
                for (int x = gs.buttonX[n]; x < gs.buttonX[n] + b.width(); ++x)
                    ASSERT_FALSE(mask.any(x, y)) << "button " << n << " covers the frame at " << x << "," << y;
            auto [it, fresh] = rows.try_emplace(gs.buttonY[n], gs.buttonX[n], gs.buttonX[n] + b.width());
            it->second.first = std::min(it->second.first, gs.buttonX[n]);
            it->second.second = std::max(it->second.second, gs.buttonX[n] + b.width());
            heights[gs.buttonY[n]] = b.height();
        }
        ASSERT_EQ(rows.size(), 3u);
        for (const auto& [top, span] : rows) {
            int left = gs.W, right = gs.W;
            for (int y = top; y < top + heights[top]; ++y) {
                int l = 0, r = 0;
                while (span.first - 1 - l >= 0 && !mask.frame(span.first - 1 - l, y)) ++l;
                while (span.second + r < gs.W / 4 && !mask.frame(span.second + r, y)) ++r;
                ASSERT_LT(span.first - 1 - l, span.first) << "row " << top;
                ASSERT_GE(span.first - 1 - l, 0) << "no frame left of the row at " << top;
                ASSERT_LT(span.second + r, gs.W / 4) << "no frame right of the row at " << top;
                left = std::min(left, l);
                right = std::min(right, r);
            }
            EXPECT_GE(left, 1) << "row at " << top;
            EXPECT_GE(right, 1) << "row at " << top;
            EXPECT_LE(std::abs(left - right), 1)
                << "row at " << top << ": " << left << " px left, " << right << " px right";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, PanelLayout, ::testing::ValuesIn(kDesks),
                         [](const auto& info) { return "w" + std::to_string(info.param.mode); });

// ---- Colour of the ink ----

struct Rgb {
    double r, g, b;
};
Rgb rgbOf(Color c) { return {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0}; }
// The game's highlight: red | 0x80, green | 0x40.
Color lit(Color c) { return c | 0x4080u; }

double linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double luminance(Color c) {
    const Rgb v = rgbOf(c);
    return 0.2126 * linear(v.r) + 0.7152 * linear(v.g) + 0.0722 * linear(v.b);
}
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

std::array<double, 3> lab(Color c) {
    const Rgb v = rgbOf(c);
    const double r = linear(v.r), g = linear(v.g), b = linear(v.b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
double deltaE(Color a, Color b) {
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}
double hueDegrees(Color c) {
    const Rgb v = rgbOf(c);
    const double mx = std::max({v.r, v.g, v.b}), mn = std::min({v.r, v.g, v.b}), d = mx - mn;
    if (d <= 0) return 0;
    double h = mx == v.r ? std::fmod((v.g - v.b) / d, 6.0) : mx == v.g ? (v.b - v.r) / d + 2 : (v.r - v.g) / d + 4;
    return std::fmod(h * 60 + 360, 360);
}
double hueGap(Color a, Color b) {
    const double d = std::fabs(hueDegrees(a) - hueDegrees(b));
    return std::min(d, 360 - d);
}

// The letters' body: ink pixels with ink all round them to a depth that grows with the cell,
// which leaves out the dark outline and its blend into the fill.
std::vector<Color> body(const plat::Bitmap& font) {
    const int cw = font.width() / 44, r = 1 + font.height() / 30;
    std::vector<Color> out;
    for (int g = 0; g < 44; ++g)
        for (int y = r; y + r < font.height(); ++y)
            for (int x = r; x + r < cw; ++x) {
                bool inside = true;
                for (int j = -r; j <= r && inside; ++j)
                    for (int i = -r; i <= r && inside; ++i) inside = font.pixel(g * cw + x + i, y + j) != 0;
                if (inside) out.push_back(font.pixel(g * cw + x, y));
            }
    return out;
}

// The value that a share `q` of the values lie at or below.
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Brightness of a background where text goes: its 90th percentile, so that a few stars do not count
// but a bright nebula does.
double backgroundLuminance(const plat::Bitmap& pic, int x0, int y0, int x1, int y1, const Mask* mask = nullptr) {
    std::vector<double> l;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!mask || !mask->any(x, y)) l.push_back(luminance(pic.pixel(x, y)));
    return quantile(l, 0.9);
}

TEST_P(PanelLayout, InkReadsOnItsBackgroundsAndTheHighlightIsAnotherColour) {
    const Desk d = GetParam();
    Harness h;
    h.start(d.w, d.h);
    const Mask mask = loadMask();
    plat::Bitmap panel;
    ASSERT_TRUE(panel.loadFromFile(gs.scorePanelFile, nullptr));
    const int sh = gs.charsetBitmap.height(), bh = gs.bigCharsetBitmap.height();
    // Panel texts run from the score caption to the game's lowest list row.
    struct Surface {
        std::string name;
        double luminance;
    };
    std::vector<Surface> smallOn = {
        {"panel", backgroundLuminance(panel, 0, 60 * 100 / gs.scale, gs.W / 4, 670 * 100 / gs.scale, &mask)}};
    std::vector<Surface> bigOn;
    for (int k = 1; k <= 6; ++k) {
        const plat::Bitmap& bg = gs.backgroundBitmap[static_cast<size_t>(k)];
        // Field texts are centred: measure the middle of the field, from the top line down.
        const int x0 = gs.H / 8, x1 = gs.H - gs.H / 8;
        smallOn.push_back({"background " + std::to_string(k), backgroundLuminance(bg, x0, sh, x1, gs.H - sh)});
        bigOn.push_back(
            {"background " + std::to_string(k), backgroundLuminance(bg, x0, 10 * 100 / gs.scale, x1, gs.H - bh)});
    }
    const std::pair<const char*, std::pair<const plat::Bitmap*, const std::vector<Surface>*>> fonts[] = {
        {"small font", {&gs.charsetBitmap, &smallOn}}, {"big font", {&gs.bigCharsetBitmap, &bigOn}}};
    for (const auto& [name, use] : fonts) {
        SCOPED_TRACE(name);
        const std::vector<Color> ink = body(*use.first);
        ASSERT_GT(ink.size(), 200u);
        std::vector<double> plain, tinted;
        int alike = 0;
        for (Color c : ink) {
            plain.push_back(luminance(c));
            tinted.push_back(luminance(lit(c)));
            alike += hueGap(c, lit(c)) < 30 && deltaE(c, lit(c)) < 25;
        }
        // Nine in ten body pixels at least this bright.
        const double inkL = quantile(plain, 0.1), litL = quantile(tinted, 0.1);
        for (const Surface& s : *use.second) {
            EXPECT_GE(contrast(inkL, s.luminance), 3.0) << "ink on " << s.name;
            EXPECT_GE(contrast(litL, s.luminance), 3.0) << "highlighted ink on " << s.name;
            std::ostringstream note;
            note << name << " on " << s.name << ": " << contrast(inkL, s.luminance) << ":1, highlighted "
                 << contrast(litL, s.luminance) << ":1";
            RecordProperty(std::string(name) + " on " + s.name, note.str());
        }
        // A highlight that hardly changes the ink does not show: nearly all of it must change.
        EXPECT_LE(alike * 20, static_cast<int>(ink.size())) << alike << " of " << ink.size() << " body pixels";
    }
}

}  // namespace
