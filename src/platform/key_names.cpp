// The names of keys and controller buttons, both ways.
#include "platform/key_names.h"

#include <array>
#include <cctype>

namespace plat {

namespace {

// The pad flag is part of the identity: "Left" and "Pad Left" share Key::Left and differ only in
// it.
struct Named {
    const char* name;
    Key key;
    bool pad;
};
// No two rows may share both key and pad, or keyName would give the later row's name and the
// earlier one would not survive a round trip.
constexpr std::array kNamed{
    Named{"Escape", Key::Escape, false},
    Named{"Return", Key::Return, false},
    Named{"Space", Key::Space, false},
    Named{"Backspace", Key::Backspace, false},
    Named{"F1", Key::F1, false},
    Named{"F2", Key::F2, false},
    Named{"F5", Key::F5, false},
    Named{"F11", Key::F11, false},
    Named{"Left", Key::Left, false},
    Named{"Right", Key::Right, false},
    Named{"Up", Key::Up, false},
    Named{"Down", Key::Down, false},
    Named{"Pad A", Key::PadA, true},
    Named{"Pad B", Key::PadB, true},
    Named{"Pad X", Key::PadX, true},
    Named{"Pad Y", Key::PadY, true},
    Named{"Pad Start", Key::PadStart, true},
    Named{"Pad Back", Key::PadBack, true},
    Named{"Pad Left", Key::Left, true},
    Named{"Pad Right", Key::Right, true},
    Named{"Pad Up", Key::Up, true},
    Named{"Pad Down", Key::Down, true},
    Named{"Pad Unplugged", Key::PadGone, true},
};

// The casts matter: std::tolower is undefined for a negative char, which a UTF-8 byte can be.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Capitals only, so callers must raise letters first. '+' is left out because it separates
// modifiers.
bool typable(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-'; }

}  // namespace

std::string keyName(const KeyPress& k) {
    std::string base;
    if (k.key == Key::Character) {
        if (typable(k.character)) base = std::string(1, k.character);
    } else {
        for (const Named& n : kNamed)
            if (n.key == k.key && n.pad == k.pad) base = n.name;
    }
    // Returned before the modifiers are added, so a nameless key never becomes a bare "Ctrl+".
    if (base.empty()) return base;
    return std::string(k.ctrl ? "Ctrl+" : "") + (k.shift ? "Shift+" : "") + (k.alt ? "Alt+" : "") + base;
}

std::optional<KeyPress> keyNamed(std::string_view name) {
    KeyPress k;
    // "Ctrl+", "Shift+" and "Alt+" in any order, then the key; "+" alone is no key.
    for (;;) {
        const size_t plus = name.find('+');
        // A '+' at the very end is left in the name, so "Ctrl+" and "Ctrl++" both end up matching
        // no key.
        if (plus == std::string_view::npos || plus + 1 == name.size()) break;
        const std::string_view mod = name.substr(0, plus);
        if (sameWord(mod, "Ctrl")) k.ctrl = true;
        else if (sameWord(mod, "Shift")) k.shift = true;
        else if (sameWord(mod, "Alt")) k.alt = true;
        else return std::nullopt;
        // "shift+ctrl+z" loses "shift+", then "ctrl+", and leaves "z"; keyName writes the result
        // back as "Ctrl+Shift+Z".
        name.remove_prefix(plus + 1);
    }
    for (const Named& n : kNamed)
        if (sameWord(name, n.name)) {
            k.key = n.key;
            k.pad = n.pad;
            return k;
        }
    if (name.size() == 1) {
        // Raised to a capital, so "p" and "P" give the same key press.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (typable(c)) {
            k.key = Key::Character;
            k.character = c;
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace plat
