#pragma once
// Text in the game's bitmap fonts: glyph numbers and paintstring.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using GlyphString = std::vector<std::int32_t>;

// The x that centres a text in its area; centreX holds it.
inline constexpr int kCentredText = 9999;

// Draws a glyph string in the current font at reference-unit position (x, y) of the play field
// (area = fieldArea) or the score panel; x = centreX centres it. Black font pixels show the clean
// picture of the area; highlight tints the ink.
void paintstring(std::span<const std::int32_t> glyphs, int x, int y, std::uint8_t area, bool highlight);

// The glyph string of a text of digits, capitals, blanks and ". : -" (through letterTable).
GlyphString glyphs(std::string_view text);
