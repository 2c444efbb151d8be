/*
 * Reads a bitmap strike held in memory: three header bytes (signed ascent, line height, family
 * name length), the family name, then 256 glyphs, each a five-byte header followed by 1-bit rows.
 * Open walks every glyph once, checking bounds and noting offsets. Load relies on those offsets,
 * so Open must succeed first.
 */
#include "platform/host/strike_glyphs.h"

namespace host {
namespace {

// Two's-complement reading of a byte: 0xFE gives -2.
int Signed(uint8_t byte) { return byte < 0x80 ? byte : byte - 0x100; }

// Bytes per packed row, rounded up: width 9 needs 2.
size_t RowBytes(int width) { return (static_cast<size_t>(width) + 7) / 8; }

}  // namespace

bool StrikeGlyphs::Open(LineMetrics& line) {
    if (!bytes_ || size_ < 3) return false;
    const size_t familyLength = bytes_[2];
    size_t at = 3 + familyLength;
    if (at > size_) return false;
    for (int c = 0; c < 256; ++c) {
        // Written as a difference so the check cannot overflow, since at never exceeds size_ here.
        if (size_ - at < kGlyphHeader) return false;
        glyphAt_[c] = at;
        const size_t rows = bytes_[at + 4] * RowBytes(bytes_[at + 3]);
        at += kGlyphHeader;
        if (size_ - at < rows) return false;
        at += rows;
    }
    line.ascent = Signed(bytes_[0]);
    line.height = bytes_[1];
    family_.assign(reinterpret_cast<const char*>(bytes_) + 3, familyLength);
    open_ = true;
    return true;
}

GlyphImage StrikeGlyphs::Load(unsigned char c) {
    GlyphImage image;
    if (!open_) return image;
    const uint8_t* glyph = bytes_ + glyphAt_[c];
    image.advance = glyph[0];
    image.left = Signed(glyph[1]);
    image.top = Signed(glyph[2]);
    image.width = glyph[3];
    image.height = glyph[4];
    const uint8_t* rows = glyph + kGlyphHeader;
    const size_t stride = RowBytes(image.width);
    image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    uint8_t* out = image.coverage.data();
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(y) * stride;
        // Pixel x sits in byte x >> 3, most significant bit first: x 10 tests byte 1 with mask
        // 0x20.
        for (int x = 0; x < image.width; ++x) *out++ = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return image;
}

}  // namespace host
