// The command line, run in the test's scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/file_bytes.h"
#include "tools/rc/driver.h"

namespace {

using test_files::ReadBytes;
using test_files::WriteBytes;

// Runs the compiler's entry point with string streams in place of standard output and error, so
// each test reads both texts and the status without starting a process.
int Compile(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = rc::RunCompiler(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

// Status 2 means a command line that cannot be used: no script, an unknown option, two scripts, or
// -o with no file after it.
TEST(RcDriver, HelpAndBadCommandLines) {
    std::string out, err;
    EXPECT_EQ(Compile({"--help"}, out, err), 0);
    EXPECT_NE(out.find("usage: tumbla_rc"), std::string::npos);
    EXPECT_EQ(Compile({}, out, err), 2);
    EXPECT_NE(err.find("no script given"), std::string::npos);
    EXPECT_EQ(Compile({"--frobnicate", "a.rc"}, out, err), 2);
    EXPECT_EQ(Compile({"a.rc", "b.rc"}, out, err), 2);
    EXPECT_EQ(Compile({"a.rc", "-o"}, out, err), 2);
}

TEST(RcDriver, MissingArtFailsWithoutWritingOutput) {
    WriteBytes("noart.rc", "// art\n\nIDB_X BITMAP \"absent.bmp\"\n");
    // Removes any output left from an earlier run, so that the check below shows this run wrote
    // nothing.
    std::remove("noart.cpp");
    std::string out, err;
    EXPECT_EQ(Compile({"-o", "noart.cpp", "noart.rc"}, out, err), 1);
    EXPECT_EQ(err, "noart.rc:3: error: cannot read absent.bmp\n");
    EXPECT_FALSE(std::ifstream("noart.cpp").good());
    // The syntax check alone does not need the art.
    EXPECT_EQ(Compile({"--syntax-only", "noart.rc"}, out, err), 0) << err;
}

TEST(RcDriver, SyntaxErrorAndUnreadableScript) {
    WriteBytes("broken.rc", "1 MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND\n");
    std::string out, err;
    EXPECT_EQ(Compile({"broken.rc"}, out, err), 1);
    // rfind at position 0 tests for a prefix, so the message may continue after the expected text.
    EXPECT_EQ(err.rfind("broken.rc:3: error: expected ','", 0), 0u) << err;
    EXPECT_EQ(Compile({"nowhere.rc"}, out, err), 1);
    EXPECT_EQ(err, "nowhere.rc: error: cannot read the script\n");
}

TEST(RcDriver, WritesTheTable) {
    WriteBytes("ok.rc", "IDR_X WAVE \"x.wav\"\n");
    WriteBytes("x.wav", "ab");
    std::string out, err;
    ASSERT_EQ(Compile({"-o", "ok.cpp", "ok.rc"}, out, err), 0) << err;
    const std::string source = ReadBytes("ok.cpp");
    // The entry reads: type number 0 with type name "WAVE", name number 0 with "IDR_X", the byte
    // array and its length 2.
    EXPECT_NE(source.find("{0, \"WAVE\", 0, \"IDR_X\", resource0, 2},"), std::string::npos);
    // The two bytes "ab" are written as the decimals 97 and 98.
    EXPECT_NE(source.find("97, 98,"), std::string::npos);
}

// The web page's sounds: left out of the program image, their bytes in a
// file of their own, each table entry pointing at a buffer the host fills.
TEST(RcDriver, LaterTypeLeavesItsBytesToAFile) {
    // IDR_B spells its type in lower case yet still goes to the later file, while OTHER is not
    // named by --later and so keeps its bytes in the source.
    WriteBytes("later.rc", "IDR_A WAVE \"a.wav\"\nIDR_B wave \"b.wav\"\nIDR_C OTHER \"c.bin\"\n");
    WriteBytes("a.wav", "ab");
    WriteBytes("b.wav", "xyz");
    WriteBytes("c.bin", "q");
    std::string out, err;
    ASSERT_EQ(Compile({"-o", "later.cpp", "--later", "WAVE", "later.bin", "later.rc"}, out, err), 0)
        << err;
    // The later file joins the bytes in script order: "ab" from a.wav, then "xyz" from b.wav.
    EXPECT_EQ(ReadBytes("later.bin"), "abxyz");
    const std::string source = ReadBytes("later.cpp");
    // A later resource is a writable array of its size with no initializer.
    EXPECT_NE(source.find("static unsigned char resource0[2];"), std::string::npos) << source;
    EXPECT_NE(source.find("static unsigned char resource1[3];"), std::string::npos) << source;
    EXPECT_EQ(source.find("97, 98,"), std::string::npos)
        << "the later bytes stay out of the source";
    EXPECT_NE(source.find("static const unsigned char resource2[1] = {\n    113,\n};"),
              std::string::npos)
        << "other types keep their bytes";
    EXPECT_NE(source.find("{0, \"WAVE\", 0, \"IDR_A\", resource0, 2},"), std::string::npos);
    // Each later entry gives its buffer, its offset in later.bin and its length; resource1 starts
    // at 2 because resource0 holds 2 bytes.
    EXPECT_NE(source.find("{resource0, 0, 2},\n    {resource1, 2, 3},\n};"), std::string::npos)
        << source;
    EXPECT_NE(source.find("laterResourceCount = 2;"), std::string::npos);

    // Without the option the table is as before and defines no later list.
    ASSERT_EQ(Compile({"-o", "now.cpp", "later.rc"}, out, err), 0) << err;
    EXPECT_EQ(ReadBytes("now.cpp").find("laterResources"), std::string::npos);
    // --later with a type but no file and no script is refused as a command line.
    EXPECT_EQ(Compile({"--later", "WAVE"}, out, err), 2);
}

}  // namespace
