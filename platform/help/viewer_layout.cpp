#include "platform/help/viewer_layout.h"

#include <unordered_map>

#include "platform/kernel/ascii_text.h"

namespace {

int Measure(const HelpTextMeasure& measure, const std::string& text, size_t from, size_t to) {
    return measure(text.c_str() + from, static_cast<int>(to - from));
}

// Space between blocks: a list (links after links, verbatim lines after
// verbatim lines) stays together, bullets keep a little air.
int GapBefore(HelpBlockKind previous, HelpBlockKind next, int lineHeight) {
    if (previous == next && (next == HelpBlockKind::Link || next == HelpBlockKind::Verbatim))
        return 0;
    if (previous == HelpBlockKind::Bullet && next == HelpBlockKind::Bullet) return 3;
    return lineHeight / 2 + 2;
}

}  // namespace

std::vector<std::string> WrapHelpText(const std::string& text, int width,
                                      const HelpTextMeasure& measure) {
    std::vector<std::string> lines;
    const size_t size = text.size();
    size_t start = 0;
    while (start < size && text[start] == ' ') ++start;
    while (start < size) {
        // The longest run of whole words that fits. Widths add up, so the
        // line is measured a byte at a time and only until it overflows:
        // a long word is never measured whole, once per line it fills.
        size_t fitEnd = start;  // the end of the last word that fits
        size_t at = start;      // text[start, at) fits
        int used = 0;
        while (at < size) {
            used += Measure(measure, text, at, at + 1);
            if (used > width) break;
            ++at;
            if (text[at - 1] != ' ' && (at == size || text[at] == ' ')) fitEnd = at;
        }
        // Not even the first word fits: break it where it overflows,
        // keeping at least one character so the loop moves on.
        if (fitEnd == start) fitEnd = at > start ? at : start + 1;
        lines.push_back(text.substr(start, fitEnd - start));
        start = fitEnd;
        while (start < size && text[start] == ' ') ++start;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

HelpPageLayout LayoutHelpTopic(const HelpFile& file, const HelpTopic& topic, int pageWidth,
                               int lineHeight, const HelpTextMeasure& measure) {
    HelpPageLayout layout{{}, 0};
    const int textWidth = pageWidth - 2 * kHelpMargin;
    int y = kHelpMargin;

    // The title is drawn twice, one pixel apart, for bold.
    for (const std::string& line : WrapHelpText(topic.title, textWidth - 1, measure)) {
        layout.runs.push_back({HelpRunKind::Title, kHelpMargin, y,
                               measure(line.c_str(), static_cast<int>(line.size())) + 1, lineHeight,
                               line, std::string()});
        y += lineHeight;
    }

    // Links show their topics' titles, found through an index made once for
    // the page, so a page of many links costs no more than its size.
    std::unordered_map<std::string, const HelpTopic*> topics;
    for (const HelpBlock& block : topic.blocks) {
        if (block.kind != HelpBlockKind::Link) continue;
        for (const HelpTopic& each : file.topics) topics.emplace(ascii::Lowered(each.id), &each);
        break;
    }

    bool first = true;
    HelpBlockKind previous = HelpBlockKind::Paragraph;
    for (const HelpBlock& block : topic.blocks) {
        y += first ? lineHeight / 2 + 4 : GapBefore(previous, block.kind, lineHeight);
        first = false;
        previous = block.kind;
        switch (block.kind) {
            case HelpBlockKind::Verbatim:
                layout.runs.push_back(
                    {HelpRunKind::Text, kHelpMargin + kHelpIndent, y,
                     measure(block.text.c_str(), static_cast<int>(block.text.size())), lineHeight,
                     block.text, std::string()});
                y += lineHeight;
                break;
            case HelpBlockKind::Link: {
                const auto target = topics.find(ascii::Lowered(block.text));
                const std::string& label =
                    target != topics.end() ? target->second->title : block.text;
                for (const std::string& line : WrapHelpText(label, textWidth, measure)) {
                    layout.runs.push_back({HelpRunKind::Link, kHelpMargin, y,
                                           measure(line.c_str(), static_cast<int>(line.size())),
                                           lineHeight, line, block.text});
                    y += lineHeight;
                }
                break;
            }
            case HelpBlockKind::Bullet:
            case HelpBlockKind::Paragraph: {
                const bool bullet = block.kind == HelpBlockKind::Bullet;
                const int x = bullet ? kHelpMargin + kHelpIndent : kHelpMargin;
                const int top = y;
                for (const std::string& line :
                     WrapHelpText(block.text, textWidth - (x - kHelpMargin), measure)) {
                    layout.runs.push_back({HelpRunKind::Text, x, y,
                                           measure(line.c_str(), static_cast<int>(line.size())),
                                           lineHeight, line, std::string()});
                    y += lineHeight;
                    // The mark follows its first line, so runs stay in order
                    // of their tops, which drawing relies on to stop early.
                    if (bullet && y == top + lineHeight) {
                        layout.runs.push_back({HelpRunKind::BulletMark, kHelpMargin + 6,
                                               top + (lineHeight - kHelpBulletSize) / 2,
                                               kHelpBulletSize, kHelpBulletSize, std::string(),
                                               std::string()});
                    }
                }
                break;
            }
        }
    }
    layout.height = y + kHelpMargin;
    return layout;
}

const HelpRun* HelpLinkAt(const HelpPageLayout& layout, int x, int y) {
    for (const HelpRun& run : layout.runs) {
        if (run.kind == HelpRunKind::Link && x >= run.x && x < run.x + run.width && y >= run.y &&
            y < run.y + run.height)
            return &run;
    }
    return nullptr;
}
