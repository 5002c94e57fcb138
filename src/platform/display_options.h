#pragma once
// How the windows show the game's pictures on the desktop: what the settings choose and the
// SDL backend carries out.
#include <functional>
#include <string>

namespace plat {

struct DisplayOptions {
    int scale = 0;            // windowed whole-number scale, 1..4; 0: the largest the desktop holds
    bool fullscreen = false;  // start on the whole screen (F11 and Alt+Enter switch at any time)
    std::string videoDriver;  // the SDL video driver the player asked for, over SDL_VIDEODRIVER; empty: SDL's
    bool fill = false;        // on the whole screen, fill it sharply where no whole scale fits
    std::function<void(bool fullscreen)> onFullscreenSwitched;  // after each F11 or Alt+Enter
};

}  // namespace plat
