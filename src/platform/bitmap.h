#pragma once
// A picture of 32-bit pixels with the canvas operations the game draws with.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace plat {

// Told of each write to a bitmap just after it is made, with the part written (inside the bitmap).
class WriteWatch {
public:
    virtual void written(const Rect& r) = 0;

protected:
    ~WriteWatch() = default;
};

// A 32-bit picture with the canvas operations the game draws with. Every operation clips:
// nothing ever reads or writes outside a bitmap, and a read outside gives 0.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int w, int h) { setSize(w, h); }
    // A copy is a picture of its own, unwatched; a bitmap assigned to keeps its watcher.
    Bitmap(const Bitmap& o) : w_(o.w_), h_(o.h_), changes_(o.changes_), px_(o.px_), dirty_(o.dirty_) {}
    Bitmap(Bitmap&& o) noexcept
        : w_(o.w_), h_(o.h_), changes_(o.changes_), px_(std::move(o.px_)), dirty_(std::move(o.dirty_)) {}
    Bitmap& operator=(const Bitmap& o) {
        if (this != &o) assign(Bitmap(o));
        return *this;
    }
    Bitmap& operator=(Bitmap&& o) noexcept {
        if (this != &o) assign(std::move(o));
        return *this;
    }
    ~Bitmap() = default;

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ <= 0 || h_ <= 0; }

    // Resizing keeps the overlapping top-left part and fills new area with black.
    void setSize(int w, int h);

    // Loads a BMP file given by the game's name for it ("graphics\\1024x768\\ball1.bmp").
    // On failure the bitmap is unchanged and `error` says why ("Cannot open file ...").
    bool loadFromFile(const std::string& gameName, std::string* error);
    // Same, from a real filesystem path.
    bool loadFromPath(const std::string& path, std::string* error);

    Color pixel(int x, int y) const {
        return (x >= 0 && y >= 0 && x < w_ && y < h_) ? px_[static_cast<size_t>(y) * w_ + x] : 0;
    }
    void setPixel(int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) {
            px_[static_cast<size_t>(y) * w_ + x] = c & 0x00FFFFFFu;
            markDirty(Rect{x, y, x + 1, y + 1});
        }
    }

    // Canvas.Draw: the whole of src with its top-left at (x, y), opaque.
    void draw(int x, int y, const Bitmap& src);
    // Canvas.CopyRect: srcRect of src onto dst of this bitmap; stretched when the sizes differ.
    void copyRect(const Rect& dst, const Bitmap& src, const Rect& srcRect);
    // Canvas.StretchDraw: the whole of src stretched onto dst.
    void stretchDraw(const Rect& dst, const Bitmap& src);
    void fillRect(const Rect& r, Color c);
    // Transparent compositing: every pixel of colour exactly 0 takes the pixel of `under` at
    // (ox + x, oy + y), the clean picture that lies beneath this sprite.
    void showThroughBlack(const Bitmap& under, int ox, int oy);
    // A sprite in one pass: the srcRect part of src with its top-left at (x, y), each black pixel
    // (i, j) of it showing the pixel of `under` at (ux + i, uy + j) instead. What copying the part
    // to a bitmap of its own, calling showThroughBlack(under, ux, uy) on that and drawing it at
    // (x, y) gives, without the two extra copies. The ink may be tinted: its pixels get the bits
    // of `tint` set (highlighted text). Neither src nor under may be this bitmap.
    void drawSprite(int x, int y, const Bitmap& src, const Rect& srcRect, const Bitmap& under, int ux, int uy,
                    Color tint = 0);

    // The srcRect part of src with its top-left at (x, y), leaving this bitmap's own pixel wherever
    // src is black: a sprite over whatever is already here.
    void drawOver(int x, int y, const Bitmap& src, const Rect& srcRect);

    // Raw rows, width() pixels each, for fast paths that keep the clipping themselves.
    const Color* data() const { return px_.data(); }
    Color* data() { return px_.data(); }

    // What was written since the last take: a short list of rectangles, so that a ball at the
    // top and the paddle at the bottom are shown as two small pieces, not one large one.
    std::vector<Rect> takeDirtyRects() {
        std::vector<Rect> d;
        d.swap(dirty_);
        return d;
    }
    // The same as one bounding box.
    Rect takeDirty();
    void markDirty(const Rect& r);
    void markAllDirty() { markDirty(Rect{0, 0, w_, h_}); }
    // Asks for a rectangle to be shown again, as a write would, without counting as one.
    void reshow(const Rect& r);

    static constexpr size_t kMaxDirtyRects = 8;

    // How many writes the bitmap has had: whether anything was drawn since an earlier look.
    std::uint64_t changes() const { return changes_; }

    // One watcher of every later write (nullptr: none). A copy of the bitmap is not watched.
    void setWatch(WriteWatch* w) { watch_ = w; }

private:
    void assign(Bitmap&& o) noexcept {
        w_ = o.w_;
        h_ = o.h_;
        changes_ = o.changes_ + 1;
        px_ = std::move(o.px_);
        dirty_ = std::move(o.dirty_);
        if (watch_ && !empty()) watch_->written(Rect{0, 0, w_, h_});
    }

    WriteWatch* watch_ = nullptr;
    int w_ = 0, h_ = 0;
    std::uint64_t changes_ = 0;
    std::vector<Color> px_;
    std::vector<Rect> dirty_;
};

// For fast paths over raw rows that keep the clipping themselves: out[i] is ink[i], or under[i]
// where ink[i] is black (0). out may be ink.
void composePixels(Color* out, const Color* ink, const Color* under, int n);

}  // namespace plat
