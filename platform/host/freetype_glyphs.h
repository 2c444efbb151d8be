// Glyphs from a font file through FreeType: the dialogs' "MS Sans Serif"
// where its metric-compatible replacement is installed, else DejaVu Sans, a
// scalable face at 8 points or a bitmap face's strike drawn for them.
#pragma once

#include <cstddef>

#include "platform/host/glyph_source.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace host {

class FreeTypeGlyphs final : public GlyphSource {
public:
    // Looks for the font in the usual places, fontconfig last.
    FreeTypeGlyphs() = default;
    // Opens this file and no other.
    explicit FreeTypeGlyphs(const char* file) : file_(file) {}
    ~FreeTypeGlyphs() override;
    FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
    FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;

    bool Open(LineMetrics& line) override;
    const char* Family() const override;
    GlyphImage Load(unsigned char c) override;

private:
    FT_FaceRec_* OpenFace(const char* file);
    FT_FaceRec_* OpenFirstOf(const char* const* files, size_t count);
    FT_FaceRec_* OpenThroughFontconfig();

    const char* file_ = nullptr;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

}  // namespace host
