/*
 * Drives the game for end-to-end tests. RunGame and RunGameEachIdle make a fresh folder and
 * environment, install an idle hook and call WinMain, so each scripted step runs inside the game's
 * own wait for input. Steps read the title, pixels, menus and list boxes through the helpers here,
 * and the E2E_CHECK macros end the child with code 3 at the first mismatch. Control never comes
 * back to the test: the game ends the process itself, or it ends with code 3 for a failed check, 4
 * when the script runs out, or 5 if WinMain returns.
 */
#include "tests/e2e/game_driver.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing.h"
#include "platform/win32.h"
#include "resources/resource.h"
#include "rules/board.h"
#include "shell/app.h"

// Fontconfig leaks a little while parsing its configuration files for the
// user folder the scripts set up; that is the library's, not ours.
// The scripts match the program's last words, so the report stays quiet.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

std::string ToText(const std::string& s) { return "\"" + s + "\""; }
// A null pointer prints as the quoted word (null), so a failed comparison can still report it.
std::string ToText(const char* s) { return ToText(std::string(s ? s : "(null)")); }
std::string ToText(long long v) { return std::to_string(v); }
std::string ToText(HWND window) { return std::to_string(reinterpret_cast<uintptr_t>(window)); }

void CheckFailed(const char* condition, const std::string& detail, const char* file, int line) {
    std::fprintf(stderr, "\ncheck failed at %s:%d: %s %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    // _exit skips atexit handlers and static destructors, so a handler a script registered cannot
    // print after the failure and spoil the death test's pattern.
    _exit(3);
}

void Say(const std::string& text) {
    std::fprintf(stderr, "[%s]\n", text.c_str());
    std::fflush(stderr);
}

namespace {

// Runs WinMain in a folder of the current test's own, with the score file and
// the settings there, calling `onIdle` whenever the game waits for input.
[[noreturn]] void RunInOwnFolder(std::function<void()> onIdle, Step prepare = nullptr) {
    // A folder of its own for the score file and the settings.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after suite and test, so each death test gets its own score file and
    // settings.
    const auto folder = std::filesystem::current_path() /
                        (std::string(info->test_suite_name()) + "." + info->name());
    // Anything left from an earlier run goes first, so the game always starts without a score
    // file.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "config");
    std::filesystem::current_path(folder);
    setenv("TUMBLA_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    if (prepare) prepare();
    // The hook has to be in place before WinMain, because the game may wait for input before
    // WinMain would ever hand control back.
    platform_testing::SetIdleHook(std::move(onIdle));
    WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
    std::fprintf(stderr, "\nWinMain returned\n");
    std::fflush(stderr);
    // Reaching this line means the game returned instead of ending the process, which gets an exit
    // code of its own.
    _exit(5);
}

}  // namespace

void RunGame(std::vector<Step> steps) { RunGame(std::move(steps), nullptr); }

void RunGame(std::vector<Step> steps, Step prepare) {
    // These are static so the captureless idle lambda can reach them; each call replaces the
    // script and restarts it at step 0.
    static std::vector<Step> script;
    static size_t next = 0;
    script = std::move(steps);
    next = 0;
    RunInOwnFolder(
        [] {
            if (next >= script.size()) {
                std::fprintf(stderr, "\nthe script ran out while the game waits for input\n");
                std::fflush(stderr);
                // An idle with no step left would leave the game waiting for ever, so it ends the
                // child with code 4 instead.
                _exit(4);
            }
            script[next++]();
        },
        std::move(prepare));
}

void RunGameEachIdle(Step onIdle) { RunInOwnFolder(std::move(onIdle)); }

void Repaint() { platform_testing::Expose(mainWindow); }

std::string Title() { return platform_testing::HostTitle(mainWindow); }

uint32_t ClientPixel(int x, int y) {
    // The starting value is never returned: a failed read ends the child through E2E_CHECK.
    uint32_t rgb = 0xDEADBEEF;
    E2E_CHECK(platform_testing::ReadClientPixel(mainWindow, x, y, &rgb));
    return rgb;
}

uint32_t CellPixels(int column, int row, int step) {
    // The FNV-1a offset basis; each sampled pixel is XORed in and then multiplied by the FNV
    // prime.
    uint32_t hash = 2166136261u;
    for (int y = 0; y < CELL_HEIGHT; y += step)
        for (int x = 0; x < CELL_WIDTH; x += step) {
            hash ^= ClientPixel(column * CELL_WIDTH + x, row * CELL_HEIGHT + y);
            hash *= 16777619u;
        }
    return hash;
}

uint32_t AllWhiteCell(int step) {
    uint32_t hash = 2166136261u;
    for (int y = 0; y < CELL_HEIGHT; y += step)
        for (int x = 0; x < CELL_WIDTH; x += step) {
            // Each sample counts as pure white, so the result equals CellPixels of a white cell
            // read with the same step.
            hash ^= 0xFFFFFFu;
            hash *= 16777619u;
        }
    return hash;
}

std::string ListText(HWND list, int index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    // LB_ERR is negative, so a bad index fails here rather than in the buffer size.
    E2E_CHECK(length >= 0);
    // One extra byte for the terminating NUL that LB_GETTEXT writes; the resize below drops it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    E2E_CHECK_EQ(SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0])), length);
    text.resize(static_cast<size_t>(length));
    return text;
}

bool SoundsChecked() {
    // The menu has no query for a check mark; setting one returns the old.
    HMENU menu = GetMenu(mainWindow);
    const DWORD was = CheckMenuItem(menu, IDM_SOUNDS, MF_CHECKED);
    // Restoring the old state means asking about the check mark leaves the menu as it was.
    CheckMenuItem(menu, IDM_SOUNDS, was);
    return was == MF_CHECKED;
}

// Ten rows of twenty characters, one character for each cell.
const std::string kSampleBoard = Rows({
    "00142314231423142314",
    "01231423142314231423",
    "22314231423142314231",
    "43142314231423142314",
    "31423142314231423142",
    "14231423142314231423",
    "42314231423142314231",
    "23142314231423142314",
    "31423142314231423142",
    "14231423142314231423",
});

const std::string kLastPairBoard = Rows({
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "001.................",
});

// The quitting line has to be the last output before the process ends, so a leak report or
// "WinMain returned" after it fails the match.
const char* const kQuitPattern = "\\[quitting\\]\n$";

std::vector<Step> QuitSteps() {
    return {
        [] { platform_testing::PressKey(VK_ESCAPE); },
        [] {
            E2E_CHECK(platform_testing::ActiveModalWindow() != nullptr);
            Say("quitting");
            E2E_CHECK(platform_testing::ClickMessageBoxButton(IDYES));
        },
    };
}

// steps is taken by value, so the caller's vector is copied or moved in and then extended.
std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

HWND ModalTitled(const char* title) {
    HWND modal = platform_testing::ActiveModalWindow();
    E2E_CHECK(modal != nullptr);
    E2E_CHECK_EQ(platform_testing::HostTitle(modal), std::string(title));
    return modal;
}
