/*
 * Drives a HelpViewer with injected host events in headless mode and checks what it shows: the
 * current topic, the scroll position, and pixels read back from its window's framebuffer. The
 * fixture's Send stamps each event with the viewer's window, injects it, and pumps the host queue
 * through HelpViewer::HandleEvent, so each helper's effect can be checked as soon as it returns.
 * Link clicks are aimed from the viewer's own layout, mapped into window coordinates through
 * kViewerPageArea and the current scroll top. Further tests cover the error box that RunHelpViewer
 * shows for a missing file, and a help request forwarded over a socket by ForwardOrClaimHelp to a
 * running HelpRequestListener.
 */
#include "platform/help/viewer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>

#include "platform/help/help_instance.h"
#include "platform/host/text.h"
#include "platform/testing.h"
#include "platform/winuser.h"

namespace {

// Key codes placed in host::Event::key by the Key helper, some with host::kAlt as a modifier.
constexpr unsigned kVkBack = 0x08;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkPrior = 0x21;
constexpr unsigned kVkNext = 0x22;
constexpr unsigned kVkEnd = 0x23;
constexpr unsigned kVkHome = 0x24;
constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkDown = 0x28;

// Reads the whole shipped help file from the source tree in binary mode and parses it. If the file
// cannot be opened, the string stream stays empty and ParseHelpFile gets an empty text.
HelpFile RealHelpFile() {
    std::ifstream in(std::string(TUMBLA_SOURCE_DIR) + "/resources/help/TUMBLA.HLP",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseHelpFile(text.str());
}

// A contents page with a link, and a topic far longer than the window.
HelpFile LongHelpFile() {
    // The index topic has one link, to long. The long topic has 80 paragraphs separated by blank
    // lines and a link back to index at its very end, so that link can only be clicked once the
    // page is scrolled down.
    std::string text = "@topic index Index\n> long\n\n@topic long A Long Topic\n";
    for (int i = 0; i < 80; ++i) text += "Paragraph " + std::to_string(i) + " of many.\n\n";
    text += "> index\n";
    return ParseHelpFile(text);
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Headless mode is requested through the environment before the host is asked whether
        // video and text are available. Events left over from an earlier test are drained, so none
        // of them reaches this test's viewer.
        setenv("TUMBLA_HEADLESS", "1", 1);
        ASSERT_TRUE(host::VideoAvailable());
        ASSERT_TRUE(host::TextAvailable());
        host::Event drained;
        while (host::PollEvent(&drained)) {
        }
    }

    // Every event is addressed to the viewer's own window and handled at once, so a check written
    // after Send sees its effect.
    void Send(host::Event event) {
        event.window = viewer.Window();
        host::InjectEvent(event);
        Pump();
    }
    void Pump() {
        // HandleEvent comes first in the &&, so every event is still handled after running has
        // turned false. Once false, running stays false for the rest of the test, even if later
        // events return true.
        host::Event event;
        while (host::PollEvent(&event)) running = viewer.HandleEvent(event) && running;
    }
    void Key(unsigned key, unsigned modifiers = 0) {
        host::Event e{};
        e.type = host::EventType::KeyDown;
        e.key = key;
        e.modifiers = modifiers;
        Send(e);
    }
    // A left-button press and release at the same point, each injected and pumped on its own.
    void Click(int x, int y) {
        host::Event e{};
        e.type = host::EventType::MouseDown;
        e.x = x;
        e.y = y;
        e.button = 1;
        Send(e);
        e.type = host::EventType::MouseUp;
        Send(e);
    }
    // The wheel is always sent at 100,100 in the window; the scroll test below shows that a
    // negative count moves down the page.
    void Wheel(int notches) {
        host::Event e{};
        e.type = host::EventType::Wheel;
        e.x = 100;
        e.y = 100;
        e.wheel = notches;
        Send(e);
    }
    // Clicks the middle of the link to `target` as the window shows it now.
    bool ClickLink(const std::string& target) {
        for (const HelpRun& run : viewer.Layout().runs) {
            if (run.kind != HelpRunKind::Link || run.target != target) continue;
            // Maps the middle of the run from page to window coordinates: the page area's top,
            // plus the run's top, minus the scroll top, plus half the line. For example, with the
            // page area at y 30, a run at 500, a scroll top of 480 and a height of 13, this gives
            // 30 + 500 - 480 + 6 = 56.
            const int y = kViewerPageArea.y + run.y - viewer.ScrollTop() + run.height / 2;
            // A line of the link scrolled out of the page area is skipped. A false result means no
            // line of that link is visible now, not that the link is absent.
            if (y < kViewerPageArea.y || y >= kViewerPageArea.y + kViewerPageArea.height) continue;
            Click(kViewerPageArea.x + run.x + run.width / 2, y);
            return true;
        }
        return false;
    }
    // Rows are pitch pixels apart. The top byte is masked off so that only the colour is compared.
    uint32_t Pixel(int x, int y) {
        host::Framebuffer fb{};
        EXPECT_TRUE(host::GetFramebuffer(viewer.Window(), &fb));
        return fb.pixels[y * fb.pitch + x] & 0xFFFFFF;
    }
    // Counts the pixels in the rectangle that equal colour when equal is true, or differ from it
    // when false. Nothing is clipped, so the rectangle must lie inside the framebuffer.
    int CountPixels(int left, int top, int width, int height, uint32_t colour, bool equal) {
        host::Framebuffer fb{};
        EXPECT_TRUE(host::GetFramebuffer(viewer.Window(), &fb));
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (((fb.pixels[y * fb.pitch + x] & 0xFFFFFF) == colour) == equal) ++count;
        return count;
    }

    // running starts true and is only ever cleared; it records whether any pumped event asked the
    // viewer to end.
    HelpViewer viewer;
    bool running = true;
};

// Opening the shipped file gives a window titled Tumbla Help, shown, 520 by 440, whose first topic
// is contents.
TEST_F(HelpViewerTest, ShowsTheContentsOfTheRealHelpFileWithBlueLinks) {
    ASSERT_TRUE(viewer.Open(RealHelpFile()));
    EXPECT_STREQ(host::WindowTitle(viewer.Window()), "Tumbla Help");
    EXPECT_TRUE(host::WindowShown(viewer.Window()));
    host::Framebuffer fb{};
    ASSERT_TRUE(host::GetFramebuffer(viewer.Window(), &fb));
    EXPECT_EQ(fb.width, 520);
    EXPECT_EQ(fb.height, 440);
    EXPECT_EQ(viewer.Topic().id, "contents");

    // Text on a white page, with blue among it, and white below the last line.
    const host::Rect& page = kViewerPageArea;
    // Among the text in the upper part of the page, more than 500 pixels are not white and more
    // than 100 pixels are pure blue. A point near the bottom of the page is still white, below the
    // last line.
    EXPECT_GT(CountPixels(page.x + 10, page.y + 10, 400, 150, 0xFFFFFF, false), 500);
    EXPECT_GT(CountPixels(page.x, page.y, page.width, page.height, 0x0000FF, true), 100);
    EXPECT_EQ(Pixel(page.x + 300, page.y + page.height - 20), 0xFFFFFFu);
    // The link's underline runs the whole width of its text.
    const HelpRun* link = nullptr;
    // The conditional assigns only while link is still null, so the first link run in layout order
    // is kept.
    for (const HelpRun& run : viewer.Layout().runs)
        if (run.kind == HelpRunKind::Link) link = link ? link : &run;
    ASSERT_NE(link, nullptr);
    // The underline row is one pixel below the baseline, which is found from the font's ascent.
    // Every pixel of that row across the link's width must be blue.
    const int underline = page.y + link->y + host::TextMetrics().ascent + 1;
    EXPECT_EQ(CountPixels(page.x + link->x, underline, link->width, 1, 0x0000FF, true),
              link->width);
}

// History rules: Back and Alt+Left each go back one topic, Back at the start of history does
// nothing, and Left without Alt does not navigate.
TEST_F(HelpViewerTest, LinksLeadToTopicsAndBackContentsAndKeysLeadHome) {
    ASSERT_TRUE(viewer.Open(RealHelpFile()));
    ASSERT_TRUE(ClickLink("scoring"));
    EXPECT_EQ(viewer.Topic().title, "Scoring");
    ASSERT_TRUE(ClickLink("highscores"));
    EXPECT_EQ(viewer.Topic().id, "highscores");

    Key(kVkBack);
    EXPECT_EQ(viewer.Topic().id, "scoring");
    Key(kVkLeft, host::kAlt);
    EXPECT_EQ(viewer.Topic().id, "contents");
    Key(kVkBack);  // nothing further back
    EXPECT_EQ(viewer.Topic().id, "contents");
    Key(kVkLeft);  // Left alone is no way back
    EXPECT_EQ(viewer.Topic().id, "contents");

    ASSERT_TRUE(ClickLink("keys"));
    Key(kVkHome, host::kAlt);
    EXPECT_EQ(viewer.Topic().id, "contents");

    ASSERT_TRUE(ClickLink("menus"));
    // The button bar lies above the page; clicks at half its height hit the Contents and Back
    // buttons by their x positions.
    Click(20, kViewerBarHeight / 2);  // the Contents button
    EXPECT_EQ(viewer.Topic().id, "contents");
    Click(6 + 72 + 4 + 20, kViewerBarHeight / 2);  // Back
    EXPECT_EQ(viewer.Topic().id, "menus");

    // A click on plain text goes nowhere.
    Click(kViewerPageArea.x + kHelpMargin + 2, kViewerPageArea.y + kHelpMargin + 2);
    EXPECT_EQ(viewer.Topic().id, "menus");
    // No event in this test asked the viewer to end.
    EXPECT_TRUE(running);
}

TEST_F(HelpViewerTest, ScrollsByWheelKeysAndScrollBarWithinThePage) {
    ASSERT_TRUE(viewer.Open(LongHelpFile()));
    ASSERT_TRUE(ClickLink("long"));
    // Both values are read after the long topic is shown. max is the largest scroll top the viewer
    // allows, and it is asserted to be more than two page areas tall.
    const int line = viewer.LineHeight();
    const int max = viewer.MaxScroll();
    ASSERT_GT(max, 2 * kViewerPageArea.height);
    EXPECT_EQ(viewer.ScrollTop(), 0);

    // One wheel notch moves three lines, so -1 gives 3 * line and +1 returns to 0.
    Wheel(-1);  // towards the user: down the page
    EXPECT_EQ(viewer.ScrollTop(), 3 * line);
    Wheel(1);
    EXPECT_EQ(viewer.ScrollTop(), 0);
    Wheel(1);  // not above the top
    EXPECT_EQ(viewer.ScrollTop(), 0);
    // The down arrow key moves one line.
    Key(kVkDown);
    EXPECT_EQ(viewer.ScrollTop(), line);
    // Page Down moves by less than the page area's height but more than half of it, so some lines
    // stay in view across the jump.
    Key(kVkNext);
    const int page = viewer.ScrollTop() - line;
    EXPECT_GT(page, kViewerPageArea.height / 2);
    EXPECT_LT(page, kViewerPageArea.height);
    // Page Up moves back by exactly the same amount, because neither key reached an end of the
    // page.
    Key(kVkPrior);
    EXPECT_EQ(viewer.ScrollTop(), line);
    // End goes to max, and further downward keys are clamped there.
    Key(kVkEnd);
    EXPECT_EQ(viewer.ScrollTop(), max);
    Key(kVkDown);  // not below the bottom
    EXPECT_EQ(viewer.ScrollTop(), max);
    Key(kVkHome);
    EXPECT_EQ(viewer.ScrollTop(), 0);
    EXPECT_EQ(viewer.Topic().id, "long");  // Home alone stays in the topic

    // The scroll bar: the down arrow, the track below the thumb, dragging
    // the thumb to the bottom.
    const int barX = kViewerPageArea.width + kViewerScrollBarWidth / 2;
    // barX is the middle of the scroll bar column just past the page area's width; bottom is the
    // first row below the page area.
    const int bottom = kViewerPageArea.y + kViewerPageArea.height;
    // The bottom square of the bar is the down arrow, and one click scrolls one line.
    Click(barX, bottom - kViewerScrollBarWidth / 2);
    EXPECT_EQ(viewer.ScrollTop(), line);
    // Two pixels above the down arrow is track below the thumb; a click there scrolls one page,
    // the same step as Page Down.
    Click(barX, bottom - kViewerScrollBarWidth - 2);
    EXPECT_EQ(viewer.ScrollTop(), line + page);
    // The top square is the up arrow; it scrolls back one line, leaving exactly one page.
    Click(barX, kViewerPageArea.y + kViewerScrollBarWidth / 2);  // up arrow
    EXPECT_EQ(viewer.ScrollTop(), page);

    // At the top the thumb begins right below the up arrow. Pressing there and moving past the
    // bottom drags the scroll top, which clamps at max.
    Key(kVkHome);
    host::Event e{};
    e.type = host::EventType::MouseDown;
    e.button = 1;
    e.x = barX;
    e.y = kViewerPageArea.y + kViewerScrollBarWidth + 2;  // the thumb's top
    Send(e);
    e.type = host::EventType::MouseMove;
    e.y = bottom;
    Send(e);
    EXPECT_EQ(viewer.ScrollTop(), max);
    e.type = host::EventType::MouseUp;
    Send(e);
    // After the release, moving the pointer to the top no longer scrolls.
    e.type = host::EventType::MouseMove;  // released: no more dragging
    e.y = kViewerPageArea.y;
    Send(e);
    EXPECT_EQ(viewer.ScrollTop(), max);

    // The last paragraph shows at the bottom; back at the contents and
    // forward again starts at the top, Back returns to where it was.
    EXPECT_TRUE(ClickLink("index"));
    // Following a link shows the new topic from its top.
    EXPECT_EQ(viewer.Topic().id, "index");
    EXPECT_EQ(viewer.ScrollTop(), 0);
    // Back restores both the topic and the scroll top it had when it was left.
    Key(kVkBack);
    EXPECT_EQ(viewer.Topic().id, "long");
    EXPECT_EQ(viewer.ScrollTop(), max);
}

TEST_F(HelpViewerTest, EscCloseAndQuitEndTheViewerOtherWindowsEventsDoNot) {
    ASSERT_TRUE(viewer.Open(RealHelpFile()));
    host::Event other{};
    other.type = host::EventType::Close;
    // An id that is not the viewer's window: a Close for it must leave the viewer running.
    other.window = viewer.Window() + 1000;
    EXPECT_TRUE(viewer.HandleEvent(other));

    // Close and Quit for its own window make HandleEvent return false; they are handled directly,
    // so running is untouched until Escape goes through the pump.
    for (host::EventType type : {host::EventType::Close, host::EventType::Quit}) {
        host::Event e{};
        e.type = type;
        e.window = viewer.Window();
        EXPECT_FALSE(viewer.HandleEvent(e));
    }
    Key(kVkEscape);
    EXPECT_FALSE(running);
}

TEST_F(HelpViewerTest, AFileWithoutTopicsOpensNoWindow) {
    // A text with no @topic line parses to no topics, so Open fails and no window is created,
    // leaving the id at 0.
    EXPECT_FALSE(viewer.Open(ParseHelpFile("just text\n")));
    EXPECT_EQ(viewer.Window(), 0u);
}

// The error box of the program, answered here as a user would.
TEST(RunHelpViewer, AMissingFileIsReportedInABoxAndEndsWithOne) {
    // TUMBLA_HELP_CHECK is cleared so the viewer takes its ordinary path. The idle hook acts as
    // the user: whenever a modal window is active, it records that window's caption and presses
    // OK, which lets RunHelpViewer return.
    setenv("TUMBLA_HEADLESS", "1", 1);
    unsetenv("TUMBLA_HELP_CHECK");
    std::string caption;
    platform_testing::SetIdleHook([&] {
        if (HWND box = platform_testing::ActiveModalWindow()) {
            caption = platform_testing::HostTitle(box);
            platform_testing::ClickMessageBoxButton(IDOK);
        }
    });
    // argv is built from writable arrays and ends in nullptr, as main would receive it. argc 2
    // covers the program name and a file that does not exist.
    char program[] = "tumbla-help";
    char file[] = "NO-SUCH-FILE.HLP";
    char* argv[] = {program, file, nullptr};
    EXPECT_EQ(RunHelpViewer(2, argv), 1);
    // The hook is removed so that it cannot answer boxes in later tests.
    platform_testing::SetIdleHook(nullptr);
    EXPECT_EQ(caption, "Tumbla Help");
}

// Asked for again while open, from another process's WinHelpA: the request
// comes through the socket and brings the window back to the front at its
// contents.
TEST_F(HelpViewerTest, ARequestThroughTheSocketBringsItToTheFrontAtItsContents) {
    // A fresh runtime folder keeps this test's socket apart from every other test. The previous
    // XDG_RUNTIME_DIR is saved and restored at the end.
    char name[] = "/tmp/tumbla-viewer-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string runtime = name;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    ASSERT_TRUE(viewer.Open(LongHelpFile()));
    ASSERT_TRUE(viewer.ShowTopic("long"));
    // The reader is scrolled down inside long, so the request has to reset both the topic and the
    // scroll.
    viewer.ScrollBy(200);
    // Another window over it.
    host::WindowOptions options{};
    options.title = "cover";
    options.x = host::kPositionCentered;
    options.y = host::kPositionCentered;
    options.width = kViewerWidth;
    options.height = kViewerHeight;
    const host::WindowId cover = host::CreateWindow(options);
    host::ShowWindow(cover, true);
    int x = 0, y = 0;
    host::WindowPosition(viewer.Window(), &x, &y);
    // Precondition: at this point, inside the viewer, the cover window is on top.
    ASSERT_EQ(host::WindowAt(x + 10, y + 10), cover);

    int listener = -1;
    // The first call finds no viewer, claims the file, and hands back the listening socket. The
    // second call, made while the listener runs, finds it and forwards its request instead of
    // claiming.
    ASSERT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Claimed);
    {
        // The listener's lifetime is this block alone.
        HelpRequestListener requests(listener);
        ASSERT_TRUE(requests.Start());
        int unused = -1;
        ASSERT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &unused), HelpClaim::Forwarded);
        // The request arrives as a Wake event, from the listener's thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls for up to ten seconds, pumping and sleeping in turn, because the Wake event comes
        // from the listener's thread at no fixed time.
        while (viewer.Topic().id != "index" && std::chrono::steady_clock::now() < deadline) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The request shows the index topic from its top without ending the viewer.
    EXPECT_EQ(viewer.Topic().id, "index");
    EXPECT_EQ(viewer.ScrollTop(), 0);
    EXPECT_TRUE(running);
    // The viewer is now the window on top where the cover was.
    EXPECT_EQ(host::WindowAt(x + 10, y + 10), viewer.Window());
    // Back still returns to where the reader was.
    Key(kVkBack);
    EXPECT_EQ(viewer.Topic().id, "long");

    host::DestroyWindow(cover);
    // Puts the environment back as it was, unsetting the variable if it had not been set.
    if (old) {
        setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(runtime);
}

}  // namespace
