// The strike built into the page against FreeType reading the same font: the
// page must draw every Latin-1 byte exactly as the desktop does.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/freetype_glyphs.h"
#include "platform/host/glyph_cache.h"
#include "platform/host/strike_glyphs.h"

#ifdef TUMBLA_DIALOG_FONT
#include "platform/host/dialog_strike.h"
#endif

namespace {

#ifdef TUMBLA_DIALOG_FONT

// Compares the strike compiled into the program with FreeType rendering the font file at the
// configured path, for all 256 byte values. Each glyph must match in advance, offsets, size and
// every coverage byte.
TEST(StrikeGlyphs, EveryLatin1GlyphAndTheLineAreFreeTypes) {
    host::FreeTypeGlyphs freetype(TUMBLA_DIALOG_FONT);
    host::StrikeGlyphs strike(host::kDialogStrike, host::kDialogStrikeSize);
    // Each source opens into its own LineMetrics, so ascent and height can be compared field by
    // field. The height is also pinned at 13 pixels, so both sources cannot agree on some other
    // size.
    host::LineMetrics expected{}, got{};
    ASSERT_TRUE(freetype.Open(expected)) << "FreeType cannot open " << TUMBLA_DIALOG_FONT;
    ASSERT_TRUE(strike.Open(got));
    EXPECT_EQ(got.ascent, expected.ascent);
    EXPECT_EQ(got.height, expected.height);
    EXPECT_EQ(got.height, 13);
    EXPECT_STREQ(strike.Family(), freetype.Family());

    int inked = 0;
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE("character " + std::to_string(c));
        const host::GlyphImage want = freetype.Load(static_cast<unsigned char>(c));
        const host::GlyphImage have = strike.Load(static_cast<unsigned char>(c));
        EXPECT_EQ(have.advance, want.advance);
        EXPECT_EQ(have.left, want.left);
        EXPECT_EQ(have.top, want.top);
        EXPECT_EQ(have.width, want.width);
        EXPECT_EQ(have.height, want.height);
        // Asserting equal sizes first keeps the pixel loop from indexing past the shorter buffer.
        // A failing pixel is reported as column and row, taken from the index modulo and divided
        // by the glyph width.
        ASSERT_EQ(have.coverage.size(), want.coverage.size());
        for (size_t i = 0; i < want.coverage.size(); ++i) {
            ASSERT_EQ(have.coverage[i], want.coverage[i])
                << "pixel " << i % static_cast<size_t>(want.width) << ", "
                << i / static_cast<size_t>(want.width);
        }
        for (uint8_t a : want.coverage) inked += a != 0;
    }
    // Two sources that both failed to load would agree on empty glyphs.
    EXPECT_GT(inked, 1000);
}

// The same agreement one layer up: a glyph cache over each source must report equal metrics,
// including averageWidth, which the cache works out itself. It must also return equal glyphs
// through For.
TEST(StrikeGlyphs, MeasuresLikeFreeTypeThroughTheGlyphCache) {
    host::FreeTypeGlyphs freetype(TUMBLA_DIALOG_FONT);
    host::StrikeGlyphs strike(host::kDialogStrike, host::kDialogStrikeSize);
    host::GlyphCache fromFreeType(freetype), fromStrike(strike);
    ASSERT_TRUE(fromFreeType.Open());
    ASSERT_TRUE(fromStrike.Open());
    EXPECT_EQ(fromStrike.Metrics().ascent, fromFreeType.Metrics().ascent);
    EXPECT_EQ(fromStrike.Metrics().height, fromFreeType.Metrics().height);
    EXPECT_EQ(fromStrike.Metrics().averageWidth, fromFreeType.Metrics().averageWidth);
    EXPECT_STREQ(fromStrike.Family(), "MS Sans Serif");
    EXPECT_STREQ(fromStrike.Family(), fromFreeType.Family());
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE("character " + std::to_string(c));
        const host::GlyphImage& want = fromFreeType.For(static_cast<unsigned char>(c));
        const host::GlyphImage& have = fromStrike.For(static_cast<unsigned char>(c));
        EXPECT_EQ(have.advance, want.advance);
        EXPECT_EQ(have.left, want.left);
        EXPECT_EQ(have.top, want.top);
        EXPECT_EQ(have.coverage, want.coverage);
    }
}

// Bytes cut short anywhere (a family name, a glyph's numbers, its rows) are
// no strike: the text then has no font rather than reading past the end.
TEST(StrikeGlyphs, RefusesBytesCutShort) {
    const size_t whole = host::kDialogStrikeSize;
    // The sizes stop at nothing, inside the first header fields, halfway and one byte short. For
    // each, Open must fail, and Load must still answer with an empty glyph of zero advance.
    for (size_t size : {size_t{0}, size_t{2}, size_t{10}, size_t{20}, whole / 2, whole - 1}) {
        SCOPED_TRACE("size " + std::to_string(size));
        host::StrikeGlyphs strike(host::kDialogStrike, size);
        host::LineMetrics line{};
        EXPECT_FALSE(strike.Open(line));
        const host::GlyphImage a = strike.Load('A');
        EXPECT_EQ(a.advance, 0);
        EXPECT_TRUE(a.coverage.empty());
    }
    // The full size opens, so the failures above come from the length alone.
    host::StrikeGlyphs strike(host::kDialogStrike, whole);
    host::LineMetrics line{};
    EXPECT_TRUE(strike.Open(line));
}

#else

// Without the configured font path there is nothing to compare against, so the test reports a skip
// rather than passing with no checks.
TEST(StrikeGlyphs, EveryLatin1GlyphAndTheLineAreFreeTypes) {
    GTEST_SKIP() << "the dialog font (fonts-wine) or python3-fonttools was missing when the "
                    "build was configured";
}

#endif

}  // namespace
