// The settings file: what a hand-edited file keeps when the game saves into it, files that are no
// settings file at all, and saving that writes only a change and only whole files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fake_disk.h"
#include "harness.h"
#include "platform/paths.h"
#include "platform/settings_file.h"

namespace {

namespace fs = std::filesystem;
using plat::SettingsState;
using plat::SettingsText;

// What a save puts at the top of a settings file it has to create. A save into a file that is
// already there must not add it again.
const std::string kHeader = "# header\n";

// A directory of its own for one test, removed with all that is in it when the test ends. It
// cannot be copied, since two owners would each delete the same tree.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the name it picks over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/zorblix-settings-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights come back first, because a directory without them could not be emptied. The
        // error_code forms are used since a destructor must not throw.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path operator/(const std::string& name) const { return dir_ / name; }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so a caller that
// must tell the two apart has to check the file itself.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary: it is closed at the end of the statement, so the bytes are in the
// file when this returns. An older file of that name is cut to nothing first.
void putFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The line that is set is written anew as key=value, so "  fullscreen =off" loses its spaces,
// while the untouched "zoom = 7" keeps them. A last line without a newline gets one before a new
// key is added: "zoom=7" is followed by "music=off" on its own line.
TEST(SettingsText, SettingAKeyRewritesOnlyItsLine) {
    struct Case {
        const char* what;
        std::string before, key, value, after;
    };
    const Case cases[] = {
        {"an empty file", "", "sound", "off", "sound=off\n"},
        {"comments, unknown keys and their order stay", "# mine\nzoom = 7\nsound=on\n\nother=x\n", "sound", "off",
         "# mine\nzoom = 7\nsound=off\n\nother=x\n"},
        {"a new key goes at the end", "# mine\nzoom=7", "music", "off", "# mine\nzoom=7\nmusic=off\n"},
        {"later copies of the key go", "music=off\nx=1\nmusic=off\n", "music", "on", "music=on\nx=1\n"},
        {"a line that is no key=value stays", "what is this\n", "sound", "on", "what is this\nsound=on\n"},
        {"a spaced key is found", "  fullscreen =off\n", "fullscreen", "on", "fullscreen=on\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsText s = SettingsText::parse(c.before);
        s.set(c.key, c.value);
        EXPECT_EQ(s.text(), c.after);
        // What was written must also read back, as it would at the next start.
        EXPECT_EQ(SettingsText::parse(s.text()).get(c.key), c.value);
    }
}

TEST(SettingsText, ReadsTrimmedValuesTheLastLineWinsAndBadLinesAreCounted) {
    std::vector<int> bad;
    const SettingsText s =
        SettingsText::parse("  sound = off \r\n# music=off\nnonsense\n=x\nsound=on\nscale=\nodd==\n", &bad);
    EXPECT_EQ(s.get("sound"), "on");
    EXPECT_EQ(s.get("music"), std::nullopt);
    EXPECT_EQ(s.get("scale"), "");
    EXPECT_EQ(s.get("odd"), "=");
    EXPECT_EQ(bad, (std::vector<int>{3, 4}));
}

// Damage inside a file costs only the damaged lines: every good key is read, and a save rewrites
// the one key and keeps every other byte (a byte order mark, control characters, junk) in place.
TEST(SettingsText, DamagedLinesCostOnlyThemselves) {
    std::string manyBad;
    for (int i = 0; i < 3000; ++i) manyBad += "garbage line " + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        // A std::string, because one case holds a zero byte. Its length is given for that reason:
        // 10 bytes for the first line, 7 for the junk with its newline and 8 for the last line
        // make 25.
        std::string text;
        size_t badLines;
    };
    const Case cases[] = {
        {"a form feed in a comment", "# my settings\f\nmusic=off\nscale=2\n", 0},
        {"a byte order mark", "\xEF\xBB\xBFmusic=off\nscale=2\n", 0},
        {"binary junk between keys", std::string("music=off\n\0\x01\xff\x7f=\x02\nscale=2\n", 25), 1},
        {"a control character in a key's line", "music=off\nsound=o\x1bn\nscale=2\n", 1},
        {"3,000 lines of nonsense", "music=off\n" + manyBad + "scale=2\n", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> bad;
        SettingsText s = SettingsText::parse(c.text, &bad);
        EXPECT_EQ(s.get("music"), "off");
        EXPECT_EQ(s.get("scale"), "2");
        // Just one case names sound at all, on the line with the control character. That line must
        // count as absent, not give a damaged value.
        EXPECT_EQ(s.get("sound"), std::nullopt);
        EXPECT_EQ(bad.size(), c.badLines);
        s.set("fullscreen", "on");
        // Every text above ends in a newline, so the new key's line simply follows it.
        EXPECT_EQ(s.text(), c.text + "fullscreen=on\n");
        s.set("music", "on");
        EXPECT_EQ(s.get("music"), "on");
        EXPECT_EQ(SettingsText::parse(s.text()).get("scale"), "2");
    }
}

// Something that stands where the settings file should be. The name becomes part of the test's
// name, so it may hold only letters and digits; the reason is a piece of text that both the read
// and the save must report.
struct NoSettingsFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

// The large file has a good line after 71,680 x's, which must not be picked up either. A plain
// open of a fifo for reading waits for a writer, so code that tried it would hang here and not
// just fail.
const NoSettingsFile kNoSettingsFiles[] = {
    {"HugeFile", [](const fs::path& p) { putFile(p, "# " + std::string(70 * 1024, 'x') + "\nsound=off\n"); },
     "too large"},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
    {"Unreadable",
     [](const fs::path& p) {
         // Written before the mode is taken away; the other way round the write would fail.
         putFile(p, "sound=off\n");
         fs::permissions(p, fs::perms::none);
     },
     "Permission denied"},
};

class NotASettingsFile : public testing::TestWithParam<NoSettingsFile> {};

// What the game cannot read whole is still the player's: a save then fails with the reason and
// leaves it as it was, byte for byte.
TEST_P(NotASettingsFile, IsIgnoredWithItsReasonAndNeverReplaced) {
    const FileModesApply modes;
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    GetParam().make(file);
    // Asks for the kind without opening anything or following a link, so it works for all four and
    // can be compared again after the save.
    const fs::file_type was = fs::symlink_status(file).type();
    // Read past its mode, which is put back: the save must meet the file as it was made.
    auto contents = [&] {
        const fs::perms mode = fs::status(file).permissions();
        fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
        const std::string b = fileBytes(file);
        fs::permissions(file, mode);
        return b;
    };
    // Only a regular file has bytes to compare, and reading the fifo here would block the test.
    const std::string bytes = was == fs::file_type::regular ? contents() : "";
    // The text starts with a key in it, so the check after the read shows that an ignored file
    // leaves nothing behind from before.
    SettingsText s = SettingsText::parse("sound=on\n");
    std::string reason;
    EXPECT_EQ(plat::readSettingsFile(file.string(), &s, &reason), SettingsState::Ignored);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    EXPECT_EQ(s.get("sound"), std::nullopt);

    std::string error;
    EXPECT_FALSE(plat::saveSetting(file.string(), "music", "off", kHeader, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // The save's error must name the file as well as the reason.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status(file).type(), was);
    if (was == fs::file_type::regular) {
        EXPECT_EQ(contents(), bytes);
    }
    // The distance from the first entry to the end is the number of entries: with 1, no
    // half-written file was left beside the original.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Each kind runs as a test of its own, named after its entry, for example one ending in /Fifo.
INSTANTIATE_TEST_SUITE_P(Kinds, NotASettingsFile, testing::ValuesIn(kNoSettingsFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, SavingMakesTheDirectoryKeepsWhatThePlayerWroteAndWritesOnlyChanges) {
    TempDir dir;
    // Neither config nor zorblix exists yet, so the first save has to make both.
    const fs::path file = dir / "config/zorblix/settings.ini";
    SettingsText s;
    EXPECT_EQ(plat::readSettingsFile(file.string(), &s, nullptr), SettingsState::Missing);

    std::string error;
    ASSERT_TRUE(plat::saveSetting(file.string(), "sound", "off", kHeader, &error)) << error;
    EXPECT_EQ(fileBytes(file), kHeader + "sound=off\n");
    // The mask leaves only the nine permission bits. The directory must be open to its owner and
    // nobody else.
    EXPECT_EQ(fs::status(dir / "config").permissions() & fs::perms::all, fs::perms::owner_all);

    // The player adds a key of their own by hand; the game's next save leaves it where it is.
    putFile(file, fileBytes(file) + "scale = 3  \n# my note\n");
    ASSERT_TRUE(plat::saveSetting(file.string(), "sound", "on", kHeader, &error)) << error;
    ASSERT_TRUE(plat::saveSetting(file.string(), "music", "off", kHeader, &error)) << error;
    // The two spaces after the 3 stay in the file, though reading the key gives "3" without them.
    EXPECT_EQ(fileBytes(file), kHeader + "sound=on\nscale = 3  \n# my note\nmusic=off\n");
    ASSERT_EQ(plat::readSettingsFile(file.string(), &s, nullptr), SettingsState::Read);
    EXPECT_EQ(s.get("scale"), "3");

    // What the file already says is not written again.
    FakeDisk disk;
    // The fake disk is made after the saves above, so what it has recorded belongs to this save
    // alone.
    ASSERT_TRUE(plat::saveSetting(file.string(), "music", "off", kHeader, &error)) << error;
    EXPECT_TRUE(disk.writes().empty());
    EXPECT_EQ(disk.flushes(), 0);
}

TEST(SettingsFile, AFullDiskKeepsTheOldFileAndLeavesNothingBeside) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    putFile(file, "sound=off\n");
    std::string error;
    {
        FakeDisk disk;
        // With no room at all, the save must fail before the old file is touched.
        disk.setFree(0);
        EXPECT_FALSE(plat::saveSetting(file.string(), "sound", "on", kHeader, &error));
    }
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(fileBytes(file), "sound=off\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Both directories follow the base directory rules; a relative variable is ignored, since the
// game changes into its user directory and the path would then point elsewhere.
TEST(ConfigDir, FollowsTheBaseDirectoryRules) {
    struct Case {
        // Either variable may be null, which means unset. An empty result means that there is no
        // directory: that happens when neither variable holds an absolute path. A good base needs
        // no home, and extra slashes and dots are tidied, so "/x//base/./" gives
        // "/x/base/zorblix".
        const char *xdg, *home, *config, *data;
    };
    const Case cases[] = {
        {"/x/base", "/home/p", "/x/base/zorblix", "/x/base/zorblix"},
        {nullptr, "/home/p", "/home/p/.config/zorblix", "/home/p/.local/share/zorblix"},
        {"", "/home/p", "/home/p/.config/zorblix", "/home/p/.local/share/zorblix"},
        {"relative/base", "/home/p", "/home/p/.config/zorblix", "/home/p/.local/share/zorblix"},
        {"./reldata", "/home/p", "/home/p/.config/zorblix", "/home/p/.local/share/zorblix"},
        {"/x/base", nullptr, "/x/base/zorblix", "/x/base/zorblix"},
        {"/x//base/./", nullptr, "/x/base/zorblix", "/x/base/zorblix"},
        {"//", nullptr, "/zorblix", "/zorblix"},
        {nullptr, "///", "/.config/zorblix", "/.local/share/zorblix"},
        {"relative/base", "relative/home", "", ""},
        {nullptr, nullptr, "", ""},
        {nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        // An unset variable is spelt out, to tell it from one that is set but empty.
        SCOPED_TRACE(::testing::Message() << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)"));
        EXPECT_EQ(plat::configDirFor(c.xdg, c.home), c.config);
        EXPECT_EQ(plat::userDataDirFor(c.xdg, c.home), c.data);
    }
}

}  // namespace
