// The menu loop: a modal loop of its own that runs a window's menu bar from
// the mouse and the keyboard until an item is chosen or the menu is left.
#pragma once

#include "platform/winuser.h"

namespace user {

// Runs the menu until an item is chosen (WM_COMMAND is then posted) or the
// menu is left. `title` is the title to start on; `keyboard` starts with the
// bar highlighted only (F10) unless `openDropDown`.
void TrackMenuBar(HWND window, int title, bool keyboard, bool openDropDown);

}  // namespace user
