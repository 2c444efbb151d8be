// The few things SDL does not give us on X11, kept apart because Xlib's
// macros clash with ordinary names.
#pragma once

#include <string>

#include "platform/host/host.h"

struct SDL_Window;

namespace host {

// False when the window is not on X11 or the query failed.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y);
// Tells the window manager what kind of window this is (a dialog or not),
// whose it is and what its frame offers; call before showing it. `owner`
// may be null.
void SetX11Frame(SDL_Window* window, const WindowOptions& options, SDL_Window* owner);
// Keeps the program alive through X errors about windows that are already
// gone: a request can race a window's destruction (a key released over a
// message box that has just closed), and Xlib's default handler would end
// the program for it. Other errors still go to the handler before ours.
void IgnoreX11ErrorsForGoneWindows();
// True when the keyboard layout has no plain right Alt: that key is then
// AltGr, which types the characters of the keys' third level.
bool X11RightAltIsAltGr(SDL_Window* window);
// The value of the Xft.dpi resource of the display SDL talks to, as the
// desktop set it; empty when there is none or no X11 display.
std::string X11DpiResource();

}  // namespace host
