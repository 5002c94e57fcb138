#pragma once
// The level editor window and its level picture.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The level editor window: paints the levels of the player's levels.dat cell by cell and writes
// every change at once.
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

    // Open while the editor is shown.
    plat::RecordFile levelFile;

    // Handlers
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
    void paletteDefaults();
    void clearLevel();
    void enableKindControls(bool on);
    void scoreDigitChanged(int n);
    void restoreCell(int x, int y);
    void openLevelFile();
    bool readRecord();
    bool saveLevel();
    bool savedOnDisk();
    void flushLevelFile(bool tell);
    void showStatus(const std::string& headline, const std::string& reason);
    void clearStatus();
    std::string shortReason(const std::string& error) const;

    std::vector<std::unique_ptr<plat::Label>> statusLines_;
    bool readOnly_ = false;
    bool unflushed_ = false;   // records written that the disk has not been asked to keep yet
    std::string openProblem_;  // why levels.dat is not open for writing; empty when it is
};

// The title menu's editor button: leaves the menu for the editor window.
void showEditor();
