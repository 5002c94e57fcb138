// The SDL backend's videos, and sounds played to their end: the game holds still meanwhile, the
// window answering only what must not wait.
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/sdl_backend_impl.h"
#include "platform/video_reader.h"

namespace plat::sdl {

void SdlBackend::playSoundBlocking(MediaDevice& device) {
    device.start(0);
    pump(ticks() + static_cast<std::uint64_t>(std::max(device.durationMs(), 0)), /*holdingStill=*/true);
    device.halt();
    dropMouseInput();
}

void SdlBackend::dropMouseInput() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
}

void SdlBackend::playVideo(MediaDevice& device, Form* form, Rect area) {
    const std::string* path = sdl::videoFileOf(device);
    if (!path) {
        // A waiting sound player: the game holds still until the sound is over.
        playSoundBlocking(device);
        return;
    }
    if (hasApp() && app().terminated()) return;
    if (!form && hasApp()) form = app().mainForm;
    WindowRec* rec = form ? recOf(*form) : nullptr;
    if (!rec || !onScreen(rec->state)) {
        std::fprintf(stderr, "zorblix: no window to show %s in\n", path->c_str());
        return;
    }
    if (area.empty()) area = Rect{0, 0, rec->texW, rec->texH};

    std::string error;
    std::unique_ptr<VideoReader> reader = openVideoReader(*path, &error);
    if (!reader) {
        // Without FFmpeg the reader has said so once already, and the video is skipped.
        if (!error.empty()) std::fprintf(stderr, "zorblix: %s\n", error.c_str());
        return;
    }
    const double frameMs = reader->frameMs();
    const int outW = area.width(), outH = area.height();
    std::vector<std::uint32_t> pixels;
    const Rect visible = intersect(area, Rect{0, 0, rec->texW, rec->texH});
    const std::vector<Rect> frameRects{visible};
    // The window's whole picture, the video's frames over what the form showed when it began.
    std::vector<Color> picture(static_cast<size_t>(rec->texW) * rec->texH, 0);
    {
        const Image* img = form->fullImage();
        const Bitmap* shown = img ? &img->canvas() : &rec->surface;
        if (shown->width() == rec->texW && shown->height() == rec->texH)
            std::copy(shown->data(), shown->data() + picture.size(), picture.begin());
    }

    const double maxMs = std::max(device.durationMs(), 0) + 2000.0;
    const std::uint64_t t0 = ticks();
    double lastMs = -1.0;
    bool ended = false;  // closed, quit or skipped
    bool broken = false;
    double ms = 0;
    // A video over the whole window (the intro) is scaled straight into the window's picture.
    const bool whole = area == Rect{0, 0, rec->texW, rec->texH};
    while (!ended && reader->next(whole ? picture : pixels, outW, outH, &ms)) {
        if (ms < 0) ms = lastMs < 0 ? 0.0 : lastMs + frameMs;
        // Damaged timestamps must neither run the video backwards nor stall it, nor play it for
        // longer than the file says it lasts.
        if (lastMs >= 0) ms = std::clamp(ms, lastMs, lastMs + 5000.0);
        if (ms > maxMs) {
            broken = true;
            break;
        }
        lastMs = std::max(ms, 0.0);
        if (!pump(t0 + static_cast<std::uint64_t>(lastMs), /*holdingStill=*/true, rec)) {
            ended = true;
            break;
        }
        if (!visible.empty()) {
            for (int y = whole ? visible.bottom : visible.top; y < visible.bottom; ++y) {
                const std::uint32_t* from =
                    pixels.data() + static_cast<size_t>(y - area.top) * outW + (visible.left - area.left);
                std::copy(from, from + visible.width(),
                          picture.begin() + static_cast<std::ptrdiff_t>(y) * rec->texW + visible.left);
            }
            showPicture(*rec, picture.data(), frameRects);
        }
    }
    broken = broken || reader->broken();
    if (!ended) {
        // The last frame stays for its own time, and the whole lasts as long as the file says.
        const double endMs = lastMs < 0 ? 0.0 : lastMs + frameMs;
        const double target = std::max(endMs, std::min<double>(device.durationMs(), endMs + 2000.0));
        pump(t0 + static_cast<std::uint64_t>(target), /*holdingStill=*/true, rec);
    }
    if (broken) std::fprintf(stderr, "zorblix: the video %s is damaged; it was cut short\n", path->c_str());
    reader.reset();
    pixels = {};
    picture = {};
    malloc_trim(0);  // the decoder's blocks go back to the system between videos
    markAllFull();
    dropMouseInput();
}

}  // namespace plat::sdl
