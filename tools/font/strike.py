#!/usr/bin/env python3
"""Writes one bitmap strike of a TrueType font as a C++ byte array.

The browser build draws its text from this array instead of opening the font
with FreeType (platform/host/strike_glyphs.cpp reads it). The numbers are the
ones FreeType gives for the same strike, so the page draws exactly what the
desktop draws:

  - the strike is the one whose line height (ascent minus descent, as
    FreeType works them out from the strike's horizontal line metrics) is the
    height asked for;
  - a character is looked up in the font's Unicode character map, .notdef
    where it is not mapped;
  - a glyph's advance, left bearing and top (above the baseline) are its
    bitmap metrics, its picture is its 1-bit rows;
  - a glyph the strike lacks is an empty picture whose advance is the
    outline advance scaled to the strike's size and rounded up to a pixel.

The array, all numbers one byte:
  ascent (signed), height, family name length, family name (Latin-1),
  then for each of the 256 Latin-1 bytes:
    advance, left (signed), top (signed), width, height,
    then `height` rows of ceil(width / 8) bytes, the leftmost pixel in the
    highest bit.

  strike.py FONT.ttf LINE_HEIGHT OUTPUT.cpp NAME HEADER
NAME is the array's name in namespace host; its size is NAME + "Size". HEADER
is the include that declares both.
"""

import sys

from fontTools.ttLib import TTFont

# FreeType's family name: the typographic family (or the WWS family) before
# the plain family, as the OS/2 table's WWS bit says.
NAME_FAMILY, NAME_TYPOGRAPHIC_FAMILY, NAME_WWS_FAMILY = 1, 16, 21
WWS_BIT = 1 << 8
BYTE_ALIGNED_FORMATS = {1, 6}
BIT_ALIGNED_FORMATS = {2, 5, 7}


def signed_byte(value):
    return value - 256 if value > 127 else value


def line_metrics(size_table):
    """Ascent and height in pixels, with FreeType's repairs of odd values."""
    hori = size_table.hori
    ascent, descent = hori.ascender, hori.descender
    if descent > 0:
        if hori.minAfterBL < 0:
            descent = -descent
    elif descent == 0 and ascent == 0:
        if hori.maxBeforeBL or hori.minAfterBL:
            ascent, descent = hori.maxBeforeBL, hori.minAfterBL
        else:
            ascent, descent = size_table.ppemY, 0
    height = ascent - descent
    if height == 0:
        height = size_table.ppemY
    return ascent, height


def family_name(font):
    os2 = font.get("OS/2")
    if os2 is not None and os2.fsSelection & WWS_BIT:
        order = (NAME_TYPOGRAPHIC_FAMILY, NAME_FAMILY)
    else:
        order = (NAME_WWS_FAMILY, NAME_TYPOGRAPHIC_FAMILY, NAME_FAMILY)
    names = font["name"].names
    for name_id in order:
        windows = [n for n in names if n.nameID == name_id and n.platformID == 3
                   and n.platEncID in (0, 1, 10) and (n.langID & 0x3FF) == 0x009]
        apple = [n for n in names if n.nameID == name_id and n.platformID == 1
                 and n.platEncID == 0 and n.langID == 0]
        for record in windows + apple:
            return record.toUnicode()
    return ""


def unicode_map(font):
    for platform, encoding in ((3, 10), (3, 1), (0, 6), (0, 4), (0, 3), (0, 2), (0, 1), (0, 0)):
        table = font["cmap"].getcmap(platform, encoding)
        if table is not None:
            return table.cmap
    return {}


def ceil_div(value, divisor):
    return -((-value) // divisor)


def fixed_multiply(a, b):
    """FreeType's FT_MulFix: a * b / 65536, rounded half away from zero."""
    sign = -1 if (a < 0) != (b < 0) else 1
    return sign * ((abs(a) * abs(b) + 0x8000) >> 16)


def strike_scale(ppem, units_per_em):
    """Font units to 26.6 pixels, in 16.16, as FreeType's FT_MulDiv rounds it."""
    return (ppem * 64 * 0x10000 + units_per_em // 2) // units_per_em


def glyph_rows(glyph, metrics, image_format):
    """The picture's rows, ceil(width / 8) bytes each, leftmost pixel highest."""
    width, height = metrics.width, metrics.height
    data = glyph.imageData
    stride = ceil_div(width, 8)
    rows = []
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            if image_format in BYTE_ALIGNED_FORMATS:
                bit = y * stride * 8 + x
            else:
                bit = y * width + x
            if data[bit >> 3] & (0x80 >> (bit & 7)):
                row[x >> 3] |= 0x80 >> (x & 7)
        rows.append(bytes(row))
    return rows


def strike_glyphs(font, strike_index):
    """Glyph name to (advance, left, top, width, height, rows)."""
    eblc = font["EBLC"]
    pictures = font["EBDT"].strikeData[strike_index]
    result = {}
    for index_table in eblc.strikes[strike_index].indexSubTables:
        image_format = index_table.imageFormat
        if image_format not in BYTE_ALIGNED_FORMATS | BIT_ALIGNED_FORMATS:
            raise SystemExit(f"strike.py: image format {image_format} is not supported")
        for name in index_table.names:
            glyph = pictures[name]
            metrics = getattr(glyph, "metrics", None) or index_table.metrics
            if hasattr(metrics, "horiAdvance"):
                advance, left, top = metrics.horiAdvance, metrics.horiBearingX, metrics.horiBearingY
            else:
                advance, left, top = metrics.Advance, metrics.BearingX, metrics.BearingY
            rows = glyph_rows(glyph, metrics, image_format)
            result[name] = (advance, left, top, metrics.width, metrics.height, rows)
    return result


def missing_glyph(font, name, size_table):
    """FreeType's empty glyph for one the strike lacks: the scaled outline advance."""
    advance_units = font["hmtx"][name][0]
    scale = strike_scale(size_table.ppemX, font["head"].unitsPerEm)
    advance = ceil_div(fixed_multiply(advance_units, scale), 64)
    return (advance, 0, 0, 0, 0, [])


def strike_bytes(font, line_height):
    eblc = font["EBLC"]
    for strike_index, strike in enumerate(eblc.strikes):
        table = strike.bitmapSizeTable
        if table.ppemX and table.ppemY and line_metrics(table)[1] == line_height:
            break
    else:
        raise SystemExit(f"strike.py: no strike has a line of {line_height} pixels")
    ascent, height = line_metrics(table)
    family = family_name(font).encode("latin-1")
    glyphs = strike_glyphs(font, strike_index)
    characters = unicode_map(font)
    glyph_order = font.getGlyphOrder()

    out = bytearray([ascent & 0xFF, height, len(family)]) + family
    for code in range(256):
        name = characters.get(code, glyph_order[0])
        glyph = glyphs.get(name) or missing_glyph(font, name, table)
        advance, left, top, width, rows_high, rows = glyph
        if not (0 <= advance < 256 and -128 <= left < 128 and -128 <= top < 128
                and 0 <= width < 256 and 0 <= rows_high < 256):
            raise SystemExit(f"strike.py: glyph {name} does not fit in bytes")
        out += bytes([advance, left & 0xFF, top & 0xFF, width, rows_high])
        for row in rows:
            out += row
    return out


def cpp_source(data, name, header):
    lines = [
        "// Written by tools/font/strike.py: a font's bitmap strike, read by",
        "// platform/host/strike_glyphs.cpp.",
        f'#include "{header}"',
        "",
        "namespace host {",
        "",
        f"const unsigned char {name}[] = {{",
    ]
    for start in range(0, len(data), 16):
        lines.append("    " + " ".join(f"{b:#04x}," for b in data[start:start + 16]))
    lines += [
        "};",
        f"const std::size_t {name}Size = sizeof {name};",
        "",
        "}  // namespace host",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    if len(argv) != 6:
        raise SystemExit(__doc__.rsplit("\n\n", 1)[-1])
    font_file, line_height, output, name, header = argv[1:]
    font = TTFont(font_file)
    data = strike_bytes(font, int(line_height))
    with open(output, "w", encoding="ascii") as out:
        out.write(cpp_source(data, name, header))


if __name__ == "__main__":
    main(sys.argv)
