/*
 * The SDL side of the host layer: it starts SDL's video lazily, keeps a list of windows keyed by
 * SDL's window id, and translates events between SDL and the layer's Event in both directions. The
 * layer works in logical pixels throughout; the desktop scale multiplies them on the way to SDL
 * and divides them on the way back. When the scale is above 1, each window gets a logical buffer
 * that the layer draws into and Present enlarges onto the window surface. The pointer is tracked
 * from events in two shared globals, and X11 is asked directly where it can be. The first call
 * that reaches VideoAvailable decides headless mode and the scale for the rest of the run.
 */
#include "platform/host/host.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/latin1.h"
#include "platform/host/scale.h"
#include "platform/host/x11.h"

namespace host {
namespace {

// One entry per window made by CreateWindow. The entries live in a vector, so a pointer from Find
// holds only until the next CreateWindow or DestroyWindow changes the vector.
struct HostWindow {
    // SDL's own window id, which serves as the layer's WindowId; CreateWindow returns 0 on
    // failure, and Find rejects 0.
    WindowId id;
    SDL_Window* sdl;
    std::string title;
    // Set only by ShowWindow; WindowAt skips windows that are not shown.
    bool shown;
    // Stamped from raiseCounter by ShowWindow(true) and FocusWindow; WindowAt picks the largest
    // stamp among the windows under a point.
    unsigned long raised;  // larger is nearer the top
    // What the layer draws in when the scale is above 1: one pixel per
    // logical pixel, shown enlarged by Present.
    std::vector<uint32_t> logical;
    // The screen's pixels, used only when the host's surface is not 32-bit
    // xRGB and converted from at every Present.
    std::vector<uint32_t> shadow;
};

// Untried until the first VideoAvailable; Ready and Failed are final, so a failed start is never
// retried.
enum class VideoState { Untried, Ready, Failed };

VideoState videoState = VideoState::Untried;
// True when TUMBLA_HEADLESS is exactly "1" or SDL_VIDEODRIVER is exactly "dummy"; SDL's dummy
// driver is then forced.
bool headless = false;
std::vector<HostWindow> windows;
// Only ever incremented, so each shown or focused window gets a stamp above every earlier one.
unsigned long raiseCounter = 0;
// The last pointer position in logical screen pixels, written by TrackPointer and
// SetTrackedPointer.
int pointerX = 0;
int pointerY = 0;
// The integer desktop scale, fixed when video starts; it stays 1 until then, and also when video
// fails.
int scale = 1;

HostWindow* Find(WindowId id) {
    if (id == 0) return nullptr;
    for (HostWindow& w : windows) {
        if (w.id == id) return &w;
    }
    return nullptr;
}

// Needs an exact match: "true" does not count as "1", and an unset variable counts as no.
bool EnvironmentSays(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

// The desktop's scale, from the first setting that gives one: our override,
// GDK_SCALE, then the X resource (which alone needs the display).
int DesktopScale() {
    // A 0 from ScaleSetting or DpiScale is read as no answer, so the next source is tried. For
    // example, with TUMBLA_SCALE unset and GDK_SCALE=2, the scale is 2.
    if (int n = ScaleSetting(std::getenv("TUMBLA_SCALE"))) return n;
    if (int n = ScaleSetting(std::getenv("GDK_SCALE"))) return n;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The X resource is read only under the x11 driver; under any other driver, with neither
    // variable set, the scale is 1.
    if (driver && std::strcmp(driver, "x11") == 0) {
        if (int n = DpiScale(X11DpiResource().c_str())) return n;
    }
    return 1;
}

// Pairs an SDL keycode with the Windows-style virtual-key code the layer uses; several keycodes
// may share one code.
struct KeyPair {
    SDL_Keycode sdl;
    unsigned vk;
};

// Keys the game, the menus and the dialogs use; letters and digits are mapped
// by range.
const KeyPair kKeys[] = {
    {SDLK_BACKSPACE, 0x08},    {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},     {SDLK_LSHIFT, 0x10},      {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},        {SDLK_RCTRL, 0x11},       {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},         {SDLK_PAUSE, 0x13},       {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},       {SDLK_SPACE, 0x20},       {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},     {SDLK_END, 0x23},         {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},         {SDLK_UP, 0x26},          {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},         {SDLK_INSERT, 0x2D},      {SDLK_DELETE, 0x2E},
    {SDLK_KP_0, 0x60},         {SDLK_KP_1, 0x61},        {SDLK_KP_2, 0x62},
    {SDLK_KP_3, 0x63},         {SDLK_KP_4, 0x64},        {SDLK_KP_5, 0x65},
    {SDLK_KP_6, 0x66},         {SDLK_KP_7, 0x67},        {SDLK_KP_8, 0x68},
    {SDLK_KP_9, 0x69},         {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E},   {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_SEMICOLON, 0xBA},    {SDLK_EQUALS, 0xBB},      {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},      {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0},    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Ranges are tried before the table: 'q' gives 0x51 ('Q'), and F5 gives 0x74. A key found in
// neither gives 0, which Translate drops.
unsigned VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<unsigned>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<unsigned>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + static_cast<unsigned>(key - SDLK_F1);
    for (const KeyPair& pair : kKeys) {
        if (pair.sdl == key) return pair.vk;
    }
    return 0;
}

// The reverse of VirtualKey. Where two table entries share a code, the first wins: 0x10 gives
// SDLK_LSHIFT and 0x0D gives SDLK_RETURN.
SDL_Keycode SdlKey(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + static_cast<SDL_Keycode>(vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + static_cast<SDL_Keycode>(vk - '0');
    if (vk >= 0x70 && vk <= 0x7B) return SDLK_F1 + static_cast<SDL_Keycode>(vk - 0x70);
    for (const KeyPair& pair : kKeys) {
        if (pair.vk == vk) return pair.sdl;
    }
    return SDLK_UNKNOWN;
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both the left and the right key; KMOD_MODE becomes
// kAltGr.
unsigned Modifiers(Uint16 mod) {
    unsigned result = 0;
    if (mod & KMOD_SHIFT) result |= kShift;
    if (mod & KMOD_CTRL) result |= kControl;
    if (mod & KMOD_ALT) result |= kAlt;
    if (mod & KMOD_MODE) result |= kAltGr;
    return result;
}

// SDL reports AltGr as the right Alt key; on layouts that have AltGr it is
// the third level's shift, not the Alt of menus.
unsigned KeyModifiers(const SDL_KeyboardEvent& key) {
    const Uint16 mod = key.keysym.mod;
    unsigned result = Modifiers(mod);
    // Only right Alt held without left Alt is considered; with both held, the result stays Alt.
    // Alt is swapped for AltGr only when X11RightAltIsAltGr returns true for the event's window.
    if ((mod & KMOD_RALT) && !(mod & KMOD_LALT)) {
        SDL_Window* sdl = SDL_GetWindowFromID(key.windowID);
        if (sdl && X11RightAltIsAltGr(sdl)) result = (result & ~kAlt) | kAltGr;
    }
    return result;
}

// Used for injected keys: each modifier becomes its left-hand SDL flag. An injected kAlt therefore
// comes back through KeyModifiers as kAlt, since the right-Alt test at the top does not fire.
Uint16 SdlModifiers(unsigned modifiers) {
    Uint16 mod = 0;
    if (modifiers & kShift) mod |= KMOD_LSHIFT;
    if (modifiers & kControl) mod |= KMOD_LCTRL;
    if (modifiers & kAlt) mod |= KMOD_LALT;
    if (modifiers & kAltGr) mod |= KMOD_MODE;
    return mod;
}

// Physical offsets inside a window to logical ones.
void Unscale(int* x, int* y) {
    *x = FloorDiv(*x, scale);
    *y = FloorDiv(*y, scale);
}

// A window's logical position: its physical one divided by the scale.
void LogicalPosition(SDL_Window* sdl, int* x, int* y) {
    SDL_GetWindowPosition(sdl, x, y);
    Unscale(x, y);
}

// The pointer from a position in a window's logical pixels: the window's
// logical position plus the offset, so that the layer finds the same
// window-relative point again whatever the window's physical position.
void TrackPointer(WindowId id, int x, int y) {
    // An event for an unknown window leaves the pointer as it was. Example: a window at logical
    // (100, 50) with an event at (10, 5) gives a pointer of (110, 55).
    HostWindow* w = Find(id);
    if (!w) return;
    int wx = 0, wy = 0;
    LogicalPosition(w->sdl, &wx, &wy);
    pointerX = wx + x;
    pointerY = wy + y;
}

// False for SDL events the layer has no use for.
bool Translate(const SDL_Event& in, Event* out) {
    *out = Event{};
    // Each case fills only the fields its type uses; the rest keep the zeros of the Event{} reset.
    switch (in.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out->type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            out->window = in.button.windowID;
            out->x = in.button.x;
            out->y = in.button.y;
            Unscale(&out->x, &out->y);
            out->button = in.button.button;
            // SDL's button event carries no modifiers of its own, so the state at the moment of
            // translation is read instead.
            out->modifiers = Modifiers(static_cast<Uint16>(SDL_GetModState()));
            TrackPointer(out->window, out->x, out->y);
            return true;
        case SDL_MOUSEMOTION:
            out->type = EventType::MouseMove;
            out->window = in.motion.windowID;
            out->x = in.motion.x;
            out->y = in.motion.y;
            Unscale(&out->x, &out->y);
            TrackPointer(out->window, out->x, out->y);
            return true;
        case SDL_MOUSEWHEEL:
            out->type = EventType::Wheel;
            out->window = in.wheel.windowID;
            // A flipped wheel is negated, so that a positive value means the same turn on every
            // system. A horizontal-only scroll has y of 0 and is dropped below.
            out->wheel = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -in.wheel.y : in.wheel.y;
            out->x = in.wheel.mouseX;
            out->y = in.wheel.mouseY;
            Unscale(&out->x, &out->y);
            return out->wheel != 0;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out->type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            out->window = in.key.windowID;
            // Keys outside VirtualKey's map give 0 and are dropped.
            out->key = VirtualKey(in.key.keysym.sym);
            out->modifiers = KeyModifiers(in.key);
            out->repeat = in.key.repeat != 0;
            return out->key != 0;
        case SDL_TEXTINPUT:
            out->type = EventType::Text;
            out->window = in.text.windowID;
            // Text that converts to an empty string is dropped.
            Latin1FromUtf8(in.text.text, out->text, sizeof out->text);
            return out->text[0] != '\0';
        case SDL_WINDOWEVENT:
            out->window = in.window.windowID;
            // Other window events, such as moves and resizes, are dropped.
            switch (in.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                    out->type = EventType::Expose;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out->type = EventType::FocusGained;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out->type = EventType::FocusLost;
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    out->type = EventType::Close;
                    return true;
                default:
                    return false;
            }
        case SDL_QUIT:
            out->type = EventType::Quit;
            return true;
        // The Wake that InjectPhysicalEvent pushes as an SDL_USEREVENT comes back here.
        case SDL_USEREVENT:
            out->type = EventType::Wake;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Calls VideoAvailable first, so that headless has been decided before it is read.
bool Headless() {
    VideoAvailable();
    return headless;
}

// The hints below must be set before SDL_InitSubSystem for SDL to apply them.
bool VideoAvailable() {
    if (videoState != VideoState::Untried) return videoState == VideoState::Ready;
    headless =
        EnvironmentSays("TUMBLA_HEADLESS", "1") || EnvironmentSays("SDL_VIDEODRIVER", "dummy");
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Without this SDL puts an OpenGL renderer behind the window surface and
    // recreates the X window, losing its modal hints and costing 100 MB.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The first click into an inactive window must count, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing the last window is the program's decision (WM_CLOSE), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Keeps SDL from asking the compositor to be bypassed for these windows.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        videoState = VideoState::Failed;
        return false;
    }
    // Without a display server SDL falls back to its offscreen driver, where
    // the game would run on, invisible, for ever. Only asked for by name is
    // it a display.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Headless runs use the dummy driver, so this test never catches them; the offscreen driver is
    // kept only when SDL_VIDEODRIVER names it.
    if (!headless && driver && std::strcmp(driver, "offscreen") == 0 &&
        !EnvironmentSays("SDL_VIDEODRIVER", "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoState = VideoState::Failed;
        return false;
    }
    if (driver && std::strcmp(driver, "x11") == 0) IgnoreX11ErrorsForGoneWindows();
    // Runs after SDL has started, because DesktopScale asks SDL which video driver is current.
    scale = DesktopScale();
    videoState = VideoState::Ready;
    return true;
}

// Both values stay 0 without video or when the mode query fails. Example: a 3840 x 2160 desktop at
// scale 2 gives 1920 x 1080.
void ScreenSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (!VideoAvailable()) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        // The dummy driver's fixed 1024 x 768 stands for no real screen:
        // headless it is that many logical pixels at any scale, so that the
        // main window fits as it does on a real high-density screen.
        const int n = headless ? 1 : scale;
        *width = mode.w / n;
        *height = mode.h / n;
    }
}

int Scale() {
    VideoAvailable();
    return scale;
}

// Explicit positions and sizes are multiplied by the scale, while default and centred positions
// pass through unchanged. A size of 0 or less becomes 1 logical pixel, and 320 x 200 at scale 2
// becomes 640 x 400. The window starts hidden and is shown only by ShowWindow.
WindowId CreateWindow(const WindowOptions& options) {
    if (!VideoAvailable()) return 0;
    int x = options.x == kPositionDefault    ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED)
            : options.x == kPositionCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED)
                                             : options.x * scale;
    int y = options.y == kPositionDefault    ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED)
            : options.y == kPositionCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED)
                                             : options.y * scale;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    SDL_Window* sdl = SDL_CreateWindow(options.title ? options.title : "", x, y,
                                       (options.width > 0 ? options.width : 1) * scale,
                                       (options.height > 0 ? options.height : 1) * scale, flags);
    if (!sdl) return 0;
    // The owner's pointer is used before push_back, which may move the vector's entries.
    const HostWindow* owner = Find(options.owner);
    SetX11Frame(sdl, options, owner ? owner->sdl : nullptr);
    HostWindow w{};
    w.id = SDL_GetWindowID(sdl);
    w.sdl = sdl;
    w.title = options.title ? options.title : "";
    windows.push_back(std::move(w));
    return windows.back().id;
}

// Ignores unknown ids. Erase keeps the remaining windows in order, so after the first window is
// destroyed the next one becomes the reference PointerPosition uses.
void DestroyWindow(WindowId window) {
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].id == window) {
            SDL_DestroyWindow(windows[i].sdl);
            windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void SetWindowTitle(WindowId window, const char* title) {
    HostWindow* w = Find(window);
    if (!w) return;
    w->title = title ? title : "";
    // The window manager wants UTF-8; our texts are Latin-1.
    char utf8[512];
    // Each Latin-1 byte above 0x7F takes two bytes in UTF-8.
    Utf8FromLatin1(w->title.c_str(), utf8, sizeof utf8);
    SDL_SetWindowTitle(w->sdl, utf8);
}

const char* WindowTitle(WindowId window) {
    HostWindow* w = Find(window);
    return w ? w->title.c_str() : "";
}

// SDL's surface wraps the caller's pixels without copying them, with rows packed width * 4 bytes
// apart.
void SetWindowIcon(WindowId window, const uint32_t* argb, int width, int height) {
    HostWindow* w = Find(window);
    if (!w || !argb || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(w->sdl, icon);
    SDL_FreeSurface(icon);
}

// Showing a window stamps it as the topmost for WindowAt; hiding it leaves its stamp alone.
void ShowWindow(WindowId window, bool show) {
    HostWindow* w = Find(window);
    if (!w) return;
    if (show) {
        SDL_ShowWindow(w->sdl);
        w->raised = ++raiseCounter;
    } else {
        SDL_HideWindow(w->sdl);
    }
    w->shown = show;
}

void MinimizeWindow(WindowId window) {
    if (HostWindow* w = Find(window)) SDL_MinimizeWindow(w->sdl);
}

void RestoreWindow(WindowId window) {
    if (HostWindow* w = Find(window)) SDL_RestoreWindow(w->sdl);
}

void SetModalFor(WindowId dialog, WindowId owner) {
    HostWindow* d = Find(dialog);
    HostWindow* o = Find(owner);
    if (d && o) SDL_SetWindowModalFor(d->sdl, o->sdl);
}

// The stamp is updated even when headless, so WindowAt's order still follows focus without a
// window manager.
void FocusWindow(WindowId window) {
    HostWindow* w = Find(window);
    if (!w) return;
    w->raised = ++raiseCounter;
    if (headless) return;
    SDL_RaiseWindow(w->sdl);
    SDL_SetWindowInputFocus(w->sdl);
}

bool WindowShown(WindowId window) {
    HostWindow* w = Find(window);
    return w && w->shown;
}

void WindowPosition(WindowId window, int* x, int* y) {
    *x = 0;
    *y = 0;
    if (HostWindow* w = Find(window)) LogicalPosition(w->sdl, x, y);
}

void SetWindowPosition(WindowId window, int x, int y) {
    // Logical coordinates in, physical coordinates out to SDL.
    if (HostWindow* w = Find(window)) SDL_SetWindowPosition(w->sdl, x * scale, y * scale);
}

// Takes logical screen coordinates; the right and bottom edges are exclusive. Among the shown
// windows under the point, the highest stamp wins, and 0 means none.
WindowId WindowAt(int x, int y) {
    const HostWindow* best = nullptr;
    for (const HostWindow& w : windows) {
        if (!w.shown) continue;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        LogicalPosition(w.sdl, &wx, &wy);
        SDL_GetWindowSize(w.sdl, &ww, &wh);
        ww /= scale;
        wh /= scale;
        if (x < wx || y < wy || x >= wx + ww || y >= wy + wh) continue;
        if (!best || w.raised > best->raised) best = &w;
    }
    return best ? best->id : 0;
}

namespace {

// Both formats are 32-bit words with red, green and blue in the low three bytes, so the layer can
// write them directly.
bool DirectPixels(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
           surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// The screen's pixels in 0x00RRGGBB: the surface itself, or the shadow that
// Present converts from. Sized once per window size: no allocation per frame.
Framebuffer ScreenPixels(HostWindow* w, SDL_Surface* surface) {
    // SDL's pitch is in bytes and Framebuffer's is in pixels, hence the division by 4. The shadow
    // is cleared so that Present knows it has nothing to convert.
    if (DirectPixels(surface)) {
        w->shadow.clear();
        return Framebuffer{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w,
                           surface->h};
    }
    // Resizing to the same size is a no-op, so the shadow is allocated again only when the
    // window's size changes.
    w->shadow.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    return Framebuffer{w->shadow.data(), surface->w, surface->w, surface->h};
}

}  // namespace

// Also prepares the shadow through ScreenPixels. At scale 1 the layer draws straight into the
// screen or the shadow. Above 1 it draws into a logical buffer of the surface's size divided by
// the scale, so 640 x 400 at scale 2 gives 320 x 200.
bool GetFramebuffer(WindowId window, Framebuffer* framebuffer) {
    HostWindow* w = Find(window);
    if (!w) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (!surface) return false;
    const Framebuffer screen = ScreenPixels(w, surface);
    if (scale == 1) {
        *framebuffer = screen;
        return true;
    }
    const int width = surface->w / scale;
    const int height = surface->h / scale;
    w->logical.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    *framebuffer = Framebuffer{w->logical.data(), width, width, height};
    return true;
}

// The area is in logical pixels and is clipped to the window. Present then enlarges the logical
// buffer into the screen pixels, converts the shadow into the surface if there is one, and asks
// SDL to show that rectangle.
void Present(WindowId window, const Rect& area) {
    HostWindow* w = Find(window);
    if (!w) return;
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (!surface) return;
    const int width = surface->w / scale;
    const int height = surface->h / scale;
    SDL_Rect r{area.x, area.y, area.width, area.height};
    SDL_Rect whole{0, 0, width, height};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&r, &whole, &clipped)) return;
    const Framebuffer screen = ScreenPixels(w, surface);
    if (scale > 1) {
        // A logical buffer that no longer matches the window's size, for instance after a resize
        // with no GetFramebuffer since, means nothing is presented.
        if (w->logical.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return;
        ScaleUp(w->logical.data(), width, Rect{clipped.x, clipped.y, clipped.w, clipped.h}, scale,
                screen.pixels, screen.pitch);
    }
    // Example: the clipped area (10, 20, 30, 40) at scale 2 becomes (20, 40, 60, 80) in physical
    // pixels.
    SDL_Rect shown{clipped.x * scale, clipped.y * scale, clipped.w * scale, clipped.h * scale};
    if (!w->shadow.empty()) {
        // The shadow's rows are surface->w pixels apart, while the surface's rows are pitch bytes
        // apart, hence the two different offsets.
        const uint32_t* from = w->shadow.data() + shown.y * surface->w + shown.x;
        uint8_t* to = static_cast<uint8_t*>(surface->pixels) + shown.y * surface->pitch +
                      shown.x * surface->format->BytesPerPixel;
        SDL_ConvertPixels(shown.w, shown.h, SDL_PIXELFORMAT_RGB888, from, surface->w * 4,
                          surface->format->format, to, surface->pitch);
    }
    SDL_UpdateWindowSurfaceRects(w->sdl, &shown, 1);
}

// Takes physical coordinates and reads the window surface itself, after any conversion, so it sees
// what Present last produced. Up to 4 bytes of the pixel are decoded by SDL_GetRGB using the
// surface's format and packed as 0x00RRGGBB.
bool ShownPixel(WindowId window, int x, int y, uint32_t* rgb) {
    HostWindow* w = Find(window);
    SDL_Surface* surface = w ? SDL_GetWindowSurface(w->sdl) : nullptr;
    if (!surface || !rgb || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return false;
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel <= 4 ? surface->format->BytesPerPixel : 4);
    Uint8 red = 0, green = 0, blue = 0;
    SDL_GetRGB(value, surface->format, &red, &green, &blue);
    *rgb = (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
    return true;
}

void PointerPosition(int* x, int* y) {
    // Uses the X11 answer as physical screen coordinates when QueryX11Pointer succeeds. Example:
    // the first window at physical x 101, scale 2, pointer at physical x 111: FloorDiv(101, 2) +
    // FloorDiv(10, 2) = 50 + 5 = 55, which is what TrackPointer gives for client pixel 5.
    if (!headless && !windows.empty() && QueryX11Pointer(windows.front().sdl, x, y)) {
        // Counted from the first window as TrackPointer does, so that a
        // point of the main window maps back onto the same client pixel.
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(windows.front().sdl, &wx, &wy);
        *x = FloorDiv(wx, scale) + FloorDiv(*x - wx, scale);
        *y = FloorDiv(wy, scale) + FloorDiv(*y - wy, scale);
        return;
    }
    *x = pointerX;
    *y = pointerY;
}

// Returns only the tracked value and never asks X11.
void LastPointerPosition(int* x, int* y) {
    *x = pointerX;
    *y = pointerY;
}

// Holds only until the next mouse event, whose TrackPointer overwrites it.
void SetTrackedPointer(int x, int y) {
    pointerX = x;
    pointerY = y;
}

// SDL_PollEvent ends every pump cycle with a false return even when events
// were pushed behind it; taking events straight from the queue does not.
bool PollEvent(Event* event) {
    // Takes from the queue first and pumps only when the queue is empty, then tries once more.
    // Events Translate drops are skipped, and the loop goes on until one is kept or none is left.
    if (videoState != VideoState::Ready) return false;
    SDL_Event in;
    for (;;) {
        if (SDL_PeepEvents(&in, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
            SDL_PumpEvents();
            if (SDL_PeepEvents(&in, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
                return false;
        }
        if (Translate(in, event)) return true;
    }
}

// Blocks until an event Translate keeps; false only without video or when SDL_WaitEvent fails.
bool WaitEvent(Event* event) {
    if (videoState != VideoState::Ready) return false;
    SDL_Event in;
    while (SDL_WaitEvent(&in)) {
        if (Translate(in, event)) return true;
    }
    return false;
}

void InjectEvent(const Event& event) {
    Event physical = event;
    // The corner of the logical pixel: it divides back to the same point.
    physical.x *= Scale();
    physical.y *= Scale();
    InjectPhysicalEvent(physical);
}

// Coordinates are physical pixels within the window. The pointer is tracked as the event is
// pushed, before anything reads the event back.
void InjectPhysicalEvent(const Event& event) {
    if (!VideoAvailable()) return;
    SDL_Event out;
    std::memset(&out, 0, sizeof out);
    switch (event.type) {
        case EventType::MouseDown:
        case EventType::MouseUp:
            out.type = event.type == EventType::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            out.button.windowID = event.window;
            // A button of 0 means the left button.
            out.button.button = static_cast<Uint8>(event.button ? event.button : SDL_BUTTON_LEFT);
            out.button.state = event.type == EventType::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            out.button.clicks = 1;
            out.button.x = event.x;
            out.button.y = event.y;
            TrackPointer(event.window, FloorDiv(event.x, scale), FloorDiv(event.y, scale));
            break;
        case EventType::MouseMove:
            out.type = SDL_MOUSEMOTION;
            out.motion.windowID = event.window;
            out.motion.x = event.x;
            out.motion.y = event.y;
            TrackPointer(event.window, FloorDiv(event.x, scale), FloorDiv(event.y, scale));
            break;
        case EventType::Wheel:
            out.type = SDL_MOUSEWHEEL;
            out.wheel.windowID = event.window;
            out.wheel.y = event.wheel;
            out.wheel.preciseY = static_cast<float>(event.wheel);
            // Marked normal so that Translate does not negate it.
            out.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            out.wheel.mouseX = event.x;
            out.wheel.mouseY = event.y;
            TrackPointer(event.window, FloorDiv(event.x, scale), FloorDiv(event.y, scale));
            break;
        case EventType::KeyDown:
        case EventType::KeyUp:
            out.type = event.type == EventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            out.key.windowID = event.window;
            out.key.state = event.type == EventType::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            out.key.repeat = event.repeat ? 1 : 0;
            out.key.keysym.sym = SdlKey(event.key);
            // The scancode is derived from the keycode, since only the keycode is known.
            out.key.keysym.scancode = SDL_GetScancodeFromKey(out.key.keysym.sym);
            out.key.keysym.mod = SdlModifiers(event.modifiers);
            break;
        case EventType::Text:
            out.type = SDL_TEXTINPUT;
            out.text.windowID = event.window;
            Utf8FromLatin1(event.text, out.text.text, sizeof out.text.text);
            break;
        case EventType::Expose:
        case EventType::FocusGained:
        case EventType::FocusLost:
        case EventType::Close:
            out.type = SDL_WINDOWEVENT;
            out.window.windowID = event.window;
            out.window.event = static_cast<Uint8>(
                event.type == EventType::Expose        ? SDL_WINDOWEVENT_EXPOSED
                : event.type == EventType::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                : event.type == EventType::FocusLost   ? SDL_WINDOWEVENT_FOCUS_LOST
                                                       : SDL_WINDOWEVENT_CLOSE);
            break;
        case EventType::Quit:
            out.type = SDL_QUIT;
            break;
        case EventType::Wake:
            out.type = SDL_USEREVENT;
            break;
        // None pushes nothing.
        case EventType::None:
            return;
    }
    SDL_PushEvent(&out);
}

}  // namespace host
