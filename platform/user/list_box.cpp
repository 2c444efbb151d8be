// List boxes of the LISTBOX class: one line an item, a sunken white field,
// a vertical scroll bar when the items do not all fit, selection by click
// and arrow keys. LB_INSERTSTRING never sorts, even with LBS_SORT; only
// LB_ADDSTRING does.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/text.h"
#include "platform/user/control_classes.h"
#include "platform/user/controls.h"
#include "platform/user/draw.h"
#include "platform/user/window.h"

namespace user {
namespace {

// Inset taken off each side of the client area when the control has WS_BORDER, leaving room for
// SunkenBevel.
constexpr int kBorder = 2;
constexpr int kScrollBarWidth = 16;

// Created at WM_NCCREATE, kept in Window::extra and freed at WM_NCDESTROY. Select moves selected
// and caret together, while LB_SETCURSEL with -1 clears selected but keeps caret, so arrow keys go
// on from the caret.
struct ListState {
    std::vector<std::string> items;
    int selected;  // -1: none
    // Kept between 0 and count-1, or at 0 while the list is empty.
    int caret;     // the item with the focus rectangle
    // ClampTop keeps it between 0 and MaxTop after each change of items or size.
    int top;       // the first item shown
};

// Measured afresh from the client rect for every paint, click and key, so a resize takes effect at
// the next use.
struct Layout {
    RECT items;      // client coordinates of the item area
    RECT scrollBar;  // empty when there is none
    int itemHeight;
    // At least 1 even when the area is shorter than one item, so paging and scrolling always move.
    int fullRows;  // rows shown whole
};

int Count(const ListState* s) { return static_cast<int>(s->items.size()); }

// Example: a 100×50 client with WS_BORDER and items 13 high gives an item area 96×46 and 3 full
// rows. With WS_VSCROLL and 5 items, the bar takes the right 16 pixels of that area.
Layout Measure(HWND window, const Window* w, const ListState* s) {
    Layout l{};
    RECT r{};
    GetClientRect(window, &r);
    const int border = (w->style & WS_BORDER) ? kBorder : 0;
    l.items = RECT{r.left + border, r.top + border, r.right - border, r.bottom - border};
    l.itemHeight = host::TextMetrics().height;
    // At least 1, so the divisions by itemHeight never divide by zero.
    if (l.itemHeight < 1) l.itemHeight = 1;
    l.fullRows = (l.items.bottom - l.items.top) / l.itemHeight;
    if (l.fullRows < 1) l.fullRows = 1;
    // As on Windows, the scroll bar shows only while it has something to do.
    if ((w->style & WS_VSCROLL) && Count(s) > l.fullRows) {
        l.scrollBar =
            RECT{l.items.right - kScrollBarWidth, l.items.top, l.items.right, l.items.bottom};
        l.items.right -= kScrollBarWidth;
    }
    return l;
}

// The last top that still fills the window: 10 items and 4 full rows give 6, and fewer items than
// rows give 0.
int MaxTop(const ListState* s, const Layout& l) {
    const int max = Count(s) - l.fullRows;
    return max > 0 ? max : 0;
}

void ClampTop(ListState* s, const Layout& l) {
    // The upper bound is applied first, so a MaxTop of 0 with a negative top still ends at 0.
    if (s->top > MaxTop(s, l)) s->top = MaxTop(s, l);
    if (s->top < 0) s->top = 0;
}

// Scrolls as little as needed: an item above the view becomes the top, one below becomes the last
// full row. Example: top 0, 4 rows, index 6 gives top 3.
void EnsureVisible(ListState* s, const Layout& l, int index) {
    if (index < 0) return;
    if (index < s->top) s->top = index;
    if (index >= s->top + l.fullRows) s->top = index - l.fullRows + 1;
    ClampTop(s, l);
}

// A raised button with a triangle of four rows 1, 3, 5 and 7 pixels wide, widening downward from
// cy-2 for up and upward from cy+1 for down.
void Arrow(const host::Framebuffer& fb, const RECT& r, bool up) {
    FillRect(fb, r, kFace);
    RaisedBevel(fb, r);
    const int cx = (r.left + r.right) / 2 - 1;
    const int cy = (r.top + r.bottom) / 2;
    for (int row = 0; row < 4; ++row) {
        const int y = up ? cy - 2 + row : cy + 1 - row;
        FillRect(fb, RECT{cx - row, y, cx + row + 1, y + 1}, kText);
    }
}

void PaintScrollBar(const host::Framebuffer& fb, POINT origin, const Layout& l,
                    const ListState* s) {
    RECT bar = l.scrollBar;
    OffsetRect(&bar, origin.x, origin.y);
    const int arrow = kScrollBarWidth;
    Arrow(fb, RECT{bar.left, bar.top, bar.right, bar.top + arrow}, true);
    Arrow(fb, RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom}, false);
    const RECT track{bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
    // The classic track: face and white pixels in a checkerboard.
    for (int y = track.top; y < track.bottom; ++y) {
        for (int x = track.left; x < track.right; ++x) {
            FillRect(fb, RECT{x, y, x + 1, y + 1}, ((x + y) & 1) ? kHighlight : kFace);
        }
    }
    const int trackHeight = track.bottom - track.top;
    const int count = Count(s) > 0 ? Count(s) : 1;
    // The thumb shows the visible share of the items: a 100-pixel track, 4 rows and 20 items give
    // 20 pixels. It is kept between 8 pixels and the whole track.
    int thumb = trackHeight * l.fullRows / count;
    if (thumb < 8) thumb = 8;
    if (thumb > trackHeight) thumb = trackHeight;
    const int range = MaxTop(s, l);
    // The thumb moves in proportion to top over MaxTop: top 8 of 16 with 80 free pixels puts it 40
    // pixels down. With nothing to scroll it stays at the top.
    const int at = range > 0 ? (trackHeight - thumb) * s->top / range : 0;
    RECT box{track.left, track.top + at, track.right, track.top + at + thumb};
    FillRect(fb, box, kFace);
    RaisedBevel(fb, box);
}

// Draws straight into the top-level framebuffer and presents the control's frame rect; WM_PAINT
// still goes on to DefWindowProcA afterwards.
void Paint(HWND window, const Window* w, const ListState* s) {
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    const RECT r = ControlFrameRect(window);
    const POINT origin = ClientOriginInFrame(window);
    const Layout l = Measure(window, w, s);
    RECT items = l.items;
    OffsetRect(&items, origin.x, origin.y);
    FillRect(fb, items, kHighlight);
    if (w->style & WS_BORDER) SunkenBevel(fb, r);
    const bool right = (w->exStyle & WS_EX_RIGHT) != 0;
    const bool focused = GetFocus() == window;
    for (int i = s->top; i < Count(s); ++i) {
        const int y = items.top + (i - s->top) * l.itemHeight;
        // Rows stop once one would start below the item area; the last partial row is cut at its
        // bottom and by the clip rect given to DrawText.
        if (y >= items.bottom) break;
        RECT row{items.left, y, items.right, y + l.itemHeight};
        if (row.bottom > items.bottom) row.bottom = items.bottom;
        const bool selected = i == s->selected;
        if (selected) FillRect(fb, row, kSelection);
        const std::string& text = s->items[static_cast<size_t>(i)];
        const int n = static_cast<int>(text.size());
        // WS_EX_RIGHT right-aligns the text with a 2-pixel margin.
        const int x = right ? row.right - 2 - host::TextWidth(text.c_str(), n) : row.left + 2;
        host::DrawText(fb, x, y, text.c_str(), n, selected ? kSelectionText : kText,
                       host::Rect{row.left, row.top, row.right - row.left, row.bottom - row.top});
        if (focused && i == s->caret) FocusRect(fb, row);
    }
    // An empty focused list still shows the focus rectangle on its first row.
    if (focused && Count(s) == 0) {
        FocusRect(fb, RECT{items.left, items.top, items.right, items.top + l.itemHeight});
    }
    if (l.scrollBar.right > l.scrollBar.left) PaintScrollBar(fb, origin, l, s);
    PresentFrame(window, r);
}

// Clamps the index, so callers can pass from-1 or from+rows freely: Up on item 0 selects 0 again
// without notifying. It does nothing on an empty list, and sends LBN_SELCHANGE only on a real
// change with LBS_NOTIFY.
void Select(HWND window, const Window* w, ListState* s, int index) {
    if (Count(s) == 0) return;
    if (index < 0) index = 0;
    if (index >= Count(s)) index = Count(s) - 1;
    const bool changed = index != s->selected;
    s->selected = index;
    s->caret = index;
    EnsureVisible(s, Measure(window, w, s), index);
    Invalidate(window);
    if (changed && (w->style & LBS_NOTIFY)) NotifyParent(window, LBN_SELCHANGE);
}

// x and y are client coordinates. An arrow moves top by one; a track click pages by fullRows
// towards the half of the bar it hit, measured from the bar's middle rather than the thumb. Clicks
// below the last item do nothing.
void Click(HWND window, const Window* w, ListState* s, int x, int y) {
    const Layout l = Measure(window, w, s);
    const RECT& bar = l.scrollBar;
    if (bar.right > bar.left && x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom) {
        if (y < bar.top + kScrollBarWidth) {
            --s->top;
        } else if (y >= bar.bottom - kScrollBarWidth) {
            ++s->top;
        } else {
            // A click on the track pages towards it.
            const int middle = (bar.top + bar.bottom) / 2;
            s->top += y < middle ? -l.fullRows : l.fullRows;
        }
        ClampTop(s, l);
        Invalidate(window);
        return;
    }
    if (x < l.items.left || x >= l.items.right || y < l.items.top || y >= l.items.bottom) return;
    const int index = s->top + (y - l.items.top) / l.itemHeight;
    if (index < Count(s)) Select(window, w, s, index);
}

// An index of -1 appends, and null text is inserted as empty. A selection at or after the insert
// point moves down with its item. Returns the index, or LB_ERR when out of range.
LRESULT Insert(HWND window, const Window* w, ListState* s, int index, LPCSTR text) {
    if (index == -1) index = Count(s);
    if (index < 0 || index > Count(s)) return LB_ERR;
    s->items.insert(s->items.begin() + index, text ? text : "");
    if (s->selected >= index) ++s->selected;
    ClampTop(s, Measure(window, w, s));
    Invalidate(window);
    return index;
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(window);
    if (!w) return 0;
    if (message == WM_NCCREATE) {
        w->extra = new ListState{{}, -1, 0, 0};
        return TRUE;
    }
    auto* s = static_cast<ListState*>(w->extra);
    if (message == WM_NCDESTROY) {
        delete s;
        w->extra = nullptr;
        return 0;
    }
    // Messages before WM_NCCREATE find no state and only get default handling.
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    // Read through INT_PTR so a -1 passed in wParam stays -1.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
        case WM_PAINT:
            Paint(window, w, s);
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate(window);
            NotifyParent(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != window) SetFocus(window);
            // SetFocus sends messages that may destroy the window, so w and s are used only if it
            // still exists.
            if (!Lookup(window)) return 0;
            Click(window, w, s, PointX(lParam), PointY(lParam));
            return 0;
        case WM_KEYDOWN: {
            const int rows = Measure(window, w, s).fullRows;
            // With nothing selected, the first Up or Down selects the caret item itself instead of
            // moving.
            const int from = s->selected >= 0 ? s->selected : s->caret;
            switch (wParam) {
                case VK_UP:
                    Select(window, w, s, s->selected < 0 ? from : from - 1);
                    break;
                case VK_DOWN:
                    Select(window, w, s, s->selected < 0 ? from : from + 1);
                    break;
                case VK_PRIOR:
                    // Pages move one row less than a full page, so one row stays in view, but at
                    // least one row.
                    Select(window, w, s, from - (rows > 1 ? rows - 1 : 1));
                    break;
                case VK_NEXT:
                    Select(window, w, s, from + (rows > 1 ? rows - 1 : 1));
                    break;
                case VK_HOME:
                    Select(window, w, s, 0);
                    break;
                case VK_END:
                    Select(window, w, s, Count(s) - 1);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case LB_ADDSTRING: {
            LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
            int at = Count(s);
            if (w->style & LBS_SORT) {
                // Case-insensitive, after its equals, as users expect.
                at = 0;
                while (at < Count(s) && strcasecmp(s->items[static_cast<size_t>(at)].c_str(),
                                                   text ? text : "") <= 0) {
                    ++at;
                }
            }
            return Insert(window, w, s, at, text);
        }
        case LB_INSERTSTRING:
            return Insert(window, w, s, index, reinterpret_cast<LPCSTR>(lParam));
        case LB_DELETESTRING:
            if (index < 0 || index >= Count(s)) return LB_ERR;
            s->items.erase(s->items.begin() + index);
            // Deleting the selected item clears the selection, and a selection after it shifts up
            // by one.
            if (s->selected == index) s->selected = -1;
            if (s->selected > index) --s->selected;
            if (s->caret >= Count(s)) s->caret = Count(s) > 0 ? Count(s) - 1 : 0;
            ClampTop(s, Measure(window, w, s));
            Invalidate(window);
            // Returns how many items remain.
            return Count(s);
        case LB_RESETCONTENT:
            s->items.clear();
            s->selected = -1;
            s->caret = 0;
            s->top = 0;
            Invalidate(window);
            return 0;
        case LB_GETCOUNT:
            return Count(s);
        case LB_GETTEXT: {
            if (index < 0 || index >= Count(s) || !lParam) return LB_ERR;
            const std::string& text = s->items[static_cast<size_t>(index)];
            // Copies the text with its terminating NUL, so the buffer must hold LB_GETTEXTLEN + 1
            // bytes.
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            return static_cast<LRESULT>(text.size());
        }
        case LB_GETTEXTLEN:
            if (index < 0 || index >= Count(s)) return LB_ERR;
            return static_cast<LRESULT>(s->items[static_cast<size_t>(index)].size());
        case LB_GETCURSEL:
            return s->selected;
        case LB_SETCURSEL:
            // -1 clears the selection and returns LB_ERR.
            if (index < -1 || index >= Count(s)) return LB_ERR;
            s->selected = index;
            if (index >= 0) {
                s->caret = index;
                EnsureVisible(s, Measure(window, w, s), index);
            }
            Invalidate(window);
            return index < 0 ? LB_ERR : index;
        case LB_GETTOPINDEX:
            return s->top;
        case LB_SETTOPINDEX:
            // On an empty list index 0 is accepted; ClampTop then brings top back to the largest
            // valid value.
            if (index < 0 || index >= (Count(s) > 0 ? Count(s) : 1)) return LB_ERR;
            s->top = index;
            ClampTop(s, Measure(window, w, s));
            Invalidate(window);
            return 0;
        case LB_GETITEMHEIGHT:
            return Measure(window, w, s).itemHeight;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace user
