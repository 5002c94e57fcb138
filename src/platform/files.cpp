// Files of fixed-size records, whose every failure is a result with a reason.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace plat {

namespace fs = std::filesystem;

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
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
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
        const ssize_t n = ::pread(fd, p + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

std::string followSymlinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) break;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) break;
        path = (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
    }
    return path;
}

namespace {

// A new file beside `target` that takes its name only once it is complete and on the disk.
// Until then it is removed again whatever goes wrong, so no failure leaves it behind.
class Replacement {
public:
    explicit Replacement(const std::string& target)
        : target_(target), path_(target + ".new-" + std::to_string(::getpid())) {}
    ~Replacement() {
        if (fd_ >= 0) ::close(fd_);
        if (created_) ::unlink(path_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    const std::string& path() const { return path_; }

    bool create() {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        created_ = fd_ >= 0;
        return created_;
    }
    bool write(const void* data, std::size_t size) {
        if (!writeAt(fd_, data, size, size_)) return false;
        size_ += static_cast<off_t>(size);
        return true;
    }
    // Gives the file its mode and puts it on the disk.
    bool finish(mode_t mode) {
        if (::fchmod(fd_, mode) != 0 || diskCalls().fdatasync(fd_) != 0) return false;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    bool replaceTarget() {
        if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
        created_ = false;
        return true;
    }

private:
    std::string target_, path_;
    int fd_ = -1;
    bool created_ = false;
    off_t size_ = 0;
};

}  // namespace

void RecordFile::assign(const std::string& designName) {
    close();
    path_ = resolvePath(designName);
}

void RecordFile::assignPath(const std::string& realPath) {
    close();
    path_ = realPath;
}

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
    return open(O_RDWR | O_CREAT | O_TRUNC, "cannot create");
}

std::int64_t RecordFile::fileSize() {
    if (fd_ < 0 || recordSize_ <= 0) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size) / recordSize_;
}

bool RecordFile::seek(std::int64_t record) {
    if (fd_ < 0) return false;
    if (record < 0) {
        errno = EINVAL;
        return fail("cannot seek in");
    }
    pos_ = record;
    return true;
}

bool RecordFile::read(void* record) {
    if (fd_ < 0) return false;
    std::vector<unsigned char> buf(static_cast<size_t>(recordSize_));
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
        [[maybe_unused]] const int rc = ::ftruncate(fd_, st.st_size - st.st_size % recordSize_);
    }
    errno = e;
    return fail("cannot write");
}

bool RecordFile::flush() {
    if (fd_ < 0) return false;
    if (diskCalls().fdatasync(fd_) != 0) return fail("cannot write");
    return true;
}

bool RecordFile::truncate(std::int64_t records) {
    if (fd_ < 0 || records < 0) return false;
    if (::ftruncate(fd_, static_cast<off_t>(records * recordSize_)) != 0) return fail("cannot cut back");
    pos_ = records;
    return true;
}

bool RecordFile::eof() {
    const std::int64_t n = fileSize();
    return n < 0 || pos_ >= n;
}

bool RecordFile::close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) return fail("cannot close");
    return true;
}

bool fileExists(const std::string& designName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(resolvePath(designName), ec);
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

FileState readFileStart(const std::string& designName, std::size_t limit, std::string* bytes, std::string* error) {
    const std::string path = resolvePath(designName);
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

bool createEmptyFile(const std::string& designName) {
    const int fd = ::open(resolvePath(designName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool updateFileAtomically(const std::string& designName, std::size_t limit, const FileChange& change,
                          std::string* error) {
    return updateFileAtomicallyAt(resolvePath(designName), limit, change, error);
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
        while (::flock(fd.get(), LOCK_EX) != 0)
            if (errno != EINTR) return bad("cannot lock", target);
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

int removeStaleReplacements(const std::string& target) {
    const fs::path file(target);
    const std::string base = file.filename().string();
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto at = name.rfind(".new-");
        if (name.compare(0, base.size(), base) != 0 || at == std::string::npos || at < base.size()) continue;
        // The file's own temporary, or one of its backups' (<file>.bak.1.new-<pid>).
        const std::string between = name.substr(base.size(), at - base.size());
        if (!between.empty() && between.rfind(".bak", 0) != 0) continue;
        const std::string digits = name.substr(at + 5);
        if (digits.empty()) continue;
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Only a copy that is gone left it: a running one may be writing it right now.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace plat
