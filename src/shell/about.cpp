// What --help and --version print.
#include "shell/about.h"

#include <string_view>

namespace {

// The pieces are adjacent string literals, which the compiler joins into one text, so every line
// needs its own \n: without it two lines would run together. The descriptions of the options start
// 19 characters in, and an option too long for that, such as --import-set FILE, puts its
// description on the next line behind 19 spaces. The ranges, defaults and key names are plain
// words here and are not taken from the settings code, so a change to one of them there has to be
// made here by hand. The text ends with its own newline.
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
    "  --levels FILE    play and edit FILE instead of the chosen level set\n"
    "  --reset-levels   put the game's levels in place of the chosen set's, keep\n"
    "                   its levels as NAME.dat.bak (or .bak.1, .bak.2 ...), and exit\n"
    "  --import-set FILE\n"
    "                   take FILE in as a level set named after it (three.dat\n"
    "                   becomes \"three\") once every level of it checks out, and exit\n"
    "  --export-set NAME FILE\n"
    "                   write the level set NAME to FILE, a new file, and exit\n"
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
    "dialog shows how to play, F11 or Alt+Enter switch to the whole screen and\n"
    "back, Ctrl+Q quits. A name for the high-score table is typed, Backspace\n"
    "rubbing out and Return ending it.\n"
    "\n"
    "Settings: O or F2 on the title menu or in the pause dialog (Y on a controller)\n"
    "opens them. Up and Down choose an entry, Left and Right change it, Return\n"
    "changes it or waits for a new key, Escape goes back; the mouse points and\n"
    "clicks (the right button steps back), a controller's d-pad, A and B do the\n"
    "same. Every change is at once and saved in settings.ini: the effects' and the\n"
    "music's volume (effects_volume, music_volume: 0 to 100 in tens), motion, the\n"
    "frame cap (fps=display, 120, 60, 30), a window or the whole screen\n"
    "(fullscreen), the window's frame (frame=none or desktop: the desktop's frame\n"
    "with its close button), the whole screen in whole pixels or filled with sharp\n"
    "scaling (fill=whole or sharp), the intro video (intro=always, once, never),\n"
    "the title's hand under the pointer (pointer=classic or direct; a touch always\n"
    "points directly), pausing when the window is left (focus_pause=on or off), the\n"
    "keys' pace (key_speed), a controller stick's dead zone and sensitivity\n"
    "(pad_dead_zone=0 to 10, pad_sensitivity=1 to 10, 5 each by default), and the\n"
    "keys that steer left and right, launch and pause (key_left, key_right,\n"
    "key_launch, key_pause: a key's name such as J or Down; a key bound to another\n"
    "of them swaps with it, and Ctrl+Q, F1, F11 and Escape never move). Defaults\n"
    "puts every entry back. The keys named above are the game's own.\n"
    "\n"
    "Game controllers: the left stick (by how far it leans) or the d-pad steer, A\n"
    "launches and fires, Start or B pause (A continues, X ends the game), Back\n"
    "shows how to play; on the title menu the d-pad or stick moves the hand and A\n"
    "presses; in a high-score name left and right pick the letter, A types it, B\n"
    "rubs out, Start ends. Unplugging it in play pauses the game. Mappings are read\n"
    "from SDL_GAMECONTROLLERCONFIG and $XDG_CONFIG_HOME/zorblix/gamecontrollerdb.txt.\n"
    "\n"
    "Level editor (EDITOR on the title menu): the left button paints the chosen\n"
    "brick along the pointer's way, the right button erases, Ctrl+Z undoes a\n"
    "stroke, Ctrl+Shift+Z or Ctrl+Y redoes it, F5 plays the shown level until the\n"
    "game is over or the level is cleared, and Escape closes the editor.\n"
    "\n"
    "Level sets: the game's own 40 levels are the set \"Zorblix\", which never changes\n"
    "(the editor's first change to it makes a copy, \"Zorblix (copy)\"); yours are\n"
    "NAME.dat in $XDG_DATA_HOME/zorblix/sets (usually ~/.local/share/zorblix/sets),\n"
    "each with its own high scores in NAME.scores; set=NAME in settings.ini chooses\n"
    "the one played, shown and edited. A levels.dat of an earlier version becomes\n"
    "the set \"My levels\". The high scores of \"Zorblix\" stay in highscores.dat\n"
    "there; your settings are in $XDG_CONFIG_HOME/zorblix/settings.ini (usually\n"
    "~/.config/zorblix/settings.ini).\n";

}  // namespace

// Scans the arguments from left to right and returns at the first match, so "--version --help"
// gives the version. Only a whole argument matches: "--helpful" is passed over, and unknown
// options are not reported here. The scan does not know which options take a value, so the word
// after --levels is compared like any other. Nothing is printed here; the caller gets the text.
std::optional<std::string> informationAsked(int argc, char** argv) {
    // Starts at 1 because argv[0] is by convention the program's name. With no further arguments
    // the loop does not run and the result is empty.
    for (int i = 1; i < argc; ++i) {
        // As a string_view, the == below compares characters; two plain char pointers would
        // compare addresses. Nothing is copied, since the view only points into argv.
        const std::string_view arg = argv[i];
        // The result owns its text, so the view has to be turned into a string explicitly;
        // string_view does not convert by itself.
        if (arg == "--help" || arg == "-h") return std::string(kUsage);
        // The std::string in front makes each + below an append; two bare literals cannot be
        // added. The licence lines after the version are again adjacent literals, joined before
        // the + is applied.
        if (arg == "--version")
            return std::string("zorblix ") + ZORBLIX_VERSION +
                   "\nCopyright (C) 2026 the Zorblix developers\n"
                   "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n";
    }
    // An empty optional, unlike an empty string, tells the caller plainly that no information was
    // asked for.
    return std::nullopt;
}
