// Glyphs from one bitmap strike built into the program as bytes, in the
// layout tools/font/strike.py writes: the page draws its text from the
// dialog font's strike without opening the font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/glyph_source.h"

namespace host {

class StrikeGlyphs final : public GlyphSource {
public:
    StrikeGlyphs(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    // False when the bytes are not a whole strike.
    bool Open(LineMetrics& line) override;
    const char* Family() const override { return family_.c_str(); }
    GlyphImage Load(unsigned char c) override;

private:
    static constexpr size_t kGlyphHeader = 5;  // advance, left, top, width, height

    const uint8_t* bytes_;
    size_t size_;
    bool open_ = false;
    std::string family_;
    size_t glyphAt_[256] = {};  // where each glyph's header starts
};

}  // namespace host
