// DefWindowProcA: what a window does with the messages its procedure leaves
// alone, among them the keys and clicks that open the menu bar.
#include <cctype>

#include "platform/host/host.h"
#include "platform/user/draw.h"
#include "platform/user/input_queue.h"
#include "platform/user/menu_bar.h"
#include "platform/user/menu_tracking.h"
#include "platform/user/window.h"

using user::Lookup;

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    user::Window* w = Lookup(window);
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_PAINT:
            // Clearing the flag marks the window as painted; control procedures reach this after
            // drawing themselves.
            w->needsPaint = false;
            return 0;
        case WM_ERASEBKGND: {
            // The one brush a class here names: the window colour, white
            // (a system colour's index plus one).
            if (reinterpret_cast<INT_PTR>(w->background) != COLOR_WINDOW + 1) return 0;
            const uint32_t colour = 0xFFFFFF;
            host::Framebuffer framebuffer;
            if (!user::TopFramebuffer(window, &framebuffer)) return 0;
            const POINT origin = user::ClientOriginInFrame(window);
            // The fill takes the size of the window's rectangle, placed at its client origin in
            // the top-level framebuffer.
            const RECT area{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                            origin.y + (w->rect.bottom - w->rect.top)};
            user::FillRect(framebuffer, area, colour);
            user::PresentFrame(window, area);
            return 1;
        }
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SETTEXT: {
            LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
            w->text = text ? text : "";
            // A child redraws to show its new text, while a top-level window's text becomes its
            // host title.
            if (w->parent) {
                user::Invalidate(window);
            } else {
                host::SetWindowTitle(w->host, w->text.c_str());
            }
            return TRUE;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_GETTEXT:
            // wParam carries the buffer size and lParam the buffer.
            return GetWindowTextA(window, reinterpret_cast<LPSTR>(lParam),
                                  static_cast<int>(wParam));
        case WM_SYSCOMMAND: {
            HWND top = user::TopLevelOf(window);
            // The low four bits of the command are masked off before matching.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessageA(top, WM_CLOSE, 0, 0);
                    return 0;
                case SC_KEYMENU: {
                    user::Window* t = Lookup(top);
                    if (!t || !t->menu) return 0;
                    // A zero lParam, from F10 or a lone Alt, tracks the bar from its first title.
                    // Otherwise the character picks the title with that mnemonic, and nothing
                    // opens when no title has it.
                    if (lParam == 0) {
                        user::TrackMenuBar(top, 0, true, false);
                    } else {
                        int title = user::MenuTitleForMnemonic(top, static_cast<char>(lParam));
                        if (title >= 0) user::TrackMenuBar(top, title, true, true);
                    }
                    return 0;
                }
                case SC_MOUSEMENU: {
                    // The point comes as signed screen coordinates and is made relative to the
                    // host window. For example, a click at (130, 52) on a window at (100, 30)
                    // tests (30, 22).
                    int x = static_cast<int16_t>(lParam & 0xFFFF);
                    int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
                    user::Window* t = Lookup(top);
                    if (!t) return 0;
                    int hx = 0, hy = 0;
                    host::WindowPosition(t->host, &hx, &hy);
                    int title = user::MenuTitleAt(top, x - hx, y - hy);
                    if (title >= 0) user::TrackMenuBar(top, title, false, true);
                    return 0;
                }
                default:
                    return 0;
            }
        }
        case WM_NCLBUTTONDOWN:
            // A press on the menu bar becomes SC_MOUSEMENU with the same packed point.
            if (wParam == HTMENU) SendMessageA(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Bit 29 of lParam is set when Alt is held, so only Alt+F4 closes the top-level
            // window.
            if (wParam == VK_F4 && (lParam & (1 << 29))) {
                SendMessageA(user::TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (wParam == VK_F10) {
                SendMessageA(user::TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSKEYUP:
            // Alt pressed and released alone does what F10 does.
            if (wParam == VK_MENU && user::AltReleasedAlone()) {
                SendMessageA(user::TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSCHAR:
            // Only letters and digits look for a menu mnemonic; Alt with anything else is ignored.
            if (std::isalnum(static_cast<unsigned char>(wParam))) {
                SendMessageA(user::TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU,
                             static_cast<LPARAM>(wParam));
            }
            return 0;
        default:
            // Every other message is left unhandled and gives 0.
            return 0;
    }
}
