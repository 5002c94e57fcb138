// The shipped levels compiled from their text sources into levels.dat.
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetgen.h"
#include "core/level_record.h"

namespace assetgen {

namespace {

// Turns a directory of text levels into one binary file. makeLevels sorts the sources by name and
// takes each through parseLevel, which fills a Level with the brick grid and that level's rules,
// then checkPlayable, which rejects levels that can't be finished, and encodeLevel, which lays the
// result out as a LevelRecord. The records are joined in that order and written once at the end,
// so an error in any source throws before anything is written. Rules are applied only after the
// whole source is read, so they can stand anywhere in it.
constexpr int kCols = 12, kRows = 20;  // where bricks may stand
constexpr int kDigits = 8;

// Zero hits makes a kind unbreakable, whatever its number: "set 3 hits=0" turns kind 3 into an
// obstacle for checkPlayable. Points must fit in kDigits decimal digits.
struct KindRule {
    int hits;
    int points;
};
// Kind 9 is steel: no hits, so it never breaks and does not count toward clearing a level.
constexpr std::array<KindRule, 10> kDefaultRules = {
    {{0, 0}, {4, 200}, {2, 100}, {1, 10}, {1, 20}, {1, 30}, {1, 40}, {1, 50}, {1, 60}, {0, 1000}}};

// Cells are indexed by column first, then row, with row 0 at the top and 0 for an empty cell. The
// rules start as a copy of the defaults, so a change made by one source does not carry over to the
// next.
struct Level {
    std::array<std::array<int, kRows>, kCols> kind{};
    std::array<KindRule, 10> rules = kDefaultRules;
    int gridLine[kRows] = {};  // source line of each row, for messages
};

[[noreturn]] void fail(const std::filesystem::path& file, int line, const std::string& msg) {
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + msg);
}

// Sources are opened in binary mode, so a line ending of CR LF leaves the CR here. Without
// removing it, a row of twelve would count as thirteen characters.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// Takes plain digits only, so signs and spaces are refused. Nine digits fit even a 32-bit long,
// which is why stol can't overflow here. On failure out keeps its old value.
bool parseNumber(const std::string& s, long max, int& out) {
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long v = std::stol(s);
    if (v > max) return false;
    out = static_cast<int>(v);
    return true;
}

// "set K hits=H points=P", either setting may be left out.
void parseSet(const std::filesystem::path& file, int lineNo, const std::string& line, Level& lv) {
    std::istringstream in(line);
    std::string word, kindText;
    in >> word >> kindText;
    int kind = 0;
    if (!parseNumber(kindText, 9, kind) || kind < 1)
        fail(file, lineNo, "'set' needs a brick kind 1..9, got '" + kindText + "'");
    std::string item;
    bool any = false;
    while (in >> item) {
        auto eq = item.find('=');
        // Without an equals sign the key is the whole item and the value is empty, so a bare
        // "hits" is reported as a bad number and not as an unknown setting. If a setting is
        // repeated, the last one wins.
        std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (key == "hits") {
            if (!parseNumber(value, 99, lv.rules[kind].hits)) fail(file, lineNo, "hits must be a number 0..99");
        } else if (key == "points") {
            if (!parseNumber(value, 99999999, lv.rules[kind].points))
                fail(file, lineNo, "points must be a number 0..99999999");
        } else {
            fail(file, lineNo, "unknown setting '" + item + "' (expected hits=N or points=N)");
        }
        any = true;
    }
    if (!any) fail(file, lineNo, "'set' without hits=N or points=N");
}

Level parseLevel(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot open");
    Level lv;
    std::string raw;
    int lineNo = 0, rows = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trimRight(raw);
        // Blank lines are skipped and do not count as rows; an empty row has to be written as
        // twelve dots.
        if (line.empty() || line[0] == '#') continue;
        // A "set" with nothing after it does not match, as its trailing blank is already trimmed.
        // It is then taken for a row and rejected.
        if (line.rfind("set ", 0) == 0) {
            parseSet(file, lineNo, line, lv);
            continue;
        }
        // Must come before the cells are stored, since rows is the index into the grid and a
        // further row would write past its end.
        if (rows == kRows) fail(file, lineNo, "more than " + std::to_string(kRows) + " rows of bricks");
        if (line.size() != kCols)
            fail(file, lineNo,
                 "a row must be exactly " + std::to_string(kCols) + " characters, this one has " +
                     std::to_string(line.size()));
        for (int c = 0; c < kCols; ++c) {
            char ch = line[static_cast<size_t>(c)];
            if (ch == '.') continue;
            if (ch < '1' || ch > '9')
                fail(file, lineNo,
                     std::string("column ") + std::to_string(c + 1) + ": '" + ch + "' is not a brick ('.' or 1..9)");
            lv.kind[static_cast<size_t>(c)][static_cast<size_t>(rows)] = ch - '0';
        }
        lv.gridLine[rows++] = lineNo;
    }
    if (rows != kRows)
        fail(file, lineNo, "expected " + std::to_string(kRows) + " rows of bricks, found " + std::to_string(rows));
    return lv;
}

// A level is playable when it has something to clear and the ball can get at all of it: every
// breakable brick must connect to the open space below the wall through cells that are empty or
// breakable (unbreakable bricks are the only obstacles).
void checkPlayable(const std::filesystem::path& file, const Level& lv) {
    auto solid = [&](int c, int r) {
        int k = lv.kind[static_cast<size_t>(c)][static_cast<size_t>(r)];
        return k != 0 && lv.rules[static_cast<size_t>(k)].hits == 0;
    };
    // Flood fill from the open cells of the bottom row. Steps go sideways, up and down, never
    // diagonally, so a brick with steel on its four sides counts as walled in even if its corners
    // are open.
    bool reach[kCols][kRows] = {};
    std::vector<std::pair<int, int>> todo;
    for (int c = 0; c < kCols; ++c)
        if (!solid(c, kRows - 1)) {
            reach[c][kRows - 1] = true;
            todo.push_back({c, kRows - 1});
        }
    while (!todo.empty()) {
        auto [c, r] = todo.back();
        todo.pop_back();
        const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : step) {
            int nc = c + s[0], nr = r + s[1];
            // The range tests come first, so the arrays are not read outside the grid. Cells are
            // marked when pushed, so none enters the list twice and the loop ends.
            if (nc < 0 || nr < 0 || nc >= kCols || nr >= kRows || reach[nc][nr] || solid(nc, nr)) continue;
            reach[nc][nr] = true;
            todo.push_back({nc, nr});
        }
    }
    int breakable = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            int k = lv.kind[static_cast<size_t>(c)][static_cast<size_t>(r)];
            if (k == 0 || lv.rules[static_cast<size_t>(k)].hits == 0) continue;
            ++breakable;
            if (!reach[c][r])
                fail(file, lv.gridLine[r],
                     "the brick in column " + std::to_string(c + 1) +
                         " is walled in by unbreakable bricks; the ball can never reach it");
        }
    // Reached only if no brick failed above. A grid that is empty or all steel ends up here, and
    // the message points to its first row.
    if (breakable == 0) fail(file, lv.gridLine[0], "the level has no breakable brick, so it could never be cleared");
}

std::vector<std::uint8_t> encodeLevel(const Level& lv) {
    LevelRecord rec{};
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) {
            int k = lv.kind[static_cast<size_t>(c)][static_cast<size_t>(r)];
            if (k == 0) continue;
            const KindRule& rule = lv.rules[static_cast<size_t>(k)];
            rec.brickKind[c][r] = k;
            rec.brickHits[c][r] = rule.hits;
            int points = rule.points;
            // Splits the points into decimal digits, the last digit at the highest index and zeros
            // in front: 200 becomes 0 0 0 0 0 2 0 0. More than eight digits would lose the leading
            // ones, which is why parseSet limits the value to 99999999.
            for (int d = kDigits - 1; d >= 0; --d) {
                rec.brickScore[c][r][d] = points % 10;
                points /= 10;
            }
        }
    std::vector<std::uint8_t> bytes(sizeof rec);
    // The record is the struct's own memory, so field order, integer size and byte order in the
    // file follow LevelRecord as built here. Whatever reads it must use the same layout.
    std::memcpy(bytes.data(), &rec, sizeof rec);
    return bytes;
}

}  // namespace

void makeLevels(Output& out, const std::filesystem::path& sourceDir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    // With an error code given, a directory that can't be opened yields an empty loop instead of
    // an exception, so this test comes before the one for no files.
    if (ec) throw std::runtime_error(sourceDir.string() + ": " + ec.message());
    if (files.empty()) throw std::runtime_error(sourceDir.string() + ": no level sources (*.txt)");
    // Directory order is unspecified, and the position in the file is the level's order. Names
    // compare as text, so 10.txt comes before 2.txt unless numbers are padded with zeros.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    std::vector<std::uint8_t> data;
    for (const auto& f : files) {
        Level lv = parseLevel(f);
        checkPlayable(f, lv);
        auto rec = encodeLevel(lv);
        data.insert(data.end(), rec.begin(), rec.end());
    }
    out.write("levels.dat", data);
}

}  // namespace assetgen
