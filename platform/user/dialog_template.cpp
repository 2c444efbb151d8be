/*
 * Parses a binary dialog template into a DialogTemplate. It accepts the classic layout, or the
 * extended one marked by version 1 and the 0xFFFF signature. The header comes first, then menu,
 * class and caption, an optional font block, and finally each control item. Every read goes
 * through one TemplateReader, whose pos moves forward and whose ok flag is checked after groups of
 * reads. Any failure returns false and leaves `out` partly filled.
 */
#include "platform/user/dialog_template.h"

#include "platform/user/template_reader.h"

namespace user {
namespace {

constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT: a font description follows the caption

// 0x0000 alone: nothing; 0xFFFF and a word: an ordinal; else a text.
TemplateName ReadName(TemplateReader& in) {
    TemplateName name{};
    if (!in.Need(2)) return name;
    // Peeks at the little-endian word without moving pos, so that Text() can read a text name from
    // its first character. For example, bytes FF FF 05 00 give ordinal 5.
    const uint16_t first = static_cast<uint16_t>(in.data[in.pos] | (in.data[in.pos + 1] << 8));
    if (first == 0) {
        in.pos += 2;
        return name;
    }
    name.present = true;
    if (first == 0xFFFF) {
        in.pos += 2;
        name.isOrdinal = true;
        name.ordinal = in.Word();
        return name;
    }
    name.text = in.Text();
    return name;
}

bool ParseItem(TemplateReader& in, bool extended, DialogItemTemplate* item) {
    // Items are padded to 32-bit boundaries after the variable-length names and creation data of
    // the item before.
    in.Align();  // items start on 32-bit boundaries
    // Extended items put helpId first and exStyle before style; classic items read style and then
    // exStyle.
    if (extended) {
        item->helpId = in.Dword();
        item->exStyle = in.Dword();
        item->style = in.Dword();
    } else {
        item->style = in.Dword();
        item->exStyle = in.Dword();
    }
    // Coordinates are signed 16-bit words, so negative dialog units survive the cast.
    item->x = static_cast<int16_t>(in.Word());
    item->y = static_cast<int16_t>(in.Word());
    item->cx = static_cast<int16_t>(in.Word());
    item->cy = static_cast<int16_t>(in.Word());
    // Extended ids are 32-bit; classic ids are 16-bit and sign-extended, so 0xFFFF becomes -1.
    item->id = extended ? static_cast<int>(static_cast<int32_t>(in.Dword()))
                        : static_cast<int>(static_cast<int16_t>(in.Word()));
    item->windowClass = ReadName(in);
    item->title = ReadName(in);
    // The creation data length is checked with Need before copying, so a length past the end fails
    // the item.
    const uint16_t extra = in.Word();
    if (!in.Need(extra)) return false;
    item->creationData.assign(in.data + in.pos, in.data + in.pos + extra);
    in.pos += extra;
    return in.ok;
}

}  // namespace

bool ParseDialogTemplate(const unsigned char* data, size_t size, DialogTemplate* out) {
    if (!data || !out) return false;
    *out = DialogTemplate{};
    TemplateReader in{data, size, 0, true};
    if (size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF) {
        out->extended = true;
        in.pos = 4;
        out->helpId = in.Dword();
        out->exStyle = in.Dword();
        out->style = in.Dword();
    } else if (size >= 4 && data[2] == 0xFF && data[3] == 0xFF) {
        return false;  // an extended template of a version nobody wrote
    } else {
        out->style = in.Dword();
        out->exStyle = in.Dword();
    }
    const uint16_t count = in.Word();
    out->x = static_cast<int16_t>(in.Word());
    out->y = static_cast<int16_t>(in.Word());
    out->cx = static_cast<int16_t>(in.Word());
    out->cy = static_cast<int16_t>(in.Word());
    out->menu = ReadName(in);
    out->windowClass = ReadName(in);
    out->caption = in.Text();
    // The font block exists only when the style bit says so; extended templates add weight, italic
    // and charset before the face name.
    if (out->style & kSetFont) {
        out->hasFont = true;
        out->pointSize = in.Word();
        if (out->extended) {
            out->weight = in.Word();
            out->italic = in.Byte() != 0;
            out->charset = in.Byte();
        }
        out->face = in.Text();
    }
    if (!in.ok) return false;
    // Each item takes at least 18 bytes, so a count the bytes cannot hold is
    // refused before anything is reserved for it.
    if (count > (size - in.pos) / 18 + 1) return false;
    // The count was bounded above, so this allocation cannot exceed what the remaining bytes could
    // describe.
    out->items.resize(count);
    for (DialogItemTemplate& item : out->items) {
        // One bad item fails the whole template.
        if (!ParseItem(in, out->extended, &item)) return false;
    }
    return in.ok;
}

}  // namespace user
