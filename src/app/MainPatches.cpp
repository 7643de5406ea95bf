// Patch saves of the main window: the seven commands of the Save button's "Save Patch" submenu, which
// write corrected copies of the subtitle lists, the movie description and the playlist into the patch
// folders, and the DVD patches named by the disc's volume label. The opening roads prefer these copies
// to the documents themselves.
#include "MainUnit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSaveFile>

#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MediaGraph.h"
#include "PlayListGeneralUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"

namespace {

QAction *patchCommand(QMenu *Menu, QAction *&Action, const char *Name, const char *Caption)
{
    Action = Menu->addAction(QString::fromLatin1(Caption));
    Action->setObjectName(QString::fromLatin1(Name));
    return Action;
}

// A label read from a disc names a file inside the DVD patch folder only: one that could name another
// folder ("/", ".", "..") or holds control characters is not used.
bool usableLabel(const QString &Label)
{
    if (Label.isEmpty() || Label == QLatin1String(".") || Label == QLatin1String(".."))
        return false;
    for (const QChar c : Label) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

// Replaces Target with a copy of Source in one step: a copy that fails leaves Target as it was.
bool copyOver(const QString &Source, const QString &Target, QString &Error)
{
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly)) {
        Error = in.errorString();
        return false;
    }
    QSaveFile out(Target);
    if (!out.open(QIODevice::WriteOnly)) {
        Error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            Error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) {
            Error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        Error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

QString TfrmMain::PatchFolder(const QString &PatchPath) const
{
    QString folder = PatchPath;
    if (!WidePathIsAbsolute(folder))
        folder = WidePathCanonicalize(WidePathAddSeparator(ProgramFolder) + folder);
    folder = WidePathAddSeparator(folder);
    // A folder that is not there yet is made, so the first patch of a kind can be written.
    if (!QDir().mkpath(folder))
        LogFormat(QStringLiteral("Patch folder \"%s\" cannot be made"), {folder});
    return folder;
}

void TfrmMain::CreatePatchCommands(QMenu *SaveMenu)
{
    QMenu *menu = SaveMenu->addMenu(QStringLiteral("Save Patch"));
    menu->setObjectName(QStringLiteral("miSavePatch"));
    patchCommand(menu, apSave1Sub, "apSave1Sub", "First subtitles");
    patchCommand(menu, apSave2Sub, "apSave2Sub", "Second subtitles");
    patchCommand(menu, apSave1SubDVD, "apSave1SubDVD", "First subtitles for DVD");
    patchCommand(menu, apSave2SubDVD, "apSave2SubDVD", "Second subtitles for DVD");
    patchCommand(menu, apSaveMVD, "apSaveMVD", "Movie description");
    patchCommand(menu, apSavePLS, "apSavePLS", "PlayList");
    patchCommand(menu, apSaveDVDPls, "apSaveDVDPls", "PlayList for DVD");
    miSavePatch = menu;
    // None of them commits a pending edit or becomes the Save button's command.
    connect(apSave1Sub, &QAction::triggered, this, [this] { SaveSubtitlesPatch(MainSubtitles); });
    connect(apSave2Sub, &QAction::triggered, this, [this] { SaveSubtitlesPatch(SecondSubtitles); });
    connect(apSave1SubDVD, &QAction::triggered, this, [this] { SaveSubsPatch(MainSubtitles); });
    connect(apSave2SubDVD, &QAction::triggered, this, [this] { SaveSubsPatch(SecondSubtitles); });
    connect(apSaveMVD, &QAction::triggered, this, [this] { SaveMVDPatch(); });
    connect(apSavePLS, &QAction::triggered, this, [this] { SavePlayListPatch(); });
    connect(apSaveDVDPls, &QAction::triggered, this, [this] { SaveDVDPlayListPatch(); });
}

bool TfrmMain::SaveSubtitlesPatch(TSubtitles *Subs)
{
    if (!Subs || Subs->FileName.isEmpty() || !WideFileExists(Subs->FileName)) {
        ShowMessageBox(S_OriginalDoesNotExist, MK_Error, MB_OK);
        return false;
    }
    const QString target = PatchFolder(SubPatchPath) + WideExtractFileName(Subs->FileName);
    LogFormat(QStringLiteral("Subtitle patch: %s"), {target});
    QuickSaveSubtitles(Subs, target);
    return Subs->FileName == target;
}

QString TfrmMain::DVDPatchLabel()
{
    if (!frmPlayer || !frmPlayer->DVDMode()) {
        ShowMessageBox(S_MustBeInDVDMode, MK_Error, MB_OK);
        return QString();
    }
    const QString label = DVDVolumeLabel(MovieFileName);
    if (!usableLabel(label)) {
        if (!label.isEmpty())
            LogFormat(QStringLiteral("DVD patch: the volume label \"%s\" cannot name a file"), {label});
        ShowMessageBox(S_VolumeEmpty, MK_Error, MB_OK);
        return QString();
    }
    return label;
}

bool TfrmMain::SaveSubsPatch(TSubtitles *Subs)
{
    if (!frmPlayer || !frmPlayer->DVDMode()) {
        ShowMessageBox(S_MustBeInDVDMode, MK_Error, MB_OK);
        return false;
    }
    if (!Subs || Subs->FileName.isEmpty() || !WideFileExists(Subs->FileName)) {
        ShowMessageBox(S_OriginalDoesNotExist, MK_Error, MB_OK);
        return false;
    }
    const QString label = DVDPatchLabel();
    if (label.isEmpty())
        return false;
    const QString target = PatchFolder(DVDPatchPath) + label + WideExtractFileExt(Subs->FileName);
    if (WideFileExists(target) && ShowMessageBoxFmt(S_DVDPatchExists, {label, target}, MK_Confirmation, MB_YESNO) != IDYES)
        return false;
    LogFormat(QStringLiteral("DVD subtitle patch: %s"), {target});
    QuickSaveSubtitles(Subs, target);
    return Subs->FileName == target;
}

bool TfrmMain::SaveMVDPatch()
{
    if (MvdFileName.isEmpty() || !WideFileExists(MvdFileName)) {
        ShowMessageBox(S_OriginalDoesNotExist, MK_Error, MB_OK);
        return false;
    }
    // The description is written in place first; the patch is then a copy of that file. A write that
    // failed was told by SaveMVD, and there is nothing sound to copy.
    const QString description = MvdFileName;
    if (!SaveMVD(description, PlayListRoot ? PlayListRoot->CurrentPlayItem() : nullptr)) {
        LogFormat(QStringLiteral("Movie description patch: \"%s\" was not written in place"), {description});
        return false;
    }
    const QString target = PatchFolder(MVDPatchPath) + WideExtractFileName(description);
    QString error;
    if (!copyOver(description, target, error)) {
        LogFormat(QStringLiteral("Movie description patch not written to \"%s\": %s"), {target, error});
        ShowMessageBoxFmt(QStringLiteral("%s\n\n%s"),
                          {S_MSG_ErrorWritingMVD, Format(S_MSG_FileNotWritten, {FileWithReason(target, error)})}, MK_Error,
                          MB_OK);
        return false;
    }
    LogFormat(QStringLiteral("Movie description patch: %s"), {target});
    return true;
}

bool TfrmMain::SavePlayListPatch()
{
    if (PlayListFileName.isEmpty() || !WideFileExists(PlayListFileName)) {
        ShowMessageBox(S_OriginalDoesNotExist, MK_Error, MB_OK);
        return false;
    }
    if (!savePlayListFile(PlayListFileName, PlayListRoot->PlayListFormat))
        return false;
    const QString target = PatchFolder(PLSPatchPath) + WideExtractFileName(PlayListFileName);
    QString error;
    if (!copyOver(PlayListFileName, target, error)) {
        LogFormat(QStringLiteral("Playlist patch not written to \"%s\": %s"), {target, error});
        ShowMessageBoxFmt(S_MSG_ErrorSavingFile, {FileWithReason(target, error)}, MK_Error, MB_OK);
        return false;
    }
    LogFormat(QStringLiteral("Playlist patch: %s"), {target});
    return true;
}

bool TfrmMain::SaveDVDPlayListPatch()
{
    const QString label = DVDPatchLabel();
    if (label.isEmpty())
        return false;
    const QString target = PatchFolder(DVDPatchPath) + label + QStringLiteral(".m3u");
    if (WideFileExists(target) && ShowMessageBoxFmt(S_DVDPatchExists, {label, target}, MK_Confirmation, MB_YESNO) != IDYES)
        return false;
    if (!savePlayListFile(target, 1))
        return false;
    LogFormat(QStringLiteral("DVD playlist patch: %s"), {target});
    return true;
}
