#pragma once
// Level sets on disk: the game's own set, read-only in the data directory, and the player's, files
// of level records in <user dir>/sets, each with its high-score table beside it. Nothing here
// knows what a level holds; the checks of a set's records are handed in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The game's own levels (the shipped levels.dat); its table is the player's highscores.dat.
inline constexpr std::string_view kShippedSetName = "Zorblix";
// What the levels.dat of a player who played before sets existed becomes.
inline constexpr std::string_view kMigratedSetName = "My levels";
// In characters; a file name then stays far below the 255 bytes a file system allows.
inline constexpr std::size_t kMaxSetNameLength = 40;

// <user dir>/sets holds "<name>.dat" (a set's levels), "<name>.scores" (its table), their
// backups ("<file>.bak", "<file>.bak.1" …) and ".lock", by which copies of the game take turns.
std::string setsDir();
std::string setLevelsPath(std::string_view name);
std::string setTablePath(std::string_view name);
std::string shippedLevelsPath();
std::string shippedTablePath();

// "" when `name` may be a set's name; otherwise why not, in a few words ("it holds a slash").
// A name is printable UTF-8 of 1 to 40 characters, with no slash or control character, not
// beginning with a full stop (".", ".." and hidden files) nor beginning or ending with a space.
std::string setNameProblem(std::string_view name);
// Names are one set's when they differ only in the case of their letters A to Z: "Three" and
// "three" would be two files that look the same in a list (or one on a file system that folds case).
bool sameSetName(std::string_view a, std::string_view b);

struct SetFile {
    std::string name;
    std::int64_t bytes = -1;  // its size; -1 when it cannot be read
    std::string problem;      // why it cannot be read
};
// The player's sets as the directory holds them now, in the order of their names. Files whose
// names make no set's name (or the game's own) are not sets and are left out.
std::vector<SetFile> playerSets();
// The name of the player's set that `name` stands for: itself, else the one differing in case.
std::optional<std::string> findPlayerSet(std::string_view name);

// The directory of sets, made when missing.
bool makeSetsDir(std::string* error);

// What a new set's bytes must pass, looked at as they are copied, so that what is checked is
// exactly what is kept. Each may refuse with a reason; nothing is then made.
struct RecordCheck {
    std::size_t recordSize = 0;
    std::function<bool(std::int64_t bytes, std::string* why)> size;                        // before anything is read
    std::function<bool(std::int64_t index, const void* record, std::string* why)> record;  // each whole record
    std::function<bool(std::string* why)> end;                                             // after the last
};

// Makes a new set named `name`, holding the bytes of the file `source` (an empty set when
// `source` is ""), and returns the name it got. With `numbered`, a name taken already gives the
// first free one of "name 2", "name 3" …; without, a taken name is refused. The bytes are written
// to a temporary file first and take the set's name only when complete and on the disk, so a full
// disk or a crash leaves nothing; the source is read under a shared lock, so an editor's write
// in another copy of the game is never half copied. A table left under the new name by an older
// set is first moved aside to a backup, never destroyed.
std::optional<std::string> makeSet(const std::string& source, const std::string& name, bool numbered,
                                   const RecordCheck* check, std::string* error);
// Renames a player's set and its table; the new name must be free.
bool renameSet(const std::string& from, const std::string& to, std::string* error);
// Moves a player's set and its table aside to backups beside them ("<name>.dat.bak", then .bak.1
// …, never one that exists): nothing is destroyed. Returns the path the levels went to.
std::optional<std::string> deleteSet(const std::string& name, std::string* error);
// Writes the bytes of `source` to a new file `target`, which must not exist yet, through a temporary.
bool exportSet(const std::string& source, const std::string& target, const RecordCheck* check, std::string* error);

// The levels.dat of an earlier version in the user directory, moved into the sets as "My levels"
// (renamed, so byte for byte and with no room needed on the disk; a symlink's target stays where
// it is and the set links to it), with a copy of highscores.dat as its table. A link to the new
// set takes its place, so that an earlier version of the game, and --levels with the old name,
// still find the levels; that link is also how a later start knows the move is done.
struct Migration {
    enum class Outcome { Nothing, Moved, Kept } outcome = Outcome::Nothing;
    std::string name;  // Moved: the set's name
    std::string why;   // Kept: why it was left where it is
};
Migration migrateLevelsFile();

// The stale temporaries of killed writes in the sets directory (see removeStaleReplacements).
int removeStaleSetReplacements();

}  // namespace plat
