// The text's glyphs kept as they were first loaded from a glyph source, with
// the line metrics and the average width the layer measures with: drawing
// allocates nothing once a glyph has been seen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/glyph_source.h"
#include "platform/host/text.h"

namespace host {

struct Glyph {
    int advance = 0;
    int left = 0;  // where the mask starts right of the pen
    int top = 0;   // where the mask starts below the line's top
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // coverage, row after row
};

class GlyphCache {
public:
    explicit GlyphCache(GlyphSource& source) : source_(source) {}

    // Opens the source on the first call; later calls give the same answer.
    bool Open();
    // Valid once Open has said true.
    const FontMetrics& Metrics() const { return metrics_; }
    const char* Family() const { return source_.Family(); }
    // The glyph of a Latin-1 byte; control characters have none.
    const Glyph& For(unsigned char c);

private:
    enum class State { Untried, Ready, Missing };

    GlyphSource& source_;
    State state_ = State::Untried;
    FontMetrics metrics_{};
    bool loaded_[256] = {};
    Glyph glyphs_[256];
};

}  // namespace host
