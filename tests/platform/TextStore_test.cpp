// Texts and lists kept in the blocks of a store: they behave as any QString and QList, the lines of a
// text split as the program's string lists always split them, and the blocks go once nothing in them
// is referred to.
#include "TextStore.h"
#include "TextCodec.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// The splitting every line list of the program has always done: at CR LF, CR or LF; a final break
// makes no empty last line; empty lines are empty, not null.
QStringList referenceSplit(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

void expectSameLines(const QStringList &got, const QStringList &expected, const char *what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], expected[i]) << what << " line " << i;
        EXPECT_EQ(got[i].isNull(), expected[i].isNull()) << what << " line " << i;
    }
}

// Random text of line breaks, ASCII, Latin, CJK, surrogate pairs and marks: the pieces the readers
// meet, in any order.
QString randomText(QRandomGenerator &rng, int pieces)
{
    static const char16_t *choices[] = {u"\r\n", u"\n", u"\r", u"\n\r", u"\r\r\n", u"abc", u"x",
                                        u"00:00:01,000 --> 00:00:02,000", u"\u00e9\u0159", u"\u4e2d\u6587",
                                        u"\U0001F600", u"\uFEFF", u"\t ", u"<i>", u"\u0000"};
    QString s;
    for (int i = 0; i < pieces; ++i) {
        const char16_t *c = choices[rng.bounded(int(std::size(choices)))];
        s += c[0] == 0 ? QString(QChar(0)) : QString::fromUtf16(c);
    }
    return s;
}

// The lines the splitter gives, each decoded on its own (its ASCII flag checked against its bytes).
QStringList splitterLines(const QByteArray &utf8)
{
    TTextStore store;
    QStringList lines;
    TUtf8LineSplitter splitter(utf8);
    QByteArrayView line;
    bool ascii = false;
    while (splitter.Next(line, ascii)) {
        bool allAscii = true;
        for (char c : line)
            allAscii = allAscii && static_cast<unsigned char>(c) < 0x80;
        EXPECT_EQ(ascii, allAscii) << line.toByteArray().constData();
        lines.append(store.AddUtf8(line, ascii));
    }
    EXPECT_EQ(TUtf8LineSplitter::Count(utf8), lines.size());
    return lines;
}

}  // namespace

TEST(TextStore, TextsBehaveAsQStrings)
{
    QString kept;
    {
        TTextStore store;
        const QString a = store.Add(u"hello");
        QString b = a;
        EXPECT_EQ(a, QStringLiteral("hello"));
        EXPECT_EQ(b.constData(), a.constData());  // copies share the text
        EXPECT_EQ(a.constData()[a.size()], QChar(0));
        b += QStringLiteral(" world");  // a change makes a copy of its own, of its own size
        EXPECT_EQ(b, QStringLiteral("hello world"));
        EXPECT_EQ(a, QStringLiteral("hello"));
        EXPECT_LT(b.capacity(), 64);
        QString c = a;
        c[0] = QLatin1Char('j');
        EXPECT_EQ(c, QStringLiteral("jello"));
        EXPECT_EQ(a, QStringLiteral("hello"));
        QString d = a;
        d.remove(0, 2);
        d.squeeze();
        EXPECT_EQ(d, QStringLiteral("llo"));
        EXPECT_EQ(store.Add(QStringView()).isNull(), false);
        EXPECT_TRUE(store.Add(QStringView()).isEmpty());
        kept = store.Add(QStringView(u"outlives its store"));
        const QString made = store.Make(10, [](char16_t *out) {
            out[0] = u'o';
            out[1] = u'k';
            return 2;
        });
        EXPECT_EQ(made, QStringLiteral("ok"));
    }
    // A text outlives its store; its block is held for it, and goes with it.
    FreeUnusedTextBlocks();
    EXPECT_GT(HeldTextBlockBytes(), 0u);
    EXPECT_EQ(kept, QStringLiteral("outlives its store"));
    kept = QString();
    FreeUnusedTextBlocks();
    EXPECT_EQ(HeldTextBlockBytes(), 0u);
}

TEST(TextStore, ListsKeepTheirContentUntilNothingRefersToThem)
{
    QString inside = QStringLiteral("a text of the heap");
    inside.detach();
    EXPECT_TRUE(inside.isDetached());
    QList<QString> list;
    {
        TListStore<QString> store;
        list = store.Copy(QList<QString>{inside, QStringLiteral("two")});
        EXPECT_TRUE(store.Copy(QList<QString>()).isEmpty());
    }
    EXPECT_FALSE(inside.isDetached());  // the stored list holds it
    EXPECT_EQ(list, (QList<QString>{QStringLiteral("a text of the heap"), QStringLiteral("two")}));
    QList<QString> changed = list;
    changed.append(QStringLiteral("three"));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(changed.size(), 3);
    list = QList<QString>();
    FreeUnusedTextBlocks();
    EXPECT_FALSE(inside.isDetached());  // still in the changed copy
    changed = QList<QString>();
    FreeUnusedTextBlocks();
    // The content of a list is destroyed once nothing refers to the list.
    EXPECT_TRUE(inside.isDetached());
    EXPECT_EQ(HeldTextBlockBytes(), 0u);
}

TEST(TextStore, LinesSplitAsTheProgramAlwaysSplitThem)
{
    const char16_t *cases[] = {u"", u"a", u"a\r\nb\nc\rd", u"a\r\n", u"\r\n\r\n", u"\n\r", u"a\r\r\nb", u"\r",
                               u"last line without a break", u"x\n\ny\n"};
    for (const char16_t *c : cases) {
        const QString text = QString::fromUtf16(c);
        expectSameLines(StoreTextLines(text), referenceSplit(text), text.toUtf8().constData());
        expectSameLines(StoreUtf8Lines(text.toUtf8()), referenceSplit(text), text.toUtf8().constData());
        expectSameLines(splitterLines(text.toUtf8()), referenceSplit(text), text.toUtf8().constData());
    }
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 200; ++round) {
        const QString text = randomText(rng, 1 + round * 3);
        expectSameLines(StoreTextLines(text), referenceSplit(text), "random text");
        // UTF-8 is decoded line by line: a mark at the start of a line stays a character.
        QStringDecoder whole(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QByteArray utf8 = text.toUtf8();
        ASSERT_TRUE(IsValidUtf8(utf8));
        expectSameLines(StoreUtf8Lines(utf8), referenceSplit(whole(utf8)), "random UTF-8");
        expectSameLines(splitterLines(utf8), referenceSplit(whole(utf8)), "random UTF-8, split in place");
    }
    // One line larger than any block the store starts with.
    const QString huge = QString(3 << 20, QLatin1Char('w')) + QStringLiteral("\u00e9\r\nend");
    const QStringList lines = StoreUtf8Lines(huge.toUtf8());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), (3 << 20) + 1);
    EXPECT_EQ(lines[0].back(), QChar(0xE9));
    EXPECT_EQ(lines[1], QStringLiteral("end"));
}

// A text kept after all the others holds its own block only: the store's other blocks go.
TEST(TextStore, AKeptTextHoldsOnlyItsBlock)
{
    QString kept;
    {
        TTextStore store;
        QStringList many;
        for (int i = 0; i < 400000; ++i)
            many.append(store.Add(QStringLiteral("text number %1").arg(i)));
        kept = many.front();
    }
    FreeUnusedTextBlocks();
    const std::size_t held = HeldTextBlockBytes();
    EXPECT_GT(held, 0u);
    EXPECT_LE(held, std::size_t(4) << 20);
    EXPECT_EQ(kept, QStringLiteral("text number 0"));
    kept = QString();
    FreeUnusedTextBlocks();
    EXPECT_EQ(HeldTextBlockBytes(), 0u);
}
