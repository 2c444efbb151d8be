// tumbla-help.exe: the help viewer of the Windows program, written against
// the Windows API. It shows one help file a topic at a time, with the same
// reader, page layout and navigation as the desktop's viewer: links between
// topics, Contents and Back, and vertical scrolling. One viewer runs at a
// time: started again, or asked by WinHelpA, it shows its contents in front.
//
//   tumbla-help.exe FILE [contents]
//
// Exit code 0 after the user closed it, 1 when the file cannot be shown,
// 2 for a wrong command line.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/help/help_file.h"
#include "platform/help/help_navigation.h"
#include "platform/help/viewer_layout.h"
#include "platform/help/windows/viewer_window.h"

namespace {

// Used as the window caption and as the caption of every error box, so a box from a failed start
// still shows the viewer's name.
constexpr char kTitle[] = "Tumbla Help";
constexpr char kPageClass[] = "TumblaHelpPage";
// The client size the window asks for; AdjustWindowRect adds the frame around it, and the page
// child starts at this size less the bar until WM_SIZE fits it.
constexpr int kClientWidth = 520;
constexpr int kClientHeight = 440;
// Buttons sit centred in the bar: (30 - 22) / 2 puts them 4 pixels below its top.
constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 22;
// Button ids, read back from the low word of WM_COMMAND's wParam.
constexpr int kContentsId = 101;
constexpr int kBackId = 102;
// Lines per wheel notch: one WHEEL_DELTA of 120 scrolls 3 * lineHeight pixels, 39 with a 13-pixel
// line.
constexpr int kWheelLines = 3;
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kLinkColour = RGB(0, 0, 255);

// The one viewer of this program.
struct Viewer {
    HelpNavigation navigation;
    // WM_SIZE reaches the page while CreateWindowExA is still running, before the navigation has a
    // file; until this is set the page is not laid out.
    bool open = false;  // once the navigation has the file
    HWND window = nullptr;
    HWND page = nullptr;
    HWND contentsButton = nullptr;
    HWND backButton = nullptr;
    HFONT font = nullptr;
    HFONT linkFont = nullptr;
    int lineHeight = 13;
    // Width of each byte value in the page font, indexed by unsigned byte; MeasureText sums these,
    // which keeps widths additive as the layout expects.
    int charWidths[256] = {};
};

// Shared by both window procedures and WinMain; one per process, since one viewer runs at a time.
Viewer viewer;

// True only for an existing path that is not a folder; a failed attribute query counts as missing.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The help file as named, else by its name beside this program.
std::string FindHelpFile(const std::string& name) {
    // The name as given is tried first, relative to the current folder.
    if (FileExists(name)) return name;
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Zero means failure and MAX_PATH means the path was cut short; either way there is no folder
    // to look in, and the empty result means not found.
    if (length == 0 || length >= MAX_PATH) return "";
    std::string folder(self, length);
    // Keeps the trailing separator; with none, npos + 1 wraps to 0 and the folder becomes empty.
    folder.erase(folder.find_last_of("\\/") + 1);
    // Only the last part of the name is looked for beside the program, after a slash, backslash or
    // drive colon: "C:game.hlp" and "docs\game.hlp" both become "game.hlp".
    const size_t slash = name.find_last_of("\\/:");
    const std::string beside =
        folder + (slash == std::string::npos ? name : name.substr(slash + 1));
    return FileExists(beside) ? beside : "";
}

// The page's text is the system's message font; links are the same font
// underlined, so both measure alike.
void MakeFonts() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTA face{};
    // Falls back to the stock GUI font when the metrics cannot be had.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        face = metrics.lfMessageFont;
    } else {
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    }
    viewer.font = CreateFontIndirectA(&face);
    // The same LOGFONT with underline, so link text measured with the plain font's widths still
    // fits.
    face.lfUnderline = TRUE;
    viewer.linkFont = CreateFontIndirectA(&face);

    // Measured on the screen's DC, since no window exists yet.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, viewer.font);
    TEXTMETRICA text{};
    GetTextMetricsA(dc, &text);
    viewer.lineHeight = text.tmHeight + text.tmExternalLeading;
    // All 256 byte widths at once; if the query fails every byte gets the average width, so text
    // still measures in proportion to its length.
    if (!GetCharWidth32A(dc, 0, 255, viewer.charWidths)) {
        for (int& width : viewer.charWidths) width = text.tmAveCharWidth;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

// The layout's measuring callback: "ab" is charWidths['a'] + charWidths['b']; the unsigned char
// cast keeps bytes above 127 from indexing below the array.
int MeasureText(const char* text, int length) {
    int width = 0;
    for (int i = 0; i < length; ++i)
        width += viewer.charWidths[static_cast<unsigned char>(text[i])];
    return width;
}

// The page's client rectangle starts at 0,0, so right and bottom are its width and height, without
// the scroll bar.
RECT PageRect() {
    RECT r{};
    GetClientRect(viewer.page, &r);
    return r;
}

// A page less one line, so the last line seen stays in view after paging; never under one line: a
// 40-pixel page with 13-pixel lines steps 27, a 20-pixel page steps 13.
int PageStep() {
    const int step = PageRect().bottom - viewer.lineHeight;
    return step > viewer.lineHeight ? step : viewer.lineHeight;
}

// The scroll bar, the buttons and the page follow what is shown.
void Changed() {
    const HelpNavigation& navigation = viewer.navigation;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL leaves the bar visible but disabled when the page fits, instead of
    // hiding it.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // With nPage the page height, the bar's largest position is nMax - nPage + 1, that is height -
    // page: 600 for a 1000-pixel page shown 400 high.
    info.nMax = navigation.Layout().height > 0 ? navigation.Layout().height - 1 : 0;
    info.nPage = static_cast<UINT>(PageRect().bottom);
    info.nPos = navigation.ScrollTop();
    SetScrollInfo(viewer.page, SB_VERT, &info, TRUE);
    // Contents is greyed while the contents are shown; Back is enabled only when there is
    // somewhere to go back to.
    EnableWindow(viewer.contentsButton, !navigation.AtContents());
    EnableWindow(viewer.backButton, navigation.CanGoBack());
    // No erase is asked for: PaintPage covers the whole page itself.
    InvalidateRect(viewer.page, nullptr, FALSE);
}

// Each of these wrappers updates the window only when the navigation reports a change, so
// scrolling up at the top does nothing.
void ScrollTo(int top) {
    if (viewer.navigation.ScrollTo(top)) Changed();
}

void ScrollBy(int delta) { ScrollTo(viewer.navigation.ScrollTop() + delta); }

void ShowTopic(const std::string& id) {
    if (viewer.navigation.ShowTopic(id)) Changed();
}

void ShowContents() {
    if (viewer.navigation.ShowContents()) Changed();
}

void GoBack() {
    if (viewer.navigation.GoBack()) Changed();
}

void BringToFront() {
    // Sent by another viewer started after this one: the contents first, then restored if
    // minimised and raised.
    ShowContents();
    if (IsIconic(viewer.window)) ShowWindow(viewer.window, SW_RESTORE);
    ShowWindow(viewer.window, SW_SHOW);
    // Kept on top for a moment: raised even where the window manager keeps
    // the focus where it is.
    SetWindowPos(viewer.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(viewer.window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The system may refuse the foreground; the sending viewer calls AllowSetForegroundWindow on
    // this process to permit it.
    SetForegroundWindow(viewer.window);
    SetFocus(viewer.page);
}

const HelpRun* LinkAt(LPARAM position) {
    // Client coordinates in lParam, sign-extended through short, moved into page coordinates by
    // the scroll: y 50 at scroll 200 tests runs at page y 250.
    return HelpLinkAt(viewer.navigation.Layout(), static_cast<short>(LOWORD(position)),
                      static_cast<short>(HIWORD(position)) + viewer.navigation.ScrollTop());
}

// Drawn into a bitmap first and copied, so scrolling does not flicker.
void PaintPage(HDC target) {
    const RECT area = PageRect();
    HDC dc = CreateCompatibleDC(target);
    // The bitmap is the page's size, so the single BitBlt replaces every pixel.
    HBITMAP bitmap = CreateCompatibleBitmap(target, area.right, area.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, viewer.font);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const int scrollTop = viewer.navigation.ScrollTop();
    // Runs come in order of their tops: those above the view are skipped, and the first one below
    // it ends the loop.
    for (const HelpRun& run : viewer.navigation.Layout().runs) {
        const int y = run.y - scrollTop;
        if (y + run.height <= 0) continue;
        if (y >= area.bottom) break;
        const int length = static_cast<int>(run.text.size());
        switch (run.kind) {
            case HelpRunKind::Title:
                // Drawn twice a pixel apart: bold, and as wide as measured.
                SetTextColor(dc, kTextColour);
                TextOutA(dc, run.x, y, run.text.c_str(), length);
                TextOutA(dc, run.x + 1, y, run.text.c_str(), length);
                break;
            case HelpRunKind::Text:
                SetTextColor(dc, kTextColour);
                TextOutA(dc, run.x, y, run.text.c_str(), length);
                break;
            case HelpRunKind::Link:
                // The link font is selected only for the link and put back, so later runs draw in
                // the plain font.
                SelectObject(dc, viewer.linkFont);
                SetTextColor(dc, kLinkColour);
                TextOutA(dc, run.x, y, run.text.c_str(), length);
                SelectObject(dc, viewer.font);
                break;
            case HelpRunKind::BulletMark: {
                const RECT mark{run.x, y, run.x + run.width, y + run.height};
                FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                break;
            }
        }
    }
    BitBlt(target, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap and font are deselected before the bitmap and DC are deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Scroll bar requests move by the same steps as the keys.
void VerticalScroll(WORD request) {
    switch (request) {
        case SB_LINEUP:
            ScrollBy(-viewer.lineHeight);
            break;
        case SB_LINEDOWN:
            ScrollBy(viewer.lineHeight);
            break;
        case SB_PAGEUP:
            ScrollBy(-PageStep());
            break;
        case SB_PAGEDOWN:
            ScrollBy(PageStep());
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(viewer.navigation.MaxScroll());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            // nTrackPos gives the full 32-bit thumb position, where wParam's high word holds only
            // 16 bits and would fail on tall pages.
            if (GetScrollInfo(viewer.page, SB_VERT, &info)) ScrollTo(info.nTrackPos);
            break;
        }
        default:
            break;
    }
}

// Keys the page answers to; false for the ones it leaves to the system.
bool PageKey(WPARAM key, bool alt) {
    // Alt combinations arrive as WM_SYSKEYDOWN: Alt+Left goes back, Alt+Home shows the contents,
    // and any other Alt key goes to the system, so Alt+F4 still closes.
    if (alt) {
        if (key == VK_LEFT) GoBack();
        if (key == VK_HOME) ShowContents();
        return key == VK_LEFT || key == VK_HOME;
    }
    switch (key) {
        case VK_ESCAPE:
            // Esc closes through WM_CLOSE, the same path as the close button, ending in WM_DESTROY
            // and the quit message.
            PostMessageA(viewer.window, WM_CLOSE, 0, 0);
            break;
        case VK_BACK:
            GoBack();
            break;
        case VK_HOME:
            ScrollTo(0);
            break;
        case VK_END:
            ScrollTo(viewer.navigation.MaxScroll());
            break;
        case VK_UP:
            ScrollBy(-viewer.lineHeight);
            break;
        case VK_DOWN:
            ScrollBy(viewer.lineHeight);
            break;
        case VK_PRIOR:
            ScrollBy(-PageStep());
            break;
        case VK_NEXT:
        // Space pages down, like Page Down.
        case VK_SPACE:
            ScrollBy(PageStep());
            break;
        default:
            // Keys not listed fall through to DefWindowProcA.
            return false;
    }
    return true;
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Known before CreateWindowExA returns: WM_SIZE comes first.
            viewer.page = window;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            PaintPage(dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background erased; PaintPage paints all of it, so nothing is filled white
            // first.
            return 1;
        case WM_SIZE:
            // Laid out again for the new size; not while minimised.
            if (viewer.open && LOWORD(lParam) > 0) {
                // The new client width and height; the navigation lays the topic out again for
                // them.
                viewer.navigation.SetPage(LOWORD(lParam), HIWORD(lParam));
                Changed();
            }
            return 0;
        case WM_VSCROLL:
            VerticalScroll(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            // A positive delta (wheel away from the user) scrolls toward the top: -120 * 3 * 13 /
            // 120 = -39. Multiplying before dividing keeps small deltas from rounding to nothing
            // at once.
            ScrollBy(-GET_WHEEL_DELTA_WPARAM(wParam) * kWheelLines * viewer.lineHeight /
                     WHEEL_DELTA);
            return 0;
        case WM_LBUTTONDOWN:
            // Clicking gives the page the keyboard, so keys scroll it afterwards.
            SetFocus(window);
            if (const HelpRun* link = LinkAt(lParam)) ShowTopic(link->target);
            return 0;
        case WM_SETCURSOR:
            // Only over the client area; elsewhere the default keeps the scroll bar's and border's
            // own cursors.
            if (LOWORD(lParam) == HTCLIENT) {
                POINT point;
                GetCursorPos(&point);
                ScreenToClient(window, &point);
                // The point is packed the way LinkAt unpacks a mouse message's lParam.
                const bool overLink = LinkAt(MAKELPARAM(point.x, point.y)) != nullptr;
                SetCursor(LoadCursorA(nullptr, overLink ? IDC_HAND : IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
            if (PageKey(wParam, false)) return 0;
            break;
        case WM_SYSKEYDOWN:
            if (PageKey(wParam, true)) return 0;
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeButton(HWND parent, const char* text, int x, int id) {
    HWND button =
        CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x,
                        (kBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // Buttons use the page's font rather than the system's older default.
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(viewer.font), FALSE);
    return button;
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Stored during WM_CREATE so that the page's WM_SIZE and Changed can reach the window
            // before CreateWindowExA returns.
            viewer.window = window;
            viewer.contentsButton = MakeButton(window, "Contents", 6, kContentsId);
            viewer.backButton = MakeButton(window, "Back", 6 + kButtonWidth + 4, kBackId);
            viewer.page = CreateWindowExA(
                WS_EX_CLIENTEDGE, kPageClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, kBarHeight,
                kClientWidth, kClientHeight - kBarHeight, window, nullptr, nullptr, nullptr);
            // -1 cancels creation, so CreateWindowExA returns null and WinMain exits with 1.
            return viewer.page ? 0 : -1;
        case WM_SIZE:
            // The page fills everything below the bar; its own WM_SIZE then lays the topic out
            // again.
            MoveWindow(viewer.page, 0, kBarHeight, LOWORD(lParam), HIWORD(lParam) - kBarHeight,
                       TRUE);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kContentsId) ShowContents();
            if (LOWORD(wParam) == kBackId) GoBack();
            // After a button click the focus goes back to the page, so the keyboard keeps
            // scrolling.
            SetFocus(viewer.page);
            return 0;
        case WM_SETFOCUS:
            SetFocus(viewer.page);
            return 0;
        case WM_MOUSEWHEEL:
            // Wheel messages that reach the frame are passed to the page, which scrolls.
            return SendMessageA(viewer.page, message, wParam, lParam);
        case kHelpShowContents:
            BringToFront();
            return 0;
        case WM_DESTROY:
            // Ends the message loop; WinMain returns this 0 as the exit code.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Complain(const std::string& message) {
    // Without an owner window, since it is also used before any window exists.
    MessageBoxA(nullptr, message.c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
}

bool RegisterClasses(HINSTANCE instance) {
    WNDCLASSA page{};
    page.lpfnWndProc = PageProc;
    page.hInstance = instance;
    page.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    page.lpszClassName = kPageClass;
    WNDCLASSA main{};
    main.lpfnWndProc = ViewerProc;
    main.hInstance = instance;
    main.hIcon = LoadIconA(instance, "IDI_ICON1");
    main.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one serves as the class brush, painting the bar behind the
    // buttons.
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = kHelpViewerClass;
    // Both classes are needed: the frame creates a page of the first class in its WM_CREATE.
    return RegisterClassA(&page) && RegisterClassA(&main);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // One or two arguments and a non-empty FILE; anything else is a wrong command line.
    if (__argc < 2 || __argc > 3 || !*__argv[1]) {
        Complain("Usage: tumbla-help FILE [contents]");
        return 2;
    }
    // One viewer at a time: a running one shows its contents instead. The
    // mutex is taken before the window exists, so a viewer started while
    // another one is still starting up waits for that one's window.
    HANDLE starting = CreateMutexA(nullptr, FALSE, kHelpViewerMutex);
    // The name already exists: another viewer is running or starting up. This handle stays open
    // for the process's whole life, so the name exists while this viewer runs.
    if (starting && GetLastError() == ERROR_ALREADY_EXISTS) {
        // Up to 100 tries 50 ms apart, about five seconds, for the other viewer's window; if none
        // appears this one goes on as a viewer of its own.
        for (int tries = 0; tries < 100; ++tries) {
            if (HWND running = FindWindowA(kHelpViewerClass, nullptr)) {
                DWORD process = 0;
                GetWindowThreadProcessId(running, &process);
                AllowSetForegroundWindow(process);
                PostMessageA(running, kHelpShowContents, 0, 0);
                return 0;
            }
            Sleep(50);
        }
    }

    const std::string name = __argv[1];
    const std::string path = FindHelpFile(name);
    if (path.empty()) {
        Complain("Cannot find the help file " + name + ".");
        return 1;
    }
    // A file that cannot be read and one without topics both end up here.
    HelpFile file = ReadHelpFile(path);
    if (file.topics.empty()) {
        Complain("Cannot read the help file " + name + ".");
        return 1;
    }

    // The fonts come first: buttons take the font when made, and the page's layout needs the
    // widths.
    MakeFonts();
    if (!RegisterClasses(instance)) return 1;
    const DWORD style = WS_OVERLAPPEDWINDOW;
    // Turns the 520 by 440 client size into the outer size of the frame.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, kHelpViewerClass, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return 1;
    // Read after CreateWindowExA, whose WM_SIZE has already fitted the page below the bar.
    const RECT page = PageRect();
    viewer.navigation.Open(std::move(file), MeasureText, viewer.lineHeight, page.right,
                           page.bottom);
    // From here on WM_SIZE lays the page out again.
    viewer.open = true;
    // Before the window shows, so its first paint has the scroll range and the buttons' states.
    Changed();
    ShowWindow(window, show);
    UpdateWindow(window);
    SetForegroundWindow(window);
    SetFocus(viewer.page);

    MSG message;
    // GetMessageA returns -1 on error, which the > 0 test also treats as the end.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    DeleteObject(viewer.font);
    DeleteObject(viewer.linkFont);
    // The WM_QUIT message's wParam, 0 from PostQuitMessage.
    return static_cast<int>(message.wParam);
}
