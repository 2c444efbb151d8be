// host.h in a browser page: every top-level window lives on our own desk
// (desk.h), composed onto the page's one canvas at a whole-number scale that
// follows the device pixel ratio; input comes from the page's queue; waiting
// gives the browser its turn.
#include "platform/host/host.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/latin1.h"
#include "platform/host/scale.h"
#include "platform/host/web/desk.h"
#include "platform/host/web/page.h"

namespace host {
namespace {

bool started = false;
// Large enough for any first window; the desk then takes that window's size.
Desk desk(1024, 768);
int scale = 1;
int shownWidth = 0, shownHeight = 0;  // the desk size the canvas was made for
std::vector<uint32_t> logical;        // the composed desk, canvas byte order
std::vector<uint32_t> physical;       // the same, scale x scale per pixel (scale > 1)

// The device pixel ratio as a whole factor, as a desktop's dots per inch
// would give it: 1.5 is 1, 2 is 2, 2.75 is 3.
int PageScale() {
    char dpi[32];
    std::snprintf(dpi, sizeof dpi, "%.3f", PageDevicePixelRatio() * 96.0);
    const int n = DpiScale(dpi);
    return n > 0 ? n : 1;
}

void Flush(Rect area) {
    if (desk.Width() != shownWidth || desk.Height() != shownHeight) {
        shownWidth = desk.Width();
        shownHeight = desk.Height();
        // Cleared and grown rather than assigned: zeros in one fill.
        logical.clear();
        logical.resize(static_cast<size_t>(shownWidth) * shownHeight);
        physical.clear();
        physical.resize(scale > 1 ? logical.size() * scale * scale : 0);
        PageSizeCanvas(shownWidth * scale, shownHeight * scale);
        area = Rect{0, 0, shownWidth, shownHeight};
    }
    if (area.x < 0) {
        area.width += area.x;
        area.x = 0;
    }
    if (area.y < 0) {
        area.height += area.y;
        area.y = 0;
    }
    if (area.x + area.width > shownWidth) area.width = shownWidth - area.x;
    if (area.y + area.height > shownHeight) area.height = shownHeight - area.y;
    if (area.width <= 0 || area.height <= 0) return;
    desk.Compose(area, logical.data());
    const uint32_t* shown = logical.data();
    if (scale > 1) {
        ScaleUp(logical.data(), shownWidth, area, scale, physical.data(), shownWidth * scale);
        shown = physical.data();
    }
    PagePutPixels(shown, shownWidth * scale, shownHeight * scale, area.x * scale, area.y * scale,
                  area.width * scale, area.height * scale);
}

// The shown windows, bottom to top, one line each: title, outer rectangle on
// the desk, and whether it is the active one or minimised. The page keeps it
// for assistive technology and for tests; sent only when it changes.
std::string publishedWindows;

void PublishWindows() {
    std::string list;
    for (WindowId id : desk.Stacking()) {
        if (!desk.Shown(id)) continue;
        char title[512];
        Utf8FromLatin1(desk.Title(id), title, sizeof title);
        for (char* c = title; *c; ++c) {
            if (*c == '\t' || *c == '\n') *c = ' ';
        }
        const Rect r = desk.Outer(id);
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", r.x, r.y,
                      r.width, r.height, id == desk.Active() ? 1 : 0, desk.Minimized(id) ? 1 : 0,
                      id == desk.MainWindow() ? 1 : 0);
        list += title;
        list += numbers;
    }
    if (list == publishedWindows) return;
    publishedWindows = list;
    PageShowWindows(list.c_str());
}

void FlushDamage() {
    Flush(desk.TakeDamage());
    PublishWindows();
}

// Page input into what the desk makes of it.
void Feed(const PageInput& in) {
    const int x = FloorDiv(in.x, scale);
    const int y = FloorDiv(in.y, scale);
    switch (in.kind) {
        case PageInputKind::PointerDown:
            desk.PointerDown(x, y, in.button, in.modifiers);
            break;
        case PageInputKind::PointerUp:
            desk.PointerUp(x, y, in.button, in.modifiers);
            break;
        case PageInputKind::PointerMove:
            desk.PointerMove(x, y);
            break;
        case PageInputKind::Wheel:
            desk.Wheel(x, y, in.wheel);
            break;
        case PageInputKind::KeyDown:
        case PageInputKind::KeyUp:
            desk.Key(in.kind == PageInputKind::KeyDown, in.key, in.modifiers, in.repeat);
            break;
        case PageInputKind::Text:
            desk.Text(in.text);
            break;
        case PageInputKind::ScaleChanged:
            // Everything again at the new scale: the desk keeps every
            // window's picture, so nothing needs repainting by the program.
            scale = PageScale();
            shownWidth = shownHeight = 0;
            Flush(Rect{0, 0, desk.Width(), desk.Height()});
            break;
        case PageInputKind::None:
            break;
    }
}

void ShowTitle(WindowId window) {
    if (window == 0 || window != desk.MainWindow()) return;
    char utf8[512];
    Utf8FromLatin1(desk.Title(window), utf8, sizeof utf8);
    PageSetTitle(utf8);
}

}  // namespace

bool VideoAvailable() {
    if (!started) {
        started = true;
        scale = PageScale();
    }
    return true;
}

bool Headless() { return false; }

void ScreenSize(int* width, int* height) {
    VideoAvailable();
    *width = desk.Width();
    *height = desk.Height();
}

int Scale() {
    VideoAvailable();
    return scale;
}

WindowId CreateWindow(const WindowOptions& options) {
    VideoAvailable();
    const WindowId id = desk.Create(options);
    ShowTitle(id);
    return id;
}

void DestroyWindow(WindowId window) {
    const bool main = window != 0 && window == desk.MainWindow();
    desk.Destroy(window);
    FlushDamage();
    if (main) PageProgramEnded();
}

void SetWindowTitle(WindowId window, const char* title) {
    desk.SetTitle(window, title);
    ShowTitle(window);
}

const char* WindowTitle(WindowId window) { return desk.Title(window); }

void SetWindowIcon(WindowId window, const uint32_t* argb, int width, int height) {
    desk.SetIcon(window, argb, width, height);
}

void ShowWindow(WindowId window, bool show) {
    if (show && desk.Exists(window) && !desk.Shown(window)) {
        Event expose{};
        expose.type = EventType::Expose;
        expose.window = window;
        desk.PushEvent(expose);
    }
    desk.Show(window, show);
}

void MinimizeWindow(WindowId window) { desk.Minimize(window); }

void RestoreWindow(WindowId window) { desk.Restore(window); }

void SetModalFor(WindowId dialog, WindowId owner) { desk.SetModalFor(dialog, owner); }

void FocusWindow(WindowId window) { desk.Activate(window); }

bool WindowShown(WindowId window) { return desk.Shown(window); }

void WindowPosition(WindowId window, int* x, int* y) { desk.Position(window, x, y); }

void SetWindowPosition(WindowId window, int x, int y) { desk.Move(window, x, y); }

WindowId WindowAt(int x, int y) { return desk.WindowAt(x, y); }

bool GetFramebuffer(WindowId window, Framebuffer* framebuffer) {
    if (!desk.Exists(window)) return false;
    *framebuffer = desk.Pixels(window);
    return true;
}

// The page shows nothing new until the program gives the browser a turn:
// what is presented meanwhile goes onto the canvas once, then.
void Present(WindowId window, const Rect& area) {
    if (!desk.Shown(window)) return;
    desk.Damage(desk.ToDesk(window, area));
}

void ShowDesk() { FlushDamage(); }

void PointerPosition(int* x, int* y) { desk.PointerPosition(x, y); }

void LastPointerPosition(int* x, int* y) { desk.PointerPosition(x, y); }

void SetTrackedPointer(int x, int y) { desk.PlacePointer(x, y); }

bool PollEvent(Event* event) {
    PageInput input;
    while (!desk.TakeEvent(event)) {
        if (!PageTakeInput(&input)) {
            FlushDamage();
            return false;
        }
        Feed(input);
    }
    FlushDamage();
    return true;
}

bool WaitEvent(Event* event) {
    while (!PollEvent(event)) PageWaitForInput();
    return true;
}

void InjectEvent(const Event& event) { desk.PushEvent(event); }

void InjectPhysicalEvent(const Event& event) {
    Event logicalEvent = event;
    logicalEvent.x = FloorDiv(event.x, scale);
    logicalEvent.y = FloorDiv(event.y, scale);
    desk.PushEvent(logicalEvent);
}

bool ShownPixel(WindowId window, int x, int y, uint32_t* rgb) {
    if (!desk.Shown(window) || !rgb) return false;
    int wx = 0, wy = 0;
    desk.Position(window, &wx, &wy);
    const int dx = FloorDiv(x, scale) + wx, dy = FloorDiv(y, scale) + wy;
    if (dx < 0 || dy < 0 || dx >= shownWidth || dy >= shownHeight) return false;
    const uint32_t p = logical[static_cast<size_t>(dy) * shownWidth + dx];
    *rgb = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    return true;
}

}  // namespace host
