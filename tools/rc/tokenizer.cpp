/*
 * Turns one line of a resource script into tokens: strings with their escapes, identifiers, 32-bit
 * numbers, and the few operators and brackets. TokenizeLine walks the line once and, from each
 * token's first character, hands off to ReadString, ReadNumber or ReadPunct; each of these
 * advances the shared index `i` past what it consumed. Every token gets the line's single
 * Location. Decode and Upper are separate helpers for text that has already been read.
 */
#include "tools/rc/tokenizer.h"

#include <cctype>
#include <utility>

#include "tools/rc/parse_error.h"

namespace rc {

namespace {

// Scripts are written in the Windows ANSI code page 1252, like the texts the
// program handles; only 0x80..0x9F differ from Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Expects a hex digit. OR-ing 0x20 lower-cases a letter, so 'B' (0x42) becomes 'b' and gives 11.
unsigned HexDigit(char h) { return unsigned(IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10); }

// The escape after a backslash in a string, from line[i] on.
void ReadEscape(const std::string& line, size_t& i, const Location& where, std::string& bytes) {
    const char e = line[i++];
    switch (e) {
        case 'n':
            bytes.push_back('\n');
            return;
        case 't':
            bytes.push_back('\t');
            return;
        case 'r':
            bytes.push_back('\r');
            return;
        case 'a':
            bytes.push_back('\b');
            return;
        case '\\':
            bytes.push_back('\\');
            return;
        case '"':
            bytes.push_back('"');
            return;
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            // Reads at most two hex digits, so "\x414" gives 0x41 followed by a literal '4'.
            while (i < line.size() && digits < 2 && std::isxdigit((unsigned char)line[i])) {
                value = value * 16 + HexDigit(line[i++]);
                ++digits;
            }
            if (digits == 0) Fail(where, "\\x in a string needs hex digits");
            bytes.push_back(char(value));
            return;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned value = unsigned(e - '0');
                // Takes up to three octal digits in all. \101 gives 65; \777 gives 511, which the
                // mask cuts to 255.
                for (int n = 0; n < 2 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++n) {
                    value = value * 8 + unsigned(line[i++] - '0');
                }
                bytes.push_back(char(value & 0xFF));
            } else {
                bytes.push_back('\\');
                bytes.push_back(e);
            }
    }
}

// The bytes of a string whose opening quote ends before line[i]. Inside a
// string "" is a quote, as in every resource compiler; the C escapes are
// taken as well.
std::string ReadString(const std::string& line, size_t& i, const Location& where) {
    std::string bytes;
    while (i < line.size()) {
        const char s = line[i++];
        if (s == '"') {
            // A doubled quote stands for one quote and does not end the string, so "a""b" reads as
            // a"b.
            if (i < line.size() && line[i] == '"') {
                bytes.push_back('"');
                ++i;
                continue;
            }
            return bytes;
        }
        // A backslash that is the line's last character is kept as a plain byte.
        if (s != '\\' || i >= line.size()) {
            bytes.push_back(s);
            continue;
        }
        ReadEscape(line, i, where, bytes);
    }
    // Reached only when the line ends before a closing quote.
    Fail(where, "string is not closed on its line");
}

// A decimal or 0x number from line[i] on, with any L and U suffixes.
void ReadNumber(const std::string& line, size_t& i, Token& token) {
    size_t end = i;
    uint64_t value = 0;
    if (line[i] == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        end = i + 2;
        const size_t first = end;
        while (end < line.size() && std::isxdigit((unsigned char)line[end])) {
            value = value * 16 + HexDigit(line[end++]);
            // The check runs after every digit, so the uint64_t never overflows: 0xFFFFFFFF * 16 +
            // 15 still fits.
            if (value > 0xFFFFFFFFull) Fail(token.where, "number does not fit in 32 bits");
        }
        if (end == first) Fail(token.where, "0x needs hex digits");
    } else {
        while (end < line.size() && IsDigit(line[end])) {
            value = value * 10 + unsigned(line[end++] - '0');
            // 4294967295 passes, while 4294967296 fails on its last digit.
            if (value > 0xFFFFFFFFull) Fail(token.where, "number does not fit in 32 bits");
        }
    }
    // Any mix of L and U suffixes is skipped. "10UL" has the value 10 and the spelling "10UL".
    while (end < line.size() &&
           (line[end] == 'L' || line[end] == 'l' || line[end] == 'U' || line[end] == 'u')) {
        ++end;
    }
    // A letter right after the digits, as in "12ab", is reported with the text up to and including
    // it ("12a").
    if (end < line.size() && IsIdentChar(line[end])) {
        Fail(token.where, "malformed number '" + line.substr(i, end + 1 - i) + "'");
    }
    token.kind = TokenKind::Number;
    token.text = line.substr(i, end - i);
    // The checks above keep the value within 32 bits, so this cast drops nothing.
    token.value = uint32_t(value);
    i = end;
}

// One of the operators and brackets the scripts use, at line[i].
void ReadPunct(const std::string& line, size_t& i, Token& token) {
    static const char* const kTwoCharPunct[] = {"||", "&&", "==", "!="};
    token.kind = TokenKind::Punct;
    // The two-character operators are tried first, so "||" becomes one token rather than two "|"
    // tokens.
    for (const char* op : kTwoCharPunct) {
        if (line.compare(i, 2, op) == 0) token.text = op;
    }
    if (token.text.empty()) {
        const char c = line[i];
        if (std::string(",|()+-~&{}!").find(c) == std::string::npos) {
            Fail(token.where, std::string("unexpected character '") + c + "'");
        }
        token.text = std::string(1, c);
    }
    i += token.text.size();
}

}  // namespace

std::u16string Decode(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Only bytes 0x80..0x9F go through the table. Every other byte keeps its value as the code
        // point, so 0x41 becomes U+0041.
        text.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c));
    }
    return text;
}

// Only a..z change; bytes of 0x80 and above are left as they are.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
}

void TokenizeLine(const std::string& line, const Location& where, std::vector<Token>& out) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        Token token;
        token.where = where;
        // This check comes before the identifier branch so that L" opens a string instead of an
        // identifier L. The L is skipped, and the token does not record it.
        const bool wide = c == 'L' && i + 1 < line.size() && line[i + 1] == '"';
        if (c == '"' || wide) {
            i += wide ? 2 : 1;
            token.kind = TokenKind::String;
            token.bytes = ReadString(line, i, where);
        } else if (IsIdentStart(c)) {
            size_t end = i;
            while (end < line.size() && IsIdentChar(line[end])) ++end;
            token.kind = TokenKind::Identifier;
            token.text = line.substr(i, end - i);
            i = end;
        } else if (IsDigit(c)) {
            ReadNumber(line, i, token);
        } else {
            ReadPunct(line, i, token);
        }
        // Every token of the line shares the same `where`.
        out.push_back(std::move(token));
    }
}

}  // namespace rc
