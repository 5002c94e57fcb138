// The player's files: whatever stands at their names the game neither blocks nor reads without
// end, and a copy that fails on a full disk leaves nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fake_disk.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "play_fixture.h"
#include "playfield/level.h"

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

LevelRecord shippedLevel(int n) {
    const std::string all = fileBytes(testDataDir() / "levels.dat");
    LevelRecord r{};
    const size_t at = static_cast<size_t>(n - 1) * sizeof r;
    if (all.size() >= at + sizeof r) std::memcpy(&r, all.data() + at, sizeof r);
    return r;
}

struct NotAFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const NotAFile kNotFiles[] = {
    {"SymlinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    {"SymlinkToDevUrandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }},
};

class PlayerFileThatIsNoFile : public testing::TestWithParam<NotAFile> {};

TEST_P(PlayerFileThatIsNoFile, LevelsDatGivesTheShippedLevelsAndStaysAsItIs) {
    PlayField f;
    const fs::path file = f.userDir() / "levels.dat";
    GetParam().make(file);
    const fs::file_type was = fs::symlink_status(file).type();
    gs.level = 2;
    gs.backgroundIndex = 2;
    layBricks(true);
    EXPECT_EQ(gs.level, 2);
    EXPECT_EQ(gs.backgroundIndex, 2);
    const LevelRecord shipped = shippedLevel(2);
    EXPECT_EQ(std::memcmp(&gs.levelData, &shipped, sizeof shipped), 0);
    EXPECT_GT(gs.bricksLeft, 0);
    EXPECT_EQ(fs::symlink_status(file).type(), was);
}

TEST_P(PlayerFileThatIsNoFile, HighScoresDatGivesTheDefaultTableAndStaysAsItIs) {
    Harness h;
    const fs::path file = h.userDir() / "highscores.dat";
    GetParam().make(file);
    const fs::file_type was = fs::symlink_status(file).type();
    h.start();
    EXPECT_TRUE(h.form().testTimer.enabled());
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) {
            ASSERT_EQ(gs.highScoreTable.names[e][k], 37) << e << "," << k;
            ASSERT_EQ(gs.highScoreTable.scores[e][k], 0) << e << "," << k;
        }
    EXPECT_EQ(fs::symlink_status(file).type(), was);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerFileThatIsNoFile, testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The one reader of whole game files: whatever stands at the name, it answers at once, and a file
// over the limit is refused before anything is allocated for it.
TEST_P(PlayerFileThatIsNoFile, AWholeFileReadAnswersAtOnceAsUnreadable) {
    Harness h;
    const fs::path file = h.userDir() / "picture.bmp";
    GetParam().make(file);
    std::string bytes = "old", why;
    EXPECT_EQ(plat::readWholeFileAt(file.string(), 1 << 20, &bytes, &why), plat::FileState::Unreadable);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(why.empty());
}

TEST(WholeFile, ReadUpToItsLimitAndRefusedPastIt) {
    Harness h;
    struct Case {
        const char* name;
        std::string contents;
        bool exists;
        std::size_t limit;
        plat::FileState state;
    };
    const Case cases[] = {
        {"missing", "", false, 10, plat::FileState::Missing},
        {"empty", "", true, 10, plat::FileState::Read},
        {"at the limit", "0123456789", true, 10, plat::FileState::Read},
        {"one past it", "0123456789a", true, 10, plat::FileState::Unreadable},
    };
    for (const Case& c : cases) {
        const fs::path file = h.userDir() / "whole";
        fs::remove(file);
        if (c.exists) h.writeUserFile("whole", c.contents);
        std::string bytes, why;
        EXPECT_EQ(plat::readWholeFileAt(file.string(), c.limit, &bytes, &why), c.state) << c.name;
        EXPECT_EQ(bytes, c.state == plat::FileState::Read ? c.contents : "") << c.name;
        if (c.state == plat::FileState::Unreadable) {
            EXPECT_NE(why.find("too large"), std::string::npos) << why;
        }
    }
}

TEST(Seeding, ACopyThatFailsOnAFullDiskLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::function<void(FakeDisk&)> fill;
    };
    const Case cases[] = {
        {"the disk fills during the copy", [](FakeDisk& d) { d.setFree(65536); }},
        {"the disk cannot keep the copy", [](FakeDisk& d) { d.setFlushesFail(true); }},
    };
    const std::string shipped = fileBytes(testDataDir() / "levels.dat");
    ASSERT_GT(shipped.size(), 65536u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        const fs::path dir = h.userDir() / "zorblix";
        plat::setDataDir(testDataDir().string());
        plat::setUserDir(dir.string());
        std::string error;
        {
            FakeDisk disk;
            c.fill(disk);
            EXPECT_FALSE(plat::seedUserFile("levels.dat", &error));
        }
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(dir));
        // With room again, the next start makes the whole copy.
        error.clear();
        EXPECT_TRUE(plat::seedUserFile("levels.dat", &error)) << error;
        EXPECT_EQ(fileBytes(dir / "levels.dat"), shipped);
        EXPECT_EQ(fs::status(dir / "levels.dat").permissions() & fs::perms::all, static_cast<fs::perms>(0644));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

}  // namespace

namespace {

pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Only the temporaries of the named file and its backups go, and only those of a process that is
// gone: a running copy of the game may be writing its own right now.
TEST(Leftovers, OnlyTemporariesOfAGoneProcessAreRemoved) {
    Harness h;
    const std::string dead = std::to_string(deadPid()), alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"levels.dat.new-" + dead, true},
        {"levels.dat.bak.new-" + dead, true},
        {"levels.dat.bak.3.new-" + dead, true},
        {"levels.dat.new-" + alive, false},
        {"levels.dat", false},
        {"levels.dat.new-", false},
        {"levels.dat.new-12ab", false},
        {"levels.dat.old.new-" + dead, false},
        {"highscores.dat.new-" + dead, false},
        {"levels.datx.new-" + dead, false},
    };
    for (const Case& c : cases) h.writeUserFile(c.name, "x");
    fs::create_directory(h.userDir() / ("levels.dat.new-" + dead + "0"));
    EXPECT_EQ(plat::removeStaleReplacements((h.userDir() / "levels.dat").string()), 3);
    for (const Case& c : cases) EXPECT_EQ(h.userFileExists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(h.userDir() / ("levels.dat.new-" + dead + "0")));
}

}  // namespace
