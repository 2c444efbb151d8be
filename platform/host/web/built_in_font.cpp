// The page's text: the dialog font's strike, built into the program, so the
// page neither carries the font nor opens it.
#include "platform/host/dialog_strike.h"
#include "platform/host/glyph_source.h"
#include "platform/host/strike_glyphs.h"

namespace host {

GlyphSource& TextGlyphSource() {
    static StrikeGlyphs source(kDialogStrike, kDialogStrikeSize);
    return source;
}

}  // namespace host
