/*
 * Runs the preprocessor, then the statement parser over its tokens, and turns the first ParseError
 * either throws into a false result.
 */
#include "tools/rc/parser.h"

#include <utility>

#include "tools/rc/parse_error.h"
#include "tools/rc/preprocessor.h"
#include "tools/rc/statements.h"

namespace rc {

bool ParseScript(const std::string& text, const std::string& fileName, const FileReader& reader,
                 Script& script, Diagnostic& error) {
    try {
        std::vector<Token> tokens = Preprocess(text, fileName, reader);
        Script parsed;
        ParseStatements(std::move(tokens), fileName, parsed);
        // script is assigned only after both stages succeed, so a failure leaves it as it was.
        script = std::move(parsed);
        return true;
    } catch (const ParseError& e) {
        error = e.diagnostic;
        return false;
    }
}

}  // namespace rc
