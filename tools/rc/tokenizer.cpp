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

}  // namespace

std::u16string Decode(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        text.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c));
    }
    return text;
}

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
        const bool wide = c == 'L' && i + 1 < line.size() && line[i + 1] == '"';
        if (c == '"' || wide) {
            // Inside a string "" is a quote, as in every resource compiler;
            // the C escapes are taken as well.
            i += wide ? 2 : 1;
            token.kind = TokenKind::String;
            bool closed = false;
            while (i < line.size()) {
                const char s = line[i++];
                if (s == '"') {
                    if (i < line.size() && line[i] == '"') {
                        token.bytes.push_back('"');
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (s != '\\' || i >= line.size()) {
                    token.bytes.push_back(s);
                    continue;
                }
                const char e = line[i++];
                switch (e) {
                    case 'n':
                        token.bytes.push_back('\n');
                        break;
                    case 't':
                        token.bytes.push_back('\t');
                        break;
                    case 'r':
                        token.bytes.push_back('\r');
                        break;
                    case 'a':
                        token.bytes.push_back('\b');
                        break;
                    case '\\':
                        token.bytes.push_back('\\');
                        break;
                    case '"':
                        token.bytes.push_back('"');
                        break;
                    case 'x': {
                        unsigned value = 0;
                        int digits = 0;
                        while (i < line.size() && digits < 2 &&
                               std::isxdigit((unsigned char)line[i])) {
                            const char h = line[i++];
                            value = value * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                            ++digits;
                        }
                        if (digits == 0) Fail(where, "\\x in a string needs hex digits");
                        token.bytes.push_back(char(value));
                        break;
                    }
                    default:
                        if (e >= '0' && e <= '7') {
                            unsigned value = unsigned(e - '0');
                            for (int n = 0;
                                 n < 2 && i < line.size() && line[i] >= '0' && line[i] <= '7';
                                 ++n) {
                                value = value * 8 + unsigned(line[i++] - '0');
                            }
                            token.bytes.push_back(char(value & 0xFF));
                        } else {
                            token.bytes.push_back('\\');
                            token.bytes.push_back(e);
                        }
                }
            }
            if (!closed) Fail(where, "string is not closed on its line");
            out.push_back(std::move(token));
            continue;
        }
        if (IsIdentStart(c)) {
            size_t end = i;
            while (end < line.size() && IsIdentChar(line[end])) ++end;
            token.kind = TokenKind::Identifier;
            token.text = line.substr(i, end - i);
            i = end;
            out.push_back(std::move(token));
            continue;
        }
        if (IsDigit(c)) {
            size_t end = i;
            uint64_t value = 0;
            if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                end = i + 2;
                const size_t first = end;
                while (end < line.size() && std::isxdigit((unsigned char)line[end])) {
                    const char h = line[end++];
                    value = value * 16 + unsigned(IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    if (value > 0xFFFFFFFFull) Fail(where, "number does not fit in 32 bits");
                }
                if (end == first) Fail(where, "0x needs hex digits");
            } else {
                while (end < line.size() && IsDigit(line[end])) {
                    value = value * 10 + unsigned(line[end++] - '0');
                    if (value > 0xFFFFFFFFull) Fail(where, "number does not fit in 32 bits");
                }
            }
            while (end < line.size() &&
                   (line[end] == 'L' || line[end] == 'l' || line[end] == 'U' || line[end] == 'u')) {
                ++end;
            }
            if (end < line.size() && IsIdentChar(line[end])) {
                Fail(where, "malformed number '" + line.substr(i, end + 1 - i) + "'");
            }
            token.kind = TokenKind::Number;
            token.text = line.substr(i, end - i);
            token.value = uint32_t(value);
            i = end;
            out.push_back(std::move(token));
            continue;
        }
        static const char* const kTwoCharPunct[] = {"||", "&&", "==", "!="};
        token.kind = TokenKind::Punct;
        for (const char* op : kTwoCharPunct) {
            if (line.compare(i, 2, op) == 0) token.text = op;
        }
        if (token.text.empty()) {
            if (std::string(",|()+-~&{}!").find(c) == std::string::npos) {
                Fail(where, std::string("unexpected character '") + c + "'");
            }
            token.text = std::string(1, c);
        }
        i += token.text.size();
        out.push_back(std::move(token));
    }
}

}  // namespace rc
