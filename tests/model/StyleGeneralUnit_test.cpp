// Styles: reads with inheritance from "*Default", the side effects of look-ups on InheritDefault,
// unique names, and the style file written and read back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "MemIniFile.h"
#include "StyleGeneralUnit.h"
#include "ProgramTexts.h"

#include "ScriptedMessageBox.h"
#include "UnreadableFile.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool sameRec(const TStyleRec &a, const TStyleRec &b)
{
    return a.Name == b.Name && a.FontName == b.FontName && a.FontSize == b.FontSize &&
           a.FontOptions == b.FontOptions && a.FontCharset == b.FontCharset && a.FontColor == b.FontColor &&
           a.Color2 == b.Color2 && a.Color3 == b.Color3 && a.ColorS == b.ColorS && a.BorderStyle == b.BorderStyle &&
           a.OutlineWidth == b.OutlineWidth && a.ShadowWidth == b.ShadowWidth && a.SubPosition == b.SubPosition &&
           a.SubAlign == b.SubAlign && a.MarginL == b.MarginL && a.MarginR == b.MarginR && a.MarginV == b.MarginV &&
           a.MarginV2 == b.MarginV2 && a.AlphaLevel == b.AlphaLevel && a.ASSScaleX == b.ASSScaleX &&
           a.ASSScaleY == b.ASSScaleY && a.ASSAngle == b.ASSAngle && a.ASSSpacing == b.ASSSpacing &&
           a.Color1Alpha == b.Color1Alpha && a.Color2Alpha == b.Color2Alpha && a.Color3Alpha == b.Color3Alpha &&
           a.ColorSAlpha == b.ColorSAlpha;
}

} // namespace

// An all-unset style that inherits reads as the default style (but for Name and ASSSpacing); without
// inheritance it reads its unset markers.
TEST(StyleInheritance, UnsetValuesReadFromDefaultOnlyWhileInheriting)
{
    TStyleCol col;
    TStyle *s = col.Add();
    s->SetStrValue(0, QStringLiteral("Mine"));
    s->SetIntValue(0, -5);   // any size of 0 or less is unset

    s->SetInheritDefault(true);
    TStyleRec r = s->GetStyleRec();
    TStyleRec expected = DefaultStyleRec;
    expected.Name = QStringLiteral("Mine");
    EXPECT_TRUE(sameRec(r, expected));

    s->SetInheritDefault(false);
    EXPECT_EQ(s->GetIntValue(0), 0);
    EXPECT_EQ(s->GetIntValue(5), -1);              // SubAlign
    EXPECT_EQ(s->GetIntValue(2), StyleUnsetInt);   // OutlineWidth
    EXPECT_EQ(s->GetColor(0), StyleUnsetColor);
    EXPECT_EQ(s->GetStrValue(1), QString());
    EXPECT_EQ(s->GetFontCharset(), 1);

    // Bad indexes read as unset.
    EXPECT_EQ(s->GetIntValue(18), 0);
    EXPECT_EQ(s->GetColor(4), StyleUnsetColor);
    EXPECT_EQ(s->GetStrValue(2), QString());

    // The default style reads its own stored values: an unset value there stays unset.
    col.GetDefaultStyle()->SetIntValue(5, -1);
    s->SetInheritDefault(true);
    EXPECT_EQ(s->GetIntValue(5), -1);
}

TEST(StyleInheritance, StyleWithoutCollectionNeverInherits)
{
    TStyle loose;
    loose.SetInheritDefault(true);
    EXPECT_FALSE(loose.InheritDefault());
    EXPECT_EQ(loose.GetIntValue(0), 0);
}

TEST(StyleInheritance, AssignMakesInheritedValuesOwn)
{
    TStyleCol col;
    TStyle *src = col.Add();
    src->SetInheritDefault(true);
    TStyle *dst = col.Add();
    dst->Assign(*src);
    EXPECT_TRUE(dst->InheritDefault());
    dst->SetInheritDefault(false);
    EXPECT_EQ(dst->StoredRec().FontName, QStringLiteral("Verdana"));
    EXPECT_EQ(dst->StoredRec().FontColor, 0x0000FFFFu);
    EXPECT_EQ(dst->StoredRec().OutlineWidth, 2);
}

// The look-ups switch InheritDefault as the writers rely on.
TEST(StyleInheritance, LookUpSideEffects)
{
    TStyleCol col;
    TStyle *a = col.Add();
    a->SetStrValue(0, QStringLiteral("A"));
    a->SetStrValue(1, QStringLiteral("Arial"));
    TStyle *b = col.Add();
    b->SetStrValue(0, QStringLiteral("B"));
    b->SetStrValue(1, QStringLiteral("Courier"));

    struct Case {
        const char *what;
        bool before;      // InheritDefault of every style before the look-up
        std::function<void()> run;
        bool def, a, b;   // InheritDefault afterwards of items 0, 1, 2
    };
    const Case cases[] = {
        // A font search tests every style up to the match and switches each on.
        {"FindByFontName Courier", false, [&] { EXPECT_EQ(col.FindByFontName(QStringLiteral("Courier")), b); }, true, true, true},
        {"FindByFontName Arial", false, [&] { EXPECT_EQ(col.FindByFontName(QStringLiteral("Arial")), a); }, true, true, false},
        {"FindByFont none", false, [&] { EXPECT_EQ(col.FindByFont(QStringLiteral("X"), 0, 1), nullptr); }, true, true, true},
        // FindSameRec switches every style it compared off, up to and including the match.
        {"FindSameRec default", true, [&] { EXPECT_EQ(col.FindSameRec(DefaultStyleRec), col.GetDefaultStyle()); }, false, true, true},
        {"FindSameRec none", true, [&] { TStyleRec r = BlankStyleRec; r.FontSize = 99; EXPECT_EQ(col.FindSameRec(r), nullptr); }, false, false, false},
        // FindSameStyle switches the style asked about off, and no other.
        {"FindSameStyle", true, [&] { EXPECT_EQ(col.FindSameStyle(a), a); }, true, false, true},
        // GetStyleOrDefault switches the one it returns on.
        {"GetStyleOrDefault B", false, [&] { EXPECT_EQ(col.GetStyleOrDefault(QStringLiteral("B")), b); }, false, false, true},
        {"GetStyleOrDefault unknown", false, [&] { EXPECT_EQ(col.GetStyleOrDefault(QStringLiteral("zz")), col.GetDefaultStyle()); }, true, false, false},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < col.Count(); ++i)
            col.Items(i)->SetInheritDefault(c.before);
        c.run();
        EXPECT_EQ(col.Items(0)->InheritDefault(), c.def) << c.what;
        EXPECT_EQ(col.Items(1)->InheritDefault(), c.a) << c.what;
        EXPECT_EQ(col.Items(2)->InheritDefault(), c.b) << c.what;
    }
}

TEST(StyleInheritance, SameValuesSwitchesCallerOffEvenWhenFalse)
{
    TStyleCol col;
    TStyle *a = col.Add();
    TStyle *b = col.Add();
    b->SetIntValue(0, 40);
    a->SetInheritDefault(true);
    EXPECT_FALSE(a->SameValues(*b));
    EXPECT_FALSE(a->InheritDefault());

    // Spacing compares by ratio within 1e-7; both zero is equal.
    TStyleRec r = a->StoredRec();
    r.ASSSpacing = 1.0L;
    a->SetStyleRec(r);
    TStyleRec other = r;
    other.ASSSpacing = 1.00000005L;
    EXPECT_TRUE(a->SameAsRec(other));
    other.ASSSpacing = 1.000001L;
    EXPECT_FALSE(a->SameAsRec(other));
}

TEST(StyleRecords, ClearDefaultsKeepsFontOptionsAndIsEmpty)
{
    TStyleCol col;
    col.GetDefaultStyle()->SetFontOptions(fsBold);
    TStyleRec r = col.GetDefaultStyle()->GetStyleRec();
    StyleRecClearDefaults(r, &col);
    EXPECT_EQ(r.FontOptions, fsBold);
    EXPECT_EQ(r.FontName, QString());
    EXPECT_EQ(r.FontSize, 0);
    EXPECT_EQ(r.SubAlign, -1);
    EXPECT_EQ(r.MarginL, StyleUnsetInt);
    EXPECT_FALSE(StyleRecIsEmpty(r));
    r.FontOptions = 0;
    EXPECT_TRUE(StyleRecIsEmpty(r));
}

TEST(StyleRecords, CharsetTableAndDefaultNames)
{
    struct { int code; int index; } const toIndex[] = {{77, 3}, {100, 1}, {0, 0}, {255, 18}, {238, 17}};
    for (auto c : toIndex)
        EXPECT_EQ(CharsetToIndex(std::uint8_t(c.code)), c.index) << c.code;
    struct { int index; int code; } const toCode[] = {{19, 1}, {-1, 1}, {3, 77}, {18, 255}};
    for (auto c : toCode)
        EXPECT_EQ(IndexToCharset(c.index), c.code) << c.index;

    struct { const char *name; bool isDefault; } const names[] = {
        {"", true}, {"*Default", true}, {"Default", false}, {"*default", false}, {"*DEFAULT", false}};
    for (auto n : names)
        EXPECT_EQ(IsDefaultStyleName(QString::fromUtf8(n.name)), n.isDefault) << n.name;
}

TEST(StyleCollection, UniqueNames)
{
    TStyleCol col;
    EXPECT_EQ(col.MakeUniqueName(QStringLiteral("Title")), QStringLiteral("Title_0"));
    col.Add()->SetStrValue(0, QStringLiteral("Title_0"));
    col.Add()->SetStrValue(0, QStringLiteral("Title_1"));
    EXPECT_EQ(col.MakeUniqueName(QStringLiteral("Title")), QStringLiteral("Title_2"));
    col.Add()->SetStrValue(0, QStringLiteral("Title_3"));
    EXPECT_EQ(col.MakeUniqueName(QStringLiteral("Title")), QStringLiteral("Title_2"));
    // Names compare with exact case.
    EXPECT_EQ(col.MakeUniqueName(QStringLiteral("title")), QStringLiteral("title_0"));

    TStyle *n1 = col.AddNewStyle();
    TStyle *n2 = col.AddNewStyle();
    EXPECT_EQ(n1->Name(), S_NewStyle + QStringLiteral("_0"));
    EXPECT_EQ(n2->Name(), S_NewStyle + QStringLiteral("_1"));
}

TEST(StyleCollection, FindOrAddStyleSharesEqualFormatting)
{
    TStyleCol col;
    TStyleRec bold = BlankStyleRec;
    bold.FontOptions = fsBold;
    TStyle *first = col.FindOrAddStyle(bold, QStringLiteral("SRT_style"));
    TStyle *second = col.FindOrAddStyle(bold, QStringLiteral("SRT_style"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Name(), QStringLiteral("SRT_style_0"));
    TStyleRec italic = BlankStyleRec;
    italic.FontOptions = fsItalic;
    EXPECT_EQ(col.FindOrAddStyle(italic, QStringLiteral("SRT_style"))->Name(), QStringLiteral("SRT_style_1"));
    EXPECT_EQ(col.Count(), 3);
}

TEST(StyleCollection, DeleteNonLocalKeepsDefaultAndLocal)
{
    TStyleCol col;
    col.Add()->SetStrValue(0, QStringLiteral("A"));
    TStyle *b = col.Add();
    b->SetStrValue(0, QStringLiteral("B"));
    b->Local = true;
    col.Add()->SetStrValue(0, QStringLiteral("C"));
    col.GetDefaultStyle()->Local = false;  // even a non-local default style stays
    col.DeleteNonLocalStyles();
    QStringList names;
    col.GetStyleNames(names);
    EXPECT_EQ(names, QStringList({QStringLiteral("*Default"), QStringLiteral("B")}));
    EXPECT_EQ(col.FindStyle(QStringLiteral("B"))->Index(), 1);
}

class StyleFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("styles.ini"));
    }
    QTemporaryDir dir;
    QString path;
};

// Everything a style holds survives the file, in UTF-8, with the crossed spacing/angle keys.
TEST_F(StyleFile, ReadBackExactlyAsWritten)
{
    TStyleCol col;
    col.GetDefaultStyle()->SetStrValue(1, QStringLiteral("DejaVu Sans"));
    TStyle *a = col.Add();
    TStyleRec r = BlankStyleRec;
    r.Name = QStringLiteral("Titulek_žluťoučký");
    r.FontName = QStringLiteral("Noto Sans CJK 日本");
    r.FontSize = 31;
    r.FontOptions = fsBold | fsStrikeOut;
    r.FontCharset = 238;
    r.FontColor = 0x00112233u;
    r.ColorS = 0x00000080u;
    r.BorderStyle = 3;
    r.OutlineWidth = -4;
    r.ShadowWidth = 3;
    r.SubPosition = 2;
    r.SubAlign = 3;
    r.MarginL = 10;
    r.MarginV2 = -2;
    r.AlphaLevel = 128;
    r.ASSScaleX = 120;
    r.ASSAngle = 15;
    r.ASSSpacing = 1.5L;
    r.Color3Alpha = 64;
    a->SetStyleRec(r);
    a->Local = true;
    a->Embedable = true;
    TStyle *b = col.Add();
    TStyleRec rb = BlankStyleRec;
    rb.Name = QStringLiteral("Spacing");
    rb.ASSSpacing = 0.1L;   // needs more than 15 digits to come back exactly
    b->SetStyleRec(rb);
    b->Local = true;

    ASSERT_TRUE(col.SaveToFile(path, 1, false));
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains("ASSSpacing=15\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("ASSAngle=1.5\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("FontOptions=bs\n"));
    EXPECT_TRUE(bytes.contains("FontColor=00112233\n"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Name=Titulek_žluťoučký\n").toUtf8()));
    {
        // Unset values are not written.
        TMemIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Style1"), QStringLiteral("Color2"), QStringLiteral("none")), QStringLiteral("none"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Style2"), QStringLiteral("FontSize"), QStringLiteral("none")), QStringLiteral("none"));
    }

    TStyleCol back;
    ASSERT_TRUE(back.LoadFromFile(path));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_TRUE(sameRec(back.GetDefaultStyle()->StoredRec(), col.GetDefaultStyle()->StoredRec()));
    EXPECT_TRUE(sameRec(back.Items(1)->StoredRec(), r));
    EXPECT_TRUE(back.Items(1)->Local);
    EXPECT_TRUE(back.Items(1)->Embedable);
    EXPECT_TRUE(sameRec(back.Items(2)->StoredRec(), rb));
    EXPECT_FALSE(back.Items(2)->Embedable);

    // Written again, the file is the same.
    const QString path2 = dir.filePath(QStringLiteral("again.ini"));
    ASSERT_TRUE(back.SaveToFile(path2, 1, false));
    EXPECT_EQ(readAll(path2), bytes);
}

TEST_F(StyleFile, SaveKeepsOtherSectionsAndErasesOldStyles)
{
    writeAll(path, "[CW_Config.General]\nSaveStyles=1\n\n[Styles]\nStyleCount=5\n\n"
                   "[Style0]\nName=*Default\n\n[Style1]\nName=X\n\n[Style2]\nName=Y\n\n[Style3]\nName=Z\n\n"
                   "[Style4]\nName=W\n\n[Style5]\nName=Beyond\n\n");
    TStyleCol col;
    col.Add()->SetStrValue(0, QStringLiteral("A"));   // not local
    TStyle *b = col.Add();
    b->SetStrValue(0, QStringLiteral("B"));
    b->Local = true;
    ASSERT_TRUE(col.SaveToFile(path, 1, false));

    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CW_Config.General"), QStringLiteral("SaveStyles"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Styles"), QStringLiteral("StyleCount"), 0), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Style0"), QStringLiteral("Name"), QString()), QStringLiteral("*Default"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Style1"), QStringLiteral("Name"), QString()), QStringLiteral("B"));
    for (int n = 2; n <= 4; ++n)
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("Style%1").arg(n))) << n;
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Style5")));   // beyond the old count: left alone

    // A kind other than 1 writes nothing.
    const QByteArray before = readAll(path);
    col.Add()->Local = true;
    EXPECT_FALSE(col.SaveToFile(path, 0, true));
    EXPECT_EQ(readAll(path), before);
}

// The reader takes the first section for the default style: the default style is written whether it
// is marked Local or not, so that the next style is not read into its place.
TEST_F(StyleFile, TheDefaultStyleIsWrittenEvenWhenNotMarkedLocal)
{
    TStyleCol col;
    col.GetDefaultStyle()->SetStrValue(1, QStringLiteral("DejaVu Sans"));
    col.GetDefaultStyle()->Local = false;
    TStyle *b = col.Add();
    b->SetStrValue(0, QStringLiteral("B"));
    b->SetStrValue(1, QStringLiteral("Arial"));
    b->Local = true;
    ASSERT_TRUE(col.SaveToFile(path, 1, false));

    TStyleCol back;
    ASSERT_TRUE(back.LoadFromFile(path));
    QStringList names;
    back.GetStyleNames(names);
    EXPECT_EQ(names, QStringList({QStringLiteral("*Default"), QStringLiteral("B")}));
    EXPECT_EQ(back.GetDefaultStyle()->GetStrValue(1), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(back.Items(1)->GetStrValue(1), QStringLiteral("Arial"));
}

TEST_F(StyleFile, ReadingChecksRangesAndUsesDefaults)
{
    writeAll(path, "[Styles]\nStyleCount=4\n\n"
                   "[Style0]\nName=ignored\nFontSize=30\n\n"
                   "[Style1]\nName=Bad\nBorderStyle=2\nSubAlign=0\nSubPosition=3\nFontCharset=300\n"
                   "MarginL=abc\nFontSize=30\nFontName=Verdana\nASSAngle=2,25\nFontOptions=xyz\n\n"
                   "[Style2]\nFontColor=zz1G\n\n");
    TStyleCol col;
    ASSERT_TRUE(col.LoadFromFile(path));
    ASSERT_EQ(col.Count(), 4);
    TStyle *def = col.GetDefaultStyle();
    EXPECT_EQ(def->Name(), QStringLiteral("*Default"));   // Style0's name is not read
    EXPECT_EQ(def->GetIntValue(0), 30);
    EXPECT_EQ(def->GetFontOptions(), 0u);                   // absent in Style0: the empty set

    TStyle *bad = col.Items(1);
    EXPECT_EQ(bad->Name(), QStringLiteral("Bad"));
    EXPECT_FALSE(bad->InheritDefault());
    EXPECT_TRUE(bad->Local);
    const TStyleRec &r = bad->StoredRec();
    EXPECT_EQ(r.BorderStyle, -1);
    EXPECT_EQ(r.SubAlign, -1);
    EXPECT_EQ(r.SubPosition, -1);
    EXPECT_EQ(r.FontCharset, 1);
    EXPECT_EQ(r.MarginL, StyleUnsetInt);
    EXPECT_EQ(r.ASSSpacing, 2.25L);    // a comma is read as the decimal mark
    EXPECT_EQ(r.FontOptions, 0u);      // "xyz" holds no style letter: the empty set is stored
    // Values equal to the default style's are unset again, so the style follows the default.
    EXPECT_EQ(r.FontSize, 0);
    EXPECT_EQ(r.FontName, QString());
    bad->SetInheritDefault(true);
    def->SetIntValue(0, 44);
    EXPECT_EQ(bad->GetIntValue(0), 44);

    // A nameless section is named after its number; a missing one gives a blank style.
    EXPECT_EQ(col.Items(2)->Name(), S_NewStyle + QStringLiteral("_2"));
    EXPECT_EQ(col.Items(2)->StoredRec().FontColor, 0x10u);   // G counts as 0
    EXPECT_EQ(col.Items(3)->Name(), S_NewStyle + QStringLiteral("_3"));
}

TEST_F(StyleFile, NoStylesLeavesBuiltInDefault)
{
    struct Case {
        const char *what;
        QByteArray content;
    } const cases[] = {
        {"missing count", "[Styles]\n\n[Style0]\nFontName=Arial\n"},
        {"no file", QByteArray()},
        {"zero count", "[Styles]\nStyleCount=0\n"},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        if (!c.content.isNull())
            writeAll(path, c.content);
        TStyleCol col;
        col.Add();
        col.Add();
        EXPECT_FALSE(col.LoadFromFile(path)) << c.what;
        ASSERT_EQ(col.Count(), 1) << c.what;
        EXPECT_EQ(col.GetDefaultStyle()->Name(), QStringLiteral("*Default"));
        EXPECT_EQ(col.GetDefaultStyle()->GetStrValue(1), QStringLiteral("Verdana"));
        EXPECT_EQ(col.GetDefaultStyle()->GetIntValue(0), 24);
    }
}

// A damaged count makes neither the reader add styles without end nor the writer erase without end.
TEST_F(StyleFile, HugeCountIsBoundedBySections)
{
    writeAll(path, "[Styles]\nStyleCount=2000000000\n\n[Style0]\nFontSize=20\n\n[Style1]\nName=One\n\n"
                   "[style7]\nName=Seven\n\n[Style007]\nName=Padded\n\n[Other]\nKey=1\n\n");
    TStyleCol col;
    ASSERT_TRUE(col.LoadFromFile(path));
    EXPECT_LE(col.Count(), 7);   // no more styles than the file has sections
    EXPECT_EQ(col.Items(1)->Name(), QStringLiteral("One"));

    TStyleCol fresh;
    ASSERT_TRUE(fresh.SaveToFile(path, 1, false));
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Styles"), QStringLiteral("StyleCount"), 0), 1);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Style1")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Style7")));    // names match without regard to case
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Style007")));   // not a section the count names
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Other")));
}

TEST_F(StyleFile, WriteFailureIsReportedAndNothingChanges)
{
    QString shown;
    TMessageBoxHook old = SetMessageBoxHook([&](const QString &text, const QString &, int kind, unsigned) {
        EXPECT_EQ(kind, 1);
        shown = text;
        return IDOK;
    });
    const bool wasEnabled = MessageBoxesEnabled;
    if (!wasEnabled)
        EnableMessageBoxes();
    const QString bad = dir.filePath(QStringLiteral("no/such/folder/styles.ini"));
    TStyleCol col;
    EXPECT_FALSE(col.SaveToFile(bad, 1, true));
    EXPECT_TRUE(shown.contains(bad)) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(bad));
    if (!wasEnabled)
        DisableMessageBoxes();
    SetMessageBoxHook(old);
}

// A style file that is there but cannot be read is reported, leaves the styles as they were, and is
// not written over (it may hold the rest of the configuration).
TEST_F(StyleFile, UnreadableFileIsNeitherTakenAsEmptyNorWrittenOver)
{
    const QByteArray content = "[CW_Config.General]\nSaveStyles=1\n\n[Styles]\nStyleCount=2\n\n"
                               "[Style0]\nName=*Default\n\n[Style1]\nName=FromFile\n\n";
    writeAll(path, content);
    TStyleCol col;
    TStyle *mine = col.Add();
    mine->SetStrValue(0, QStringLiteral("Mine"));
    mine->Local = true;
    {
        UnreadableFile unreadable(path);
        EXPECT_FALSE(col.LoadFromFile(path));
        EXPECT_TRUE(col.FileError.contains(path)) << qPrintable(col.FileError);
        ASSERT_EQ(col.Count(), 2);
        EXPECT_EQ(col.Items(1)->Name(), QStringLiteral("Mine"));

        ScriptedMessageBox box;
        EXPECT_FALSE(col.SaveToFile(path, 1, false));
        EXPECT_TRUE(col.FileError.contains(path)) << qPrintable(col.FileError);
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
        // The file, and why: it cannot be read, so it is not replaced.
        EXPECT_EQ(box.calls[0].Text, Format(S_MSG_ErrorIniFile, {path + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(EACCES)))}));
    }
    EXPECT_EQ(readAll(path), content);

    // Readable again, the file loads and FileError is empty.
    ASSERT_TRUE(col.LoadFromFile(path));
    EXPECT_TRUE(col.FileError.isEmpty());
    EXPECT_EQ(col.Items(1)->Name(), QStringLiteral("FromFile"));
}
