// Playing the entries of the program's playlist: an entry's film (or DVD title or chapter) and subtitle
// file are opened, its loop handed to the player, the film sought and started; next and previous step
// through the play order. Every step is logged so that a log shows how an entry was played.
#include "PlayListUnit.h"

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaChapters.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VokMediaDetect.h"

namespace {

// The kinds of entry GetFileKind tells apart here.
constexpr TFileKind MovieDescriptionKind = 3;
constexpr TFileKind DVDKind = 7;
// The container kind of a Matroska film.
constexpr quint8 MatroskaContainer = 7;

// Set while PLSPlayNext or PLSPlayItem runs: a second call meanwhile (the play timer reaching the end of
// the item while the save question or a message waits) returns at once.
bool PlayNextRunning = false;
bool PlayItemRunning = false;

// Sets Flag for the life of the scope.
struct RunningFlag {
    explicit RunningFlag(bool &Flag) : flag(Flag) { flag = true; }
    ~RunningFlag() { flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;
    bool &flag;
};

// The entries that did not open, one after the other, while the list played on past them (compared by
// address only, once they were found in the tree); emptied when an entry is played otherwise. The list
// plays on past each of them once, so that a list whose films are all missing comes to an end instead of
// going round and round.
std::vector<const TPlayListItem *> FailedInTurn;
// Set while the list plays on past an entry that did not open.
bool PlayingOn = false;
// Counts the entries played: the list plays on past an entry that did not open only when nothing was
// played since (the user's choice meanwhile stands).
unsigned PlayCount = 0;

// Whether Item (compared by address only: it may have been freed) is an entry below Root.
bool inTree(const TPlayListItem *Root, const TPlayListItem *Item)
{
    if (!Item)
        return false;
    std::vector<const TPlayListItem *> pending{Root};
    while (!pending.empty()) {
        const TPlayListItem *node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->Count(); ++i) {
            const TPlayListItem *child = node->GetItem(i);
            if (child == Item)
                return true;
            pending.push_back(child);
        }
    }
    return false;
}

QString boolText(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

// The number in an entry's DVD name ("t2", "c3") from its second character on; 1 when there is none.
int dvdNumber(const QString &Name)
{
    bool ok = false;
    const int number = Name.mid(1).trimmed().toInt(&ok);
    return ok ? number : 1;
}

// The entry that was to replace the playing one is not played: the previous entry is current again
// and the player pauses where it is, so that the end of the item does not ask again at every tick.
void keepPreviousEntry(TPlayListItem *Root, TPlayListItem *Previous)
{
    LogWrite(QStringLiteral("PLSPlayItem:The main subtitles stay; the entry is not played."));
    Root->SetCurrentItem(inTree(Root, Previous) ? Previous : nullptr);
    PauseVideo();
    LogWrite(QStringLiteral("PLSPlayItem done."));
}

// Opens an entry's subtitle file into the main list unless the list holds that file already.
void openEntrySubtitles(TPlayListItem *Item)
{
    const QString subtitles = Item->GetSubtitles();
    if (!subtitles.isEmpty() && subtitles != MainSubtitles->FileName)
        frmMain->OpenSubFile(subtitles, 0, -1);
}

// The entry's DVD title or chapter (DVDEntryPlace) is jumped to. True when the disc went there.
bool playDVDEntry(TPlayListItem *Item)
{
    int title = 0, chapter = 0;
    if (!DVDEntryPlace(Item, title, chapter))
        return false;
    MediaGraph *graph = frmPlayer->FGraph;
    if (chapter > 0) {
        if (PlayDVDChapterInTitle(graph, title, chapter))
            return true;
        LogFormat(QStringLiteral("PLSPlayItem:DVD chapter %d of title %d not reached."), {chapter, title});
    } else {
        if (PlayDVDTitle(graph, title))
            return true;
        LogFormat(QStringLiteral("PLSPlayItem:DVD title %d not reached."), {title});
    }
    return false;
}

// Whether the player holds the film File now (OpenFilm tells its failures itself and leaves no film).
bool filmOpened(const QString &File)
{
    return frmPlayer->GraphActive() && !File.isEmpty() && MediaInfo.FileName == File;
}

// The entry Failed was to play and did not open (its file missing, or its film not opening, which was
// told): it counts as played to its end, and once the message is answered the list goes on as the
// repeat mode says at the end of an entry, unless the user played something else meanwhile.
void playOnAfter(TPlayListItem *Failed)
{
    FailedInTurn.push_back(Failed);
    if (!frmPlayer)
        return;
    QTimer::singleShot(0, frmPlayer, [Failed, played = PlayCount] {
        TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
        if (!root || !frmPlayer || played != PlayCount || root->GetCurrentItem() != Failed || !inTree(root, Failed))
            return;
        // Once through the list, or the list over and over; a mode that repeats or stops at the one
        // entry stops at it.
        const std::uint8_t mode = frmPlayer->FRepeatMode;
        if (mode != 0 && mode != 2)
            return;
        LogWrite(QStringLiteral("PLSPlayItem:The entry did not open; the list plays on."));
        PlayingOn = true;
        PLSPlayNext(root, mode == 2, false);
        PlayingOn = false;
    });
}

// A media file's entry: the film is opened unless it is the one loaded; a Matroska film played for the
// first time as a top-level entry becomes the parent of its chapters, the first of them current. The
// media information still names a film that was unloaded since (a description whose film was missing
// unloads it): that film is not loaded, and is opened again. True when the entry's film is loaded.
bool openMediaEntry(TPlayListItem *Root, TPlayListItem *Item)
{
    if (!frmPlayer->GraphActive() || MediaInfo.FileName != Item->FileName()) {
        frmMain->OpenFilm(Item->FileName(), false, true, false);
        if (frmPlayer->GraphActive() && MediaInfo.ContainerKind == MatroskaContainer && Item->Count() == 0
            && Item->Parent() == Root) {
            Item->SetLength(MediaInfo.Duration);
            TChapterTable chapters;
            const bool read = ReadMediaChapters(frmPlayer->FGraph, chapters);
            Item->LoadChapters(read ? &chapters : nullptr, 0);
            Root->RebuildPlayOrder();
            if (Item->Count() > 0)
                Root->SetCurrentItem(Item->FirstLeaf());
        }
    }
    // An entry whose film did not open keeps the length it had: the media information then describes
    // no film, and a length of 0 would be written into the playlist at the next save.
    openEntrySubtitles(Item);
    if (!filmOpened(Item->FileName()))
        return false;
    Item->SetLength(MediaInfo.Duration);
    return true;
}

} // namespace

void EndFullScreenForQuestion()
{
    if (frmPlayer && frmPlayer->VideoFullScreen()) {
        LogWrite(QStringLiteral("Full screen ends for a question about unsaved work."));
        frmPlayer->EndFullScreen(true);
    }
}

// The question is asked even while message boxes are off (a batch of dropped files) or the picture
// fills the screen (which it leaves first, so that the question is seen): unsaved work is never let go
// unasked.
bool ReleaseMainSubtitles(unsigned Buttons)
{
    if (MainSubtitles->Count() > 0 && MainSubtitles->Modified()) {
        EndFullScreenForQuestion();
        TMessageBoxesOn shown;
        const int answer = ShowMessageBoxFmt(S_MSG_SubtitlesNotSaved, {S_SUB_Main}, MK_Confirmation, Buttons);
        shown.End();
        // Only No lets the work go: Cancel, or a box closed without an answer, keeps it.
        if (answer != IDYES && answer != IDNO) {
            LogWrite(QStringLiteral("The main subtitles were not released; they stay as they are."));
            return false;
        }
        if (answer == IDYES) {
            frmMain->LastSaveOK = false;
            frmMain->aSave1Sub->trigger();
            if (!frmMain->LastSaveOK) {
                LogWrite(QStringLiteral("The main subtitles were not saved; they stay as they are."));
                return false;
            }
        }
    }
    MainSubtitles->Clear();
    // An emptied list belongs to no file: the entry's own file is then opened again when it comes back.
    MainSubtitles->FileName.clear();
    RefreshSubtitleViews();
    return true;
}

QString EntrySubtitleFile(const TPlayListItem *Item)
{
    return Item->SubtitleFile.isEmpty() ? Item->GetSubtitles() : Item->SubtitleFile;
}

bool DVDEntryPlace(const TPlayListItem *Item, int &Title, int &Chapter)
{
    if (!Item || Item->FileName().size() <= 1)
        return false;
    const QString &name = Item->FileName();
    if (name.startsWith(QLatin1Char('c'), Qt::CaseInsensitive) && Item->Parent()) {
        Title = dvdNumber(Item->Parent()->FileName());
        Chapter = dvdNumber(name);
        return Title >= 1 && Chapter >= 1;
    }
    if (name.startsWith(QLatin1Char('t'), Qt::CaseInsensitive)) {
        Title = dvdNumber(name);
        Chapter = 0;
        return Title >= 1;
    }
    return false;
}

void PLSPlayItem(TPlayListItem *Item, bool Play, bool NoOpen)
{
    TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
    if (!root || !frmPlayer)
        return;
    if (PlayItemRunning) {
        LogWrite(QStringLiteral("PLSPlayItem:An entry is being opened already; this one is left."));
        return;
    }
    const RunningFlag running(PlayItemRunning);
    ++PlayCount;
    // Entries that failed count only while the list plays on past them.
    if (!PlayingOn)
        FailedInTurn.clear();
    if (!Item) {
        LogWrite(QStringLiteral("PLSPlayItem:Tried to play a NIL item, using first item."));
        Item = root->GetFirstPlayItem();
        if (!Item) {
            LogWrite(QStringLiteral("PLSPlayItem:First item is also NIL!"));
            return;
        }
    }
    // An entry of another list (or one already freed) is never played.
    if (!inTree(root, Item)) {
        LogWrite(QStringLiteral("PLSPlayItem:The item is not in the playlist."));
        return;
    }
    // Played on to an entry that failed already: the list has gone round, and stops there.
    if (std::find(FailedInTurn.cbegin(), FailedInTurn.cend(), Item) != FailedInTurn.cend()) {
        LogFormat(QStringLiteral("PLSPlayItem:%s did not open before; the list stops."), {Item->NumberedCaption()});
        return;
    }
    LogFormat(QStringLiteral("PLSPlayItem starting (itemname:%s, play:%s)..."), {Item->NumberedCaption(), boolText(Play)});
    TPlayListItem *previous = root->GetCurrentItem();
    root->SetCurrentItem(Item);
    // The player's playlist menus check the entry current when this ends, whichever road it takes.
    struct MenuRefresh {
        ~MenuRefresh() { BuildPlayListMenu(); }
    } menuRefresh;

    const bool dvd = frmPlayer->DVDMode();
    // A DVD title's entry, one of its chapters, or a chapter moved out of its title plays on the disc in
    // the player; without one there is nothing to play it on, and no file to look for. The list does not
    // play on past it: its other titles have no disc either.
    const TPlayListItem *title = Item->IsDVDTitle() ? Item : Item->Parent();
    if (title && !title->IsDVDTitle())
        title = nullptr;
    if (!dvd && (title || Item->IsDVDChapter())) {
        LogFormat(QStringLiteral("PLSPlayItem:\"%s\" is a DVD title's or chapter's entry and no disc is in the player."),
                  {Item->FileName()});
        const TPlayListItem *named = title ? title : Item;
        TMessageBoxesOn shown;
        ShowMessageBoxFmt(title ? S_MSG_DVDTitleWithoutDisc : S_MSG_DVDChapterWithoutDisc,
                          {named->GetName().isEmpty() ? named->FileName() : named->GetName()}, MK_Error, MB_OK);
        shown.End();
        LogWrite(QStringLiteral("PLSPlayItem done."));
        return;
    }
    if (!dvd && !WideFileExists(Item->FileName())) {
        // Said for each entry, as a film that does not open is, also in a batch of dropped files that
        // went quiet (the list opened plays on past it); the film loaded stays.
        LogFormat(QStringLiteral("PLSPlayItem:The file \"%s\" is missing."), {Item->FileName()});
        TMessageBoxesOn shown;
        ShowMessageBoxFmt(S_MSG_FileNotExist, {Item->FileName()}, MK_Error, MB_OK);
        shown.End();
        LogWrite(QStringLiteral("PLSPlayItem done."));
        if (Play && !NoOpen)
            playOnAfter(Item);
        return;
    }
    const TFileKind kind = dvd ? DVDKind : GetFileKind(WideExtractFileExt(Item->FileName()));
    // The entry's film (or its description's) did not open.
    bool failed = false;

    if (NoOpen) {
        // The film plays on: only the subtitles and the loop change.
        const QString subtitles = Item->GetSubtitles();
        if (!subtitles.isEmpty() && subtitles != MainSubtitles->FileName) {
            // Opening a subtitle file pauses the player; the continuation plays on.
            const bool wasPlaying = frmPlayer->GraphPlaying();
            frmMain->OpenSubFile(subtitles, 0, -1);
            if (wasPlaying && !frmPlayer->GraphPlaying())
                PlayVideo();
        } else if (subtitles.isEmpty() && !dvd && !ReleaseMainSubtitles(MB_YESNO)) {
            keepPreviousEntry(root, previous);
            return;
        }
    } else {
        if (!dvd) {
            if (EntrySubtitleFile(Item) != MainSubtitles->FileName && !ReleaseMainSubtitles(MB_YESNO)) {
                keepPreviousEntry(root, previous);
                return;
            }
            // The question let other work run meanwhile: the entry must still be in the list.
            if (!inTree(root, Item)) {
                LogWrite(QStringLiteral("PLSPlayItem:The item left the playlist meanwhile."));
                return;
            }
        }
        if (kind == MovieDescriptionKind) {
            // The description opens its film (and records its data in the entry) unless it is open already,
            // its film still loaded (a film opened or unloaded since leaves the description's name behind).
            bool described = MvdFileName == Item->FileName() && filmOpened(frmMain->MvdMovieFileName);
            if (!described) {
                // The description in use is set anew only when its film opened.
                const QString before = MvdFileName;
                frmMain->OpenMVD(Item->FileName(), Item);
                described = !MvdFileName.isEmpty() && MvdFileName != before;
            }
            if (!Item->GetSubtitles().isEmpty())
                openEntrySubtitles(Item);
            // A description whose film did not open leaves the entry's length as it was.
            if (described && filmOpened(frmMain->MvdMovieFileName))
                Item->SetLength(MediaInfo.Duration);
            else if (!described && inTree(root, Item))
                failed = true;
        } else if (kind == DVDKind) {
            if (dvd) {
                // An entry not to be played (the list started over at its end) waits at its start,
                // as a film's entry does: the disc would otherwise play on from it. It pauses before
                // the jump, which then lands paused (a pause that follows a jump in a playing disc can
                // be overtaken by the disc's return to playing).
                if (!Play)
                    PauseVideo();
                const bool reached = playDVDEntry(Item);
                // The displays show where it waits.
                if (!Play)
                    frmPlayer->PlayTimerTimer();
                // An entry to be played plays also on a disc that stands paused (it played to its end, or
                // the user paused it): the jump lands paused there.
                else if (reached && !frmPlayer->GraphPlaying())
                    PlayVideo();
            }
        } else {
            failed = !openMediaEntry(root, Item);
        }
        // A film that did not open was told by its opener; there is nothing to seek or play.
        LogWrite(failed ? QStringLiteral("PLSPlayItem:The film did not open.") : QStringLiteral("PLSPlayItem:Film opened."));
    }

    // The loop of the entry now current (the first chapter when the film was just split).
    TPlayListItem *current = root->GetCurrentItem();
    const TLoopInfo loop = current ? current->GetLoop() : EmptyLoopInfo;
    frmPlayer->SetLoop(true, true, loop.LoopBegin, loop.LoopBEnabled, false);
    frmPlayer->SetLoop(false, true, loop.LoopEnd, loop.LoopEEnabled, false);

    LogWrite(QStringLiteral("PLSPlayItem:Seeking..."));
    if (!dvd && !NoOpen && !failed) {
        const bool loopsUsed = !frmPlayer->FIgnoreLoops;
        SeekToTime(double(loop.LoopBEnabled && loopsUsed ? loop.LoopBegin : 0));
        LogWrite(QStringLiteral("PLSPlayItem:Seek done."));
        if (Play) {
            const Extended begin = loop.LoopBEnabled ? loop.LoopBegin : 0;
            const Extended end = loop.LoopEEnabled ? loop.LoopEnd : MediaInfo.Duration;
            if (loopsUsed && (loop.LoopBEnabled || loop.LoopEEnabled))
                Play = begin <= end;
            if (Play) {
                LogWrite(QStringLiteral("PLSPlayItem:Playing..."));
                PlayVideo();
                LogWrite(QStringLiteral("PLSPlay:Play started."));
            }
        }
    }
    UpdatePlayerOSD();
    LogWrite(QStringLiteral("PLSPlayItem done."));
    if (failed && Play && inTree(root, Item) && root->GetCurrentItem() == Item)
        playOnAfter(Item);
}

void PLSPlayNext(TPlayListItem *Root, bool PlayAtEnd, bool Continuous)
{
    if (PlayNextRunning || !Root)
        return;
    const RunningFlag running(PlayNextRunning);

    if (Root->PlayItemCount() == 0)
        return;
    TPlayListItem *current = Root->GetCurrentItem();
    TPlayListItem *next = Root->GetNextPlayItem();
    bool noOpen = false;
    if (Continuous && current && next && frmPlayer && frmPlayer->DVDMode()) {
        // The disc went on by itself into the next entry's place: that entry goes on from there.
        noOpen = frmPlayer->DVDGoneOnInto(next);
    } else if (Continuous && current && next && current->FileName() == next->FileName()) {
        const TLoopInfo a = current->GetLoop();
        const TLoopInfo b = next->GetLoop();
        noOpen = a.LoopEEnabled && b.LoopBEnabled && a.LoopEnd == b.LoopBegin;
    }
    if (!next)
        PLSPlayItem(Root->GetFirstPlayItem(), PlayAtEnd, false);
    else
        PLSPlayItem(next, true, noOpen);
}

void PLSPlayPrev(TPlayListItem *Root, bool Wrap)
{
    if (!Root || Root->PlayItemCount() == 0)
        return;
    if (TPlayListItem *prev = Root->GetPrevPlayItem())
        PLSPlayItem(prev, true, false);
    else
        PLSPlayItem(Wrap ? Root->GetLastPlayItem() : Root->GetFirstPlayItem(), Wrap, false);
}
