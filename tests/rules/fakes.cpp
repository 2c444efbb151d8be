/*
 * Replaces the drawing, sound, high-score and Win32 calls that the rules code makes, so tests can
 * set their inputs through the fakes globals and read back what was done. Each faked call goes
 * through Record, which appends a Call holding the call's text along with the points, the tiles
 * remaining and the marked-cell count at that moment. Reset puts the settings back to their
 * defaults and is run before each case.
 */
#include "tests/rules/fakes.h"

#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "scores/high_scores.h"
#include "shell/handles.h"
#include "shell/sound.h"

namespace fakes {

bool logging = true;
bool echoToStderr = false;
std::vector<Call> log;
POINT cursor = {0, 0};
POINT clientOrigin = {0, 0};
HWND clientToScreenWindow = nullptr;
DWORD tickNow = 1000;
DWORD tickStep = 7;
std::vector<DWORD> tickReads;
int messageBoxAnswer = IDYES;
HWND messageBoxOwner = nullptr;
bool presented = false;
Board boardAtFirstPresent = {};

namespace {

// Only gives backBuffer a non-null address, so the rules code sees a back buffer.
alignas(16) unsigned char dummySurfaceBytes[64];
HWND__ dummyMainWindow;

void Record(const std::string& text) {
    if (!logging) return;
    int marked = 0;
    for (int cell = 0; cell < BOARD_CELLS; ++cell) marked += gameState.marks[cell] != 0;
    log.push_back({text, gameState.points, gameState.tilesRemain, marked});
    if (echoToStderr) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

LPDIRECTDRAWSURFACE DummySurface() {
    return reinterpret_cast<LPDIRECTDRAWSURFACE>(dummySurfaceBytes);
}

void Reset() {
    logging = true;
    echoToStderr = false;
    log.clear();
    cursor = {0, 0};
    clientOrigin = {0, 0};
    clientToScreenWindow = nullptr;
    tickNow = 1000;
    tickStep = 7;
    tickReads.clear();
    messageBoxAnswer = IDYES;
    messageBoxOwner = nullptr;
    presented = false;
    // Tests set backBuffer to nullptr to keep marks, so Reset points it at the dummy surface
    // again.
    backBuffer = DummySurface();
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Call& call : log) texts.push_back(call.text);
    return texts;
}

}  // namespace fakes

LPDIRECTDRAWSURFACE backBuffer = fakes::DummySurface();
HWND mainWindow = &fakes::dummyMainWindow;

void DrawBoard() { fakes::Record("DrawBoard"); }

void DrawExplosionFrame(int frame, int column, int row) {
    // Skips building the text when logging is off, since Record would drop it anyway.
    if (!fakes::logging) return;
    fakes::Record("DrawExplosionFrame " + std::to_string(frame) + " " + std::to_string(column) +
                  " " + std::to_string(row));
}

void PresentBackBuffer() {
    fakes::Record("PresentBackBuffer");
    // Only the first present is captured, and Reset clears presented so the next case captures
    // again.
    if (!fakes::presented) {
        fakes::presented = true;
        std::memcpy(fakes::boardAtFirstPresent, gameState.board, sizeof(Board));
    }
}

void RecordHighScore() { fakes::Record("RecordHighScore"); }

void PlayExplodeSound() { fakes::Record("PlayExplodeSound"); }

BOOL WINAPI GetCursorPos(LPPOINT point) {
    fakes::Record("GetCursorPos");
    *point = fakes::cursor;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    fakes::Record("ClientToScreen");
    fakes::clientToScreenWindow = window;
    point->x += fakes::clientOrigin.x;
    point->y += fakes::clientOrigin.y;
    return TRUE;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    fakes::Record(std::string("MessageBoxA ") + text + "|" + caption + "|" + std::to_string(type));
    fakes::messageBoxOwner = owner;
    return fakes::messageBoxAnswer;
}

DWORD WINAPI GetTickCount(void) {
    const DWORD now = fakes::tickNow;
    // The reading is returned before the clock moves by tickStep, so start 1000 and step 7 give
    // 1000, 1007, 1014. DWORD arithmetic wraps past 0xFFFFFFFF.
    fakes::tickNow += fakes::tickStep;
    // Reads made with logging off still advance the clock but are not counted.
    if (fakes::logging) {
        fakes::tickReads.push_back(now);
        fakes::Record("GetTickCount");
    }
    return now;
}
