/*
 * Encodes parsed resources into the byte layouts they take as Windows resources. Writer appends
 * little-endian words and dwords, zero-terminated UTF-16 strings and name-or-ordinal fields to one
 * growing vector, and each encoder fills its own Writer and moves the bytes out. CompileScript
 * drives the rest: it reads each file-backed resource through the FileReader, picks the encoder by
 * resource kind, and keeps one icon id counter across the whole script so that every icon image
 * gets its own number.
 */
#include "tools/rc/encode.h"

#include <algorithm>
#include <utility>

#include "tools/rc/builtin_names.h"

namespace rc {

namespace {

class Writer {
public:
    void Byte(uint8_t value) { bytes.push_back(value); }
    // Low byte first: Word(0x1234) appends 0x34 then 0x12. Dword writes its low half first.
    void Word(uint16_t value) {
        bytes.push_back(uint8_t(value));
        bytes.push_back(uint8_t(value >> 8));
    }
    void Dword(uint32_t value) {
        Word(uint16_t(value));
        Word(uint16_t(value >> 16));
    }
    // Each UTF-16 unit becomes one word and a zero word ends the string, so an empty string is the
    // two bytes 0, 0.
    void Text(const std::u16string& value) {
        for (char16_t c : value) Word(uint16_t(c));
        Word(0);
    }
    void Name(const TextOrOrdinal& value) {
        if (value.isOrdinal) {
            Word(0xFFFF);
            Word(value.ordinal);
        } else {
            Text(value.text);
        }
    }
    // Padding is counted from the start of this Writer's bytes. It lines up with the template's
    // start only because each template gets a fresh Writer.
    void AlignDword() {
        while (bytes.size() % 4 != 0) Byte(0);
    }

    std::vector<uint8_t> bytes;
};

uint16_t ReadWord(const std::string& data, size_t at) {
    return uint16_t(uint8_t(data[at]) | uint8_t(data[at + 1]) << 8);
}

uint32_t ReadDword(const std::string& data, size_t at) {
    return uint32_t(ReadWord(data, at)) | uint32_t(ReadWord(data, at + 2)) << 16;
}

void WriteMenuItems(Writer& out, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        // A separator drops the item's options, so only the popup and end flags can be set on it.
        uint16_t flags = item.separator ? 0 : item.options;
        if (item.popup) flags |= kMenuPopup;
        // The end flag goes on the last item of every level, nested popup lists included, and
        // marks where a popup's children stop.
        if (i + 1 == items.size()) flags |= kMenuEnd;
        out.Word(flags);
        // A separator is an ordinary item with id 0 and no text, which is
        // how menus tell them apart when they load the template.
        if (!item.popup) out.Word(item.separator ? 0 : item.id);
        out.Text(item.separator ? std::u16string() : item.text);
        if (item.popup) WriteMenuItems(out, item.items);
    }
}

}  // namespace

std::vector<uint8_t> EncodeMenu(const Menu& menu) {
    Writer out;
    out.Word(0);  // version
    out.Word(0);  // offset of the items after the header
    WriteMenuItems(out, menu.items);
    return std::move(out.bytes);
}

std::vector<uint8_t> EncodeDialog(const Dialog& dialog) {
    Writer out;
    // The font fields are written only when DS_SETFONT is in the style, so the style decides the
    // template's layout.
    const bool font = (dialog.style & Builtin("DS_SETFONT")) != 0;  // the template carries a font
    // An extended template opens with version 1 and 0xFFFF, then help id, extended style and
    // style. A plain one puts style before extended style.
    if (dialog.extended) {
        out.Word(1);
        out.Word(0xFFFF);
        out.Dword(dialog.helpId);
        out.Dword(dialog.exStyle);
        out.Dword(dialog.style);
    } else {
        out.Dword(dialog.style);
        out.Dword(dialog.exStyle);
    }
    // Each cast keeps only the low 16 bits of its value.
    out.Word(uint16_t(dialog.controls.size()));
    out.Word(uint16_t(dialog.x));
    out.Word(uint16_t(dialog.y));
    out.Word(uint16_t(dialog.cx));
    out.Word(uint16_t(dialog.cy));
    out.Name(dialog.menu);
    out.Name(dialog.dialogClass);
    out.Text(dialog.caption);
    if (font) {
        out.Word(dialog.pointSize);
        if (dialog.extended) {
            out.Word(dialog.weight);
            out.Byte(dialog.italic);
            out.Byte(dialog.charset);
        }
        out.Text(dialog.face);
    }
    for (const DialogControl& control : dialog.controls) {
        // Each control starts on a 4-byte boundary, padded with zero bytes.
        out.AlignDword();
        if (dialog.extended) {
            out.Dword(control.helpId);
            out.Dword(control.exStyle);
            out.Dword(control.style);
        } else {
            out.Dword(control.style);
            out.Dword(control.exStyle);
        }
        out.Word(uint16_t(control.x));
        out.Word(uint16_t(control.y));
        out.Word(uint16_t(control.cx));
        out.Word(uint16_t(control.cy));
        if (dialog.extended) {
            out.Dword(control.id);
        } else {
            out.Word(uint16_t(control.id));
        }
        out.Name(control.controlClass);
        out.Name(control.title);
        out.Word(0);  // no creation data
    }
    return std::move(out.bytes);
}

bool EncodeBitmap(const std::string& file, std::vector<uint8_t>& data, std::string& error) {
    // The file must start with 'BM' and hold at least 26 bytes: the 14-byte file header and 12
    // more.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') {
        error = "not a bitmap file";
        return false;
    }
    const uint32_t headerSize = ReadDword(file, 14);
    // The check is against the bytes after the file header. The subtraction cannot wrap, because
    // the file holds at least 26 bytes.
    if (headerSize < 12 || headerSize > file.size() - 14) {
        error = "bitmap info header size " + std::to_string(headerSize) + " does not fit the file";
        return false;
    }
    data.assign(file.begin() + 14, file.end());
    return true;
}

bool EncodeIcon(const std::string& file, uint16_t firstId, IconResources& icons,
                std::string& error) {
    // The file must open with the words 0 and 1 and an image count, followed by a 16-byte
    // directory entry for each image.
    if (file.size() < 6 || ReadWord(file, 0) != 0 || ReadWord(file, 2) != 1) {
        error = "not an icon file";
        return false;
    }
    const uint16_t count = ReadWord(file, 4);
    if (count == 0 || file.size() < 6 + 16 * size_t(count)) {
        error = "icon directory is empty or cut short";
        return false;
    }
    // Ids run from firstId to firstId + count - 1 and must fit in 16 bits. firstId 65535 with two
    // images would need 65536, so it fails.
    if (size_t(firstId) + count - 1 > 0xFFFF) {
        error = "too many icon images";
        return false;
    }
    IconResources result;
    Writer group;
    group.Word(0);
    group.Word(1);
    group.Word(count);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * size_t(i);
        const uint32_t size = ReadDword(file, entry + 8);
        const uint32_t offset = ReadDword(file, entry + 12);
        // offset is tested first, so size > file.size() - offset cannot wrap. An image of size 0
        // is refused.
        if (size == 0 || offset > file.size() || size > file.size() - offset) {
            error = "icon image " + std::to_string(i + 1) + " lies outside the file";
            return false;
        }
        std::vector<uint8_t> image(file.begin() + offset, file.begin() + offset + size);
        uint16_t planes = ReadWord(file, entry + 4);
        uint16_t bitCount = ReadWord(file, entry + 6);
        // Icon files often leave these 0; the group entry should carry the
        // real values, which a DIB image has in its own header.
        const std::string header(image.begin(), image.begin() + std::min<size_t>(image.size(), 16));
        // Only an image of at least 16 bytes whose first dword is 40 or more is read this way. Its
        // words at 12 and 14 then fill planes and bit count where the directory left them 0.
        if (header.size() >= 16 && ReadDword(header, 0) >= 40) {
            if (planes == 0) planes = ReadWord(header, 12);
            if (bitCount == 0) bitCount = ReadWord(header, 14);
        }
        // A group entry copies the directory entry's first four bytes. The file offset is replaced
        // by the image's resource id, giving 14 bytes per entry.
        for (int b = 0; b < 4; ++b) group.Byte(uint8_t(file[entry + b]));
        group.Word(planes);
        group.Word(bitCount);
        group.Dword(size);
        group.Word(uint16_t(firstId + i));
        result.images.push_back(std::move(image));
    }
    result.group = std::move(group.bytes);
    // icons is assigned only on success, so a failed call leaves the caller's value as it was.
    icons = std::move(result);
    return true;
}

bool CompileScript(const Script& script, const FileReader& reader,
                   std::vector<CompiledResource>& resources, Diagnostic& error) {
    std::vector<CompiledResource> result;
    // One counter serves the whole script. A first icon with 3 images takes ids 1 to 3, and the
    // next icon starts at 4.
    uint16_t nextIconId = 1;
    for (const Resource& resource : script.resources) {
        std::string file;
        const bool fromFile = resource.kind == ResourceKind::Bitmap ||
                              resource.kind == ResourceKind::Icon ||
                              resource.kind == ResourceKind::File;
        if (fromFile && (!reader || !reader(resource.path, file))) {
            error = Diagnostic{resource.where, "cannot read " + resource.path};
            return false;
        }
        std::string problem;
        CompiledResource compiled{resource.type, resource.name, {}};
        switch (resource.kind) {
            case ResourceKind::Bitmap:
                if (!EncodeBitmap(file, compiled.data, problem)) {
                    error = Diagnostic{resource.where, resource.path + ": " + problem};
                    return false;
                }
                break;
            case ResourceKind::Icon: {
                IconResources icons;
                if (!EncodeIcon(file, nextIconId, icons, problem)) {
                    error = Diagnostic{resource.where, resource.path + ": " + problem};
                    return false;
                }
                // The images are pushed here and the group after the switch, so each icon's images
                // come just before its group.
                for (std::vector<uint8_t>& image : icons.images) {
                    result.push_back(CompiledResource{NameOrId::Number(kTypeIcon),
                                                      NameOrId::Number(nextIconId++),
                                                      std::move(image)});
                }
                compiled.data = std::move(icons.group);
                break;
            }
            case ResourceKind::File:
                compiled.data.assign(file.begin(), file.end());
                break;
            case ResourceKind::Menu:
                compiled.data = EncodeMenu(resource.menu);
                break;
            case ResourceKind::Dialog:
                compiled.data = EncodeDialog(resource.dialog);
                break;
        }
        result.push_back(std::move(compiled));
    }
    // resources is replaced only after every resource has compiled.
    resources = std::move(result);
    return true;
}

}  // namespace rc
