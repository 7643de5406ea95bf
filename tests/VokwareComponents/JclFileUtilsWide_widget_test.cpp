// Shortening a path to a width in pixels: the folders give way before the file name.
#include "JclFileUtilsWide.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

const QString longPath = QStringLiteral("/home/user/Videos/Some Long Folder Name/Season 01/episode.srt");

TEST(WideCompactPath, PathEllipsisKeepsTheFileName)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int full = fm.horizontalAdvance(longPath);
    ASSERT_GT(full, 100);

    EXPECT_EQ(WideCompactPath(&fm, longPath, full, false), longPath);

    for (const int width : {full - 1, full / 2, fm.horizontalAdvance(QStringLiteral("/h.../episode.srt"))}) {
        const QString r = WideCompactPath(&fm, longPath, width, false);
        EXPECT_TRUE(r.endsWith(QStringLiteral(".../episode.srt"))) << r.toStdString();
        EXPECT_TRUE(longPath.startsWith(r.left(r.indexOf(QStringLiteral("...")))));
        EXPECT_LE(fm.horizontalAdvance(r), width) << r.toStdString();
        // As much of the folders as fits: one character more would not fit.
        const qsizetype kept = r.indexOf(QStringLiteral("..."));
        EXPECT_GT(fm.horizontalAdvance(longPath.left(kept + 1) + r.mid(kept)), width);
    }
    // Too narrow even for the name: "..." and the name all the same.
    EXPECT_EQ(WideCompactPath(&fm, longPath, 5, false), QStringLiteral(".../episode.srt"));
    // A bare name has no folders to give way.
    EXPECT_EQ(WideCompactPath(&fm, QStringLiteral("a-very-long-file-name.srt"), 5, false),
              QStringLiteral("a-very-long-file-name.srt"));
}

TEST(WideCompactPath, EndEllipsisCutsTheEnd)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int width = fm.horizontalAdvance(longPath) / 2;
    const QString r = WideCompactPath(&fm, longPath, width, true);
    ASSERT_TRUE(r.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(longPath.startsWith(r.left(r.size() - 3)));
    EXPECT_LE(fm.horizontalAdvance(r), width);
    EXPECT_EQ(WideCompactPath(&fm, longPath, 1, true), QStringLiteral("..."));
}

TEST(WideCompactPath, NothingToDrawGivesEmpty)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 10));
    EXPECT_EQ(WideCompactPath(nullptr, longPath, 100, false), QString());
    EXPECT_EQ(WideCompactPath(&fm, QString(), 100, false), QString());
    EXPECT_EQ(WideCompactPath(&fm, longPath, 0, true), QString());
}

// However narrow the room, the file's name shows as long as it allows: the folders give way first,
// then the "..." before the name, then the name's middle, its start and its extension kept as far as
// they fit; where the start would keep fewer letters than the extension has, the start alone (the main
// toolbar's path panel showed ".....sa" for a file name in 40 pixels).
TEST(WideFitPath, TheNameShowsAsLongAsTheWidthAllows)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 10));
    const QString path = QStringLiteral("/home/uživatel/Videa/Zkouška/Zkouška titulků.srt");
    const auto width = [&](const char *Text) { return fm.horizontalAdvance(QString::fromUtf8(Text)); };
    struct Case {
        const char *Path; // empty: path
        int Width;
        const char *Shown;
    };
    const Case cases[] = {
        {"", width("/home/uživatel/Videa/Zkouška/Zkouška titulků.srt"), "/home/uživatel/Videa/Zkouška/Zkouška titulků.srt"},
        {"", width("/home/uživ.../Zkouška titulků.srt"), "/home/uživ.../Zkouška titulků.srt"},
        {"", width(".../Zkouška titulků.srt"), ".../Zkouška titulků.srt"},
        {"", width(".../Zkouška titulků.srt") - 1, "Zkouška titulků.srt"},
        {"", width("Zkouška titulků.srt"), "Zkouška titulků.srt"},
        {"", width("Zkouška t….srt"), "Zkouška t….srt"},
        {"", width("Zkou….srt"), "Zkou….srt"},
        {"", width("Zkouš…"), "Zkouš…"}, // not "Z….srt": too little of the start
        {"", width("Zk…"), "Zk…"},
        {"", width("…") - 1, ""},
        // A bare name, a name without an extension, a name whose only dot starts it, a long extension.
        {"a-very-long-file-name.srt", width("a-very….srt"), "a-very….srt"},
        {"/films/README-for-the-films", width("README-f…"), "README-f…"},
        {"/films/.hidden-settings-file", width(".hidden…"), ".hidden…"},
        {"/films/a.very-long-extension", width("a.very-l…"), "a.very-l…"},
    };
    for (const Case &c : cases) {
        const QString from = *c.Path ? QString::fromUtf8(c.Path) : path;
        const QString shown = WideFitPath(&fm, from, c.Width);
        EXPECT_EQ(shown, QString::fromUtf8(c.Shown)) << c.Width << " px";
        EXPECT_LE(fm.horizontalAdvance(shown), c.Width) << shown.toStdString();
    }
    // At every width the text fits, and once a letter of the name fits, the name's start shows.
    for (int w = 1; w <= fm.horizontalAdvance(path); ++w) {
        const QString shown = WideFitPath(&fm, path, w);
        ASSERT_LE(fm.horizontalAdvance(shown), w) << shown.toStdString();
        if (w >= width("Z…")) {
            EXPECT_TRUE(shown.startsWith(QLatin1Char('/')) || shown.startsWith(QLatin1String("...")) || shown.startsWith(QLatin1Char('Z')))
                << w << " px: " << shown.toStdString();
        }
    }
    EXPECT_EQ(WideFitPath(nullptr, path, 100), QString());
    EXPECT_EQ(WideFitPath(&fm, path, 0), QString());
}

} // namespace
