#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// A file of fixed-size records. Every error is a result (false / -1), never an exception.
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile() { close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Binds a design file name ("levels.dat"); nothing is opened yet.
    void assign(const std::string& designName);
    void assignPath(const std::string& realPath);
    const std::string& path() const { return path_; }

    bool reset(int recordSize, bool readOnly = false);  // open an existing file at record 0
    bool rewrite(int recordSize);                       // create (or truncate) and open for writing
    bool isOpen() const { return f_ != nullptr; }
    std::int64_t fileSize();                            // whole records; -1 when not open
    bool seek(std::int64_t record);
    bool read(void* record);  // one whole record; false (and nothing changed) on a short read
    bool write(const void* record);
    bool eof();               // at or past the last whole record; true when not open
    bool close();             // false when the data could not be flushed
    const std::string& lastError() const { return error_; }

private:
    bool fail(const char* what);
    std::string path_;
    std::FILE* f_ = nullptr;
    int recordSize_ = 0;
    std::int64_t pos_ = 0;
    std::string error_;
};

bool fileExists(const std::string& designName);

// Writes `size` bytes to the design file atomically: a new file is written and renamed over the
// old one, so a crash or a full disk never leaves it half written.
bool writeFileAtomically(const std::string& designName, const void* data, std::size_t size,
                         std::string* error);

}  // namespace plat
