// The profile functions of the Windows program. The system puts a profile
// file named without a folder in the Windows folder, which a user cannot
// write on current Windows: a program without a manifest has the write
// redirected to a hidden per-user store (file virtualization, kept only for
// old programs and off where policy turns it off), a program with one has it
// refused. As the layer does on Linux with the user's configuration folder,
// a bare name here means the user's own data folder for Tumbla,
// %LOCALAPPDATA%\Tumbla (the folder the installer's Start-menu entry starts
// the game in); the file itself is read and written by the system. The game
// is compiled with _KERNEL32_ (cmake/WindowsGame.cmake), so its calls bind
// to these definitions before the import library's.
#include <windows.h>

#include <string>

namespace {

// The system's own function of that name.
template <typename Function>
Function SystemFunction(const char* name) {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)))
               : nullptr;
}

// Where a profile file named `name` lives: %LOCALAPPDATA%\Tumbla\name for a
// bare name (the folder made when missing), else the name as it is. Without
// LOCALAPPDATA, a bare name too is left to the system.
std::string ProfilePath(LPCSTR name) {
    const std::string given = name ? name : "";
    if (given.empty() || given.find_first_of("\\/:") != std::string::npos) return given;
    char local[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", local, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return given;
    const std::string folder = std::string(local, length) + "\\Tumbla";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + given;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue,
                                      LPSTR returned, DWORD size, LPCSTR fileName) {
    typedef DWORD(WINAPI * Get)(LPCSTR, LPCSTR, LPCSTR, LPSTR, DWORD, LPCSTR);
    static const Get system = SystemFunction<Get>("GetPrivateProfileStringA");
    if (!system) {
        if (returned && size > 0) returned[0] = '\0';
        return 0;
    }
    const std::string path = ProfilePath(fileName);
    return system(appName, keyName, defaultValue, returned, size,
                  fileName ? path.c_str() : nullptr);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value,
                                       LPCSTR fileName) {
    typedef BOOL(WINAPI * Write)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
    static const Write system = SystemFunction<Write>("WritePrivateProfileStringA");
    if (!system) return FALSE;
    const std::string path = ProfilePath(fileName);
    return system(appName, keyName, value, fileName ? path.c_str() : nullptr);
}
