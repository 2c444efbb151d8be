// Static text (SS_LEFT, SS_CENTER, SS_RIGHT: word-wrapped within the
// control) and icons (SS_ICON) of the STATIC class.
#include <cstring>

#include "platform/host/text.h"
#include "platform/user/control_classes.h"
#include "platform/user/controls.h"
#include "platform/user/draw.h"
#include "platform/user/icon.h"
#include "platform/user/window.h"

namespace user {
namespace {

// Per-control data hung on Window::extra, created on WM_NCCREATE and deleted on WM_NCDESTROY.
struct StaticState {
    HICON icon;
};

// The length of the next line of `text` that fits in `width`: up to the last
// space that fits, or as many characters as fit when a word is too long.
int LineLength(const char* text, int length, int width, int* skip) {
    *skip = 0;
    // A space at index 0 is never used as a break point, because lastSpace must be above 0.
    int lastSpace = -1;
    for (int i = 0; i < length; ++i) {
        // A line break ends the line without being part of it; "\r\n" is skipped as a single
        // break.
        if (text[i] == '\n' || text[i] == '\r') {
            *skip = (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
            return i;
        }
        if (text[i] == ' ') lastSpace = i;
        // The width is measured for the whole prefix up to and including character i, not one
        // character at a time.
        if (host::TextWidth(text, i + 1) > width) {
            // For "ab cd" where only four characters fit, the check fails at 'd'. The line is
            // "ab", and the space is skipped, leaving "cd".
            if (lastSpace > 0) {
                *skip = 1;
                return lastSpace;
            }
            // At least one character is always returned, so a control narrower than one character
            // still moves forward.
            return i > 0 ? i : 1;
        }
    }
    // All that is left fits, so no skip is needed.
    return length;
}

void PaintText(HWND window, const Window* w) {
    // Nothing is drawn when the control has no top-level framebuffer.
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    const RECT r = ControlFrameRect(window);
    FillRect(fb, r, kFace);
    const int width = r.right - r.left;
    const int lineHeight = host::TextMetrics().height;
    // Any text type other than SS_CENTER or SS_RIGHT is drawn left-aligned.
    const DWORD align = w->style & SS_TYPEMASK;
    int y = r.top;
    for (const std::string& line : StaticTextLines(w->text, width)) {
        // Lines that begin below the control are not drawn.
        if (y >= r.bottom) break;
        const int n = static_cast<int>(line.size());
        const int lineWidth = host::TextWidth(line.c_str(), n);
        int x = r.left;
        if (align == SS_CENTER) x += (width - lineWidth) / 2;
        if (align == SS_RIGHT) x += width - lineWidth;
        host::DrawText(fb, x, y, line.c_str(), n, kText,
                       host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
        y += lineHeight;
    }
    PresentFrame(window, r);
}

void PaintIcon(HWND window, const StaticState* s) {
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    const RECT r = ControlFrameRect(window);
    FillRect(fb, r, kFace);
    // The presented area grows to cover an icon larger than the control, so the whole icon reaches
    // the screen.
    RECT shown = r;
    // Drawn at its own size from the top-left corner, as Windows sizes an
    // icon control to its icon.
    if (const IconImage* image = LookupIcon(s->icon)) {
        DrawArgb(fb, r.left, r.top, image->argb.data(), image->width, image->height);
        if (r.left + image->width > shown.right) shown.right = r.left + image->width;
        if (r.top + image->height > shown.bottom) shown.bottom = r.top + image->height;
    }
    PresentFrame(window, shown);
}

}  // namespace

// Empty text gives no lines, and two breaks in a row give an empty line. Each step uses up at
// least one character, so the loop always ends.
std::vector<std::string> StaticTextLines(const std::string& text, int width) {
    std::vector<std::string> lines;
    const char* p = text.c_str();
    int left = static_cast<int>(text.size());
    while (left > 0) {
        int skip = 0;
        const int n = LineLength(p, left, width, &skip);
        lines.emplace_back(p, static_cast<size_t>(n));
        p += n + skip;
        left -= n + skip;
    }
    return lines;
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(window);
    // Messages for a handle with no window record are ignored.
    if (!w) return 0;
    if (message == WM_NCCREATE) {
        w->extra = new StaticState{};
        return TRUE;
    }
    auto* s = static_cast<StaticState*>(w->extra);
    if (message == WM_NCDESTROY) {
        delete s;
        w->extra = nullptr;
        return 0;
    }
    // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY, get default handling only.
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    // The style is read on each message, so a style change moves the control between icon and text
    // painting.
    const bool icon = (w->style & SS_TYPEMASK) == SS_ICON;
    switch (message) {
        case WM_NCHITTEST:
            // Clicks fall through to the dialog, as they do on Windows.
            return HTTRANSPARENT;
        case WM_PAINT:
            if (icon) {
                PaintIcon(window, s);
            } else {
                PaintText(window, w);
            }
            // Default handling still runs after the control paints itself.
            return DefWindowProcA(window, message, wParam, lParam);
        // Returns the previous icon and destroys neither icon; the caller keeps ownership.
        case STM_SETICON: {
            HICON old = s->icon;
            s->icon = reinterpret_cast<HICON>(wParam);
            Invalidate(window);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s->icon);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace user
