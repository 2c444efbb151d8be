/*
 * Tests blits between emulated DirectDraw surfaces through the DisplayTest fixture: same-size
 * copies with clipping, refused arguments, copies that overlap within one surface, blits onto the
 * primary that land in the fake window's client area, and scaled blits. Sources are filled with
 * Paint, copied with Blt, then read back with Pixel or window().At and compared with the expected
 * colours. Scaled results are compared with Reference, a floating-point model: an area average on
 * axes that shrink and a nearest-pixel pick on axes that grow. Near lets each colour channel
 * differ from that model by one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/gdi/surface_dc.h"
#include "platform/win32.h"
#include "tests/platform/ddraw/display_fixture.h"

namespace {

// Fill colour for the back buffer before each same-size case, so any pixel outside the destination
// rectangle must still read this value after the blit.
constexpr uint32_t kMark = 0x00ABCDEF;

// What an exact area-weighted shrink (or a nearest-pixel stretch along an
// axis that grows) gives for destination pixel (i, k), in floating point.
uint32_t Reference(const std::function<uint32_t(int, int)>& source, int sw, int sh, int dw, int dh,
                   int i, int k) {
    // Maps destination index i on one axis to a source interval [lo, hi). When shrinking (s > d)
    // it is the exact fractional footprint, e.g. s = 7, d = 3, i = 1 gives [2.333, 4.667).
    // Otherwise it is the one source pixel under the destination pixel's centre, e.g. s = 10, d =
    // 30, i = 4 gives floor(4.5 * 10 / 30) = floor(1.5) = 1, so [1, 2); with s = d this reduces to
    // [i, i + 1).
    auto span = [](int s, int d, int i, double* lo, double* hi) {
        if (s > d) {
            *lo = static_cast<double>(i) * s / d;
            *hi = static_cast<double>(i + 1) * s / d;
        } else {
            *lo = std::floor((i + 0.5) * s / d);
            *hi = *lo + 1;
        }
    };
    double x0, x1, y0, y1;
    span(sw, dw, i, &x0, &x1);
    span(sh, dh, k, &y0, &y1);
    double sum[3] = {0, 0, 0};
    // Starts at the truncated lower edge and stops before hi, so partly covered pixels at both
    // ends are included.
    for (int y = static_cast<int>(y0); y < y1; ++y) {
        // Weight is the covered length inside this pixel: with y0 = 2.333 and y1 = 4.667, row 2
        // weighs 0.667, row 3 weighs 1 and row 4 weighs 0.667.
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < x1; ++x) {
            const double wx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            const uint32_t p = source(x, y);
            // Channels are taken as red (bits 16-23), green (8-15) and blue (0-7); the top byte of
            // the source is ignored.
            sum[0] += wx * wy * ((p >> 16) & 255);
            sum[1] += wx * wy * ((p >> 8) & 255);
            sum[2] += wx * wy * (p & 255);
        }
    }
    // Dividing by the footprint area turns the weighted sums into an average; on a growing axis
    // the footprint is 1 wide, so the picked pixel passes through unchanged.
    const double area = (x1 - x0) * (y1 - y0);
    uint32_t out = 0;
    // Packs red, green, blue in that order, each shift moving the earlier channels up, so red ends
    // in bits 16-23 and the top byte is zero.
    for (double channel : sum) out = out << 8 | static_cast<uint32_t>(std::lround(channel / area));
    return out;
}

// Accepts a difference of at most one per colour channel, which absorbs rounding differences
// against the floating-point model, but requires the top bytes to match exactly.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d < -1 || d > 1) return false;
    }
    return (a >> 24) == (b >> 24);
}

}  // namespace

// Each case clears the back buffer to kMark and then checks all 640 x 480 pixels. Inside the
// destination a pixel must equal the source pixel at the same offset; outside it must be
// untouched. The last two cases hang off an edge, so clipping must drop rows and columns yet keep
// the offset: in the second case destination x = 0 reads source x = 10, and in the third, columns
// from 640 on are cut.
TEST_F(DisplayTest, SameSizeBlitCopiesExactPixelsAndClips) {
    LPDIRECTDRAWSURFACE sheet = Offscreen(80, 70);
    Paint(sheet, Pattern);
    struct Case {
        RECT dest;
        RECT source;
    };
    const Case cases[] = {
        {{10, 20, 40, 60}, {5, 3, 35, 43}},
        {{-10, -5, 20, 35}, {0, 0, 30, 40}},       // hangs off the top left
        {{620, 460, 650, 500}, {50, 30, 80, 70}},  // off the bottom right
    };
    for (const Case& c : cases) {
        Paint(back, [](int, int) { return kMark; });
        // Blt takes non-const pointers, so it is handed copies and the checks below use the case's
        // own rectangles.
        RECT dest = c.dest, source = c.source;
        ASSERT_EQ(back->Blt(&dest, sheet, &source, DDBLT_WAIT, nullptr), DD_OK);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inside =
                    x >= c.dest.left && x < c.dest.right && y >= c.dest.top && y < c.dest.bottom;
                const uint32_t expected =
                    inside ? Pattern(x - c.dest.left + c.source.left, y - c.dest.top + c.source.top)
                           : kMark;
                ASSERT_EQ(Pixel(back, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(DisplayTest, BlitRefusesSourceRectanglesOutsideTheSource) {
    LPDIRECTDRAWSURFACE sheet = Offscreen(80, 70);
    // Refused sources, in order: left of the sheet, right past 80, bottom past 70, zero width, and
    // left past right.
    const RECT bad[] = {
        {-1, 0, 30, 40}, {0, 0, 81, 40}, {0, 31, 30, 71}, {10, 10, 10, 20}, {20, 10, 10, 20}};
    RECT dest = {0, 0, 30, 40};
    for (RECT source : bad) {
        EXPECT_EQ(back->Blt(&dest, sheet, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    }
    // A zero-width destination (left = right = 5) is refused even with a valid source.
    RECT empty = {5, 5, 5, 9};
    RECT source = {0, 0, 30, 40};
    EXPECT_EQ(back->Blt(&empty, sheet, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(back->Blt(&dest, nullptr, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    // The screen cannot be a source.
    EXPECT_EQ(back->Blt(&dest, primary, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    // Entirely outside the destination: nothing to draw, no error.
    RECT outside = {700, 0, 730, 40};
    // A destination wholly beyond the 640-wide back buffer succeeds, unlike a source out of range.
    EXPECT_EQ(back->Blt(&outside, sheet, &source, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(DisplayTest, BlitWithinOneSurfaceReadsTheOldPicture) {
    Paint(back, Pattern);
    // The copy moves right by 3 and down by 2 over its own source, so every destination pixel must
    // show Pattern at its position before the blit, not a pixel already overwritten by this blit.
    RECT dest = {3, 2, 203, 102};
    RECT source = {0, 0, 200, 100};
    ASSERT_EQ(back->Blt(&dest, back, &source, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 2; y < 102; ++y) {
        for (int x = 3; x < 203; ++x) ASSERT_EQ(Pixel(back, x, y), Pattern(x - 3, y - 2));
    }
    // Shrinking within itself too.
    Paint(back, Pattern);
    RECT small = {1, 1, 101, 51};
    // Halves 200 x 100 to 100 x 50 at (1, 1), overlapping its source; the result must still match
    // the average of the original picture.
    ASSERT_EQ(back->Blt(&small, back, &source, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_TRUE(
                Near(Pixel(back, x + 1, y + 1), Reference(Pattern, 200, 100, 100, 50, x, y)));
        }
    }
}

// With the client area at screen (100, 50), the back buffer goes to
// (100, 50, 740, 530): client (0, 0)-(600, 400) is covered, nothing outside.
TEST_F(DisplayTest, PrimaryBlitLandsInTheClientAreaOnly) {
    Paint(back, Pattern);
    RECT screen = {100, 50, 100 + 640, 50 + 480};
    // A null source rectangle takes the whole back buffer; the destination is in screen
    // coordinates.
    ASSERT_EQ(primary->Blt(&screen, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) ASSERT_EQ(window().At(x, y), Pattern(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(window().GuardsIntact());
    // Exactly one unlocked region is recorded, and it is the clipped client rectangle, not the
    // full 640 x 480 request.
    ASSERT_EQ(window().unlocked.size(), 1u);
    const RECT changed = window().unlocked[0];
    EXPECT_EQ(changed.left, 0);
    EXPECT_EQ(changed.top, 0);
    EXPECT_EQ(changed.right, 600);
    EXPECT_EQ(changed.bottom, 400);

    // A blit partly left of and above the client area.
    window().Reset(600, 400);
    RECT region = {0, 0, 100, 80};
    // Screen (60, 20)-(160, 100) starts 40 left of and 30 above the client origin (100, 50), so
    // clipping drops the region's first 40 columns and 30 rows: client (0, 0) shows source (40,
    // 30), and only client (0, 0)-(60, 50) changes.
    RECT partly = {60, 20, 160, 100};
    ASSERT_EQ(primary->Blt(&partly, back, &region, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            const uint32_t expected =
                x < 60 && y < 50 ? Pattern(x + 40, y + 30) : FakeWindow::kBackground;
            ASSERT_EQ(window().At(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_TRUE(window().GuardsIntact());
    ASSERT_EQ(window().unlocked.size(), 1u);
    EXPECT_EQ(window().unlocked[0].right, 60);
    EXPECT_EQ(window().unlocked[0].bottom, 50);
}

TEST_F(DisplayTest, PrimaryBlitWithoutAVisibleWindowDrawsNothing) {
    Paint(back, Pattern);
    RECT screen = {100, 50, 740, 530};
    // Hidden window: nothing of it shows, which is no error.
    window().shown = false;
    EXPECT_EQ(primary->Blt(&screen, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    window().shown = true;
    // No clipper: no window to draw into.
    ASSERT_EQ(primary->SetClipper(nullptr), DD_OK);
    EXPECT_EQ(primary->Blt(&screen, back, nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPPERATTACHED);
    // A clipper without a window is no better.
    ASSERT_EQ(clipper->SetHWnd(0, nullptr), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
    EXPECT_EQ(primary->Blt(&screen, back, nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPPERATTACHED);
    // Entirely beside the window.
    ASSERT_EQ(clipper->SetHWnd(0, window().handle), DD_OK);
    RECT beside = {800, 50, 1440, 530};
    // The client area spans screen x 100 to 700, so a rectangle from x 800 succeeds without
    // touching it; the loop samples every seventh pixel.
    EXPECT_EQ(primary->Blt(&beside, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 400; y += 7) {
        for (int x = 0; x < 600; x += 7) ASSERT_EQ(window().At(x, y), FakeWindow::kBackground);
    }
    EXPECT_TRUE(window().GuardsIntact());
    // Every lock was paired with an unlock.
    EXPECT_EQ(static_cast<int>(window().unlocked.size()), window().locks);
}

TEST_F(DisplayTest, ShrinkingAveragesTheSourceArea) {
    LPDIRECTDRAWSURFACE sheet = Offscreen(350, 650);
    // A 2 x 2 checker of black and white becomes mid grey.
    Paint(sheet, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
    RECT checker = {0, 0, 2, 2};
    RECT one = {0, 0, 1, 1};
    // Two white and two black pixels average to 127.5 per channel, which rounds to 0x80.
    ASSERT_EQ(back->Blt(&one, sheet, &checker, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixel(back, 0, 0), 0x808080u);

    // A solid colour stays exact.
    Paint(sheet, [](int, int) { return 0x3A7FC1u; });
    // 103 x 105 into 30 x 40 shrinks both axes by non-integer ratios (about 3.43 and 2.625); a
    // solid source stays exact only if the weights of each footprint add up to its whole area.
    RECT tile = {225, 505, 328, 610};
    RECT cell = {570, 360, 600, 400};
    ASSERT_EQ(back->Blt(&cell, sheet, &tile, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 360; y < 400; ++y) {
        for (int x = 570; x < 600; ++x) ASSERT_EQ(Pixel(back, x, y), 0x3A7FC1u);
    }

    // A 4-pixel black outline on white stays dark at every edge of the cell.
    Paint(sheet, [&](int x, int y) {
        const bool outline =
            x < tile.left + 4 || x >= tile.right - 4 || y < tile.top + 4 || y >= tile.bottom - 4;
        return outline ? 0u : 0xFFFFFFu;
    });
    ASSERT_EQ(back->Blt(&cell, sheet, &tile, DDBLT_WAIT, nullptr), DD_OK);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(Pixel(back, 570 + i, 360), 0u) << i;
        EXPECT_EQ(Pixel(back, 570 + i, 399), 0u) << i;
    }
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(Pixel(back, 570, 360 + k), 0u) << k;
        EXPECT_EQ(Pixel(back, 599, 360 + k), 0u) << k;
    }
    for (int y = 362; y < 398; ++y) {
        for (int x = 572; x < 598; ++x) ASSERT_EQ(Pixel(back, x, y), 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(DisplayTest, ScaledBlitsMatchTheExactAreaAverage) {
    // A fixed seed gives the same noise on every run, so a failing case reproduces.
    std::mt19937 random(7);
    std::vector<uint32_t> noise(350 * 650);
    // Masking to 24 bits leaves the top byte zero, as Reference produces, so Near's exact top-byte
    // check can pass.
    for (uint32_t& p : noise) p = random() & 0xFFFFFF;
    auto source = [&](int x, int y) { return noise[y * 350 + x]; };
    LPDIRECTDRAWSURFACE sheet = Offscreen(350, 650);
    Paint(sheet, source);
    struct Case {
        int sw, sh, dw, dh;
    };
    // Tiles and explosion frames into cells, odd ratios, and growing along
    // one or both axes.
    const Case cases[] = {{103, 105, 30, 40}, {55, 50, 30, 40}, {7, 5, 3, 2},    {9, 9, 4, 4},
                          {55, 20, 30, 40},   {10, 12, 30, 40}, {30, 40, 30, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        // The region starts at (11, 23) to check that scaling reads from the region's origin;
        // shifted gives Reference the same coordinates relative to that origin. The 30 x 40 case
        // is a same-size copy.
        RECT region = {11, 23, 11 + c.sw, 23 + c.sh};
        RECT dest = {0, 0, c.dw, c.dh};
        ASSERT_EQ(back->Blt(&dest, sheet, &region, DDBLT_WAIT, nullptr), DD_OK);
        auto shifted = [&](int x, int y) { return source(x + 11, y + 23); };
        for (int k = 0; k < c.dh; ++k) {
            for (int i = 0; i < c.dw; ++i) {
                const uint32_t expected = Reference(shifted, c.sw, c.sh, c.dw, c.dh, i, k);
                ASSERT_TRUE(Near(Pixel(back, i, k), expected))
                    << i << "," << k << ": " << std::hex << Pixel(back, i, k) << " vs " << expected;
            }
        }
    }
}

TEST_F(DisplayTest, ScaledBlitClippedAtTheEdgeKeepsItsMapping) {
    LPDIRECTDRAWSURFACE sheet = Offscreen(350, 650);
    Paint(sheet, Pattern);
    RECT region = {0, 0, 103, 105};
    RECT whole = {0, 0, 30, 40};
    // The unclipped 103 x 105 to 30 x 40 result is kept as the expected picture.
    ASSERT_EQ(back->Blt(&whole, sheet, &region, DDBLT_WAIT, nullptr), DD_OK);
    std::vector<uint32_t> expected;
    for (int k = 0; k < 40; ++k) {
        for (int i = 0; i < 30; ++i) expected.push_back(Pixel(back, i, k));
    }
    // Same scale, moved 10 left and 15 up: the visible part must equal columns 10-29 and rows
    // 15-39 of the unclipped result, so clipping must trim the destination without taking a new
    // ratio from the clipped sizes.
    RECT hanging = {-10, -15, 20, 25};
    ASSERT_EQ(back->Blt(&hanging, sheet, &region, DDBLT_WAIT, nullptr), DD_OK);
    for (int k = 15; k < 40; ++k) {
        for (int i = 10; i < 30; ++i) ASSERT_EQ(Pixel(back, i - 10, k - 15), expected[k * 30 + i]);
    }
    // The same onto the screen, scaled.
    RECT screen = {100 - 10, 50 - 15, 100 + 20, 50 + 25};
    // Client (0, 0) is screen (100, 50), so this rectangle hangs off the client area by the same
    // 10 and 15 pixels.
    ASSERT_EQ(primary->Blt(&screen, sheet, &region, DDBLT_WAIT, nullptr), DD_OK);
    for (int k = 15; k < 40; ++k) {
        for (int i = 10; i < 30; ++i) ASSERT_EQ(window().At(i - 10, k - 15), expected[k * 30 + i]);
    }
    EXPECT_TRUE(window().GuardsIntact());
}

// Scaled copies are kept per source region and size; any change of the
// source's pixels must show in the next blit.
TEST_F(DisplayTest, ChangedSourcesAreScaledAfresh) {
    LPDIRECTDRAWSURFACE sheet = Offscreen(350, 650);
    LPDIRECTDRAWSURFACE other = Offscreen(350, 650);
    Paint(other, [](int, int) { return 0x00FF00u; });
    RECT tile = {225, 505, 328, 610};
    RECT cell = {0, 0, 30, 40};
    // Blits the tile into the cell and reads the cell's centre; with a solid source the centre
    // equals the source colour.
    auto draw = [&] {
        EXPECT_EQ(back->Blt(&cell, sheet, &tile, DDBLT_WAIT, nullptr), DD_OK);
        return Pixel(back, 15, 20);
    };
    struct Change {
        const char* how;
        std::function<void()> apply;
        uint32_t colour;
    };
    const Change changes[] = {
        {"GetDC, StretchBlt, ReleaseDC",
         [&] {
             // 0xFF sits in the blue channel, so stretching this 2 x 2 source over the whole sheet
             // turns it blue through a GDI context rather than through Blt.
             uint32_t blue[4] = {0xFF, 0xFF, 0xFF, 0xFF};
             HDC source = CreateSurfaceDC(blue, 2, 2, 2);
             HDC dc = nullptr;
             ASSERT_EQ(sheet->GetDC(&dc), DD_OK);
             EXPECT_TRUE(StretchBlt(dc, 0, 0, 350, 650, source, 0, 0, 2, 2, SRCCOPY));
             ASSERT_EQ(sheet->ReleaseDC(dc), DD_OK);
             DeleteSurfaceDC(source);
         },
         0x0000FFu},
        {"Blt onto it",
         [&] { EXPECT_EQ(sheet->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr), DD_OK); },
         0x00FF00u},
        {"loss and Restore",
         [&] {
             // A restored surface comes back black, so the centre must read 0 rather than the
             // green of the previous change.
             platform_testing::LoseSurface(sheet);
             EXPECT_EQ(sheet->Restore(), DD_OK);
         },
         0u},
    };
    Paint(sheet, [](int, int) { return 0xFF0000u; });
    // Two draws with the sheet unchanged are the case a kept scaled copy could serve; each change
    // below must still show afterwards.
    ASSERT_EQ(draw(), 0xFF0000u);
    ASSERT_EQ(draw(), 0xFF0000u);
    // Changes run in order on the same sheet, and each colour differs from the one before it, so a
    // stale scaled copy would show.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        change.apply();
        EXPECT_EQ(draw(), change.colour);
    }
}

TEST_F(DisplayTest, NullRectanglesMeanWholeSurfaces) {
    LPDIRECTDRAWSURFACE small = Offscreen(64, 48);
    Paint(small, [](int x, int) { return x < 32 ? 0x111111u : 0xEEEEEEu; });
    // 64 x 48 onto 640 x 480 scales by 10, so source column 31 ends at destination x 319 and
    // column 32 starts at 320.
    ASSERT_EQ(back->Blt(nullptr, small, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixel(back, 0, 0), 0x111111u);
    EXPECT_EQ(Pixel(back, 319, 479), 0x111111u);
    EXPECT_EQ(Pixel(back, 320, 0), 0xEEEEEEu);
    EXPECT_EQ(Pixel(back, 639, 479), 0xEEEEEEu);
    // Onto the screen: the client area, whatever its place.
    ASSERT_EQ(primary->Blt(nullptr, small, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(window().At(0, 0), 0x111111u);
    // The client area here is 600 x 400, so its far corner (599, 399) comes from the right half of
    // the source.
    EXPECT_EQ(window().At(599, 399), 0xEEEEEEu);
    EXPECT_TRUE(window().GuardsIntact());
}
