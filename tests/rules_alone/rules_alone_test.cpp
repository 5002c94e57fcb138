// The rules with no platform backend at all: a game on a window of plain parts, steered by the
// rules' own autopilot, on a backend that neither shows, sounds nor keeps time. This program
// links the rules, core and the backend-free platform base only; CMake checks that it needs no
// SDL, FFmpeg or X library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "core/game_state.h"
#include "core/play_setup.h"
#include "core/system.h"
#include "core/window_parts.h"
#include "game_trace.h"
#include "platform/app.h"
#include "platform/paths.h"
#include "platform/rng.h"
#include "playfield/balls.h"
#include "playfield/level.h"
#include "playfield/level_end.h"
#include "playfield/paddle.h"

namespace {

std::vector<std::string> g_messages;
int g_upwardCalls = 0;

class NoBackend : public plat::Backend {
public:
    std::uint64_t ticks() override { return 0; }
    double now() override { return 0; }
    plat::Size desktopSize() override { return {640, 480}; }
    void messageBox(const std::string&, const std::string& text) override { g_messages.push_back(text); }
    void formChanged(plat::Form&) override {}
    void formDestroyed(plat::Form&) override {}
    void present() override {}
    void waitEvents(std::uint64_t) override {}
    std::unique_ptr<plat::MediaDevice> openMedia(plat::DeviceType, const std::string&, std::string* error) override {
        *error = "no media here";
        return nullptr;
    }
    void playVideo(plat::MediaDevice&, plat::Form*, plat::Rect) override {}
};

// The parts a game window has, and nothing of the window's own behaviour.
struct BareWindow : plat::Form {
    plat::Image Image{*this};
    plat::Timer gameTimer, demoTimer, testTimer, invisibleTimer, ball6Timer;
    plat::MediaPlayer musicPlayer{"musicPlayer"}, wallPlayer{"wallPlayer"}, paddlePlayer{"paddlePlayer"},
        lostBallPlayer{"lostBallPlayer"}, brick1Player{"brick1Player"}, brick2Player{"brick2Player"},
        brick3Player{"brick3Player"}, bonusPlayer{"bonusPlayer"}, introPlayer{"introPlayer"},
        missilePlayer{"missilePlayer"}, missileHitPlayer{"missileHitPlayer"};
    WindowParts parts{*this,        Image,        gameTimer,   demoTimer,    testTimer,      invisibleTimer,
                      ball6Timer,   musicPlayer,  wallPlayer,  paddlePlayer, lostBallPlayer, brick1Player,
                      brick2Player, brick3Player, bonusPlayer, introPlayer,  missilePlayer,  missileHitPlayer};
    BareWindow() { publishParts(&parts); }
    ~BareWindow() override { withdrawParts(&parts); }
};

// A demo of level 1 at 640 x 480, as the title menu would start it, on the bare window.
class RulesAlone : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/zorblix-rules-alone-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        userDir_ = dir;
        g_messages.clear();
        g_upwardCalls = 0;
        resetGameState();
        plat::setDataDir(ZORBLIX_TEST_DATA_DIR);
        plat::setUserDir(userDir_);
        plat::setLevelsFile(std::string(ZORBLIX_TEST_DATA_DIR) + "/levels.dat");
        plat::setApp(std::make_unique<plat::Application>(std::make_unique<NoBackend>()));
        plat::app().recordMedia = true;
        window_ = std::make_unique<BareWindow>();
        const auto counted = [] { ++g_upwardCalls; };
        // A game of the title menu's: more than one level.
        const auto oneLevel = [] { return false; };
        upward() = UpwardCalls{counted, counted, counted, counted, counted, counted, oneLevel, counted};
    }
    void TearDown() override {
        window_.reset();
        plat::setApp(nullptr);
        plat::setLevelsFile("");
        resetGameState();
        std::filesystem::remove_all(userDir_);
    }

    void startDemo(std::uint32_t seed) {
        gs.W = 640, gs.H = 480, gs.scale = 102400 / 640;
        gs.graphicsDir = "graphics\\640x480\\";
        setPlayValues();
        namePictures();
        ASSERT_TRUE(loadPlayPictures()) << (g_messages.empty() ? "" : g_messages.front());
        ASSERT_TRUE(gs.scorePanelBitmap.loadFromFile(gs.scorePanelFile, nullptr));
        window_->Image.setImageSize(gs.W, gs.H);
        for (int k = 0; k <= 33; ++k) gs.letterTable[k] = 10 + k;
        gs.centreX = 9999, gs.fieldArea = 1, gs.panelArea = 0, gs.panelTextTop = 90;
        gs.fontBitmap = &gs.charsetBitmap;
        placePaddle();
        gs.ballKind = gs.drawnBallKind = 1;
        gs.level = gs.backgroundIndex = 1;
        gs.lives = 3;
        gs.demoMode = gs.ballLaunched = gs.soundOn = true;
        screen().draw(0, 0, gs.backgroundBitmap[1]);
        screen().draw(gs.H, 0, gs.scorePanelBitmap);
        plat::setRandSeed(seed);
        layBricks(true);
        addBall();
        parts().gameTimer.setEnabled(true);
    }

    // The frames of the game timer, as the game window runs them.
    static void play(int frames) {
        for (int n = 0; n < frames; ++n) {
            if (gs.paddleKind >= 4 && gs.paddleKind <= 6 && gs.missileY == 0) launchMissile();
            moveMissile();
            moveBalls();
            movePaddle();
            moveBonuses();
        }
    }

    // The picture and the state of play.
    static std::string fingerprint() { return std::to_string(pictureHash(screen())) + " " + playState(); }

    static int played(const std::string& player) {
        int n = 0;
        for (const auto& e : plat::app().mediaLog) n += e.player == player && e.action == "play";
        return n;
    }

private:
    std::string userDir_;
    std::unique_ptr<BareWindow> window_;
};

TEST_F(RulesAlone, TheAutopilotBreaksBricksAndScores) {
    startDemo(2024);
    const int bricksAtStart = gs.bricksLeft;
    ASSERT_GT(bricksAtStart, 0);
    const plat::Bitmap atStart = screen();
    play(3000);  // a minute of play at 50 frames a second
    EXPECT_LT(gs.bricksLeft, bricksAtStart);
    EXPECT_GT(scoreValue(), 0);
    EXPECT_GT(played("brick1Player") + played("brick2Player") + played("brick3Player"), 0);
    EXPECT_GT(played("paddlePlayer"), 0);
    EXPECT_GE(gs.ballCount, 1);
    // The rules drew on the window's picture: broken bricks are gone from it.
    int changed = 0;
    for (int i = 0; i < gs.H * gs.H / 2; ++i) changed += screen().data()[i] != atStart.data()[i];
    EXPECT_GT(changed, 1000);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(RulesAlone, OneSeedPlaysOneGame) {
    startDemo(7);
    play(1500);
    const std::string first = fingerprint();
    const auto log = plat::app().mediaLog;
    TearDown();
    SetUp();
    startDemo(7);
    play(1500);
    EXPECT_EQ(fingerprint(), first);
    EXPECT_EQ(plat::app().mediaLog, log);
}

}  // namespace
