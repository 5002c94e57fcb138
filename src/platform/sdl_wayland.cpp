// A Wayland window's pictures in shared-memory buffers of the game's own. libwayland-client is
// the one SDL loaded for its driver (the game does not link it); its calls are looked up there,
// and the game's buffers and their registry live on an event queue of their own, so that SDL's
// dispatching never sees them and theirs never runs SDL's handlers.
#include "platform/sdl_wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace plat::wl {

namespace {

// A picture changed in many places is redrawn as the one rectangle around them.
constexpr std::size_t kMostStaleRects = 16;
// Two buffers take turns; a third when the compositor is slow to give one back.
constexpr std::size_t kMostBuffers = 3;
// wl_shm requires every compositor to accept this format, so no listener is needed for the formats
// it announces.
constexpr std::uint32_t kFormatXrgb8888 = 1;

// Request numbers of the core protocol.
constexpr std::uint32_t kDisplayGetRegistry = 1;
// A request number is the request's position within its interface, so these values are fixed by
// the protocol, and a wrong one would send a different request.
constexpr std::uint32_t kRegistryBind = 0;
constexpr std::uint32_t kShmCreatePool = 0;
constexpr std::uint32_t kPoolCreateBuffer = 0, kPoolDestroy = 1;
constexpr std::uint32_t kBufferDestroy = 0;
constexpr std::uint32_t kSurfaceAttach = 1, kSurfaceDamage = 2, kSurfaceCommit = 6, kSurfaceSetBufferScale = 8,
                        kSurfaceDamageBuffer = 9;

// Holds the looked-up entry points and the library handle that keeps them valid. It must outlive
// every proxy, buffer and queue made through it.
struct Calls {
    void* library = nullptr;
    wl_proxy* (*marshalFlags)(wl_proxy*, std::uint32_t, const wl_interface*, std::uint32_t, std::uint32_t,
                              ...) = nullptr;
    int (*addListener)(wl_proxy*, void (**)(void), void*) = nullptr;
    std::uint32_t (*getVersion)(wl_proxy*) = nullptr;
    void (*destroyProxy)(wl_proxy*) = nullptr;
    void* (*createWrapper)(void*) = nullptr;
    void (*wrapperDestroy)(void*) = nullptr;
    void (*setQueue)(wl_proxy*, wl_event_queue*) = nullptr;
    wl_event_queue* (*createQueue)(wl_display*) = nullptr;
    void (*queueDestroy)(wl_event_queue*) = nullptr;
    int (*roundtripQueue)(wl_display*, wl_event_queue*) = nullptr;
    int (*dispatchQueuePending)(wl_display*, wl_event_queue*) = nullptr;
    int (*flush)(wl_display*) = nullptr;
    const wl_interface* registryInterface = nullptr;
    const wl_interface* shmInterface = nullptr;
    const wl_interface* poolInterface = nullptr;
    const wl_interface* bufferInterface = nullptr;

    bool load() {
        // RTLD_NOLOAD succeeds only if the library is already in the process, but still takes a
        // reference, which the destructor gives back.
        library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library) return false;
        // Serves functions and interface tables alike: dlsym returns the symbol's address, and for
        // a table that address is the pointer wanted.
        const auto get = [this](auto& to, const char* name) {
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(::dlsym(library, name));
            return to != nullptr;
        };
        // The first missing name ends the chain and leaves the later pointers null, so nothing may
        // be called unless all were found.
        return get(marshalFlags, "wl_proxy_marshal_flags") && get(addListener, "wl_proxy_add_listener") &&
               get(getVersion, "wl_proxy_get_version") && get(destroyProxy, "wl_proxy_destroy") &&
               get(createWrapper, "wl_proxy_create_wrapper") && get(wrapperDestroy, "wl_proxy_wrapper_destroy") &&
               get(setQueue, "wl_proxy_set_queue") && get(createQueue, "wl_display_create_queue") &&
               get(queueDestroy, "wl_event_queue_destroy") && get(roundtripQueue, "wl_display_roundtrip_queue") &&
               get(dispatchQueuePending, "wl_display_dispatch_queue_pending") && get(flush, "wl_display_flush") &&
               get(registryInterface, "wl_registry_interface") && get(shmInterface, "wl_shm_interface") &&
               get(poolInterface, "wl_shm_pool_interface") && get(bufferInterface, "wl_buffer_interface");
    }
    ~Calls() {
        if (library) ::dlclose(library);
    }
};

struct OwnBuffer : Buffer {
    wl_proxy* proxy = nullptr;  // the wl_buffer
    std::size_t bytes = 0;
    // Set by show() and cleared by released(), so between the two the pixels must not be written
    // and the buffer is not handed out.
    bool busy = false;  // the compositor holds it
};

// Runs only when the game's queue is dispatched, which for buffers happens in take(); until then a
// returned buffer still counts as busy.
void released(void* data, wl_proxy*) { static_cast<OwnBuffer*>(data)->busy = false; }
void (*const kBufferListener[])(void*, wl_proxy*) = {released};

// Adds to what a buffer must have redrawn before it is shown again. Once whole, the list stays
// empty, as rectangles would add nothing. With 10 held and 7 arriving, 17 exceeds 16 and they
// become one rectangle, which may redraw too much but never too little.
void addStale(Buffer& b, const std::vector<Rect>& rects, bool whole) {
    if (b.whole) return;
    if (whole) {
        b.whole = true;
        b.stale.clear();
        return;
    }
    b.stale.insert(b.stale.end(), rects.begin(), rects.end());
    if (b.stale.size() <= kMostStaleRects) return;
    Rect around = b.stale.front();
    for (const Rect& r : b.stale) around = unite(around, r);
    b.stale.assign(1, around);
}

}  // namespace

// Owns the queue, registry, wl_shm and buffers; the display and surface belong to SDL and are
// never destroyed here.
struct WindowBuffers::Impl {
    Calls calls;
    wl_display* display = nullptr;
    wl_proxy* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_proxy* registry = nullptr;
    wl_proxy* shm = nullptr;
    std::vector<std::unique_ptr<OwnBuffer>> buffers;

    static void global(void* data, wl_proxy* registry, std::uint32_t name, const char* interface,
                       std::uint32_t /*version*/) {
        auto* self = static_cast<Impl*>(data);
        // Called once for each global the compositor announces; only the first wl_shm is bound.
        if (self->shm || std::strcmp(interface, "wl_shm") != 0) return;
        // Bind can create any kind of object, so the interface's name and version go along as
        // arguments; the closing null stands for the new object's id, which the library fills in.
        self->shm = self->calls.marshalFlags(registry, kRegistryBind, self->calls.shmInterface, 1, 0, name,
                                             self->calls.shmInterface->name, 1u, nullptr);
    }
    // The listener table needs an entry for each event of the interface, because libwayland calls
    // through it, so this one stays though it does nothing.
    static void globalRemove(void*, wl_proxy*, std::uint32_t) {}

    // Proxies go before the queue they are attached to. The library is closed after this body,
    // when `calls` itself is destroyed.
    ~Impl() {
        for (auto& b : buffers) drop(*b);
        if (shm) calls.destroyProxy(shm);
        if (registry) calls.destroyProxy(registry);
        if (queue) calls.queueDestroy(queue);
    }

    // Copes with a half-built buffer and with a second call, since each part is released only if
    // present and then set to null. The caller still has to take the buffer out of the list.
    void drop(OwnBuffer& b) {
        if (b.proxy)
            calls.marshalFlags(b.proxy, kBufferDestroy, nullptr, calls.getVersion(b.proxy), WL_MARSHAL_FLAG_DESTROY);
        if (b.pixels) ::munmap(b.pixels, b.bytes);
        b.proxy = nullptr;
        b.pixels = nullptr;
    }

    bool allocate(OwnBuffer& b, int width, int height) {
        b.width = width;
        b.height = height;
        // Four bytes a pixel, with no padding: 800 by 600 gives a pitch of 3200 and 1,920,000
        // bytes.
        b.pitch = width * 4;
        b.bytes = static_cast<std::size_t>(b.pitch) * static_cast<std::size_t>(height);
        const int fd = ::memfd_create("zorblix-window", MFD_CLOEXEC);
        if (fd < 0) return false;
        void* at = MAP_FAILED;
        // A new memfd is empty, so it must be given its length first; touching mapped pages beyond
        // the end of the file would raise SIGBUS.
        if (::ftruncate(fd, static_cast<off_t>(b.bytes)) == 0)
            at = ::mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (at == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        b.pixels = static_cast<std::uint32_t*>(at);
        wl_proxy* pool = calls.marshalFlags(shm, kShmCreatePool, calls.poolInterface, calls.getVersion(shm), 0, nullptr,
                                            fd, static_cast<std::int32_t>(b.bytes));
        ::close(fd);  // the compositor has its own copy once the request is sent; the pool ours
        if (!pool) return false;
        b.proxy = calls.marshalFlags(pool, kPoolCreateBuffer, calls.bufferInterface, calls.getVersion(pool), 0, nullptr,
                                     0, width, height, b.pitch, kFormatXrgb8888);
        // The compositor keeps the pool's memory for as long as a buffer made from it lives, so
        // the pool can go at once, whether or not the buffer was made.
        calls.marshalFlags(pool, kPoolDestroy, nullptr, calls.getVersion(pool), WL_MARSHAL_FLAG_DESTROY);
        if (!b.proxy) return false;
        // The listener keeps the address of `b`, so an OwnBuffer must never move; that is why the
        // list holds pointers rather than the buffers themselves.
        calls.addListener(
            b.proxy, reinterpret_cast<void (**)(void)>(const_cast<void (**)(void*, wl_proxy*)>(kBufferListener)), &b);
        b.whole = true;
        b.stale.clear();
        b.busy = false;
        return true;
    }
};

std::unique_ptr<WindowBuffers> WindowBuffers::make(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of the struct the caller was built with, so it
    // must be set before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    // From here each early return destroys `impl`, which releases whatever had been made by then.
    auto impl = std::make_unique<Impl>();
    if (!impl->calls.load()) return nullptr;
    Calls& c = impl->calls;
    impl->display = info.info.wl.display;
    impl->surface = reinterpret_cast<wl_proxy*>(info.info.wl.surface);
    impl->queue = c.createQueue(impl->display);
    if (!impl->queue) return nullptr;
    // The registry is asked for on the game's own queue, through a wrapper of the display, so
    // that its events can never reach SDL's queue.
    auto* wrapped = static_cast<wl_proxy*>(c.createWrapper(impl->display));
    if (!wrapped) return nullptr;
    // A new proxy inherits its parent's queue, so the registry, and through it wl_shm, the pools
    // and the buffers, all land on this one.
    c.setQueue(wrapped, impl->queue);
    impl->registry =
        c.marshalFlags(wrapped, kDisplayGetRegistry, c.registryInterface, c.getVersion(wrapped), 0, nullptr);
    c.wrapperDestroy(wrapped);
    if (!impl->registry) return nullptr;
    // Static because libwayland keeps the pointer to the table, not a copy; the entries follow the
    // order of the registry's events.
    static void (*const kRegistryListener[])(void) = {reinterpret_cast<void (*)(void)>(&Impl::global),
                                                      reinterpret_cast<void (*)(void)>(&Impl::globalRemove)};
    c.addListener(impl->registry, const_cast<void (**)(void)>(kRegistryListener), impl.get());
    // The compositor announces its globals before it answers the roundtrip, so a null shm
    // afterwards means it offers none.
    if (c.roundtripQueue(impl->display, impl->queue) < 0 || !impl->shm) return nullptr;
    return std::unique_ptr<WindowBuffers>(new WindowBuffers(std::move(impl)));
}

WindowBuffers::WindowBuffers(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowBuffers::~WindowBuffers() = default;

Buffer* WindowBuffers::take(int width, int height) {
    Impl& m = *impl_;
    // This neither blocks nor reads the connection; it only handles events already queued, such as
    // those that arrived while SDL was reading its own.
    m.calls.dispatchQueuePending(m.display, m.queue);  // the buffers given back since
    // Buffers of another size are of no more use once the compositor has let them go.
    m.buffers.erase(std::remove_if(m.buffers.begin(), m.buffers.end(),
                                   [&](const std::unique_ptr<OwnBuffer>& b) {
                                       // A busy buffer of the old size stays and counts towards
                                       // the limit: with two of them held after a resize, only one
                                       // of the new size can be made.
                                       if (b->busy || (b->width == width && b->height == height)) return false;
                                       m.drop(*b);
                                       return true;
                                   }),
                    m.buffers.end());
    for (auto& b : m.buffers)
        if (!b->busy && b->width == width && b->height == height) return b.get();
    if (m.buffers.size() >= kMostBuffers) return nullptr;
    auto fresh = std::make_unique<OwnBuffer>();
    if (!m.allocate(*fresh, width, height)) {
        // OwnBuffer has no destructor to release its mapping or proxy, so a failed one must be
        // dropped by hand.
        m.drop(*fresh);
        return nullptr;
    }
    m.buffers.push_back(std::move(fresh));
    return m.buffers.back().get();
}

void WindowBuffers::remember(const std::vector<Rect>& rects, bool whole) {
    if (whole) {
        owedWhole_ = true;
        owed_.clear();
    } else if (!owedWhole_) {
        // Unlike a buffer's stale list, too many owed rectangles are not merged: a 17th turns the
        // debt into the whole window.
        owed_.insert(owed_.end(), rects.begin(), rects.end());
        if (owed_.size() > kMostStaleRects) {
            owedWhole_ = true;
            owed_.clear();
        }
    }
    // Buffers need the change even when the whole window is already owed, since each tracks its
    // own lack.
    for (auto& b : impl_->buffers) addStale(*b, rects, whole);
}

// Expects a buffer from take() with all its stale parts redrawn. Owed changes must already be part
// of `damage` or `whole`, as they are forgotten at the end.
void WindowBuffers::show(Buffer& shown, const std::vector<Rect>& changed, const std::vector<Rect>& damage, bool whole,
                         int scale) {
    Impl& m = *impl_;
    Calls& c = m.calls;
    auto& b = static_cast<OwnBuffer&>(shown);
    // The surface is SDL's, so its version is whatever SDL bound; sending a request newer than
    // that would be a protocol error.
    const std::uint32_t version = c.getVersion(m.surface);
    c.marshalFlags(m.surface, kSurfaceAttach, nullptr, version, 0, b.proxy, 0, 0);
    if (version >= 3) c.marshalFlags(m.surface, kSurfaceSetBufferScale, nullptr, version, 0, std::max(scale, 1));
    const auto damageOne = [&](const Rect& r) {
        // Before version 4 damage is in points: rounded outwards.
        if (version >= 4) {
            c.marshalFlags(m.surface, kSurfaceDamageBuffer, nullptr, version, 0, r.left, r.top, r.width(), r.height());
        } else {
            const int s = std::max(scale, 1);
            // At scale 2, pixels 3 to 8 become points 1 to 4: the left edge rounds down, the right
            // edge up, and the width is 3.
            c.marshalFlags(m.surface, kSurfaceDamage, nullptr, version, 0, r.left / s, r.top / s,
                           (r.right + s - 1) / s - r.left / s, (r.bottom + s - 1) / s - r.top / s);
        }
    };
    if (whole) damageOne(Rect{0, 0, b.width, b.height});
    else
        for (const Rect& r : damage) damageOne(r);
    // Attach, scale and damage are only pending until the commit, which applies them together, so
    // it has to come last.
    c.marshalFlags(m.surface, kSurfaceCommit, nullptr, version, 0);
    c.flush(m.display);
    b.busy = true;
    b.whole = false;
    b.stale.clear();
    // Only `changed` is added here, because remember() gave earlier unshown changes to every
    // buffer when they came.
    for (auto& other : m.buffers)
        if (other.get() != &b) addStale(*other, changed, whole);
    owed_.clear();
    owedWhole_ = false;
}

}  // namespace plat::wl
