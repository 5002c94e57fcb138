// Rendering the tune to samples with libfluidsynth, with no audio device involved.
#include "platform/tune_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/media_length.h"
#include "tune_files.h"

namespace {

// The result is 0 for an empty vector. Widening to int first gives std::max two ints and lets
// -32768 count as 32768, which 16 bits cannot hold.
int peak(const std::vector<std::int16_t>& samples) {
    int p = 0;
    for (std::int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(TuneRender, RendersExactlyTheTunesLengthAndFailsCleanly) {
    const std::string font = installedSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    const TuneDir dir;
    const std::string groove = (testDataDir() / "Sounds" / "Groovtun.mid").string();
    const std::string shortTune = dir.shortTune();
    const std::string notMidi = dir.write("notes.mid", {'h', 'e', 'l', 'l', 'o'});
    // The length is read from the file, so the sample count expected below follows the tune. A
    // length of zero would make the first case expect an empty render.
    const int grooveMs = plat::loopableTuneMs(groove, nullptr);
    ASSERT_GT(grooveMs, 0);
    struct Case {
        const char* name;
        std::string midi, font;
        int rate, ms;
        bool ok;
    };
    // Each failing row swaps out only the font or the tune. The missing tune is the path of a file
    // that was written, with a suffix added, so its directory does exist.
    const Case cases[] = {
        {"the game's tune", groove, font, 44100, grooveMs, true},
        {"a short tune at 48 kHz", shortTune, font, 48000, TuneDir::kShortTuneMs, true},
        {"a short tune at 22.05 kHz", shortTune, font, 22050, TuneDir::kShortTuneMs, true},
        {"no such font", shortTune, "/nonexistent/font.sf2", 44100, TuneDir::kShortTuneMs, false},
        {"a font that is a MIDI file", shortTune, shortTune, 44100, TuneDir::kShortTuneMs, false},
        {"no such tune", dir.write("x", {}) + ".missing", font, 44100, TuneDir::kShortTuneMs, false},
        {"a tune that is not MIDI", notMidi, font, 44100, TuneDir::kShortTuneMs, false},
        {"a tune timed in SMPTE frames", dir.smpteTune(), font, 44100, 2500, false},
        {"a tune that became a FIFO after its length was read", dir.fifo("late.mid"), font, 44100,
         TuneDir::kShortTuneMs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::RenderedTune tune;
        std::string error;
        const bool ok = plat::renderTune(c.midi, c.font, c.rate, c.ms, &tune, &error);
        // A mismatch ends the test here, because the checks below read a tune that a failed render
        // has not made.
        ASSERT_EQ(ok, c.ok) << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // The count is whole frames times two channels, rounded down before doubling: 10 ms at
        // 22050 Hz is 220 frames and 440 samples, where doubling first would give 441. The casts
        // matter because at 44100 Hz an int product overflows after about 48 seconds.
        EXPECT_EQ(tune.frames.size(), static_cast<size_t>(c.ms) * static_cast<size_t>(c.rate) / 1000 * 2);
        EXPECT_GT(peak(tune.frames), 1000) << "hardly a sound";
        // The tunes end on a sounding note, whose release rings on past the end.
        EXPECT_GT(peak(tune.ringOut), 0);
        // The ring-out must hold whole left and right pairs, or adding it to the start would swap
        // the channels.
        EXPECT_EQ(tune.ringOut.size() % 2, 0u);
    }
}

TEST(TuneRender, ACancelledRenderStopsWithNothing) {
    const std::string font = installedSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    // The flag is set before the call, so the result does not hang on how fast the render runs.
    const std::atomic<bool> cancel{true};
    plat::RenderedTune tune;
    std::string error;
    EXPECT_FALSE(plat::renderTune((testDataDir() / "Sounds" / "Groovtun.mid").string(), font, 44100, 60000, &tune,
                                  &error, &cancel));
    EXPECT_TRUE(tune.frames.empty());
}

// A tune short enough to be played can still be too much to hold at a high rate or in many
// channels; it is refused before a single sample is made, with the reason.
TEST(TuneRender, ATuneBeyondTheMemoryBudgetIsRefusedBeforeRendering) {
    struct Case {
        int rate, ms, channels;
        bool fits;
    };
    // What counts is rate times seconds times channels: 44100 x 300 x 2 is 26,460,000 samples and
    // fits, 44100 x 420 x 2 is 37,044,000 and does not. The rows pin the limit only to somewhere
    // between those two.
    const Case cases[] = {
        {44100, 5 * 60 * 1000, 2, true},         {44100, 7 * 60 * 1000, 2, false}, {22050, 10 * 60 * 1000, 1, true},
        {48000, 3 * 60 * 1000, 2, true},         {48000, 3 * 60 * 1000, 6, false}, {96000, 5 * 60 * 1000, 2, false},
        {44100, plat::kLongestTuneMs, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.ms / 1000 << " s, " << c.channels << " channels");
        const std::string why = plat::tuneTooLong(c.rate, c.ms, c.channels);
        EXPECT_EQ(why.empty(), c.fits) << why;
        if (c.fits) continue;
        plat::RenderedTune tune;
        std::string error;
        // renderTune must refuse by itself, with the length as its reason. There is no skip for a
        // missing font here, so that reason has to come first even when the font path is empty.
        EXPECT_FALSE(plat::renderTune((testDataDir() / "Sounds" / "Groovtun.mid").string(), installedSoundFont(),
                                      c.rate, c.ms, &tune, &error, nullptr, c.channels));
        EXPECT_NE(error.find("the tune lasts"), std::string::npos) << error;
        EXPECT_TRUE(tune.frames.empty());
    }
}

TEST(TuneRender, RingOutIsAddedIntoTheStartClippedAndWrapped) {
    std::vector<std::int16_t> frames = {30000, -30000, 100, 0};
    // The first sample goes 30000 + 10000, held at 32767, and the wrapped 1 leaves it there. The
    // second goes to -40000, held at -32768, then the wrapped 2 makes it -32766. Clipping
    // therefore happens at each addition; summing first would give -39998 and end at -32768.
    plat::foldRingOut(frames, {10000, -10000, 5, 7, 1, 2});
    // 16-bit limits hold; a ring-out longer than the round wraps to its start again.
    EXPECT_EQ(frames, (std::vector<std::int16_t>{32767, -32766, 105, 7}));
}

}  // namespace
