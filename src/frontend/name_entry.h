#pragma once
// The name entry for a new high score, and the saving of the table.

#include <cstdint>

#include "frontend/screens.h"
#include "platform/forms.h"

// The name entry's screen: the mouse or a controller picks glyphs, keys type them.
extern const ScreenRules kNameEntryScreen;

// Ranks the score into the high-score table and shows the name entry screen.
void startNameEntry();
// The glyph under the mouse at window x during name entry.
void pickGlyph(int x);
// The glyph beside the one picked (step -1 or 1), as a mouse moved that way would pick it.
void stepGlyph(int step);
// A click during name entry: type, rub out or finish. True when it ended the entry.
bool typeGlyph();
// Whether a press made at that time (backend ticks) may type: not one that began before the entry
// or in its first moments.
bool typingAllowed(std::uint64_t pressedAt);
// A key during name entry: a character types its glyph, Backspace rubs out, Return finishes.
void typeKey(const plat::KeyPress& k);
// Whether a key on the title menu is one typed on past a name's eighth glyph (and is dropped).
bool nameKeyOverflow(const plat::KeyPress& k);
// Ends the entry with what was typed so far, and saves it.
void finishNameEntryNow();
