// Damaged and hostile intro videos: each is refused with one line before anything is allocated
// for it, or played as far as it holds pictures, and none costs more memory than its pictures
// could need. Each video is opened in a child process, whose peak memory is its own and whose
// allocation running away would end only the child.
#include "platform/video_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bytes.h"
#include "harness.h"
#include "platform/ffmpeg_api.h"
#include "platform/ffmpeg_util.h"
#include "platform/sdl_media.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("zorblix-video-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const fs::path p = path_ / name;
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    fs::path path() const { return path_; }

private:
    fs::path path_;
};

Bytes fixture(const std::string& name) {
    std::ifstream in(fs::path(ZORBLIX_FIXTURE_DIR) / "video" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- building AVI files ----

// A file being written, with where each chunk's size went, so that a test can make it lie.
class Riff {
public:
    void chunk(const std::string& name, const char* id, const Bytes& body) {
        at_[name] = bytes_.size() + 4;
        bytes_.insert(bytes_.end(), id, id + 4);
        le32(bytes_, static_cast<std::uint32_t>(body.size()));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        if (body.size() % 2) bytes_.push_back(0);
    }
    // A list (or the RIFF form itself) whose chunks follow until end().
    void begin(const std::string& name, const char* id, const char* type) {
        open_.push_back(name);
        at_[name] = bytes_.size() + 4;
        bytes_.insert(bytes_.end(), id, id + 4);
        le32(bytes_, 0);
        bytes_.insert(bytes_.end(), type, type + 4);
    }
    void end() {
        const std::size_t at = at_[open_.back()];
        open_.pop_back();
        put(at, static_cast<std::uint32_t>(bytes_.size() - at - 4));
    }
    // The chunk's size written as `size`, whatever it holds.
    Riff& lie(const std::string& name, std::uint32_t size) {
        put(at_.at(name), size);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    void put(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    Bytes bytes_;
    std::map<std::string, std::size_t> at_;
    std::vector<std::string> open_;
};

// A whole ZMBV picture, 32 bits a pixel, stored without compression, in one colour.
Bytes wholePicture(int w, int h, std::uint32_t colour) {
    Bytes b{1, 0, 1, 0, 8, 16, 16};  // a whole picture, version 0.1, stored, 32-bit, 16 x 16 blocks
    for (int i = 0; i < w * h; ++i) le32(b, colour);
    return b;
}
// A ZMBV picture that changes nothing: every block stays where it was.
Bytes samePicture(int w, int h) {
    const std::size_t blocks = static_cast<std::size_t>((w + 15) / 16) * static_cast<std::size_t>((h + 15) / 16);
    Bytes b{0};
    b.resize(1 + ((blocks * 2 + 3) & ~std::size_t{3}), 0);
    return b;
}

struct Avi {
    std::uint32_t usPerFrame = 40000, frames = 3;
    std::uint32_t width = 16, height = 16;  // the main header's picture
    std::uint32_t length = 3;               // the stream header's pictures
    const char* codec = "ZMBV";
    std::int32_t pictureW = 16, pictureH = 16;  // the stream format's picture
    std::size_t formatBytes = 40;               // of the stream format
    std::vector<Bytes> pictures = {wholePicture(16, 16, 0x204060), samePicture(16, 16), samePicture(16, 16)};
};

// Chunks named "RIFF", "hdrl", "avih", "strl", "strh", "strf", "movi" and "picture N".
Riff aviFile(const Avi& a) {
    Riff f;
    f.begin("RIFF", "RIFF", "AVI ");
    f.begin("hdrl", "LIST", "hdrl");
    Bytes avih;
    for (std::uint32_t v : {a.usPerFrame, 0u, 0u, 0x10u, a.frames, 0u, 1u, 0u, a.width, a.height, 0u, 0u, 0u, 0u})
        le32(avih, v);
    f.chunk("avih", "avih", avih);
    f.begin("strl", "LIST", "strl");
    Bytes strh{'v', 'i', 'd', 's'};
    strh.insert(strh.end(), a.codec, a.codec + 4);
    for (std::uint32_t v : {0u, 0u, 0u, a.usPerFrame, 1000000u, 0u, a.length, 0u, 0u, 0u}) le32(strh, v);
    for (int i = 0; i < 4; ++i) le16(strh, 0);
    f.chunk("strh", "strh", strh);
    Bytes strf;
    le32(strf, 40);
    le32(strf, static_cast<std::uint32_t>(a.pictureW));
    le32(strf, static_cast<std::uint32_t>(a.pictureH));
    le16(strf, 1);
    le16(strf, 32);
    strf.insert(strf.end(), a.codec, a.codec + 4);
    for (int i = 0; i < 5; ++i) le32(strf, 0);
    strf.resize(a.formatBytes);
    f.chunk("strf", "strf", strf);
    f.end();
    f.end();
    f.begin("movi", "LIST", "movi");
    for (std::size_t i = 0; i < a.pictures.size(); ++i) f.chunk("picture " + std::to_string(i), "00dc", a.pictures[i]);
    f.end();
    f.end();
    return f;
}

Avi sized(std::int32_t w, std::int32_t h) {
    Avi a;
    a.pictureW = w;
    a.pictureH = h;
    return a;
}

// ---- opening a video in a child process ----

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

struct Outcome {
    bool opened = false;  // the game's video device
    std::string error;    // why not
    int pictures = 0;     // shown before the end
    bool broken = false;  // the end came from damage
    long growthKb = -1;   // the peak resident memory above the child's start; -1 where unknown
    int signal = 0;       // what ended the child, if anything did
    std::string stderrText;
};

// Runs `open` in a child with room for 2 GiB more than the test has (where the sanitizer's own
// reservations do not make a limit meaningless): an allocation past that ends only the child.
template <class F>
Outcome inChild(const fs::path& dir, F open) {
    const fs::path result = dir / "outcome", err = dir / "stderr";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen(err.c_str(), "w", stderr);
        if (!kSanitized) {
            const rlimit room{static_cast<rlim_t>(statusKb("VmSize")) * 1024 + (2ull << 30), RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &room);
        }
        const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
        const long before = statusKb("VmRSS");
        Outcome o;
        try {
            o = open();
        } catch (const std::exception& e) {
            // Never back into the test runner: this process is only the child.
            std::fprintf(stderr, "threw %s\n", e.what());
        }
        const long peak = statusKb("VmHWM");
        std::ofstream out(result);
        out << o.opened << ' ' << o.pictures << ' ' << o.broken << ' '
            << (reset && before >= 0 && peak >= 0 ? peak - before : -1) << '\n'
            << o.error;
        out.close();
        std::fflush(stderr);
        ::_exit(0);
    }
    Outcome o;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    std::ifstream in(result);
    in >> o.opened >> o.pictures >> o.broken >> o.growthKb;
    in.ignore(1);
    o.error.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream e(err);
    o.stderrText.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(result, ec);
    return o;
}

// What the game does with an intro video: opens its device (where a refusal is the one line the
// game prints), then plays every picture, scaled to a small window.
Outcome playAsIntro(const fs::path& dir, const std::string& path) {
    static const auto audio = plat::sdl::openAudio();
    return inChild(dir, [&] {
        Outcome o;
        auto device = plat::sdl::openMediaDevice(audio, plat::DeviceType::AVIVideo, path, &o.error);
        o.opened = device != nullptr;
        if (!device) return o;
        auto reader = plat::openVideoReader(path, &o.error);
        if (!reader) return o;
        std::vector<std::uint32_t> px;
        double ms = 0;
        while (reader->next(px, 64, 48, &ms) && o.pictures < 1000) ++o.pictures;
        o.broken = reader->broken();
        return o;
    });
}

constexpr long kBoundKb = 16 * 1024;

struct Case {
    const char* name;
    Bytes file;
    const char* refusal;  // a part of the line that refuses the video; null when it plays
    int pictures;         // how many it shows when it plays
    bool broken;          // and whether it then says the rest is damaged
};
Case refused(const char* name, Bytes file, const char* why) { return {name, std::move(file), why, 0, false}; }
Case plays(const char* name, Bytes file, int pictures, bool broken) {
    return {name, std::move(file), nullptr, pictures, broken};
}

void check(const Case& c, const Outcome& o, const std::string& path) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(o.signal, 0) << "the child ended on a signal; stderr: " << o.stderrText;
    EXPECT_EQ(o.stderrText, "") << "only the game's own line, printed by its caller";
    if (!kSanitized) {
        EXPECT_GE(o.growthKb, 0) << "no peak memory to read";
        EXPECT_LT(o.growthKb, kBoundKb) << "peak memory grew by that many kB";
    }
    if (c.refusal) {
        EXPECT_FALSE(o.opened) << "it plays";
        EXPECT_NE(o.error.find(c.refusal), std::string::npos) << o.error;
        EXPECT_NE(o.error.find(path), std::string::npos) << "the line names the file: " << o.error;
        EXPECT_EQ(o.error.find('\n'), std::string::npos) << "one line: " << o.error;
        return;
    }
    EXPECT_TRUE(o.opened) << o.error;
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.pictures, c.pictures);
    EXPECT_EQ(o.broken, c.broken);
}

TEST(DamagedVideos, AreRefusedBeforeAnythingIsAllocatedOrPlayAsFarAsTheyGo) {
    if (!plat::ff::load()) GTEST_SKIP() << "no FFmpeg: no reader for the videos the game's own refuses";
    TempDir dir;
    Avi noPictures = sized(plat::kMaxVideoSide, plat::kMaxVideoPixels / plat::kMaxVideoSide);
    noPictures.pictures = {Bytes{1, 0, 1, 1, 8, 16, 16}};  // the header of a whole picture, and nothing
    Avi allFrames;
    allFrames.frames = allFrames.length = plat::kMaxVideoFrames;
    Avi manyFrames;
    manyFrames.frames = plat::kMaxVideoFrames + 1;
    Avi longStream;
    longStream.length = 0xFFFFFFFFu;
    Avi bigMain;
    bigMain.width = bigMain.height = 8192;
    Avi shortFormat;
    shortFormat.formatBytes = 12;         // the picture's size, and no more
    Avi otherCodec = sized(24, 1310720);  // only FFmpeg reads this codec
    otherCodec.codec = "DIB ";
    const Case cases[] = {
        refused("intro-huge-chunk.avi", fixture("intro-huge-chunk.avi"),
                "its first picture runs past the end of the file"),
        refused("intro-huge-picture.avi", fixture("intro-huge-picture.avi"), "pictures of 24 x 1310720"),
        // A file cut off keeps the sizes its writer meant to fill.
        plays("the RIFF size past the end", aviFile({}).lie("RIFF", 0xFFFFFFF0u).bytes(), 3, false),
        plays("the picture list's size past the end", aviFile({}).lie("movi", 0xFFFFFF00u).bytes(), 3, false),
        plays("a later picture's size past the end", aviFile({}).lie("picture 1", 0xFFFFF000u).bytes(), 1, true),
        refused("all three", aviFile({}).lie("RIFF", ~0u).lie("movi", ~0u).lie("picture 0", 0xFFFFF000u).bytes(),
                "its first picture runs past the end of the file"),
        refused("the header list past the end", aviFile({}).lie("hdrl", 0xFFFFFF00u).bytes(),
                "its header list runs past the end of the file"),
        refused("the main header past its list", aviFile({}).lie("avih", 0x10000u).bytes(), "past the end of its list"),
        refused("the stream list past its list", aviFile({}).lie("strl", 0x7FFFFFFFu).bytes(),
                "past the end of its list"),
        refused("the stream format past its list", aviFile({}).lie("strf", 0x7FFFFFFFu).bytes(),
                "past the end of its list"),
        refused("the stream format cut short", aviFile(shortFormat).bytes(), "a video stream with no format"),
        refused("one side past 4096", aviFile(sized(4097, 16)).bytes(), "pictures of 4097 x 16"),
        refused("the other side past 4096", aviFile(sized(16, 4097)).bytes(), "pictures of 16 x 4097"),
        refused("3584 x 65300", aviFile(sized(3584, 65300)).bytes(), "pictures of 3584 x 65300"),
        refused("8192 x 8192", aviFile(sized(8192, 8192)).bytes(), "pictures of 8192 x 8192"),
        refused("8192 x 8192 top-down", aviFile(sized(8192, -8192)).bytes(), "pictures of 8192 x 8192"),
        refused("the lowest height there is", aviFile(sized(16, INT32_MIN)).bytes(), "pictures of 16 x 2147483648"),
        refused("no width", aviFile(sized(0, 16)).bytes(), "pictures of 0 x 16"),
        refused("each side fits, not both", aviFile(sized(4096, 4096)).bytes(), "pictures of 4096 x 4096"),
        refused("the main header's picture past the limits", aviFile(bigMain).bytes(), "pictures of 8192 x 8192"),
        plays("the largest pictures, none there", aviFile(noPictures).bytes(), 0, true),
        plays("the most pictures the game plays", aviFile(allFrames).bytes(), 3, false),
        refused("one picture more", aviFile(manyFrames).bytes(), "a video of 216001 pictures"),
        refused("a stream of 4294967295 pictures", aviFile(longStream).bytes(), "a video of 4294967295 pictures"),
        refused("a codec only FFmpeg reads, pictures too large", aviFile(otherCodec).bytes(),
                "pictures of 24 x 1310720"),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = dir.write("intro" + std::to_string(i) + ".avi", cases[i].file);
        check(cases[i], playAsIntro(dir.path(), path), path);
    }
}

// A FIFO would hold an ordinary open until some writer came; the readers neither wait for one nor
// read a device or a directory.
TEST(DamagedVideos, NoReaderWaitsForAFifoOrReadsADevice) {
    TempDir dir;
    const std::string fifo = (dir.path() / "intro.avi").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {fifo, "not a regular file"}, {"/dev/zero", "not a regular file"}, {dir.path().string(), "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome o = inChild(dir.path(), [&] {
            ::alarm(20);  // a reader that waits ends here, on SIGALRM
            Outcome r;
            std::string why;
            r.opened = plat::videoFileFit(c.path, &why);
            r.pictures = plat::openVideoReader(c.path, &r.error) != nullptr;
            r.error += "|" + why;
            return r;
        });
        ASSERT_EQ(o.signal, 0) << "a reader waited on it";
        EXPECT_FALSE(o.opened);
        EXPECT_EQ(o.pictures, 0);
        EXPECT_NE(o.error.find(std::string("cannot open ") + c.path + ": " + c.why + "|cannot open "),
                  std::string::npos)
            << o.error;
    }
}

// The guard reads an AVI's headers; for other containers FFmpeg's own limits must hold: a picture
// past them is never allocated, however large the stream says it is. Here FFmpeg gets an AVI it
// would otherwise decode at 24 x 1310720, with the game's guard left out.
TEST(DamagedVideos, FfmpegItselfAllocatesNoPicturePastTheLimits) {
    if (!plat::ff::load()) GTEST_SKIP() << "no FFmpeg";
    TempDir dir;
    const std::string path = dir.write("huge.avi", fixture("intro-huge-picture.avi"));
    const Outcome probed = inChild(dir.path(), [&] {
        Outcome o;
        plat::ff::FormatContext input;
        o.opened = input.open(path, &o.error);
        return o;
    });
    const Outcome decoded = inChild(dir.path(), [&] {
        Outcome o;
        auto reader = plat::openFfmpegReader(path, &o.error);
        o.opened = reader != nullptr;
        std::vector<std::uint32_t> px;
        double ms = 0;
        while (reader && reader->next(px, 64, 48, &ms) && o.pictures < 1000) ++o.pictures;
        return o;
    });
    for (const Outcome* o : {&probed, &decoded}) {
        ASSERT_EQ(o->signal, 0) << o->stderrText;
        if (!kSanitized) {
            EXPECT_LT(o->growthKb, 4 * kBoundKb) << "peak memory grew by that many kB";
        }
        EXPECT_EQ(o->pictures, 0);
    }
}

}  // namespace
