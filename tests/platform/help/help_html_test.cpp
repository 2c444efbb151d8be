/*
 * Tests the rendering of help text as one HTML page. ParseHelpFile turns "@topic id Title" lines
 * and the text under them into blocks, HelpPageHtml renders a parsed file, and
 * HelpPageHtmlFromText does both. Each topic becomes a section with id help-<id>. Joined text
 * lines become paragraphs, "*" lines lists, "|" lines pre blocks, and ">" lines links shown with
 * the target topic's title. Every piece of text is escaped and Latin-1 bytes become UTF-8. The
 * last test takes the game's own help file and checks structure rather than exact bytes.
 */
#include "platform/help/help_html.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <vector>

namespace {

TEST(HelpPageHtml, ShowsEveryTopicWithItsBlocksEscaped) {
    const std::string text =
        "@topic Contents Help & \"More\"\n"
        "First <b>bold</b> & 'quoted'\n"
        "text.\n"
        "\n"
        "* one > two\n"
        "* three\n"
        "\n"
        "Between.\n"
        "\n"
        "* four\n"
        "| <pre> right after a bullet\n"
        "> RULES\n"
        "|\n"
        "|   [Options] <x>\n"
        "| a & b\n"
        "|\n"
        "@topic Rules It's <Rules>\n"
        "> contents\n";
    // The id Contents becomes help-contents, and the links "> RULES" and "> contents" reach their
    // topics, so ids are lower-cased and matched without regard to case. Lines up to a blank one
    // join with a space. A "|" line ends the list at once, and the ">" line splits the pre text
    // into two blocks. One space after "|" is dropped, so "|   [Options]" keeps two.
    const std::string expected =
        "<section id=\"help-contents\">\n"
        "<h2>Help &amp; &quot;More&quot;</h2>\n"
        "<p>First &lt;b&gt;bold&lt;/b&gt; &amp; &#39;quoted&#39; text.</p>\n"
        "<ul>\n"
        "<li>one &gt; two</li>\n"
        "<li>three</li>\n"
        "</ul>\n"
        "<p>Between.</p>\n"
        "<ul>\n"
        "<li>four</li>\n"
        "</ul>\n"
        "<pre>\n"
        "&lt;pre&gt; right after a bullet\n"
        "</pre>\n"
        "<p class=\"link\"><a href=\"#help-rules\">It&#39;s &lt;Rules&gt;</a></p>\n"
        // The newline after <pre> is the one HTML drops, so the empty first
        // line shows; the empty last one ends with its own newline.
        "<pre>\n"
        "\n"
        "  [Options] &lt;x&gt;\n"
        "a &amp; b\n"
        "\n"
        "</pre>\n"
        "</section>\n"
        "<section id=\"help-rules\">\n"
        "<h2>It&#39;s &lt;Rules&gt;</h2>\n"
        "<p class=\"link\"><a href=\"#help-contents\">Help &amp; &quot;More&quot;</a></p>\n"
        "</section>\n";
    EXPECT_EQ(HelpPageHtmlFromText(text), expected);

    // A link to no topic, which the reader would have left out, shows nothing.
    HelpFile file = ParseHelpFile(text);
    file.topics[1].blocks.push_back({HelpBlockKind::Link, "gone"});
    EXPECT_EQ(HelpPageHtml(file), expected);
}

// A byte at 0x80 or above becomes two UTF-8 bytes. For 0xE9: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 |
// (0xE9 & 0x3F) = 0xA9. Bytes from 0x80 to 0xBF therefore get 0xC2 first, and bytes from 0xC0 to
// 0xFF get 0xC3.
TEST(HelpPageHtml, Latin1BytesBecomeUtf8) {
    EXPECT_EQ(HelpPageHtmlFromText("@topic cafe Caf\xe9\n"
                                   "\xa0\x80\xbf\xc0\xff.\n"
                                   "* \xe9t\xe9\n"
                                   "| \xb0\n"
                                   "> CAFE\n"),
              "<section id=\"help-cafe\">\n"
              "<h2>Caf\xc3\xa9</h2>\n"
              "<p>\xc2\xa0\xc2\x80\xc2\xbf\xc3\x80\xc3\xbf.</p>\n"
              "<ul>\n"
              "<li>\xc3\xa9t\xc3\xa9</li>\n"
              "</ul>\n"
              "<pre>\n"
              "\xc2\xb0\n"
              "</pre>\n"
              "<p class=\"link\"><a href=\"#help-cafe\">Caf\xc3\xa9</a></p>\n"
              "</section>\n");
}

TEST(HelpPageHtml, AFileWithoutTopicsSaysItCouldNotBeRead) {
    const std::string message = "<p>This help file could not be read.</p>\n";
    // The cases are an empty text, text before any topic, a topic with no id followed by one whose
    // id has a '!', and binary bytes. The explicit length of 10 keeps the two NULs.
    for (const std::string& bytes : {std::string(), std::string("text before any topic\n"),
                                     std::string("@topic\n@topic bad!id Title\n"),
                                     std::string("\xff\xfe\0\0\x01garbage", 10)}) {
        EXPECT_EQ(HelpPageHtmlFromText(bytes), message) << bytes;
    }
    EXPECT_EQ(HelpPageHtml(HelpFile{}), message);
}

// Collects capture group 1 of each non-overlapping match, so the pattern must have a group.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator();
         ++m) {
        found.push_back((*m)[1]);
    }
    return found;
}

TEST(HelpPageHtml, TheGameHelpFileMakesAWholePage) {
    std::ifstream in(std::string(TUMBLA_SOURCE_DIR) + "/resources/help/TUMBLA.HLP",
                     std::ios::binary);
    ASSERT_TRUE(in) << "resources/help/TUMBLA.HLP";
    // The extra parentheses keep the declaration from parsing as a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const HelpFile file = ParseHelpFile(text);
    ASSERT_FALSE(file.topics.empty());
    const std::string page = HelpPageHtml(file);

    // Every element closes, in order, and every '<' opens a tag of ours:
    // no text from the file reads as markup.
    std::vector<std::string> open;
    // Escaping leaves no raw '<' from the file's text, so each match is a tag the renderer wrote.
    for (const std::string& tag : AllMatches(page, "<([^>]*)>")) {
        const bool closing = !tag.empty() && tag[0] == '/';
        // The leading '/' is dropped and the name is cut at the first space. With no space, find
        // gives npos and substr takes the rest: "/section" gives "section", and a tag with an href
        // gives "a".
        const std::string name = tag.substr(closing ? 1 : 0, tag.find(' ') - (closing ? 1 : 0));
        ASSERT_TRUE(
            std::set<std::string>({"section", "h2", "p", "ul", "li", "pre", "a"}).count(name))
            << tag;
        if (!closing) {
            open.push_back(name);
        } else {
            ASSERT_FALSE(open.empty()) << tag;
            // Closing tags must match the innermost open element, like a stack.
            ASSERT_EQ(open.back(), name);
            open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty());

    const std::vector<std::string> ids = AllMatches(page, "id=\"help-([^\"]*)\"");
    const std::set<std::string> idSet(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), file.topics.size());
    EXPECT_EQ(idSet.size(), ids.size()) << "ids are distinct";
    EXPECT_EQ(ids.at(0), "contents") << "the contents come first";
    const std::vector<std::string> hrefs = AllMatches(page, "href=\"#help-([^\"]*)\"");
    EXPECT_FALSE(hrefs.empty());
    // Each link has to land on a section id, which holds because links to missing topics are
    // dropped.
    for (const std::string& href : hrefs) EXPECT_TRUE(idSet.count(href)) << href;

    for (const HelpTopic& topic : file.topics) {
        // A title containing an escapable character would appear escaped, and the plain search
        // below would miss it; the assertion rules that out first.
        ASSERT_EQ(topic.title.find_first_of("&<>\"'"), std::string::npos)
            << topic.title << ": compare with the title as escaped";
        const std::string heading = "<h2>" + topic.title + "</h2>";
        const size_t first = page.find(heading);
        EXPECT_NE(first, std::string::npos) << heading;
        // The second search starts just past the first hit, so each heading must appear exactly
        // once.
        EXPECT_EQ(page.find(heading, first + 1), std::string::npos) << heading;
    }
}

}  // namespace
