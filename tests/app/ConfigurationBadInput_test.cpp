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

#include "InputFormUnit.h"
#include "JunkBytes.h"
#include "MainUnit.h"
#include "ProgramWindows.h"
#include "MruUnit.h"
#include "VokOSDMenuPages.h"

namespace {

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
