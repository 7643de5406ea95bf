// A configuration file full of wrong types, out-of-range numbers, broken sections and megabytes of junk
// loads into the real windows without a crash, leaving defaults; nothing in it can make the program load
// a library other than through the Aspell path setting.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include "DelphiFormat.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "JunkBytes.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "ProgramGlobals.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "MruUnit.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "TestFiles.h"
#include "VokOSDMenuPages.h"

namespace {

// The byte offset of the toolbar or panel named Name in Qt's record (its name in UTF-16).
qsizetype nameOffset(const QByteArray &Record, const QString &Name)
{
    QByteArray utf16;
    for (const QChar c : Name)
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
    return Record.indexOf(utf16);
}

// The main window's bar that the record names first.
QString frmMainToolBarName(const QByteArray &Record)
{
    qsizetype first = -1;
    QString name;
    for (const QToolBar *bar : frmMain->findChildren<QToolBar *>()) {
        const qsizetype at = bar->objectName().isEmpty() ? -1 : nameOffset(Record, bar->objectName());
        if (at > 0 && (first < 0 || at < first)) {
            first = at;
            name = bar->objectName();
        }
    }
    return name;
}

// A configuration file of junk: the catalogue's remote-control port, set to another value before, takes
// its default from a value that is no number (or none that fits), and its limit from one beyond it; the
// client takes the same port. The layout and the recent files stay as they start.
TEST(ConfigurationBadInput, JunkLoadsToDefaults)
{
    CreateFreshProgramWindows();
    ASSERT_TRUE(frmMain && frmInput);
    const QString path = QStringLiteral("General.WinLirc.WLPort");
    TVokOSDMenuPage *page = frmInput->Config->FindPage(path);
    ASSERT_NE(page, frmInput->Config->RootItem());
    TVokConfigObject *port = page->Config();
    ASSERT_EQ(port->IntDefault, 8765);

    struct Case {
        const char *Value;
        Int64 Expected;
    };
    const Case cases[] = {{"lots", 8765}, {"99999999999999999999", 8765}, {"12ab", 8765}, {"", 8765}, {"70000", 65535}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Value);
        port->IntValue = 1234;
        frmInput->FireSetting(path);
        ASSERT_EQ(frmInput->WinLircPort, 1234);

        QByteArray bytes = "[CW_Config.General.WinLirc]\nWLPort=" + QByteArray(c.Value) + "\n"
                           "[TBMainWindow]\nState=AAAAAAAAAAAAAAAA\n"
                           "[TBMainWindowtlbMain]\nVisible=maybe\nDockedTo=Nowhere\nDockRow=-5\nDockPos=x\n"
                           "[MRU List mruSub1]\n1=/no/such/file.srt\n2=\x01\x02\xff\n"
                           "[MRU List mruSub1]\n1=/dup.srt\n";
        if (first)
            bytes += junkBytes(10 * 1024 * 1024, 24);
        first = false;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        frmInput->LoadConfiguration(file);
        EXPECT_EQ(port->IntValue, c.Expected);
        EXPECT_EQ(frmInput->WinLircPort, c.Expected);
        EXPECT_EQ(frmMain->toolBarArea(frmMain->tlbMain), Qt::TopToolBarArea);
        EXPECT_EQ(frmMain->mruSub1->Count(), 0);
    }
    DestroyProgramWindows();
}

// The program started with its configuration file beside it, as a user starts it.
void startProgram(const QTemporaryDir &Program)
{
    CreateFreshProgramWindows();
    ProgramFolder = WidePathAddSeparator(Program.path());
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();
}

// A configuration the program wrote, with its main window's toolbar record damaged in one count (Qt would
// read on for many seconds): the record is refused and said once, and the rest of the file loads: the
// recent files, and the bars where the record's sections put them. The record as written restores. A
// workspace file with the damaged record is refused the same way.
TEST(ConfigurationBadInput, ADamagedToolbarRecordIsRefusedAndTheRestLoads)
{
    QTemporaryDir program, work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    const QString config = program.filePath(QStringLiteral("Cuewright.ini"));
    const QString recent = writeFile(work.filePath(QStringLiteral("recent.srt")), "1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
    QString firstBar;
    {
        ScriptedMessageBox quiet;
        startProgram(program);
        ASSERT_TRUE(quiet.Texts().isEmpty()) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        frmMain->removeToolBar(frmMain->tlbMain);
        frmMain->addToolBar(Qt::BottomToolBarArea, frmMain->tlbMain);
        frmMain->tlbMain->show();
        frmMain->mruSub1->AddFile(recent);
        ASSERT_TRUE(frmMain->FormCloseQuery());
        TMemIniFile ini(config);
        firstBar = frmMainToolBarName(
            QByteArray::fromBase64(ini.ReadString(QStringLiteral("TBMainWindow"), QStringLiteral("State"), QString()).toLatin1()));
        DestroyProgramWindows();
    }
    const QByteArray written = bytesOf(config);
    TMemIniFile ini(config);
    const QByteArray record = QByteArray::fromBase64(ini.ReadString(QStringLiteral("TBMainWindow"), QStringLiteral("State"), QString()).toLatin1());
    ASSERT_FALSE(record.isEmpty()) << written.constData();
    // The first bar's count: the four bytes before its name's length.
    ASSERT_FALSE(firstBar.isEmpty());
    QByteArray damaged = record;
    damaged[nameOffset(record, firstBar) - 8] = '\x7f';
    const QByteArray damagedFile = QByteArray(written).replace(record.toBase64(), damaged.toBase64());
    ASSERT_NE(damagedFile, written);

    for (const bool damage : {true, false}) {
        SCOPED_TRACE(damage ? "damaged" : "as written");
        writeFile(config, damage ? damagedFile : written);
        ScriptedMessageBox box;
        startProgram(program);
        EXPECT_EQ(box.Texts(), damage ? QStringList{Format(S_MSG_LayoutRecordRefused, {QStringLiteral("./Cuewright.ini")})} : QStringList{});
        EXPECT_EQ(frmMain->toolBarArea(frmMain->tlbMain), Qt::BottomToolBarArea);
        ASSERT_GT(frmMain->mruSub1->Count(), 0);
        EXPECT_EQ(frmMain->mruSub1->Files().value(0), recent);
        if (damage) {
            // A workspace sent to the user, with the same record.
            const QString workspace = writeFile(work.filePath(QStringLiteral("sent.wsp")), damagedFile);
            ScriptedMessageBox again;
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, workspace)});
            frmMain->aOpenWorkspace->trigger();
            EXPECT_EQ(user.seen.size(), 1);
            EXPECT_EQ(again.Texts(), QStringList{Format(S_MSG_LayoutRecordRefused, {workspace})});
        }
        MainSubtitles->SetModified(false);
        DestroyProgramWindows();
    }
}

TEST(ConfigurationBadInput, OnlyTheAspellLoaderLoadsALibrary)
{
    const QString sources = QStringLiteral(CW_TEST_DATA_DIR "/../../src");
    static const QRegularExpression loads(QStringLiteral("\\b(dlopen|QLibrary|QPluginLoader|dlmopen)\\b"));
    QStringList loaders;
    for (QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = it.next();
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (loads.match(QString::fromUtf8(f.readAll())).hasMatch())
            loaders << QDir(sources).relativeFilePath(name);
    }
    EXPECT_EQ(loaders, QStringList{QStringLiteral("VokwareComponents/AspellHeadersDyn.cpp")});
}

} // namespace
