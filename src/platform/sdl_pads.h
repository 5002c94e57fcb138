#pragma once
// Game controllers through SDL's game controller API: plugged in and out at any time, their
// buttons and d-pad turned into key presses, their stick and d-pad read for steering.
#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace plat {

// The most of the player's mapping file the game reads: the community's database of every
// controller on every system is about half of it.
constexpr std::size_t kMaxMappingFile = 1024 * 1024;
// The stick's dead zone (in steps of 1600 of its 32767) and sensitivity as a new player has them.
constexpr int kDefaultDeadZone = 5, kDefaultSensitivity = 5;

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
    // The player's stick: its dead zone and sensitivity, 0..10 and 1..10 (stickLean).
    void setStick(int deadZone, int sensitivity) {
        deadZone_ = deadZone;
        sensitivity_ = sensitivity;
    }

private:
    struct Pad {
        SDL_GameController* handle = nullptr;
        SDL_JoystickID id = -1;
        int pushedX = 0, pushedY = 0;  // the stick's direction last reported as a key
    };
    std::vector<Pad> pads_;
    bool ready_ = false;
    int deadZone_ = kDefaultDeadZone, sensitivity_ = kDefaultSensitivity;
};

// Hands SDL the controller mappings in the file at `path`: how many it took (0 for a missing or
// empty file), or -1 with `why` for a file that is too large or no regular file (SDL never sees
// it) or one SDL could not take.
int addMappingFile(const std::string& path, std::string* why);

// The stick's position (-32768 .. 32767) as a lean: 0 inside the dead zone, then from the
// slowest to 1000 at the stop. The player's dead zone is 0..10 sixteen-hundredths of the travel
// each way; a sensitivity over 5 reaches the full lean before the stop, under it never does
// (1: a fifth of it at the stop).
int stickLean(int axis, int deadZone = kDefaultDeadZone, int sensitivity = kDefaultSensitivity);

}  // namespace plat
