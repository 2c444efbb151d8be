/*
 * Keeps one vector of raw pointers per object kind, filled by Enlist from constructors and emptied
 * by Delist from destructors, and looks interface pointers up in them so only registered objects
 * are used. Lookups scan linearly. It also answers the IUnknown-only QueryInterface for every
 * object, holds the blit counters the test hooks arm, and marks every surface lost on request.
 */
#include "platform/ddraw/live_objects.h"

#include <algorithm>
#include <cstring>

namespace {

// Never destroyed, so lookups stay valid during static destruction.
template <typename T>
std::vector<T*>& Live() {
    static auto* live = new std::vector<T*>();
    return *live;
}

template <typename T>
void Remove(T* object) {
    auto& live = Live<T>();
    // Erase-remove drops every copy of the pointer; one not on the list leaves it unchanged.
    live.erase(std::remove(live.begin(), live.end(), object), live.end());
}

template <typename Interface, typename T>
T* Find(Interface* pointer) {
    if (pointer == nullptr) return nullptr;
    for (T* object : Live<T>()) {
        // Each object is converted to the interface type, so the comparison uses the same
        // base-class address the caller was handed.
        if (static_cast<Interface*>(object) == pointer) return object;
    }
    return nullptr;
}

}  // namespace

void Enlist(DirectDrawObject* object) { Live<DirectDrawObject>().push_back(object); }
void Enlist(Surface* surface) { Live<Surface>().push_back(surface); }
void Enlist(Clipper* clipper) { Live<Clipper>().push_back(clipper); }
void Enlist(Palette* palette) { Live<Palette>().push_back(palette); }
void Delist(DirectDrawObject* object) { Remove(object); }
void Delist(Surface* surface) { Remove(surface); }
void Delist(Clipper* clipper) { Remove(clipper); }
void Delist(Palette* palette) { Remove(palette); }

Surface* FindSurface(IDirectDrawSurface* surface) {
    return Find<IDirectDrawSurface, Surface>(surface);
}
Clipper* FindClipper(IDirectDrawClipper* clipper) {
    return Find<IDirectDrawClipper, Clipper>(clipper);
}
Palette* FindPalette(IDirectDrawPalette* palette) {
    return Find<IDirectDrawPalette, Palette>(palette);
}
const std::vector<Surface*>& LiveSurfaces() { return Live<Surface>(); }

int LiveObjectCount() {
    return static_cast<int>(Live<DirectDrawObject>().size() + Live<Surface>().size() +
                            Live<Clipper>().size() + Live<Palette>().size());
}

HRESULT AnswerQuery(IUnknown* self, REFIID riid, void** object) {
    if (object == nullptr) return E_INVALIDARG;
    static const GUID kUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // All bytes of the identifier must match; only then is self returned with one more reference.
    if (std::memcmp(&riid, &kUnknown, sizeof kUnknown) == 0) {
        self->AddRef();
        *object = self;
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

BlitEvents& TheBlitEvents() {
    static BlitEvents events;
    return events;
}

void LoseAllSurfaces() {
    // Only the flag is set; the pixels stay until Restore clears them.
    for (Surface* surface : LiveSurfaces()) surface->MarkLost();
}
