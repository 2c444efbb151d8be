// DirectDrawCreate and the DirectDraw object, which makes surfaces, clippers and palettes.
#include <new>

#include "platform/ddraw/live_objects.h"
#include "platform/ddraw/objects.h"
#include "platform/directdraw.h"
#include "platform/user/client_area.h"

namespace {

// Off-screen surfaces larger than this are refused as invalid sizes.
constexpr DWORD kMaxSide = 16384;
// Together with kMaxSide this caps a surface at 2^25 pixels, 128 MiB at four bytes each: 16384 by
// 16384 passes the side check but fails this one.
constexpr uint64_t kMaxPixels = uint64_t{1} << 25;

}  // namespace

HRESULT WINAPI DirectDrawCreate(GUID* driverGuid, LPDIRECTDRAW* directDraw, IUnknown* outer) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // Only the default driver and no aggregation are accepted; the out pointer is already null, so
    // every failure from here leaves it null.
    if (driverGuid != nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    if (!DisplayAvailable()) return DDERR_NODIRECTDRAWHW;
    // The object starts with the single reference it is handed out with, from references_'s
    // initializer.
    auto* object = new (std::nothrow) DirectDrawObject();
    if (object == nullptr) return DDERR_OUTOFMEMORY;
    // If registering throws, the object is deleted before anyone could see it.
    try {
        Enlist(object);
    } catch (...) {
        delete object;
        return DDERR_OUTOFMEMORY;
    }
    *directDraw = object;
    return DD_OK;
}

HRESULT DirectDrawObject::QueryInterface(REFIID riid, void** object) {
    return AnswerQuery(this, riid, object);
}

ULONG DirectDrawObject::AddRef() { return ++references_; }

ULONG DirectDrawObject::Release() {
    // At zero, each child still alive is destroyed whatever its own count, so pointers the program
    // still holds go stale; handed back in, they fail the live lookups.
    if (--references_ > 0) return references_;
    // Each child takes itself off the list as it goes, and may take others
    // with it (a surface releasing the last reference to its clipper).
    while (!children_.empty()) delete children_.back();
    Delist(this);
    delete this;
    return 0;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags) {
    // Sharing the desktop is all there is; the screen is never taken over.
    if (flags != DDSCL_NORMAL) return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

HRESULT DirectDrawObject::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper,
                                        IUnknown* outer) {
    if (clipper == nullptr) return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    // No flags are supported, and no aggregation.
    if (flags != 0 || outer != nullptr) return DDERR_INVALIDPARAMS;
    Clipper* made = nullptr;
    try {
        // A throwing allocation becomes DDERR_OUTOFMEMORY with the out pointer left null.
        made = new Clipper(this);
    } catch (...) {
        return DDERR_OUTOFMEMORY;
    }
    *clipper = made;
    return DD_OK;
}

HRESULT DirectDrawObject::CreatePalette(DWORD flags, LPPALETTEENTRY entries,
                                        LPDIRECTDRAWPALETTE* palette, IUnknown* outer) {
    if (palette == nullptr) return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    // Only 8-bit palettes, which Palette copies as 256 entries; other flag bits are not checked.
    if (!(flags & DDPCAPS_8BIT) || entries == nullptr || outer != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    Palette* made = nullptr;
    try {
        made = new Palette(this, entries);
    } catch (...) {
        return DDERR_OUTOFMEMORY;
    }
    *palette = made;
    return DD_OK;
}

HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC description, LPDIRECTDRAWSURFACE* surface,
                                        IUnknown* outer) {
    if (surface == nullptr) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // dwSize must match exactly, and caps are required to choose between the screen and an
    // off-screen surface.
    if (description == nullptr || outer != nullptr ||
        description->dwSize != sizeof(DDSURFACEDESC) || !(description->dwFlags & DDSD_CAPS)) {
        return DDERR_INVALIDPARAMS;
    }
    const DWORD caps = description->ddsCaps.dwCaps;
    const DWORD sizeFlags = description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT);
    int width = 0, height = 0;
    // Width stays 0 here, which is how Surface::primary() tells the screen apart.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // The screen has the size it has.
        if (sizeFlags != 0 || (caps & DDSCAPS_OFFSCREENPLAIN)) return DDERR_INVALIDPARAMS;
    } else if (caps & DDSCAPS_OFFSCREENPLAIN) {
        const DWORD w = description->dwWidth, h = description->dwHeight;
        // Both sizes are required: 640 by 480 passes, with sides nonzero and at most 16384 and
        // 307200 pixels under the cap; the product is taken in 64 bits.
        if (sizeFlags != (DDSD_WIDTH | DDSD_HEIGHT) || w == 0 || h == 0 || w > kMaxSide ||
            h > kMaxSide || static_cast<uint64_t>(w) * h > kMaxPixels) {
            return DDERR_INVALIDPARAMS;
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    } else {
        // A request with neither primary nor off-screen caps makes nothing.
        return DDERR_INVALIDPARAMS;
    }
    Surface* made = nullptr;
    try {
        made = new Surface(this, width, height);
    } catch (...) {
        return DDERR_OUTOFMEMORY;
    }
    // Allocate succeeds at once for the screen; for an off-screen surface it gets zeroed pixels.
    // On failure Release drops the only reference, and the destructor delists and disowns it.
    if (!made->Allocate()) {
        made->Release();
        return DDERR_OUTOFMEMORY;
    }
    *surface = made;
    return DD_OK;
}
