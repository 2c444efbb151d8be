// Speed of the board redraw: 200 cells, each a 103 x 105 sheet region shrunk
// to 30 x 40, into the 640 x 480 back buffer, then presented.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/ddraw/testing.h"
#include "platform/directdraw.h"
#include "platform/kernel/resources.h"
#include "tests/platform/ddraw/fake_client_area.h"

// Measures how fast the DirectDraw layer shrinks sheet regions into a back buffer and presents it,
// over a fake window. Display builds a primary surface clipped to that window, a 640 x 480
// off-screen back buffer and a 350 x 650 sheet of noise. DrawBoard blits 200 cells into back, and
// Present copies back onto primary. The cached benchmarks draw once before timing, while the
// others touch the sheet's pixels, untimed, before each timed pass.
const ResourceEntry resourceTable[1] = {};
const size_t resourceCount = 0;

namespace {

struct Display {
    Display() {
        // The window is smaller than the 640 x 480 rectangle Present targets, so presentation goes
        // through the clipper attached to primary below.
        TheFakeWindow().Reset(600, 400);
        DirectDrawCreate(nullptr, &dd, nullptr);
        dd->SetCooperativeLevel(TheFakeWindow().handle, DDSCL_NORMAL);
        DDSURFACEDESC desc;
        // DirectDraw reads dwSize to know the structure, so it must be set and the rest zeroed
        // before CreateSurface.
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        dd->CreateSurface(&desc, &primary, nullptr);
        dd->CreateClipper(0, &clipper, nullptr);
        clipper->SetHWnd(0, TheFakeWindow().handle);
        primary->SetClipper(clipper);
        // The same desc is reused, so flags and caps are overwritten here, not added to.
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = 640;
        desc.dwHeight = 480;
        dd->CreateSurface(&desc, &back, nullptr);
        desc.dwWidth = 350;
        desc.dwHeight = 650;
        dd->CreateSurface(&desc, &sheet, nullptr);
        int pitch = 0;
        // The loop uses pitch as 32-bit pixels per row, so 650 * pitch fills every row including
        // any padding.
        uint32_t* pixels = platform_testing::SurfacePixels(sheet, &pitch);
        uint32_t seed = 1;
        for (int i = 0; i < 650 * pitch; ++i) {
            // A fixed seed gives the same noise on every run; the shift leaves each pixel's top
            // byte zero.
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = seed >> 8;
        }
    }
    ~Display() { dd->Release(); }

    void DrawBoard() {
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Kinds 0 to 4 pick 103 x 105 regions stacked 110 apart at x 225, and kind 5 the
                // one at the left. For example x 1, y 0 gives kind 1 and {225, 175, 328, 280}.
                const int kind = (x * 7 + y * 3) % 6;
                RECT region = kind < 5 ? RECT{225, 65 + 110 * kind, 328, 170 + 110 * kind}
                                       : RECT{0, 100, 103, 205};
                // Cells of 30 x 40 on a 20 x 10 grid fill 600 x 400 of the back buffer.
                RECT cell = {30 * x, 40 * y, 30 * x + 30, 40 * y + 40};
                back->Blt(&cell, sheet, &region, DDBLT_WAIT, nullptr);
            }
        }
    }

    void Present() {
        // The full 640 x 480 back buffer, placed at (100, 50).
        RECT screen = {100, 50, 740, 530};
        primary->Blt(&screen, back, nullptr, DDBLT_WAIT, nullptr);
    }

    LPDIRECTDRAW dd = nullptr;
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWCLIPPER clipper = nullptr;
    LPDIRECTDRAWSURFACE back = nullptr;
    LPDIRECTDRAWSURFACE sheet = nullptr;
};

void BM_FullRedrawCached(benchmark::State& state) {
    Display display;
    // One untimed draw first, so that the timed passes see only the cached case the name refers
    // to.
    display.DrawBoard();
    for (auto _ : state) display.DrawBoard();
    // 200 is the 20 x 10 cells drawn per pass.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FullRedrawCached);

void BM_FullRedrawCachedAndPresent(benchmark::State& state) {
    Display display;
    display.DrawBoard();
    for (auto _ : state) {
        display.DrawBoard();
        display.Present();
    }
}
BENCHMARK(BM_FullRedrawCachedAndPresent);

void BM_PresentOnly(benchmark::State& state) {
    Display display;
    // Nothing is drawn first, so this presents the back buffer as it was created.
    for (auto _ : state) display.Present();
}
BENCHMARK(BM_PresentOnly);

// One cell shrunk afresh: the sheet's content changes before every blit.
void BM_UncachedCell(benchmark::State& state) {
    Display display;
    // The region of kind 4, 103 x 105, shrunk to one 30 x 40 cell.
    RECT region = {225, 505, 328, 610};
    RECT cell = {0, 0, 30, 40};
    for (auto _ : state) {
        // Touching the sheet is kept out of the timing; only the blit after it is measured.
        state.PauseTiming();
        platform_testing::SurfacePixels(display.sheet, nullptr);
        state.ResumeTiming();
        display.back->Blt(&cell, display.sheet, &region, DDBLT_WAIT, nullptr);
    }
}
BENCHMARK(BM_UncachedCell);

// A whole board after the sheet changed (a reload after surface loss):
// six regions scaled afresh, the rest from the cache.
void BM_FullRedrawAfterSheetChange(benchmark::State& state) {
    Display display;
    for (auto _ : state) {
        state.PauseTiming();
        platform_testing::SurfacePixels(display.sheet, nullptr);
        state.ResumeTiming();
        display.DrawBoard();
    }
}
BENCHMARK(BM_FullRedrawAfterSheetChange);

}  // namespace

BENCHMARK_MAIN();
