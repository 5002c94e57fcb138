// A small key=value file, read and saved atomically.
#include "platform/settings_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

#include "platform/files.h"

namespace plat {

namespace {

// Far more than any hand-written settings; anything bigger is something else under this name.
constexpr std::size_t kMaxSize = 64 * 1024;

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

constexpr char kBom[] = "\xEF\xBB\xBF";

bool hasControlCharacter(const std::string& line) {
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) return true;
    }
    return false;
}

// Like mkdir -p, with the mode the base directory rules ask for new directories.
bool makeDirectories(const std::filesystem::path& dir, std::string* error) {
    std::filesystem::path at;
    for (const auto& part : dir) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) continue;
        if (error) *error = "cannot create " + at.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

SettingsText SettingsText::parse(const std::string& text, std::vector<int>* badLines) {
    SettingsText s;
    // An editor's byte order mark is no part of the first key; it is kept for the file's sake.
    std::size_t start = 0;
    if (text.compare(0, sizeof kBom - 1, kBom) == 0) {
        s.bom_ = true;
        start = sizeof kBom - 1;
    }
    int number = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        Line line{text.substr(start, end - start), {}, {}};
        start = end + 1;
        ++number;
        const std::string t = trim(line.raw);
        if (!t.empty() && t[0] != '#') {
            const auto eq = t.find('=');
            if (eq != std::string::npos && eq > 0 && !hasControlCharacter(t)) {
                line.key = trim(t.substr(0, eq));
                line.value = trim(t.substr(eq + 1));
            } else if (badLines) {
                badLines->push_back(number);
            }
        }
        s.lines_.push_back(std::move(line));
    }
    return s;
}

std::optional<std::string> SettingsText::get(const std::string& key) const {
    std::optional<std::string> value;
    for (const Line& l : lines_)
        if (l.key == key) value = l.value;
    return value;
}

void SettingsText::set(const std::string& key, const std::string& value) {
    bool done = false;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->key != key) {
            ++it;
        } else if (done) {
            it = lines_.erase(it);
        } else {
            *it = Line{key + "=" + value, key, value};
            done = true;
            ++it;
        }
    }
    if (!done) lines_.push_back(Line{key + "=" + value, key, value});
}

std::string SettingsText::text() const {
    std::string out = bom_ ? kBom : "";
    for (const Line& l : lines_) out += l.raw + "\n";
    return out;
}

SettingsState readSettingsFile(const std::string& path, SettingsText* settings, std::string* reason,
                               std::vector<int>* badLines) {
    *settings = SettingsText{};
    std::string bytes, why;
    switch (readWholeFileAt(path, kMaxSize, &bytes, &why)) {
        case FileState::Missing: return SettingsState::Missing;
        case FileState::Unreadable:
            if (reason) *reason = why;
            return SettingsState::Ignored;
        case FileState::Read: break;
    }
    // Damage within lines costs only those lines: they are kept as they are, and skipped.
    *settings = SettingsText::parse(bytes, badLines);
    return SettingsState::Read;
}

bool saveSetting(const std::string& path, const std::string& key, const std::string& value, const std::string& header,
                 std::string* error) {
    // A file the game cannot read whole is the player's still (a settings file grown by hand, or
    // something else under its name): saving one key would lose the rest.
    auto refuse = [&](const std::string& why) {
        if (error) *error = "cannot read " + path + ": " + why + "; it is left as it is";
        return false;
    };
    SettingsText now;
    std::string why;
    switch (readSettingsFile(path, &now, &why)) {
        case SettingsState::Read:
            if (now.get(key) == value) return true;
            break;
        case SettingsState::Missing: break;
        case SettingsState::Ignored: return refuse(why);
    }
    if (!makeDirectories(std::filesystem::path(path).parent_path(), error)) return false;
    bool tooLarge = false;
    const bool saved = updateFileAtomicallyAt(
        path, kMaxSize + 1,
        [&](const std::string& current) -> std::optional<std::string> {
            // Read again under the lock: another copy of the game, or the player, may have
            // written it meanwhile.
            if (current.size() > kMaxSize) {
                tooLarge = true;
                return std::nullopt;
            }
            SettingsText s = SettingsText::parse(current.empty() ? header : current);
            s.set(key, value);
            return s.text();
        },
        error);
    if (tooLarge) return refuse("too large (more than " + std::to_string(kMaxSize) + " bytes)");
    return saved;
}

}  // namespace plat
