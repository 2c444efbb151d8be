#include "platform/help/help_navigation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kLineHeight = 10;

int SixPixelsAByte(const char*, int length) { return 6 * length; }

// A contents page with a link, and a topic far longer than any page here,
// whose paragraphs wrap onto more lines the narrower the page.
HelpFile LongHelpFile() {
    std::string text = "@topic index Index\n> long\n\n@topic long A Long Topic\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " of a great many.\n\n";
    return ParseHelpFile(text);
}

TEST(HelpNavigation, AnotherPageSizeLaysOutAgainAndKeepsTheScrollOnThePage) {
    HelpNavigation navigation;
    navigation.Open(LongHelpFile(), SixPixelsAByte, kLineHeight, 100, 200);
    ASSERT_TRUE(navigation.ShowTopic("long"));
    const int narrowHeight = navigation.Layout().height;
    navigation.ScrollTo(1 << 20);
    ASSERT_EQ(navigation.ScrollTop(), narrowHeight - 200);

    // Wider: fewer lines, and the end of the page is nearer the top.
    navigation.SetPage(400, 200);
    EXPECT_LT(navigation.Layout().height, narrowHeight);
    EXPECT_EQ(navigation.Topic().id, "long");
    EXPECT_EQ(navigation.ScrollTop(), navigation.Layout().height - 200);
    EXPECT_EQ(navigation.ScrollTop(), navigation.MaxScroll());

    // Taller than the whole topic: nothing left to scroll.
    navigation.SetPage(400, 1 << 20);
    EXPECT_EQ(navigation.MaxScroll(), 0);
    EXPECT_EQ(navigation.ScrollTop(), 0);
    EXPECT_TRUE(navigation.CanGoBack());
}

TEST(HelpNavigation, ContentsAskedForAtTheContentsOnlyScrollUp) {
    HelpNavigation navigation;
    navigation.Open(ParseHelpFile("@topic index Index\n" + std::string(3000, 'x') + "\n"),
                    SixPixelsAByte, kLineHeight, 100, 50);
    EXPECT_TRUE(navigation.AtContents());
    EXPECT_FALSE(navigation.ShowContents());  // nothing to change

    ASSERT_TRUE(navigation.ScrollTo(30));
    EXPECT_FALSE(navigation.AtContents());
    EXPECT_TRUE(navigation.ShowContents());
    EXPECT_TRUE(navigation.AtContents());
    // No step back to the same topic: Back stays as it was.
    EXPECT_FALSE(navigation.CanGoBack());
    EXPECT_FALSE(navigation.GoBack());
}

}  // namespace
