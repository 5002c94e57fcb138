#pragma once
// The one game state every routine shares, with the field names of the rules.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/backgrounds.h"
#include "core/level_record.h"
#include "platform/bitmap.h"

class GameWindow;
class EditorWindow;
class PauseDialog;

// The high-score table as stored in highscores.dat: 512 bytes.
struct HighScoreRecord {
    std::int32_t names[8][8];   // entry e (0-based here) glyph k
    std::int32_t scores[8][8];  // entry e digit d, digit 0 most significant
};
static_assert(sizeof(HighScoreRecord) == 512);

// One name and score of the table.
struct HighScoreEntry {
    std::int32_t name[8];
    std::int32_t score[8];
};

using plat::Bitmap;

// Every value shared between the game's routines and windows. One instance, all zero before
// the windows exist; tables indexed from 1 keep an unused entry 0 so the indices read as in play.
struct GameState {
    // Windows
    GameWindow* Form1 = nullptr;
    EditorWindow* Form2 = nullptr;
    PauseDialog* Form3 = nullptr;

    // Display, pictures and text
    int W = 0, H = 0;  // window size of the chosen mode
    int scale = 0;
    std::string graphicsDir;
    bool screenTooSmall = false;
    Bitmap cursorUpBitmap, cursorDownBitmap;
    Bitmap* cursorBitmap = nullptr;
    Bitmap scorePanelBitmap;
    Bitmap charsetBitmap, bigCharsetBitmap;
    Bitmap* fontBitmap = nullptr;
    int glyphWidth = 0;
    Bitmap scratchBitmap;
    Bitmap testImageBitmap;
    Backgrounds backgroundBitmap;                       // 1..6, decoded when used
    std::array<Bitmap, 7> ballBitmap;                   // 1..6
    std::array<Bitmap, 7> paddleBitmap;                 // 0..6, 0 stays empty
    std::array<Bitmap, 10> brickBitmap;                 // 1..9
    std::array<Bitmap, 25> bonusBitmap;                 // 0..24, 0 stays empty
    std::array<std::array<Bitmap, 3>, 9> buttonBitmap;  // [1..8][1..2]
    std::array<Bitmap, 4> missileBitmap;                // 1..3
    std::string cursorUpFile, cursorDownFile, scorePanelFile, charsetFile, bigCharsetFile, testImageFile;
    std::array<std::string, 7> backgroundFile, ballFile, paddleFile;
    std::array<std::string, 10> brickFile;
    std::array<std::string, 25> bonusFile;
    std::array<std::array<std::string, 3>, 9> buttonFile;
    std::array<std::string, 4> missileFile;
    std::int32_t letterTable[34] = {};
    int centreX = 0;
    std::uint8_t fieldArea = 0, panelArea = 0;
    int panelTextTop = 0;

    // Level and bricks
    LevelRecord levelData = {};
    int level = 0;
    bool levelCaptionMoved = false;  // the caption of a level past 999 stands further left
    int backgroundIndex = 0;
    int bricksLeft = 0;
    int bonusChance = 0;
    bool touchedCells[13][25] = {};

    // Balls
    int ballX[7] = {}, ballY[7] = {}, ballSpeed[7] = {}, ballSlant[7] = {}, ballDirY[7] = {};
    int ballCount = 0;
    int ballKind = 0;
    int drawnBallKind = 0;
    int startBallSpeed = 0;
    int minSlant = 0, maxStartSlant = 0;
    int minBallSpeed = 0, maxBallSpeed = 0;
    int cornerJitter = 0;
    int nudgePeriod = 0, nudgeCount = 0;
    int moveStartX = 0, moveStartY = 0;
    bool ballLaunched = false;

    // Paddle
    int paddleX = 0, paddleY = 0, paddleHomeY = 0;
    int paddleKind = 0;
    int drawnPaddleX = 0, drawnPaddleY = 0, drawnPaddleKind = 0;
    int paddleStep = 0, maxPaddleStep = 0, paddleSpin = 0;
    // Where the mouse last asked the paddle to be: it keeps heading there after the hand stops.
    int askedPaddleX = 0;
    bool paddleAsked = false;
    // 1 while a key or stick steers; -1: the mouse moved since, and steers until it is let go.
    int steerFrames = 0;
    // The title's hand was last moved by keys or a controller: Return and Space then press.
    bool handByKeys = false;
    int paddleMinY = 0, paddleMaxY = 0;

    // Bonuses and missile
    int bonusKind[9] = {}, bonusX[9] = {}, bonusY[9] = {}, bonusSpeed[9] = {}, bonusLife[9] = {};
    bool bonusTouched[9] = {};
    int bonusCount = 0;
    int minBonusSpeed = 0, maxBonusSpeed = 0, minBonusLife = 0, maxBonusLife = 0;
    int missileX = 0, missileY = 0, missileKind = 0, missileFrame = 0, missileSpeed = 0;

    // Score, lives and high scores
    std::int32_t score[8] = {};
    int lives = 0;
    HighScoreRecord highScoreTable = {};
    int newEntryRank = 0;
    std::vector<HighScoreEntry> unsavedEntries;  // made here, not yet written to highscores.dat
    int nameX = 0, nameY = 0, nameLength = 0, selectedGlyph = 0;
    // When the name entry began and when the left button last went down (backend ticks): a press
    // that began before the entry, or in its first moments, was meant for the game and types nothing.
    std::uint64_t nameEntryStartedAt = 0, leftPressedAt = 0;
    // When the last key of a name typed to its eighth glyph came (ticks; 0: none): the keys a
    // player types on past the end belong to the name and are not title-menu keys.
    std::uint64_t nameKeysAt = 0;

    // Front end. The mode flags are written only as a screen is entered (frontend/screens.cpp).
    bool menuActive = false, demoMode = false, nameEntryActive = false;
    bool soundOn = false, musicOn = false;
    int buttonX[9] = {}, buttonY[9] = {}, buttonState[9] = {};
    int cursorX = 0, cursorY = 0, cursorDrawnX = 0, cursorDrawnY = 0;
    int testFrames = 0;
    double testStartTime = 0;
    bool savedGameTimer = false, savedBall6Timer = false, savedInvisibleTimer = false;

    // Level editor
    int editLevel = 0, editKind = 0;
    int editMouseX = 0, editMouseY = 0, editLastX = 0, editLastY = 0;
    int kindHits[10] = {};
    int kindScore[10][8] = {};
    std::array<Bitmap, 10> editBrickBitmap;
    std::array<std::string, 10> editBrickFile;
};

// The one game state of the program.
extern GameState gs;

// Puts the game state back to all zero (tests start every case from here).
void resetGameState();
