/*
 * Keeps every top-level window in two lists: windows_ in creation order, which also fixes each
 * minimised bar's slot, and order_, the same ids bottom to top. Each window owns a picture of its
 * whole outer area: PaintFrame draws frame and caption into it, the program draws through Pixels,
 * and Compose copies shown pictures over the background. Each change to what shows adds to one
 * damage union that TakeDamage returns and clears. A press is remembered from PointerDown until
 * its last button goes up in PointerUp, and what the program must hear is queued for TakeEvent.
 */
#include "platform/host/web/desk.h"

#include <algorithm>

#include "platform/host/web/frame_painter.h"

namespace host {
namespace {

// 24 pixels: a framed title bar's height, used for each minimised window's bar and for the icon
// row.
constexpr int kBarHeight = 2 * kDeskFrame + kDeskCaption;
// How much of a dragged title bar stays on the desk, to be caught again.
constexpr int kKeptOnDesk = 40;

bool Contains(const Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    // An empty overlap is always the zero rectangle, so callers test width alone.
    if (right <= left || bottom <= top) return Rect{0, 0, 0, 0};
    return Rect{left, top, right - left, bottom - top};
}

Rect Union(const Rect& a, const Rect& b) {
    // Empty sides are ignored. Otherwise the result is the bounding box, which may cover ground
    // neither does: {0,0,10,10} and {20,0,5,5} give {0,0,25,10}.
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return Rect{left, top, right - left, bottom - top};
}

// 0x00RRGGBB to the canvas's bytes R, G, B, A read as a little-endian word.
uint32_t CanvasPixel(uint32_t rgb) {
    // Red and blue swap and alpha is forced opaque: 0x112233 becomes 0xFF332211, bytes 11 22 33 FF
    // in memory.
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

Desk::Desk(int width, int height) : width_(width), height_(height) {}

Desk::Window* Desk::Find(WindowId id) {
    for (Window& w : windows_) {
        if (w.id == id) return &w;
    }
    return nullptr;
}

const Desk::Window* Desk::Find(WindowId id) const {
    for (const Window& w : windows_) {
        if (w.id == id) return &w;
    }
    return nullptr;
}

WindowId Desk::Create(const WindowOptions& options) {
    // Value-initialised, so the window starts hidden, not minimised, and modal for nothing.
    Window w{};
    w.id = nextId_++;
    w.title = options.title ? options.title : "";
    w.frame = options.frame;
    if (!w.frame.hinted) {
        // Nothing asked: what an ordinary overlapped window has.
        w.frame = WindowFrame{true, true, true, true, true, true, false, true, true};
    }
    // An owner id that names no window leaves the new one ownerless.
    w.owner = Find(options.owner) ? options.owner : 0;
    w.width = std::max(options.width, 1);
    w.height = std::max(options.height, 1);
    // Example: a captioned 100 x 50 window has border 3, left 3, top 21 and an outer size of 106 x
    // 74.
    const int border = w.frame.caption ? kDeskFrame : kDeskBorder;
    w.left = border;
    w.top = border + (w.frame.caption ? kDeskCaption : 0);
    w.outerWidth = w.width + 2 * border;
    w.outerHeight = w.top + w.height + border;
    w.outer.clear();  // and grown: zeros in one fill
    w.outer.resize(static_cast<size_t>(w.outerWidth) * static_cast<size_t>(w.outerHeight));
    // Only the first ownerless window resizes the desk; later windows and owned ones keep its
    // size.
    if (!sized_ && w.owner == 0) {
        // The page's desk is just large enough for its first window.
        width_ = w.outerWidth;
        height_ = w.outerHeight;
        sized_ = true;
    }
    if (options.x == kPositionCentered || options.y == kPositionCentered) {
        // Centred over the owner where there is one, else on the desk; kept
        // on the desk where it fits.
        const Window* owner = Find(w.owner);
        const Rect over = owner ? Shape(*owner) : Rect{0, 0, width_, height_};
        int x = over.x + (over.width - w.outerWidth) / 2;
        int y = over.y + (over.height - w.outerHeight) / 2;
        // A window larger than the desk ends up pinned at 0 by the outer max.
        x = std::max(0, std::min(x, width_ - w.outerWidth));
        y = std::max(0, std::min(y, height_ - w.outerHeight));
        // x and y hold the drawable area's corner, so the frame offsets are added back.
        w.x = x + w.left;
        w.y = y + w.top;
    } else if (options.x == kPositionDefault || options.y == kPositionDefault) {
        // Puts the outer rectangle at the desk's top-left corner.
        w.x = w.left;
        w.y = w.top;
    } else {
        w.x = options.x;
        w.y = options.y;
    }
    // Set once, while still 0, by the first ownerless window.
    if (main_ == 0 && w.owner == 0) main_ = w.id;
    // The new window goes on top of the stacking but stays hidden. PaintFrame draws its frame now
    // and damages nothing until it is shown.
    windows_.push_back(std::move(w));
    order_.push_back(windows_.back().id);
    PaintFrame(windows_.back());
    // w has been moved from, so the id is read back from the stored copy.
    return windows_.back().id;
}

void Desk::Destroy(WindowId id) {
    Window* w = Find(id);
    if (!w) return;
    // Damage is taken while the window still exists, since Shape needs it.
    if (w->shown) DamageWindow(*w);
    if (w->minimized) DamageIconRow();
    // Read before the erase, which invalidates w.
    const WindowId owner = w->owner;
    windows_.erase(std::find_if(windows_.begin(), windows_.end(),
                                [id](const Window& each) { return each.id == id; }));
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    // Windows still naming the erased id become ownerless and lose their modal link.
    for (Window& each : windows_) {
        if (each.owner == id) each.owner = 0;
        if (each.modalOwner == id) each.modalOwner = 0;
    }
    if (pressWindow_ == id) {
        pressWindow_ = 0;
        pressPart_ = DeskPart::Nothing;
    }
    if (main_ == id) main_ = 0;
    if (active_ == id) {
        active_ = 0;
        // Activation passes to the owner if it is shown, else to the topmost shown window; with
        // none, active_ stays 0.
        const Window* next = Find(owner);
        if (!next || !next->shown) {
            next = nullptr;
            for (auto it = order_.rbegin(); it != order_.rend() && !next; ++it) {
                // Never null, since order_ and windows_ hold the same ids.
                const Window* each = Find(*it);
                if (each->shown) next = each;
            }
        }
        if (next) Activate(next->id);
    }
}

void Desk::SetTitle(WindowId id, const char* title) {
    Window* w = Find(id);
    if (!w) return;
    w->title = title ? title : "";
    PaintFrame(*w);
}

const char* Desk::Title(WindowId id) const {
    const Window* w = Find(id);
    return w ? w->title.c_str() : "";
}

WindowId Desk::MainWindow() const { return main_; }

void Desk::SetIcon(WindowId id, const uint32_t* argb, int width, int height) {
    Window* w = Find(id);
    if (!w || !argb || width <= 0 || height <= 0) return;
    // Averaged down to the title bar's 16 x 16, colours weighted by how much
    // of each pixel shows.
    w->icon.assign(16 * 16, 0);
    // Each cell averages source pixels x0 up to x1, at least one wide: width 32 gives cell 3
    // columns 6 and 7, and width 8 gives cell 3 column 1 alone.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int x0 = x * width / 16, x1 = std::max(x0 + 1, (x + 1) * width / 16);
            const int y0 = y * height / 16, y1 = std::max(y0 + 1, (y + 1) * height / 16);
            uint64_t alpha = 0, red = 0, green = 0, blue = 0, count = 0;
            for (int sy = y0; sy < y1 && sy < height; ++sy) {
                for (int sx = x0; sx < x1 && sx < width; ++sx) {
                    const uint32_t p = argb[static_cast<size_t>(sy) * width + sx];
                    const uint32_t a = p >> 24;
                    // Colour sums are weighted by alpha and later divided by the total alpha. The
                    // stored alpha is the plain mean over the cell's pixels.
                    alpha += a;
                    red += a * ((p >> 16) & 0xFF);
                    green += a * ((p >> 8) & 0xFF);
                    blue += a * (p & 0xFF);
                    ++count;
                }
            }
            // Fully transparent cells stay 0.
            if (alpha == 0 || count == 0) continue;
            const uint32_t a = static_cast<uint32_t>(alpha / count);
            w->icon[static_cast<size_t>(y * 16 + x)] =
                (a << 24) | static_cast<uint32_t>(red / alpha) << 16 |
                static_cast<uint32_t>(green / alpha) << 8 | static_cast<uint32_t>(blue / alpha);
        }
    }
    PaintFrame(*w);
}

void Desk::Show(WindowId id, bool show) {
    Window* w = Find(id);
    if (!w || w->shown == show) return;
    // The old area is damaged before hiding, so it is redrawn without the window.
    if (!show) DamageWindow(*w);
    w->shown = show;
    if (show) {
        // Raise damages only when the stacking changes, so the newly shown window is damaged here
        // regardless.
        Raise(id);
        DamageWindow(*w);
        return;
    }
    if (active_ == id) {
        // The owner takes over, as when a box closes.
        active_ = 0;
        const Window* owner = Find(w->owner);
        // With no shown owner, nothing is activated and active_ stays 0; the frame is repainted as
        // inactive either way.
        if (owner && owner->shown) Activate(owner->id);
        PaintFrame(*w);
    }
}

bool Desk::Shown(WindowId id) const {
    const Window* w = Find(id);
    return w && w->shown;
}

void Desk::Minimize(WindowId id) {
    Window* w = Find(id);
    if (!w || w->minimized) return;
    // The outer area is damaged before and the bar after, because Shape changes with minimized.
    if (w->shown) DamageWindow(*w);
    w->minimized = true;
    // Other minimised bars may shift slot, so the whole row is redrawn.
    DamageIconRow();
    PaintFrame(*w);
    if (w->shown) DamageWindow(*w);
}

void Desk::Restore(WindowId id) {
    Window* w = Find(id);
    if (!w || !w->minimized) return;
    // Damages the bar being left. The PaintFrame below damages the restored area.
    if (w->shown) DamageWindow(*w);
    w->minimized = false;
    DamageIconRow();
    Raise(id);
    // The frame was not kept up while minimised: activation or the title
    // may have changed meanwhile.
    PaintFrame(*w);
}

bool Desk::Minimized(WindowId id) const {
    const Window* w = Find(id);
    return w && w->minimized;
}

void Desk::SetModalFor(WindowId dialog, WindowId owner) {
    Window* d = Find(dialog);
    if (d && Find(owner)) d->modalOwner = owner;
}

void Desk::Activate(WindowId id) {
    Window* w = Find(id);
    if (!w) return;
    Raise(id);
    // Raised even when already active; the active change and repaints happen only when it differs.
    if (active_ == id) return;
    const WindowId old = active_;
    active_ = id;
    // The previously active window's frame is redrawn as inactive.
    if (Window* before = Find(old)) PaintFrame(*before);
    PaintFrame(*w);
}

WindowId Desk::ModalFor(WindowId id) const {
    for (const Window& w : windows_) {
        // Follows the chain of shown modal boxes: if B is modal for A and C for B, ModalFor(A) is
        // C. The first such box in creation order is taken.
        if (w.modalOwner == id && w.shown) return ModalFor(w.id);
    }
    return id;
}

void Desk::UserActivate(WindowId id) {
    const WindowId target = ModalFor(id);
    const WindowId old = active_;
    Activate(target);
    // No focus events when the target was already active.
    if (old == target) return;
    Event event{};
    // FocusLost is queued only if the old active window still exists, not after none or a
    // destroyed one.
    if (Find(old)) {
        event.type = EventType::FocusLost;
        event.window = old;
        events_.push_back(event);
    }
    event.type = EventType::FocusGained;
    event.window = target;
    events_.push_back(event);
}

void Desk::Raise(WindowId id) {
    if (!Find(id)) return;
    // The window, then everything it owns above it, keeping their order.
    std::vector<WindowId> lifted{id};
    // An index loop, since lifted grows while it is walked. It collects owned windows, then their
    // owned windows, and so on.
    for (size_t i = 0; i < lifted.size(); ++i) {
        for (WindowId each : order_) {
            const Window* w = Find(each);
            if (w->owner == lifted[i] &&
                std::find(lifted.begin(), lifted.end(), each) == lifted.end())
                lifted.push_back(each);
        }
    }
    std::vector<WindowId> rest;
    for (WindowId each : order_) {
        if (std::find(lifted.begin(), lifted.end(), each) == lifted.end()) rest.push_back(each);
    }
    // Owned windows keep their own stacking among themselves.
    std::vector<WindowId> top{id};
    for (WindowId each : order_) {
        if (each != id && std::find(lifted.begin(), lifted.end(), each) != lifted.end())
            top.push_back(each);
    }
    rest.insert(rest.end(), top.begin(), top.end());
    // Nothing is damaged when the order did not change.
    if (rest != order_) {
        order_ = rest;
        for (WindowId each : top) {
            const Window* w = Find(each);
            if (w->shown) DamageWindow(*w);
        }
    }
}

void Desk::Position(WindowId id, int* x, int* y) const {
    const Window* w = Find(id);
    *x = w ? w->x : 0;
    *y = w ? w->y : 0;
}

void Desk::Move(WindowId id, int x, int y) {
    Window* w = Find(id);
    // Both the old and the new place are damaged, and only for a real move.
    if (!w || (w->x == x && w->y == y)) return;
    if (w->shown) DamageWindow(*w);
    w->x = x;
    w->y = y;
    if (w->shown) DamageWindow(*w);
}

Rect Desk::Shape(const Window& w) const {
    if (!w.minimized) return Rect{w.x - w.left, w.y - w.top, w.outerWidth, w.outerHeight};
    // A minimised window's slot counts the minimised windows before it in creation order, shown or
    // not: the third goes at x 320, 24 pixels above the desk's bottom.
    int index = 0;
    for (const Window& each : windows_) {
        if (each.id == w.id) break;
        if (each.minimized) ++index;
    }
    return Rect{index * kDeskIconWidth, height_ - kBarHeight, kDeskIconWidth, kBarHeight};
}

Rect Desk::Outer(WindowId id) const {
    const Window* w = Find(id);
    return w ? Shape(*w) : Rect{0, 0, 0, 0};
}

WindowId Desk::WindowAt(int x, int y) const { return HitTest(x, y).window; }

DeskHit Desk::HitTest(int x, int y) const {
    // Topmost first; hidden windows are passed over.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Window& w = *Find(*it);
        const Rect shape = Shape(w);
        if (!w.shown || !Contains(shape, x, y)) continue;
        // A minimised bar answers Caption anywhere on it.
        if (w.minimized) return DeskHit{w.id, DeskPart::Caption};
        if (x >= w.x && y >= w.y && x < w.x + w.width && y < w.y + w.height)
            return DeskHit{w.id, DeskPart::Client};
        const CaptionLayout layout = LayoutCaption(w.frame, w.outerWidth);
        // Caption layout rectangles are in outer-picture coordinates, so the point is moved into
        // them. Buttons are tested before the icon and bar they lie in.
        const int lx = x - shape.x, ly = y - shape.y;
        if (Contains(layout.close, lx, ly)) return DeskHit{w.id, DeskPart::CloseButton};
        if (Contains(layout.minimize, lx, ly)) return DeskHit{w.id, DeskPart::MinimizeButton};
        if (Contains(layout.maximize, lx, ly)) return DeskHit{w.id, DeskPart::MaximizeButton};
        if (Contains(layout.icon, lx, ly)) return DeskHit{w.id, DeskPart::Icon};
        if (Contains(layout.bar, lx, ly)) return DeskHit{w.id, DeskPart::Caption};
        return DeskHit{w.id, DeskPart::Frame};
    }
    return DeskHit{0, DeskPart::Nothing};
}

Framebuffer Desk::Pixels(WindowId id) {
    Window* w = Find(id);
    if (!w) return Framebuffer{nullptr, 0, 0, 0};
    // Points at the first drawable pixel inside the outer picture: top 21, left 3 and outer width
    // 106 start 2229 pixels in.
    return Framebuffer{w->outer.data() + static_cast<size_t>(w->top) * w->outerWidth + w->left,
                       w->outerWidth, w->width, w->height};
}

Rect Desk::ToDesk(WindowId id, const Rect& area) const {
    const Window* w = Find(id);
    if (!w || w->minimized) return Rect{0, 0, 0, 0};
    // Clipped to the drawable area before moving to desk coordinates; a minimised window covers
    // nothing.
    const Rect inside = Intersect(area, Rect{0, 0, w->width, w->height});
    return Rect{w->x + inside.x, w->y + inside.y, inside.width, inside.height};
}

void Desk::PaintFrame(Window& w) {
    FrameLook look{&w.frame, &w.title, &w.icon, w.id == active_, DeskPart::Nothing};
    // A caption button looks pressed only while the pointer is still on it.
    if (pressWindow_ == w.id && pressInside_) look.pressed = pressPart_;
    if (w.minimized) {
        // The bar is drawn into a freshly zeroed buffer, without any caption buttons.
        w.bar.assign(static_cast<size_t>(kDeskIconWidth) * kBarHeight, 0);
        WindowFrame bar = w.frame;
        bar.close = bar.systemMenu = bar.windowMenu = bar.minimize = bar.maximize = false;
        look.frame = &bar;
        host::PaintFrame(FramePicture{w.bar.data(), kDeskIconWidth, kDeskIconWidth, kBarHeight},
                         look);
    } else {
        host::PaintFrame(FramePicture{w.outer.data(), w.outerWidth, w.outerWidth, w.outerHeight},
                         look);
    }
    if (w.shown) DamageWindow(w);
}

void Desk::Damage(const Rect& r) {
    // Clipped to the desk, then folded into the running union.
    damage_ = Union(damage_, Intersect(r, Rect{0, 0, width_, height_}));
}

void Desk::DamageWindow(const Window& w) { Damage(Shape(w)); }

void Desk::DamageIconRow() { Damage(Rect{0, height_ - kBarHeight, width_, kBarHeight}); }

Rect Desk::TakeDamage() {
    const Rect taken = damage_;
    damage_ = Rect{0, 0, 0, 0};
    return taken;
}

void Desk::Compose(const Rect& area, uint32_t* screen) const {
    const Rect clip = Intersect(area, Rect{0, 0, width_, height_});
    // Intersect returns zero width for no overlap, so width alone decides.
    if (clip.width == 0) return;
    const uint32_t background = CanvasPixel(kDeskBackground);
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        std::fill_n(screen + static_cast<size_t>(y) * width_ + clip.x, clip.width, background);
    }
    // Painted bottom to top, so later windows overwrite earlier ones.
    for (WindowId id : order_) {
        const Window& w = *Find(id);
        if (!w.shown) continue;
        const Rect shape = Shape(w);
        const Rect part = Intersect(clip, shape);
        if (part.width == 0) continue;
        const std::vector<uint32_t>& picture = w.minimized ? w.bar : w.outer;
        // Each picture is exactly as wide as its shape: outerWidth when open, kDeskIconWidth when
        // minimised.
        const int pitch = shape.width;
        for (int y = part.y; y < part.y + part.height; ++y) {
            const uint32_t* from =
                picture.data() + static_cast<size_t>(y - shape.y) * pitch + (part.x - shape.x);
            uint32_t* to = screen + static_cast<size_t>(y) * width_ + part.x;
            for (int x = 0; x < part.width; ++x) to[x] = CanvasPixel(from[x]);
        }
    }
}

Event Desk::MouseEvent(EventType type, WindowId id, int x, int y, int button,
                       unsigned modifiers) const {
    Event event{};
    event.type = type;
    event.window = id;
    const Window* w = Find(id);
    // Coordinates are relative to the drawable corner; an unknown window keeps desk coordinates.
    event.x = w ? x - w->x : x;
    event.y = w ? y - w->y : y;
    event.button = button;
    event.modifiers = modifiers;
    return event;
}

void Desk::PointerDown(int x, int y, int button, unsigned modifiers) {
    pointerX_ = x;
    pointerY_ = y;
    // first is true when no button was held before this one.
    const bool first = heldButtons_ == 0;
    heldButtons_ |= 1u << button;
    // Only a press already in a client area forwards further buttons; any other is recorded and
    // dropped.
    if (!first) {
        // A second button during a press in a window goes where the first did.
        if (pressPart_ == DeskPart::Client && Find(pressWindow_))
            events_.push_back(
                MouseEvent(EventType::MouseDown, pressWindow_, x, y, button, modifiers));
        return;
    }
    const DeskHit hit = HitTest(x, y);
    if (hit.window == 0) return;
    // Activation goes to the modal box in front, if any, whatever part was hit, and queues focus
    // events.
    UserActivate(hit.window);
    Window* w = Find(hit.window);
    pressWindow_ = hit.window;
    pressPart_ = hit.part;
    pressInside_ = false;
    // A window its modal box disables neither moves nor closes; only what
    // lies in its area is the program's to refuse.
    if (ModalFor(hit.window) != hit.window && hit.part != DeskPart::Client) {
        pressPart_ = DeskPart::Nothing;
        return;
    }
    switch (hit.part) {
        case DeskPart::Client:
            events_.push_back(MouseEvent(EventType::MouseDown, hit.window, x, y, button, modifiers));
            return;
        case DeskPart::Caption:
        case DeskPart::Icon:
            // The pointer's offset from the drawable corner, kept for the drag.
            dragX_ = x - w->x;
            dragY_ = y - w->y;
            // Only button 1 drags.
            pressPart_ = button == 1 ? DeskPart::Caption : DeskPart::Nothing;
            return;
        case DeskPart::CloseButton:
        case DeskPart::MinimizeButton:
        case DeskPart::MaximizeButton:
            // Only button 1 on an enabled button starts a press, drawn pressed until release.
            if (button != 1 || !CaptionButtonEnabled(w->frame, hit.part)) {
                pressPart_ = DeskPart::Nothing;
                return;
            }
            pressInside_ = true;
            PaintFrame(*w);
            return;
        default:
            pressPart_ = DeskPart::Nothing;
            return;
    }
}

void Desk::PointerMove(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    Window* w = Find(pressWindow_);
    // While buttons are held, the press window captures motion, even outside it.
    if (heldButtons_ != 0 && w) {
        switch (pressPart_) {
            case DeskPart::Client:
                events_.push_back(MouseEvent(EventType::MouseMove, w->id, x, y, 0, 0));
                return;
            case DeskPart::Caption: {
                if (w->minimized || !w->frame.move) return;
                // The title bar stays where it can be caught again.
                int left = x - dragX_ - w->left;
                int top = y - dragY_ - w->top;
                // At least 40 pixels of outer width stay on the desk, and the title bar stays
                // between top and bottom: with desk width 640 and outer width 106, left lies from
                // -66 to 600.
                left = std::max(kKeptOnDesk - w->outerWidth, std::min(left, width_ - kKeptOnDesk));
                top = std::max(0, std::min(top, height_ - kBarHeight));
                Move(w->id, left + w->left, top + w->top);
                return;
            }
            case DeskPart::CloseButton:
            case DeskPart::MinimizeButton:
            case DeskPart::MaximizeButton: {
                // Repaints only when the pointer crosses the button's edge.
                const bool inside = HitTest(x, y).window == w->id && HitTest(x, y).part == pressPart_;
                if (inside != pressInside_) {
                    pressInside_ = inside;
                    PaintFrame(*w);
                }
                return;
            }
            default:
                return;
        }
    }
    // Without a captured press, motion goes to the client area under the pointer, if any.
    const DeskHit hit = HitTest(x, y);
    if (hit.part == DeskPart::Client)
        events_.push_back(MouseEvent(EventType::MouseMove, hit.window, x, y, 0, 0));
}

void Desk::PointerUp(int x, int y, int button, unsigned modifiers) {
    pointerX_ = x;
    pointerY_ = y;
    // Releases of buttons not held are ignored.
    if (!(heldButtons_ & (1u << button))) return;
    heldButtons_ &= ~(1u << button);
    Window* w = Find(pressWindow_);
    const DeskPart part = pressPart_;
    // Press state lasts until the last held button goes up.
    if (heldButtons_ == 0) {
        pressWindow_ = 0;
        pressPart_ = DeskPart::Nothing;
    }
    if (!w) return;
    switch (part) {
        case DeskPart::Client:
            events_.push_back(MouseEvent(EventType::MouseUp, w->id, x, y, button, modifiers));
            return;
        case DeskPart::Caption:
            // A click on a minimised window's title bar brings it back.
            if (w->minimized && Contains(Shape(*w), x, y)) {
                Restore(w->id);
                Event expose{};
                expose.type = EventType::Expose;
                expose.window = w->id;
                events_.push_back(expose);
            }
            return;
        case DeskPart::CloseButton:
        case DeskPart::MinimizeButton:
        case DeskPart::MaximizeButton: {
            // Where it is let go decides, whether or not a move came first.
            const DeskHit hit = HitTest(x, y);
            const bool clicked = hit.window == w->id && hit.part == part;
            // The pressed look is cleared whether or not the release counts.
            pressInside_ = false;
            PaintFrame(*w);
            if (!clicked) return;
            if (part == DeskPart::CloseButton) {
                Event close{};
                close.type = EventType::Close;
                close.window = w->id;
                events_.push_back(close);
            } else if (part == DeskPart::MinimizeButton) {
                // A release on the maximise button only repaints the frame.
                Minimize(w->id);
            }
            return;
        }
        default:
            return;
    }
}

void Desk::Wheel(int x, int y, int notches) {
    const DeskHit hit = HitTest(x, y);
    // Turns outside a client area, and turns of zero notches, are dropped.
    if (hit.part != DeskPart::Client || notches == 0) return;
    Event event = MouseEvent(EventType::Wheel, hit.window, x, y, 0, 0);
    event.wheel = notches;
    events_.push_back(event);
}

void Desk::PointerPosition(int* x, int* y) const {
    *x = pointerX_;
    *y = pointerY_;
}

WindowId Desk::KeyWindow() const {
    // Falls back to the main window when the active one is gone; a minimised target yields 0.
    const WindowId target = Find(active_) ? active_ : main_;
    const Window* w = Find(target);
    return w && !w->minimized ? target : 0;
}

void Desk::Key(bool down, unsigned key, unsigned modifiers, bool repeat) {
    const WindowId target = KeyWindow();
    // Key 0 is dropped.
    if (target == 0 || key == 0) return;
    Event event{};
    event.type = down ? EventType::KeyDown : EventType::KeyUp;
    event.window = target;
    event.key = key;
    event.modifiers = modifiers;
    event.repeat = repeat;
    events_.push_back(event);
}

void Desk::Text(const char* latin1) {
    const WindowId target = KeyWindow();
    if (target == 0 || !latin1 || !*latin1) return;
    Event event{};
    event.type = EventType::Text;
    event.window = target;
    size_t n = 0;
    // Copies at most sizeof text minus one bytes, cutting longer input short, then terminates.
    for (; latin1[n] && n + 1 < sizeof event.text; ++n) event.text[n] = latin1[n];
    event.text[n] = '\0';
    events_.push_back(event);
}

bool Desk::TakeEvent(Event* event) {
    if (events_.empty()) return false;
    *event = events_.front();
    events_.pop_front();
    return true;
}

}  // namespace host
