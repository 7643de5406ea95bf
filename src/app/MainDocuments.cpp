// The main window's document commands: the Open and Save buttons' menus with one submenu per kind of
// document, the open and save commands, the quick saves that reuse the last file name, save all, the
// encoding submenus of the two subtitle lists, the optical-drive submenu (the mounted optical volumes) and
// the recent-file handlers.
#include "MainUnit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QStorageInfo>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "EncodingTable.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MediaGraph.h"
#include "MessageBox.h"
#include "MruUnit.h"
#include "NamedLookup.h"
#include "OpticalVolumes.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VokCommonDialogs.h"
#include "VokOSDMenuPages.h"

namespace {

// The group index of an encoding item: which list it reads or writes.
constexpr int MainListGroup = 999;
constexpr int SecondListGroup = 888;

QAction *newCommand(QObject *Owner, QAction *&Action, const char *Name, const char *Caption)
{
    Action = new QAction(QString::fromLatin1(Caption), Owner);
    Action->setObjectName(QString::fromLatin1(Name));
    return Action;
}

QMenu *newSubmenu(QMenu *Parent, QMenu *&Menu, const char *Name, const char *Caption)
{
    Menu = Parent->addMenu(QString::fromLatin1(Caption));
    Menu->setObjectName(QString::fromLatin1(Name));
    return Menu;
}

bool isOpticalVolume(const QStorageInfo &Volume)
{
    const QByteArray type = Volume.fileSystemType().toLower();
    return Volume.isValid() && Volume.isReady() && (type == "iso9660" || type == "udf");
}

QList<TOpticalVolume> mountedOpticalVolumes()
{
    QList<TOpticalVolume> volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (isOpticalVolume(volume))
            volumes.append({volume.rootPath(), volume.displayName()});
    return volumes;
}

std::function<QList<TOpticalVolume>()> &opticalVolumeLister()
{
    static std::function<QList<TOpticalVolume>()> lister;
    return lister;
}

} // namespace

void SetOpticalVolumeLister(std::function<QList<TOpticalVolume>()> Lister)
{
    opticalVolumeLister() = std::move(Lister);
}

void TfrmMain::createDocumentCommands(QMenu *LoadMenu, QMenu *SaveMenu)
{
    // Open side.
    newCommand(this, aOpenMovie, "aOpenMovie", "Movie...");
    newCommand(this, aOpenMovieDescription, "aOpenMovieDescription", "Movie description...");
    newCommand(this, aOpenWorkspace, "aOpenWorkspace", "Workspace...");
    newCommand(this, aOpenPlaylist, "aOpenPlaylist", "Playlist...");
    newCommand(this, aOpenDVD, "aOpenDVD", "DVD...");
    newCommand(this, aPopupLoadMenu, "aPopupLoadMenu", "Open");
    connect(aOpenMovie, &QAction::triggered, this, [this] {
        openDocumentDialog(aOpenMovie, OpenAviDialog,
                           [this](const QString &Name) { OpenFilmQueue(Name, frmPlayer && frmPlayer->Enqueue()); });
    });
    connect(aOpenMovieDescription, &QAction::triggered, this, [this] {
        openDocumentDialog(aOpenMovieDescription, OpenMovieDialog,
                           [this](const QString &Name) { OpenMVDQueue(Name, frmPlayer && frmPlayer->Enqueue()); });
    });
    connect(aOpenWorkspace, &QAction::triggered, this, [this] {
        openDocumentDialog(aOpenWorkspace, OpenWspDialog, [](const QString &Name) {
            if (frmInput)
                frmInput->OpenWorkspace(Name);
        });
    });
    connect(aOpenPlaylist, &QAction::triggered, this, [this] {
        openDocumentDialog(aOpenPlaylist, OpenPlsDialog, [this](const QString &Name) { openPlayList(Name, false); });
    });
    connect(aOpenDVD, &QAction::triggered, this, [this] {
        openDocumentDialog(aOpenDVD, OpenDVDDialog, [this](const QString &Name) { OpenFilm(Name, true, true, false); });
    });
    connect(aPopupLoadMenu, &QAction::triggered, this, [this] {
        btnLoad->menu()->popup(tlbMain->mapToGlobal(QPoint(40, tlbMain->height() - 5)));
    });

    newSubmenu(miOpenMainSub, miOpenMainSubEncoding, "miOpenMainSubEncoding", "Encoding");
    newSubmenu(miOpen2ndSub, miOpen2ndSubEncoding, "miOpen2ndSubEncoding", "Encoding");
    QMenu *menu = nullptr;
    newSubmenu(LoadMenu, menu, "miOpenMovie", "Media file")->addAction(aOpenMovie);
    mruAvi->SetOwnerMenuItem(menu);
    newSubmenu(LoadMenu, menu, "miOpenDVD", "DVD")->addAction(aOpenDVD);
    newSubmenu(menu, miDVDSelectDrive, "miDVDSelectDrive", "Drive");
    mruDVD->SetOwnerMenuItem(menu);
    newSubmenu(LoadMenu, menu, "miOpenMovieDescription", "Movie description")->addAction(aOpenMovieDescription);
    mruMVD->SetOwnerMenuItem(menu);
    newSubmenu(LoadMenu, menu, "miOpenWorkspace", "Workspace")->addAction(aOpenWorkspace);
    mruWorkspace->SetOwnerMenuItem(menu);
    newSubmenu(LoadMenu, menu, "miOpenPlaylist", "Playlist")->addAction(aOpenPlaylist);
    mruPLS->SetOwnerMenuItem(menu);
    mruDVD->OnMenuClick = [this](QObject *, const QString &Name) {
        KillFocus();
        btnLoad->setDefaultAction(aOpenDVD);
        OpenFilm(Name, true, true, false);
    };
    mruPLS->OnMenuClick = [this](QObject *, const QString &Name) {
        KillFocus();
        btnLoad->setDefaultAction(aOpenPlaylist);
        openPlayList(Name, false);
    };
    // The drive menu is built each time the Open menu opens.
    connect(LoadMenu, &QMenu::aboutToShow, this, [this] { BuildDriveMenu(miDVDSelectDrive); });

    // Save side.
    newCommand(this, aSaveWorkspace, "aSaveWorkspace", "Save workspace as...");
    newCommand(this, aSaveWorkspaceQuick, "aSaveWorkspaceQuick", "Save workspace");
    newCommand(this, aSaveAll, "aSaveAll", "Save all");
    newCommand(this, aSaveAllQuick, "aSaveAllQuick", "Save all");
    connect(aSaveWorkspace, &QAction::triggered, this, [this] {
        KillFocus();
        btnSave->setDefaultAction(aSaveWorkspaceQuick);
        SaveSubDialogShow(SaveWspDialog);
        if (SaveWspDialog->Execute())
            SaveWsp(SaveWspDialog->FileName());
    });
    connect(aSaveWorkspaceQuick, &QAction::triggered, this, [this] {
        if (WorkspaceFileName.isEmpty())
            aSaveWorkspace->trigger();
        else
            SaveWsp(WorkspaceFileName);
    });
    newCommand(this, aSaveMVD, "aSaveMVD", "Save movie description as...");
    newCommand(this, aSaveMVDQuick, "aSaveMVDQuick", "Save movie description");
    SaveMovieDialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    connect(aSaveMVD, &QAction::triggered, this, [this] {
        KillFocus();
        btnSave->setDefaultAction(aSaveMVDQuick);
        if (!frmPlayer || !frmPlayer->GraphActive() || MovieFileName.isEmpty()) {
            ShowMessageBox(S_MSG_FilmNotLoaded, MK_Error, MB_OK);
            return;
        }
        SaveMovieDialog->SetInitialDir(WideExtractFileDir(MovieFileName));
        SaveMovieDialog->SetFileName(QString());
        SaveSubDialogShow(SaveMovieDialog);
        QString name;
        // The dialog stays until a name is chosen that may be written.
        do {
            if (!SaveMovieDialog->Execute())
                return;
            name = SaveMovieDialog->FileName();
            if (SaveMovieDialog->FilterIndex() == 1 || SaveMovieDialog->FilterIndex() == 2)
                name = ReplaceFileExt(name, QStringLiteral("mvd"), false);
        } while (!SaveMovieDialogCanClose(name));
        SaveMVD(name, PlayListRoot ? PlayListRoot->CurrentPlayItem() : nullptr, true);
    });
    connect(aSaveMVDQuick, &QAction::triggered, this, [this] {
        TPlayListItem *item = PlayListRoot ? PlayListRoot->CurrentPlayItem() : nullptr;
        // The description in use is written again only for its own film; for another one a name is asked.
        if (MvdFileName.isEmpty() || MvdFilmOf(item) != MvdMovieFileName)
            aSaveMVD->trigger();
        else
            SaveMVD(MvdFileName, item);
    });
    // The playlist window's export writes through the same routine.
    SetMvdWriter([this](const QString &FileName, TPlayListItem *Item) { return SaveMVD(FileName, Item); });
    newCommand(this, aSavePlaylist, "aSavePlaylist", "Save playlist as...");
    newCommand(this, aSavePlaylistQuick, "aSavePlaylistQuick", "Save playlist");
    connect(aSavePlaylist, &QAction::triggered, this, [this] { SavePlayListAs(); });
    connect(aSavePlaylistQuick, &QAction::triggered, this, [this] {
        if (PlayListFileName.isEmpty())
            aSavePlaylist->trigger();
        else
            savePlayListFile(PlayListFileName, PlayListRoot->PlayListFormat);
    });
    connect(aSaveAll, &QAction::triggered, this, [this] { SaveAll(); });
    connect(aSaveAllQuick, &QAction::triggered, this, [this] { SaveAll(); });

    SaveMenu->clear();
    newSubmenu(SaveMenu, menu, "miSaveMainSub", "First subtitles");
    menu->addAction(aSave1SubQuick);
    menu->addAction(aSave1Sub);
    newSubmenu(menu, miSaveMainSubEncoding, "miSaveMainSubEncoding", "Encoding");
    newSubmenu(SaveMenu, menu, "miSave2ndSub", "Second subtitles");
    menu->addAction(aSave2SubQuick);
    menu->addAction(aSave2Sub);
    newSubmenu(menu, miSave2ndSubEncoding, "miSave2ndSubEncoding", "Encoding");
    newSubmenu(SaveMenu, menu, "miSaveWorkspace", "Workspace");
    menu->addAction(aSaveWorkspaceQuick);
    menu->addAction(aSaveWorkspace);
    newSubmenu(SaveMenu, menu, "miSaveMVD", "Movie description");
    menu->addAction(aSaveMVDQuick);
    menu->addAction(aSaveMVD);
    newSubmenu(SaveMenu, menu, "miSavePlaylist", "Playlist");
    menu->addAction(aSavePlaylistQuick);
    menu->addAction(aSavePlaylist);
    CreatePatchCommands(SaveMenu);
    SaveMenu->addSeparator();
    SaveMenu->addAction(aSaveAll);

    createEncodingMenu(miOpenMainSubEncoding, 0);
    createEncodingMenu(miOpen2ndSubEncoding, 1);
    createEncodingMenu(miSaveMainSubEncoding, 2);
    createEncodingMenu(miSave2ndSubEncoding, 3);
}

bool TfrmMain::SavePlayListAs()
{
    KillFocus();
    btnSave->setDefaultAction(aSavePlaylistQuick);
    // The list's own file where it has one; else the film's folder (a disc's: the folder holding it), and
    // the list's name (or the film's, the disc's) as the name offered.
    const bool disc = frmPlayer && frmPlayer->DVDMode();
    QString folder = disc ? DVDDiscFolder(MovieFileName) : WideExtractFileDir(MovieFileName);
    QString offered;
    if (!PlayListFileName.isEmpty()) {
        folder = WideExtractFileDir(PlayListFileName);
        offered = WideExtractFileName(PlayListFileName);
    } else if (PlayListRoot && !PlayListRoot->GetName().trimmed().isEmpty()) {
        offered = PlayListRoot->GetName().trimmed();
    } else if (disc) {
        offered = DVDDiscName(MovieFileName);
    } else if (!MovieFileName.isEmpty()) {
        offered = QFileInfo(MovieFileName).completeBaseName();
    }
    // A name is no path: it must not lead the dialog into another folder.
    offered.replace(QLatin1Char('/'), QLatin1Char(' '));
    // A folder where the list cannot be written (a disc, a share mounted read-only) is not offered: the
    // folder of the last playlist saved or opened instead, when it can be written, else the home folder.
    if (!WideFolderCanBeWritten(folder)) {
        const QString last = mruPLS ? WideExtractFileDir(mruPLS->GetFileName(0)) : QString();
        folder = WideFolderCanBeWritten(last) ? last : QDir::homePath();
    }
    SavePlsDialog->SetInitialDir(folder);
    SavePlsDialog->SetFileName(offered);
    if (!SavePlsDialog->Execute())
        return false;
    QString name = SavePlsDialog->FileName();
    int format = 1;
    switch (SavePlsDialog->FilterIndex()) {
    case 1: name = ReplaceFileExt(name, QStringLiteral("m3u"), false); break;
    case 2: name = ReplaceFileExt(name, QStringLiteral("pls"), false); format = 2; break;
    default: break;
    }
    if (!savePlayListFile(name, format))
        return false;
    PlayListFileName = name;
    mruPLS->AddFile(name);
    return true;
}

bool TfrmMain::savePlayListFile(const QString &FileName, int Format)
{
    const bool saved = PlayListRoot && SavePlayList(PlayListRoot, FileName, SaveIterate, Format);
    // Entries whose lists were read again after the save show what their files hold now.
    if (PlayListRoot && LastPlayListSaveReadListsAgain()) {
        if (frmPlayList && frmPlayList->isVisible())
            frmPlayList->RefreshPlayList();
        else
            BuildPlayListMenu();
    }
    if (saved)
        return true;
    LogFormat(QStringLiteral("Playlist not saved to \"%s\""), {FileName});
    // Why: the system's reason or the program's, each with the file it concerns when that is a list the
    // playlist holds.
    QStringList reasons;
    if (PlayListRoot) {
        for (const TPlayListSaveFailure &why : LastPlayListSaveFailures()) {
            if (!why.Reason.isEmpty())
                reasons << (why.FileName == FileName ? why.Reason : why.FileName + QStringLiteral(": ") + why.Reason);
        }
    }
    // Told also in a batch of dropped files that went quiet: a Yes to the unsaved-changes question that
    // saved nothing must not pass unseen.
    const TMessageBoxesOn shown;
    ShowMessageBoxFmt(S_MSG_ErrorSavingFile, {FileWithReason(FileName, reasons.join(QStringLiteral("; ")))}, MK_Error, MB_OK);
    return false;
}

void TfrmMain::openDocumentDialog(QAction *Command, TVokOpenDialog *Dialog, const std::function<void(const QString &)> &Open)
{
    KillFocus();
    btnLoad->setDefaultAction(Command);
    SaveSubDialogShow(Dialog);
    if (Dialog->Execute())
        Open(Dialog->FileName());
}

void TfrmMain::SaveAll()
{
    KillFocus();
    if (MainSubtitles->Modified() && SaveAllItems[0])
        aSave1SubQuick->trigger();
    if (SecondSubtitles->Modified() && SaveAllItems[1])
        aSave2SubQuick->trigger();
    if (SaveAllItems[2])
        aSaveMVDQuick->trigger();
    if (SaveAllItems[3])
        aSavePlaylistQuick->trigger();
    if (SaveAllItems[4])
        aSaveWorkspaceQuick->trigger();
    btnSave->setDefaultAction(aSaveAllQuick);
}

// ---------------------------------------------------------------------------------------------------
// Encoding submenus

void TfrmMain::createEncodingMenu(QMenu *Menu, int Kind)
{
    if (!Menu)
        return;
    // Built once; a language applied later (and the one applied when the windows are made) names the
    // groups and items anew in place.
    if (const QList<QAction *> built = Menu->actions(); built.size() == EncodingGroupCount) {
        std::array<QList<QAction *>, EncodingGroupCount> items;
        std::array<qsizetype, EncodingGroupCount> next{};
        for (int g = 0; g < EncodingGroupCount; ++g) {
            if (QMenu *group = built[g]->menu()) {
                group->setTitle(EncodingGroupName(g));
                items[size_t(g)] = group->actions();
            }
        }
        for (const TEncodingTableEntry &entry : EncodingTable) {
            if (QAction *item = items[entry.Group].value(next[entry.Group]++))
                item->setText(entry.DisplayName + QStringLiteral(" (") + entry.CharsetName + QLatin1Char(')'));
        }
        return;
    }
    Menu->clear();
    std::array<QMenu *, EncodingGroupCount> groups{};
    for (int g = 0; g < EncodingGroupCount; ++g)
        groups[size_t(g)] = Menu->addMenu(EncodingGroupName(g));
    const int group = Kind == 0 || Kind == 2 ? MainListGroup : SecondListGroup;
    const bool open = Kind == 0 || Kind == 1;
    for (const TEncodingTableEntry &entry : EncodingTable) {
        QAction *item = groups[entry.Group]->addAction(entry.DisplayName + QStringLiteral(" (") + entry.CharsetName
                                                        + QLatin1Char(')'));
        item->setToolTip(entry.CharsetName);
        item->setStatusTip(entry.CharsetName);
        item->setData(entry.Id);
        item->setProperty("GroupIndex", group);
        connect(item, &QAction::triggered, this, [this, item, open] {
            if (open)
                miOpenMainSubEncodingClick(item);
            else
                miSaveMainSubEncodingClick(item);
        });
    }
}

void TfrmMain::miOpenMainSubEncodingClick(QAction *Sender)
{
    KillFocus();
    SaveSubDialogShow(OpenSubDialog);
    if (!OpenSubDialog->Execute())
        return;
    const bool second = AttachedData(Sender, "GroupIndex").toInt() == SecondListGroup;
    btnLoad->setDefaultAction(second ? aOpen2ndSub : aOpenMainSub);
    OpenSubFile(OpenSubDialog->FileName(), second ? 1 : 0, Sender->data().toInt());
}

void TfrmMain::miSaveMainSubEncodingClick(QAction *Sender)
{
    KillFocus();
    const bool second = AttachedData(Sender, "GroupIndex").toInt() == SecondListGroup;
    btnSave->setDefaultAction(second ? aSave2SubQuick : aSave1SubQuick);
    SaveSubtitlesDialog(second ? SecondSubtitles : MainSubtitles, Sender->data().toInt());
}

// ---------------------------------------------------------------------------------------------------
// Optical drives

void TfrmMain::BuildDriveMenu(QMenu *Menu)
{
    if (!Menu)
        return;
    Menu->clear();
    // The player's on-screen menu lists the drives too, its items carrying where the disc is mounted.
    TVokOSDMenuPage *page = nullptr;
    if (frmPlayer && frmPlayer->OSDMenu) {
        page = frmPlayer->OSDMenu->FindPage(QStringLiteral("OSDOpen.OSDODisc"));
        if (page == frmPlayer->OSDMenu->RootItem())
            page = nullptr;
    }
    if (page)
        page->Items().Clear();
    const QList<TOpticalVolume> volumes = opticalVolumeLister() ? opticalVolumeLister()() : mountedOpticalVolumes();
    // Every volume listed holds a disc (a drive without one is not mounted): the disc's picture, in the
    // menu from the icon theme, on the on-screen page the player's.
    const QIcon discIcon = volumes.isEmpty() ? QIcon()
                                             : QIcon::fromTheme(QStringLiteral("media-optical"),
                                                                style()->standardIcon(QStyle::SP_DriveDVDIcon));
    for (const TOpticalVolume &volume : volumes) {
        QAction *item = Menu->addAction(discIcon, volume.Name.isEmpty() ? volume.RootPath : volume.Name);
        item->setToolTip(volume.RootPath);
        item->setData(volume.RootPath);
        connect(item, &QAction::triggered, this, [this, item] { DriveMenuClick(item); });
        if (page) {
            TVokOSDMenuPage *entry = page->Items().Add();
            entry->DisplayName = item->text();
            entry->Config()->StrValue = volume.RootPath;
            entry->ReadOnly = true;
            entry->MenuPicture = frmPlayer->DiscPicture(true);
        }
    }
    if (frmPlayer)
        frmPlayer->FDriveMenuBuilt = true;
}

void TfrmMain::DriveMenuClick(QAction *Sender)
{
    OpenFilm(WidePathAddSeparator(Sender->data().toString()) + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO"), true, true, true);
}
