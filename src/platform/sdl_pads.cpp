// Game controllers: hot-plugged, their buttons as keys, their stick and d-pad as steering.
#include "platform/sdl_pads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace plat {

namespace {

// A step of the dead zone: five of them, a quarter of the stick's travel, are rest by default, as
// worn sticks do not come back to the middle.
constexpr int kDeadZoneStep = 1600;
// Past half way a push counts as a step on a menu.
constexpr int kMenuPush = 16000;

}  // namespace

int stickLean(int axis, int deadZone, int sensitivity) {
    const int a = std::clamp(axis, -32767, 32767);
    const int zone = std::clamp(deadZone, 0, 10) * kDeadZoneStep;
    const int beyond = std::abs(a) - zone;
    if (beyond <= 0) return 0;
    // A nudge just past the dead zone still moves: the slowest pace is a tenth of the fastest.
    const int lean = std::min(1000, (100 + beyond * 900 / (32767 - zone)) * std::clamp(sensitivity, 1, 10) / 5);
    return a < 0 ? -lean : lean;
}

int addMappingFile(const std::string& path, std::string* why) {
    // Read here and handed over as bytes: SDL would read any file whole however large it is, wait
    // on a FIFO for a writer, and parse every line before the window shows.
    std::string bytes;
    switch (readWholeFileAt(path, kMaxMappingFile, &bytes, why)) {
        case FileState::Missing: return 0;
        case FileState::Unreadable: return -1;
        case FileState::Read: break;
    }
    if (bytes.empty()) return 0;
    const int added =
        SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (added < 0 && why) *why = SDL_GetError();
    return added;
}

Pads::Pads(const std::string& mappingFile) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    ready_ = true;
    std::string why;
    if (!mappingFile.empty() && addMappingFile(mappingFile, &why) < 0)
        std::fprintf(stderr, "zorblix: controller mappings in %s not read: %s\n", mappingFile.c_str(), why.c_str());
    // The controllers already plugged in arrive as device-added events.
}

Pads::~Pads() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.handle);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Pads::keyOf(const SDL_Event& ev, KeyPress& out) {
    out = KeyPress{};
    out.pad = true;
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                const bool known = std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
                if (known) SDL_GameControllerClose(c);  // opened twice: SDL counts opens
                else pads_.push_back(Pad{c, id});
            }
            return false;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == ev.cdevice.which; });
            if (it == pads_.end()) return false;
            SDL_GameControllerClose(it->handle);
            pads_.erase(it);
            out.key = Key::PadGone;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (ev.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: out.key = Key::PadA; return true;
                case SDL_CONTROLLER_BUTTON_B: out.key = Key::PadB; return true;
                case SDL_CONTROLLER_BUTTON_X: out.key = Key::PadX; return true;
                case SDL_CONTROLLER_BUTTON_Y: out.key = Key::PadY; return true;
                case SDL_CONTROLLER_BUTTON_START: out.key = Key::PadStart; return true;
                case SDL_CONTROLLER_BUTTON_BACK: out.key = Key::PadBack; return true;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out.key = Key::Left; return true;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out.key = Key::Right; return true;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: out.key = Key::Up; return true;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out.key = Key::Down; return true;
                default: return false;
            }
        case SDL_CONTROLLERAXISMOTION: {
            const bool x = ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!x && ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
            auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == ev.caxis.which; });
            if (it == pads_.end()) return false;
            const int v = ev.caxis.value;
            const int dir = v > kMenuPush ? 1 : v < -kMenuPush ? -1 : 0;
            int& pushed = x ? it->pushedX : it->pushedY;
            if (dir == pushed) return false;
            pushed = dir;
            if (dir == 0) return false;
            out.key = x ? (dir < 0 ? Key::Left : Key::Right) : (dir < 0 ? Key::Up : Key::Down);
            out.stick = true;
            return true;
        }
        default: return false;
    }
}

int Pads::lean() const {
    int lean = 0;
    for (const Pad& p : pads_) {
        const bool left = SDL_GameControllerGetButton(p.handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
        const bool right = SDL_GameControllerGetButton(p.handle, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
        int l = left == right ? 0 : right ? 1000 : -1000;
        if (l == 0)
            l = stickLean(SDL_GameControllerGetAxis(p.handle, SDL_CONTROLLER_AXIS_LEFTX), deadZone_, sensitivity_);
        // Two controllers at once: the one leaning further steers.
        if (std::abs(l) > std::abs(lean)) lean = l;
    }
    return lean;
}

}  // namespace plat
