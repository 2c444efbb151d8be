// The real resource script, compiled by tumbla_rc with stand-in art and
// linked with the kernel: what the game will find at run time.
#include <gtest/gtest.h>

#include <string>

#include "platform/winbase.h"
#include "resources/resource.h"
#include "tests/support/file_bytes.h"

namespace {

std::string Fixture(const char* name) {
    return test_files::ReadBytes(std::string(TUMBLA_FIXTURES) + "/" + name);
}

// Looks the resource up in the running executable's own module, so it sees what the linker put
// there. A missing resource gives the text <missing>, which makes the equality checks below fail
// with a readable value rather than crash.
std::string ResourceBytes(LPCSTR name, LPCSTR type) {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return "<missing>";
    const void* data = LockResource(LoadResource(module, found));
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

// Reads a little-endian 16-bit value. at() throws on a short buffer, and the size assertions
// before each use rule that out.
uint16_t Word(const std::string& bytes, size_t at) {
    return uint16_t(uint8_t(bytes.at(at)) | uint8_t(bytes.at(at + 1)) << 8);
}

TEST(GeneratedTable, ArtComesThroughAsWindowsResources) {
    const std::string bmp = Fixture("sample.bmp");
    ASSERT_GT(bmp.size(), 14u);
    // A bitmap resource holds the .bmp without its 14-byte file header, so only the bytes after
    // that header are compared.
    EXPECT_EQ(ResourceBytes("IDB_TUMBLA", RT_BITMAP), bmp.substr(14));
    EXPECT_EQ(ResourceBytes("IDR_EXPLODE", "WAVE"), Fixture("sample.wav"));
    EXPECT_EQ(ResourceBytes("IDR_APPLAUSE", "WAVE"), Fixture("sample.wav"));

    // The icon group names its images by id; each image is the .ico's bytes.
    const std::string ico = Fixture("sample.ico");
    const std::string group = ResourceBytes("IDI_ICON1", RT_GROUP_ICON);
    // Six header bytes plus one 14-byte entry for each of the two images; the word at offset 4 is
    // the image count.
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    EXPECT_EQ(Word(group, 4), 2);
    for (int i = 0; i < 2; ++i) {
        const size_t entry = 6 + 14 * size_t(i);
        const uint16_t id = Word(group, entry + 12);
        // In the .ico, each directory entry is 16 bytes after a 6-byte header, with the image's
        // size at entry offset 8 and its file offset at 12; only the low 16 bits of each are read.
        const size_t offset = Word(ico, 6 + 16 * size_t(i) + 12);
        const size_t size = Word(ico, 6 + 16 * size_t(i) + 8);
        EXPECT_EQ(ResourceBytes(MAKEINTRESOURCEA(id), RT_ICON), ico.substr(offset, size));
    }
}

TEST(GeneratedTable, MenuAndDialogsAreFoundByTheirIds) {
    const std::string menu = ResourceBytes(MAKEINTRESOURCEA(IDR_MENU), RT_MENU);
    ASSERT_GT(menu.size(), 8u);
    EXPECT_EQ(Word(menu, 4), 0x10);  // "&Game" opens a popup
    EXPECT_EQ(Word(menu, 6), '&');
    for (int id : {IDD_ABOUT, IDD_HIGH_SCORE}) {
        const std::string dialog = ResourceBytes(MAKEINTRESOURCEA(id), RT_DIALOG);
        ASSERT_GT(dialog.size(), 18u) << id;
        // The first four bytes are the style, so the two words together give 0x80C008C0.
        EXPECT_EQ(Word(dialog, 0), 0x08C0) << id;
        EXPECT_EQ(Word(dialog, 2), 0x80C0) << id;
    }
    const std::string scores = ResourceBytes(MAKEINTRESOURCEA(IDD_HIGH_SCORES), RT_DIALOG);
    ASSERT_GT(scores.size(), 26u);
    EXPECT_EQ(Word(scores, 2), 0xFFFF);  // extended template
    EXPECT_EQ(Word(scores, 16), 5);      // five controls
    // A name written as # and digits finds the same resource as integer id 104.
    EXPECT_EQ(ResourceBytes("#104", RT_DIALOG),
              ResourceBytes(MAKEINTRESOURCEA(IDD_ABOUT), RT_DIALOG));
}

}  // namespace
