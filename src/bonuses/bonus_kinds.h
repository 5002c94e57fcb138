#pragma once
// What each of the 24 bonuses is to the player: the colour of its pill and the line the help
// screen gives it. The generator draws the pills from this table and the game's help lists it.
#include <cstdint>

// Whether catching a bonus helps the player, hurts, or only changes things; the pill's colour
// family says which before the player has made out the picture: green helps, red hurts, amber
// is neither.
enum class BonusGroup { Good, Bad, Neutral };

struct BonusKind {
    BonusGroup group;
    std::uint8_t r, g, b;  // the pill's colour, a shade of its group's family
    const char* line;      // what it does, short enough for one line of the help at 640 x 480
};

// Kinds 1..24 in order.
inline constexpr BonusKind kBonusKinds[24] = {
    {BonusGroup::Good, 46, 168, 78, "Multi-ball: up to two more per ball"},
    {BonusGroup::Good, 32, 156, 104, "Bat up a row, crushing its bricks"},
    {BonusGroup::Neutral, 212, 148, 30, "Bat down a row"},
    {BonusGroup::Good, 58, 150, 60, "Fire ball: breaks any brick, steel too"},
    {BonusGroup::Good, 40, 150, 92, "Power ball: smashes on through bricks"},
    {BonusGroup::Neutral, 200, 140, 40, "Normal ball again"},
    {BonusGroup::Good, 32, 156, 104, "Wider bat"},
    {BonusGroup::Bad, 200, 40, 48, "Narrower bat"},
    {BonusGroup::Bad, 210, 48, 40, "Faster balls"},
    {BonusGroup::Good, 46, 168, 78, "Slower balls"},
    {BonusGroup::Good, 46, 168, 78, "Extra life"},
    {BonusGroup::Bad, 176, 30, 40, "Every ball in play is lost"},
    {BonusGroup::Good, 58, 150, 60, "The level ends at once"},
    {BonusGroup::Neutral, 212, 148, 30, "Small ball"},
    {BonusGroup::Neutral, 196, 132, 36, "Big ball"},
    {BonusGroup::Good, 40, 150, 92, "Every steel brick vanishes"},
    {BonusGroup::Bad, 190, 36, 60, "Bricks turn invisible for a while"},
    {BonusGroup::Good, 32, 156, 104, "Gun: its missiles fly through bricks"},
    {BonusGroup::Good, 32, 156, 104, "Twin launcher: missiles stop at a brick"},
    {BonusGroup::Good, 46, 168, 78, "Rocket: clears every brick of one kind"},
    {BonusGroup::Good, 40, 150, 92, "All bricks turn one-hit yellow"},
    {BonusGroup::Bad, 160, 26, 74, "All bricks turn four-hit red"},
    {BonusGroup::Bad, 210, 48, 40, "All the level's bricks come back"},
    {BonusGroup::Neutral, 200, 140, 40, "Ghost ball: passes through bricks, 20 s"},
};
