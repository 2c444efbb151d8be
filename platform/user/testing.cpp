// The layer's test hooks of platform/testing.h: input injected as host events, windows read back.
#include "platform/testing.h"

#include <cstring>

#include "platform/host/host.h"
#include "platform/user/menu_bar.h"
#include "platform/user/message.h"
#include "platform/user/message_box.h"
#include "platform/user/modal.h"
#include "platform/user/window.h"

namespace platform_testing {
namespace {

// The record of the top-level window that holds `window`, or null.
user::Window* Top(HWND window) { return user::Lookup(user::TopLevelOf(window)); }

// Coordinates are client-relative. They are shifted by the client origin into frame coordinates of
// the top-level host window, which receives the event.
void Mouse(host::EventType type, HWND window, int x, int y) {
    user::Window* top = Top(window);
    if (!top) return;
    POINT origin = user::ClientOriginInFrame(window);
    host::Event e{};
    e.type = type;
    e.window = top->host;
    e.x = x + origin.x;
    e.y = y + origin.y;
    e.button = 1;
    host::InjectEvent(e);
}

// Coordinates are already relative to the host window's frame, so they are used unchanged.
void FrameMouse(host::EventType type, host::WindowId id, int x, int y) {
    host::Event e{};
    e.type = type;
    e.window = id;
    e.x = x;
    e.y = y;
    e.button = 1;
    host::InjectEvent(e);
}

// Chooses the window to receive key events: the given window's top level, then the focus window's,
// then the innermost modal's, then the first visible top-level window. If none is found, the
// result is 0.
host::WindowId KeyTarget(HWND window) {
    if (user::Window* top = Top(window)) return top->host;
    if (user::Window* top = Top(GetFocus())) return top->host;
    if (user::Window* top = Top(user::ActiveModal())) return top->host;
    for (const auto& w : user::Windows()) {
        if (!w->parent && w->visible) return w->host;
    }
    return 0;
}

void WindowEvent(host::EventType type, HWND window) {
    user::Window* top = Top(window);
    if (!top) return;
    host::Event e{};
    e.type = type;
    e.window = top->host;
    host::InjectEvent(e);
}

// How a character is typed on a US keyboard.
bool KeyForCharacter(char c, UINT* vk, unsigned* modifiers) {
    *modifiers = 0;
    if (c >= 'a' && c <= 'z') {
        *vk = static_cast<UINT>(c - 'a' + 'A');
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *vk = static_cast<UINT>(c);
        *modifiers = kShift;
        return true;
    }
    if (c >= '0' && c <= '9') {
        *vk = static_cast<UINT>(c);
        return true;
    }
    if (c == ' ') {
        *vk = VK_SPACE;
        return true;
    }
    // plain, shifted and keys are parallel: position i of each string is typed with keys[i], with
    // Shift for the shifted one.
    static const char plain[] = ";=,-./`[\\]'";
    static const char shifted[] = ":+<_>?~{|}\"";
    static const UINT keys[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        if (c == plain[i]) {
            *vk = keys[i];
            return true;
        }
        if (c == shifted[i]) {
            *vk = keys[i];
            *modifiers = kShift;
            return true;
        }
    }
    static const char digitsShifted[] = ")!@#$%^&*(";
    for (int i = 0; i < 10; ++i) {
        if (c == digitsShifted[i]) {
            *vk = static_cast<UINT>('0' + i);
            *modifiers = kShift;
            return true;
        }
    }
    // Control characters and characters above 127 have no key.
    return false;
}

}  // namespace

void SetIdleHook(std::function<void()> hook) { user::SetIdleHook(std::move(hook)); }

void MouseMoveClient(HWND window, int x, int y) { Mouse(host::EventType::MouseMove, window, x, y); }
void MouseDownClient(HWND window, int x, int y) { Mouse(host::EventType::MouseDown, window, x, y); }
void MouseUpClient(HWND window, int x, int y) { Mouse(host::EventType::MouseUp, window, x, y); }

// The move comes first, so the target sees the pointer over the point before the button goes down.
void ClickClient(HWND window, int x, int y) {
    MouseMoveClient(window, x, y);
    MouseDownClient(window, x, y);
    MouseUpClient(window, x, y);
}

// Screen coordinates are made relative to the host window under the point. The result is false,
// with no click sent, when no window is there.
bool ClickScreen(int x, int y) {
    // The tracked pointer is updated even when no window is found at the point.
    host::SetTrackedPointer(x, y);
    host::WindowId id = host::WindowAt(x, y);
    if (!id) return false;
    int wx = 0, wy = 0;
    host::WindowPosition(id, &wx, &wy);
    FrameMouse(host::EventType::MouseMove, id, x - wx, y - wy);
    FrameMouse(host::EventType::MouseDown, id, x - wx, y - wy);
    FrameMouse(host::EventType::MouseUp, id, x - wx, y - wy);
    return true;
}

void MovePointerScreen(int x, int y) {
    host::SetTrackedPointer(x, y);
    host::WindowId id = host::WindowAt(x, y);
    if (!id) return;
    int wx = 0, wy = 0;
    host::WindowPosition(id, &wx, &wy);
    FrameMouse(host::EventType::MouseMove, id, x - wx, y - wy);
}

int Scale() { return host::Scale(); }

// The coordinates are passed to the host as given, without converting from client to frame
// coordinates.
void ClickShown(HWND window, int x, int y) {
    user::Window* top = Top(window);
    if (!top) return;
    const host::EventType types[] = {host::EventType::MouseMove, host::EventType::MouseDown,
                                     host::EventType::MouseUp};
    for (host::EventType type : types) {
        host::Event e{};
        e.type = type;
        e.window = top->host;
        e.x = x;
        e.y = y;
        e.button = 1;
        host::InjectPhysicalEvent(e);
    }
}

bool ReadShownPixel(HWND window, int x, int y, uint32_t* rgb) {
    user::Window* top = Top(window);
    return top && host::ShownPixel(top->host, x, y, rgb);
}

// A key event goes first, then a separate text event when text is non-empty. Both go to the same
// window, in the order the host reports a typed key.
void KeyDown(UINT vk, unsigned modifiers, const char* text, HWND window) {
    host::Event e{};
    e.type = host::EventType::KeyDown;
    e.window = KeyTarget(window);
    e.key = vk;
    e.modifiers = modifiers;
    host::InjectEvent(e);
    if (text && *text) {
        host::Event t{};
        t.type = host::EventType::Text;
        t.window = e.window;
        // `t` starts zeroed and strncpy leaves the last byte alone, so longer text is cut short
        // but stays terminated.
        std::strncpy(t.text, text, sizeof t.text - 1);
        host::InjectEvent(t);
    }
}

void KeyUp(UINT vk, unsigned modifiers, HWND window) {
    host::Event e{};
    e.type = host::EventType::KeyUp;
    e.window = KeyTarget(window);
    e.key = vk;
    e.modifiers = modifiers;
    host::InjectEvent(e);
}

// Shifted digits and all punctuation get no text. Their character then comes only from the
// translation of the key itself.
void PressKey(UINT vk, unsigned modifiers, HWND window) {
    char text[2] = {0, 0};
    // What a desktop's text input reports: printable keys without Ctrl or Alt.
    if (!(modifiers & (kControl | kAlt))) {
        if (vk >= 'A' && vk <= 'Z')
            text[0] = static_cast<char>((modifiers & kShift) ? vk : vk - 'A' + 'a');
        if (vk >= '0' && vk <= '9' && !(modifiers & kShift)) text[0] = static_cast<char>(vk);
        if (vk == VK_SPACE) text[0] = ' ';
    }
    KeyDown(vk, modifiers, text, window);
    KeyUp(vk, modifiers, window);
}

// Null text is treated as empty. Each character is sent as its own key press, carrying that
// character as its text.
void TypeText(const char* text, HWND window) {
    for (const char* p = text ? text : ""; *p; ++p) {
        UINT vk = 0;
        unsigned modifiers = 0;
        char one[2] = {*p, 0};
        // A character with no key, such as a tab or one above 127, is sent as a text event alone.
        if (!KeyForCharacter(*p, &vk, &modifiers)) {
            // No key for it: the host still reports the text.
            host::Event t{};
            t.type = host::EventType::Text;
            t.window = KeyTarget(window);
            std::strncpy(t.text, one, sizeof t.text - 1);
            host::InjectEvent(t);
            continue;
        }
        KeyDown(vk, modifiers, one, window);
        KeyUp(vk, modifiers, window);
    }
}

// Clicks the centre of the named title. It returns false when the title is not in the menu bar or
// has no rectangle.
bool ClickMenuTitle(HWND window, const char* title) {
    HWND top = user::TopLevelOf(window);
    int index = user::MenuTitleIndex(top, title);
    RECT r{};
    if (index < 0 || !user::MenuTitleRect(top, index, &r)) return false;
    host::WindowId id = user::Lookup(top)->host;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    FrameMouse(host::EventType::MouseMove, id, x, y);
    FrameMouse(host::EventType::MouseDown, id, x, y);
    FrameMouse(host::EventType::MouseUp, id, x, y);
    return true;
}

// Clicks the item's title first to open its menu, then moves to the centre of the item and clicks
// it there.
bool ChooseMenuItem(HWND window, UINT id) {
    HWND top = user::TopLevelOf(window);
    int title = -1;
    RECT item{}, head{};
    if (!user::MenuItemRect(top, id, &title, &item) || !user::MenuTitleRect(top, title, &head)) {
        return false;
    }
    host::WindowId host = user::Lookup(top)->host;
    FrameMouse(host::EventType::MouseDown, host, (head.left + head.right) / 2,
               (head.top + head.bottom) / 2);
    FrameMouse(host::EventType::MouseUp, host, (head.left + head.right) / 2,
               (head.top + head.bottom) / 2);
    const int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
    FrameMouse(host::EventType::MouseMove, host, x, y);
    FrameMouse(host::EventType::MouseDown, host, x, y);
    FrameMouse(host::EventType::MouseUp, host, x, y);
    return true;
}

// The item's centre, taken from frame coordinates, plus the host window's screen position.
bool MenuItemScreenPoint(HWND window, UINT id, POINT* point) {
    HWND top = user::TopLevelOf(window);
    int title = -1;
    RECT item{};
    if (!point || !user::MenuItemRect(top, id, &title, &item)) return false;
    int wx = 0, wy = 0;
    host::WindowPosition(user::Lookup(top)->host, &wx, &wy);
    *point = POINT{wx + (item.left + item.right) / 2, wy + (item.top + item.bottom) / 2};
    return true;
}

bool MenuTitleScreenPoint(HWND window, const char* title, POINT* point) {
    HWND top = user::TopLevelOf(window);
    const int index = user::MenuTitleIndex(top, title);
    RECT r{};
    if (!point || index < 0 || !user::MenuTitleRect(top, index, &r)) return false;
    int wx = 0, wy = 0;
    host::WindowPosition(user::Lookup(top)->host, &wx, &wy);
    *point = POINT{wx + (r.left + r.right) / 2, wy + (r.top + r.bottom) / 2};
    return true;
}

bool MenuOpen() { return user::MenuTracking(); }

// Clicks the first message box that is not being destroyed and has a button for `result`. It
// returns false when none does.
bool ClickMessageBoxButton(int result) {
    for (const auto& w : user::Windows()) {
        RECT r{};
        if (!w->destroying && user::MessageBoxButtonRect(w->handle, result, &r)) {
            ClickClient(w->handle, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return true;
        }
    }
    return false;
}

void Expose(HWND window) { WindowEvent(host::EventType::Expose, window); }
void RequestClose(HWND window) { WindowEvent(host::EventType::Close, window); }
void FocusGained(HWND window) { WindowEvent(host::EventType::FocusGained, window); }
void FocusLost(HWND window) { WindowEvent(host::EventType::FocusLost, window); }

// The quit event is addressed to no window.
void RequestQuit() {
    host::Event e{};
    e.type = host::EventType::Quit;
    host::InjectEvent(e);
}

// Windows being destroyed are left out, so the list holds only windows that are still usable.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> result;
    for (const auto& w : user::Windows()) {
        if (!w->parent && !w->destroying) result.push_back(w->handle);
    }
    return result;
}

HWND ActiveModalWindow() { return user::ActiveModal(); }

// Matches the title the host shows, compared exactly. A null title finds nothing.
HWND FindTopLevel(const char* title) {
    for (const auto& w : user::Windows()) {
        if (!w->parent && !w->destroying && title &&
            std::strcmp(host::WindowTitle(w->host), title) == 0) {
            return w->handle;
        }
    }
    return nullptr;
}

std::string HostTitle(HWND window) {
    user::Window* top = Top(window);
    return top ? host::WindowTitle(top->host) : std::string();
}

bool IsShown(HWND window) {
    user::Window* top = Top(window);
    return top && host::WindowShown(top->host);
}

// The mask drops the top byte and keeps the colour channels. The index assumes `pitch` counts
// pixels rather than bytes.
bool ReadFramePixel(HWND window, int x, int y, uint32_t* rgb) {
    host::Framebuffer fb{};
    if (!rgb || !user::TopFramebuffer(window, &fb)) return false;
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return false;
    *rgb = fb.pixels[static_cast<ptrdiff_t>(y) * fb.pitch + x] & 0xFFFFFF;
    return true;
}

// Points outside the client area give false before any frame lookup.
bool ReadClientPixel(HWND window, int x, int y, uint32_t* rgb) {
    RECT client{};
    if (!GetClientRect(window, &client) || x < 0 || y < 0 || x >= client.right ||
        y >= client.bottom) {
        return false;
    }
    POINT origin = user::ClientOriginInFrame(window);
    return ReadFramePixel(window, x + origin.x, y + origin.y, rgb);
}

}  // namespace platform_testing
