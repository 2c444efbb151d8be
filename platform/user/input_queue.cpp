#include "platform/user/input_queue.h"

#include <deque>

#include "platform/user/menu_bar.h"
#include "platform/user/message_queue.h"
#include "platform/user/modal.h"
#include "platform/user/window.h"

namespace user {
namespace {

struct Input {
    unsigned long long serial;  // tells inputs apart while the queue changes
    host::Event event;
    char text;      // key presses: the character the host's text input gave, or 0
    WPARAM keys;    // mouse: the buttons held after this event (MK_ flags)
    POINT pointer;  // where the pointer was when the host reported it
};

std::deque<Input> inputs;
unsigned long long nextSerial = 0;
unsigned heldButtons = 0;
// The Alt key went down and nothing else happened since.
bool altAlone = false;
bool altReleasedAlone = false;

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

// A window takes input only when it and every window it lies in are enabled.
bool TakesInput(HWND window) {
    for (HWND w = window; w;) {
        Window* record = Lookup(w);
        if (!record || record->destroying || !record->enabled) return false;
        w = record->parent;
    }
    return true;
}

bool Passes(HWND target, UINT message, HWND window, UINT filterMin, UINT filterMax) {
    if (window && !IsWithin(target, window)) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

struct Made {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    unsigned modifiers;
    char text;
};

// Keys and characters go to the focus window, or to the window they were
// typed in when nothing has the focus.
HWND KeyTarget(const host::Event& event) {
    HWND focused = GetFocus();
    if (focused) return TakesInput(focused) ? focused : nullptr;
    Window* top = LookupHost(event.window);
    if (!top || !top->visible) return nullptr;
    return TakesInput(top->handle) ? top->handle : nullptr;
}

bool MakeKey(const Input& input, Made* made) {
    const host::Event& event = input.event;
    made->window = KeyTarget(event);
    if (!made->window) return false;
    const bool down = event.type == host::EventType::KeyDown;
    // AltGr types characters: its keys (and AltGr itself) are plain keys.
    const bool altGr = (event.modifiers & host::kAltGr) != 0;
    const bool alt = (event.modifiers & host::kAlt) != 0;
    const bool system = (alt && !(event.modifiers & host::kControl)) || event.key == VK_F10 ||
                        (event.key == VK_MENU && !altGr);
    made->message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t lParam = 1;
    if (alt) lParam |= 1u << 29;
    if (event.repeat || !down) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    made->wParam = event.key;
    made->lParam = static_cast<LPARAM>(lParam);
    made->modifiers = event.modifiers;
    made->text = input.text;
    return true;
}

bool MakeText(const Input& input, Made* made) {
    made->window = KeyTarget(input.event);
    if (!made->window) return false;
    made->message = WM_CHAR;
    made->wParam = static_cast<unsigned char>(input.event.text[0]);
    made->lParam = 1;
    return true;
}

// Mouse input goes to the window under it now; over the menu bar it is the
// bar's (non-client) input.
bool MakeMouse(const Input& input, Made* made) {
    const host::Event& event = input.event;
    Window* top = LookupHost(event.window);
    if (!top || top->destroying || !top->visible) return false;
    if (!top->enabled) {
        // A press on a window behind its modal box activates the box.
        if (event.type == host::EventType::MouseDown) ActivateModalOver(top->handle);
        return false;
    }
    int screenX = 0, screenY = 0;
    host::WindowPosition(top->host, &screenX, &screenY);
    screenX += event.x;
    screenY += event.y;
    if (top->menu && event.y < top->menuBarHeight && !MenuTracking()) {
        if (event.button != 1 && event.type != host::EventType::MouseMove) return false;
        made->window = top->handle;
        made->message = event.type == host::EventType::MouseDown ? WM_NCLBUTTONDOWN
                        : event.type == host::EventType::MouseUp ? WM_NCLBUTTONUP
                                                                 : WM_NCMOUSEMOVE;
        made->wParam = HTMENU;
        made->lParam = MakePoint(screenX, screenY);
        return true;
    }
    HWND target = ChildAt(top->handle, event.x, event.y);
    if (!TakesInput(target)) return false;
    POINT origin = ClientOriginInFrame(target);
    made->window = target;
    made->wParam = input.keys;
    made->lParam = MakePoint(event.x - origin.x, event.y - origin.y);
    switch (event.type) {
        case host::EventType::MouseMove:
            made->message = WM_MOUSEMOVE;
            return true;
        case host::EventType::MouseDown:
            made->message = event.button == 1   ? WM_LBUTTONDOWN
                            : event.button == 3 ? WM_RBUTTONDOWN
                                                : 0;
            return made->message != 0;
        default:
            made->message = event.button == 1 ? WM_LBUTTONUP : event.button == 3 ? WM_RBUTTONUP : 0;
            return made->message != 0;
    }
}

// The message an input makes now; false when it reaches no window.
bool Address(const Input& input, Made* made) {
    *made = Made{};
    switch (input.event.type) {
        case host::EventType::KeyDown:
        case host::EventType::KeyUp:
            return MakeKey(input, made);
        case host::EventType::Text:
            return MakeText(input, made);
        case host::EventType::MouseDown:
        case host::EventType::MouseUp:
        case host::EventType::MouseMove:
            return MakeMouse(input, made);
        default:
            return false;
    }
}

// Alt pressed and released with nothing between.
void FollowAlt(const host::Event& event) {
    altReleasedAlone = false;
    if (event.type == host::EventType::KeyDown) {
        const bool alt = event.key == VK_MENU && !(event.modifiers & host::kAltGr);
        altAlone = alt && (!event.repeat || altAlone);
    } else if (event.type == host::EventType::KeyUp) {
        altReleasedAlone = altAlone && event.key == VK_MENU;
        altAlone = false;
    } else if (event.type != host::EventType::MouseMove) {
        altAlone = false;
    }
}

// Takes an input out of the queue by its serial: addressing it may have run
// window procedures, and with them other loops that took inputs meanwhile.
bool Remove(unsigned long long serial) {
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].serial != serial) continue;
        inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

}  // namespace

void QueueInput(const host::Event& event) {
    Input input{};
    input.serial = ++nextSerial;
    input.event = event;
    host::LastPointerPosition(&input.pointer.x, &input.pointer.y);
    if (event.type == host::EventType::Text) {
        // Text belongs to the key press just before it, when the host
        // reported one; a character of its own otherwise.
        const bool single = event.text[1] == '\0';
        if (single && !inputs.empty() && inputs.back().event.type == host::EventType::KeyDown &&
            inputs.back().text == 0) {
            inputs.back().text = event.text[0];
            return;
        }
        if (single && inputs.empty() && TakeKeyText(event.text[0])) return;
        for (const char* p = event.text; *p; ++p) {
            input.event.text[0] = *p;
            input.event.text[1] = '\0';
            inputs.push_back(input);
            input.serial = ++nextSerial;
        }
        return;
    }
    if (event.type == host::EventType::MouseDown) heldButtons |= 1u << event.button;
    if (event.type == host::EventType::MouseUp) heldButtons &= ~(1u << event.button);
    input.keys =
        ((heldButtons & (1u << 1)) ? MK_LBUTTON : 0) | ((heldButtons & (1u << 3)) ? MK_RBUTTON : 0);
    inputs.push_back(input);
}

bool TakeInput(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    for (size_t i = 0; i < inputs.size();) {
        const Input input = inputs[i];
        Made made{};
        const bool addressed = Address(input, &made);
        if (addressed && !Passes(made.window, made.message, window, filterMin, filterMax)) {
            ++i;
            continue;
        }
        if (!Remove(input.serial)) {
            // Taken by a loop that ran while it was addressed: look again.
            i = 0;
            continue;
        }
        FollowAlt(input.event);
        // Nobody takes it now, nor will later: it is used up.
        if (!addressed) continue;
        HandOutInput(msg, made.window, made.message, made.wParam, made.lParam, input.pointer,
                     made.modifiers, made.text);
        return true;
    }
    return false;
}

bool AltReleasedAlone() { return altReleasedAlone; }

}  // namespace user
