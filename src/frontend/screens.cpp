// The stack of screens: entering and leaving them, the mode flags they set, and the game window's
// input handed to the top one.
#include "frontend/screens.h"

#include "core/game_state.h"
#include "platform/app.h"

namespace {
ScreenStack* g_screens = nullptr;
}  // namespace

// Dereferences without a check, so it may be called only between publishScreens and the matching
// withdrawScreens.
ScreenStack& screens() { return *g_screens; }
void publishScreens(ScreenStack* s) { g_screens = s; }
void withdrawScreens(const ScreenStack* s) {
    // A stack that was already superseded by a newly published one leaves the newer pointer alone.
    if (g_screens == s) g_screens = nullptr;
}

ScreenStack::ScreenStack(std::span<const ScreenRules* const> table) : table_(table) {
    // From here on the stack is never left empty, which every entries_.back() relies on: pop
    // refuses to take the last entry, and replace and reset put one back.
    entries_.push_back(Entry{Screen::StartupTest, nullptr});
}

const ScreenRules& ScreenStack::rulesOf(Screen s) const { return *table_[static_cast<std::size_t>(s)]; }

Screen ScreenStack::inGameWindow() const {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
        if (!rulesOf(e->screen).ownWindow) return e->screen;
    return entries_.front().screen;
}

void ScreenStack::setFlags() const {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        const std::optional<ModeFlags>& f = rulesOf(e->screen).flags;
        // Screens without flags are looked through: a pause over a game keeps the game's flags.
        if (!f) continue;
        gs.menuActive = f->menuActive;
        gs.demoMode = f->demoMode;
        gs.nameEntryActive = f->nameEntryActive;
        return;
    }
}

void ScreenStack::push(Screen s, std::unique_ptr<ScreenState> state) {
    if (!state && rulesOf(s).makeState) state = rulesOf(s).makeState();
    const Screen below = top();
    // The raw pointer outlives the push_back below: the vector may move its entries, but the state
    // object itself stays where it is on the heap.
    ScreenState* belowState = entries_.back().state.get();
    entries_.push_back(Entry{s, std::move(state)});
    setFlags();
    if (const auto covered = rulesOf(below).covered) covered(belowState);
    if (const auto entered = rulesOf(s).entered) entered(entries_.back().state.get());
}

void ScreenStack::pop() {
    if (entries_.size() < 2) return;
    // Moved out rather than destroyed, so the state still exists while its left handler runs; it
    // is freed when this function returns.
    Entry gone = std::move(entries_.back());
    entries_.pop_back();
    setFlags();
    if (const auto left = rulesOf(gone.screen).left) left(gone.state.get());
    if (const auto uncovered = rules().uncovered) uncovered(entries_.back().state.get());
}

void ScreenStack::replace(Screen s, std::unique_ptr<ScreenState> state) {
    if (!state && rulesOf(s).makeState) state = rulesOf(s).makeState();
    Entry gone = std::move(entries_.back());
    entries_.back() = Entry{s, std::move(state)};
    setFlags();
    // The screen underneath is neither uncovered nor covered by a replacement, so its handlers are
    // not called.
    if (const auto left = rulesOf(gone.screen).left) left(gone.state.get());
    if (const auto entered = rulesOf(s).entered) entered(entries_.back().state.get());
}

void ScreenStack::reset(Screen s) {
    entries_.clear();
    // No state is made here, even for a screen that has a makeState, so state<T>() gives null
    // after a reset.
    entries_.push_back(Entry{s, nullptr});
    setFlags();
}

void ScreenStack::mouseMove(unsigned shift, int x, int y) const {
    if (const auto f = rulesOf(inGameWindow()).mouseMove) f(shift, x, y);
}
void ScreenStack::mouseDown(plat::MouseButton button, unsigned shift, int x, int y) const {
    if (const auto f = rulesOf(inGameWindow()).mouseDown) f(button, shift, x, y);
}
void ScreenStack::mouseUp(plat::MouseButton button, unsigned shift, int x, int y) const {
    if (const auto f = rulesOf(inGameWindow()).mouseUp) f(button, shift, x, y);
}
void ScreenStack::click() const {
    if (const auto f = rulesOf(inGameWindow()).click) f();
}
void ScreenStack::focusLost() const {
    if (const auto f = rulesOf(inGameWindow()).focusLost) f();
}

void ScreenStack::quit() {
    keepAll();
    plat::app().terminate(0);
}

void ScreenStack::keepAll() {
    if (kept_) return;
    // Set before the handlers run, so a handler that leads back here does not start the round
    // again.
    kept_ = true;
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
        if (const auto f = rulesOf(e->screen).quitting) f();
}
