// SSA/ASS scripts read for the graph's renderer: the header without the events, each event as the
// renderer's block (read order first, the times left out, the text keeping its commas), in time order.
#include "AssSubtitleFeed.h"

#include <gtest/gtest.h>

namespace {

const char *const assScript =
    "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\nFormat: Name, Fontsize\r\nStyle: Default,20\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
    "Dialogue: 0,0:00:05.50,0:00:07.00,Default,,0,0,0,,later, with a comma\r\n"
    "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,not shown\r\n"
    "Dialogue: 1,0:00:01.25,0:00:02.5,Default,Him,0,0,0,,{\\b1}first\\Nline\r\n"
    "Dialogue: 0,bad,0:00:02.00,Default,,0,0,0,,no time\r\n";

TEST(AssSubtitleFeed, EventsBecomeTimedBlocksAfterTheHeader)
{
    TAssSubtitleFeed feed;
    ASSERT_TRUE(ParseAssSubtitleFeed(QString::fromLatin1(assScript), feed));
    EXPECT_TRUE(feed.Ass);
    EXPECT_EQ(feed.Header, QByteArray("[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontsize\n"
                                      "Style: Default,20\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, "
                                      "MarginR, MarginV, Effect, Text\n"));
    ASSERT_EQ(feed.Events.size(), 2);
    EXPECT_EQ(feed.Events[0].Start, 1250000000LL);
    EXPECT_EQ(feed.Events[0].End, 2500000000LL);
    EXPECT_EQ(feed.Events[0].Chunk, QByteArray("1,1,Default,Him,0,0,0,,{\\b1}first\\Nline"));
    EXPECT_EQ(feed.Events[1].Start, 5500000000LL);
    EXPECT_EQ(feed.Events[1].Chunk, QByteArray("0,0,Default,,0,0,0,,later, with a comma"));
}

TEST(AssSubtitleFeed, SsaScriptsAndTextsThatAreNoScripts)
{
    TAssSubtitleFeed feed;
    // SSA: "Marked" in place of the layer, and the standard fields when the format line is missing.
    ASSERT_TRUE(ParseAssSubtitleFeed(QStringLiteral("[Script Info]\n[V4 Styles]\n[Events]\n"
                                                    "Dialogue: Marked=0,0:00:00.00,0:00:01.00,Default,,0000,0000,0000,,Hi"),
                                     feed));
    EXPECT_FALSE(feed.Ass);
    ASSERT_EQ(feed.Events.size(), 1);
    EXPECT_EQ(feed.Events[0].Chunk, QByteArray("0,Marked=0,Default,,0000,0000,0000,,Hi"));
    // A SubRip file and empty text are no scripts; the feed is left as it was.
    EXPECT_FALSE(ParseAssSubtitleFeed(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nHi\n"), feed));
    EXPECT_FALSE(ParseAssSubtitleFeed(QString(), feed));
    EXPECT_EQ(feed.Events.size(), 1);
    EXPECT_FALSE(ReadAssSubtitleFeed(QStringLiteral("/no/such/file.ass"), feed));
}

} // namespace
