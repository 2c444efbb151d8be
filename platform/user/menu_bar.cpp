/*
 * Lays out and draws a top-level window's menu bar and its single open drop-down straight into the
 * window's framebuffer, and maps points, mnemonics, ids and title text back to titles and items.
 * Geometry is not stored: titles packed left to right, and the drop-down under its title, are
 * measured again from the menu and text widths on every call. Two pieces of state are shared: the
 * active highlight (window, title, open, selected item), which ActiveMenu exposes to the tracking
 * code, and the pixels saved under the drop-down. DrawDropDown saves those pixels the first time
 * it draws, RestoreUnderDropDown writes them back, RetakeUnderDropDown forces a fresh save, and
 * ResetActiveMenu drops both.
 */
#include "platform/user/menu_bar.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/text.h"
#include "platform/user/draw.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

namespace user {
namespace {

constexpr int kTitlePadding = 7;
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 8;
constexpr int kBorder = 3;
constexpr int kCheckColumn = 18;

// Only one highlight exists for all windows; its window field tells whose bar it belongs to.
MenuHighlight active{};

// What the open drop-down covers, to put back when it closes.
struct Under {
    // True from the first DrawDropDown until RestoreUnderDropDown. The pixels are row-major with
    // the width of rect, which is already clipped to the framebuffer.
    bool saved;
    RECT rect;
    std::vector<uint32_t> pixels;
};

Under under{};

// Width is the widest item text plus two check columns and both borders, at least 60; height is
// the sum of the item heights plus both borders. Example: texts 40 and 70 wide plus one separator
// give width 70 + 36 + 6 = 112 and height 6 + 17 + 17 + 8 = 48. The box is moved left to end at
// the framebuffer's right edge, but never past x 0. It is an empty rect when there is no menu or
// the title is out of range.
RECT DropDownRect(HWND window, int title) {
    Menu* menu = MenuOf(window);
    RECT titleRect{};
    if (!menu || !MenuTitleRect(window, title, &titleRect)) return RECT{};
    const MenuItem& popup = menu->items[static_cast<size_t>(title)];
    int width = 0;
    int height = 2 * kBorder;
    for (const MenuItem& item : popup.items) {
        int w = MnemonicTextWidth(item.text.c_str());
        if (w > width) width = w;
        height += IsSeparator(item) ? kSeparatorHeight : kItemHeight;
    }
    width += 2 * kCheckColumn + 2 * kBorder;
    if (width < 60) width = 60;
    host::Framebuffer fb{};
    int left = titleRect.left;
    if (TopFramebuffer(window, &fb) && left + width > fb.width) left = fb.width - width;
    if (left < 0) left = 0;
    return RECT{left, kMenuBarHeight, left + width, kMenuBarHeight + height};
}

// Walks the item heights in order, 8 for a separator and 17 otherwise. An index past the end gives
// an empty rect, which no point lies in.
RECT ItemRect(HWND window, int title, int index) {
    Menu* menu = MenuOf(window);
    RECT box = DropDownRect(window, title);
    int y = box.top + kBorder;
    const MenuItem& popup = menu->items[static_cast<size_t>(title)];
    for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
        int h = IsSeparator(popup.items[static_cast<size_t>(i)]) ? kSeparatorHeight : kItemHeight;
        if (i == index) return RECT{box.left + kBorder, y, box.right - kBorder, y + h};
        y += h;
    }
    return RECT{};
}

// Paints each '#' cell of the 7×7 pattern at x, y, skipping pixels outside the framebuffer.
void DrawCheck(const host::Framebuffer& fb, int x, int y, uint32_t colour) {
    static const char* const kMark[] = {"......#", ".....##", "#...###", "##.###.",
                                        "#####..", ".###...", "..#...."};
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            int px = x + col, py = y + row;
            if (kMark[row][col] == '#' && px >= 0 && py >= 0 && px < fb.width && py < fb.height) {
                fb.pixels[static_cast<ptrdiff_t>(py) * fb.pitch + px] = colour;
            }
        }
    }
}

void SaveUnder(HWND window, const RECT& r) {
    host::Framebuffer fb{};
    if (!TopFramebuffer(window, &fb)) return;
    // Only the right and bottom edges are clipped here, and a rect that ends up empty saves
    // nothing.
    RECT c{r.left, r.top, r.right < fb.width ? r.right : fb.width,
           r.bottom < fb.height ? r.bottom : fb.height};
    if (c.right <= c.left || c.bottom <= c.top) return;
    size_t w = static_cast<size_t>(c.right - c.left);
    under.pixels.resize(w * static_cast<size_t>(c.bottom - c.top));
    for (int y = c.top; y < c.bottom; ++y) {
        std::memcpy(&under.pixels[static_cast<size_t>(y - c.top) * w],
                    fb.pixels + static_cast<ptrdiff_t>(y) * fb.pitch + c.left, w * 4);
    }
    under.rect = c;
    under.saved = true;
}

}  // namespace

MenuHighlight& ActiveMenu() { return active; }

void ResetActiveMenu() {
    active = MenuHighlight{};
    under = Under{};
}

bool MenuTracking() { return active.active; }

void DrawMenuBar(HWND window) {
    Menu* menu = MenuOf(window);
    host::Framebuffer fb{};
    if (!menu || !TopFramebuffer(window, &fb)) return;
    RECT bar{0, 0, fb.width, kMenuBarHeight};
    FillRect(fb, bar, kFace);
    // Centres the font's line height vertically in the bar.
    const int textTop = (kMenuBarHeight - host::TextMetrics().height) / 2;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        RECT r{};
        MenuTitleRect(window, i, &r);
        int shift = 0;
        if (active.active && active.window == window && active.title == i) {
            // Open titles look pressed; a title picked from the keyboard
            // before its drop-down opens looks raised.
            if (active.open) {
                Edge(fb, r, kShadow, kHighlight);
                // A pressed title's text also moves one pixel right and down.
                shift = 1;
            } else {
                Edge(fb, r, kHighlight, kShadow);
            }
        }
        const MenuItem& item = menu->items[static_cast<size_t>(i)];
        uint32_t colour = (item.flags & kMenuGrayed) ? kShadow : kText;
        DrawMnemonicText(fb, r.left + kTitlePadding + shift, textTop + shift, item.text.c_str(),
                         colour, bar);
    }
    PresentFrame(window, bar);
}

void DrawDropDown(HWND window) {
    Menu* menu = MenuOf(window);
    host::Framebuffer fb{};
    if (!menu || !active.open || !TopFramebuffer(window, &fb)) return;
    RECT box = DropDownRect(window, active.title);
    // Saving only once per opening keeps redraws of the box from capturing the box itself.
    if (!under.saved) SaveUnder(window, box);
    FillRect(fb, box, kFace);
    RaisedBevel(fb, box);
    const MenuItem& popup = menu->items[static_cast<size_t>(active.title)];
    const int textOffset = (kItemHeight - host::TextMetrics().height) / 2;
    for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
        const MenuItem& item = popup.items[static_cast<size_t>(i)];
        RECT r = ItemRect(window, active.title, i);
        if (IsSeparator(item)) {
            int mid = (r.top + r.bottom) / 2 - 1;
            FillRect(fb, RECT{r.left + 1, mid, r.right - 1, mid + 1}, kShadow);
            FillRect(fb, RECT{r.left + 1, mid + 1, r.right - 1, mid + 2}, kHighlight);
            continue;
        }
        const bool selected = i == active.selected;
        if (selected) FillRect(fb, r, kSelection);
        uint32_t colour = selected ? kSelectionText : kText;
        // A grayed item that is not selected gets a highlight copy one pixel down and right under
        // its shadow-coloured text, which looks embossed. When it is selected, only the shadow
        // text is drawn.
        if (item.flags & kMenuGrayed) {
            if (!selected) {
                DrawMnemonicText(fb, r.left + kCheckColumn + 1, r.top + textOffset + 1,
                                 item.text.c_str(), kHighlight, box);
            }
            colour = kShadow;
        }
        if (item.flags & kMenuChecked)
            DrawCheck(fb, r.left + 6, r.top + (kItemHeight - 7) / 2, colour);
        DrawMnemonicText(fb, r.left + kCheckColumn, r.top + textOffset, item.text.c_str(), colour,
                         box);
    }
    PresentFrame(window, box);
}

void RestoreUnderDropDown(HWND window) {
    host::Framebuffer fb{};
    if (!under.saved || !TopFramebuffer(window, &fb)) return;
    // Cleared first, so a second call does nothing. When the framebuffer has shrunk below the
    // saved rect, the pixels are dropped without being written back.
    under.saved = false;
    const RECT& c = under.rect;
    if (c.right > fb.width || c.bottom > fb.height) return;
    size_t w = static_cast<size_t>(c.right - c.left);
    for (int y = c.top; y < c.bottom; ++y) {
        std::memcpy(fb.pixels + static_cast<ptrdiff_t>(y) * fb.pitch + c.left,
                    &under.pixels[static_cast<size_t>(y - c.top) * w], w * 4);
    }
    PresentFrame(window, c);
}

// Makes the next DrawDropDown save the area again, for example after what lies under it was
// repainted.
void RetakeUnderDropDown() { under.saved = false; }

// A point on a separator returns that separator's index too; -1 means no item.
int DropDownItemAt(HWND window, int title, int x, int y) {
    Menu* menu = MenuOf(window);
    if (!menu) return -1;
    const MenuItem& popup = menu->items[static_cast<size_t>(title)];
    for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
        RECT r = ItemRect(window, title, i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

// Each title is its mnemonic text width plus 7 on each side, and it starts where the earlier
// titles end. Example: text widths 30 and 40 put title 1 at x 44 to 98. The rect leaves out one
// pixel at the top and at the bottom.
bool MenuTitleRect(HWND window, int title, RECT* rect) {
    Menu* menu = MenuOf(window);
    if (!menu || title < 0 || title >= static_cast<int>(menu->items.size())) return false;
    int x = 0;
    for (int i = 0; i <= title; ++i) {
        int width =
            MnemonicTextWidth(menu->items[static_cast<size_t>(i)].text.c_str()) + 2 * kTitlePadding;
        if (i == title) {
            *rect = RECT{x, 1, x + width, kMenuBarHeight - 1};
            return true;
        }
        x += width;
    }
    return false;
}

int MenuTitleAt(HWND window, int x, int y) {
    Menu* menu = MenuOf(window);
    if (!menu) return -1;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        RECT r{};
        MenuTitleRect(window, i, &r);
        // Any y within the bar's height counts, including the rows that the title rect itself
        // leaves out.
        if (x >= r.left && x < r.right && y >= 0 && y < kMenuBarHeight) return i;
    }
    return -1;
}

int MenuTitleForMnemonic(HWND window, char c) {
    Menu* menu = MenuOf(window);
    if (!menu) return -1;
    // The typed character is upper-cased before it is compared with Mnemonic's result, and the
    // first matching title wins.
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        if (Mnemonic(menu->items[static_cast<size_t>(i)].text.c_str()) == wanted) return i;
    }
    return -1;
}

// Searches only the direct items of each top-level popup, not nested popups; the first id match
// wins.
bool MenuItemRect(HWND window, UINT id, int* title, RECT* rect) {
    Menu* menu = MenuOf(window);
    if (!menu) return false;
    for (int t = 0; t < static_cast<int>(menu->items.size()); ++t) {
        const MenuItem& popup = menu->items[static_cast<size_t>(t)];
        for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
            const MenuItem& item = popup.items[static_cast<size_t>(i)];
            if (!IsSeparator(item) && !(item.flags & kMenuPopup) && item.id == id) {
                *title = t;
                *rect = ItemRect(window, t, i);
                return true;
            }
        }
    }
    return false;
}

int MenuTitleIndex(HWND window, const char* text) {
    Menu* menu = MenuOf(window);
    if (!menu || !text) return -1;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const std::string& t = menu->items[static_cast<size_t>(i)].text;
        std::string plain;
        for (char c : t) {
            if (c != '&') plain.push_back(c);
        }
        // Matches the text either as stored or with every '&' removed, so "&File" is found by
        // "File" or "&File".
        if (t == text || plain == text) return i;
    }
    return -1;
}

}  // namespace user
