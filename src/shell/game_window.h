#pragma once
// The game window: one picture, the rules' five timers, the refresh timer and eleven media players.
#include "core/game_state.h"
#include "core/window_parts.h"
#include "frontend/motion_presenter.h"
#include "frontend/replay.h"
#include "frontend/screens.h"
#include "platform/app.h"
#include "platform/forms.h"
#include "platform/media.h"
#include "platform/timer.h"

// The game window: one image control covering it, the rules' five timers, the refresh timer and eleven media players.
class GameWindow : public plat::Form {
public:
    GameWindow();  // creation runs Initialise
    ~GameWindow() override {
        unwatchCanvas(Image.canvas());
        withdrawParts(&parts);
        withdrawScreens(&screens);
        endPlayback();
        holdClockForReplay(false);
        plat::setLastWords(nullptr);
    }

    plat::Image Image{*this};

    plat::Timer gameTimer;
    plat::Timer demoTimer;
    plat::Timer testTimer;
    plat::Timer invisibleTimer;
    plat::Timer ball6Timer;
    // Beyond the five: the display's refreshes while the game timer runs, which show the moving
    // things on their way between its frames (never in classic motion).
    plat::Timer refreshTimer;
    MotionPresenter presenter;
    // The screens a player meets in it, the one on top taking its input.
    ScreenStack screens;

    plat::MediaPlayer musicPlayer{"musicPlayer"};

private:
    int refreshHz_ = 60;
    std::uint64_t refreshStart_ = 0, refreshCount_ = 0;

public:
    plat::MediaPlayer wallPlayer{"wallPlayer"};
    plat::MediaPlayer paddlePlayer{"paddlePlayer"};
    plat::MediaPlayer lostBallPlayer{"lostBallPlayer"};
    plat::MediaPlayer brick1Player{"brick1Player"};
    plat::MediaPlayer brick2Player{"brick2Player"};
    plat::MediaPlayer brick3Player{"brick3Player"};
    plat::MediaPlayer bonusPlayer{"bonusPlayer"};
    plat::MediaPlayer introPlayer{"introPlayer"};
    plat::MediaPlayer missilePlayer{"missilePlayer"};
    plat::MediaPlayer missileHitPlayer{"missileHitPlayer"};

    // All of the above, for the floors below the window.
    WindowParts parts{*this,        Image,        gameTimer,   demoTimer,    testTimer,      invisibleTimer,
                      ball6Timer,   musicPlayer,  wallPlayer,  paddlePlayer, lostBallPlayer, brick1Player,
                      brick2Player, brick3Player, bonusPlayer, introPlayer,  missilePlayer,  missileHitPlayer};

    void Initialise();
    void checkhalt();
    void updateScreen();
    // The game timer's tick: the frame, then (in smooth motion) its first picture and the refreshes
    // that show the rest of its way.
    void frameTick();
    // The picture of the instant `at` (the clock's milliseconds).
    void refreshMotion(std::uint64_t at);
    void refreshTick();
    // Pictures a second of smooth motion: the display's rate, or the player's cap.
    int refreshPace() const;
    void playAgain();
    void frameTest();
    void StartDemo();
    void mouseClick();
    void mouseDown(plat::MouseButton button, unsigned shift, int x, int y);
    void mouseMove(unsigned shift, int x, int y);
    void mouseUp(plat::MouseButton button, unsigned shift, int x, int y);
};
