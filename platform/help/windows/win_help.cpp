// WinHelpA for the Windows program: the system has no engine for our help
// file, so help is our own viewer, tumbla-help.exe beside the program. A
// running viewer is found by its window class and asked for its contents;
// otherwise the viewer is started. The game's call stays the system's call:
// the game is compiled with _USER32_, so its call binds to this definition
// before the one in user32's import library.
#include <windows.h>

#include <string>

#include "platform/help/windows/viewer_window.h"

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return "";
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The help file as the viewer should open it: a name given with a folder as
// it is; a bare name from the current folder if it is there, else from the
// program's folder (where the installer and the zip put it). Made absolute,
// since the viewer runs in the program's folder.
std::string HelpFilePath(const std::string& name, const std::string& programFolder) {
    std::string path = name;
    if (name.find_first_of("\\/:") == std::string::npos && !FileExists(name) &&
        FileExists(programFolder + name)) {
        path = programFolder + name;
    }
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
}

bool StartViewer(const std::string& helpFile) {
    const std::string folder = ProgramFolder();
    const std::string program = folder + kHelpViewerProgram;
    std::string commandLine =
        "\"" + program + "\" \"" + HelpFilePath(helpFile, folder) + "\" contents";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return false;
    }
    // The viewer takes the foreground from the game, which holds it now.
    AllowSetForegroundWindow(process.dwProcessId);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

// Returns at once, whatever becomes of the viewer: a help file that cannot
// be read is the viewer's to report. Every command but HELP_QUIT shows the
// contents; the game asks for nothing else.
BOOL WINAPI WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR) {
    if (command == HELP_QUIT) return TRUE;
    if (!helpFile || !*helpFile) return FALSE;
    if (HWND viewer = FindWindowA(kHelpViewerClass, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(viewer, &process);
        AllowSetForegroundWindow(process);
        PostMessageA(viewer, kHelpShowContents, 0, 0);
        // The game holds the foreground and may hand it on itself; a window
        // manager under Wine may refuse the viewer's own request.
        if (IsIconic(viewer)) ShowWindow(viewer, SW_RESTORE);
        SetForegroundWindow(viewer);
        return TRUE;
    }
    return StartViewer(helpFile) ? TRUE : FALSE;
}
