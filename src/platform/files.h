#pragma once
// Files of fixed-size records (levels.dat, highscores.dat), failures as results.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace plat {

// The player's files are theirs to replace: a symlink to a device, a FIFO or a directory may
// stand where a file should. Every open here is non-blocking and anything but a regular file
// (or a symlink to one) counts as unreadable, so no file can stall the game.

// A file of fixed-size records. Every error is a result (false / -1), never an exception.
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile() { close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Binds one of the game's file names ("levels.dat"); nothing is opened yet.
    void assign(const std::string& gameName);
    void assignPath(const std::string& realPath);
    const std::string& path() const { return path_; }

    bool reset(int recordSize, bool readOnly = false);  // open an existing file at record 0
    bool rewrite(int recordSize);                       // create (or truncate) and open for writing
    bool isOpen() const { return fd_ >= 0; }
    std::int64_t fileSize();  // whole records; -1 when not open
    bool seek(std::int64_t record);
    bool read(void* record);  // one whole record; false (and nothing changed) on a short read
    // One positioned write of the whole record. When it cannot be written whole, the file is cut
    // back to whole records, so a full disk never leaves a partial record at its end.
    bool write(const void* record);
    bool flush();  // the written records to the disk itself (fdatasync)
    // Cuts the file back to its first `records` records; the position moves there.
    bool truncate(std::int64_t records);
    bool eof();  // at or past the last whole record; true when not open
    bool close();
    const std::string& lastError() const { return error_; }

    // What the name the file was opened by stands for now: the open file (Same), another one
    // (Other: the file was replaced, or a directory or a FIFO took its place) or nothing (None:
    // the file was renamed or deleted).
    enum class Named { Same, Other, None };
    Named named();
    // Opens what has the name now in place of the open file; when that fails the open file stays.
    bool reopen(bool readOnly = false);

    // What a locked change does with the record it was handed.
    enum class Change { Keep, Write, CutBack };
    // Changes record `index` as the file holds it at this moment. Under an exclusive lock (flock),
    // taken only while the name still stands for the open file, `record` gets the record (zeros
    // past the file's end) and `change` the number of whole records; it alters `record` and says
    // whether to write it back (one positioned write of the whole record, as write() does), to cut
    // the file back before it, or to leave the file alone. Copies of the game changing one file so
    // take turns, and none writes into a file that lost its name. A lock another program keeps for
    // longer than a second is given up with an error.
    bool update(std::int64_t index, void* record, const std::function<Change(std::int64_t records)>& change);

private:
    bool open(int flags, const char* what);
    bool fail(const char* what);
    std::string path_;
    int fd_ = -1;
    int recordSize_ = 0;
    std::int64_t pos_ = 0;
    std::string error_;
};

bool fileExists(const std::string& gameName);

enum class FileState { Read, Missing, Unreadable };

// Every reader of a game file opens it here: without ever waiting (a FIFO would block the open
// until a writer came), keeping only a regular file (or a symlink to one). Returns the descriptor,
// or -1 with errno set and `why` saying what went wrong in words.
int openRegularFile(const std::string& path, int flags, std::string* why);

// Whether a regular file (or a symlink to one) stands at `path` that can be opened for reading,
// found out without waiting; for the files a library opens itself by name. `why` gets the reason.
FileState regularFileState(const std::string& path, std::string* why);

// A whole regular file of at most `limit` bytes, its size taken from the file before anything is
// allocated; a larger one is Unreadable ("too large"). `why` gets the reason alone, without the path.
FileState readWholeFileAt(const std::string& path, std::size_t limit, std::string* bytes, std::string* why);

// Reads at most `limit` bytes from the start of a player's file into `bytes` (empty unless Read).
FileState readFileStart(const std::string& gameName, std::size_t limit, std::string* bytes, std::string* error);
// The same for a file outside the user directory; `why` gets the reason alone, without the path.
FileState readFileStartAt(const std::string& path, std::size_t limit, std::string* bytes, std::string* why);

// Creates an empty player's file when nothing at all stands at its name; false otherwise.
bool createEmptyFile(const std::string& gameName);

// Rewrites a player's file under an exclusive lock (flock), so that copies of the game running
// side by side take turns: `change` gets the first `limit` bytes the file holds at that moment
// (empty for a missing or empty file) and returns the new contents. They replace the file
// atomically; a symlink is followed and its target replaced, and the file keeps its mode. A file
// that exists but cannot be read is never overwritten: false, with the reason. A change that
// returns nothing leaves the file as it is: false, with `error` left for the change to fill.
using FileChange = std::function<std::optional<std::string>(const std::string& current)>;
bool updateFileAtomically(const std::string& gameName, std::size_t limit, const FileChange& change, std::string* error);
// The same for a file outside the user directory.
bool updateFileAtomicallyAt(const std::string& path, std::size_t limit, const FileChange& change, std::string* error);

// A new file beside `target` that takes a name only once it is complete and on the disk. Its
// temporary name is "<target>.new-<pid>", and its writer holds an exclusive flock on it for as
// long as that name exists; it is removed again unless it got its name, whatever goes wrong.
class Replacement {
public:
    explicit Replacement(const std::string& target);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    const std::string& path() const { return path_; }
    bool create();  // false with errno set
    bool write(const void* data, std::size_t size);
    bool finish(mode_t mode);  // gives the file its mode and puts it on the disk
    bool replaceTarget();      // renamed over the target
    // Takes the name `name` (a path beside it) only while nothing has it; EEXIST otherwise, and
    // the file stays a temporary, to be given another name or removed.
    bool takeNewName(const std::string& name);

private:
    void named();
    bool isStillNamed(int fd) const;
    bool removeUnused() const;
    std::string target_, path_;
    int fd_ = -1;
    int lock_ = -1;
    bool created_ = false;
    off_t size_ = 0;
};

// Renames `from` to `to` in one step only while nothing has the name `to` (EEXIST otherwise): a
// file that another program puts there meanwhile is never replaced.
bool renameNoReplace(const std::string& from, const std::string& to);

// An flock on `fd` (exclusive, or shared among readers) held until the end of the scope. A copy
// of the game holds one only for a read and a write; anything longer is another program, which is
// not waited for more than a second.
class FileLock {
public:
    FileLock(int fd, bool exclusive);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return held_; }
    int error() const { return error_; }  // why it is not held (EWOULDBLOCK: another keeps it)

private:
    int fd_;
    bool held_ = false;
    int error_ = 0;
};

// Copies a regular file to `target` through a temporary file beside it, renamed into place only
// when complete; a copy that fails leaves nothing behind.
bool copyFileAtomically(const std::string& source, const std::string& target, mode_t mode, std::string* error);

// The file a name finally stands for, so that a symlink is replaced at its target rather than
// turned into a plain file (a dangling link gives the file it would make).
std::string followSymlinks(std::string path);

enum class FileMatch { Same, Differ, Unreadable };
// Whether two regular files hold the same bytes, read a block at a time.
FileMatch sameContents(const std::string& a, const std::string& b);

// The level reset keeps the player's levels as <file>.bak, then <file>.bak.1 up to this. More
// backups than this beside one file means something is resetting in a loop; it stops there
// rather than fill the disk.
constexpr int kMaxLevelBackups = 1000;

// Every temporary file the game makes is "<target>.new-<pid>" beside its target, and the writer
// holds an exclusive flock on it for as long as it exists. Whether `entry` (a directory entry's
// name) is one of those for the target named `target` (a file name, no directory), or, with
// `withBackups`, for one of its backups (<target>.bak, <target>.bak.<n>). The pid is kept in the
// name so that people can tell them apart, but it proves nothing: the process may run in another
// pid namespace or on another machine.
bool isReplacementName(std::string_view target, std::string_view entry, bool withBackups);

// A game killed mid-save leaves its temporary beside the file. Removes those of `target` (and of
// its backups, with `withBackups`) that are provably stale: nobody holds their lock, which a live
// writer on this machine always does whatever its pid namespace, and they are at least a day old,
// for a writer on another machine sharing the directory, whose lock may not be seen here.
// Returns how many went.
int removeStaleReplacements(const std::string& target, bool withBackups);

// The same for every file in `dir` whose name ends in one of `endings` (".dat"), with its backups:
// one look through the directory, however many files it holds.
int removeStaleReplacementsIn(const std::string& dir, std::initializer_list<std::string_view> endings);

// The calls by which the file layer's writes reach the disk. Tests replace them to play a full
// disk or to watch the writes; the defaults are the system's own.
struct DiskCalls {
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset);
    int (*fdatasync)(int fd);
};
DiskCalls& diskCalls();

// Copies the shipped levels.dat into the user directory when the player has none yet.
// Never overwrites an existing file. Returns false (with a reason) only when a copy failed.
bool seedUserFile(const std::string& name, std::string* error);

}  // namespace plat
