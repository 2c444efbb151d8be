#include "platform/host/glyph_cache.h"

namespace host {

bool GlyphCache::Open() {
    if (state_ != State::Untried) return state_ == State::Ready;
    state_ = State::Missing;
    LineMetrics line{};
    if (!source_.Open(line)) return false;
    metrics_.ascent = line.ascent;
    metrics_.height = line.height;
    // Windows' average width: the mean over the 52 letters.
    int w = 0;
    for (char c = 'A'; c <= 'Z'; ++c) w += For(static_cast<unsigned char>(c)).advance;
    for (char c = 'a'; c <= 'z'; ++c) w += For(static_cast<unsigned char>(c)).advance;
    metrics_.averageWidth = (w + 26) / 52;
    state_ = State::Ready;
    return true;
}

// The picture keeps what reaches below the line (an underscore's bar sits
// just under it): callers clip.
const GlyphImage& GlyphCache::For(unsigned char c) {
    GlyphImage& g = glyphs_[c];
    if (loaded_[c]) return g;
    loaded_[c] = true;
    if (c >= 0x20 && c != 0x7F) g = source_.Load(c);
    return g;
}

}  // namespace host
