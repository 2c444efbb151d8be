/*
 * Formats diagnostics and builds the tagged values the parser stores; each factory sets only the
 * flag and field its kind uses and leaves the other field at its default.
 */
#include "tools/rc/script.h"

#include <utility>

namespace rc {

std::string Diagnostic::Format() const {
    std::string text = where.file.empty() ? std::string("tumbla_rc") : where.file;
    if (where.line > 0) text += ":" + std::to_string(where.line);
    return text + ": error: " + message;
}

NameOrId NameOrId::Number(uint16_t id) {
    NameOrId n;
    n.id = id;
    return n;
}

NameOrId NameOrId::String(std::string text) {
    NameOrId n;
    n.isString = true;
    n.text = std::move(text);
    return n;
}

TextOrOrdinal TextOrOrdinal::OfOrdinal(uint16_t ordinal) {
    TextOrOrdinal t;
    t.isOrdinal = true;
    t.ordinal = ordinal;
    return t;
}

TextOrOrdinal TextOrOrdinal::OfText(std::u16string text) {
    TextOrOrdinal t;
    t.text = std::move(text);
    return t;
}

}  // namespace rc
