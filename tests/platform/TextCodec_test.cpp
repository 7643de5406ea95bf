#include "TextCodec.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include "LocaleGuard.h"
#include "QStringPrinter.h"

namespace {

QByteArray bytes(const char *s, int n = -1) { return n < 0 ? QByteArray(s) : QByteArray(s, n); }

}  // namespace

TEST(TextCodec, ByteOrderMarks)
{
    struct { QByteArray data; TBomKind kind; int length; } cases[] = {
        {bytes("\xEF\xBB\xBFx"), TBomKind::Utf8, 3},
        {bytes("\xFF\xFE\x41\x00", 4), TBomKind::Utf16LE, 2},
        {bytes("\xFE\xFF\x00\x41", 4), TBomKind::Utf16BE, 2},
        {bytes("\xFF\xFE\x00\x00", 4), TBomKind::Utf32LE, 4},
        {bytes("\x00\x00\xFE\xFF", 4), TBomKind::Utf32BE, 4},
        {bytes("\xEF\xBB"), TBomKind::None, 0},
        {bytes(""), TBomKind::None, 0},
        {bytes("abc"), TBomKind::None, 0},
    };
    for (const auto &c : cases) {
        int len = -1;
        EXPECT_EQ(DetectBom(c.data, &len), c.kind) << c.data.toHex().constData();
        EXPECT_EQ(len, c.length) << c.data.toHex().constData();
        if (c.kind != TBomKind::None) {
            EXPECT_EQ(BomBytes(c.kind), c.data.left(c.length));
        }
    }
    EXPECT_TRUE(BomBytes(TBomKind::None).isEmpty());
}

// The bytes each kind of converter writes, checked against the charsets' own tables.
TEST(TextCodec, KnownBytes)
{
    struct { const char *charset; const char *text; QByteArray expected; } cases[] = {
        {"Windows-1250", "ž", bytes("\x9E")},
        {"ISO-8859-2", "ž", bytes("\xBE")},
        {"KOI8-R", "П", bytes("\xF0")},
        {"MacRoman", "é", bytes("\x8E")},
        {"UTF-16LE", "A€", bytes("\x41\x00\xAC\x20", 4)},  // never a byte order mark
        {"UCS-2BE", "A", bytes("\x00\x41", 2)},
        {"UCS-4LE", "A", bytes("\x41\x00\x00\x00", 4)},
        {"UTF-32BE", "A", bytes("\x00\x00\x00\x41", 4)},
        {"UTF-7", "A€", bytes("A+IKw-")},
        {"KOI8-RU", "ў", bytes("\xAE")},         // through iconv
        {"MacIceland", "Þð", bytes("\xDE\xDD")},
        {"C99", "až😀", bytes("a\\u017e\\U0001f600")},
        {"JAVA", "až😀", bytes("a\\u017e\\ud83d\\ude00")},
        {"JIS_X0201", "ｱ¥A", bytes("\xB1\x5C\x41")},
        {"JIS_X0208/JIS_C6226-1983", "日本", bytes("\x46\x7C\x4B\x5C")},
        {"MacHebrew", "ש", bytes("\xF9")},
        {"MacThai", "ก", bytes("\xA1")},
        {"NEXTSTEP", "é", bytes("\xDD")},
        {"MacCroatian", "Đ", bytes("\xD0")},
        {"MacArabic", "ب", bytes("\xC8")},
        {"ISO-8859-1", "ž", bytes("?")},         // what the charset lacks becomes "?"
        {"KOI8-RU", "日", bytes("?")},
        {"MacThai", "ž", bytes("?")},
    };
    for (const auto &c : cases) {
        QString error = "x";
        EXPECT_EQ(EncodeText(QString::fromUtf8(c.text), QString::fromLatin1(c.charset), &error).toHex(),
                  c.expected.toHex())
            << c.charset;
        EXPECT_TRUE(error.isEmpty()) << c.charset;
    }
}

TEST(TextCodec, LoneSurrogatesAreReplaced)
{
    const QString text = QString(QChar(0xD800)) + QLatin1String("a");
    EXPECT_EQ(EncodeText(text, "UTF-8"), bytes("?a"));
    EXPECT_EQ(EncodeText(text, "KOI8-RU"), bytes("?a"));  // through iconv
    EXPECT_EQ(EncodeText(text, "MacThai"), bytes("?a"));
}

// Whatever converter reads them, bytes that the charset does not define, sequences cut off or
// broken, and surrogates without their other half read as U+FFFD: never as a control character that a
// save would write back as another byte, never as a unit that is no character.
TEST(TextCodec, InvalidBytesDecodeToReplacementCharacter)
{
    struct { const char *charset; QByteArray data; QString expected; } cases[] = {
        // The legacy code pages of Japanese, Korean and Taiwanese users: a lead byte without its
        // trail byte, and pairs the table leaves out (ICU's own substitute for some is U+001A, a
        // control character that a save would write back). Single bytes such as 0x80 and 0xFF are
        // characters in Windows' tables (TextCodecEastAsia_test.cpp).
        {"CP932", bytes("\x82\xA0\x81\x3C"), QStringLiteral("\u3042\uFFFD<")},
        {"CP932", bytes("\x81\x7F \x85\x40 a\x81"), QStringLiteral("\uFFFD\u007F \uFFFD@ a\uFFFD")},
        {"CP949", bytes("\xC7\xD1\xA0<\xA2\xE8 a\xC7"), QStringLiteral("\uD55C\uFFFD<\uFFFD a\uFFFD")},
        {"CP950", bytes("\xA4\xA4\x81<\xA0 \xA3\xC0 a\xA4"), QStringLiteral("\u4E2D\uFFFD<\uFFFD \uFFFD a\uFFFD")},
        {"EUC-JP", bytes("\xA0\xFF"), QStringLiteral("\uFFFD\uFFFD")},
        {"Windows-1253", bytes("\xD2\xFF"), QStringLiteral("\uFFFD\uFFFD")},
        {"Windows-1255", bytes("\xD9\xFB"), QStringLiteral("\uFFFD\uFFFD")},
        // Surrogates without their other half, and UTF-32 values that are no character.
        {"UTF-16LE", bytes("a\x00\x00\xD8" "b\x00", 6), QStringLiteral("a\uFFFDb")},
        {"UTF-16BE", bytes("\xDC\x00\x00" "b\xD8\x3D", 6), QStringLiteral("\uFFFDb\uFFFD")},
        {"UTF-32LE", bytes("\x00\xD8\x00\x00\x00\x00\x11\x00" "b\x00\x00\x00", 12), QStringLiteral("\uFFFD\uFFFDb")},
        {"UTF-7", bytes("a+2AA-b"), QStringLiteral("a\uFFFDb")},
        {"JAVA", bytes("\\ud800x\\ud83d\\ude00\\ude00"), QStringLiteral("\uFFFDx\U0001F600\uFFFD")},
        {"UTF-8", bytes("a\xFF" "b"), QStringLiteral("a\uFFFDb")},
        {"ISO-IR-14", bytes("a\x80" "b"), QStringLiteral("a\uFFFDb")},  // through iconv
        {"C99", bytes("\\u12 \\uD800x\xE9"), QStringLiteral("\\u12 \\uD800x\uFFFD")},
        {"JIS_X0208", bytes("\x46\x7C\x0A"), QStringLiteral("日\uFFFD")},
        {"NEXTSTEP", bytes("\xFE"), QStringLiteral("\uFFFD")},
        {"UTF-16LE", bytes("\x41\x00\x42", 3), QStringLiteral("A\uFFFD")},    // cut off
        {"UTF-8", bytes("a\xE2\x82"), QStringLiteral("a\uFFFD")},
        {"KOI8-RU", bytes("a"), QStringLiteral("a")},
        {"CP1361 JOHAB", bytes("a\x88"), QStringLiteral("a\uFFFD")},          // cut off, through iconv
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeText(c.data, QString::fromLatin1(c.charset)), c.expected) << c.charset;
}

TEST(TextCodec, UnknownCharsetsAreRefused)
{
    for (const char *name : {"MULELAO-1", "ISO-IR-165", "CP853", "no-such-charset", "", "UTF-8//TRANSLIT",
                             "../../etc/passwd"}) {
        const QString charset = QString::fromLatin1(name);
        EXPECT_FALSE(CharsetAvailable(charset)) << name;
        QString error;
        EXPECT_TRUE(DecodeText("abc", charset, &error).isEmpty());
        EXPECT_TRUE(error.contains(QLatin1Char('"') + charset + QLatin1Char('"'))) << error.toStdString();
        error.clear();
        EXPECT_TRUE(EncodeText("abc", charset, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(CharsetAvailable("utf-8"));
    EXPECT_TRUE(CharsetAvailable("macgreek"));
}

TEST(TextCodec, SystemCodePage)
{
    EXPECT_EQ(DecodeSystemCodePage(QString::fromUtf8("žluť").toUtf8()), QString::fromUtf8("žluť"));
    EXPECT_EQ(DecodeSystemCodePage(bytes("\x9E\x80 caf\xE9")), QString::fromUtf8("ž€ café"));
    EXPECT_EQ(EncodeSystemCodePage(QString::fromUtf8("ž")), bytes("\xC5\xBE"));
    // The same bytes for a Czech user: the legacy code page of the locale is windows-1250. UTF-8 stays
    // UTF-8, and what is written stays UTF-8.
    {
        systemLocaleGuard czech("cs_CZ.UTF-8");
        EXPECT_EQ(SystemCodePageCharset(), QStringLiteral("windows-1250"));
        EXPECT_EQ(DecodeSystemCodePage(bytes("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2")),
                  QString::fromUtf8("Příliš žluťoučký kůň"));
        EXPECT_EQ(DecodeSystemCodePage(QString::fromUtf8("žluť").toUtf8()), QString::fromUtf8("žluť"));
        EXPECT_EQ(EncodeSystemCodePage(QString::fromUtf8("ž")), bytes("\xC5\xBE"));
    }
    EXPECT_EQ(SystemCodePageCharset(), QStringLiteral("windows-1252"));
}

// The user's locale is the first of LC_ALL, LC_CTYPE and LANG that is set and not empty, and its
// language (for Chinese also its territory, for Serbian, Azeri and Uzbek its script) names the legacy
// code page as Windows has it for the language.
TEST(TextCodec, TheLegacyCodePageComesFromTheUsersLocale)
{
    const struct {
        const char *locale;
        const char *charset;
    } pages[] = {
        {"cs_CZ.UTF-8", "windows-1250"}, {"sk_SK", "windows-1250"},  {"pl_PL.UTF-8", "windows-1250"},
        {"hu_HU", "windows-1250"},       {"hr_HR", "windows-1250"},   {"sl_SI.ISO-8859-2", "windows-1250"},
        {"ro_RO", "windows-1250"},       {"sr_RS@latin", "windows-1250"}, {"sr_RS", "windows-1251"},
        {"ru_RU.UTF-8", "windows-1251"}, {"uk_UA", "windows-1251"},   {"bg_BG", "windows-1251"},
        {"el_GR.UTF-8", "windows-1253"}, {"tr_TR", "windows-1254"},   {"az_AZ", "windows-1254"},
        {"he_IL", "windows-1255"},       {"ar_EG.UTF-8", "windows-1256"}, {"fa_IR", "windows-1256"},
        {"lt_LT", "windows-1257"},       {"lv_LV", "windows-1257"},   {"et_EE", "windows-1257"},
        {"vi_VN", "windows-1258"},       {"th_TH.UTF-8", "windows-874"}, {"ja_JP.UTF-8", "CP932"},
        {"zh_CN.UTF-8", "CP936"},        {"zh_SG", "CP936"},          {"zh_TW.UTF-8", "CP950"},
        {"zh_HK", "CP950"},              {"ko_KR.UTF-8", "CP949"},    {"en_US.UTF-8", "windows-1252"},
        {"de_DE@euro", "windows-1252"},  {"fr", "windows-1252"},      {"C", "windows-1252"},
        {"C.UTF-8", "windows-1252"},     {"POSIX", "windows-1252"},   {"", "windows-1252"},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.locale);
        EXPECT_EQ(LegacyCodePageOfLocale(QString::fromLatin1(p.locale)), QString::fromLatin1(p.charset));
        // Each is a code page the converters have.
        EXPECT_TRUE(CharsetAvailable(QString::fromLatin1(p.charset)));
    }

    // The order of the variables: LC_ALL before LC_CTYPE before LANG; an empty one counts as not set.
    systemLocaleGuard start("en_GB.UTF-8");
    EXPECT_EQ(CharacterTypeLocale(), QStringLiteral("en_GB.UTF-8"));
    qputenv("LC_CTYPE", "cs_CZ.UTF-8");
    EXPECT_EQ(CharacterTypeLocale(), QStringLiteral("cs_CZ.UTF-8"));
    EXPECT_EQ(SystemCodePageCharset(), QStringLiteral("windows-1250"));
    qputenv("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(SystemCodePageCharset(), QStringLiteral("windows-1251"));
    qputenv("LC_ALL", "");
    EXPECT_EQ(CharacterTypeLocale(), QStringLiteral("cs_CZ.UTF-8"));
    qunsetenv("LC_CTYPE");
    qunsetenv("LANG");
    EXPECT_EQ(CharacterTypeLocale(), QString());
    EXPECT_EQ(SystemCodePageCharset(), QStringLiteral("windows-1252"));
}

TEST(TextCodec, LongTextThroughEveryKindOfConverter)
{
    QString text;
    for (int k = 0; k < 20000; ++k)
        text += QString::fromUtf8("Привет, мир %1\r\n").arg(k);
    for (const char *charset : {"Windows-1251", "KOI8-RU", "UTF-16BE", "C99"}) {
        const QByteArray encoded = EncodeText(text, QString::fromLatin1(charset));
        EXPECT_EQ(DecodeText(encoded, QString::fromLatin1(charset)), text) << charset;
    }
}

// The fast UTF-8 check decides as Qt's decoder does, and the UTF-8 writer writes what
// QString::toUtf8 writes (a lone surrogate becomes "?").
TEST(TextCodec, Utf8CheckAndWriterAgreeWithQt)
{
    auto qtValid = [](const QByteArray &b) {
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = d(b);  // decoded only when the result is taken
        (void)text;
        return !d.hasError();
    };
    const QByteArray table[] = {
        bytes(""), bytes("plain ASCII, long enough for the eight-byte steps"), bytes("\xEF\xBF\xBE"),
        bytes("\xEF\xBF\xBF"), bytes("\xF4\x8F\xBF\xBF"), bytes("\xED\xA0\x80"), bytes("\xC0\x80"),
        bytes("\xF4\x90\x80\x80"), bytes("\xF8\x88\x80\x80\x80"), bytes("\xC2"), bytes("\xE0\x80\x80"),
        bytes("\x80"), bytes("a\x00" "b", 3), bytes("abcdefg\xC3\xA9"), bytes("abcdefgh\xC3"),
    };
    for (const QByteArray &b : table)
        EXPECT_EQ(IsValidUtf8(b), qtValid(b)) << b.toHex().constData();
    QRandomGenerator rng(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray b;
        const int n = int(rng.bounded(24));
        for (int i = 0; i < n; ++i) {
            // Mostly the bytes that begin and continue sequences.
            static const unsigned char pick[] = {'a', 0x7F, 0x80, 0xBF, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xA0, 0x9F};
            b += char(pick[rng.bounded(int(sizeof pick))]);
        }
        ASSERT_EQ(IsValidUtf8(b), qtValid(b)) << b.toHex().constData();
    }

    for (int round = 0; round < 2000; ++round) {
        QString s;
        const int n = int(rng.bounded(40));
        for (int i = 0; i < n; ++i) {
            static const char16_t pick[] = {u'a', u'Z', 0x7F, 0x80, 0x7FF, 0x800, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF, 0xE9, 0x4E2D};
            s += QChar(pick[rng.bounded(int(std::size(pick)))]);
        }
        QByteArray out(s.size() * 3, Qt::Uninitialized);
        out.truncate(AppendUtf8(out.data(), s) - out.data());
        ASSERT_EQ(out, s.toUtf8()) << s.toUtf8().toHex().constData();
    }
}
