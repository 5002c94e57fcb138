// The level editor window: palette, painting cells into levels.dat, paging levels, reporting failed writes.
#include "editor/editor_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/window_parts.h"
#include "frontend/keys.h"
#include "platform/app.h"
#include "playfield/geometry.h"
#include "playfield/level.h"

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(LevelRecord));
constexpr int kCellW = 40, kCellH = 20;
constexpr int kLabelPx = 24;

// The free column under the score digits and above the Okay button.
constexpr int kStatusLeft = 486, kStatusWidth = 148, kStatusTop = 322;
constexpr int kStatusHeadPx = 16, kStatusPx = 13, kStatusLineStep = 15, kStatusDetailLines = 6;
constexpr plat::Color kStatusColor = plat::theme::warning;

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
    levelImage.onMouseUp = [this](plat::MouseButton b, unsigned, int, int) {
        if (b == plat::MouseButton::Left) flushLevelFile(/*tell=*/true);
    };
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
    onShow = [this] { FormShow(); };
    onKeyDown = editorKey;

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

void EditorWindow::clearLevel() { gs.levelData = LevelRecord{}; }

void EditorWindow::enableKindControls(bool on) {
    Button1.setEnabled(on);
    Button2.setEnabled(on);
    for (int n = 2; n <= 7; ++n) upDown(n).setEnabled(on);
}

void EditorWindow::FormShow() {
    levelImage.canvas().fillRect(plat::Rect{0, 0, 480, 480}, plat::rgb(0, 0, 0));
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
    clearStatus();
    openLevelFile();
    if (levelFile.eof()) nextLevelButton.setEnabled(false);
    else readRecord();
    layBricks();
}

void EditorWindow::openLevelFile() {
    readOnly_ = false;
    unflushed_ = false;
    openProblem_.clear();
    levelFile.assign("levels.dat");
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

void EditorWindow::mouseMove(unsigned shift, int x, int y) {
    // A press held on the picture keeps its moves coming from anywhere on the screen; outside
    // the picture they are the pointer leaving it.
    if (x < 0 || y < 0 || x > 480 || y > 480) {
        cleanBrick(shift, x, y);
        return;
    }
    gs.editMouseX = x;
    gs.editMouseY = y;
    restoreCell(gs.editLastX, gs.editLastY);
    if (y / kCellH <= 19) levelImage.canvas().draw(x - x % kCellW, y - y % kCellH, kindPicture(gs.editKind));
    if (shift & plat::ssLeft) mouseClick();
    gs.editLastX = gs.editMouseX;
    gs.editLastY = gs.editMouseY;
}

void EditorWindow::mouseClick() {
    const int c = gs.editMouseX / kCellW, r = gs.editMouseY / kCellH;
    if (r > 19 || c > 11 || r < 0 || c < 0) return;
    // A cell that already holds the kind keeps its own hits and points, and nothing is written.
    if (gs.levelData.brickKind[c][r] == gs.editKind) return;
    const int k = gs.editKind;
    gs.levelData.brickKind[c][r] = k;
    gs.levelData.brickHits[c][r] = gs.kindHits[k];
    for (int d = 0; d < 8; ++d) gs.levelData.brickScore[c][r][d] = gs.kindScore[k][d];
    levelImage.canvas().draw(c * kCellW, r * kCellH, kindPicture(k));
    // Only a level that reached the file has a next one to go to.
    if (saveLevel()) nextLevelButton.setEnabled(true);
}

void EditorWindow::cleanBrick(unsigned shift, int x, int y) {
    (void)shift;
    (void)x;
    (void)y;
    restoreCell(gs.editLastX, gs.editLastY);
}

void EditorWindow::prevLevel() {
    if (gs.editLevel <= 1) return;
    --gs.editLevel;
    if (levelFile.seek(gs.editLevel - 1)) readRecord();
    layBricks();
    if (gs.editLevel == 1) prevLevelButton.setEnabled(false);
    levelLabel.setCaption(std::to_string(gs.editLevel));
    nextLevelButton.setEnabled(true);
}

void EditorWindow::nextLevel() {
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
    flushLevelFile(/*tell=*/false);
    levelFile.close();
    if (gs.Form1) {
        parts().demoTimer.setEnabled(true);
        parts().window.show();
    }
    hide();
}

// Writes the level as its record and makes sure it arrived; says so at once when it did not.
bool EditorWindow::saveLevel() {
    std::string why, detail;
    if (readOnly_ || !levelFile.isOpen()) {
        why = detail = openProblem_;
    } else if (!levelFile.seek(gs.editLevel - 1) || !levelFile.write(&gs.levelData)) {
        detail = levelFile.lastError();
        why = shortReason(detail);
    } else if (!savedOnDisk()) {
        why = "levels.dat was moved, deleted or replaced while the editor was open";
        detail = levelFile.path() + " was moved, deleted or replaced while the editor was open";
    }
    if (why.empty()) {
        clearStatus();
        unflushed_ = true;
        return true;
    }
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

// A write into a file that has since been deleted or renamed succeeds without reaching
// levels.dat; reading the record back through the name tells.
bool EditorWindow::savedOnDisk() {
    plat::RecordFile check;
    check.assignPath(levelFile.path());
    LevelRecord rec;
    if (!check.reset(kRecordSize, /*readOnly=*/true) || !check.seek(gs.editLevel - 1) || !check.read(&rec))
        return false;
    return std::memcmp(&rec, &gs.levelData, sizeof rec) == 0;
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

void EditorWindow::clearStatus() {
    for (auto& l : statusLines_) {
        l->setCaption("");
        l->setVisible(false);
    }
}

std::string EditorWindow::statusText() const {
    std::string s;
    for (const auto& l : statusLines_)
        if (l->visible() && !l->caption().empty()) s += (s.empty() ? "" : " ") + l->caption();
    return s;
}

void showEditor() {
    if (gs.Form1) {
        parts().demoTimer.setEnabled(false);
        parts().window.hide();
    }
    if (gs.Form2) gs.Form2->show();
}
