// Typed setting values and their storage in the configuration file: the stored forms, the limits and
// defaults on load, the change handlers that loading fires, values that could break an INI line, other
// owners' sections, and files full of wrong or hostile content.
#include "VokConfigObject.h"

#include "JunkBytes.h"
#include "LocaleGuard.h"
#include "MemIniFile.h"
#include "ScratchFolder.h"
#include "VokOSDMenuPages.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

#include "QStringPrinter.h"

namespace {

QByteArray readAll(const QString &FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TVokOSDMenuPage *addLeaf(TVokOSDMenuPage *Parent, const QString &Name, TConfigType Type)
{
    TVokOSDMenuPage *page = Parent->Items().Add();
    page->Name = Name;
    page->Config()->CfgType = Type;
    return page;
}

// CW_Config.General.WinLirc (WLPort, WLHost), CW_Config.General (Speed, Fps, Flag, Help, Scripts, Shown,
// Special, Hidden), each leaf counting its change handler.
class ConfigFile : public ScratchFolder, public ::testing::Test {
protected:
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *general = nullptr, *winLirc = nullptr;
    TVokOSDMenuPage *port, *host, *speed, *fps, *flag, *help, *scripts, *shown, *special, *hidden;
    std::map<std::string, int> fired;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root.RootItem()->Name = QStringLiteral("CW_Config");
        general = root.RootItem()->Items().Add();
        general->Name = QStringLiteral("General");
        winLirc = general->Items().Add();
        winLirc->Name = QStringLiteral("WinLirc");
        port = addLeaf(winLirc, QStringLiteral("WLPort"), ctInt);
        port->Config()->IntDefault = 8765;
        port->Config()->IntValue = 8765;
        port->Config()->Min = 1;
        port->Config()->Max = 65535;
        host = addLeaf(winLirc, QStringLiteral("WLHost"), ctStr);
        host->Config()->StrDefault = QStringLiteral("localhost");
        speed = addLeaf(general, QStringLiteral("Speed"), ctIntPick);
        speed->Config()->IntDefault = 1;
        speed->Config()->Min = 0;
        speed->Config()->Max = 3;
        fps = addLeaf(general, QStringLiteral("Fps"), ctFloat);
        fps->Config()->FloatDefault = 25;
        fps->Config()->Min = 1;
        fps->Config()->Max = 120;
        flag = addLeaf(general, QStringLiteral("Flag"), ctBool);
        flag->Config()->BoolDefault = true;
        help = addLeaf(general, QStringLiteral("Help"), ctStrFile);
        help->Config()->StrDefault = QStringLiteral("docs/CW_Help.chm");
        scripts = addLeaf(general, QStringLiteral("Scripts"), ctStringList);
        scripts->Config()->StringsDefault = {QStringLiteral("data/script/script.rb")};
        shown = addLeaf(general, QStringLiteral("Shown"), ctStrReadOnly);
        special = addLeaf(general, QStringLiteral("Special"), ctSpecial);
        hidden = addLeaf(general, QStringLiteral("Hidden"), ctStr);
        hidden->Config()->NoSave = true;
        for (TVokOSDMenuPage *p : {port, host, speed, fps, flag, help, scripts, shown, special, hidden})
            p->CfgOnChangeValue = [this](TVokConfigObject *c) { ++fired[c->OwnerName().toStdString()]; };
    }

    void setValues()
    {
        port->Config()->IntValue = 1234;
        host->Config()->StrValue = QStringLiteral("Żółw ☃ \"in quotes\"");
        speed->Config()->IntValue = 2;
        fps->Config()->FloatValue = 29.97L;
        flag->Config()->BoolValue = false;
        help->Config()->StrValue = QStringLiteral("/usr/share/doc/cuewright/help.html");
        scripts->Config()->Strings = {QStringLiteral("a"), QStringLiteral("b")};
        hidden->Config()->StrValue = QStringLiteral("memory only");
    }

    void saveTo(const QString &FileName)
    {
        TMemIniFile ini(FileName);
        root.RootItem()->SaveToIni(&ini);
        ASSERT_TRUE(ini.UpdateFile());
    }

    void loadFrom(const QString &FileName)
    {
        TMemIniFile ini(FileName);
        root.RootItem()->LoadFromIni(&ini);
    }
};

TEST_F(ConfigFile, StoredFormsAndTheWayBack)
{
    setValues();
    const QString file = path(QStringLiteral("Cuewright.ini"));
    saveTo(file);
    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.contains("[CW_Config.General.WinLirc]\nWLPort=1234\nWLHost=\"" + QStringLiteral("Żółw ☃ \"in quotes\"").toUtf8() + "\"\n"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("[CW_Config.General]\nSpeed=2\nFps=29.97\nFlag=0\nHelp=\"/usr/share/doc/cuewright/help.html\"\n"
                               "Scripts=\"a\\n\\rb\\n\\r\"\n"))
        << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("Shown")) << "read-only values are not stored";
    EXPECT_FALSE(bytes.contains("Hidden")) << "NoSave values are not stored";

    // Back into a tree whose values were changed meanwhile.
    port->Config()->IntValue = 1;
    host->Config()->StrValue.clear();
    fps->Config()->FloatValue = 1;
    scripts->Config()->Strings.clear();
    hidden->Config()->StrValue = QStringLiteral("still memory");
    fired.clear();
    loadFrom(file);
    EXPECT_EQ(port->Config()->IntValue, 1234);
    EXPECT_EQ(host->Config()->StrValue, QStringLiteral("Żółw ☃ \"in quotes\""));
    EXPECT_EQ(speed->Config()->IntValue, 2);
    EXPECT_EQ(fps->Config()->FloatValue, 29.97L);
    EXPECT_FALSE(flag->Config()->BoolValue);
    EXPECT_EQ(scripts->Config()->Strings, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(hidden->Config()->StrValue, QStringLiteral("still memory"));
    // Every leaf once, the read-only and special ones included; NoSave fires nothing.
    EXPECT_EQ(fired, (std::map<std::string, int>{{"WLPort", 1}, {"WLHost", 1}, {"Speed", 1}, {"Fps", 1}, {"Flag", 1},
                                                 {"Help", 1}, {"Scripts", 1}, {"Shown", 1}, {"Special", 1}}));
}

TEST_F(ConfigFile, MissingKeysGiveDefaultsAndNumbersAreKeptInTheirLimits)
{
    const struct {
        const char *port;  // stored text, null: no key
        Int64 expected;
    } ports[] = {
        {nullptr, 8765}, {"99999", 65535}, {"0", 1}, {"-5", 1}, {"65535", 65535}, {"$1F90", 8080},
        {"80x", 8765},   {"", 8765},       {"4294967297", 65535}, {"99999999999999999999999", 8765},
    };
    for (const auto &c : ports) {
        const QString file = write(QStringLiteral("p.ini"), c.port ? QByteArray("[CW_Config.General.WinLirc]\nWLPort=") + c.port + "\n"
                                                                  : QByteArray("[CW_Config.General.WinLirc]\n"));
        port->Config()->IntValue = 7;
        loadFrom(file);
        EXPECT_EQ(port->Config()->IntValue, c.expected) << (c.port ? c.port : "(missing)");
    }

    const struct {
        const char *text;
        long double expected;
    } floats[] = {
        {"23.976", 23.976L}, {"23,976", 23.976L}, {"1000", 120}, {"0.5", 1}, {"abc", 25}, {"1e9999", 25}, {"nan", 25},
        {"1,2,3", 25},
    };
    for (const auto &c : floats) {
        loadFrom(write(QStringLiteral("f.ini"), QByteArray("[CW_Config.General]\nFps=") + c.text + "\n"));
        EXPECT_NEAR(double(fps->Config()->FloatValue), double(c.expected), 1e-12) << c.text;
    }

    const struct {
        const char *text;
        bool expected;
    } bools[] = {{"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"yes", true}, {"", true}};
    for (const auto &c : bools) {
        flag->Config()->BoolValue = !c.expected;
        loadFrom(write(QStringLiteral("b.ini"), QByteArray("[CW_Config.General]\nFlag=") + c.text + "\n"));
        EXPECT_EQ(flag->Config()->BoolValue, c.expected) << c.text;
    }
}

TEST_F(ConfigFile, QuotesAreTakenOffOneAtEachEnd)
{
    const struct {
        const char *stored; // null: no key
        const char *loaded;
    } cases[] = {
        {nullptr, "localhost"},  {"\"host\"", "host"},     {"host", "host"},
        {"\"", ""},              {"\"\"", ""},             {"\"a \"b\" c\"", "a \"b\" c"},
        {"\"open", "open"},      {"close\"", "close"},     {"\"\"\"", "\""},
        {"", ""},                {"\"  spaced  \"", "  spaced  "},
    };
    for (const auto &c : cases) {
        const QByteArray body = c.stored ? QByteArray("WLHost=") + c.stored + "\n" : QByteArray();
        loadFrom(write(QStringLiteral("s.ini"), "[CW_Config.General.WinLirc]\n" + body));
        EXPECT_EQ(host->Config()->StrValue, QString::fromUtf8(c.loaded)) << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(ConfigFile, IntegersAreWrittenWholeWithinTheirLimits)
{
    // A value set by code beyond 32 bits is neither cut to its low bits nor written beyond its limits.
    port->Config()->Min = -2147483647.0L;
    port->Config()->Max = 1e12L;
    port->Config()->IntValue = (Int64(1) << 32) + 1;
    speed->Config()->IntValue = 70000; // limits 0 .. 3
    const QString file = path(QStringLiteral("i.ini"));
    saveTo(file);
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CW_Config.General.WinLirc"), QStringLiteral("WLPort"), QString()),
              QStringLiteral("4294967297"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CW_Config.General"), QStringLiteral("Speed"), QString()), QStringLiteral("3"));
    port->Config()->IntValue = 0;
    loadFrom(file);
    EXPECT_EQ(port->Config()->IntValue, (Int64(1) << 32) + 1);
}

TEST_F(ConfigFile, FloatsSurviveAChangeOfLocale)
{
    const QString file = path(QStringLiteral("l.ini"));
    {
        localeGuard comma(QLocale::German);
        fps->Config()->FloatValue = 29.97L;
        saveTo(file);
    }
    EXPECT_TRUE(readAll(file).contains("Fps=29.97\n"));
    for (QLocale::Language language : {QLocale::English, QLocale::German, QLocale::French}) {
        localeGuard guard(language);
        fps->Config()->FloatValue = 1;
        loadFrom(file);
        EXPECT_EQ(fps->Config()->FloatValue, 29.97L) << QLocale::languageToString(language).toStdString();
    }
    // A file written with the comma of an earlier version reads the same.
    loadFrom(write(QStringLiteral("old.ini"), "[CW_Config.General]\nFps=29,97\n"));
    EXPECT_EQ(fps->Config()->FloatValue, 29.97L);
}

TEST_F(ConfigFile, ValuesCannotBreakTheirLineOrAddKeys)
{
    host->Config()->StrValue = QStringLiteral("x\"\r\n[CW_Config.General]\r\nFlag=0\nWLPort=1");
    scripts->Config()->Strings = {QStringLiteral("one\"two"), QStringLiteral("[Section]"), QStringLiteral("k=v")};
    help->Config()->StrValue = QStringLiteral("\n");
    flag->Config()->BoolValue = true;
    const QString file = path(QStringLiteral("h.ini"));
    saveTo(file);
    TMemIniFile ini(file);
    QStringList sections, keys;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("CW_Config.General.WinLirc"), QStringLiteral("CW_Config.General")}));
    ini.ReadSection(QStringLiteral("CW_Config.General.WinLirc"), keys);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("WLPort"), QStringLiteral("WLHost")}));

    loadFrom(file);
    EXPECT_TRUE(flag->Config()->BoolValue);
    EXPECT_EQ(port->Config()->IntValue, 8765);
    EXPECT_EQ(scripts->Config()->Strings,
              (QStringList{QStringLiteral("one\"two"), QStringLiteral("[Section]"), QStringLiteral("k=v")}));
    EXPECT_FALSE(host->Config()->StrValue.contains(QLatin1Char('\n')));
}

TEST_F(ConfigFile, OtherSectionsComeBackByteForByte)
{
    const QByteArray keyboard = "[Keyboard Controls]\nKey_aOpenMainSub=79,0,4,,0\nKey_aSave1Sub=83,0,4,,0\n\n"
                                "[MRU List mruSub1]\n1=/home/user/Ünïcode film.srt\n2=\n\n";
    const QString file = write(QStringLiteral("c.ini"), keyboard + "[CW_Config.General]\nFps=30\n\n");
    {
        TMemIniFile ini(file);
        root.RootItem()->LoadFromIni(&ini);
        fps->Config()->FloatValue = 24;
        root.RootItem()->SaveToIni(&ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray after = readAll(file);
    EXPECT_TRUE(after.startsWith(keyboard)) << after.toStdString();
    EXPECT_TRUE(after.contains("[CW_Config.General]\nFps=24\n"));
}

TEST_F(ConfigFile, NothingAndNoOwnerDoNothing)
{
    fired.clear();
    port->Config()->LoadFromIni(nullptr);
    port->Config()->SaveToIni(nullptr);
    TVokConfigObject loose(nullptr);
    loose.CfgType = ctStr;
    loose.StrValue = QStringLiteral("kept");
    TMemIniFile ini(path(QStringLiteral("n.ini")));
    loose.SaveToIni(&ini);
    loose.LoadFromIni(&ini);
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_EQ(loose.StrValue, QStringLiteral("kept"));
    EXPECT_EQ(loose.OwnerName(), QString());
    EXPECT_TRUE(fired.empty());
}

TEST_F(ConfigFile, SpecialValuesUseTheirPagesEvents)
{
    special->CfgOnSpecialIniSave = [](TVokConfigObject *Sender, TMemIniFile *Ini) {
        Ini->WriteString(QStringLiteral("Own"), Sender->OwnerName(), QStringLiteral("mine"));
    };
    QString seen;
    special->CfgOnSpecialIniLoad = [&](TVokConfigObject *, TMemIniFile *Ini) {
        seen = Ini->ReadString(QStringLiteral("Own"), QStringLiteral("Special"), QString());
    };
    const QString file = path(QStringLiteral("sp.ini"));
    saveTo(file);
    loadFrom(file);
    EXPECT_EQ(seen, QStringLiteral("mine"));
}

TEST_F(ConfigFile, BrokenFilesLoadToDefaultsAndLimits)
{
    // Wrong types, out-of-range numbers, missing and duplicated sections, binary junk.
    QByteArray broken = "[CW_Config.General.WinLirc]\nWLPort=port\n[CW_Config.General]\nFps=-1e300\nSpeed=-8\n"
                        "[CW_Config.General.WinLirc]\nWLPort=1\nWLHost=second\n[CW_Config.General\nFlag==\n"
                        "\x00\xff\xfe[\n=\n[]\n";
    loadFrom(write(QStringLiteral("broken.ini"), broken));
    EXPECT_EQ(port->Config()->IntValue, 8765) << "the first of two equal keys counts, and it is no number";
    EXPECT_EQ(host->Config()->StrValue, QStringLiteral("second"));
    EXPECT_EQ(fps->Config()->FloatValue, 1);
    EXPECT_EQ(speed->Config()->IntValue, 0);
    EXPECT_TRUE(flag->Config()->BoolValue);

    // 10 MB of random bytes, with line breaks, brackets and equal signs among them.
    const QByteArray junk = junkBytes(10 * 1024 * 1024, 16);
    setValues();
    fired.clear();
    loadFrom(write(QStringLiteral("junk.ini"), junk));
    EXPECT_EQ(port->Config()->IntValue, 8765);
    EXPECT_EQ(host->Config()->StrValue, QStringLiteral("localhost"));
    EXPECT_EQ(fps->Config()->FloatValue, 25);
    EXPECT_EQ(scripts->Config()->Strings, QStringList{QStringLiteral("data/script/script.rb")});
    EXPECT_EQ(fired.size(), 9u);
}

TEST(VokConfigObject, AssignCopiesValuesButNotListsOrPaths)
{
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *a = root.RootItem()->Items().Add();
    TVokOSDMenuPage *b = root.RootItem()->Items().Add();
    TVokConfigObject &src = *a->Config();
    TVokConfigObject &dst = *b->Config();
    src.CfgType = ctStrFilePick;
    src.PickType = cpDropDownList;
    src.StrValue = QStringLiteral("lang/English.lng");
    src.IntValue = 5;
    src.Min = 2;
    src.Tag = 9;
    src.NoReset = true;
    src.ResetDefault = false;
    src.Strings = {QStringLiteral("s")};
    src.PickList = {QStringLiteral("p")};
    src.FilePrefix = QStringLiteral("lang/");
    src.FileFilter = QStringLiteral("*.lng");
    dst.Strings = {QStringLiteral("mine")};
    dst.FilePrefix = QStringLiteral("own/");
    dst.Assign(src);
    EXPECT_EQ(dst.CfgType, ctStrFilePick);
    EXPECT_EQ(dst.PickType, cpDropDownList);
    EXPECT_EQ(dst.StrValue, src.StrValue);
    EXPECT_EQ(dst.IntValue, 5);
    EXPECT_EQ(dst.Min, 2);
    EXPECT_EQ(dst.Tag, 9);
    EXPECT_TRUE(dst.NoReset);
    EXPECT_FALSE(dst.ResetDefault);
    EXPECT_EQ(dst.Strings, QStringList{QStringLiteral("mine")});
    EXPECT_TRUE(dst.PickList.isEmpty());
    EXPECT_EQ(dst.FilePrefix, QStringLiteral("own/"));
    EXPECT_TRUE(dst.FileFilter.isEmpty());
    EXPECT_EQ(dst.Owner(), b);
}

TEST(VokConfigObject, StringsTextSplitsAtEveryLineBreak)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb\nc\rd"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {QStringLiteral("\r\n\r\n"), {QString(), QString()}},
        {QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringsTextToLines(c.text), c.lines) << c.text.toStdString();
    EXPECT_EQ(LinesToStringsText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb\r\n"));
}

} // namespace
