// The SDL backend's sound devices, on the dummy audio driver.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "harness.h"
#include "platform/sdl_media.h"
#include "platform/sound_api.h"
#include "platform/tune_render.h"
#include "tune_files.h"

namespace {

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(SdlSound, MusicThatCannotBeRenderedIsReportedOnceNotEveryRound) {
    ::testing::internal::CaptureStderr();
    const auto audio = plat::sdl::openAudio();
    const std::string opening = ::testing::internal::GetCapturedStderr();
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr) || count(opening, "music is off") > 0)
        GTEST_SKIP() << "no music on this machine: " << opening;
    const TuneDir dir;
    std::string error;
    // Our reader takes its length; FluidSynth cannot play it.
    const auto tune = plat::sdl::openMediaDevice(audio, plat::DeviceType::Sequencer, dir.smpteTune(), &error);
    ASSERT_NE(tune, nullptr) << error;
    EXPECT_EQ(tune->durationMs(), 2500);
    ::testing::internal::CaptureStderr();
    plat::sdl::awaitTuneRendering(*tune);
    for (int round = 0; round < 5; ++round) {
        tune->start(0);
        plat::sdl::settleAudio(*audio);
        tune->halt();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "music is off"), 1) << err;
    EXPECT_EQ(count(err, "\n"), 1) << err;
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// The tune device on a short tune of its own, its channel's ends counted.
class TuneDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ::testing::internal::CaptureStderr();
        audio_ = plat::sdl::openAudio();
        const std::string opening = ::testing::internal::GetCapturedStderr();
        if (!Mix_QuerySpec(nullptr, nullptr, nullptr) || count(opening, "music is off") > 0)
            GTEST_SKIP() << "no music on this machine: " << opening;
        std::string error;
        tune_ = plat::sdl::openMediaDevice(audio_, plat::DeviceType::Sequencer, dir_.shortTune(), &error);
        ASSERT_NE(tune_, nullptr) << error;
        ended = 0;
        Mix_ChannelFinished(countEnd);
    }
    void TearDown() override {
        Mix_ChannelFinished(nullptr);
        tune_.reset();
        audio_.reset();
    }
    void rendered() { plat::sdl::awaitTuneRendering(*tune_); }

    static void countEnd(int) { ++ended; }
    static inline std::atomic<int> ended{0};  // halted or run out, on any channel
    TuneDir dir_;
    std::shared_ptr<plat::sdl::AudioSession> audio_;
    std::unique_ptr<plat::MediaDevice> tune_;
};

TEST_F(TuneDevice, ARoundThatEndedCarriesOnOnlyWhenStartedAgainAtOnce) {
    rendered();
    struct Case {
        int fromMs;  // where the round began
        bool again;
    };
    for (const Case c : {Case{0, true}, Case{0, false}, Case{400, true}}) {
        SCOPED_TRACE(std::to_string(c.fromMs) + (c.again ? " started again" : " left alone"));
        tune_->start(c.fromMs);
        ended = 0;
        // The clock reaches the end; the channel is in its next round.
        SDL_Delay(static_cast<Uint32>(TuneDir::kShortTuneMs - c.fromMs));
        tune_->halt();
        if (c.again) tune_->start(0);
        plat::sdl::settleAudio(*audio_);
        EXPECT_EQ(Mix_Playing(-1), c.again ? 1 : 0);
        EXPECT_EQ(ended, c.again ? 0 : 1) << "the channel was restarted or not stopped";
    }
}

TEST_F(TuneDevice, AStartNearThePauseResumesAndOneElsewhereRestarts) {
    rendered();
    struct Case {
        int fromMs;
        bool resumes;
    };
    for (const Case c : {Case{1, true}, Case{400, false}}) {
        SCOPED_TRACE(c.fromMs);
        tune_->start(0);
        ended = 0;
        tune_->halt();
        ASSERT_EQ(Mix_Paused(-1), 1);
        tune_->start(c.fromMs);
        EXPECT_EQ(Mix_Paused(-1), 0);
        EXPECT_EQ(ended > 0, !c.resumes);
        tune_->halt();
    }
}

// The tune's volume follows the player's at once, a tune playing, paused or started later.
TEST_F(TuneDevice, TheMusicVolumeHoldsForThePlayingTuneAndEveryStartAfter) {
    rendered();
    auto playingVolume = [] {
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c)) return Mix_Volume(c, -1);
        return -1;
    };
    tune_->start(0);
    EXPECT_EQ(playingVolume(), MIX_MAX_VOLUME);
    plat::sdl::setVolume(*audio_, plat::Volume::Music, 30);
    EXPECT_EQ(playingVolume(), MIX_MAX_VOLUME * 30 / 100);
    tune_->halt();
    plat::sdl::setVolume(*audio_, plat::Volume::Music, 0);
    tune_->start(1);  // resumed
    EXPECT_EQ(playingVolume(), 0);
    tune_->halt();
    tune_->start(400);  // started again elsewhere
    EXPECT_EQ(playingVolume(), 0);
    // The effects' volume is not the tune's.
    plat::sdl::setVolume(*audio_, plat::Volume::Effects, 70);
    EXPECT_EQ(playingVolume(), 0);
    tune_->halt();
    plat::sdl::setVolume(*audio_, plat::Volume::Music, 100);
}

// The game starts the music and then blocks in the intro video: the tune must come in by itself.
TEST_F(TuneDevice, AStartBeforeTheRenderIsDoneComesInOnceItIs) {
    tune_->start(0);
    rendered();
    EXPECT_EQ(Mix_Playing(-1), 1);
    tune_->halt();
    EXPECT_EQ(Mix_Paused(-1), 1) << "the device did not take the running channel over";
}

TEST_F(TuneDevice, AHaltBeforeTheRenderIsDoneCancelsTheStart) {
    tune_->start(0);
    tune_->halt();
    rendered();
    plat::sdl::settleAudio(*audio_);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(TuneDevice, GoingAwayDuringTheRenderSaysNothing) {
    ::testing::internal::CaptureStderr();
    tune_->start(0);
    tune_.reset();  // the render is still running: it is cancelled and joined
    audio_.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace

namespace {

// With smooth motion a sound effect is heard when the picture reaches what was hit, after the
// frame that cued it: the channel plays the sound behind exactly that much silence.
TEST(SdlSound, AnEffectWaitsTheDelayItIsGivenInSilence) {
    const auto audio = plat::sdl::openAudio();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels) || SDL_AUDIO_BITSIZE(format) != 16)
        GTEST_SKIP() << "no 16-bit sound device";
    const std::string wav = (testDataDir() / "Sounds" / "wall.wav").string();
    Mix_Chunk* plain = Mix_LoadWAV(wav.c_str());
    ASSERT_NE(plain, nullptr);
    std::string error;
    const auto wall = plat::sdl::openMediaDevice(audio, plat::DeviceType::WaveAudio, wav, &error);
    ASSERT_NE(wall, nullptr) << error;
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    for (const int delayMs : {0, 34, 200}) {
        SCOPED_TRACE(delayMs);
        plat::sdl::setEffectDelay(*audio, delayMs);
        wall->start(0);
        Mix_Chunk* playing = nullptr;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c)) playing = Mix_GetChunk(c);
        ASSERT_NE(playing, nullptr);
        const std::size_t lead = static_cast<std::size_t>(delayMs) * static_cast<std::size_t>(rate) / 1000 * frameBytes;
        ASSERT_EQ(playing->alen, lead + plain->alen);
        EXPECT_TRUE(std::all_of(playing->abuf, playing->abuf + lead, [](Uint8 b) { return b == 0; }));
        EXPECT_EQ(std::memcmp(playing->abuf + lead, plain->abuf, plain->alen), 0);
        Mix_HaltChannel(-1);
    }
    plat::sdl::setEffectDelay(*audio, 0);
    // Each sound starts at the effects' volume, the music's having no part in it.
    for (const int percent : {100, 40, 0}) {
        SCOPED_TRACE(percent);
        plat::sdl::setVolume(*audio, plat::Volume::Effects, percent);
        plat::sdl::setVolume(*audio, plat::Volume::Music, 50);
        wall->start(0);
        int volume = -1;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c)) volume = Mix_Volume(c, -1);
        EXPECT_EQ(volume, MIX_MAX_VOLUME * percent / 100);
        Mix_HaltChannel(-1);
    }
    plat::sdl::setVolume(*audio, plat::Volume::Effects, 100);
    plat::sdl::setVolume(*audio, plat::Volume::Music, 100);
    Mix_FreeChunk(plain);
}

}  // namespace

// Loads SDL_mixer and FluidSynth afresh, with the given libraries in their place, until it ends.
class SoundLibrariesReplaced {
public:
    SoundLibrariesReplaced(const std::string& mixer, const std::string& synth) {
        plat::snd::resetForTesting(mixer, synth);
    }
    ~SoundLibrariesReplaced() { plat::snd::resetForTesting(); }
    SoundLibrariesReplaced(const SoundLibrariesReplaced&) = delete;
    SoundLibrariesReplaced& operator=(const SoundLibrariesReplaced&) = delete;
};

// The sound libraries are opened with the first sound; a machine without them (or with a
// library of that name that is something else) plays silently, said once, and a sound file still
// opens with its length.
TEST(WithoutSoundLibraries, TheGamePlaysSilentlyAndSaysWhyOnce) {
    const struct {
        const char* mixer;
        const char* synth;
        const char* line;  // what opening the sound says, or nothing
        const char* renderError;
    } cases[] = {
        {"libzorblix-no-such-library.so.1", "", "zorblix: no sound mixer (", nullptr},
        {"libz.so.1", "", "zorblix: no sound mixer (", nullptr},
        {"", "libzorblix-no-such-library.so.1", nullptr, "no FluidSynth ("},
        {"", "libz.so.1", nullptr, "no FluidSynth ("},
    };
    const TuneDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mixer) + " " + c.synth);
        const SoundLibrariesReplaced replaced(c.mixer, c.synth);
        ::testing::internal::CaptureStderr();
        {
            const auto audio = plat::sdl::openAudio();
            std::string error;
            const auto wave = plat::sdl::openMediaDevice(audio, plat::DeviceType::WaveAudio,
                                                         (testDataDir() / "Sounds" / "wall.wav").string(), &error);
            ASSERT_NE(wave, nullptr) << error;
            EXPECT_GT(wave->durationMs(), 0);
            wave->start(0);
            plat::sdl::settleAudio(*audio);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.line) {
            EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
            EXPECT_NE(err.find("; playing without sound\n"), std::string::npos) << err;
            EXPECT_EQ(count(err, "\n"), 1) << err;
        } else {
            EXPECT_EQ(count(err, "no sound mixer"), 0) << err;
        }
        if (c.renderError) {
            plat::RenderedTune tune;
            std::string why;
            EXPECT_FALSE(
                plat::renderTune(dir.shortTune(), "/usr/share/sounds/sf2/TimGM6mb.sf2", 44100, 1000, &tune, &why));
            EXPECT_EQ(why.rfind(c.renderError, 0), 0u) << why;
            EXPECT_TRUE(tune.frames.empty());
        }
    }
}
