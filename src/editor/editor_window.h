#pragma once
// The level editor window and its level picture.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/level_record.h"
#include "frontend/keys.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/widgets.h"

// The editor's level picture. It is one pixel larger than its panel, so it paints only what the
// panel shows, and it says when the pointer leaves it for another control, so that the brick
// preview never stays behind.
class LevelPicture : public plat::Image {
public:
    using plat::Image::Image;
    std::function<void()> onMouseLeave;
    void paint(plat::Bitmap& surface) override;
    void mouseLeave() override;
};

// A line of "key: what it does" pairs, the keys in the headings' gold and the rest in the values'
// light ink, centred in its bounds at the largest size up to `fontPx` that fits them. The mouse
// goes through it to whatever lies beneath.
class HintLine : public plat::Control {
public:
    explicit HintLine(plat::Form& owner, plat::Control* parent = nullptr) : plat::Control(owner, parent) {
        takesMouse = false;
    }
    std::string text;
    int fontPx = 14;
    int shownPx() const;  // the size it is set at
    void paint(plat::Bitmap& surface) override;
};

// The level editor window: paints the levels of the player's levels.dat cell by cell and writes
// every change at once, only the cells it changed, into the level as the file holds it then, so
// that copies of the game editing one file side by side keep each other's work.
class EditorWindow : public plat::Form {
public:
    EditorWindow();  // creation runs Initialise
    ~EditorWindow() override;

    plat::Panel Panel1{*this};
    LevelPicture levelImage{*this, &Panel1};
    plat::Label Label4{*this};
    plat::Button prevLevelButton{*this};
    plat::Label levelLabel{*this};
    plat::Button nextLevelButton{*this};
    plat::Label Label2{*this};
    plat::Button prevBrickButton{*this};
    plat::Image brkImage{*this};
    plat::Button nextBrickButton{*this};
    plat::Label Label1{*this};
    plat::Button Button1{*this};
    plat::Label hitsLabel{*this};
    plat::Button Button2{*this};
    plat::Label Label3{*this};
    plat::Label ScoreLabel2{*this}, ScoreLabel3{*this}, ScoreLabel4{*this}, ScoreLabel5{*this}, ScoreLabel6{*this},
        ScoreLabel7{*this};
    plat::UpDown UpDown2{*this}, UpDown3{*this}, UpDown4{*this}, UpDown5{*this}, UpDown6{*this}, UpDown7{*this};
    plat::Button OkayButton{*this};
    // An addition: what the mouse and the keys do, on the free rows under the grid.
    HintLine hintLine{*this};
    // An addition, above the hint: the level set edited (or the name being typed for one) and
    // the buttons that make, copy, rename and delete sets.
    HintLine setLine{*this};
    plat::Button newSetButton{*this};
    plat::Button copySetButton{*this};
    plat::Button renameSetButton{*this};
    plat::Button deleteSetButton{*this};

    // Open while the editor is shown.
    plat::RecordFile levelFile;

    // The window's events and what they start.
    void Initialise();
    void FormShow();
    void exitEditor();
    void prevLevel();
    void nextLevel();
    void prevBrick();
    void nextBrick();
    void prevHits();
    void nextHits();
    void UpDown2Changing();
    void UpDown3Changing();
    void UpDown4Changing();
    void UpDown5Changing();
    void UpDown6Changing();
    void UpDown7Changing();
    void mouseMove(unsigned shift, int x, int y);
    void mouseClick();
    void cleanBrick(unsigned shift, int x, int y);

    // An addition. A press of the left or right button on the level picture begins a
    // stroke: it paints (the left button the palette's kind, the right one the empty kind) every
    // cell on the straight line between successive pointer positions, from the pressed cell on,
    // until the button comes up. Undo and redo take back and put back a whole stroke at a time,
    // on whichever level it changed.
    void mouseDown(plat::MouseButton button, unsigned shift, int x, int y);
    void mouseUp(plat::MouseButton button, unsigned shift, int x, int y);
    void undo();
    void redo();
    // F5: a test game of the shown level as levels.dat holds it; when it ends the editor comes
    // back on the same level (backFromTest), its history and palette as they were.
    void tryLevel();
    void backFromTest();
    // Strokes that undo and redo can still take back and put back.
    size_t undoSteps() const { return done_; }
    size_t redoSteps() const { return history_.size() - done_; }
    // A name for a set, typed or picked glyph by glyph with a controller, for a new empty set,
    // a copy of the edited one, or the edited one's new name. Return (or the controller's Start)
    // does it, Escape (or B on an empty name) gives up. Each says what it did in the status area;
    // the editor then edits the set made or renamed from its first level.
    enum class Naming { None, New, Copy, Rename };
    void startNaming(Naming n);
    Naming naming() const { return naming_; }
    // A key while a name is typed: what the key table's editor bindings say, else typing.
    void nameKey(const plat::KeyPress& k, Action action);
    // The edited set goes to its backup, and the editor edits the set chosen in its place.
    void deleteSet();
    static constexpr const char* hint = "Left: paint  Right: erase  Ctrl+Z: undo  F5: try  Esc: close";
    // The history keeps at least this many strokes; the oldest go first.
    static constexpr size_t historyStrokes = 1000;

    // Routines
    void setupBrick();
    void layBricks();

    // The label and up-down of score digit n (2..7).
    plat::Label& scoreLabel(int n);
    plat::UpDown& upDown(int n);

    // What the status area says, its lines joined by blanks; empty while every change is saved.
    std::string statusText() const;
    // The status area's lines, under the score digits and above the Okay button.
    const std::vector<std::unique_ptr<plat::Label>>& statusLines() const { return statusLines_; }
    // levels.dat could be read but not opened for writing: changes stay in memory only.
    bool readOnly() const { return readOnly_; }

private:
    // One cell as the level record holds it. It is written whole: a brick never gets one copy's
    // kind and another's points.
    struct Cell {
        std::int32_t kind, hits, score[8];
        bool operator==(const Cell&) const = default;
    };
    static Cell cellIn(const LevelRecord& rec, int c, int r);
    static void putCell(LevelRecord& rec, int c, int r, const Cell& cell);
    // A cell to write into the shown level. Undo and redo write one only over what this editor
    // left there (`onlyOver`): a cell another copy has painted since keeps its brick.
    struct CellWrite {
        int c, r;
        Cell value;
        std::optional<Cell> onlyOver;
    };
    enum class Saved { No, Written, CutBack };
    struct CellChange {
        int c, r;
        Cell before, after;
    };
    // The cells one stroke changed, in order, on one level. `grewFile`: the level was not in the
    // file before, so its first write added it.
    struct Stroke {
        int level = 0;
        bool grewFile = false;
        std::vector<CellChange> cells;
    };

    void paletteDefaults();
    void clearLevel();
    void enableKindControls(bool on);
    void scoreDigitChanged(int n);
    void restoreCell(int x, int y);
    void openLevelFile();
    bool readRecord();
    Saved writeCells(const std::vector<CellWrite>& cells, bool mayCutBack, std::vector<Cell>* found = nullptr,
                     bool* grew = nullptr);
    void showSaved(const LevelRecord& rec);
    bool followName(std::string& why, std::string& detail);
    bool copyToChange(std::string& why, std::string& detail);
    void followNameToRead();
    bool reopenLevelFile();
    void flushLevelFile(bool tell);
    void showStatus(const std::string& headline, const std::string& reason);
    void clearStatus();
    std::string shortReason(const std::string& error) const;
    bool reportNotSaved(const std::string& why, const std::string& detail);
    void showPreview(int x, int y, int kind);
    void strokeTo(int x, int y);
    void endStroke();
    void commitStroke();
    void paintCell(int c, int r, int kind);
    void applyStroke(const Stroke& s, bool forward);
    void showLevel(int level);
    bool levelToTry(std::string& why);

    void showSetLine();
    void finishNaming();
    void editChosenSet(const std::string& headline, const std::string& message);

    Naming naming_ = Naming::None;
    std::string typed_;
    size_t picked_ = 0;  // the controller's glyph
    std::vector<std::unique_ptr<plat::Label>> statusLines_;
    bool readOnly_ = false;
    bool copyFirst_ = false;   // the game's own set: read only, copied at the first change
    bool unflushed_ = false;   // records written that the disk has not been asked to keep yet
    std::string openProblem_;  // why levels.dat is not open for writing; empty when it is
    // Cells of the shown level that show a change the file has not got yet (its write failed);
    // the next write that arrives takes them along.
    std::vector<std::pair<int, int>> unsaved_;
    // A headline and words the status area keeps showing while nothing is wrong.
    std::pair<std::string, std::string> notice_;

    // The stroke under way: its button, the kind it paints and where the pointer last was.
    bool stroking_ = false;
    unsigned strokeButton_ = 0;
    int strokeKind_ = 0, strokeX_ = 0, strokeY_ = 0;
    Stroke current_;
    // This session's strokes: the first done_ can be undone, the rest redone.
    std::vector<Stroke> history_;
    size_t done_ = 0;
    // A show that is the return from a test game rather than an opening.
    bool returning_ = false;
};

// The title menu's editor button: the editor's screen over the title menu.
void showEditor();
