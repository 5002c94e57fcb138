#pragma once
// A disk played through the file layer's write calls: it can fill up or fail to keep what was
// written, and it logs every write and every flush. One at a time; the real calls come back
// when it goes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files.h"

class FakeDisk {
public:
    struct Write {
        std::size_t size;
        off_t offset;
        bool operator==(const Write&) const = default;
    };

    FakeDisk() : saved_(plat::diskCalls()) {
        active() = this;
        plat::diskCalls() = {&FakeDisk::pwrite, &FakeDisk::fdatasync};
    }
    ~FakeDisk() {
        plat::diskCalls() = saved_;
        active() = nullptr;
    }
    FakeDisk(const FakeDisk&) = delete;
    FakeDisk& operator=(const FakeDisk&) = delete;

    // From now on the disk has room for this many more bytes: a write that needs more stops
    // short, and the next one fails with "No space left on device", as on a real disk.
    void setFree(off_t bytes) { free_ = bytes; }
    void setUnlimited() { free_.reset(); }
    // Flushes fail: the disk found no room for what had been written (delayed allocation).
    void setFlushesFail(bool fail) { flushesFail_ = fail; }

    const std::vector<Write>& writes() const { return writes_; }
    int flushes() const { return flushes_; }

private:
    static FakeDisk*& active() {
        static FakeDisk* disk = nullptr;
        return disk;
    }
    static ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) {
        FakeDisk& d = *active();
        d.writes_.push_back({size, offset});
        if (!d.free_) return ::pwrite(fd, data, size, offset);
        struct stat st {};
        if (::fstat(fd, &st) != 0) return -1;
        // Bytes written over ones the file already has take no new room.
        const off_t room = std::clamp<off_t>(st.st_size + *d.free_ - offset, 0, static_cast<off_t>(size));
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::pwrite(fd, data, static_cast<std::size_t>(room), offset);
        if (n > 0) *d.free_ -= std::max<off_t>(0, offset + n - st.st_size);
        return n;
    }
    static int fdatasync(int) {
        FakeDisk& d = *active();
        ++d.flushes_;
        if (d.flushesFail_) {
            errno = ENOSPC;
            return -1;
        }
        return 0;
    }

    plat::DiskCalls saved_;
    std::optional<off_t> free_;
    bool flushesFail_ = false;
    std::vector<Write> writes_;
    int flushes_ = 0;
};
