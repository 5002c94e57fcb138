// The start-up cleanup's test of a directory entry's name against the names the game gives its
// temporaries, checked against the names rebuilt the way the writers make them.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

constexpr long kMaxPid = 4194304;

// What the matcher should say, by rebuilding the name: the target, nothing or a backup's suffix,
// ".new-" and a pid, each number written as std::to_string writes it.
bool madeByTheGame(std::string_view target, std::string_view entry, bool withBackups) {
    if (target.empty() || !entry.starts_with(target)) return false;
    const std::string_view rest = entry.substr(target.size());
    const std::size_t at = rest.rfind(".new-");
    if (at == std::string_view::npos) return false;
    const std::string_view digits = rest.substr(at + 5);
    long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || pid < 1 || pid > kMaxPid ||
        std::to_string(pid) != digits)
        return false;
    const std::string_view backup = rest.substr(0, at);
    if (backup.empty()) return true;
    if (!withBackups) return false;
    if (backup == ".bak") return true;
    for (int n = 1; n <= plat::kMaxLevelBackups; ++n)
        if (backup == ".bak." + std::to_string(n)) return true;
    return false;
}

void expect(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

// The input: the target's file name, '/', the entry's name ('/' is in no file name). With no '/',
// the whole input is the target and the names the game would give it are checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t slash = input.find('/');
    const std::string_view target = input.substr(0, slash);
    if (slash != std::string_view::npos) {
        const std::string_view entry = input.substr(slash + 1);
        for (const bool withBackups : {false, true})
            expect(plat::isReplacementName(target, entry, withBackups) == madeByTheGame(target, entry, withBackups));
        return 0;
    }
    if (target.empty()) return 0;
    // Every name a writer makes for this target, with a pid and a backup number from the input.
    unsigned long h = 5381;
    for (const char c : input) h = h * 33 + static_cast<unsigned char>(c);
    const std::string pid = std::to_string(1 + static_cast<long>(h % kMaxPid));
    const std::string t(target), n = std::to_string(1 + static_cast<int>(h / kMaxPid % plat::kMaxLevelBackups));
    expect(plat::isReplacementName(t, t + ".new-" + pid, false));
    expect(plat::isReplacementName(t, t + ".bak.new-" + pid, true));
    expect(plat::isReplacementName(t, t + ".bak." + n + ".new-" + pid, true));
    expect(!plat::isReplacementName(t, t + ".bak." + n + ".new-" + pid, false));
    return 0;
}
