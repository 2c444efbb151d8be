/*
 * Tests the resource compiler's encoders and its table emitter against byte strings built by hand.
 * Menu and dialog templates are parsed from script text, while bitmap and icon files are assembled
 * in memory with Le16 and Le32. CompileScript then reads such files through an in-memory reader.
 * Expected bytes are little-endian, with each group commented by the field it holds.
 */
#include <gtest/gtest.h>

#include "tests/tools/rc_test_support.h"
#include "tools/rc/emit.h"
#include "tools/rc/encode.h"

using rc::NameOrId;
using rc_test::Bytes;
using rc_test::Le16;
using rc_test::Le32;
using rc_test::Parse;
using namespace std::string_literals;

namespace {

rc::Resource ParseOne(const std::string& text) {
    rc::Script script;
    rc::Diagnostic error;
    EXPECT_TRUE(Parse(text, script, error)) << error.Format();
    // Returns a default Resource when parsing yields nothing, so a failed parse shows as a
    // mismatch instead of indexing an empty vector.
    return script.resources.empty() ? rc::Resource{} : script.resources[0];
}

TEST(RcEncode, MenuTemplateBytes) {
    const rc::Resource menu = ParseOne(
        "1 MENU\nBEGIN\n"
        "  POPUP \"&G\"\n  BEGIN\n"
        "    MENUITEM \"&N\", 40003\n    MENUITEM SEPARATOR\n    MENUITEM \"E&x\", 40004\n"
        "  END\n"
        "  POPUP \"&H\"\n  BEGIN\n    MENUITEM \"&A\", 40002, CHECKED\n  END\n"
        "END\n");
    // 40003 is 0x9C43, stored low byte first as 0x43, 0x9C. A popup entry carries no id, and every
    // string is UTF-16 ending in a two-byte zero. The END flag marks the last entry at each level.
    const std::vector<uint8_t> expected = Bytes({
        0x00, 0x00, 0x00, 0x00,                                    // header: version 0, offset 0
        0x10, 0x00, '&',  0,    'G',  0,    0,   0,                // POPUP "&G"
        0x00, 0x00, 0x43, 0x9C, '&',  0,    'N', 0, 0,   0,        // "&N" 40003
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                        // separator: flags 0, id 0, ""
        0x80, 0x00, 0x44, 0x9C, 'E',  0,    '&', 0, 'x', 0, 0, 0,  // last: MF_END
        0x90, 0x00, '&',  0,    'H',  0,    0,   0,                // last POPUP: MF_POPUP | MF_END
        0x88, 0x00, 0x42, 0x9C, '&',  0,    'A', 0, 0,   0,        // MF_CHECKED | MF_END
    });
    EXPECT_EQ(rc::EncodeMenu(menu.menu), expected);
}

TEST(RcEncode, DialogTemplateHeaderAndAlignedItems) {
    const rc::Resource dialog = ParseOne(
        "1 DIALOG 10, 20, 30, 40\nSTYLE WS_POPUP\nCAPTION \"Hi\"\nFONT 8, \"A\"\nBEGIN\n"
        "  LTEXT \"AB\", -1, 1, 2, 3, 4\n"
        "  PUSHBUTTON \"\", 7, 5, 6, 7, 8\n"
        "END\n");
    // The header ends at 34: 18 bytes of styles, count and coordinates, then 2 for the menu, 2 for
    // the class, 6 for the caption and 6 for the font. The first item takes 18 bytes of fixed
    // fields, 4 for the class, 6 for the title and 2 for creation data, reaching 66. The second
    // item runs from 68 to 94 with no trailing pad. In this form the id -1 fits in 16 bits as
    // 0xFFFF.
    const std::vector<uint8_t> expected = Bytes({
        0x40, 0x00, 0xC0, 0x80,                            // WS_POPUP | WS_CAPTION | DS_SETFONT
        0x00, 0x00, 0x00, 0x00,                            // extended style
        0x02, 0x00,                                        // two controls
        10,   0,    20,   0,    30, 0, 40, 0, 0x00, 0x00,  // no menu
        0x00, 0x00,                                        // default class
        'H',  0,    'i',  0,    0,  0,                     // caption
        8,    0,    'A',  0,    0,  0,                     // point size and face
        0x00, 0x00,                                        // to a DWORD boundary (36)
        0x00, 0x00, 0x02, 0x50,  // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT
        0x00, 0x00, 0x00, 0x00, 1,  0, 2,  0, 3,    0,    4, 0, 0xFF, 0xFF,  // id -1
        0xFF, 0xFF, 0x82, 0x00,                                              // STATIC atom
        'A',  0,    'B',  0,    0,  0,                                       // title
        0x00, 0x00,              // no creation data; item ends at 66
        0x00, 0x00,              // to a DWORD boundary (68)
        0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
        0x00, 0x00, 0x00, 0x00, 5,  0, 6,  0, 7,    0,    8, 0, 7,    0,
        0xFF, 0xFF, 0x80, 0x00,  // BUTTON atom
        0x00, 0x00,              // empty title
        0x00, 0x00,
    });
    EXPECT_EQ(rc::EncodeDialog(dialog.dialog), expected);
}

TEST(RcEncode, ExtendedDialogTemplateHeaderAndItem) {
    const rc::Resource dialog = ParseOne(
        "2 DIALOGEX 0, 0, 50, 60\nSTYLE WS_POPUP\nFONT 8, \"A\", 700, 1, 0x1\nBEGIN\n"
        "  LISTBOX 1002, 1, 2, 3, 4, WS_VSCROLL, WS_EX_RIGHT\n"
        "END\n");
    // The header pads from 42 to 44. The weight 700 is 0x02BC. Each item begins with its help id
    // and extended style, and stores its id in 32 bits. Beyond the WS_VSCROLL the script names,
    // the list box also gets LBS_NOTIFY, WS_BORDER, WS_CHILD and WS_VISIBLE.
    const std::vector<uint8_t> expected = Bytes({
        0x01, 0x00, 0xFF, 0xFF,  // version 1, signature
        0x00, 0x00, 0x00, 0x00,  // help id
        0x00, 0x00, 0x00, 0x00,  // extended style
        0x40, 0x00, 0x00, 0x80,  // WS_POPUP | DS_SETFONT
        0x01, 0x00, 0,    0,    0,    0,    50, 0, 60,   0,    0x00, 0x00,
        0x00, 0x00,                          // no menu, default class
        0x00, 0x00,                          // no caption
        8,    0,    0xBC, 0x02,              // point size, weight 700
        0x01, 0x01,                          // italic, character set
        'A',  0,    0,    0,    0x00, 0x00,  // to a DWORD boundary (44)
        0x00, 0x00, 0x00, 0x00,              // help id
        0x00, 0x10, 0x00, 0x00,              // WS_EX_RIGHT
        0x01, 0x00, 0xA0, 0x50,  // LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_CHILD | WS_VISIBLE
        1,    0,    2,    0,    3,    0,    4,  0, 0xEA, 0x03, 0x00, 0x00,  // id 1002 as a DWORD
        0xFF, 0xFF, 0x83, 0x00,                                             // LISTBOX atom
        0x00, 0x00,                                                         // no title
        0x00, 0x00,
    });
    EXPECT_EQ(rc::EncodeDialog(dialog.dialog), expected);
}

// Builds a 14-byte file header ("BM", total size, reserved, pixel offset), then an info header
// padded to headerSize, a 4-byte colour table and 4 bytes of pixels. For 40 the body is 48 bytes,
// the file 62 and the pixel offset 58.
std::string BitmapFile(uint32_t headerSize) {
    std::string info = Le32(headerSize) + Le32(1) + Le32(1) + Le16(1) + Le16(8);
    info.resize(headerSize, '\0');
    const std::string table = "\x01\x02\x03\x00"s;
    const std::string pixels = "\x00\x00\x00\x00"s;
    const std::string body = info + table + pixels;
    return "BM" + Le32(uint32_t(14 + body.size())) + Le32(0) + Le32(14 + headerSize + 4) + body;
}

TEST(RcEncode, BitmapLosesOnlyItsFileHeader) {
    const std::string file = BitmapFile(40);
    std::vector<uint8_t> data;
    std::string problem;
    ASSERT_TRUE(rc::EncodeBitmap(file, data, problem)) << problem;
    EXPECT_EQ(std::string(data.begin(), data.end()), file.substr(14));
    // The first byte kept is the info header's own size field, 40.
    EXPECT_EQ(data[0], 40);

    EXPECT_FALSE(rc::EncodeBitmap("XX" + file.substr(2), data, problem));
    EXPECT_EQ(problem, "not a bitmap file");
    std::string tooLong = file;
    // The info header's size now claims 4000 bytes, more than the file holds.
    tooLong.replace(14, 4, Le32(4000));
    EXPECT_FALSE(rc::EncodeBitmap(tooLong, data, problem));
    EXPECT_FALSE(rc::EncodeBitmap("BM", data, problem));
}

// An icon image: a DIB header claiming `bits` per pixel, padded to `size`.
std::string IconImage(uint16_t bits, size_t size) {
    std::string image = Le32(40) + Le32(16) + Le32(32) + Le16(1) + Le16(bits);
    image.resize(size, '\x5A');
    return image;
}

TEST(RcEncode, IconSplitsIntoImagesAndGroupDirectory) {
    const std::string first = IconImage(4, 60);
    const std::string second = IconImage(1, 48);
    // Two 16-byte directory entries follow the 6-byte header, so the first image sits at 6 + 32 =
    // 38 and the second at 38 + 60 = 98.
    const std::string file = Le16(0) + Le16(1) + Le16(2) +
                             // planes and bit count left 0, as icon files often do
                             "\x10\x10\x10\x00"s + Le16(0) + Le16(0) + Le32(60) + Le32(38) +
                             "\x08\x08\x02\x00"s + Le16(1) + Le16(1) + Le32(48) + Le32(98) + first +
                             second;
    rc::IconResources icons;
    std::string problem;
    ASSERT_TRUE(rc::EncodeIcon(file, 5, icons, problem)) << problem;
    ASSERT_EQ(icons.images.size(), 2u);
    EXPECT_EQ(std::string(icons.images[0].begin(), icons.images[0].end()), first);
    EXPECT_EQ(std::string(icons.images[1].begin(), icons.images[1].end()), second);
    // Each group entry is 14 bytes: the 32-bit file offset becomes a 16-bit image id, numbered
    // from the 5 passed in. The planes and bit counts (1 and 4, then 1 and 1) are taken from each
    // DIB header, not from the directory.
    const std::vector<uint8_t> group = Bytes({
        0,    0,    1,    0,    2, 0,                           // GRPICONDIR
        0x10, 0x10, 0x10, 0x00, 1, 0, 4, 0, 60, 0, 0, 0, 5, 0,  // filled from the DIB
        0x08, 0x08, 0x02, 0x00, 1, 0, 1, 0, 48, 0, 0, 0, 6, 0,
    });
    EXPECT_EQ(icons.group, group);

    std::string cut = file;
    // The second image needs bytes 98 to 146, so cutting the file at 100 leaves it short.
    cut.resize(100);
    EXPECT_FALSE(rc::EncodeIcon(cut, 1, icons, problem));
    EXPECT_EQ(problem, "icon image 2 lies outside the file");
    // A directory of type 2 is refused, and so is one holding no images.
    EXPECT_FALSE(rc::EncodeIcon(Le16(0) + Le16(2) + Le16(1), 1, icons, problem));
    EXPECT_FALSE(rc::EncodeIcon(Le16(0) + Le16(1) + Le16(0), 1, icons, problem));
}

TEST(RcEncode, CompileLoadsFilesAndNumbersIconImagesAcrossIcons) {
    // One entry puts its image at 6 + 16 = 22; with two entries the images sit at 38 and 38 + 44 =
    // 82.
    const std::string oneImage = Le16(0) + Le16(1) + Le16(1) + "\x10\x10\x00\x00"s + Le16(1) +
                                 Le16(8) + Le32(44) + Le32(22) + IconImage(8, 44);
    std::string twoImages = Le16(0) + Le16(1) + Le16(2) + "\x10\x10\x00\x00"s + Le16(1) + Le16(8) +
                            Le32(44) + Le32(38) + "\x20\x20\x00\x00"s + Le16(1) + Le16(8) +
                            Le32(44) + Le32(82) + IconImage(8, 44) + IconImage(8, 44);
    const rc_test::Files files = {{"a.ico", oneImage},
                                  {"b.ico", twoImages},
                                  {"s.wav", "RIFF\x01\x02"s},
                                  {"p.bmp", BitmapFile(40)}};
    rc::Script script;
    rc::Diagnostic error;
    ASSERT_TRUE(
        Parse("IDI_A ICON \"a.ico\"\nIDI_B ICON \"b.ico\"\nIDR_S WAVE \"s.wav\"\n"
              "IDB_P BITMAP \"p.bmp\"\n",
              script, error))
        << error.Format();
    std::vector<rc::CompiledResource> out;
    ASSERT_TRUE(rc::CompileScript(script, rc_test::MemoryReader(files), out, error))
        << error.Format();
    // Each icon yields its images and then its group: 1 + 1 for a.ico and 2 + 1 for b.ico, then
    // the wave and the bitmap, 7 in all. Image names continue from 1 across icons. Types 3 and 14
    // are the Windows numbers for an icon image and an icon group.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].type, NameOrId::Number(3));
    EXPECT_EQ(out[0].name, NameOrId::Number(1));
    EXPECT_EQ(out[1].type, NameOrId::Number(14));
    EXPECT_EQ(out[1].name, NameOrId::String("IDI_A"));
    EXPECT_EQ(out[2].name, NameOrId::Number(2));
    EXPECT_EQ(out[3].name, NameOrId::Number(3));
    EXPECT_EQ(out[4].name, NameOrId::String("IDI_B"));
    // The index skips the 6-byte group header and the first 14-byte entry, then 12 bytes into the
    // second entry to reach its id.
    EXPECT_EQ(out[4].data[6 + 14 + 12], 3);  // the second entry of B's group names image 3
    EXPECT_EQ(out[5].type, NameOrId::String("WAVE"));
    EXPECT_EQ(out[5].data, Bytes({'R', 'I', 'F', 'F', 1, 2}));
    // The compiled bitmap loses only its 14-byte file header.
    EXPECT_EQ(out[6].data.size(), BitmapFile(40).size() - 14);
}

TEST(RcEncode, CompileReportsMissingAndMalformedFilesAtTheirStatement) {
    rc::Script script;
    rc::Diagnostic error;
    ASSERT_TRUE(Parse("\nIDR_A WAVE \"a.wav\"\n\nIDB_B BITMAP \"b.bmp\"\n", script, error));
    std::vector<rc::CompiledResource> out;
    EXPECT_FALSE(rc::CompileScript(script, rc_test::MemoryReader({{"b.bmp", "BM"}}), out, error));
    // a.wav is reported first because statements are compiled in order, even though b.bmp would
    // fail too.
    EXPECT_EQ(error.Format(), "test.rc:2: error: cannot read a.wav");
    EXPECT_FALSE(rc::CompileScript(
        script, rc_test::MemoryReader({{"a.wav", "x"}, {"b.bmp", "not a bitmap"}}), out, error));
    // "not a bitmap" lacks the "BM" signature, and the message names the file ahead of the
    // encoder's problem.
    EXPECT_EQ(error.Format(), "test.rc:4: error: b.bmp: not a bitmap file");
}

TEST(RcEmit, TableNamesEveryResourceAndItsBytes) {
    // Numeric and string types and names, an empty data array, and a name that needs escaping.
    const std::vector<rc::CompiledResource> resources = {
        {NameOrId::Number(2), NameOrId::String("IDB_X"), Bytes({1, 2, 255})},
        {NameOrId::String("WAVE"), NameOrId::Number(7), {}},
        {NameOrId::String("T"), NameOrId::String("q\"\\?\n"), Bytes({0})},
    };
    const std::string source = rc::EmitTable(resources, "x.rc");
    EXPECT_NE(source.find("#include \"platform/kernel/resources.h\""), std::string::npos);
    EXPECT_NE(source.find("static const unsigned char resource0[3] = {\n    1, 2, 255,\n};"),
              std::string::npos)
        << source;
    EXPECT_NE(source.find("{2, nullptr, 0, \"IDB_X\", resource0, 3},"), std::string::npos);
    EXPECT_NE(source.find("{0, \"WAVE\", 7, nullptr, resource1, 0},"), std::string::npos);
    // The quote and backslash get a backslash each, '?' is written as octal \077 and the newline
    // as \012.
    EXPECT_NE(source.find("{0, \"T\", 0, \"q\\\"\\\\\\077\\012\", resource2, 1},"),
              std::string::npos)
        << source;
    EXPECT_NE(source.find("resourceCount = 3;"), std::string::npos);

    const std::string empty = rc::EmitTable({}, "x.rc");
    // A script with no resources still defines the count, as 0.
    EXPECT_NE(empty.find("resourceCount = 0;"), std::string::npos);
}

}  // namespace
