// Push buttons and group boxes of the BUTTON class.
#include <cstring>

#include "platform/host/text.h"
#include "platform/user/control_classes.h"
#include "platform/user/controls.h"
#include "platform/user/draw.h"
#include "platform/user/window.h"

namespace user {
namespace {

// Each push button keeps this state in its window's `extra` pointer from WM_NCCREATE to
// WM_NCDESTROY. A mouse press held over the button or a held space key draws it sunken, and either
// one clicks on release.
struct ButtonState {
    bool pressed;    // the mouse went down on it and is still held
    bool pressedIn;  // ... and the pointer is over it
    bool spaceDown;
};

// Only BS_GROUPBOX is set apart: any other button type in the low four style bits is handled as a
// push button.
bool IsGroupBox(const Window* w) { return (w->style & BS_TYPEMASK) == BS_GROUPBOX; }

// Draws into the top-level framebuffer at the control's frame rectangle, then presents just that
// rectangle. Without a framebuffer nothing is drawn.
void PaintPushButton(HWND window, const Window* w, const ButtonState* s) {
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    const RECT r = ControlFrameRect(window);
    FillRect(fb, r, kFace);
    RECT inner = r;
    if ((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        // The default button wears a black frame around its bevel.
        Edge(fb, r, kDarkShadow, kDarkShadow);
        inner = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // A press whose pointer has wandered off draws raised again, so the button shows whether
    // letting go there would click.
    const bool down = (s->pressed && s->pressedIn) || s->spaceDown;
    if (down) {
        Edge(fb, inner, kShadow, kShadow);
    } else {
        RaisedBevel(fb, inner);
    }
    const int shift = down ? 1 : 0;
    const int textWidth = MnemonicTextWidth(w->text.c_str());
    const int textHeight = host::TextMetrics().height;
    // The text is centred on the whole frame and clipped one pixel inside the bevel. For example,
    // a button 75 wide with text 40 wide puts the text at left + 17, or left + 18 while down.
    DrawMnemonicText(fb, r.left + (r.right - r.left - textWidth) / 2 + shift,
                     r.top + (r.bottom - r.top - textHeight) / 2 + shift, w->text.c_str(), kText,
                     RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1});
    if (GetFocus() == window) {
        FocusRect(fb, RECT{inner.left + 3, inner.top + 3, inner.right - 3, inner.bottom - 3});
    }
    PresentFrame(window, r);
}

// An etched frame whose top edge runs through the middle of its caption.
void PaintGroupBox(HWND window, const Window* w) {
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    const RECT r = ControlFrameRect(window);
    const int textHeight = host::TextMetrics().height;
    // The frame's top line sits at half the caption height, so a caption 13 high puts it at top +
    // 6, through the text's middle.
    const int y = r.top + textHeight / 2;
    // Only the frame: the group box lies under the controls it groups.
    Edge(fb, RECT{r.left + 1, y + 1, r.right, r.bottom}, kHighlight, kHighlight);
    Edge(fb, RECT{r.left, y, r.right - 1, r.bottom - 1}, kShadow, kShadow);
    if (!w->text.empty()) {
        const int textWidth = MnemonicTextWidth(w->text.c_str());
        // The frame line is blanked behind the caption from 6 pixels in, with 2 pixels of face
        // colour on each side of the text. It stops 2 short of the right edge, so a long caption
        // leaves the right side of the frame standing.
        RECT gap{r.left + 6, r.top, r.left + 6 + textWidth + 4, r.top + textHeight};
        if (gap.right > r.right - 2) gap.right = r.right - 2;
        FillRect(fb, gap, kFace);
        DrawMnemonicText(fb, gap.left + 2, r.top, w->text.c_str(), kText, gap);
    }
    PresentFrame(window, r);
}

// The point is in client coordinates with the right and bottom edges excluded. PointX and PointY
// sign-extend, so a point left of or above the button reads negative and counts as outside.
bool Inside(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    const int x = PointX(lParam), y = PointY(lParam);
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(window);
    if (!w) return 0;
    if (message == WM_NCCREATE) {
        w->extra = new ButtonState{};
        return TRUE;
    }
    auto* s = static_cast<ButtonState*>(w->extra);
    if (message == WM_NCDESTROY) {
        // Releasing here keeps the capture from pointing at a window that is gone.
        ReleaseDialogCapture(window);
        delete s;
        w->extra = nullptr;
        return 0;
    }
    // After WM_NCDESTROY, or if the state was never made, the default procedure handles
    // everything.
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    if (IsGroupBox(w)) {
        switch (message) {
            case WM_NCHITTEST:
                // A group box never takes the mouse itself, so clicks go to whatever lies under
                // it.
                return HTTRANSPARENT;
            case WM_PAINT:
                PaintGroupBox(window, w);
                // DefWindowProcA is still called after painting because it clears the window's
                // pending-paint flag.
                return DefWindowProcA(window, message, wParam, lParam);
            default:
                return DefWindowProcA(window, message, wParam, lParam);
        }
    }
    switch (message) {
        case WM_PAINT:
            PaintPushButton(window, w, s);
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Losing the focus drops a held space key without a click.
            if (message == WM_KILLFOCUS) s->spaceDown = false;
            Invalidate(window);
            return 0;
        case WM_LBUTTONDOWN:
            s->pressed = true;
            s->pressedIn = true;
            // Capture keeps later moves and the release coming here even when the pointer leaves
            // the button.
            SetDialogCapture(window);
            if (GetFocus() != window) SetFocus(window);
            Invalidate(window);
            return 0;
        case WM_MOUSEMOVE:
            // The button repaints only when the pointer crosses its edge, not on every move.
            if (s->pressed && Inside(window, lParam) != s->pressedIn) {
                s->pressedIn = !s->pressedIn;
                Invalidate(window);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!s->pressed) return 0;
            // The click depends only on where the release happens. A press dragged out and back in
            // still clicks.
            const bool click = Inside(window, lParam);
            s->pressed = false;
            s->pressedIn = false;
            ReleaseDialogCapture(window);
            Invalidate(window);
            // The button's state is reset and its repaint queued before the parent hears of the
            // click.
            if (click) NotifyParent(window, BN_CLICKED);
            return 0;
        }
        case WM_KEYDOWN:
            // Auto-repeated key downs change nothing once the space key is already held.
            if (wParam == VK_SPACE && !s->spaceDown) {
                s->spaceDown = true;
                Invalidate(window);
            }
            return 0;
        case WM_KEYUP:
            // A space release clicks only if the space press went down on this button while it had
            // the focus.
            if (wParam == VK_SPACE && s->spaceDown) {
                s->spaceDown = false;
                Invalidate(window);
                NotifyParent(window, BN_CLICKED);
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace user
