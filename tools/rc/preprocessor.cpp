/*
 * Turns script text into tokens in three layers. LogicalLines strips comments and joins continued
 * lines, ProcessFile sorts each line into a directive or text, and Expand replaces object-like
 * macros both in text and in #if conditions. One Preprocessor keeps the macro table and the token
 * output across the main script and every file it includes, so a #define in a header applies to
 * the lines after its #include. Each file keeps its own stack of conditionals, and every error
 * goes through Fail at the line it belongs to.
 */
#include "tools/rc/preprocessor.h"

#include <map>
#include <set>
#include <utility>

#include "tools/rc/parse_error.h"

namespace rc {

namespace {

struct LogicalLine {
    int line;
    std::string text;
};

// Splits a file into lines with comments blanked out and continuation lines
// joined, keeping the number of the line each starts on.
std::vector<LogicalLine> LogicalLines(const std::string& text, const std::string& file) {
    std::vector<LogicalLine> lines;
    bool inComment = false;
    int commentLine = 0;
    int lineNumber = 1;
    // current.line is the line a logical line starts on. Joined lines keep it while lineNumber
    // moves on.
    LogicalLine current{1, {}};
    size_t i = 0;
    // The loop runs one step past the end so the last line is flushed without a final newline. "a"
    // gives one line; "a\n" gives two, the second empty.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == '\n') {
            // A backslash just before a newline is dropped and the next line is joined on. At the
            // end of the text nothing follows, so there it stays.
            if (!current.text.empty() && current.text.back() == '\\' && i < text.size()) {
                current.text.pop_back();
            } else {
                lines.push_back(std::move(current));
                current = LogicalLine{lineNumber + 1, {}};
            }
            ++lineNumber;
            ++i;
            continue;
        }
        const char c = text[i];
        if (inComment) {
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                inComment = false;
                current.text.push_back(' ');
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        // A line comment is skipped up to its newline but not over it, so the line still ends
        // there.
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            inComment = true;
            commentLine = lineNumber;
            i += 2;
            continue;
        }
        if (c == '"') {
            current.text.push_back(c);
            ++i;
            while (i < text.size() && text[i] != '\n') {
                const char s = text[i++];
                current.text.push_back(s);
                if (s == '\\' && i < text.size() && text[i] != '\n') {
                    current.text.push_back(text[i++]);
                } else if (s == '"') {
                    break;
                }
            }
            continue;
        }
        current.text.push_back(c);
        ++i;
    }
    // The error points at commentLine, the line where the open comment began.
    if (inComment) Fail(Location{file, commentLine}, "comment is not closed");
    return lines;
}

struct Macro {
    std::string body;
    Location where;
};

// enclosingActive: the lines around the #if were being kept. taking: the current branch is kept.
// anyTaken: some branch was kept, so later #elif and #else are skipped. sawElse: only #endif may
// follow.
struct Conditional {
    bool enclosingActive;
    bool taking;
    bool anyTaken;
    bool sawElse;
    Location where;
};

class Preprocessor {
public:
    explicit Preprocessor(const FileReader& reader) : reader_(reader) {}

    void ProcessFile(const std::string& text, const std::string& file, bool scriptText, int depth) {
        // The stack belongs to this call, so a conditional must close in the file that opened it.
        std::vector<Conditional> conditionals;
        for (const LogicalLine& line : LogicalLines(text, file)) {
            const Location where{file, line.line};
            size_t start = 0;
            while (start < line.text.size() && IsSpace(line.text[start])) ++start;
            // The top entry already folds in every outer level through enclosingActive, so it is
            // the only one checked.
            const bool active = conditionals.empty() ||
                                (conditionals.back().enclosingActive && conditionals.back().taking);
            // Directives are handled even in skipped regions, so nested #if and #endif keep the
            // stack in step.
            if (start < line.text.size() && line.text[start] == '#') {
                Directive(line.text.substr(start + 1), where, conditionals, active, depth);
                continue;
            }
            // In a header, only directives take effect; its other lines are dropped.
            if (!active || !scriptText) continue;
            std::vector<Token> raw;
            TokenizeLine(line.text, where, raw);
            ExpandLine(raw, tokens);
        }
        if (!conditionals.empty()) {
            Fail(conditionals.back().where, "conditional is not closed by #endif");
        }
    }

    std::vector<Token> tokens;

private:
    // Names that stand for several other names multiply: a few lines can
    // ask for billions of tokens. No real line comes near this many
    // replacements; a line that does is an error, not a hang.
    static constexpr size_t kMaxExpansionsPerLine = 100000;

    void ExpandLine(const std::vector<Token>& in, std::vector<Token>& out) {
        std::set<std::string> expanding;
        // The count restarts for each line, so the limit applies per line.
        expansions_ = 0;
        Expand(in, out, expanding);
    }

    void Expand(const std::vector<Token>& in, std::vector<Token>& out,
                std::set<std::string>& expanding) {
        for (const Token& token : in) {
            // A name already being expanded is kept as it is. With #define A B and #define B A, A
            // gives B, then A, and stops there.
            if (token.kind != TokenKind::Identifier || expanding.count(token.text) != 0) {
                out.push_back(token);
                continue;
            }
            const auto macro = macros_.find(token.text);
            if (macro == macros_.end()) {
                out.push_back(token);
                continue;
            }
            // The replacement reports the line that used the name, which is
            // where the reader looks when a value does not fit.
            if (++expansions_ > kMaxExpansionsPerLine) {
                Fail(token.where, "'" + token.text + "' expands too far");
            }
            std::vector<Token> body;
            // The body's tokens take the location of the use, not that of the #define.
            TokenizeLine(macro->second.body, token.where, body);
            // The guard is held through the nested Expand, so depth counts names expanded inside
            // one another.
            const DepthGuard guard(depth_, token.where);
            expanding.insert(token.text);
            Expand(body, out, expanding);
            expanding.erase(token.text);
        }
    }

    void Directive(const std::string& rest, const Location& where,
                   std::vector<Conditional>& conditionals, bool active, int depth) {
        size_t i = 0;
        while (i < rest.size() && IsSpace(rest[i])) ++i;
        size_t end = i;
        while (end < rest.size() && IsIdentChar(rest[end])) ++end;
        const std::string name = rest.substr(i, end - i);
        // For "#define X 5", name is "define" and argument is "X 5", trimmed at both ends.
        std::string argument = rest.substr(end);
        const size_t first = argument.find_first_not_of(" \t\r\f\v");
        argument = first == std::string::npos ? std::string() : argument.substr(first);
        while (!argument.empty() && IsSpace(argument.back())) argument.pop_back();

        if (name == "ifdef" || name == "ifndef" || name == "if") {
            bool value = false;
            // In a skipped region the condition is never evaluated, so anything it could not
            // handle gives no error there.
            if (active) {
                value = name == "if"
                            ? EvaluateCondition(argument, where)
                            : (macros_.count(MacroName(argument, where)) != 0) == (name == "ifdef");
            }
            // A new conditional starts with taking and anyTaken both set to its own result.
            conditionals.push_back(Conditional{active, value, value, false, where});
            return;
        }
        if (name == "elif" || name == "else" || name == "endif") {
            if (conditionals.empty()) Fail(where, "#" + name + " without #if");
            Conditional& c = conditionals.back();
            if (name == "endif") {
                conditionals.pop_back();
            } else if (c.sawElse) {
                Fail(where, "#" + name + " after #else");
            } else if (name == "else") {
                c.sawElse = true;
                // #else does not test enclosingActive itself, because active already requires it.
                c.taking = !c.anyTaken;
                c.anyTaken = true;
            } else {
                // Short-circuit means an #elif is evaluated only when no earlier branch was kept
                // and the region around it is active. With #if 0, #elif 1, #else, only the #elif
                // branch is kept.
                c.taking = !c.anyTaken && c.enclosingActive && EvaluateCondition(argument, where);
                c.anyTaken = c.anyTaken || c.taking;
            }
            return;
        }
        // Every other directive is ignored in a skipped region.
        if (!active) return;
        if (name.empty() && argument.empty()) return;  // a lone '#'
        if (name == "define") {
            size_t n = 0;
            while (n < argument.size() && IsIdentChar(argument[n])) ++n;
            if (n == 0 || !IsIdentStart(argument[0])) Fail(where, "#define needs a name");
            // A '(' right after the name means a function-like macro. With a space between them,
            // "#define X (1)" makes X stand for "(1)".
            if (n < argument.size() && argument[n] == '(') {
                Fail(where, "function-like macros are not supported");
            }
            std::string body = argument.substr(n);
            const size_t b = body.find_first_not_of(" \t\r\f\v");
            body = b == std::string::npos ? std::string() : body.substr(b);
            // A second #define of a name replaces the first without a message.
            macros_[argument.substr(0, n)] = Macro{body, where};
            return;
        }
        if (name == "undef") {
            macros_.erase(MacroName(argument, where));
            return;
        }
        if (name == "include") {
            Include(argument, where, depth);
            return;
        }
        if (name == "pragma") return;  // code_page and once: nothing to do here
        if (name == "error") Fail(where, "#error " + argument);
        Fail(where, "unknown directive #" + name);
    }

    // The whole argument must be one identifier, so "#ifdef A B" fails.
    std::string MacroName(const std::string& argument, const Location& where) {
        size_t n = 0;
        while (n < argument.size() && IsIdentChar(argument[n])) ++n;
        if (n == 0 || !IsIdentStart(argument[0]) || n != argument.size()) {
            Fail(where, "expected a macro name");
        }
        return argument;
    }

    void Include(const std::string& argument, const Location& where, int depth) {
        // Files named in <...> are never read.
        if (argument.size() >= 2 && argument.front() == '<' && argument.back() == '>') {
            // The platform headers only supply names this compiler has built in.
            return;
        }
        if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"') {
            Fail(where, "#include needs a \"file\" or <file>");
        }
        // depth counts nested files and stops at 16. It is separate from depth_, which bounds
        // expansion and #if nesting.
        if (depth >= 16) Fail(where, "#include nested too deeply");
        const std::string path =
            ResolvePath(FolderOf(where.file), argument.substr(1, argument.size() - 2));
        std::string contents;
        if (!reader_ || !reader_(path, contents)) Fail(where, "cannot read include file " + path);
        // Like other resource compilers, take only the directives of C headers.
        const size_t dot = path.find_last_of('.');
        // The extension goes through Upper before it is compared. Any other extension, or none,
        // counts as script text and yields tokens.
        const std::string extension = dot == std::string::npos ? "" : Upper(path.substr(dot));
        const bool header = extension == ".H" || extension == ".HH" || extension == ".HPP";
        // The included file shares this object's macros and tokens but gets its own conditional
        // stack.
        ProcessFile(contents, path, !header, depth + 1);
    }

    // #if and #elif: integers, defined, ! ~ - + & | == != && || and
    // parentheses; names that are not macros count as 0, as in C.
    bool EvaluateCondition(const std::string& text, const Location& where) {
        std::vector<Token> raw;
        TokenizeLine(text, where, raw);
        std::vector<Token> resolved;
        // defined is replaced before expansion, so the name after it is looked up as written
        // rather than expanded.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].kind == TokenKind::Identifier && raw[i].text == "defined") {
                size_t j = i + 1;
                const bool paren =
                    j < raw.size() && raw[j].kind == TokenKind::Punct && raw[j].text == "(";
                if (paren) ++j;
                if (j >= raw.size() || raw[j].kind != TokenKind::Identifier) {
                    Fail(where, "defined needs a name");
                }
                Token value;
                value.kind = TokenKind::Number;
                value.value = macros_.count(raw[j].text) != 0 ? 1 : 0;
                value.where = where;
                if (paren) {
                    ++j;
                    if (j >= raw.size() || raw[j].text != ")") Fail(where, "expected ')'");
                }
                resolved.push_back(value);
                i = j;
                continue;
            }
            resolved.push_back(raw[i]);
        }
        std::vector<Token> expanded;
        ExpandLine(resolved, expanded);
        size_t pos = 0;
        const int64_t value = ConditionOr(expanded, pos, where);
        // Leftover tokens are an error: "#if 1 2" fails at "2".
        if (pos != expanded.size()) Fail(where, "unexpected '" + expanded[pos].text + "' in #if");
        return value != 0;
    }

    static bool PunctAt(const std::vector<Token>& t, size_t pos, const char* text) {
        return pos < t.size() && t[pos].kind == TokenKind::Punct && t[pos].text == text;
    }

    // Precedence from lowest: ||, &&, == and !=, then | & + - on one level from left to right,
    // then unary. So 1 + 2 & 3 is (1+2)&3 = 3, and 1 | 2 == 3 is (1|2)==3 = 1.
    int64_t ConditionOr(const std::vector<Token>& t, size_t& pos, const Location& where) {
        int64_t value = ConditionAnd(t, pos, where);
        while (PunctAt(t, pos, "||")) {
            ++pos;
            const int64_t right = ConditionAnd(t, pos, where);
            // Both sides are always evaluated, and the result is 0 or 1.
            value = (value != 0 || right != 0) ? 1 : 0;
        }
        return value;
    }

    int64_t ConditionAnd(const std::vector<Token>& t, size_t& pos, const Location& where) {
        int64_t value = ConditionCompare(t, pos, where);
        while (PunctAt(t, pos, "&&")) {
            ++pos;
            const int64_t right = ConditionCompare(t, pos, where);
            value = (value != 0 && right != 0) ? 1 : 0;
        }
        return value;
    }

    int64_t ConditionCompare(const std::vector<Token>& t, size_t& pos, const Location& where) {
        int64_t value = ConditionBits(t, pos, where);
        while (PunctAt(t, pos, "==") || PunctAt(t, pos, "!=")) {
            const bool equal = t[pos++].text == "==";
            const int64_t right = ConditionBits(t, pos, where);
            value = ((value == right) == equal) ? 1 : 0;
        }
        return value;
    }

    int64_t ConditionBits(const std::vector<Token>& t, size_t& pos, const Location& where) {
        int64_t value = ConditionUnary(t, pos, where);
        while (PunctAt(t, pos, "|") || PunctAt(t, pos, "&") || PunctAt(t, pos, "+") ||
               PunctAt(t, pos, "-")) {
            const char op = t[pos++].text[0];
            const int64_t right = ConditionUnary(t, pos, where);
            value = op == '|'   ? (value | right)
                    : op == '&' ? (value & right)
                    : op == '+' ? value + right
                                : value - right;
        }
        return value;
    }

    int64_t ConditionUnary(const std::vector<Token>& t, size_t& pos, const Location& where) {
        if (pos >= t.size()) Fail(where, "#if expression ends too early");
        // The guard bounds both nested parentheses and runs of unary operators such as "!!!!".
        const DepthGuard guard(depth_, where);
        const Token& token = t[pos++];
        if (token.kind == TokenKind::Number) return token.value;
        // An identifier that is still here is not a macro, so it counts as 0.
        if (token.kind == TokenKind::Identifier) return 0;
        if (token.kind == TokenKind::Punct) {
            if (token.text == "!") return ConditionUnary(t, pos, where) == 0 ? 1 : 0;
            if (token.text == "~") return ~ConditionUnary(t, pos, where);
            if (token.text == "-") return -ConditionUnary(t, pos, where);
            if (token.text == "+") return ConditionUnary(t, pos, where);
            if (token.text == "(") {
                const int64_t value = ConditionOr(t, pos, where);
                if (!PunctAt(t, pos, ")")) Fail(where, "expected ')' in #if");
                ++pos;
                return value;
            }
        }
        Fail(where, "unexpected '" + token.text + "' in #if");
    }

    // Held by reference, so the reader passed in must outlive this object, as it does in
    // Preprocess.
    const FileReader& reader_;
    std::map<std::string, Macro> macros_;
    // Macro nesting and #if nesting share this counter against DepthGuard's limit.
    int depth_ = 0;
    size_t expansions_ = 0;
};

}  // namespace

std::vector<Token> Preprocess(const std::string& text, const std::string& fileName,
                              const FileReader& reader) {
    Preprocessor preprocessor(reader);
    // Include depth starts at 0 and scriptText is true, so the main script's text lines become
    // tokens.
    preprocessor.ProcessFile(text, fileName, true, 0);
    return std::move(preprocessor.tokens);
}

}  // namespace rc
