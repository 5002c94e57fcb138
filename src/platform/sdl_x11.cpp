// X11 window requests SDL leaves out (kept in its own file: Xlib's macros clash with ours).
#include "platform/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plat::x11 {

namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

XWindow xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return XWindow{info.info.x11.display, info.info.x11.window};
}

// Every desktop, in the window manager's numbering of desktops.
constexpr unsigned long kAllDesktops = 0xFFFFFFFFUL;

}  // namespace

void withdraw(SDL_Window* window) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return;
    XWithdrawWindow(w.display, w.window, DefaultScreen(w.display));
    XFlush(w.display);
}

void forgetDesktop(SDL_Window* window) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return;
    // Mapped with this property set, the window would go to that desktop, and SDL, waiting for
    // the window to appear, would wait until the player went there.
    XDeleteProperty(w.display, w.window, XInternAtom(w.display, "_NET_WM_DESKTOP", False));
}

namespace {

// A request to the window manager about the window (an EWMH client message to the root).
void askWindowManager(SDL_Window* window, const char* message, long l0, const char* atom, long l1, long l3) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.window;
    e.xclient.message_type = XInternAtom(w.display, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = atom ? static_cast<long>(XInternAtom(w.display, atom, False)) : l1;
    e.xclient.data.l[3] = l3;
    XSendEvent(w.display, DefaultRootWindow(w.display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(w.display);
}

}  // namespace

void showOnEveryDesktop(SDL_Window* window) {
    // Source 2: asked by the program itself, not by a pager.
    askWindowManager(window, "_NET_WM_DESKTOP", static_cast<long>(kAllDesktops), nullptr, 2, 0);
}

void keepAbove(SDL_Window* window, bool above) {
    // Add or remove; source 1: asked by the program itself.
    askWindowManager(window, "_NET_WM_STATE", above ? 1 : 0, "_NET_WM_STATE_ABOVE", 0, 1);
}

bool hasWindowManager(SDL_Window* window) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return true;
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(w.display));
    return XGetSelectionOwner(w.display, XInternAtom(w.display, selection.c_str(), False)) != None;
}

void takeFocusUnmanaged(SDL_Window* window) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(w.display, &focus, &revert);
    if (focus != PointerRoot && hasWindowManager(window)) return;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(w.display, w.window, &a) || a.map_state != IsViewable) return;
    // Back to the pointer's window when this one goes, as the screen was before.
    XSetInputFocus(w.display, w.window, RevertToPointerRoot, CurrentTime);
    XFlush(w.display);
}

void place(SDL_Window* window, int x, int y, int w, int h) {
    const XWindow xw = xWindowOf(window);
    if (!xw.display || w <= 0 || h <= 0) return;
    XMoveResizeWindow(xw.display, xw.window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XRaiseWindow(xw.display, xw.window);
    XFlush(xw.display);
}

bool screenSize(SDL_Window* window, int& width, int& height) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned int rw = 0, rh = 0, border = 0, depth = 0;
    if (!XGetGeometry(w.display, DefaultRootWindow(w.display), &root, &x, &y, &rw, &rh, &border, &depth)) return false;
    width = static_cast<int>(rw);
    height = static_cast<int>(rh);
    return true;
}

bool setTitle(SDL_Window* window, const std::string& utf8) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return false;
    std::string ascii;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) ascii += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80) ascii += '-';  // the first byte of a character; the rest are skipped
    }
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    XChangeProperty(w.display, w.window, XInternAtom(w.display, "_NET_WM_NAME", False),
                    XInternAtom(w.display, "UTF8_STRING", False), 8, PropModeReplace, bytes(utf8),
                    static_cast<int>(utf8.size()));
    XChangeProperty(w.display, w.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(ascii),
                    static_cast<int>(ascii.size()));
    XFlush(w.display);
    return true;
}

}  // namespace plat::x11
