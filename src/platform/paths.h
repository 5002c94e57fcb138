#pragma once
// The game's directories and the mapping of the game's own file names to real paths.
#include <string>

namespace plat {

// Where the game's own file names live: "graphics\..." and "Sounds\..." in the read-only data
// directory, everything else (levels.dat, highscores.dat) in the user's data directory.
void setDataDir(const std::string& dir);
void setUserDir(const std::string& dir);
const std::string& dataDir();
const std::string& userDir();

// The player's settings live apart from their data, in the configuration directory
// ("" when there is none: nothing is then read or saved).
void setConfigDir(const std::string& dir);
const std::string& configDir();

// $XDG_CONFIG_HOME/zorblix, else $HOME/.config/zorblix; "" when neither is usable. A relative
// XDG_CONFIG_HOME is not usable: the base directory rules ask for it to be ignored.
std::string configDirFor(const char* xdgConfigHome, const char* home);
// $XDG_DATA_HOME/zorblix, else $HOME/.local/share/zorblix, by the same rules: the player's
// levels.dat and highscores.dat. Always absolute, or "" when neither is usable.
std::string userDataDirFor(const char* xdgDataHome, const char* home);

// The file "levels.dat" stands for in this run: the chosen level set's, or FILE of --levels
// (absolute paths); "" returns to the player's own levels.dat.
void setLevelsFile(const std::string& path);
std::string levelsFile();

// The file "highscores.dat" stands for: the chosen set's table; "" returns to the player's
// highscores.dat, the table of the game's own set.
void setHighScoresFile(const std::string& path);
std::string highScoresFile();

// "graphics\\1024x768\\ball1.bmp" -> "<dataDir>/graphics/1024x768/ball1.bmp".
std::string resolvePath(const std::string& gameName);

// Finds the data directory from the executable's directory: the build tree's "data" beside it,
// else `installed` (relative to the executable's directory, as the install layout puts it).
// Empty if neither holds the game's pictures.
std::string findDataDir(const std::string& exeDir, const std::string& installed = "../share/zorblix");

}  // namespace plat
