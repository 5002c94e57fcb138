#pragma once
// Keys and controller buttons by the names a player reads and can type (in settings.ini, say): the
// keyboard's as SDL names them ("Escape", "Return", "Left", "F1", "P"), the controller's as "Pad A",
// "Pad Start", "Pad Left" ..., with "Ctrl+", "Shift+" and "Alt+" before them. Any case is read.
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms.h"

namespace plat {

// The key's name, its modifiers first ("Ctrl+Shift+Z"); "" for a key with no name of its own.
std::string keyName(const KeyPress& k);
// The key a name stands for, with the modifiers it names set; nothing for a name of no key.
std::optional<KeyPress> keyNamed(std::string_view name);

}  // namespace plat
