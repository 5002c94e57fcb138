// A game left when the program ends (a closed window, Ctrl+Q, a signal, the display gone) comes
// back at the next START exactly as it was left, paused, and plays on as if never left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frontend/game_start.h"
#include "frontend/keys.h"
#include "frontend/play.h"
#include "frontend/replay.h"
#include "frontend/resume.h"
#include "recorded_game.h"

namespace {

using plat::Key;
using plat::KeyPress;

// A point at which a game can be left. The function is called on a game just started with the seed
// and plays it up to that point.
struct Moment {
    const char* name;
    std::uint32_t seed;
    std::function<void(RecordingGame&)> play;
};

// Mouse play that launches the ball and follows it.
void flight(RecordingGame& g, int frames, int seed) {
    // The click launches the ball; the seed given to follow belongs to the steering and is
    // separate from the game's own.
    g.click(500, 700);
    g.follow(frames, seed);
}

const Moment kMoments[] = {
    {"before the first launch, the ball resting on the paddle", 2, [](RecordingGame& g) { g.frames(12); }},
    {"mid-flight", 3, [](RecordingGame& g) { flight(g, 150, 1); }},
    {"between two frames, the mouse moved since the last", 4,
     [](RecordingGame& g) {
         flight(g, 90, 2);
         // The move has arrived, but 3 ms is too short for another frame to act on it, so the
         // record must keep input that no frame has used yet.
         g.mouseMove(200, 700);
         g.advance(3);
     }},
    {"a ball resting after a lost life", 6,
     [](RecordingGame& g) {
         g.click(500, 700);
         while (gs.lives == 3) g.frames(1);  // the mouse never moves: the ball is lost
         g.frames(5);
     }},
    {"with the bonus timers running", 32,
     [](RecordingGame& g) {
         g.click(500, 700);
         // Plays until either bonus timer runs, for at most 8000 frames.
         g.follow(8000, 32, [&] { return g.form().invisibleTimer.enabled() || g.form().ball6Timer.enabled(); });
         // Thirty frames more leave the timer partly run down, so its remaining time has to come
         // back as well.
         g.follow(30, 32);
         // Guards the moment itself: had the frames run out without such a bonus, the case would
         // test nothing.
         EXPECT_TRUE(g.form().invisibleTimer.enabled() || g.form().ball6Timer.enabled());
     }},
    {"paused", 5,
     [](RecordingGame& g) {
         flight(g, 80, 3);
         g.key(Key::Character, 'P');
         // Time passes while paused, which must not count as play when the game is rebuilt.
         g.advance(500);
     }},
    {"paused twice, the game played between", 5,
     [](RecordingGame& g) {
         flight(g, 80, 3);
         g.key(Key::Character, 'P');
         // Return in the dialog is Continue, so the record holds a finished pause followed by an
         // open one.
         g.f3->onKeyDown(KeyPress{Key::Return, 0, false});
         g.follow(40, 1);
         g.key(Key::Character, 'P');
     }},
    {"steered by keys", 7,
     [](RecordingGame& g) {
         g.key(Key::Space);
         // The key is held over 20 frames and then let go, both stamped with the game's clock, so
         // the record has to carry keyboard steering as well as the mouse.
         g.backend().keys.press(1, plat::app().ticks());
         g.frames(20);
         g.backend().keys.release(1, plat::app().ticks());
         g.frames(3);
     }},
};

// Ends the program as a closed window does, and gives back what it left to resume.
std::string leave(RecordingGame& g) {
    // This call returns in the tests, so what it wrote can be read while the game object still
    // exists.
    plat::app().terminate(0);
    EXPECT_TRUE(g.userFileExists("resume.zrun"));
    // The expectation above does not stop the function, so the file is looked for again before it
    // is read.
    return g.userFileExists("resume.zrun") ? g.readUserFile("resume.zrun") : "";
}

// A new run of the game with `left` to resume: START, then Y.
std::unique_ptr<RecordingGame> comeBack(const std::string& left, std::uint32_t seed = 99) {
    // The default seed, 99, is used by none of the games left here. A resumed game that took its
    // seed from the new run and not from the record would come out different.
    auto g = std::make_unique<RecordingGame>(seed, "");
    // Must be in place before the START click, which is when the offer to resume is made.
    g->writeUserFile("resume.zrun", left);
    // Gives the new run a pointer position and a clock of its own, which must not leak into the
    // resumed game.
    g->mouseMove(40, 600);
    g->advance(2000);
    g->clickButton(1);
    EXPECT_EQ(screens().top(), Screen::ResumeOffer);
    g->key(Key::Character, 'Y');
    return g;
}

TEST(Resume, AGameLeftAtAnyMomentComesBackPausedExactlyAsItWas) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        std::string left, before;
        {
            // The first run ends with this block, before the second begins, since both play on the
            // same global state. Only the two strings carry over.
            RecordingGame g(m.seed, "");
            startGame();
            m.play(g);
            // The pause that every resumed game comes back in, for the comparison.
            if (screens().top() == Screen::Play) g.key(Key::Character, 'P');
            // Taken before the program ends, so that it describes the game and not what ending it
            // changes.
            before = wholeState(g);
            left = leave(g);
        }
        auto g = comeBack(left);
        EXPECT_EQ(screens().top(), Screen::Paused);
        EXPECT_TRUE(g->f3->visible());
        EXPECT_FALSE(g->userFileExists("resume.zrun"));  // it is in play again
        EXPECT_EQ(wholeState(*g), before);
    }
}

TEST(Resume, AResumedGamePlayedOnEndsAsTheSameGameUninterrupted) {
    // Both runs share these two parts and the seed 21, so leaving and coming back is all that
    // differs between them.
    auto firstPart = [](RecordingGame& g) { flight(g, 300, 4); };
    auto secondPart = [](RecordingGame& g) {
        g.f3->onKeyDown(KeyPress{Key::Return, 0, false});  // Continue
        g.follow(900, 5);
        g.frames(3);
    };
    std::string uninterrupted;
    {
        RecordingGame g(21, "");
        startGame();
        firstPart(g);
        // The uninterrupted game is paused at the same point because a resumed game comes back
        // paused and secondPart begins with Continue.
        g.key(Key::Character, 'P');
        secondPart(g);
        uninterrupted = wholeState(g);
    }
    std::string left;
    {
        RecordingGame g(21, "");
        startGame();
        firstPart(g);
        // Left while playing, without a pause first; the pause is added when the game comes back.
        left = leave(g);
    }
    auto g = comeBack(left);
    secondPart(*g);
    EXPECT_EQ(wholeState(*g), uninterrupted);
    // Left again and resumed again, it is still the same game.
    const std::string state = wholeState(*g);
    const std::string again = leave(*g);
    // The old run must be gone before the next one is made. Its state and record are already
    // copied.
    g.reset();
    auto h = comeBack(again, 5);
    // The state to compare with was taken in play, and the game comes back paused, so it has to
    // continue first.
    h->f3->onKeyDown(KeyPress{Key::Return, 0, false});
    EXPECT_EQ(wholeState(*h), state);
}

TEST(Resume, EveryWayOutOfAGameInPlayKeepsItAndNoOtherScreenDoes) {
    struct Way {
        const char* name;
        // `to` brings a new game to the screen in question and `end` ends the program there;
        // `kept` says whether a game to resume must then exist.
        std::function<void(RecordingGame&)> to;  // from the title
        std::function<void(RecordingGame&)> end;
        bool kept;
    };
    const Way ways[] = {
        {"Ctrl+Q in play", [](RecordingGame& g) { startGame(), flight(g, 40, 1); },
         [](RecordingGame& g) {
             // The last value of a KeyPress is Ctrl: Q is pressed plain first, then with Ctrl. The
             // file is looked for after both.
             g.key(Key::Character, 'Q'), handleKeyDown(KeyPress{Key::Character, 'Q', true});
         },
         true},
        {"Ctrl+Q in the pause dialog",
         [](RecordingGame& g) { startGame(), flight(g, 40, 1), g.key(Key::Character, 'P'); },
         [](RecordingGame& g) {
             // Sent to the dialog's own handler, since the dialog and not the game window is
             // showing.
             g.f3->onKeyDown(KeyPress{Key::Character, 'Q', true});
         },
         true},
        {"the window closed (or SIGTERM, SIGHUP)", [](RecordingGame& g) { startGame(), flight(g, 40, 1); },
         [](RecordingGame&) { plat::app().terminate(0); }, true},
        {"the display gone", [](RecordingGame& g) { startGame(), flight(g, 40, 1); },
         [](RecordingGame&) { plat::sayLastWords(); }, true},
        {"the title", [](RecordingGame&) {}, [](RecordingGame&) { plat::app().terminate(0); }, false},
        {"the demo", [](RecordingGame& g) { g.clickButton(8); }, [](RecordingGame&) { plat::app().terminate(0); },
         false},
        {"a game over's name entry",
         [](RecordingGame& g) {
             startGame();
             flight(g, 30, 1);
             // With one life left and every ball far below the field, the coming frames end the
             // game without playing it out.
             gs.lives = 1;  // the last ball of the last life falls at the next frame
             for (int b = 1; b <= gs.ballCount; ++b) gs.ballY[b] = 9999;
             g.frames(2);
             ASSERT_EQ(screens().top(), Screen::NameEntry);
         },
         [](RecordingGame&) { plat::app().terminate(0); }, false},
        {"a game ended by End Game",
         [](RecordingGame& g) {
             startGame();
             g.key(Key::Character, 'P');
             g.f3->onKeyDown(KeyPress{Key::Character, 'E', false});
             // End Game needs a frame to take effect. Once it has, there is no game in play to
             // keep.
             g.frames(2);
         },
         [](RecordingGame&) { plat::app().terminate(0); }, false},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        RecordingGame g(3, "");
        w.to(g);
        w.end(g);
        EXPECT_EQ(g.userFileExists("resume.zrun"), w.kept);
    }
}

TEST(Resume, DecliningForgetsTheGameAndABadRecordCostsNothing) {
    std::string left;
    {
        RecordingGame g(3, "");
        startGame();
        flight(g, 60, 1);
        left = leave(g);
    }
    {
        RecordingGame g(8, "");
        g.writeUserFile("resume.zrun", left);
        g.clickButton(1);
        ASSERT_EQ(screens().top(), Screen::ResumeOffer);
        // Declining starts a new game at level 1 with no score and deletes the file, so the old
        // game is not offered again.
        g.key(Key::Character, 'N');
        EXPECT_EQ(screens().top(), Screen::Play);
        EXPECT_EQ(gs.level, 1);
        EXPECT_EQ(scoreValue(), 0);
        EXPECT_FALSE(g.userFileExists("resume.zrun"));
    }
    std::string damaged = left;
    // Flips a single bit in the middle byte: the length stays right and only the content is wrong.
    damaged[damaged.size() / 2] ^= 0x40;
    // Three kinds of damage: one changed bit, a record cut to its first third, and text that never
    // was a record. None may bring up the offer or hold up the new game.
    for (const std::string& bad : {damaged, left.substr(0, left.size() / 3), std::string("not a record")}) {
        RecordingGame g(8, "");
        g.writeUserFile("resume.zrun", bad);
        // The message comes at the START click, so only the click is captured.
        testing::internal::CaptureStderr();
        g.clickButton(1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(screens().top(), Screen::Play);  // a new game, as START without one
        const auto line = said.find("resume.zrun cannot be resumed");
        EXPECT_NE(line, std::string::npos) << said;
        // Searches from the end of the message's line for another mention of the file. If the
        // message were missing, this search would find nothing and pass, so the check above is
        // needed with it.
        EXPECT_EQ(said.find("zrun", said.find('\n', line)), std::string::npos) << said;  // one line
        EXPECT_EQ(g.readUserFile("resume.zrun"), bad);  // left for the next game left to take its place
    }
}

}  // namespace
