// A configuration file full of wrong types, out-of-range numbers, broken sections and megabytes of junk
// loads into the real windows without a crash, leaving defaults; nothing in it can make the program load
// a library other than through the Aspell path setting.
#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include "DelphiFormat.h"
#include "EditorFormUnit.h"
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
#include "TranslatorFormUnit.h"
#include "VokOSDMenuPages.h"
#include "VokTBXINISave.h"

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


// Where the editor's three panels and the main toolbar stand.
struct panelPlaces {
    QRect editor, preview, functions;
    Qt::ToolBarArea mainBar = Qt::NoToolBarArea;
    static panelPlaces now()
    {
        frmEditor->layout()->activate();
        return {frmEditor->panelTBSubEditor->geometry(), frmEditor->panelTBSubPreview->geometry(),
                frmEditor->panelFunctions->geometry(), frmMain->toolBarArea(frmMain->tlbMain)};
    }
    bool operator==(const panelPlaces &) const = default;
};

void PrintTo(const panelPlaces &P, std::ostream *Os)
{
    const auto rect = [](const QRect &R) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
    };
    *Os << "editor " << rect(P.editor) << " preview " << rect(P.preview) << " functions " << rect(P.functions)
        << " main bar " << int(P.mainBar);
}

// A configuration the program wrote, with its main window's toolbar record damaged in one count (Qt would
// read on for many seconds): the record is refused and said once, naming the file in full, and the rest
// of the file loads (the recent files); the bars and panels of every window stand as after a start without
// a configuration: the main toolbar at the top where the file had it at the bottom, the editor's three
// panels (editor and preview side by side, the functions below them) as they start. That layout, not a
// damaged one, is what the program writes at its end: the next start takes it without a word. The record
// as written restores. A workspace file with the damaged record is refused the same way, and the bars
// and panels stand as they did before it was opened.
TEST(ConfigurationBadInput, ADamagedToolbarRecordIsRefusedAndTheWindowStandsAsItDid)
{
    QTemporaryDir program, work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    const QString config = program.filePath(QStringLiteral("Cuewright.ini"));
    const QString recent = writeFile(work.filePath(QStringLiteral("recent.srt")), "1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
    QString firstBar;
    panelPlaces fresh;
    {
        ScriptedMessageBox quiet;
        StartProgramIn(program);
        ASSERT_TRUE(quiet.Texts().isEmpty()) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        fresh = panelPlaces::now();
        ASSERT_EQ(fresh.mainBar, Qt::TopToolBarArea);
        ASSERT_EQ(fresh.editor.top(), fresh.preview.top());
        ASSERT_GT(fresh.functions.top(), fresh.editor.top());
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
        StartProgramIn(program);
        // The file named in full, as the program folder stands on the disk.
        EXPECT_EQ(box.Texts(), damage ? QStringList{Format(S_MSG_LayoutRecordRefused, {QFileInfo(config).canonicalFilePath()})}
                                      : QStringList{});
        ASSERT_GT(frmMain->mruSub1->Count(), 0);
        EXPECT_EQ(frmMain->mruSub1->Files().value(0), recent);
        if (!damage) {
            EXPECT_EQ(frmMain->toolBarArea(frmMain->tlbMain), Qt::BottomToolBarArea);
            MainSubtitles->SetModified(false);
            DestroyProgramWindows();
            continue;
        }
        EXPECT_EQ(panelPlaces::now(), fresh);

        // A workspace sent to the user, with the same record, opened from the menu while the main toolbar
        // stands at the left: refused, and the toolbar stays there.
        frmMain->removeToolBar(frmMain->tlbMain);
        frmMain->addToolBar(Qt::LeftToolBarArea, frmMain->tlbMain);
        frmMain->tlbMain->show();
        const panelPlaces before = panelPlaces::now();
        const QString workspace = writeFile(work.filePath(QStringLiteral("sent.wsp")), damagedFile);
        {
            ScriptedMessageBox again;
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, workspace)});
            frmMain->aOpenWorkspace->trigger();
            EXPECT_EQ(user.seen.size(), 1);
            EXPECT_EQ(again.Texts(), QStringList{Format(S_MSG_LayoutRecordRefused, {workspace})});
        }
        EXPECT_EQ(panelPlaces::now(), before);
        frmMain->removeToolBar(frmMain->tlbMain);
        frmMain->addToolBar(Qt::TopToolBarArea, frmMain->tlbMain);
        frmMain->tlbMain->show();

        // The end writes the layout that stands; the next start takes it without a word.
        MainSubtitles->SetModified(false);
        ASSERT_TRUE(frmMain->FormCloseQuery());
        DestroyProgramWindows();
        {
            ScriptedMessageBox next;
            StartProgramIn(program);
            EXPECT_EQ(next.Texts(), QStringList{});
            EXPECT_EQ(panelPlaces::now(), fresh);
            MainSubtitles->SetModified(false);
            DestroyProgramWindows();
        }
        writeFile(config, damagedFile);
    }
}

// A workspace whose translator window's record has one floating toolbar's packed place damaged from
// 00000000 00000000 to ffffffff fffffffd (Qt would build a bar of 32,767 x 65,535 pixels, 8.6 GB to
// paint), opened from the menu as a user opens one: refused with the file named, no bar of the translator
// floats and none of the program floats larger than the screens, and the other windows' layouts in the
// file are not taken either.
// The same workspace as written opens without a word and moves the main toolbar where it stood. Dropped,
// the refused workspace's warning comes when the batch of dropped files is done.
TEST(ConfigurationBadInput, AWorkspaceWithAFloatingBarLargerThanTheScreensIsRefused)
{
    QTemporaryDir program, work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    ScriptedMessageBox quiet;
    StartProgramIn(program);
    ASSERT_TRUE(quiet.Texts().isEmpty()) << quiet.Texts().join(QLatin1Char('\n')).toStdString();

    // The workspace saved with the main toolbar at the bottom, then the toolbar put back at the top.
    const QString workspace = work.filePath(QStringLiteral("mine.wsp"));
    frmMain->removeToolBar(frmMain->tlbMain);
    frmMain->addToolBar(Qt::BottomToolBarArea, frmMain->tlbMain);
    frmMain->tlbMain->show();
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, workspace)});
        frmMain->aSaveWorkspace->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    frmMain->removeToolBar(frmMain->tlbMain);
    frmMain->addToolBar(Qt::TopToolBarArea, frmMain->tlbMain);
    frmMain->tlbMain->show();
    const QByteArray written = bytesOf(workspace);
    TMemIniFile ini(workspace);
    const QByteArray record =
        QByteArray::fromBase64(ini.ReadString(QStringLiteral("TBTranslatorWindow"), QStringLiteral("State"), QString()).toLatin1());
    ASSERT_FALSE(record.isEmpty()) << written.constData();

    // The translator's first docked bar in its record: name, flags (1 byte), offset and size (4 each),
    // then its packed place, 00000000 00000000 while it is docked.
    qsizetype place = -1;
    for (const QToolBar *bar : frmTranslator->findChildren<QToolBar *>()) {
        const qsizetype at = bar->objectName().isEmpty() ? -1 : nameOffset(record, bar->objectName());
        if (at > 0 && (place < 0 || at < place))
            place = at + 2 * bar->objectName().size() + 9;
    }
    ASSERT_GT(place, 0);
    ASSERT_EQ(record.mid(place, 8), QByteArray(8, '\0'));
    QByteArray damaged = record;
    damaged.replace(place, 8, QByteArray::fromHex("fffffffffffffffd"));
    const QString sent = writeFile(work.filePath(QStringLiteral("sent.wsp")),
                                   QByteArray(written).replace(record.toBase64(), damaged.toBase64()));

    const QSize room = ScreensRoom();
    for (const QString &file : {sent, workspace}) {
        SCOPED_TRACE(file.toStdString());
        ScriptedMessageBox box;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, file)});
        frmMain->aOpenWorkspace->trigger();
        EXPECT_EQ(user.seen.size(), 1);
        QApplication::processEvents();
        for (const QWidget *widget : QApplication::allWidgets()) {
            const auto *bar = qobject_cast<const QToolBar *>(widget);
            if (!bar)
                continue;
            // A floating bar is a window of its own, still a child of the translator's window.
            bool translators = false;
            for (const QWidget *p = bar->parentWidget(); p && !translators; p = p->parentWidget())
                translators = p == frmTranslator;
            EXPECT_FALSE(bar->isFloating() && translators) << bar->objectName().toStdString();
            if (bar->isFloating()) {
                EXPECT_TRUE(bar->width() <= room.width() && bar->height() <= room.height()) << bar->objectName().toStdString();
            }
        }
        if (file == sent) {
            EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_LayoutRecordRefused, {sent})});
            EXPECT_EQ(frmMain->toolBarArea(frmMain->tlbMain), Qt::TopToolBarArea);
        } else {
            EXPECT_EQ(box.Texts(), QStringList{});
            EXPECT_EQ(frmMain->toolBarArea(frmMain->tlbMain), Qt::BottomToolBarArea);
        }
    }
    // Dropped on the window or named on the command line (a batch, with message boxes off while it
    // runs): the workspace opens, and the warning is told once the batch is done.
    {
        ScriptedMessageBox box;
        QStringList files{sent};
        AutoOpenFiles(files);
        EXPECT_TRUE(files.isEmpty());
        EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_LayoutRecordRefused, {sent})});
        EXPECT_TRUE(frmInput->LayoutRefusalsHeld.isEmpty());
    }
    MainSubtitles->SetModified(false);
    DestroyProgramWindows();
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
