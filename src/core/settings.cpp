// The player's remembered settings and the command line: reading, merging and saving.
#include "core/settings.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/key_names.h"
#include "platform/level_sets.h"
#include "platform/paths.h"
#include "platform/settings_file.h"

namespace {

// Turns settings.ini and the command line into optional values, where an unset one leaves the
// default to the code that reads it. loadSettings refills g_saved from the file, passing each text
// through a small converter that returns nullopt for a refused value. parseCommandLine fills a
// separate CommandLine, and displayOptions and setMotionChoice merge the two, command line first,
// so loading has to come before merging. Most getters read g_saved at each call, while motion is
// kept as a merged copy in g_motion. Saving writes the file and leaves g_saved alone, so a caller
// changing a setting for this run too must also update the value in memory.
Settings g_saved;
MotionChoice g_motion;
// Counts only the starts asked about while intro is "once"; loadSettings sets it back to 0.
int g_introsPlayed = 0;

// Handed to plat::saveSetting with every save. The words and ranges named here repeat what the
// converters below accept, so a change to one needs the other.
const char kHeader[] =
    "# Zorblix settings. The game saves what you choose on its settings screen (O on the title menu).\n"
    "# scale=1, 2, 3, 4 or auto sets the window's size; motion=classic shows pictures only at the\n"
    "# game's own frames, fps=N at most N a second (display: at the display's rate); key_speed=1 to\n"
    "# 10 sets how fast held keys steer (5: 500 pixels a second at 1024 x 768); set=NAME is the level\n"
    "# set played, shown and edited; effects_volume and music_volume go from 0 to 100 in tens;\n"
    "# focus_pause=off keeps a game running when its window is left; intro=always, once or never;\n"
    "# fill=sharp fills the whole screen with sharp scaling, fill=whole keeps whole pixels;\n"
    "# pad_dead_zone=0 to 10 (5) and pad_sensitivity=1 to 10 (5) set a controller's stick;\n"
    "# pointer=direct puts the title's hand exactly under the pointer (a touch always does);\n"
    "# frame=desktop gives the game window the desktop's frame and close button (none: none);\n"
    "# key_left, key_right, key_launch and key_pause take a key's name (J, Space, Down, F5, ...);\n"
    "# the command line wins over this file for its run.\n";

// Empty when there is no configuration directory. Callers test for that first, as a bare
// "settings.ini" would land in the working directory.
std::string settingsPath() {
    const std::string& dir = plat::configDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "settings.ini").string();
}

// A setting of two words: `yes` for true, `no` for false, anything else refused.
auto either(const char* yes, const char* no) {
    // The lambda keeps the two pointers, not copies of the words, so they must outlive it; string
    // literals do. The return type is spelled out because bool and nullopt would not deduce to one
    // type.
    return [yes, no](const std::string& v) -> std::optional<bool> {
        if (v == yes) return true;
        if (v == no) return false;
        return std::nullopt;
    };
}

// 0 stands for "display", meaning no cap, which is why the numeric range can't include it.
std::optional<int> fpsValue(const std::string& v) {
    if (v == "display") return 0;
    // Digits only and at most three of them, so std::stoi below can neither throw nor overflow.
    // Leading zeros pass: "060" gives 60.
    if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int n = std::stoi(v);
    if (n < 10 || n > 500) return std::nullopt;
    return n;
}

// Matches the text exactly, so "0", "05" and "11" are refused. The controller's sensitivity and
// dead zone use it too.
std::optional<int> keySpeedValue(const std::string& v) {
    if (v == "10") return 10;
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '9') return v[0] - '0';
    return std::nullopt;
}

std::optional<std::string> setNameValue(const std::string& v) {
    if (!plat::setNameProblem(v).empty()) return std::nullopt;
    return v;
}

std::optional<int> volumeValue(const std::string& v) {
    if (v == "0") return 0;
    if (v == "100") return 100;
    // Two-digit tens only: "70" gives ('7' - '0') * 10 = 70, while "75", "05" and "00" are
    // refused.
    if (v.size() == 2 && v[0] >= '1' && v[0] <= '9' && v[1] == '0') return (v[0] - '0') * 10;
    return std::nullopt;
}

// The same scale as the key speed, with 0 allowed as well.
std::optional<int> deadZoneValue(const std::string& v) { return v == "0" ? std::optional<int>(0) : keySpeedValue(v); }

std::optional<Intro> introValue(const std::string& v) {
    if (v == "always") return Intro::Always;
    if (v == "once") return Intro::Once;
    if (v == "never") return Intro::Never;
    return std::nullopt;
}

// A key's name as the player wrote it, in the game's own spelling; only keys with a name of their
// own, and no controller buttons (the controller keeps its layout).
std::optional<std::string> keyValue(const std::string& v) {
    const std::optional<plat::KeyPress> k = plat::keyNamed(v);
    if (!k || k->pad || k->ctrl || k->alt || k->shift) return std::nullopt;
    // The name is looked up again from the key, so what is stored is the game's spelling and not
    // the player's.
    std::string name = plat::keyName(*k);
    if (name.empty()) return std::nullopt;
    return name;
}

// "auto" becomes 0, a set value that differs from an unset scale: it wins over the default in
// displayOptions.
std::optional<int> scaleValue(const std::string& v) {
    if (v == "auto") return 0;
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '4') return v[0] - '0';
    return std::nullopt;
}

// A file named on the command line, made absolute: the game works from the player's data
// directory, and a relative name means the one the player typed it from.
bool fileArgument(const char* option, const std::string& value, std::string& out, std::FILE* messages) {
    if (value.empty()) {
        std::fprintf(messages, "zorblix: %s needs a file name\n", option);
        return false;
    }
    std::error_code ec;
    // The error_code form reports a failure instead of throwing. Normalising works on the text
    // alone, so the file need not exist: "../a.zrun" typed in /home/x/y becomes /home/x/a.zrun.
    // `out` is assigned before the check, so on false its old value is gone.
    out = std::filesystem::absolute(value, ec).lexically_normal().string();
    if (ec) {
        std::fprintf(messages, "zorblix: %s %s: %s\n", option, shownText(value).c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string shownText(const std::string& v) {
    // Counted in characters, not bytes, so an accented letter counts once and is never cut in
    // half.
    constexpr std::size_t kShown = 40;
    std::string out;
    std::size_t characters = 0, i = 0;
    for (; i < v.size() && characters < kShown; ++characters) {
        // One character: a byte and the UTF-8 continuation bytes after it, at most three.
        std::size_t end = i + 1;
        while (end < v.size() && end < i + 4 && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80) ++end;
        // Without the cast, bytes from 0x80 up would be negative where char is signed, would pass
        // the test for less than 0x20, and every accented letter would show as "?".
        const auto c = static_cast<unsigned char>(v[i]);
        if (c < 0x20 || c == 0x7f) out += '?';
        else out.append(v, i, end - i);
        i = end;
    }
    // Text is left over only when the limit stopped the loop, so exactly 40 characters get no
    // ellipsis.
    if (i < v.size()) out += "\u2026";
    return out;
}

// Options apply from left to right and a later one overrides an earlier one. On false, `out` keeps
// whatever was set before the bad argument.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::FILE* messages) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--window") {
            out.fullscreen = false;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            // Takes both "--scale 2" and "--scale=2"; the first form steps i past the value so the
            // loop doesn't read it as an option. A missing value becomes "", which scaleValue
            // refuses. The 8 is the length of "--scale="; the other options with a value follow
            // the same pattern with their own lengths.
            const std::string value = arg == "--scale" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(8);
            const std::optional<int> scale = scaleValue(value);
            // 0 is the settings file's "auto", which the command line doesn't offer.
            if (!scale || *scale == 0) {
                std::fprintf(messages, "zorblix: --scale takes 1, 2, 3 or 4, not '%s'\n", shownText(value).c_str());
                return false;
            }
            out.scale = scale;
            // A scale implies a window, so order matters: "--fullscreen --scale 2" ends in a
            // window, "--scale 2 --fullscreen" in full screen.
            out.fullscreen = false;
        } else if (arg == "--levels" || arg.rfind("--levels=", 0) == 0) {
            const std::string value = arg == "--levels" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(9);
            if (!fileArgument("--levels", value, out.levelsFile, messages)) return false;
        } else if (arg == "--import-set" || arg.rfind("--import-set=", 0) == 0) {
            const std::string value = arg == "--import-set" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(13);
            if (!fileArgument("--import-set", value, out.importSet, messages)) return false;
        } else if (arg == "--export-set") {
            // Both values must follow as separate arguments; there is no "=" form.
            if (i + 2 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(messages, "zorblix: --export-set needs a set's name and a file name\n");
                return false;
            }
            const std::string name = argv[++i];
            // Held in a local so that exportSet is set only once the file name has been resolved.
            std::string file;
            if (!fileArgument("--export-set", argv[++i], file, messages)) return false;
            out.exportSet = {name, file};
        } else if (arg == "--video-driver" || arg.rfind("--video-driver=", 0) == 0) {
            const std::string value = arg == "--video-driver" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(15);
            if (value != "x11" && value != "wayland") {
                std::fprintf(messages, "zorblix: --video-driver takes x11 or wayland, not '%s'\n",
                             shownText(value).c_str());
                return false;
            }
            out.videoDriver = value;
        } else if (arg == "--replay" || arg.rfind("--replay=", 0) == 0) {
            const std::string value = arg == "--replay" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(9);
            if (!fileArgument("--replay", value, out.replay, messages)) return false;
        } else if (arg == "--check-replay" || arg.rfind("--check-replay=", 0) == 0) {
            const std::string value = arg == "--check-replay" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(15);
            if (!fileArgument("--check-replay", value, out.checkReplay, messages)) return false;
        } else if (arg == "--classic-motion") {
            out.classicMotion = true;
        } else if (arg == "--reset-levels") {
            out.resetLevels = true;
        } else {
            std::fprintf(messages, "zorblix: unknown option '%s' (try --help)\n", shownText(arg).c_str());
            return false;
        }
    }
    // Each does its one thing and exits.
    if (!out.importSet.empty() + out.exportSet.has_value() + out.resetLevels + !out.checkReplay.empty() > 1) {
        // Each of the four conditions adds 0 or 1, so --import-set with --reset-levels makes 2 and
        // is refused. --levels and --replay don't count.
        std::fprintf(messages,
                     "zorblix: --import-set, --export-set, --reset-levels and --check-replay go one at a time\n");
        return false;
    }
    return true;
}

plat::DisplayOptions displayOptions(const Settings& commandLine, const Settings& saved) {
    plat::DisplayOptions d;
    // Command line, then file, then the default already in `d`.
    d.fullscreen = commandLine.fullscreen.value_or(saved.fullscreen.value_or(d.fullscreen));
    d.scale = commandLine.scale.value_or(saved.scale.value_or(d.scale));
    // Taken from the saved settings alone, as parseCommandLine has no option for it.
    d.fill = saved.fill.value_or(false);
    return d;
}

void loadSettings(std::FILE* messages) {
    // Cleared before anything can return early, so a file that is absent or ignored leaves every
    // setting unset and not at its value from an earlier load.
    g_saved = Settings{};
    g_introsPlayed = 0;
    const std::string path = settingsPath();
    if (path.empty()) return;
    plat::SettingsText file;
    std::string reason;
    std::vector<int> badLines;
    if (plat::readSettingsFile(path, &file, &reason, &badLines) == plat::SettingsState::Ignored) {
        std::fprintf(messages, "zorblix: ignoring %s: %s\n", path.c_str(), reason.c_str());
        return;
    }
    // One line however damaged the file: the first few numbers are enough to find the rest.
    if (!badLines.empty()) {
        std::string where;
        // Seven bad lines might read "3, 8, 9, 12, 20, …".
        for (size_t i = 0; i < badLines.size() && i < 5; ++i) where += (i ? ", " : "") + std::to_string(badLines[i]);
        if (badLines.size() > 5) where += ", …";
        std::fprintf(messages, "zorblix: ignoring %zu line%s of %s that %s not key=value (line%s %s)\n",
                     badLines.size(), badLines.size() == 1 ? "" : "s", path.c_str(),
                     badLines.size() == 1 ? "is" : "are", badLines.size() == 1 ? "" : "s", where.c_str());
    }
    // One bad value costs only its own key.
    auto take = [&](const char* key, auto& slot, auto convert, const char* expected) {
        // A key the file doesn't have stays unset without a message; a refused value stays unset
        // with one.
        const std::optional<std::string> v = file.get(key);
        if (!v) return;
        if (const auto value = convert(*v)) slot = value;
        else
            std::fprintf(messages, "zorblix: ignoring %s=%s in %s: not %s\n", key, shownText(*v).c_str(), path.c_str(),
                         expected);
    };
    take("sound", g_saved.sound, either("on", "off"), "on or off");
    take("music", g_saved.music, either("on", "off"), "on or off");
    take("fullscreen", g_saved.fullscreen, either("on", "off"), "on or off");
    take("scale", g_saved.scale, scaleValue, "1, 2, 3, 4 or auto");
    // The first word is the one that means true, so it has to match the field: "classic" sets
    // classicMotion.
    take("motion", g_saved.classicMotion, either("classic", "smooth"), "smooth or classic");
    take("fps", g_saved.fps, fpsValue, "a number from 10 to 500 or display");
    take("key_speed", g_saved.keySpeed, keySpeedValue, "a number from 1 to 10");
    take("set", g_saved.levelSet, setNameValue, "a level set's name");
    take("effects_volume", g_saved.effectsVolume, volumeValue, "0, 10, 20, ... or 100");
    take("music_volume", g_saved.musicVolume, volumeValue, "0, 10, 20, ... or 100");
    take("focus_pause", g_saved.focusPause, either("on", "off"), "on or off");
    take("fill", g_saved.fill, either("sharp", "whole"), "whole or sharp");
    take("pointer", g_saved.pointerDirect, either("direct", "classic"), "classic or direct");
    take("frame", g_saved.framed, either("desktop", "none"), "none or desktop");
    take("pad_dead_zone", g_saved.padDeadZone, deadZoneValue, "a number from 0 to 10");
    take("pad_sensitivity", g_saved.padSensitivity, keySpeedValue, "a number from 1 to 10");
    take("intro", g_saved.intro, introValue, "always, once or never");
    for (int i = 0; i < kRebindableKeys; ++i)
        take(kRebindableKeyNames[i], g_saved.keys[i], keyValue, "a key's name without Ctrl, Shift or Alt");
}

// Indexed together with kRebindableDefaults and Settings::keys, in the order of Rebindable, so all
// of them must change together. The header's extern declarations let other files link to these,
// since a const at namespace scope is otherwise local to its file.
const char* const kRebindableKeyNames[kRebindableKeys] = {"key_left", "key_right", "key_launch", "key_pause"};
const char* const kRebindableDefaults[kRebindableKeys] = {"Left", "Right", "Space", "P"};

// Changes made through this reference last for the run only, unless they are also saved with
// rememberSetting or rememberSettingText.
Settings& changeableSettings() { return g_saved; }

int volumeSetting(bool music) { return (music ? g_saved.musicVolume : g_saved.effectsVolume).value_or(100); }

bool pointsDirectly() { return g_saved.pointerDirect.value_or(false); }

bool pausesWhenLeft() { return g_saved.focusPause.value_or(true); }

bool introDue() {
    switch (g_saved.intro.value_or(Intro::Always)) {
        case Intro::Always: return true;
        // The first call sees 0 and returns true, later ones false. Asking uses up the turn, so
        // call this once per start. Plays under "always" aren't counted, so after a switch to
        // "once" the next intro still plays.
        case Intro::Once: return g_introsPlayed++ == 0;
        case Intro::Never: return false;
    }
    return true;
}

// Must give the words introValue reads, or a saved choice would be refused at the next load.
std::string introText(Intro i) {
    switch (i) {
        case Intro::Always: return "always";
        case Intro::Once: return "once";
        case Intro::Never: return "never";
    }
    return "always";
}

// The default of 5 gives 500 pixels a second.
int keySpeedPerSecond() { return 100 * g_saved.keySpeed.value_or(kDefaultKeySpeed); }

// The two fields are merged separately, so a saved fps stays in place when the command line asks
// for classic motion.
void setMotionChoice(const Settings& commandLine, const Settings& saved) {
    g_motion.classic = commandLine.classicMotion.value_or(saved.classicMotion.value_or(false));
    g_motion.fps = commandLine.fps.value_or(saved.fps.value_or(0));
}

const MotionChoice& motionChoice() { return g_motion; }

// Replaces the merged choice for this run; g_saved and the file are untouched.
void changeMotionChoice(const MotionChoice& m) { g_motion = m; }

const Settings& savedSettings() { return g_saved; }

// Writes only "on" or "off", so it suits keys that loadSettings reads with those words. A key such
// as fill or pointer needs rememberSettingText, or its value would be ignored at the next load.
void rememberSetting(const char* key, bool on) {
    const std::string path = settingsPath();
    // Set beforehand because an empty path skips saveSetting below, and this is then the reason
    // printed.
    std::string error = "no configuration directory (neither XDG_CONFIG_HOME nor HOME is set)";
    if (!path.empty() && plat::saveSetting(path, key, on ? "on" : "off", kHeader, &error)) return;
    std::fprintf(stderr, "zorblix: settings not saved: %s\n", error.c_str());
}

// The value is not checked here: it must be one that the key's converter accepts. `error` must not
// be null, as it is written directly when there is no configuration directory.
bool rememberSettingText(const char* key, const std::string& value, std::string* error) {
    const std::string path = settingsPath();
    if (path.empty()) {
        *error = "no configuration directory (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    return plat::saveSetting(path, key, value, kHeader, error);
}
