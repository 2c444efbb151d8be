/*
 * Finds files on disk for the help engine. The viewer's program is looked for beside the running
 * program, then along a PATH-style list. A help file is looked for as named, then in two places
 * relative to the viewer's folder. Checks use stat and access, so links are followed and only
 * readable or executable regular files count.
 */
#include "platform/help/help_paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsReadableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string Join(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string RunningProgramFolder() {
    char buffer[4096];
    // readlink adds no terminator, so the string is built from its length n.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    return FolderOf(std::string(buffer, static_cast<size_t>(n)));
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    // "/game" gives "/" rather than the empty string, which would mean no folder.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FindHelpFile(const std::string& name, const std::string& viewerFolder) {
    if (name.empty()) return std::string();
    if (IsReadableFile(name)) return name;
    if (name.front() == '/' || viewerFolder.empty()) return std::string();
    const std::string folder = viewerFolder.back() == '/' ? viewerFolder : viewerFolder + "/";
    // With viewerFolder "/usr/bin" and name "game.hlp", this tries "/usr/bin/game.hlp", then
    // "/usr/bin/../share/tumbla/game.hlp".
    for (const std::string& candidate : {folder + name, folder + "../share/tumbla/" + name}) {
        if (IsReadableFile(candidate)) return candidate;
    }
    return std::string();
}

std::string FindHelpViewer(const std::string& programFolder, const char* path) {
    if (!programFolder.empty()) {
        std::string beside = Join(programFolder, kHelpViewerName);
        if (IsExecutableFile(beside)) return beside;
    }
    if (!path || !*path) return std::string();
    const std::string folders(path);
    size_t start = 0;
    for (;;) {
        // "/bin::/usr/bin" tries /bin, then ".", then /usr/bin; the last entry runs to the end,
        // where find gives npos.
        const size_t colon = folders.find(':', start);
        const std::string folder =
            folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry means the current folder, as the shell reads PATH.
        std::string candidate = Join(folder.empty() ? std::string(".") : folder, kHelpViewerName);
        if (IsExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) return std::string();
        start = colon + 1;
    }
}
