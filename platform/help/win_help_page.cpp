// WinHelpA in a browser page: the help file, read from the program's folder
// and made into HTML by our own code, is shown in a panel of the page, one
// panel per help file; asking again brings the same panel back at its
// contents.
#include <cstdio>
#include <string>

#include "platform/help/help_html.h"
#include "platform/host/web/page.h"
#include "platform/winuser.h"

namespace {

// Where the page's data puts the files that go beside the program.
constexpr char kProgramFolder[] = "/app/";

bool ReadWhole(const std::string& path, std::string* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char chunk[4096];
    size_t n;
    bytes->clear();
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, n);
    std::fclose(file);
    return true;
}

}  // namespace

BOOL WINAPI WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR) {
    // The panel is the page's; the user closes it.
    if (command == HELP_QUIT) return TRUE;
    if (!helpFile || !*helpFile) return FALSE;
    const std::string name = helpFile;
    std::string bytes;
    std::string key = name;
    if (!ReadWhole(name, &bytes)) {
        key = kProgramFolder + name;
        if (name.find('/') != std::string::npos || !ReadWhole(key, &bytes)) {
            // A missing file still gets its panel, saying so.
            bytes.clear();
        }
    }
    // Every command opens the contents: the game asks for nothing else.
    host::PageShowHelp(key.c_str(), HelpPageHtmlFromText(bytes).c_str());
    return TRUE;
}
