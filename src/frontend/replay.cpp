// Playing a record back: each event goes where the player's input or the timer's tick went when
// it was recorded, so the rules cannot tell the difference.
#include "frontend/replay.h"

#include <memory>

#include "bonuses/effects.h"
#include "core/game_state.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/game_start.h"
#include "frontend/pause_dialog.h"
#include "frontend/play.h"
#include "platform/rng.h"
#include "playfield/level.h"

namespace {

// Null until setReplayFrame() is called; a Frame event is then used up without running anything.
void (*g_frame)() = nullptr;
bool g_clockHeld = false;
// Owned here, while the rules get only the raw pointer through run::setPlayback().
std::unique_ptr<run::Playback> g_playback;
// Cleared only by the next beginPlayback(), so playbackOver() still answers after endPlayback().
bool g_over = false;

}  // namespace

void setReplayFrame(void (*frame)()) { g_frame = frame; }
bool replayHoldsClock() { return g_clockHeld; }
void holdClockForReplay(bool held) { g_clockHeld = held; }

// The size is compared before anything changes. A later failure does not put the former game state
// back; that is left to the caller, as the replay screen does when it is left.
bool beginPlayback(const run::Record& r, std::string& why) {
    if (r.start.W != gs.W || r.start.H != gs.H) {
        why = "was played at " + std::to_string(r.start.W) + " x " + std::to_string(r.start.H) +
              "; this screen plays at " + std::to_string(gs.W) + " x " + std::to_string(gs.H);
        return false;
    }
    if (!run::restoreCarriedState(r.start.state)) {
        why = "does not hold a game's start";
        return false;
    }
    parts().gameTimer.setInterval(r.start.frameMs);
    plat::setRandSeed(r.start.seed);
    g_over = false;
    g_playback = std::make_unique<run::Playback>(r);
    // The playback is in place before beginGame(), which may already need a level from the record
    // and mark it broken.
    run::setPlayback(g_playback.get());
    beginGame(1, false);
    if (g_playback->broken) {
        why = "does not follow its own game (a level it needs is missing)";
        endPlayback();
        return false;
    }
    return true;
}

bool playbackOn() { return g_playback != nullptr; }
bool playbackBroken() { return g_playback && g_playback->broken; }

std::uint32_t nextEventAt() {
    if (!g_playback) return 0;
    // With events at 0, 16 and 33 ms all played, this keeps giving 33; a loop on the time alone
    // would not stop there.
    if (!g_playback->atEnd()) return g_playback->next().atMs;
    const auto& ev = g_playback->record().events;
    return ev.empty() ? 0 : ev.back().atMs;
}

void playbackGameOver() { g_over = true; }
bool playbackOver() { return g_over; }

bool playbackAtEnd() { return g_playback && g_playback->atEnd(); }
bool nextIsFrame() { return g_playback && !g_playback->atEnd() && g_playback->next().kind == run::Kind::Frame; }

bool playNextEvent() {
    run::Playback* p = g_playback.get();
    if (!p || p->atEnd() || p->broken || g_over) return false;
    // The event is copied and stepped over before it runs, because the rules it sets off may pull
    // the Steer or Level entries that follow it. One left unpulled turns up as the next event and
    // breaks the playback.
    const run::Event e = p->next();
    p->skip();
    switch (e.kind) {
        // A timer ticks only while the rules keep it running: a record that says otherwise is not
        // of this game.
        case run::Kind::Frame:
            if (!parts().gameTimer.enabled()) p->broken = true;
            else if (g_frame) g_frame();
            break;
        case run::Kind::Invisible:
            if (!parts().invisibleTimer.enabled()) p->broken = true;
            else rebuildScreen();
            break;
        case run::Kind::Ball6:
            if (!parts().ball6Timer.enabled()) p->broken = true;
            else resetBall6();
            break;
        // Input goes to the inner functions, not to playMouseMove() and its kind, which would note
        // it with the recorder again; a pause likewise holds the timers without opening the
        // dialog.
        case run::Kind::Move: paddleByMouse(e.a, e.b); break;
        case run::Kind::Down: cursorPressed(static_cast<plat::MouseButton>(e.a)); break;
        case run::Kind::Up: cursorReleased(); break;
        case run::Kind::Launch: launch(); break;
        case run::Kind::Pause: pauseTimers(); break;
        case run::Kind::Continue: resumeTimers(); break;
        case run::Kind::EndGame: endGameFromPause(); break;
        // What a rule pulls for itself, found where nothing asked for it.
        case run::Kind::Steer:
        case run::Kind::Level: p->broken = true; break;
    }
    return !p->broken;
}

void endPlayback() {
    // The rules let go of the pointer before its object is destroyed.
    run::setPlayback(nullptr);
    g_playback.reset();
}

bool playWholeRecord(const run::Record& r, std::string& why) {
    const bool sound = gs.soundOn;
    gs.soundOn = false;
    bool ok = beginPlayback(r, why);
    while (ok && playNextEvent()) {}
    // The loop also stops at the record's end or once the game is over, and both count as success;
    // only a broken playback is refused. This must be asked before endPlayback() drops the flag.
    if (ok && playbackBroken()) {
        why = "does not follow its own game (an event the rules did not ask for)";
        ok = false;
    }
    endPlayback();
    gs.soundOn = sound;
    return ok;
}
