// The thread's input queue: keys, characters and mouse input wait here as the
// host reported them, in order, and become window messages only when a
// message loop takes them, addressed to the window that should get them then.
#pragma once

#include "platform/host/host.h"
#include "platform/winuser.h"

namespace user {

// Appends a key, text or mouse event of the host.
void QueueInput(const host::Event& event);
// Takes the first waiting input that reaches a window the filters let
// through: keys and characters go to the focus window of this moment, mouse
// input to the window under it now. Input for a disabled window (or a child
// of one) is dropped on the way; a button pressed on one activates its modal
// box. Input addressed to a window the filter excludes keeps waiting.
bool TakeInput(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// True when the Alt key was just pressed and released with nothing between,
// which puts the menu bar in keyboard mode.
bool AltReleasedAlone();

}  // namespace user
