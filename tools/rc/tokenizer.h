// The script's characters and tokens: the ANSI code page its texts are
// written in, the character classes, and the tokens of one logical line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/script.h"

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct, EndOfInput };

struct Token {
    TokenKind kind = TokenKind::EndOfInput;
    std::string text;    // identifier, punctuation, or the spelling of a number
    uint32_t value = 0;  // of a number
    std::string bytes;   // of a string, in the script's code page
    Location where;
};

// Script bytes in code page 1252 as UTF-16.
std::u16string Decode(const std::string& bytes);

// ASCII letters made upper case; keywords and names compare this way.
std::string Upper(std::string text);

inline bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Appends the tokens of a line (comments already removed) to `out`, each
// located at `where`. Throws a ParseError for a malformed string or number.
void TokenizeLine(const std::string& line, const Location& where, std::vector<Token>& out);

}  // namespace rc
