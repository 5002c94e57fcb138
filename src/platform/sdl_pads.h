#pragma once
// Game controllers through SDL's game controller API: plugged in and out at any time, their
// buttons and d-pad turned into key presses, their stick and d-pad read for steering.
#include <SDL.h>

#include <vector>

#include "platform/forms.h"

namespace plat {

class Pads {
public:
    // Opens the controllers already plugged in, after reading the player's own mapping file
    // (`mappingFile`, SDL_GameControllerDB's format) when there is one; SDL itself reads
    // SDL_GAMECONTROLLERCONFIG. Without the subsystem there are simply no controllers.
    explicit Pads(const std::string& mappingFile);
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // A controller event as the key press it stands for: a button, a d-pad direction, the stick
    // pushed past half way (each push once, for menus), or Key::PadGone for one unplugged.
    // False for anything else, and for the controller events handled here alone.
    bool keyOf(const SDL_Event& ev, KeyPress& out);
    // -1000 .. 1000 from the d-pad (full) or the stick (past its dead zone), 0 without one.
    int lean() const;

private:
    struct Pad {
        SDL_GameController* handle = nullptr;
        SDL_JoystickID id = -1;
        int pushedX = 0, pushedY = 0;  // the stick's direction last reported as a key
    };
    std::vector<Pad> pads_;
    bool ready_ = false;
};

// The stick's position (-32768 .. 32767) as a lean: 0 inside the dead zone, then from the
// slowest to 1000 at the stop.
int stickLean(int axis);

}  // namespace plat
