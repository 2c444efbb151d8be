// The browser page around the program, as the web host sees it: the canvas,
// the input the page has queued, the page's title, its help panel and the
// way back to the browser while the program waits. Implemented in page.cpp
// with page.js, which the page loads with the program.
#pragma once

#include <cstdint>

namespace host {

// Raw input as the page queued it. Pointer positions are in the canvas's
// own pixels; keys are already virtual-key codes.
enum class PageInputKind {
    None = 0,
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,
    KeyDown,
    KeyUp,
    Text,          // text = the typed characters as Latin-1 bytes
    ScaleChanged,  // the device pixel ratio changed (zoom, another screen)
};

struct PageInput {
    PageInputKind kind;
    int x;
    int y;
    int button;  // 1 left, 3 right
    unsigned key;
    unsigned modifiers;  // host::Modifier bits
    bool repeat;
    int wheel;  // notches, positive away from the user
    char text[32];
};

// The canvas: `width` x `height` of its own pixels, shown `scale` of them
// to one logical pixel at the page's device pixel ratio.
void PageSizeCanvas(int width, int height);
// Puts a rectangle of `pixels` (the whole canvas, bytes R, G, B, A) on it.
void PagePutPixels(const uint32_t* pixels, int width, int height, int x, int y, int w, int h);
// The page's device pixel ratio (1 where it says nothing).
double PageDevicePixelRatio();
void PageSetTitle(const char* utf8);
// False when nothing is queued.
bool PageTakeInput(PageInput* input);
// Gives the browser its turn until input is queued (at once if some is).
void PageWaitForInput();
// Gives the browser one turn: it paints and runs its own work.
void PageYield();
// Puts what changed on the desk onto the canvas (host_web.cpp): done before
// every turn the browser gets.
void ShowDesk();
// Shows the help panel `key` with this HTML in it, made once per key.
void PageShowHelp(const char* key, const char* html);
// The shown windows, bottom to top, a line each: the title (UTF-8), then
// tab-separated the outer rectangle on the canvas in logical pixels (x, y,
// width, height) and 1 or 0 for active, minimised and main.
void PageShowWindows(const char* list);
// The program's main window is gone: the page offers to start again.
void PageProgramEnded();

}  // namespace host
