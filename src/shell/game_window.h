#pragma once
#include "core/game_state.h"
#include "platform/app.h"
#include "platform/forms.h"
#include "platform/media.h"
#include "platform/timer.h"

// The game window: one image control covering it, five timers and eleven media players.
class GameWindow : public plat::Form {
public:
    GameWindow();  // creation runs Initialise

    plat::Image Image{*this};

    plat::Timer gameTimer;
    plat::Timer demoTimer;
    plat::Timer testTimer;
    plat::Timer invisibleTimer;
    plat::Timer ball6Timer;

    plat::MediaPlayer musicPlayer{"musicPlayer"};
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

    // Handlers
    void Initialise();
    void checkhalt();
    void updateScreen();
    void rebuildScreen();
    void resetBall6();
    void playAgain();
    void frameTest();
    void StartDemo();
    void mouseClick();
    void mouseDown(plat::MouseButton button, unsigned shift, int x, int y);
    void mouseMove(unsigned shift, int x, int y);
    void mouseUp(plat::MouseButton button, unsigned shift, int x, int y);
};

// The game picture every routine draws on.
inline Bitmap& screen() { return gs.Form1->Image.canvas(); }
