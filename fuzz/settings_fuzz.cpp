// settings.ini: whatever the file holds, parsing keeps every byte, a save rewrites only its own
// key's line (and never a file it cannot read whole), and the start-up read says each problem in
// one short line.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "fuzz_game.h"
#include "platform/key_names.h"
#include "platform/paths.h"
#include "platform/settings_file.h"

namespace {

const char* const kKeys[] = {"sound", "music", "fullscreen", "scale", "motion", "fps", "colour", "Sound"};
const char* const kValues[] = {"on", "off", "auto", "3", "classic", "smooth", "30", ""};
const std::string kHeader = "# header\n";
constexpr std::size_t kLargest = 64 * 1024;  // the most of settings.ini the game reads

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string withoutBom(const std::string& text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the key, the value and whether the file is padded past what is read.
    const std::string key = kKeys[data[0] & 7];
    const std::string value = kValues[(data[0] >> 3) & 7];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 0xC0) == 0xC0) text += "\n#" + std::string(kLargest, 'x');
    const bool tooLarge = text.size() > kLargest;

    // Parsing keeps every byte; only a last line without its end gets one.
    std::vector<int> bad;
    plat::SettingsText s = plat::SettingsText::parse(text, &bad);
    const std::string body = withoutBom(text);
    const std::string whole = body.empty() || body.back() == '\n' ? text : text + "\n";
    check(s.text() == whole);
    const std::size_t count = lines(body).size();
    for (const int n : bad) check(n >= 1 && static_cast<std::size_t>(n) <= count);

    // Setting a key rewrites its lines into one and keeps every other line in its order. (Each
    // line is looked at after a comment, where no byte order mark is taken off it.)
    std::vector<std::string> kept;
    for (const std::string& l : lines(body))
        if (!plat::SettingsText::parse("#\n" + l).get(key)) kept.push_back(l);
    plat::SettingsText changed = s;
    changed.set(key, value);
    check(changed.get(key) == value);
    check(plat::SettingsText::parse(changed.text()).get(key) == value);
    std::vector<std::string> after = lines(withoutBom(changed.text()));
    bool found = false;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (*it == key + "=" + value) {
            after.erase(it);
            found = true;
            break;
        }
    check(found && after == kept);

    // The save, on a file: only a change is written, a file too large to read is left as it was,
    // and nothing is left beside it.
    const std::filesystem::path dir = scratchDir() / "config";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "settings.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::string error;
    const bool saved = plat::saveSetting(file.string(), key, value, kHeader, &error);
    if (tooLarge) {
        check(!saved && !error.empty() && fileBytes(file) == text);
    } else {
        check(saved);
        plat::SettingsText expected = plat::SettingsText::parse(text.empty() ? kHeader : text);
        if (s.get(key) != value) expected.set(key, value);
        check(fileBytes(file) == (s.get(key) == value ? text : expected.text()));
    }
    check(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()) == 1);

    // Start-up's read of the same file: one short line for each problem, and only sane values.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    plat::setConfigDir(dir.string());
    char* told = nullptr;
    std::size_t toldSize = 0;
    std::FILE* messages = open_memstream(&told, &toldSize);
    loadSettings(messages);
    std::fclose(messages);
    const std::vector<std::string> said = lines(std::string(told, toldSize));
    std::free(told);
    // At most one line for the lines that are no key=value and one for each of the 21 keys read.
    check(said.size() <= 22);
    // A value is shown as at most 40 characters of at most 4 bytes each.
    for (const std::string& l : said) check(l.size() <= file.string().size() + 256);
    const Settings& got = savedSettings();
    check(!got.scale || (*got.scale >= 0 && *got.scale <= 4));
    check(!got.fps || *got.fps == 0 || (*got.fps >= 10 && *got.fps <= 500));
    for (const std::optional<int>& v : {got.effectsVolume, got.musicVolume})
        check(!v || (*v >= 0 && *v <= 100 && *v % 10 == 0));
    check(!got.padDeadZone || (*got.padDeadZone >= 0 && *got.padDeadZone <= 10));
    check(!got.padSensitivity || (*got.padSensitivity >= 1 && *got.padSensitivity <= 10));
    for (const std::optional<std::string>& k : got.keys) check(!k || plat::keyNamed(*k).has_value());
    return 0;
}
