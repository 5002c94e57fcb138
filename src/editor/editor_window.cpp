// The level editor window: palette, painting cells into levels.dat in strokes, undo and redo,
// paging levels, a test game of the shown level, reporting failed writes.
#include "editor/editor_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/level_sets.h"
#include "core/window_parts.h"
#include "frontend/keys.h"
#include "platform/app.h"
#include "platform/level_sets.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(LevelRecord));
constexpr int kCellW = 40, kCellH = 20;
constexpr int kLabelPx = 24;

// The free column under the score digits and above the Okay button.
constexpr int kStatusLeft = 486, kStatusWidth = 148, kStatusTop = 322;
constexpr int kStatusHeadPx = 16, kStatusPx = 13, kStatusLineStep = 15, kStatusDetailLines = 6;
constexpr plat::Color kStatusColor = plat::theme::warning;

// The hint stands in the free rows under the grid, level with the Okay button, off the picture's
// canvas, which holds the level alone.
constexpr plat::Rect kHintBounds{8, 450, 472, 471};
// Above it, the level set's line and its four buttons.
constexpr plat::Rect kSetLineBounds{8, 404, 472, 424};
constexpr int kSetButtonsTop = 427, kSetButtonW = 110, kSetButtonH = 20, kSetButtonStep = 118;

// The glyphs a controller picks a set's name from, in the name entry's order.
constexpr std::string_view kPickerGlyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";

// Picture of a cell kind; a kind without a picture (only a damaged file has one) shows as empty.
const Bitmap& kindPicture(int kind) {
    return gs.editBrickBitmap[static_cast<size_t>(kind >= 0 && kind <= 9 ? kind : 0)];
}

void label(plat::Label& l, int left, int top, const char* caption) {
    l.fontPx = kLabelPx;
    l.setBounds(left, top, 0, 0);
    l.setCaption(caption);
}

void button(plat::Button& b, int left, int top, int width, int height, const char* caption) {
    b.setBounds(left, top, width, height);
    b.setCaption(caption);
}

// The system's words for an error: what follows the last ": " of a file error.
std::string errorWords(const std::string& error) {
    const size_t at = error.rfind(": ");
    return at == std::string::npos ? error : error.substr(at + 2);
}

// Greedy word wrap to the status area's width.
std::vector<std::string> wrap(const std::string& text, int px, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        const size_t j = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, j - i);
        i = j + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && plat::textSize(longer, px).width > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Calls visit(c, r) for every cell that the straight way from pixel (x0, y0) to pixel (x1, y1)
// passes through, in order, from the first cell to the last; cells may lie outside the grid.
// A pointer is at the middle of its pixel; where the way passes exactly through a corner, the
// column changes first, so consecutive cells always share a side.
template <class Visit>
void walkCells(int x0, int y0, int x1, int y1, Visit visit) {
    int c = floorDiv(x0, kCellW), r = floorDiv(y0, kCellH);
    const int lastC = floorDiv(x1, kCellW), lastR = floorDiv(y1, kCellH);
    const int stepC = x1 > x0 ? 1 : -1, stepR = y1 > y0 ? 1 : -1;
    const long long dx = std::abs(static_cast<long long>(x1) - x0), dy = std::abs(static_cast<long long>(y1) - y0);
    visit(c, r);
    while (c != lastC || r != lastR) {
        bool column;
        if (c == lastC) column = false;
        else if (r == lastR) column = true;
        else {
            // Half pixels to the next cell edge across and down; the nearer one, relative to the
            // way's length along that axis, is crossed first.
            const long long toX = stepC > 0 ? 2LL * (c + 1) * kCellW - (2LL * x0 + 1) : 2LL * x0 + 1 - 2LL * c * kCellW;
            const long long toY = stepR > 0 ? 2LL * (r + 1) * kCellH - (2LL * y0 + 1) : 2LL * y0 + 1 - 2LL * r * kCellH;
            column = toX * dy <= toY * dx;
        }
        if (column) c += stepC;
        else r += stepR;
        visit(c, r);
    }
}

}  // namespace

// ---- LevelPicture ----

void LevelPicture::paint(plat::Bitmap& surface) {
    plat::Rect r = formBounds();
    const plat::Rect own = r;
    if (parent()) {
        const plat::Rect p = parent()->formBounds();
        r = plat::Rect{std::max(r.left, p.left), std::max(r.top, p.top), std::min(r.right, p.right),
                       std::min(r.bottom, p.bottom)};
    }
    if (r.empty()) return;
    surface.copyRect(r, canvas(),
                     plat::Rect{r.left - own.left, r.top - own.top, r.right - own.left, r.bottom - own.top});
}

void LevelPicture::mouseLeave() {
    if (onMouseLeave) onMouseLeave();
}

// ---- HintLine ----

int HintLine::shownPx() const { return plat::fittingPx(text, fontPx, width()); }

void HintLine::paint(plat::Bitmap& surface) {
    const plat::Rect r = formBounds();
    const int px = shownPx();
    const plat::Size size = plat::textSize(text, px);
    const int left = r.left + (r.width() - size.width) / 2, top = r.top + (r.height() - size.height) / 2;
    auto xOf = [&](size_t n) { return left + (n ? plat::textSize(text.substr(0, n), px).width : 0); };
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find("  ", at), text.size());
        const size_t colon = text.find(':', at);
        const size_t what = colon < end ? colon + 1 : end;
        plat::drawText(surface, text.substr(at, what - at), xOf(at), top, px, plat::theme::gold, r);
        plat::drawText(surface, text.substr(what, end - what), xOf(what), top, px, plat::theme::text, r);
        at = text.find_first_not_of(' ', end);
    }
}

// ---- EditorWindow ----

EditorWindow::EditorWindow() {
    caption = "Zorblix — Level Editor";
    borderless = true;
    centred = true;
    setClientSize(640, 480);
    makeBackdrop = plat::steelBackdrop;

    Panel1.setBounds(0, 0, 480, 480);
    Panel1.color = plat::rgb(0, 0, 0);
    Panel1.bevel = false;
    levelImage.setBounds(0, 0, 481, 481);
    levelImage.setImageSize(481, 481);

    label(Label4, 520, 8, "LEVEL:");
    button(prevLevelButton, 488, 40, 25, 25, "<<");
    prevLevelButton.setEnabled(false);
    label(levelLabel, 536, 40, "1");
    button(nextLevelButton, 608, 40, 25, 25, ">>");

    label(Label2, 520, 80, "BRICK:");
    button(prevBrickButton, 488, 112, 25, 25, "<<");
    brkImage.setBounds(535, 112, 50, 25);
    brkImage.setImageSize(50, 25);
    button(nextBrickButton, 608, 112, 25, 25, ">>");

    label(Label1, 528, 152, "HITS:");
    button(Button1, 488, 184, 25, 25, "<<");
    label(hitsLabel, 536, 184, "1");
    button(Button2, 608, 184, 25, 25, ">>");

    label(Label3, 520, 224, "SCORE:");
    for (plat::Label* heading : {&Label4, &Label2, &Label1, &Label3}) heading->textColor = plat::theme::gold;
    for (int n = 2; n <= 7; ++n) {
        const int x = 496 + (n - 2) * 24;
        label(scoreLabel(n), x, 256, n == 6 ? "1" : "0");
        plat::UpDown& u = upDown(n);
        u.setBounds(x, 288, 16, 24);
        u.min = 0;
        // The odd digits keep the control's default maximum of 100; the score addition carries them.
        u.max = n % 2 == 0 ? 9 : 100;
        u.setPosition(n == 6 ? 1 : 0);
    }

    button(OkayButton, 528, 448, 75, 25, "Okay");
    OkayButton.fontPx = 16;
    hintLine.setBounds(kHintBounds.left, kHintBounds.top, kHintBounds.width(), kHintBounds.height());
    hintLine.text = hint;
    setLine.setBounds(kSetLineBounds.left, kSetLineBounds.top, kSetLineBounds.width(), kSetLineBounds.height());
    setLine.fontPx = 15;
    {
        int x = kSetLineBounds.left;
        for (auto [b, caption] :
             {std::pair{&newSetButton, "New set"}, std::pair{&copySetButton, "Copy set"},
              std::pair{&renameSetButton, "Rename set"}, std::pair{&deleteSetButton, "Delete set"}}) {
            button(*b, x, kSetButtonsTop, kSetButtonW, kSetButtonH, caption);
            b->fontPx = 14;
            x += kSetButtonStep;
        }
    }

    for (int i = 0; i <= kStatusDetailLines; ++i) {
        auto l = std::make_unique<plat::Label>(*this);
        l->fontPx = i == 0 ? kStatusHeadPx : kStatusPx;
        l->textColor = kStatusColor;
        l->setBounds(kStatusLeft, i == 0 ? kStatusTop : kStatusTop + 20 + (i - 1) * kStatusLineStep, 0, 0);
        l->setVisible(false);
        statusLines_.push_back(std::move(l));
    }

    Panel1.onMouseMove = [this](unsigned s, int x, int y) { cleanBrick(s, x, y); };
    onMouseMove = [this](unsigned s, int x, int y) { cleanBrick(s, x, y); };
    levelImage.onClick = [this] { mouseClick(); };
    levelImage.onMouseMove = [this](unsigned s, int x, int y) { mouseMove(s, x, y); };
    levelImage.onMouseLeave = [this] { cleanBrick(0, -1, -1); };
    levelImage.onMouseDown = [this](plat::MouseButton b, unsigned s, int x, int y) { mouseDown(b, s, x, y); };
    levelImage.onMouseUp = [this](plat::MouseButton b, unsigned s, int x, int y) { mouseUp(b, s, x, y); };
    prevLevelButton.onClick = [this] { prevLevel(); };
    nextLevelButton.onClick = [this] { nextLevel(); };
    prevBrickButton.onClick = [this] { prevBrick(); };
    nextBrickButton.onClick = [this] { nextBrick(); };
    Button1.onClick = [this] { prevHits(); };
    Button2.onClick = [this] { nextHits(); };
    UpDown2.onClick = [this] { UpDown2Changing(); };
    UpDown3.onClick = [this] { UpDown3Changing(); };
    UpDown4.onClick = [this] { UpDown4Changing(); };
    UpDown5.onClick = [this] { UpDown5Changing(); };
    UpDown6.onClick = [this] { UpDown6Changing(); };
    UpDown7.onClick = [this] { UpDown7Changing(); };
    OkayButton.onClick = [this] { exitEditor(); };
    newSetButton.onClick = [this] { startNaming(Naming::New); };
    copySetButton.onClick = [this] { startNaming(Naming::Copy); };
    renameSetButton.onClick = [this] { startNaming(Naming::Rename); };
    deleteSetButton.onClick = [this] { deleteSet(); };
    // Coming back from a test game is no new opening: level, palette and history stay.
    onShow = [this] {
        if (!returning_) FormShow();
    };
    onKeyDown = [](const plat::KeyPress& k) { handleKeyDown(k, Screen::Editor); };
    onKeyUp = handleKeyUp;

    Initialise();
}

EditorWindow::~EditorWindow() {
    if (gs.Form2 == this) gs.Form2 = nullptr;
}

plat::Label& EditorWindow::scoreLabel(int n) {
    plat::Label* l[] = {&ScoreLabel2, &ScoreLabel3, &ScoreLabel4, &ScoreLabel5, &ScoreLabel6, &ScoreLabel7};
    return *l[std::clamp(n, 2, 7) - 2];
}

plat::UpDown& EditorWindow::upDown(int n) {
    plat::UpDown* u[] = {&UpDown2, &UpDown3, &UpDown4, &UpDown5, &UpDown6, &UpDown7};
    return *u[std::clamp(n, 2, 7) - 2];
}

void EditorWindow::Initialise() {
    gs.Form2 = this;
    for (int n = 0; n <= 9; ++n) {
        const size_t i = static_cast<size_t>(n);
        gs.editBrickFile[i] = "graphics\\640x480\\brick" + std::to_string(n) + ".bmp";
        if (!plat::loadNeededPicture(gs.editBrickBitmap[i], gs.editBrickFile[i])) return;
    }
    paletteDefaults();
}

void EditorWindow::paletteDefaults() {
    static constexpr int hits[10] = {0, 4, 2, 1, 1, 1, 1, 1, 1, 0};
    for (int k = 0; k <= 9; ++k) {
        gs.kindHits[k] = hits[k];
        for (int d = 0; d < 8; ++d) gs.kindScore[k][d] = 0;
    }
    for (int k = 3; k <= 8; ++k) gs.kindScore[k][6] = k - 2;
    gs.kindScore[1][5] = 2;
    gs.kindScore[2][5] = 1;
    gs.kindScore[9][4] = 1;
}

void EditorWindow::clearLevel() {
    gs.levelData = LevelRecord{};
    unsaved_.clear();
}

EditorWindow::Cell EditorWindow::cellIn(const LevelRecord& rec, int c, int r) {
    Cell cell{rec.brickKind[c][r], rec.brickHits[c][r], {}};
    std::copy(std::begin(rec.brickScore[c][r]), std::end(rec.brickScore[c][r]), cell.score);
    return cell;
}

void EditorWindow::putCell(LevelRecord& rec, int c, int r, const Cell& cell) {
    rec.brickKind[c][r] = cell.kind;
    rec.brickHits[c][r] = cell.hits;
    std::copy(std::begin(cell.score), std::end(cell.score), rec.brickScore[c][r]);
}

void EditorWindow::enableKindControls(bool on) {
    Button1.setEnabled(on);
    Button2.setEnabled(on);
    for (int n = 2; n <= 7; ++n) upDown(n).setEnabled(on);
}

void EditorWindow::FormShow() {
    levelImage.canvas().fillRect(plat::Rect{0, 0, 480, 480}, plat::rgb(0, 0, 0));
    stroking_ = false;
    current_ = Stroke{};
    history_.clear();
    done_ = 0;
    gs.editLevel = 1;
    gs.editKind = 3;
    gs.editLastX = 0;
    gs.editLastY = 0;
    prevLevelButton.setEnabled(false);
    nextLevelButton.setEnabled(true);
    levelLabel.setCaption("1");
    clearLevel();
    paletteDefaults();
    enableKindControls(true);
    setupBrick();
    notice_ = {};
    clearStatus();
    naming_ = Naming::None;
    openLevelFile();
    showSetLine();
    if (levelFile.eof()) nextLevelButton.setEnabled(false);
    else readRecord();
    layBricks();
}

void EditorWindow::openLevelFile() {
    readOnly_ = false;
    unflushed_ = false;
    openProblem_.clear();
    levelFile.assign("levels.dat");
    // The game's own level set is only read; the first change makes a copy (copyToChange).
    copyFirst_ = chosenSetIsReadOnly();
    if (copyFirst_) {
        if (levelFile.reset(kRecordSize, /*readOnly=*/true)) return;
        openProblem_ = "levels.dat cannot be opened: " + errorWords(levelFile.lastError());
        showStatus("NO LEVEL FILE", openProblem_ + ".");
        return;
    }
    if (plat::fileExists("levels.dat")) {
        if (levelFile.reset(kRecordSize)) return;
        const std::string why = errorWords(levelFile.lastError());
        if (levelFile.reset(kRecordSize, /*readOnly=*/true)) {
            readOnly_ = true;
            openProblem_ = "levels.dat is read-only: " + why;
            showStatus("READ-ONLY", "levels.dat can be read but not written (" + why + "). Changes will not be saved.");
        } else {
            openProblem_ = "levels.dat cannot be opened: " + errorWords(levelFile.lastError());
            showStatus("NO LEVEL FILE", openProblem_ + ". Changes will not be saved.");
        }
    } else if (!levelFile.rewrite(kRecordSize)) {
        openProblem_ = "levels.dat cannot be created: " + errorWords(levelFile.lastError());
        showStatus("NO LEVEL FILE", openProblem_ + ". Changes will not be saved.");
    }
}

// Reads the record at the file's position; a failed read leaves levelData as it was.
bool EditorWindow::readRecord() {
    LevelRecord rec;
    if (!levelFile.read(&rec)) {
        showStatus("READ ERROR", "Level " + std::to_string(gs.editLevel) +
                                     " could not be read: " + shortReason(levelFile.lastError()) + ".");
        return false;
    }
    clearDamagedCells(rec);
    gs.levelData = rec;
    return true;
}

void EditorWindow::layBricks() {
    Bitmap& out = levelImage.canvas();
    for (int r = 0; r <= 19; ++r)
        for (int c = 0; c <= 11; ++c) out.draw(c * kCellW, r * kCellH, kindPicture(gs.levelData.brickKind[c][r]));
}

void EditorWindow::setupBrick() {
    const int k = std::clamp(gs.editKind, 0, 9);
    brkImage.canvas().stretchDraw(plat::Rect{0, 0, 50, 25}, kindPicture(k));
    hitsLabel.setCaption(std::to_string(gs.kindHits[k]));
    for (int n = 2; n <= 7; ++n) {
        const std::string digit = std::to_string(gs.kindScore[k][n]);
        // The digits stand 24 pixels apart: a value of 10 and more would run into the next one,
        // so it is set smaller until it fits.
        const int px = std::max(9, plat::fittingPx(digit, kLabelPx, 22));
        plat::Label& l = scoreLabel(n);
        l.fontPx = px;
        const int drop = (plat::textSize(digit, kLabelPx).height - plat::textSize(digit, px).height) / 2;
        l.setBounds(l.left(), 256 + drop, l.width(), l.height());
        l.setCaption(digit);
        upDown(n).setPosition(gs.kindScore[k][n]);
    }
}

void EditorWindow::prevBrick() {
    if (gs.editKind == 0) enableKindControls(true);
    gs.editKind = gs.editKind - 1 < 0 ? 9 : gs.editKind - 1;
    if (gs.editKind == 0) enableKindControls(false);  // the empty kind has no hits or points
    setupBrick();
}

void EditorWindow::nextBrick() {
    if (gs.editKind == 0) enableKindControls(true);
    gs.editKind = gs.editKind + 1 > 9 ? 0 : gs.editKind + 1;
    if (gs.editKind == 0) enableKindControls(false);
    setupBrick();
}

void EditorWindow::prevHits() {
    if (gs.kindHits[gs.editKind] <= 0) return;
    --gs.kindHits[gs.editKind];
    setupBrick();
}

void EditorWindow::nextHits() {
    ++gs.kindHits[gs.editKind];
    setupBrick();
}

void EditorWindow::scoreDigitChanged(int n) {
    gs.kindScore[gs.editKind][n] = upDown(n).position();
    setupBrick();
}

void EditorWindow::UpDown2Changing() { scoreDigitChanged(2); }
void EditorWindow::UpDown3Changing() { scoreDigitChanged(3); }
void EditorWindow::UpDown4Changing() { scoreDigitChanged(4); }
void EditorWindow::UpDown5Changing() { scoreDigitChanged(5); }
void EditorWindow::UpDown6Changing() { scoreDigitChanged(6); }
void EditorWindow::UpDown7Changing() { scoreDigitChanged(7); }

// Draws what the cell under (x, y) really holds, over any preview there. Below the brick rows
// no preview is ever drawn, so nothing is put back there either: the free rows stay black.
void EditorWindow::restoreCell(int x, int y) {
    if (y / kCellH > 19) return;
    levelImage.canvas().draw(x - x % kCellW, y - y % kCellH, kindPicture(cellKind(x / kCellW, y / kCellH)));
}

void EditorWindow::showPreview(int x, int y, int kind) {
    restoreCell(gs.editLastX, gs.editLastY);
    if (y / kCellH <= 19) levelImage.canvas().draw(x - x % kCellW, y - y % kCellH, kindPicture(kind));
}

void EditorWindow::mouseMove(unsigned shift, int x, int y) {
    // A stroke whose release never arrived (the button came up where no window saw it) ends here.
    if (stroking_ && !(shift & strokeButton_)) {
        endStroke();
        flushLevelFile(/*tell=*/true);
    }
    // A press held on the picture keeps its moves coming from anywhere on the screen; outside
    // the picture they are the pointer leaving it, though the stroke paints the cells on the way.
    if (x < 0 || y < 0 || x > 480 || y > 480) {
        if (stroking_) strokeTo(x, y);
        cleanBrick(shift, x, y);
        return;
    }
    gs.editMouseX = x;
    gs.editMouseY = y;
    // During a stroke the preview shows what the stroke paints.
    showPreview(x, y, stroking_ ? strokeKind_ : gs.editKind);
    if (stroking_) strokeTo(x, y);
    gs.editLastX = gs.editMouseX;
    gs.editLastY = gs.editMouseY;
}

void EditorWindow::mouseClick() {
    // A click ends a press on the picture, whose stroke has painted the cell already (and a left
    // click during a right stroke must not paint); one made by other means is a stroke of its own.
    if (stroking_) return;
    paintCell(gs.editMouseX / kCellW, gs.editMouseY / kCellH, gs.editKind);
    commitStroke();
}

void EditorWindow::paintCell(int c, int r, int k) {
    if (r > 19 || c > 11 || r < 0 || c < 0) return;
    // A cell that already holds the kind keeps its own hits and points, and nothing is written.
    if (gs.levelData.brickKind[c][r] == k) return;
    if (current_.cells.empty()) {
        current_.level = gs.editLevel;
        current_.grewFile = !levelFile.isOpen() || levelFile.fileSize() < gs.editLevel;
        // A change after an undo: what was undone can no longer be redone.
        history_.resize(done_);
    }
    CellChange change{c, r, cellIn(gs.levelData, c, r), Cell{k, gs.kindHits[k], {}}};
    std::copy(std::begin(gs.kindScore[k]), std::end(gs.kindScore[k]), change.after.score);
    putCell(gs.levelData, c, r, change.after);
    levelImage.canvas().draw(c * kCellW, r * kCellH, kindPicture(k));
    std::vector<Cell> found;
    bool grew = false;
    // Only a level that reached the file has a next one to go to.
    if (writeCells({{c, r, change.after, std::nullopt}}, /*mayCutBack=*/false, &found, &grew) != Saved::No) {
        nextLevelButton.setEnabled(true);
        // What the stroke replaced is what the file held, which another copy may have changed.
        change.before = found.front();
        current_.grewFile = current_.grewFile || grew;
    }
    current_.cells.push_back(change);
}

void EditorWindow::mouseDown(plat::MouseButton button, unsigned shift, int x, int y) {
    (void)shift;
    // One stroke at a time: another button pressed meanwhile does nothing.
    if (stroking_ || button == plat::MouseButton::Middle) return;
    stroking_ = true;
    const bool left = button == plat::MouseButton::Left;
    strokeButton_ = left ? plat::ssLeft : plat::ssRight;
    strokeKind_ = left ? gs.editKind : 0;
    gs.editMouseX = strokeX_ = x;
    gs.editMouseY = strokeY_ = y;
    showPreview(x, y, strokeKind_);
    gs.editLastX = x;
    gs.editLastY = y;
    strokeTo(x, y);
}

void EditorWindow::mouseUp(plat::MouseButton button, unsigned shift, int x, int y) {
    (void)shift;
    const unsigned bit = button == plat::MouseButton::Left    ? plat::ssLeft
                         : button == plat::MouseButton::Right ? plat::ssRight
                                                              : plat::ssMiddle;
    if (!stroking_ || bit != strokeButton_) return;
    strokeTo(x, y);
    endStroke();
    flushLevelFile(/*tell=*/true);
}

void EditorWindow::strokeTo(int x, int y) {
    walkCells(strokeX_, strokeY_, x, y, [this](int c, int r) { paintCell(c, r, strokeKind_); });
    strokeX_ = x;
    strokeY_ = y;
}

void EditorWindow::endStroke() {
    if (!stroking_) return;
    stroking_ = false;
    commitStroke();
}

void EditorWindow::commitStroke() {
    if (current_.cells.empty()) return;
    history_.push_back(std::move(current_));
    current_ = Stroke{};
    if (history_.size() > historyStrokes) history_.erase(history_.begin());
    done_ = history_.size();
}

void EditorWindow::undo() {
    endStroke();
    if (done_ == 0) return;
    --done_;
    applyStroke(history_[done_], /*forward=*/false);
}

void EditorWindow::redo() {
    endStroke();
    if (done_ >= history_.size()) return;
    ++done_;
    applyStroke(history_[done_ - 1], /*forward=*/true);
}

// Puts a stroke's cells back as they were before it (or after it, going forward), on its own
// level, and writes that level's record once.
void EditorWindow::applyStroke(const Stroke& s, bool forward) {
    showLevel(s.level);
    std::vector<CellWrite> writes;
    auto put = [&](const CellChange& ch, const Cell& to, const Cell& over) {
        putCell(gs.levelData, ch.c, ch.r, to);
        levelImage.canvas().draw(ch.c * kCellW, ch.r * kCellH, kindPicture(to.kind));
        writes.push_back({ch.c, ch.r, to, over});
    };
    if (forward)
        for (const CellChange& ch : s.cells) put(ch, ch.after, ch.before);
    else
        for (auto it = s.cells.rbegin(); it != s.cells.rend(); ++it) put(*it, it->before, it->after);
    // Undoing the stroke that added the level to the file takes the record off again, unless
    // another copy has put bricks there since.
    switch (writeCells(writes, /*mayCutBack=*/!forward && s.grewFile)) {
        case Saved::CutBack: nextLevelButton.setEnabled(false); break;
        case Saved::Written: nextLevelButton.setEnabled(true); break;
        case Saved::No: break;
    }
    flushLevelFile(/*tell=*/true);
}

// Shows another level as the level buttons would; the shown one stays as it is in memory.
void EditorWindow::showLevel(int level) {
    if (level == gs.editLevel) return;
    followNameToRead();
    gs.editLevel = level;
    clearLevel();
    if (!levelFile.seek(level - 1) || levelFile.eof()) {
        nextLevelButton.setEnabled(false);
    } else {
        readRecord();
        nextLevelButton.setEnabled(true);
    }
    layBricks();
    prevLevelButton.setEnabled(level > 1);
    levelLabel.setCaption(std::to_string(level));
}

void EditorWindow::cleanBrick(unsigned shift, int x, int y) {
    (void)shift;
    (void)x;
    (void)y;
    restoreCell(gs.editLastX, gs.editLastY);
}

void EditorWindow::prevLevel() {
    if (gs.editLevel <= 1) return;
    followNameToRead();
    --gs.editLevel;
    unsaved_.clear();
    if (levelFile.seek(gs.editLevel - 1)) readRecord();
    layBricks();
    if (gs.editLevel == 1) prevLevelButton.setEnabled(false);
    levelLabel.setCaption(std::to_string(gs.editLevel));
    nextLevelButton.setEnabled(true);
}

void EditorWindow::nextLevel() {
    followNameToRead();
    prevLevelButton.setEnabled(true);
    clearLevel();
    ++gs.editLevel;
    levelFile.seek(gs.editLevel - 1);
    // The new level after the last joins the file only when its first brick is placed.
    if (levelFile.eof()) nextLevelButton.setEnabled(false);
    else readRecord();
    layBricks();
    levelLabel.setCaption(std::to_string(gs.editLevel));
}

void EditorWindow::exitEditor() {
    endStroke();
    flushLevelFile(/*tell=*/false);
    levelFile.close();
    if (screens().top() == Screen::Editor) screens().pop();
    hide();
}

// Writes cells of the shown level into its record as the file holds it now, with the cells that
// wait from a write that failed, under the file's lock, and shows the level as it then is: what
// another copy of the game wrote meanwhile appears. Says so at once when the write did not
// arrive; the cells then wait for the next one. `found` gets what the file held in each cell.
// With `mayCutBack` a level left empty that is the file's last record is taken off instead.
EditorWindow::Saved EditorWindow::writeCells(const std::vector<CellWrite>& cells, bool mayCutBack,
                                             std::vector<Cell>* found, bool* grew) {
    using Change = plat::RecordFile::Change;
    const int level = gs.editLevel;
    auto written = [&cells](int c, int r) {
        return std::any_of(cells.begin(), cells.end(), [&](const CellWrite& w) { return w.c == c && w.r == r; });
    };
    std::string why, detail;
    bool wrote = false, cut = false;
    std::int64_t had = 0;
    LevelRecord rec{};
    static const LevelRecord empty{};
    // A second turn when the file lost its name between the look and the lock.
    for (int turn = 0; turn < 2 && !wrote && why.empty(); ++turn) {
        if (!followName(why, detail)) break;
        bool gap = false;
        cut = false;
        auto change = [&](std::int64_t records) {
            had = records;
            if (records < level - 1) {
                gap = true;
                return Change::Keep;
            }
            // Cells the game reads as empty go as the editor always writes them: zero.
            clearDamagedCells(rec);
            for (auto [c, r] : unsaved_)
                if (!written(c, r)) putCell(rec, c, r, cellIn(gs.levelData, c, r));
            if (found) found->clear();
            for (const CellWrite& w : cells) {
                if (found) found->push_back(cellIn(rec, w.c, w.r));
                if (!w.onlyOver || cellIn(rec, w.c, w.r) == *w.onlyOver) putCell(rec, w.c, w.r, w.value);
            }
            cut = mayCutBack && records == level && std::memcmp(&rec, &empty, sizeof rec) == 0;
            return cut ? Change::CutBack : Change::Write;
        };
        if (levelFile.update(level - 1, &rec, change)) {
            if (!gap) wrote = true;
            // Written past the end, the level would leave an empty one before it.
            else why = detail = "levels.dat now holds only " + std::to_string(had) + (had == 1 ? " level" : " levels");
        } else if (turn == 1 || levelFile.named() == plat::RecordFile::Named::Same) {
            detail = levelFile.lastError();
            why = shortReason(detail);
        }
    }
    if (!wrote) {
        for (const CellWrite& w : cells)
            if (std::find(unsaved_.begin(), unsaved_.end(), std::pair{w.c, w.r}) == unsaved_.end())
                unsaved_.emplace_back(w.c, w.r);
        reportNotSaved(why, detail);
        return Saved::No;
    }
    unsaved_.clear();
    unflushed_ = true;
    if (grew) *grew = had < level;
    showSaved(rec);
    clearStatus();
    return cut ? Saved::CutBack : Saved::Written;
}

void EditorWindow::showSaved(const LevelRecord& rec) {
    for (int r = 0; r <= 19; ++r)
        for (int c = 0; c <= 11; ++c)
            if (rec.brickKind[c][r] != gs.levelData.brickKind[c][r])
                levelImage.canvas().draw(c * kCellW, r * kCellH, kindPicture(rec.brickKind[c][r]));
    gs.levelData = rec;
}

// Nothing is written into a file that no longer has the name levels.dat: one renamed or deleted
// while the editor was open is only read, and one that took the name is opened in its place.
bool EditorWindow::followName(std::string& why, std::string& detail) {
    if (copyFirst_) return copyToChange(why, detail);
    if (levelFile.isOpen()) {
        const plat::RecordFile::Named named = levelFile.named();
        if (named != plat::RecordFile::Named::Same && (named == plat::RecordFile::Named::None || !reopenLevelFile())) {
            why = "levels.dat was moved, deleted or replaced while the editor was open";
            detail = levelFile.path() + " was moved, deleted or replaced while the editor was open";
            if (named == plat::RecordFile::Named::Other) detail += " (" + levelFile.lastError() + ")";
            return false;
        }
    }
    if (readOnly_ || !levelFile.isOpen()) {
        why = detail = openProblem_;
        return false;
    }
    return true;
}

// The first change to a read-only level set: a copy of it becomes the chosen set, and this
// change and every later one go into the copy.
bool EditorWindow::copyToChange(std::string& why, std::string& detail) {
    std::string message;
    if (!copyChosenSetToChange(&message)) {
        why = detail = message;
        return false;
    }
    copyFirst_ = false;
    std::fprintf(stderr, "zorblix: %s\n", message.c_str());
    levelFile.assign("levels.dat");
    if (!levelFile.reset(kRecordSize)) {
        why = detail = openProblem_ = "levels.dat cannot be opened: " + errorWords(levelFile.lastError());
        return false;
    }
    notice_ = {"COPIED", message};
    showSetLine();
    return true;
}

// Paging reads the levels.dat that has the name now; one that is gone is read as it was.
void EditorWindow::followNameToRead() {
    if (levelFile.isOpen() && levelFile.named() == plat::RecordFile::Named::Other) reopenLevelFile();
}

// Another levels.dat took the name while the editor was open (another program replaced it, or
// made a new one after it was moved away): it is the file the game plays, so the editor goes on
// in it, and says so, since the level it shows may change at once.
bool EditorWindow::reopenLevelFile() {
    if (levelFile.reopen()) {
        readOnly_ = false;
        openProblem_.clear();
    } else {
        const std::string why = errorWords(levelFile.lastError());
        if (!levelFile.reopen(/*readOnly=*/true)) return false;
        readOnly_ = true;
        openProblem_ = "levels.dat is read-only: " + why;
    }
    // What was written into the file that had the name is no concern of the new one.
    unflushed_ = false;
    std::fprintf(stderr, "zorblix: %s was replaced while the editor was open; editing the new file\n",
                 levelFile.path().c_str());
    notice_ = {"FILE REPLACED",
               "levels.dat was replaced while the editor was open. The editor shows and writes the new one."};
    showStatus(notice_.first, notice_.second);
    return true;
}

bool EditorWindow::reportNotSaved(const std::string& why, const std::string& detail) {
    std::fprintf(stderr, "zorblix: level %d not saved: %s\n", gs.editLevel, detail.c_str());
    showStatus("NOT SAVED", "Level " + std::to_string(gs.editLevel) + " was not written: " + why + ".");
    return false;
}

// The records written since the last time go to the disk itself: a drag writes one record per
// cell it paints, and the disk is asked to keep them only once, when the drag ends or the editor
// closes.
void EditorWindow::flushLevelFile(bool tell) {
    if (!unflushed_ || !levelFile.isOpen()) return;
    unflushed_ = false;
    if (levelFile.flush()) return;
    const std::string detail = levelFile.lastError();
    std::fprintf(stderr, "zorblix: the last changes may not have reached the disk: %s\n", detail.c_str());
    if (tell) showStatus("NOT SAVED", "The last changes may not have reached the disk: " + shortReason(detail) + ".");
}

std::string EditorWindow::shortReason(const std::string& error) const {
    std::string s = error;
    const std::string& path = levelFile.path();
    if (!path.empty())
        for (size_t at = s.find(path); at != std::string::npos; at = s.find(path, at))
            s.replace(at, path.size(), "levels.dat");
    return s;
}

void EditorWindow::showStatus(const std::string& headline, const std::string& reason) {
    statusLines_[0]->setCaption(headline);
    statusLines_[0]->setVisible(true);
    const std::vector<std::string> lines = wrap(reason, kStatusPx, kStatusWidth);
    for (size_t i = 1; i < statusLines_.size(); ++i) {
        const bool used = i - 1 < lines.size();
        statusLines_[i]->setCaption(used ? lines[i - 1] : "");
        statusLines_[i]->setVisible(used);
    }
}

// Nothing to warn of: the status area is empty, or says the file was replaced, which stays said
// until the editor closes.
void EditorWindow::clearStatus() {
    for (auto& l : statusLines_) {
        l->setCaption("");
        l->setVisible(false);
    }
    if (!notice_.first.empty()) showStatus(notice_.first, notice_.second);
}

std::string EditorWindow::statusText() const {
    std::string s;
    for (const auto& l : statusLines_)
        if (l->visible() && !l->caption().empty()) s += (s.empty() ? "" : " ") + l->caption();
    return s;
}

bool EditorWindow::levelToTry(std::string& why) {
    const std::string level = "Level " + std::to_string(gs.editLevel);
    if (gs.editLevel > kMaxLevels) {
        why = level + " is past the " + std::to_string(kMaxLevels) + " levels a game plays.";
        return false;
    }
    // The game plays what the file holds: read it as the game will.
    plat::RecordFile file;
    file.assign("levels.dat");
    LevelRecord rec;
    if (!file.reset(kRecordSize, /*readOnly=*/true) || file.fileSize() < gs.editLevel) {
        why = level + " is not in levels.dat yet: place a brick first.";
        return false;
    }
    if (!file.seek(gs.editLevel - 1) || !file.read(&rec)) {
        why = level + " could not be read: " + shortReason(file.lastError()) + ".";
        return false;
    }
    clearDamagedCells(rec);
    if (!hasBrickToDestroy(rec)) {
        why = level + " has no brick to destroy.";
        return false;
    }
    return true;
}

void EditorWindow::tryLevel() {
    if (!gs.Form1 || !visible()) return;
    endStroke();
    flushLevelFile(/*tell=*/true);
    std::string why;
    if (!levelToTry(why)) {
        showStatus("CANNOT TRY", why);
        return;
    }
    restoreCell(gs.editLastX, gs.editLastY);
    screens().push(Screen::TestGame);
    hide();
}

void EditorWindow::backFromTest() {
    returning_ = true;
    show();
    returning_ = false;
}

void EditorWindow::showSetLine() {
    if (naming_ != Naming::None) {
        const char* what = naming_ == Naming::New    ? "New set's name: "
                           : naming_ == Naming::Copy ? "Name of the copy: "
                                                     : "Set's new name: ";
        const char picked = kPickerGlyphs[picked_];
        setLine.text = std::string(what) + typed_ + "_  Return: done  Esc: cancel  Pad ◀ ▶ A: " +
                       (picked == ' ' ? std::string("space") : std::string(1, picked));
    } else if (const std::string set = chosenLevelSet(); set.empty()) {
        setLine.text = "Set: none, the file given with --levels";
    } else if (chosenSetIsReadOnly()) {
        setLine.text = "Set: " + set + ", the game's own (your first change makes a copy)";
    } else {
        setLine.text = "Set: " + set;
    }
    invalidate();
}

void EditorWindow::startNaming(Naming n) {
    endStroke();
    naming_ = n;
    typed_.clear();
    picked_ = 0;
    showSetLine();
}

void EditorWindow::nameKey(const plat::KeyPress& k, Action action) {
    auto type = [this](char c) {
        if (typed_.size() < plat::kMaxSetNameLength) typed_ += c;
    };
    const size_t glyphs = kPickerGlyphs.size();
    switch (action) {
        case Action::GlyphBack: picked_ = (picked_ + glyphs - 1) % glyphs; break;
        case Action::GlyphOn: picked_ = (picked_ + 1) % glyphs; break;
        case Action::TypeGlyph: type(kPickerGlyphs[picked_]); break;
        case Action::RubOut:
            // B on an empty name gives up, as Escape does.
            if (typed_.empty() && k.pad) naming_ = Naming::None;
            else if (!typed_.empty()) typed_.pop_back();
            break;
        case Action::EndName: finishNaming(); return;
        case Action::CloseEditor: naming_ = Naming::None; break;
        default:
            // Letters come upper case; without Shift a name is typed in small letters.
            if (k.key == plat::Key::Character)
                type(k.shift || k.character < 'A' || k.character > 'Z' ? k.character
                                                                       : static_cast<char>(k.character - 'A' + 'a'));
            else if (k.key == plat::Key::Space) type(' ');
            break;
    }
    showSetLine();
}

void EditorWindow::finishNaming() {
    const Naming n = naming_;
    naming_ = Naming::None;
    const std::string name = typed_, edited = chosenLevelSet();
    std::string message;
    bool done = false;
    switch (n) {
        case Naming::New: done = newLevelSet(name, &message); break;
        case Naming::Copy: done = copyLevelSet(edited, name, &message); break;
        case Naming::Rename: done = renameLevelSet(edited, name, &message); break;
        case Naming::None: return;
    }
    std::fprintf(stderr, "zorblix: %s\n", message.c_str());
    if (!done) {
        showSetLine();
        showStatus("NOT DONE", message + ".");
        return;
    }
    // The set made is the one edited from now on.
    std::string chosen;
    if (n != Naming::Rename && !chooseLevelSet(name, &chosen)) message += "; " + chosen;
    const char* headline = n == Naming::New ? "NEW SET" : n == Naming::Copy ? "COPIED" : "RENAMED";
    editChosenSet(headline, message);
}

void EditorWindow::deleteSet() {
    endStroke();
    naming_ = Naming::None;
    std::string message;
    const bool done = deleteLevelSet(chosenLevelSet(), &message);
    std::fprintf(stderr, "zorblix: %s\n", message.c_str());
    if (!done) {
        showSetLine();
        showStatus("NOT DONE", message + ".");
        return;
    }
    editChosenSet("DELETED", message);
}

// The chosen set, opened afresh on its first level: the history was of the set left.
void EditorWindow::editChosenSet(const std::string& headline, const std::string& message) {
    flushLevelFile(/*tell=*/false);
    levelFile.close();
    FormShow();
    notice_ = {headline, message + "."};
    clearStatus();
}

void showEditor() { screens().push(Screen::Editor); }
