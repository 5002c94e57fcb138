// The game's own error box: a small window drawn with the widgets' font, shown through the window
// surface (no renderer, so no GL stack for one box).
#include "platform/sdl_message_box.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/bitmap.h"
#include "platform/display_loss.h"
#include "platform/sdl_ptrs.h"
#include "platform/sdl_x11.h"
#include "platform/widgets.h"

namespace plat::sdl {

namespace {

// Lays out an error text and one button, paints them into a Bitmap, and copies that to an SDL
// window's surface. Box fixes its geometry once when built, so painting and hit-testing work from
// the same rectangle. showMessageBox creates the window to Box's size, shows a first picture, then
// runs its own event loop until an answer arrives. Only a failure before that loop is reported to
// the caller; later repaints may fail without ending the box.
constexpr int kTextPx = 15;
constexpr int kMargin = 20;
constexpr int kButtonW = 96, kButtonH = 30;
// The minimum is for the whole window, the maximum for the text alone: wrapped text at 560 gives a
// window of 600 with both margins, and only a single overlong word makes it wider.
constexpr int kMinWidth = 280, kMaxTextWidth = 560;
constexpr Color kBack = rgb(38, 42, 52), kInk = rgb(236, 238, 242), kEdge = rgb(120, 130, 150);
constexpr Color kButton = rgb(64, 72, 90), kButtonDown = rgb(40, 46, 60);

// Breaks the text at spaces so that no line is wider than `width` (a single long word stays whole).
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        // Extraction skips runs of blanks, so indentation and double spaces collapse to one space
        // between words.
        while (words >> word) {
            const std::string longer = line.empty() ? word : line + " " + word;
            // The test for an empty line keeps an overlong first word from pushing a blank line
            // ahead of itself.
            if (!line.empty() && textSize(longer, kTextPx, Face::Regular).width > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Stores the last line of the paragraph, or an empty one for a blank paragraph, which
        // keeps its height in the box.
        lines.push_back(line);
    }
    return lines;
}

// Four one-pixel strips inside `r`, whose right and bottom edges are exclusive, hence the - 1 on
// those sides.
void frame(Bitmap& b, const Rect& r, Color c) {
    b.fillRect(Rect{r.left, r.top, r.right, r.top + 1}, c);
    b.fillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, c);
    b.fillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, c);
    b.fillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, c);
}

class Box {
public:
    Box(const std::string& text) {
        lines_ = wrap(text, kMaxTextWidth);
        // At least 18 pixels a line, however small the font's reported height.
        lineH_ = std::max(textSize("Ag", kTextPx, Face::Regular).height, kTextPx + 3);
        int textW = 0;
        for (const auto& l : lines_) textW = std::max(textW, textSize(l, kTextPx, Face::Regular).width);
        w_ = std::max(kMinWidth, textW + 2 * kMargin);
        // Two lines of 18 give 20 + 36 + 20 + 30 + 20 = 126, which puts the button from 76 to 106;
        // in a window 280 wide it spans 92 to 188.
        h_ = kMargin + static_cast<int>(lines_.size()) * lineH_ + kMargin + kButtonH + kMargin;
        button_ = Rect{(w_ - kButtonW) / 2, h_ - kMargin - kButtonH, (w_ + kButtonW) / 2, h_ - kMargin};
    }
    int width() const { return w_; }
    int height() const { return h_; }
    bool onButton(int x, int y) const {
        return x >= button_.left && x < button_.right && y >= button_.top && y < button_.bottom;
    }

    void draw(Bitmap& b, bool pressed) const {
        b.setSize(w_, h_);
        b.fillRect(Rect{0, 0, w_, h_}, kBack);
        int y = kMargin;
        for (const auto& l : lines_) {
            drawText(b, l, kMargin, y, kTextPx, kInk, Face::Regular);
            y += lineH_;
        }
        b.fillRect(button_, pressed ? kButtonDown : kButton);
        frame(b, button_, kEdge);
        const Size t = textSize("Abort", kTextPx);
        // The label moves one pixel right and down while pressed, along with the darker fill.
        drawText(b, "Abort", button_.left + (kButtonW - t.width) / 2 + (pressed ? 1 : 0),
                 button_.top + (kButtonH - t.height) / 2 + (pressed ? 1 : 0), kTextPx, kInk);
    }

private:
    std::vector<std::string> lines_;
    int lineH_ = 0, w_ = 0, h_ = 0;
    Rect button_;
};

// Asks for the surface on every call, because SDL invalidates it when the window is resized.
// `error` is set only when there is no surface; a failed blit or update just returns false.
bool show(SDL_Window* window, const Bitmap& picture, std::string* error) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) {
        if (error) *error = noSurfaceReason();
        return false;
    }
    // Wraps the bitmap's pixels without copying them, so `picture` must outlive `source`. The blit
    // only reads them, which makes the const_cast harmless, and converts to the window's format.
    SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(picture.data()), picture.width(),
                                                         picture.height(), 32, picture.width() * 4,
                                                         SDL_PIXELFORMAT_XBGR8888));
    if (!source || SDL_BlitSurface(source.get(), nullptr, target, nullptr) != 0) return false;
    return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace

std::string noSurfaceReason() {
    // Copied at once, since later SDL calls may overwrite the message.
    const std::string error = SDL_GetError();
    if (!error.empty()) return error;
    // SDL's Wayland driver has a surface only through a renderer, which this setting forbids.
    if (const char* asked = SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))
        return std::string("SDL_FRAMEBUFFER_ACCELERATION=") + asked + " leaves the " +
               (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "current") + " video driver none";
    return "SDL gave no reason";
}

bool showMessageBox(const std::string& title, const std::string& text, SDL_Window* parent, std::string* error) {
    const Box box(text);
    WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, box.width(),
                                      box.height(),
                                      SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR));
    if (!window) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (parent) SDL_SetWindowModalFor(window.get(), parent);
    SDL_RaiseWindow(window.get());
    x11::takeFocusUnmanaged(window.get());
    // The loop receives events for every window of the program; this id picks out the box's own.
    const Uint32 id = SDL_GetWindowID(window.get());
    Bitmap picture;
    bool pressed = false;
    box.draw(picture, pressed);
    if (!show(window.get(), picture, error)) {
        // Covers the failures for which show leaves no reason.
        if (error && error->empty()) *error = SDL_GetError();
        return false;
    }
    SDL_Event ev;
    for (;;) {
        // A timeout merely starts another wait; the box never answers itself.
        if (!SDL_WaitEventTimeout(&ev, 500)) continue;
        bool redraw = false;
        switch (ev.type) {
            case SDL_QUIT: endIfCompositorLost(window.get()); return true;
            case SDL_KEYDOWN:
                if (ev.key.windowID != id) break;
                switch (ev.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_SPACE:
                    case SDLK_ESCAPE: return true;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.windowID == id && ev.button.button == SDL_BUTTON_LEFT &&
                    box.onButton(ev.button.x, ev.button.y)) {
                    pressed = true;
                    redraw = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.windowID != id || ev.button.button != SDL_BUTTON_LEFT) break;
                // A click counts only if pressed and released on the button; dragging off before
                // letting go cancels it.
                if (pressed && box.onButton(ev.button.x, ev.button.y)) return true;
                // Must be read before `pressed` is cleared: only a button drawn as pressed needs
                // repainting.
                redraw = pressed;
                pressed = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.windowID != id) break;
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) return true;
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    redraw = true;
                break;
            case SDL_DROPFILE:
            // SDL hands over ownership of the dropped string, so it is freed here whichever window
            // it was meant for.
            case SDL_DROPTEXT: SDL_free(ev.drop.file); break;
            default: break;  // the game's own windows wait until the box is answered
        }
        if (redraw) {
            box.draw(picture, pressed);
            show(window.get(), picture, nullptr);
        }
    }
}

}  // namespace plat::sdl
