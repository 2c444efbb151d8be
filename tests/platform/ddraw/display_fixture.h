// The display objects as the game sets them up: a DirectDraw object, the
// primary surface with a clipper bound to the (fake) main window, and a
// 640 x 480 back buffer. Tear-down releases the DirectDraw object the way the
// game does and checks that nothing stays alive.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/ddraw/testing.h"
#include "platform/directdraw.h"
#include "tests/platform/ddraw/fake_client_area.h"

// Zeroes every field, then flags only the caps, width and height, so CreateSurface reads those
// three and nothing else; dwSize must hold the struct's size for DirectDraw to accept the
// descriptor.
inline DDSURFACEDESC OffscreenDesc(DWORD width, DWORD height) {
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    return desc;
}

class DisplayTest : public testing::Test {
protected:
    // The window is reset and shown before the DirectDraw object exists, because the clipper is
    // bound to its handle. The blt loss setting goes back to 0 here and again in TearDown, so one
    // test's setting never carries into the next.
    void SetUp() override {
        fakeDisplayAvailable = true;
        window().Reset(600, 400);
        window().origin = {100, 50};
        window().shown = true;
        platform_testing::LoseAllSurfacesAtBlt(0);
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(window().handle, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
        ASSERT_EQ(clipper->SetHWnd(0, window().handle), DD_OK);
        ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
        back = Offscreen(640, 480);
        ASSERT_NE(back, nullptr);
    }

    // Only dd is released here. Expecting its count to reach 0 and no live objects means the
    // primary, clipper and back buffer, never released by the fixture, have to go with it. The
    // null check covers a SetUp that stopped before DirectDrawCreate filled dd.
    void TearDown() override {
        if (dd != nullptr) {
            EXPECT_EQ(dd->Release(), 0u);
        }
        EXPECT_EQ(platform_testing::LiveObjectCount(), 0);
        platform_testing::LoseAllSurfacesAtBlt(0);
    }

    static FakeWindow& window() { return TheFakeWindow(); }

    // A failed CreateSurface is recorded as a test failure without stopping the test; the caller
    // then gets whatever surface holds, which starts as nullptr.
    LPDIRECTDRAWSURFACE Offscreen(DWORD width, DWORD height) {
        DDSURFACEDESC desc = OffscreenDesc(width, height);
        LPDIRECTDRAWSURFACE surface = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
        return surface;
    }

    // Fills a surface's pixels from f(x, y).
    static void Paint(LPDIRECTDRAWSURFACE surface, const std::function<uint32_t(int, int)>& f) {
        // pitch is counted in uint32_t pixels, not bytes, since it indexes a uint32_t pointer.
        // Width and height come from the surface itself, so any surface can be painted whole.
        int pitch = 0;
        uint32_t* pixels = platform_testing::SurfacePixels(surface, &pitch);
        ASSERT_NE(pixels, nullptr);
        DDSURFACEDESC desc;
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            for (DWORD x = 0; x < desc.dwWidth; ++x) {
                pixels[y * pitch + x] = f(static_cast<int>(x), static_cast<int>(y));
            }
        }
    }

    static uint32_t Pixel(LPDIRECTDRAWSURFACE surface, int x, int y) {
        int pitch = 0;
        const uint32_t* pixels = platform_testing::SurfacePixels(surface, &pitch);
        // A fixed value stands in for the pixel when the surface has no buffer, so the comparison
        // fails instead of reading through null.
        return pixels == nullptr ? 0xDEADDEAD : pixels[y * pitch + x];
    }

    LPDIRECTDRAW dd = nullptr;
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWCLIPPER clipper = nullptr;
    LPDIRECTDRAWSURFACE back = nullptr;
};

// A pattern where every pixel differs from its neighbours.
inline uint32_t Pattern(int x, int y) {
    // Red is (37x + 101y) & 0xFF, green (13x) & 0xFF and blue y & 0xFF. For (1, 2): red 239, green
    // 13, blue 2, giving 0xEF0D02.
    return static_cast<uint32_t>((x * 37 + y * 101) & 0xFF) << 16 |
           static_cast<uint32_t>((x * 13) & 0xFF) << 8 | static_cast<uint32_t>(y & 0xFF);
}
