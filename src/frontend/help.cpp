// The help screen: its layout at every mode, drawing it, and taking it away again.
#include "frontend/help.h"

#include <algorithm>
#include <iterator>

#include "bonuses/bonus_kinds.h"
#include "core/window_parts.h"
#include "frontend/keys.h"
#include "frontend/panel.h"

namespace {

using plat::Face;
using plat::Rect;

using Scale = PanelScale;

// The controls, a line each: the mouse's part, then the keys the key table gives the line.
struct ControlsLine {
    const char* mouse;
    const char* between;  // between two keys
    const char* words;
};
const ControlsLine kControls[] = {
    {"Mouse, ", " ", "steer the bat (pad too)"},
    {"Click, ", ", ", "launch the ball, fire"},
    {"Right click, ", ", ", "pause"},
    {"", ", ", "full screen"},
    {"", ", ", "sound, music, sets, settings"},
    {"", ", ", "editor: try, undo, redo"},
    {"", ", ", "this help"},
    {"", ", ", "quit"},
};

// A key as the help writes it: arrows as arrows, shorter where the line is short of room.
std::string shown(const std::string& name) {
    if (name == "Left") return "←";
    if (name == "Right") return "→";
    if (name == "Escape") return "Esc";
    if (name == "Alt+Return") return "Alt+Enter";
    if (name.rfind("Pad ", 0) == 0) return "pad " + name.substr(4);
    return name;
}

std::string controlsKeys(int line) {
    std::string out = kControls[line].mouse;
    const std::vector<std::string> keys = helpLineKeys(line);
    // The first key follows the mouse's part directly and only later ones get the separator. The
    // names come through boundKeyName, so a key the player has changed shows here as changed.
    for (size_t i = 0; i < keys.size(); ++i) out += (i ? kControls[line].between : "") + shown(keys[i]);
    return out;
}

const char* const kPlaying[] = {
    "Launch the ball from the bat with a click.",          "Clear every breakable brick to end the level.",
    "A life goes when the last ball falls past the bat.",  "Up to six balls can be in play at once.",
    "Settings: O. Click a high score (or R) to watch it.",
};

struct BrickLine {
    int kind;
    const char* text;
};
const BrickLine kBricks[] = {
    {3, "Most bricks break at the first hit."},
    {1, "Some take several hits: red ones often four."},
    {9, "Steel: only fire, missiles and bonuses break it."},
};

plat::Color groupColour(BonusGroup g) {
    switch (g) {
        case BonusGroup::Good: return plat::rgb(96, 214, 120);
        case BonusGroup::Bad: return plat::rgb(255, 104, 96);
        case BonusGroup::Neutral: break;
    }
    return plat::rgb(240, 180, 64);
}

// Collects the layout's items without drawing. Places (x, y, middle, height) are window pixels
// already scaled by s, while refPx is a font size in reference units that text and centred scale
// themselves; passing a scaled size would scale it twice.
class Builder {
public:
    explicit Builder(int h) : s{h} {}
    Scale s;
    HelpLayout out;

    // Text with its top left at (x, y); returns its right edge.
    int text(const std::string& t, int x, int y, int refPx, Face face, plat::Color colour) {
        const int px = s.px(refPx);
        const plat::Size size = plat::textSize(t, px, face);
        out.items.push_back(HelpItem{Rect{x, y, x + size.width, y + size.height}, t, px, face, colour, nullptr});
        return x + size.width;
    }
    // Measures with the same pixel size and face that text will use, and reads out.panel, so the
    // panel has to be set before the first centred line.
    void centred(const std::string& t, int y, int refPx, Face face, plat::Color colour) {
        const int px = s.px(refPx);
        const int w = plat::textSize(t, px, face).width;
        text(t, (out.panel.left + out.panel.right - w) / 2, y, refPx, face, colour);
    }
    // A picture scaled to the line's height, standing on the line's middle.
    void picture(const Bitmap& pic, int x, int middle, int height) {
        // An empty picture is left out, which also keeps the division below from a zero height;
        // the words beside it are placed all the same.
        if (pic.empty() || height <= 0) return;
        const int w = pic.width() * height / pic.height();
        // The bottom is counted from the top, not from the middle, so an odd height survives the
        // halving: 15 around 100 gives 93 to 108. The item holds a pointer to pic, which must
        // outlive the layout.
        out.items.push_back(
            HelpItem{Rect{x, middle - height / 2, x + w, middle - height / 2 + height}, "", 0, Face::Regular, 0, &pic});
    }
};

// The picture's black pixels are its transparent ones, as in play.
void drawPicture(Bitmap& out, const Rect& box, const Bitmap& pic) {
    Bitmap scaled(box.width(), box.height());
    scaled.stretchDraw(Rect{0, 0, box.width(), box.height()}, pic);
    // The black pixels are filled from what lies under the box before the draw, which copies the
    // whole rectangle; the other way round the picture would stand in a black box.
    scaled.showThroughBlack(out, box.left, box.top);
    out.draw(box.left, box.top, scaled);
}

// What the help keeps while it is up: the game picture it covers, whether it lies over the pause,
// the idle countdown it holds, and a press made on it (whose release closes it).
struct HelpState : ScreenState {
    Bitmap under;
    bool overPause = false;
    bool heldCountdown = false;
    bool pressSeen = false;
};

void helpEntered(ScreenState* s) {
    auto& help = *static_cast<HelpState*>(s);
    help.overPause = screens().under() == Screen::Paused;
    // Only the title's idle countdown could draw under the help: the pause has stopped the game's
    // own timers.
    if (!help.overPause) {
        WindowParts& f = parts();
        help.heldCountdown = f.demoTimer.enabled();
        f.demoTimer.setEnabled(false);
    }
    // The copy is taken before drawHelp dims and covers the same bitmap, or helpLeft would put the
    // help itself back.
    help.under = screen();
    drawHelp(screen());
}

void helpLeft(ScreenState* s) {
    auto& help = *static_cast<HelpState*>(s);
    screen().draw(0, 0, help.under);
    // The countdown goes back to what it was, so one already stopped when the help opened is not
    // started.
    if (!help.overPause) parts().demoTimer.setEnabled(help.heldCountdown);
}

// A release counts only after a press seen here: a button already down when the help opened can be
// let go without closing it.
void helpMouseDown(plat::MouseButton, unsigned, int, int) { screens().state<HelpState>()->pressSeen = true; }

void helpMouseUp(plat::MouseButton, unsigned, int, int) {
    if (screens().state<HelpState>()->pressSeen) closeHelp();
}

void helpKey(const plat::KeyPress& k) {
    // A controller being unplugged arrives as a key press too, and is no wish to close.
    if (k.key != plat::Key::PadGone) closeHelp();
}

}  // namespace

HelpLayout helpLayout(int w, int h) {
    Builder b(h);
    const Scale& s = b.s;
    const plat::Color text = plat::theme::text, gold = plat::theme::gold, dimmed = plat::theme::dimText;
    b.out.panel = Rect{s(16), s(16), w - s(16), h - s(16)};
    const int left = b.out.panel.left + s(24), right = w / 2 + s(16);
    const int line = s(24);

    b.centred("HOW TO PLAY", s(26), 32, Face::Bold, gold);

    int y = s(78);
    b.text("CONTROLS", left, y, 20, Face::Bold, gold);
    b.text("PLAYING", right, y, 20, Face::Bold, gold);
    y += s(30);
    const int top = y;
    for (int n = 0; n < static_cast<int>(std::size(kControls)); ++n) {
        b.text(controlsKeys(n), left, y, 17, Face::Bold, text);
        b.text(kControls[n].words, left + s(196), y, 17, Face::Regular, text);
        y += line;
    }
    const int controlsEnd = y;
    y = top;
    for (const char* t : kPlaying) {
        b.text(t, right, y, 17, Face::Regular, text);
        y += line;
    }
    for (const BrickLine& l : kBricks) {
        const int picH = s(20);
        b.picture(gs.brickBitmap[static_cast<size_t>(l.kind)], right, y + s(10), picH);
        b.text(l.text, right + s(52), y, 17, Face::Regular, text);
        y += line;
    }

    // Both columns start at top, and the bonuses go below the longer one. Eight lines of 24 stand
    // in each, so both end at 78 + 30 + 192 = 300 reference units, before rounding.
    y = std::max(y, controlsEnd) + s(12);
    const int after = b.text("BONUSES", left, y, 20, Face::Bold, gold);
    int x = after + s(16);
    const int legendY = y + s(4);
    // Each piece starts from the right edge text returned for the one before, so the legend
    // follows the real width of the words at any size.
    x = b.text("catch them with the bat:", x, legendY, 16, Face::Regular, text) + s(10);
    x = b.text("green helps,", x, legendY, 16, Face::Bold, groupColour(BonusGroup::Good)) + s(8);
    x = b.text("red hurts,", x, legendY, 16, Face::Bold, groupColour(BonusGroup::Bad)) + s(8);
    b.text("amber is neither", x, legendY, 16, Face::Bold, groupColour(BonusGroup::Neutral));
    y += s(34);
    const int step = s(31);
    for (int n = 1; n <= 24; ++n) {
        // Twelve rows to a column: n = 14 gives column 1, row 1. Pictures are numbered from 1 but
        // kBonusKinds from 0, hence the n - 1 below.
        const int col = (n - 1) / 12, row = (n - 1) % 12;
        const int bx = col == 0 ? left : right, by = y + row * step;
        const Bitmap& pic = gs.bonusBitmap[static_cast<size_t>(n)];
        b.picture(pic, bx, by + step / 2, pic.height());  // as it falls in play
        b.text(kBonusKinds[n - 1].line, bx + s(60), by + (step - plat::textSize("Ag", s.px(17)).height) / 2, 17,
               Face::Regular, text);
    }
    b.centred("Click or press any key to go back", b.out.panel.bottom - s(30), 15, Face::Regular, dimmed);
    return b.out;
}

void drawHelp(Bitmap& out) {
    const HelpLayout layout = helpLayout(out.width(), out.height());
    dimPicture(out);
    framePanel(out, layout.panel);
    for (const HelpItem& item : layout.items) {
        if (item.picture) drawPicture(out, item.box, *item.picture);
        else plat::drawText(out, item.text, item.box.left, item.box.top, item.px, item.color, item.face);
    }
}

bool helpShown() { return screens().top() == Screen::Help; }

void openHelp() { screens().push(Screen::Help); }

void closeHelp() {
    // Without the test, a call while another screen is on top would pop that screen.
    if (helpShown()) screens().pop();
}

constinit const ScreenRules kHelpScreen{
    .screen = Screen::Help,
    .name = "help",
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<HelpState>()); },
    .mouseDown = helpMouseDown,
    .mouseUp = helpMouseUp,
    .key = helpKey,
    .entered = helpEntered,
    .left = helpLeft,
};
