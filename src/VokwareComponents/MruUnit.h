#pragma once
// Recently used files: a short list of file names, newest first, shown as numbered entries in up to two
// menus (each with its own click event), stored in an INI file under "MRU List <name>".
//
// This holds what the main window needs today: the list, its menus and the INI storage. The toolbar
// submenus and the on-screen menu page join it with their own windows.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
#include <QMenu>
class TMemIniFile;

class TMostRecentFiles : public QObject
{
    Q_OBJECT

public:
    // Sender: the menu entry chosen; FileName: its file.
    using TMRUMenuEvent = std::function<void(QObject *Sender, const QString &FileName)>;

    // The tag that marks the component's own menu entries.
    static constexpr int MruTag = 195894762;

    explicit TMostRecentFiles(QObject *Owner = nullptr);

    // Moves FileName to the top (or inserts it there), cuts the list to MaxFiles and rebuilds the menus;
    // nothing when it already is the first entry (letter case ignored).
    void AddFile(const QString &FileName);
    // The entry at Index (0 the newest); empty outside the list.
    QString GetFileName(int Index) const;
    int Count() const { return int(FFiles.size()); }
    const QStringList &Files() const { return FFiles; }
    void Clear();

    // Reads keys "1".."MaxFiles" of "MRU List <objectName>", stopping at the first empty value; with
    // CheckExists names of missing files are skipped.
    void LoadFromIni(const TMemIniFile &Ini, bool CheckExists);
    // Writes keys "1".."MaxFiles", empty values after the end of the list.
    void SaveToIni(TMemIniFile &Ini) const;

    unsigned MaxFiles() const { return FMaxFiles; }
    // Kept in 1..20 (0 gives 1).
    void SetMaxFiles(unsigned Value);
    bool NumberItems() const { return FNumberItems; }
    void SetNumberItems(bool Value);
    bool ShowFullPath() const { return FShowFullPath; }
    void SetShowFullPath(bool Value);
    // Where the entries of pair 1 and pair 2 go, and at which position of pair 1's menu they begin.
    void SetOwnerMenuItem(QMenu *Menu);
    void SetOwnerMenuItem2(QMenu *Menu);
    void SetMenuPosition(int Position);
    QMenu *OwnerMenuItem() const { return FOwner1; }
    QMenu *OwnerMenuItem2() const { return FOwner2; }

    TMRUMenuEvent OnMenuClick;
    TMRUMenuEvent OnMenu2Click;
    TMRUMenuEvent OnFileNotExist;

    // Rebuilds the entries of both menus from the list.
    void RebuildMenus();
    // A chosen entry: pair 1 or 2 and its list index.
    void MenuItemClick(QAction *Entry);

private:
    void rebuildOne(QMenu *Menu, int Position, int Pair);

    QStringList FFiles;
    unsigned FMaxFiles = 4;
    bool FNumberItems = true;
    bool FShowFullPath = false;
    int FMenuPosition = 0;
    QPointer<QMenu> FOwner1;
    QPointer<QMenu> FOwner2;
};
