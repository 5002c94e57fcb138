#include "core/sound_cues.h"

#include "core/window_parts.h"

void stopSounds() {
    WindowParts& f = parts();
    f.brick1Player.stop();
    f.brick2Player.stop();
    f.brick3Player.stop();
    f.paddlePlayer.stop();
    f.wallPlayer.stop();
}

void playCue(plat::MediaPlayer& player) {
    stopSounds();
    if (gs.soundOn) player.play();
}

plat::MediaPlayer& brickPlayer(int kind) {
    WindowParts& f = parts();
    if (kind <= 2) return f.brick1Player;
    if (kind <= 8) return f.brick2Player;
    return f.brick3Player;
}
