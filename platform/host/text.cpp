#include "platform/host/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/fontconfig_files.h"

namespace host {
namespace {

// 8 points at 96 dots per inch, the classic dialog and menu size: the
// pixel size of a scalable face, the line height of a bitmap one.
constexpr int kPixelSize = 11;
constexpr int kBitmapLineHeight = 13;

struct Glyph {
    bool ready;
    int advance;
    int left;  // where the mask starts right of the pen
    int top;   // where the mask starts below the line's top
    int width;
    int height;
    std::vector<uint8_t> alpha;  // coverage, row after row
};

enum class FontState { Untried, Ready, Missing };

FontState state = FontState::Untried;
FT_Library library = nullptr;
FT_Face font = nullptr;
FontMetrics metrics{};
Glyph glyphs[256];

// The dialog templates are laid out for "MS Sans Serif" at 8 points: its
// widths decide where their texts break. Wine's metric-compatible
// replacement (Debian's fonts-wine) has those very widths, as a bitmap font
// drawn pixel for pixel; it comes first, where it is installed.
const char* const kDialogFontFiles[] = {
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

// Where the common distributions install DejaVu Sans. Asking fontconfig
// costs about 10 ms at start-up (it reads its whole configuration and every
// cache) and leaves a megabyte of heap behind, for the answer these paths give
// on nearly every machine.
const char* const kDejaVuSansFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",    // Debian, Ubuntu
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",  // Fedora
    "/usr/share/fonts/TTF/DejaVuSans.ttf",                // Arch
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",             // openSUSE, Alpine
};

// A bitmap face's strike drawn for 8 points, or -1.
int StrikeForLayerSize(FT_Face face) {
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (face->available_sizes[i].height == kBitmapLineHeight) return i;
    }
    return -1;
}

// A face at the layer's size, or null: scalable at kPixelSize, or a bitmap
// face with a strike for it.
FT_Face OpenFace(const char* file) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file, 0, &face) != 0) return nullptr;
    bool sized = false;
    if (FT_IS_SCALABLE(face)) {
        sized = FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0;
    } else {
        const int strike = StrikeForLayerSize(face);
        sized = strike >= 0 && FT_Select_Size(face, strike) == 0;
    }
    if (!sized) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

FT_Face OpenFirstOf(const char* const* files, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (FT_Face face = OpenFace(files[i])) return face;
    }
    return nullptr;
}

FT_Face OpenThroughFontconfig() {
    for (const std::string& file : FontconfigFiles({"DejaVu Sans", "sans-serif"})) {
        if (FT_Face opened = OpenFace(file.c_str())) return opened;
    }
    return nullptr;
}

const Glyph& GlyphFor(unsigned char c);

// 26.6 fixed point to whole pixels, rounding up.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

bool Open() {
    if (state != FontState::Untried) return state == FontState::Ready;
    state = FontState::Missing;
    if (FT_Init_FreeType(&library) != 0) return false;
    // A fontconfig configuration named in the environment is the user's
    // explicit choice of fonts: it wins over the usual places.
    if (std::getenv("FONTCONFIG_FILE") == nullptr) {
        font = OpenFirstOf(kDialogFontFiles, std::size(kDialogFontFiles));
        if (!font) font = OpenFirstOf(kDejaVuSansFiles, std::size(kDejaVuSansFiles));
    }
    if (!font) font = OpenThroughFontconfig();
    if (!font) {
        FT_Done_FreeType(library);
        library = nullptr;
        return false;
    }
    if (FT_IS_SCALABLE(font)) {
        // The line: the design ascent rounded up above the baseline, the
        // whole design height rounded up.
        FT_Fixed scale = font->size->metrics.y_scale;
        metrics.ascent = CeilPixels(FT_MulFix(font->ascender, scale));
        metrics.height = CeilPixels(FT_MulFix(font->ascender - font->descender, scale));
    } else {
        // A strike states its own ascent and descent in whole pixels.
        const FT_Size_Metrics& strike = font->size->metrics;
        metrics.ascent = CeilPixels(strike.ascender);
        metrics.height = CeilPixels(strike.ascender - strike.descender);
    }
    // Windows' average width: the mean over the 52 letters.
    int w = 0;
    for (char c = 'A'; c <= 'Z'; ++c) w += GlyphFor(static_cast<unsigned char>(c)).advance;
    for (char c = 'a'; c <= 'z'; ++c) w += GlyphFor(static_cast<unsigned char>(c)).advance;
    metrics.averageWidth = (w + 26) / 52;
    state = FontState::Ready;
    return true;
}

// Coverage of one row of a glyph's bitmap, 0 to 255 a pixel: grey levels as
// they are, a bitmap strike's bits as none or full.
void CopyCoverage(const FT_Bitmap& bitmap, const uint8_t* row, uint8_t* out) {
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (unsigned x = 0; x < bitmap.width; ++x)
            out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
        std::copy(row, row + bitmap.width, out);
    }
}

// Latin-1 bytes are the first 256 code points. An outline glyph is hinted
// and rendered with 256 levels of coverage, a bitmap strike's glyph is drawn
// as designed; the mask keeps what reaches below the line (an underscore's
// bar sits just under it), callers clip.
const Glyph& GlyphFor(unsigned char c) {
    Glyph& g = glyphs[c];
    if (g.ready) return g;
    g.ready = true;
    if (c < 0x20 || c == 0x7F) return g;
    if (FT_Load_Char(font, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return g;
    FT_GlyphSlot slot = font->glyph;
    g.advance = CeilPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256;
    if (!grey && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.left = slot->bitmap_left;
    g.top = metrics.ascent - slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        CopyCoverage(bitmap, row, g.alpha.data() + static_cast<ptrdiff_t>(y) * g.width);
    }
    return g;
}

uint32_t Blend(uint32_t under, uint32_t colour, unsigned alpha) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFF;
        unsigned b = (colour >> shift) & 0xFF;
        result |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return result;
}

}  // namespace

bool TextAvailable() { return Open(); }

FontMetrics TextMetrics() {
    if (!Open()) return FontMetrics{13, 10, 7};
    return metrics;
}

const char* TextFamily() {
    if (!Open() || !font->family_name) return "";
    return font->family_name;
}

int TextWidth(const char* text, int length) {
    if (!Open() || !text) return 0;
    int width = 0;
    for (int i = 0; i < length && text[i]; ++i)
        width += GlyphFor(static_cast<unsigned char>(text[i])).advance;
    return width;
}

void DrawText(const Framebuffer& target, int x, int y, const char* text, int length,
              uint32_t colour, const Rect& clip) {
    if (!Open() || !text) return;
    int clipLeft = clip.x < 0 ? 0 : clip.x;
    int clipTop = clip.y < 0 ? 0 : clip.y;
    int clipRight = clip.x + clip.width > target.width ? target.width : clip.x + clip.width;
    int clipBottom = clip.y + clip.height > target.height ? target.height : clip.y + clip.height;
    int pen = x;
    for (int i = 0; i < length && text[i]; ++i) {
        const Glyph& g = GlyphFor(static_cast<unsigned char>(text[i]));
        int left = pen + g.left;
        for (int gy = 0; gy < g.height; ++gy) {
            int py = y + g.top + gy;
            if (py < clipTop || py >= clipBottom) continue;
            uint32_t* row = target.pixels + static_cast<ptrdiff_t>(py) * target.pitch;
            const uint8_t* mask = g.alpha.data() + static_cast<size_t>(gy * g.width);
            for (int gx = 0; gx < g.width; ++gx) {
                int px = left + gx;
                if (px < clipLeft || px >= clipRight || mask[gx] == 0) continue;
                row[px] = mask[gx] == 255 ? colour : Blend(row[px], colour, mask[gx]);
            }
        }
        pen += g.advance;
    }
}

}  // namespace host
