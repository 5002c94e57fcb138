// The list of level sets: its layout at every mode, walking it, choosing a set, and a set file
// dropped on the game window.
#include "frontend/set_list.h"

#include <algorithm>
#include <cstdio>

#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/keys.h"
#include "frontend/panel.h"
#include "frontend/title_panel.h"

namespace {

using plat::Face;
using plat::Rect;

using Scale = PanelScale;

constexpr plat::Color kPickedBar = plat::rgb(46, 78, 122), kPickedEdge = plat::rgb(140, 217, 255);

// Where the rows go at a mode: the first row's top, the step between rows, and how many fit.
struct RowPlaces {
    int top, step, count;
};
// The room for rows ends above the message and the key help at the panel's foot. If s() left its
// numbers unscaled and h were 600, bottom would be 448 and (448 - 160) / 30 would give 9 rows. At
// least one row is reported however low the window, so callers never work with a count of zero.
RowPlaces rowPlaces(int h) {
    const Scale s{h};
    const int top = s(160), step = s(30), bottom = h - s(40) - s(112);
    return {top, step, std::max(1, (bottom - top) / step)};
}

std::string bestText(const LevelSet& set) { return set.best > 0 ? std::to_string(set.best) : "-"; }

// A name cut to fit `width` at `px`, an ellipsis marking the cut.
std::string fitted(const std::string& text, int px, int width) {
    if (plat::textSize(text, px, Face::Regular).width <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // The last character off: its continuation bytes, then its lead byte.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        // What is left at the end here is a lead byte or a plain ASCII character. An "é" (C3 A9)
        // loses A9 in the loop above and C3 here, so the cut never splits a character.
        if (!cut.empty()) cut.pop_back();
        if (plat::textSize(cut + "…", px, Face::Regular).width <= width) return cut + "…";
    }
    // Reached when not even the ellipsis fits, so the result can be wider than `width`.
    return "…";
}

// What the list keeps while it is up: the game picture it covers (and that picture dimmed), the
// idle countdown it holds, a press made on it, what it shows, and whether a set was chosen.
struct SetListState : ScreenState {
    Bitmap under, dimmed;
    // Means something only when overTitle is set; listEntered fills it and listLeft hands it back
    // to the timer.
    bool heldCountdown = false;
    bool overTitle = false;
    // A release counts only after a press the list itself received, so letting go of a button
    // pressed before it opened chooses nothing.
    bool pressSeen = false;
    bool chose = false;
    SetListView view;
};

// A dropped file's line and the set it made, for the list's next opening in the same game window.
struct Dropped {
    std::string message;
    bool refused = false;
    std::string made;
    // Compared by address only: a line left by a drop on another screen stack is not shown in this
    // one.
    const ScreenStack* in = nullptr;
};
Dropped& dropped() {
    static Dropped d;
    return d;
}

// Null unless the list is the top screen, so the input handlers do nothing once something else is
// on top.
SetListState* listState() { return screens().top() == Screen::SetList ? screens().state<SetListState>() : nullptr; }

// Scrolls no further than needed to show the picked row. With 20 sets, 9 places and first = 0,
// picking index 9 gives first = 9 - 9 + 1 = 1, so rows 1 to 9 show. An empty list gives picked = 0
// and first = 0, so picked is not proof that a set exists.
void keepInSight(SetListView& v, int h) {
    const int count = rowPlaces(h).count, n = static_cast<int>(v.sets.size());
    v.picked = std::clamp(v.picked, 0, std::max(0, n - 1));
    if (v.picked < v.first) v.first = v.picked;
    if (v.picked >= v.first + count) v.first = v.picked - count + 1;
    // Pulls the view back when the list has become shorter, so no places stay empty at the bottom
    // while sets are hidden above.
    v.first = std::clamp(v.first, 0, std::max(0, n - count));
}

// The sets as they are on disk now, the one named (else the chosen one) picked.
void readSets(SetListView& v, const std::string& pick, int h) {
    v.sets = levelSets();
    v.picked = 0;
    // When nothing matches, the first set stays picked; when several match, the last one wins.
    for (size_t i = 0; i < v.sets.size(); ++i)
        if (pick.empty() ? v.sets[i].chosen : v.sets[i].name == pick) v.picked = static_cast<int>(i);
    keepInSight(v, h);
}

void draw(SetListState& st) {
    Bitmap& out = screen();
    // Each redraw starts from the dimmed picture, which wipes the previous bar, rows and message
    // without any bookkeeping of what changed.
    out.draw(0, 0, st.dimmed);
    const SetListView& v = st.view;
    const SetListLayout layout = setListLayout(out.width(), out.height(), v.sets, v.first, v.message, v.refused);
    framePanel(out, layout.panel);
    // The bar goes down before the texts, which would otherwise be covered by it.
    for (const SetListRow& row : layout.rows) {
        if (row.set != v.picked) continue;
        out.fillRect(row.box, kPickedBar);
        out.fillRect(Rect{row.box.left, row.box.top, row.box.right, row.box.top + 1}, kPickedEdge);
        out.fillRect(Rect{row.box.left, row.box.bottom - 1, row.box.right, row.box.bottom}, kPickedEdge);
    }
    for (const HelpItem& item : layout.items)
        plat::drawText(out, item.text, item.box.left, item.box.top, item.px, item.color, item.face);
}

void say(SetListState& st, const std::string& message, bool refused) {
    st.view.message = message;
    st.view.refused = refused;
}

void takeDropped(SetListState& st) {
    Dropped& d = dropped();
    if (d.message.empty() || d.in != &screens()) return;
    // A refused file made no set, so d.made is empty and the chosen set is picked instead.
    readSets(st.view, d.made, screen().height());
    say(st, d.message, d.refused);
    // Emptied once taken, so the line appears in one opening of the list only.
    d = Dropped{};
}

void listEntered(ScreenState* s) {
    auto& st = *static_cast<SetListState*>(s);
    // The list is already on top when this runs, so under() names the screen it was opened over.
    st.overTitle = screens().under() == Screen::Title;
    if (st.overTitle) {
        WindowParts& f = parts();
        // The timer's earlier state is remembered rather than assumed, so leaving does not start a
        // countdown that was not running.
        st.heldCountdown = f.demoTimer.enabled();
        f.demoTimer.setEnabled(false);
    }
    // Must be copied before the first draw: listLeft puts this picture back, and only the second
    // copy is dimmed.
    st.under = screen();
    st.dimmed = st.under;
    dimPicture(st.dimmed);
    readSets(st.view, "", st.under.height());
    // Comes after readSets, whose pick it may replace, and before draw, so that the dropped file's
    // line is in the first picture shown.
    takeDropped(st);
    draw(st);
}

void listLeft(ScreenState* s) {
    auto& st = *static_cast<SetListState*>(s);
    screen().draw(0, 0, st.under);
    if (!st.overTitle) return;
    // The saved picture dates from before the choice, so the title panel is drawn again over it.
    // The stack has already changed when this runs, so top() is the screen being returned to.
    if (st.chose && screens().top() == Screen::Title) redrawTitlePanel();
    parts().demoTimer.setEnabled(st.heldCountdown);
}

void choose(SetListState& st, int index) {
    // Also covers Return on an empty list, where picked is 0 but there is no set 0.
    if (index < 0 || index >= static_cast<int>(st.view.sets.size())) return;
    // A reference into the view's own vector: the readSets call further down replaces that vector,
    // so `set` must not be used after it.
    const LevelSet& set = st.view.sets[static_cast<size_t>(index)];
    if (set.levels < 0) {
        say(st, "\"" + set.name + "\" cannot be played: its file cannot be read (" + set.problem + ")", true);
        draw(st);
        return;
    }
    std::string message;
    if (!chooseLevelSet(set.name, &message)) {
        // Gone meanwhile (another copy of the game, or by hand): the list as it is now.
        readSets(st.view, "", screen().height());
        say(st, message, true);
        draw(st);
        return;
    }
    std::fprintf(stderr, "zorblix: %s\n", message.c_str());
    // Has to be set before closing: closeSetList runs listLeft, which reads it, and then destroys
    // the state, so `st` must not be touched after that call.
    st.chose = true;
    closeSetList();
}

// keepInSight clamps the new pick, so the list stops at both ends instead of wrapping round, and a
// step against an end draws nothing.
void step(SetListState& st, int by) {
    const int before = st.view.picked;
    st.view.picked += by;
    keepInSight(st.view, screen().height());
    if (st.view.picked != before) draw(st);
}

// The row under a point of the game window, -1 for none.
int rowAt(const SetListState& st, int x, int y) {
    const Bitmap& out = screen();
    const SetListView& v = st.view;
    // Asks the same layout function that draw uses, with the same arguments, so hits match what is
    // on the screen. Right and bottom edges are excluded, so the shared border of two rows belongs
    // to the lower one.
    for (const SetListRow& row : setListLayout(out.width(), out.height(), v.sets, v.first, v.message, v.refused).rows)
        if (row.box.left <= x && x < row.box.right && row.box.top <= y && y < row.box.bottom) return row.set;
    return -1;
}

void listMouseMove(unsigned, int x, int y) {
    SetListState* st = listState();
    if (!st) return;
    const int row = rowAt(*st, x, y);
    // Off the rows the last pick stays, and moving within the picked row costs no redraw.
    if (row < 0 || row == st->view.picked) return;
    st->view.picked = row;
    draw(*st);
}

void listMouseDown(plat::MouseButton, unsigned, int, int) {
    if (SetListState* st = listState()) st->pressSeen = true;
}

// A click on a set chooses it; one outside the panel, or the right button, goes back.
void listMouseUp(plat::MouseButton button, unsigned, int x, int y) {
    SetListState* st = listState();
    if (!st || !st->pressSeen) return;
    st->pressSeen = false;
    if (button == plat::MouseButton::Right) {
        closeSetList();
        return;
    }
    if (button != plat::MouseButton::Left) return;
    if (const int row = rowAt(*st, x, y); row >= 0) {
        choose(*st, row);
        return;
    }
    const Bitmap& out = screen();
    // The panel's rectangle depends on the window's size alone, so an empty list is enough to get
    // it. A click inside the panel but beside the rows does nothing.
    const Rect panel = setListLayout(out.width(), out.height(), {}, 0, "", false).panel;
    if (x < panel.left || x >= panel.right || y < panel.top || y >= panel.bottom) closeSetList();
}

void listKey(const plat::KeyPress& k) {
    SetListState* st = listState();
    // Combinations with Ctrl are left alone, so they never act as the list's plain keys.
    if (!st || k.ctrl) return;
    switch (actionOf(Screen::SetList, k)) {
        case Action::SetUp: step(*st, -1); break;
        case Action::SetDown: step(*st, 1); break;
        case Action::ChooseSet: choose(*st, st->view.picked); break;
        case Action::CloseSetList: closeSetList(); break;
        default: break;
    }
}

}  // namespace

void redrawTitlePanel() {
    titlePanelList();
    titlePanelStore();
    // Button states other than 2 are all shown with picture 1. The cursor is painted last because
    // the buttons would cover it.
    for (int n = 1; n <= 8; ++n)
        screen().draw(gs.H + gs.buttonX[n], gs.buttonY[n],
                      gs.buttonBitmap[static_cast<size_t>(n)][static_cast<size_t>(gs.buttonState[n] == 2 ? 2 : 1)]);
    paintCursor();
}

// Only measures and places, drawing nothing, so drawing and hit testing can share it. `first` is
// taken as given: callers bring it into range with keepInSight beforehand.
SetListLayout setListLayout(int w, int h, const std::vector<LevelSet>& sets, int first, const std::string& message,
                            bool refused) {
    const Scale s{h};
    SetListLayout out;
    const int width = std::min(w - s(32), s(760));
    out.panel = Rect{(w - width) / 2, s(40), (w + width) / 2, h - s(40)};
    // Returns the width drawn, so a second text can be set directly after the first.
    auto text = [&](const std::string& t, int x, int y, int refPx, Face face, plat::Color colour) {
        const int px = s.px(refPx);
        const plat::Size size = plat::textSize(t, px, face);
        out.items.push_back(HelpItem{Rect{x, y, x + size.width, y + size.height}, t, px, face, colour, nullptr});
        return size.width;
    };
    auto centred = [&](const std::string& line, int y, int refPx, Face face, plat::Color colour) {
        const int room = out.panel.width() - s(32);
        // Shrinks the text to the room available but never enlarges it beyond the size asked for.
        const int px = std::min(s.px(refPx), plat::fittingPx(line, s.px(refPx), room, face));
        // A line too long even at the smallest size (a dropped file's long path) is cut.
        const std::string t = face == Face::Regular ? fitted(line, px, room) : line;
        const int tw = plat::textSize(t, px, face).width;
        const plat::Size size = plat::textSize(t, px, face);
        const int x = (out.panel.left + out.panel.right - tw) / 2;
        out.items.push_back(HelpItem{Rect{x, y, x + size.width, y + size.height}, t, px, face, colour, nullptr});
    };
    // The right edges of the two number columns, and where a name must end.
    const int bestRight = out.panel.right - s(40), levelsRight = bestRight - s(150);
    // The name column ends well before the right edge of the level counts, which grow leftwards
    // from that edge; names are cut at nameRight.
    const int nameLeft = out.panel.left + s(56), nameRight = levelsRight - s(110);
    auto rightAligned = [&](const std::string& t, int right, int y, int refPx, Face face, plat::Color colour) {
        text(t, right - plat::textSize(t, s.px(refPx), face).width, y, refPx, face, colour);
    };

    centred("LEVEL SETS", s(56), 32, Face::Bold, plat::theme::gold);
    const int headY = s(122);
    text("SET", nameLeft, headY, 20, Face::Bold, plat::theme::gold);
    rightAligned("LEVELS", levelsRight, headY, 20, Face::Bold, plat::theme::gold);
    rightAligned("BEST", bestRight, headY, 20, Face::Bold, plat::theme::gold);

    const RowPlaces places = rowPlaces(h);
    const int n = static_cast<int>(sets.size());
    for (int i = first; i < n && i < first + places.count; ++i) {
        const LevelSet& set = sets[static_cast<size_t>(i)];
        const int y = places.top + (i - first) * places.step;
        // The row carries its index in `sets`, not its place on the screen: with first = 3, set 5
        // sits two steps below the top and still reports 5.
        out.rows.push_back(SetListRow{Rect{out.panel.left + s(16), y, out.panel.right - s(16), y + places.step}, i});
        // Measured on a fixed sample with an ascender and a descender, so every row's text sits at
        // the same height whatever its name.
        const int ty = y + (places.step - plat::textSize("Ag", s.px(18), Face::Regular).height) / 2;
        if (set.chosen) text("▶", out.panel.left + s(28), ty, 18, Face::Bold, plat::theme::gold);
        std::string name = set.name;
        const plat::Color nameColour = set.chosen ? plat::theme::gold : plat::theme::text;
        const int px = s.px(18);
        if (set.readOnly) {
            const std::string own = "  (the game's own)";
            const int ownW = plat::textSize(own, s.px(15), Face::Regular).width;
            // The suffix's width is set aside first, so a long name is cut and the suffix stays
            // whole.
            name = fitted(name, px, nameRight - nameLeft - ownW);
            const int nameW = text(name, nameLeft, ty, 18, Face::Regular, nameColour);
            text(own, nameLeft + nameW, ty + s(2), 15, Face::Regular, plat::theme::dimText);
        } else {
            text(fitted(name, px, nameRight - nameLeft), nameLeft, ty, 18, Face::Regular, nameColour);
        }
        // A negative count marks a set whose file could not be read; the warning then takes the
        // place of both numbers. choose refuses such a set by the same test.
        if (set.levels < 0) {
            rightAligned("cannot be read", bestRight, ty, 18, Face::Regular, plat::theme::warning);
        } else {
            rightAligned(std::to_string(set.levels), levelsRight, ty, 18, Face::Regular, plat::theme::text);
            rightAligned(bestText(set), bestRight, ty, 18, Face::Regular, plat::theme::text);
        }
    }
    // The arrows appear only when sets are hidden on that side: with 20 sets, 9 places and first =
    // 11, the last row is set 19 and only the upper one shows.
    if (first > 0) centred("▲", places.top - s(22), 14, Face::Regular, plat::theme::dimText);
    if (first + places.count < n)
        centred("▼", places.top + places.count * places.step + s(2), 14, Face::Regular, plat::theme::dimText);

    if (!message.empty())
        centred(message, out.panel.bottom - s(84), 16, Face::Regular,
                refused ? plat::theme::warning : plat::theme::text);
    centred("Up, Down or the mouse: pick    Return, A or a click: play it    Esc, B or L: back",
            out.panel.bottom - s(40), 15, Face::Regular, plat::theme::dimText);
    return out;
}

bool setListShown() { return screens().top() == Screen::SetList; }

void openSetList() {
    // The check keeps a second list from being stacked on the first, whose picture it would save
    // as its background.
    if (!setListShown()) screens().push(Screen::SetList);
}

void closeSetList() {
    if (setListShown()) screens().pop();
}

// The pointer is good only while the list is up, because the state it points into goes when the
// list is closed.
const SetListView* setListView() {
    const SetListState* st = listState();
    return st ? &st->view : nullptr;
}

void setFileDropped(const std::string& path) {
    std::string message;
    const std::optional<std::string> made = importLevelSet(path, &message);
    std::fprintf(stderr, "zorblix: %s\n", message.c_str());
    // Stored first in every case. An open list takes it at once, on the title the list is opened
    // and takes it in listEntered, and over another screen it waits for the next opening. A later
    // drop replaces one still waiting.
    dropped() = Dropped{message, !made, made.value_or(""), &screens()};
    if (SetListState* st = listState()) {
        takeDropped(*st);
        draw(*st);
    } else if (screens().top() == Screen::Title) {
        openSetList();
    }
}

// makeState supplies the SetListState that listEntered and listLeft cast to without a check, so a
// state pushed by hand for this screen must be of that type too.
constinit const ScreenRules kSetListScreen{
    .screen = Screen::SetList,
    .name = "level sets",
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<SetListState>()); },
    .mouseMove = listMouseMove,
    .mouseDown = listMouseDown,
    .mouseUp = listMouseUp,
    .key = listKey,
    .entered = listEntered,
    .left = listLeft,
};
