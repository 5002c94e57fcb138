#pragma once
// The sound cues: which player sounds for what, and the rule every effect cue follows.
#include "platform/media.h"

// Stops the brick, paddle and wall sounds (the other players are left alone).
void stopSounds();
// The rule of every effect cue: stop the short sounds, then start the cue if effects are on.
void playCue(plat::MediaPlayer& player);
// The brick sound for a brick kind.
plat::MediaPlayer& brickPlayer(int kind);
