/*
 * Draws the game board through DirectDraw. CreateDirectDraw must run before CreateSurfaces, which
 * makes a primary surface clipped to mainWindow and an off-screen back buffer, and attaches the
 * sheet's palette if one loads. DrawBoard blits one sheet tile per cell into the back buffer, sets
 * the title when points change, and presents. DrawExplosionFrame draws one cell and leaves
 * presenting to the caller. A blit that reports a lost surface calls RestoreSurfaces, which
 * restores and reloads the surfaces and redraws within the depth limit.
 */
#include "display/display.h"

#include <cstdio>
#include <cstring>

#include "display/sprite_sheet.h"
#include "rules/board.h"
#include "shell/handles.h"

LPDIRECTDRAW directDraw = nullptr;
LPDIRECTDRAWSURFACE primarySurface = nullptr;
LPDIRECTDRAWCLIPPER windowClipper = nullptr;
LPDIRECTDRAWSURFACE backBuffer = nullptr;

namespace {

// A restore pass redraws the board, and that redraw can meet a surface that
// is still lost (the screen cannot come back after a mode change, say). One
// level of nesting is allowed: the inner pass restores but does not redraw,
// so drawing always returns and the next paint shows the whole board.
const int MAX_RESTORE_DEPTH = 1;
// Zero outside any restore; it rises only around the redraw in RestoreSurfaces and falls after it.
int restoreDepth = 0;

// Column 2, row 1 gives left 2 * CELL_WIDTH, top CELL_HEIGHT, right 3 * CELL_WIDTH, bottom 2 *
// CELL_HEIGHT; right and bottom are exclusive.
RECT CellRect(int column, int row) {
    RECT rect;
    SetRect(&rect, CELL_WIDTH * column, CELL_HEIGHT * row, CELL_WIDTH * column + CELL_WIDTH,
            CELL_HEIGHT * row + CELL_HEIGHT);
    return rect;
}

void DescribeSurface(DDSURFACEDESC* desc, DWORD flags, DWORD caps) {
    // DirectDraw reads dwSize to recognise the structure, so every other field starts at zero.
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = flags;
    desc->ddsCaps.dwCaps = caps;
}

}  // namespace

BOOL CreateDirectDraw() {
    if (DirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK) {
        return FALSE;
    }
    directDraw->SetCooperativeLevel(mainWindow, DDSCL_NORMAL);
    return TRUE;
}

// Needs directDraw from CreateDirectDraw, and spriteSheetName set for the palette. It returns
// FALSE at the first failing step and keeps whatever was already made.
BOOL CreateSurfaces() {
    DDSURFACEDESC desc;
    DescribeSurface(&desc, DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    if (directDraw->CreateSurface(&desc, &primarySurface, nullptr) != DD_OK) {
        return FALSE;
    }
    if (directDraw->CreateClipper(0, &windowClipper, nullptr) != DD_OK) {
        return FALSE;
    }
    if (windowClipper->SetHWnd(0, mainWindow) != DD_OK) {
        return FALSE;
    }
    if (primarySurface->SetClipper(windowClipper) != DD_OK) {
        return FALSE;
    }

    DescribeSurface(&desc, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN);
    desc.dwHeight = BACK_BUFFER_HEIGHT;
    desc.dwWidth = BACK_BUFFER_WIDTH;
    // A missing back buffer is not fatal: it stays null, and the drawing calls below then return
    // at once.
    if (directDraw->CreateSurface(&desc, &backBuffer, nullptr) != DD_OK) {
        backBuffer = nullptr;
    }

    sheetPalette = LoadSheetPalette(directDraw, spriteSheetName);
    if (sheetPalette != nullptr) {
        primarySurface->SetPalette(sheetPalette);
    }
    return TRUE;
}

void DrawBoard() {
    if (backBuffer == nullptr) {
        return;
    }
    if (sheetPalette != nullptr) {
        backBuffer->SetPalette(sheetPalette);
    }
    // The -1 check forces a title on the first draw, even when points is itself -1.
    if (gameState.lastShownPoints != gameState.points || gameState.lastShownPoints == -1) {
        char title[80];
        std::snprintf(title, sizeof(title), "Tumbla - %ld points",
                      static_cast<long>(gameState.points));
        SetWindowTextA(mainWindow, title);
    }
    gameState.lastShownPoints = gameState.points;

    for (int row = 0; row < BOARD_ROWS; row++) {
        for (int column = 0; column < BOARD_COLUMNS; column++) {
            RECT destination = CellRect(column, row);
            RECT source = TileSourceRect(gameState.board[CELL_INDEX(column, row)]);
            // A lost surface mid-board restores, and at depth zero that redraws and presents the
            // whole board. This loop then finishes its remaining cells.
            if (backBuffer->Blt(&destination, spriteSheet, &source, DDBLT_WAIT, nullptr) ==
                DDERR_SURFACELOST) {
                RestoreSurfaces();
            }
        }
    }
    PresentBackBuffer();
}

void DrawExplosionFrame(int frame, int column, int row) {
    if (backBuffer == nullptr) {
        return;
    }
    RECT destination = CellRect(column, row);
    RECT source = ExplosionSourceRect(frame);
    // The frame stays in the back buffer until PresentBackBuffer copies it.
    backBuffer->Blt(&destination, spriteSheet, &source, DDBLT_WAIT, nullptr);
}

void PresentBackBuffer() {
    if (backBuffer == nullptr) {
        return;
    }
    if (sheetPalette != nullptr) {
        backBuffer->SetPalette(sheetPalette);
    }
    POINT origin = {0, 0};
    // The primary surface spans the screen, so the client origin in screen coordinates places the
    // copy. An origin of (100, 50) shifts destination to start at (100, 50).
    ClientToScreen(mainWindow, &origin);
    RECT destination;
    SetRect(&destination, 0, 0, BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT);
    OffsetRect(&destination, origin.x, origin.y);
    RECT source;
    SetRect(&source, 0, 0, BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT);
    if (primarySurface == nullptr) {
        return;
    }
    if (primarySurface->Blt(&destination, backBuffer, &source, DDBLT_WAIT, nullptr) ==
        DDERR_SURFACELOST) {
        RestoreSurfaces();
    }
}

// Restores in the order primary, back buffer, sheet, and stops at the first failure. Restored
// surfaces lose their pixels, so the sheet is reloaded from its name. The redraw runs even after a
// failure, and the last result is returned.
HRESULT RestoreSurfaces() {
    HRESULT result = DD_OK;
    if (primarySurface != nullptr) {
        result = primarySurface->Restore();
    }
    if (result == DD_OK && backBuffer != nullptr) {
        result = backBuffer->Restore();
    }
    if (result == DD_OK && spriteSheet != nullptr) {
        result = spriteSheet->Restore();
        if (result == DD_OK) {
            ReloadSpriteSheet(spriteSheet, spriteSheetName);
        }
    }
    // From DrawBoard at depth 0 this redraws at depth 1. A loss met in that redraw comes back here
    // at depth 1 and only restores.
    if (restoreDepth < MAX_RESTORE_DEPTH) {
        restoreDepth++;
        DrawBoard();
        restoreDepth--;
    }
    return result;
}

// Without a DirectDraw object nothing was created, so there is nothing to release.
void ReleaseDisplay() {
    if (directDraw == nullptr) {
        return;
    }
    if (primarySurface != nullptr) {
        primarySurface->Release();
        primarySurface = nullptr;
    }
    if (spriteSheet != nullptr) {
        spriteSheet->Release();
        spriteSheet = nullptr;
    }
    if (sheetPalette != nullptr) {
        sheetPalette->Release();
        sheetPalette = nullptr;
    }
    // The back buffer and the clipper go with the DirectDraw object; only the
    // references are dropped so nothing can reach them afterwards.
    directDraw->Release();
    directDraw = nullptr;
    backBuffer = nullptr;
    windowClipper = nullptr;
}
