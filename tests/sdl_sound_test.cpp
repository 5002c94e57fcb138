// The SDL backend's sound devices, on the dummy audio driver.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "platform/sdl_media.h"

namespace {

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(SdlSound, MusicThatCannotStartIsReportedOnceNotEveryRound) {
    ::testing::internal::CaptureStderr();
    const auto audio = plat::sdl::openAudio();
    const std::string opening = ::testing::internal::GetCapturedStderr();
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr) || count(opening, "music is off") > 0)
        GTEST_SKIP() << "no music on this machine: " << opening;
    std::string error;
    const auto tune = plat::sdl::openMediaDevice(audio, plat::DeviceType::Sequencer,
                                                 (testDataDir() / "Sounds" / "Groovtun.mid").string(), &error);
    ASSERT_NE(tune, nullptr) << error;
    Mix_CloseAudio();  // from here on every start of the music fails
    ::testing::internal::CaptureStderr();
    for (int round = 0; round < 5; ++round) {
        tune->start(0);
        tune->halt();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0);  // back for the session to close
    EXPECT_EQ(count(err, "cannot play music"), 1) << err;
}

}  // namespace
