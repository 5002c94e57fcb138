// Which player sounds each cue, and the rule every effect cue follows.
#include "core/sound_cues.h"

#include "core/window_parts.h"

// Cues map to the game window's media players, so its parts must be published before playerOf,
// stopSounds or playCue runs.
void stopSounds() {
    WindowParts& f = parts();
    f.brick1Player.stop();
    f.brick2Player.stop();
    f.brick3Player.stop();
    f.paddlePlayer.stop();
    f.wallPlayer.stop();
}

void playCue(Cue cue) {
    stopSounds();
    if (gs.soundOn) playerOf(cue).play();
}

Cue brickCue(int kind) {
    if (kind <= 2) return Cue::Brick1;
    // Kinds 3 to 8 land here; 9 and up fall through to Brick3.
    if (kind <= 8) return Cue::Brick2;
    return Cue::Brick3;
}

plat::MediaPlayer& playerOf(Cue cue) {
    WindowParts& f = parts();
    switch (cue) {
        case Cue::Wall: return f.wallPlayer;
        case Cue::Paddle: return f.paddlePlayer;
        case Cue::LostBall: return f.lostBallPlayer;
        case Cue::Brick1: return f.brick1Player;
        case Cue::Brick2: return f.brick2Player;
        case Cue::Brick3: return f.brick3Player;
        case Cue::Bonus: return f.bonusPlayer;
        case Cue::Missile: return f.missilePlayer;
        case Cue::MissileHit: break;
    }
    // MissileHit breaks out to here, so a value outside the enum also gets a valid player.
    return f.missileHitPlayer;
}
