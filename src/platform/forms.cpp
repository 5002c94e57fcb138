// Windows and their controls: composing the picture and routing the mouse.
#include "platform/forms.h"

#include <algorithm>

#include "platform/host.h"

namespace plat {

// ---- Control ----

Control::Control(Form& owner, Control* parent) : owner_(owner), parent_(parent) { owner_.controls_.push_back(this); }

// Takes the control out of the form's list and clears each raw pointer the form's mouse routing
// may still hold to it. It works through `owner_`, so the form has to outlive its controls.
Control::~Control() {
    auto& v = owner_.controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (owner_.captured_ == this) owner_.captured_ = nullptr;
    if (owner_.pressedLeft_ == this) owner_.pressedLeft_ = nullptr;
    if (owner_.hover_ == this) owner_.hover_ = nullptr;
}

void Control::setBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    invalidate();
}

// Adds up the offsets of all the parents without clipping to them: a control at left 5, width 20,
// in a parent at left 100 spans 105 to 125.
Rect Control::formBounds() const {
    Rect r = bounds();
    for (Control* p = parent_; p; p = p->parent_) {
        r.left += p->left_;
        r.right += p->left_;
        r.top += p->top_;
        r.bottom += p->top_;
    }
    return r;
}

void Control::setVisible(bool v) {
    // Setting the same value again returns early, so it doesn't cost a full render.
    if (v == visible_) return;
    visible_ = v;
    invalidate();
}

void Control::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    invalidate();
}

void Control::invalidate() { owner_.invalidate(); }

void Control::mouseDown(MouseButton b, unsigned shift, int x, int y) {
    if (onMouseDown) onMouseDown(b, shift, x, y);
}
void Control::mouseUp(MouseButton b, unsigned shift, int x, int y) {
    if (onMouseUp) onMouseUp(b, shift, x, y);
}
void Control::mouseMove(unsigned shift, int x, int y) {
    if (onMouseMove) onMouseMove(shift, x, y);
}
void Control::click() {
    if (onClick) onClick();
}

// ---- Image ----

void Image::setImageSize(int w, int h) {
    picture_.setSize(w, h);
    setBounds(left(), top(), w, h);
}

// Keeps the pointer, not a copy, so `picture` must stay alive until the next call. Passing the
// same rectangles again still counts as a change; only going from none to none doesn't.
void Image::setOverlay(const Bitmap* picture, const std::vector<Rect>& rects) {
    if (overlayRects_.empty() && rects.empty()) return;
    // The old rectangles have to be reshown before the list is replaced below.
    for (const Rect& r : overlayRects_) picture_.reshow(r);
    overlay_ = rects.empty() ? nullptr : picture;
    // A null `picture` drops the rectangles too, so whenever the list has entries `overlay_` is
    // set; shownPixel() dereferences it on that ground.
    overlayRects_ = overlay_ ? rects : std::vector<Rect>{};
    overlayChanged_ = true;
}

Color Image::shownPixel(int x, int y) const {
    for (const Rect& r : overlayRects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return overlay_->pixel(x, y);
    return picture_.pixel(x, y);
}

// Copies unscaled from the top left corner, limited to the smaller of control and picture: bounds
// of 100x50 with an 80x60 picture copy 80x50. The overlay is not drawn here.
void Image::paint(Bitmap& surface) {
    const Rect r = formBounds();
    surface.copyRect(Rect{r.left, r.top, r.left + std::min(r.width(), picture_.width()),
                          r.top + std::min(r.height(), picture_.height())},
                     picture_,
                     Rect{0, 0, std::min(r.width(), picture_.width()), std::min(r.height(), picture_.height())});
}

// ---- Form ----

Form::Form() {
    if (Host* h = host()) h->add(this);
}

Form::~Form() {
    if (Host* h = host()) {
        h->formDestroyed(*this);
        h->remove(this);
    }
}

void Form::setClientSize(int w, int h) {
    clientW_ = w;
    clientH_ = h;
    needsFullRender_ = true;
    if (Host* h = host()) h->formChanged(*this);
}

void Form::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    needsFullRender_ = true;
    if (!v) {
        // A hidden form may never get the release of a held button, so press and capture are
        // forgotten here rather than carried into the next show.
        captured_ = pressedLeft_ = hover_ = nullptr;
        buttons_ = 0;
    }
    Host* h = host();
    if (!h) return;
    h->formChanged(*this);
    if (v) {
        if (onShow) onShow();
        h->post([this] {
            // Visibility is checked again because the form may have been hidden between the post
            // and this call.
            if (visible_ && onPaint) onPaint();
        });
    }
}

// Hidden controls don't count, but one visible control of another kind, or a second visible image,
// gives null, as does an image leaving any edge of the client area bare.
Image* Form::fullImage() const {
    Image* only = nullptr;
    for (Control* c : controls_) {
        if (!c->visible()) continue;
        auto* img = dynamic_cast<Image*>(c);
        if (!img || only) return nullptr;
        const Rect r = img->formBounds();
        if (r.left > 0 || r.top > 0 || r.right < clientW_ || r.bottom < clientH_) return nullptr;
        only = img;
    }
    return only;
}

// The result is one box around all changes, yet any change recomposes the whole surface. With no
// change the surface is left untouched.
Rect Form::render(Bitmap& surface) {
    if (surface.width() != clientW_ || surface.height() != clientH_) {
        surface.setSize(clientW_, clientH_);
        needsFullRender_ = true;
    }
    // Controls are cheap to redraw; the dirty area of images decides how much changed.
    Rect changed{};
    auto grow = [&changed](const Rect& r) {
        if (r.empty()) return;
        // The first rectangle is taken as it is; a union with the empty start value would stretch
        // the box to the origin.
        changed = changed.empty() ? r
                                  : Rect{std::min(changed.left, r.left), std::min(changed.top, r.top),
                                         std::max(changed.right, r.right), std::max(changed.bottom, r.bottom)};
    };
    if (needsFullRender_) grow(Rect{0, 0, clientW_, clientH_});
    for (Control* c : controls_) {
        if (auto* img = dynamic_cast<Image*>(c)) {
            Rect d = img->canvas().takeDirty();
            if (!d.empty()) {
                const Rect fb = img->formBounds();
                // Moves the dirty area from picture to client coordinates: 0,0 to 10,10 in an
                // image at 20,30 becomes 20,30 to 30,40.
                grow(Rect{d.left + fb.left, d.top + fb.top, d.right + fb.left, d.bottom + fb.top});
            }
        }
    }
    if (changed.empty()) return changed;
    if (backdrop.empty() && makeBackdrop) backdrop = makeBackdrop(clientW_, clientH_);
    if (backdrop.width() == clientW_ && backdrop.height() == clientH_)
        surface.copyRect(Rect{0, 0, clientW_, clientH_}, backdrop, Rect{0, 0, clientW_, clientH_});
    else surface.fillRect(Rect{0, 0, clientW_, clientH_}, color);
    for (Control* c : controls_) {
        bool shown = c->visible();
        // A control can be visible itself and still not show, as one hidden ancestor hides
        // everything under it.
        for (Control* p = c->parent(); p && shown; p = p->parent()) shown = p->visible();
        if (shown) c->paint(surface);
    }
    needsFullRender_ = false;
    // Drops the dirty area that composing left on the surface itself; callers go by `changed`.
    surface.takeDirty();
    return changed;
}

Control* Form::controlAt(int x, int y) const {
    // The last created control on top; a control is hit only inside all of its parents.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        // `enabled` is not asked here: a disabled control still takes the hit, and the mouse
        // handlers then swallow the event instead of passing it to what lies beneath.
        bool hit = c->visible() && c->takesMouse;
        for (Control* p = c->parent(); p && hit; p = p->parent()) hit = p->visible() && p->formBounds().contains(x, y);
        if (hit && c->formBounds().contains(x, y)) return c;
    }
    return nullptr;
}

void Form::localPoint(Control* c, int x, int y, int& lx, int& ly) const {
    const Rect r = c->formBounds();
    lx = x - r.left;
    ly = y - r.top;
}

static unsigned bitOf(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return ssLeft;
        case MouseButton::Right: return ssRight;
        case MouseButton::Middle: return ssMiddle;
    }
    return 0;
}

void Form::mouseDown(MouseButton b, int x, int y) {
    buttons_ |= bitOf(b);
    Control* c = captured_ ? captured_ : controlAt(x, y);
    if (!c) return;
    // The first press captures the control, and further buttons go to it wherever the pointer is,
    // so local coordinates can be negative or beyond its size.
    if (!captured_) captured_ = c;
    if (b == MouseButton::Left) pressedLeft_ = c;
    if (!c->enabled()) return;
    int lx, ly;
    localPoint(c, x, y, lx, ly);
    c->mouseDown(b, buttons_ | (touch_ ? unsigned{ssTouch} : 0u), lx, ly);
}

void Form::mouseUp(MouseButton b, int x, int y) {
    Control* c = captured_ ? captured_ : controlAt(x, y);
    const bool wasLeftPress = (b == MouseButton::Left && pressedLeft_ != nullptr);
    Control* pressed = pressedLeft_;
    if (b == MouseButton::Left) pressedLeft_ = nullptr;
    const unsigned shiftBefore = buttons_;
    buttons_ &= ~bitOf(b);
    // Capture lasts until the last button is up: with left (8) and right (16) held, releasing left
    // leaves 16 and the control stays captured.
    if (buttons_ == 0) captured_ = nullptr;
    if (!c || !c->enabled()) return;
    int lx, ly;
    localPoint(c, x, y, lx, ly);
    // A left release over the control that was pressed is a click, delivered before the release.
    if (wasLeftPress && pressed == c && c->formBounds().contains(x, y)) {
        c->click();
        // The click handler may have ended the game or hidden the form; the release is then not
        // delivered.
        if (host() && host()->terminated()) return;
        if (!visible_) return;
    }
    // Uses the buttons saved before the click, since a handler that hides the form resets
    // `buttons_`.
    c->mouseUp(b, (shiftBefore & ~bitOf(b)) | (touch_ ? unsigned{ssTouch} : 0u), lx, ly);
}

void Form::mouseMove(int x, int y) {
    Control* c = captured_ ? captured_ : controlAt(x, y);
    // During a drag the captured control stays the hovered one, so it gets no mouseLeave until the
    // first move after capture ends.
    if (hover_ && hover_ != c) hover_->mouseLeave();
    hover_ = c;
    if (!c) {
        if (onMouseMove) onMouseMove(buttons_ | (touch_ ? unsigned{ssTouch} : 0u), x, y);
        return;
    }
    if (!c->enabled()) return;
    int lx, ly;
    localPoint(c, x, y, lx, ly);
    c->mouseMove(buttons_ | (touch_ ? unsigned{ssTouch} : 0u), lx, ly);
}

}  // namespace plat
