// The preprocessor in front of the statement parser: comments, continued
// lines, #include, #define of plain names, #undef, and the conditionals with
// their #if expressions.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/file_reader.h"
#include "tools/rc/tokenizer.h"

namespace rc {

// The tokens of the script's active lines with defined names replaced.
// Included C headers contribute only their directives. Throws a ParseError
// at the first error.
std::vector<Token> Preprocess(const std::string& text, const std::string& fileName,
                              const FileReader& reader);

}  // namespace rc
