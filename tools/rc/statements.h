// The statements of a resource script, read from the preprocessor's tokens:
// resources backed by a file, MENU, DIALOG and DIALOGEX, and the integer
// expressions in them.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/script.h"
#include "tools/rc/tokenizer.h"

namespace rc {

// Appends the script's resources to `script`; scriptFile names the script in
// diagnostics and is the folder resource file names are resolved against.
// Throws a ParseError at the first error.
void ParseStatements(std::vector<Token> tokens, const std::string& scriptFile, Script& script);

}  // namespace rc
