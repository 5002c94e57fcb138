// Loading pictures: what the BMP decoder is given, and what a damaged header costs.
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include "bytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A BMP file: the file header, an info header (40 bytes) or the old core header (12 bytes),
// `palette` colours and then `pixels` as given.
struct Bmp {
    std::int32_t width = 1, height = 1;
    unsigned bits = 24;
    std::uint32_t compression = 0;
    bool coreHeader = false;
    std::vector<std::uint32_t> palette;
    Bytes pixels;

    Bytes bytes() const {
        const std::uint32_t headerSize = coreHeader ? 12 : 40;
        const std::uint32_t entry = coreHeader ? 3 : 4;
        const auto pixelsAt = static_cast<std::uint32_t>(14 + headerSize + entry * palette.size());
        Bytes b{'B', 'M'};
        le32(b, pixelsAt + static_cast<std::uint32_t>(pixels.size()));
        le32(b, 0);
        le32(b, pixelsAt);
        le32(b, headerSize);
        if (coreHeader) {
            le16(b, static_cast<unsigned>(width));
            le16(b, static_cast<unsigned>(height));
            le16(b, 1);
            le16(b, bits);
        } else {
            le32(b, static_cast<std::uint32_t>(width));
            le32(b, static_cast<std::uint32_t>(height));
            le16(b, 1);
            le16(b, bits);
            le32(b, compression);
            le32(b, static_cast<std::uint32_t>(pixels.size()));
            le32(b, 2835);
            le32(b, 2835);
            le32(b, static_cast<std::uint32_t>(palette.size()));
            le32(b, 0);
        }
        for (std::uint32_t c : palette) {
            b.push_back(static_cast<std::uint8_t>(c >> 16));  // blue, green, red
            b.push_back(static_cast<std::uint8_t>(c >> 8));
            b.push_back(static_cast<std::uint8_t>(c));
            if (!coreHeader) b.push_back(0);
        }
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

class PictureFiles {
public:
    PictureFiles() {
        dir_ = std::filesystem::temp_directory_path() /
               ("zorblix-bmp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    ~PictureFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const auto p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

private:
    std::filesystem::path dir_;
};

constexpr std::uint32_t kRle8 = 1;

TEST(PictureLoading, WellFormedFilesOfEveryLayoutLoad) {
    PictureFiles files;
    const plat::Color red = plat::rgb(255, 0, 0), blue = plat::rgb(0, 0, 255);
    // Two rows of two 24-bit pixels, each row padded to 8 bytes: blue-green-red order in the file.
    const Bytes redRowThenBlueRow{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
    struct Case {
        const char* name;
        Bmp bmp;
        plat::Color top;  // colour of the top row
    };
    const std::vector<Case> cases = {
        {"bottom-up rows", Bmp{2, 2, 24, 0, false, {}, redRowThenBlueRow}, blue},
        {"top-down rows (negative height)", Bmp{2, -2, 24, 0, false, {}, redRowThenBlueRow}, red},
        {"old core header, 8-bit palette", Bmp{2, 2, 8, 0, true, {0x0000FF, 0xFF0000}, {0, 0, 0, 0, 1, 1, 0, 0}}, blue},
        {"run-length 8-bit", Bmp{2, 2, 8, kRle8, false, {0x0000FF, 0xFF0000}, {2, 0, 0, 0, 2, 1, 0, 1}}, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Bitmap b;
        std::string error;
        ASSERT_TRUE(b.loadFromPath(files.write("good.bmp", c.bmp.bytes()), &error)) << error;
        EXPECT_EQ(b.width(), 2);
        EXPECT_EQ(b.height(), 2);
        EXPECT_EQ(b.pixel(1, 0), c.top);
        EXPECT_EQ(b.pixel(1, 1), c.top == red ? blue : red);
    }
}

TEST(PictureLoading, AbsurdSizesAreRefusedBeforeDecoding) {
    PictureFiles files;
    // One bit a pixel, as small as a picture gets: the claimed size alone decides.
    auto oneBit = [](std::int32_t w, std::int32_t h, std::size_t fileSize) {
        Bmp bmp{w, h, 1, 0, false, {0, 0xFFFFFF}, {}};
        bmp.pixels.resize(fileSize - bmp.bytes().size());
        return bmp.bytes();
    };
    Bytes headerOnly = Bmp{8192, 8192, 24, 0, false, {}, {}}.bytes();
    headerOnly.resize(30);  // cut inside the info header: the rest reads as zeros
    struct Case {
        const char* name;
        Bytes file;
        const char* claim;  // the size the error names
    };
    const std::vector<Case> cases = {
        {"574 bytes claiming 13837 x 854527", oneBit(13837, 854527, 574), "13837 x 854527"},
        {"wider than 8192, run-length coded", Bmp{8193, 1, 8, kRle8, false, {0}, {0, 1}}.bytes(), "8193 x 1"},
        {"taller than 8192, top-down", Bmp{4, -9000, 8, kRle8, false, {0}, {0, 1}}.bytes(), "4 x 9000"},
        {"old core header at 9000 x 9000", Bmp{9000, 9000, 24, 0, true, {}, Bytes(64, 0)}.bytes(), "9000 x 9000"},
        {"4000 x 4000 x 24 bits in 100 bytes", Bmp{4000, 4000, 24, 0, false, {}, Bytes(46, 0)}.bytes(), "4000 x 4000"},
        {"one row short", Bmp{64, 64, 24, 0, false, {}, Bytes(64 * 3 * 63, 0)}.bytes(), "64 x 64"},
        {"a header cut off after its size", headerOnly, "8192 x 8192"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = files.write("ball" + std::to_string(i) + ".bmp", cases[i].file);
        plat::Bitmap b(3, 3);
        b.setPixel(1, 1, plat::rgb(1, 2, 3));
        std::string error;
        EXPECT_FALSE(b.loadFromPath(path, &error));
        EXPECT_NE(error.find("Cannot open file \"" + path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(cases[i].claim), std::string::npos) << error;
        EXPECT_EQ(b.width(), 3);
        EXPECT_EQ(b.pixel(1, 1), plat::rgb(1, 2, 3));
    }
}

}  // namespace
