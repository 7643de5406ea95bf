#pragma once
// Recently used files: a short list of file names, newest first, shown as numbered entries in up to two
// pairs of menus (each pair a classic menu and a toolbar submenu, with its own click event) and as the
// read-only sub-pages of an on-screen menu page; stored in an INI file under "MRU List <name>".
//
// The Windows registry storage of the design does not exist here; a list kept in a file of its own uses
// IniFile instead.
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class TMemIniFile;
class TVokOSDMenuPage;

class TMostRecentFiles : public QObject
{
    Q_OBJECT

public:
    // Sender: the menu entry chosen; FileName: its file.
    using TMRUMenuEvent = std::function<void(QObject *Sender, const QString &FileName)>;

    // The tag that marks the component's own menu entries.
    static constexpr int MruTag = 195894762;

    explicit TMostRecentFiles(QObject *Owner = nullptr);
    // A list with a file of its own (IniFile set) writes itself back there.
    ~TMostRecentFiles() override;

    // Moves FileName to the top (or inserts it there), cuts the list to MaxFiles and rebuilds the menus;
    // nothing when it already is the first entry. Names compare with exact case (Linux file names).
    void AddFile(const QString &FileName);
    // The entry at Index (0 the newest); empty outside the list.
    QString GetFileName(int Index) const;
    int Count() const { return int(FFiles.size()); }
    // Whether entries may name folders as well as files (a DVD is opened by its folder or its device).
    bool FolderEntries() const { return FFolderEntries; }
    void SetFolderEntries(bool Value) { FFolderEntries = Value; }
    // Whether the entry Name is still there: a file (a device counts), or a folder when FolderEntries.
    bool EntryExists(const QString &Name) const;
    const QStringList &Files() const { return FFiles; }
    void Clear();

    // Reads keys "1".."MaxFiles" of "MRU List <objectName>", decoded from UTF-8, stopping at the first
    // empty value; with CheckExists names of missing entries are skipped. Rebuilds the menus.
    void LoadFromIni(const TMemIniFile &Ini, bool CheckExists);
    // Writes keys "1".."MaxFiles", empty values after the end of the list.
    void SaveToIni(TMemIniFile &Ini) const;

    // The list's own INI file: IniFile when it names a folder, a bare name in the program folder, and
    // for an empty IniFile the program's configuration file.
    QString OwnIniFileName() const;
    // Reads the own INI file (only when it exists; files are not checked).
    void LoadFromOwnIni();
    // Writes the list into the own INI file, keeping its other sections; a file that exists but cannot
    // be read is left alone. False when nothing was written.
    bool SaveToOwnIni() const;
    QString IniFile() const { return FIniFile; }
    // Names the own INI file and reads it.
    void SetIniFile(const QString &Value);

    unsigned MaxFiles() const { return FMaxFiles; }
    // Kept in 1..20 (0 gives 1).
    void SetMaxFiles(unsigned Value);
    bool NumberItems() const { return FNumberItems; }
    void SetNumberItems(bool Value);
    bool ShowFullPath() const { return FShowFullPath; }
    void SetShowFullPath(bool Value);
    bool ShowOSDFullPath() const { return FShowOSDFullPath; }
    void SetShowOSDFullPath(bool Value);
    // Image index of every created menu entry, in Images (-1: none).
    int DefaultImage() const { return FDefaultImage; }
    void SetDefaultImage(int Value);
    QList<QIcon> Images;

    // Pair 1 and pair 2: a classic menu (entries inserted at MenuPosition, between separators) and a
    // toolbar submenu (holding only the entries, or, while the list is empty, the items of its empty
    // link, and disabled when it has none).
    void SetOwnerMenuItem(QMenu *Menu);
    void SetOwnerMenuItem2(QMenu *Menu);
    void SetTBOwnerMenuItem(QMenu *Menu);
    void SetTBOwnerMenuItem2(QMenu *Menu);
    void SetTBEmptyLink(QMenu *Menu);
    void SetTBEmptyLink2(QMenu *Menu);
    void SetMenuPosition(int Position);
    QMenu *OwnerMenuItem() const { return FOwner1; }
    QMenu *OwnerMenuItem2() const { return FOwner2; }
    QMenu *TBOwnerMenuItem() const { return FTBOwner1; }
    QMenu *TBOwnerMenuItem2() const { return FTBOwner2; }
    int MenuPosition() const { return FMenuPosition; }

    // The on-screen menu page whose sub-pages mirror the list (ReadOnly pages, Config()->Tag the index).
    TVokOSDMenuPage *OwnerMenuPage() const { return FOwnerMenuPage; }
    void SetOwnerMenuPage(TVokOSDMenuPage *Page);

    TMRUMenuEvent OnMenuClick;
    TMRUMenuEvent OnMenu2Click;
    TMRUMenuEvent OnFileNotExist;

    // Rebuilds the entries of every menu and the on-screen page from the list.
    void RebuildMenus();
    // A chosen entry: its pair's event with the file, after moving it to the top; a file that no longer
    // exists is reported (OnFileNotExist, else a message) and dropped.
    void MenuItemClick(QAction *Entry);

private:
    void rebuildClassic(QMenu *Menu, int Pair);
    void rebuildToolbar(QMenu *Menu, QMenu *EmptyLink, int Pair);
    void rebuildPage();
    QAction *newEntry(QMenu *Menu, const QString &Caption, int Pair, int Index, bool Separator);
    QString shownName(const QString &FileName, bool FullPath) const;

    QStringList FFiles;
    unsigned FMaxFiles = 4;
    bool FNumberItems = true;
    bool FShowFullPath = false;
    bool FShowOSDFullPath = false;
    bool FFolderEntries = false;
    int FDefaultImage = -1;
    int FMenuPosition = 0;
    QString FIniFile;
    QPointer<QMenu> FOwner1;
    QPointer<QMenu> FOwner2;
    QPointer<QMenu> FTBOwner1;
    QPointer<QMenu> FTBOwner2;
    QPointer<QMenu> FTBEmptyLink1;
    QPointer<QMenu> FTBEmptyLink2;
    TVokOSDMenuPage *FOwnerMenuPage = nullptr;
};
