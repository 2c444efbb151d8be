// The registry of live DirectDraw objects, the identity query they all
// answer, the count of blits and surface loss. Every other file of the
// component calls in here; nothing here calls out, so the object files above
// it never call each other in a loop.
#pragma once

#include <vector>

#include "platform/ddraw/objects.h"

// Each object enlists itself when made and delists itself when destroyed.
void Enlist(DirectDrawObject* object);
void Enlist(Surface* surface);
void Enlist(Clipper* clipper);
void Enlist(Palette* palette);
void Delist(DirectDrawObject* object);
void Delist(Surface* surface);
void Delist(Clipper* clipper);
void Delist(Palette* palette);

// The live objects of each kind; null for anything that is not one.
Surface* FindSurface(IDirectDrawSurface* surface);
Clipper* FindClipper(IDirectDrawClipper* clipper);
Palette* FindPalette(IDirectDrawPalette* palette);
const std::vector<Surface*>& LiveSurfaces();
int LiveObjectCount();

// QueryInterface for every object: only IUnknown itself is asked for by
// identity; the game asks for nothing.
HRESULT AnswerQuery(IUnknown* self, REFIID riid, void** object);

// Counted Blt calls and the armed loss, for the test hooks.
struct BlitEvents {
    unsigned long count = 0;
    unsigned loseAllAt = 0;  // 0: not armed; n: the n-th next Blt finds every surface lost
};
BlitEvents& TheBlitEvents();

// Every live surface loses its memory at once, as surfaces on Windows do when
// the display mode changes; the program sees DDERR_SURFACELOST until it
// restores them and draws again. Nothing in the layer causes it on its own:
// only the test hooks do (platform/ddraw/testing.h), at once or at a
// chosen blit.
void LoseAllSurfaces();
