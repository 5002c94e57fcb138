// The standard controls: text drawing, labels, push buttons and up-down arrows, on a bare form.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/widgets.h"

namespace {

using plat::Bitmap;
using plat::Color;
using plat::MouseButton;
using plat::Rect;
using plat::rgb;

// FontPath puts this file back when it goes out of scope, so later tests draw with it.
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

constexpr Color kWhite = rgb(255, 255, 255);
// Tests compare whole areas with this colour exactly, so it has to equal what a form without a
// backdrop fills itself with.
constexpr Color kSteel = rgb(40, 46, 56);  // the form's own colour

// Bounding box of the pixels in `area` for which `is` holds; empty when there are none.
template <class Pred>
Rect boxOf(const Bitmap& b, Rect area, Pred is) {
    // Right and bottom are exclusive. The first hit has to replace the empty box, since taking the
    // minimum with its zeros would pin left and top to 0. Hits at (15,6) and then (12,7) give
    // {15,6,16,7} and then {12,6,16,8}.
    Rect box{};
    bool any = false;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (is(b.pixel(x, y))) {
                if (!any) box = Rect{x, y, x + 1, y + 1};
                box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                any = true;
            }
    return box;
}

// Brightness from 0 to 255 in whole numbers, green weighing most. The form's steel comes to (80 +
// 230 + 56) / 8 = 45, far below the 180 that counts as light.
int luma(Color c) { return (2 * plat::redOf(c) + 5 * plat::greenOf(c) + plat::blueOf(c)) / 8; }
// The light ink of captions and labels; nothing of the steel or of a button's face is this light.
bool light(Color c) { return luma(c) > 180; }

// A raised face is lit above and left and shaded below and right; a sunken one the other way round.
bool raised(const Bitmap& b, Rect r) {
    // Samples lie one pixel inside each edge, at its middle. For {50,30,147,63} that compares
    // (98,31) with (98,61) and (51,46) with (145,46). Both pairs must differ the right way.
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    return luma(b.pixel(midX, r.top + 1)) > luma(b.pixel(midX, r.bottom - 2)) &&
           luma(b.pixel(r.left + 1, midY)) > luma(b.pixel(r.right - 2, midY));
}
// This is not the negation of raised(): a flat face, equal on both sides, is neither, so a test
// has to ask for the one it means.
bool sunken(const Bitmap& b, Rect r) {
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    return luma(b.pixel(midX, r.top + 1)) < luma(b.pixel(midX, r.bottom - 2)) &&
           luma(b.pixel(r.left + 1, midY)) < luma(b.pixel(r.right - 2, midY));
}

// A form with no changes paints nothing on render(), which would leave this new bitmap without a
// picture. Invalidating first makes each call a complete one. A test of whether something triggers
// a repaint must therefore call render() itself.
Bitmap rendered(plat::Form& f) {
    Bitmap out;
    f.invalidate();
    f.render(out);
    return out;
}

Rect shifted(Rect r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Points the widgets at another font file for one test.
struct FontPath {
    // The font path is shared by all widgets, so the destructor restores it even when a failed
    // ASSERT leaves the test early.
    explicit FontPath(const std::string& p) { plat::setWidgetFontPath(p); }
    ~FontPath() { plat::setWidgetFontPath(kDejaVuBold); }
};

TEST(Text, BlendsTheInkOntoWhatIsThereInsideTheTextBoxOnly) {
    // The bitmap is larger than the text needs, so ink that strays outside the measured box lands
    // on a pixel the loop looks at.
    Bitmap b(240, 60);
    const Color under = rgb(0, 0, 255), ink = rgb(255, 0, 0);
    b.fillRect(Rect{0, 0, 240, 60}, under);
    const plat::Size size = plat::textSize("Game Paused", 32);
    ASSERT_GT(size.width, 100);
    plat::drawText(b, "Game Paused", 10, 5, 32, ink);
    // Built from the measured size at the drawing position, so this fails if measuring and drawing
    // disagree about the text's extent.
    const Rect box{10, 5, 10 + size.width, 5 + size.height};
    int solid = 0, partial = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 240; ++x) {
            const Color c = b.pixel(x, y);
            if (c == under) continue;
            ASSERT_TRUE(box.contains(x, y)) << x << "," << y;
            // Red over blue: every ink pixel is a mix of the two, with nothing of green.
            EXPECT_EQ(plat::greenOf(c), 0);
            // Coverage moves the colour from blue to red in equal amounts: a quarter covered gives
            // about red 64 and blue 191, together 255. The tolerance of 1 allows for rounding.
            EXPECT_NEAR(plat::redOf(c) + plat::blueOf(c), 255, 1);
            if (c == ink) ++solid;
            else ++partial;
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(partial, 50);  // anti-aliased edges
}

TEST(Text, DrawsOnlyInsideTheClipAndTheBitmap) {
    Bitmap b(100, 40);
    b.fillRect(Rect{0, 0, 100, 40}, kWhite);
    // The text starts left of and above the bitmap, so its first pixels have negative coordinates
    // and must be dropped. The clip ends at column 30 while the bitmap goes on to 99, so ink
    // beyond it would show.
    plat::drawText(b, "WWWWWWWW", -20, -5, 16, rgb(0, 0, 0), Rect{0, 0, 30, 40});
    const Rect ink = boxOf(b, Rect{0, 0, 100, 40}, [](Color c) { return c != kWhite; });
    // Without this check, drawing nothing at all would pass, as an empty box has its right edge at
    // 0.
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.right, 30);
}

TEST(Text, SizeFollowsTheTextAndTheFontSize) {
    const plat::Size s16 = plat::textSize("Continue", 16), s32 = plat::textSize("Continue", 32);
    EXPECT_GT(s16.width, 40);
    EXPECT_GE(s16.height, 16);
    EXPECT_LT(s16.height, 24);
    // Doubling the font size is only asked to give more than one and a half times the extent,
    // which leaves room for rounding in the glyph and line sizes.
    EXPECT_GT(s32.width, s16.width * 3 / 2);
    EXPECT_GT(s32.height, s16.height * 3 / 2);
    EXPECT_GT(plat::textSize("Continue!", 16).width, s16.width);
    const plat::Size empty = plat::textSize("", 16);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, s16.height);  // an empty caption still has a line's height
}

// A font that is missing, or no file at all (it is opened without waiting, so a FIFO cannot hold
// the game up), leaves the controls without text and is told once.
TEST(Text, AMissingFontDrawsNothingAndSaysSoOnce) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("zorblix-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // `make` puts the odd object at `path` before the font is set, and does nothing for the
    // missing file. `why` is a part of the reason the message must give.
    struct Case {
        const char* what;
        std::string path;
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/zorblix-font.ttf", [](const fs::path&) {}, "No such file"},
        {"a FIFO", (dir / "fifo.ttf").string(), [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
        {"a directory", (dir / "dir.ttf").string(), [](const fs::path& p) { fs::create_directory(p); },
         "Is a directory"},
        {"a link to /dev/zero", (dir / "zero.ttf").string(),
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(c.path);
        // Declared inside the loop so that the usual font is back before the next case. Each pass
        // expects a message of its own, naming its own path.
        FontPath bad(c.path);
        Bitmap b(100, 40);
        b.fillRect(Rect{0, 0, 100, 40}, kWhite);
        plat::Form form;
        form.setClientSize(100, 40);
        plat::Label label(form);
        // The capture spans two direct draws and a label's paint. The draws use sizes 16 and 20,
        // so a report made once per size rather than once per font would show up as a second line.
        testing::internal::CaptureStderr();
        plat::drawText(b, "Zorblix", 0, 0, 16, rgb(0, 0, 0));
        plat::drawText(b, "Zorblix", 0, 0, 20, rgb(0, 0, 0));
        label.setCaption("Zorblix");
        const Bitmap shown = rendered(form);
        const std::string err = testing::internal::GetCapturedStderr();
        // boxOf gives an empty Rect only when no pixel matched, so equality with Rect{} means that
        // not one pixel was touched.
        EXPECT_EQ(boxOf(b, Rect{0, 0, 100, 40}, [](Color c) { return c != kWhite; }), Rect{});
        EXPECT_EQ(boxOf(shown, Rect{0, 0, 100, 40}, [](Color c) { return c != kSteel; }), Rect{});
        EXPECT_EQ(plat::textSize("Zorblix", 16).width, 0);
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        // The first newline must be the last character. Empty output would pass too, with npos on
        // both sides, so it is the two checks above that rule out silence.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(LabelControl, AutoSizeFitsTheTextAndCentringCentresTheInk) {
    plat::Form form;
    form.setClientSize(300, 100);
    plat::Label fit(form);
    fit.setBounds(5, 5, 1, 1);
    fit.setCaption("Zorblix");
    const plat::Size s = plat::textSize("Zorblix", 16);
    // The caption replaces the 1 x 1 size with the text's own and leaves the top left corner where
    // it was.
    EXPECT_EQ(fit.bounds(), (Rect{5, 5, 5 + s.width, 5 + s.height}));

    plat::Label centred(form);
    // Has to be off before the caption is set, or the box would shrink to the text as the first
    // label's did and leave no room to centre in.
    centred.autoSize = false;
    centred.align = plat::Label::Align::Centre;
    centred.setBounds(0, 50, 300, 20);
    centred.setCaption("Zorblix");
    const Bitmap b = rendered(form);
    const Rect left = boxOf(b, Rect{0, 0, 300, 50}, light);
    const Rect mid = boxOf(b, Rect{0, 50, 300, 70}, light);
    ASSERT_FALSE(left.empty());
    // Both labels draw the same glyphs, so their ink differs only by a shift. A text 60 wide would
    // start at (300 - 60) / 2 = 120 instead of 5, a shift of 115. Down it is 50 - 5 = 45, so the
    // text stays at the top of its box.
    EXPECT_EQ(mid, shifted(left, (300 - s.width) / 2 - 5, 45));
}

TEST(LabelControl, ANewCaptionRepaintsTheForm) {
    plat::Form form;
    form.setClientSize(100, 30);
    plat::Label label(form);
    label.setCaption("One");
    Bitmap out;
    // render() is called directly, since rendered() would invalidate the form and hide a caption
    // that fails to do so. The same bitmap is passed each time, so a repaint goes over the earlier
    // picture.
    form.render(out);
    EXPECT_TRUE(form.render(out).empty());  // nothing changed since
    const Rect before = boxOf(out, Rect{0, 0, 100, 30}, light);
    label.setCaption("Three");
    EXPECT_FALSE(form.render(out).empty());
    EXPECT_GT(boxOf(out, Rect{0, 0, 100, 30}, light).right, before.right);
}

// The form is declared before the button, which is built on it and must be destroyed first. The
// click handler holds `this`, so an object of this type must stay where it was made.
struct OneButton {
    plat::Form form;
    plat::Button button{form};
    int clicks = 0;
    OneButton() {
        form.setClientSize(200, 100);
        form.show();
        button.setBounds(50, 30, 97, 33);
        button.setCaption("Continue");
        button.onClick = [this] { ++clicks; };
    }
    Bitmap look() { return rendered(form); }
    // The area is the button's bounds less 4 pixels on every side, which keeps the lit edges from
    // counting as ink. It is fixed to the bounds set above, so a test that resizes the button
    // needs an area of its own.
    Rect captionInk(const Bitmap& b) { return boxOf(b, Rect{54, 34, 143, 59}, light); }
};

TEST(ButtonControl, RaisedGlassThatLightsUnderThePointerAndSinksWhilePressed) {
    OneButton f;
    const Rect r{50, 30, 147, 63};
    const Bitmap up = f.look();
    EXPECT_TRUE(raised(up, r));
    const Rect inkUp = f.captionInk(up);
    ASSERT_GT(inkUp.width(), 40);  // the whole caption, light on the dark face
    // This point lies near the corner, left of the centred caption, so it samples the face and not
    // a letter.
    const int faceUp = luma(up.pixel(54, 36));

    f.form.mouseMove(60, 40);
    const Bitmap lit = f.look();
    EXPECT_GT(luma(lit.pixel(54, 36)), faceUp + 40);
    EXPECT_TRUE(raised(lit, r));
    f.form.mouseMove(10, 10);
    EXPECT_EQ(luma(f.look().pixel(54, 36)), faceUp);  // the light goes when the pointer leaves

    f.form.mouseMove(60, 40);
    f.form.mouseDown(MouseButton::Left, 60, 40);
    const Bitmap down = f.look();
    EXPECT_TRUE(sunken(down, r));
    // The caption moves with the sinking face, one pixel right and one down, and keeps its exact
    // shape.
    EXPECT_EQ(f.captionInk(down), shifted(inkUp, 1, 1));

    f.form.mouseMove(10, 10);  // held, but dragged off: a release here would not click
    EXPECT_TRUE(raised(f.look(), r));
    // Coming back sinks the button again without a new press: it remembers being held while the
    // pointer is away, and only its look follows the pointer.
    f.form.mouseMove(60, 40);
    EXPECT_TRUE(sunken(f.look(), r));
    f.form.mouseUp(MouseButton::Left, 60, 40);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_TRUE(raised(f.look(), r));
}

TEST(ButtonControl, ACaptionTooWideForTheButtonIsSetSmallerAndStaysWhole) {
    OneButton f;
    f.button.setBounds(50, 30, 60, 33);
    f.button.setCaption("End Game");
    // Makes sure of the premise: at the normal size the caption is wider than the whole button.
    ASSERT_GT(plat::textSize("End Game", 16).width, 60);
    const Rect ink = boxOf(f.look(), Rect{50, 30, 110, 63}, light);
    // The minimum width catches a caption cut short or shrunk to almost nothing. The other two
    // bounds keep ink off the outer columns of a button that spans 50 to 109.
    EXPECT_GT(ink.width(), 35);
    EXPECT_GT(ink.left, 52);
    EXPECT_LT(ink.right, 108);
}

TEST(ButtonControl, ClicksOnlyForALeftPressAndReleaseOnIt) {
    // The button covers columns 50 to 146 and each event is at row 40, so 60 and 70 are on it and
    // 10 is off it.
    struct Case {
        const char* name;
        MouseButton button;
        int downX, upX;
        bool enabled;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", MouseButton::Left, 60, 70, true, 1},
        {"released off it", MouseButton::Left, 60, 10, true, 0},
        {"pressed off it", MouseButton::Left, 10, 60, true, 0},
        {"right button", MouseButton::Right, 60, 60, true, 0},
        {"disabled", MouseButton::Left, 60, 60, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneButton f;
        f.button.setEnabled(c.enabled);
        f.form.mouseMove(c.downX, 40);
        f.form.mouseDown(c.button, c.downX, 40);
        f.form.mouseMove(c.upX, 40);
        f.form.mouseUp(c.button, c.upX, 40);
        EXPECT_EQ(f.clicks, c.clicks);
        // Holds for every row: a release elsewhere, the wrong mouse button or a disabled control
        // must not leave the button held down.
        EXPECT_FALSE(f.button.pressed());
    }
}

TEST(ButtonControl, DisabledShowsAGreyCaptionAndNeverSinks) {
    OneButton f;
    f.button.setEnabled(false);
    f.form.mouseMove(60, 40);
    f.form.mouseDown(MouseButton::Left, 60, 40);
    const Bitmap b = f.look();
    EXPECT_TRUE(raised(b, Rect{50, 30, 147, 63}));
    EXPECT_TRUE(f.captionInk(b).empty());  // no light ink
    const Rect grey = boxOf(b, Rect{54, 34, 143, 59}, [](Color c) {
        // The spread between the strongest and weakest channel tells grey from a tint.
        // (130,135,140) spreads 10 with a luma of 134 and counts; (60,120,180) has a luma of 112
        // but spreads 120 and does not.
        const int spread = std::max({plat::redOf(c), plat::greenOf(c), plat::blueOf(c)}) -
                           std::min({plat::redOf(c), plat::greenOf(c), plat::blueOf(c)});
        return luma(c) > 100 && spread < 40;
    });
    EXPECT_GT(grey.width(), 40);
}

TEST(ButtonControl, AClickThatHidesItsWindowLeavesTheButtonUpForNextTime) {
    OneButton f;
    // Replaces the fixture's handler, so it has to count the click itself. Hiding the form in the
    // handler changes the window while the mouse event is still being handled.
    f.button.onClick = [&] {
        ++f.clicks;
        f.form.hide();
    };
    f.form.mouseMove(60, 40);
    f.form.mouseDown(MouseButton::Left, 60, 40);
    f.form.mouseUp(MouseButton::Left, 60, 40);  // the release never reaches the hidden button
    EXPECT_EQ(f.clicks, 1);
    f.form.show();
    // Both states must be gone although the pointer was last seen over the button and no move has
    // told it otherwise.
    EXPECT_FALSE(f.button.pressed());
    EXPECT_FALSE(f.button.hovered());
    const Bitmap again = f.look();
    EXPECT_TRUE(raised(again, Rect{50, 30, 147, 63}));
    // A fresh button that was never pointed at gives the unlit brightness to compare with.
    // raised() alone would not notice the light, because a lit button is raised too.
    EXPECT_EQ(luma(again.pixel(54, 36)), luma(OneButton().look().pixel(54, 36)));  // not lit either
}

TEST(UpDownControl, UpperHalfStepsUpLowerHalfDownWithinTheLimits) {
    // `y` counts from the control's top. Rows 9 and 10 test both sides of the split, and the last
    // three rows start at a limit, where the position must stay put, even with both limits at 1.
    struct Case {
        int start, min, max, y, want;
    };
    // The control is 20 high: rows 0..9 are the upper arrow, 10..19 the lower.
    const Case cases[] = {{5, 0, 9, 2, 6}, {5, 0, 9, 9, 6},  {5, 0, 9, 10, 4}, {5, 0, 9, 18, 4},
                          {9, 0, 9, 2, 9}, {0, 0, 9, 18, 0}, {1, 1, 1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " y " << c.y);
        plat::Form form;
        form.setClientSize(100, 50);
        form.show();
        plat::UpDown ud(form);
        ud.setBounds(40, 10, 16, 20);
        ud.min = c.min;
        ud.max = c.max;
        // Set after the limits, because setPosition() holds the value within whatever limits apply
        // at the time.
        ud.setPosition(c.start);
        // Stays empty until the handler runs, so a handler that was never called is not mistaken
        // for one that saw position 0.
        std::optional<int> seen;
        int clicks = 0;
        ud.onClick = [&] {
            ++clicks;
            seen = ud.position();
        };
        // The step is taken on the press, unlike a push button, which clicks on the release.
        form.mouseDown(MouseButton::Left, 45, 10 + c.y);
        EXPECT_EQ(ud.position(), c.want);
        // A press at a limit still calls the handler, although the position does not change.
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(seen, c.want);  // the handler sees the new position
        form.mouseUp(MouseButton::Left, 45, 10 + c.y);
        EXPECT_EQ(clicks, 1);  // the release adds no second click
    }
}

TEST(UpDownControl, PositionIsKeptWithinTheLimitsAndDisabledIgnoresPresses) {
    plat::Form form;
    form.setClientSize(100, 50);
    form.show();
    plat::UpDown ud(form);
    ud.setBounds(40, 10, 16, 20);
    ud.min = 1;
    ud.max = 9;
    ud.setPosition(42);
    EXPECT_EQ(ud.position(), 9);
    ud.setPosition(-3);
    EXPECT_EQ(ud.position(), 1);
    int clicks = 0;
    ud.onClick = [&] { ++clicks; };
    ud.setEnabled(false);
    // Row 2 is the upper arrow and the position is at its minimum, so a step up to 2 would be
    // visible. A press on the lower arrow would prove nothing, as the limit would hold it anyway.
    form.mouseDown(MouseButton::Left, 45, 12);
    form.mouseUp(MouseButton::Left, 45, 12);
    EXPECT_EQ(ud.position(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST(UpDownControl, TwoArrowButtonsEachLitUnderThePointerThePressedOneSunken) {
    plat::Form form;
    form.setClientSize(100, 50);
    form.show();
    plat::UpDown ud(form);
    ud.setBounds(40, 10, 16, 20);
    const Rect upperHalf{40, 10, 56, 20}, lowerHalf{40, 20, 56, 30};
    const Bitmap up = rendered(form);
    // Each half is a raised button of its own with a light arrow in it.
    EXPECT_TRUE(raised(up, upperHalf));
    EXPECT_TRUE(raised(up, lowerHalf));
    const Rect upper = boxOf(up, upperHalf, light);
    const Rect lower = boxOf(up, lowerHalf, light);
    // With several rows of arrow, its top and bottom rows are different ones and their widths can
    // be compared.
    ASSERT_GE(upper.height(), 3);
    ASSERT_GE(lower.height(), 3);
    // Pointing up: the arrow's top row is its narrowest; pointing down: its bottom row.
    auto rowWidth = [&](const Bitmap& b, int y) { return boxOf(b, Rect{40, y, 56, y + 1}, light).width(); };
    EXPECT_LT(rowWidth(up, upper.top), rowWidth(up, upper.bottom - 1));
    EXPECT_GT(rowWidth(up, lower.top), rowWidth(up, lower.bottom - 1));

    // Row 25 is in the lower half. The pixels compared below, (42,24) and (42,14), are the same
    // spot in each half, so only the light can set them apart.
    form.mouseMove(45, 25);
    const Bitmap hover = rendered(form);
    EXPECT_GT(luma(hover.pixel(42, 24)), luma(up.pixel(42, 24)) + 30);  // the lower half lit
    EXPECT_EQ(hover.pixel(42, 14), up.pixel(42, 14));                   // the upper not

    form.mouseDown(MouseButton::Left, 45, 25);
    const Bitmap down = rendered(form);
    EXPECT_TRUE(raised(down, upperHalf));
    EXPECT_TRUE(sunken(down, lowerHalf));
    form.mouseUp(MouseButton::Left, 45, 25);
    EXPECT_TRUE(raised(rendered(form), lowerHalf));
    form.mouseMove(90, 45);
    // Once the pointer leaves, the exact unlit colour returns, with no trace of the press.
    EXPECT_EQ(rendered(form).pixel(42, 24), up.pixel(42, 24));
}

TEST(Backdrop, DarkSteelThatTheFormDrawsUnderItsControls) {
    const Bitmap steel = plat::steelBackdrop(64, 48);
    ASSERT_EQ(steel.width(), 64);
    ASSERT_EQ(steel.height(), 48);
    // The two start at opposite ends of the range so that the first pixel replaces both.
    int darkest = 255, lightest = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            darkest = std::min(darkest, luma(steel.pixel(x, y)));
            lightest = std::max(lightest, luma(steel.pixel(x, y)));
        }
    EXPECT_GT(lightest, darkest);  // brushed, not flat
    EXPECT_LT(lightest, 90);       // dark enough for the light text

    plat::Form form;
    form.setClientSize(64, 48);
    form.backdrop = steel;
    plat::Label label(form);
    // The zero size does no harm, since the caption sizes the label to its text.
    label.setBounds(2, 2, 0, 0);
    label.setCaption("Hi");
    const Bitmap b = rendered(form);
    // The far corner is clear of the label's text, so it must show the backdrop's own pixel,
    // neither shifted nor tinted.
    EXPECT_EQ(b.pixel(63, 47), steel.pixel(63, 47));
    EXPECT_FALSE(boxOf(b, Rect{0, 0, 64, 48}, light).empty());
    form.setClientSize(80, 48);  // a backdrop of another size is not stretched: the plain colour shows
    EXPECT_EQ(rendered(form).pixel(79, 47), form.color);
}

TEST(PanelControl, FillsItsColourWithAnOptionalRaisedEdge) {
    plat::Form form;
    form.setClientSize(100, 50);
    plat::Panel panel(form);
    // The panel covers columns 10 to 39 and rows 10 to 29, so (39,29) is its last pixel and
    // (40,30) the first one diagonally outside.
    panel.setBounds(10, 10, 30, 20);
    panel.color = rgb(10, 20, 30);
    Bitmap b = rendered(form);
    EXPECT_EQ(b.pixel(10, 10), rgb(10, 20, 30));
    EXPECT_EQ(b.pixel(39, 29), rgb(10, 20, 30));
    EXPECT_EQ(b.pixel(40, 30), kSteel);
    panel.bevel = true;
    // The edge is lighter at the top left and differs at the bottom right, while the inside keeps
    // the plain colour, whose luma is (20 + 100 + 30) / 8 = 18.
    b = rendered(form);
    EXPECT_GT(luma(b.pixel(10, 10)), luma(rgb(10, 20, 30)));
    EXPECT_EQ(b.pixel(20, 20), rgb(10, 20, 30));
    EXPECT_NE(b.pixel(39, 29), rgb(10, 20, 30));
}

}  // namespace
