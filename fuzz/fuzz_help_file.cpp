// A help file as anyone may leave it, read by the help engine and laid out
// by the viewer. Whatever the bytes, reading gives topics whose ids are
// valid and distinct, blocks without control characters, links that lead
// somewhere and problems on lines the file has; every page lays out in
// order, wrapped text stays inside the page and loses no word, each link
// can be clicked, and the layout measures each byte it shows only a few
// times, so a page costs time in proportion to what it shows. The page the
// browser build shows is well formed: valid UTF-8, only our own tags, each
// closed in order, every '&' an entity, every link to a section present.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/help/help_html.h"
#include "platform/help/viewer_layout.h"
#include "platform/kernel/ascii_text.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

bool Clean(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ') kept.push_back(c);
    }
    return kept;
}

// A font of uneven widths, some glyphs zero wide as a font without them may
// be, that counts the bytes it is asked to measure.
struct CountingFont {
    size_t measured = 0;
    static int Width(unsigned char c) { return c >= 0x80 && c < 0x90 ? 0 : 3 + c % 9; }
    static int WidthOf(const char* text, int length) {
        int width = 0;
        for (int i = 0; i < length; ++i) width += Width(static_cast<unsigned char>(text[i]));
        return width;
    }
    int operator()(const char* text, int length) {
        Check(length >= 0);
        measured += static_cast<size_t>(length);
        return WidthOf(text, length);
    }
};

const int LINE_HEIGHT = 13;
// The viewer's page and one so narrow that most words must be broken.
const int PAGE_WIDTHS[] = {504, 2 * kHelpMargin + 40};
// The viewer shows one page at a time; laying out every topic of a large
// input would only repeat the work.
const size_t MAX_PAGES = 8;

void CheckPage(const HelpFile& file, const HelpTopic& topic, int pageWidth) {
    CountingFont font;
    const HelpTextMeasure measure = [&font](const char* text, int length) {
        return font(text, length);
    };
    const HelpPageLayout layout = LayoutHelpTopic(file, topic, pageWidth, LINE_HEIGHT, measure);
    const int textWidth = pageWidth - 2 * kHelpMargin;

    // What was wrapped, without blanks, must come out again in order.
    std::string given = WithoutBlanks(topic.title);
    std::string shown;
    size_t shownBytes = 0;
    int lastTop = 0;
    size_t links = 0;
    for (const HelpRun& run : layout.runs) {
        Check(run.y >= lastTop);
        lastTop = run.y;
        Check(run.y + run.height <= layout.height);
        Check(run.x >= kHelpMargin);
        shownBytes += run.text.size();
        if (run.kind == HelpRunKind::BulletMark) continue;
        const int bold = run.kind == HelpRunKind::Title ? 1 : 0;
        Check(run.width ==
              CountingFont::WidthOf(run.text.c_str(), static_cast<int>(run.text.size())) + bold);
        if (run.kind == HelpRunKind::Link) {
            ++links;
            Check(FindHelpTopic(file, run.target) != nullptr);
            const HelpRun* hit = HelpLinkAt(layout, run.x + run.width / 2, run.y + run.height / 2);
            if (run.width > 0) Check(hit != nullptr && ascii::SameName(hit->target, run.target));
        }
        // A line wider than the page is a verbatim one, or a single
        // character that cannot be split further.
        if (run.x + run.width > kHelpMargin + textWidth && run.text.size() > 1) {
            Check(run.kind == HelpRunKind::Text && run.x == kHelpMargin + kHelpIndent);
        }
        shown += WithoutBlanks(run.text);
    }
    size_t linkBlocks = 0;
    size_t givenBytes = topic.title.size();
    for (const HelpBlock& block : topic.blocks) {
        if (block.kind == HelpBlockKind::Link) {
            ++linkBlocks;
            const std::string& label = FindHelpTopic(file, block.text)->title;
            given += WithoutBlanks(label);
            givenBytes += label.size();
        } else {
            given += WithoutBlanks(block.text);
            givenBytes += block.text.size();
        }
    }
    Check(shown == given);
    Check(links >= linkBlocks);
    // Each byte is measured to wrap it and again for its run's width, and a
    // word that overflows a line is measured once more on the next.
    Check(font.measured <= 4 * (givenBytes + shownBytes) + 64 * layout.runs.size() + 64);
}

// Latin-1 made UTF-8: ASCII, or two bytes led by 0xC2 or 0xC3.
bool Latin1AsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        if ((c != 0xC2 && c != 0xC3) || i + 1 == text.size() ||
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80)
            return false;
        ++i;
    }
    return true;
}

// The page's markup, read back: tags from a short list, closed in order,
// attributes only where we put them, entities only our five.
void CheckHtml(const std::string& html) {
    Check(Latin1AsUtf8(html));
    static const char* const kTags[] = {"section", "h2", "p", "a", "ul", "li", "pre"};
    std::vector<std::string> open;
    std::set<std::string> sections, targets;
    for (size_t i = 0; i < html.size();) {
        if (html[i] == '&') {
            bool known = false;
            for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) {
                known = known || html.compare(i, std::strlen(entity), entity) == 0;
            }
            Check(known);
            ++i;
            continue;
        }
        Check(html[i] != '>' && html[i] != '"' && html[i] != '\'');
        if (html[i] != '<') {
            ++i;
            continue;
        }
        const size_t end = html.find('>', i);
        Check(end != std::string::npos);
        std::string tag = html.substr(i + 1, end - i - 1);
        i = end + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.erase(0, 1);
        const size_t space = tag.find(' ');
        const std::string name = tag.substr(0, space);
        const std::string attributes = space == std::string::npos ? "" : tag.substr(space + 1);
        bool known = false;
        for (const char* each : kTags) known = known || name == each;
        Check(known);
        if (closing) {
            Check(attributes.empty() && !open.empty() && open.back() == name);
            open.pop_back();
            continue;
        }
        open.push_back(name);
        if (attributes.empty()) continue;
        const auto value = [&](const char* prefix) {
            const size_t n = std::strlen(prefix);
            Check(attributes.compare(0, n, prefix) == 0 && attributes.back() == '"');
            return attributes.substr(n, attributes.size() - n - 1);
        };
        if (name == "section") {
            Check(sections.insert(value("id=\"help-")).second);
        } else if (name == "a") {
            targets.insert(value("href=\"#help-"));
        } else {
            Check(name == "p" && attributes == "class=\"link\"");
        }
    }
    Check(open.empty());
    for (const std::string& target : targets) Check(sections.count(target) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const HelpFile file = ParseHelpFile(text);

    int lines = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t lf = text.find('\n', at);
        ++lines;
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    for (const HelpProblem& problem : file.problems) {
        Check(problem.line >= 1 && problem.line <= lines);
        Check(!problem.message.empty());
    }
    std::set<std::string> ids;
    for (const HelpTopic& topic : file.topics) {
        Check(!topic.id.empty());
        for (char c : topic.id) Check(IsIdChar(c));
        Check(ids.insert(ascii::Lowered(topic.id)).second);
        Check(!topic.title.empty() && Clean(topic.title));
        for (const HelpBlock& block : topic.blocks) {
            Check(Clean(block.text));
            if (block.kind == HelpBlockKind::Link) Check(FindHelpTopic(file, block.text) != nullptr);
        }
    }

    for (size_t i = 0; i < file.topics.size() && i < MAX_PAGES; ++i) {
        for (int width : PAGE_WIDTHS) CheckPage(file, file.topics[i], width);
    }
    CheckHtml(HelpPageHtml(file));
    return 0;
}
