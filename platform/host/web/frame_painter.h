// The frame and title bar of a window on our own desk, drawn in the classic
// grey 3D look: a raised three-pixel edge, a navy title bar (grey while
// another window is active) with the icon, the title in bold and the
// buttons the window's style offers. Pixels are 0x00RRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/web/desk.h"

namespace host {

struct FramePicture {
    uint32_t* pixels;  // the window's outer picture
    int pitch;         // in pixels
    int width;
    int height;
};

struct FrameLook {
    const WindowFrame* frame;
    const std::string* title;
    const std::vector<uint32_t>* icon;  // 16 x 16 0xAARRGGBB, or empty
    bool active;
    DeskPart pressed;  // a caption button held down, or Nothing
};

// Where the parts of the title bar are, for an outer picture `width` wide
// with a caption (zero-sized rectangles for parts the frame lacks).
struct CaptionLayout {
    Rect bar;
    Rect icon;
    Rect close;
    Rect minimize;
    Rect maximize;
};
CaptionLayout LayoutCaption(const WindowFrame& frame, int width);

// Whether the part's button is drawn and whether it works.
bool CaptionButtonShown(const WindowFrame& frame, DeskPart part);
bool CaptionButtonEnabled(const WindowFrame& frame, DeskPart part);

// Draws the edge and title bar; the drawable area inside is left alone.
void PaintFrame(const FramePicture& picture, const FrameLook& look);

}  // namespace host
