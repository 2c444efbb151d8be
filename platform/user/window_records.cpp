// The records of window.h: every window by handle, the focus, and sending
// messages to a window's procedure, which everything else builds on.
#include <cstdint>

#include "platform/user/window.h"

namespace user {
namespace {

// In creation order. Each record is held by its unique_ptr, so a Window* stays valid while the
// vector grows, until RemoveWindow erases that record.
std::vector<std::unique_ptr<Window>> windows;
// Handles go 0x10000, 0x10004, 0x10008 and so on, and are never reused, so a stale handle never
// finds a newer window.
uintptr_t nextHandle = 0x10000;
// The focused window, or null. It may still name a handle whose record is gone.
HWND focus = nullptr;

}  // namespace

HWND NewHandle() {
    HWND handle = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 4;
    return handle;
}

void AddWindow(std::unique_ptr<Window> window) { windows.push_back(std::move(window)); }

// Erases the first matching record, keeping the others in order; an unknown handle does nothing.
void RemoveWindow(HWND window) {
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->handle == window) {
            windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

Window* Lookup(HWND window) {
    if (!window) return nullptr;
    for (const auto& w : windows) {
        if (w->handle == window) return w.get();
    }
    return nullptr;
}

// Matches top-level records only, since children carry their top-level's host id.
Window* LookupHost(host::WindowId id) {
    if (id == 0) return nullptr;
    for (const auto& w : windows) {
        if (w->host == id && !w->parent) return w.get();
    }
    return nullptr;
}

const std::vector<std::unique_ptr<Window>>& Windows() { return windows; }

// Follows parent links up to the record with none; an unknown handle gives null.
HWND TopLevelOf(HWND window) {
    Window* w = Lookup(window);
    while (w && w->parent) w = Lookup(w->parent);
    return w ? w->handle : nullptr;
}

// The window itself counts, so IsWithin(h, h) is true for any existing h.
bool IsWithin(HWND window, HWND ancestor) {
    for (Window* w = Lookup(window); w; w = Lookup(w->parent)) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

// Adds each child's offset up the chain, then the top-level's menu bar height: a child at (10,5)
// in a window with a menu is at (10,25).
POINT ClientOriginInFrame(HWND window) {
    POINT origin{0, 0};
    for (Window* w = Lookup(window); w; w = Lookup(w->parent)) {
        if (w->parent) {
            origin.x += w->rect.left;
            origin.y += w->rect.top;
        } else {
            origin.y += w->menuBarHeight;
        }
    }
    return origin;
}

bool TopFramebuffer(HWND window, host::Framebuffer* framebuffer) {
    Window* top = Lookup(TopLevelOf(window));
    return top && host::GetFramebuffer(top->host, framebuffer);
}

void PresentFrame(HWND window, const RECT& area) {
    Window* top = Lookup(TopLevelOf(window));
    if (!top) return;
    host::Present(top->host,
                  host::Rect{area.left, area.top, area.right - area.left, area.bottom - area.top});
}

// Only sets needsPaint on the window and every descendant; the painting happens in UpdateWindow.
void Invalidate(HWND window) {
    Window* w = Lookup(window);
    if (!w) return;
    w->needsPaint = true;
    for (const auto& child : windows) {
        if (child->parent && child->handle != window && IsWithin(child->handle, window)) {
            child->needsPaint = true;
        }
    }
}

// Old focus gets WM_KILLFOCUS naming the new window, then focus changes and is remembered in the
// top-level's focusChild, then the new window gets WM_SETFOCUS naming the old one. Setting the
// current focus again sends nothing.
void ChangeFocus(HWND window) {
    if (window == focus) return;
    HWND old = focus;
    if (old && Lookup(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    focus = window;
    if (Window* top = Lookup(TopLevelOf(window))) top->focusChild = window;
    if (window && Lookup(window)) {
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
}

void DropFocus() { focus = nullptr; }

}  // namespace user

using user::Lookup;
using user::Window;

// Calls the procedure at once, without queueing; unknown handles give 0.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    user::Window* w = Lookup(window);
    if (!w || !w->proc) return 0;
    return w->proc(window, message, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    user::Window* w = Lookup(msg->hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Paints the window if it is visible and marked, then its direct children that are. Each child's
// call recurses, so descendants of an unmarked child are skipped.
BOOL WINAPI UpdateWindow(HWND window) {
    Window* w = Lookup(window);
    if (!w) return FALSE;
    if (w->needsPaint && w->visible) SendMessageA(window, WM_PAINT, 0, 0);
    // Children paint after their parent, so they end up on top.
    for (size_t i = 0; i < user::windows.size(); ++i) {
        Window* child = user::windows[i].get();
        if (child->parent == window && child->needsPaint && child->visible) {
            UpdateWindow(child->handle);
        }
    }
    return TRUE;
}

// FALSE while the window is being destroyed, though Lookup still finds it.
BOOL WINAPI IsWindow(HWND window) {
    Window* w = Lookup(window);
    return w && !w->destroying ? TRUE : FALSE;
}

// The host window is focused only when focus crosses into another top-level window. A null window
// clears the focus with WM_KILLFOCUS; the previous focus is returned.
HWND WINAPI SetFocus(HWND window) {
    HWND old = user::focus;
    if (window) {
        Window* w = Lookup(window);
        if (!w || w->destroying) return nullptr;
        Window* top = Lookup(user::TopLevelOf(window));
        if (top && (!old || user::TopLevelOf(old) != top->handle)) host::FocusWindow(top->host);
    }
    user::ChangeFocus(window);
    return old;
}

HWND WINAPI GetFocus(void) { return user::focus; }
