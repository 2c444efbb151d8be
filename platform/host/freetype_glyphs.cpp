#include "platform/host/freetype_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/host/fontconfig_files.h"

namespace host {
namespace {

// 8 points at 96 dots per inch, the classic dialog and menu size: the
// pixel size of a scalable face, the line height of a bitmap one.
constexpr int kPixelSize = 11;
constexpr int kBitmapLineHeight = 13;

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

// 26.6 fixed point to whole pixels, rounding up.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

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

}  // namespace

FreeTypeGlyphs::~FreeTypeGlyphs() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

// A face at the layer's size, or null: scalable at kPixelSize, or a bitmap
// face with a strike for it.
FT_Face FreeTypeGlyphs::OpenFace(const char* file) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file, 0, &face) != 0) return nullptr;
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

FT_Face FreeTypeGlyphs::OpenFirstOf(const char* const* files, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (FT_Face face = OpenFace(files[i])) return face;
    }
    return nullptr;
}

FT_Face FreeTypeGlyphs::OpenThroughFontconfig() {
    for (const std::string& file : FontconfigFiles({"DejaVu Sans", "sans-serif"})) {
        if (FT_Face opened = OpenFace(file.c_str())) return opened;
    }
    return nullptr;
}

bool FreeTypeGlyphs::Open(LineMetrics& line) {
    if (FT_Init_FreeType(&library_) != 0) return false;
    if (file_) {
        face_ = OpenFace(file_);
    } else {
        // A fontconfig configuration named in the environment is the user's
        // explicit choice of fonts: it wins over the usual places.
        if (std::getenv("FONTCONFIG_FILE") == nullptr) {
            face_ = OpenFirstOf(kDialogFontFiles, std::size(kDialogFontFiles));
            if (!face_) face_ = OpenFirstOf(kDejaVuSansFiles, std::size(kDejaVuSansFiles));
        }
        if (!face_) face_ = OpenThroughFontconfig();
    }
    if (!face_) {
        FT_Done_FreeType(library_);
        library_ = nullptr;
        return false;
    }
    if (FT_IS_SCALABLE(face_)) {
        // The line: the design ascent rounded up above the baseline, the
        // whole design height rounded up.
        FT_Fixed scale = face_->size->metrics.y_scale;
        line.ascent = CeilPixels(FT_MulFix(face_->ascender, scale));
        line.height = CeilPixels(FT_MulFix(face_->ascender - face_->descender, scale));
    } else {
        // A strike states its own ascent and descent in whole pixels.
        const FT_Size_Metrics& strike = face_->size->metrics;
        line.ascent = CeilPixels(strike.ascender);
        line.height = CeilPixels(strike.ascender - strike.descender);
    }
    return true;
}

const char* FreeTypeGlyphs::Family() const {
    if (!face_ || !face_->family_name) return "";
    return face_->family_name;
}

// Latin-1 bytes are the first 256 code points. An outline glyph is hinted
// and rendered with 256 levels of coverage, a bitmap strike's glyph is drawn
// as designed.
GlyphImage FreeTypeGlyphs::Load(unsigned char c) {
    GlyphImage image;
    if (!face_ || FT_Load_Char(face_, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0)
        return image;
    FT_GlyphSlot slot = face_->glyph;
    image.advance = CeilPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return image;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256;
    if (!grey && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return image;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.rows);
    image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        CopyCoverage(bitmap, row, image.coverage.data() + static_cast<ptrdiff_t>(y) * image.width);
    }
    return image;
}

GlyphSource& TextGlyphSource() {
    static FreeTypeGlyphs source;
    return source;
}

}  // namespace host
