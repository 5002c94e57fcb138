// The canvas: drawing, copying, stretching, sprites, and loading BMP files.
#include "platform/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace plat {

namespace {

// Inline (constexpr): markDirty runs these over its whole list on most calls.
constexpr long long area(const Rect& r) { return static_cast<long long>(r.width()) * r.height(); }
constexpr bool inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// out[i] is ink[i] with `tint` set, or under[i] where ink[i] is black; out may be ink. Sprites mix
// black and ink, so a mask, not a branch, four pixels at a time (a GCC and Clang vector type;
// the compiler picks the instructions, or plain ones where the target has none).
using Quad = Color __attribute__((vector_size(4 * sizeof(Color))));
void composeRow(Color* out, const Color* ink, const Color* under, int n, Color tint = 0) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Quad a, b;
        std::memcpy(&a, ink + i, sizeof a);
        std::memcpy(&b, under + i, sizeof b);
        const Quad black = reinterpret_cast<Quad>(a == 0);
        a = ((a | tint) & ~black) | (b & black);
        std::memcpy(out + i, &a, sizeof a);
    }
    for (; i < n; ++i) {
        const Color black = Color{0} - (ink[i] == 0);
        out[i] = ((ink[i] | tint) & ~black) | (under[i] & black);
    }
}

// Ink (any pixel not black) gets `bits` set.
void tintRow(Color* row, Color bits, int n) {
    for (int i = 0; i < n; ++i) row[i] |= bits & (Color{0} - (row[i] != 0));
}

// Sending a rectangle on its own costs about as much as this many pixels more.
constexpr long long kRectCost = 2048;

}  // namespace

void composePixels(Color* out, const Color* ink, const Color* under, int n) { composeRow(out, ink, under, n); }

void Bitmap::markDirty(const Rect& r) {
    ++changes_;
    reshow(r);
    if (watch_) {
        const Rect c = intersect(r, Rect{0, 0, w_, h_});
        if (!c.empty()) watch_->written(c);
    }
}

void Bitmap::reshow(const Rect& r) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w_), std::min(r.bottom, h_)};
    if (c.empty()) return;
    // Text and sprites arrive a pixel or a row at a time: most land in the latest rectangle.
    if (!dirty_.empty() && inside(c, dirty_.back())) return;
    // Merge where that sends no more than keeping them apart would cost; otherwise keep it apart
    // while there is room, and past that merge where the growth is least.
    size_t best = dirty_.size();
    long long bestGrowth = 0;
    for (size_t i = 0; i < dirty_.size(); ++i) {
        const long long growth = area(unite(dirty_[i], c)) - area(dirty_[i]) - area(c);
        if (best == dirty_.size() || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    if (best < dirty_.size() && (bestGrowth <= kRectCost || dirty_.size() >= kMaxDirtyRects)) {
        Rect merged = unite(dirty_[best], c);
        dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(best));
        // The grown rectangle may now swallow others.
        for (size_t i = 0; i < dirty_.size();) {
            if (area(unite(dirty_[i], merged)) - area(dirty_[i]) - area(merged) <= kRectCost) {
                merged = unite(merged, dirty_[i]);
                dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        dirty_.push_back(merged);
        return;
    }
    dirty_.push_back(c);
}

Rect Bitmap::takeDirty() {
    Rect d;
    for (const Rect& r : dirty_) d = d.empty() ? r : unite(d, r);
    dirty_.clear();
    return d;
}

void Bitmap::setSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == w_ && h == h_) return;
    // Rearranged in place: the scratch picture that balls and text are composed in changes size
    // several times a frame, and a new buffer each time costs more than the drawing.
    const size_t size = static_cast<size_t>(w) * h;
    const int cw = std::min(w, w_), ch = std::min(h, h_);
    if (size > px_.size()) px_.resize(size);
    Color* p = px_.data();
    auto row = [p](int y, int width) { return p + static_cast<size_t>(y) * width; };
    if (w < w_) {
        for (int y = 1; y < ch; ++y) std::memmove(row(y, w), row(y, w_), sizeof(Color) * cw);
    } else if (w > w_) {
        for (int y = ch - 1; y >= 1; --y) std::memmove(row(y, w), row(y, w_), sizeof(Color) * cw);
        for (int y = 0; y < ch; ++y) std::fill(row(y, w) + cw, row(y + 1, w), Color{0});
    }
    std::fill(row(ch, w), p + size, Color{0});
    px_.resize(size);
    w_ = w;
    h_ = h;
    dirty_.clear();
    markAllDirty();
}

bool Bitmap::loadFromFile(const std::string& gameName, std::string* error) {
    return loadFromPath(resolvePath(gameName), error);
}

bool Bitmap::loadFromPath(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = "Cannot open file \"" + path + "\": " + why;
        return false;
    };
    // The largest picture allowed, at 32 bits a pixel, with room for any header and colour table.
    constexpr auto kMaxFile = static_cast<std::size_t>(kMaxPictureSide * kMaxPictureSide * 4 + 65536);
    std::string bytes, why;
    if (readWholeFileAt(path, kMaxFile, &bytes, &why) != FileState::Read) return fail(why);
    DecodedPicture picture;
    if (!decodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &picture, &why)) return fail(why);
    px_.swap(picture.pixels);
    w_ = picture.width;
    h_ = picture.height;
    dirty_.clear();
    markAllDirty();
    return true;
}

void Bitmap::draw(int x, int y, const Bitmap& src) {
    copyRect(Rect{x, y, x + src.w_, y + src.h_}, src, Rect{0, 0, src.w_, src.h_});
}

void Bitmap::copyRect(const Rect& dst, const Bitmap& src, const Rect& srcRect) {
    if (dst.empty() || srcRect.empty()) return;
    if (dst.width() == srcRect.width() && dst.height() == srcRect.height()) {
        // Same size: a clipped block copy. Clip against both pictures at once.
        const int dx = dst.left - srcRect.left, dy = dst.top - srcRect.top;
        Rect s = intersect(srcRect, Rect{0, 0, src.w_, src.h_});
        s = intersect(s, Rect{-dx, -dy, w_ - dx, h_ - dy});
        if (s.empty()) return;
        const bool overlap = (&src == this);
        const int rowLen = s.width();
        if (overlap && dy > 0) {
            for (int y = s.bottom - 1; y >= s.top; --y)
                std::memmove(&px_[static_cast<size_t>(y + dy) * w_ + s.left + dx],
                             &src.px_[static_cast<size_t>(y) * src.w_ + s.left], sizeof(Color) * rowLen);
        } else {
            for (int y = s.top; y < s.bottom; ++y)
                std::memmove(&px_[static_cast<size_t>(y + dy) * w_ + s.left + dx],
                             &src.px_[static_cast<size_t>(y) * src.w_ + s.left], sizeof(Color) * rowLen);
        }
        markDirty(Rect{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy});
        return;
    }
    // Stretch, nearest pixel; source pixels outside src read as black.
    const Rect d = intersect(dst, Rect{0, 0, w_, h_});
    if (d.empty()) return;
    const Bitmap* from = &src;
    Bitmap copy;
    if (&src == this) {
        copy = src;
        from = &copy;
    }
    const long long dw = dst.width(), dh = dst.height(), sw = srcRect.width(), sh = srcRect.height();
    for (int y = d.top; y < d.bottom; ++y) {
        const int sy = srcRect.top + static_cast<int>((y - dst.top) * sh / dh);
        for (int x = d.left; x < d.right; ++x) {
            const int sx = srcRect.left + static_cast<int>((x - dst.left) * sw / dw);
            px_[static_cast<size_t>(y) * w_ + x] = from->pixel(sx, sy);
        }
    }
    markDirty(d);
}

void Bitmap::stretchDraw(const Rect& dst, const Bitmap& src) { copyRect(dst, src, Rect{0, 0, src.w_, src.h_}); }

void Bitmap::fillRect(const Rect& r, Color c) {
    const Rect d = intersect(r, Rect{0, 0, w_, h_});
    if (d.empty()) return;
    for (int y = d.top; y < d.bottom; ++y)
        std::fill_n(&px_[static_cast<size_t>(y) * w_ + d.left], d.width(), c & 0x00FFFFFFu);
    markDirty(d);
}

void Bitmap::showThroughBlack(const Bitmap& under, int ox, int oy) {
    // Beyond `under` black reads black: only the part over it can change.
    const int x0 = std::max(0, -ox), x1 = std::min(w_, under.w_ - ox);
    const int y0 = std::max(0, -oy), y1 = std::min(h_, under.h_ - oy);
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        Color* row = &px_[static_cast<size_t>(y) * w_ + x0];
        composeRow(row, row, &under.px_[static_cast<size_t>(oy + y) * under.w_ + (ox + x0)], x1 - x0);
    }
    markAllDirty();
}

void Bitmap::drawOver(int x, int y, const Bitmap& src, const Rect& srcRect) {
    const Rect s = intersect(srcRect, Rect{0, 0, src.w_, src.h_});
    const Rect d = intersect(Rect{x + s.left - srcRect.left, y + s.top - srcRect.top, x + s.right - srcRect.left,
                                  y + s.bottom - srcRect.top},
                             Rect{0, 0, w_, h_});
    if (d.empty()) return;
    const int dx = srcRect.left - x, dy = srcRect.top - y;  // source point = drawn point + (dx, dy)
    for (int py = d.top; py < d.bottom; ++py) {
        Color* out = &px_[static_cast<size_t>(py) * w_ + d.left];
        composeRow(out, &src.px_[static_cast<size_t>(py + dy) * src.w_ + (d.left + dx)], out, d.width());
    }
    markDirty(d);
}

void Bitmap::drawSprite(int x, int y, const Bitmap& src, const Rect& srcRect, const Bitmap& under, int ux, int uy,
                        Color tint) {
    tint &= 0x00FFFFFFu;
    const Rect d = intersect(Rect{x, y, x + srcRect.width(), y + srcRect.height()}, Rect{0, 0, w_, h_});
    if (d.empty()) return;
    const int n = d.width(), i0 = d.left - x;
    // The columns of the drawn part that src and under hold; the rest reads black.
    const int sBase = srcRect.left + i0, uBase = ux + i0;
    const int s0 = std::clamp(-sBase, 0, n), s1 = std::clamp(src.w_ - sBase, s0, n);
    const int u0 = std::clamp(-uBase, 0, n), u1 = std::clamp(under.w_ - uBase, u0, n);
    for (int py = d.top; py < d.bottom; ++py) {
        const int j = py - y;
        Color* out = &px_[static_cast<size_t>(py) * w_ + d.left];
        const int sy = srcRect.top + j, vy = uy + j;
        const bool inkRow = sy >= 0 && sy < src.h_, underRow = vy >= 0 && vy < under.h_;
        if (inkRow && underRow && s0 == 0 && s1 == n && u0 == 0 && u1 == n) {  // the usual case: all inside
            composeRow(out, &src.px_[static_cast<size_t>(sy) * src.w_ + sBase],
                       &under.px_[static_cast<size_t>(vy) * under.w_ + uBase], n, tint);
            continue;
        }
        if (inkRow && s0 < s1) {
            std::fill(out, out + s0, Color{0});
            std::memcpy(out + s0, &src.px_[static_cast<size_t>(sy) * src.w_ + (sBase + s0)], sizeof(Color) * (s1 - s0));
            std::fill(out + s1, out + n, Color{0});
            if (tint) tintRow(out + s0, tint, s1 - s0);
        } else {
            std::fill(out, out + n, Color{0});
        }
        if (underRow && u0 < u1)
            composeRow(out + u0, out + u0, &under.px_[static_cast<size_t>(vy) * under.w_ + (uBase + u0)], u1 - u0);
    }
    markDirty(d);
}

}  // namespace plat
