// Level sets as the game plays them: the chosen set, the list with its scores, the checks of a
// set from elsewhere, and the calls the screens make to change sets.
#include "core/level_sets.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/game_state.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/level_sets.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// Every level count here is a file size divided by this, 10280 bytes, so a partial record at the
// end of a file is not counted as a level.
constexpr std::size_t kRecord = sizeof(LevelRecord);
// resolve() and chosenLevelSet() give back exactly this spelling for the game's own set, which is
// why play() and levelsOf() can compare with a plain ==.
const std::string kShipped(plat::kShippedSetName);

std::string inQuotes(const std::string& name) { return "\"" + shownText(name) + "\""; }

// A file named on the command line or dropped: whole, as it is long, but no control character
// that would steer the terminal.
std::string shownPath(const std::string& path) {
    std::string out = path.substr(0, 1000);
    // The cast matters where char is signed: without it the bytes from 0x80 up, as in UTF-8 names,
    // would be negative and turn into question marks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// Why a name cannot be a new set's, in words naming it; "" when it can.
std::string newNameProblem(const std::string& name) {
    std::string why = plat::setNameProblem(name);
    // Refuses the own name in any spelling that sameSetName takes for it, so no player's set can
    // be confused with the read-only one.
    if (why.empty() && plat::sameSetName(name, kShipped)) why = "it is the game's own set's name";
    return why.empty() ? why : inQuotes(name) + " is no name for a set: " + why;
}

// The files that "levels.dat" and "highscores.dat" stand for while `name` is played.
void play(const std::string& name) {
    // Expects a name as resolve() spells it. Levels and table are switched together, or the scores
    // of one set would land in the table of another.
    if (name == kShipped) {
        plat::setLevelsFile(plat::shippedLevelsPath());
        plat::setHighScoresFile("");
    } else {
        plat::setLevelsFile(plat::setLevelsPath(name));
        plat::setHighScoresFile(plat::setTablePath(name));
    }
}

// The set a start chooses when settings.ini names none: a player of an earlier version goes on
// with the levels they played then.
std::string defaultSet() { return plat::findPlayerSet(plat::kMigratedSetName).value_or(kShipped); }

// The set `name` stands for, as its file is named.
std::optional<std::string> resolve(const std::string& name) {
    // The own name is tried first, so a player's file of that name can never stand in for the
    // game's own set.
    if (plat::sameSetName(name, kShipped)) return kShipped;
    return plat::findPlayerSet(name);
}

std::string levelsOf(const std::string& name) {
    return name == kShipped ? plat::shippedLevelsPath() : plat::setLevelsPath(name);
}

// The choice goes into settings.ini; a file that cannot be written costs only the memory of it.
void remember(const std::string& name, std::string* message) {
    // The note is appended, so callers must have written their own message before they call this.
    std::string error;
    if (!rememberSettingText("set", name, &error)) *message += " (not remembered for the next start: " + error + ")";
}

// The best score of a table file: its first entry's digits, as a number.
std::int64_t bestOf(const std::string& table) {
    // A table that cannot be read counts as no score yet, and the reason is dropped.
    std::string bytes;
    if (plat::readFileStartAt(table, sizeof(HighScoreRecord), &bytes, nullptr) != plat::FileState::Read) return 0;
    // Zeroed first because the file may be shorter than a record: the names fill the first 256
    // bytes, so a file of 260 bytes supplies just the top digit of the best score and the rest
    // stay 0.
    HighScoreRecord t{};
    std::memcpy(&t, bytes.data(), std::min(bytes.size(), sizeof t));
    std::int64_t best = 0;
    // Digits 0 0 0 1 2 5 0 0 give 12500. The clamp makes a damaged digit of -1 count as 0 and one
    // of 37 as 9, so eight digits never exceed 99999999.
    for (const std::int32_t d : t.scores[0]) best = best * 10 + std::clamp(d, 0, 9);
    return best;
}

std::string number(std::int64_t n) { return std::to_string(n); }

std::string levelCount(std::int64_t n) { return number(n) + (n == 1 ? " level" : " levels"); }

// "level 4", "levels 4 and 9", "levels 4, 9, 11, 12, 15 and 300 more".
std::string levelList(const std::vector<std::int64_t>& levels) {
    constexpr std::size_t kNamed = 5;
    std::string s = levels.size() == 1 ? "level " : "levels ";
    const std::size_t named = std::min(levels.size(), kNamed);
    for (std::size_t i = 0; i < named; ++i) {
        // " and " goes before the last number only when the whole list is named: three levels give
        // "levels 4, 9 and 11". A longer list keeps its commas here and gets its " and 2 more"
        // below.
        if (i > 0) s += i + 1 == named && levels.size() <= kNamed ? " and " : ", ";
        s += number(levels[i]);
    }
    if (levels.size() > kNamed) s += " and " + number(static_cast<std::int64_t>(levels.size() - kNamed)) + " more";
    return s;
}

// No set of the game's holds more than a game plays: a sparse file of gigabytes is refused before
// a byte of it is read.
plat::RecordCheck sizeLimit(std::int64_t* bytes) {
    plat::RecordCheck check;
    check.recordSize = kRecord;
    // The size is stored through the caller's pointer even when it is refused; the caller's
    // variable must therefore outlive the check. Import and export take their level counts from it
    // afterwards.
    check.size = [bytes](std::int64_t size, std::string* why) {
        *bytes = size;
        // The division drops a partial record, so 10000 levels and 10279 bytes more still pass
        // here, while one byte beyond that makes 10001 levels and is refused. A cut-off last level
        // is the business of importLevelSet's end check.
        if (size / static_cast<std::int64_t>(kRecord) <= kMaxLevels) return true;
        *why = "it holds " + levelCount(size / static_cast<std::int64_t>(kRecord)) + ", more than the " +
               number(kMaxLevels) + " a set may hold";
        return false;
    };
    return check;
}

// A file's name made a set's name: without its extension, cut to the longest name.
std::string nameFromFile(const std::string& file) {
    std::string stem = fs::path(file).stem().string();
    std::string name;
    std::size_t characters = 0;
    // Counts characters, not bytes, and copies each one whole: a lead byte with the 10xxxxxx bytes
    // that follow it. An "é" of two bytes counts once, and the cut never leaves half a character.
    for (std::size_t at = 0; at < stem.size() && characters < plat::kMaxSetNameLength; ++characters) {
        std::size_t end = at + 1;
        while (end < stem.size() && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) ++end;
        name.append(stem, at, end - at);
        at = end;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // May be empty, for example for a name of blanks only, so the caller has to put it through
    // setNameProblem.
    return name;
}

}  // namespace

std::string levelProblem(const LevelRecord& rec) {
    // Cells are counted from 0 in the record but from 1 in the messages, so the last cell of the
    // field reads "column 12, row 20".
    auto cell = [](int c, int r) { return "column " + number(c + 1) + ", row " + number(r + 1); };
    // Goes through the whole stored grid of 13 x 25, not just the field of 12 x 20, and stops at
    // the first problem it meets, column by column.
    for (int c = 0; c < 13; ++c) {
        for (int r = 0; r < 25; ++r) {
            const std::int32_t kind = rec.brickKind[c][r];
            if (c > 11 || r > 19) {
                if (kind != 0 || rec.brickHits[c][r] != 0)
                    return "has something at " + cell(c, r) + ", outside the field";
                // This also keeps the index into brickScore in bounds further down, as that array
                // has only 12 columns and 20 rows.
                continue;
            }
            if (kind < 0 || kind > 9)
                return "has a brick of kind " + number(kind) + " at " + cell(c, r) + " (kinds are 0 to 9)";
            // An empty cell may hold any hits and points digits; they are not looked at.
            if (kind == 0) continue;
            for (const std::int32_t d : rec.brickScore[c][r])
                if (d < 0 || d > 100)
                    return "has a brick at " + cell(c, r) + " with a points digit of " + number(d) +
                           " (digits are 0 to 100)";
        }
    }
    return {};
}

void startLevelSets(const std::string& levelsFile, std::FILE* messages) {
    std::string error;
    if (!plat::makeSetsDir(&error))
        std::fprintf(messages, "zorblix: %s; only the game's own levels can be played\n", error.c_str());
    // Has to come before defaultSet() below, which looks for the set that this may just have made.
    const plat::Migration moved = plat::migrateLevelsFile();
    const std::string old = (fs::path(plat::userDir()) / "levels.dat").string();
    if (moved.outcome == plat::Migration::Outcome::Moved)
        std::fprintf(messages, "zorblix: your levels.dat is now the level set %s, byte for byte (%s)\n",
                     inQuotes(moved.name).c_str(), plat::setLevelsPath(moved.name).c_str());
    else if (moved.outcome == plat::Migration::Outcome::Kept)
        std::fprintf(messages, "zorblix: %s is not made a level set and stays where it is: %s\n", old.c_str(),
                     moved.why.c_str());

    if (!levelsFile.empty()) {
        // A file of the sets is that set, table and all; any other plays with the game's own table.
        plat::setLevelsFile(levelsFile);
        const fs::path file(levelsFile);
        const std::string stem = file.stem().string();
        // The same test as in chosenLevelSet(); the two must stay in step, or a set would play
        // with one table and be listed as another. Paths are compared as they are spelled, without
        // resolving links or relative parts.
        const bool isSet = file.parent_path() == fs::path(plat::setsDir()) && file.extension() == ".dat" &&
                           plat::setNameProblem(stem).empty() && !plat::sameSetName(stem, kShipped);
        plat::setHighScoresFile(isSet ? plat::setTablePath(stem) : "");
        // A file given for this run leaves the saved choice alone: settings.ini is neither
        // consulted nor written.
        return;
    }
    // Stands unless settings.ini names a set that can still be found.
    std::string name = defaultSet();
    if (const std::optional<std::string>& wanted = savedSettings().levelSet) {
        if (const std::optional<std::string> found = resolve(*wanted)) name = *found;
        else
            std::fprintf(messages, "zorblix: there is no level set %s (set= in settings.ini); playing %s\n",
                         inQuotes(*wanted).c_str(), inQuotes(name).c_str());
    }
    // Without remember(), so a set that is missing today keeps its place in settings.ini and is
    // played again once it is back.
    play(name);
}

std::string chosenLevelSet() {
    // The choice is not stored anywhere else in memory: it is worked out from the path in use, so
    // it follows each play() by itself.
    const std::string file = plat::levelsFile();
    if (file == plat::shippedLevelsPath()) return kShipped;
    const fs::path path(file);
    const std::string stem = path.stem().string();
    if (path.parent_path() == fs::path(plat::setsDir()) && path.extension() == ".dat" &&
        plat::setNameProblem(stem).empty() && !plat::sameSetName(stem, kShipped))
        return stem;
    return {};
}

// Goes by the path and not by the name, so the shipped file counts as read-only however it came to
// be played.
bool chosenSetIsReadOnly() { return plat::levelsFile() == plat::shippedLevelsPath(); }

std::vector<LevelSet> levelSets() {
    const std::string chosen = chosenLevelSet();
    std::vector<LevelSet> sets;
    LevelSet own;
    own.name = kShipped;
    own.readOnly = true;
    own.chosen = chosen == kShipped;
    std::error_code ec;
    // The overload with an error code does not throw, so an unreadable shipped file still gets its
    // row in the list, with -1 levels and the reason.
    const auto size = fs::file_size(plat::shippedLevelsPath(), ec);
    own.levels = ec ? -1 : static_cast<std::int64_t>(size / kRecord);
    if (ec) own.problem = ec.message();
    own.best = bestOf(plat::shippedTablePath());
    sets.push_back(own);
    for (const plat::SetFile& file : plat::playerSets()) {
        LevelSet set;
        set.name = file.name;
        // The test is needed because -1 / 10280 is 0 in integer division, which would show an
        // unreadable file as an empty set.
        set.levels = file.bytes < 0 ? -1 : file.bytes / static_cast<std::int64_t>(kRecord);
        set.problem = file.problem;
        set.chosen = file.name == chosen;
        set.best = bestOf(plat::setTablePath(file.name));
        sets.push_back(set);
    }
    return sets;
}

bool chooseLevelSet(const std::string& name, std::string* message) {
    const std::optional<std::string> found = resolve(name);
    if (!found) {
        *message = "there is no level set " + inQuotes(name);
        return false;
    }
    // Plays the name as found rather than as asked for, since the file paths are built from it.
    play(*found);
    *message = "playing the level set " + inQuotes(*found);
    remember(*found, message);
    return true;
}

bool newLevelSet(const std::string& name, std::string* message) {
    std::string error = newNameProblem(name);
    if (!error.empty()) {
        *message = "no level set made: " + error;
        return false;
    }
    // The new set is only made, not chosen: the player goes on with the set in use.
    const std::optional<std::string> made = plat::makeSet("", name, false, nullptr, &error);
    *message = made ? "made the level set " + inQuotes(*made) : "no level set made: " + error;
    return made.has_value();
}

bool copyLevelSet(const std::string& from, const std::string& to, std::string* message) {
    const std::optional<std::string> source = resolve(from);
    if (!source) {
        *message = "nothing copied: there is no level set " + inQuotes(from);
        return false;
    }
    std::int64_t bytes = 0;
    const plat::RecordCheck limit = sizeLimit(&bytes);
    std::string error = newNameProblem(to);
    std::optional<std::string> made;
    // Runs only with a good name, so `error` holds the reason of whichever step failed and one
    // message serves both.
    if (error.empty()) made = plat::makeSet(levelsOf(*source), to, false, &limit, &error);
    *message = made ? "copied the level set " + inQuotes(*source) + " to " + inQuotes(*made)
                    : "the level set " + inQuotes(*source) + " not copied: " + error;
    return made.has_value();
}

bool renameLevelSet(const std::string& from, const std::string& to, std::string* message) {
    const std::optional<std::string> old = plat::findPlayerSet(from);
    // Must be asked before the rename, because the chosen set is known only by the path of its
    // file. findPlayerSet, unlike resolve(), does not treat the game's own name as a special case.
    const bool wasChosen = old && *old == chosenLevelSet();
    std::string error = newNameProblem(to);
    // The new name is checked first, so a refused one leaves the files untouched.
    if (!error.empty() || !plat::renameSet(from, to, &error)) {
        *message = "the level set " + inQuotes(old.value_or(from)) + " not renamed: " + error;
        return false;
    }
    *message = "renamed the level set " + inQuotes(old.value_or(from)) + " to " + inQuotes(to);
    if (wasChosen) {
        // The path in use still names the old file; without this the game would look for levels
        // and scores under a name that is gone.
        play(to);
        remember(to, message);
    }
    return true;
}

bool deleteLevelSet(const std::string& name, std::string* message) {
    const std::optional<std::string> old = plat::findPlayerSet(name);
    const bool wasChosen = old && *old == chosenLevelSet();
    std::string error;
    const std::optional<std::string> kept = plat::deleteSet(name, &error);
    if (!kept) {
        *message = "the level set " + inQuotes(old.value_or(name)) + " not deleted: " + error;
        return false;
    }
    *message = "deleted the level set " + inQuotes(old.value_or(name)) + "; its levels are kept in " + *kept;
    if (wasChosen) {
        // Asked only after the deletion: if the set deleted was the default one, it is no longer
        // found and the game's own set takes over.
        const std::string next = defaultSet();
        play(next);
        *message += "; playing " + inQuotes(next);
        remember(next, message);
    }
    return true;
}

std::optional<std::string> importLevelSet(const std::string& file, std::string* message) {
    const std::string shownFile = shownPath(file);
    const std::string base = nameFromFile(file);
    // Settled before the file is opened, since no content could make up for a name that cannot be
    // used.
    if (const std::string why = plat::setNameProblem(base); !why.empty()) {
        *message = shownFile + " not imported: its name makes no level set's name (" + why + "); rename the file";
        return std::nullopt;
    }
    // Each level is checked as it is copied, so that the set is what was checked.
    std::int64_t bytes = 0, clearable = 0;
    std::vector<std::int64_t> uncleared;
    plat::RecordCheck check = sizeLimit(&bytes);
    // A copy of the size limit, taken before check.size is replaced; calling check.size from
    // inside its own replacement would never end.
    const auto limit = check.size;
    check.size = [&](std::int64_t size, std::string* why) {
        if (size == 0) {
            *why = "it holds no level";
            return false;
        }
        return limit(size, why);
    };
    check.record = [&](std::int64_t index, const void* record, std::string* why) {
        LevelRecord rec;
        // Copied out because the record comes as a bare pointer, with no promise that it is
        // aligned for a LevelRecord.
        std::memcpy(&rec, record, sizeof rec);
        if (const std::string problem = levelProblem(rec); !problem.empty()) {
            *why = "level " + number(index + 1) + " " + problem;
            return false;
        }
        // A level without a brick to destroy does not stop the import; its number, counted from 1,
        // is kept for the message. Asking here is sound because levelProblem has already ruled out
        // damaged cells.
        if (hasBrickToDestroy(rec)) ++clearable;
        else uncleared.push_back(index + 1);
        return true;
    };
    check.end = [&](std::string* why) {
        const std::int64_t whole = bytes / static_cast<std::int64_t>(kRecord);
        // A file of 25000 bytes has 2 whole levels and 4440 bytes left, and is refused with "level
        // 3 is cut off (4440 of its 10280 bytes)".
        if (const std::int64_t rest = bytes % static_cast<std::int64_t>(kRecord); rest != 0) {
            *why = "level " + number(whole + 1) + " is cut off (" + number(rest) + " of its " + number(kRecord) +
                   " bytes)";
            return false;
        }
        // `whole` is at least 1 here: an empty file was refused by its size, and one shorter than
        // a record by the test above.
        if (clearable == 0) {
            *why = whole == 1 ? "its level cannot be cleared (no brick to destroy)"
                              : "none of its " + number(whole) + " levels can be cleared (no brick to destroy)";
            return false;
        }
        return true;
    };
    std::string error;
    // The callbacks hold references to locals of this function, so `check` must not be used after
    // it returns. The name that comes back can differ from `base` when that was taken, so the
    // message uses the returned one.
    const std::optional<std::string> made = plat::makeSet(file, base, true, &check, &error);
    if (!made) {
        *message = shownFile + " not imported: " + error;
        return std::nullopt;
    }
    *message = "imported " + shownFile + " as the level set " + inQuotes(*made) + ": " +
               levelCount(bytes / static_cast<std::int64_t>(kRecord));
    if (!uncleared.empty()) *message += "; " + levelList(uncleared) + " cannot be cleared (no brick to destroy)";
    return made;
}

bool exportLevelSet(const std::string& name, const std::string& file, std::string* message) {
    const std::optional<std::string> set = resolve(name);
    if (!set) {
        *message = "nothing exported: there is no level set " + inQuotes(name);
        return false;
    }
    std::int64_t bytes = 0;
    const plat::RecordCheck limit = sizeLimit(&bytes);
    std::string error;
    // The size check fills `bytes` during the export, and the level count in the message rests on
    // it.
    if (!plat::exportSet(levelsOf(*set), file, &limit, &error)) {
        *message = "the level set " + inQuotes(*set) + " not exported: " + error;
        return false;
    }
    *message = "exported the level set " + inQuotes(*set) + " to " + shownPath(file) + ": " +
               levelCount(bytes / static_cast<std::int64_t>(kRecord));
    return true;
}

bool copyChosenSetToChange(std::string* message) {
    if (!chosenSetIsReadOnly()) return true;
    std::int64_t bytes = 0;
    const plat::RecordCheck limit = sizeLimit(&bytes);
    std::string error;
    const std::optional<std::string> made =
        plat::makeSet(plat::levelsFile(), kShipped + " (copy)", true, &limit, &error);
    if (!made) {
        *message =
            kShipped + " is the game's own level set, and no copy of it for your changes could be made: " + error;
        return false;
    }
    // From here "levels.dat" stands for the copy, so the change that the caller is about to write
    // goes there and not into the shipped file.
    play(*made);
    *message = kShipped +
               " is the game's own level set and stays as it is: your changes go into a copy of it, the level set " +
               inQuotes(*made);
    remember(*made, message);
    return true;
}
