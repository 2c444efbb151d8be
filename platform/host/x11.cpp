#include "platform/host/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
static bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

// SDL's global mouse state is only as fresh as the last event pump, and the
// board reads the pointer in the middle of long handlers: ask the server.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y) {
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                       &winX, &winY, &mask)) {
        return false;
    }
    *x = rootX;
    *y = rootY;
    return true;
}

namespace {

// The Motif hints most window managers read for buttons and functions.
constexpr unsigned long kMwmHintsFunctions = 1;
constexpr unsigned long kMwmHintsDecorations = 2;
constexpr unsigned long kMwmFuncResize = 2;
constexpr unsigned long kMwmFuncMove = 4;
constexpr unsigned long kMwmFuncMinimize = 8;
constexpr unsigned long kMwmFuncMaximize = 16;
constexpr unsigned long kMwmFuncClose = 32;
constexpr unsigned long kMwmDecorBorder = 2;
constexpr unsigned long kMwmDecorResizeHandle = 4;
constexpr unsigned long kMwmDecorTitle = 8;
constexpr unsigned long kMwmDecorMenu = 16;
constexpr unsigned long kMwmDecorMinimize = 32;
constexpr unsigned long kMwmDecorMaximize = 64;

void SetMotifHints(Display* display, Window window, const WindowFrame& frame) {
    unsigned long functions = 0;
    unsigned long decorations = kMwmDecorBorder;
    if (frame.move) functions |= kMwmFuncMove;
    if (frame.resize) {
        functions |= kMwmFuncResize;
        decorations |= kMwmDecorResizeHandle;
    }
    if (frame.minimize) {
        functions |= kMwmFuncMinimize;
        decorations |= kMwmDecorMinimize;
    }
    if (frame.maximize) {
        functions |= kMwmFuncMaximize;
        decorations |= kMwmDecorMaximize;
    }
    if (frame.close) functions |= kMwmFuncClose;
    if (frame.caption) decorations |= kMwmDecorTitle;
    if (frame.systemMenu) decorations |= kMwmDecorMenu;
    // flags, functions, decorations, input mode, status: longs, format 32.
    unsigned long hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, functions, decorations, 0,
                              0};
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

}  // namespace

void SetX11Frame(SDL_Window* window, const WindowOptions& options, SDL_Window* owner) {
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return;
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    if (options.dialog) {
        Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, xwindow, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dialog), 1);
    }
    SDL_SysWMinfo ownerInfo;
    if (owner && X11Info(owner, &ownerInfo)) {
        XSetTransientForHint(display, xwindow, ownerInfo.info.x11.window);
    }
    // SDL wrote its own hints (all decorations) when it made the window.
    if (options.frame.hinted) SetMotifHints(display, xwindow, options.frame);
}

namespace {

XErrorHandler previousErrorHandler = nullptr;

int IgnoreGoneWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

}  // namespace

void IgnoreX11ErrorsForGoneWindows() {
    if (previousErrorHandler) return;
    previousErrorHandler = XSetErrorHandler(IgnoreGoneWindows);
}

bool X11RightAltIsAltGr(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return false;
    Display* display = info.info.x11.display;
    // Layouts with AltGr put the third level's shift on the right Alt key
    // and keep no Alt_R anywhere; the US layout keeps Alt_R there.
    return XKeysymToKeycode(display, XK_Alt_R) == 0 &&
           (XKeysymToKeycode(display, XK_ISO_Level3_Shift) != 0 ||
            XKeysymToKeycode(display, XK_Mode_switch) != 0);
}

std::string X11DpiResource() {
    // SDL keeps its connection to itself until a window exists, and the
    // scale is needed before the first one: a short connection of our own.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::string();
    std::string value;
    const char* resources = XResourceManagerString(display);
    static const char kName[] = "Xft.dpi:";
    for (const char* line = resources; line && *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
            const char* v = line + sizeof kName - 1;
            while (v < end && (*v == ' ' || *v == '\t')) ++v;
            value.assign(v, end);
        }
        line = *end ? end + 1 : end;
    }
    XCloseDisplay(display);
    return value;
}
#else
bool QueryX11Pointer(SDL_Window*, int*, int*) { return false; }
void SetX11Frame(SDL_Window*, const WindowOptions&, SDL_Window*) {}
void IgnoreX11ErrorsForGoneWindows() {}
bool X11RightAltIsAltGr(SDL_Window*) { return false; }
std::string X11DpiResource() { return std::string(); }
#endif

}  // namespace host
