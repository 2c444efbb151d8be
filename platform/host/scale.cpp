/*
 * Turns whole-number and dots-per-inch settings into scale factors, returning 0 for unusable text,
 * and enlarges a rectangle of a logical picture into a physical one by repeating each pixel.
 */
#include "platform/host/scale.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace host {

int ScaleSetting(const char* text) {
    if (!text || !*text) return 0;
    // Cleared so an out-of-range number (ERANGE) is rejected; trailing spaces, tabs and newlines
    // are allowed, so "2\n" gives 2 but "2x" gives 0.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n')) ++end;
    if (errno != 0 || !end || *end != '\0' || value < 1) return 0;
    return value > kMaxScale ? kMaxScale : static_cast<int>(value);
}

int DpiScale(const char* text) {
    if (!text || !*text) return 0;
    errno = 0;
    char* end = nullptr;
    const double dpi = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n')) ++end;
    if (errno != 0 || !end || *end != '\0' || !(dpi > 0) || !std::isfinite(dpi)) return 0;
    // Nearest whole factor, an exact half going down: 144 dpi stays 1x.
    const double factor = std::ceil(dpi / 96.0 - 0.5);
    if (factor < 1) return 1;
    return factor > kMaxScale ? kMaxScale : static_cast<int>(factor);
}

void ScaleUp(const uint32_t* from, int fromPitch, const Rect& area, int scale, uint32_t* to,
             int toPitch) {
    if (area.width <= 0 || area.height <= 0 || scale < 1) return;
    // Bytes in one physical row of the area.
    const size_t rowBytes = static_cast<size_t>(area.width) * static_cast<size_t>(scale) * 4;
    for (int y = 0; y < area.height; ++y) {
        const uint32_t* in = from + static_cast<ptrdiff_t>(area.y + y) * fromPitch + area.x;
        // An area at x 3 with scale 2 starts at physical column 6 of row (area.y + y) * 2.
        uint32_t* out =
            to + static_cast<ptrdiff_t>((area.y + y) * scale) * toPitch + area.x * scale;
        // One physical row made pixel by pixel, the others copied from it.
        if (scale == 2) {
            for (int x = 0; x < area.width; ++x) {
                out[2 * x] = in[x];
                out[2 * x + 1] = in[x];
            }
        } else {
            for (int x = 0; x < area.width; ++x) {
                for (int k = 0; k < scale; ++k) out[x * scale + k] = in[x];
            }
        }
        for (int k = 1; k < scale; ++k) std::memcpy(out + k * toPitch, out, rowBytes);
    }
}

}  // namespace host
