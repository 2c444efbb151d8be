/*
 * Runs a window's menu bar as a modal loop. TrackMenuBar marks the shared MenuHighlight active and
 * then takes every message itself. Keyboard and mouse input for the window or its children goes to
 * HandleInput, other input is dropped, and the remaining messages are dispatched as usual.
 * HandleInput changes titles through SwitchTo, which puts back what the old drop-down covered and
 * redraws the bar and drop-down, and changes items through Select, which redraws only the
 * drop-down. It returns a command id, 0 to go on, or -1. When the loop ends, the screen is
 * restored and the highlight reset, then the command or quit request is posted again.
 */
#include "platform/user/menu_tracking.h"

#include <cctype>

#include "platform/user/draw.h"
#include "platform/user/menu.h"
#include "platform/user/menu_bar.h"
#include "platform/user/window.h"

namespace user {
namespace {

// Visits each item once, cyclically from `from` in direction `step`, and returns the first
// Selectable index, or -1 if none (or if the popup is empty). The double modulo keeps negative
// positions in range: with 5 items, from -1 gives ((-1)%5+5)%5 = 4, the last item.
int FirstSelectable(const MenuItem& popup, int from, int step) {
    int n = static_cast<int>(popup.items.size());
    for (int k = 0; k < n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (Selectable(popup.items[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

// What the old drop-down covered is put back before anything is redrawn, so it does not stay on
// screen. `open` only holds for a title that has a popup, and the item selection always starts
// empty.
void SwitchTo(HWND window, int title, bool open) {
    MenuHighlight& tracking = ActiveMenu();
    RestoreUnderDropDown(window);
    Menu* menu = MenuOf(window);
    tracking.title = title;
    tracking.open = open && (menu->items[static_cast<size_t>(title)].flags & kMenuPopup);
    tracking.selected = -1;
    DrawMenuBar(window);
    DrawDropDown(window);
}

void Select(HWND window, int index) {
    MenuHighlight& tracking = ActiveMenu();
    // An unchanged selection costs no redraw.
    if (index == tracking.selected) return;
    tracking.selected = index;
    DrawDropDown(window);
}

bool IsInput(UINT message) {
    // Messages in these ranges are never dispatched while the menu runs; the loop hands them to
    // HandleInput or drops them.
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCLBUTTONUP);
}

// Framebuffer coordinates of a mouse message, whichever window it was for.
POINT FramePoint(HWND window, const MSG& msg) {
    // The coordinates are signed 16-bit halves, so a point left of or above the origin survives:
    // 0xFFFF gives -1.
    int x = static_cast<int16_t>(msg.lParam & 0xFFFF);
    int y = static_cast<int16_t>((msg.lParam >> 16) & 0xFFFF);
    // Nonclient messages are made relative to the host window's position. Client messages are
    // shifted by the client origin of msg.hwnd, which may be a child.
    if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCLBUTTONUP) {
        int hx = 0, hy = 0;
        host::WindowPosition(Lookup(window)->host, &hx, &hy);
        return POINT{x - hx, y - hy};
    }
    POINT origin = ClientOriginInFrame(msg.hwnd);
    return POINT{x + origin.x, y + origin.y};
}

// Returns the chosen command, 0 while the menu stays open, -1 to leave.
long HandleInput(HWND window, const MSG& msg) {
    MenuHighlight& tracking = ActiveMenu();
    Menu* menu = MenuOf(window);
    const int titles = static_cast<int>(menu->items.size());
    // `popup` is the title current on entry. Branches that move to another title index menu->items
    // afresh.
    const MenuItem& popup = menu->items[static_cast<size_t>(tracking.title)];
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const UINT vk = static_cast<UINT>(msg.wParam);
            switch (vk) {
                case VK_MENU:
                case VK_F10:
                    return -1;
                // The first Esc only closes the drop-down and leaves the title highlighted; the
                // next one leaves the menu.
                case VK_ESCAPE:
                    if (!tracking.open) return -1;
                    SwitchTo(window, tracking.title, false);
                    return 0;
                case VK_LEFT:
                case VK_RIGHT: {
                    // Adding titles-1 instead of subtracting 1 keeps the modulo non-negative: with
                    // 4 titles, Left from 0 gives (0+3)%4 = 3, and Right from 3 gives 0.
                    int next = (tracking.title + (vk == VK_LEFT ? titles - 1 : 1)) % titles;
                    bool open = tracking.open;
                    SwitchTo(window, next, open);
                    // Moving onto a title without a popup leaves the drop-down closed, so there is
                    // nothing to select.
                    if (tracking.open) {
                        Select(window,
                               FirstSelectable(menu->items[static_cast<size_t>(next)], 0, 1));
                    }
                    return 0;
                }
                case VK_DOWN:
                case VK_UP: {
                    const int step = vk == VK_DOWN ? 1 : -1;
                    if (!tracking.open) {
                        SwitchTo(window, tracking.title, true);
                        // Down opens on the first selectable item and Up on the last, since -1
                        // wraps to the end.
                        Select(window, FirstSelectable(popup, step > 0 ? 0 : -1, step));
                    } else {
                        // The search starts one past the selection, so it lands back on the
                        // current item only when that is the sole selectable one.
                        int from =
                            tracking.selected < 0 ? (step > 0 ? 0 : -1) : tracking.selected + step;
                        Select(window, FirstSelectable(popup, from, step));
                    }
                    return 0;
                }
                case VK_RETURN:
                    // Enter opens a closed title. In an open drop-down it chooses the selected
                    // item, unless that item opens a submenu.
                    if (!tracking.open) {
                        SwitchTo(window, tracking.title, true);
                        Select(window, FirstSelectable(popup, 0, 1));
                        return 0;
                    }
                    if (tracking.selected >= 0) {
                        const MenuItem& item = popup.items[static_cast<size_t>(tracking.selected)];
                        if (Selectable(item) && !(item.flags & kMenuPopup)) return item.id;
                    }
                    return 0;
                default:
                    break;
            }
            // Letter and digit virtual-key codes equal their upper-case characters, so only those
            // act as mnemonics.
            if (!std::isalnum(static_cast<int>(vk)) || vk > 'Z') return 0;
            const char letter = static_cast<char>(vk);
            if (!tracking.open) {
                int title = MenuTitleForMnemonic(window, letter);
                if (title >= 0) {
                    SwitchTo(window, title, true);
                    Select(window, FirstSelectable(menu->items[static_cast<size_t>(title)], 0, 1));
                }
                return 0;
            }
            // One item with the letter is chosen at once; several take turns.
            int first = -1, count = 0, after = -1;
            // Counts the selectable items with this mnemonic, and notes the first one and the
            // first one after the current selection.
            for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
                const MenuItem& item = popup.items[static_cast<size_t>(i)];
                if (!Selectable(item) || Mnemonic(item.text.c_str()) != letter) continue;
                if (first < 0) first = i;
                if (after < 0 && i > tracking.selected) after = i;
                ++count;
            }
            if (count == 1 && !(popup.items[static_cast<size_t>(first)].flags & kMenuPopup)) {
                return popup.items[static_cast<size_t>(first)].id;
            }
            // With several matches, each press moves to the next one, wrapping from the last back
            // to the first.
            if (count > 1) Select(window, after >= 0 ? after : first);
            return 0;
        }
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_RBUTTONDOWN: {
            POINT p = FramePoint(window, msg);
            const bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                              msg.message == WM_RBUTTONDOWN;
            const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
            // Only points within the bar's height are tested against titles.
            int title = p.y >= 0 && p.y < kMenuBarHeight ? MenuTitleAt(window, p.x, p.y) : -1;
            if (title >= 0) {
                if (down && title == tracking.title && tracking.open) return -1;
                // A press opens the title under it. Moving onto another title while a drop-down is
                // open switches to it; moving over titles with nothing open changes nothing.
                if (down || (title != tracking.title && tracking.open))
                    SwitchTo(window, title, true);
                return 0;
            }
            int item = tracking.open ? DropDownItemAt(window, tracking.title, p.x, p.y) : -1;
            if (item >= 0) {
                const MenuItem& it = popup.items[static_cast<size_t>(item)];
                // Pointing at a separator or disabled item clears the selection.
                Select(window, Selectable(it) ? item : -1);
                // Only releasing the button over a plain command chooses it.
                if (up && Selectable(it) && !(it.flags & kMenuPopup)) return it.id;
                return 0;
            }
            // A press outside both the bar and the drop-down leaves the menu.
            if (down) return -1;
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

void TrackMenuBar(HWND window, int title, bool keyboard, bool openDropDown) {
    MenuHighlight& tracking = ActiveMenu();
    Menu* menu = MenuOf(window);
    // A second menu never starts while one is tracked, and a window without a menu or a bad title
    // leaves the state untouched.
    if (!menu || tracking.active || title < 0 || title >= static_cast<int>(menu->items.size())) {
        return;
    }
    tracking.active = true;
    tracking.window = window;
    SwitchTo(window, title, openDropDown);
    if (keyboard && tracking.open)
        Select(window, FirstSelectable(menu->items[static_cast<size_t>(title)], 0, 1));

    long chosen = 0;
    bool quit = false;
    WPARAM quitCode = 0;
    while (chosen == 0) {
        MSG msg;
        // WM_QUIT ends the menu; its code is kept so the request can be posted again after
        // cleanup.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        // The window is gone: only the shared state is reset, since there is nothing left to draw
        // on.
        if (!IsWindow(window)) {
            ResetActiveMenu();
            if (quit) PostQuitMessage(static_cast<int>(quitCode));
            return;
        }
        if (IsInput(msg.message)) {
            if (IsWithin(msg.hwnd, window)) {
                chosen = HandleInput(window, msg);
            } else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                       msg.message == WM_NCLBUTTONDOWN) {
                // A click anywhere else only closes the menu.
                chosen = -1;
            }
            continue;
        }
        // Everything else is dispatched, so the window keeps painting and working while the menu
        // runs.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (!IsWindow(window)) {
            ResetActiveMenu();
            return;
        }
        // Focus leaving the window, for example through a dispatched message, ends the menu.
        if (GetFocus() == nullptr || TopLevelOf(GetFocus()) != window) {
            chosen = -1;
        } else if (msg.message == WM_PAINT && IsWithin(msg.hwnd, window) && tracking.open) {
            // The window painted under the drop-down: keep the new picture.
            RetakeUnderDropDown();
            DrawDropDown(window);
        }
    }
    // Puts back the covered area, drops the highlight, redraws the bar plain and repaints the
    // window before any command is posted.
    RestoreUnderDropDown(window);
    ResetActiveMenu();
    DrawMenuBar(window);
    Invalidate(window);
    UpdateWindow(window);
    // Posted rather than sent, so the caller's own loop handles the command after this returns.
    if (chosen > 0) PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace user
