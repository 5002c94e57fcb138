#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace plat {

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

bool RecordFile::reset(int recordSize, bool readOnly) {
    close();
    recordSize_ = recordSize;
    pos_ = 0;
    f_ = std::fopen(path_.c_str(), readOnly ? "rb" : "r+b");
    if (!f_) return fail("cannot open");
    return true;
}

bool RecordFile::rewrite(int recordSize) {
    close();
    recordSize_ = recordSize;
    pos_ = 0;
    f_ = std::fopen(path_.c_str(), "w+b");
    if (!f_) return fail("cannot create");
    return true;
}

std::int64_t RecordFile::fileSize() {
    if (!f_ || recordSize_ <= 0) return -1;
    struct stat st {};
    if (fstat(fileno(f_), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size) / recordSize_;
}

bool RecordFile::seek(std::int64_t record) {
    if (!f_) return false;
    if (record < 0) {
        errno = EINVAL;
        return fail("cannot seek in");
    }
    if (std::fseek(f_, static_cast<long>(record * recordSize_), SEEK_SET) != 0) return fail("cannot seek in");
    pos_ = record;
    return true;
}

bool RecordFile::read(void* record) {
    if (!f_) return false;
    std::vector<unsigned char> buf(static_cast<size_t>(recordSize_));
    if (std::fseek(f_, static_cast<long>(pos_ * recordSize_), SEEK_SET) != 0) return fail("cannot seek in");
    const size_t got = std::fread(buf.data(), 1, buf.size(), f_);
    if (got != buf.size()) {
        if (!std::ferror(f_)) errno = EIO;
        std::clearerr(f_);
        error_ = "short read from " + path_;
        return false;
    }
    std::memcpy(record, buf.data(), buf.size());
    ++pos_;
    return true;
}

bool RecordFile::write(const void* record) {
    if (!f_) return false;
    if (std::fseek(f_, static_cast<long>(pos_ * recordSize_), SEEK_SET) != 0) return fail("cannot seek in");
    if (std::fwrite(record, 1, static_cast<size_t>(recordSize_), f_) != static_cast<size_t>(recordSize_)) {
        std::clearerr(f_);
        return fail("cannot write");
    }
    // Flush now so that a full disk or a vanished device is reported by this call, not lost at close.
    if (std::fflush(f_) != 0) return fail("cannot write");
    ++pos_;
    return true;
}

bool RecordFile::eof() {
    const std::int64_t n = fileSize();
    return n < 0 || pos_ >= n;
}

bool RecordFile::close() {
    if (!f_) return true;
    const int rc = std::fclose(f_);
    f_ = nullptr;
    if (rc != 0) return fail("cannot close");
    return true;
}

bool fileExists(const std::string& designName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(resolvePath(designName), ec);
}

bool writeFileAtomically(const std::string& designName, const void* data, std::size_t size, std::string* error) {
    const std::string path = resolvePath(designName);
    const std::string tmp = path + ".new";
    auto bad = [&](const char* what) {
        if (error) *error = std::string(what) + " " + tmp + ": " + std::strerror(errno);
        return false;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return bad("cannot create");
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = e;
            return bad("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return bad("cannot write");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace plat
