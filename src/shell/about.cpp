// What --help and --version print.
#include "shell/about.h"

#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: zorblix [OPTION]...\n"
    "A brick-breaking arcade game with a level editor built in.\n"
    "\n"
    "  --fullscreen     start on the whole screen\n"
    "  --window         start in a window\n"
    "  --scale N        show the window at N times the game's picture (1 to 4);\n"
    "                   a window too large for the screen takes the largest scale\n"
    "                   that fits, and says so\n"
    "  --classic-motion show the play field only at the game's own frames\n"
    "  --video-driver x11|wayland\n"
    "                   show the game through X11 (XWayland on a Wayland desktop) or\n"
    "                   on Wayland itself, over SDL_VIDEODRIVER; X11 is tried first\n"
    "  --levels FILE    play and edit FILE instead of the chosen level set\n"
    "  --reset-levels   put the game's levels in place of the chosen set's, keep\n"
    "                   its levels as NAME.dat.bak (or .bak.1, .bak.2 ...), and exit\n"
    "  --import-set FILE\n"
    "                   take FILE in as a level set named after it (three.dat\n"
    "                   becomes \"three\") once every level of it checks out, and exit\n"
    "  --export-set NAME FILE\n"
    "                   write the level set NAME to FILE, a new file, and exit\n"
    "  --replay FILE    watch the game recorded in FILE (a .zrun) in the window\n"
    "  --check-replay FILE\n"
    "                   play the game recorded in FILE without a window, say the\n"
    "                   frames, the level reached and the score, and exit: 0 when\n"
    "                   that is the score it claims, 1 when not, 2 when it cannot\n"
    "                   be read\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Mouse: move to steer the paddle, left click to launch the ball and fire\n"
    "missiles, right click to pause. Keys: Left and Right (or A and D) held steer\n"
    "the paddle as far as they are held (key_speed=1 to 10 in settings.ini sets\n"
    "the pace, 5 by default), Space or Up launch and fire, P or Escape pause (in\n"
    "the pause dialog Return, Space or Escape go on and E ends the game), S and M\n"
    "switch sound and music on the title menu, where the arrows move the hand\n"
    "from button to button and Return or Space press, F1 there or in the pause\n"
    "dialog shows how to play, L there opens the list of level sets (Up and Down\n"
    "pick a set, Return or Space plays it, Escape or L go back), F11 or Alt+Enter\n"
    "switch to the whole screen and back, Ctrl+Q quits. A name for the high-score\n"
    "table is typed, Backspace rubbing out and Return ending it.\n"
    "\n"
    "A game in play (or paused) when the window closes, on Ctrl+Q, a signal or the\n"
    "display going away is kept in $XDG_DATA_HOME/zorblix/resume.zrun and offered\n"
    "at the next START: Y, Return, A or a left click resume it, paused where it\n"
    "was left; N, Escape, B or a right click start a new game instead.\n"
    "\n"
    "Every game behind a high score can be watched again: click its row on the\n"
    "title menu (R watches the newest, else the best). Space pauses, Right and\n"
    "Left go faster and slower (half to four times), Escape or a click go back;\n"
    "on a controller A pauses, the d-pad changes the speed and B goes back. The\n"
    "records are in replays/ beside each high-score table.\n"
    "\n"
    "Game controllers: the left stick (by how far it leans) or the d-pad steer, A\n"
    "launches and fires, Start or B pause (A continues, X ends the game), Back\n"
    "shows how to play; on the title menu the d-pad or stick moves the hand and A\n"
    "presses, X opens the list of level sets (the d-pad picks, A plays the set, B\n"
    "or X go back); in a high-score name left and right pick the letter, A types\n"
    "it, B rubs out, Start ends. Unplugging it in play pauses the game. Mappings\n"
    "are read from SDL_GAMECONTROLLERCONFIG and\n"
    "$XDG_CONFIG_HOME/zorblix/gamecontrollerdb.txt.\n"
    "\n"
    "Level editor (EDITOR on the title menu): the left button paints the chosen\n"
    "brick along the pointer's way, the right button erases, Ctrl+Z undoes a\n"
    "stroke, Ctrl+Shift+Z or Ctrl+Y redoes it, F5 plays the shown level until the\n"
    "game is over or the level is cleared, and Escape closes the editor. Under the\n"
    "grid it names the level set it edits, with New set, Copy set, Rename set and\n"
    "Delete set (to a .bak): a name is typed and Return makes it (Escape gives up),\n"
    "or with a controller X begins a new set, the d-pad picks each letter, A types\n"
    "it, B rubs out and Start makes it.\n"
    "\n"
    "Level sets: the game's own 40 levels are the set \"Zorblix\", which never changes\n"
    "(the editor's first change to it makes a copy, \"Zorblix (copy)\"); yours are\n"
    "NAME.dat in $XDG_DATA_HOME/zorblix/sets (usually ~/.local/share/zorblix/sets),\n"
    "each with its own high scores in NAME.scores; set=NAME in settings.ini chooses\n"
    "the one played, shown and edited, as does choosing it from the list (L on the\n"
    "title menu). A set file dropped on the game window is imported and listed.\n"
    "A levels.dat of an earlier version becomes the set \"My levels\". The high\n"
    "scores of \"Zorblix\" stay in highscores.dat there; your settings are in\n"
    "$XDG_CONFIG_HOME/zorblix/settings.ini (usually ~/.config/zorblix/settings.ini).\n";

}  // namespace

std::optional<std::string> informationAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return std::string(kUsage);
        if (arg == "--version")
            return std::string("zorblix ") + ZORBLIX_VERSION +
                   "\nCopyright (C) 2026 the Zorblix developers\n"
                   "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n";
    }
    return std::nullopt;
}
