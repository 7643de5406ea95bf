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

TEST(ConfigurationBadInput, JunkLoadsToDefaults)
{
    CreateFreshProgramWindows();
    ASSERT_TRUE(frmMain && frmInput);
    TVokOSDMenuPage *general = frmInput->Config->RootItem()->Items().Add();
    general->Name = QStringLiteral("General");
    TVokOSDMenuPage *port = general->Items().Add();
    port->Name = QStringLiteral("WLPort");
    port->Config()->CfgType = ctInt;
    port->Config()->IntDefault = 8765;
    port->Config()->Max = 65535;

    QByteArray bytes = "[CW_Config.General]\nWLPort=lots\nWLPort=99999999999999999999\n"
                       "[TBMainWindow]\nState=AAAAAAAAAAAAAAAA\n"
                       "[TBMainWindowtlbMain]\nVisible=maybe\nDockedTo=Nowhere\nDockRow=-5\nDockPos=x\n"
                       "[MRU List mruSub1]\n1=/no/such/file.srt\n2=\x01\x02\xff\n"
                       "[MRU List mruSub1]\n1=/dup.srt\n";
    const QByteArray junk = junkBytes(10 * 1024 * 1024, 24);
    bytes += junk;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    frmInput->LoadConfiguration(file);
    EXPECT_EQ(port->Config()->IntValue, 8765);
    EXPECT_EQ(frmMain->toolBarArea(frmMain->tlbMain), Qt::TopToolBarArea);
    EXPECT_EQ(frmMain->mruSub1->Count(), 0);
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
