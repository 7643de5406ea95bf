// Text measured in the font of a style: the style inherits while measuring, the widest line is found.
#include <gtest/gtest.h>

#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesUnit.h"

TEST(TextWidthInStyle, MeasuresInTheStyleFontAndInherits)
{
    TStyle *big = GlobalStyles->FindStyle(QStringLiteral("WidthBig"));
    if (!big) {
        big = GlobalStyles->Add();
        big->SetStrValue(0, QStringLiteral("WidthBig"));
    }
    big->SetIntValue(0, 72);
    big->SetInheritDefault(false);

    const QString text = QStringLiteral("Hello subtitles");
    const int normal = TextWidthInStyle(text, nullptr);   // the default style, 24 points
    const int large = TextWidthInStyle(text, big);
    EXPECT_GT(normal, 0);
    EXPECT_GT(large, normal * 2);
    EXPECT_TRUE(big->InheritDefault());
    EXPECT_EQ(TextWidthInStyle(QString(), big), 0);

    TSubtitles subs;
    TSubtitle *s = subs.Add();
    s->SetText(QStringLiteral("a") + QChar(13) + text + QChar(13) + text + text);
    EXPECT_EQ(s->IndexOfWideLine(normal - 1), 1);
    EXPECT_EQ(s->IndexOfWideLine(normal + 1), 2);
    EXPECT_EQ(s->IndexOfWideLine(normal * 10), -1);
    s->SetStyle(QStringLiteral("WidthBig"));
    EXPECT_EQ(s->IndexOfWideLine(normal + 1), 1);
    s->SetStyle(QStringLiteral("no such style"));   // the default style
    EXPECT_EQ(s->IndexOfWideLine(normal + 1), 2);
}
