/*
 * Paints a window's raised three-pixel edge and title bar into its outer picture, leaving the
 * inside untouched. LayoutCaption places the bar, icon and buttons from the frame's flags, using
 * CaptionButtonShown to decide which buttons exist; CaptionButtonEnabled decides which are greyed.
 * PaintFrame draws the rings, fills the bar, blends the icon over it, draws each laid-out button
 * and ends the title two pixels left of the leftmost button. Every pixel goes through Fill, which
 * cuts drawing to the picture.
 */
#include "platform/host/web/frame_painter.h"

#include "platform/host/text.h"

namespace host {
namespace {

constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kDark = 0x000000;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kInactiveCaption = 0x808080;
constexpr uint32_t kActiveTitle = 0xFFFFFF;
constexpr uint32_t kInactiveTitle = 0xC0C0C0;

// The buttons' pictures, '#' drawn.
const char* const kCloseGlyph[] = {
    "##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##",
};
const char* const kMinimizeGlyph[] = {"######", "######"};
const char* const kMaximizeGlyph[] = {
    "#########", "#########", "#.......#", "#.......#", "#.......#",
    "#.......#", "#.......#", "#.......#", "#########",
};

// Rows start at max(y, 0) and stop at the picture's height, and columns likewise, so parts off the
// picture are skipped and a zero or negative size draws nothing. Rows are `pitch` pixels apart,
// which may exceed the width.
void Fill(const FramePicture& p, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y < 0 ? 0 : y; row < y + h && row < p.height; ++row) {
        for (int col = x < 0 ? 0 : x; col < x + w && col < p.width; ++col) {
            p.pixels[row * p.pitch + col] = colour;
        }
    }
}

// A one-pixel ring, `topLeft` on the top and left sides.
void Ring(const FramePicture& p, const Rect& r, uint32_t topLeft, uint32_t bottomRight) {
    Fill(p, r.x, r.y, r.width, 1, topLeft);
    Fill(p, r.x, r.y, 1, r.height, topLeft);
    // Bottom and right are drawn last, so the top-right and bottom-left corner pixels end up
    // `bottomRight`.
    Fill(p, r.x, r.y + r.height - 1, r.width, 1, bottomRight);
    Fill(p, r.x + r.width - 1, r.y, 1, r.height, bottomRight);
}

Rect Inset(const Rect& r, int by) {
    // An inset of more than half the size gives a zero or negative width, which Fill draws as
    // nothing.
    return Rect{r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

template <size_t Rows>
void Glyph(const FramePicture& p, const char* const (&rows)[Rows], int x, int y,
           uint32_t colour) {
    for (size_t row = 0; row < Rows; ++row) {
        // Each row ends at its NUL, so rows may differ in length; the row count comes from the
        // array's size.
        for (int col = 0; rows[row][col]; ++col) {
            if (rows[row][col] == '#') Fill(p, x + col, y + static_cast<int>(row), 1, 1, colour);
        }
    }
}

void Button(const FramePicture& p, const Rect& r, DeskPart part, bool enabled, bool pressed) {
    // A zero width is how LayoutCaption marks a button the frame lacks.
    if (r.width == 0) return;
    Fill(p, r.x, r.y, r.width, r.height, kFace);
    // Pressed swaps the ring colours for a sunken look, and `shift` moves the glyph one pixel down
    // and right.
    if (pressed) {
        Ring(p, r, kDark, kLight);
        Ring(p, Inset(r, 1), kShadow, kFace);
    } else {
        Ring(p, r, kLight, kDark);
        Ring(p, Inset(r, 1), kFace, kShadow);
    }
    const int shift = pressed ? 1 : 0;
    auto draw = [&](int dx, int dy, uint32_t colour) {
        const int x = r.x + dx + shift;
        const int y = r.y + dy + shift;
        switch (part) {
            case DeskPart::CloseButton:
                Glyph(p, kCloseGlyph, x + 4, y + 3, colour);
                break;
            case DeskPart::MinimizeButton:
                Glyph(p, kMinimizeGlyph, x + 4, y + 9, colour);
                break;
            // Reached for MaximizeButton.
            default:
                Glyph(p, kMaximizeGlyph, x + 3, y + 2, colour);
                break;
        }
    };
    if (enabled) {
        draw(0, 0, kDark);
    } else {
        // Greyed as the system greys: a white copy a pixel down and right.
        draw(1, 1, kLight);
        draw(0, 0, kShadow);
    }
}

// The icon, its transparent pixels showing the title bar.
void Icon(const FramePicture& p, const Rect& r, const std::vector<uint32_t>& icon,
          uint32_t background) {
    // An icon that is not exactly 256 pixels, including an empty one, is skipped, as is a missing
    // icon rectangle.
    if (icon.size() != 16 * 16 || r.width == 0) return;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t argb = icon[static_cast<size_t>(y * 16 + x)];
            const uint32_t alpha = argb >> 24;
            uint32_t out = 0;
            // Blends blue, green and red in turn, rounding to nearest: over 255, under 0 and alpha
            // 128 give (32640 + 127) / 255 = 128. The top byte of `out` stays zero.
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t over = (argb >> shift) & 0xFF;
                const uint32_t under = (background >> shift) & 0xFF;
                out |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
            }
            Fill(p, r.x + x, r.y + y, 1, 1, out);
        }
    }
}

// The title, cut with "..." where it would run under the buttons; drawn
// twice a pixel apart for the bold of a title bar.
void Title(const FramePicture& p, const std::string& title, int x, int right, int barY,
           uint32_t colour) {
    if (!TextAvailable() || right <= x) return;
    std::string shown = title;
    // One pixel is kept free for the second, shifted pass, hence the +1 in the width tests.
    const int room = right - x - 1;
    if (TextWidth(shown.data(), static_cast<int>(shown.size())) + 1 > room) {
        // Drops one character at a time until the rest plus "..." fits; if nothing fits only "..."
        // is left, and the clip cuts it.
        while (!shown.empty() &&
               TextWidth((shown + "...").data(), static_cast<int>(shown.size()) + 3) + 1 > room)
            shown.pop_back();
        shown += "...";
    }
    // Centres the text's height in the caption bar.
    const int y = barY + (kDeskCaption - TextMetrics().height) / 2;
    const Framebuffer target{p.pixels, p.pitch, p.width, p.height};
    const Rect clip{x, barY, right - x, kDeskCaption};
    const int length = static_cast<int>(shown.size());
    DrawText(target, x, y, shown.data(), length, colour, clip);
    DrawText(target, x + 1, y, shown.data(), length, colour, clip);
}

}  // namespace

bool CaptionButtonShown(const WindowFrame& frame, DeskPart part) {
    // A frame without a caption shows no buttons.
    if (!frame.caption) return false;
    switch (part) {
        // A window menu without Close keeps its close box, greyed.
        case DeskPart::CloseButton:
            return frame.close || frame.systemMenu || frame.windowMenu;
        // Either box brings the pair, the other one greyed.
        case DeskPart::MinimizeButton:
        case DeskPart::MaximizeButton:
            return frame.minimize || frame.maximize;
        default:
            return false;
    }
}

bool CaptionButtonEnabled(const WindowFrame& frame, DeskPart part) {
    if (!CaptionButtonShown(frame, part)) return false;
    switch (part) {
        case DeskPart::CloseButton:
            // A close box shown for a system or window menu alone is greyed.
            return frame.close;
        case DeskPart::MinimizeButton:
            return frame.minimize;
        default:
            return frame.maximize;
    }
}

CaptionLayout LayoutCaption(const WindowFrame& frame, int width) {
    CaptionLayout layout{};
    if (!frame.caption) return layout;
    // The bar runs across the picture inside the frame on both sides.
    layout.bar = Rect{kDeskFrame, kDeskFrame, width - 2 * kDeskFrame, kDeskCaption};
    if (frame.systemMenu) layout.icon = Rect{layout.bar.x + 1, layout.bar.y + 1, 16, 16};
    int right = layout.bar.x + layout.bar.width - 2;
    const int top = layout.bar.y + 2;
    if (CaptionButtonShown(frame, DeskPart::CloseButton)) {
        // Buttons are placed from the bar's right end, two pixels in. A gap of two pixels follows
        // the close box, and minimize adjoins maximize with no gap.
        layout.close = Rect{right - kDeskButtonWidth, top, kDeskButtonWidth, kDeskButtonHeight};
        right = layout.close.x - 2;
    }
    if (CaptionButtonShown(frame, DeskPart::MaximizeButton)) {
        layout.maximize = Rect{right - kDeskButtonWidth, top, kDeskButtonWidth, kDeskButtonHeight};
        layout.minimize = Rect{layout.maximize.x - kDeskButtonWidth, top, kDeskButtonWidth,
                               kDeskButtonHeight};
    }
    return layout;
}

void PaintFrame(const FramePicture& p, const FrameLook& look) {
    // `frame`, `icon` and `title` in the look must all point at something; none is checked.
    const WindowFrame& frame = *look.frame;
    const Rect whole{0, 0, p.width, p.height};
    if (!frame.caption) {
        // Without a caption the frame is a plain one-pixel dark ring.
        Ring(p, whole, kDark, kDark);
        return;
    }
    // Three rings, outside in, make the raised edge that surrounds the caption bar.
    Ring(p, whole, kFace, kDark);
    Ring(p, Inset(whole, 1), kLight, kShadow);
    Ring(p, Inset(whole, 2), kFace, kFace);

    const CaptionLayout layout = LayoutCaption(frame, p.width);
    const uint32_t bar = look.active ? kActiveCaption : kInactiveCaption;
    Fill(p, layout.bar.x, layout.bar.y, layout.bar.width, layout.bar.height, bar);
    Icon(p, layout.icon, *look.icon, bar);

    // Starts two pixels inside the bar's right end and moves to two pixels left of each drawn
    // button. With all three shown, it ends two pixels left of minimize.
    int textRight = layout.bar.x + layout.bar.width - 2;
    for (DeskPart part :
         {DeskPart::CloseButton, DeskPart::MaximizeButton, DeskPart::MinimizeButton}) {
        const Rect r = part == DeskPart::CloseButton      ? layout.close
                       : part == DeskPart::MaximizeButton ? layout.maximize
                                                          : layout.minimize;
        if (r.width == 0) continue;
        Button(p, r, part, CaptionButtonEnabled(frame, part), look.pressed == part);
        if (r.x - 2 < textRight) textRight = r.x - 2;
    }
    // The title starts two pixels after the icon, or two pixels into the bar when there is no
    // icon.
    const int textX = layout.icon.width ? layout.icon.x + layout.icon.width + 2 : layout.bar.x + 2;
    Title(p, *look.title, textX, textRight, layout.bar.y,
          look.active ? kActiveTitle : kInactiveTitle);
}

}  // namespace host
