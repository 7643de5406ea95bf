// Recently used files: order, length limits, the INI section and the menu entries.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "GlobalUnit.h"
#include "MemIniFile.h"
#include "MruUnit.h"
#include "ScriptedMessageBox.h"
#include "VokOSDMenuPages.h"

namespace {

// Flattens a menu into one list of strings, so that a single comparison covers the order, the
// captions and the places of the separators, which show as "-". Submenus are not entered.
QStringList ownCaptions(const QMenu &Menu)
{
    QStringList captions;
    for (QAction *a : Menu.actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

// Four names fill the list to its limit, newest first. Adding a name that is already there moves
// it up instead of entering it twice.
TEST(MostRecentFiles, AddFileMovesToTopAndCutsToMaxFiles)
{
    TMostRecentFiles mru;
    mru.SetMaxFiles(4);
    for (const char *name : {"/a", "/b", "/c", "/d"})
        mru.AddFile(QString::fromLatin1(name));
    EXPECT_EQ(mru.Files(), (QStringList{"/d", "/c", "/b", "/a"}));
    mru.AddFile(QStringLiteral("/b")); // from position 3 to the top, the others keep their order
    EXPECT_EQ(mru.Files(), (QStringList{"/b", "/d", "/c", "/a"}));
    // The comparison is case-sensitive, so "/B" is a fifth file beside "/b". The list is cut from
    // the end to four, and "/a" drops out.
    mru.AddFile(QStringLiteral("/B")); // another file on Linux
    EXPECT_EQ(mru.Files(), (QStringList{"/B", "/b", "/d", "/c"}));
    mru.AddFile(QStringLiteral("/B"));
    EXPECT_EQ(mru.Files(), (QStringList{"/B", "/b", "/d", "/c"}));

    // SetMaxFiles pulls its argument into range instead of refusing it: 0 becomes 1, 25 becomes
    // 20, and 7 stays as it is.
    const struct {
        unsigned Set;
        unsigned Got;
    } limits[] = {{0, 1}, {25, 20}, {7, 7}};
    for (const auto &l : limits) {
        mru.SetMaxFiles(l.Set);
        EXPECT_EQ(mru.MaxFiles(), l.Got);
    }
}

// The section name is "MRU List " plus the object name, and its keys count up from 1. Loading goes
// through them in order, with or without the check that the files exist.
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
    // This key lies behind the empty key 3. Its file does not exist either, so only the load
    // without the check, further down, shows that reading stopped at key 3.
    ini.WriteString(QStringLiteral("MRU List mruSub1"), QStringLiteral("4"), present + QStringLiteral("x"));

    TMostRecentFiles mru;
    mru.setObjectName(QStringLiteral("mruSub1"));
    mru.LoadFromIni(ini, true);
    EXPECT_EQ(mru.Files(), QStringList{present});
    // Without the check gone.srt stays, ahead of present.srt. A count of 2 means that key 4 was
    // not reached; reading past the empty key would give 3.
    mru.LoadFromIni(ini, false);
    EXPECT_EQ(mru.Count(), 2);

    TMemIniFile out(dir.filePath(QStringLiteral("d.ini")));
    mru.SaveToIni(out);
    EXPECT_EQ(out.ReadString(QStringLiteral("MRU List mruSub1"), QStringLiteral("2"), QStringLiteral("?")), present);
    // The list holds two files, yet key 4 is written, with an empty value. The default "?" tells
    // an empty value from a missing key.
    EXPECT_TRUE(out.ValueExists(QStringLiteral("MRU List mruSub1"), QStringLiteral("4")));
    EXPECT_EQ(out.ReadString(QStringLiteral("MRU List mruSub1"), QStringLiteral("4"), QStringLiteral("?")), QString());
}

// Each of the two owner menus has its own caption form ("&1.  " and "&1  ") and its own click
// handler, but both show the same list.
TEST(MostRecentFiles, MenuEntriesOfBothPairsAndTheirClicks)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.srt"));
    const QString b = dir.filePath(QStringLiteral("b.srt"));
    // The files have to exist on disk, because a click looks for its file before it reports the
    // name.
    for (const QString &name : {a, b}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QMenu first;
    first.addAction(QStringLiteral("Open..."));
    QMenu second;
    TMostRecentFiles mru;
    // Position 1 puts the entries behind "Open...", with a separator between them. So in this menu
    // the first file is action 2, while in the empty second menu it is action 0.
    mru.SetMenuPosition(1);
    mru.SetOwnerMenuItem(&first);
    mru.SetOwnerMenuItem2(&second);
    mru.AddFile(a);
    mru.AddFile(b);
    EXPECT_EQ(ownCaptions(first), (QStringList{"Open...", "-", "&1.  b.srt", "&2.  a.srt"}));
    EXPECT_EQ(ownCaptions(second), (QStringList{"&1  b.srt", "&2  a.srt"}));
    // The captions change at once, without another AddFile.
    mru.SetShowFullPath(true);
    EXPECT_EQ(first.actions().at(2)->text(), QStringLiteral("&1.  ") + b);

    QStringList clicked;
    // The prefixes "1:" and "2:" record which of the two handlers ran.
    mru.OnMenuClick = [&](QObject *, const QString &name) { clicked << QStringLiteral("1:") + name; };
    mru.OnMenu2Click = [&](QObject *, const QString &name) { clicked << QStringLiteral("2:") + name; };
    QStringList missing;
    mru.OnFileNotExist = [&](QObject *, const QString &name) { missing << name; };

    second.actions().at(1)->trigger(); // a.srt moves to the top
    EXPECT_EQ(clicked, QStringList{QStringLiteral("2:") + a});
    EXPECT_EQ(mru.GetFileName(0), a);

    QFile::remove(b);
    // After the last click the order is a, b, so action 3 is b.srt: "Open...", separator, a.srt,
    // b.srt. A missing file goes to OnFileNotExist, leaves the list and does not reach the click
    // handler, so clicked still has one entry.
    first.actions().at(3)->trigger(); // b.srt, now second, no longer exists
    EXPECT_EQ(missing, QStringList{b});
    EXPECT_EQ(mru.Files(), QStringList{a});
    EXPECT_EQ(clicked.size(), 1);
}

TEST(MostRecentFiles, ToolbarSubmenusAndTheirEmptyLinks)
{
    QTemporaryDir dir;
    // A single "&" in a menu caption marks the shortcut letter, so the entry has to show this name
    // with "&&". The name passed to the click handler keeps its single "&".
    const QString a = dir.filePath(QStringLiteral("a&b.srt"));
    QFile(a).open(QIODevice::WriteOnly);
    QMenu toolbar1, toolbar2, empty1;
    // The pointer is kept to show later that the link menu still holds this very action after its
    // items were shown elsewhere.
    QAction *openAction = empty1.addAction(QStringLiteral("Open..."));
    TMostRecentFiles mru;
    mru.SetTBOwnerMenuItem(&toolbar1);
    mru.SetTBOwnerMenuItem2(&toolbar2);
    mru.SetTBEmptyLink(&empty1);
    // Empty: the first submenu shows its link's items, the second has none and is disabled.
    EXPECT_EQ(ownCaptions(toolbar1), QStringList{QStringLiteral("Open...")});
    EXPECT_TRUE(toolbar1.isEnabled());
    EXPECT_TRUE(ownCaptions(toolbar2).isEmpty());
    EXPECT_FALSE(toolbar2.isEnabled());

    mru.AddFile(a);
    // AddFile takes a file that does not exist; its absence comes up only when the entry is
    // clicked.
    mru.AddFile(QStringLiteral("/gone/x.srt"));
    EXPECT_EQ(ownCaptions(toolbar1), (QStringList{"&1.  x.srt", "&2.  a&&b.srt"}));
    EXPECT_EQ(ownCaptions(toolbar2), (QStringList{"&1  x.srt", "&2  a&&b.srt"}));
    EXPECT_TRUE(toolbar2.isEnabled());
    EXPECT_EQ(empty1.actions(), QList<QAction *>{openAction}) << "the link keeps its items";

    QStringList clicked;
    mru.OnMenu2Click = [&](QObject *, const QString &name) { clicked << name; };
    toolbar2.actions().at(1)->trigger();
    EXPECT_EQ(clicked, QStringList{a});
    EXPECT_EQ(mru.GetFileName(0), a);

    // Without OnFileNotExist the message box reports the missing file (answered by the script).
    mru.OnMenuClick = [&](QObject *, const QString &name) { clicked << name; };
    ScriptedMessageBox box({IDOK});
    // The click before this one moved a&b.srt to the top, so action 1 is now the missing
    // /gone/x.srt.
    toolbar1.actions().at(1)->trigger();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.first().Kind, MK_Information);
    EXPECT_EQ(box.calls.first().Text.toStdString(), "The file ...\n\"/gone/x.srt\"\nno longer exists.");
    EXPECT_EQ(mru.Files(), QStringList{a});
    // Emptying the list brings the link's items back into the first submenu.
    mru.Clear();
    EXPECT_EQ(ownCaptions(toolbar1), QStringList{QStringLiteral("Open...")});
}

TEST(MostRecentFiles, OnScreenPagesMirrorTheList)
{
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *recent = root.RootItem()->Items().Add();
    TVokPictureContainer picture;
    recent->MenuPicture = &picture;
    recent->Items().Add(); // whatever was there goes
    TMostRecentFiles mru;
    // Attaching the page rebuilds its children from the list at once. The list is still empty, so
    // the page added above disappears.
    mru.SetOwnerMenuPage(recent);
    EXPECT_EQ(recent->SubItemCount(), 0);
    mru.AddFile(QStringLiteral("/films/one.avi"));
    mru.AddFile(QStringLiteral("/films/two.mkv"));
    ASSERT_EQ(recent->SubItemCount(), 2);
    // Pages follow the list, newest first. Each takes over its parent's picture and carries its
    // list index in Tag, which leads back to the file name through GetFileName.
    for (int k = 0; k < 2; ++k) {
        TVokOSDMenuPage *p = recent->Items()[k];
        EXPECT_TRUE(p->ReadOnly);
        EXPECT_EQ(p->MenuPicture, &picture);
        EXPECT_EQ(p->Config()->Tag, k);
        EXPECT_EQ(mru.GetFileName(p->Config()->Tag), k == 0 ? QStringLiteral("/films/two.mkv") : QStringLiteral("/films/one.avi"));
    }
    EXPECT_EQ(recent->Items()[0]->DisplayName, QStringLiteral("1  two.mkv"));
    // This switch and the numbering below both rewrite the existing pages: "2  one.avi" becomes "2
    // /films/one.avi", then "/films/one.avi".
    mru.SetShowOSDFullPath(true);
    EXPECT_EQ(recent->Items()[1]->DisplayName, QStringLiteral("2  /films/one.avi"));
    mru.SetNumberItems(false);
    EXPECT_EQ(recent->Items()[1]->DisplayName, QStringLiteral("/films/one.avi"));
    // The selection of an open menu stays within the rebuilt pages.
    recent->SetItemIndex(1);
    // Page 1 is selected and is the one cut off, so the selection has to fall back to page 0.
    mru.SetMaxFiles(1);
    EXPECT_EQ(recent->SubItemCount(), 1);
    EXPECT_EQ(recent->ItemIndex(), 0);
    mru.Clear();
    EXPECT_EQ(recent->SubItemCount(), 0);
}

TEST(MostRecentFiles, ListsMenusAndPagesComeBackFromTheConfigurationFile)
{
    QTemporaryDir dir;
    QStringList files;
    // Five files meet a list that keeps four when no limit is set, so a.srt falls out.
    for (const char *name : {"a.srt", "b.srt", "c.srt", "d.srt", "e.srt"}) {
        files << dir.filePath(QString::fromLatin1(name));
        QFile(files.last()).open(QIODevice::WriteOnly);
    }
    const QString config = dir.filePath(QStringLiteral("Cuewright.ini"));
    {
        TMostRecentFiles mru;
        mru.setObjectName(QStringLiteral("mruSub1"));
        for (const QString &f : files)
            mru.AddFile(f);
        // The list was e, d, c, b; adding c again makes it c, e, d, b, the order expected in the
        // file and after loading.
        mru.AddFile(files.at(2));
        TMemIniFile ini(config);
        mru.SaveToIni(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comparison is byte for byte: no spaces around "=", and a blank line after the section.
    EXPECT_EQ(f.readAll(), ("[MRU List mruSub1]\n1=" + files.at(2) + "\n2=" + files.at(4) + "\n3=" + files.at(3)
                            + "\n4=" + files.at(1) + "\n\n").toUtf8());

    TVokOSDMenuRoot root;
    TVokOSDMenuPage *page = root.RootItem()->Items().Add();
    QMenu menu, toolbar;
    TMostRecentFiles back;
    back.setObjectName(QStringLiteral("mruSub1"));
    back.SetOwnerMenuItem(&menu);
    back.SetTBOwnerMenuItem(&toolbar);
    back.SetOwnerMenuPage(page);
    // Menu, toolbar and page are attached beforehand, so this one load has to fill all three.
    back.LoadFromIni(TMemIniFile(config), true);
    EXPECT_EQ(back.Files(), (QStringList{files.at(2), files.at(4), files.at(3), files.at(1)}));
    EXPECT_EQ(ownCaptions(menu).size(), 4);
    // value() gives an empty string when the index is out of range, so a list that is too short
    // fails the comparison instead of stopping the program.
    EXPECT_EQ(ownCaptions(toolbar).value(3), QStringLiteral("&4.  b.srt"));
    EXPECT_EQ(page->Items()[0]->DisplayName, QStringLiteral("1  c.srt"));
}

TEST(MostRecentFiles, ListWithAFileOfItsOwn)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("recent.ini"));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The section [Other] belongs to somebody else and has to survive when the list is written
        // back.
        f.write("[Other]\nkey=kept\n\n[MRU List films]\n1=/x/a.avi\n2=/x/b.avi\n");
    }
    {
        TMostRecentFiles mru;
        // The name has to be set before SetIniFile, which reads at once and finds its section by
        // it.
        mru.setObjectName(QStringLiteral("films"));
        mru.SetIniFile(own); // read at once, files not checked
        EXPECT_EQ(mru.Files(), (QStringList{QStringLiteral("/x/a.avi"), QStringLiteral("/x/b.avi")}));
        mru.AddFile(QStringLiteral("/x/c.avi"));
    } // written back when it goes
    TMemIniFile ini(own);
    EXPECT_EQ(ini.ReadString(QStringLiteral("MRU List films"), QStringLiteral("1"), QString()), QStringLiteral("/x/c.avi"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("key"), QString()), QStringLiteral("kept"));

    // A bare name lies in the program folder; no name means the configuration file there.
    const QString oldFolder = ProgramFolder;
    // QTemporaryDir::path() ends without a slash, so one is added here.
    ProgramFolder = dir.path() + QLatin1Char('/');
    {
        // The lists go while the folder is still the test's: they write themselves back when they go.
        TMostRecentFiles bare;
        bare.SetIniFile(QStringLiteral("lists.ini"));
        EXPECT_EQ(bare.OwnIniFileName(), dir.filePath(QStringLiteral("lists.ini")));
        TMostRecentFiles none;
        EXPECT_EQ(none.OwnIniFileName(), dir.filePath(QStringLiteral("Cuewright.ini")));
    }
    // ProgramFolder is global; without this the tests that follow would look into a deleted
    // folder.
    ProgramFolder = oldFolder;

    // A file that exists but cannot be read is not replaced by the list alone.
    QFile::setPermissions(own, QFileDevice::Permissions());
    if (!QFile(own).open(QIODevice::ReadOnly)) { // root reads every file
        TMostRecentFiles locked;
        locked.setObjectName(QStringLiteral("films"));
        locked.SetIniFile(own);
        EXPECT_FALSE(locked.SaveToOwnIni());
    }
    // Access comes back only after the locked list is gone, so its write-back on destruction meets
    // the unreadable file too.
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
