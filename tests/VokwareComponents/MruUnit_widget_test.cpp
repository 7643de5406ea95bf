// Recently used files: order, length limits, the INI section and the menu entries.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MemIniFile.h"
#include "MruUnit.h"

namespace {

QStringList ownCaptions(const QMenu &Menu)
{
    QStringList captions;
    for (QAction *a : Menu.actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

TEST(MostRecentFiles, AddFileMovesToTopAndCutsToMaxFiles)
{
    TMostRecentFiles mru;
    mru.SetMaxFiles(4);
    for (const char *name : {"/a", "/b", "/c", "/d"})
        mru.AddFile(QString::fromLatin1(name));
    EXPECT_EQ(mru.Files(), (QStringList{"/d", "/c", "/b", "/a"}));
    mru.AddFile(QStringLiteral("/B")); // letter case does not make another entry
    EXPECT_EQ(mru.Files(), (QStringList{"/B", "/d", "/c", "/a"}));
    mru.AddFile(QStringLiteral("/e"));
    EXPECT_EQ(mru.Files(), (QStringList{"/e", "/B", "/d", "/c"}));

    const struct {
        unsigned Set;
        unsigned Got;
    } limits[] = {{0, 1}, {25, 20}, {7, 7}};
    for (const auto &l : limits) {
        mru.SetMaxFiles(l.Set);
        EXPECT_EQ(mru.MaxFiles(), l.Got);
    }
}

TEST(MostRecentFiles, IniSectionStopsAtTheFirstEmptyKeyAndSkipsMissingFiles)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("present.srt"));
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    TMemIniFile ini(dir.filePath(QStringLiteral("c.ini")));
    ini.WriteString(QStringLiteral("MRU List mruSub1"), QStringLiteral("1"), dir.filePath(QStringLiteral("gone.srt")));
    ini.WriteString(QStringLiteral("MRU List mruSub1"), QStringLiteral("2"), present);
    ini.WriteString(QStringLiteral("MRU List mruSub1"), QStringLiteral("3"), QString());
    ini.WriteString(QStringLiteral("MRU List mruSub1"), QStringLiteral("4"), present + QStringLiteral("x"));

    TMostRecentFiles mru;
    mru.setObjectName(QStringLiteral("mruSub1"));
    mru.LoadFromIni(ini, true);
    EXPECT_EQ(mru.Files(), QStringList{present});
    mru.LoadFromIni(ini, false);
    EXPECT_EQ(mru.Count(), 2);

    TMemIniFile out(dir.filePath(QStringLiteral("d.ini")));
    mru.SaveToIni(out);
    EXPECT_EQ(out.ReadString(QStringLiteral("MRU List mruSub1"), QStringLiteral("2"), QStringLiteral("?")), present);
    EXPECT_TRUE(out.ValueExists(QStringLiteral("MRU List mruSub1"), QStringLiteral("4")));
    EXPECT_EQ(out.ReadString(QStringLiteral("MRU List mruSub1"), QStringLiteral("4"), QStringLiteral("?")), QString());
}

TEST(MostRecentFiles, MenuEntriesOfBothPairsAndTheirClicks)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.srt"));
    const QString b = dir.filePath(QStringLiteral("b.srt"));
    for (const QString &name : {a, b}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QMenu first;
    first.addAction(QStringLiteral("Open..."));
    QMenu second;
    TMostRecentFiles mru;
    mru.SetMenuPosition(1);
    mru.SetOwnerMenuItem(&first);
    mru.SetOwnerMenuItem2(&second);
    mru.AddFile(a);
    mru.AddFile(b);
    EXPECT_EQ(ownCaptions(first), (QStringList{"Open...", "-", "&1.  b.srt", "&2.  a.srt"}));
    EXPECT_EQ(ownCaptions(second), (QStringList{"&1  b.srt", "&2  a.srt"}));
    mru.SetShowFullPath(true);
    EXPECT_EQ(first.actions().at(2)->text(), QStringLiteral("&1.  ") + b);

    QStringList clicked;
    mru.OnMenuClick = [&](QObject *, const QString &name) { clicked << QStringLiteral("1:") + name; };
    mru.OnMenu2Click = [&](QObject *, const QString &name) { clicked << QStringLiteral("2:") + name; };
    QStringList missing;
    mru.OnFileNotExist = [&](QObject *, const QString &name) { missing << name; };

    second.actions().at(1)->trigger(); // a.srt moves to the top
    EXPECT_EQ(clicked, QStringList{QStringLiteral("2:") + a});
    EXPECT_EQ(mru.GetFileName(0), a);

    QFile::remove(b);
    first.actions().at(3)->trigger(); // b.srt, now second, no longer exists
    EXPECT_EQ(missing, QStringList{b});
    EXPECT_EQ(mru.Files(), QStringList{a});
    EXPECT_EQ(clicked.size(), 1);
}

} // namespace
