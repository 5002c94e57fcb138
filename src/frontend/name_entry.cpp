// The name entry for a new high score: choosing and typing glyphs.
#include "frontend/name_entry.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/highscores.h"
#include "frontend/keys.h"
#include "frontend/screens.h"
#include "frontend/title_panel.h"
#include "platform/app.h"

namespace {

constexpr std::int32_t kBlank = 10;
constexpr std::int32_t kColon = 39;
constexpr std::int32_t kLastTypable = 41;
constexpr std::int32_t kEndMark = 42;
constexpr std::int32_t kRubOut = 43;
// The layout takes a big glyph as 75 reference units wide.
constexpr int kGlyphStep = 75;
// The entry appears in the frame the last ball is lost, while the player may still be clicking to
// launch: presses this soon after it are taken for those and type nothing.
constexpr std::uint64_t kDeafMs = 700;

std::int32_t* entryName(int e) { return gs.highScoreTable.names[e - 1]; }
std::int32_t* entryScore(int e) { return gs.highScoreTable.scores[e - 1]; }

void drawAtNamePlace(std::span<const std::int32_t> g) { paintstring(g, gs.nameX, gs.nameY, gs.fieldArea, true); }

void drawAtNamePlace(std::int32_t g) { drawAtNamePlace(std::span<const std::int32_t>(&g, 1)); }

void finishNameEntry() {
    HighScoreEntry made{};
    std::copy_n(entryName(gs.newEntryRank), 8, made.name);
    std::copy_n(entryScore(gs.newEntryRank), 8, made.score);
    keepNewEntry(made);
    // Saved before the list is drawn: the save may bring in entries another copy of the game
    // saved meanwhile, and the list shows the table as it is now.
    saveHighScores();
    titlePanelList();
    gs.fontBitmap = &gs.bigCharsetBitmap;
    titlePanelStore();
    titlePanelButtons();
    if (gs.selectedGlyph == kEndMark) drawAtNamePlace(kBlank);
    gs.fontBitmap = &gs.charsetBitmap;
    screens().replace(Screen::Title);
    parts().demoTimer.setEnabled(true);
    paintCursor();
}

}  // namespace

void startNameEntry() {
    screens().replace(Screen::NameEntry);
    gs.nameEntryStartedAt = plat::app().backend().ticks();
    // An equal score stays above the new one. The caller only comes with a score above entry 8.
    const int rank = std::min(rankOf(gs.highScoreTable, gs.score), 8);
    gs.newEntryRank = rank;
    std::int32_t blanks[8];
    std::fill_n(blanks, 8, kBlank);
    insertEntry(gs.highScoreTable, rank, blanks, gs.score);

    int first = rank - 1;
    if (first < 1) first = 1;
    if (first > 6) first = 6;

    gs.fontBitmap = &gs.bigCharsetBitmap;
    paintstring(glyphs("HIGH-SCORE"), gs.centreX, 10, gs.fieldArea, true);
    gs.fontBitmap = &gs.charsetBitmap;
    paintstring(glyphs("PLEASE ENTER YOUR NAME:"), gs.centreX, 100, gs.fieldArea, false);
    gs.fontBitmap = &gs.bigCharsetBitmap;
    gs.nameX = 150;
    for (int r = first; r <= first + 2; ++r) {
        const int o = (r - first) * 200;
        const bool mine = (r == rank);
        std::int32_t row[10] = {r, kColon};
        std::copy_n(entryName(r), 8, row + 2);
        paintstring(row, 0, o + 150, gs.fieldArea, mine);
        paintstring(std::span<const std::int32_t>(entryScore(r), 8), gs.centreX, o + 250, gs.fieldArea, mine);
        if (mine) gs.nameY = o + 150;
    }
    gs.selectedGlyph = gs.letterTable[13];  // M
    gs.nameLength = 0;
    drawAtNamePlace(gs.selectedGlyph);
}

void pickGlyph(int x) {
    int g = x / (gs.W / 43);
    if (g > kRubOut) g = kRubOut;  // the rub-out mark also takes the rest of the width
    if (g < 0) g = 0;
    gs.selectedGlyph = g;
    gs.fontBitmap = &gs.bigCharsetBitmap;
    drawAtNamePlace(g);
    // Mouse moves come in floods; show the letter now rather than after the flood.
    plat::app().backend().present();
}

void stepGlyph(int step) { pickGlyph(std::clamp(gs.selectedGlyph + step, 0, kRubOut) * (gs.W / 43)); }

bool typeGlyph() {
    std::int32_t* name = entryName(gs.newEntryRank);
    if (gs.selectedGlyph <= kLastTypable) {
        name[gs.nameLength] = gs.selectedGlyph;
        ++gs.nameLength;
        gs.nameX += kGlyphStep;
        // The typed glyph stays; the picker shows the same one at the next place.
        if (gs.nameLength < 8) drawAtNamePlace(gs.selectedGlyph);
    }
    if (gs.selectedGlyph == kEndMark || gs.nameLength == 8) {
        finishNameEntry();
        return true;
    }
    if (gs.selectedGlyph == kRubOut && gs.nameLength > 0) {
        --gs.nameLength;
        name[gs.nameLength] = kBlank;
        gs.nameX -= kGlyphStep;
        // The mark steps back one place and blanks the place it left.
        const std::int32_t marks[2] = {kRubOut, kBlank};
        drawAtNamePlace(marks);
    }
    return false;
}

bool typingAllowed(std::uint64_t pressedAt) { return pressedAt >= gs.nameEntryStartedAt + kDeafMs; }

void typeKey(const plat::KeyPress& k) {
    const std::uint64_t now = plat::app().backend().ticks();
    if (!typingAllowed(now)) return;
    std::int32_t g = 0;
    switch (k.key) {
        case plat::Key::Character: g = glyphs(std::string_view(&k.character, 1))[0]; break;
        case plat::Key::Space: g = kBlank; break;
        case plat::Key::Backspace: g = kRubOut; break;
        case plat::Key::Return: g = kEndMark; break;
        default: return;
    }
    // A key has no picker to show its glyph before it is typed, and the picker's glyph (the M of
    // the start, or one under a mouse since left alone) is not what the key types: the key's
    // glyph goes where it is typed and the place after it stays blank, so the row is always the
    // name as it will be saved. The picker then holds the blank the row shows.
    gs.fontBitmap = &gs.bigCharsetBitmap;
    if (g <= kLastTypable) drawAtNamePlace(g);
    gs.selectedGlyph = g;
    if (typeGlyph()) {
        if (g != kEndMark) gs.nameKeysAt = now;
        return;
    }
    gs.selectedGlyph = kBlank;
    drawAtNamePlace(kBlank);
}

bool nameKeyOverflow(const plat::KeyPress& k) {
    // Keys typed on past the eighth glyph, as long as they keep coming, are the rest of the name.
    const std::uint64_t now = plat::app().backend().ticks();
    const bool typing = k.key == plat::Key::Character || k.key == plat::Key::Space || k.key == plat::Key::Backspace;
    if (gs.nameKeysAt == 0 || !typing || now >= gs.nameKeysAt + kDeafMs) {
        gs.nameKeysAt = 0;
        return false;
    }
    gs.nameKeysAt = now;
    return true;
}

void finishNameEntryNow() {
    gs.selectedGlyph = kEndMark;
    typeGlyph();
}

namespace {

void nameMouseMove(unsigned, int x, int y) { pickGlyph(trackMouse(x, y)); }
void nameMouseDown(plat::MouseButton button, unsigned, int, int) { cursorPressed(button); }
void nameMouseUp(plat::MouseButton, unsigned, int, int) { cursorReleased(); }

void nameClick() {
    if (typingAllowed(gs.leftPressedAt)) typeGlyph();
}

// A controller picks glyphs as the mouse does; the keyboard types them.
void nameKey(const plat::KeyPress& k) {
    if (k.ctrl) return;
    plat::KeyPress as = k;
    switch (actionOf(Screen::NameEntry, k)) {
        case Action::GlyphBack: stepGlyph(-1); return;
        case Action::GlyphOn: stepGlyph(1); return;
        case Action::TypeGlyph:
            gs.leftPressedAt = plat::app().backend().ticks();
            nameClick();
            return;
        case Action::RubOut: as = plat::KeyPress{plat::Key::Backspace}; break;
        case Action::EndName: as = plat::KeyPress{plat::Key::Return}; break;
        default: break;
    }
    typeKey(as);
}

}  // namespace

constinit const ScreenRules kNameEntryScreen{
    .screen = Screen::NameEntry,
    .name = "name entry",
    .flags = ModeFlags{.nameEntryActive = true},
    .mouseMove = nameMouseMove,
    .mouseDown = nameMouseDown,
    .mouseUp = nameMouseUp,
    .click = nameClick,
    .key = nameKey,
    // The name typed so far is saved.
    .quitting = finishNameEntryNow,
};
