// Menus loaded from binary menu templates. A top-level window owns the menu
// its bar shows; menu_bar.h lays the bar out and draws it, menu_tracking.h
// runs it.
#pragma once

#include <string>
#include <vector>

#include "platform/winuser.h"

namespace user {

struct MenuItem {
    UINT flags;  // MF_POPUP 0x10, MF_CHECKED 0x08, MF_GRAYED 0x01; 0 with id 0 and no text:
                 // separator
    UINT id;
    std::string text;  // with its '&' mnemonic marker
    std::vector<MenuItem> items;
};

struct Menu {
    std::vector<MenuItem> items;
};

constexpr UINT kMenuPopup = 0x10;
constexpr UINT kMenuEnd = 0x80;
constexpr UINT kMenuChecked = 0x08;
constexpr UINT kMenuGrayed = 0x01;

// Parses a binary menu template; null when it is malformed.
Menu* ParseMenu(const unsigned char* data, size_t size);
// The RT_MENU resource of the module; null when missing or malformed.
Menu* LoadMenuResource(HINSTANCE instance, LPCSTR name);
void DestroyMenu(Menu* menu);
HMENU MenuHandle(Menu* menu);
// The menu of a top-level window's bar; null for child windows and windows
// without a menu.
Menu* MenuOf(HWND window);

bool IsSeparator(const MenuItem& item);
bool Selectable(const MenuItem& item);

}  // namespace user
