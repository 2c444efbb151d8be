/*
 * Turns the preprocessor's token list into Script resources with a recursive-descent parser that
 * reads one resource statement at a time. ParseStatements builds a StatementParser that owns the
 * tokens and a read position. Peek and Next walk those tokens, and past the end a synthetic
 * end-of-input token stands in, so lookahead never reads outside the vector. Each resource is
 * parsed according to its kind: file-backed kinds record a path resolved against the script's
 * folder, while MENU and DIALOG bodies become nested items and controls. Every error goes through
 * Fail at the first offending token, so nothing after it is read.
 */
#include "tools/rc/statements.h"

#include <optional>
#include <utility>

#include "tools/rc/builtin_names.h"
#include "tools/rc/file_reader.h"
#include "tools/rc/parse_error.h"

namespace rc {

namespace {

// One row per dialog control keyword: the class atom and style bits the keyword implies, and a
// layout that picks the argument order ParseControl reads (text first, no text, icon with an
// optional size, or the fully spelled-out CONTROL form).
struct ControlForm {
    const char* keyword;
    uint16_t classAtom;
    uint32_t defaultStyle;
    enum { Text, NoText, Icon, Generic } layout;
};

// CONTROL has atom 0 and no default style because its class and style come from its own arguments.
constexpr ControlForm kControlForms[] = {
    {"LTEXT", kClassStatic, Builtin("SS_LEFT") | Builtin("WS_GROUP"), ControlForm::Text},
    {"CTEXT", kClassStatic, Builtin("SS_CENTER") | Builtin("WS_GROUP"), ControlForm::Text},
    {"RTEXT", kClassStatic, Builtin("SS_RIGHT") | Builtin("WS_GROUP"), ControlForm::Text},
    {"PUSHBUTTON", kClassButton, Builtin("BS_PUSHBUTTON") | Builtin("WS_TABSTOP"),
     ControlForm::Text},
    {"DEFPUSHBUTTON", kClassButton, Builtin("BS_DEFPUSHBUTTON") | Builtin("WS_TABSTOP"),
     ControlForm::Text},
    {"GROUPBOX", kClassButton, Builtin("BS_GROUPBOX"), ControlForm::Text},
    {"EDITTEXT", kClassEdit, Builtin("ES_LEFT") | Builtin("WS_BORDER") | Builtin("WS_TABSTOP"),
     ControlForm::NoText},
    {"LISTBOX", kClassListBox, Builtin("LBS_NOTIFY") | Builtin("WS_BORDER"), ControlForm::NoText},
    {"ICON", kClassStatic, Builtin("SS_ICON"), ControlForm::Icon},
    {"CONTROL", 0, 0, ControlForm::Generic},
};

// These options are accepted after the resource type and then dropped; none of them changes the
// Resource.
const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                      "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

// Rejected in ParseResource before the type token is consumed, so the error points at the keyword
// itself.
const char* const kUnsupportedTypes[] = {
    "CURSOR", "MENUEX",     "ACCELERATORS", "STRINGTABLE", "VERSIONINFO", "MESSAGETABLE",
    "FONT",   "FONTDIR",    "HTML",         "ANICURSOR",   "ANIICON",     "PLUGPLAY",
    "VXD",    "DLGINCLUDE", "TOOLBAR",      "DLGINIT",     "TEXTINCLUDE"};

class StatementParser {
public:
    StatementParser(std::vector<Token> tokens, std::string scriptFile)
        : tokens_(std::move(tokens)), folder_(FolderOf(scriptFile)) {
        end_.kind = TokenKind::EndOfInput;
        end_.where = tokens_.empty() ? Location{scriptFile, 1} : tokens_.back().where;
        end_.text = "end of file";
    }

    void Parse(Script& script) {
        while (Peek().kind != TokenKind::EndOfInput) {
            // A top-level LANGUAGE takes two expressions that are evaluated and discarded.
            if (IsKeyword(Peek(), "LANGUAGE")) {
                Next();
                ParseExpression();
                ExpectComma();
                ParseExpression();
                continue;
            }
            // These statements begin with the keyword instead of a name, so they are caught here;
            // otherwise ParseResource would take the keyword as a resource name.
            for (const char* keyword : {"STRINGTABLE", "ACCELERATORS", "VERSIONINFO"}) {
                if (IsKeyword(Peek(), keyword)) {
                    Fail(Peek().where, std::string(keyword) + " resources are not supported");
                }
            }
            ParseResource(script);
        }
    }

private:
    const Token& Peek(size_t ahead = 0) const {
        // Lookahead past the end yields end_, so calls such as Peek(1) never index out of range.
        return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end_;
    }
    const Token& Next() {
        const Token& token = Peek();
        // Next stops advancing at the end, so repeated calls keep returning end_; the returned
        // reference stays valid because tokens_ is not changed while parsing.
        if (pos_ < tokens_.size()) ++pos_;
        return token;
    }

    static bool IsKeyword(const Token& token, const char* keyword) {
        // The identifier is upper-cased before comparing, so keywords match in any case, but the
        // keyword argument must itself be upper case.
        return token.kind == TokenKind::Identifier && Upper(token.text) == keyword;
    }
    static bool IsPunct(const Token& token, const char* text) {
        return token.kind == TokenKind::Punct && token.text == text;
    }
    static std::string Describe(const Token& token) {
        switch (token.kind) {
            case TokenKind::String:
                return "string \"" + token.bytes + "\"";
            case TokenKind::EndOfInput:
                return "end of file";
            default:
                return "'" + token.text + "'";
        }
    }
    [[noreturn]] void Unexpected(const std::string& wanted) const {
        Fail(Peek().where, "expected " + wanted + ", found " + Describe(Peek()));
    }

    // BEGIN and END are interchangeable with braces.
    bool AtBegin() const { return IsKeyword(Peek(), "BEGIN") || IsPunct(Peek(), "{"); }
    bool AtEnd() const { return IsKeyword(Peek(), "END") || IsPunct(Peek(), "}"); }
    void ExpectBegin() {
        if (!AtBegin()) Unexpected("BEGIN");
        Next();
    }
    void ExpectEnd() {
        if (!AtEnd()) Unexpected("END");
        Next();
    }
    void ExpectComma() {
        if (!IsPunct(Peek(), ",")) Unexpected("','");
        Next();
    }
    bool AcceptComma() {
        if (!IsPunct(Peek(), ",")) return false;
        Next();
        return true;
    }
    std::string ExpectString(const char* what) {
        if (Peek().kind != TokenKind::String) Unexpected(what);
        return Next().bytes;
    }

    // A name on its own, not the start of an expression.
    bool AtLoneIdentifier() const {
        // A name followed by | & + or - starts an expression instead, so "MAIN DIALOG" gives the
        // string name MAIN, while "X + 1" is evaluated and X must then be a built-in name. NOT
        // never counts as a lone name.
        if (Peek().kind != TokenKind::Identifier || IsKeyword(Peek(), "NOT")) return false;
        const Token& after = Peek(1);
        return !(IsPunct(after, "|") || IsPunct(after, "&") || IsPunct(after, "+") ||
                 IsPunct(after, "-"));
    }

    // Integer expressions: | & + - with the usual precedence, unary - ~ and
    // parentheses, numbers and the built-in names.
    uint32_t ParseExpression() {
        // Precedence climbs from | through & to + and -, each level calling the next tighter one,
        // so "1 | 2 & 3" is 1 | (2 & 3) = 3.
        uint32_t value = ParseAnd();
        while (IsPunct(Peek(), "|")) {
            Next();
            value |= ParseAnd();
        }
        return value;
    }
    uint32_t ParseAnd() {
        uint32_t value = ParseSum();
        while (IsPunct(Peek(), "&")) {
            Next();
            value &= ParseSum();
        }
        return value;
    }
    uint32_t ParseSum() {
        uint32_t value = ParseUnary();
        while (IsPunct(Peek(), "+") || IsPunct(Peek(), "-")) {
            const bool plus = Next().text == "+";
            const uint32_t right = ParseUnary();
            // Arithmetic is unsigned 32-bit and wraps, so 1 - 2 gives 0xFFFFFFFF, which callers
            // that cast to int32_t read as -1.
            value = plus ? value + right : value - right;
        }
        return value;
    }
    uint32_t ParseUnary() {
        const Token& token = Peek();
        // Every prefixed or parenthesised sub-expression re-enters here under a DepthGuard on
        // depth_, the same counter that nested menus use.
        const DepthGuard guard(depth_, token.where);
        if (token.kind == TokenKind::Number) return Next().value;
        if (IsPunct(token, "-")) {
            Next();
            // Negating as 0u - x keeps the arithmetic unsigned: -5 becomes 0xFFFFFFFB.
            return 0u - ParseUnary();
        }
        if (IsPunct(token, "+")) {
            Next();
            return ParseUnary();
        }
        if (IsPunct(token, "~")) {
            Next();
            return ~ParseUnary();
        }
        if (IsPunct(token, "(")) {
            Next();
            const uint32_t value = ParseExpression();
            if (!IsPunct(Peek(), ")")) Unexpected("')'");
            Next();
            return value;
        }
        if (token.kind == TokenKind::Identifier) {
            // Identifiers inside expressions resolve only to built-in names; any other name is an
            // error at that identifier.
            const std::optional<uint32_t> value = FindBuiltin(token.text);
            if (!value) Fail(token.where, "'" + token.text + "' is not defined");
            Next();
            return *value;
        }
        Unexpected("a number");
    }

    // A style: the default bits, then each term ORed in or, after NOT,
    // taken out, so "NOT WS_TABSTOP" removes a bit a statement implies.
    uint32_t ParseStyle(uint32_t style) {
        // Each term is parsed at the & level, so | separates terms here and NOT applies only to
        // the next term: default 0x3 with "NOT 1 | 4" gives (0x3 & ~1) | 4 = 6.
        for (;;) {
            if (IsKeyword(Peek(), "NOT")) {
                Next();
                style &= ~ParseAnd();
            } else {
                style |= ParseAnd();
            }
            if (!IsPunct(Peek(), "|")) return style;
            Next();
        }
    }

    int32_t ParseSigned(const Location& where, int64_t low, int64_t high, const char* what) {
        // The value is reinterpreted as signed before the range check, so an expression giving
        // 0xFFFFFFFF counts as -1.
        const int32_t value = int32_t(ParseExpression());
        if (value < low || value > high) {
            Fail(where, std::string(what) + " " + std::to_string(value) + " is out of range");
        }
        return value;
    }
    int16_t ParseCoordinate() {
        const Location where = Peek().where;
        return int16_t(ParseSigned(where, -32768, 32767, "coordinate"));
    }
    uint16_t ParseWord(const char* what) {
        const Location where = Peek().where;
        // Accepts -32768 to 65535 and keeps the low 16 bits, so -1 and 65535 both give 0xFFFF.
        return uint16_t(ParseSigned(where, -32768, 65535, what));
    }

    NameOrId ParseName(const char* what) {
        // Quoted and lone names become upper-cased string names, so names compare without regard
        // to case; anything else is an expression that must be 1 to 65535, so 0 and negatives are
        // rejected.
        if (Peek().kind == TokenKind::String) return NameOrId::String(Upper(Next().bytes));
        if (AtLoneIdentifier()) return NameOrId::String(Upper(Next().text));
        const Location where = Peek().where;
        const int32_t value = int32_t(ParseExpression());
        if (value < 1 || value > 65535) {
            Fail(where, std::string(what) + " " + std::to_string(value) + " is out of range");
        }
        return NameOrId::Number(uint16_t(value));
    }

    // A title or class that may be a text or a number.
    TextOrOrdinal ParseTextOrOrdinal() {
        if (Peek().kind == TokenKind::String) return TextOrOrdinal::OfText(Decode(Next().bytes));
        // A lone identifier that is a built-in name is evaluated as a number; any other lone
        // identifier is kept as literal text.
        if (AtLoneIdentifier() && !FindBuiltin(Peek().text)) {
            return TextOrOrdinal::OfText(Decode(Next().text));
        }
        return TextOrOrdinal::OfOrdinal(ParseWord("ordinal"));
    }

    void SkipMemoryOptions() {
        // Passes repeat until one matches nothing, so options may come in any order and may
        // repeat.
        for (bool more = true; more;) {
            more = false;
            for (const char* option : kMemoryOptions) {
                if (IsKeyword(Peek(), option)) {
                    Next();
                    more = true;
                }
            }
        }
    }

    void ParseResource(Script& script) {
        Resource resource;
        // A resource reads its name, then its type, is checked against earlier resources, skips
        // memory options and finally parses a body that depends on its kind.
        resource.where = Peek().where;
        resource.name = ParseName("resource id");
        const Token& typeToken = Peek();
        if (typeToken.kind == TokenKind::Identifier) {
            const std::string type = Upper(typeToken.text);
            for (const char* unsupported : kUnsupportedTypes) {
                if (type == unsupported)
                    Fail(typeToken.where, type + " resources are not supported");
            }
            Next();
            // ICON is stored under the group icon type. RCDATA keeps the File kind, as do unknown
            // keywords, which become upper-cased string types.
            if (type == "BITMAP") {
                resource.kind = ResourceKind::Bitmap;
                resource.type = NameOrId::Number(kTypeBitmap);
            } else if (type == "ICON") {
                resource.kind = ResourceKind::Icon;
                resource.type = NameOrId::Number(kTypeGroupIcon);
            } else if (type == "MENU") {
                resource.kind = ResourceKind::Menu;
                resource.type = NameOrId::Number(kTypeMenu);
            } else if (type == "DIALOG" || type == "DIALOGEX") {
                resource.kind = ResourceKind::Dialog;
                resource.type = NameOrId::Number(kTypeDialog);
                resource.dialog.extended = type == "DIALOGEX";
            } else if (type == "RCDATA") {
                resource.type = NameOrId::Number(kTypeRcData);
            } else {
                resource.type = NameOrId::String(type);
            }
        } else if (typeToken.kind == TokenKind::String) {
            resource.type = NameOrId::String(Upper(Next().bytes));
        } else if (typeToken.kind == TokenKind::Number) {
            // A numeric type goes through ParseName, so it gets the same 1 to 65535 check as a
            // numeric id.
            resource.type = ParseName("resource type");
        } else {
            Unexpected("a resource type");
        }
        // The check scans every earlier resource and compares type and name; string names were
        // upper-cased, so "app" and "APP" of one type collide.
        for (const Resource& other : script.resources) {
            if (other.type == resource.type && other.name == resource.name) {
                Fail(resource.where, "resource defined twice (first at line " +
                                         std::to_string(other.where.line) + ")");
            }
        }
        SkipMemoryOptions();
        switch (resource.kind) {
            case ResourceKind::Menu:
                ParseMenuItems(resource.menu.items);
                break;
            case ResourceKind::Dialog:
                ParseDialog(resource.dialog);
                break;
            default:
                // File-backed kinds need a quoted path; a BEGIN block is rejected here with its
                // own message rather than reported as a missing file name.
                if (AtBegin()) Fail(Peek().where, "inline resource data is not supported");
                resource.path = ResolvePath(folder_, ExpectString("a quoted file name"));
                break;
        }
        script.resources.push_back(std::move(resource));
    }

    uint16_t ParseMenuOptions() {
        static const std::pair<const char*, uint16_t> kMenuOptionKeywords[] = {
            {"CHECKED", kMenuChecked},       {"GRAYED", kMenuGrayed},   {"INACTIVE", kMenuInactive},
            {"MENUBARBREAK", kMenuBarBreak}, {"MENUBREAK", kMenuBreak}, {"HELP", kMenuHelp}};
        uint16_t flags = 0;
        for (;;) {
            // Each option may be preceded by a comma, but a comma is consumed only when a known
            // option follows it; "CHECKED GRAYED" and ", CHECKED, GRAYED" both give 0x0009.
            const size_t ahead = IsPunct(Peek(), ",") ? 1 : 0;
            bool found = false;
            for (const auto& [keyword, flag] : kMenuOptionKeywords) {
                if (IsKeyword(Peek(ahead), keyword)) {
                    if (ahead) Next();
                    Next();
                    flags |= flag;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // A comma followed by anything else is an error, reported at the token after the
                // comma.
                if (ahead) {
                    Next();
                    Unexpected("a menu option");
                }
                return flags;
            }
        }
    }

    void ParseMenuItems(std::vector<MenuItem>& items) {
        const Location begin = Peek().where;
        // begin is kept for the empty-menu error; each POPUP recurses here under a DepthGuard on
        // the shared depth_.
        const DepthGuard guard(depth_, begin);
        ExpectBegin();
        while (!AtEnd()) {
            MenuItem item;
            if (IsKeyword(Peek(), "MENUITEM")) {
                Next();
                if (IsKeyword(Peek(), "SEPARATOR")) {
                    Next();
                    item.separator = true;
                } else {
                    item.text = Decode(ExpectString("a menu item text or SEPARATOR"));
                    ExpectComma();
                    item.id = ParseWord("menu id");
                    item.options = ParseMenuOptions();
                }
            } else if (IsKeyword(Peek(), "POPUP")) {
                Next();
                item.popup = true;
                item.text = Decode(ExpectString("a popup text"));
                // A popup takes no id, only its text and options before its own block.
                item.options = ParseMenuOptions();
                ParseMenuItems(item.items);
            } else {
                Unexpected("MENUITEM, POPUP or END");
            }
            items.push_back(std::move(item));
        }
        // An empty block is an error at every level, including a popup's; the END is consumed only
        // after this check.
        if (items.empty()) Fail(begin, "a menu needs at least one item");
        Next();
    }

    void ParseDialog(Dialog& dialog) {
        dialog.x = ParseCoordinate();
        ExpectComma();
        dialog.y = ParseCoordinate();
        ExpectComma();
        dialog.cx = ParseCoordinate();
        ExpectComma();
        dialog.cy = ParseCoordinate();
        // Only DIALOGEX takes a help id after the four coordinates.
        if (dialog.extended && AcceptComma()) dialog.helpId = ParseExpression();

        bool styleGiven = false;
        bool captionGiven = false;
        // header is where style and control-count errors are reported, since they are found only
        // after the statements are read.
        const Location header = Peek().where;
        // Statements may come in any order until BEGIN, and a repeated one overwrites the values
        // it sets.
        while (!AtBegin()) {
            const Token& token = Peek();
            if (token.kind != TokenKind::Identifier) Unexpected("a dialog statement or BEGIN");
            const std::string keyword = Upper(token.text);
            Next();
            if (keyword == "STYLE") {
                // STYLE starts from 0, so it replaces the default style instead of adding to it.
                dialog.style = ParseStyle(0);
                styleGiven = true;
            } else if (keyword == "EXSTYLE") {
                dialog.exStyle = ParseStyle(0);
            } else if (keyword == "CAPTION") {
                dialog.caption = Decode(ExpectString("a caption"));
                captionGiven = true;
            } else if (keyword == "FONT") {
                dialog.hasFont = true;
                dialog.pointSize = ParseWord("point size");
                ExpectComma();
                dialog.face = Decode(ExpectString("a font name"));
                if (AcceptComma()) {
                    dialog.weight = ParseWord("font weight");
                    if (AcceptComma()) {
                        // Any nonzero italic value is stored as 1.
                        dialog.italic = uint8_t(ParseExpression() != 0);
                        // The charset keeps its low 8 bits; without this argument it stays at the
                        // Dialog default of 1.
                        if (AcceptComma()) dialog.charset = uint8_t(ParseExpression());
                    }
                }
            } else if (keyword == "MENU") {
                dialog.menu = ParseTextOrOrdinal();
            } else if (keyword == "CLASS") {
                dialog.dialogClass = ParseTextOrOrdinal();
            } else if (keyword == "LANGUAGE") {
                // LANGUAGE, CHARACTERISTICS and VERSION are parsed for their syntax and then
                // dropped.
                ParseExpression();
                ExpectComma();
                ParseExpression();
            } else if (keyword == "CHARACTERISTICS" || keyword == "VERSION") {
                ParseExpression();
            } else {
                Fail(token.where, "unknown dialog statement '" + token.text + "'");
            }
        }
        // As in other resource compilers: STYLE replaces the default, a
        // caption implies a title bar and a FONT statement DS_SETFONT.
        if (!styleGiven) {
            dialog.style = Builtin("WS_POPUP") | Builtin("WS_BORDER") | Builtin("WS_SYSMENU");
        }
        if (captionGiven) dialog.style |= Builtin("WS_CAPTION");
        if (dialog.hasFont) dialog.style |= Builtin("DS_SETFONT");
        // This runs after FONT has added DS_SETFONT, so it fails only when STYLE names DS_SETFONT
        // and no FONT statement was given.
        if ((dialog.style & Builtin("DS_SETFONT")) != 0 && !dialog.hasFont) {
            Fail(header, "DS_SETFONT needs a FONT statement");
        }

        ExpectBegin();
        while (!AtEnd()) dialog.controls.push_back(ParseControl(dialog.extended));
        Next();
        // The count is checked against 0xFFFF only after the whole block has been read.
        if (dialog.controls.size() > 0xFFFF) Fail(header, "too many controls");
    }

    DialogControl ParseControl(bool extended) {
        const Token& keywordToken = Peek();
        const ControlForm* form = nullptr;
        for (const ControlForm& candidate : kControlForms) {
            // The keywords are distinct, so at most one row matches.
            if (IsKeyword(keywordToken, candidate.keyword)) form = &candidate;
        }
        if (form == nullptr) Unexpected("a control statement or END");
        Next();

        DialogControl control;
        control.controlClass = TextOrOrdinal::OfOrdinal(form->classAtom);
        // A control starts as a visible child plus its keyword's defaults; PUSHBUTTON gets
        // WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, which a style term can extend or NOT
        // can trim.
        control.style = Builtin("WS_CHILD") | Builtin("WS_VISIBLE") | form->defaultStyle;
        auto parseId = [&] {
            const Location where = Peek().where;
            const int32_t id = int32_t(ParseExpression());
            // A plain DIALOG id must fit 16 bits, signed or unsigned, and keeps only its low 16
            // bits, so -1 gives 0xFFFF there but 0xFFFFFFFF in DIALOGEX.
            if (!extended && (id < -32768 || id > 65535)) {
                Fail(where, "control id " + std::to_string(id) + " is out of range");
            }
            control.id = extended ? uint32_t(id) : uint32_t(uint16_t(id));
        };
        auto parseRect = [&] {
            control.x = ParseCoordinate();
            ExpectComma();
            control.y = ParseCoordinate();
            ExpectComma();
            control.cx = ParseCoordinate();
            ExpectComma();
            control.cy = ParseCoordinate();
        };
        // The optional tail is style, extended style and, for DIALOGEX, a help id, each behind a
        // comma; a missing comma ends it and leaves the rest at defaults. CONTROL passes false
        // because its style came earlier and was required.
        auto parseTail = [&](bool withStyle) {
            if (withStyle) {
                if (!AcceptComma()) return;
                control.style = ParseStyle(control.style);
            }
            if (!AcceptComma()) return;
            control.exStyle = ParseStyle(0);
            if (extended && AcceptComma()) control.helpId = ParseExpression();
        };

        switch (form->layout) {
            case ControlForm::Text:
                control.title = TextOrOrdinal::OfText(Decode(ExpectString("a control text")));
                ExpectComma();
                parseId();
                ExpectComma();
                parseRect();
                parseTail(true);
                break;
            case ControlForm::NoText:
                parseId();
                ExpectComma();
                parseRect();
                parseTail(true);
                break;
            case ControlForm::Icon:
                control.title = ParseTextOrOrdinal();
                ExpectComma();
                parseId();
                ExpectComma();
                control.x = ParseCoordinate();
                ExpectComma();
                control.y = ParseCoordinate();
                // ICON needs only x and y; width, height and the tail follow only after another
                // comma.
                if (AcceptComma()) {
                    control.cx = ParseCoordinate();
                    ExpectComma();
                    control.cy = ParseCoordinate();
                    parseTail(true);
                }
                break;
            case ControlForm::Generic: {
                control.title = ParseTextOrOrdinal();
                ExpectComma();
                parseId();
                ExpectComma();
                control.controlClass = ParseControlClass();
                ExpectComma();
                // The form's default style is 0, so the style given here is ORed onto WS_CHILD |
                // WS_VISIBLE.
                control.style = ParseStyle(control.style);
                ExpectComma();
                parseRect();
                parseTail(false);
                break;
            }
        }
        return control;
    }

    TextOrOrdinal ParseControlClass() {
        static const std::pair<const char*, uint16_t> kKnownClasses[] = {
            {"BUTTON", kClassButton},       {"EDIT", kClassEdit},
            {"STATIC", kClassStatic},       {"LISTBOX", kClassListBox},
            {"SCROLLBAR", kClassScrollBar}, {"COMBOBOX", kClassComboBox}};
        std::string name;
        // Known class names, quoted or bare and in any case, become their atoms, so "button" gives
        // ordinal 0x80; other names stay text and a number is taken as the atom itself.
        if (Peek().kind == TokenKind::String) {
            name = Next().bytes;
        } else if (Peek().kind == TokenKind::Identifier) {
            name = Next().text;
        } else {
            return TextOrOrdinal::OfOrdinal(ParseWord("class atom"));
        }
        for (const auto& [className, atom] : kKnownClasses) {
            if (Upper(name) == className) return TextOrOrdinal::OfOrdinal(atom);
        }
        return TextOrOrdinal::OfText(Decode(name));
    }

    std::vector<Token> tokens_;
    // Index of the next unread token; it never goes past tokens_.size().
    size_t pos_ = 0;
    // Shared by the DepthGuard in ParseUnary and ParseMenuItems, so expression nesting and menu
    // nesting add to one count.
    int depth_ = 0;
    Token end_;
    // The script's folder, against which ResolvePath resolves the file names of file-backed
    // resources.
    std::string folder_;
};

}  // namespace

void ParseStatements(std::vector<Token> tokens, const std::string& scriptFile, Script& script) {
    // Parsed resources are appended to whatever script already holds, and the duplicate check also
    // compares against those existing entries.
    StatementParser parser(std::move(tokens), scriptFile);
    parser.Parse(script);
}

}  // namespace rc
