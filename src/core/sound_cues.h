#pragma once
// The sound cues: which player sounds for what, and the rule every effect cue follows.
#include "platform/media.h"

enum class Cue { Wall, Paddle, LostBall, Brick1, Brick2, Brick3, Bonus, Missile, MissileHit };

// Stops the brick, paddle and wall sounds (the other players are left alone).
void stopSounds();
// The rule of every effect cue: stop the short sounds, then start the cue if effects are on.
void playCue(Cue cue);
// The brick sound for a brick kind.
Cue brickCue(int kind);
// The game window's player that sounds a cue.
plat::MediaPlayer& playerOf(Cue cue);
