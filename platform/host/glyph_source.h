// Where the text's glyphs come from: a font's line metrics, family and the
// picture of each Latin-1 byte, in whole pixels, for the glyph cache
// (glyph_cache.h) to draw from. The desktop reads a font file through
// FreeType (freetype_glyphs.h), the page a strike built into the program
// (strike_glyphs.h); both give the same numbers for the same strike.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct LineMetrics {
    int ascent;  // baseline below the line's top
    int height;
};

struct GlyphImage {
    int advance = 0;
    int left = 0;  // where the picture starts right of the pen
    int top = 0;   // where the picture starts above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // 0 to 255 a pixel, row after row
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Opens the font and says its line; false when there is none.
    virtual bool Open(LineMetrics& line) = 0;
    // The open font's family, "" when it has none.
    virtual const char* Family() const = 0;
    // The glyph the font draws for a Latin-1 byte, all zero when it can draw
    // none.
    virtual GlyphImage Load(unsigned char c) = 0;
};

// The program's source of glyphs: FreeType on the desktop, the built-in
// strike in the page.
GlyphSource& TextGlyphSource();

}  // namespace host
