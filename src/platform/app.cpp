// The application object: forms, timers, media players, posted work and the message loop.
#include "platform/app.h"

#include <utility>

#include <algorithm>
#include <limits>

namespace plat {

namespace {
// Owned by hand, not by a static smart pointer: an exit() from inside a library (Xlib does that
// when the display goes away) must never run SDL teardown from a static destructor.
Application* g_app = nullptr;
}  // namespace

Application& app() { return *g_app; }
Host* host() { return g_app; }
bool hasApp() { return g_app != nullptr; }
void setApp(std::unique_ptr<Application> a) {
    delete g_app;
    g_app = a.release();
}

bool loadNeededPicture(Bitmap& bitmap, const std::string& gameName) {
    std::string error;
    if (bitmap.loadFromFile(gameName, &error)) return true;
    app().messageBox(error);
    app().terminate(1);
    return false;
}

Application::Application(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

Application::~Application() = default;

void Application::add(Form* f) {
    if (!mainForm) mainForm = f;
    forms_.push_back(f);
}
void Application::remove(Form* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    if (mainForm == f) mainForm = nullptr;
}
void Application::add(Timer* t) { timers_.push_back(t); }
void Application::remove(Timer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }
void Application::add(MediaPlayer* m) { players_.push_back(m); }
void Application::remove(MediaPlayer* m) {
    players_.erase(std::remove(players_.begin(), players_.end(), m), players_.end());
}

void Application::terminate(int exitCode) {
    if (terminated_) return;
    terminated_ = true;
    exitCode_ = exitCode;
    sayLastWords();
}

namespace {
void (*g_lastWords)() = nullptr;
}  // namespace

void setLastWords(void (*keep)()) { g_lastWords = keep; }

void sayLastWords() {
    // Once: what it keeps may itself end the program.
    if (void (*keep)() = std::exchange(g_lastWords, nullptr)) keep();
}

std::uint64_t Application::nextDue() {
    if (!posted_.empty()) return 0;
    std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
    for (Timer* t : timers_)
        if (t->enabled()) due = std::min(due, t->due());
    for (MediaPlayer* m : players_)
        if (m->playing()) due = std::min(due, m->endTick());
    return due;
}

bool Application::fireOneDue(std::uint64_t now) {
    // The earliest due event first; between a timer and a media end at the same tick, the timer.
    Timer* timer = nullptr;
    for (Timer* t : timers_)
        if (t->enabled() && t->due() <= now && (!timer || t->due() < timer->due())) timer = t;
    MediaPlayer* player = nullptr;
    for (MediaPlayer* m : players_)
        if (m->playing() && m->endTick() <= now && (!player || m->endTick() < player->endTick())) player = m;
    if (player && (!timer || player->endTick() < timer->due())) {
        player->reachedEnd();
        return true;
    }
    if (timer) {
        timer->fired(now);
        if (timer->onTimer) timer->onTimer();
        return true;
    }
    return false;
}

void Application::processPending() {
    // Posted work first (completion notices and paints arrive as messages after their cause),
    // then whatever is due; each handler runs alone, and posted work it causes runs next.
    for (int guard = 0; guard < 100000 && !terminated_; ++guard) {
        if (!posted_.empty()) {
            auto f = std::move(posted_.front());
            posted_.pop_front();
            f();
            continue;
        }
        if (!fireOneDue(ticks())) break;
    }
}

void Application::run() {
    if (mainForm && !mainForm->visible()) mainForm->show();
    while (!terminated_) {
        processPending();
        if (terminated_) break;
        if (!mainForm) break;
        backend_->present();
        backend_->waitEvents(nextDue());
    }
}

}  // namespace plat
