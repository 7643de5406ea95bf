// The legacy code pages of Windows in East Asia (CP932 Japanese, CP936 Simplified Chinese, CP949 Korean,
// CP950 Traditional Chinese) as the text codec reads and writes them: Windows' own tables, checked at the
// places where IBM's tables of the same numbers differ and over every byte and pair of bytes against
// Python's codecs.
#include "HangDeadline.h"
#include "TextCodec.h"

#include <QHash>
#include <QProcess>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QStringPrinter.h"

namespace {

QByteArray bytes(const char *s) { return QByteArray(s); }

// Python's codecs of the East Asian code pages, run once: for each codec named, one line of the decoded
// text of every single byte, then of every pair of bytes whose first byte is no character alone, in the
// order of their bytes; each as its code points in hexadecimal joined by "." ("-" where the codec has no
// character for the bytes).
QList<QStringList> pythonDecodings(const QStringList &Codecs)
{
    static const char script[] = R"(
import sys
for codec in sys.argv[1:]:
    def cell(seq):
        try:
            return '.'.join('%x' % ord(c) for c in seq.decode(codec))
        except UnicodeDecodeError:
            return '-'
    singles = [cell(bytes([b])) for b in range(256)]
    pairs = [cell(bytes([l, t])) for l in range(256) if singles[l] == '-' for t in range(256)]
    print(' '.join(singles + pairs))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + Codecs);
    QList<QStringList> out;
    if (!python.waitForFinished(HangDeadlineMs) || python.exitCode() != 0)
        return out;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            out.append(QString::fromLatin1(line).split(QLatin1Char(' ')));
    return out;
}

QString fromCell(const QString &Cell)
{
    QString text;
    for (const QString &hex : Cell.split(QLatin1Char('.'))) {
        const char32_t c = hex.toUInt(nullptr, 16);
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

bool privateUse(const QString &Text)
{
    return Text.size() == 1 && Text.at(0).unicode() >= 0xE000 && Text.at(0).unicode() <= 0xF8FF;
}

}  // namespace

// The legacy code pages of Japanese, Chinese and Korean users are read and written with Windows' own
// tables, which the files of those users hold, not with IBM's tables of the same numbers. Each row is a
// place where IBM's table reads the bytes otherwise (the value it read is in the comment), or where
// Windows' own converter reads more than the published table: read as Windows reads them, and written back
// to the same bytes; where Windows reads two byte sequences as one character, the row gives the bytes that
// Windows writes for it. Characters a table lacks are never written so that they read back as themselves
// (the saves refuse them), nor as the control bytes 0x1A or 0x7F.
TEST(TextCodecEastAsia, WindowsTablesNotIbms)
{
    struct {
        const char *charset;
        QByteArray read;
        QString text;
        QByteArray written = {};  // empty: the bytes read
    } cases[] = {
        // Korean: the backslash, not the won sign, so the tags of SSA and SubRip files stay tags; the
        // syllables of Unified Hangul Code, where IBM's table has ¢ ¬ \ ‾ at 0x80..0x83; the symbols of
        // KS X 1001 as Windows maps them (IBM: ・ — and none for the euro); 0x80 and 0xFF on their own;
        // the user-defined area in the Private Use Area; the control bytes as they are (IBM: 1C 7F 1A).
        {"CP949", bytes("{\\i1}a\\Nb"), QStringLiteral("{\\i1}a\\Nb")},
        {"CP949", bytes("\x81\x41\x82\xA0\x83\x41"), QStringLiteral("\uAC02\uAD87\uADFA")},
        {"CP949", bytes("\xA1\xA4\xA1\xAA\xA2\xE6"), QStringLiteral("\u00B7\u2015\u20AC")},
        {"CP949", bytes("\x80\xFF"), QStringLiteral("\u0080\uF8F7")},
        {"CP949", bytes("\xC9\xA1\xFE\xFE"), QStringLiteral("\uE000\uE0BB")},
        {"CP949", bytes("\x1A\x1C\x7F"), QStringLiteral("\u001A\u001C\u007F")},
        // Traditional Chinese: the box drawings and ETEN's characters at F9D6..F9FE (IBM: Private Use);
        // the euro (IBM: none); the macron, en dash and fullwidth tilde (IBM: ‾ — ∼); C6A1 in the
        // user-defined area (IBM: ①); 0x80 and 0xFF on their own; the control bytes.
        {"CP950", bytes("\xF9\xF9\xF9\xFE\xF9\xD6"), QStringLiteral("\u2550\u2593\u7881")},
        {"CP950", bytes("\xA3\xE1\xA1\xC2\xA1\x56\xA1\xE3"), QStringLiteral("\u20AC\u00AF\u2013\uFF5E")},
        {"CP950", bytes("\xC6\xA1\x81\x40"), QStringLiteral("\uF6B1\uEEB8")},
        {"CP950", bytes("\x80\xFF"), QStringLiteral("\u0080\uF8F8")},
        {"CP950", bytes("\x1A\x1C\x7F"), QStringLiteral("\u001A\u001C\u007F")},
        {"CP950", bytes("\xA2\xA4"), QStringLiteral("\u2550"), bytes("\xF9\xF9")},
        // Japanese: the control bytes (IBM: 1C 7F 1A); the single bytes Windows reads besides its table;
        // the user-defined area; NEC's and IBM's duplicates written as Windows writes them.
        {"CP932", bytes("\x1A\x1C\x7F"), QStringLiteral("\u001A\u001C\u007F")},
        {"CP932", bytes("\x80\xA0\xFD\xFE\xFF"), QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3")},
        {"CP932", bytes("\xF0\x40"), QStringLiteral("\uE000")},
        {"CP932", bytes("\xEE\xEF"), QStringLiteral("\u2170"), bytes("\xFA\x40")},
        {"CP932", bytes("\x87\x90"), QStringLiteral("\u2252"), bytes("\x81\xE0")},
        {"CP932", bytes("\xFA\x4A"), QStringLiteral("\u2160"), bytes("\x87\x54")},
        // Simplified Chinese was Windows' table already: the euro at 0x80, GBK's middle dot and em dash.
        {"CP936", bytes("\x80\xFF\xA1\xA4\xA1\xAA\xAA\xA1"), QStringLiteral("\u20AC\uF8F5\u00B7\u2014\uE000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.charset);
        QString error = "x";
        EXPECT_EQ(DecodeText(c.read, QString::fromLatin1(c.charset), &error), c.text) << c.read.toHex(' ').constData();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(EncodeText(c.text, QString::fromLatin1(c.charset), &error).toHex(' ').toStdString(),
                  (c.written.isEmpty() ? c.read : c.written).toHex(' ').toStdString());
        EXPECT_TRUE(error.isEmpty());
    }

    // What the tables lack: the yen sign and the overline, which glibc's CP932 writes as 5C and 7E (bytes
    // that read as other characters: the save's check refuses them), the won sign, U+FFFD and a character
    // beyond the BMP.
    const struct {
        const char *charset;
        QString text;
    } lacking[] = {
        {"CP932", QStringLiteral("\u00A5")}, {"CP932", QStringLiteral("\u203E")}, {"CP932", QStringLiteral("\uFFFD")},
        {"CP949", QStringLiteral("\u20A9")}, {"CP949", QStringLiteral("\uFFFD")},
        {"CP950", QStringLiteral("\uFFFD")}, {"CP950", QStringLiteral("\U0001F600")},
        {"CP936", QStringLiteral("\uFFFD")},
    };
    for (const auto &l : lacking) {
        SCOPED_TRACE(l.charset);
        const QByteArray written = EncodeText(l.text, QString::fromLatin1(l.charset));
        const QString readBack = DecodeText(written, QString::fromLatin1(l.charset));
        EXPECT_NE(readBack, l.text) << written.toHex(' ').constData();
        EXPECT_EQ(FirstCharacterNotReadBack(l.text, readBack, QString::fromLatin1(l.charset)), 0);
        EXPECT_FALSE(written.contains('\x1A') || written.contains('\x7F')) << written.toHex(' ').constData();
    }
}

// The characters of JIS X 0208 that Windows reads as other characters (its twins): what the input methods
// of Linux type for the wave dash, the minus, the double vertical line, the em dash and the cent, pound and
// not signs is written at the code of JIS X 0208, which CP932 reads back as the fullwidth tilde and so on,
// and the save's check counts each such pair as the same character. Nothing else comes back as another
// character and passes: not a character written as a look-alike of another meaning, nor the twins of
// CP932 in another code page or the other way round, and CP936, CP949 and CP950 write every character they
// hold as a code that reads back as itself.
TEST(TextCodecEastAsia, JisCharactersAreWrittenAtTheCodesOfTheirTwinsAndCountAsReadBack)
{
    const struct {
        QString typed;
        QByteArray code;
        QString twin;
    } twins[] = {
        {QStringLiteral("\u301C"), bytes("\x81\x60"), QStringLiteral("\uFF5E")},
        {QStringLiteral("\u2212"), bytes("\x81\x7C"), QStringLiteral("\uFF0D")},
        {QStringLiteral("\u2016"), bytes("\x81\x61"), QStringLiteral("\u2225")},
        {QStringLiteral("\u2014"), bytes("\x81\x5C"), QStringLiteral("\u2015")},
        {QStringLiteral("\u00A2"), bytes("\x81\x91"), QStringLiteral("\uFFE0")},
        {QStringLiteral("\u00A3"), bytes("\x81\x92"), QStringLiteral("\uFFE1")},
        {QStringLiteral("\u00AC"), bytes("\x81\xCA"), QStringLiteral("\uFFE2")},
    };
    const QString cp932 = QStringLiteral("CP932");
    for (const auto &t : twins) {
        SCOPED_TRACE(QString::number(t.typed.at(0).unicode(), 16).toStdString());
        // In the middle of a line of Japanese, beside the file's own twin.
        const QString text = QStringLiteral("\u53F0\u8A5E") + t.typed + t.twin + QStringLiteral("\r\n");
        QString error = "x";
        const QByteArray written = EncodeText(text, cp932, &error);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(written.toHex(' ').toStdString(),
                  (bytes("\x91\xE4\x8E\x8C") + t.code + t.code + "\r\n").toHex(' ').toStdString());
        const QString readBack = DecodeText(written, cp932);
        EXPECT_EQ(readBack, QStringLiteral("\u53F0\u8A5E") + t.twin + t.twin + QStringLiteral("\r\n"));
        EXPECT_EQ(FirstCharacterNotReadBack(text, readBack, cp932), -1);
        EXPECT_EQ(FirstCharacterNotReadBack(text, readBack, QStringLiteral("cp932")), -1);
        // Only the typed character comes back as its twin, never the other way round, and only in CP932.
        EXPECT_EQ(FirstCharacterNotReadBack(t.twin, t.typed, cp932), 0);
        for (const char *other : {"CP936", "CP949", "CP950", "Shift-JIS", "EUC-JP", "UTF-8"})
            EXPECT_EQ(FirstCharacterNotReadBack(text, readBack, QString::fromLatin1(other)), 2) << other;
        // A character that CP932 cannot hold is still refused, wherever it stands.
        const QString lost = text + QStringLiteral("\U0001F600\u00A5");
        EXPECT_EQ(FirstCharacterNotReadBack(lost, DecodeText(EncodeText(lost, cp932), cp932), cp932), text.size());
    }

    // Over every character of the BMP, in each code page: what comes back as another character (not the
    // substitute) and passes the check is one of the seven, in CP932 only.
    const auto pair = [](const QString &Written, const QString &ReadBack) {
        return QString::fromLatin1(Written.toUtf8().toHex() + '>' + ReadBack.toUtf8().toHex());
    };
    for (const char *page : {"CP932", "CP936", "CP949", "CP950"}) {
        SCOPED_TRACE(page);
        const QString charset = QString::fromLatin1(page);
        QStringList passed;
        for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const QString c = QString(QChar(char16_t(u)));
            const QString readBack = DecodeText(EncodeText(c, charset), charset);
            if (readBack != c && FirstCharacterNotReadBack(c, readBack, charset) < 0)
                passed << pair(c, readBack);
        }
        QStringList expected;
        if (charset == cp932)
            for (const auto &t : twins)
                expected << pair(t.typed, t.twin);
        passed.sort();
        expected.sort();
        EXPECT_EQ(passed, expected);
    }
}

// Every single byte and every pair of a lead byte and any byte of the four code pages, read as Python's
// codecs read them (they follow the tables Microsoft published), and every character so read written back
// to the bytes it came from; where Windows reads several sequences as one character, written to bytes
// that read as it. Where Python's codec has no character: U+FFFD first, or a character of Windows'
// user-defined area (Private Use) written back to the same bytes. Python's codecs lack two single bytes
// that Windows' own converter reads (0x80 and 0xFF; in CP936 0x80 is the euro), and its cp950 has the kana
// and Cyrillic of ETEN's Big5 at C6A1..C8FE, which Windows leaves to the user.
TEST(TextCodecEastAsia, EveryByteAndPairReadsAsWindowsReadsIt)
{
    struct Area {
        uchar leadFirst, leadLast, trailFirst, trailLast;
    };
    const struct {
        const char *charset;
        const char *codec;
        std::vector<std::pair<uchar, char16_t>> singles;  // bytes Windows reads where Python has nothing
        std::vector<Area> userDefined;                    // Windows' user-defined area where Python has characters
    } pages[] = {
        {"CP932", "cp932", {}, {}},
        {"CP936", "gbk", {{0x80, 0x20AC}, {0xFF, 0xF8F5}}, {}},
        {"CP949", "cp949", {{0x80, 0x0080}, {0xFF, 0xF8F7}}, {}},
        {"CP950", "cp950", {{0x80, 0x0080}, {0xFF, 0xF8F8}}, {{0xC6, 0xC6, 0xA1, 0xFE}, {0xC7, 0xC8, 0x40, 0xFE}}},
    };
    QStringList codecs;
    for (const auto &p : pages)
        codecs << QString::fromLatin1(p.codec);
    const QList<QStringList> python = pythonDecodings(codecs);
    ASSERT_EQ(python.size(), qsizetype(std::size(pages))) << "python3 did not give its codecs' tables";

    for (size_t k = 0; k < std::size(pages); ++k) {
        const auto &page = pages[k];
        SCOPED_TRACE(page.charset);
        const QString charset = QString::fromLatin1(page.charset);
        const QStringList &cells = python[k];
        ASSERT_GE(cells.size(), 256);
        qsizetype pairCells = 256;  // where the cells of the next lead byte's pairs begin

        // What Windows reads for each sequence: a character, or nothing (empty); the lead bytes are those
        // that are no character alone.
        QList<QPair<QByteArray, QString>> sequences;
        QList<QByteArray> undefined, userDefined;
        for (int b = 0; b < 256; ++b) {
            const bool pythonLead = cells[b] == QLatin1String("-");
            QString text = pythonLead ? QString() : fromCell(cells[b]);
            for (const auto &s : page.singles)
                if (s.first == b)
                    text = QChar(s.second);
            if (pythonLead)
                pairCells += 256;
            if (!text.isEmpty()) {
                sequences.append({QByteArray(1, char(b)), text});
                continue;
            }
            ASSERT_LE(pairCells, cells.size());
            EXPECT_EQ(DecodeText(QByteArray(1, char(b)), charset), QStringLiteral("\uFFFD")) << "lead byte " << b;
            for (int t = 0; t < 256; ++t) {
                const QByteArray pair = QByteArray(1, char(b)) + char(t);
                const QString &cell = cells[pairCells - 256 + t];
                bool windowsUserArea = false;
                for (const Area &a : page.userDefined)
                    windowsUserArea |= b >= a.leadFirst && b <= a.leadLast && t >= a.trailFirst && t <= a.trailLast;
                if (windowsUserArea && cell != QLatin1String("-"))
                    userDefined.append(pair);
                else if (cell == QLatin1String("-"))
                    undefined.append(pair);
                else
                    sequences.append({pair, fromCell(cell)});
            }
        }
        QHash<QString, int> readers;  // how many sequences read as each character
        for (const auto &s : sequences)
            ++readers[s.second];

        // Faults name bytes and characters (as UTF-8) in hexadecimal.
        const auto hex = [](const QByteArray &Bytes) { return QString::fromLatin1(Bytes.toHex(' ')); };
        QStringList faults;
        for (const auto &[seq, text] : sequences) {
            const QString read = DecodeText(seq, charset);
            const QByteArray written = EncodeText(text, charset);
            if (read != text)
                faults << QStringLiteral("%1 reads as %2, not %3")
                              .arg(hex(seq), hex(read.toUtf8()), hex(text.toUtf8()));
            else if (DecodeText(written, charset) != text || (readers[text] == 1 && written != seq))
                faults << QStringLiteral("%1 is written as %2").arg(hex(seq), hex(written));
        }
        for (const QByteArray &seq : undefined) {
            const QString read = DecodeText(seq, charset);
            if (read.startsWith(QChar(QChar::ReplacementCharacter)))
                continue;
            if (!privateUse(read) || EncodeText(read, charset) != seq)
                faults << QStringLiteral("%1, undefined, reads as %2").arg(hex(seq), hex(read.toUtf8()));
        }
        for (const QByteArray &seq : userDefined) {
            const QString read = DecodeText(seq, charset);
            if (!privateUse(read) || EncodeText(read, charset) != seq)
                faults << QStringLiteral("%1, user-defined, reads as %2").arg(hex(seq), hex(read.toUtf8()));
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 20).join(QLatin1Char('\n')).toStdString();
    }
}
