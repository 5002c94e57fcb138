// The game window: its parts in order, Initialise, checkhalt and the forwards of its events.
#include "shell/game_window.h"

#include <algorithm>
#include <cstdio>

#include "bonuses/effects.h"
#include "bonuses/missiles.h"
#include "core/bitmap_text.h"
#include "core/play_setup.h"
#include "core/run_record.h"
#include "core/settings.h"
#include "core/sound_cues.h"
#include "core/system.h"
#include "frontend/cursor.h"
#include "frontend/highscores.h"
#include "frontend/keys.h"
#include "frontend/name_entry.h"
#include "frontend/replay.h"
#include "frontend/set_list.h"
#include "frontend/startup_screen.h"
#include "frontend/title.h"
#include "platform/rng.h"
#include "playfield/level.h"
#include "shell/screen_table.h"

namespace {

// Only names the file and the kind of device; nothing is opened until openPlayers runs from
// Initialise.
void setUpPlayer(plat::MediaPlayer& p, const char* file, plat::DeviceType type) {
    p.fileName = file;
    p.deviceType = type;
}

// Opened once the window shows: the sound device, the sound font and the tune can wait for it.
void openPlayers(GameWindow& w) {
    // The list holds pointers so that the window's own players are opened, not copies. A player
    // added to the window has to be added here as well as in the constructor.
    for (plat::MediaPlayer* p :
         {&w.musicPlayer, &w.wallPlayer, &w.paddlePlayer, &w.lostBallPlayer, &w.brick1Player, &w.brick2Player,
          &w.brick3Player, &w.bonusPlayer, &w.introPlayer, &w.missilePlayer, &w.missileHitPlayer})
        p->open();
}

}  // namespace

// Publishes the window's parts and screens, wires the callbacks, and only then runs Initialise,
// which already uses them. The destructor withdraws what is published here.
GameWindow::GameWindow() : screens(screenTable()) {
    // Set first because the callbacks without a capture, such as the last words and the replay's
    // frame, reach the window through this pointer.
    gs.Form1 = this;
    publishParts(&parts);
    publishScreens(&screens);
    // However the program ends, each screen keeps what it must (a game in play, to resume).
    plat::setLastWords([] { gs.Form1->screens.keepAll(); });
    // The calls by which the playfield code reaches the screens above it without including their
    // headers. Designated initialisers have to follow the order in which the struct declares its
    // fields.
    upward() = UpwardCalls{
        .startNameEntry =
            [] {
                // While a record is watched, a game over goes to the playback and asks nobody for
                // a name.
                if (playbackOn()) playbackGameOver();
                else startNameEntry();
            },
        .titlePanelList = titlePanelList,
        .titlePanelStore = titlePanelStore,
        .titlePanelButtons = titlePanelButtons,
        .paintCursor = paintCursor,
        .backToTitle =
            [] {
                // The :: picks the free function; inside the class the plain name would mean the
                // member screens, which this lambda does not capture.
                if (playbackOn()) playbackGameOver();
                else ::screens().replace(Screen::Title);
            },
        .oneLevelGame = [] { return ::screens().rules().oneLevel; },
        .endOneLevelGame = [] { ::screens().pop(); },
    };
    caption = "Zorblix";
    borderless = true;
    stayOnTop = true;
    centred = true;
    setClientSize(640, 480);  // the rules' size until Initialise picks the mode

    gameTimer.setInterval(100);
    demoTimer.setInterval(30000);
    testTimer.setInterval(1);
    invisibleTimer.setInterval(10000);
    ball6Timer.setInterval(20000);
    // While a record is watched, its own ticks run the rules' timers (replay.h); a recorded game
    // notes each tick where it comes.
    gameTimer.onTimer = [this] {
        // Leaves before the note, so a tick that comes while the replay holds the clock neither
        // runs a frame nor enters a record. In ordinary play the note is made ahead of the frame
        // it stands for.
        if (replayHoldsClock()) return;
        run::recorder().note(run::Kind::Frame);
        frameTick();
    };
    demoTimer.onTimer = [this] { StartDemo(); };
    testTimer.onTimer = [this] { frameTest(); };
    invisibleTimer.onTimer = [] {
        if (replayHoldsClock()) return;
        run::recorder().note(run::Kind::Invisible);
        rebuildScreen();
    };
    ball6Timer.onTimer = [] {
        if (replayHoldsClock()) return;
        run::recorder().note(run::Kind::Ball6);
        resetBall6();
    };
    // The replay calls frameTick directly and so passes by the timer handler, whose guard would
    // otherwise stop it.
    setReplayFrame([] { gs.Form1->frameTick(); });
    refreshTimer.onTimer = [this] { refreshTick(); };

    using plat::DeviceType;
    setUpPlayer(musicPlayer, "Sounds\\Groovtun.mid", DeviceType::Sequencer);
    // playAgain starts the tune again when the player reports back, but only while gs.musicOn is
    // set, which is how the music loops.
    musicPlayer.onNotify = [this] { playAgain(); };
    setUpPlayer(wallPlayer, "Sounds\\wall.wav", DeviceType::WaveAudio);
    setUpPlayer(paddlePlayer, "Sounds\\paddle.wav", DeviceType::WaveAudio);
    setUpPlayer(lostBallPlayer, "Sounds\\lostball.wav", DeviceType::WaveAudio);
    setUpPlayer(brick1Player, "Sounds\\brick01.wav", DeviceType::WaveAudio);
    setUpPlayer(brick2Player, "Sounds\\brick02.wav", DeviceType::WaveAudio);
    setUpPlayer(brick3Player, "Sounds\\brick03.wav", DeviceType::WaveAudio);
    setUpPlayer(bonusPlayer, "Sounds\\bonus.wav", DeviceType::WaveAudio);
    setUpPlayer(introPlayer, "graphics\\introduction.avi", DeviceType::AVIVideo);
    setUpPlayer(missilePlayer, "Sounds\\missile.wav", DeviceType::AVIVideo);
    setUpPlayer(missileHitPlayer, "Sounds\\missilehit.wav", DeviceType::AVIVideo);

    Image.onClick = [this] { mouseClick(); };
    Image.onMouseDown = [this](plat::MouseButton b, unsigned s, int x, int y) { mouseDown(b, s, x, y); };
    Image.onMouseMove = [this](unsigned s, int x, int y) { mouseMove(s, x, y); };
    Image.onMouseUp = [this](plat::MouseButton b, unsigned s, int x, int y) { mouseUp(b, s, x, y); };
    // Initialise cannot end the program itself when the screen is too small: it sets a flag, and
    // painting the window acts on it.
    onPaint = [this] { checkhalt(); };
    onKeyDown = [](const plat::KeyPress& k) { handleKeyDown(k); };
    onKeyUp = handleKeyUp;
    onFileDropped = setFileDropped;
    onFocusChange = [this](bool focused) {
        if (!focused) screens.focusLost();
    };
    // Only while a game is played on it and its frames run.
    confinePointer = [this] { return screens.play() && gameTimer.enabled(); };

    // Comes after the handlers above, since Initialise shows the window and starts the test timer.
    // It may return early, and the canvas is watched even then.
    Initialise();
    watchCanvas(Image.canvas());
}

void GameWindow::Initialise() {
    plat::randomize();
    pointerHidden = true;
    // Maps 0 to 10, 1 to 11 and so on up to 33 to 43.
    for (int k = 0; k <= 33; ++k) gs.letterTable[k] = 10 + k;

    gs.centreX = kCentredText;
    gs.fieldArea = 1;
    gs.panelArea = 0;
    gs.panelTextTop = 90;
    screens.reset(Screen::StartupTest);
    gs.newEntryRank = 0;
    gs.level = 1;
    gs.nudgeCount = 0;

    readHighScores();

    for (auto& d : gs.score) d = 0;

    gs.screenTooSmall = false;
    const plat::Size desk = plat::app().desktopSize();
    // Takes the largest mode that fits in both directions. A desktop of 1280 x 720 is wide enough
    // for the first but not high enough, so it gets 800 x 600.
    if (desk.width >= 1024 && desk.height >= 768) {
        gs.W = 1024, gs.H = 768, gs.graphicsDir = "graphics\\1024x768\\";
    } else if (desk.width >= 800 && desk.height >= 600) {
        gs.W = 800, gs.H = 600, gs.graphicsDir = "graphics\\800x600\\";
    } else if (desk.width < 640 || desk.height < 480) {
        // This branch returns before the usual call further down, so the players are opened here.
        openPlayers(*this);
        plat::app().messageBox("Screen size must be at least 640 x 480 pixels");
        // checkhalt reads this at a paint and ends the program with code 0.
        gs.screenTooSmall = true;
        return;
    } else {
        gs.W = 640, gs.H = 480, gs.graphicsDir = "graphics\\640x480\\";
    }
    const int W = gs.W, H = gs.H;

    // Layout numbers are given in hundredths of a pixel at 1024 wide and divided by this: 100 for
    // a width of 1024, 128 for 800, 160 for 640. An x of 14100 becomes 141, 110 and 88, the
    // division dropping the fraction.
    gs.scale = 102400 / W;
    Image.setImageSize(W, H);
    setClientSize(W, H);
    // The player sees the window while the pictures load.
    plat::app().backend().showEarly(*this);
    openPlayers(*this);

    const int scale = gs.scale;
    setPlayValues();
    gs.ballKind = 1;
    gs.drawnBallKind = 1;
    gs.ballCount = 0;
    gs.paddleStep = 0;
    gs.bonusCount = 0;
    // Buttons count from 1 to 8, so entry 0 is only filler. Buttons 4 and 6 start at
    // kHiddenButtonX, which is not scaled.
    const int bx[9] = {0,
                       1300 / scale,
                       14100 / scale,
                       1300 / scale,
                       kHiddenButtonX,
                       6600 / scale,
                       kHiddenButtonX,
                       14100 / scale,
                       1800 / scale};
    const int by[9] = {0,
                       65000 / scale,
                       65000 / scale,
                       2500 / scale,
                       2500 / scale,
                       2500 / scale,
                       2500 / scale,
                       2500 / scale,
                       70800 / scale};
    for (int n = 1; n <= 8; ++n) {
        gs.buttonX[n] = bx[n];
        gs.buttonY[n] = by[n];
    }
    gs.ballLaunched = true;
    gs.backgroundIndex = 1;
    for (int n = 1; n <= 8; ++n) gs.buttonState[n] = 1;
    gs.soundOn = true;
    gs.musicOn = true;
    // Runs after the two defaults above, so that the saved switches can replace them.
    applySavedSwitches();
    gs.missileY = 0;
    gs.missileFrame = 0;

    namePictures();
    // The bitmaps exist (empty) as members of the game state; only the cursor reference is set here.
    gs.cursorBitmap = &gs.cursorUpBitmap;
    // A failed load leaves here, before the line that enables the test timer, so the start-up test
    // does not begin.
    if (!loadPlayPictures()) return;

    placePaddle();

    introPlayer.setDisplay(this, plat::Rect{0, 0, W, H});

    Bitmap& out = Image.canvas();
    out.draw(0, 0, gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)]);

    if (!plat::loadNeededPicture(gs.scorePanelBitmap, gs.scorePanelFile)) return;
    gs.fontBitmap = &gs.charsetBitmap;
    // The field is a square of side H at the left, so the panel starts at x H and takes the
    // remaining W - H pixels, 160 of them at 640 x 480.
    out.draw(H, 0, gs.scorePanelBitmap);

    drawHighScoreList(0);
    // From here on the clean panel that text erases to includes the high-score table.
    gs.scorePanelBitmap.copyRect(plat::Rect{0, 0, gs.scorePanelBitmap.width(), H}, out, plat::Rect{H, 0, W, H});

    // Drawn after the panel was copied back from the canvas, so the buttons are not part of the
    // clean panel. Copied earlier, they would come back wherever text is erased over them.
    for (int n = 1; n <= 8; ++n) out.draw(H + gs.buttonX[n], gs.buttonY[n], gs.buttonBitmap[n][1]);

    gs.fontBitmap = &gs.bigCharsetBitmap;
    paintstring(glyphs("TESTING"), gs.centreX, 50, gs.fieldArea, false);
    paintstring(glyphs("SYSTEM"), gs.centreX, 150, gs.fieldArea, false);
    paintstring(glyphs("PLEASE"), gs.centreX, 300, gs.fieldArea, false);
    paintstring(glyphs("WAIT..."), gs.centreX, 400, gs.fieldArea, false);

    if (gs.musicOn) musicPlayer.play();
    gs.testFrames = 0;
    // Enabled last: its ticks run the start-up test, which by now finds the pictures loaded and
    // the frame count at 0.
    testTimer.setEnabled(true);
}

// Does nothing on an ordinary paint; only the flag from Initialise makes it end the program.
void GameWindow::checkhalt() {
    if (gs.screenTooSmall) plat::app().terminate(0);
}

// The window's handlers: the start-up test's tick, the idle countdown, and the mouse, which the
// screen on top takes.
void GameWindow::frameTest() { ::frameTest(); }
// Reached when the idle countdown of demoTimer runs out; it replaces the screen on top and does
// not stack the demo over it.
void GameWindow::StartDemo() { screens.replace(Screen::Demo); }
void GameWindow::mouseClick() { screens.click(); }
// The use of the mouse is noted before the screen gets the press, so the screen's own handling
// already sees it as noted. Moves do the same; clicks and releases are passed on without a note.
void GameWindow::mouseDown(plat::MouseButton button, unsigned shift, int x, int y) {
    noteMouseUsed();
    screens.mouseDown(button, shift, x, y);
}
void GameWindow::mouseMove(unsigned shift, int x, int y) {
    noteMouseUsed();
    screens.mouseMove(shift, x, y);
}
void GameWindow::mouseUp(plat::MouseButton button, unsigned shift, int x, int y) {
    screens.mouseUp(button, shift, x, y);
}
