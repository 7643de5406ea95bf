// Opening films and DVDs: the one routine that puts a media file or a DVD into the player (OpenFilm),
// the queue roads that go through the program's playlist, and the opening of playlist files. A share of
// TfrmMain (MainUnit.h).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <vector>

#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "MruUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokConfigObject.h"
#include "VokMediaDetect.h"
#include "VokOSDMenuPages.h"

namespace {

QString boolText(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

// The entries of Folder whose names begin with Prefix, by name (the order a disc's folder lists them
// in), files and folders alike. Names are compared as they are: no pattern characters.
QFileInfoList entriesStartingWith(const QString &Folder, const QString &Prefix)
{
    QFileInfoList found;
    const QFileInfoList all = QDir(Folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                         QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : all)
        if (entry.fileName().startsWith(Prefix))
            found.append(entry);
    return found;
}

// The chapter counts of the disc's titles (DVDInfo), title 1 first.
std::vector<quint32> dvdChapterCounts()
{
    std::vector<quint32> chapters;
    for (quint32 t = 0; t < DVDInfo.TitleCount; ++t)
        chapters.push_back(DVDInfo.Titles[int(t)].Chapters);
    return chapters;
}

// The settings item of the current frame rate takes the rate the film fixes, read-only, and its
// handler runs as if the user had set it.
void fixCurrentFrameRate()
{
    if (!frmInput || !frmInput->Config)
        return;
    TVokOSDMenuPage *page = frmInput->Config->FindPage(QStringLiteral("FrameRate.Current"));
    if (!page || page == frmInput->Config->RootItem() || !page->Config())
        return;
    TVokConfigObject *item = page->Config();
    item->FloatValue = Extended(GlobalFPS);
    item->ReadOnly = true;
    if (page->CfgOnChangeValue)
        page->CfgOnChangeValue(item);
    if (frmInput->tree)
        frmInput->tree->viewport()->update();
}

// The messages of a DVD that did not open, as the media layer classified what went wrong.
void showDVDFailure(const MediaGraph &Graph)
{
    const TMediaOpenStatus status = Graph.OpenStatus();
    switch (status.Result) {
    case TMediaOpenResult::Ok:
        break;
    case TMediaOpenResult::RenderFailed:
        ShowMessageBox(S_DVD_ERR_Renderfail, MK_Error, MB_OK);
        break;
    case TMediaOpenResult::DecodersMissing:
        ShowMessageBox(S_DVD_ERR_DecNotEnough, MK_Error, MB_OK);
        break;
    case TMediaOpenResult::InvalidArgument:
        ShowMessageBox(S_DVD_ERR_InvalidArg, MK_Error, MB_OK);
        break;
    case TMediaOpenResult::Partial:
        if (status.VolumeInvalid)
            ShowMessageBox(S_DVD_ERR_DvdVolInvalid, MK_Error, MB_OK);
        if (status.VolumeUnknown)
            ShowMessageBox(S_DVD_ERR_DvdVolUnknown, MK_Error, MB_OK);
        if (status.StreamsFailed)
            ShowMessageBox(S_DVD_ERR_NumStreamsFailed, MK_Error, MB_OK);
        break;
    case TMediaOpenResult::Refused:
        ShowMessageBoxFmt(QStringLiteral("%s"), {Graph.LastError()}, MK_Error, MB_OK);
        break;
    }
}

} // namespace

void TfrmMain::tellMovieNotOpened(const QString &FileName, const QString &Reason) const
{
    // The file on a line of its own, as the program's lists of files that did not open name them.
    QStringList lines{S_MSG_MovieLoadError, FileName};
    if (!Reason.isEmpty())
        lines << Reason;
    ShowMessageBox(lines.join(QLatin1Char('\n')), MK_Error, MB_OK);
}

void TfrmMain::tellMovieMissing(const QString &FileName) const
{
    ShowMessageBox(S_MSG_MovieLoadError + QLatin1Char('\n') + Format(S_MSG_FileNotExist, {FileName}), MK_Error, MB_OK);
}

void TfrmMain::OpenFilm(const QString &FileName, bool IsDVD, bool AddToRecent, bool SkipExistsCheck)
{
    LogFormat(QStringLiteral("OpenFilm started (fn:\"%s\", dvd:%s)"), {FileName, boolText(IsDVD)});
    PlayListKept = false;
    // A DVD may be named by its folder or its device as well as by a file.
    if (!SkipExistsCheck && !(IsDVD ? QFileInfo::exists(FileName) : WideFileExists(FileName))) {
        tellMovieMissing(FileName);
        return;
    }
    // A disc's titles (or its patch's list) replace the playlist: changes the user made to it are asked
    // about before anything changes.
    if (IsDVD && !ReleasePlayList())
        return;
    if (AddToRecent)
        (IsDVD ? mruDVD : mruAvi)->AddFile(FileName);
    if (!frmPlayer)
        return;
    TfrmPlayer *player = frmPlayer;
    MediaGraph *graph = player->FGraph;

    bool cursorSet = false;
    // The clean-up that every way out of the build runs, also an exception.
    auto cleanUp = [&] {
        player->btnAudioSwitch->setEnabled(true);
        FormResize();
        if (cursorSet) {
            QApplication::restoreOverrideCursor();
            cursorSet = false;
        }
    };
    try {
        UnloadFilm();
        player->FPlaySpeed = 1.0L;
        player->lblSpeed->setText(Format(QStringLiteral("%.3f"), {player->FPlaySpeed}));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet = true;

        if (IsDVD) {
            if (!graph->RenderDVD(FileName)) {
                LogFormat(QStringLiteral("OpenFilm: the DVD \"%s\" did not open: %s"), {FileName, graph->LastError()});
                cleanUp();
                showDVDFailure(*graph);
                ForgetFilm();
                return;
            }
            if (graph->OpenStatus().Result != TMediaOpenResult::Ok) {
                cleanUp();
                showDVDFailure(*graph);
                ForgetFilm();
                return;
            }
            replacePlayList();
            GetDVDInfo(graph, DVDInfo);
            // A second title whose attributes cannot be read gives no rate: the disc counts at 25.
            const quint32 fieldRate = DVDInfo.TitleCount > 1 ? DVDInfo.Titles[1].TitleAttributes.Video.FrameRate : 0;
            SetGlobalFPS(fieldRate > 0 ? Extended(fieldRate) / 2 : 25.0L);
            DetectMediaStreams(FileName, graph, true, MediaInfo, 0);
            MediaInfo.TimeUnits = TimeModeFrames | TimeModeTime;
            MediaInfo.HasVideo = true;
            MediaInfo.AudioCount = 0;
            MediaInfo.AudioStreams.clear();

            // Subtitles and a playlist kept for this disc in the DVD patch folder, named by its label.
            bool playListTaken = false;
            if (DVDPatchEnabled) {
                QString folder = DVDPatchPath;
                if (!WidePathIsAbsolute(folder))
                    folder = WidePathCanonicalize(WidePathAddSeparator(ProgramFolder) + folder);
                folder = WidePathAddSeparator(folder);
                const QString label = DVDVolumeLabel(FileName);
                if (label.isEmpty()) {
                    LogFormat(QStringLiteral("dvd patch: no volume label for \"%s\", no patches"), {FileName});
                } else {
                    bool subtitlesTaken = false;
                    for (const QFileInfo &entry : entriesStartingWith(folder, label)) {
                        LogFormat(QStringLiteral("dvd patch: %s"), {entry.absoluteFilePath()});
                        if (entry.isDir())
                            continue;
                        const TFileKind kind = GetFileKind(WideExtractFileExt(entry.fileName()));
                        if (kind == 1 && !subtitlesTaken)
                            subtitlesTaken = OpenSubFile(entry.absoluteFilePath(), 0, -1);
                        else if (kind == 6 && LoadPlayList(PlayListRoot, entry.absoluteFilePath(), false, QString(), 0, {}, true))
                            playListTaken = true;
                        if (subtitlesTaken && playListTaken)
                            break;
                    }
                }
            }
            // The patch's list holds the disc's titles as the user kept them; their chapters come from the
            // disc, as those of its own list do.
            if (playListTaken)
                PlayListRoot->LoadDVDChapters(dvdChapterCounts());
            else
                PlayListRoot->LoadDVDTitles(dvdChapterCounts());
        } else {
            LogFormat(QStringLiteral("OpenFilm:File \"%s\" rendering starting."), {FileName});
            const bool rendered = graph->RenderFile(FileName);
            LogFormat(QStringLiteral("OpenFilm:File \"%s\" rendered."), {FileName});
            if (!rendered) {
                LogFormat(QStringLiteral("OpenFilm: \"%s\" did not open: %s"), {FileName, graph->LastError()});
                const QString reason = graph->LastError();
                ForgetFilm();
                cleanUp();
                tellMovieNotOpened(FileName, reason);
                return;
            }
            const quint8 container = DetectMatroskaSplitter(graph);
            if (container == 7 || player->FEnforceVobSub)
                player->FVobSubFilter = InsertDirectVobSub(graph);
            else
                player->FVobSubFilter.reset();
            DetectMediaStreams(FileName, graph, true, MediaInfo, container);
            // The film's stream of the number chosen before, when the film has one (the number now shown).
            player->FSubtitleStream = SelectSubtitleStream(graph, player->FSubtitleStream);
            player->SubMenuTimer->start();
            // The program's rate follows only a film that is kept.
            if (MediaInfo.TimeUnits == 0 || !(MediaInfo.Video.FrameRate > 0)) {
                LogFormat(QStringLiteral("OpenFilm: \"%s\" has neither a length nor frames"), {FileName});
                ForgetFilm();
                cleanUp();
                tellMovieNotOpened(FileName, QString());
                return;
            }
            SetGlobalFPS(MediaInfo.Video.FrameRate);
        }

        MovieFileName = FileName;
        ShowPaths();
        const bool framesUsable = (MediaInfo.TimeUnits & TimeModeFrames) != 0;
        const bool timeUsable = (MediaInfo.TimeUnits & TimeModeTime) != 0;
        for (auto [button, usable] : {std::pair{btnModeFrame, framesUsable}, std::pair{btnModeTime, timeUsable}}) {
            if (QAction *action = button->defaultAction())
                action->setEnabled(usable);
            button->setEnabled(usable);
        }
        if (MediaInfo.TimeUnits & (1u << ProgramTimeMode))
            ChangeMainMode(ProgramTimeMode);
        else if (framesUsable)
            ChangeMainMode(0);
        else if (timeUsable)
            ChangeMainMode(1);
        FrameDurationMs = Extended(DelphiRound(1.0L / Extended(GlobalFPS) * 1000.0L));
        fixCurrentFrameRate();

        CurrentPlayFrame = 0;
        CurrentPlayTime = 0;
        SetProgressMin(0);
        SetProgressPos(0);
        SetProgressMax(IsDVD ? 0 : MediaInfo.Duration);

        if (IsDVD) {
            UpdatePlayPosition();
            // The DVD toolbar shows where the new disc stands from the start (title, chapter, streams,
            // angle), not what the player showed before. The title's own refresh (its picture and frame
            // rate) is left to the disc's first title event: here it would undo the rate fixed above.
            player->ChangeDVDStatus(false, false, true, true, true);
        } else {
            LogWrite(QStringLiteral("OpenFilm:Handling Audio Streams..."));
            player->btnAudioSwitch->setText(MediaInfo.AudioCount > 1 ? S_STREAM_Audio_All : QStringLiteral("1"));
            player->btnAudioSwitch->setProperty("Tag", 1);
            const int stream = player->FDefaultAudioStream;
            if (player->FDefaultAudioAutoSwitch && stream >= 1 && stream <= MediaInfo.AudioCount) {
                DisableSoundStreams(stream - 1, false);
                player->btnAudioSwitch->setText(QString::number(stream));
                player->btnAudioSwitch->setProperty("Tag", 0);
            }
            BuildAudioMenu();
            LogWrite(QStringLiteral("OpenFilm:Audio streams done."));
        }

        // A PAL frame size shows at 4:3; the free aspect comes back when the next film is not PAL.
        const std::uint8_t standard = GetVideoStandard(MediaInfo.Video.Width, MediaInfo.Video.Height);
        if (standard != 0) {
            player->FAspectMode = standard;
            player->FAutoAspect = true;
        } else if (player->FAutoAspect) {
            player->FAspectMode = 0;
        }
        UpdatePlayerOSD();
        BuildFilterMenu();
        BuildPlayListMenu();
        cleanUp();

        LogFormat(QStringLiteral("OpenFilm ended (fn:\"%s\", dvd:%s)"), {FileName, boolText(IsDVD)});
        // The player shows its own subtitles, unless the film's own stream chosen before is drawn: one
        // choice at a time, as the subtitle menu shows it.
        player->FShowSubs = IsDVD || player->FSubtitleStream < 0;
        // A list kept from before goes to the new graph's renderer as it went to the graph before when it
        // was loaded; the choice then is the list, drawn by the renderer.
        if (!IsDVD && player->CanAutoPutVobSubFileName())
            player->PutVobSubFileName(false);
        UpdatePlayerOSD();
        if (IsDVD)
            PlayVideo();
        else
            player->btnAudioSwitch->setEnabled(true);

        if (AutoLoadSubtitles) {
            // Every subtitle file whose name begins with the film's name (for a DVD, the name it was opened
            // by: its folder or its IFO file); the last one found stays loaded.
            const QFileInfo film(FileName);
            for (const QFileInfo &entry : entriesStartingWith(film.absolutePath(), film.completeBaseName())) {
                if (entry.isFile() && GetFileKind(WideExtractFileExt(entry.fileName())) == 1)
                    OpenSubFile(entry.absoluteFilePath(), 0, -1);
            }
        }
    } catch (const std::exception &e) {
        LogFormat(QStringLiteral("OpenFilm: exception: %s"), {QString::fromLocal8Bit(e.what())});
        cleanUp(); // again if it ran before the failure: it only tidies up
        ForgetFilm();
        tellMovieNotOpened(FileName, QString::fromLocal8Bit(e.what()));
        player->btnAudioSwitch->setEnabled(true);
    }
}

bool TfrmMain::OpenFilmQueue(const QString &FileName, bool Enqueue)
{
    PlayListKept = false;
    if (!WideFileExists(FileName)) {
        tellMovieMissing(FileName);
        return false;
    }
    return queueEntry(FileName, Enqueue);
}

bool TfrmMain::OpenMVDQueue(const QString &FileName, bool Enqueue)
{
    PlayListKept = false;
    if (!WideFileExists(FileName)) {
        ShowMessageBoxFmt(S_MSG_FileNotExist, {FileName}, MK_Error, MB_OK);
        return false;
    }
    return queueEntry(FileName, Enqueue);
}

bool TfrmMain::queueEntry(const QString &FileName, bool Enqueue)
{
    PlayListKept = false;
    if (!PlayListRoot || !frmPlayer)
        return false;
    const bool dvd = frmPlayer->DVDMode();
    const bool replace = !Enqueue || dvd;
    // The questions about unsaved work come before anything changes, so that a Cancel, or a box closed
    // without an answer, leaves the playlist, the main list and the film as they are. The new entry has
    // no subtitle file of its own: played, it lets the main list go (PLSPlayItem would ask too, but by
    // then the playlist would have been replaced).
    if (replace && !ReleasePlayList())
        return false;
    const bool playsNow = !(Enqueue && !dvd && frmPlayer->GraphPlaying());
    if (playsNow && !MainSubtitles->FileName.isEmpty() && !ReleaseMainSubtitles(MB_YESNO))
        return false;
    if (replace) {
        replacePlayList();
        if (dvd)
            UnloadFilm();
    }
    TPlayListItem *item = PlayListRoot->GetItem(PlayListRoot->AddFile(FileName));
    // The player's playlist menu lists the new entry whether it plays now or waits its turn.
    struct MenuRefresh {
        ~MenuRefresh() { BuildPlayListMenu(); }
    } menuRefresh;
    if (Enqueue && !dvd && frmPlayer->GraphPlaying())
        return true;
    // The entry opens its film (or its movie description's film) and plays.
    if (item)
        PLSPlayItem(item, true, false);
    return frmPlayer->GraphActive();
}

// ---------------------------------------------------------------------------------------------------
// Playlist files

void TfrmMain::replacePlayList()
{
    PlayListRoot->Clear();
    PlayListRoot->ClearOwnData();
    PlayListRoot->Modified = false;
    // The list's file is no longer the list in use: the quick save asks for a name again.
    PlayListFileName.clear();
}

bool TfrmMain::ReleasePlayList()
{
    PlayListKept = false;
    if (!PlayListRoot || !PlayListRoot->Modified || PlayListRoot->Count() == 0)
        return true;
    // Asked where it is seen (not behind the full-screen picture), also in a batch that went quiet.
    EndFullScreenForQuestion();
    TMessageBoxesOn shown;
    const int answer = ShowMessageBox(S_MSG_PlayListNotSaved, MK_Confirmation, MB_YESNOCANCEL);
    shown.End();
    // Yes writes a list that has a file to that file, as the quick save does; only a list never saved
    // asks for a name.
    const auto saved = [this] {
        if (PlayListFileName.isEmpty())
            return SavePlayListAs();
        return savePlayListFile(PlayListFileName, PlayListRoot->PlayListFormat);
    };
    if (answer == IDNO || (answer == IDYES && saved()))
        return true;
    LogWrite(QStringLiteral("The playlist was not released; it stays as it is."));
    PlayListKept = true;
    return false;
}

bool TfrmMain::openPlayList(const QString &FileName, bool Append)
{
    PlayListKept = false;
    // A copy of the list in the playlist patch folder replaces it; the copy's relative entries are still
    // taken beside the list asked for.
    QString fileName = FileName;
    QString requestedName;
    if (PLSPatchEnabled) {
        const QString candidate = patchFile(PLSPatchPath, FileName);
        if (!candidate.isEmpty()) {
            requestedName = FileName;
            fileName = candidate;
            LogFormat(QStringLiteral("PlayList patch loading: %s (original: %s)"), {fileName, requestedName});
        }
    }
    // A list that was read, or one that failed after emptying the playlist: the player's playlist menu
    // shows what the playlist holds now, in every case.
    struct MenuRefresh {
        ~MenuRefresh() { BuildPlayListMenu(); }
    } menuRefresh;
    // The list in use is asked about once the file is known to hold a list that would replace it; so is
    // the main list that the list's first entry would replace (as for a film opened): both questions come
    // before the list, the film or the disc in the player change, so that Cancel keeps them all. Which
    // entry plays first, and with which subtitles, is read ahead from the file.
    bool playsAnEntry = false;
    QString firstSubtitles;
    if (!Append) {
        TPlayListItem ahead;
        if (LoadPlayList(&ahead, fileName, false, requestedName, 0)) {
            if (const TPlayListItem *first = ahead.GetFirstPlayItem()) {
                // A DVD title's or chapter's entry plays on the disc in the player (or not at all without
                // one), which keeps the main list.
                playsAnEntry = !first->IsDVDEntry();
                firstSubtitles = EntrySubtitleFile(first);
            }
        }
    }
    const auto mayReplace = [this, playsAnEntry, &firstSubtitles] {
        if (!ReleasePlayList())
            return false;
        if (playsAnEntry && firstSubtitles != MainSubtitles->FileName && !ReleaseMainSubtitles(MB_YESNO)) {
            PlayListKept = true;
            return false;
        }
        return true;
    };
    const bool loaded = PlayListRoot && LoadPlayList(PlayListRoot, fileName, Append, requestedName, 0, mayReplace);
    if (!loaded && PlayListKept)
        return false;
    if (!loaded) {
        LogFormat(QStringLiteral("PlayList \"%s\" not loaded"), {fileName});
        ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {fileName}, MK_Error, MB_OK);
        return false;
    }
    mruPLS->AddFile(fileName);
    // The list in use, also after an open without a patch: the quick save writes to it.
    PlayListFileName = requestedName.isEmpty() ? FileName : requestedName;
    // A list added to one that plays lets it play on; otherwise the list's first entry is played. A
    // DVD in the player gives way to a list of files opened in its place (its titles were the playlist).
    if (Append && frmPlayer && frmPlayer->GraphPlaying())
        return true;
    // A list of a disc's titles and chapters (saved from the disc) plays on the disc in the player, each
    // title with the disc's chapters below it, as the disc's own list has them.
    if (!Append && frmPlayer && frmPlayer->DVDMode()) {
        if (PlayListRoot->HoldsDVDEntriesOnly())
            PlayListRoot->LoadDVDChapters(dvdChapterCounts());
        else
            UnloadFilm();
    }
    PLSPlayItem(PlayListRoot->GetFirstPlayItem(), true, false);
    return true;
}
