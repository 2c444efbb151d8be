// What a top-level window's styles ask of the frame the window manager draws
// around it: title bar, window menu, the buttons and what the user may do.
#pragma once

#include "platform/host/host.h"
#include "platform/winuser.h"

namespace user {

host::WindowFrame FrameForStyles(DWORD style, DWORD exStyle, UINT classStyle);

}  // namespace user
