#include "tools/rc/statements.h"

#include <optional>
#include <utility>

#include "tools/rc/builtin_names.h"
#include "tools/rc/file_reader.h"
#include "tools/rc/parse_error.h"

namespace rc {

namespace {

struct ControlForm {
    const char* keyword;
    uint16_t classAtom;
    uint32_t defaultStyle;
    enum { Text, NoText, Icon, Generic } layout;
};

constexpr ControlForm kControlForms[] = {
    {"LTEXT", kClassStatic, builtin("SS_LEFT") | builtin("WS_GROUP"), ControlForm::Text},
    {"CTEXT", kClassStatic, builtin("SS_CENTER") | builtin("WS_GROUP"), ControlForm::Text},
    {"RTEXT", kClassStatic, builtin("SS_RIGHT") | builtin("WS_GROUP"), ControlForm::Text},
    {"PUSHBUTTON", kClassButton, builtin("BS_PUSHBUTTON") | builtin("WS_TABSTOP"),
     ControlForm::Text},
    {"DEFPUSHBUTTON", kClassButton, builtin("BS_DEFPUSHBUTTON") | builtin("WS_TABSTOP"),
     ControlForm::Text},
    {"GROUPBOX", kClassButton, builtin("BS_GROUPBOX"), ControlForm::Text},
    {"EDITTEXT", kClassEdit, builtin("ES_LEFT") | builtin("WS_BORDER") | builtin("WS_TABSTOP"),
     ControlForm::NoText},
    {"LISTBOX", kClassListBox, builtin("LBS_NOTIFY") | builtin("WS_BORDER"), ControlForm::NoText},
    {"ICON", kClassStatic, builtin("SS_ICON"), ControlForm::Icon},
    {"CONTROL", 0, 0, ControlForm::Generic},
};

const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                      "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

const char* const kUnsupportedTypes[] = {
    "CURSOR", "MENUEX",     "ACCELERATORS", "STRINGTABLE", "VERSIONINFO", "MESSAGETABLE",
    "FONT",   "FONTDIR",    "HTML",         "ANICURSOR",   "ANIICON",     "PLUGPLAY",
    "VXD",    "DLGINCLUDE", "TOOLBAR",      "DLGINIT",     "TEXTINCLUDE"};

class Parser {
public:
    Parser(std::vector<Token> tokens, std::string scriptFile)
        : tokens_(std::move(tokens)), folder_(folderOf(scriptFile)) {
        end_.kind = TokenKind::EndOfInput;
        end_.where = tokens_.empty() ? Location{scriptFile, 1} : tokens_.back().where;
        end_.text = "end of file";
    }

    void parse(Script& script) {
        while (peek().kind != TokenKind::EndOfInput) {
            if (isKeyword(peek(), "LANGUAGE")) {
                next();
                parseExpression();
                expectComma();
                parseExpression();
                continue;
            }
            for (const char* keyword : {"STRINGTABLE", "ACCELERATORS", "VERSIONINFO"}) {
                if (isKeyword(peek(), keyword)) {
                    fail(peek().where, std::string(keyword) + " resources are not supported");
                }
            }
            parseResource(script);
        }
    }

private:
    const Token& peek(size_t ahead = 0) const {
        return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end_;
    }
    const Token& next() {
        const Token& token = peek();
        if (pos_ < tokens_.size()) ++pos_;
        return token;
    }

    static bool isKeyword(const Token& token, const char* keyword) {
        return token.kind == TokenKind::Identifier && upper(token.text) == keyword;
    }
    static bool isPunct(const Token& token, const char* text) {
        return token.kind == TokenKind::Punct && token.text == text;
    }
    static std::string describe(const Token& token) {
        switch (token.kind) {
            case TokenKind::String:
                return "string \"" + token.bytes + "\"";
            case TokenKind::EndOfInput:
                return "end of file";
            default:
                return "'" + token.text + "'";
        }
    }
    [[noreturn]] void unexpected(const std::string& wanted) const {
        fail(peek().where, "expected " + wanted + ", found " + describe(peek()));
    }

    bool atBegin() const { return isKeyword(peek(), "BEGIN") || isPunct(peek(), "{"); }
    bool atEnd() const { return isKeyword(peek(), "END") || isPunct(peek(), "}"); }
    void expectBegin() {
        if (!atBegin()) unexpected("BEGIN");
        next();
    }
    void expectEnd() {
        if (!atEnd()) unexpected("END");
        next();
    }
    void expectComma() {
        if (!isPunct(peek(), ",")) unexpected("','");
        next();
    }
    bool acceptComma() {
        if (!isPunct(peek(), ",")) return false;
        next();
        return true;
    }
    std::string expectString(const char* what) {
        if (peek().kind != TokenKind::String) unexpected(what);
        return next().bytes;
    }

    // A name on its own, not the start of an expression.
    bool atLoneIdentifier() const {
        if (peek().kind != TokenKind::Identifier || isKeyword(peek(), "NOT")) return false;
        const Token& after = peek(1);
        return !(isPunct(after, "|") || isPunct(after, "&") || isPunct(after, "+") ||
                 isPunct(after, "-"));
    }

    // Integer expressions: | & + - with the usual precedence, unary - ~ and
    // parentheses, numbers and the built-in names.
    uint32_t parseExpression() {
        uint32_t value = parseAnd();
        while (isPunct(peek(), "|")) {
            next();
            value |= parseAnd();
        }
        return value;
    }
    uint32_t parseAnd() {
        uint32_t value = parseSum();
        while (isPunct(peek(), "&")) {
            next();
            value &= parseSum();
        }
        return value;
    }
    uint32_t parseSum() {
        uint32_t value = parseUnary();
        while (isPunct(peek(), "+") || isPunct(peek(), "-")) {
            const bool plus = next().text == "+";
            const uint32_t right = parseUnary();
            value = plus ? value + right : value - right;
        }
        return value;
    }
    uint32_t parseUnary() {
        const Token& token = peek();
        const DepthGuard guard(depth_, token.where);
        if (token.kind == TokenKind::Number) return next().value;
        if (isPunct(token, "-")) {
            next();
            return 0u - parseUnary();
        }
        if (isPunct(token, "+")) {
            next();
            return parseUnary();
        }
        if (isPunct(token, "~")) {
            next();
            return ~parseUnary();
        }
        if (isPunct(token, "(")) {
            next();
            const uint32_t value = parseExpression();
            if (!isPunct(peek(), ")")) unexpected("')'");
            next();
            return value;
        }
        if (token.kind == TokenKind::Identifier) {
            const std::optional<uint32_t> value = findBuiltin(token.text);
            if (!value) fail(token.where, "'" + token.text + "' is not defined");
            next();
            return *value;
        }
        unexpected("a number");
    }

    // A style: the default bits, then each term ORed in or, after NOT,
    // taken out, so "NOT WS_TABSTOP" removes a bit a statement implies.
    uint32_t parseStyle(uint32_t style) {
        for (;;) {
            if (isKeyword(peek(), "NOT")) {
                next();
                style &= ~parseAnd();
            } else {
                style |= parseAnd();
            }
            if (!isPunct(peek(), "|")) return style;
            next();
        }
    }

    int32_t parseSigned(const Location& where, int64_t low, int64_t high, const char* what) {
        const int32_t value = int32_t(parseExpression());
        if (value < low || value > high) {
            fail(where, std::string(what) + " " + std::to_string(value) + " is out of range");
        }
        return value;
    }
    int16_t parseCoordinate() {
        const Location where = peek().where;
        return int16_t(parseSigned(where, -32768, 32767, "coordinate"));
    }
    uint16_t parseWord(const char* what) {
        const Location where = peek().where;
        return uint16_t(parseSigned(where, -32768, 65535, what));
    }

    NameOrId parseName(const char* what) {
        if (peek().kind == TokenKind::String) return NameOrId::string(upper(next().bytes));
        if (atLoneIdentifier()) return NameOrId::string(upper(next().text));
        const Location where = peek().where;
        const int32_t value = int32_t(parseExpression());
        if (value < 1 || value > 65535) {
            fail(where, std::string(what) + " " + std::to_string(value) + " is out of range");
        }
        return NameOrId::number(uint16_t(value));
    }

    // A title or class that may be a text or a number.
    TextOrOrdinal parseTextOrOrdinal() {
        if (peek().kind == TokenKind::String) return TextOrOrdinal::ofText(decode(next().bytes));
        if (atLoneIdentifier() && !findBuiltin(peek().text)) {
            return TextOrOrdinal::ofText(decode(next().text));
        }
        return TextOrOrdinal::ofOrdinal(parseWord("ordinal"));
    }

    void skipMemoryOptions() {
        for (bool more = true; more;) {
            more = false;
            for (const char* option : kMemoryOptions) {
                if (isKeyword(peek(), option)) {
                    next();
                    more = true;
                }
            }
        }
    }

    void parseResource(Script& script) {
        Resource resource;
        resource.where = peek().where;
        resource.name = parseName("resource id");
        const Token& typeToken = peek();
        if (typeToken.kind == TokenKind::Identifier) {
            const std::string type = upper(typeToken.text);
            for (const char* unsupported : kUnsupportedTypes) {
                if (type == unsupported)
                    fail(typeToken.where, type + " resources are not supported");
            }
            next();
            if (type == "BITMAP") {
                resource.kind = ResourceKind::Bitmap;
                resource.type = NameOrId::number(kTypeBitmap);
            } else if (type == "ICON") {
                resource.kind = ResourceKind::Icon;
                resource.type = NameOrId::number(kTypeGroupIcon);
            } else if (type == "MENU") {
                resource.kind = ResourceKind::Menu;
                resource.type = NameOrId::number(kTypeMenu);
            } else if (type == "DIALOG" || type == "DIALOGEX") {
                resource.kind = ResourceKind::Dialog;
                resource.type = NameOrId::number(kTypeDialog);
                resource.dialog.extended = type == "DIALOGEX";
            } else if (type == "RCDATA") {
                resource.type = NameOrId::number(kTypeRcData);
            } else {
                resource.type = NameOrId::string(type);
            }
        } else if (typeToken.kind == TokenKind::String) {
            resource.type = NameOrId::string(upper(next().bytes));
        } else if (typeToken.kind == TokenKind::Number) {
            resource.type = parseName("resource type");
        } else {
            unexpected("a resource type");
        }
        for (const Resource& other : script.resources) {
            if (other.type == resource.type && other.name == resource.name) {
                fail(resource.where, "resource defined twice (first at line " +
                                         std::to_string(other.where.line) + ")");
            }
        }
        skipMemoryOptions();
        switch (resource.kind) {
            case ResourceKind::Menu:
                parseMenuItems(resource.menu.items);
                break;
            case ResourceKind::Dialog:
                parseDialog(resource.dialog);
                break;
            default:
                if (atBegin()) fail(peek().where, "inline resource data is not supported");
                resource.path = resolvePath(folder_, expectString("a quoted file name"));
                break;
        }
        script.resources.push_back(std::move(resource));
    }

    uint16_t parseMenuOptions() {
        static const std::pair<const char*, uint16_t> options[] = {
            {"CHECKED", kMenuChecked},       {"GRAYED", kMenuGrayed},   {"INACTIVE", kMenuInactive},
            {"MENUBARBREAK", kMenuBarBreak}, {"MENUBREAK", kMenuBreak}, {"HELP", kMenuHelp}};
        uint16_t flags = 0;
        for (;;) {
            const size_t ahead = isPunct(peek(), ",") ? 1 : 0;
            bool found = false;
            for (const auto& [keyword, flag] : options) {
                if (isKeyword(peek(ahead), keyword)) {
                    if (ahead) next();
                    next();
                    flags |= flag;
                    found = true;
                    break;
                }
            }
            if (!found) {
                if (ahead) {
                    next();
                    unexpected("a menu option");
                }
                return flags;
            }
        }
    }

    void parseMenuItems(std::vector<MenuItem>& items) {
        const Location begin = peek().where;
        const DepthGuard guard(depth_, begin);
        expectBegin();
        while (!atEnd()) {
            MenuItem item;
            if (isKeyword(peek(), "MENUITEM")) {
                next();
                if (isKeyword(peek(), "SEPARATOR")) {
                    next();
                    item.separator = true;
                } else {
                    item.text = decode(expectString("a menu item text or SEPARATOR"));
                    expectComma();
                    item.id = parseWord("menu id");
                    item.options = parseMenuOptions();
                }
            } else if (isKeyword(peek(), "POPUP")) {
                next();
                item.popup = true;
                item.text = decode(expectString("a popup text"));
                item.options = parseMenuOptions();
                parseMenuItems(item.items);
            } else {
                unexpected("MENUITEM, POPUP or END");
            }
            items.push_back(std::move(item));
        }
        if (items.empty()) fail(begin, "a menu needs at least one item");
        next();
    }

    void parseDialog(Dialog& dialog) {
        dialog.x = parseCoordinate();
        expectComma();
        dialog.y = parseCoordinate();
        expectComma();
        dialog.cx = parseCoordinate();
        expectComma();
        dialog.cy = parseCoordinate();
        if (dialog.extended && acceptComma()) dialog.helpId = parseExpression();

        bool styleGiven = false;
        bool captionGiven = false;
        const Location header = peek().where;
        while (!atBegin()) {
            const Token& token = peek();
            if (token.kind != TokenKind::Identifier) unexpected("a dialog statement or BEGIN");
            const std::string keyword = upper(token.text);
            next();
            if (keyword == "STYLE") {
                dialog.style = parseStyle(0);
                styleGiven = true;
            } else if (keyword == "EXSTYLE") {
                dialog.exStyle = parseStyle(0);
            } else if (keyword == "CAPTION") {
                dialog.caption = decode(expectString("a caption"));
                captionGiven = true;
            } else if (keyword == "FONT") {
                dialog.hasFont = true;
                dialog.pointSize = parseWord("point size");
                expectComma();
                dialog.face = decode(expectString("a font name"));
                if (acceptComma()) {
                    dialog.weight = parseWord("font weight");
                    if (acceptComma()) {
                        dialog.italic = uint8_t(parseExpression() != 0);
                        if (acceptComma()) dialog.charset = uint8_t(parseExpression());
                    }
                }
            } else if (keyword == "MENU") {
                dialog.menu = parseTextOrOrdinal();
            } else if (keyword == "CLASS") {
                dialog.dialogClass = parseTextOrOrdinal();
            } else if (keyword == "LANGUAGE") {
                parseExpression();
                expectComma();
                parseExpression();
            } else if (keyword == "CHARACTERISTICS" || keyword == "VERSION") {
                parseExpression();
            } else {
                fail(token.where, "unknown dialog statement '" + token.text + "'");
            }
        }
        // As in other resource compilers: STYLE replaces the default, a
        // caption implies a title bar and a FONT statement DS_SETFONT.
        if (!styleGiven) {
            dialog.style = builtin("WS_POPUP") | builtin("WS_BORDER") | builtin("WS_SYSMENU");
        }
        if (captionGiven) dialog.style |= builtin("WS_CAPTION");
        if (dialog.hasFont) dialog.style |= builtin("DS_SETFONT");
        if ((dialog.style & builtin("DS_SETFONT")) != 0 && !dialog.hasFont) {
            fail(header, "DS_SETFONT needs a FONT statement");
        }

        expectBegin();
        while (!atEnd()) dialog.controls.push_back(parseControl(dialog.extended));
        next();
        if (dialog.controls.size() > 0xFFFF) fail(header, "too many controls");
    }

    DialogControl parseControl(bool extended) {
        const Token& keywordToken = peek();
        const ControlForm* form = nullptr;
        for (const ControlForm& candidate : kControlForms) {
            if (isKeyword(keywordToken, candidate.keyword)) form = &candidate;
        }
        if (form == nullptr) unexpected("a control statement or END");
        next();

        DialogControl control;
        control.controlClass = TextOrOrdinal::ofOrdinal(form->classAtom);
        control.style = builtin("WS_CHILD") | builtin("WS_VISIBLE") | form->defaultStyle;
        auto parseId = [&] {
            const Location where = peek().where;
            const int32_t id = int32_t(parseExpression());
            if (!extended && (id < -32768 || id > 65535)) {
                fail(where, "control id " + std::to_string(id) + " is out of range");
            }
            control.id = extended ? uint32_t(id) : uint32_t(uint16_t(id));
        };
        auto parseRect = [&] {
            control.x = parseCoordinate();
            expectComma();
            control.y = parseCoordinate();
            expectComma();
            control.cx = parseCoordinate();
            expectComma();
            control.cy = parseCoordinate();
        };
        auto parseTail = [&](bool withStyle) {
            if (withStyle) {
                if (!acceptComma()) return;
                control.style = parseStyle(control.style);
            }
            if (!acceptComma()) return;
            control.exStyle = parseStyle(0);
            if (extended && acceptComma()) control.helpId = parseExpression();
        };

        switch (form->layout) {
            case ControlForm::Text:
                control.title = TextOrOrdinal::ofText(decode(expectString("a control text")));
                expectComma();
                parseId();
                expectComma();
                parseRect();
                parseTail(true);
                break;
            case ControlForm::NoText:
                parseId();
                expectComma();
                parseRect();
                parseTail(true);
                break;
            case ControlForm::Icon:
                control.title = parseTextOrOrdinal();
                expectComma();
                parseId();
                expectComma();
                control.x = parseCoordinate();
                expectComma();
                control.y = parseCoordinate();
                if (acceptComma()) {
                    control.cx = parseCoordinate();
                    expectComma();
                    control.cy = parseCoordinate();
                    parseTail(true);
                }
                break;
            case ControlForm::Generic: {
                control.title = parseTextOrOrdinal();
                expectComma();
                parseId();
                expectComma();
                control.controlClass = parseControlClass();
                expectComma();
                control.style = parseStyle(control.style);
                expectComma();
                parseRect();
                parseTail(false);
                break;
            }
        }
        return control;
    }

    TextOrOrdinal parseControlClass() {
        static const std::pair<const char*, uint16_t> known[] = {
            {"BUTTON", kClassButton},       {"EDIT", kClassEdit},
            {"STATIC", kClassStatic},       {"LISTBOX", kClassListBox},
            {"SCROLLBAR", kClassScrollBar}, {"COMBOBOX", kClassComboBox}};
        std::string name;
        if (peek().kind == TokenKind::String) {
            name = next().bytes;
        } else if (peek().kind == TokenKind::Identifier) {
            name = next().text;
        } else {
            return TextOrOrdinal::ofOrdinal(parseWord("class atom"));
        }
        for (const auto& [className, atom] : known) {
            if (upper(name) == className) return TextOrOrdinal::ofOrdinal(atom);
        }
        return TextOrOrdinal::ofText(decode(name));
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
    Token end_;
    std::string folder_;
};

}  // namespace

void parseStatements(std::vector<Token> tokens, const std::string& scriptFile, Script& script) {
    Parser parser(std::move(tokens), scriptFile);
    parser.parse(script);
}

}  // namespace rc
