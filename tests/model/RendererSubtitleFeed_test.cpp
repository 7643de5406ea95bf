// Subtitle files of every format as the script the graph's own renderer takes: SSA/ASS files as their
// own scripts, other formats read as the program reads them and written as events of one plain style
// with each line's font options; files that give the renderer nothing are refused with the reason.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AssSubtitleFeed.h"
#include "RendererSubtitleFeed.h"
#include "SubtitlesUnit.h"

namespace {

QString writeFile(const QTemporaryDir &Dir, const char *Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(QString::fromLatin1(Name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
}

// Text as UTF-16 (little endian) with its byte order mark.
QByteArray utf16(const QString &Text)
{
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : Text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

TEST(RendererSubtitleFeed, EveryFormatBecomesTimedEventsOfTheScript)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        QByteArray text;
        qint64 start, end;
        QByteArray chunk;
    } const cases[] = {
        // A SubRip cue with an italic first line, one cue only.
        {"one.srt", "1\r\n00:00:01,500 --> 00:00:02,000\r\n<i>Hello</i>\r\nworld\r\n", 1500000000LL, 2000000000LL,
         "0,0,Default,,0,0,0,,{\\i1}Hello{\\r}\\Nworld"},
        // Tags that cover part of a line, or of two, are drawn as the override tags that switch the same.
        {"partial.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne <i>word</i> only\r\n", 1000000000LL, 2000000000LL,
         "0,0,Default,,0,0,0,,One {\\i1}word{\\i0} only"},
        {"across.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>first\r\nsecond</i> <b>tail</b>\r\n", 1000000000LL,
         2000000000LL, "0,0,Default,,0,0,0,,{\\i1}first\\Nsecond{\\i0} {\\b1}tail"},
        // MicroDVD frames at the film's 25 frames a second; "|" parts lines.
        {"one.sub", "{25}{50}Hi|there\r\n", 1000000000LL, 2000000000LL, "0,0,Default,,0,0,0,,Hi\\Nthere"},
        // UTF-16 text is read as the program reads it.
        {"utf16.srt", utf16(QStringLiteral("1\r\n00:00:00,000 --> 00:00:00,400\r\n\u010cau\r\n")),
         0, 400000000LL, "0,0,Default,,0,0,0,,\xc4\x8c" "au"},
    };
    for (const Case &c : cases) {
        QString why;
        const auto feed = ReadRendererSubtitleFeed(writeFile(dir, c.name, c.text), 25.0L, why);
        ASSERT_TRUE(feed) << c.name << ": " << why.toStdString();
        EXPECT_TRUE(feed->Ass) << c.name;
        EXPECT_TRUE(feed->Header.startsWith("[Script Info]\n")) << c.name;
        EXPECT_TRUE(feed->Header.contains("\nStyle: Default,")) << c.name;
        ASSERT_EQ(feed->Events.size(), 1) << c.name;
        EXPECT_EQ(feed->Events[0].Start, c.start) << c.name;
        EXPECT_EQ(feed->Events[0].End, c.end) << c.name;
        EXPECT_EQ(feed->Events[0].Chunk, c.chunk) << c.name;
    }

    // An ASS file keeps its own script.
    QString why;
    const auto ass = ReadRendererSubtitleFeed(
        writeFile(dir, "own.ass",
                  "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\nFormat: Name, Fontsize\r\nStyle: Mine,20\r\n\r\n"
                  "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                  "Dialogue: 0,0:00:00.00,0:00:01.00,Mine,,0,0,0,,Own\r\n"),
        25.0L, why);
    ASSERT_TRUE(ass) << why.toStdString();
    EXPECT_TRUE(ass->Header.contains("Style: Mine,20"));
    ASSERT_EQ(ass->Events.size(), 1);
    EXPECT_EQ(ass->Events[0].Chunk, QByteArray("0,0,Mine,,0,0,0,,Own"));
}

TEST(RendererSubtitleFeed, FilesThatGiveNothingAreRefusedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString files[] = {dir.filePath(QStringLiteral("none.srt")), writeFile(dir, "empty.srt", QByteArray()),
                             writeFile(dir, "noevents.ass", "[Script Info]\r\nScriptType: v4.00+\r\n[Events]\r\n"),
                             dir.path()};
    for (const QString &file : files) {
        QString why;
        EXPECT_FALSE(ReadRendererSubtitleFeed(file, 25.0L, why)) << file.toStdString();
        EXPECT_FALSE(why.isEmpty()) << file.toStdString();
    }
}

TEST(RendererSubtitleFeed, SubtitlesWithoutAnEndLastUntilTheNextOne)
{
    TSubtitles subs;
    subs.SetFPS(25.0L);
    subs.SetTimeMode(1);
    for (const auto &[start, text] : {std::pair{1.0, "first"}, std::pair{2.0, "second"}, std::pair{10.0, "last"}}) {
        TSubtitle *s = subs.Add();
        s->SetTime(stStart, start);
        s->SetTime(stEnd, 0.0);
        s->SetText(QString::fromLatin1(text));
    }
    TAssSubtitleFeed feed;
    SubtitlesToAssFeed(subs, feed);
    ASSERT_EQ(feed.Events.size(), 3);
    EXPECT_EQ(feed.Events[0].End, 2000000000LL);  // the next one's start
    EXPECT_EQ(feed.Events[1].End, 5000000000LL);  // three seconds at most
    EXPECT_EQ(feed.Events[2].End, 13000000000LL); // the last one: three seconds
}
