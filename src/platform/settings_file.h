#pragma once
// A small key=value settings file.
#include <optional>
#include <string>
#include <vector>

namespace plat {

// A small text file of `key=value` lines that a player may also edit by hand. Comments (#),
// blank lines, keys nobody knows and lines that make no sense stay as they were: saving one key
// rewrites that key's line and nothing else.
class SettingsText {
public:
    // Lines that are neither blank, a comment nor key=value (a control character makes a line
    // none of these) are kept as they are; their numbers (from 1) go to `badLines`.
    static SettingsText parse(const std::string& text, std::vector<int>* badLines = nullptr);

    // The value of the key's last line (spaces around key and value trimmed).
    std::optional<std::string> get(const std::string& key) const;
    // Rewrites the key's first line (dropping any later ones) or adds a line at the end.
    void set(const std::string& key, const std::string& value);
    std::string text() const;

private:
    struct Line {
        std::string raw;
        std::string key, value;  // key empty: not a key=value line
    };
    std::vector<Line> lines_;
    bool bom_ = false;
};

enum class SettingsState { Read, Missing, Ignored };

// The file at `path`. Ignored (with the reason) when it cannot be read or is too large for a
// settings file; then `settings` is empty, as for a missing file.
SettingsState readSettingsFile(const std::string& path, SettingsText* settings, std::string* reason,
                               std::vector<int>* badLines = nullptr);

// Sets one key in the file, creating the file and its directory when needed, under a lock and
// through an atomic replace; a new file begins with `header`. Nothing is written when the file
// already says so. A file that cannot be read whole (too large, unreadable, not a regular file)
// is never replaced: false, with the reason.
bool saveSetting(const std::string& path, const std::string& key, const std::string& value, const std::string& header,
                 std::string* error);

}  // namespace plat
