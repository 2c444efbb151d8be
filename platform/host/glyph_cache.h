// The text's glyphs kept as they were first loaded from a glyph source, with
// the line metrics and the average width the layer measures with: drawing
// allocates nothing once a glyph has been seen.
#pragma once

#include "platform/host/glyph_source.h"
#include "platform/host/text.h"

namespace host {

class GlyphCache {
public:
    explicit GlyphCache(GlyphSource& source) : source_(source) {}

    // Opens the source on the first call; later calls give the same answer.
    bool Open();
    // Valid once Open has said true.
    const FontMetrics& Metrics() const { return metrics_; }
    const char* Family() const { return source_.Family(); }
    // The glyph of a Latin-1 byte as its source gave it (its top above the
    // baseline); control characters have none.
    const GlyphImage& For(unsigned char c);

private:
    enum class State { Untried, Ready, Missing };

    GlyphSource& source_;
    State state_ = State::Untried;
    FontMetrics metrics_{};
    bool loaded_[256] = {};
    GlyphImage glyphs_[256];
};

}  // namespace host
