#include "MruUnit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include "DelphiFormat.h"
#include "JclFileUtilsWide.h"
#include "MemIniFile.h"

namespace {

const char *const pairProperty = "cwMruPair";
const char *const tagProperty = "cwTag";

bool isOwnEntry(const QAction *Action)
{
    return Action->property(tagProperty).toInt() == TMostRecentFiles::MruTag;
}

QAction *newEntry(QMenu *Menu, const QString &Caption, int Pair, bool Separator)
{
    auto *action = new QAction(Caption, Menu);
    action->setSeparator(Separator);
    action->setProperty(tagProperty, TMostRecentFiles::MruTag);
    action->setProperty(pairProperty, Pair);
    action->setStatusTip(QString::number(Pair));
    return action;
}

} // namespace

TMostRecentFiles::TMostRecentFiles(QObject *Owner) : QObject(Owner) {}

void TMostRecentFiles::AddFile(const QString &FileName)
{
    if (!FFiles.isEmpty() && FFiles.first().compare(FileName, Qt::CaseInsensitive) == 0)
        return;
    for (qsizetype i = FFiles.size() - 1; i >= 0; --i) {
        if (FFiles.at(i).compare(FileName, Qt::CaseInsensitive) == 0)
            FFiles.removeAt(i);
    }
    FFiles.prepend(FileName);
    while (FFiles.size() > qsizetype(FMaxFiles))
        FFiles.removeLast();
    RebuildMenus();
}

QString TMostRecentFiles::GetFileName(int Index) const
{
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
        if (name.isEmpty())
            break;
        if (CheckExists && !WideFileExists(name))
            continue;
        FFiles.append(name);
    }
    RebuildMenus();
}

void TMostRecentFiles::SaveToIni(TMemIniFile &Ini) const
{
    const QString section = QStringLiteral("MRU List ") + objectName();
    for (unsigned n = 1; n <= FMaxFiles; ++n)
        Ini.WriteString(section, QString::number(n), FFiles.value(int(n) - 1));
}

void TMostRecentFiles::SetMaxFiles(unsigned Value)
{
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

void TMostRecentFiles::SetMenuPosition(int Position)
{
    FMenuPosition = qMax(0, Position);
    RebuildMenus();
}

void TMostRecentFiles::RebuildMenus()
{
    while (FFiles.size() > qsizetype(FMaxFiles))
        FFiles.removeLast();
    rebuildOne(FOwner1, FMenuPosition, 1);
    rebuildOne(FOwner2, FMenuPosition, 2);
}

void TMostRecentFiles::rebuildOne(QMenu *Menu, int Position, int Pair)
{
    if (!Menu)
        return;
    for (QAction *action : Menu->actions()) {
        if (isOwnEntry(action)) {
            // Later: the entry may be the one whose click is running.
            Menu->removeAction(action);
            action->deleteLater();
        }
    }
    if (FFiles.isEmpty())
        return;
    QList<QAction *> actions = Menu->actions();
    int pos = qMin(Position, int(actions.size()));
    auto insertAt = [&](QAction *entry) {
        actions = Menu->actions();
        Menu->insertAction(actions.value(pos, nullptr), entry);
        ++pos;
    };
    if (pos >= 1 && !actions.at(pos - 1)->isSeparator())
        insertAt(newEntry(Menu, QString(), Pair, true));
    for (int i = 0; i < FFiles.size(); ++i) {
        const QString shown = FShowFullPath ? FFiles.at(i) : WideExtractFileName(FFiles.at(i));
        QString caption;
        if (FNumberItems)
            caption = Format(Pair == 1 ? QStringLiteral("&%d.  %s") : QStringLiteral("&%d  %s"), {i + 1, shown});
        else
            caption = shown;
        QAction *entry = newEntry(Menu, caption, Pair, false);
        entry->setToolTip(FFiles.at(i));
        connect(entry, &QAction::triggered, this, [this, entry] { MenuItemClick(entry); });
        insertAt(entry);
    }
    actions = Menu->actions();
    if (pos < actions.size() && !actions.at(pos)->isSeparator())
        insertAt(newEntry(Menu, QString(), Pair, true));
}

void TMostRecentFiles::MenuItemClick(QAction *Entry)
{
    if (!Entry)
        return;
    const int pair = Entry->property(pairProperty).toInt();
    const TMRUMenuEvent &event = pair == 2 ? OnMenu2Click : OnMenuClick;
    if (!event)
        return;
    QMenu *menu = pair == 2 ? FOwner2.data() : FOwner1.data();
    if (!menu)
        return;
    // The entry's list index: its place among the menu's own entries, separators not counted.
    int index = -1;
    int counted = 0;
    for (QAction *action : menu->actions()) {
        if (!isOwnEntry(action) || action->isSeparator())
            continue;
        if (action == Entry) {
            index = counted;
            break;
        }
        ++counted;
    }
    if (index < 0 || index >= FFiles.size())
        return;
    const QString fileName = FFiles.at(index);
    if (WideFileExists(fileName)) {
        if (index > 0) {
            FFiles.move(index, 0);
            RebuildMenus();
        }
        event(Entry, fileName);
        return;
    }
    if (OnFileNotExist) {
        OnFileNotExist(Entry, fileName);
    } else {
        QMessageBox::information(nullptr, QApplication::applicationDisplayName(),
                                 Format(QStringLiteral("The file ...\n\"%s\"\nno longer exists."), {fileName}));
    }
    FFiles.removeAt(index);
    RebuildMenus();
}
