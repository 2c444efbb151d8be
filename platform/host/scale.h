// Whole-number scaling for high-density screens: each logical pixel of our
// windows is shown as an N x N block, so pictures and text stay sharp and
// everything above the host keeps counting in logical pixels.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

namespace host {

constexpr int kMaxScale = 4;

// The factor a setting such as TUMBLA_SCALE or GDK_SCALE gives ("2"), at
// most kMaxScale; 0 when it gives none (null, empty, not a whole number, or
// below 1), so that the next setting is asked.
int ScaleSetting(const char* text);
// The factor for a dots-per-inch setting such as Xft.dpi ("192", "144.0"):
// the nearest whole multiple of 96 dpi, an exact half rounding down, from 1
// to kMaxScale; 0 when the text is not a positive number.
int DpiScale(const char* text);

// Copies `area` of a logical picture into a physical one `scale` times as
// large, each pixel becoming a scale x scale block at (area.x * scale,
// area.y * scale). Pitches in pixels; the area must lie inside both.
void ScaleUp(const uint32_t* from, int fromPitch, const Rect& area, int scale, uint32_t* to,
             int toPitch);

// Division rounding towards minus infinity: a physical position left of or
// above a window still maps to the logical pixel that holds it.
inline int FloorDiv(int value, int scale) {
    return value >= 0 ? value / scale : -((-value + scale - 1) / scale);
}

}  // namespace host
