// Recorded games: played back into a fresh game they end in the same state, hidden values and
// picture as when they were played; the record's file form reads back whole or not at all.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/run_record.h"
#include "frontend/game_start.h"
#include "frontend/keys.h"
#include "frontend/pause_dialog.h"
#include "frontend/replay.h"
#include "game_trace.h"
#include "harness.h"

namespace {

using plat::Key;
using plat::KeyPress;

LevelRecord levelOf(std::initializer_list<std::array<int, 3>> bricks) {  // col, row, kind
    LevelRecord r{};
    for (auto [c, row, k] : bricks) {
        r.brickKind[c][row] = k;
        r.brickHits[c][row] = 1;
        r.brickScore[c][row][7] = 5;
    }
    return r;
}

std::string levelsFile(const std::vector<LevelRecord>& levels) {
    return std::string(reinterpret_cast<const char*>(levels.data()), levels.size() * sizeof(LevelRecord));
}

// A game window on its title, the pause dialog made after it as the program does.
struct Game : Harness {
    std::unique_ptr<PauseDialog> f3;
    Game(std::uint32_t seed, const std::string& levels) {
        if (!levels.empty()) writeUserFile("levels.dat", levels);
        start(1024, 768, seed);
        f3 = std::make_unique<PauseDialog>();
        showMainWindow();
        finishStartupTest();
    }
    int frameMs() { return form().gameTimer.interval(); }
    void frames(int n) { advance(static_cast<std::uint64_t>(n * frameMs())); }
    // The mouse that puts the paddle's middle under the first ball, one frame at a time.
    // The mouse that puts the paddle under the first ball, a little off its middle and more so
    // as time goes (so the ball finds every brick), clicking now and then to launch and fire.
    void follow(int frameCount, int seed) {
        for (int i = 0; i < frameCount; ++i) {
            const int w = gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width();
            const int offset = ((i / 40 + seed) % 7 - 3) * w / 9;
            const int target = (gs.ballCount > 0 ? gs.ballX[1] : gs.H / 2) - w / 2 + offset;
            mouseMove(std::max(target, 0) * 4 / 3, 700);
            if (i % 97 == 0) click(std::max(target, 0) * 4 / 3, 700);
            frames(1);
        }
    }
    void key(Key k, char c = 0) { form().onKeyDown(KeyPress{k, c, false}); }
    void pressButton(plat::Button& b) {
        const plat::Rect r = b.formBounds();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        f3->mouseMove(x, y);
        f3->mouseDown(plat::MouseButton::Left, x, y);
        f3->mouseUp(plat::MouseButton::Left, x, y);
        application().processPending();
    }
};

// Everything of the rules a record could fail to bring back: the frame's line, every carried
// value, the brick field's records, the timers, and the picture.
std::string wholeState(Harness& h) {
    std::ostringstream s;
    s << playState() << " |";
    for (std::int32_t v : run::carriedState()) s << ' ' << v;
    const auto* w = reinterpret_cast<const std::uint8_t*>(&gs.levelData);
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < sizeof gs.levelData; ++i) hash = (hash ^ w[i]) * 1099511628211ull;
    s << " | level " << std::hex << hash << std::dec << " timers " << h.form().gameTimer.enabled()
      << h.form().invisibleTimer.enabled() << h.form().ball6Timer.enabled() << " picture " << std::hex
      << pictureHash(h.canvas());
    return s.str();
}

struct Played {
    run::Record record;
    std::string state;
};

Played playAndRecord(std::uint32_t seed, const std::string& levels, const std::function<void(Game&)>& script) {
    Game g(seed, levels);
    startGame();
    script(g);
    return Played{run::recorder().record(), wholeState(g)};
}

// Played back into a game on the title of another run (another seed, the shipped levels).
std::string playBack(const run::Record& r) {
    Game g(777, "");
    g.mouseMove(300, 300);
    g.advance(3000);
    screens().replace(Screen::Play);
    std::string why;
    EXPECT_TRUE(playWholeRecord(r, why)) << why;
    return wholeState(g);
}

int count(const run::Record& r, run::Kind k) {
    return static_cast<int>(std::count_if(r.events.begin(), r.events.end(), [&](const run::Event& e) { return e.kind == k; }));
}

struct RecordedGame {
    const char* name;
    std::uint32_t seed;
    std::vector<LevelRecord> levels;  // empty: the shipped levels
    std::function<void(Game&)> script;
    std::vector<run::Kind> holds;  // kinds of event the game must have produced
};

TEST(RecordedGames, PlayedBackEndInTheStateTheyWerePlayedTo) {
    const std::vector<LevelRecord> tiny = {levelOf({{5, 10, 1}, {6, 10, 2}}), levelOf({{4, 8, 3}})};
    const RecordedGame games[] = {
        {"a mouse game, clicks now and then", 2024, {},
         [](Game& g) {
             int x = 500;
             for (int i = 0; i < 150; ++i) {
                 x = (x * 7 + 131) % 1024;
                 g.mouseMove(x, 700);
                 if (i % 31 == 0) g.click(x, 700);
                 g.advance(70);
             }
         },
         {run::Kind::Move, run::Kind::Launch, run::Kind::Down, run::Kind::Up}},
        {"the mouse follows the ball through bonuses and their timers", 32, {},
         [](Game& g) {
             g.click(500, 700);
             g.follow(6000, 32);
         },
         {run::Kind::Invisible, run::Kind::Ball6}},
        {"steering keys and Space", 3, {},
         [](Game& g) {
             g.key(Key::Space);
             for (int i = 0; i < 60; ++i) {
                 const int way = i % 3 == 0 ? -1 : 1;
                 g.backend().keys.press(way, plat::app().ticks());
                 g.advance(static_cast<std::uint64_t>(37 + i % 5 * 11));
                 g.backend().keys.release(way, plat::app().ticks());
                 g.advance(90);
                 if (i % 20 == 19) g.key(Key::Space);
             }
         },
         {run::Kind::Steer, run::Kind::Launch}},
        {"a controller's lean and its A button", 8, {},
         [](Game& g) {
             g.key(Key::PadA);
             for (int i = 0; i < 50; ++i) {
                 g.backend().held.lean = (i % 7 - 3) * 300;
                 g.frames(3);
             }
             g.backend().held.lean = 0;
         },
         {run::Kind::Steer}},
        {"pauses by a right press, a key and leaving the window, then End Game", 5, {},
         [](Game& g) {
             g.click(400, 700);
             g.frames(40);
             g.mouseDown(plat::MouseButton::Right, 400, 700);
             g.mouseUp(plat::MouseButton::Right, 400, 700);
             g.advance(1500);
             g.pressButton(g.f3->Button1);
             g.frames(30);
             g.key(Key::Character, 'P');
             g.advance(700);
             g.f3->onKeyDown(KeyPress{Key::Return, 0, false});
             g.frames(25);
             g.form().onFocusChange(false);
             g.advance(400);
             g.pressButton(g.f3->Button2);
             g.frames(30);
         },
         {run::Kind::Pause, run::Kind::Continue, run::Kind::EndGame}},
        {"levels cleared and the set wrapped round to its first", 9, tiny,
         [](Game& g) {
             g.click(500, 700);
             g.follow(4000, 3);
         },
         {run::Kind::Level}},
    };
    for (const RecordedGame& c : games) {
        SCOPED_TRACE(c.name);
        const Played p = playAndRecord(c.seed, c.levels.empty() ? "" : levelsFile(c.levels), c.script);
        for (run::Kind k : c.holds) EXPECT_GT(count(p.record, k), 0) << "kind " << static_cast<int>(k);
        // Through the file form, as a resumed or shared record comes.
        run::Record read;
        std::string why;
        ASSERT_TRUE(run::decode(run::encode(p.record), read, why)) << why;
        EXPECT_EQ(read.events, p.record.events);
        EXPECT_EQ(playBack(read), p.state);
    }
}

TEST(RecordedGames, ALevelSetWrappedRoundIsRecordedAsSuch) {
    const std::vector<LevelRecord> tiny = {levelOf({{5, 10, 1}}), levelOf({{4, 8, 3}})};
    const Played p = playAndRecord(9, levelsFile(tiny), [](Game& g) {
        g.click(500, 700);
        g.follow(4000, 3);
    });
    int wraps = 0;
    for (const run::Event& e : p.record.events)
        if (e.kind == run::Kind::Level && e.b) ++wraps;
    EXPECT_GT(wraps, 0);
    EXPECT_GE(count(p.record, run::Kind::Level), 3);
    EXPECT_EQ(p.record.levels.size(), 2u);  // each level kept once however often it is played
}

}  // namespace
