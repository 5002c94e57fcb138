// The replay screen: a record's events handed to the rules by its own clock, which runs at the
// chosen speed; the rules' timers tick only from the record meanwhile.
#include "frontend/replay_viewer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/bitmap_text.h"
#include "core/game_state.h"
#include "core/window_parts.h"
#include "frontend/keys.h"
#include "frontend/replay.h"
#include "frontend/score_replays.h"
#include "platform/app.h"
#include "platform/paths.h"
#include "platform/rng.h"
#include "platform/timer.h"

namespace {

// Speeds in halves: ½×, 1×, 2×, 4×.
constexpr int kHalves[] = {1, 2, 4, 8};
constexpr int kNormal = 1;
// The last picture stays this long before the screen under it comes back.
constexpr std::uint64_t kEndShownMs = 1500;

struct Viewing : ScreenState {
    run::Record record;
    plat::Timer ticker;
    // What the screen under it was, to come back as it was.
    Bitmap picture;
    std::vector<std::int32_t> carried;
    LevelRecord levelData{};
    std::uint32_t seed = 0;
    int frameMs = 0;
    bool demoTimer = false;
    Bitmap* cursorBitmap = nullptr;
    Bitmap* fontBitmap = nullptr;
    int speed = kNormal;
    bool paused = false;
    bool framesOn = false;  // the rules' game timer while the viewer holds still
    double clock = 0;       // the record's milliseconds shown so far
    std::uint64_t last = 0;
    std::uint64_t endAt = 0;
};

Viewing* viewing() { return screens().stateOf<Viewing>(Screen::Replay); }

// The window's smooth motion follows the game timer's interval and phase: at the chosen speed a
// frame lasts that much less, and each frame played starts the timer anew.
void paceFrames(const Viewing& v) {
    parts().gameTimer.setInterval(std::max(1, v.record.start.frameMs * 2 / kHalves[v.speed]));
}

void drawPanelLine(const Viewing& v) {
    Bitmap* font = gs.fontBitmap;
    gs.fontBitmap = &gs.charsetBitmap;
    static const char* const kSpeed[] = {" 0.5X", " 1X  ", " 2X  ", " 4X  "};
    GlyphString line(v.record.name, v.record.name + 8);
    const GlyphString speed = glyphs(v.paused ? " PAUSE" : kSpeed[v.speed]);
    line.insert(line.end(), speed.begin(), speed.end());
    paintstring(line, gs.centreX, 5, gs.panelArea, true);
    gs.fontBitmap = font;
}

void tick() {
    Viewing* v = viewing();
    if (!v) return;
    const std::uint64_t now = plat::app().ticks();
    if (!v->paused) v->clock += static_cast<double>(now - v->last) * kHalves[v->speed] / 2;
    v->last = now;
    plat::Timer& frames = parts().gameTimer;
    while (!v->paused && playbackOn() && nextEventAt() <= v->clock) {
        const bool frame = nextIsFrame();
        if (playbackOver() || !playNextEvent()) break;
        if (frame && frames.enabled()) {
            frames.setEnabled(false);
            frames.setEnabled(true);
        }
    }
    const bool done = !playbackOn() || playbackOver() || playbackBroken() || playbackAtEnd();
    if (done && v->endAt == 0) v->endAt = now + kEndShownMs;
    if (v->endAt && now >= v->endAt && screens().top() == Screen::Replay) screens().pop();
}

void entered(ScreenState* s) {
    auto* v = static_cast<Viewing*>(s);
    WindowParts& f = parts();
    v->picture = f.Image.canvas();
    v->carried = run::carriedState();
    v->levelData = gs.levelData;
    v->seed = plat::randSeed();
    v->frameMs = f.gameTimer.interval();
    v->demoTimer = f.demoTimer.enabled();
    v->cursorBitmap = gs.cursorBitmap;
    v->fontBitmap = gs.fontBitmap;
    std::string why;
    holdClockForReplay(true);
    if (!beginPlayback(v->record, why)) {
        std::fprintf(stderr, "zorblix: the game cannot be watched: it %s\n", why.c_str());
        v->endAt = 1;  // back at the first tick
    }
    paceFrames(*v);
    drawPanelLine(*v);
    v->last = plat::app().ticks();
    v->ticker.setInterval(5);
    v->ticker.onTimer = tick;
    v->ticker.setEnabled(true);
}

void left(ScreenState* s) {
    auto* v = static_cast<Viewing*>(s);
    WindowParts& f = parts();
    v->ticker.setEnabled(false);
    endPlayback();
    holdClockForReplay(false);
    f.gameTimer.setEnabled(false);
    f.invisibleTimer.setEnabled(false);
    f.ball6Timer.setEnabled(false);
    f.gameTimer.setInterval(v->frameMs);
    run::restoreCarriedState(v->carried);
    gs.levelData = v->levelData;
    plat::setRandSeed(v->seed);
    gs.cursorBitmap = v->cursorBitmap;
    gs.fontBitmap = v->fontBitmap;
    f.Image.canvas().draw(0, 0, v->picture);
    f.demoTimer.setEnabled(v->demoTimer);
}

void back() {
    if (screens().top() == Screen::Replay) screens().pop();
}

void replayKey(const plat::KeyPress& k) {
    Viewing* v = viewing();
    if (!v) return;
    plat::Timer& frames = parts().gameTimer;
    switch (actionOf(Screen::Replay, k)) {
        case Action::ReplayPause:
            v->paused = !v->paused;
            // Still, the window shows the frame as it is; going on, the motion starts anew.
            if (v->paused) {
                v->framesOn = frames.enabled();
                frames.setEnabled(false);
            } else {
                frames.setEnabled(v->framesOn);
            }
            break;
        case Action::Faster: v->speed = std::min(v->speed + 1, 3); break;
        case Action::Slower: v->speed = std::max(v->speed - 1, 0); break;
        case Action::EndReplay: back(); return;
        default: return;
    }
    paceFrames(*v);
    drawPanelLine(*v);
}

void replayMouseDown(plat::MouseButton, unsigned, int, int) { back(); }

}  // namespace

bool watchReplay(run::Record r) {
    if (r.start.W != gs.W || r.start.H != gs.H) {
        std::fprintf(stderr,
                     "zorblix: the game cannot be watched: it was played at %d x %d, this screen plays %d x %d\n",
                     r.start.W, r.start.H, gs.W, gs.H);
        return false;
    }
    auto v = std::make_unique<Viewing>();
    v->record = std::move(r);
    screens().push(Screen::Replay, std::move(v));
    return true;
}

namespace {
std::optional<run::Record> g_waiting;
}  // namespace

void watchAtTitle(run::Record r) { g_waiting = std::move(r); }

void watchWaitingReplay() {
    if (!g_waiting) return;
    // Once the title is wholly up (its idle countdown running), so that it comes back so.
    plat::app().post([] {
        if (!g_waiting || screens().top() != Screen::Title) return;
        run::Record r = std::move(*g_waiting);
        g_waiting.reset();
        watchReplay(std::move(r));
    });
}

int highScoreRowUnderCursor() {
    const int y = gs.cursorDrawnY * gs.scale / 100;  // in the panel's reference units
    for (int i = 1; i <= 8; ++i)
        if (y >= gs.panelTextTop + 60 * i && y < gs.panelTextTop + 60 * i + 60) return i;
    return 0;
}

std::vector<HandStop> watchableRows() {
    std::vector<HandStop> rows;
    const std::string table = plat::resolvePath("highscores.dat");
    // In window pixels, the rows highScoreRowUnderCursor() reads in the panel's reference units.
    auto pixels = [](int units) { return (units * 100 + gs.scale - 1) / gs.scale; };
    for (int i = 1; i <= 8; ++i) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(replayFile(table, i), ec)) continue;
        rows.push_back({pixels(gs.panelTextTop + 60 * i), pixels(gs.panelTextTop + 60 * i + 60)});
    }
    return rows;
}

void watchHighScore(int rank) {
    std::string why;
    if (auto r = replayOf(rank, why)) {
        watchReplay(std::move(*r));
        return;
    }
    std::fprintf(stderr, "zorblix: high score %d cannot be watched: its record %s\n", rank, why.c_str());
}

constinit const ScreenRules kReplayScreen{
    .screen = Screen::Replay,
    .name = "replay",
    .flags = ModeFlags{},
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<Viewing>()); },
    .mouseDown = replayMouseDown,
    .key = replayKey,
    .entered = entered,
    .left = left,
};
