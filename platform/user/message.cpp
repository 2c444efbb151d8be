#include "platform/user/message.h"

#include "platform/host/host.h"
#include "platform/user/input_queue.h"
#include "platform/user/menu_bar.h"
#include "platform/user/message_queue.h"
#include "platform/user/modal.h"
#include "platform/user/window.h"

namespace user {
namespace {

std::function<void()> idleHook;

void HandleFocusGained(Window* top) {
    if (!top->enabled) {
        ActivateModalOver(top->handle);
        return;
    }
    HWND focused = GetFocus();
    if (focused && TopLevelOf(focused) == top->handle) return;
    const bool childKept = Lookup(top->focusChild) && TopLevelOf(top->focusChild) == top->handle;
    ChangeFocus(childKept ? top->focusChild : top->handle);
}

// Window-manager events act at once; input waits in the input queue.
void HandleEvent(const host::Event& event) {
    if (event.type == host::EventType::Quit) {
        PostQuitMessage(0);
        return;
    }
    switch (event.type) {
        case host::EventType::MouseDown:
        case host::EventType::MouseUp:
        case host::EventType::MouseMove:
        case host::EventType::KeyDown:
        case host::EventType::KeyUp:
        case host::EventType::Text:
            QueueInput(event);
            return;
        default:
            break;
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
            // Only the window's own focus is remembered: the focus a box has
            // taken from it is the box's.
            HWND focused = GetFocus();
            if (focused && TopLevelOf(focused) == top->handle) {
                ChangeFocus(nullptr);
                if (Window* still = Lookup(top->handle)) still->focusChild = focused;
            }
            break;
        }
        case host::EventType::Close:
            if (top->enabled) Post(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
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

// The platform's order: posted messages, then input, then paint.
bool TakeNext(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    return TakePosted(msg, window, filterMin, filterMax) ||
           TakeInput(msg, window, filterMin, filterMax) ||
           TakePaint(msg, window, filterMin, filterMax);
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
        if (user::TakeNext(msg, window, filterMin, filterMax)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (user::idleHook) {
            // The hook may inject input or post messages; look again before
            // blocking.
            auto hook = user::idleHook;
            hook();
            user::PumpPending();
            if (user::TakeNext(msg, window, filterMin, filterMax)) {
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
