// The SDL backend's presenting: each form's picture scaled into its window's own surface, only
// where it changed, with the overlay composed over the canvas in one update; a window waiting
// behind another shown dimmed; the pictures written out when a test asks.
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include "platform/sdl_backend_impl.h"

namespace plat::sdl {

namespace {

// Tests ask for the pictures the windows are meant to show (ZORBLIX_CANVAS_DUMP=<dir>, then
// SIGUSR1) to compare them with what the screen shows.
volatile std::sig_atomic_t g_dumpAsked = 0;
extern "C" void askForDump(int) { g_dumpAsked = 1; }

}  // namespace

bool dumpAsked() { return g_dumpAsked != 0; }
void takeDumpAsk() { g_dumpAsked = 0; }
void watchForDumpAsks() { std::signal(SIGUSR1, askForDump); }

void savePicture(const Color* picture, int w, int h, const std::string& path) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(picture), w, h, 32, w * 4, SDL_PIXELFORMAT_XBGR8888);
    if (!s) return;
    const std::string tmp = path + ".part";
    if (SDL_SaveBMP(s, tmp.c_str()) == 0) std::rename(tmp.c_str(), path.c_str());
    SDL_FreeSurface(s);
}

void SdlBackend::present() {
    if (audio_) sdl::settleAudio(*audio_);
    updatePointer();
    updateGrab();
    if (!hasApp()) return;
    for (Form* f : app().forms()) {
        WindowRec* rec = recOf(*f);
        if (rec && f->visible()) presentForm(*f, *rec);
        else if (rec && rec->state == WindowState::Dimmed && rec->full) presentDimmed(*f, *rec);
    }
    if (g_dumpAsked && !dumpDir_.empty()) {
        g_dumpAsked = 0;
        dumpPictures();
    }
}

void SdlBackend::presentForm(Form& f, WindowRec& rec) {
    rects_.clear();
    // Changes that found every buffer held by the compositor go up with the whole picture.
    if (rec.wl && rec.wl->owed()) rec.full = true;
    const bool full = rec.full;
    rec.full = false;
    Image* img = f.fullImage();
    if (img && img->formBounds().left == 0 && img->formBounds().top == 0 && img->canvas().width() == rec.texW &&
        img->canvas().height() == rec.texH) {
        // A form that is one picture is shown straight from its canvas, only where it was drawn.
        Bitmap& canvas = img->canvas();
        rects_ = canvas.takeDirtyRects();
        if (full || !rec.wasFullImage) rects_.assign(1, Rect{0, 0, rec.texW, rec.texH});
        rec.wasFullImage = true;
        const bool overlayChanged = img->takeOverlayChanged();
        const Bitmap* overlay = img->overlayPicture();
        if (!overlay) {
            rec.composed = false;
            if (!rects_.empty()) showPicture(rec, canvas.data(), rects_);
            return;
        }
        if (!overlayChanged && rects_.empty()) return;
        // Things shown between two rule frames lie over the canvas. Both go up composed, in one
        // update: a compositor or a scan-out between two would catch a thing at two places.
        Bitmap& both = rec.surface;
        // The composed picture is kept whole (the Wayland buffers redraw from it what they
        // missed): the canvas all over it when it was not kept up since the last frame.
        if (!rec.composed || both.width() != rec.texW || both.height() != rec.texH) {
            both.setSize(rec.texW, rec.texH);
            rects_.assign(1, Rect{0, 0, rec.texW, rec.texH});
        }
        rec.composed = true;
        // The canvas's parts first, then the overlay's over them: where they meet, the overlay wins.
        const std::size_t fromCanvas = rects_.size();
        rects_.insert(rects_.end(), img->overlayRects().begin(), img->overlayRects().end());
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const Rect r = intersect(rects_[i], Rect{0, 0, rec.texW, rec.texH});
            const Bitmap& from = i < fromCanvas ? canvas : *overlay;
            for (int y = r.top; y < r.bottom; ++y)
                std::copy_n(from.data() + static_cast<size_t>(y) * from.width() + r.left, r.width(),
                            both.data() + static_cast<size_t>(y) * both.width() + r.left);
        }
        showPicture(rec, both.data(), rects_);
        return;
    }
    if (full || rec.wasFullImage) f.invalidate();
    rec.wasFullImage = false;
    rec.composed = false;
    if (rec.surface.width() != rec.texW || rec.surface.height() != rec.texH) rec.surface.setSize(rec.texW, rec.texH);
    const Rect up = intersect(f.render(rec.surface), Rect{0, 0, rec.texW, rec.texH});
    if (!up.empty()) {
        rects_.push_back(up);
        showPicture(rec, rec.surface.data(), rects_);
    }
}

void SdlBackend::showPicture(WindowRec& rec, const Color* picture, const std::vector<Rect>& rects) {
    if (rec.wl) {
        showOnWayland(rec, picture, rects);
        return;
    }
    SDL_Surface* target = surfaceOf(rec);
    if (!target) return;
    const std::vector<Rect>* todo = &rects;
    const std::vector<Rect> everything{Rect{0, 0, rec.texW, rec.texH}};
    if (target->w != rec.layout.window.width || target->h != rec.layout.window.height) {
        // The window changed size under us (a window manager, a fullscreen switch), or its surface
        // is not in the pixels SDL reports (Wayland keeps it in points on a HiDPI output): laid out
        // anew in the surface's own pixels, the only ones there are to write.
        updateLayout(rec, Size{target->w, target->h});
        rec.full = false;
        todo = &everything;
    }
    const Layout& l = rec.layout;
    sdlRects_.clear();
    const bool wholeWindow = rec.clear;
    rec.clear = false;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const Uint32 format = target->format->format;
    const bool direct32 =
        target->format->BytesPerPixel == 4 && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888 ||
                                               format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888);
    const bool swap = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (wholeWindow) SDL_FillRect(target, nullptr, 0);  // the black around a centred picture
    for (const Rect& r : *todo) {
        const Rect w = toWindow(l, r);
        if (w.empty()) continue;
        if (direct32) {
            scaleInto(l, picture, r, static_cast<std::uint32_t*>(target->pixels), target->pitch, swap);
        } else {
            // Any other window format: scale into our own layout first, then let SDL convert.
            converted_.resize(static_cast<size_t>(l.window.width) * l.window.height);
            scaleInto(l, picture, r, converted_.data(), l.window.width * 4, false);
            const std::uint32_t* from = converted_.data() + static_cast<size_t>(w.top) * l.window.width + w.left;
            auto* to = static_cast<std::uint8_t*>(target->pixels) + static_cast<size_t>(w.top) * target->pitch +
                       static_cast<size_t>(w.left) * target->format->BytesPerPixel;
            SDL_ConvertPixels(w.width(), w.height(), SDL_PIXELFORMAT_XBGR8888, from, l.window.width * 4, format, to,
                              target->pitch);
        }
        sdlRects_.push_back(toSdl(w));
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (wholeWindow) {
        SDL_UpdateWindowSurface(rec.window.get());
    } else if (!sdlRects_.empty()) {
        SDL_UpdateWindowSurfaceRects(rec.window.get(), sdlRects_.data(), static_cast<int>(sdlRects_.size()));
    }
}

void SdlBackend::showOnWayland(WindowRec& rec, const Color* picture, const std::vector<Rect>& rects) {
    Size pixels, points;
    SDL_GetWindowSizeInPixels(rec.window.get(), &pixels.width, &pixels.height);
    SDL_GetWindowSize(rec.window.get(), &points.width, &points.height);
    const std::vector<Rect> everything{Rect{0, 0, rec.texW, rec.texH}};
    const std::vector<Rect>* todo = &rects;
    if (pixels.width != rec.layout.window.width || pixels.height != rec.layout.window.height) {
        updateLayout(rec, pixels);
        rec.full = false;
        todo = &everything;
    }
    // Everything changed (the black around the picture too), or only `todo`.
    const bool allChanged = rec.clear || !picture;
    rec.clear = false;
    wl::Buffer* b = rec.wl->take(pixels.width, pixels.height);
    if (!b) {
        rec.wl->remember(*todo, allChanged);
        return;
    }
    const bool whole = allChanged || rec.wl->owedWhole();
    const Layout& l = rec.layout;
    if (whole || b->whole) {
        std::fill_n(b->pixels, static_cast<size_t>(b->pitch / 4) * static_cast<size_t>(b->height), 0u);
        if (picture) scaleInto(l, picture, everything.front(), b->pixels, b->pitch, true);
    } else {
        // What this buffer missed while others were shown, then what changed now.
        for (const Rect& r : b->stale) scaleInto(l, picture, r, b->pixels, b->pitch, true);
        for (const Rect& r : *todo) scaleInto(l, picture, r, b->pixels, b->pitch, true);
    }
    std::vector<Rect>& damage = waylandDamage_;
    damage.clear();
    for (const std::vector<Rect>* from : {todo, &rec.wl->owedRects()})
        for (const Rect& r : *from)
            if (const Rect w = toWindow(l, r); !w.empty()) damage.push_back(w);
    const int scale = points.width > 0 ? std::max(1, pixels.width / points.width) : 1;
    rec.wl->show(*b, *todo, damage, whole, scale);
}

void SdlBackend::dumpPictures() {
    for (Form* f : windowed_) {
        WindowRec& rec = *recOf(*f);
        const bool dimmed = rec.state == WindowState::Dimmed;
        if (!f->visible() && !dimmed) continue;
        const std::string name = dumpDir_ + "/" + (f->caption.empty() ? std::string("Zorblix") : f->caption) + ".bmp";
        // What the window shows: the canvas, or with something over it (the motion between
        // frames, the title's line) the two composed; a dimmed window shows its canvas.
        Image* img = f->fullImage();
        if (img && (dimmed || (rec.wasFullImage && !rec.composed)))
            savePicture(img->canvas().data(), img->canvas().width(), img->canvas().height(), name);
        else savePicture(rec.surface.data(), rec.surface.width(), rec.surface.height(), name);
    }
}

void SdlBackend::presentDimmed(Form& f, WindowRec& rec) {
    rec.full = false;
    rec.wasFullImage = false;  // the picture comes back whole when the form shows again
    rec.composed = false;
    const Image* img = f.fullImage();
    if (!img || img->canvas().width() != rec.texW || img->canvas().height() != rec.texH) return;
    // The canvas alone: whatever was shown over it between two frames is not part of the game.
    const Bitmap& canvas = img->canvas();
    if (rec.surface.width() != rec.texW || rec.surface.height() != rec.texH) rec.surface.setSize(rec.texW, rec.texH);
    const size_t n = static_cast<size_t>(rec.texW) * static_cast<size_t>(rec.texH);
    const Color* from = canvas.data();
    Color* to = rec.surface.data();
    for (size_t i = 0; i < n; ++i) to[i] = dimmed(from[i]);
    rec.clear = true;
    showPicture(rec, rec.surface.data(), {Rect{0, 0, rec.texW, rec.texH}});
}

void SdlBackend::reshow(WindowRec& rec) {
    if (rec.wl) return;  // the compositor keeps the picture shown last
    if (surfaceOf(rec)) SDL_UpdateWindowSurface(rec.window.get());
}

}  // namespace plat::sdl
