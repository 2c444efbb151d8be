/*
 * Exercises the menu bar of the main window created by support::CreateMainWindow through Win32
 * calls and the platform_testing input helpers: check-mark state, mouse and keyboard selection,
 * and the pixels the drop-down draws. Tests that need input while a menu is open register an idle
 * callback whose step argument orders the actions, then run their own GetMessageA loop until that
 * callback posts WM_QUIT. The shared support::seen log records delivered messages; each test
 * clears it just before the part it checks, and Commands reads the WM_COMMAND ids back out of it.
 */
#include <gtest/gtest.h>

#include "tests/platform/user/support.h"

using support::seen;
namespace pt = platform_testing;

namespace {

// Collects, in delivery order, the command ids the log holds for this window; a menu choice
// carries lParam 0, so any other lParam fails the test.
std::vector<WPARAM> Commands(HWND window) {
    std::vector<WPARAM> ids;
    for (const auto& s : seen) {
        if (s.window == window && s.message == WM_COMMAND) {
            EXPECT_EQ(s.lParam, 0);
            ids.push_back(s.wParam);
        }
    }
    return ids;
}

TEST(Menu, CheckMenuItemReturnsThePreviousState) {
    HWND main = support::CreateMainWindow();
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, nullptr);
    // CheckMenuItem returns the state the item had before the call, so checking twice returns
    // MF_UNCHECKED first and MF_CHECKED second.
    EXPECT_EQ(CheckMenuItem(menu, 40008, MF_BYCOMMAND | MF_CHECKED),
              static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 40008, MF_BYCOMMAND | MF_CHECKED),
              static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 40008, MF_BYCOMMAND | MF_UNCHECKED),
              static_cast<DWORD>(MF_CHECKED));
    // An unknown command id or a handle that is not a menu gives -1 rather than a state.
    EXPECT_EQ(CheckMenuItem(menu, 12345, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(reinterpret_cast<HMENU>(0x42), 40008, MF_CHECKED),
              static_cast<DWORD>(-1));
}

TEST(Menu, AMouseChoicePostsTheCommandAndRepaintsTheBoard) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    // The board: a colour the drop-down is not.
    RECT client{};
    GetClientRect(main, &client);
    // under is sampled before the menu opens and after once it has closed; equal values show the
    // drop-down's pixels were repainted away.
    uint32_t under = 0, after = 0;
    int highlighted = 0, face = 0;
    bool sawOpen = false;
    // Step 0 opens the title, step 1 moves the pointer onto the item, step 2 samples the highlight
    // and clicks, and any later step ends the loop.
    support::OnIdle([&](int step) {
        if (step == 0) {
            ASSERT_TRUE(pt::ClickMenuTitle(main, "Game"));
            return;
        }
        POINT item{};
        // Item positions are only asked for after the title has been clicked, because the
        // drop-down is not laid out before that.
        ASSERT_TRUE(pt::MenuItemScreenPoint(main, 40003, &item));
        if (step == 1) {
            sawOpen = pt::MenuOpen();
            pt::MovePointerScreen(item.x, item.y);
            return;
        }
        if (step == 2) {
            POINT origin{0, 0};
            ClientToScreen(main, &origin);
            // The row through the item's middle, around the pointer: the
            // highlight, with the item's text on it.
            for (int dx = -10; dx <= 10; ++dx) {
                uint32_t rgb = 0;
                pt::ReadClientPixel(main, item.x - origin.x + dx, item.y - origin.y, &rgb);
                // 21 pixels are sampled; at least 8 must match the highlight value, and none may
                // match the face value, which would mean the item was not highlighted.
                if (rgb == 0x000080u) ++highlighted;
                if (rgb == 0xC0C0C0u) ++face;
            }
            ASSERT_TRUE(pt::ClickScreen(item.x, item.y));
            return;
        }
        PostQuitMessage(0);
    });
    pt::ReadClientPixel(main, 20, 10, &under);
    // Cleared here so the command and paint counts cover only this session of clicking.
    seen.clear();
    MSG msg;
    while (GetMessageA(&msg, main, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    support::ClearIdle();
    pt::ReadClientPixel(main, 20, 10, &after);
    EXPECT_TRUE(sawOpen);
    EXPECT_GE(highlighted, 8) << "the item under the pointer is highlighted";
    EXPECT_EQ(face, 0);
    EXPECT_EQ(after, under) << "the drop-down's pixels are gone";
    EXPECT_EQ(Commands(main), std::vector<WPARAM>{40003});
    EXPECT_GE(support::Count(main, WM_PAINT), 1);
    EXPECT_FALSE(pt::MenuOpen());
}

TEST(Menu, ChooseMenuItemDrivesTheWholeClickSequence) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    seen.clear();
    ASSERT_TRUE(pt::ChooseMenuItem(main, 40002));
    support::PumpUntilIdle();
    EXPECT_EQ(Commands(main), std::vector<WPARAM>{40002});
}

struct KeyStep {
    UINT vk;
    unsigned modifiers;
};

// Each case gets a fresh window that is destroyed afterwards, so a menu left open or a check mark
// set by one key sequence cannot affect the next; every sequence must also end with the menu
// closed.
std::vector<WPARAM> RunKeys(const std::vector<KeyStep>& keys) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    seen.clear();
    for (const KeyStep& k : keys) pt::PressKey(k.vk, k.modifiers);
    support::PumpUntilIdle();
    EXPECT_FALSE(pt::MenuOpen());
    std::vector<WPARAM> ids = Commands(main);
    DestroyWindow(main);
    return ids;
}

TEST(Menu, TheKeyboardReachesEveryCommand) {
    struct Case {
        const char* name;
        std::vector<KeyStep> keys;
        std::vector<WPARAM> expected;
    };
    // An empty expectation means the sequence must post no command at all, for instance when Esc
    // twice backs out of the drop-down and then the bar, or when the second F10 or Alt press
    // closes the bar again.
    const Case cases[] = {
        {"Alt+G then N", {{'G', pt::kAlt}, {'N', 0}}, {40003}},
        {"Alt+G then Alt+X", {{'G', pt::kAlt}, {'X', pt::kAlt}}, {40004}},
        {"F10, Down, Down, Enter",
         {{VK_F10, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
         {40008}},
        {"F10, Right, Enter, Up, Enter",
         {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}, {VK_UP, 0}, {VK_RETURN, 0}},
         {40001}},
        {"Alt+H then Left, Enter", {{'H', pt::kAlt}, {VK_LEFT, 0}, {VK_RETURN, 0}}, {40003}},
        {"Alt+G then Esc, Esc", {{'G', pt::kAlt}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, {}},
        {"F10 then F10", {{VK_F10, 0}, {VK_F10, 0}}, {}},
        {"Alt+Z opens nothing", {{'Z', pt::kAlt}, {VK_RETURN, 0}}, {}},
        {"Alt alone, Down, Down, Enter",
         {{VK_MENU, pt::kAlt}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
         {40008}},
        {"Alt alone then G, N", {{VK_MENU, pt::kAlt}, {'G', 0}, {'N', 0}}, {40003}},
        {"Alt alone twice", {{VK_MENU, pt::kAlt}, {VK_MENU, pt::kAlt}, {VK_RETURN, 0}}, {}},
        {"AltGr alone opens nothing", {{VK_MENU, pt::kAltGr}, {VK_DOWN, 0}, {VK_RETURN, 0}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunKeys(c.keys), c.expected) << c.name;
    }
}

TEST(Menu, ACheckedItemShowsItsMark) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    auto darkInCheckColumn = [&] {
        int title = 0;
        POINT item{};
        // Every sample is taken in the check column to the left of item 40008's text: 18 columns
        // from x 3 and 13 rows centred on the item, 234 pixels in all.
        pt::MenuItemScreenPoint(main, 40008, &item);
        (void)title;
        int wx = 0, wy = 0;
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        (void)wx;
        (void)wy;
        int dark = 0;
        for (int x = 0; x < 18; ++x) {
            for (int y = -6; y <= 6; ++y) {
                uint32_t p = 0;
                // Framebuffer coordinates: the client origin is below the bar.
                if (pt::ReadFramePixel(main, 3 + x,
                                       item.y - origin.y + GetSystemMetrics(SM_CYMENU) + y, &p) &&
                    p == 0) {
                    ++dark;
                }
            }
        }
        return dark;
    };
    int unchecked = -1, checked = -1;
    support::OnIdle([&](int step) {
        if (step == 0) {
            pt::PressKey('G', pt::kAlt);
        } else if (step == 1) {
            // Read while the drop-down opened at step 0 is showing; the two Esc presses then close
            // the drop-down and leave the bar.
            unchecked = darkInCheckColumn();
            pt::PressKey(VK_ESCAPE);
            pt::PressKey(VK_ESCAPE);
        } else if (step == 2) {
            // The item is checked while the menu is closed, so the reopened drop-down at step 3
            // must draw the new state; MF_BYCOMMAND is 0 and so is implied.
            CheckMenuItem(GetMenu(main), 40008, MF_CHECKED);
            pt::PressKey('G', pt::kAlt);
        } else if (step == 3) {
            checked = darkInCheckColumn();
            pt::PressKey(VK_ESCAPE);
            pt::PressKey(VK_ESCAPE);
        } else {
            PostQuitMessage(0);
        }
    });
    MSG msg;
    while (GetMessageA(&msg, main, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    support::ClearIdle();
    EXPECT_EQ(unchecked, 0);
    // More than 5 dark pixels counts as a drawn mark, while the unchecked item must draw none.
    EXPECT_GT(checked, 5);
}

}  // namespace
