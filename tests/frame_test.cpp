// The frame tick's shell: sound cues, the music loop, the timers and the two effect endings.
#include <gtest/gtest.h>

#include "bonuses/effects.h"
#include "core/sound_cues.h"
#include "harness.h"
#include "playfield/level.h"

namespace {

using plat::MediaEvent;

std::vector<MediaEvent> eventsSince(Harness& h, size_t from) {
    return std::vector<MediaEvent>(h.media().begin() + static_cast<long>(from), h.media().end());
}

TEST(SoundCues, StopTheShortSoundsInOrderThenPlayOnlyWhenSoundIsOn) {
    Harness h;
    h.start();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        gs.soundOn = on;
        const size_t from = h.media().size();
        playCue(Cue::Bonus);
        std::vector<MediaEvent> want = {{"brick1Player", "stop", 0},
                                        {"brick2Player", "stop", 0},
                                        {"brick3Player", "stop", 0},
                                        {"paddlePlayer", "stop", 0},
                                        {"wallPlayer", "stop", 0}};
        if (on) want.push_back({"bonusPlayer", "play", 0});
        EXPECT_EQ(eventsSince(h, from), want);
        h.advance(5000);  // let it finish
    }
}

TEST(SoundCues, BrickSoundByKind) {
    Harness h;
    h.start();
    const std::pair<int, const char*> cases[] = {
        {1, "brick1Player"}, {2, "brick1Player"}, {3, "brick2Player"}, {8, "brick2Player"}, {9, "brick3Player"}};
    for (auto [kind, name] : cases) EXPECT_EQ(playerOf(brickCue(kind)).name(), name) << kind;
}

TEST(SoundCues, AStoppedSoundResumesAFinishedOneStartsAgain) {
    Harness h;
    h.start();
    auto& wall = h.form().wallPlayer;
    const int len = wall.durationMs();
    ASSERT_GT(len, 20);
    playCue(Cue::Wall);
    h.advance(static_cast<std::uint64_t>(len / 2));
    playCue(Cue::Paddle);  // cuts the wall sound part-way
    EXPECT_FALSE(wall.playing());
    const size_t from = h.media().size();
    playCue(Cue::Wall);
    auto ev = eventsSince(h, from);
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back(), (MediaEvent{"wallPlayer", "play", len / 2}));
    h.advance(static_cast<std::uint64_t>(len));  // runs to its end
    EXPECT_FALSE(wall.playing());
    playCue(Cue::Wall);
    EXPECT_EQ(h.media().back(), (MediaEvent{"wallPlayer", "play", 0}));
}

TEST(Music, RestartsAtItsEndWhileMusicIsOn) {
    Harness h;
    h.start();
    auto& music = h.form().musicPlayer;
    const int len = music.durationMs();
    ASSERT_GT(len, 10000);
    h.form().testTimer.setEnabled(false);  // keep the start-up test out of this
    h.advance(static_cast<std::uint64_t>(len) + 1);
    EXPECT_TRUE(music.playing());
    EXPECT_EQ(h.media().back(), (MediaEvent{"musicPlayer", "play", 0}));
    EXPECT_EQ(music.positionMs(), 1);
}

TEST(Music, StaysSilentAfterItsEndWhenMusicIsOff) {
    Harness h;
    h.start();
    h.form().testTimer.setEnabled(false);
    gs.musicOn = false;
    auto& music = h.form().musicPlayer;
    h.advance(static_cast<std::uint64_t>(music.durationMs()) + 5000);
    EXPECT_FALSE(music.playing());
    EXPECT_EQ(h.media().back().action, "notify");
}

TEST(Music, StopThenSwitchOffIsSeenAsOff) {
    Harness h;
    h.start();
    h.form().testTimer.setEnabled(false);
    auto& music = h.form().musicPlayer;
    music.stop();
    gs.musicOn = false;  // the notice of the stop arrives after this handler
    h.advance(10);
    EXPECT_FALSE(music.playing());
    gs.musicOn = true;
    music.play();  // resumes where it stopped
    EXPECT_TRUE(music.playing());
    EXPECT_EQ(h.media().back().action, "play");
}

TEST(Timers, EnablingARunningTimerChangesNothingOffAndOnRestarts) {
    Harness h;
    h.start();
    h.form().testTimer.setEnabled(false);
    int ticks = 0;
    plat::Timer t;
    t.setInterval(1000);
    t.onTimer = [&] { ++ticks; };
    t.setEnabled(true);
    h.advance(600);
    t.setEnabled(true);  // already running: keeps its schedule
    h.advance(400);
    EXPECT_EQ(ticks, 1);
    h.advance(600);
    t.setEnabled(false);
    t.setEnabled(true);  // counts a full interval from now
    h.advance(999);
    EXPECT_EQ(ticks, 1);
    h.advance(1);
    EXPECT_EQ(ticks, 2);
}

TEST(Timers, ALateTickIsDeliveredOnceNotPiledUp) {
    Harness h;
    h.start();
    h.form().testTimer.setEnabled(false);
    int ticks = 0;
    plat::Timer t;
    t.setInterval(50);
    t.onTimer = [&] {
        ++ticks;
        if (ticks == 1) h.backend().setTicks(h.backend().ticks() + 500);  // a handler that overran ten beats
    };
    t.setEnabled(true);
    h.advance(50);
    EXPECT_EQ(ticks, 2);  // the first, then the overdue one once
    h.advance(0);
    EXPECT_EQ(ticks, 2);  // the other missed beats are not delivered in a burst
    h.advance(49);
    EXPECT_EQ(ticks, 2);
    h.advance(1);
    EXPECT_EQ(ticks, 3);  // and the beat goes on from the late one
}

TEST(EffectTimers, ResetBall6OnlyUndoesKindSix) {
    Harness h;
    h.start();
    for (auto [before, after] : {std::pair{6, 1}, std::pair{4, 4}, std::pair{1, 1}}) {
        gs.ballKind = before;
        h.form().ball6Timer.setEnabled(true);
        resetBall6();
        EXPECT_EQ(gs.ballKind, after);
        EXPECT_FALSE(h.form().ball6Timer.enabled());
    }
}

TEST(EffectTimers, RebuildScreenErasesTheMissileAndRedrawsTheBricks) {
    Harness h;
    h.start();
    h.form().testTimer.setEnabled(false);
    auto& cell = gs.levelData;
    cell.brickKind[2][3] = 4;
    cell.brickHits[2][3] = 1;
    cell.brickKind[5][1] = 9;  // unbreakable: drawn, not counted
    const auto& bg = gs.backgroundBitmap[1];
    h.canvas().draw(0, 0, bg);
    // A missile in flight, drawn as a solid block.
    gs.missileKind = 1;
    gs.missileX = 300;
    gs.missileY = 500;
    h.canvas().fillRect(plat::Rect{300, 500, 300 + gs.missileBitmap[1].width() / 4, 500 + gs.missileBitmap[1].height()},
                        plat::rgb(255, 0, 0));
    h.form().invisibleTimer.setEnabled(true);
    h.advance(10000);  // the invisible period ends
    EXPECT_FALSE(h.form().invisibleTimer.enabled());
    EXPECT_EQ(gs.missileY, 0);
    EXPECT_EQ(h.pixel(301, 501), bg.pixel(301, 501));
    EXPECT_EQ(gs.bricksLeft, 1);
    const int cw = gs.H / 12, ch = gs.H / 24;
    EXPECT_EQ(h.pixel(2 * cw + 5, 3 * ch + 5), gs.brickBitmap[4].pixel(5, 5));
    EXPECT_EQ(h.pixel(5 * cw + 5, 1 * ch + 5), gs.brickBitmap[9].pixel(5, 5));
}

TEST(FrameTick, OnlyTheDemoLaunchesMissilesByItself) {
    Harness h;
    h.start();
    gs.paddleKind = 5;
    gs.paddleX = 200;
    h.form().updateScreen();
    EXPECT_EQ(gs.missileY, 0);  // in play the player fires
    gs.demoMode = true;
    gs.soundOn = true;
    const size_t from = h.media().size();
    h.form().updateScreen();
    EXPECT_EQ(gs.missileY, gs.paddleY - gs.missileSpeed);  // launched, then its first climb
    EXPECT_EQ(gs.missileKind, 2);
    EXPECT_EQ(gs.missileX, (gs.paddleBitmap[4].width() - gs.missileBitmap[1].width() / 4) / 2 + 200);
    EXPECT_EQ(eventsSince(h, from).back(), (MediaEvent{"missilePlayer", "play", 0}));
    // One at a time: no second launch while it flies.
    gs.missileY = 123;
    const size_t before = h.media().size();
    h.form().updateScreen();
    EXPECT_EQ(gs.missileY, 123 - gs.missileSpeed);  // flies on, not launched again from the paddle
    for (size_t i = before; i < h.media().size(); ++i) EXPECT_NE(h.media()[i].player, "missilePlayer");
}

}  // namespace
