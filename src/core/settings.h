#pragma once
// The player's remembered settings (settings.ini) and the command line.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/display_options.h"

// When the intro video plays: before every game and demo (the game's own way), only before the
// first of a run, or never.
enum class Intro { Always, Once, Never };

// The keys a player can rebind, in the order of their names in settings.ini.
enum class Rebindable { Left, Right, Launch, Pause };
inline constexpr int kRebindableKeys = 4;
extern const char* const kRebindableKeyNames[kRebindableKeys];  // "key_left", ...
extern const char* const kRebindableDefaults[kRebindableKeys];  // "Left", "Right", "Space", "P"

// The player's explicit choices, from the command line or the settings file. Unset: the game's
// own default.
struct Settings {
    std::optional<bool> sound, music, fullscreen;
    std::optional<bool> fill;             // fill=sharp: the whole screen filled sharply; whole: whole pixels
    std::optional<int> scale;             // 1..4; 0: the largest the desktop holds
    std::optional<bool> classicMotion;    // motion=classic: pictures only at rule frames
    std::optional<int> fps;               // fps=N: at most N pictures a second in smooth motion
    std::optional<int> keySpeed;          // key_speed=1..10: the held keys' pace, a hundred pixels a second each
    std::optional<std::string> levelSet;  // set=NAME: the level set played, shown and edited
    std::optional<int> effectsVolume, musicVolume;   // effects_volume, music_volume=0..100, in tens
    std::optional<bool> focusPause;                  // focus_pause=on|off: leaving the window pauses
    std::optional<Intro> intro;                      // intro=always|once|never
    std::optional<int> padDeadZone, padSensitivity;  // pad_dead_zone=0..10, pad_sensitivity=1..10
    std::optional<bool> pointerDirect;               // pointer=direct: the title's hand under the pointer
    std::optional<bool> framed;                      // frame=desktop: the desktop's frame; none
    // key_left, key_right, key_launch, key_pause: a key's name, as plat::keyNamed reads it.
    std::optional<std::string> keys[kRebindableKeys];
};

// The steering keys' pace in pixels a second, for a 1024-pixel-wide mode (other modes in proportion):
// key_speed from the settings file, else 5.
int keySpeedPerSecond();
constexpr int kDefaultKeySpeed = 5;

// What the settings screen changes as the player watches: the settings read at start-up.
Settings& changeableSettings();
// A volume 0..100, in tens: the settings file's, else full.
int volumeSetting(bool music);
// Whether the title's hand goes exactly under the pointer: pointer=direct, else the rules' way.
bool pointsDirectly();
// Whether leaving the window pauses a game in play: focus_pause, else on.
bool pausesWhenLeft();
// Whether the intro plays before the game or demo starting now; counts the plays for intro=once.
bool introDue();

// How this run shows motion: the command line, else the settings file, else smooth at the
// display's rate.
struct MotionChoice {
    bool classic = false;
    int fps = 0;  // 0: no cap of the player's
};
void setMotionChoice(const Settings& commandLine, const Settings& saved);
const MotionChoice& motionChoice();
// The player changed it while the game runs: from the next picture on.
void changeMotionChoice(const MotionChoice& m);

// What the command line asks of this run beyond the display settings.
struct CommandLine : Settings {
    std::string levelsFile;    // --levels FILE, made absolute; empty: the chosen level set
    bool resetLevels = false;  // --reset-levels
    std::string importSet;     // --import-set FILE, made absolute
    std::optional<std::pair<std::string, std::string>> exportSet;  // --export-set NAME FILE, FILE made absolute
    std::string videoDriver;  // --video-driver x11|wayland; empty: SDL's choice (SDL_VIDEODRIVER)
    std::string replay;       // --replay FILE, made absolute: watched in the game window
    std::string checkReplay;  // --check-replay FILE, made absolute: played headless and checked
};

// Reads --fullscreen, --window, --scale N, --classic-motion, --levels FILE, --reset-levels,
// --import-set FILE, --export-set NAME FILE, --video-driver x11|wayland, --replay FILE and
// --check-replay FILE; false (with one line on `messages`) for anything else.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::FILE* messages = stderr);

// The command line wins for this run; the settings file fills in what it leaves open.
plat::DisplayOptions displayOptions(const Settings& commandLine, const Settings& saved);

// settings.ini in plat::configDir(): read at start-up, each problem one line on `messages`.
void loadSettings(std::FILE* messages = stderr);
const Settings& savedSettings();

// Saves a switch the player turned. A file that cannot be written is one line on stderr.
void rememberSetting(const char* key, bool on);
// Saves a choice of the player's; false, with the reason, when the file cannot be written.
bool rememberSettingText(const char* key, const std::string& value, std::string* error);
// The values as settings.ini writes them.
std::string introText(Intro i);

// What a player wrote, as a message shows it: at most 40 characters and "…", control characters
// as "?", so that a line never fills the terminal or steers it.
std::string shownText(const std::string& v);
