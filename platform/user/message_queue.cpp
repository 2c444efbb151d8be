/*
 * Keeps one queue of posted messages in file-level state, plus a record of the last key press
 * handed out, and turns key presses into WM_CHAR or WM_SYSCHAR. Post stamps each message with a
 * counter time and the host's last pointer position, then appends it or puts it first. TakePosted
 * removes the first entry that GetMessageA-style filters accept. Key presses, whether taken from
 * the queue or built straight from host input by HandOutInput, overwrite lastKey. TakeKeyText
 * fills in the host's text for that key, and TranslateMessage and KeyModifiers read it back by
 * matching the whole message.
 */
#include "platform/user/message_queue.h"

#include <vector>

#include "platform/host/host.h"
#include "platform/user/window.h"

namespace user {
namespace {

// A posted message plus the host modifiers it came with, which a MSG has no field for.
struct Queued {
    MSG msg;
    unsigned modifiers;  // keys only: modifiers held when the key went down
};

// The last key message handed out, so TranslateMessage knows its text.
struct LastKey {
    // The key-down message exactly as handed out; later calls compare against it with SameMessage.
    MSG msg;
    unsigned modifiers;
    // The host's text for the key, or 0 when none has been given yet.
    char text;
    // Set once TranslateMessage has handled this key, so later host text for it is swallowed by
    // TakeKeyText.
    bool translated;
    // Cleared when the key's window is destroyed; zero-initialized, so no key counts as remembered
    // before the first key-down.
    bool valid;
};

// Front is the next message to take; a message posted with `next` goes to index 0.
std::vector<Queued> queue;
LastKey lastKey{};

// The time field takes part in the match, and MessageTime never repeats, so two identical presses
// of the same key are still told apart.
bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam && a.time == b.time;
}

// The character a key makes on a US keyboard, for keys the host gave no
// text for (control combinations, injected keys).
char CharacterForKey(UINT vk, unsigned modifiers) {
    const bool shift = (modifiers & host::kShift) != 0;
    const bool control = (modifiers & host::kControl) != 0;
    // Ctrl+A gives 1, Ctrl+Z gives 26; without Ctrl, Shift picks the capital, so 'A' with Shift
    // gives 'A' and without it gives 'a'.
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<char>(vk - 'A' + 1);
        return static_cast<char>(shift ? vk : vk - 'A' + 'a');
    }
    // Ctrl with any key other than a letter makes no character.
    if (control) return 0;
    switch (vk) {
        case VK_ESCAPE:
            return 27;
        case VK_BACK:
            return 8;
        case VK_RETURN:
            return 13;
        case VK_TAB:
            return 9;
        case VK_SPACE:
            return ' ';
        default:
            break;
    }
    // With Shift the digit key indexes the shifted row, so '2' gives shifted[2], which is '@'.
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char>(vk);
    }
    // Keys 0x60 to 0x69 give the digits '0' to '9', whatever the Shift state.
    if (vk >= 0x60 && vk <= 0x69) return static_cast<char>('0' + vk - 0x60);
    struct Oem {
        UINT vk;
        char plain;
        char shifted;
    };
    static const Oem oem[] = {
        {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
        {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
        {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0x6A, '*', '*'},
        {0x6B, '+', '+'},  {0x6D, '-', '-'}, {0x6E, '.', '.'},  {0x6F, '/', '/'}};
    // A key that is not in the table makes no character, and TranslateMessage posts nothing for
    // it.
    for (const Oem& o : oem) {
        if (o.vk == vk) return shift ? o.shifted : o.plain;
    }
    return 0;
}

// WM_QUIT passes every filter. A window filter also accepts that window's descendants, and a range
// of 0 to 0 accepts every message.
bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg.message == WM_QUIT) return true;
    if (window && !IsWithin(msg.hwnd, window)) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

}  // namespace

// The first stamp is 1, and every call after that gives a larger stamp.
DWORD MessageTime() {
    static DWORD counter = 0;
    return ++counter;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers, bool next) {
    // Room for 256 messages is reserved on the first post, so early posts do not reallocate.
    if (queue.capacity() == 0) queue.reserve(256);
    Queued q{};
    q.msg.hwnd = window;
    q.msg.message = message;
    q.msg.wParam = wParam;
    q.msg.lParam = lParam;
    q.msg.time = MessageTime();
    int x = 0, y = 0;
    // The stamp is the pointer position the host last reported, not the position at the time the
    // message is taken.
    host::LastPointerPosition(&x, &y);
    q.msg.pt = POINT{x, y};
    q.modifiers = modifiers;
    if (next) {
        queue.insert(queue.begin(), q);
    } else {
        queue.push_back(q);
    }
}

// Scans from the front, so the oldest message the filters accept is taken even if earlier ones are
// skipped.
bool TakePosted(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!Matches(queue[i].msg, window, filterMin, filterMax)) continue;
        // The entry is copied before erase, because erase would invalidate queue[i].
        const Queued taken = queue[i];
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        *msg = taken.msg;
        if (taken.msg.message == WM_KEYDOWN || taken.msg.message == WM_SYSKEYDOWN) {
            // A key taken from the queue starts with no text; TakeKeyText can supply it
            // afterwards.
            lastKey = LastKey{taken.msg, taken.modifiers, 0, false, true};
        }
        return true;
    }
    return false;
}

bool TakeKeyText(char c) {
    // Only the first piece of text after a key-down is kept; one that arrives after translation is
    // consumed but dropped.
    if (lastKey.valid && !lastKey.translated && lastKey.text == 0) {
        lastKey.text = c;
        return true;
    }
    return lastKey.valid && lastKey.translated;
}

void HandOutInput(MSG* msg, HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT pointer,
                  unsigned modifiers, char text) {
    *msg = MSG{};
    msg->hwnd = window;
    msg->message = message;
    msg->wParam = wParam;
    msg->lParam = lParam;
    msg->time = MessageTime();
    msg->pt = pointer;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        // A key built from host input brings its text with it, so TakeKeyText has nothing to add
        // unless `text` was 0.
        lastKey = LastKey{*msg, modifiers, text, false, true};
    }
}

void RemoveMessagesFor(HWND window) {
    // Walks backward, so erasing an entry does not shift indices that are still to be visited.
    for (size_t i = queue.size(); i-- > 0;) {
        if (queue[i].msg.hwnd == window)
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Forgets the remembered key too, so TranslateMessage and KeyModifiers no longer match a
    // message for the dead window.
    if (lastKey.msg.hwnd == window) lastKey.valid = false;
}

unsigned KeyModifiers(const MSG& msg) {
    // Any message other than the remembered key-down, including a copy with a changed field, gets
    // 0.
    if (!lastKey.valid || !SameMessage(lastKey.msg, msg)) return 0;
    return lastKey.modifiers;
}

}  // namespace user

using user::Lookup;

BOOL WINAPI TranslateMessage(const MSG* msg) {
    // Only key-down messages can make characters; key-ups and everything else return FALSE.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    unsigned modifiers = 0;
    char text = 0;
    // Modifiers and text are known only for the key handed out last; any other key-down is
    // translated with no modifiers and no text.
    if (user::lastKey.valid && user::SameMessage(user::lastKey.msg, *msg)) {
        modifiers = user::lastKey.modifiers;
        text = user::lastKey.text;
        user::lastKey.translated = true;
    }
    const bool control = (modifiers & host::kControl) != 0;
    // AltGr makes only what the layout types with it.
    if ((modifiers & host::kAltGr) && !text) return FALSE;
    // Ctrl overrides host text, so Ctrl+C becomes character 3 through CharacterForKey instead of
    // 'c'.
    char c =
        text && !control ? text : user::CharacterForKey(static_cast<UINT>(msg->wParam), modifiers);
    // FALSE tells the caller that nothing was posted.
    if (c == 0) return FALSE;
    // The character is the very next message, ahead of keys typed later.
    user::Post(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR,
               static_cast<unsigned char>(c), msg->lParam, 0, true);
    // The cast through unsigned char keeps characters above 127 from turning into large negative
    // wParam values.
    return TRUE;
}

// A null window posts a message that belongs to no window; a non-null one must be a known window.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !Lookup(window)) return FALSE;
    user::Post(window, message, wParam, lParam);
    return TRUE;
}

// The exit code goes in wParam, and WM_QUIT passes every filter in TakePosted.
void WINAPI PostQuitMessage(int exitCode) {
    user::Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}
