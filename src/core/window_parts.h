#pragma once
// The game window's parts that every floor works with, published by reference: the window as a
// form, its picture, its five timers and its eleven media players. The game window owns them in
// the rules' order and publishes them when it is made, so that the rules need not know it.
#include "core/game_state.h"
#include "platform/forms.h"
#include "platform/media.h"
#include "platform/timer.h"

struct WindowParts {
    plat::Form& window;
    plat::Image& Image;
    plat::Timer& gameTimer;
    plat::Timer& demoTimer;
    plat::Timer& testTimer;
    plat::Timer& invisibleTimer;
    plat::Timer& ball6Timer;
    plat::MediaPlayer& musicPlayer;
    plat::MediaPlayer& wallPlayer;
    plat::MediaPlayer& paddlePlayer;
    plat::MediaPlayer& lostBallPlayer;
    plat::MediaPlayer& brick1Player;
    plat::MediaPlayer& brick2Player;
    plat::MediaPlayer& brick3Player;
    plat::MediaPlayer& bonusPlayer;
    plat::MediaPlayer& introPlayer;
    plat::MediaPlayer& missilePlayer;
    plat::MediaPlayer& missileHitPlayer;
};

namespace window_parts_detail {
inline WindowParts* published = nullptr;
}

// The parts of the game window; only while it exists. Inline: every drawing goes through it.
inline WindowParts& parts() { return *window_parts_detail::published; }
// The game window publishes its parts when it is made and takes them back when it goes (a
// newer window's parts stay).
inline void publishParts(WindowParts* p) { window_parts_detail::published = p; }
inline void withdrawParts(const WindowParts* p) {
    if (window_parts_detail::published == p) window_parts_detail::published = nullptr;
}

// The game picture every routine draws on.
inline Bitmap& screen() { return parts().Image.canvas(); }
