// --reset-levels: the shipped levels replace the player's, whose file is kept byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "harness.h"
#include "shell/level_reset.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps the bytes as they are.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What one call of resetLevels gave back: its return code and all the text it wrote to each of its
// two streams.
struct Reset {
    int code;
    std::string out, err;
};

// Hands resetLevels two temporary files in place of stdout and stderr. The call stands in the
// initializer of r, so both files are fully written before the loop below reads them back.
Reset reset(const fs::path& target, const fs::path& shipped) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Reset r{resetLevels(target.string(), shipped.string(), out, err), {}, {}};
    for (auto [f, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        // The position is at the end after the writing, and a stream that was written needs a
        // repositioning call before it may be read.
        std::rewind(f);
        // c is an int so that a byte of 0xFF is not mistaken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) text->push_back(static_cast<char>(c));
        // Closing a tmpfile also deletes it.
        std::fclose(f);
    }
    return r;
}

// Initialized before main runs, so testDataDir() has to work that early.
const fs::path kShipped = testDataDir() / "levels.dat";

TEST(ResetLevels, ThePlayersFileIsKeptByteForByteAndTheShippedOneTakesItsPlace) {
    Harness h;
    // 4800 bytes. As 7 is odd, i * 7 cut to a char runs through all 256 values before it repeats,
    // so zeros, newlines and bytes above 127 are all there. A copy that stops at a zero or
    // converts line ends would show.
    std::string own(3 * 1600, '\0');
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<char>(i * 7);
    h.writeUserFile("levels.dat", own);
    // The first backup name is taken by other content, which must survive; the player's bytes have
    // to go to the next name, .bak.1.
    h.writeUserFile("levels.dat.bak", "an older backup");
    const Reset r = reset(h.userDir() / "levels.dat", kShipped);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(h.readUserFile("levels.dat.bak"), "an older backup");
    EXPECT_EQ(h.readUserFile("levels.dat.bak.1"), own);
    EXPECT_EQ(h.readUserFile("levels.dat"), bytesOf(kShipped));
    EXPECT_NE(r.out.find("levels.dat.bak.1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("copied the game's levels"), std::string::npos) << r.out;
}

// Resets with edits between them: no run may lose levels a player made, however often it is
// run, and each says where they went. A symlinked levels.dat is reset where it points.
TEST(ResetLevels, EveryEditedFileSurvivesRepeatedResets) {
    // The length of editsBeforeEachRun is the number of runs. In "edited back to an earlier
    // backup", A is kept first, B second, and the third run finds A kept already, so two backups
    // serve three runs.
    struct Case {
        const char* what;
        std::vector<std::string> editsBeforeEachRun;  // "" : no edit before that run
        bool linked;
    };
    const Case cases[] = {
        {"once", {"edit A"}, false},
        {"twice", {"edit A", ""}, false},
        {"three times, edited between", {"edit A", "", "edit B"}, false},
        {"edited back to an earlier backup", {"edit A", "edit B", "edit A"}, false},
        {"through a symlink, twice", {"edit A", "edit B"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // A directory of its own, so the scan further down meets only the levels file and what the
        // resets put beside it.
        const fs::path real = h.userDir() / "store" / "mine.dat";
        fs::create_directories(real.parent_path());
        const fs::path name = c.linked ? h.userDir() / "levels.dat" : real;
        if (c.linked) fs::create_symlink(real, name);
        std::vector<std::string> made;
        std::string said;
        for (const std::string& edit : c.editsBeforeEachRun) {
            if (!edit.empty()) {
                // Written through the real path even in the linked case; the temporary stream
                // closes at the end of the statement, so the reset sees the whole edit.
                std::ofstream(real, std::ios::binary | std::ios::trunc) << edit;
                made.push_back(edit);
            }
            const Reset r = reset(name, kShipped);
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            // Gathered over all runs of the case: a backup may have been named by any one of them.
            said += r.out;
            EXPECT_EQ(bytesOf(real), bytesOf(kShipped));
        }
        // Replacing the link itself with a regular file would pass the check of the bytes in a
        // plain read of levels.dat, but fail here.
        EXPECT_EQ(fs::is_symlink(name), c.linked);
        // Every edit still exists in a backup whose name a run printed.
        for (const std::string& edit : made) {
            bool found = false;
            for (const auto& e : fs::directory_iterator(real.parent_path())) {
                // Backups are recognized by content, not by name, so the test does not fix which
                // edit gets which number.
                if (bytesOf(e.path()) != edit) continue;
                found = true;
                EXPECT_NE(said.find(e.path().string()), std::string::npos) << e.path() << " not named in:\n" << said;
            }
            EXPECT_TRUE(found) << "lost: " << edit << "\n" << said;
        }
        // No case has more than two distinct edits, so .bak and .bak.1 are enough. A .bak.2 would
        // mean that the same bytes, or the shipped levels, were backed up again.
        EXPECT_EQ(said.find(".bak.2"), std::string::npos) << "one backup per distinct file:\n" << said;
    }
}

// A backup name that leads back to levels.dat itself (a link, relative or absolute, or a second
// hard link) holds the player's bytes only until the reset replaces them; one that links anywhere
// else may change under it. Neither is a kept copy: the levels go to a fresh name, and the link
// and what it points to are left as they were.
TEST(ResetLevels, ABackupNameThatIsALinkIsNeverTakenForAKeptCopy) {
    enum class Link { Relative, Absolute, Hard, ElsewhereSameBytes };
    struct Case {
        const char* what;
        const char* name;  // the backup name that is a link
        Link link;
    };
    const Case cases[] = {
        {".bak relative to levels.dat", "levels.dat.bak", Link::Relative},
        {".bak absolute to levels.dat", "levels.dat.bak", Link::Absolute},
        {".bak.1 relative to levels.dat", "levels.dat.bak.1", Link::Relative},
        {".bak.1 absolute to levels.dat", "levels.dat.bak.1", Link::Absolute},
        {".bak a hard link of levels.dat", "levels.dat.bak", Link::Hard},
        {".bak.1 a link to a copy elsewhere", "levels.dat.bak.1", Link::ElsewhereSameBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        const fs::path file = h.userDir() / "levels.dat";
        const std::string own = "the player's own levels";
        h.writeUserFile("levels.dat", own);
        // When the link is .bak.1, a different file has to occupy .bak, or the reset would take
        // that free name and not get as far as the link.
        if (std::string(c.name) != "levels.dat.bak") h.writeUserFile("levels.dat.bak", "an older backup");
        const fs::path link = h.userDir() / c.name;
        const fs::path elsewhere = h.userDir() / "elsewhere.dat";
        switch (c.link) {
            // A relative link is resolved from its own directory, so the bare name leads to the
            // levels.dat beside it.
            case Link::Relative: fs::create_symlink("levels.dat", link); break;
            case Link::Absolute: fs::create_symlink(file, link); break;
            case Link::Hard: fs::create_hard_link(file, link); break;
            case Link::ElsewhereSameBytes:
                h.writeUserFile("elsewhere.dat", own);
                fs::create_symlink(elsewhere, link);
                break;
        }
        // read_symlink throws for anything but a symlink, so the hard link case gets an empty path
        // that is not looked at again.
        const fs::path pointsTo = c.link == Link::Hard ? fs::path() : fs::read_symlink(link);

        const Reset r = reset(file, kShipped);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(bytesOf(file), bytesOf(kShipped));
        EXPECT_EQ(r.out.find("already kept"), std::string::npos) << r.out;
        // The player's bytes in a file of their own (no link), named in what the reset said.
        bool kept = false;
        for (const auto& e : fs::directory_iterator(h.userDir())) {
            // The hard link is no symlink to the file system and may still hold the player's
            // bytes, so it is left out by its path. None of the files skipped here counts as a
            // kept copy.
            if (e.is_symlink() || e.path() == file || e.path() == link || e.path() == elsewhere) continue;
            if (bytesOf(e.path()) != own) continue;
            kept = true;
            // The newline closes the path: without it, a report of levels.dat.bak.1 would also
            // satisfy a search for levels.dat.bak.
            EXPECT_NE(r.out.find("kept your levels as " + e.path().string() + "\n"), std::string::npos) << r.out;
        }
        EXPECT_TRUE(kept) << "the player's levels are lost:\n" << r.out;
        if (c.link != Link::Hard) {
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link), pointsTo);
        }
        if (c.link == Link::ElsewhereSameBytes) {
            EXPECT_EQ(bytesOf(elsewhere), own);
        }
        if (std::string(c.name) != "levels.dat.bak") {
            EXPECT_EQ(h.readUserFile("levels.dat.bak"), "an older backup");
        }
    }
}

TEST(ResetLevels, AFileThatAlreadyHoldsTheShippedLevelsIsLeftAlone) {
    Harness h;
    h.writeUserFile("levels.dat", bytesOf(kShipped));
    const Reset r = reset(h.userDir() / "levels.dat", kShipped);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("already holds the game's levels"), std::string::npos) << r.out;
    EXPECT_FALSE(h.userFileExists("levels.dat.bak"));
}

TEST(ResetLevels, WithNoFileYetTheShippedOneIsCopiedAndNothingIsBackedUp) {
    Harness h;
    // Neither "new" nor "dir" exists, so the reset has to create both directories before it can
    // copy.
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
    // The three cases fail at different points: the source cannot be read, the target's directory
    // cannot exist because "blocker" is a file, and the directory takes no new files.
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
        // The mode goes back before the checks, so it limits the reset alone.
        if (c.readOnlyDir) fs::permissions(h.userDir(), fs::perms::owner_all);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 matches only at the start, so this is a test for the prefix.
        EXPECT_EQ(r.err.rfind("zorblix: levels not reset: ", 0), 0u) << r.err;
        EXPECT_EQ(h.readUserFile("levels.dat"), "mine");
        EXPECT_FALSE(h.userFileExists("levels.dat.bak"));
        // The two entries are levels.dat and blocker; a third would be a temporary file or a
        // backup left by the failed reset.
        EXPECT_EQ(std::distance(fs::directory_iterator(h.userDir()), fs::directory_iterator()), 2);
    }
}

}  // namespace
