// The Win32 window calls: classes, creating, destroying, showing, enabling, text and geometry.
#include "platform/user/window.h"

#include <strings.h>

#include <cstring>

#include "platform/user/frame.h"
#include "platform/user/icon.h"
#include "platform/user/menu.h"
#include "platform/user/menu_bar.h"
#include "platform/user/message_queue.h"

namespace user {
namespace {

// A registered class. CreateWindowExA takes the menu name from menuName whenever
// fields.lpszMenuName is a string, so the string pointer kept in fields is only tested for null or
// for being an integer id.
struct WindowClass {
    std::string name;
    WNDCLASSA fields;
    std::string menuName;  // when lpszMenuName was a string
};

// Kept in registration order, and nothing in this file removes an entry. FindClass hands out
// pointers into this vector.
std::vector<WindowClass> classes;

// Compares names with strcasecmp, so "Board" and "BOARD" find the same class. A null or
// integer-atom name finds nothing, so such names can never be used for creation.
const WindowClass* FindClass(LPCSTR name) {
    if (!name) return nullptr;
    for (const WindowClass& c : classes) {
        if (IS_INTRESOURCE(name)) continue;
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;
    }
    return nullptr;
}

}  // namespace
}  // namespace user

using user::Lookup;
using user::Window;

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    // Atoms count up by one from 0xC000, and only successful registrations use one: the first
    // class gets 0xC000, the second 0xC001.
    static ATOM nextAtom = 0xC000;
    // Needs a structure, a string class name (not an integer atom) and a window procedure;
    // anything less returns 0 and registers nothing.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpfnWndProc) {
        return 0;
    }
    // A name that is already registered, in any letter case, fails with 0, so the first
    // registration stays in effect.
    if (user::FindClass(windowClass->lpszClassName)) return 0;
    user::WindowClass c;
    c.name = windowClass->lpszClassName;
    c.fields = *windowClass;
    // Only a string menu name is copied. An integer resource id stays as it is in
    // fields.lpszMenuName and is passed on unchanged at creation.
    if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName)) {
        c.menuName = windowClass->lpszMenuName;
    }
    // The name lives in c.name, so the copied pointer to the caller's string is cleared and never
    // read again.
    c.fields.lpszClassName = nullptr;
    user::classes.push_back(std::move(c));
    return nextAtom++;
}

// Builds the record, takes the child or the top-level path, then sends WM_NCCREATE and WM_CREATE
// and finally shows the window if asked. Returns null on every failure; param is ignored.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    (void)param;
    const user::WindowClass* cls = user::FindClass(className);
    if (!cls) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    // A child needs a parent that is currently a window. A top-level window may have no parent or
    // any handle as its parent.
    if (child && !Lookup(parent)) return nullptr;

    auto record = std::make_unique<Window>();
    Window* w = record.get();
    w->handle = user::NewHandle();
    w->proc = cls->fields.lpfnWndProc;
    w->classStyle = cls->fields.style;
    w->background = cls->fields.hbrBackground;
    // The window always starts hidden. WS_VISIBLE is honoured only after the creation messages,
    // through ShowWindow, so that call sees the window as not yet visible and does its first-show
    // work.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    w->text = windowName ? windowName : "";
    // WS_DISABLED in the style makes the window start disabled; IsWindowEnabled and ShowWindow's
    // focus step read this flag.
    w->enabled = (style & WS_DISABLED) == 0;
    HWND handle = w->handle;

    if (child) {
        w->parent = parent;
        // For a child, the menu argument is its control identifier, truncated to int.
        w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
        // Children get 0 for any CW_USEDEFAULT value. For example, width CW_USEDEFAULT at x 10
        // gives a rectangle from 10 to 10, which has no width.
        if (x == CW_USEDEFAULT) x = 0;
        if (y == CW_USEDEFAULT) y = 0;
        if (width == CW_USEDEFAULT) width = 0;
        if (height == CW_USEDEFAULT) height = 0;
        // In the parent's client coordinates, with right and bottom exclusive: x 10, width 50
        // gives left 10, right 60.
        w->rect = RECT{x, y, x + width, y + height};
        // The record is added before any message is sent, so Lookup finds it while the procedure
        // runs.
        user::AddWindow(std::move(record));
    } else {
        // Fails before the record is added, so nothing needs undoing.
        if (!host::VideoAvailable()) return nullptr;
        // The owner is always a top-level window. A child passed as parent makes its top-level
        // window the owner, and a null parent gives no owner.
        w->owner = user::TopLevelOf(parent);
        // The HMENU is used directly as the layer's Menu record. On host failure and in
        // DestroyWindow it is destroyed along with the window.
        if (menu) {
            // A menu handle passed in is taken over by the window.
            w->menu = reinterpret_cast<user::Menu*>(menu);
        } else if (cls->fields.lpszMenuName) {
            // An integer menu id is passed through as is; a string name comes from the copy kept
            // with the class.
            LPCSTR name = IS_INTRESOURCE(cls->fields.lpszMenuName) ? cls->fields.lpszMenuName
                                                                   : cls->menuName.c_str();
            // The instance argument is used when given; otherwise the class's hInstance.
            w->menu = user::LoadMenuResource(instance ? instance : cls->fields.hInstance, name);
        }
        // A window with a menu loses kMenuBarHeight (20) pixels of its height to the bar.
        w->menuBarHeight = w->menu ? user::kMenuBarHeight : 0;
        // Added before WM_GETMINMAXINFO so that SendMessageA can find the procedure for this
        // handle.
        user::AddWindow(std::move(record));

        int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // Defaults for a top-level window: 480 by 360.
        if (width == CW_USEDEFAULT) width = 480;
        if (height == CW_USEDEFAULT) height = 360;
        // Prefilled limits that the procedure may change: at least 112 by 27, at most the screen
        // plus 12 each way. CreateWindowExA then reads only the two track sizes.
        MINMAXINFO info{};
        info.ptMaxSize = POINT{screenWidth, screenHeight};
        info.ptMaxPosition = POINT{0, 0};
        info.ptMinTrackSize = POINT{112, 27};
        info.ptMaxTrackSize = POINT{screenWidth + 12, screenHeight + 12};
        SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // The procedure may have destroyed the window during the message, so w is refreshed and
        // creation stops if the record is gone.
        if (!(w = Lookup(handle))) return nullptr;
        // Clamped to the limits. On a 1024-wide screen, width 100 becomes 112 and width 2000
        // becomes 1036.
        if (width < info.ptMinTrackSize.x) width = info.ptMinTrackSize.x;
        if (height < info.ptMinTrackSize.y) height = info.ptMinTrackSize.y;
        if (width > info.ptMaxTrackSize.x) width = info.ptMaxTrackSize.x;
        if (height > info.ptMaxTrackSize.y) height = info.ptMaxTrackSize.y;
        // The host draws title bar and frame, which is why their metrics are 0:
        // everything asked for is the host window's drawable area.
        int clientHeight = height - w->menuBarHeight;
        // Guards against limits the procedure has lowered. With the default minimum of 27 and a
        // 20-pixel menu bar, the client is at least 7 high.
        if (clientHeight < 0) clientHeight = 0;
        // The record's rectangle is the client area below the menu bar, while the host window gets
        // the full height.
        w->rect = RECT{0, 0, width, clientHeight};

        // Only a popup with DS_CENTER is centred; DS_CENTER on other styles is ignored.
        const bool centred = (style & WS_POPUP) && (style & DS_CENTER);
        host::WindowOptions options{};
        options.title = w->text.c_str();
        options.x = centred              ? host::kPositionCentered
                    : x == CW_USEDEFAULT ? host::kPositionDefault
                                         : x;
        // y falls back to the host default whenever x does, even if y itself was given.
        options.y = centred                                      ? host::kPositionCentered
                    : (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? host::kPositionDefault
                                                                 : y;
        options.width = width;
        options.height = height;
        // Owned windows and windows with WS_EX_DLGMODALFRAME are made as host dialogs.
        options.dialog = w->owner != nullptr || (exStyle & WS_EX_DLGMODALFRAME) != 0;
        options.frame = user::FrameForStyles(style, exStyle, w->classStyle);
        if (Window* owner = Lookup(w->owner)) options.owner = owner->host;
        w->host = host::CreateWindow(options);
        // On host failure, any menu (including one passed in) is destroyed and the record removed
        // before returning null.
        if (w->host == 0) {
            if (w->menu) user::DestroyMenu(w->menu);
            user::RemoveWindow(handle);
            return nullptr;
        }
        // The class icon is applied only if it resolves to a loaded icon image; otherwise the
        // host's default stays.
        if (const user::IconImage* icon = user::LookupIcon(cls->fields.hIcon)) {
            host::SetWindowIcon(w->host, icon->argb.data(), icon->width, icon->height);
        }
    }

    // Creation is refused when WM_NCCREATE returns 0 or WM_CREATE returns -1. DestroyWindow then
    // still sends WM_DESTROY and WM_NCDESTROY to the half-made window.
    if (!SendMessageA(handle, WM_NCCREATE, 0, 0) || SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE.
    if (!Lookup(handle)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    // Showing sends WM_ERASEBKGND and focus messages, and the window may not survive them, so it
    // is checked once more.
    return Lookup(handle) ? handle : nullptr;
}

// Sends WM_DESTROY and WM_NCDESTROY and frees the host window and menu of a top-level window.
BOOL WINAPI DestroyWindow(HWND window) {
    Window* w = Lookup(window);
    // The destroying flag makes nested calls for the same window return FALSE, and makes IsWindow
    // report FALSE, until the record is gone.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    const bool topLevel = !w->parent;
    if (topLevel && w->host) host::ShowWindow(w->host, false);
    // Focus inside this window or its descendants is cleared without WM_KILLFOCUS.
    if (GetFocus() && user::IsWithin(GetFocus(), window)) user::DropFocus();

    // Owned windows go first, as their owner's death takes them along.
    if (topLevel) {
        // Windows()[i] is read afresh on each pass because each nested destruction removes
        // records. Each owned window's own call also takes its owned windows and children first.
        for (size_t i = 0; i < user::Windows().size(); ++i) {
            Window* owned = user::Windows()[i].get();
            if (owned->owner == window && !owned->destroying) {
                DestroyWindow(owned->handle);
                i = 0;
            }
        }
    }
    // Sent while the children still exist; they are destroyed only after it.
    SendMessageA(window, WM_DESTROY, 0, 0);
    // Children in reverse creation order, each with its own messages; the
    // list can change under every call, so look each one up afresh.
    for (bool found = true; found;) {
        found = false;
        // Windows() is in creation order, so scanning from the end picks the newest remaining
        // child. The outer loop ends only after a full pass finds none.
        for (size_t i = user::Windows().size(); i-- > 0;) {
            Window* child = user::Windows()[i].get();
            if (child->parent == window && !child->destroying) {
                DestroyWindow(child->handle);
                found = true;
                break;
            }
        }
    }
    // Sent last, once every child record is gone.
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    user::RemoveMessagesFor(window);
    if (GetFocus() == window) user::DropFocus();
    // Looked up again so nothing is freed if the record has already vanished during the messages.
    if (Window* gone = Lookup(window)) {
        // Children share their top-level's host window and have no menu, so only a top-level
        // window frees these.
        if (topLevel) {
            if (gone->menu) user::DestroyMenu(gone->menu);
            host::DestroyWindow(gone->host);
        }
        user::RemoveWindow(window);
    }
    // TRUE once destruction has run, even if the record was already gone.
    return TRUE;
}

// Returns the visibility before the call, as TRUE or FALSE.
BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    Window* w = Lookup(window);
    if (!w) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        w->visible = false;
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (!w->parent) host::ShowWindow(w->host, false);
        // Unlike destruction, hiding moves focus away through ChangeFocus, so the focused window
        // gets WM_KILLFOCUS.
        if (GetFocus() && user::IsWithin(GetFocus(), window)) user::ChangeFocus(nullptr);
        // A hidden child leaves a gap, so its parent is marked for repainting.
        if (w->parent) user::Invalidate(w->parent);
        return wasVisible;
    }
    // Minimising changes neither the visible flag nor the style, and does nothing to a child.
    if (showCommand == SW_MINIMIZE) {
        if (!w->parent) host::MinimizeWindow(w->host);
        return wasVisible;
    }
    // Every command other than SW_HIDE and SW_MINIMIZE shows the window, SW_RESTORE included.
    w->visible = true;
    w->style |= WS_VISIBLE;
    if (w->parent) {
        // A child is only marked for painting and takes no focus.
        if (!wasVisible) user::Invalidate(window);
        return wasVisible;
    }
    if (showCommand == SW_RESTORE) host::RestoreWindow(w->host);
    // The host window is shown and the frame prepared only when it was hidden, so repeated SW_SHOW
    // calls just focus it again.
    if (!wasVisible) {
        host::ShowWindow(w->host, true);
        user::Invalidate(window);
        if (w->menu) user::DrawMenuBar(window);
        // A window being shown is erased at once with its class's brush,
        // before anything paints it.
        SendMessageA(window, WM_ERASEBKGND, 0, 0);
    }
    // Showing a top-level window activates it, so its procedure sees the
    // focus before the first paint, as on Windows.
    host::FocusWindow(w->host);
    // Focus moves in only when it is outside this window's tree. It goes to the child remembered
    // in focusChild if that still exists, else to the window itself. A disabled window takes no
    // focus, though its host window is still focused.
    if (!GetFocus() || user::TopLevelOf(GetFocus()) != window) {
        HWND target = Lookup(w->focusChild) ? w->focusChild : window;
        if (w->enabled) user::ChangeFocus(target);
    }
    return wasVisible;
}

// Unknown handles report FALSE.
BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = Lookup(window);
    return w && w->enabled ? TRUE : FALSE;
}

// Returns TRUE if the window was disabled before the call. Asking for the state it already has
// changes nothing and sends no WM_ENABLE; enabling a disabled window returns TRUE and sends
// WM_ENABLE with TRUE.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window* w = Lookup(window);
    if (!w) return FALSE;
    const BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    const bool now = enable != FALSE;
    if (now == w->enabled) return wasDisabled;
    w->enabled = now;
    if (now) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
        w->style |= WS_DISABLED;
        // Focus inside the window being disabled is taken away, with WM_KILLFOCUS.
        if (GetFocus() && user::IsWithin(GetFocus(), window)) user::ChangeFocus(nullptr);
    }
    SendMessageA(window, WM_ENABLE, now ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Leaves the stored text alone. Only the procedure's handling of WM_SETTEXT can change it, and a
// zero result reports FALSE.
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!Lookup(window)) return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// Copies the stored text directly, without sending WM_GETTEXT, and returns the count without the
// terminator.
int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    Window* w = Lookup(window);
    if (!text || maxCount <= 0) return 0;
    // Empties the buffer even for an unknown handle, so callers get a valid string either way.
    text[0] = '\0';
    if (!w) return 0;
    size_t n = w->text.size();
    // Truncates to fit the terminator: "Hello" with maxCount 4 copies "Hel" and returns 3.
    if (n > static_cast<size_t>(maxCount - 1)) n = static_cast<size_t>(maxCount - 1);
    std::memcpy(text, w->text.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

// Always at 0,0. For a top-level window the height excludes the menu bar.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = Lookup(window);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

// Adds the host window's position and the client origin inside the frame (child offsets plus the
// menu bar). Host at (100,50), top-level window with a menu: (0,0) becomes (100,70).
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    Window* top = Lookup(user::TopLevelOf(window));
    if (!top || !point) return FALSE;
    int x = 0, y = 0;
    host::WindowPosition(top->host, &x, &y);
    POINT origin = user::ClientOriginInFrame(window);
    point->x += x + origin.x;
    point->y += y + origin.y;
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    host::PointerPosition(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

// Screen sizes are asked of the host on each call. Every index other than the screen sizes and
// SM_CYMENU gives 0.
int WINAPI GetSystemMetrics(int index) {
    int width = 0, height = 0;
    switch (index) {
        case SM_CXSCREEN:
            host::ScreenSize(&width, &height);
            return width;
        case SM_CYSCREEN:
            host::ScreenSize(&width, &height);
            return height;
        case SM_CYMENU:
            return user::kMenuBarHeight;
        // Title bar and frame belong to the host's window manager; the
        // windows we create are exactly the area we draw.
        case SM_CYCAPTION:
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        default:
            return 0;
    }
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // The host shows its own arrow in our windows; the handle only needs to
    // be a valid, non-null cursor for the window class.
    static int arrow;
    // Only the system arrow with a null instance succeeds. The handle is the address of a static,
    // so it is non-null and the same on every call.
    if (!instance && cursorName == IDC_ARROW) return reinterpret_cast<HCURSOR>(&arrow);
    return nullptr;
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

// Moves all four edges: {0,0,10,10} by (5,-2) becomes {5,-2,15,8}.
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}
