/*
 * Tests window creation and geometry, the pixel client area, titles, destruction, focus, rectangle
 * helpers, background erasing and the mapping from window styles to the host frame. Most tests
 * create the main window through support::CreateMainWindow and inspect seen, a record of procedure
 * calls in the order they happened, which IndexOf uses to compare when two messages arrived.
 * Pixels are written through LockClientArea and UnlockClientArea and read back with
 * platform_testing's ReadFramePixel, which uses frame coordinates that include the menu bar, and
 * ReadClientPixel, which uses client coordinates. user::FrameForStyles is checked as a plain
 * function from style, extended style and class style to a host::WindowFrame.
 */
#include <gtest/gtest.h>

#include "platform/user/client_area.h"
#include "platform/user/frame.h"
#include "tests/platform/user/support.h"

using support::seen;

namespace {

// Returns the index of the first record for that window and message, or seen.size() when there is
// none, so a missing message compares as later than any present one.
size_t IndexOf(HWND window, UINT message) {
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].window == window && seen[i].message == message) return i;
    }
    return seen.size();
}

TEST(Window, TheSizeRuleGivesA600By400ClientAreaBelowTheMenuBar) {
    // The caption and dialog frame measure zero, so the menu bar is the only thing between the
    // window's top edge and its client area.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 0);
    const int bar = GetSystemMetrics(SM_CYMENU);
    EXPECT_GT(bar, 0);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

    HWND main = support::CreateMainWindow();
    ASSERT_TRUE(IsWindow(main));
    // The size rule is asked before the window exists for the procedure.
    EXPECT_LT(IndexOf(main, WM_GETMINMAXINFO), IndexOf(main, WM_CREATE));
    RECT client{};
    ASSERT_TRUE(GetClientRect(main, &client));
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 400);
    ASSERT_NE(GetMenu(main), nullptr);

    ClientArea area{};
    // The lock fills in the width, height, pitch, origin and a pixel pointer. Rows are pitch
    // pixels apart, so the bottom-right pixel is at 399 * pitch + 599.
    ASSERT_TRUE(LockClientArea(main, &area));
    EXPECT_EQ(area.width, 600);
    EXPECT_EQ(area.height, 400);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(area.origin.x, origin.x);
    EXPECT_EQ(area.origin.y, origin.y);
    // Pixels written through the client area land below the menu bar and
    // nowhere else.
    area.pixels[0] = 0xFF0000;
    area.pixels[399 * area.pitch + 599] = 0x00FF00;
    RECT changed{0, 0, 600, 400};
    // The unlock reports the full 600 by 400 area as changed, and every read-back below comes
    // after it.
    UnlockClientArea(main, &changed);
    uint32_t pixel = 0;
    // Frame row bar is client row 0, so the red pixel shows at frame (0, bar), while the row above
    // it, still part of the menu bar, must not hold it.
    ASSERT_TRUE(platform_testing::ReadFramePixel(main, 0, bar, &pixel));
    EXPECT_EQ(pixel, 0xFF0000u);
    ASSERT_TRUE(platform_testing::ReadClientPixel(main, 599, 399, &pixel));
    EXPECT_EQ(pixel, 0x00FF00u);
    ASSERT_TRUE(platform_testing::ReadFramePixel(main, 0, bar - 1, &pixel));
    EXPECT_NE(pixel, 0xFF0000u);
    // Client x 600 is one past the 600-pixel width, so the read is refused.
    EXPECT_FALSE(platform_testing::ReadClientPixel(main, 600, 0, &pixel));

    // Screen coordinates: the window's position plus the menu bar.
    POINT p{5, 7};
    ClientToScreen(main, &p);
    EXPECT_EQ(p.x, origin.x + 5);
    EXPECT_EQ(p.y, origin.y + 7);
    EXPECT_TRUE(DisplayAvailable());
}

TEST(Window, ClientAreaOfHiddenOrUnknownWindowsIsRefused) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = support::RecordingProc;
    cls.lpszClassName = "Hidden";
    RegisterClassA(&cls);
    HWND hidden =
        CreateWindowExA(0, "HIDDEN", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    ClientArea area{};
    EXPECT_FALSE(LockClientArea(hidden, &area));
    // A handle value that no creation returned is refused as well.
    EXPECT_FALSE(LockClientArea(reinterpret_cast<HWND>(0x1234), &area));
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST(Window, TitleGoesToTheHost) {
    HWND main = support::CreateMainWindow();
    EXPECT_EQ(platform_testing::HostTitle(main), "Tumbla");
    ASSERT_TRUE(SetWindowTextA(main, "Tumbla - 120 points"));
    EXPECT_EQ(platform_testing::HostTitle(main), "Tumbla - 120 points");
    char text[8];
    // A buffer of 8 holds 7 characters plus the terminator, so the 19-character title is cut to
    // "Tumbla " and 7 is returned.
    EXPECT_EQ(GetWindowTextA(main, text, sizeof text), 7);
    EXPECT_STREQ(text, "Tumbla ");
    // The lookup by title finds the window under its new text.
    EXPECT_EQ(platform_testing::FindTopLevel("Tumbla - 120 points"), main);
}

TEST(Window, DestroyWindowSendsDestroyThenNcDestroyChildrenInside) {
    HWND main = support::CreateMainWindow();
    // The child of main uses the same class; for a child window the HMENU argument carries the
    // control id 5.
    HWND child = CreateWindowExA(0, "Tumbla", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    seen.clear();
    ASSERT_TRUE(DestroyWindow(main));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& s : seen) {
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            order.emplace_back(s.window, s.message);
    }
    // Destruction nests: the parent's WM_DESTROY comes first, the child is destroyed completely
    // inside it, and the parent's WM_NCDESTROY comes last.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {main, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {main, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(child));
    // A second destroy of the same handle fails, and the dead handle neither answers GetClientRect
    // nor appears among the top-level windows.
    EXPECT_FALSE(DestroyWindow(main));
    RECT r{};
    EXPECT_FALSE(GetClientRect(main, &r));
    for (HWND w : platform_testing::TopLevelWindows()) EXPECT_NE(w, main);
}

// Records every call into seen. On WM_DESTROY it also tries to destroy the window again and posts
// a quit with code 3, and it hands every message on to DefWindowProcA.
LRESULT CALLBACK QuitOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    support::seen.push_back(support::Seen{window, message, wParam, lParam});
    if (message == WM_DESTROY) {
        // The game destroys again from inside the destruction; that must do nothing.
        EXPECT_FALSE(DestroyWindow(window));
        PostQuitMessage(3);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Window, DestroyingIsReentrantAndQuitEndsTheLoop) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = QuitOnDestroy;
    cls.lpszClassName = "Quitting";
    RegisterClassA(&cls);
    HWND window = CreateWindowExA(0, "Quitting", "q", WS_SYSMENU, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    seen.clear();
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, window, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    DispatchMessageA(&msg);  // default processing destroys the window
    EXPECT_EQ(support::Count(window, WM_DESTROY), 1);
    EXPECT_EQ(support::Count(window, WM_NCDESTROY), 1);
    EXPECT_FALSE(IsWindow(window));
    // The quit posted during destruction outlives the window: the unfiltered read returns FALSE
    // with WM_QUIT and code 3 in wParam.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(Window, FocusMovesWithKillAndSetFocus) {
    HWND main = support::CreateMainWindow();
    // The main window holds focus as soon as it is created.
    EXPECT_EQ(GetFocus(), main);
    HWND child = CreateWindowExA(0, "Tumbla", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    seen.clear();
    // SetFocus returns the previously focused window and sends exactly two messages: WM_KILLFOCUS
    // to the old window, then WM_SETFOCUS to the new one.
    EXPECT_EQ(SetFocus(child), main);
    EXPECT_EQ(GetFocus(), child);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].window, main);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(seen[1].window, child);
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_SETFOCUS));
    // An unknown handle gives null and leaves the focus where it was.
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(0x99)), nullptr);
    EXPECT_EQ(GetFocus(), child);
}

TEST(Window, RectangleHelpers) {
    RECT r{};
    ASSERT_TRUE(SetRect(&r, 30, 40, 60, 80));
    // Shifting (30, 40, 60, 80) by -30 across and 10 down gives (0, 50, 30, 90).
    ASSERT_TRUE(OffsetRect(&r, -30, 10));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 90);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

// What each kind of top-level window asks of the window manager's frame.
// A window whose procedure has not drawn yet shows its class's brush: the
// main window's white, erased before its first paint; a class without a
// brush leaves the pixels alone.
TEST(Window, AShownWindowIsErasedWithItsClassBrushBeforeItPaints) {
    seen.clear();
    HWND main = support::CreateMainWindow();
    // In the recorded order, erasing comes before the first paint.
    EXPECT_LT(IndexOf(main, WM_ERASEBKGND), IndexOf(main, WM_PAINT));
    // A corner, the middle and the opposite corner must all show the white brush.
    for (const POINT& p : {POINT{0, 0}, POINT{300, 200}, POINT{599, 399}}) {
        uint32_t rgb = 0;
        ASSERT_TRUE(platform_testing::ReadClientPixel(main, p.x, p.y, &rgb));
        EXPECT_EQ(rgb, 0xFFFFFFu) << p.x << "," << p.y;
    }
    DestroyWindow(main);

    WNDCLASSA cls{};
    // The zeroed WNDCLASSA leaves hbrBackground null, so nothing erases this window's client area.
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "Brushless";
    RegisterClassA(&cls);
    HWND bare = CreateWindowExA(0, "Brushless", "bare", WS_SYSMENU, 10, 10, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    ShowWindow(bare, SW_SHOW);
    // Starting at 1 means a read that leaves rgb untouched cannot pass as 0.
    uint32_t rgb = 1;
    ASSERT_TRUE(platform_testing::ReadClientPixel(bare, 50, 50, &rgb));
    EXPECT_EQ(rgb, 0u);
    DestroyWindow(bare);
}

TEST(WindowFrame, FollowsTheStyles) {
    struct Case {
        const char* what;
        DWORD style;
        DWORD exStyle;
        UINT classStyle;
        bool caption, systemMenu, move, minimize, maximize, resize, close;
    };
    const DWORD box = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Each row gives the styles and the expected caption, system menu, move, minimize, maximize,
    // resize and close flags. The Yes/No box has the same window styles as the OK-only box, so its
    // CS_NOCLOSE class style alone removes close.
    const Case cases[] = {
        {"main window", WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX, 0, CS_HREDRAW | CS_VREDRAW,
         true, true, true, true, false, false, true},
        {"dialog template without system menu",
         WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT, WS_EX_DLGMODALFRAME, 0,
         true, false, true, false, false, false, false},
        {"dialog template with system menu", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         WS_EX_DLGMODALFRAME, 0, true, false, true, false, false, false, true},
        {"message box with Cancel or OK alone", box, WS_EX_DLGMODALFRAME, 0, true, false, true,
         false, false, false, true},
        {"Yes/No message box", box, WS_EX_DLGMODALFRAME, CS_NOCLOSE, true, false, true, false,
         false, false, false},
        {"pop-up with a caption and an icon", box, 0, 0, true, true, true, false, false, false,
         true},
        {"pop-up without caption", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, false, false,
         false, false, false, false, false},
        {"sizable window", WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME, 0, 0, true,
         true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        const host::WindowFrame f = user::FrameForStyles(c.style, c.exStyle, c.classStyle);
        // Every frame is hinted, whatever the styles.
        EXPECT_TRUE(f.hinted) << c.what;
        EXPECT_EQ(f.caption, c.caption) << c.what;
        EXPECT_EQ(f.systemMenu, c.systemMenu) << c.what;
        EXPECT_EQ(f.move, c.move) << c.what;
        EXPECT_EQ(f.minimize, c.minimize) << c.what;
        EXPECT_EQ(f.maximize, c.maximize) << c.what;
        EXPECT_EQ(f.resize, c.resize) << c.what;
        EXPECT_EQ(f.close, c.close) << c.what;
    }
    // A Yes/No box keeps its window menu without Close: a greyed close box.
    EXPECT_TRUE(user::FrameForStyles(box, WS_EX_DLGMODALFRAME, CS_NOCLOSE).windowMenu);
    // Without WS_SYSMENU the dialog gets no window menu at all.
    EXPECT_FALSE(user::FrameForStyles(WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_EX_DLGMODALFRAME, 0)
                     .windowMenu);
}

}  // namespace
