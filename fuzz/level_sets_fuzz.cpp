// A level set from elsewhere, and one among the player's sets: the import's check takes it whole
// or refuses it with one line and keeps nothing, and the list reads it (and a table cut from it)
// without trusting a byte.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/level_sets.h"
#include "fuzz_game.h"
#include "platform/level_sets.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The user directory is the scratch folder; nothing is remembered in a settings file.
const fs::path& userDir() {
    static const fs::path dir = [] {
        const fs::path d = scratchDir() / "user";
        fs::create_directories(d / "sets");
        plat::setDataDir(testDataDir().string());
        plat::setUserDir(d.string());
        plat::setConfigDir("");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& user = userDir();
    const fs::path sets = user / "sets";
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Taken in whole, byte for byte, or refused in one line with nothing left behind.
    const fs::path file = scratchDir() / "gift.dat";
    writeInput(file, data, size);
    std::string message;
    const std::optional<std::string> name = importLevelSet(file.string(), &message);
    check(!message.empty() && message.find('\n') == std::string::npos);
    if (name) {
        check(*name == "gift");
        check(bytesOf(sets / "gift.dat") == input);
        check(size > 0 && size % sizeof(LevelRecord) == 0);
        fs::remove(sets / "gift.dat");
    } else {
        check(message.rfind(file.string() + " not imported: ", 0) == 0);
    }
    std::error_code ec;
    for (fs::directory_iterator it(sets, ec), end; !ec && it != end; it.increment(ec))
        check(it->path().filename() == ".lock");

    // Among the player's sets, with a table of its first bytes: listed, counted and scored sanely.
    writeInput(sets / "mine.dat", data, size);
    writeInput(sets / "mine.scores", data, std::min<std::size_t>(size, 512));
    const std::vector<LevelSet> list = levelSets();
    check(list.size() == 2 && list[1].name == "mine");
    check(list[1].levels == static_cast<std::int64_t>(size / sizeof(LevelRecord)));
    check(list[1].best >= 0 && list[1].best <= 99999999);
    check(chooseLevelSet("mine", &message) && chosenLevelSet() == "mine");
    check(plat::levelsFile() == plat::setLevelsPath("mine"));
    fs::remove(sets / "mine.dat");
    fs::remove(sets / "mine.scores");
    return 0;
}
