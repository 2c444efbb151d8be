/*
 * Exercises the host layer in headless mode: windows with framebuffers, titles and visibility, an
 * event queue fed by injection and read back by PollEvent, key codes, clipped text drawing and its
 * placement on the baseline, and the whole-number scale factor. The HostTest fixture forces
 * headless mode and empties the queue before each test, then destroys every window made through
 * Make, so no test sees another's events or windows. Tests that need different environment
 * variables when host::Scale first runs do their work in child processes through EXPECT_EXIT and
 * report back through the exit code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/scale.h"
#include "platform/host/text.h"

namespace {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This is set before VideoAvailable so the host starts headless; the final 1 overwrites
        // any value already in the environment.
        setenv("TUMBLA_HEADLESS", "1", 1);
        ASSERT_TRUE(host::VideoAvailable());
        ASSERT_TRUE(host::Headless());
        // Events left by an earlier test would otherwise come out first and break the order each
        // test expects.
        host::Event drained;
        while (host::PollEvent(&drained)) {
        }
    }

    // The window always opens at 100,50; its id is recorded for TearDown but not checked here, so
    // callers assert it is nonzero.
    host::WindowId Make(int width, int height) {
        host::WindowOptions options{};
        options.title = "Test";
        options.x = 100;
        options.y = 50;
        options.width = width;
        options.height = height;
        host::WindowId id = host::CreateWindow(options);
        windows.push_back(id);
        return id;
    }

    void TearDown() override {
        for (host::WindowId id : windows) host::DestroyWindow(id);
    }

    // Every id returned by Make, destroyed after the test in TearDown.
    std::vector<host::WindowId> windows;
};

TEST_F(HostTest, HeadlessWindowsHaveFramebuffersAndTitles) {
    host::WindowId id = Make(200, 120);
    ASSERT_NE(id, 0u);
    host::Framebuffer fb{};
    ASSERT_TRUE(host::GetFramebuffer(id, &fb));
    EXPECT_EQ(fb.width, 200);
    EXPECT_EQ(fb.height, 120);
    // Rows may be padded, so pixels are addressed by pitch: pixel (7,5) sits at 5*pitch+7.
    EXPECT_GE(fb.pitch, 200);
    fb.pixels[5 * fb.pitch + 7] = 0x123456;
    host::Present(id, host::Rect{0, 0, 200, 120});
    host::Framebuffer again{};
    ASSERT_TRUE(host::GetFramebuffer(id, &again));
    // Only the low 24 bits are compared, so the host may change the top byte.
    EXPECT_EQ(again.pixels[5 * again.pitch + 7] & 0xFFFFFF, 0x123456u);

    host::SetWindowTitle(id, "Tumbla - 12 points");
    EXPECT_STREQ(host::WindowTitle(id), "Tumbla - 12 points");
    EXPECT_FALSE(host::WindowShown(id));
    host::ShowWindow(id, true);
    EXPECT_TRUE(host::WindowShown(id));
    // An unknown id gives an empty title rather than failing, and GetFramebuffer returns false for
    // it.
    EXPECT_STREQ(host::WindowTitle(9999), "");
    EXPECT_FALSE(host::GetFramebuffer(9999, &fb));
}

TEST_F(HostTest, InjectedEventsComeBackAsTheyWereMeant) {
    host::WindowId id = Make(300, 200);
    host::ShowWindow(id, true);
    int wx = 0, wy = 0;
    host::WindowPosition(id, &wx, &wy);

    host::Event e{};
    e.type = host::EventType::KeyDown;
    e.window = id;
    e.key = 'Q';
    e.modifiers = host::kControl;
    host::InjectEvent(e);
    e = host::Event{};
    e.type = host::EventType::Text;
    e.window = id;
    e.text[0] = static_cast<char>(0xE9);  // Latin-1 e acute survives the UTF-8 round trip
    host::InjectEvent(e);
    e = host::Event{};
    e.type = host::EventType::MouseDown;
    e.window = id;
    e.x = 10;
    e.y = 20;
    e.button = 1;
    host::InjectEvent(e);
    e = host::Event{};
    e.type = host::EventType::Close;
    e.window = id;
    host::InjectEvent(e);
    e = host::Event{};
    e.type = host::EventType::Quit;
    host::InjectEvent(e);

    // Events come back in the order they were injected, each with its fields intact.
    host::Event got{};
    ASSERT_TRUE(host::PollEvent(&got));
    EXPECT_EQ(got.type, host::EventType::KeyDown);
    EXPECT_EQ(got.key, static_cast<unsigned>('Q'));
    EXPECT_EQ(got.modifiers, static_cast<unsigned>(host::kControl));
    EXPECT_EQ(got.window, id);
    ASSERT_TRUE(host::PollEvent(&got));
    EXPECT_EQ(got.type, host::EventType::Text);
    EXPECT_EQ(static_cast<unsigned char>(got.text[0]), 0xE9);
    EXPECT_EQ(got.text[1], '\0');
    ASSERT_TRUE(host::PollEvent(&got));
    EXPECT_EQ(got.type, host::EventType::MouseDown);
    EXPECT_EQ(got.x, 10);
    EXPECT_EQ(got.y, 20);
    int px = 0, py = 0;
    // After the MouseDown is polled, the pointer reads as the window position plus the event's
    // window coordinates: wx+10, wy+20.
    host::PointerPosition(&px, &py);
    EXPECT_EQ(px, wx + 10);
    EXPECT_EQ(py, wy + 20);
    ASSERT_TRUE(host::PollEvent(&got));
    EXPECT_EQ(got.type, host::EventType::Close);
    ASSERT_TRUE(host::PollEvent(&got));
    EXPECT_EQ(got.type, host::EventType::Quit);
    EXPECT_FALSE(host::PollEvent(&got));
}

TEST_F(HostTest, KeysMapBothWays) {
    host::WindowId id = Make(50, 50);
    // Each code is injected as a KeyUp and must come back unchanged.
    const unsigned keys[] = {'A',  'Z',  '0',  '9',  0x1B, 0x0D, 0x08, 0x09,
                             0x20, 0x25, 0x28, 0x70, 0x79, 0xBA, 0xDE};
    for (unsigned vk : keys) {
        host::Event e{};
        e.type = host::EventType::KeyUp;
        e.window = id;
        e.key = vk;
        host::InjectEvent(e);
        host::Event got{};
        ASSERT_TRUE(host::PollEvent(&got)) << vk;
        EXPECT_EQ(got.key, vk);
        EXPECT_EQ(got.type, host::EventType::KeyUp);
    }
}

TEST_F(HostTest, TextDrawsInItsColourOnlyInsideTheClip) {
    ASSERT_TRUE(host::TextAvailable()) << "fonts-wine or fonts-dejavu-core should be installed";
    host::FontMetrics m = host::TextMetrics();
    EXPECT_GE(m.height, 12);
    EXPECT_LE(m.height, 15);
    EXPECT_GE(m.averageWidth, 5);
    EXPECT_LE(m.averageWidth, 8);
    // Adding characters makes text wider, and an empty string measures zero.
    EXPECT_GT(host::TextWidth("Quit ?", 6), host::TextWidth("Quit", 4));
    EXPECT_EQ(host::TextWidth("", 0), 0);

    std::vector<uint32_t> pixels(100 * 20, 0xFFFFFF);
    host::Framebuffer fb{pixels.data(), 100, 100, 20};
    // Sixteen M's run well past x=30, so the clip rectangle cuts them off and every pixel from
    // column 30 on must stay white.
    host::DrawText(fb, 0, 0, "MMMMMMMMMMMMMMMM", 16, 0xFF0000, host::Rect{0, 0, 30, 20});
    int red = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 100; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y * 100 + x)];
            if (x >= 30) {
                ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
            } else if (((p >> 16) & 0xFF) > ((p >> 8) & 0xFF) + 64) {
                ++red;
            }
        }
    }
    // More than 20 red pixels shows the text was really drawn in its colour inside the clip.
    EXPECT_GT(red, 20);
}

// Rows a single character inks when drawn with the line's top at row 4.
struct Ink {
    // These start past any real row or column so the first inked pixel replaces them; a glyph with
    // no ink keeps these values.
    int top = 1000, bottom = -1, left = 1000;
};

// Draws one character in black with its line top at (10,4) and records the inked extent relative
// to that point; any non-white pixel, including a grey edge, counts as ink.
Ink InkOf(const char* text) {
    std::vector<uint32_t> pixels(40 * 30, 0xFFFFFF);
    host::Framebuffer fb{pixels.data(), 40, 40, 30};
    host::DrawText(fb, 10, 4, text, 1, 0x000000, host::Rect{0, 0, 40, 30});
    Ink ink;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (pixels[static_cast<size_t>(y * 40 + x)] == 0xFFFFFFu) continue;
            ink.top = std::min(ink.top, y - 4);
            ink.bottom = std::max(ink.bottom, y - 4);
            ink.left = std::min(ink.left, x - 10);
        }
    }
    return ink;
}

TEST_F(HostTest, GlyphsSitOnTheBaselineAndUnderscoresStayVisible) {
    ASSERT_TRUE(host::TextAvailable());
    const int baseline = host::TextMetrics().ascent;  // first row below the baseline
    Ink h = InkOf("H");
    // A capital's lowest inked row is the last one above the baseline.
    EXPECT_EQ(h.bottom, baseline - 1);
    EXPECT_GE(h.top, 0);
    EXPECT_GE(h.left, 0);
    // The descender of g crosses the baseline but ends inside the line height.
    Ink g = InkOf("g");
    EXPECT_LT(g.top, baseline);
    EXPECT_GE(g.bottom, baseline);
    EXPECT_LT(g.bottom, host::TextMetrics().height);
    // The underscore's bar lies under the baseline, at the line's foot or
    // just below it: it must still be drawn.
    Ink underscore = InkOf("_");
    EXPECT_GE(underscore.top, baseline);
    EXPECT_LE(underscore.bottom, host::TextMetrics().height + 1);
    EXPECT_GT(host::TextWidth("_", 1), 0);
}

// Settings must be whole numbers, capped at 4 ("9" gives 4); zero, negatives, fractions, empty
// text and trailing letters give 0, while a trailing newline is accepted. DPI values round to the
// nearest multiple of 96 with halves going down: 144 gives 1, 145 gives 2, 240 gives 2, 241 gives
// 3; the result is at least 1 and at most 4 for positive input, and 0 for zero, negative or
// non-numeric text.
TEST(Scale, SettingsGiveWholeFactorsUpToFour) {
    struct Case {
        const char* text;
        int setting;  // as TUMBLA_SCALE or GDK_SCALE
        int dpi;      // as Xft.dpi
    };
    const Case cases[] = {
        {"1", 1, 1},      {"2", 2, 1},   {"3", 3, 1},    {"4", 4, 1},   {"9", 4, 1},
        {"96", 4, 1},     {"120", 4, 1}, {"144", 4, 1},  {"145", 4, 2}, {"192", 4, 2},
        {"240", 4, 2},    {"241", 4, 3}, {"288", 4, 3},  {"384", 4, 4}, {"1000", 4, 4},
        {"144.0", 0, 1},  {"191.5", 0, 2}, {"2\n", 2, 1}, {"72", 4, 1},  {"0", 0, 0},
        {"-2", 0, 0},     {"", 0, 0},    {"two", 0, 0},  {"2x", 0, 0},  {"1.5", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::ScaleSetting(c.text), c.setting) << c.text;
        EXPECT_EQ(host::DpiScale(c.text), c.dpi) << c.text;
    }
    EXPECT_EQ(host::ScaleSetting(nullptr), 0);
    EXPECT_EQ(host::DpiScale(nullptr), 0);
}

TEST(Scale, EachPixelBecomesABlockInsideTheAreaOnly) {
    // A 3 by 2 source; the area {1,0,2,2} covers columns 1 and 2 of both rows.
    const uint32_t from[3 * 2] = {1, 2, 3, 4, 5, 6};
    for (int n = 1; n <= host::kMaxScale; ++n) {
        const int pitch = 3 * n + 1;  // a spare column that must stay untouched
        std::vector<uint32_t> to(static_cast<size_t>(pitch * 2 * n), 0xEEEEEE);
        host::ScaleUp(from, 3, host::Rect{1, 0, 2, 2}, n, to.data(), pitch);
        for (int y = 0; y < 2 * n; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const uint32_t want =
                    x < n || x >= 3 * n ? 0xEEEEEEu : from[(y / n) * 3 + x / n];
                ASSERT_EQ(to[static_cast<size_t>(y * pitch + x)], want)
                    << "scale " << n << " at " << x << "," << y;
            }
        }
    }
}

// The order the settings win in, each in its own process since the scale is
// fixed when the video host starts.
TEST(Scale, TheOverrideWinsOverGdkScale) {
    // The threadsafe style runs each child as a fresh process, so host::Scale reads the
    // environment set just before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto scaleWith = [](const char* override, const char* gdk) {
        setenv("TUMBLA_HEADLESS", "1", 1);
        if (override) {
            setenv("TUMBLA_SCALE", override, 1);
        } else {
            unsetenv("TUMBLA_SCALE");
        }
        if (gdk) {
            setenv("GDK_SCALE", gdk, 1);
        } else {
            unsetenv("GDK_SCALE");
        }
        // The exit code carries the scale back to the parent test.
        std::exit(host::Scale());
    };
    EXPECT_EXIT(scaleWith("3", "2"), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(scaleWith("1", "2"), ::testing::ExitedWithCode(1), "");
    // A non-numeric override is ignored, so GDK_SCALE decides; with neither variable set the scale
    // is 1.
    EXPECT_EXIT(scaleWith("none", "2"), ::testing::ExitedWithCode(2), "");
    EXPECT_EXIT(scaleWith(nullptr, "4"), ::testing::ExitedWithCode(4), "");
    EXPECT_EXIT(scaleWith(nullptr, nullptr), ::testing::ExitedWithCode(1), "");
}

// At scale 3 the layer draws in logical pixels and the window shows blocks;
// the display server's pixels come back as logical positions. Exits 0 when
// all holds, else with the number of the first check that failed.
[[noreturn]] void ScaledWindowChild() {
    setenv("TUMBLA_HEADLESS", "1", 1);
    setenv("TUMBLA_SCALE", "3", 1);
    if (host::Scale() != 3) std::exit(10);
    host::WindowOptions options{};
    options.title = "Scaled";
    options.x = 40;
    options.y = 30;
    options.width = 20;
    options.height = 10;
    host::WindowId id = host::CreateWindow(options);
    host::ShowWindow(id, true);
    host::Framebuffer fb{};
    if (!host::GetFramebuffer(id, &fb) || fb.width != 20 || fb.height != 10)
        std::exit(11);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) fb.pixels[y * fb.pitch + x] = 0x010000u * x + y;
    host::Present(id, host::Rect{0, 0, 20, 10});
    // At scale 3 the 20 by 10 window covers 60 by 30 physical pixels, and physical (x,y) must show
    // logical (x/3, y/3).
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            uint32_t shown = 0;
            if (!host::ShownPixel(id, x, y, &shown)) std::exit(12);
            if (shown != 0x010000u * (x / 3) + y / 3) std::exit(13);
        }
    }
    uint32_t outside = 0;
    // Column 60 is one past the physical width, so the lookup must fail.
    if (host::ShownPixel(id, 60, 0, &outside)) std::exit(14);
    int wx = 0, wy = 0;
    host::WindowPosition(id, &wx, &wy);
    // The window position stays in logical units, unscaled.
    if (wx != 40 || wy != 30) std::exit(15);
    host::Event e{};
    e.type = host::EventType::MouseDown;
    e.window = id;
    e.x = 59;  // the last physical pixel of logical pixel 19
    e.y = 3;
    e.button = 1;
    // Physical coordinates are divided by 3 on the way in: 59/3 = 19 and 3/3 = 1.
    host::InjectPhysicalEvent(e);
    host::Event got{};
    if (!host::PollEvent(&got) || got.x != 19 || got.y != 1) std::exit(16);
    int px = 0, py = 0;
    host::PointerPosition(&px, &py);
    if (px != 40 + 19 || py != 30 + 1) std::exit(17);
    // Logical injection round-trips unchanged.
    e.x = 7;
    e.y = 9;
    host::InjectEvent(e);
    if (!host::PollEvent(&got) || got.x != 7 || got.y != 9) std::exit(18);
    // WindowAt takes logical screen coordinates: the window spans x 40 to 59 and y 30 to 39, so
    // 59,39 is inside and x=60 is just outside.
    if (host::WindowAt(40 + 19, 30 + 9) != id || host::WindowAt(40 + 20, 30) != 0)
        std::exit(19);
    std::exit(0);
}

TEST(Scale, AScaledWindowShowsBlocksAndTakesPhysicalPositions) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only a child that passes every check exits with 0; any other code names the failed check.
    EXPECT_EXIT(ScaledWindowChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
