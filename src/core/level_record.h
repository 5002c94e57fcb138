#pragma once
// The level record of levels.dat, shared by the game, the editor and the asset generator.
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the record files are little-endian images of memory");

// One level as stored in levels.dat: 10280 bytes, every array column by column.
struct LevelRecord {
    std::int32_t brickKind[13][25];
    std::int32_t brickHits[13][25];
    std::int32_t brickScore[12][20][8];
};
static_assert(sizeof(LevelRecord) == 10280);

// Far more levels than anyone builds by hand (about 103 MB of them). A file is read no further, so
// a huge or sparse one cannot stall a game's start while its empty records are searched.
constexpr std::int64_t kMaxLevels = 10000;

// A damaged file may hold kinds without a picture, or bricks outside the 12 x 20 field: both
// become empty cells, which every rule of the game (and the editor) takes them for.
void clearDamagedCells(LevelRecord& rec);
// Whether a level (already cleaned of damage) holds a brick that counts toward its end.
bool hasBrickToDestroy(const LevelRecord& rec);
