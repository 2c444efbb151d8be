// The predefined control classes (BUTTON, EDIT, STATIC, LISTBOX), registered
// on first use, by name and by the atoms dialog templates use for them.
#pragma once

#include <cstdint>

#include "platform/winuser.h"

namespace user {

// Registers the four classes once; false when registration failed.
bool RegisterControlClasses();
// The class name for a template's class atom (0x80 BUTTON, 0x81 EDIT,
// 0x82 STATIC, 0x83 LISTBOX), or null for atoms we do not have.
const char* ControlClassForAtom(uint16_t atom);

// Window procedures of the classes, for registration.
LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace user
