/*
 * Helpers the control procedures share: telling the parent, placing a control in its top-level
 * framebuffer, unpacking mouse points, and one capture slot for a held button. A button sets the
 * slot on a press and clears it on release or destruction. Meanwhile RedirectToCapture readdresses
 * mouse moves and releases in the same top-level window to it.
 */
#include "platform/user/controls.h"

#include "platform/user/window.h"

namespace user {
namespace {

// There is one slot, so capturing a second control replaces the first.
HWND capture = nullptr;  // the held button, if any

}  // namespace

void NotifyParent(HWND control, UINT code) {
    Window* w = Lookup(control);
    if (!w || !w->parent) return;
    // The message is sent, so the parent has handled it by the time this returns.
    SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

RECT ControlFrameRect(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    POINT origin = ClientOriginInFrame(control);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

void SetDialogCapture(HWND control) { capture = control; }

void ReleaseDialogCapture(HWND control) {
    // Only the holder clears the slot, so another control's destruction leaves a held button's
    // capture alone.
    if (capture == control) capture = nullptr;
}

void RedirectToCapture(MSG* msg) {
    if (!capture || (msg->message != WM_MOUSEMOVE && msg->message != WM_LBUTTONUP)) return;
    // The message is left as it is when it already goes to the holder, when the holder no longer
    // exists, or when the message comes from another top-level window.
    if (msg->hwnd == capture || !Lookup(capture) || TopLevelOf(msg->hwnd) != TopLevelOf(capture)) {
        return;
    }
    const POINT from = ClientOriginInFrame(msg->hwnd);
    const POINT to = ClientOriginInFrame(capture);
    // The point moves between client areas through their origins in the frame. For example, (5, 4)
    // in a window with its origin at (10, 20), sent to a button with its origin at (40, 20),
    // becomes (-25, 4), which the button finds outside itself.
    const int x = PointX(msg->lParam) + from.x - to.x;
    const int y = PointY(msg->lParam) + from.y - to.y;
    msg->hwnd = capture;
    // The point is repacked with x in the low 16 bits and y in the high 16 bits, and negative
    // values keep their two's-complement form.
    msg->lParam = static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                      static_cast<uint16_t>(x));
}

// Sign extension lets points left of or above a client area come out negative.
int16_t PointX(LPARAM lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
int16_t PointY(LPARAM lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

}  // namespace user
