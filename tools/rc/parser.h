// Reading a resource script: a small preprocessor (#include of headers with
// #define lines, conditionals, comments) and the statements the program's
// script uses. Referenced files are only named here, never opened.
#pragma once

#include <string>

#include "tools/rc/file_reader.h"
#include "tools/rc/script.h"

namespace rc {

// Parses a whole script. fileName names it in diagnostics and is the folder
// that relative #include and resource file names are resolved against.
// On failure returns false with the first error in `error`.
bool ParseScript(const std::string& text, const std::string& fileName, const FileReader& reader,
                 Script& script, Diagnostic& error);

}  // namespace rc
