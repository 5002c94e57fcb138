// The player's files: a copy that fails on a full disk leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fake_disk.h"
#include "harness.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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
