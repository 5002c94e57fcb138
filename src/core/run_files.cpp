// Record files on disk: read bounded and checked, written atomically like every player file.
#include <cstdio>

#include "core/run_record.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace run {

// Carries a run record between disk and memory: reading passes the file's bytes to decode, writing
// passes encode's bytes to an atomic update, and why receives the reason for a failure.
bool readRecordFile(const std::string& path, Record& out, std::string& why) {
    std::string bytes;
    const plat::FileState st = plat::readWholeFileAt(path, kMaxFileBytes, &bytes, &why);
    // Gives a missing file a reason only where none was set, so a fuller one is kept.
    if (st == plat::FileState::Missing && why.empty()) why = "does not exist";
    if (st != plat::FileState::Read) return false;
    return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out, why);
}

bool writeRecordFile(const std::string& path, const Record& r, std::string& why) {
    const std::vector<std::uint8_t> bytes = encode(r);
    return plat::updateFileAtomicallyAt(
        path, 0, [&](const std::string&) { return std::string(bytes.begin(), bytes.end()); }, &why);
}

std::string resumeFile() { return plat::userDir() + "/resume.zrun"; }

}  // namespace run
