/*
 * Reads files from disk whole and builds script-relative paths. ResolvePath turns '\' into '/' and
 * prefixes the folder unless the folder is empty or the name starts with '/': folder "res" with
 * "art\a.bmp" gives "res/art/a.bmp".
 */
#include "tools/rc/file_reader.h"

#include <fstream>
#include <sstream>

namespace rc {

bool ReadFileFromDisk(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    contents = buffer.str();
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ResolvePath(const std::string& folder, std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (folder.empty() || (!path.empty() && path[0] == '/')) return path;
    return folder + "/" + path;
}

}  // namespace rc
