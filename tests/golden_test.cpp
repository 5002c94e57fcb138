// Recorded sessions whose whole outcome is kept in tests/golden: the state at every checkpoint, a
// hash of the game picture and the media log. Any change to how the game plays, draws or sounds
// shows up here; a deliberate one is recorded anew with ZORBLIX_UPDATE_GOLDEN=1 and the
// difference read in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "editor/editor_window.h"
#include "frontend/pause_dialog.h"
#include "game_trace.h"
#include "harness.h"

namespace {

std::uint64_t fnv(std::uint64_t hash, std::uint64_t v) { return (hash ^ v) * 1099511628211ull; }

std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

std::string bytesHash(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = fnv(h, c);
    return hex(h) + " (" + std::to_string(bytes.size()) + " bytes)";
}

// One session's record, and the checks that it covers what it was recorded for.
struct Recorder {
    Harness h;
    std::ostringstream out;
    void checkpoint(const std::string& label) {
        out << "-- " << label << "\n" << playState() << "\npicture " << hex(pictureHash(h.canvas())) << "\n";
    }
    std::string media() const {
        std::ostringstream s;
        for (const plat::MediaEvent& e : plat::app().mediaLog)
            s << e.player << " " << e.action << " " << e.position << "\n";
        return s.str();
    }
    int plays(const std::string& player) const {
        int n = 0;
        for (const plat::MediaEvent& e : plat::app().mediaLog) n += e.player == player && e.action == "play";
        return n;
    }
    void key(plat::Form& f, plat::Key k, char c = 0) {
        f.keyDown(plat::KeyPress{k, c, false});
        plat::app().processPending();
    }
    // The mouse goes for the lowest falling bonus while the first ball is high, and after the
    // ball otherwise, as a player would; a click now and then launches and fires.
    void steer(std::uint64_t ms, int clickEveryMs) {
        for (std::uint64_t t = 0; t < ms; t += 20) {
            int target = -1;
            if (gs.ballCount > 0) target = gs.ballX[1] + gs.ballBitmap[static_cast<size_t>(gs.ballKind)].width() / 2;
            if (gs.ballCount == 0 || gs.ballY[1] < gs.H / 2) {
                int lowest = 0;
                for (int i = 1; i <= gs.bonusCount; ++i)
                    if (lowest == 0 || gs.bonusY[i] > gs.bonusY[lowest]) lowest = i;
                if (lowest > 0) target = gs.bonusX[lowest] + gs.bonusBitmap[1].width() / 2;
            }
            if (target >= 0) {
                const int paddleHalf = gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width() / 2;
                h.mouseMove(std::max(0, 4 * (target - paddleHalf) / 3), gs.H - 40);
            }
            if (clickEveryMs > 0 && t % static_cast<std::uint64_t>(clickEveryMs) == 0) h.click(0, gs.H - 40);
            h.advance(20);
        }
    }
};

std::filesystem::path goldenFile(const std::string& name) {
    return std::filesystem::path(ZORBLIX_GOLDEN_DIR) / (name + ".txt");
}

void matchGolden(const std::string& name, const std::string& got) {
    const auto path = goldenFile(name);
    if (std::getenv("ZORBLIX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << got;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path << " (record it with ZORBLIX_UPDATE_GOLDEN=1)";
    std::ostringstream want;
    want << in.rdbuf();
    if (want.str() == got) return;
    // Name the first line that differs: the whole record is long.
    std::istringstream a(want.str()), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la)), moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) break;
        if (la != lb || moreA != moreB) {
            ADD_FAILURE() << path << " line " << line << "\n  want: " << la << "\n  got:  " << lb;
            return;
        }
    }
}

TEST(Golden, AGameSteeredAfterTheBallWithEveryBrickDroppingABonus) {
    Recorder r;
    r.h.startOnMenu(1280, 1024, 2024);
    r.checkpoint("title");
    r.h.clickButton(1);
    gs.bonusChance = 100;  // bonuses, launchers and their missiles, and level ends come soon
    r.checkpoint("game started");
    int highestLevel = 1;
    for (int s = 5; s <= 90; s += 5) {
        r.steer(5000, 700);
        highestLevel = std::max(highestLevel, gs.level);
        r.checkpoint(std::to_string(s) + " s");
    }
    r.out << "-- media\n" << r.media();
    matchGolden("steered_game", r.out.str());
    // What the recording is kept for.
    EXPECT_GT(r.plays("bonusPlayer"), 5);
    EXPECT_GT(r.plays("missilePlayer"), 0);
    EXPECT_GT(highestLevel, 1);
}

TEST(Golden, PauseContinuePauseEndGameAndANameForTheTable) {
    Recorder r;
    r.h.startOnMenu(1024, 768, 77);
    r.h.clickButton(1);
    r.steer(12000, 3000);
    r.checkpoint("12 s of play");
    r.h.mouseDown(plat::MouseButton::Right, 300, 700);
    r.h.mouseUp(plat::MouseButton::Right, 300, 700);
    r.h.advance(2000);
    r.checkpoint("paused by a right press");
    r.key(*gs.Form3, plat::Key::Return);  // Continue
    r.steer(3000, 0);
    r.checkpoint("3 s more");
    r.key(*gs.Form1, plat::Key::Character, 'P');
    r.key(*gs.Form3, plat::Key::Character, 'E');  // End Game
    r.h.advance(1000);
    r.checkpoint("game over");
    const bool entry = gs.nameEntryActive;
    for (char c : std::string("ZORB")) r.key(*gs.Form1, plat::Key::Character, c);
    r.key(*gs.Form1, plat::Key::Return);
    r.h.advance(1000);
    r.checkpoint("name entered");
    r.out << "highscores.dat " << bytesHash(r.h.readUserFile("highscores.dat")) << "\n-- media\n" << r.media();
    matchGolden("pause_and_game_over", r.out.str());
    EXPECT_TRUE(entry);
    EXPECT_TRUE(gs.menuActive);
}

TEST(Golden, AnEditorSessionPaintsTwoLevelsAndReturnsToTheTitle) {
    Recorder r;
    r.h.startOnMenu(1024, 768, 5);
    r.h.clickButton(7);
    plat::app().processPending();
    EditorWindow& ed = *gs.Form2;
    ASSERT_TRUE(ed.visible());
    plat::Form& win = ed;
    auto clickAt = [&](int x, int y) {
        win.mouseMove(x, y);
        win.mouseDown(plat::MouseButton::Left, x, y);
        win.mouseUp(plat::MouseButton::Left, x, y);
        plat::app().processPending();
    };
    auto press = [&](plat::Control& c, int dy = 0) {
        const plat::Rect b = c.formBounds();
        clickAt((b.left + b.right) / 2, (b.top + b.bottom) / 2 + dy);
    };
    std::ostringstream steps;
    auto note = [&](const std::string& what) {
        steps << "-- " << what << "\nlevel " << gs.editLevel << " kind " << gs.editKind << " hits "
              << ed.hitsLabel.caption() << " picture " << hex(pictureHash(ed.levelImage.canvas())) << " file "
              << bytesHash(r.h.readUserFile("levels.dat")) << "\n";
    };
    note("opened");
    for (int c = 0; c < 12; c += 3) clickAt(c * 40 + 13, 15 * 20 + 7);  // a row of the shown kind
    press(ed.nextBrickButton);
    press(ed.Button2);      // one more hit
    press(ed.UpDown5, -6);  // a hundred more points
    // A drag paints every cell it crosses.
    win.mouseMove(13, 17 * 20 + 7);
    win.mouseDown(plat::MouseButton::Left, 13, 17 * 20 + 7);
    for (int x = 13; x < 480; x += 20) win.mouseMove(x, 17 * 20 + 7);
    win.mouseUp(plat::MouseButton::Left, 470, 17 * 20 + 7);
    plat::app().processPending();
    note("level 1 painted");
    press(ed.nextLevelButton);
    press(ed.prevBrickButton);
    press(ed.prevBrickButton);
    clickAt(5 * 40 + 13, 2 * 20 + 7);
    note("level 2 painted");
    press(ed.OkayButton);
    r.h.advance(500);
    r.checkpoint("back on the title");
    r.out << steps.str();
    matchGolden("editor_session", r.out.str());
    EXPECT_TRUE(gs.menuActive);
    EXPECT_TRUE(gs.Form1->visible());
}

}  // namespace
