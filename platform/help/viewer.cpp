/*
 * Runs the help viewer program. RunHelpViewer first takes a listening socket it inherited, or asks
 * a running viewer of the same file through ForwardOrClaimHelp; only then does it read the file
 * and open the window. The window draws the current topic from a HelpNavigation and turns keys and
 * clicks into navigation calls. Every change repaints the whole window through Changed.
 * HelpRequestListener accepts requests on a background thread and injects each as a Wake event,
 * which the main loop answers with BringToFront.
 */
#include "platform/help/viewer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/help/help_instance.h"
#include "platform/help/help_paths.h"
#include "platform/host/text.h"
#include "platform/testing.h"
#include "platform/user/draw.h"
#include "platform/user/icon.h"
#include "platform/winbase.h"
#include "platform/winuser.h"

namespace {

constexpr uint32_t kPage = 0xFFFFFF;
constexpr uint32_t kLinkColour = 0x0000FF;
constexpr uint32_t kTrackLight = 0xFFFFFF;
constexpr int kWheelLines = 3;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 20;

// Virtual keys the viewer answers to.
constexpr unsigned kVkBack = 0x08;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkSpace = 0x20;
constexpr unsigned kVkPrior = 0x21;
constexpr unsigned kVkNext = 0x22;
constexpr unsigned kVkEnd = 0x23;
constexpr unsigned kVkHome = 0x24;
constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkDown = 0x28;

bool Inside(const host::Rect& r, int x, int y) {
    // The rectangle is half-open: x=6 with width 72 covers columns 6 to 77.
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

RECT ToRECT(const host::Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Fills the part of `r` inside `clip`.
void Fill(const host::Framebuffer& fb, const host::Rect& r, uint32_t colour,
          const host::Rect& clip) {
    // The fill is clipped to the intersection of the two rectangles; if they do not overlap,
    // nothing is drawn.
    RECT a = ToRECT(r);
    const RECT c = ToRECT(clip);
    if (a.left < c.left) a.left = c.left;
    if (a.top < c.top) a.top = c.top;
    if (a.right > c.right) a.right = c.right;
    if (a.bottom > c.bottom) a.bottom = c.bottom;
    if (a.left < a.right && a.top < a.bottom) user::FillRect(fb, a, colour);
}

// A small solid triangle pointing up or down, centred in `r`.
void Arrow(const host::Framebuffer& fb, const host::Rect& r, bool up, uint32_t colour) {
    const int cx = r.x + r.width / 2;
    const int top = r.y + r.height / 2 - 2;
    // Row i is 2i+1 pixels wide and centred on cx, so the rows are 1, 3, 5 and 7 wide. For an
    // arrow pointing down, the rows are taken in reverse order (top+3-i).
    for (int i = 0; i < 4; ++i) {
        const int row = up ? top + i : top + 3 - i;
        Fill(fb, host::Rect{cx - i, row, 2 * i + 1, 1}, colour, r);
    }
}

void ButtonFace(const host::Framebuffer& fb, const host::Rect& r) {
    user::FillRect(fb, ToRECT(r), user::kFace);
    user::RaisedBevel(fb, ToRECT(r));
}

void Label(const host::Framebuffer& fb, const host::Rect& r, const char* text, bool enabled) {
    const int length = static_cast<int>(std::strlen(text));
    // The label is centred: in a 72-wide button, text 40 wide starts at r.x+16.
    const int x = r.x + (r.width - host::TextWidth(text, length)) / 2;
    const int y = r.y + (r.height - host::TextMetrics().height) / 2;
    // Greyed text is etched: a white copy under the grey one.
    if (!enabled) host::DrawText(fb, x + 1, y + 1, text, length, user::kHighlight, r);
    host::DrawText(fb, x, y, text, length, enabled ? user::kText : user::kShadow, r);
}

// The game's icon, from the viewer's own resources.
void SetGameIcon(host::WindowId window) {
    HANDLE icon =
        LoadImageA(GetModuleHandleA(nullptr), "IDI_ICON1", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
    // If the resource does not load, or LookupIcon has no image for it, the window keeps its
    // default icon.
    if (const user::IconImage* image = user::LookupIcon(static_cast<HICON>(icon)))
        host::SetWindowIcon(window, image->argb.data(), image->width, image->height);
}

// The error box; without any display the message goes to the terminal.
void Complain(const std::string& message) {
    // A result of 0 is taken to mean no box could be shown.
    if (MessageBoxA(nullptr, message.c_str(), kViewerTitle, MB_OK) == 0)
        std::fprintf(stderr, "tumbla-help: %s\n", message.c_str());
}

}  // namespace

HelpViewer::~HelpViewer() {
    if (window_) host::DestroyWindow(window_);
}

bool HelpViewer::Open(HelpFile file) {
    // An empty file is refused before any window exists, since HelpNavigation indexes topic 0.
    if (file.topics.empty()) return false;
    // Without text support, lineHeight_ and ascent_ keep the values they already have.
    if (host::TextAvailable()) {
        const host::FontMetrics metrics = host::TextMetrics();
        lineHeight_ = metrics.height;
        ascent_ = metrics.ascent;
    }
    host::WindowOptions options{};
    options.title = kViewerTitle;
    options.x = host::kPositionCentered;
    options.y = host::kPositionCentered;
    options.width = kViewerWidth;
    options.height = kViewerHeight;
    window_ = host::CreateWindow(options);
    if (!window_) return false;
    SetGameIcon(window_);
    host::ShowWindow(window_, true);
    host::FocusWindow(window_);
    // Layout measures with host::TextWidth, the same function that draws, so run widths match what
    // is painted.
    navigation_.Open(
        std::move(file), [](const char* text, int length) { return host::TextWidth(text, length); },
        lineHeight_, kViewerPageArea.width, kViewerPageArea.height);
    Changed();
    return true;
}

void HelpViewer::ScrollTo(int top) {
    if (navigation_.ScrollTo(top)) Changed();
}

bool HelpViewer::ShowTopic(const std::string& id) {
    if (!navigation_.ShowTopic(id)) return false;
    // A drag is dropped because the new layout has its own scroll range, and the thumb would jump.
    dragging_ = false;
    Changed();
    return true;
}

bool HelpViewer::ShowContents() {
    // Returns true even when nothing changed, and repaints only when navigation did change.
    if (navigation_.ShowContents()) {
        dragging_ = false;
        Changed();
    }
    return true;
}

bool HelpViewer::GoBack() {
    if (!navigation_.GoBack()) return false;
    dragging_ = false;
    Changed();
    return true;
}

void HelpViewer::Changed() {
    if (window_) Paint();
}

host::Rect HelpViewer::ContentsButton() const {
    // Buttons are centred vertically in the bar; Back sits 4 pixels right of Contents.
    return host::Rect{6, (kViewerBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight};
}

host::Rect HelpViewer::BackButton() const {
    return host::Rect{6 + kButtonWidth + 4, (kViewerBarHeight - kButtonHeight) / 2, kButtonWidth,
                      kButtonHeight};
}

host::Rect HelpViewer::UpArrow() const {
    // The scroll bar is a column just right of the page area, with square arrows at its ends and
    // the track between them.
    return host::Rect{kViewerPageArea.x + kViewerPageArea.width, kViewerPageArea.y,
                      kViewerScrollBarWidth, kViewerScrollBarWidth};
}

host::Rect HelpViewer::DownArrow() const {
    return host::Rect{kViewerPageArea.x + kViewerPageArea.width,
                      kViewerPageArea.y + kViewerPageArea.height - kViewerScrollBarWidth,
                      kViewerScrollBarWidth, kViewerScrollBarWidth};
}

host::Rect HelpViewer::Track() const {
    return host::Rect{kViewerPageArea.x + kViewerPageArea.width,
                      kViewerPageArea.y + kViewerScrollBarWidth, kViewerScrollBarWidth,
                      kViewerPageArea.height - 2 * kViewerScrollBarWidth};
}

host::Rect HelpViewer::Thumb() const {
    const host::Rect track = Track();
    // When there is nothing to scroll, the thumb has no size; MouseDown also tests MaxScroll
    // before using the track.
    if (MaxScroll() == 0) return host::Rect{track.x, track.y, 0, 0};
    // The thumb's share of the track matches the page's share of the layout. For example, track
    // 300, page 400 and layout 1200 give a thumb of 100, never less than 8. Scrolled 400 of a
    // possible 800, its top is (300-100)*400/800 = 100 below the track's top.
    int size = track.height * kViewerPageArea.height / navigation_.Layout().height;
    if (size < 8) size = 8;
    const int top = track.y + (track.height - size) * navigation_.ScrollTop() / MaxScroll();
    return host::Rect{track.x, top, track.width, size};
}

int HelpViewer::PageStep() const {
    // One line of the last page stays in view: a page of 400 with lines of 16 steps 384, and never
    // less than one line.
    const int step = kViewerPageArea.height - lineHeight_;
    return step > lineHeight_ ? step : lineHeight_;
}

void HelpViewer::BringToFront() {
    // The contents are shown first, then the window is restored if minimised, shown and focused.
    ShowContents();
    host::RestoreWindow(window_);
    host::ShowWindow(window_, true);
    host::FocusWindow(window_);
}

bool HelpViewer::HandleEvent(const host::Event& event) {
    // Quit ends the loop for any window. Wake names no window, so it is handled before the window
    // check.
    if (event.type == host::EventType::Quit) return false;
    // Asked for again while open (HelpRequestListener's wake-up).
    if (event.type == host::EventType::Wake) {
        BringToFront();
        return true;
    }
    // Events for another window are ignored but keep the loop running.
    if (event.window != window_) return true;
    switch (event.type) {
        case host::EventType::Close:
            return false;
        case host::EventType::Expose:
            Paint();
            break;
        case host::EventType::KeyDown:
            return KeyDown(event.key, event.modifiers);
        case host::EventType::MouseDown:
            if (event.button == 1) MouseDown(event.x, event.y);
            break;
        case host::EventType::MouseMove:
            MouseMove(event.y);
            break;
        case host::EventType::MouseUp:
            dragging_ = false;
            break;
        case host::EventType::Wheel:
            // A positive wheel value scrolls up, three lines per notch: wheel 1 with lines of 16
            // gives -48.
            ScrollBy(-event.wheel * kWheelLines * lineHeight_);
            break;
        default:
            break;
    }
    return true;
}

bool HelpViewer::KeyDown(unsigned key, unsigned modifiers) {
    const bool alt = (modifiers & host::kAlt) != 0;
    switch (key) {
        // Escape is the only key that returns false, closing the viewer as Close does.
        case kVkEscape:
            return false;
        case kVkBack:
            GoBack();
            break;
        case kVkLeft:
            // Left goes back only with Alt held; plain Left does nothing.
            if (alt) GoBack();
            break;
        case kVkHome:
            if (alt) {
                ShowContents();
            } else {
                ScrollTo(0);
            }
            break;
        case kVkEnd:
            ScrollTo(MaxScroll());
            break;
        case kVkUp:
            ScrollBy(-lineHeight_);
            break;
        case kVkDown:
            ScrollBy(lineHeight_);
            break;
        case kVkPrior:
            ScrollBy(-PageStep());
            break;
        case kVkNext:
        case kVkSpace:
            ScrollBy(PageStep());
            break;
        default:
            break;
    }
    return true;
}

void HelpViewer::MouseDown(int x, int y) {
    // Regions are tested in order, and the first hit wins.
    if (Inside(ContentsButton(), x, y)) {
        ShowContents();
    } else if (Inside(BackButton(), x, y)) {
        GoBack();
    } else if (Inside(kViewerPageArea, x, y)) {
        // Window coordinates become layout coordinates. With the page at y 30 and scrolled 200, a
        // click at y 100 asks for layout y 270.
        const HelpRun* link = HelpLinkAt(navigation_.Layout(), x - kViewerPageArea.x,
                                         y - kViewerPageArea.y + navigation_.ScrollTop());
        // The target is copied into a string before ShowTopic runs, since ShowTopic replaces the
        // layout the run belongs to.
        if (link) ShowTopic(std::string(link->target));
    } else if (Inside(UpArrow(), x, y)) {
        ScrollBy(-lineHeight_);
    } else if (Inside(DownArrow(), x, y)) {
        ScrollBy(lineHeight_);
    } else if (Inside(Track(), x, y) && MaxScroll() > 0) {
        const host::Rect thumb = Thumb();
        // Clicking above the thumb pages up and below it pages down. Clicking on the thumb starts
        // a drag, and the grab offset is kept so the thumb does not jump under the mouse.
        if (y < thumb.y) {
            ScrollBy(-PageStep());
        } else if (y >= thumb.y + thumb.height) {
            ScrollBy(PageStep());
        } else {
            dragging_ = true;
            dragOffset_ = y - thumb.y;
        }
    }
}

void HelpViewer::MouseMove(int y) {
    if (!dragging_) return;
    const host::Rect track = Track();
    // room is how far the thumb can travel. Its top maps onto 0 to MaxScroll, rounded: with room
    // 200, MaxScroll 800 and thumbTop 51, (40800+100)/200 = 204. A thumb dragged past either end
    // is clamped by ScrollTo.
    const int room = track.height - Thumb().height;
    if (room <= 0) return;
    const int thumbTop = y - dragOffset_ - track.y;
    ScrollTo((thumbTop * MaxScroll() + room / 2) / room);
}

void HelpViewer::Paint() {
    host::Framebuffer fb{};
    // Without a framebuffer, nothing is drawn or presented.
    if (!host::GetFramebuffer(window_, &fb)) return;
    PaintBar(fb);
    PaintPage(fb);
    PaintScrollBar(fb);
    host::Present(window_, host::Rect{0, 0, fb.width, fb.height});
}

void HelpViewer::PaintBar(const host::Framebuffer& fb) {
    const host::Rect bar{0, 0, kViewerWidth, kViewerBarHeight};
    user::FillRect(fb, ToRECT(bar), user::kFace);
    Fill(fb, host::Rect{0, kViewerBarHeight - 1, kViewerWidth, 1}, user::kShadow, bar);
    ButtonFace(fb, ContentsButton());
    // Contents is greyed while already at the contents top, and Back is greyed when there is no
    // history.
    Label(fb, ContentsButton(), "Contents", !navigation_.AtContents());
    ButtonFace(fb, BackButton());
    Label(fb, BackButton(), "Back", navigation_.CanGoBack());
}

void HelpViewer::PaintPage(const host::Framebuffer& fb) {
    const host::Rect& area = kViewerPageArea;
    user::FillRect(fb, ToRECT(area), kPage);
    const int scrollTop = navigation_.ScrollTop();
    // Stopping at the first run below the page assumes the runs come in order from top to bottom.
    for (const HelpRun& run : navigation_.Layout().runs) {
        const int x = area.x + run.x;
        const int y = area.y + run.y - scrollTop;
        if (y + run.height <= area.y) continue;
        if (y >= area.y + area.height) break;
        const int length = static_cast<int>(run.text.size());
        switch (run.kind) {
            case HelpRunKind::Title:
                host::DrawText(fb, x, y, run.text.c_str(), length, user::kText, area);
                // Titles are made bold by drawing them twice, one pixel apart.
                host::DrawText(fb, x + 1, y, run.text.c_str(), length, user::kText, area);
                break;
            case HelpRunKind::Text:
                host::DrawText(fb, x, y, run.text.c_str(), length, user::kText, area);
                break;
            case HelpRunKind::Link:
                host::DrawText(fb, x, y, run.text.c_str(), length, kLinkColour, area);
                // The underline lies one pixel below the baseline, which is ascent_ from the run's
                // top.
                Fill(fb, host::Rect{x, y + ascent_ + 1, run.width, 1}, kLinkColour, area);
                break;
            case HelpRunKind::BulletMark:
                Fill(fb, host::Rect{x, y, run.width, run.height}, user::kText, area);
                break;
        }
    }
}

void HelpViewer::PaintScrollBar(const host::Framebuffer& fb) {
    const bool active = MaxScroll() > 0;
    const host::Rect track = Track();
    // The classic track is a fine checker of face and white.
    for (int y = track.y; y < track.y + track.height; ++y) {
        for (int x = track.x; x < track.x + track.width; ++x) {
            fb.pixels[static_cast<ptrdiff_t>(y) * fb.pitch + x] =
                ((x + y) & 1) ? user::kFace : kTrackLight;
        }
    }
    // The arrows are grey when there is nothing to scroll, and the thumb is drawn only when there
    // is.
    const uint32_t arrow = active ? user::kText : user::kShadow;
    ButtonFace(fb, UpArrow());
    Arrow(fb, UpArrow(), true, arrow);
    ButtonFace(fb, DownArrow());
    Arrow(fb, DownArrow(), false, arrow);
    if (active) ButtonFace(fb, Thumb());
}

bool WriteViewerSnapshot(host::WindowId window, const std::string& path) {
    host::Framebuffer fb{};
    if (!host::GetFramebuffer(window, &fb)) return false;
    // Written aside and renamed, so whoever waits for the file never reads
    // half of it.
    const std::string partial = path + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return false;
    // The file is a binary PPM: a text header, then three bytes per pixel. Red, green and blue
    // come from bits 16-23, 8-15 and 0-7 of each 32-bit pixel.
    std::fprintf(out, "P6\n%d %d\n255\n", fb.width, fb.height);
    std::vector<unsigned char> row(static_cast<size_t>(fb.width) * 3);
    for (int y = 0; y < fb.height; ++y) {
        const uint32_t* pixels = fb.pixels + static_cast<ptrdiff_t>(y) * fb.pitch;
        for (int x = 0; x < fb.width; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(pixels[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(pixels[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(pixels[x]);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    // Buffered writes can fail only at fclose, so the rename waits for a clean close.
    const bool written = std::fclose(out) == 0;
    return written && std::rename(partial.c_str(), path.c_str()) == 0;
}

HelpRequestListener::~HelpRequestListener() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        // Writing to the eventfd wakes the thread's poll so it can be joined. If the write fails,
        // the thread is detached rather than waited on forever.
        if (write(stop_, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }
    if (stop_ >= 0) close(stop_);
    if (listener_ >= 0) close(listener_);
}

bool HelpRequestListener::Start() {
    // Without a listener there is no thread, and a second Start is refused.
    if (listener_ < 0 || thread_.joinable()) return false;
    stop_ = eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0) return false;
    // Ignored requests just loop again; Stopped ends the thread; Contents becomes a Wake event for
    // the main loop.
    thread_ = std::thread([this] {
        for (;;) {
            const HelpRequest request = AcceptHelpRequest(listener_, stop_);
            if (request == HelpRequest::Stopped) return;
            if (request == HelpRequest::Contents) {
                host::Event wake{};
                wake.type = host::EventType::Wake;
                host::InjectEvent(wake);
            }
        }
    });
    return true;
}

int RunHelpViewer(int argc, char** argv) {
    // Takes one or two arguments; the second is accepted and not used.
    if (argc < 2 || argc > 3 || !*argv[1]) {
        std::fprintf(stderr, "usage: tumbla-help FILE [contents]\n");
        return 2;
    }
    const std::string name = argv[1];
    // The only command there is: the contents. An unknown one shows them too,
    // rather than nothing.
    const char* check = std::getenv("TUMBLA_HELP_CHECK");
    // A non-empty TUMBLA_HELP_CHECK makes the run unattended: message boxes are clicked OK, no
    // other viewer is looked for, and the window's snapshot is written to the path it names.
    const bool unattended = check && *check;
    if (unattended) {
        platform_testing::SetIdleHook([] { platform_testing::ClickMessageBoxButton(IDOK); });
    }

    // One viewer per help file: started by WinHelpA, it is handed its
    // socket; started by hand, it looks for a viewer of the file already
    // open and hands over to it. Unattended runs are each on their own.
    const std::string folder = RunningProgramFolder();
    // Every viewer of the same file computes the same canonical path, and so reaches the same
    // socket.
    const std::string canonical = CanonicalHelpPath(name, folder);
    int listener = InheritedHelpListener(canonical);
    // Only Forwarded ends here. Claimed gives a listener to serve; Unavailable leaves it -1, and
    // the viewer runs without one.
    if (listener < 0 && !unattended &&
        ForwardOrClaimHelp(canonical, &listener) == HelpClaim::Forwarded) {
        return 0;
    }
    // Requests queue up meanwhile (an error box included), and are taken
    // once the window is open.
    HelpRequestListener requests(listener);

    const std::string path = FindHelpFile(name, folder);
    if (path.empty()) {
        Complain("Cannot find the help file " + name + ".");
        return 1;
    }
    HelpFile file = ReadHelpFile(path);
    if (file.topics.empty()) {
        Complain("Cannot read the help file " + name + ".");
        return 1;
    }

    HelpViewer viewer;
    if (!viewer.Open(std::move(file))) {
        std::fprintf(stderr, "tumbla-help: cannot open a window\n");
        return 1;
    }
    // An unattended run saves the first painted frame and exits, without an event loop.
    if (unattended) return WriteViewerSnapshot(viewer.Window(), check) ? 0 : 1;
    requests.Start();
    host::Event event;
    // The loop ends when WaitEvent fails, or when HandleEvent returns false for Close, Escape or
    // Quit.
    while (host::WaitEvent(&event)) {
        if (!viewer.HandleEvent(event)) break;
    }
    return 0;
}
