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

} // namespace
