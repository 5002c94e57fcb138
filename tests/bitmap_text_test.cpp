// Bitmap text: glyph cells, clean background behind the ink, tint, centring and the field's cut.
#include <gtest/gtest.h>

#include "core/bitmap_text.h"
#include "harness.h"

namespace {

using plat::Color;
using plat::rgb;

constexpr int kCw = 4, kCh = 3;

// A font whose glyph g has ink `inkOf(g)` in its left column and black elsewhere.
Color inkOf(int g) { return rgb(10 + g, 200, 30); }

plat::Bitmap makeFont() {
    plat::Bitmap f(44 * kCw, kCh);
    for (int g = 0; g < 44; ++g)
        if (g != 10)
            for (int y = 0; y < kCh; ++y) f.setPixel(g * kCw, y, inkOf(g));
    return f;
}

class BitmapText : public ::testing::Test {
protected:
    void startAt(int w, int h) {
        harness.start(w, h);
        font = makeFont();
        gs.fontBitmap = &font;
        // Something on screen that text must erase to the clean picture, not keep.
        harness.canvas().fillRect(plat::Rect{0, 0, gs.W, gs.H}, rgb(255, 0, 255));
    }
    Harness harness;
    plat::Bitmap font;
};

TEST_F(BitmapText, InkAndCleanBackgroundInTheField) {
    startAt(1024, 768);
    const GlyphString text = {1, 2, 3};
    paintstring(text, 100, 200, gs.fieldArea, false);
    EXPECT_EQ(gs.glyphWidth, kCw);
    EXPECT_EQ(gs.scratchBitmap.width(), 3 * kCw);
    const auto& bg = gs.backgroundBitmap[1];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(harness.pixel(100 + i * kCw, 201), inkOf(text[i]));
        // Black font pixels show the level background, not what was on screen.
        EXPECT_EQ(harness.pixel(100 + i * kCw + 2, 201), bg.pixel(100 + i * kCw + 2, 201));
    }
    EXPECT_EQ(harness.pixel(100 + 3 * kCw, 201), rgb(255, 0, 255));  // nothing drawn past the text
    EXPECT_EQ(harness.pixel(99, 201), rgb(255, 0, 255));
}

TEST_F(BitmapText, PanelTextShowsTheCleanPanelPicture) {
    startAt(1024, 768);
    paintstring(GlyphString{5}, 20, 300, gs.panelArea, false);
    EXPECT_EQ(harness.pixel(gs.H + 20, 300), inkOf(5));
    EXPECT_EQ(harness.pixel(gs.H + 21, 300), gs.scorePanelBitmap.pixel(21, 300));
    // Any area value other than the field's means the panel.
    paintstring(GlyphString{6}, 40, 300, 7, false);
    EXPECT_EQ(harness.pixel(gs.H + 40, 300), inkOf(6));
}

TEST_F(BitmapText, HighlightTintsInkOnly) {
    startAt(1024, 768);
    struct Case {
        Color ink, tinted;
    };
    const Case cases[] = {
        {rgb(255, 255, 255), rgb(255, 255, 255)},
        {rgb(255, 0, 0), rgb(255, 64, 0)},
        {rgb(0, 0, 255), rgb(128, 64, 255)},
        {rgb(1, 1, 1), rgb(129, 65, 1)},
    };
    for (const Case& c : cases) {
        for (int y = 0; y < kCh; ++y) font.setPixel(7 * kCw, y, c.ink);
        paintstring(GlyphString{7}, 10, 10, gs.fieldArea, true);
        EXPECT_EQ(harness.pixel(10, 10), c.tinted) << std::hex << c.ink;
        // The background behind the glyph is never tinted.
        EXPECT_EQ(harness.pixel(11, 10), gs.backgroundBitmap[1].pixel(11, 10));
    }
}

TEST_F(BitmapText, CentringInFieldAndPanel) {
    startAt(1024, 768);
    const GlyphString text(5, 1);  // 20 pixels wide
    paintstring(text, gs.centreX, 0, gs.fieldArea, false);
    EXPECT_EQ(harness.pixel((768 - 20) / 2, 0), inkOf(1));
    EXPECT_EQ(harness.pixel((768 - 20) / 2 - 1, 0), rgb(255, 0, 255));
    paintstring(text, gs.centreX, 40, gs.panelArea, false);
    EXPECT_EQ(harness.pixel(768 + (256 - 20) / 2, 40), inkOf(1));
    EXPECT_EQ(harness.pixel(768 + (256 - 20) / 2 - 1, 40), rgb(255, 0, 255));
}

TEST_F(BitmapText, ReferenceUnitsScaleInTheSmallMode) {
    startAt(640, 480);
    paintstring(GlyphString{2}, 28, 90, gs.panelArea, false);
    EXPECT_EQ(harness.pixel(480 + 17, 56), inkOf(2));
    EXPECT_EQ(harness.pixel(480 + 16, 56), rgb(255, 0, 255));
    EXPECT_EQ(harness.pixel(480 + 17, 55), rgb(255, 0, 255));
    // 9999 always means "centre", whatever it would convert to.
    paintstring(GlyphString{2}, 9999, 200, gs.fieldArea, false);
    EXPECT_EQ(harness.pixel((480 - kCw) / 2, 125), inkOf(2));
}

TEST_F(BitmapText, FieldTextIsCutAtThePanelPanelTextIsNot) {
    startAt(1024, 768);
    const GlyphString text(4, 3);  // 16 pixels
    const Color panelBefore = harness.pixel(768, 5);
    paintstring(text, 760, 5, gs.fieldArea, false);
    EXPECT_EQ(harness.pixel(760, 5), inkOf(3));
    EXPECT_EQ(harness.pixel(764, 5), inkOf(3));
    EXPECT_EQ(harness.pixel(768, 5), panelBefore);   // the glyph at 768 was cut off
    paintstring(text, 250, 5, gs.panelArea, false);  // runs past the window's right edge: drawn, clipped
    EXPECT_EQ(harness.pixel(768 + 254, 5), inkOf(3));
}

TEST_F(BitmapText, GlyphNumbersOutsideTheFontDrawBlank) {
    startAt(1024, 768);
    paintstring(GlyphString{-5, 44, 1000000}, 0, 0, gs.fieldArea, false);
    for (int x = 0; x < 3 * kCw; ++x) EXPECT_EQ(harness.pixel(x, 1), gs.backgroundBitmap[1].pixel(x, 1));
}

TEST_F(BitmapText, LettersAndSymbolsGoThroughTheLetterTable) {
    startAt(1024, 768);
    EXPECT_EQ(glyphs("AZ09 .:-"), (GlyphString{11, 36, 0, 9, 10, 37, 39, 40}));
}

TEST(StartWords, DrawnInTheBigFontCentredOnTheField) {
    Harness h;
    h.start(1024, 768);
    // "TESTING" is 7 big glyphs, centred at reference y 50: its cells span this range.
    const int cw = gs.bigCharsetBitmap.width() / 44;
    const int left = (768 - 7 * cw) / 2;
    int ink = 0, outside = 0;
    for (int x = 0; x < 768; ++x)
        for (int y = 50; y < 50 + gs.bigCharsetBitmap.height(); ++y) {
            const bool differs = h.pixel(x, y) != gs.backgroundBitmap[1].pixel(x, y);
            if (x >= left && x < left + 7 * cw) ink += differs;
            else outside += differs;
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace
