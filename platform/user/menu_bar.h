// The menu bar drawn by the layer at the top of a top-level window, with the
// open drop-down drawn over the client area: where titles and items sit and
// how they look. What is highlighted is the menu loop's (menu_tracking.h).
#pragma once

#include "platform/winuser.h"

namespace user {

// What the menu loop shows; all zero while no menu is being tracked.
struct MenuHighlight {
    bool active;
    HWND window;
    int title;     // the title the loop is on
    bool open;     // its drop-down shows
    int selected;  // the item selected in the drop-down, or -1
};

MenuHighlight& ActiveMenu();
// Ends the loop's picture: no highlight, nothing saved under a drop-down.
void ResetActiveMenu();
bool MenuTracking();

// Draws the bar into the window's framebuffer and shows it.
void DrawMenuBar(HWND window);
// Draws the active menu's open drop-down, first saving what it covers.
void DrawDropDown(HWND window);
// Puts back what the drop-down covered.
void RestoreUnderDropDown(HWND window);
// The window painted under the drop-down: the next DrawDropDown keeps the
// new picture.
void RetakeUnderDropDown();

// The title under a point of the window's framebuffer, or -1.
int MenuTitleAt(HWND window, int x, int y);
// The item of a title's drop-down under a point of the framebuffer, or -1.
int DropDownItemAt(HWND window, int title, int x, int y);
// The title whose mnemonic is the character, or -1.
int MenuTitleForMnemonic(HWND window, char c);
// Framebuffer rectangles for tests and hit testing.
bool MenuTitleRect(HWND window, int title, RECT* rect);
// The title an item sits under and where it shows while that drop-down is open.
bool MenuItemRect(HWND window, UINT id, int* title, RECT* rect);
// The index of a title by its text, '&' optional; -1 when none.
int MenuTitleIndex(HWND window, const char* text);

}  // namespace user
