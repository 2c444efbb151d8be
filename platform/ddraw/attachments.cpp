// Clippers and palettes: the objects a surface can have attached.
#include <cstring>

#include "platform/ddraw/live_objects.h"
#include "platform/ddraw/objects.h"

// Enlisting lets FindClipper find this clipper for SetClipper; the Child base has already added it
// to the owner's children.
Clipper::Clipper(DirectDrawObject* owner) : Child(owner) { Enlist(this); }

Clipper::~Clipper() {
    Delist(this);
    // A clipper can be destroyed while still attached, when its owner deletes its children, so
    // each surface drops its pointer and never releases or follows it later.
    for (Surface* surface : LiveSurfaces()) surface->Forget(this);
}

HRESULT Clipper::QueryInterface(REFIID riid, void** object) {
    return AnswerQuery(this, riid, object);
}

ULONG Clipper::AddRef() { return ++references_; }

ULONG Clipper::Release() {
    if (--references_ > 0) return references_;
    delete this;
    return 0;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND window) {
    if (flags != 0) return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

Palette::Palette(DirectDrawObject* owner, const PALETTEENTRY* entries) : Child(owner) {
    // Copies exactly 256 entries, so the caller's array must hold that many.
    std::memcpy(entries_, entries, sizeof entries_);
    Enlist(this);
}

Palette::~Palette() {
    Delist(this);
    for (Surface* surface : LiveSurfaces()) surface->Forget(this);
}

HRESULT Palette::QueryInterface(REFIID riid, void** object) {
    return AnswerQuery(this, riid, object);
}

ULONG Palette::AddRef() { return ++references_; }

ULONG Palette::Release() {
    if (--references_ > 0) return references_;
    delete this;
    return 0;
}
