/*
 * Tests how posted messages and host events injected through platform_testing reach window
 * procedures, and in what order, through GetMessageA and the support pump. Each test creates its
 * windows, drains their startup messages with PumpUntilIdle, and then injects host events: expose,
 * focus changes, clicks, keys, close and quit requests. It then checks the MSG records that come
 * back, their order, or the per-window counts that support::Count reports. Some tests call
 * GetMessageA directly instead of pumping, so the order in which the queue hands out messages is
 * observed one message at a time.
 */
#include <gtest/gtest.h>

#include "tests/platform/user/support.h"

using support::seen;
namespace pt = platform_testing;

namespace {

// Scans linearly and returns true at the first MSG matching both the window and the message. An
// empty list gives false.
bool Has(const std::vector<MSG>& got, HWND window, UINT message) {
    for (const MSG& m : got) {
        if (m.hwnd == window && m.message == message) return true;
    }
    return false;
}

TEST(Messages, TheWindowFilterTakesOnlyThatWindowsMessages) {
    HWND a = support::CreatePlainWindow("a");
    HWND b = support::CreatePlainWindow("b");
    // Drains the creation messages so that only the two posts below are waiting.
    support::PumpUntilIdle();
    // b's message is posted first, so the window-filtered GetMessageA below has to pass over it to
    // reach a's message, and it must still be there for the unfiltered call afterwards.
    PostMessageA(b, WM_USER, 2, 0);
    PostMessageA(a, WM_USER, 1, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, a, 0, 0));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(msg.wParam, 1u);
    // A null window filter takes any window's message; b's is the one the filtered read left
    // queued.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_EQ(msg.wParam, 2u);
}

TEST(Messages, PaintComesOnExposeAfterEverythingElse) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    // The expose is reported before the post, yet the paint is expected last, because paint is
    // produced only once nothing else is waiting.
    pt::Expose(main);
    PostMessageA(main, WM_USER, 0, 0);
    // The pump returns what it handled for main: exactly the post, then the paint.
    auto got = support::PumpUntilIdle(main);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_PAINT));
    // Default processing marked it painted: no second paint.
    EXPECT_TRUE(support::PumpUntilIdle(main).empty());
}

TEST(Messages, HostFocusChangesBecomeFocusMessages) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    // Clearing seen drops creation traffic, so the counts below cover only the focus changes.
    seen.clear();
    pt::FocusLost(main);
    support::PumpUntilIdle();
    // Losing host focus leaves no focused window at all, rather than keeping the last one.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(support::Count(main, WM_KILLFOCUS), 1);
    pt::FocusGained(main);
    support::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), main);
    EXPECT_EQ(support::Count(main, WM_SETFOCUS), 1);
}

TEST(Messages, ClicksCarryClientCoordinatesAndTheCursorFollows) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    // Coordinates are client-relative, and lParam packs x in the low word and y in the high word,
    // so 123 and 45 must come back unchanged.
    pt::ClickClient(main, 123, 45);
    auto got = support::PumpUntilIdle(main);
    const MSG* down = nullptr;
    for (const MSG& m : got) {
        if (m.message == WM_LBUTTONDOWN) down = &m;
    }
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(LOWORD(down->lParam), 123);
    EXPECT_EQ(HIWORD(down->lParam), 45);
    EXPECT_TRUE(Has(got, main, WM_LBUTTONUP));
    POINT cursor{};
    GetCursorPos(&cursor);
    POINT expected{123, 45};
    // The cursor is moved to the click, so its screen position equals the client point converted
    // by ClientToScreen.
    ClientToScreen(main, &expected);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);

    // A click on the menu bar's empty part is not a client click.
    RECT client{};
    GetClientRect(main, &client);
    pt::ClickClient(main, 590, -5);
    got = support::PumpUntilIdle(main);
    EXPECT_FALSE(Has(got, main, WM_LBUTTONDOWN));
}

TEST(Messages, TranslateMessageMakesTheCharactersTheGameReads) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    struct Case {
        UINT vk;
        unsigned modifiers;
        const char* text;  // what the host's text input reports, if anything
        WPARAM expected;
    };
    // Each case presses and releases one key, optionally with host text, and expects exactly one
    // WM_CHAR. Without text the character comes from the key and modifiers: Control with 'Q' gives
    // 0x51 & 0x1F = 17, and Escape, Return, Backspace and Tab give 27, 13, 8 and 9. A byte above
    // 127 from AltGr comes through as its own value, not sign-extended.
    const Case cases[] = {
        {'A', 0, "a", 'a'},
        {'A', pt::kShift, "A", 'A'},
        {'A', 0, nullptr, 'a'},
        {'Q', pt::kShift, nullptr, 'Q'},
        {VK_ESCAPE, 0, nullptr, 27},
        {'Q', pt::kControl, nullptr, 17},
        {VK_RETURN, 0, nullptr, 13},
        {VK_BACK, 0, nullptr, 8},
        {VK_TAB, 0, nullptr, 9},
        {'7', 0, "7", '7'},
        {0xBF, pt::kShift, nullptr, '?'},
        // AltGr (the layout's third level) types characters, in Latin-1.
        {'Q', pt::kAltGr, "@", '@'},
        {'M', pt::kAltGr, "\xB5", 0xB5},
    };
    for (const Case& c : cases) {
        pt::KeyDown(c.vk, c.modifiers, c.text);
        pt::KeyUp(c.vk, c.modifiers);
        // Each case pumps its own messages, so one key's character cannot spill into the next
        // case's count.
        auto got = support::PumpUntilIdle(main);
        std::vector<WPARAM> chars;
        bool keyDown = false;
        for (const MSG& m : got) {
            if (m.message == WM_CHAR) chars.push_back(m.wParam);
            if (m.message == WM_KEYDOWN && m.wParam == c.vk) keyDown = true;
        }
        EXPECT_TRUE(keyDown) << c.vk;
        // This is an ASSERT so that a case producing no character stops before chars[0] is read.
        ASSERT_EQ(chars.size(), 1u) << "key " << c.vk << " modifiers " << c.modifiers;
        EXPECT_EQ(chars[0], c.expected) << "key " << c.vk << " modifiers " << c.modifiers;
    }
}

TEST(Messages, AltKeysAreSystemKeysAndAltF4Closes) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    seen.clear();
    // With Alt held, F4 arrives as WM_SYSKEYDOWN rather than WM_KEYDOWN, and its default
    // processing ends in WM_CLOSE, which destroys the window.
    pt::PressKey(VK_F4, pt::kAlt);
    auto got = support::PumpUntilIdle();
    EXPECT_TRUE(Has(got, main, WM_SYSKEYDOWN));
    EXPECT_FALSE(Has(got, main, WM_KEYDOWN));
    EXPECT_EQ(support::Count(main, WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(main));
}

// Posted messages come before input, input before paint, whenever the host
// reported the input.
TEST(Messages, PostedMessagesComeBeforeInputAndInputBeforePaint) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    pt::SetIdleHook(nullptr);
    // The key, the expose and the post are injected in that order, yet the post is expected out
    // first.
    pt::KeyDown('A', 0, "a");
    pt::Expose(main);
    PostMessageA(main, WM_USER, 1, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, main, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    // The key has been read from the host by now, and still waits behind a
    // message posted after it was read.
    PostMessageA(main, WM_USER, 2, 0);
    std::vector<UINT> order;
    // Three reads give the second post, the key and then the paint. Only WM_KEYDOWN is expected
    // for the key, with no WM_CHAR, because nothing here calls TranslateMessage.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessageA(&msg, main, 0, 0));
        order.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT}));
}

TEST(Messages, TheCloseButtonReachesTheProcedureAsWmClose) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    seen.clear();
    pt::RequestClose(main);
    support::PumpUntilIdle();
    EXPECT_EQ(support::Count(main, WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(main));
}

TEST(Messages, ADisabledWindowGetsPaintButNoInput) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    // EnableWindow returns whether the window was disabled before the call: FALSE here because
    // main started enabled, and TRUE at the later call because it was disabled by then.
    EXPECT_FALSE(EnableWindow(main, FALSE));
    EXPECT_FALSE(IsWindowEnabled(main));
    seen.clear();
    pt::ClickClient(main, 10, 10);
    pt::PressKey('Q');
    pt::RequestClose(main);
    // A click, a key, a close request and an expose all target the disabled window; only the
    // expose may become a message.
    pt::Expose(main);
    support::PumpUntilIdle();
    EXPECT_EQ(support::Count(main, WM_PAINT), 1);
    EXPECT_EQ(support::Count(main, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(support::Count(main, WM_KEYDOWN), 0);
    EXPECT_EQ(support::Count(main, WM_CHAR), 0);
    EXPECT_EQ(support::Count(main, WM_CLOSE), 0);
    EXPECT_TRUE(EnableWindow(main, TRUE));
    // After re-enabling, the same click is delivered, so the earlier drop came from the disabled
    // state alone.
    pt::ClickClient(main, 10, 10);
    support::PumpUntilIdle();
    EXPECT_EQ(support::Count(main, WM_LBUTTONDOWN), 1);
}

TEST(Messages, TheSessionsQuitRequestEndsTheMainLoop) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    pt::RequestQuit();
    MSG msg;
    // WM_QUIT comes out even through a window filter, and GetMessageA returns FALSE for it, which
    // ends a loop of the form while (GetMessageA(...)).
    EXPECT_FALSE(GetMessageA(&msg, main, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST(Messages, UpdateWindowPaintsAtOnceOnlyWhenNeeded) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    seen.clear();
    UpdateWindow(main);
    // With nothing invalid, UpdateWindow sends no paint.
    EXPECT_EQ(support::Count(main, WM_PAINT), 0);
    pt::Expose(main);
    pt::SetIdleHook(nullptr);
    // Expose is seen once the loop pumps; UpdateWindow then paints synchronously.
    PostMessageA(main, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, main, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    UpdateWindow(main);
    // The count is read right after the call, with no pumping, so the paint must have been sent
    // synchronously.
    EXPECT_EQ(support::Count(main, WM_PAINT), 1);
}

}  // namespace
