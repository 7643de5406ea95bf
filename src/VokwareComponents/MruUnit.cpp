/*
 * Keeps a list of recently used names, newest first, and mirrors it into four optional menus and
 * one on-screen menu page. Nearly every change to the list or its display settings ends in
 * RebuildMenus, which trims the list and builds the entries anew. An entry knows its name only by
 * its index in FFiles, so a changed list must be followed by a rebuild before the next click. A
 * click leads through MenuItemClick to the handler of the entry's pair. The ini section is named
 * after objectName, which therefore has to be set before loading or saving.
 */
#include "MruUnit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "DelphiFormat.h"
#include "ProgramGlobals.h"
#include "JclFileUtilsWide.h"
#include "MemIniFile.h"
#include "NamedLookup.h"
#include "ProgramTexts.h"
#include "VokOSDMenuPages.h"

namespace {

// Dynamic properties of each entry: the tag marks it as the component's own, the pair (1 or 2)
// selects the click handler, and the index is its place in FFiles, -1 for a separator.
const char *const tagProperty = "cwTag";
const char *const pairProperty = "cwMruPair";
const char *const indexProperty = "cwMruIndex";

// Any action of a menu may be asked: only the component's own carry the tag.
bool isOwnEntry(const QAction *Action)
{
    return Action->property(tagProperty).toInt() == TMostRecentFiles::MruTag;
}

// Takes the component's own entries out of a menu. They are deleted later: the entry whose click is
// running may be among them.
void removeOwnEntries(QMenu *Menu)
{
    // actions() returns a copy of the list, so removing from the menu does not disturb the loop.
    for (QAction *action : Menu->actions()) {
        if (isOwnEntry(action)) {
            Menu->removeAction(action);
            action->deleteLater();
        }
    }
}

} // namespace

TMostRecentFiles::TMostRecentFiles(QObject *Owner) : QObject(Owner) {}

TMostRecentFiles::~TMostRecentFiles()
{
    // Without an ini name of its own the list is not saved here; OwnIniFileName would otherwise
    // fall back to ConfigFileName.
    if (!FIniFile.isEmpty())
        SaveToOwnIni();
}

// A known name moves to the front instead of appearing twice. With room for 3, adding B to A, B, C
// gives B, A, C; adding D then gives D, B, A, and C drops out.
void TMostRecentFiles::AddFile(const QString &FileName)
{
    if (!FFiles.isEmpty() && FFiles.first() == FileName)
        return;
    FFiles.removeAll(FileName);
    FFiles.prepend(FileName);
    while (FFiles.size() > qsizetype(FMaxFiles))
        FFiles.removeLast();
    RebuildMenus();
}

bool TMostRecentFiles::EntryExists(const QString &Name) const
{
    return WideFileExists(Name) || (FFolderEntries && QFileInfo(Name).isDir());
}

QString TMostRecentFiles::GetFileName(int Index) const
{
    // An index outside the list gives an empty string.
    return FFiles.value(Index);
}

void TMostRecentFiles::Clear()
{
    FFiles.clear();
    RebuildMenus();
}

void TMostRecentFiles::LoadFromIni(const TMemIniFile &Ini, bool CheckExists)
{
    FFiles.clear();
    const QString section = QStringLiteral("MRU List ") + objectName();
    for (unsigned n = 1; n <= FMaxFiles; ++n) {
        const QString name = Ini.ReadString(section, QString::number(n), QString());
        // The first empty key ends the list, while a name skipped by the check below leaves no
        // gap: with "2" missing on disk, "1" and "3" become indices 0 and 1.
        if (name.isEmpty())
            break;
        if (CheckExists && !EntryExists(name))
            continue;
        FFiles.append(name);
    }
    RebuildMenus();
}

void TMostRecentFiles::SaveToIni(TMemIniFile &Ini) const
{
    const QString section = QStringLiteral("MRU List ") + objectName();
    // Every number up to FMaxFiles is written, with empty text past the list's end, so names of a
    // longer list saved earlier do not come back. With 2 files and a limit of 4, keys 3 and 4 are
    // emptied.
    for (unsigned n = 1; n <= FMaxFiles; ++n)
        Ini.WriteString(section, QString::number(n), FFiles.value(int(n) - 1));
}

QString TMostRecentFiles::OwnIniFileName() const
{
    const QString name = FIniFile.isEmpty() ? ConfigFileName : FIniFile;
    // A name with a slash is used as given; a bare one is placed in ProgramFolder.
    if (FIniFile.contains(QLatin1Char('/')))
        return FIniFile;
    return QDir::cleanPath(QDir(ProgramFolder).filePath(name));
}

void TMostRecentFiles::LoadFromOwnIni()
{
    const QString file = OwnIniFileName();
    // Without a file the present list stays; LoadFromIni would clear it.
    if (!QFileInfo::exists(file))
        return;
    TMemIniFile ini(file);
    // Names are not checked here, so one that has gone missing stays listed until it is clicked.
    LoadFromIni(ini, false);
}

bool TMostRecentFiles::SaveToOwnIni() const
{
    TMemIniFile ini(OwnIniFileName());
    if (!ini.ErrorString().isEmpty())
        return false; // a file that could not be read is not replaced by this list alone
    SaveToIni(ini);
    return ini.UpdateFile();
}

void TMostRecentFiles::SetIniFile(const QString &Value)
{
    // Loading follows at once and reads no more than FMaxFiles names, so a larger limit has to be
    // set before this.
    FIniFile = Value;
    LoadFromOwnIni();
}

void TMostRecentFiles::SetMaxFiles(unsigned Value)
{
    // The limit stays within 1 to 20: 0 becomes 1, 25 becomes 20. When it is lowered, the rebuild
    // drops the oldest names.
    Value = qBound(1u, Value, 20u);
    if (Value == FMaxFiles)
        return;
    FMaxFiles = Value;
    RebuildMenus();
}

void TMostRecentFiles::SetNumberItems(bool Value)
{
    FNumberItems = Value;
    RebuildMenus();
}

void TMostRecentFiles::SetShowFullPath(bool Value)
{
    if (Value == FShowFullPath)
        return;
    FShowFullPath = Value;
    RebuildMenus();
}

void TMostRecentFiles::SetShowOSDFullPath(bool Value)
{
    if (Value == FShowOSDFullPath)
        return;
    FShowOSDFullPath = Value;
    RebuildMenus();
}

void TMostRecentFiles::SetDefaultImage(int Value)
{
    // Existing entries keep their icon; the new index is used from the next rebuild on.
    FDefaultImage = Value;
}

void TMostRecentFiles::SetOwnerMenuItem(QMenu *Menu)
{
    if (FOwner1 == Menu)
        return;
    FOwner1 = Menu;
    RebuildMenus();
}

void TMostRecentFiles::SetOwnerMenuItem2(QMenu *Menu)
{
    if (FOwner2 == Menu)
        return;
    FOwner2 = Menu;
    RebuildMenus();
}

void TMostRecentFiles::SetTBOwnerMenuItem(QMenu *Menu)
{
    if (FTBOwner1 == Menu)
        return;
    FTBOwner1 = Menu;
    RebuildMenus();
}

void TMostRecentFiles::SetTBOwnerMenuItem2(QMenu *Menu)
{
    if (FTBOwner2 == Menu)
        return;
    FTBOwner2 = Menu;
    RebuildMenus();
}

void TMostRecentFiles::SetTBEmptyLink(QMenu *Menu)
{
    FTBEmptyLink1 = Menu;
    RebuildMenus();
}

void TMostRecentFiles::SetTBEmptyLink2(QMenu *Menu)
{
    FTBEmptyLink2 = Menu;
    RebuildMenus();
}

void TMostRecentFiles::SetMenuPosition(int Position)
{
    // Only the lower bound is applied here; the upper one depends on the menu's size and is
    // applied in rebuildClassic.
    FMenuPosition = qMax(0, Position);
    RebuildMenus();
}

void TMostRecentFiles::SetOwnerMenuPage(TVokOSDMenuPage *Page)
{
    if (FOwnerMenuPage == Page)
        return;
    FOwnerMenuPage = Page;
    RebuildMenus();
}

QString TMostRecentFiles::shownName(const QString &FileName, bool FullPath) const
{
    return FullPath ? FileName : WideExtractFileName(FileName);
}

QAction *TMostRecentFiles::newEntry(QMenu *Menu, const QString &Caption, int Pair, int Index, bool Separator)
{
    auto *action = new QAction(Caption, Menu);
    action->setSeparator(Separator);
    action->setProperty(tagProperty, MruTag);
    action->setProperty(pairProperty, Pair);
    action->setProperty(indexProperty, Index);
    action->setStatusTip(QString::number(Pair));
    if (!Separator) {
        // An index outside Images, such as -1, means no icon.
        if (FDefaultImage >= 0 && FDefaultImage < Images.size())
            action->setIcon(Images.at(FDefaultImage));
        action->setToolTip(FFiles.value(Index));
        // With this as context, the connection ends when the component is destroyed, even if the
        // menu and its entry live on.
        connect(action, &QAction::triggered, this, [this, action] { MenuItemClick(action); });
    }
    return action;
}

void TMostRecentFiles::RebuildMenus()
{
    while (FFiles.size() > qsizetype(FMaxFiles))
        FFiles.removeLast();
    rebuildClassic(FOwner1, 1);
    rebuildClassic(FOwner2, 2);
    rebuildToolbar(FTBOwner1, FTBEmptyLink1, 1);
    rebuildToolbar(FTBOwner2, FTBEmptyLink2, 2);
    rebuildPage();
}

void TMostRecentFiles::rebuildClassic(QMenu *Menu, int Pair)
{
    if (!Menu)
        return;
    removeOwnEntries(Menu);
    if (FFiles.isEmpty())
        return;
    // Counted after the own entries are out, so the position refers to the menu's other items
    // alone. Position 5 in a menu of 3 items becomes 3, and value() then gives null, which makes
    // insertAction append.
    int pos = qMin(FMenuPosition, int(Menu->actions().size()));
    const auto insertAt = [&](QAction *Entry) {
        Menu->insertAction(Menu->actions().value(pos, nullptr), Entry);
        ++pos;
    };
    // Separators go in only where none stands already and not at the menu's edges. Open, Exit with
    // position 1 and files a, b becomes Open, separator, a, b, separator, Exit.
    if (pos >= 1 && !Menu->actions().at(pos - 1)->isSeparator())
        insertAt(newEntry(Menu, QString(), Pair, -1, true));
    for (int i = 0; i < FFiles.size(); ++i) {
        // An "&" of the name is shown as it is, not taken as the entry's accelerator.
        QString shown = shownName(FFiles.at(i), FShowFullPath);
        QString caption;
        if (FNumberItems) {
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            caption = Format(Pair == 1 ? QStringLiteral("&%d.  %s") : QStringLiteral("&%d  %s"), {i + 1, shown});
        } else {
            caption = shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        }
        insertAt(newEntry(Menu, caption, Pair, i, false));
    }
    const QList<QAction *> after = Menu->actions();
    if (pos < after.size() && !after.at(pos)->isSeparator())
        insertAt(newEntry(Menu, QString(), Pair, -1, true));
}

void TMostRecentFiles::rebuildToolbar(QMenu *Menu, QMenu *EmptyLink, int Pair)
{
    if (!Menu)
        return;
    // Emptied and unlinked: the component's entries go, the empty link's items are only taken out.
    for (QAction *action : Menu->actions()) {
        // Unlike a classic menu, this one is emptied completely, so foreign items do not survive a
        // rebuild in it.
        Menu->removeAction(action);
        if (isOwnEntry(action))
            action->deleteLater();
    }
    if (FFiles.isEmpty()) {
        // The same action objects are shared with the empty link's menu, which is why the loop
        // above must not delete them.
        if (EmptyLink)
            Menu->addActions(EmptyLink->actions());
        Menu->setEnabled(EmptyLink != nullptr);
        Menu->menuAction()->setEnabled(EmptyLink != nullptr);
        return;
    }
    // Undoes the disabling left by an earlier rebuild with an empty list.
    Menu->setEnabled(true);
    Menu->menuAction()->setEnabled(true);
    for (int i = 0; i < FFiles.size(); ++i) {
        QString shown = shownName(FFiles.at(i), FShowFullPath).replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString caption = FNumberItems ? Format(Pair == 1 ? QStringLiteral("&%d.  %s") : QStringLiteral("&%d  %s"),
                                                      {i + 1, shown})
                                             : shown;
        Menu->addAction(newEntry(Menu, caption, Pair, i, false));
    }
}

void TMostRecentFiles::rebuildPage()
{
    if (!FOwnerMenuPage)
        return;
    FOwnerMenuPage->Items().Clear();
    for (int i = 0; i < FFiles.size(); ++i) {
        TVokOSDMenuPage *page = FOwnerMenuPage->Items().Add();
        page->ReadOnly = true;
        page->MenuPicture = FOwnerMenuPage->MenuPicture;
        // The tag ties the page to its index in FFiles.
        page->Config()->Tag = i;
        const QString shown = shownName(FFiles.at(i), FShowOSDFullPath);
        page->DisplayName = FNumberItems ? Format(QStringLiteral("%d  %s"), {i + 1, shown}) : shown;
    }
}

void TMostRecentFiles::MenuItemClick(QAction *Entry)
{
    if (!Entry || !isOwnEntry(Entry))
        return;
    const int pair = AttachedData(Entry, pairProperty).toInt();
    const TMRUMenuEvent &event = pair == 2 ? OnMenu2Click : OnMenuClick;
    if (!event)
        return;
    const int index = AttachedData(Entry, indexProperty).toInt();
    if (index < 0 || index >= FFiles.size())
        return;
    // A copy, because moving or removing entries below changes what stands at this index.
    const QString fileName = FFiles.at(index);
    if (EntryExists(fileName)) {
        if (index > 0) {
            // The list is reordered before the handler runs. Entry is out of its menu by then, but
            // deleteLater keeps it valid for the call.
            FFiles.move(index, 0);
            RebuildMenus();
        }
        event(Entry, fileName);
        return;
    }
    if (OnFileNotExist)
        OnFileNotExist(Entry, fileName);
    else
        ShowMessageBoxFmt(QStringLiteral("The file ...\n\"%s\"\nno longer exists."), {fileName}, MK_Information, MB_OK);
    FFiles.removeAt(index);
    RebuildMenus();
}
