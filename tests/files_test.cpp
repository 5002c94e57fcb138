// The player's files: whatever stands at their names the game neither blocks nor reads without
// end, and a copy that fails on a full disk leaves nothing behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_disk.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "play_fixture.h"
#include "playfield/level.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so callers have to check the
// size or contents themselves.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads levels.dat as LevelRecords laid end to end and counted from 1: level 2 starts sizeof r
// bytes in. When the file is too short for level n, the record stays all zero.
LevelRecord shippedLevel(int n) {
    const std::string all = fileBytes(testDataDir() / "levels.dat");
    LevelRecord r{};
    const size_t at = static_cast<size_t>(n - 1) * sizeof r;
    if (all.size() >= at + sizeof r) std::memcpy(&r, all.data() + at, sizeof r);
    return r;
}

// `make` gets the path where the player's file would stand and puts something else there. `name`
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct NotAFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// Each kind trips a careless reader differently: the two devices never reach an end, opening a
// FIFO for reading waits for a writer, and a directory can't be read as a file.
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
    // symlink_status looks at the entry itself without following a link, so a link replaced by a
    // regular file shows up in the last check.
    const fs::file_type was = fs::symlink_status(file).type();
    gs.level = 2;
    gs.backgroundIndex = 2;
    layBricks(true);
    EXPECT_EQ(gs.level, 2);
    EXPECT_EQ(gs.backgroundIndex, 2);
    const LevelRecord shipped = shippedLevel(2);
    EXPECT_EQ(std::memcmp(&gs.levelData, &shipped, sizeof shipped), 0);
    // Two blank records would also compare equal above, so some bricks must really have been
    // counted.
    EXPECT_GT(gs.bricksLeft, 0);
    EXPECT_EQ(fs::symlink_status(file).type(), was);
}

TEST_P(PlayerFileThatIsNoFile, HighScoresDatGivesTheDefaultTableAndStaysAsItIs) {
    Harness h;
    const fs::path file = h.userDir() / "highscores.dat";
    // The entry has to be in place before start(), which must then come through with the default
    // table.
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

TEST(AtomicCopy, ACopyThatFailsOnAFullDiskLeavesNothingBehind) {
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
        fs::create_directories(dir);
        const std::string target = (dir / "levels.dat").string(), source = (testDataDir() / "levels.dat").string();
        std::string error;
        {
            FakeDisk disk;
            c.fill(disk);
            EXPECT_FALSE(plat::copyFileAtomically(source, target, 0644, &error));
        }
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(dir));
        // With room again, the next copy is whole.
        error.clear();
        EXPECT_TRUE(plat::copyFileAtomically(source, target, 0644, &error)) << error;
        EXPECT_EQ(fileBytes(dir / "levels.dat"), shipped);
        EXPECT_EQ(fs::status(dir / "levels.dat").permissions() & fs::perms::all, static_cast<fs::perms>(0644));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

// A new file that must not replace anything (a new level set, an export): one that another
// program put at the name meanwhile stays, and the new one is a temporary still, to be removed.
TEST(NewName, ANewFileNeverTakesANameThatIsTaken) {
    Harness h;
    const fs::path taken = h.userDir() / "taken.dat", free = h.userDir() / "free.dat";
    std::ofstream(taken, std::ios::binary) << "theirs";
    {
        plat::Replacement file((h.userDir() / "new.dat").string());
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.write("ours", 4));
        ASSERT_TRUE(file.finish(0644));
        EXPECT_FALSE(file.takeNewName(taken.string()));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(fileBytes(taken), "theirs");
        EXPECT_TRUE(fs::exists(file.path()));
    }
    // Gone with the writer, having no name.
    EXPECT_EQ(std::distance(fs::directory_iterator(h.userDir()), fs::directory_iterator()), 1);
    std::ofstream(free, std::ios::binary) << "moved";
    EXPECT_FALSE(plat::renameNoReplace(free.string(), taken.string()));
    EXPECT_EQ(fileBytes(taken), "theirs");
    EXPECT_TRUE(plat::renameNoReplace(free.string(), (h.userDir() / "elsewhere.dat").string()));
    EXPECT_EQ(fileBytes(h.userDir() / "elsewhere.dat"), "moved");
    EXPECT_FALSE(fs::exists(free));
}

}  // namespace

namespace {

// Gives the id of a process that has ended. Without waitpid the child would linger as a zombie and
// its id would still count as existing. _exit keeps the child from running the test program's exit
// handlers or flushing its copied buffers.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void setAge(const fs::path& p, std::chrono::hours age) {
    const auto when = std::chrono::system_clock::now() - age;
    const timespec times[2] = {{std::chrono::system_clock::to_time_t(when), 0},
                               {std::chrono::system_clock::to_time_t(when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

// A descriptor of `p` holding its exclusive lock, as a writer of the game does.
int holdLock(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << p;
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << p;
    return fd;
}

constexpr std::chrono::hours kOld{49}, kJustOverADay{25}, kJustUnderADay{23}, kYoung{0};

// Only the exact names the game gives its temporaries go (a backup's only for the levels), and
// only those that are provably stale: unlocked, since a writer holds its temporary's lock for as
// long as it exists, and a day old, for a writer on another machine whose lock is not seen here.
// The pid in the name proves nothing either way.
TEST(Leftovers, OnlyTheGamesOwnUnlockedDayOldTemporariesAreRemoved) {
    Harness h;
    // A pid of nobody here for each name: the pid in a name proves nothing either way.
    const auto dead = [] { return std::to_string(deadPid()); };
    const std::string alive = std::to_string(::getpid());
    enum Kind { Plain, Locked, Dir, Fifo, Link };
    struct Case {
        std::string name;
        std::chrono::hours age;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"levels.dat.new-" + dead(), kOld, Plain, true},
        {"levels.dat.new-" + alive, kOld, Plain, true},
        {"levels.dat.bak.new-" + dead(), kOld, Plain, true},
        {"levels.dat.bak.3.new-" + dead(), kOld, Plain, true},
        {"levels.dat.bak.1000.new-1", kOld, Plain, true},
        {"levels.dat.new-4194304", kJustOverADay, Plain, true},
        {"highscores.dat.new-" + dead(), kOld, Plain, true},
        {"settings.ini.new-1", kOld, Plain, true},
        // in use or too young
        {"levels.dat.new-" + dead(), kJustUnderADay, Plain, false},
        {"levels.dat.bak.new-" + dead(), kYoung, Plain, false},
        {"levels.dat.new-" + dead(), kOld, Locked, false},
        {"levels.dat.bak.2.new-" + dead(), kOld, Locked, false},
        {"settings.ini.new-" + dead(), kOld, Locked, false},
        // not a file
        {"levels.dat.new-" + dead(), kOld, Dir, false},
        {"levels.dat.new-" + dead(), kOld, Fifo, false},
        {"levels.dat.new-" + dead(), kOld, Link, false},
        // look-alikes
        {"levels.dat", kOld, Plain, false},
        {"levels.dat.bak-mine.new-" + dead(), kOld, Plain, false},
        {"levels.dat.bakfoo.new-" + dead(), kOld, Plain, false},
        {"levels.dat.bak.new-0", kOld, Plain, false},
        {"levels.dat.bak..new-" + dead(), kOld, Plain, false},
        {"levels.dat.bak.0.new-" + dead(), kOld, Plain, false},
        {"levels.dat.bak.01.new-" + dead(), kOld, Plain, false},
        {"levels.dat.bak.1001.new-" + dead(), kOld, Plain, false},
        {"levels.dat.bak.1.2.new-" + dead(), kOld, Plain, false},
        {"levels.dat.new-", kOld, Plain, false},
        {"levels.dat.new-12ab", kOld, Plain, false},
        {"levels.dat.new-0" + dead(), kOld, Plain, false},
        {"levels.dat.new-+" + dead(), kOld, Plain, false},
        {"levels.dat.new-4194305", kOld, Plain, false},
        {"levels.dat.new-1.new-" + dead(), kOld, Plain, false},
        {"levels.dat.old.new-" + dead(), kOld, Plain, false},
        {"levels.datx.new-" + dead(), kOld, Plain, false},
        {"Levels.dat.new-" + dead(), kOld, Plain, false},
        {"settings.ini.bakfoo.new-" + dead(), kOld, Plain, false},
        {"settings.ini.bak.new-" + dead(), kOld, Plain, false},
        {"highscores.dat.bak.1.new-" + dead(), kOld, Plain, false},
        {"notes.new-" + dead(), kOld, Plain, false},
    };
    h.writeUserFile("elsewhere", "the link's target");
    std::vector<int> locks;
    for (const Case& c : cases) {
        const fs::path p = h.userDir() / c.name;
        switch (c.kind) {
            case Plain:
            case Locked: h.writeUserFile(c.name, "x"); break;
            case Dir: fs::create_directory(p); break;
            case Fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
            case Link: fs::create_symlink(h.userDir() / "elsewhere", p); break;
        }
        setAge(p, c.age);
        if (c.kind == Locked) locks.push_back(holdLock(p));
    }
    setAge(h.userDir() / "elsewhere", kOld);
    int removed = plat::removeStaleReplacements((h.userDir() / "levels.dat").string(), true);
    removed += plat::removeStaleReplacements((h.userDir() / "highscores.dat").string(), false);
    removed += plat::removeStaleReplacements((h.userDir() / "settings.ini").string(), false);
    for (const int fd : locks) ::close(fd);
    int expected = 0;
    for (const Case& c : cases) {
        expected += c.removed;
        EXPECT_EQ(fs::exists(fs::symlink_status(h.userDir() / c.name)), !c.removed) << c.name;
    }
    EXPECT_EQ(removed, expected);
    EXPECT_EQ(h.readUserFile("elsewhere"), "the link's target");
}

// A copy of the game in a container or a sandbox has pids of its own: the pid in its temporary's
// name may be nobody's here, or someone else's. The temporary is aged, so that only its lock can
// keep it.
TEST(Leftovers, ALiveTemporaryOfACopyInAnotherPidNamespaceIsKept) {
    // Root may make a pid namespace; anyone else may where user namespaces are allowed.
    const std::string unshare =
        ::geteuid() == 0 ? "unshare --pid --fork" : "unshare --user --map-root-user --pid --fork";
    // The copy is given a pid that is free here, as one in a container would be.
    const std::string probe =
        unshare + " sh -c 'echo 300 >/proc/sys/kernel/ns_last_pid && command -v flock' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
        GTEST_SKIP() << "cannot make a pid namespace with flock in it here (" << unshare << ")";

    Harness h;
    const pid_t pid = deadPid();
    const fs::path temporary = h.userDir() / ("levels.dat.new-" + std::to_string(pid));
    // Inside: pid 1 sets the next pid, and the copy forked from it makes its temporary named with
    // its own pid, locks it, ages it and waits for its input (this test's pipe) to end.
    const std::string at = h.userDir().string() + "/levels.dat.new-$$";
    const std::string copy = "exec 9>" + at + " && flock -x 9 && touch -d \"" + std::to_string(kOld.count()) +
                             " hours ago\" " + at + " && cat >/dev/null";
    ASSERT_EQ(::setenv("ZORBLIX_TEST_COPY", copy.c_str(), 1), 0);
    const std::string command = unshare + " sh -c 'exec 3<&0 && echo " + std::to_string(pid - 1) +
                                " >/proc/sys/kernel/ns_last_pid && { sh -c \"$ZORBLIX_TEST_COPY\" <&3 & wait; }'";
    std::FILE* input = ::popen(command.c_str(), "w");
    ASSERT_NE(input, nullptr);
    // Until the copy holds its lock on an aged file.
    bool held = false;
    for (int i = 0; i < 1000 && !held; ++i) {
        struct stat st {};
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::fstat(fd, &st) == 0 && std::time(nullptr) - st.st_mtime > 24 * 3600)
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0) ::close(fd);
        if (!held) ::usleep(10000);
    }
    const int removed = held ? plat::removeStaleReplacements((h.userDir() / "levels.dat").string(), true) : -1;
    const bool kept = fs::exists(temporary);
    const int status = ::pclose(input);
    ASSERT_TRUE(held) << "the copy in its pid namespace never held " << temporary << " (" << command << ")";
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(kept);
    EXPECT_EQ(status, 0);
    // Once that copy is gone, its lock goes with it and the temporary is stale.
    EXPECT_EQ(plat::removeStaleReplacements((h.userDir() / "levels.dat").string(), true), 1);
    EXPECT_FALSE(fs::exists(temporary));
}

// The game's own writers hold their temporary's lock from its making until it is renamed: a
// start-up of another copy meanwhile keeps it even when the clock says it is old.
TEST(Leftovers, ATemporaryBeingWrittenIsKeptWhileItsWriterLives) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& target, std::string* error)> save;
    };
    const Case cases[] = {
        {"a locked update",
         [](const std::string& target, std::string* error) {
             return plat::updateFileAtomicallyAt(
                 target, 64, [](const std::string&) { return std::string("new"); }, error);
         }},
        {"a copy",
         [](const std::string& target, std::string* error) {
             return plat::copyFileAtomically((fs::path(target).parent_path() / "source").string(), target, 0644, error);
         }},
    };
    // At the flush, the last step before the rename, another copy starts up.
    static std::function<void()> atFlush;
    const plat::DiskCalls saved = plat::diskCalls();
    plat::diskCalls().fdatasync = [](int fd) {
        atFlush();
        return ::fdatasync(fd);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.writeUserFile("levels.dat", "old");
        h.writeUserFile("source", "new");
        const fs::path target = h.userDir() / "levels.dat";
        const fs::path temporary = h.userDir() / ("levels.dat.new-" + std::to_string(::getpid()));
        int removed = -1;
        atFlush = [&] {
            setAge(temporary, kOld);
            removed = plat::removeStaleReplacements(target.string(), true);
        };
        std::string error;
        EXPECT_TRUE(c.save(target.string(), &error)) << error;
        EXPECT_EQ(removed, 0);
        EXPECT_EQ(h.readUserFile("levels.dat"), "new");
        EXPECT_FALSE(fs::exists(temporary));
    }
    plat::diskCalls() = saved;
}

// A file already at a writer's temporary name was left by a copy with the same pid: one that is
// gone (its lock free: the file is taken over), or one still writing it in another pid namespace,
// whose file is never touched (the save fails and says so). Whatever is not a file stays too.
TEST(Leftovers, AWriterMeetingAFileAtItsTemporaryNameTakesItOverOnlyWhenUnlocked) {
    enum Kind { Unlocked, Locked, Link, Dir };
    struct Case {
        const char* what;
        Kind kind;
        bool saved;
    };
    const Case cases[] = {
        {"left by a copy that is gone", Unlocked, true},
        {"being written by a live copy", Locked, false},
        {"a link", Link, false},
        {"a directory", Dir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.writeUserFile("highscores.dat", "old");
        h.writeUserFile("elsewhere", "another file");
        const std::string name = "highscores.dat.new-" + std::to_string(::getpid());
        const fs::path temporary = h.userDir() / name;
        int lock = -1;
        switch (c.kind) {
            case Unlocked: h.writeUserFile(name, "half a save"); break;
            case Locked:
                h.writeUserFile(name, "half a save");
                lock = holdLock(temporary);
                break;
            case Link: fs::create_symlink(h.userDir() / "elsewhere", temporary); break;
            case Dir: fs::create_directory(temporary); break;
        }
        std::string error;
        const bool saved = plat::updateFileAtomicallyAt((h.userDir() / "highscores.dat").string(), 64,
                                                        [](const std::string&) { return std::string("new"); }, &error);
        if (lock >= 0) ::close(lock);
        EXPECT_EQ(saved, c.saved) << error;
        EXPECT_EQ(h.readUserFile("highscores.dat"), c.saved ? "new" : "old");
        EXPECT_EQ(h.readUserFile("elsewhere"), "another file");
        if (c.saved) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        } else {
            EXPECT_EQ(error.rfind("cannot create " + temporary.string() + ": ", 0), 0u) << error;
            EXPECT_TRUE(fs::exists(fs::symlink_status(temporary)));
        }
        if (c.kind == Locked) {
            EXPECT_EQ(h.readUserFile(name), "half a save");
        }
    }
}

// A save never waits for a lock another program keeps: it gives up with a line, and the file
// stays as it was (a stopped copy of the game held the high-score save up for good).
TEST(AtomicUpdate, GivesUpOnALockNeverFreed) {
    Harness h;
    h.writeUserFile("highscores.dat", "as it was");
    const fs::path file = h.userDir() / "highscores.dat";
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::string error;
    const bool saved = plat::updateFileAtomicallyAt(
        file.string(), 512, [](const std::string&) { return std::optional<std::string>("new"); }, &error);
    ::close(other);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("another program keeps it locked"), std::string::npos) << error;
    EXPECT_EQ(fileBytes(file), "as it was");
}

}  // namespace
