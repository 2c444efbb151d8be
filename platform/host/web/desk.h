// A desktop of our own for a host that has one surface to show everything
// on (the browser page's canvas): the top-level windows stacked on it, each
// with the caption and frame its style asks for drawn by us, composed into
// one picture, and the pointer handled as a window manager would: clicks go
// to the window under them and activate it, a caption moves its window, the
// caption's buttons close and minimise. Plain C++ over host.h's types, so it
// is tested without a browser.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

// Classic frame metrics, in logical pixels.
constexpr int kDeskFrame = 3;     // the raised edge around a captioned window
constexpr int kDeskBorder = 1;    // the line around a window without a caption
constexpr int kDeskCaption = 18;  // the title bar
constexpr int kDeskButtonWidth = 16;
constexpr int kDeskButtonHeight = 14;
// A minimised window: a title bar alone, along the desk's bottom edge.
constexpr int kDeskIconWidth = 160;
constexpr uint32_t kDeskBackground = 0x008080;

// What lies under a point of the desk.
enum class DeskPart { Nothing, Client, Caption, Frame, CloseButton, MinimizeButton,
                      MaximizeButton, Icon };

struct DeskHit {
    WindowId window;
    DeskPart part;
};

class Desk {
public:
    // `width` x `height` logical pixels until the first window is made;
    // then the desk takes that window's outer size.
    Desk(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    WindowId Create(const WindowOptions& options);
    void Destroy(WindowId window);
    bool Exists(WindowId window) const { return Find(window) != nullptr; }
    void SetTitle(WindowId window, const char* title);
    const char* Title(WindowId window) const;
    // The first window made without an owner: the one the page is about.
    WindowId MainWindow() const;
    void SetIcon(WindowId window, const uint32_t* argb, int width, int height);
    void Show(WindowId window, bool show);
    bool Shown(WindowId window) const;
    void Minimize(WindowId window);
    void Restore(WindowId window);
    bool Minimized(WindowId window) const;
    void SetModalFor(WindowId dialog, WindowId owner);
    // Raises the window above the others (its owned windows above it) and
    // makes it the one keys go to. No focus events: the program asked.
    void Activate(WindowId window);
    WindowId Active() const { return active_; }
    void Position(WindowId window, int* x, int* y) const;
    void Move(WindowId window, int x, int y);
    // Every window, shown or not, bottom to top.
    std::vector<WindowId> Stacking() const { return order_; }
    // The window whose area or frame is at a desk point, topmost first.
    WindowId WindowAt(int x, int y) const;
    DeskHit HitTest(int x, int y) const;
    // The window's outer rectangle on the desk, frame and caption included.
    Rect Outer(WindowId window) const;
    // The drawable area, inside the frame; nullptr pixels for unknown ones.
    Framebuffer Pixels(WindowId window);

    // Composes `area` of the desk (all shown windows, bottom to top, over the
    // background) into `screen`, a desk-sized picture of 0xAABBGGRR pixels
    // (the byte order R, G, B, A of a canvas's image data).
    void Compose(const Rect& area, uint32_t* screen) const;
    // The desk rectangle a drawable-area rectangle of the window covers.
    Rect ToDesk(WindowId window, const Rect& area) const;

    // The pointer, in logical desk pixels. What the program hears of it waits
    // in TakeEvent; what it changes on the desk adds to TakeDamage.
    void PointerDown(int x, int y, int button, unsigned modifiers);
    void PointerUp(int x, int y, int button, unsigned modifiers);
    void PointerMove(int x, int y);
    void Wheel(int x, int y, int notches);
    void PointerPosition(int* x, int* y) const;
    // Puts the pointer somewhere without anything hearing of it.
    void PlacePointer(int x, int y) {
        pointerX_ = x;
        pointerY_ = y;
    }
    // Keys and typed text go to the active window.
    void Key(bool down, unsigned key, unsigned modifiers, bool repeat);
    void Text(const char* latin1);
    // Events waiting for the program, oldest first.
    bool TakeEvent(Event* event);
    void PushEvent(const Event& event) { events_.push_back(event); }

    // Marks desk pixels as redrawn (a window presented a new picture there).
    void Damage(const Rect& r);
    // The union of everything redrawn since the last call, in desk pixels;
    // zero-sized when nothing was.
    Rect TakeDamage();

private:
    struct Window {
        WindowId id;
        std::string title;
        WindowFrame frame;
        WindowId owner;
        WindowId modalOwner;  // the window this one is modal for, or 0
        bool shown;
        bool minimized;
        int x, y;  // drawable area's top-left on the desk
        int width, height;
        int outerWidth, outerHeight;
        int left, top;  // the drawable area's offset inside the outer picture
        std::vector<uint32_t> outer;  // frame, caption and drawable area
        std::vector<uint32_t> icon;   // 16 x 16, 0xAARRGGBB, empty without
        std::vector<uint32_t> bar;    // the title bar shown while minimised
    };

    Window* Find(WindowId id);
    const Window* Find(WindowId id) const;
    // Where keys go: the active window, else the main one; 0 while that is
    // minimised, for a minimised window is not active.
    WindowId KeyWindow() const;
    // Where the window is drawn: its outer rectangle, or its title bar
    // alone along the bottom while minimised.
    Rect Shape(const Window& w) const;
    void Raise(WindowId id);
    void PaintFrame(Window& w);
    void DamageWindow(const Window& w);
    // The minimised windows' title bars, which shift when one comes or goes.
    void DamageIconRow();
    // Activation by the user: focus events, and the modal box in front of
    // a window it disables.
    void UserActivate(WindowId id);
    WindowId ModalFor(WindowId id) const;
    Event MouseEvent(EventType type, WindowId window, int x, int y, int button,
                     unsigned modifiers) const;

    int width_, height_;
    bool sized_ = false;
    std::vector<Window> windows_;
    std::vector<WindowId> order_;  // bottom to top
    WindowId nextId_ = 1;
    WindowId active_ = 0;
    WindowId main_ = 0;
    std::deque<Event> events_;
    Rect damage_{0, 0, 0, 0};
    int pointerX_ = 0, pointerY_ = 0;
    // A press in progress: what it went to and what it does.
    WindowId pressWindow_ = 0;
    DeskPart pressPart_ = DeskPart::Nothing;
    bool pressInside_ = false;  // a caption button still under the pointer
    int dragX_ = 0, dragY_ = 0;  // pointer offset from the dragged window
    unsigned heldButtons_ = 0;
};

}  // namespace host
