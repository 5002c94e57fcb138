// Loading pictures: what the BMP decoder is given, what a damaged header costs, and that it
// reads every layout as SDL's decoder does.
#include "platform/bitmap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "bytes.h"
#include "harness.h"
#include "platform/bmp_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A BMP file: the file header, an info header (40 bytes, or `longHeader` bytes with the bit
// masks inside) or the old core header (12 bytes), `palette` colours and then `pixels` as given.
// Bit masks follow a 40-byte header.
struct Bmp {
    std::int32_t width = 1, height = 1;
    unsigned bits = 24;
    std::uint32_t compression = 0;
    bool coreHeader = false;
    std::vector<std::uint32_t> palette;
    Bytes pixels;
    std::vector<std::uint32_t> masks = {};
    std::uint32_t longHeader = 0;  // 108 or 124: the later info headers

    Bytes bytes() const {
        const std::uint32_t headerSize = coreHeader ? 12 : longHeader ? longHeader : 40;
        const std::uint32_t entry = coreHeader ? 3 : 4;
        const std::uint32_t maskBytes = longHeader ? 0 : static_cast<std::uint32_t>(4 * masks.size());
        const auto pixelsAt = static_cast<std::uint32_t>(14 + headerSize + maskBytes + entry * palette.size());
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
            for (std::uint32_t m : masks) le32(b, m);
            b.resize(14 + headerSize + maskBytes, 0);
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

// The picture SDL's own decoder makes of a file, in the canvas's colours; false where it refuses.
bool sdlDecode(const Bytes& file, plat::DecodedPicture* out) {
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!loaded) return false;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) return false;
    out->width = conv->w;
    out->height = conv->h;
    out->pixels.clear();
    for (int y = 0; y < conv->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < conv->w; ++x) out->pixels.push_back(row[x] & 0x00FFFFFFu);
    }
    SDL_FreeSurface(conv);
    return true;
}

// Three rows of five pixels in each layout, with colours that tell the rows and columns apart.
std::vector<std::pair<std::string, Bytes>> everyLayout() {
    const std::vector<std::uint32_t> sixteen = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xFFFFFF,
                                                0x808080, 0x7F3F1F, 0x010203, 0xA0B0C0, 0x00FFFF, 0xFF00FF,
                                                0xFFFF00, 0x400000, 0x004000, 0x000040};
    const auto rowsOf = [](int rowBytes, auto byteAt) {
        Bytes px;
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < rowBytes; ++i) px.push_back(static_cast<std::uint8_t>(byteAt(y, i)));
        return px;
    };
    const Bytes bits1 = rowsOf(4, [](int y, int i) { return i == 0 ? 0xA8 >> y : 0; });
    const Bytes bits4 = rowsOf(4, [](int y, int i) { return i < 3 ? (y * 5 + 2 * i) << 4 | (y * 5 + 2 * i + 1) : 0; });
    const Bytes bits8 = rowsOf(8, [](int y, int i) { return i < 5 ? (y * 5 + i) % 16 : 0; });
    const Bytes bits16 = rowsOf(12, [](int y, int i) { return i < 10 ? (y * 37 + i * 91) & 0xFF : 0; });
    const Bytes bits24 = rowsOf(16, [](int y, int i) { return i < 15 ? (y * 53 + i * 29) & 0xFF : 0; });
    const Bytes bits32 = rowsOf(20, [](int y, int i) { return (y * 71 + i * 13) & 0xFF; });
    // Runs, a literal stretch (padded to a word), a jump, the row ends and the picture's end.
    const Bytes rle8{3, 7, 2, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 0, 0, 1, 0, 0, 5, 4, 0, 1};
    const Bytes rle4{5, 0x3C, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 0, 2, 2, 0, 3, 0xEE, 0, 1};
    return {
        {"1 bit", Bmp{5, 3, 1, 0, false, {0x000000, 0xFFFFFF}, bits1}.bytes()},
        {"4 bits", Bmp{5, 3, 4, 0, false, sixteen, bits4}.bytes()},
        {"8 bits, 16 colours", Bmp{5, 3, 8, 0, false, sixteen, bits8}.bytes()},
        {"8 bits, top-down", Bmp{5, -3, 8, 0, false, sixteen, bits8}.bytes()},
        {"8 bits, core header", Bmp{5, 3, 8, 0, true, sixteen, bits8}.bytes()},
        {"run-length 8", Bmp{5, 3, 8, 1, false, sixteen, rle8}.bytes()},
        {"run-length 4", Bmp{5, 3, 4, 2, false, sixteen, rle4}.bytes()},
        {"16 bits, 5-5-5", Bmp{5, 3, 16, 0, false, {}, bits16}.bytes()},
        {"16 bits, 5-6-5 fields", Bmp{5, 3, 16, 3, false, {}, bits16, {0xF800, 0x07E0, 0x001F}}.bytes()},
        {"24 bits", Bmp{5, 3, 24, 0, false, {}, bits24}.bytes()},
        {"24 bits, 124-byte header", Bmp{5, 3, 24, 0, false, {}, bits24, {}, 124}.bytes()},
        {"32 bits", Bmp{5, 3, 32, 0, false, {}, bits32}.bytes()},
        {"32 bits, fields in a 108-byte header",
         Bmp{5, 3, 32, 3, false, {}, bits32, {0x0000FF00, 0x00FF0000, 0xFF000000}, 108}.bytes()},
    };
}

// SDL's decoder widens six-bit channels a step short of full (63 becomes 254, not 255); ours
// widens every channel to the full range. Other pixels must be equal.
bool sameColours(const std::vector<plat::Color>& ours, const std::vector<plat::Color>& sdl) {
    if (ours.size() != sdl.size()) return false;
    for (size_t i = 0; i < ours.size(); ++i)
        for (auto channel : {plat::redOf, plat::greenOf, plat::blueOf})
            if (std::abs(channel(ours[i]) - channel(sdl[i])) > 1) return false;
    return true;
}

TEST(PictureLoading, EveryLayoutReadsAsSdlReadsIt) {
    for (const auto& [name, file] : everyLayout()) {
        SCOPED_TRACE(name);
        plat::DecodedPicture ours, sdl;
        std::string why;
        ASSERT_TRUE(sdlDecode(file, &sdl)) << SDL_GetError();
        ASSERT_TRUE(plat::decodeBmp(file.data(), file.size(), &ours, &why)) << why;
        EXPECT_EQ(ours.width, sdl.width);
        EXPECT_EQ(ours.height, sdl.height);
        if (name.find("16 bits") == std::string::npos) EXPECT_EQ(ours.pixels, sdl.pixels);
        else EXPECT_TRUE(sameColours(ours.pixels, sdl.pixels));
    }
}

// Damaged copies of every layout and of the game's own pictures: whatever both decoders read,
// they read alike; whatever ours refuses, it says why.
TEST(PictureLoading, DamagedFilesReadAsSdlReadsThem) {
    auto files = everyLayout();
    for (const char* name : {"ball1.bmp", "bonus7.bmp", "cursorup.bmp"}) {
        std::ifstream in(testDataDir() / "graphics" / "640x480" / name, std::ios::binary);
        files.emplace_back(name, Bytes(std::istreambuf_iterator<char>(in), {}));
        ASSERT_GT(files.back().second.size(), 54u) << name;
    }
    std::mt19937 rng(11);
    int bothRead = 0;
    for (const auto& [name, file] : files) {
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = file;
            const int hits = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < hits; ++k) {
                const std::size_t at = rng() % std::min<std::size_t>(damaged.size(), 80 + round % 2 * 4000);
                damaged[at] = static_cast<std::uint8_t>(rng());
            }
            if (round % 7 == 0) damaged.resize(rng() % damaged.size());
            plat::DecodedPicture ours, sdl;
            std::string why;
            // SDL's decoder is asked only about what ours reads: ours first refuses the damaged
            // size claims that would make SDL's allocate without bound.
            if (!plat::decodeBmp(damaged.data(), damaged.size(), &ours, &why)) {
                EXPECT_FALSE(why.empty());
                continue;
            }
            // A damaged run that passes its row's end is the one place they part: SDL's carries
            // on into the row after it in memory, ours drops what falls outside the row.
            if (name.find("run-length") != std::string::npos || !sdlDecode(damaged, &sdl)) continue;
            ++bothRead;
            SCOPED_TRACE(name + std::string(", round ") + std::to_string(round));
            ASSERT_EQ(ours.width, sdl.width);
            ASSERT_EQ(ours.height, sdl.height);
            ASSERT_TRUE(sameColours(ours.pixels, sdl.pixels));
        }
    }
    EXPECT_GT(bothRead, 1000);  // the damage left most files readable, so the comparison means something
}

}  // namespace
