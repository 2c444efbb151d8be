/*
 * Draws and measures Latin-1 text in one font through a single glyph cache, built over
 * TextGlyphSource on first use. Each entry point opens the cache first. Without a font, widths are
 * 0, drawing is skipped and metrics fall back to fixed values.
 */
#include "platform/host/text.h"

#include <cstddef>
#include <cstdint>

#include "platform/host/glyph_cache.h"
#include "platform/host/glyph_source.h"

namespace host {
namespace {

GlyphCache& Cache() {
    static GlyphCache cache(TextGlyphSource());
    return cache;
}

bool Open() { return Cache().Open(); }

// Mixes the low three bytes channel by channel, rounding to nearest, and leaves the top byte of
// the result 0. Example: under 0, colour 255 and alpha 128 give (32640 + 127) / 255 = 128.
uint32_t Blend(uint32_t under, uint32_t colour, unsigned alpha) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFF;
        unsigned b = (colour >> shift) & 0xFF;
        result |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return result;
}

}  // namespace

bool TextAvailable() { return Open(); }

FontMetrics TextMetrics() {
    if (!Open()) return FontMetrics{13, 10, 7};
    return Cache().Metrics();
}

const char* TextFamily() {
    if (!Open()) return "";
    return Cache().Family();
}

int TextWidth(const char* text, int length) {
    if (!Open() || !text) return 0;
    int width = 0;
    // Stops after length bytes or at a NUL, whichever comes first.
    for (int i = 0; i < length && text[i]; ++i)
        width += Cache().For(static_cast<unsigned char>(text[i])).advance;
    return width;
}

void DrawText(const Framebuffer& target, int x, int y, const char* text, int length,
              uint32_t colour, const Rect& clip) {
    if (!Open() || !text) return;
    int clipLeft = clip.x < 0 ? 0 : clip.x;
    int clipTop = clip.y < 0 ? 0 : clip.y;
    int clipRight = clip.x + clip.width > target.width ? target.width : clip.x + clip.width;
    int clipBottom = clip.y + clip.height > target.height ? target.height : clip.y + clip.height;
    // Glyph tops are measured up from the baseline: y 5, ascent 10 and top 8 put the glyph's first
    // row at 7.
    const int baseline = y + Cache().Metrics().ascent;
    int pen = x;
    for (int i = 0; i < length && text[i]; ++i) {
        const GlyphImage& g = Cache().For(static_cast<unsigned char>(text[i]));
        int left = pen + g.left;
        for (int gy = 0; gy < g.height; ++gy) {
            int py = baseline - g.top + gy;
            if (py < clipTop || py >= clipBottom) continue;
            uint32_t* row = target.pixels + static_cast<ptrdiff_t>(py) * target.pitch;
            const uint8_t* mask = g.coverage.data() + static_cast<size_t>(gy * g.width);
            for (int gx = 0; gx < g.width; ++gx) {
                int px = left + gx;
                if (px < clipLeft || px >= clipRight || mask[gx] == 0) continue;
                // Full coverage stores the colour outright; partial coverage blends over the pixel
                // already there.
                row[px] = mask[gx] == 255 ? colour : Blend(row[px], colour, mask[gx]);
            }
        }
        pen += g.advance;
    }
}

}  // namespace host
