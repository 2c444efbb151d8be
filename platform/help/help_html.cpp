#include "platform/help/help_html.h"

#include <unordered_map>

#include "platform/kernel/ascii_text.h"

namespace {

// The entity for a character HTML would read as markup, or null.
const char* Entity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return nullptr;
    }
}

// The text as HTML: markup characters escaped, Latin-1 bytes (the first 256
// code points) as UTF-8.
void AppendText(std::string& out, const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (const char* entity = Entity(c)) {
            out += entity;
        } else if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}

// The anchor of a topic; ids are matched without regard to case.
void AppendAnchor(std::string& out, const std::string& id) {
    out += "help-";
    AppendText(out, ascii::Lowered(id));
}

void AppendElement(std::string& out, const char* tag, const std::string& text) {
    out += '<';
    out += tag;
    out += '>';
    AppendText(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

// Bullets and verbatim lines that follow each other share one list or one
// <pre>: the element opens before the first and closes after the last.
bool Continues(const HelpBlock* neighbour, HelpBlockKind kind) {
    return neighbour && neighbour->kind == kind;
}

// HTML parsers drop a newline straight after <pre>, and browsers show no
// line after a last newline, so the <pre> starts with one and every verbatim
// line ends with one: empty first and last lines then still show.
const char* OpeningTag(HelpBlockKind kind) {
    return kind == HelpBlockKind::Bullet ? "<ul>\n" : "<pre>\n";
}

const char* ClosingTag(HelpBlockKind kind) {
    return kind == HelpBlockKind::Bullet ? "</ul>\n" : "</pre>\n";
}

// Topics by their id in lower case, so that a page of many topics and links
// is made in time in proportion to its size.
using TopicsById = std::unordered_map<std::string, const HelpTopic*>;

// A link leads to its topic by the topic's title; a link to no topic (which
// the reader leaves out already) is left out too.
void AppendLink(std::string& out, const TopicsById& topics, const std::string& id) {
    const auto found = topics.find(ascii::Lowered(id));
    if (found == topics.end()) return;
    const HelpTopic* target = found->second;
    out += "<p class=\"link\"><a href=\"#";
    AppendAnchor(out, target->id);
    out += "\">";
    AppendText(out, target->title);
    out += "</a></p>\n";
}

void AppendTopic(std::string& out, const TopicsById& topics, const HelpTopic& topic) {
    out += "<section id=\"";
    AppendAnchor(out, topic.id);
    out += "\">\n";
    AppendElement(out, "h2", topic.title);
    for (size_t i = 0; i < topic.blocks.size(); ++i) {
        const HelpBlock& block = topic.blocks[i];
        const HelpBlock* before = i > 0 ? &topic.blocks[i - 1] : nullptr;
        const HelpBlock* after = i + 1 < topic.blocks.size() ? &topic.blocks[i + 1] : nullptr;
        switch (block.kind) {
            case HelpBlockKind::Paragraph:
                AppendElement(out, "p", block.text);
                continue;
            case HelpBlockKind::Link:
                AppendLink(out, topics, block.text);
                continue;
            case HelpBlockKind::Bullet:
            case HelpBlockKind::Verbatim:
                break;
        }
        if (!Continues(before, block.kind)) out += OpeningTag(block.kind);
        if (block.kind == HelpBlockKind::Bullet) {
            AppendElement(out, "li", block.text);
        } else {
            AppendText(out, block.text);
            out += '\n';
        }
        if (!Continues(after, block.kind)) out += ClosingTag(block.kind);
    }
    out += "</section>\n";
}

}  // namespace

std::string HelpPageHtml(const HelpFile& file) {
    if (file.topics.empty()) return "<p>This help file could not be read.</p>\n";
    TopicsById topics;
    for (const HelpTopic& topic : file.topics) topics.emplace(ascii::Lowered(topic.id), &topic);
    std::string out;
    for (const HelpTopic& topic : file.topics) AppendTopic(out, topics, topic);
    return out;
}

std::string HelpPageHtmlFromText(const std::string& bytes) {
    return HelpPageHtml(ParseHelpFile(bytes));
}
