// Resuming a game left when the program ended: the offer at START, and the game played back to
// where it was left.
#include "frontend/resume.h"

#include <cstdio>
#include <filesystem>

#include "core/bitmap_text.h"
#include "core/game_state.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/game_start.h"
#include "frontend/keys.h"
#include "frontend/pause_dialog.h"
#include "frontend/replay.h"
#include "platform/app.h"
#include "platform/files.h"
#include "playfield/field_geometry.h"

namespace {

struct Offer : ScreenState {
    run::Record record;
};

void forgetResume() {
    std::error_code ec;
    std::filesystem::remove(run::resumeFile(), ec);
}

void drawOffer(int level) {
    // On an empty field: the start-up test's verdict would show through the question. Either
    // answer starts a game, which lays its field anew.
    screen().draw(0, 0, background());
    gs.fontBitmap = &gs.bigCharsetBitmap;
    paintstring(glyphs("RESUME"), gs.centreX, 120, gs.fieldArea, true);
    paintstring(glyphs("LEVEL " + std::to_string(level)), gs.centreX, 230, gs.fieldArea, true);
    gs.fontBitmap = &gs.charsetBitmap;
    paintstring(glyphs("LEFT CLICK OR Y: YES"), gs.centreX, 420, gs.fieldArea, false);
    paintstring(glyphs("RIGHT CLICK OR N: NO"), gs.centreX, 490, gs.fieldArea, false);
}

void answer(bool yes) {
    Offer* offer = screens().state<Offer>();
    if (!offer) return;
    run::Record r = std::move(offer->record);
    screens().pop();
    if (yes) {
        std::string why;
        if (resumeGame(std::move(r), why)) return;
        std::fprintf(stderr, "zorblix: the game left in %s cannot be resumed: it %s; a new game starts\n",
                     run::resumeFile().c_str(), why.c_str());
    }
    forgetResume();
    startGame();
}

void offerMouseDown(plat::MouseButton button, unsigned, int, int) {
    cursorPressed(button);
    if (button == plat::MouseButton::Left) answer(true);
    else if (button == plat::MouseButton::Right) answer(false);
}

void offerMouseUp(plat::MouseButton, unsigned, int, int) { cursorReleased(); }

void offerKey(const plat::KeyPress& k) {
    switch (actionOf(Screen::ResumeOffer, k)) {
        case Action::Yes: answer(true); break;
        case Action::No: answer(false); break;
        default: break;
    }
}

}  // namespace

void startOrOfferResume() {
    const std::string path = run::resumeFile();
    std::string why;
    if (plat::regularFileState(path, &why) == plat::FileState::Missing) {
        startGame();
        return;
    }
    auto offer = std::make_unique<Offer>();
    if (!run::readRecordFile(path, offer->record, why) || offer->record.ended) {
        // Kept as it is: the next game left is written over it.
        std::fprintf(stderr, "zorblix: the game left in %s cannot be resumed: it %s; a new game starts\n", path.c_str(),
                     why.empty() ? "has already ended" : why.c_str());
        startGame();
        return;
    }
    const int level = offer->record.level;
    // The question waits for its answer: no demo starts over it.
    parts().demoTimer.setEnabled(false);
    screens().push(Screen::ResumeOffer, std::move(offer));
    drawOffer(level);
}

bool resumeGame(run::Record r, std::string& why) {
    screens().replace(Screen::Play);
    if (!playWholeRecord(r, why)) {
        screens().replace(Screen::Title);
        return false;
    }
    forgetResume();
    // Recording goes on where the record ends, in the record's own time.
    const bool paused = !r.events.empty() && r.events.back().kind == run::Kind::Pause;
    const std::uint32_t since = r.events.empty() ? 0 : r.events.back().atMs;
    r.ended = false;
    run::recorder().begin(std::move(r), plat::app().ticks(), since);
    if (paused) {
        // Left paused: the pause the record played is given back, then taken for real.
        run::recorder().note(run::Kind::Continue);
        resumeTimers();
    }
    openPauseDialog();
    return true;
}

constinit const ScreenRules kResumeOfferScreen{
    .screen = Screen::ResumeOffer,
    .name = "resume offer",
    .makeState = [] { return std::unique_ptr<ScreenState>(std::make_unique<Offer>()); },
    .mouseDown = offerMouseDown,
    .mouseUp = offerMouseUp,
    .key = offerKey,
};
