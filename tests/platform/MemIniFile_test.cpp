/*
 * These tests pin down how INI text is read, edited in memory and written back. Content comes in
 * either as raw bytes of a file in a temporary folder or as a list of lines, and is then looked at
 * by section and key, as a list of lines, or as the bytes on disk. Edits stay in memory until
 * UpdateFile, so a test that checks the file calls it first and then reads the bytes back or loads
 * them into a second object. Most lookups pass a default that cannot be mistaken for the stored
 * value, which shows whether a key was found or refused.
 */
#include "MemIniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The QFile is closed when the function returns, so the object under test reads complete bytes. A
// failed open is an EXPECT, since gtest's ASSERT macros cannot be used in a function that returns
// a value.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with content that is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The object gets no file name, so it serves tests of content only; UpdateFile without a name
// returns false, as FailedWriteReportsFalse checks.
TMemIniFile fromLines(const QStringList &lines)
{
    TMemIniFile ini(QString{});
    ini.SetStrings(lines);
    return ini;
}

}  // namespace

// What a hand-edited or Windows-made file may hold, and how each line is read.
TEST(MemIniFile, ReadsFilesAsDelphiDoes)
{
    QTemporaryDir dir;
    // The line ends are mixed: CR LF, LF, a lone CR after the Quoted line, and none after the last
    // line. Blanks around section names, keys and values must go, while those inside a value must
    // stay.
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "orphan=before any section\r\n"
                             "[General]\r\n"
                             "  Name  =  Value with  inner  blanks \t\r\n"
                             "; a comment\n"
                             "Quoted=\"a;b\" \\n raw\r"
                             "Eq=a=b\n"
                             "NoEquals line\n"
                             "\n"
                             "  [ Second ]  \n"
                             "key=1\n"
                             "KEY=2\n"
                             "[general]\n"
                             "Added=yes\n"
                             "Name=second occurrence\n"
                             "[Empty]\n"
                             "last=no line end";
    TMemIniFile ini(writeFile(dir, "a.ini", bytes));
    EXPECT_TRUE(ini.ErrorString().isEmpty());

    QStringList sections;
    ini.ReadSections(sections);
    // The later "[general]" adds no second entry: its keys join "General", which keeps its first
    // spelling and its place.
    EXPECT_EQ(sections, (QStringList{"General", "Second", "Empty"}));

    struct { const char *section, *ident, *value; } cases[] = {
        {"General", "Name", "Value with  inner  blanks"},
        {"GENERAL", "name", "Value with  inner  blanks"},  // first of two equal keys, any case
        {"General", "Quoted", "\"a;b\" \\n raw"},           // raw: no quote or escape handling
        {"General", "Eq", "a=b"},
        {"General", "Added", "yes"},                        // the repeated section merged
        {"Second", "key", "1"},
        {"Empty", "last", "no line end"},
        {"General", "orphan", "<default>"},
        {"General", "NoEquals line", "<default>"},
        {"Missing", "Name", "<default>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.ident, "<default>"), QString::fromUtf8(c.value))
            << c.section << "/" << c.ident;

    QStringList keys;
    ini.ReadSection("general", keys);
    // Both equal names are listed, in file order and with the repeated section's keys at the end,
    // although a lookup finds just the first. The line without "=" is no key and is left out.
    EXPECT_EQ(keys, (QStringList{"Name", "Quoted", "Eq", "Added", "Name"}));
    QStringList values;
    ini.ReadSectionValues("Second", values);
    EXPECT_EQ(values, (QStringList{"key=1", "KEY=2"}));
    EXPECT_TRUE(ini.ValueExists("second", "Key"));
    EXPECT_FALSE(ini.ValueExists("General", "NoEquals line"));
    EXPECT_TRUE(ini.SectionExists("EMPTY"));

    // The line without "=" and the two equal names survive a write; the comment does not.
    QStringList lines;
    ini.GetStrings(lines);
    EXPECT_TRUE(lines.contains("NoEquals line"));
    EXPECT_FALSE(lines.contains("; a comment"));
}

TEST(MemIniFile, LinesThatAreNotUtf8AreWindows1252)
{
    QTemporaryDir dir;
    // The encoding is chosen line by line, as one file holds both kinds. The "cp" line cannot be
    // UTF-8, because 9E cannot start a character there, so its bytes 9E E1 80 are read as ž, á and
    // €.
    TMemIniFile ini(writeFile(dir, "mixed.ini", "[S]\nutf=\xC5\xBE\xC3\xA1\ncp=\x9E\xE1\x80\n"));
    EXPECT_EQ(ini.ReadString("S", "utf", ""), QString::fromUtf8("žá"));
    EXPECT_EQ(ini.ReadString("S", "cp", ""), QString::fromUtf8("žá€"));
}

TEST(MemIniFile, NumbersAndBooleans)
{
    TMemIniFile ini = fromLines({"[N]", "dec=-42", "hex=$FF", "hex0x=0x1f", "hexMinus=-$10",
                                 "allBits=$FFFFFFFF", "tooBig=2147483648", "tail=12a", "empty=",
                                 "big64=9223372036854775807", "comma=1,5", "dot=-0.25", "exp=1E20",
                                 "twoMarks=1.5,5", "inf=INF", "nan=nan", "yes=1", "two=2", "zero=0",
                                 "word=true"});
    // The default 7 marks a refused value. A hexadecimal value may fill all 32 bits, so $FFFFFFFF
    // becomes -1, but the decimal 2147483648 is one above the largest int and is refused.
    // ReadInt64 accepts that same text below.
    struct { const char *ident; int value; } ints[] = {
        {"dec", -42}, {"hex", 255}, {"hex0x", 31}, {"hexMinus", -16}, {"allBits", -1},
        {"tooBig", 7}, {"tail", 7}, {"empty", 7}, {"missing", 7},
    };
    for (const auto &c : ints)
        EXPECT_EQ(ini.ReadInteger("N", c.ident, 7), c.value) << c.ident;
    EXPECT_EQ(ini.ReadInt64("N", "big64", 0), 9223372036854775807LL);
    EXPECT_EQ(ini.ReadInt64("N", "tooBig", 0), 2147483648LL);

    // Both a comma and a point work as the decimal mark, whatever the locale of the machine. Two
    // marks, INF, nan, an empty value and trailing letters give the default 9.
    struct { const char *ident; Extended value; } floats[] = {
        {"comma", 1.5L}, {"dot", -0.25L}, {"exp", 1e20L}, {"dec", -42},
        {"twoMarks", 9}, {"inf", 9}, {"nan", 9}, {"empty", 9}, {"tail", 9},
    };
    for (const auto &c : floats)
        EXPECT_EQ(ini.ReadFloat("N", c.ident, 9), c.value) << c.ident;

    // A boolean is read as a number: 0 is false and 2 is as true as 1. The word "true" is no
    // number, so the default comes back, which the two "word" rows show with opposite defaults.
    struct { const char *ident; bool def; bool value; } bools[] = {
        {"yes", false, true}, {"two", false, true}, {"zero", true, false}, {"word", true, true},
        {"word", false, false}, {"missing", true, true},
    };
    for (const auto &c : bools)
        EXPECT_EQ(ini.ReadBool("N", c.ident, c.def), c.value) << c.ident;

    // The first write creates section W. The long double 0.1 must be stored as "0.1", without a
    // tail of rounding digits, and a boolean as 1.
    ini.WriteFloat("W", "f", 0.1L);
    ini.WriteFloat("W", "g", -1234.5L);
    ini.WriteBool("W", "b", true);
    ini.WriteInteger("W", "i", -3);
    ini.WriteInt64("W", "l", -9000000000LL);
    QStringList w;
    ini.ReadSectionValues("W", w);
    EXPECT_EQ(w, (QStringList{"f=0.1", "g=-1234.5", "b=1", "i=-3", "l=-9000000000"}));
}

TEST(MemIniFile, EditingKeepsOrderAndOtherOwnersSections)
{
    TMemIniFile ini = fromLines({"[Other]", "keep=me", "[List]", "Count=3", "1=a", "2=b", "3=c"});
    // Erasing the section before rewriting it is what drops the old items: with Count=1 and 1=z
    // written over the old lines, 2=b and 3=c would remain.
    ini.EraseSection("list");
    ini.WriteInteger("List", "Count", 1);
    ini.WriteString("List", "1", "z");
    // A match in another case changes the value in place and keeps the key's stored spelling, so
    // the line becomes "keep=changed".
    ini.WriteString("other", "KEEP", "changed");
    ini.WriteString("Other", "new", "x");
    ini.DeleteKey("Other", "missing");
    QStringList lines;
    ini.GetStrings(lines);
    // The list has an empty line after each section, the last one included.
    EXPECT_EQ(lines, (QStringList{"[Other]", "keep=changed", "new=x", "", "[List]", "Count=1", "1=z", ""}));
    ini.DeleteKey("OTHER", "Keep");
    EXPECT_FALSE(ini.ValueExists("Other", "keep"));
    EXPECT_EQ(ini.ReadString("Other", "new", ""), "x");
    ini.Clear();
    // The list still holds the eight lines from above, so this also checks that GetStrings
    // replaces what it is given and does not append.
    ini.GetStrings(lines);
    EXPECT_TRUE(lines.isEmpty());
}

// A line break inside a value must not split the file into new lines or sections.
TEST(MemIniFile, LineBreaksInValuesCannotInjectLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inject.ini");
    TMemIniFile ini(path);
    // Each CR and each LF becomes one blank, which is why the value reads back with two blanks
    // before "[Evil]" and one before "x=1".
    ini.WriteString("S", "k", "text\r\n[Evil]\nx=1");
    ASSERT_TRUE(ini.UpdateFile());
    TMemIniFile back(path);
    QStringList sections;
    back.ReadSections(sections);
    EXPECT_EQ(sections, QStringList{"S"});
    EXPECT_EQ(back.ReadString("S", "k", ""), "text  [Evil] x=1");
}

// The byte order mark is the file's first three bytes only: a U+FEFF that starts a later line (after
// blanks, or before a key name) is part of that line, as read and after a write and a reload alike.
TEST(MemIniFile, OnlyTheFilesFirstBytesAreAByteOrderMark)
{
    QTemporaryDir dir;
    // The second line starts with a tab and a mark, so it is not a section header. It stays as a
    // plain line of section "a", and k=v after it belongs to "a" too.
    const QString path = writeFile(dir, "marks.ini",
                                   "\xEF\xBB\xBF[a]\n\t\xEF\xBB\xBF[b]\nk=v\n\xEF\xBB\xBFmarked=m\n");
    const QString mark(QChar(0xFEFF));
    const auto expectContent = [&](const TMemIniFile &ini, const char *when) {
        SCOPED_TRACE(when);
        QStringList sections;
        ini.ReadSections(sections);
        EXPECT_EQ(sections, QStringList{"a"});
        EXPECT_EQ(ini.ReadString("a", "k", "<default>"), "v");
        EXPECT_EQ(ini.ReadString("b", "k", "<default>"), "<default>");
        EXPECT_EQ(ini.ReadString("a", mark + "marked", "<default>"), "m");
        EXPECT_EQ(ini.ReadString("a", "marked", "<default>"), "<default>");
        QStringList lines;
        ini.GetStrings(lines);
        EXPECT_TRUE(lines.contains(mark + "[b]"));
    };
    TMemIniFile ini(path);
    expectContent(ini, "as read");
    ASSERT_TRUE(ini.UpdateFile());
    const QByteArray written = readFile(path);
    TMemIniFile back(path);
    expectContent(back, "after a write and a reload");
    ASSERT_TRUE(back.UpdateFile());
    // Writing the reloaded content again must give the same bytes, so repeated saves do not slowly
    // change a file.
    EXPECT_EQ(readFile(path), written);
}

TEST(MemIniFile, UpdateFileWritesWholeFileAndRenameReloads)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "c.ini", "[A]\r\nx=1\r\n");
    TMemIniFile ini(path);
    ini.WriteString("B", QString::fromUtf8("klíč"), QString::fromUtf8("žluťoučký kůň"));
    ASSERT_TRUE(ini.UpdateFile());
    // CR LF input is written back with LF, in UTF-8, with an empty line after each section.
    EXPECT_EQ(readFile(path), QByteArray("[A]\nx=1\n\n[B]\nklíč=žluťoučký kůň\n\n"));

    const QString other = writeFile(dir, "d.ini", "[D]\ny=2\n");
    // With false just the name changes, and d.ini on disk is neither read nor written. The second
    // call, with the same name and true, replaces the content by that file's.
    ini.Rename(other, false);
    EXPECT_EQ(ini.FileName(), other);
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");  // content kept
    ini.Rename(other, true);
    EXPECT_EQ(ini.ReadString("A", "x", ""), "");
    EXPECT_EQ(ini.ReadString("D", "y", ""), "2");
}

TEST(MemIniFile, FailedWriteReportsFalse)
{
    QTemporaryDir dir;
    // A plain file used as a folder makes the write fail whatever rights the user has, which a
    // read-only folder would not do for root.
    const QString notADir = writeFile(dir, "plain", "x");
    TMemIniFile ini(notADir + "/sub.ini");
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(ini.ErrorString().isEmpty());
    EXPECT_EQ(readFile(notADir), QByteArray("x"));
    // Braces are needed: with round brackets this line would declare a function.
    TMemIniFile nameless{QString()};
    EXPECT_FALSE(nameless.UpdateFile());
}

// Lookups go through a hash per section: a big file loads and answers without quadratic work
// (this test would take minutes otherwise).
TEST(MemIniFile, ManyKeys)
{
    QByteArray bytes = "[Big]\n";
    for (int k = 0; k < 100000; ++k)
        bytes += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k * 2) + "\n";
    QTemporaryDir dir;
    TMemIniFile ini(writeFile(dir, "big.ini", bytes));
    // The step of 997 samples 101 keys across the file, asked for in another case than stored.
    // ASSERT stops at the first miss.
    for (int k = 0; k < 100000; k += 997)
        ASSERT_EQ(ini.ReadInteger("big", QString("key%1").arg(k), -1), k * 2);
    for (int k = 0; k < 1000; ++k)
        ini.WriteInteger("Big", QString("New%1").arg(k), k);
    // Keys added after loading must be found by the hash as well.
    EXPECT_EQ(ini.ReadInteger("Big", "new999", -1), 999);
}
