// --reset-levels: the shipped levels replace the player's, whose file is kept byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "harness.h"
#include "shell/level_reset.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Reset {
    int code;
    std::string out, err;
};

Reset reset(const fs::path& target, const fs::path& shipped) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Reset r{resetLevels(target.string(), shipped.string(), out, err), {}, {}};
    for (auto [f, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) text->push_back(static_cast<char>(c));
        std::fclose(f);
    }
    return r;
}

const fs::path kShipped = testDataDir() / "levels.dat";

TEST(ResetLevels, ThePlayersFileIsKeptByteForByteAndTheShippedOneTakesItsPlace) {
    Harness h;
    std::string own(3 * 1600, '\0');
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<char>(i * 7);
    h.writeUserFile("levels.dat", own);
    h.writeUserFile("levels.dat.bak", "an older backup");
    const Reset r = reset(h.userDir() / "levels.dat", kShipped);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(h.readUserFile("levels.dat.bak"), own);
    EXPECT_EQ(h.readUserFile("levels.dat"), bytesOf(kShipped));
    EXPECT_NE(r.out.find("levels.dat.bak"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("copied the game's levels"), std::string::npos) << r.out;
}

TEST(ResetLevels, WithNoFileYetTheShippedOneIsCopiedAndNothingIsBackedUp) {
    Harness h;
    const fs::path target = h.userDir() / "new" / "dir" / "levels.dat";
    const Reset r = reset(target, kShipped);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(bytesOf(target), bytesOf(kShipped));
    EXPECT_FALSE(fs::exists(target.string() + ".bak"));
    EXPECT_EQ(r.out.find(".bak"), std::string::npos) << r.out;
}

TEST(ResetLevels, AFailureSaysWhyAndChangesNothing) {
    Harness h;
    h.writeUserFile("levels.dat", "mine");
    h.writeUserFile("blocker", "a file where a directory should be");
    struct Case {
        const char* what;
        fs::path target, shipped;
        bool readOnlyDir;
    };
    const Case cases[] = {
        {"no shipped levels", h.userDir() / "levels.dat", h.userDir() / "missing.dat", false},
        {"a file in the way of the directory", h.userDir() / "blocker" / "levels.dat", kShipped, false},
        {"a read-only directory", h.userDir() / "levels.dat", kShipped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnlyDir && ::geteuid() == 0) continue;  // root writes into read-only directories
        if (c.readOnlyDir) fs::permissions(h.userDir(), fs::perms::owner_read | fs::perms::owner_exec);
        const Reset r = reset(c.target, c.shipped);
        if (c.readOnlyDir) fs::permissions(h.userDir(), fs::perms::owner_all);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("zorblix: levels not reset: ", 0), 0u) << r.err;
        EXPECT_EQ(h.readUserFile("levels.dat"), "mine");
        EXPECT_FALSE(h.userFileExists("levels.dat.bak"));
        EXPECT_EQ(std::distance(fs::directory_iterator(h.userDir()), fs::directory_iterator()), 2);
    }
}

}  // namespace
