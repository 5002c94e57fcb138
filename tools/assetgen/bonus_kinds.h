#pragma once
#include <cstdint>

namespace assetgen {

// Whether catching a bonus helps the player, hurts, or only changes things; the pill's colour
// family says which before the player has made out the picture: green helps, red hurts, amber
// is neither.
enum class BonusGroup { Good, Bad, Neutral };

struct BonusKind {
    BonusGroup group;
    std::uint8_t r, g, b;  // the pill's colour, a shade of its group's family
    const char* effect;
};

// Kinds 1..24 in order.
inline constexpr BonusKind kBonusKinds[24] = {
    {BonusGroup::Good, 46, 168, 78, "Multi-ball: every ball in play gets up to two copies"},
    {BonusGroup::Good, 32, 156, 104, "Bat up a step: it crushes the bricks of the row it reaches"},
    {BonusGroup::Neutral, 212, 148, 30, "Bat down a step"},
    {BonusGroup::Good, 58, 150, 60, "Fire ball: breaks any brick at once, steel too"},
    {BonusGroup::Good, 40, 150, 92, "Power ball: breaks breakable bricks at once and flies on through them"},
    {BonusGroup::Neutral, 200, 140, 40, "Normal ball again"},
    {BonusGroup::Good, 32, 156, 104, "Wide bat (a narrow one turns back to normal)"},
    {BonusGroup::Bad, 200, 40, 48, "Narrow bat (a wide one turns back to normal)"},
    {BonusGroup::Bad, 210, 48, 40, "Balls faster"},
    {BonusGroup::Good, 46, 168, 78, "Balls slower"},
    {BonusGroup::Good, 46, 168, 78, "Extra life"},
    {BonusGroup::Bad, 176, 30, 40, "Every ball in play is lost"},
    {BonusGroup::Good, 58, 150, 60, "The level ends at once"},
    {BonusGroup::Neutral, 212, 148, 30, "Small ball"},
    {BonusGroup::Neutral, 196, 132, 36, "Big ball"},
    {BonusGroup::Good, 40, 150, 92, "Every steel brick is removed"},
    {BonusGroup::Bad, 190, 36, 60, "The bricks turn invisible for a while"},
    {BonusGroup::Good, 32, 156, 104, "Gun bat: its missiles fly through bricks"},
    {BonusGroup::Good, 32, 156, 104, "Twin launcher: its missiles stop at the first brick"},
    {BonusGroup::Good, 46, 168, 78,
     "Rocket launcher: the rocket stops at the first brick and destroys every brick of that kind"},
    {BonusGroup::Good, 40, 150, 92, "Every brick, steel too, becomes a yellow one-hit brick worth 10"},
    {BonusGroup::Bad, 160, 26, 74, "Every brick, steel too, becomes a red four-hit brick worth 200"},
    {BonusGroup::Bad, 210, 48, 40, "The level is restored: all its bricks come back"},
    {BonusGroup::Neutral, 200, 140, 40,
     "Ghost ball for 20 seconds: it passes through breakable bricks without harming them"},
};

}  // namespace assetgen
