// Level sets on disk: names, the sets directory, and making, renaming, deleting and copying sets.
#include "platform/level_sets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/paths.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLevelsEnding = ".dat";
constexpr std::string_view kTableEnding = ".scores";

// The next code point of UTF-8 text at `at`, or -1 for a byte that begins none.
long nextCodePoint(std::string_view s, std::size_t& at) {
    const auto b = static_cast<unsigned char>(s[at]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= s.size()) return -1;
    long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates and what lies past Unicode are not UTF-8.
    static constexpr long kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Characters that steer a terminal or the order of text rather than show: C0 and C1 controls,
// the line and paragraph separators, the marks and overrides of writing direction, the BOM.
bool isControl(long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x200E && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Whether a name is taken: a file of its levels under it or under a name that differs only in
// case, or the game's own set.
bool nameTaken(std::string_view name) {
    if (sameSetName(name, kShippedSetName) || exists(setLevelsPath(name))) return true;
    std::error_code ec;
    for (fs::directory_iterator it(setsDir(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.ends_with(kLevelsEnding) &&
            sameSetName(std::string_view(entry).substr(0, entry.size() - kLevelsEnding.size()), name))
            return true;
    }
    return false;
}

// `base`, or "base N" cut so that it stays a name of at most the longest length.
std::string numbered(const std::string& base, int n) {
    if (n == 1) return base;
    const std::string suffix = " " + std::to_string(n);
    std::string cut;
    std::size_t characters = 0, at = 0;
    while (at < base.size() && characters + suffix.size() < kMaxSetNameLength) {
        std::size_t next = at;
        if (nextCodePoint(base, next) < 0) break;
        cut.append(base, at, next - at);
        at = next;
        ++characters;
    }
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + suffix;
}

// The copies of the game that change the sets directory take turns under an exclusive flock of
// its ".lock" file; one kept for more than a second is another program's, and is given up on.
class SetsLock {
public:
    SetsLock() {
        std::string why;
        const std::string path = setsDir() + "/.lock";
        fd_ = openRegularFile(path, O_RDWR | O_CREAT, &why);
        if (fd_ < 0) {
            error_ = "cannot lock the level sets: cannot open " + path + ": " + why;
            return;
        }
        lock_.emplace(fd_, true);
        if (lock_->held()) return;
        errno = lock_->error();
        error_ = errno == EWOULDBLOCK ? "another program keeps the level sets locked"
                                      : reason("cannot lock the level sets:", path);
    }
    ~SetsLock() {
        lock_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    SetsLock(const SetsLock&) = delete;
    SetsLock& operator=(const SetsLock&) = delete;
    bool held(std::string* error) const {
        if (lock_ && lock_->held()) return true;
        if (error) *error = error_;
        return false;
    }

private:
    int fd_ = -1;
    std::optional<FileLock> lock_;
    std::string error_;
};

// Moves `path` aside to the first free one of "<path>.bak", "<path>.bak.1" …; returns where.
std::optional<std::string> moveAside(const std::string& path, std::string* error) {
    for (int n = 0; n <= kMaxLevelBackups; ++n) {
        const std::string backup = path + ".bak" + (n == 0 ? "" : "." + std::to_string(n));
        if (exists(backup)) continue;
        if (renameNoReplace(path, backup)) return backup;
        if (errno != EEXIST) {
            if (error) *error = reason("cannot move", path) + " aside";
            return std::nullopt;
        }
    }
    if (error) *error = "no free name for a backup beside " + path;
    return std::nullopt;
}

// Copies `source` into `out`, as `check` allows, a block of whole records at a time.
bool copyInto(Replacement& out, const std::string& source, const RecordCheck* check, std::string* error) {
    std::string why;
    const int fd = openRegularFile(source, O_RDONLY, &why);
    if (fd < 0) {
        *error = "cannot read it: " + why;
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Shared with other readers; an editor's write in another copy of the game takes turns with it.
    const FileLock lock(fd, false);
    if (!lock.held() && lock.error() == EWOULDBLOCK) {
        *error = "cannot read it: another program keeps it locked";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    const std::int64_t bytes = st.st_size;
    if (check && check->size && !check->size(bytes, error)) return false;
    const std::size_t record = check && check->recordSize > 0 ? check->recordSize : 1;
    std::vector<unsigned char> buf(std::max<std::size_t>(1, (64 * 1024) / record) * record);
    std::int64_t index = 0;
    for (std::int64_t at = 0; at < bytes;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(bytes - at, std::ssize(buf)));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n =
                ::pread(fd, buf.data() + got, want - got, static_cast<off_t>(at) + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *error = std::string("cannot read it: ") + std::strerror(errno);
                return false;
            }
            if (n == 0) {
                *error = "it was cut short while it was read";
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        if (check && check->record)
            for (std::size_t r = 0; r + record <= got && check->recordSize > 0; r += record, ++index)
                if (!check->record(index, buf.data() + r, error)) return false;
        if (!out.write(buf.data(), got)) {
            *error = reason("cannot write", out.path());
            return false;
        }
        at += static_cast<std::int64_t>(got);
    }
    return !(check && check->end && !check->end(error));
}

}  // namespace

std::string setsDir() { return (fs::path(userDir()) / "sets").string(); }

std::string setLevelsPath(std::string_view name) { return setsDir() + "/" + std::string(name) + ".dat"; }

std::string setTablePath(std::string_view name) { return setsDir() + "/" + std::string(name) + ".scores"; }

std::string shippedLevelsPath() { return (fs::path(dataDir()) / "levels.dat").string(); }

std::string shippedTablePath() { return (fs::path(userDir()) / "highscores.dat").string(); }

std::string setNameProblem(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.front() == '.') return "it begins with a full stop";
    if (name.front() == ' ' || name.back() == ' ') return "it begins or ends with a space";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++characters) {
        const long cp = nextCodePoint(name, at);
        if (cp < 0) return "it is not UTF-8 text";
        if (cp == '/') return "it holds a slash";
        if (isControl(cp)) return "it holds a control character";
    }
    if (characters > kMaxSetNameLength) return "it is longer than " + std::to_string(kMaxSetNameLength) + " characters";
    return {};
}

bool sameSetName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::vector<SetFile> playerSets() {
    std::vector<SetFile> sets;
    std::error_code ec;
    for (fs::directory_iterator it(setsDir(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!entry.ends_with(kLevelsEnding)) continue;
        SetFile set;
        set.name = entry.substr(0, entry.size() - kLevelsEnding.size());
        if (!setNameProblem(set.name).empty() || sameSetName(set.name, kShippedSetName)) continue;
        // Opened without waiting, as every game file: a FIFO or a directory here is an unreadable set.
        const int fd = openRegularFile(it->path().string(), O_RDONLY, &set.problem);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            set.bytes = st.st_size;
            set.problem.clear();
        }
        if (fd >= 0) ::close(fd);
        sets.push_back(std::move(set));
    }
    std::sort(sets.begin(), sets.end(), [](const SetFile& a, const SetFile& b) {
        const auto lower = [](std::string s) {
            for (char& c : s)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return s;
        };
        const std::string la = lower(a.name), lb = lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    return sets;
}

std::optional<std::string> findPlayerSet(std::string_view name) {
    if (!setNameProblem(name).empty() || sameSetName(name, kShippedSetName)) return std::nullopt;
    if (exists(setLevelsPath(name))) return std::string(name);
    for (const SetFile& set : playerSets())
        if (sameSetName(set.name, name)) return set.name;
    return std::nullopt;
}

bool makeSetsDir(std::string* error) {
    if (::mkdir(setsDir().c_str(), 0755) == 0 || errno == EEXIST) {
        struct stat st {};
        if (::stat(setsDir().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
    }
    if (error) *error = reason("cannot make", setsDir());
    return false;
}

std::optional<std::string> makeSet(const std::string& source, const std::string& name, bool numberedName,
                                   const RecordCheck* check, std::string* error) {
    std::string why = setNameProblem(name);
    if (why.empty() && sameSetName(name, kShippedSetName) && !numberedName) why = "it is the game's own set's name";
    if (!why.empty()) {
        *error = "\"" + name + "\" is no name for a set: " + why;
        return std::nullopt;
    }
    if (!makeSetsDir(error)) return std::nullopt;
    // The bytes go first, outside the lock: a long copy keeps no other copy of the game waiting.
    Replacement file(setLevelsPath(name));
    if (!file.create()) {
        *error = reason("cannot create", file.path());
        return std::nullopt;
    }
    if (!source.empty() && !copyInto(file, source, check, error)) return std::nullopt;
    if (!file.finish(0644)) {
        *error = reason("cannot write", file.path());
        return std::nullopt;
    }
    const SetsLock lock;
    if (!lock.held(error)) return std::nullopt;
    for (int n = 1; n <= kMaxLevelBackups; ++n) {
        const std::string candidate = numbered(name, n);
        if (nameTaken(candidate)) {
            if (!numberedName) {
                *error = "a set named \"" + candidate + "\" is there already";
                return std::nullopt;
            }
            continue;
        }
        // An older set's table under this name does not come with the new one.
        if (exists(setTablePath(candidate)) && !moveAside(setTablePath(candidate), error)) return std::nullopt;
        if (file.takeNewName(setLevelsPath(candidate))) return candidate;
        if (errno != EEXIST) {
            *error = reason("cannot create", setLevelsPath(candidate));
            return std::nullopt;
        }
    }
    *error = "no free name for a set like \"" + name + "\"";
    return std::nullopt;
}

bool renameSet(const std::string& from, const std::string& to, std::string* error) {
    std::string why = setNameProblem(to);
    if (why.empty() && sameSetName(to, kShippedSetName)) why = "it is the game's own set's name";
    if (!why.empty()) {
        *error = "\"" + to + "\" is no name for a set: " + why;
        return false;
    }
    if (sameSetName(from, kShippedSetName)) {
        *error = "the game's own set keeps its name";
        return false;
    }
    if (!makeSetsDir(error)) return false;
    const SetsLock lock;
    if (!lock.held(error)) return false;
    const std::optional<std::string> old = findPlayerSet(from);
    if (!old) {
        *error = "there is no set \"" + from + "\"";
        return false;
    }
    if (*old == to) return true;
    // A change of case alone is the same set's new name.
    if (!sameSetName(*old, to) && nameTaken(to)) {
        *error = "a set named \"" + to + "\" is there already";
        return false;
    }
    if (exists(setTablePath(to)) && !moveAside(setTablePath(to), error)) return false;
    if (!renameNoReplace(setLevelsPath(*old), setLevelsPath(to))) {
        *error = reason("cannot rename", setLevelsPath(*old));
        return false;
    }
    // The table follows; should it not, the set plays on with a fresh one and the old one stays
    // where it was, found again if a set of the old name is made.
    if (exists(setTablePath(*old))) renameNoReplace(setTablePath(*old), setTablePath(to));
    return true;
}

std::optional<std::string> deleteSet(const std::string& name, std::string* error) {
    if (sameSetName(name, kShippedSetName)) {
        *error = "the game's own set cannot be deleted";
        return std::nullopt;
    }
    if (!makeSetsDir(error)) return std::nullopt;
    const SetsLock lock;
    if (!lock.held(error)) return std::nullopt;
    const std::optional<std::string> set = findPlayerSet(name);
    if (!set) {
        *error = "there is no set \"" + name + "\"";
        return std::nullopt;
    }
    const std::optional<std::string> kept = moveAside(setLevelsPath(*set), error);
    if (!kept) return std::nullopt;
    if (exists(setTablePath(*set))) moveAside(setTablePath(*set), nullptr);
    return kept;
}

bool exportSet(const std::string& source, const std::string& target, const RecordCheck* check, std::string* error) {
    if (exists(target)) {
        *error = target + " is there already";
        return false;
    }
    Replacement file(target);
    if (!file.create()) {
        *error = reason("cannot create", file.path());
        return false;
    }
    if (!copyInto(file, source, check, error)) return false;
    if (!file.finish(0644)) {
        *error = reason("cannot write", file.path());
        return false;
    }
    if (file.takeNewName(target)) return true;
    *error = errno == EEXIST ? target + " is there already" : reason("cannot create", target);
    return false;
}

Migration migrateLevelsFile() {
    Migration m;
    const std::string old = (fs::path(userDir()) / "levels.dat").string();
    auto keep = [&](const std::string& why) {
        m.outcome = Migration::Outcome::Kept;
        m.why = why;
        return m;
    };
    struct stat st {};
    if (::lstat(old.c_str(), &st) != 0) return errno == ENOENT ? m : keep(std::strerror(errno));
    std::error_code ec;
    const bool link = S_ISLNK(st.st_mode);
    // The link that an earlier move left: the move is done.
    if (link && fs::read_symlink(old, ec).string().starts_with("sets/")) return m;
    std::string why;
    const int fd = openRegularFile(old, O_RDONLY, &why);
    if (fd < 0) return keep(errno == ENOENT ? "it is a link to a file that is not there" : why);
    ::close(fd);
    if (!makeSetsDir(&why)) return keep(why);
    const SetsLock lock;
    if (!lock.held(&why)) return keep(why);
    std::string name;
    for (int n = 1; n <= kMaxLevelBackups && name.empty(); ++n)
        if (!nameTaken(numbered(std::string(kMigratedSetName), n))) name = numbered(std::string(kMigratedSetName), n);
    if (name.empty()) return keep("no free name for it among the sets");
    const std::string set = setLevelsPath(name);
    if (exists(setTablePath(name)) && !moveAside(setTablePath(name), &why)) return keep(why);
    if (link) {
        // The player's own link: the set links to the same file, which stays where it is.
        const std::string target = fs::absolute(followSymlinks(old), ec).lexically_normal().string();
        if (ec || ::symlink(target.c_str(), set.c_str()) != 0) return keep(reason("cannot link", set));
        ::unlink(old.c_str());
    } else if (!renameNoReplace(old, set)) {
        return keep(reason("cannot move it to", set));
    }
    m.outcome = Migration::Outcome::Moved;
    m.name = name;
    // Relative, so that the link holds when the whole directory is moved.
    [[maybe_unused]] const int linked = ::symlink(("sets/" + name + ".dat").c_str(), old.c_str());
    // The scores were made on these levels as much as on the game's own.
    Replacement table(setTablePath(name));
    std::string tableError;
    if (table.create() && copyInto(table, shippedTablePath(), nullptr, &tableError) && table.finish(0644))
        table.takeNewName(setTablePath(name));
    return m;
}

int removeStaleSetReplacements() { return removeStaleReplacementsIn(setsDir(), {kLevelsEnding, kTableEnding}); }

}  // namespace plat
