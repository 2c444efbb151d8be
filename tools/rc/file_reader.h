// How the resource compiler gets at files: scripts, included headers and
// the art they name all come through a FileReader, so tests and the fuzzer
// can serve them from memory.
#pragma once

#include <functional>
#include <string>

namespace rc {

// Gives the contents of a file, or false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& contents)>;

// Reads a file from disk in binary.
bool ReadFileFromDisk(const std::string& path, std::string& contents);

// File names in a script are taken from the script's folder: `FolderOf` the
// script (empty for the current folder), then `ResolvePath` with '\' read
// as '/'. Absolute names stay as they are.
std::string FolderOf(const std::string& path);
std::string ResolvePath(const std::string& folder, std::string path);

}  // namespace rc
