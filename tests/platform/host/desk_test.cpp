/*
 * Tests host::Desk, which stacks windows on one canvas, draws their frames and captions, and turns
 * pointer and key input into events for each window. The fixture creates windows through
 * Desk::Create and fills their drawable areas directly through Desk::Pixels. It reads results back
 * by composing the desk into a buffer, or by draining the event queue with TakeEvent. Composed
 * pixels are canvas words, so each test colour is given in both forms. DeskInputTest builds three
 * windows and replays scripted pointer and key actions. It checks the events, written out as text,
 * and how far each window moved.
 */
#include "platform/host/web/desk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/text.h"
#include "platform/host/web/frame_painter.h"

namespace {

using host::Desk;
using host::Event;
using host::EventType;
using host::Rect;
using host::WindowFrame;
using host::WindowId;

// hinted, caption, systemMenu, move, minimize, maximize, resize, close,
// windowMenu: the main window, a dialog without a window menu, a window
// without caption.
constexpr WindowFrame kMainFrame{true, true, true, true, true, false, false, true, true};
// Following the field order above, the dialog frame has a caption and can be moved, but has no
// system menu, close box or window menu. The bare frame keeps only the first field.
constexpr WindowFrame kDialogFrame{true, true, false, true, false, false, false, false, false};
constexpr WindowFrame kBareFrame{true, false, false, false, false, false, false, false, false};

constexpr int kCentered = host::kPositionCentered;

// Window pixels are 0x00RRGGBB; the composed desk holds the canvas's bytes
// R, G, B, A read as one little-endian word.
struct Colour {
    // One colour in both forms: rgb is what a window's pixel holds, and canvas is what the
    // composed desk holds. For red, 0xC01020 has R 0xC0, G 0x10 and B 0x20. The canvas bytes C0 10
    // 20 FF, read as a little-endian word, give 0xFF2010C0.
    uint32_t rgb;
    uint32_t canvas;
};
constexpr Colour kRed{0xC01020, 0xFF2010C0};
constexpr Colour kGreen{0x20C010, 0xFF10C020};
constexpr Colour kBlue{0x1020C0, 0xFFC02010};
constexpr uint32_t kBackground = 0xFF808000;  // kDeskBackground, teal
constexpr uint32_t kNavy = 0xFF800000;        // 0x000080
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kSilver = 0xFFC0C0C0;

struct Point {
    int x;
    int y;
};

// The rectangle is half-open: a point on its right or bottom edge lies outside.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// part is relative to outer, so adding outer's corner gives the centre in desk coordinates.
Point Centre(const Rect& outer, const Rect& part) {
    return Point{outer.x + part.x + part.width / 2, outer.y + part.y + part.height / 2};
}

class DeskTest : public ::testing::Test {
protected:
    // Every window is titled Tumbla. Unless told otherwise, the desk picks its position and it has
    // no owner.
    WindowId Make(int width, int height, const WindowFrame& frame, int x = host::kPositionDefault,
                  int y = host::kPositionDefault, WindowId owner = 0) {
        host::WindowOptions options{};
        options.title = "Tumbla";
        options.x = x;
        options.y = y;
        options.width = width;
        options.height = height;
        options.frame = frame;
        options.owner = owner;
        return desk.Create(options);
    }

    // Position reports the drawable area's top-left corner on the desk, not the frame's; the first
    // test shows 3,21 for a frame at 0,0.
    Point PositionOf(WindowId id) const {
        Point p{};
        desk.Position(id, &p.x, &p.y);
        return p;
    }

    // Composes the whole desk into a new buffer, one word per pixel, with desk.Width() words per
    // row.
    std::vector<uint32_t> Picture() const {
        std::vector<uint32_t> screen(static_cast<size_t>(desk.Width()) * desk.Height(), 0);
        desk.Compose(Rect{0, 0, desk.Width(), desk.Height()}, screen.data());
        return screen;
    }

    uint32_t At(const std::vector<uint32_t>& screen, Point p) const {
        return screen[static_cast<size_t>(p.y) * desk.Width() + p.x];
    }

    // Fills the window's drawable area, as the program draws into it.
    void Paint(WindowId id, uint32_t rgb) {
        // Every row of the drawable area is filled, and rows are pitch words apart, which may be
        // wider than the area.
        const host::Framebuffer fb = desk.Pixels(id);
        for (int y = 0; y < fb.height; ++y) {
            for (int x = 0; x < fb.width; ++x) fb.pixels[y * fb.pitch + x] = rgb;
        }
    }

    // The caption's parts, laid out as for the main window's frame, so that
    // a frame without a close box can be clicked where it would have been.
    host::CaptionLayout Caption(WindowId id) const {
        // Only the window's outer width feeds the layout.
        return host::LayoutCaption(kMainFrame, desk.Outer(id).width);
    }
    Point CaptionMiddle(WindowId id) const { return Centre(desk.Outer(id), Caption(id).bar); }
    Point CloseButton(WindowId id) const { return Centre(desk.Outer(id), Caption(id).close); }
    Point MinimizeButton(WindowId id) const { return Centre(desk.Outer(id), Caption(id).minimize); }

    // Button 1 pressed and released at the same point with no modifiers.
    void Click(Point p) {
        desk.PointerDown(p.x, p.y, 1, 0);
        desk.PointerUp(p.x, p.y, 1, 0);
    }

    // Empties the queue, so a second call made right after returns nothing.
    std::vector<Event> TakeEvents() {
        std::vector<Event> events;
        Event e{};
        while (desk.TakeEvent(&e)) events.push_back(e);
        return events;
    }

    // The desk starts at 1024 by 768 until the first window created resizes it, as
    // FirstWindowSizesTheDeskAndLaterOnesArePlacedOnIt shows.
    Desk desk{1024, 768};
};

// The close box comes with the window menu, shown or not: a box that may
// not be closed (Yes and No only) shows it greyed; a frame without a window
// menu shows none.
TEST(FrameButtons, TheCloseBoxFollowsTheWindowMenu) {
    struct Case {
        const char* what;
        WindowFrame frame;
        bool shown;
        bool enabled;
    };
    // In these cases, whether the box is shown follows the last field, the window menu. Whether it
    // is enabled follows the close field as well, so the Yes/No box shows a greyed box.
    const Case cases[] = {
        {"main window", kMainFrame, true, true},
        {"box with OK", WindowFrame{true, true, false, true, false, false, false, true, true}, true,
         true},
        {"Yes/No box", WindowFrame{true, true, false, true, false, false, false, false, true}, true,
         false},
        {"dialog without window menu", kDialogFrame, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::CaptionButtonShown(c.frame, host::DeskPart::CloseButton), c.shown)
            << c.what;
        EXPECT_EQ(host::CaptionButtonEnabled(c.frame, host::DeskPart::CloseButton), c.enabled)
            << c.what;
    }
}

// A 600 by 420 main frame makes the desk 606 by 444 and puts the drawable area at 3,21. That
// leaves a 3-pixel border on each side and at the bottom, since 444 - 420 - 21 = 3, and 21 pixels
// above.
TEST_F(DeskTest, FirstWindowSizesTheDeskAndLaterOnesArePlacedOnIt) {
    const WindowId main = Make(600, 420, kMainFrame);
    EXPECT_EQ(desk.Width(), 606);
    EXPECT_EQ(desk.Height(), 444);
    EXPECT_EQ(PositionOf(main).x, 3);
    EXPECT_EQ(PositionOf(main).y, 21);
    EXPECT_EQ(desk.MainWindow(), main);

    const WindowId side = Make(200, 100, kMainFrame, 100, 50);     // outer 97,29
    // At 500,400 this window's outer rectangle would reach 703,521, past the desk's 606 by 444.
    const WindowId corner = Make(200, 100, kMainFrame, 500, 400);  // half off the desk
    // All 200 x 100, at 100,50 unless centred.
    struct Case {
        const char* what;
        WindowFrame frame;
        bool centred;
        WindowId owner;
        Rect outer;
        Point position;
    };
    // A given position places the drawable area there, with the frame around it: 97,29 is 100 - 3
    // and 50 - 21. A bare frame adds 1 pixel per side, and an empty WindowFrame gets the main
    // frame's rectangle. Centred on the desk gives (606 - 206) / 2 = 200 and (444 - 124) / 2 =
    // 160. Centred over the equally sized side window gives side's own place.
    const Case cases[] = {
        {"at a given place", kMainFrame, false, 0, {97, 29, 206, 124}, {100, 50}},
        {"without a caption", kBareFrame, false, 0, {99, 49, 202, 102}, {100, 50}},
        {"frame left to the desk", WindowFrame{}, false, 0, {97, 29, 206, 124}, {100, 50}},
        {"centred on the desk", kDialogFrame, true, 0, {200, 160, 206, 124}, {203, 181}},
        {"centred over its owner", kDialogFrame, true, side, {97, 29, 206, 124}, {100, 50}},
        {"centred over the main window", kBareFrame, true, main, {202, 171, 202, 102}, {203, 172}},
        {"kept on the desk", kDialogFrame, true, corner, {400, 320, 206, 124}, {403, 341}},
    };
    // Centred over main, the bare 202 by 102 window gets (606 - 202) / 2 = 202 and (444 - 102) / 2
    // = 171. Centred over corner, which sits at 497,379, it is pushed back onto the desk at 606 -
    // 206 = 400 and 444 - 124 = 320.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowId id = c.centred ? Make(200, 100, c.frame, kCentered, kCentered, c.owner)
                                      : Make(200, 100, c.frame, 100, 50, c.owner);
        const Rect outer = desk.Outer(id);
        EXPECT_EQ(outer.x, c.outer.x);
        EXPECT_EQ(outer.y, c.outer.y);
        EXPECT_EQ(outer.width, c.outer.width);
        EXPECT_EQ(outer.height, c.outer.height);
        EXPECT_EQ(PositionOf(id).x, c.position.x);
        EXPECT_EQ(PositionOf(id).y, c.position.y);
    }
    // Later windows neither resize the desk nor take over the page.
    EXPECT_EQ(desk.Width(), 606);
    EXPECT_EQ(desk.Height(), 444);
    EXPECT_EQ(desk.MainWindow(), main);
}

// Painting a shown window changes the desk exactly over its drawable rectangle, frame excluded,
// and leaves every other pixel as it was before the paint.
TEST_F(DeskTest, PixelsAddressExactlyTheDrawableArea) {
    const WindowId main = Make(600, 420, kMainFrame);
    const WindowId bare = Make(200, 100, kBareFrame, 100, 50);
    struct Case {
        WindowId id;
        Rect onDesk;
        Colour colour;
    };
    const Case cases[] = {{main, {3, 21, 600, 420}, kRed}, {bare, {100, 50, 200, 100}, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id == main ? "main window" : "window without caption");
        desk.Show(c.id, true);
        const std::vector<uint32_t> before = Picture();
        Paint(c.id, c.colour.rgb);
        const std::vector<uint32_t> after = Picture();
        int wrong = 0;
        for (int y = 0; y < desk.Height(); ++y) {
            for (int x = 0; x < desk.Width(); ++x) {
                const uint32_t expected =
                    Inside(c.onDesk, x, y) ? c.colour.canvas : At(before, Point{x, y});
                // Only the first wrong pixel is reported; the others are only counted.
                if (At(after, Point{x, y}) != expected && wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Hidden again, so the next case's before picture does not contain this window.
        desk.Show(c.id, false);
    }
    // What the program presents of its area, in desk pixels, clipped to it.
    const Rect inner = desk.ToDesk(main, Rect{10, 20, 30, 40});
    // ToDesk shifts by the drawable area's corner 3,21. At 590,400 a 50 by 50 rectangle is clipped
    // to the 600 by 420 area, leaving 10 by 20.
    EXPECT_EQ(inner.x, 13);
    EXPECT_EQ(inner.y, 41);
    EXPECT_EQ(inner.width, 30);
    EXPECT_EQ(inner.height, 40);
    const Rect edge = desk.ToDesk(main, Rect{590, 400, 50, 50});
    EXPECT_EQ(edge.x, 593);
    EXPECT_EQ(edge.y, 421);
    EXPECT_EQ(edge.width, 10);
    EXPECT_EQ(edge.height, 20);
}

TEST_F(DeskTest, StackingDecidesWhatShows) {
    const WindowId main = Make(600, 420, kMainFrame);
    const WindowId other = Make(150, 100, kMainFrame, 250, 200);
    const WindowId owned = Make(150, 100, kMainFrame, 300, 250, main);
    Paint(main, kRed.rgb);
    Paint(other, kGreen.rgb);
    Paint(owned, kBlue.rgb);
    for (WindowId id : {main, other, owned}) desk.Show(id, true);
    // other lies at 250..400 by 200..300 and owned at 300..450 by 250..350. So 260,210 is covered
    // by other alone, 350,275 by both, and 50,400 by main only.
    const Point otherOnly{260, 210};  // other over main
    const Point all{350, 275};        // other and owned over main
    const Point mainOnly{50, 400};

    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t atOtherOnly, atAll, atMainOnly;
    };
    const uint32_t r = kRed.canvas, g = kGreen.canvas, b = kBlue.canvas, bg = kBackground;
    // The steps run in order and their effects add up. Each row gives the canvas word expected at
    // otherOnly, all and mainOnly. Activating main brings its owned window up with it, above
    // other. Once main is hidden and other destroyed, all three points show the teal background.
    const Step steps[] = {
        {"the last shown is on top", [] {}, g, b, r},
        {"activation raises", [&] { desk.Activate(other); }, g, g, r},
        {"an owned window stays above its owner", [&] { desk.Activate(main); }, r, b, r},
        {"hidden uncovers", [&] { desk.Show(owned, false); }, r, r, r},
        {"the hidden main window shows the desk", [&] { desk.Show(main, false); }, g, g, bg},
        {"destroyed uncovers", [&] { desk.Destroy(other); }, bg, bg, bg},
        {"shown again", [&] { desk.Show(main, true); }, r, r, r},
        {"showing raises", [&] { desk.Show(owned, true); }, r, b, r},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const std::vector<uint32_t> screen = Picture();
        EXPECT_EQ(At(screen, otherOnly), step.atOtherOnly);
        EXPECT_EQ(At(screen, all), step.atAll);
        EXPECT_EQ(At(screen, mainOnly), step.atMainOnly);
    }
}

// The page redraws only what TakeDamage reports: after every change, the
// damaged part composed over the old picture must give the new one.
TEST_F(DeskTest, DamageCoversEverythingThatChanged) {
    // shown stands for the page's copy of the desk. After each step, only the damage rectangle is
    // composed into it, and the result must equal a fresh composition of the whole desk.
    const WindowId main = Make(600, 420, kMainFrame);
    const WindowId other = Make(150, 100, kMainFrame, 250, 200);
    const WindowId owned = Make(150, 100, kDialogFrame, 300, 250, main);
    const WindowId third = Make(100, 60, kMainFrame, 60, 80);
    Paint(main, kRed.rgb);
    Paint(other, kGreen.rgb);
    Paint(owned, kBlue.rgb);
    std::vector<uint32_t> shown = Picture();
    // Clears the damage from creating and painting, so the first step starts with shown matching
    // the desk.
    desk.TakeDamage();

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"shown",
         [&] {
             for (WindowId id : {main, other, owned, third}) desk.Show(id, true);
         }},
        {"activated", [&] { desk.Activate(main); }},
        {"moved", [&] { desk.Move(other, 20, 300); }},
        {"retitled", [&] { desk.SetTitle(main, "Tumbla - a longer title than before"); }},
        {"owner raised over others", [&] { desk.Activate(other); }},
        {"hidden", [&] { desk.Show(owned, false); }},
        // Activated first, so that their title bars lie over the main window.
        {"minimised",
         [&] {
             desk.Activate(third);
             desk.Minimize(third);
         }},
        {"minimised before another",
         [&] {
             desk.Activate(other);
             desk.Minimize(other);
         }},
        {"restored before another", [&] { desk.Restore(other); }},
        {"minimised again", [&] { desk.Minimize(other); }},
        {"destroyed before another minimised one", [&] { desk.Destroy(other); }},
        {"close button held",
         [&] {
             const Point p = CloseButton(main);
             desk.PointerDown(p.x, p.y, 1, 0);
         }},
        {"pointer off the held button",
         [&] {
             const Point p = CaptionMiddle(main);
             desk.PointerMove(p.x, p.y);
         }},
        {"released",
         [&] {
             const Point p = CaptionMiddle(main);
             desk.PointerUp(p.x, p.y, 1, 0);
         }},
        {"caption dragged",
         [&] {
             desk.Restore(third);
             const Point p = CaptionMiddle(third);
             desk.PointerDown(p.x, p.y, 1, 0);
             desk.PointerMove(p.x + 200, p.y + 150);
             desk.PointerUp(p.x + 200, p.y + 150, 1, 0);
         }},
        {"destroyed", [&] { desk.Destroy(third); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // TakeDamage returns one rectangle covering every change since the last call, whether from
        // stacking, moving, titles, minimising or pressed buttons.
        const Rect damage = desk.TakeDamage();
        desk.Compose(damage, shown.data());
        const std::vector<uint32_t> whole = Picture();
        int wrong = 0;
        for (int y = 0; y < desk.Height(); ++y) {
            for (int x = 0; x < desk.Width(); ++x) {
                if (At(shown, Point{x, y}) != At(whole, Point{x, y}) && wrong++ == 0)
                    ADD_FAILURE() << "first stale pixel at " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The true picture becomes the base for the next step, so a miss is reported only in the
        // step that caused it.
        shown = whole;
    }
}

// What the program hears of the pointer and keyboard. Three windows: the
// main one, active; another one on top of it; and a dialog owned by the
// main window, without a close box, shown only as a modal box.
class DeskInputTest : public DeskTest {
protected:
    enum class Start { MainActive, ModalBoxOverMain };

    // For ModalBoxOverMain, the box is shown and made modal for main before other is shown and
    // activated. At the start, therefore, other is active, not the box, and the cases below see
    // activation pass to the box.
    void SetUpWindows(Start start) {
        main = Make(600, 420, kMainFrame);
        other = Make(150, 100, kMainFrame, 430, 320);
        box = Make(200, 100, kDialogFrame, kCentered, kCentered, main);
        desk.Show(main, true);
        desk.Activate(main);
        if (start == Start::ModalBoxOverMain) {
            desk.Show(box, true);
            desk.SetModalFor(box, main);
        }
        desk.Show(other, true);
        if (start == Start::ModalBoxOverMain) desk.Activate(other);
    }

    const char* Name(WindowId id) const {
        return id == main ? "main" : id == other ? "other" : id == box ? "box" : "?";
    }

    // Writes an event as one line, such as "MouseDown main 100,100 b1". Key codes print as a
    // single character, so the cases use letter keys, and a window that is none of the three is
    // named "?".
    std::string Describe(const Event& e) const {
        char text[96];
        const char* who = Name(e.window);
        switch (e.type) {
            case EventType::MouseDown:
            case EventType::MouseUp:
                std::snprintf(text, sizeof text, "%s %s %d,%d b%d",
                              e.type == EventType::MouseDown ? "MouseDown" : "MouseUp", who, e.x,
                              e.y, e.button);
                break;
            case EventType::MouseMove:
                std::snprintf(text, sizeof text, "MouseMove %s %d,%d", who, e.x, e.y);
                break;
            case EventType::Wheel:
                std::snprintf(text, sizeof text, "Wheel %s %d,%d %+d", who, e.x, e.y, e.wheel);
                break;
            case EventType::KeyDown:
            case EventType::KeyUp:
                std::snprintf(text, sizeof text, "%s %s %c",
                              e.type == EventType::KeyDown ? "KeyDown" : "KeyUp", who,
                              static_cast<char>(e.key));
                break;
            case EventType::Text:
                std::snprintf(text, sizeof text, "Text %s %s", who, e.text);
                break;
            case EventType::FocusGained:
                std::snprintf(text, sizeof text, "FocusGained %s", who);
                break;
            case EventType::FocusLost:
                std::snprintf(text, sizeof text, "FocusLost %s", who);
                break;
            case EventType::Close:
                std::snprintf(text, sizeof text, "Close %s", who);
                break;
            case EventType::Expose:
                std::snprintf(text, sizeof text, "Expose %s", who);
                break;
            default:
                std::snprintf(text, sizeof text, "other event for %s", who);
                break;
        }
        return text;
    }

    // Draining the queue also means each call reports only what has happened since the previous
    // one.
    std::vector<std::string> Heard() {
        std::vector<std::string> heard;
        for (const Event& e : TakeEvents()) heard.push_back(Describe(e));
        return heard;
    }

    WindowId main = 0, other = 0, box = 0;
};

// Where on a window an input action happens, worked out before any of the
// case's actions moves it.
enum class Spot { Client, Caption, Close, Desk };
enum class Act { Down, Move, Up, Wheel, KeyDown, Text };
enum class Who { None, Main, Other, Box };

// One action of a case. button also holds the wheel's notch count and the key code, so one struct
// serves every kind of input.
struct Action {
    Act act;
    Who who;
    Spot spot;
    int dx, dy;  // from the spot (from the desk's corner for Spot::Desk)
    int button;
    const char* text;
};

Action Down(Who who, Spot spot, int dx = 0, int dy = 0, int button = 1) {
    return Action{Act::Down, who, spot, dx, dy, button, nullptr};
}
Action Move(Who who, Spot spot, int dx = 0, int dy = 0) {
    return Action{Act::Move, who, spot, dx, dy, 0, nullptr};
}
Action Up(Who who, Spot spot, int dx = 0, int dy = 0, int button = 1) {
    return Action{Act::Up, who, spot, dx, dy, button, nullptr};
}
// The offset is taken from the window's drawable corner; the notch count travels in button.
Action Wheel(Who who, int dx, int dy, int notches) {
    return Action{Act::Wheel, who, Spot::Client, dx, dy, notches, nullptr};
}
// Keys and text take no position; the desk delivers them to the active window.
Action KeyDown(char key) { return Action{Act::KeyDown, Who::None, Spot::Desk, 0, 0, key, nullptr}; }
Action Text(const char* text) { return Action{Act::Text, Who::None, Spot::Desk, 0, 0, 0, text}; }

TEST_F(DeskInputTest, PointerAndKeysReachTheRightWindow) {
    using S = Start;
    struct Case {
        const char* what;
        Start start;
        std::vector<Action> actions;
        std::vector<std::string> heard;
        Who moved = Who::None;
        Point by{0, 0};
    };
    // Each case gives the setup, the actions, the events expected in order, and at most one window
    // that should end up moved, by "by". In the case kept off the desk, -20,500 on the desk is
    // -23,479 for main: -20 - 3 and 500 - 21.
    const Case cases[] = {
        {"a click in the drawable area, window-relative",
         S::MainActive,
         {Down(Who::Main, Spot::Client, 100, 100), Up(Who::Main, Spot::Client, 100, 100)},
         {"MouseDown main 100,100 b1", "MouseUp main 100,100 b1"}},
        {"the right button",
         S::MainActive,
         {Down(Who::Main, Spot::Client, 5, 7, 3), Up(Who::Main, Spot::Client, 5, 7, 3)},
         {"MouseDown main 5,7 b3", "MouseUp main 5,7 b3"}},
        // Over the main window at its 20,20, which is the other one's -407,-279.
        {"a press keeps the pointer until released",
         S::MainActive,
         {Down(Who::Other, Spot::Client, 10, 10), Move(Who::Main, Spot::Client, 20, 20),
          Up(Who::Main, Spot::Client, 20, 20), Move(Who::Main, Spot::Client, 21, 21)},
         {"FocusLost main", "FocusGained other", "MouseDown other 10,10 b1",
          "MouseMove other -407,-279", "MouseUp other -407,-279 b1", "MouseMove main 21,21"}},
        {"a press keeps the pointer off the desk",
         S::MainActive,
         {Down(Who::Main, Spot::Client, 10, 10), Move(Who::None, Spot::Desk, -20, 500),
          Up(Who::None, Spot::Desk, -20, 500)},
         {"MouseDown main 10,10 b1", "MouseMove main -23,479", "MouseUp main -23,479 b1"}},
        {"a click on an inactive window activates it first",
         S::MainActive,
         {Down(Who::Other, Spot::Client, 5, 6), Up(Who::Other, Spot::Client, 5, 6)},
         {"FocusLost main", "FocusGained other", "MouseDown other 5,6 b1", "MouseUp other 5,6 b1"}},
        {"a modal box takes the activation from the window it disables",
         S::ModalBoxOverMain,
         {Down(Who::Main, Spot::Client, 10, 10), Up(Who::Main, Spot::Client, 10, 10), KeyDown('A')},
         {"FocusLost other", "FocusGained box", "MouseDown main 10,10 b1", "MouseUp main 10,10 b1",
          "KeyDown box A"}},
        {"the caption moves its window and tells nothing",
         S::MainActive,
         {Down(Who::Main, Spot::Caption), Move(Who::Main, Spot::Caption, -30, 5),
          Move(Who::Main, Spot::Caption, -50, 20), Up(Who::Main, Spot::Caption, -50, 20)},
         {},
         Who::Main,
         {-50, 20}},
        {"an inactive window's caption activates and moves it",
         S::MainActive,
         {Down(Who::Other, Spot::Caption), Move(Who::Other, Spot::Caption, 10, -30),
          Up(Who::Other, Spot::Caption, 10, -30)},
         {"FocusLost main", "FocusGained other"},
         Who::Other,
         {10, -30}},
        {"the close button clicked",
         S::MainActive,
         {Down(Who::Main, Spot::Close), Up(Who::Main, Spot::Close)},
         {"Close main"}},
        {"the close button left and come back to before release",
         S::MainActive,
         {Down(Who::Main, Spot::Close), Move(Who::Main, Spot::Caption),
          Move(Who::Main, Spot::Close), Up(Who::Main, Spot::Close)},
         {"Close main"}},
        {"the close button pressed, released elsewhere",
         S::MainActive,
         {Down(Who::Main, Spot::Close), Move(Who::Main, Spot::Caption),
          Up(Who::Main, Spot::Caption)},
         {}},
        {"the close button pressed, released elsewhere with no move between",
         S::MainActive,
         {Down(Who::Main, Spot::Close), Up(Who::Main, Spot::Client, 10, 10)},
         {}},
        {"where a frame without close box would have it, its caption",
         S::ModalBoxOverMain,
         {Down(Who::Box, Spot::Close), Move(Who::Box, Spot::Close, 10, 5),
          Up(Who::Box, Spot::Close, 10, 5)},
         {"FocusLost other", "FocusGained box"},
         Who::Box,
         {10, 5}},
        {"a window behind its modal box is neither moved nor closed by its caption",
         S::ModalBoxOverMain,
         {Down(Who::Main, Spot::Caption), Move(Who::Main, Spot::Caption, 40, 30),
          Up(Who::Main, Spot::Caption, 40, 30), Down(Who::Main, Spot::Close),
          Up(Who::Main, Spot::Close)},
         {"FocusLost other", "FocusGained box"}},
        {"keys and text go to the active window",
         S::MainActive,
         {KeyDown('A'), Text("ab"), Down(Who::Other, Spot::Client, 1, 1),
          Up(Who::Other, Spot::Client, 1, 1), KeyDown('B'), Text("c")},
         {"KeyDown main A", "Text main ab", "FocusLost main", "FocusGained other",
          "MouseDown other 1,1 b1", "MouseUp other 1,1 b1", "KeyDown other B", "Text other c"}},
        {"the wheel goes to the window under the pointer, activating nothing",
         S::MainActive,
         {Wheel(Who::Other, 5, 6, -1), Wheel(Who::Main, 7, 8, 1)},
         {"Wheel other 5,6 -1", "Wheel main 7,8 +1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new desk, and the setup's events are drained, so only the case's own
        // actions are heard.
        desk = Desk(1024, 768);
        SetUpWindows(c.start);
        TakeEvents();
        auto id = [&](Who who) {
            return who == Who::Main    ? main
                   : who == Who::Other ? other
                   : who == Who::Box   ? box
                                       : WindowId{0};
        };
        struct Before {
            Point client, caption, close;
        };
        auto spots = [&](WindowId w) {
            return Before{PositionOf(w), CaptionMiddle(w), CloseButton(w)};
        };
        // The spots are taken before any action and indexed by Who, with slot 0 for None. A drag's
        // later moves are therefore offsets from where the caption's middle started, not from
        // where it has been moved to.
        const Before at[] = {{}, spots(main), spots(other), spots(box)};
        const Point started[] = {{}, PositionOf(main), PositionOf(other), PositionOf(box)};

        for (const Action& a : c.actions) {
            const Before& on = at[static_cast<int>(a.who)];
            const Point base = a.spot == Spot::Client    ? on.client
                               : a.spot == Spot::Caption ? on.caption
                               : a.spot == Spot::Close   ? on.close
                                                         : Point{0, 0};
            // For Spot::Desk the base is 0,0, so dx,dy are plain desk coordinates.
            const int x = base.x + a.dx, y = base.y + a.dy;
            switch (a.act) {
                case Act::Down:
                    desk.PointerDown(x, y, a.button, 0);
                    break;
                case Act::Move:
                    desk.PointerMove(x, y);
                    break;
                case Act::Up:
                    desk.PointerUp(x, y, a.button, 0);
                    break;
                case Act::Wheel:
                    desk.Wheel(x, y, a.button);
                    break;
                case Act::KeyDown:
                    desk.Key(true, static_cast<unsigned>(a.button), 0, false);
                    break;
                case Act::Text:
                    desk.Text(a.text);
                    break;
            }
        }
        EXPECT_EQ(Heard(), c.heard);
        // Only c.moved may have moved, by exactly c.by; every other window must stay where it
        // started.
        for (Who who : {Who::Main, Who::Other, Who::Box}) {
            const Point was = started[static_cast<int>(who)];
            const Point by = who == c.moved ? c.by : Point{0, 0};
            EXPECT_EQ(PositionOf(id(who)).x, was.x + by.x) << Name(id(who));
            EXPECT_EQ(PositionOf(id(who)).y, was.y + by.y) << Name(id(who));
        }
    }
}

// Minimising through the caption button sends no event. The window stays shown but shrinks to a
// 24-pixel bar at the desk's bottom-left, and it loses the activation.
TEST_F(DeskInputTest, MinimisedWindowWaitsAsATitleBarAlongTheBottom) {
    SetUpWindows(Start::MainActive);
    // Taken before minimising: a point inside main's drawable area, and the middle of its caption.
    const Point area{PositionOf(main).x + 50, PositionOf(main).y + 50};
    const Point caption = CaptionMiddle(main);
    Click(MinimizeButton(main));
    EXPECT_TRUE(desk.Minimized(main));
    EXPECT_TRUE(desk.Shown(main));
    EXPECT_TRUE(TakeEvents().empty());
    // A minimised window is not active: keys and text go nowhere.
    desk.Key(true, 'Q', 0, false);
    desk.Text("q");
    EXPECT_TRUE(TakeEvents().empty());
    const Rect bar = desk.Outer(main);
    EXPECT_EQ(bar.x, 0);
    EXPECT_EQ(bar.y + bar.height, desk.Height());
    EXPECT_EQ(bar.height, 24);
    // The area the window left shows the background, and WindowAt finds no window there.
    EXPECT_EQ(At(Picture(), area), kBackground);
    EXPECT_EQ(desk.WindowAt(area.x, area.y), 0u);

    // Pressed on the bar but released off it: nothing.
    const Point onBar{bar.x + bar.width / 2, bar.y + bar.height / 2};
    // A press on the bar released off it does not restore the window, just as a button needs its
    // release over it.
    desk.PointerDown(onBar.x, onBar.y, 1, 0);
    desk.PointerUp(area.x, area.y, 1, 0);
    EXPECT_TRUE(desk.Minimized(main));

    // A click on the bar restores the window and sends it Expose. Main is active again, so the
    // next key reaches it.
    Click(onBar);
    EXPECT_FALSE(desk.Minimized(main));
    EXPECT_EQ(Heard(), std::vector<std::string>{"Expose main"});
    desk.Key(true, 'Q', 0, false);
    EXPECT_EQ(Heard(), std::vector<std::string>{"KeyDown main Q"});
    EXPECT_EQ(desk.WindowAt(area.x, area.y), main);
    EXPECT_EQ(At(Picture(), caption), kNavy);

    // Minimised by the program while another window is active, then brought
    // back and activated from its bar: its caption says it is active.
    desk.Activate(other);
    // The caption turns grey as soon as another window is active.
    EXPECT_EQ(At(Picture(), caption), kGrey);
    // Minimised by the program and then restored from its bar, main takes the activation from
    // other, with focus events before the Expose.
    desk.Minimize(main);
    Click(onBar);
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"FocusLost other", "FocusGained main", "Expose main"}));
    EXPECT_EQ(desk.Active(), main);
    EXPECT_EQ(At(Picture(), caption), kNavy);
}

// Active captions are navy and inactive ones grey.
TEST_F(DeskInputTest, CaptionColourFollowsActivation) {
    SetUpWindows(Start::MainActive);
    const Point mainCaption = CaptionMiddle(main);
    const Point otherCaption = CaptionMiddle(other);
    EXPECT_EQ(At(Picture(), mainCaption), kNavy);
    EXPECT_EQ(At(Picture(), otherCaption), kGrey);
    desk.Activate(other);
    EXPECT_EQ(At(Picture(), mainCaption), kGrey);
    EXPECT_EQ(At(Picture(), otherCaption), kNavy);
    // The box closing hands the activation back to its owner.
    desk.Show(box, true);
    // Hiding the active box hands the activation back to its owner main.
    desk.Activate(box);
    desk.Show(box, false);
    EXPECT_EQ(desk.Active(), main);
    EXPECT_EQ(At(Picture(), mainCaption), kNavy);
}

TEST_F(DeskInputTest, TitleIsDrawnInTheCaption) {
    // Skipped when the host has no font, since the title cannot be drawn.
    if (!host::TextAvailable()) GTEST_SKIP() << "no font to draw titles with";
    SetUpWindows(Start::MainActive);
    // The part of the title bar left of the buttons: only the title is drawn
    // there (the window has no icon).
    const Rect outer = desk.Outer(main);
    const host::CaptionLayout layout = Caption(main);
    // From the left of the caption bar up to the minimise button, across the bar's full height.
    const Rect text{outer.x + layout.bar.x, outer.y + layout.bar.y,
                    layout.minimize.x - layout.bar.x, layout.bar.height};
    struct Case {
        const char* title;
        bool active;
        bool white, silver;
    };
    // An active title draws white, an inactive one silver, and an empty title leaves neither
    // colour in the strip.
    const Case cases[] = {
        {"Tumbla", true, true, false},
        {"Tumbla", false, false, true},
        {"", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.active ? ", active" : ", inactive"));
        desk.SetTitle(main, c.title);
        desk.Activate(c.active ? main : other);
        const std::vector<uint32_t> screen = Picture();
        bool white = false, silver = false;
        for (int y = text.y; y < text.y + text.height; ++y) {
            for (int x = text.x; x < text.x + text.width; ++x) {
                white |= At(screen, Point{x, y}) == kWhite;
                silver |= At(screen, Point{x, y}) == kSilver;
            }
        }
        EXPECT_EQ(white, c.white);
        EXPECT_EQ(silver, c.silver);
    }
}

}  // namespace
