/*
 * Tests MessageBoxA against the main window from support::CreateMainWindow, answering each box
 * from inside its own modal loop. MessageBoxA does not return until answered, so every test
 * registers an idle callback first; step 0 runs once the box is up and either reads its state or
 * gives an answer through Give. The tests then check the returned id and that the owner was
 * disabled while the box was up, gets its focus back afterwards and receives none of the input
 * aimed at the box, using the shared support::seen log. The last test runs in a child process with
 * the display settings removed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/user/support.h"

using support::seen;
namespace pt = platform_testing;

namespace {

// Each value is one way of answering a box; Give turns it into the matching keys, button click or
// close request.
enum class Answer {
    Enter,
    Escape,
    Y,
    N,
    AltY,
    AltN,
    TabEnter,
    Space,
    ClickYes,
    ClickNo,
    ClickOk,
    ClickCancel,
    Close
};

void Give(Answer answer) {
    switch (answer) {
        case Answer::Enter:
            pt::PressKey(VK_RETURN);
            break;
        case Answer::Escape:
            pt::PressKey(VK_ESCAPE);
            break;
        case Answer::Y:
            pt::PressKey('Y');
            break;
        case Answer::N:
            pt::PressKey('N');
            break;
        case Answer::AltY:
            pt::PressKey('Y', pt::kAlt);
            break;
        case Answer::AltN:
            pt::PressKey('N', pt::kAlt);
            break;
        case Answer::TabEnter:
            // Tab moves focus from the default button to the next one before Enter presses it, so
            // on a Yes/No box this answers No.
            pt::PressKey(VK_TAB);
            pt::PressKey(VK_RETURN);
            break;
        case Answer::Space:
            pt::PressKey(VK_SPACE);
            break;
        case Answer::ClickYes:
            EXPECT_TRUE(pt::ClickMessageBoxButton(IDYES));
            break;
        case Answer::ClickNo:
            EXPECT_TRUE(pt::ClickMessageBoxButton(IDNO));
            break;
        case Answer::ClickOk:
            EXPECT_TRUE(pt::ClickMessageBoxButton(IDOK));
            break;
        case Answer::ClickCancel:
            EXPECT_TRUE(pt::ClickMessageBoxButton(IDCANCEL));
            break;
        case Answer::Close:
            // Sent to whichever modal window is active at that moment, which is the box itself
            // while step 0 runs.
            pt::RequestClose(pt::ActiveModalWindow());
            break;
    }
}

// Esc and the window manager's close request answer Cancel where there is
// one and OK when it is alone; a Yes/No box can only be answered Yes or No.
TEST(MessageBox, EveryKeyAndButtonGivesItsAnswer) {
    // kIgnored only marks cases that must leave the box open; MessageBoxA itself is not expected
    // to return 0 in them.
    constexpr int kIgnored = 0;  // the box stays open; Enter then answers the default
    struct Case {
        UINT type;
        Answer answer;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, Answer::Enter, IDYES},
        {MB_YESNO | MB_ICONQUESTION, Answer::Escape, kIgnored},
        {MB_YESNO | MB_ICONQUESTION, Answer::Close, kIgnored},
        {MB_YESNO | MB_ICONQUESTION, Answer::Y, IDYES},
        {MB_YESNO | MB_ICONQUESTION, Answer::N, IDNO},
        {MB_YESNO | MB_ICONQUESTION, Answer::AltY, IDYES},
        {MB_YESNO | MB_ICONQUESTION, Answer::AltN, IDNO},
        {MB_YESNO | MB_ICONQUESTION, Answer::TabEnter, IDNO},
        {MB_YESNO | MB_ICONQUESTION, Answer::Space, IDYES},
        {MB_YESNO | MB_ICONQUESTION, Answer::ClickYes, IDYES},
        {MB_YESNO | MB_ICONQUESTION, Answer::ClickNo, IDNO},
        {MB_OK, Answer::Enter, IDOK},
        {MB_OK, Answer::Escape, IDOK},
        {MB_OK, Answer::ClickOk, IDOK},
        {MB_OK, Answer::Close, IDOK},
        {MB_OKCANCEL, Answer::Enter, IDOK},
        {MB_OKCANCEL, Answer::Escape, IDCANCEL},
        {MB_OKCANCEL, Answer::Close, IDCANCEL},
        {MB_OKCANCEL, Answer::ClickCancel, IDCANCEL},
        {MB_YESNOCANCEL, Answer::N, IDNO},
        {MB_YESNOCANCEL, Answer::Escape, IDCANCEL},
        {MB_YESNOCANCEL, Answer::Close, IDCANCEL},
        {MB_YESNOCANCEL, Answer::ClickCancel, IDCANCEL},
    };
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    for (const Case& c : cases) {
        HWND box = nullptr;
        bool ownerDisabled = false;
        bool stayedOpen = false;
        // Step 0 records the box and whether the owner is disabled, then answers; step 1 only runs
        // for ignored answers, checks the same box is still open, and ends it with Enter, which
        // gives IDYES.
        support::OnIdle([&](int step) {
            if (step == 0) {
                box = pt::ActiveModalWindow();
                ownerDisabled = !IsWindowEnabled(main);
                Give(c.answer);
            } else if (step == 1 && c.expected == kIgnored) {
                stayedOpen = pt::ActiveModalWindow() == box && IsWindow(box);
                pt::PressKey(VK_RETURN);
            }
        });
        // Cleared per case so the message counts below cover one box only.
        seen.clear();
        const int result = MessageBoxA(main, "Quit ?", "Tumbla", c.type);
        support::ClearIdle();
        EXPECT_EQ(result, c.expected == kIgnored ? IDYES : c.expected)
            << "type " << c.type << " answer " << static_cast<int>(c.answer);
        if (c.expected == kIgnored) {
            EXPECT_TRUE(stayedOpen) << static_cast<int>(c.answer);
        }
        EXPECT_NE(box, nullptr);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_FALSE(IsWindow(box));
        EXPECT_TRUE(IsWindowEnabled(main));
        // Focus must return to the owner, not stay with the destroyed box.
        EXPECT_EQ(GetFocus(), main);
        EXPECT_GE(support::Count(main, WM_SETFOCUS), 1)
            << "the owner is told it has the focus back";
        // Clicks and keys meant for the box must never be delivered to the owner.
        EXPECT_EQ(support::Count(main, WM_LBUTTONDOWN), 0);
        EXPECT_EQ(support::Count(main, WM_KEYDOWN), 0);
        EXPECT_EQ(pt::ActiveModalWindow(), nullptr);
    }
    // Nothing meant for the box leaks to the owner afterwards.
    seen.clear();
    // A further pump catches input the box left queued, such as WM_CHAR from its keys, being
    // delivered to the owner late.
    support::PumpUntilIdle();
    EXPECT_EQ(support::Count(main, WM_CHAR), 0);
    EXPECT_EQ(support::Count(main, WM_KEYDOWN), 0);
}

TEST(MessageBox, TheOwnerKeepsPaintingAndLosesItsInputMeanwhile) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    std::string caption;
    uint32_t face = 0, icon = 0;
    support::OnIdle([&](int step) {
        HWND box = pt::ActiveModalWindow();
        if (step == 0) {
            caption = pt::HostTitle(box);
            // Samples the box's face at its client corner and the icon's interior, and reads the
            // caption from its host window, while the box is up.
            pt::ReadClientPixel(box, 2, 2, &face);
            // The question mark's bubble is white around its middle.
            pt::ReadClientPixel(box, 12 + 4, 12 + 14, &icon);
            // The exposure must still reach the owner as WM_PAINT while the box is modal, but the
            // click and the key sent straight at the owner must be swallowed.
            pt::Expose(main);
            pt::ClickClient(main, 50, 50);
            pt::PressKey('Q', 0, main);
        } else if (step == 1) {
            // N answers No, so MessageBoxA returns IDNO.
            pt::PressKey('N');
        }
    });
    seen.clear();
    EXPECT_EQ(MessageBoxA(main, "Game Over - Play again ?", "Tumbla", MB_YESNO | MB_ICONQUESTION),
              IDNO);
    support::ClearIdle();
    EXPECT_EQ(caption, "Tumbla");
    EXPECT_EQ(face, 0xC0C0C0u);
    EXPECT_EQ(icon, 0xFFFFFFu);
    EXPECT_GE(support::Count(main, WM_PAINT), 1);
    EXPECT_EQ(support::Count(main, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(support::Count(main, WM_CHAR), 0);
}

TEST(MessageBox, AQuitRequestEndsTheBoxAndReachesTheMainLoop) {
    HWND main = support::CreateMainWindow();
    support::PumpUntilIdle();
    support::OnIdle([](int step) {
        // A quit request while the box is up must end the box with IDNO and leave WM_QUIT queued,
        // so the next GetMessageA returns false.
        if (step == 0) pt::RequestQuit();
    });
    EXPECT_EQ(MessageBoxA(main, "Quit ?", "Tumbla", MB_YESNO), IDNO);
    support::ClearIdle();
    MSG msg;
    EXPECT_FALSE(GetMessageA(&msg, main, 0, 0));
}

TEST(MessageBox, WithoutADisplayItReturnsZero) {
    // The body runs in a child process; the threadsafe style starts it afresh, so the environment
    // changes cannot leak into other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("TUMBLA_HEADLESS");
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const int result = MessageBoxA(nullptr, "DirectDraw Init FAILED", "Tumbla", MB_OK);
            std::exit(result == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
