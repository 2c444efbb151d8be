#include "platform/user/message.h"

#include <vector>

#include "platform/host/host.h"
#include "platform/user/menu_bar.h"
#include "platform/user/message_queue.h"
#include "platform/user/modal.h"
#include "platform/user/window.h"

namespace user {
namespace {

std::function<void()> idleHook;
unsigned heldButtons = 0;

LPARAM MakePoint(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}

// The deepest shown child under a point of the framebuffer, or the
// top-level window itself.
HWND ChildAt(HWND top, int x, int y) {
    HWND found = top;
    bool deeper = true;
    while (deeper) {
        deeper = false;
        for (const auto& w : Windows()) {
            if (w->parent != found || !w->visible || w->destroying) continue;
            // Group boxes and static texts let clicks through to what lies
            // below them.
            if (SendMessageA(w->handle, WM_NCHITTEST, 0, 0) == HTTRANSPARENT) continue;
            POINT origin = ClientOriginInFrame(w->handle);
            int width = w->rect.right - w->rect.left;
            int height = w->rect.bottom - w->rect.top;
            if (x >= origin.x && y >= origin.y && x < origin.x + width && y < origin.y + height) {
                found = w->handle;
                deeper = true;
            }
        }
    }
    return found;
}

void HandleMouse(Window* top, const host::Event& event) {
    if (event.type == host::EventType::MouseDown) heldButtons |= 1u << event.button;
    if (event.type == host::EventType::MouseUp) heldButtons &= ~(1u << event.button);
    int screenX = 0, screenY = 0;
    host::WindowPosition(top->host, &screenX, &screenY);
    screenX += event.x;
    screenY += event.y;
    if (top->menu && event.y < top->menuBarHeight && !MenuTracking()) {
        if (event.button != 1 && event.type != host::EventType::MouseMove) return;
        UINT message = event.type == host::EventType::MouseDown ? WM_NCLBUTTONDOWN
                       : event.type == host::EventType::MouseUp ? WM_NCLBUTTONUP
                                                                : WM_NCMOUSEMOVE;
        Post(top->handle, message, HTMENU, MakePoint(screenX, screenY));
        return;
    }
    HWND target = ChildAt(top->handle, event.x, event.y);
    Window* w = Lookup(target);
    if (!w || !w->enabled) return;
    POINT origin = ClientOriginInFrame(target);
    LPARAM where = MakePoint(event.x - origin.x, event.y - origin.y);
    WPARAM keys =
        ((heldButtons & (1u << 1)) ? MK_LBUTTON : 0) | ((heldButtons & (1u << 3)) ? MK_RBUTTON : 0);
    switch (event.type) {
        case host::EventType::MouseMove:
            Post(target, WM_MOUSEMOVE, keys, where);
            break;
        case host::EventType::MouseDown:
            if (event.button == 1) Post(target, WM_LBUTTONDOWN, keys, where);
            if (event.button == 3) Post(target, WM_RBUTTONDOWN, keys, where);
            break;
        default:
            if (event.button == 1) Post(target, WM_LBUTTONUP, keys, where);
            if (event.button == 3) Post(target, WM_RBUTTONUP, keys, where);
            break;
    }
}

void HandleKey(Window* top, const host::Event& event) {
    HWND target = top->handle;
    HWND focused = GetFocus();
    if (focused && TopLevelOf(focused) == top->handle) target = focused;
    const bool down = event.type == host::EventType::KeyDown;
    const bool alt = (event.modifiers & host::kAlt) != 0;
    const bool system =
        (alt && !(event.modifiers & host::kControl)) || event.key == VK_F10 || event.key == VK_MENU;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t lParam = 1;
    if (alt) lParam |= 1u << 29;
    if (event.repeat || !down) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    Post(target, message, event.key, static_cast<LPARAM>(lParam), event.modifiers);
}

// Text input belongs to the key press just before it; the host reports it
// separately.
void HandleText(Window* top, const host::Event& event) {
    if (event.text[1] == '\0' && TakeKeyText(top->handle, event.text[0])) return;
    HWND target = top->handle;
    HWND focused = GetFocus();
    if (focused && TopLevelOf(focused) == top->handle) target = focused;
    for (const char* p = event.text; *p; ++p) {
        Post(target, WM_CHAR, static_cast<unsigned char>(*p), 1);
    }
}

void HandleFocusGained(Window* top) {
    if (!top->enabled) {
        // Activating a window behind its modal box activates the box.
        HWND modal = ActiveModal();
        if (Window* box = Lookup(modal)) {
            if (box->owner == top->handle || IsWithin(box->owner, top->handle)) {
                host::FocusWindow(box->host);
                // The box gets back the control that had the focus when it
                // lost it (the name field, say), not the box itself.
                if (!GetFocus() || TopLevelOf(GetFocus()) != modal) {
                    ChangeFocus(Lookup(box->focusChild) ? box->focusChild : modal);
                }
            }
        }
        return;
    }
    HWND focused = GetFocus();
    if (focused && TopLevelOf(focused) == top->handle) return;
    ChangeFocus(Lookup(top->focusChild) ? top->focusChild : top->handle);
}

void HandleEvent(const host::Event& event) {
    if (event.type == host::EventType::Quit) {
        PostQuitMessage(0);
        return;
    }
    Window* top = LookupHost(event.window);
    if (!top || top->destroying) return;
    switch (event.type) {
        case host::EventType::Expose:
            Invalidate(top->handle);
            if (top->menu) DrawMenuBar(top->handle);
            break;
        case host::EventType::FocusGained:
            HandleFocusGained(top);
            break;
        case host::EventType::FocusLost: {
            HWND focused = GetFocus();
            if (focused && TopLevelOf(focused) == top->handle) ChangeFocus(nullptr);
            if (Window* still = Lookup(top->handle)) still->focusChild = focused;
            break;
        }
        case host::EventType::Close:
            if (top->enabled) Post(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case host::EventType::MouseDown:
        case host::EventType::MouseUp:
        case host::EventType::MouseMove:
            if (top->enabled) HandleMouse(top, event);
            break;
        case host::EventType::KeyDown:
        case host::EventType::KeyUp:
            if (top->enabled) HandleKey(top, event);
            break;
        case host::EventType::Text:
            if (top->enabled) HandleText(top, event);
            break;
        default:
            break;
    }
}

void PumpPending() {
    host::Event event;
    while (host::PollEvent(&event)) HandleEvent(event);
}

// Paint comes only when nothing else is waiting, parents before children.
bool TakePaint(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!(filterMin == 0 && filterMax == 0) && (WM_PAINT < filterMin || WM_PAINT > filterMax)) {
        return false;
    }
    for (const auto& w : Windows()) {
        if (!w->needsPaint || !w->visible || w->destroying) continue;
        if (window && !IsWithin(w->handle, window)) continue;
        Window* top = Lookup(TopLevelOf(w->handle));
        if (!top || !top->visible) continue;
        *msg = MSG{};
        msg->hwnd = w->handle;
        msg->message = WM_PAINT;
        msg->time = MessageTime();
        return true;
    }
    return false;
}

}  // namespace

void SetIdleHook(std::function<void()> hook) { idleHook = std::move(hook); }

}  // namespace user

using user::Lookup;

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    if (window && !Lookup(window)) return -1;
    for (;;) {
        user::PumpPending();
        if (user::TakePosted(msg, window, filterMin, filterMax) ||
            user::TakePaint(msg, window, filterMin, filterMax)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (user::idleHook) {
            // The hook may inject input or post messages; look again before
            // blocking.
            auto hook = user::idleHook;
            hook();
            user::PumpPending();
            if (user::TakePosted(msg, window, filterMin, filterMax) ||
                user::TakePaint(msg, window, filterMin, filterMax)) {
                return msg->message == WM_QUIT ? FALSE : TRUE;
            }
            // Still nothing: the loop would block, so the hook is asked again
            // rather than waiting for input nobody will make.
            continue;
        }
        host::Event event;
        if (!host::WaitEvent(&event)) {
            // Without a host there is nothing that could ever arrive.
            *msg = MSG{};
            msg->message = WM_QUIT;
            return FALSE;
        }
        user::HandleEvent(event);
    }
}
