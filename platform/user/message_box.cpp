/*
 * Builds and runs a modal message box. MessageBoxA fills a Box on its own stack, taking the
 * buttons from the type's low bits, the icon and the default button. It lays the box out, creates
 * a window of one of two classes and hands it the Box through the window's `extra` pointer.
 * MessageBoxProc paints, moves focus, follows mouse presses and sets `result`, while MessageBoxA
 * pumps messages until there is a result or the window is gone. It then ends the modal state and
 * clears `extra` before destroying the window. MessageBoxButtonRect gives tests the client
 * rectangle of a button.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/text.h"
#include "platform/user/draw.h"
#include "platform/user/message_box.h"
#include "platform/user/modal.h"
#include "platform/user/window.h"

namespace user {
namespace {

// Layout sizes in pixels; button rectangles are kept in client coordinates.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 360;
constexpr char kClassName[] = "TumblaMessageBox";
// Boxes that cannot be closed: no Cancel button and more than OK alone.
constexpr char kNoCloseClassName[] = "TumblaMessageBoxNoClose";

// `result` is what the box returns when the button is pressed; a `key` of 0 means no letter
// presses it.
struct Button {
    int result;
    const char* label;
    char key;  // the letter that presses it, upper case
    RECT rect;
};

// Lives on MessageBoxA's stack. `count` of the three buttons are used, and `focused` indexes them.
struct Box {
    std::vector<std::string> lines;
    bool icon;
    RECT textRect;
    Button buttons[3];
    int count;
    int focused;
    int pressed;     // the button held down by the mouse, or -1
    bool pressedIn;  // the pointer is still over it
    int escape;      // result of Esc and the close button; 0: they do nothing
    int result;      // 0 while the box runs
};

// The buttons of each kind of box, and what Esc and closing answer: Cancel
// where there is one, OK when it is alone, else nothing.
void SetButtons(Box* box, UINT type) {
    // The low four bits pick the button set, and any other value gets OK alone. Yes/No has no
    // answer for Esc, so the box uses the class without a close button.
    switch (type & 0x0F) {
        case MB_YESNO:
            box->buttons[0] = Button{IDYES, "Yes", 'Y', {}};
            box->buttons[1] = Button{IDNO, "No", 'N', {}};
            box->count = 2;
            box->escape = 0;
            break;
        case MB_YESNOCANCEL:
            box->buttons[0] = Button{IDYES, "Yes", 'Y', {}};
            box->buttons[1] = Button{IDNO, "No", 'N', {}};
            box->buttons[2] = Button{IDCANCEL, "Cancel", 0, {}};
            box->count = 3;
            box->escape = IDCANCEL;
            break;
        case MB_OKCANCEL:
            box->buttons[0] = Button{IDOK, "OK", 0, {}};
            box->buttons[1] = Button{IDCANCEL, "Cancel", 0, {}};
            box->count = 2;
            box->escape = IDCANCEL;
            break;
        default:
            box->buttons[0] = Button{IDOK, "OK", 0, {}};
            box->count = 1;
            box->escape = IDOK;
            break;
    }
}

// What the box answers when it ends without the user's answer (the program
// is asked to quit, or the box is destroyed): the answer of Esc, or No.
int CautiousAnswer(const Box* box) { return box->escape ? box->escape : IDNO; }

// Word wrap at spaces, and at explicit line breaks.
std::vector<std::string> Wrap(const char* text, int maxWidth) {
    // Each space, CR or LF ends a word. A word joins the current line unless that would pass
    // maxWidth, but a line's first word is never moved, so one too-wide word stands alone
    // unbroken. Null text counts as empty, and at least one line is always returned. Example:
    // "a\r\nb" gives "a" and "b", and "text\n" gives "text" and an empty line.
    std::vector<std::string> lines;
    std::string line;
    const char* p = text ? text : "";
    while (true) {
        const char* end = p;
        while (*end && *end != ' ' && *end != '\n' && *end != '\r') ++end;
        std::string word(p, end);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() &&
            host::TextWidth(candidate.c_str(), static_cast<int>(candidate.size())) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        // CR LF counts as a single break.
        if (*end == '\r' && end[1] == '\n') ++end;
        if (*end == '\n' || *end == '\r') {
            lines.push_back(line);
            line.clear();
        } else if (!*end) {
            break;
        }
        p = end + 1;
    }
    lines.push_back(line);
    return lines;
}

void DrawButton(const host::Framebuffer& fb, POINT origin, const Button& b, bool isDefault,
                bool focused, bool down) {
    // The button's client rectangle is moved into the framebuffer. The default button gets a dark
    // outer frame with its bevel one pixel inside, and a pressed one gets a flat shadow edge with
    // its label shifted one pixel down and right.
    RECT r = b.rect;
    OffsetRect(&r, origin.x, origin.y);
    FillRect(fb, r, kFace);
    RECT inner = r;
    if (isDefault) {
        Edge(fb, r, kDarkShadow, kDarkShadow);
        inner = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (down) {
        Edge(fb, inner, kShadow, kShadow);
    } else {
        RaisedBevel(fb, inner);
    }
    const int shift = down ? 1 : 0;
    const int textWidth = host::TextWidth(b.label, static_cast<int>(std::strlen(b.label)));
    const int textHeight = host::TextMetrics().height;
    // The label is centred and clipped to the button.
    host::DrawText(fb, r.left + (r.right - r.left - textWidth) / 2 + shift,
                   r.top + (r.bottom - r.top - textHeight) / 2 + shift, b.label,
                   static_cast<int>(std::strlen(b.label)), kText,
                   host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
    if (focused) FocusRect(fb, RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
}

// Repaints the whole client area into the top-level window's framebuffer, then shows it; without a
// framebuffer nothing is drawn.
void Paint(HWND window, Box* box) {
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin = ClientOriginInFrame(window);
    OffsetRect(&client, origin.x, origin.y);
    FillRect(fb, client, kFace);
    if (box->icon) DrawQuestionIcon(fb, origin.x + kMargin, origin.y + kMargin);
    const int lineHeight = host::TextMetrics().height;
    int y = box->textRect.top;
    for (const std::string& line : box->lines) {
        host::DrawText(fb, origin.x + box->textRect.left, origin.y + y, line.c_str(),
                       static_cast<int>(line.size()), kText,
                       host::Rect{client.left, client.top, client.right - client.left,
                                  client.bottom - client.top});
        y += lineHeight;
    }
    for (int i = 0; i < box->count; ++i) {
        // The focused button is the one Enter presses, so it wears the
        // default frame.
        DrawButton(fb, origin, box->buttons[i], i == box->focused, i == box->focused,
                   i == box->pressed && box->pressedIn);
    }
    PresentFrame(window, client);
}

int ButtonAt(const Box* box, LPARAM lParam) {
    // Client coordinates as signed halves; rectangles are half-open, so a point on the right or
    // bottom edge misses.
    int x = static_cast<int16_t>(lParam & 0xFFFF);
    int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    for (int i = 0; i < box->count; ++i) {
        const RECT& r = box->buttons[i].rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

LRESULT CALLBACK MessageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(window);
    Box* box = w ? static_cast<Box*>(w->extra) : nullptr;
    // Before `extra` is set, and after it is cleared, the window acts as a plain window.
    if (!box) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            Paint(window, box);
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_CLOSE:
            // A box without an Esc answer ignores closing, and its window stays.
            if (box->escape) box->result = box->escape;
            return 0;
        case WM_KEYDOWN: {
            const UINT vk = static_cast<UINT>(wParam);
            if (vk == VK_RETURN || vk == VK_SPACE) {
                // Enter and Space answer with the focused button.
                box->result = box->buttons[box->focused].result;
            } else if (vk == VK_ESCAPE) {
                if (box->escape) box->result = box->escape;
            } else if (vk == VK_TAB || vk == VK_RIGHT || vk == VK_DOWN || vk == VK_LEFT ||
                       vk == VK_UP) {
                const bool back = vk == VK_LEFT || vk == VK_UP;
                // Focus cycles; with 3 buttons, Left from 0 gives (0+2)%3 = 2.
                box->focused = (box->focused + (back ? box->count - 1 : 1)) % box->count;
                Paint(window, box);
            } else {
                // A letter's key code equals its upper-case character, so 'Y' and 'N' match Yes
                // and No directly.
                for (int i = 0; i < box->count; ++i) {
                    if (box->buttons[i].key && vk == static_cast<UINT>(box->buttons[i].key)) {
                        box->result = box->buttons[i].result;
                    }
                }
            }
            return 0;
        }
        case WM_SYSKEYDOWN:
            // Alt with a button's letter presses it too.
            for (int i = 0; i < box->count; ++i) {
                if (box->buttons[i].key && wParam == static_cast<WPARAM>(box->buttons[i].key)) {
                    box->result = box->buttons[i].result;
                    return 0;
                }
            }
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_LBUTTONDOWN: {
            int hit = ButtonAt(box, lParam);
            if (hit >= 0) {
                // A press only focuses and holds the button; the answer waits for the release.
                box->pressed = hit;
                box->pressedIn = true;
                box->focused = hit;
                Paint(window, box);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (box->pressed >= 0) {
                // Dragging off the held button shows it raised, and dragging back shows it pressed
                // again.
                bool in = ButtonAt(box, lParam) == box->pressed;
                if (in != box->pressedIn) {
                    box->pressedIn = in;
                    Paint(window, box);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (box->pressed >= 0) {
                int hit = ButtonAt(box, lParam);
                // Only a release over the same button answers. No repaint follows an answer, since
                // the loop is about to end.
                if (hit == box->pressed) box->result = box->buttons[hit].result;
                box->pressed = -1;
                box->pressedIn = false;
                if (!box->result) Paint(window, box);
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void Layout(Box* box, const char* text, int* width, int* height) {
    box->lines = Wrap(text, kMaxTextWidth);
    int textWidth = 0;
    for (const std::string& line : box->lines) {
        int w = host::TextWidth(line.c_str(), static_cast<int>(line.size()));
        if (w > textWidth) textWidth = w;
    }
    const int textHeight = static_cast<int>(box->lines.size()) * host::TextMetrics().height;
    // Text sits after the icon and a margin, or a little in from the margin without an icon.
    const int textLeft = box->icon ? kMargin + kIconSize + kMargin : kMargin + 6;
    int contentHeight = textHeight;
    int textTop = kMargin;
    if (box->icon) {
        // Short text is centred against the 32-pixel icon: one 16-pixel line gets textTop = 12 +
        // (32-16)/2 = 20.
        if (contentHeight < kIconSize) {
            textTop = kMargin + (kIconSize - textHeight) / 2;
            contentHeight = kIconSize;
        }
    } else {
        textTop = kMargin + 4;
        contentHeight += 8;
    }
    box->textRect = RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight};
    const int row = box->count * kButtonWidth + (box->count - 1) * kButtonGap;
    // The width is the largest of the text span, the button row plus margins, and 120. Two buttons
    // make a row of 2*75+6 = 156, so the width is at least 180, and the row then starts at
    // (180-156)/2 = 12.
    int w = textLeft + textWidth + kMargin + 6;
    if (w < row + 2 * kMargin) w = row + 2 * kMargin;
    if (w < 120) w = 120;
    const int buttonsTop = kMargin + contentHeight + 14;
    int x = (w - row) / 2;
    for (int i = 0; i < box->count; ++i) {
        box->buttons[i].rect = RECT{x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight};
        x += kButtonWidth + kButtonGap;
    }
    *width = w;
    *height = buttonsTop + kButtonHeight + kMargin;
}

}  // namespace

bool MessageBoxButtonRect(HWND window, int result, RECT* rect) {
    Window* w = Lookup(window);
    // Checking the proc makes sure `extra` is a Box. This is false for other windows, after the
    // box has ended, or when no button gives `result`.
    if (!w || w->proc != MessageBoxProc || !w->extra || !rect) return false;
    const Box* box = static_cast<const Box*>(w->extra);
    for (int i = 0; i < box->count; ++i) {
        if (box->buttons[i].result == result) {
            *rect = box->buttons[i].rect;
            return true;
        }
    }
    return false;
}

}  // namespace user

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Without video, no box is shown and 0 is returned.
    if (!host::VideoAvailable()) return 0;
    // Both classes are registered once per process with the same proc; the second adds CS_NOCLOSE.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA cls{};
        cls.lpfnWndProc = user::MessageBoxProc;
        cls.lpszClassName = user::kClassName;
        RegisterClassA(&cls);
        cls.style = CS_NOCLOSE;
        cls.lpszClassName = user::kNoCloseClassName;
        RegisterClassA(&cls);
        registered = true;
    }
    user::Box box{};
    box.icon = (type & 0xF0) == MB_ICONQUESTION;
    user::SetButtons(&box, type);
    // MB_DEFBUTTON2 focuses the second button only when there is one.
    box.focused = (type & MB_DEFBUTTON2) && box.count > 1 ? 1 : 0;
    box.pressed = -1;
    int width = 0, height = 0;
    user::Layout(&box, text, &width, &height);

    // A stale owner is dropped rather than failing the call.
    if (owner && !IsWindow(owner)) owner = nullptr;
    HWND window = CreateWindowExA(
        WS_EX_DLGMODALFRAME, box.escape ? user::kClassName : user::kNoCloseClassName,
        caption ? caption : "Error", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER, 0, 0, width,
        height, owner, nullptr, nullptr, nullptr);
    if (!window) return 0;
    // `extra` points at this call's stack, so it must be cleared before the function returns.
    user::Lookup(window)->extra = &box;
    user::ModalState modal = user::BeginModal(window, owner);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    bool quit = false;
    WPARAM quitCode = 0;
    while (box.result == 0 && IsWindow(window)) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // Someone asked the program to end: leave with the cautious answer
            // and let the outer loop see the request too.
            quit = true;
            quitCode = msg.wParam;
            box.result = user::CautiousAnswer(&box);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // A window destroyed without an answer gets the cautious one; for Yes/No that is IDNO.
    if (box.result == 0) box.result = user::CautiousAnswer(&box);
    user::EndModal(modal);
    if (user::Window* w = user::Lookup(window)) w->extra = nullptr;
    DestroyWindow(window);
    // The quit request is posted again so the outer loop ends as well.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return box.result;
}
