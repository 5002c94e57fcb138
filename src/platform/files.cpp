// Files of fixed-size records, whose every failure is a result with a reason.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace plat {

namespace fs = std::filesystem;

// The calls that put data on the disk go through this one table, returned by reference so that an
// entry can be exchanged, for example to simulate a full disk. Reads call pread directly.
DiskCalls& diskCalls() {
    static DiskCalls calls{::pwrite, ::fdatasync};
    return calls;
}

int openRegularFile(const std::string& path, int flags, std::string* why) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool dir = S_ISDIR(st.st_mode);
        ::close(fd);
        errno = dir ? EISDIR : EINVAL;
        *why = dir ? std::strerror(EISDIR) : "not a regular file";
        return -1;
    }
    // Reads and writes of a regular file do not wait anyway; the flag has done its work.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// Closes its descriptor at the end of the scope. A negative one is allowed and means the open
// failed, so callers can wrap first and test afterwards.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// All `size` bytes at `offset`. A short write (the disk filling up) is followed by another,
// which then says why.
bool writeAt(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = diskCalls().pwrite(fd, p, size, offset);
        // Interrupted before a byte was written: the same call is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // No progress without an error would loop for ever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        // If 60 of 100 bytes at offset 40 were written, the next call writes the remaining 40 at
        // offset 100.
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Up to `size` bytes at `offset`; fewer only at the end of the file. -1 on an error.
ssize_t readAt(int fd, void* data, std::size_t size, off_t offset) {
    auto* p = static_cast<unsigned char*>(data);
    std::size_t got = 0;
    while (got < size) {
        // pread takes an explicit offset and leaves the descriptor's own position alone, so each
        // caller keeps track of its place itself.
        const ssize_t n = ::pread(fd, p + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

// Renaming onto a symlink would replace the link and leave the file it points to unchanged, so
// updates first look up the final name. A link to a missing file yields that file's name, which
// can then be created.
std::string followSymlinks(std::string path) {
    // The bound ends a circle of links, which then returns whichever link was reached last.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) break;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) break;
        // A relative link counts from the directory that holds it: /a/b pointing to ../c becomes
        // /a/../c.
        path = (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
    }
    return path;
}

// Until it has its name, the new file is removed again whatever goes wrong, so no failure leaves
// it behind. Its writer holds an exclusive lock on it for as long as the name exists: a later
// start of the game, in whatever pid namespace, removes only a temporary whose lock is free.
Replacement::Replacement(const std::string& target)
    : target_(target), path_(target + ".new-" + std::to_string(::getpid())) {}

Replacement::~Replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (created_) ::unlink(path_.c_str());
    if (lock_ >= 0) ::close(lock_);  // only once the name is gone
}

bool Replacement::create() {
    for (int turn = 0; turn < 3; ++turn) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (errno != EEXIST || !removeUnused()) return false;
            continue;
        }
        created_ = true;
        // The lock lives on a second descriptor of the same open file, so that the first can
        // be closed (and its errors heard) before the rename. A file system without locks
        // leaves only the age of a temporary to protect it.
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (lock_ < 0) return false;
        int rc;
        while ((rc = ::flock(lock_, LOCK_EX)) != 0 && errno == EINTR) {}
        if (rc != 0 || isStillNamed(lock_)) return true;
        // Taken away between the create and the lock by a copy with the same pid in another
        // pid namespace; another try makes a file of its own.
        ::close(lock_);
        ::close(fd_);
        lock_ = fd_ = -1;
        created_ = false;
    }
    errno = EEXIST;
    return false;
}

bool Replacement::write(const void* data, std::size_t size) {
    if (!writeAt(fd_, data, size, size_)) return false;
    size_ += static_cast<off_t>(size);
    return true;
}

bool Replacement::finish(mode_t mode) {
    if (::fchmod(fd_, mode) != 0 || diskCalls().fdatasync(fd_) != 0) return false;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool Replacement::replaceTarget() {
    if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
    named();
    return true;
}

bool Replacement::takeNewName(const std::string& name) {
    if (!renameNoReplace(path_, name)) return false;
    named();
    return true;
}

void Replacement::named() {
    created_ = false;
    ::close(lock_);
    lock_ = -1;
}

bool Replacement::isStillNamed(int fd) const {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// A file already has this name: left by a copy with this pid that is gone, or being written
// by one in another pid namespace. It is removed only when nobody holds its lock; anything but
// a regular file (a link, a directory) is left alone and the save fails.
bool Replacement::removeUnused() const {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) return errno == ENOENT;  // gone meanwhile
    if (!S_ISREG(st.st_mode)) {
        errno = EEXIST;
        return false;
    }
    const Descriptor old(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (old.get() < 0 || ::flock(old.get(), LOCK_EX | LOCK_NB) != 0) return false;
    return !isStillNamed(old.get()) || ::unlink(path_.c_str()) == 0 || errno == ENOENT;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename without replacing: a second link fails as well when the
    // name is taken, and the first then goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return false;
    // Nor links (FAT): looked at first, which only leaves a moment for another program.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void RecordFile::assign(const std::string& gameName) {
    close();
    path_ = resolvePath(gameName);
}

void RecordFile::assignPath(const std::string& realPath) {
    close();
    path_ = realPath;
}

// Must directly follow the failed call, since it reads errno. It returns false so that callers can
// return its result.
bool RecordFile::fail(const char* what) {
    error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
    return false;
}

bool RecordFile::open(int flags, const char* what) {
    std::string why;
    fd_ = openRegularFile(path_, flags, &why);
    if (fd_ >= 0) return true;
    error_ = std::string(what) + " " + path_ + ": " + why;
    return false;
}

// Opens an existing file at record 0; a missing one is an error, unlike in rewrite().
bool RecordFile::reset(int recordSize, bool readOnly) {
    close();
    recordSize_ = recordSize;
    pos_ = 0;
    return open(readOnly ? O_RDONLY : O_RDWR, "cannot open");
}

bool RecordFile::rewrite(int recordSize) {
    close();
    recordSize_ = recordSize;
    pos_ = 0;
    // Existing contents are gone as soon as the open succeeds. The file can be read back as well
    // as written.
    return open(O_RDWR | O_CREAT | O_TRUNC, "cannot create");
}

std::int64_t RecordFile::fileSize() {
    if (fd_ < 0 || recordSize_ <= 0) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    // Counts whole records only: 250 bytes in records of 100 give 2.
    return static_cast<std::int64_t>(st.st_size) / recordSize_;
}

bool RecordFile::seek(std::int64_t record) {
    if (fd_ < 0) return false;
    if (record < 0) {
        errno = EINVAL;
        return fail("cannot seek in");
    }
    // The end of the file is not checked. Reading past it fails as a short read, while writing
    // there leaves a gap that reads as zeros.
    pos_ = record;
    return true;
}

bool RecordFile::read(void* record) {
    if (fd_ < 0) return false;
    // Read into a buffer first, so that a failed or short read leaves the caller's record as it
    // was.
    std::vector<unsigned char> buf(static_cast<size_t>(recordSize_));
    // Record 3 of 50-byte records starts at byte 150.
    const ssize_t got = readAt(fd_, buf.data(), buf.size(), static_cast<off_t>(pos_ * recordSize_));
    if (got < 0) return fail("cannot read");
    if (static_cast<size_t>(got) != buf.size()) {
        errno = EIO;
        error_ = "short read from " + path_;
        return false;
    }
    std::memcpy(record, buf.data(), buf.size());
    ++pos_;
    return true;
}

bool RecordFile::write(const void* record) {
    if (fd_ < 0) return false;
    if (writeAt(fd_, record, static_cast<size_t>(recordSize_), static_cast<off_t>(pos_ * recordSize_))) {
        ++pos_;
        return true;
    }
    // What did reach the file is cut off again, so that no partial record is left at its end.
    // Should that fail too, the write's own error is the one worth telling.
    const int e = errno;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size % recordSize_ != 0) {
        // With 100-byte records, a file left at 230 bytes is cut to 200. A failed overwrite inside
        // the file leaves its size a multiple of the record, and nothing is cut.
        [[maybe_unused]] const int rc = ::ftruncate(fd_, st.st_size - st.st_size % recordSize_);
    }
    // The clean-up calls may have changed errno, which fail() is about to read.
    errno = e;
    return fail("cannot write");
}

bool RecordFile::flush() {
    if (fd_ < 0) return false;
    // write() only hands the data to the system; this waits until it has reached the disk.
    if (diskCalls().fdatasync(fd_) != 0) return fail("cannot write");
    return true;
}

bool RecordFile::truncate(std::int64_t records) {
    if (fd_ < 0 || records < 0) return false;
    // A count beyond the present end lengthens the file with zeros. Either way the position moves
    // to the new end, ready for appending.
    if (::ftruncate(fd_, static_cast<off_t>(records * recordSize_)) != 0) return fail("cannot cut back");
    pos_ = records;
    return true;
}

bool RecordFile::eof() {
    const std::int64_t n = fileSize();
    // A closed file, or one whose size cannot be read, counts as ended, so a loop that reads until
    // eof() stops.
    return n < 0 || pos_ >= n;
}

bool RecordFile::close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    // Forgotten even when closing fails, since on Linux the number is released anyway and may soon
    // belong to another file.
    fd_ = -1;
    if (rc != 0) return fail("cannot close");
    return true;
}

RecordFile::Named RecordFile::named() {
    struct stat held {
    }, now{};
    if (fd_ < 0 || ::fstat(fd_, &held) != 0 || ::stat(path_.c_str(), &now) != 0) return Named::None;
    return now.st_dev == held.st_dev && now.st_ino == held.st_ino ? Named::Same : Named::Other;
}

bool RecordFile::reopen(bool readOnly) {
    std::string why;
    const int fd = openRegularFile(path_, readOnly ? O_RDONLY : O_RDWR, &why);
    if (fd < 0) {
        error_ = "cannot open " + path_ + ": " + why;
        return false;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

FileLock::FileLock(int fd, bool exclusive) : fd_(fd) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        error_ = errno;
        if (error_ == EINTR) continue;
        if (error_ != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FileLock::~FileLock() {
    if (held_) ::flock(fd_, LOCK_UN);
}

bool RecordFile::update(std::int64_t index, void* record, const std::function<Change(std::int64_t records)>& change) {
    if (fd_ < 0) return false;
    if (index < 0 || recordSize_ <= 0) {
        errno = EINVAL;
        return fail("cannot write");
    }
    auto lostName = [this] {
        errno = ESTALE;
        error_ = path_ + " was moved, deleted or replaced";
        return false;
    };
    const FileLock lock(fd_, true);
    if (!lock.held()) {
        errno = lock.error();
        if (errno != EWOULDBLOCK) return fail("cannot lock");
        error_ = "cannot lock " + path_ + ": another program keeps it locked";
        return false;
    }
    // The name is looked at only with the lock held, so that a copy of the game that replaced the
    // file while holding it is seen.
    if (named() != Named::Same) return lostName();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail("cannot read");
    const std::int64_t records = static_cast<std::int64_t>(st.st_size) / recordSize_;
    const size_t size = static_cast<size_t>(recordSize_);
    if (index < records) {
        const ssize_t got = readAt(fd_, record, size, static_cast<off_t>(index * recordSize_));
        if (got < 0) return fail("cannot read");
        if (static_cast<size_t>(got) != size) {
            errno = EIO;
            error_ = "short read from " + path_;
            return false;
        }
    } else {
        std::memset(record, 0, size);
    }
    bool done = true;
    switch (change(records)) {
        case Change::Keep: return true;
        case Change::Write:
            pos_ = index;
            done = write(record);
            break;
        case Change::CutBack: done = truncate(index); break;
    }
    // Only a program that does not lock (a file manager, a shell) can have moved the file between
    // the look above and the write, and the write went with it: said, as it cannot be undone.
    if (done && named() != Named::Same) return lostName();
    return done;
}

bool fileExists(const std::string& gameName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(resolvePath(gameName), ec);
}

namespace {

FileState readStart(const std::string& path, std::size_t limit, std::string* bytes, const char** what,
                    std::string* why) {
    bytes->clear();
    const Descriptor fd(openRegularFile(path, O_RDONLY, why));
    if (fd.get() < 0) {
        *what = "cannot open";
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    }
    // Sized from the file itself, so a generous limit costs nothing for a small file.
    struct stat st {};
    const std::size_t size = ::fstat(fd.get(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : limit;
    std::string buf(std::min(limit, size), '\0');
    const ssize_t got = readAt(fd.get(), buf.data(), buf.size(), 0);
    if (got < 0) {
        *what = "cannot read";
        *why = std::strerror(errno);
        return FileState::Unreadable;
    }
    buf.resize(static_cast<size_t>(got));
    *bytes = std::move(buf);
    return FileState::Read;
}

}  // namespace

FileState readFileStart(const std::string& gameName, std::size_t limit, std::string* bytes, std::string* error) {
    const std::string path = resolvePath(gameName);
    const char* what = "";
    std::string why;
    const FileState state = readStart(path, limit, bytes, &what, &why);
    if (state != FileState::Read && error) *error = std::string(what) + " " + path + ": " + why;
    return state;
}

FileState readFileStartAt(const std::string& path, std::size_t limit, std::string* bytes, std::string* why) {
    const char* what = "";
    std::string reason;
    const FileState state = readStart(path, limit, bytes, &what, &reason);
    if (state != FileState::Read && why) *why = reason;
    return state;
}

FileState regularFileState(const std::string& path, std::string* why) {
    std::string reason;
    const Descriptor fd(openRegularFile(path, O_RDONLY, &reason));
    if (fd.get() >= 0) return FileState::Read;
    const FileState state = errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    if (why) *why = reason;
    return state;
}

FileState readWholeFileAt(const std::string& path, std::size_t limit, std::string* bytes, std::string* why) {
    bytes->clear();
    std::string reason;
    const Descriptor fd(openRegularFile(path, O_RDONLY, &reason));
    struct stat st {};
    FileState state = FileState::Unreadable;
    if (fd.get() < 0) {
        if (errno == ENOENT) state = FileState::Missing;
    } else if (::fstat(fd.get(), &st) != 0) {
        reason = std::strerror(errno);
    } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
        reason = "too large (" + std::to_string(st.st_size) + " bytes, at most " + std::to_string(limit) + ")";
    } else {
        std::string buf(static_cast<std::size_t>(st.st_size), '\0');
        const ssize_t got = readAt(fd.get(), buf.data(), buf.size(), 0);
        if (got < 0) {
            reason = std::strerror(errno);
        } else {
            buf.resize(static_cast<std::size_t>(got));
            *bytes = std::move(buf);
            return FileState::Read;
        }
    }
    if (why) *why = reason;
    return state;
}

bool createEmptyFile(const std::string& gameName) {
    const int fd = ::open(resolvePath(gameName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool updateFileAtomically(const std::string& gameName, std::size_t limit, const FileChange& change,
                          std::string* error) {
    return updateFileAtomicallyAt(resolvePath(gameName), limit, change, error);
}

bool updateFileAtomicallyAt(const std::string& path, std::size_t limit, const FileChange& change, std::string* error) {
    const std::string target = followSymlinks(path);
    auto bad = [&](const char* what, const std::string& path) {
        if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
        return false;
    };
    // Each turn either gets the lock on the file that has the name, or finds that another copy
    // of the game made or replaced it meanwhile and looks again.
    for (int turn = 0; turn < 100; ++turn) {
        std::string why;
        const Descriptor fd(openRegularFile(target, O_RDONLY, &why));
        if (fd.get() < 0 && errno == ENOENT) {
            // Made empty first, so that there is a file to lock whichever copy makes it.
            const int made = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (made < 0 && errno != EEXIST) return bad("cannot create", target);
            if (made >= 0) ::close(made);
            continue;
        }
        if (fd.get() < 0) {
            if (error) *error = "cannot read " + target + ": " + why;
            return false;
        }
        // A copy of the game holds it for one read and one write; a stopped one is not waited for.
        const FileLock lock(fd.get(), true);
        if (!lock.held()) {
            errno = lock.error();
            if (errno == EWOULDBLOCK) {
                if (error) *error = "cannot lock " + target + ": another program keeps it locked";
                return false;
            }
            return bad("cannot lock", target);
        }
        struct stat held {
        }, named{};
        if (::fstat(fd.get(), &held) != 0) return bad("cannot read", target);
        if (::stat(target.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) continue;

        std::string current(limit, '\0');
        const ssize_t got = readAt(fd.get(), current.data(), current.size(), 0);
        if (got < 0) return bad("cannot read", target);
        current.resize(static_cast<size_t>(got));
        const std::optional<std::string> next = change(current);
        if (!next) return false;

        Replacement r(target);
        if (!r.create()) return bad("cannot create", r.path());
        if (!r.write(next->data(), next->size()) || !r.finish(held.st_mode & 07777))
            return bad("cannot write", r.path());
        if (!r.replaceTarget()) return bad("cannot replace", target);
        return true;  // the lock goes with the old file's descriptor
    }
    errno = EAGAIN;
    return bad("cannot lock", target);
}

bool copyFileAtomically(const std::string& source, const std::string& target, mode_t mode, std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error) *error = "cannot copy " + source + " to " + target + ": " + why;
        return false;
    };
    std::string why;
    const Descriptor in(openRegularFile(source, O_RDONLY, &why));
    if (in.get() < 0) return bad(why);
    Replacement out(target);
    if (!out.create()) return bad(std::strerror(errno));
    std::vector<unsigned char> buf(64 * 1024);
    for (off_t at = 0;;) {
        const ssize_t n = readAt(in.get(), buf.data(), buf.size(), at);
        if (n < 0 || !out.write(buf.data(), static_cast<size_t>(n))) return bad(std::strerror(errno));
        if (static_cast<size_t>(n) < buf.size()) break;
        at += n;
    }
    if (!out.finish(mode) || !out.replaceTarget()) return bad(std::strerror(errno));
    return true;
}

FileMatch sameContents(const std::string& a, const std::string& b) {
    std::string why;
    const Descriptor fa(openRegularFile(a, O_RDONLY, &why));
    const Descriptor fb(openRegularFile(b, O_RDONLY, &why));
    if (fa.get() < 0 || fb.get() < 0) return FileMatch::Unreadable;
    struct stat sa {
    }, sb{};
    if (::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0) return FileMatch::Unreadable;
    if (sa.st_size != sb.st_size) return FileMatch::Differ;
    std::vector<unsigned char> ba(64 * 1024), bb(64 * 1024);
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t na = readAt(fa.get(), ba.data(), ba.size(), at);
        const ssize_t nb = readAt(fb.get(), bb.data(), bb.size(), at);
        if (na < 0 || nb < 0) return FileMatch::Unreadable;
        if (na != nb || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0) return FileMatch::Differ;
        if (na == 0) break;
        at += na;
    }
    return FileMatch::Same;
}

namespace {

// Linux never gives a pid above this (PID_MAX_LIMIT on 64-bit machines).
constexpr long kMaxPid = 4194304;

// A decimal number as std::to_string writes it (no sign, no leading zero), from 1 to `max`.
bool isNumberUpTo(std::string_view s, long max) {
    if (s.empty() || s.size() > 7 || s[0] == '0') return false;
    long n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= max;
}

}  // namespace

bool isReplacementName(std::string_view target, std::string_view entry, bool withBackups) {
    constexpr std::string_view kNew = ".new-", kBak = ".bak";
    if (target.empty() || !entry.starts_with(target)) return false;
    const std::string_view rest = entry.substr(target.size());
    const std::size_t at = rest.rfind(kNew);
    if (at == std::string_view::npos || !isNumberUpTo(rest.substr(at + kNew.size()), kMaxPid)) return false;
    // Between the target's name and ".new-": nothing, or which of its backups.
    const std::string_view backup = rest.substr(0, at);
    if (backup.empty()) return true;
    if (!withBackups || !backup.starts_with(kBak)) return false;
    const std::string_view number = backup.substr(kBak.size());
    return number.empty() || (number[0] == '.' && isNumberUpTo(number.substr(1), kMaxLevelBackups));
}

namespace {

// Removes the temporary at `path` if it is provably stale: nobody holds its lock, which a live
// writer on this machine always does whatever its pid namespace, and it is at least a day old,
// for a writer on another machine sharing the directory, whose lock may not be seen here.
bool removeIfStale(const std::string& path) {
    // No save takes anything like a day.
    const std::time_t dayAgo = std::time(nullptr) - 24 * 60 * 60;
    struct stat held {
    }, named{};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;  // nothing else is opened
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_mtime > dayAgo) return false;
    // Removed under its lock, and only while the name still is this file.
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace

int removeStaleReplacements(const std::string& target, bool withBackups) {
    const fs::path file(target);
    const std::string base = file.filename().string();
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isReplacementName(base, it->path().filename().string(), withBackups)) continue;
        if (removeIfStale(it->path().string())) ++removed;
    }
    return removed;
}

bool seedUserFile(const std::string& name, std::string* error) {
    std::error_code ec;
    const fs::path target = fs::path(userDir()) / name;
    if (fs::exists(target, ec)) return true;
    const fs::path source = fs::path(dataDir()) / name;
    if (!fs::exists(source, ec)) return true;  // nothing shipped to seed from
    fs::create_directories(target.parent_path(), ec);
    // Copied under a temporary name first, so a half-copied file never poses as the player's.
    return copyFileAtomically(source.string(), target.string(), 0644, error);
}

int removeStaleReplacementsIn(const std::string& dir, std::initializer_list<std::string_view> endings) {
    // "<target>.new-<pid>" or "<target>.bak[.<n>].new-<pid>", for a target that ends in one of the
    // endings wherever one of them stands in the name.
    auto isTemporary = [&](std::string_view entry) {
        for (const std::string_view ending : endings)
            for (std::size_t at = entry.find(ending); at != std::string_view::npos; at = entry.find(ending, at + 1))
                if (isReplacementName(entry.substr(0, at + ending.size()), entry, true)) return true;
        return false;
    };
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (isTemporary(it->path().filename().string()) && removeIfStale(it->path().string())) ++removed;
    return removed;
}

}  // namespace plat
