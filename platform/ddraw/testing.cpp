/*
 * Test hooks that look up the handle a test passes in through the live-object registry
 * (FindSurface, FindPalette, FindClipper) and answer from the object found, so a handle that is
 * not live gives false or null instead of being used. Scheduled loss and the blit count are fields
 * of the one record TheBlitEvents returns.
 */
#include "platform/ddraw/testing.h"

#include <cstring>

#include "platform/ddraw/live_objects.h"
#include "platform/ddraw/objects.h"

namespace platform_testing {

bool LoseSurface(LPDIRECTDRAWSURFACE surface) {
    Surface* found = FindSurface(surface);
    if (found == nullptr) return false;
    found->MarkLost();
    return true;
}

// The leading :: calls the global function of the same name; unqualified, this would call itself.
void LoseAllSurfaces() { ::LoseAllSurfaces(); }

void LoseAllSurfacesAtBlt(unsigned n) { TheBlitEvents().loseAllAt = n; }

unsigned long BlitCount() { return TheBlitEvents().count; }

void ResetBlitCount() { TheBlitEvents().count = 0; }

int LiveObjectCount() { return ::LiveObjectCount(); }

uint32_t* SurfacePixels(LPDIRECTDRAWSURFACE surface, int* pitch) {
    Surface* found = FindSurface(surface);
    if (found == nullptr || found->primary()) return nullptr;
    found->ContentChanging();
    // The pitch is the surface width, counted in pixels rather than bytes.
    if (pitch != nullptr) *pitch = found->width();
    return found->pixels();
}

bool PaletteEntries(LPDIRECTDRAWPALETTE palette, PALETTEENTRY entries[256]) {
    const Palette* found = FindPalette(palette);
    if (found == nullptr || entries == nullptr) return false;
    std::memcpy(entries, found->entries(), 256 * sizeof(PALETTEENTRY));
    return true;
}

LPDIRECTDRAWPALETTE SurfacePalette(LPDIRECTDRAWSURFACE surface) {
    const Surface* found = FindSurface(surface);
    return found != nullptr ? found->palette() : nullptr;
}

LPDIRECTDRAWCLIPPER SurfaceClipper(LPDIRECTDRAWSURFACE surface) {
    const Surface* found = FindSurface(surface);
    return found != nullptr ? found->clipper() : nullptr;
}

HWND ClipperWindow(LPDIRECTDRAWCLIPPER clipper) {
    const Clipper* found = FindClipper(clipper);
    return found != nullptr ? found->window() : nullptr;
}

}  // namespace platform_testing
