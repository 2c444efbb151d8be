// The thread's queue of posted messages, with what the host told about each
// key: posting, taking in order, and turning keys into characters.
#pragma once

#include "platform/winuser.h"

namespace user {

// Posts a message; `modifiers` are the host modifiers of a key message,
// `next` puts it ahead of everything waiting.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers = 0,
          bool next = false);
// Takes the first posted message GetMessageA's filters let through.
bool TakePosted(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Gives the text the host typed to the key press just taken; false when no
// key takes it and it is a character of its own.
bool TakeKeyText(char c);
// Hands out an input message addressed now, remembering a key's host
// modifiers and text for TranslateMessage.
void HandOutInput(MSG* msg, HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT pointer,
                  unsigned modifiers, char text);
// Drops posted messages for a window being destroyed.
void RemoveMessagesFor(HWND window);
// The host modifiers (Shift, Ctrl, Alt) held when a key message's key went
// down; 0 for other messages and keys no longer remembered.
unsigned KeyModifiers(const MSG& msg);
// The time stamp of a message made now: a counter, so messages keep order.
DWORD MessageTime();

}  // namespace user
