// The player on a DVD: the DVD state that follows what the DVD source tells on the graph's bus (title,
// chapter, menus, angles), the refresh of the DVD toolbars and the media information that follows it
// (ChangeDVDStatus), and the DVD commands: the disc menus, menu buttons by key and mouse, angles.
// The disc's playlist leads the disc: each entry plays the place of the disc it stands for (a title, or a
// chapter) once, in its turn. Where the disc leaves the current entry's place by its own doing (a chapter
// or title ends, a command of the disc jumps), the entry has ended and the list goes on as the repeat mode
// says; a place the user chooses (a seek, a chapter key, a row, a disc menu) makes its entry current.
// A piece of TfrmPlayer (PlayerFormUnit.h).
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "DelphiMath.h"
#include "DirectVobSubFilter.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"

namespace {

// "T:01": a short name and a two-digit number.
QString shortcutText(const QString &Name, qint64 Number)
{
    return Name + QLatin1Char(':') + Format(QStringLiteral("%2.2d"), {Number});
}

// Whether the playlist's entry Item stands for the place of the disc at Title and Chapter: a chapter's
// entry for its chapter, a title's entry for each chapter of its title.
bool standsFor(const TPlayListItem *Item, int Title, int Chapter)
{
    int title = 0, chapter = 0;
    return Item && DVDEntryPlace(Item, title, chapter) && title == Title && (chapter == 0 || chapter == Chapter);
}

// The entry of the place at Title and Chapter: the current entry when it stands for it, or the chapter's
// entry among the current title's own; else the first entry of the play order that stands for it, looked
// for from the one after the current on, then from the list's start. Null without one.
TPlayListItem *entryOfPlace(TPlayListItem *Root, int Title, int Chapter)
{
    TPlayListItem *current = Root->GetCurrentItem();
    if (standsFor(current, Title, Chapter)) {
        for (int i = 0; i < current->Count(); ++i)
            if (standsFor(current->GetItem(i), Title, Chapter))
                return current->GetItem(i);
        return current;
    }
    const int count = Root->PlayItemCount();
    const int from = Root->CurrentPlayIndex() + 1;
    for (int k = 0; k < count; ++k) {
        TPlayListItem *item = Root->GetPlayItem((from + k) % count);
        if (standsFor(item, Title, Chapter))
            return item;
    }
    return nullptr;
}

// The current frame rate of the settings takes the DVD title's rate.
void setCurrentRateSetting(Extended Rate)
{
    if (!frmInput || !frmInput->Config)
        return;
    TVokOSDMenuPage *page = frmInput->Config->FindPage(QStringLiteral("FrameRate.Current"));
    if (!page || page == frmInput->Config->RootItem() || !page->Config())
        return;
    page->Config()->FloatValue = Rate;
}

} // namespace

void TfrmPlayer::createDVD()
{
    auto makeAction = [this](QAction *&Field, const char *Name, const QString &Caption, auto Handler) {
        Field = new QAction(Caption, this);
        Field->setObjectName(QString::fromLatin1(Name));
        connect(Field, &QAction::triggered, this, Handler);
        addAction(Field);
    };
    auto command = [this](GstNavigationCommand Command) {
        return [this, Command] {
            if (DVDMode())
                FGraph->SendDVDCommand(Command);
        };
    };
    makeAction(aDVDMenu, "aDVDMenu", QStringLiteral("DVD menu"), command(GST_NAVIGATION_COMMAND_DVD_ROOT_MENU));
    makeAction(aDVDMenuRoot, "aDVDMenuRoot", QStringLiteral("Root menu"), command(GST_NAVIGATION_COMMAND_DVD_ROOT_MENU));
    makeAction(aDVDMenuTitle, "aDVDMenuTitle", QStringLiteral("Title menu"), command(GST_NAVIGATION_COMMAND_DVD_TITLE_MENU));
    makeAction(aDVDMenuSubs, "aDVDMenuSubs", QStringLiteral("SubPicture menu"),
               command(GST_NAVIGATION_COMMAND_DVD_SUBPICTURE_MENU));
    makeAction(aDVDMenuAudio, "aDVDMenuAudio", QStringLiteral("Audio menu"), command(GST_NAVIGATION_COMMAND_DVD_AUDIO_MENU));
    makeAction(aDVDMenuAngle, "aDVDMenuAngle", QStringLiteral("Angle menu"), command(GST_NAVIGATION_COMMAND_DVD_ANGLE_MENU));
    makeAction(aDVDMenuChapters, "aDVDMenuChapters", QStringLiteral("Chapter menu"),
               command(GST_NAVIGATION_COMMAND_DVD_CHAPTER_MENU));
    makeAction(aDVDMenuUp, "aDVDMenuUp", QStringLiteral("Up"), command(GST_NAVIGATION_COMMAND_UP));
    makeAction(aDVDMenuDown, "aDVDMenuDown", QStringLiteral("Down"), command(GST_NAVIGATION_COMMAND_DOWN));
    makeAction(aDVDMenuLeft, "aDVDMenuLeft", QStringLiteral("Left"), command(GST_NAVIGATION_COMMAND_LEFT));
    makeAction(aDVDMenuRight, "aDVDMenuRight", QStringLiteral("Right"), command(GST_NAVIGATION_COMMAND_RIGHT));
    makeAction(aDVDMenuOK, "aDVDMenuOK", QStringLiteral("OK"), command(GST_NAVIGATION_COMMAND_ACTIVATE));
    makeAction(aDVDChangeDisc, "aDVDChangeDisc", QStringLiteral("Change disc"), [this] { aDVDChangeDiscExecute(); });
    makeAction(aDVDQuickLanguage, "aDVDQuickLanguage", QStringLiteral("Quick language"), [this] { aDVDQuickLanguageExecute(); });
    makeAction(aDVDAngle, "aDVDAngle", QStringLiteral("Next angle"), [this] {
        if (DVDMode() && DVDLocation.AngleCount > 1)
            AngleMenuItemClick(int(DVDLocation.Angle >= DVDLocation.AngleCount ? 1 : DVDLocation.Angle + 1));
    });

    // The DVD toolbar: the menu button with the six menus, the buttons' arrows and OK.
    tlbDVD = new QToolBar(this);
    tlbDVD->setObjectName(QStringLiteral("tlbDVD"));
    addToolBar(Qt::TopToolBarArea, tlbDVD);
    btnDVDMenu = new QToolButton(tlbDVD);
    btnDVDMenu->setObjectName(QStringLiteral("btnDVDMenu"));
    btnDVDMenu->setDefaultAction(aDVDMenu);
    btnDVDMenu->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menus = new QMenu(btnDVDMenu);
    struct Item {
        QAction *TfrmPlayer::*field;
        const char *name;
        QAction *action;
    } items[] = {{&TfrmPlayer::miTitle, "miTitle", aDVDMenuTitle},       {&TfrmPlayer::miRoot, "miRoot", aDVDMenuRoot},
                 {&TfrmPlayer::miSubPicture, "miSubPicture", aDVDMenuSubs}, {&TfrmPlayer::miAudio, "miAudio", aDVDMenuAudio},
                 {&TfrmPlayer::miAngle, "miAngle", aDVDMenuAngle},       {&TfrmPlayer::miChapter, "miChapter", aDVDMenuChapters}};
    for (const Item &i : items) {
        QAction *item = menus->addAction(i.action->text());
        item->setObjectName(QString::fromLatin1(i.name));
        connect(item, &QAction::triggered, i.action, &QAction::trigger);
        this->*i.field = item;
    }
    btnDVDMenu->setMenu(menus);
    tlbDVD->addWidget(btnDVDMenu);
    for (QAction *a : {aDVDMenuUp, aDVDMenuDown, aDVDMenuLeft, aDVDMenuRight, aDVDMenuOK, aDVDAngle, aDVDChangeDisc, aDVDQuickLanguage})
        tlbDVD->addAction(a);

    // The DVD information toolbar: where the DVD stands.
    tlbDVDInfo = new QToolBar(this);
    tlbDVDInfo->setObjectName(QStringLiteral("tlbDVDInfo"));
    addToolBar(Qt::TopToolBarArea, tlbDVDInfo);
    for (auto [field, name] : {std::pair{&TfrmPlayer::lblDVDTitle, "lblDVDTitle"}, std::pair{&TfrmPlayer::lblDVDChapter, "lblDVDChapter"},
                               std::pair{&TfrmPlayer::lblDVDAudio, "lblDVDAudio"}, std::pair{&TfrmPlayer::lblDVDSub, "lblDVDSub"},
                               std::pair{&TfrmPlayer::lblDVDAngle, "lblDVDAngle"}}) {
        auto *label = new QLabel(tlbDVDInfo);
        label->setObjectName(QString::fromLatin1(name));
        label->setEnabled(false);
        tlbDVDInfo->addWidget(label);
        this->*field = label;
    }

    // What the DVD source tells, while the bus delivers it.
    connect(FGraph, &MediaGraph::BusMessage, this, &TfrmPlayer::dvdBusMessage, Qt::DirectConnection);
}

void TfrmPlayer::dvdBusMessage(GstMessage *Message)
{
    if (!DVDMode())
        return;
    if (FGraph->Pipeline() != FDVDEventGraph) {
        // Another DVD: every state is news.
        FDVDEventGraph = FGraph->Pipeline();
        FDVDEventTitle = -1;
        FDVDEventChapter = -1;
        FDVDEventAudio = -1;
        FDVDEventSubpicture = -1;
        FDVDEventSubpicturesShown = false;
    }
    if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_ELEMENT && gst_message_has_name(Message, DVDStreamsMessage)) {
        DVDCheckStreams();
        return;
    }
    // The picture came to another title or chapter.
    if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_ELEMENT && gst_message_has_name(Message, DVDPictureMessage)) {
        DVDCheckLocation();
        return;
    }
    if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_ELEMENT) {
        switch (gst_navigation_message_get_type(Message)) {
        case GST_NAVIGATION_MESSAGE_ANGLES_CHANGED: {
            guint current = 0, count = 0;
            if (gst_navigation_message_parse_angles_changed(Message, &current, &count))
                OnDVDAngleChange(int(count), int(current));
            return;
        }
        case GST_NAVIGATION_MESSAGE_COMMANDS_CHANGED:
            // The menus the disc offers now.
            ChangeDVDStatus(false, false, false, false, false);
            return;
        default:
            break;
        }
    }
    // The source tells of what it reads (ahead of the picture) and of menus and seeks.
    switch (GST_MESSAGE_TYPE(Message)) {
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_TAG:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_STATE_CHANGED:
        DVDCheckLocation();
        break;
    default:
        break;
    }
}

void TfrmPlayer::DVDClosed()
{
    FDVDEventGraph = nullptr;
    FDVDEventTitle = -1;
    FDVDEventChapter = -1;
    FDVDEventAudio = -1;
    FDVDEventSubpicture = -1;
    FDVDEventSubpicturesShown = false;
    // The next disc starts from nothing known (its first events tell where it stands).
    DVDLocation = TDVDLocation();
    if (lblDVDTitle)
        ChangeDVDStatus(false, false, false, false, false);
}

void TfrmPlayer::DVDCheckStreams()
{
    if (!DVDMode())
        return;
    const TDVDStreams streams = FGraph->DVDStreams();
    if (streams.CurrentAudio >= 0 && streams.CurrentAudio != FDVDEventAudio) {
        FDVDEventAudio = streams.CurrentAudio;
        OnDVDAudioStreamChange(streams.CurrentAudio, streams.AudioLanguage(streams.CurrentAudio));
    }
    if (streams.CurrentSubpicture >= 0
        && (streams.CurrentSubpicture != FDVDEventSubpicture || streams.SubpicturesShown != FDVDEventSubpicturesShown)) {
        FDVDEventSubpicture = streams.CurrentSubpicture;
        FDVDEventSubpicturesShown = streams.SubpicturesShown;
        OnDVDSubpictureStreamChange(streams.CurrentSubpicture, streams.SubpictureLanguage(streams.CurrentSubpicture));
    }
}

void TfrmPlayer::DVDCheckLocation()
{
    int title = 0, chapter = 0;
    if (DVDMode() && FGraph->DVDPosition(title, chapter))
        DVDCheckLocation(title, chapter);
}

void TfrmPlayer::DVDCheckLocation(int Title, int Chapter)
{
    // Nothing is told of a disc before its graph's first message came (the film opener leaves the first
    // title's refresh to it).
    if (!DVDMode() || FGraph->Pipeline() != FDVDEventGraph)
        return;
    // Where the disc stood when last looked at (a title of 0 is a menu, -1 nothing seen yet).
    const int fromTitle = FDVDEventTitle;
    if (Title != FDVDEventTitle) {
        FDVDEventTitle = Title;
        FDVDEventChapter = -1;
        // Title 0 is a menu of the disc; a menu plays at the normal rate.
        DVDLocation.InMenu = Title == 0;
        if (Title == 0 && FPlaySpeed != 1.0L) {
            FPlaySpeed = 1.0L;
            lblSpeed->setText(Format(QStringLiteral("%.3f"), {FPlaySpeed}));
        }
        if (Title > 0)
            OnDVDTitleChange(Title);
    }
    if (Title > 0 && Chapter != FDVDEventChapter) {
        FDVDEventChapter = Chapter;
        OnDVDChapterStart(Chapter);
        followDVDPlace(fromTitle, Title, Chapter);
    }
}

void TfrmPlayer::followDVDPlace(int FromTitle, int Title, int Chapter)
{
    TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
    if (!root)
        return;
    TPlayListItem *current = root->GetCurrentItem();
    // The place the user chose (a seek, a chapter key), the disc's first title, one chosen in a menu of the
    // disc, or a disc whose list has no entry playing: the entry of that place becomes current.
    if (FDVDChoosing || FromTitle <= 0 || !current) {
        TPlayListItem *entry = entryOfPlace(root, Title, Chapter);
        if (entry && entry != current) {
            root->SetCurrentItem(entry);
            BuildPlayListMenu();
        }
        return;
    }
    // Within the current entry's place: a title's entry shows the chapter of its own that plays.
    if (standsFor(current, Title, Chapter)) {
        if (TPlayListItem *entry = entryOfPlace(root, Title, Chapter); entry != current) {
            root->SetCurrentItem(entry);
            BuildPlayListMenu();
        }
        return;
    }
    // The disc left the current entry's place by its own doing (its chapter or title ended, or a command of
    // the disc jumped): the entry has ended, and the list goes on as at the end of an entry. Once this check
    // is over (it runs wherever the position is read), and only if that entry is still the one playing
    // (kept by its serial: the list may have been changed meanwhile, and the entry freed).
    LogDVDEventFmt(QStringLiteral("The disc left the place of the entry playing (%s)"), {current->NumberedCaption()});
    QTimer::singleShot(0, this, [this, serial = current->Serial(), graph = FDVDEventGraph] { DVDEntryLeft(serial, graph); });
}

void TfrmPlayer::DVDEntryLeft(quint64 Serial, GstElement *Graph)
{
    TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
    TPlayListItem *current = root ? root->GetCurrentItem() : nullptr;
    if (!current || current->Serial() != Serial || !DVDMode() || FGraph->Pipeline() != Graph)
        return;
    // Where the disc is now: back in the entry's place (the user chose it meanwhile), or in a menu of the disc
    // (the list cannot send it anywhere from there), the entry plays on.
    int title = 0, chapter = 0;
    if (!FGraph->DVDPosition(title, chapter) || title <= 0 || standsFor(current, title, chapter))
        return;
    FGraphGraphComplete();
}

void TfrmPlayer::DVDPlaceChosen()
{
    const QScopedValueRollback<bool> choosing(FDVDChoosing, true);
    DVDCheckLocation();
}

bool TfrmPlayer::DVDGoneOnInto(const TPlayListItem *Item) const
{
    int entryTitle = 0, entryChapter = 0, title = 0, chapter = 0;
    return DVDMode() && !FGraph->DVDEnded() && DVDEntryPlace(Item, entryTitle, entryChapter)
           && FGraph->DVDPosition(title, chapter) && title == entryTitle && chapter == std::max(entryChapter, 1);
}

bool TfrmPlayer::DVDEntryEnded()
{
    TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
    TPlayListItem *current = root ? root->GetCurrentItem() : nullptr;
    int title = 0, chapter = 0;
    if (!DVDMode() || !current || !DVDEntryPlace(current, title, chapter))
        return false;
    switch (FRepeatMode) {
    case 0:
    case 2:
        // A title's entry stands for its chapters below it: the list goes on after them.
        if (current->Count() > 0) {
            TPlayListItem *last = current;
            while (last->Count() > 0)
                last = last->GetItem(last->Count() - 1);
            root->SetCurrentItem(last);
        }
        PLSPlayNext(root, FRepeatMode == 2, true);
        return true;
    case 1:
    case 3:
        // The entry once (waiting at its start), or again.
        PLSPlayItem(current, FRepeatMode == 3, false);
        return true;
    default:
        return false;
    }
}

void TfrmPlayer::OnDVDTitleChange(int Title)
{
    DVDLocation.Title = quint32(std::max(Title, 0));
    LogDVDEventFmt(QStringLiteral("Title changed (title:%d)"), {Title});
    ChangeDVDStatus(true, false, false, false, false);
}

void TfrmPlayer::OnDVDChapterStart(int Chapter)
{
    DVDLocation.Chapter = quint32(std::max(Chapter, 0));
    LogDVDEventFmt(QStringLiteral("Chapter %d started"), {Chapter});
    ChangeDVDStatus(false, true, false, false, false);
}

void TfrmPlayer::OnDVDAudioStreamChange(int Stream, const QString &Language)
{
    DVDLocation.AudioStream = quint32(std::max(Stream, 0));
    LogDVDEventFmt(QStringLiteral("Audio stream changed (stream:%d, language:%s)"), {Stream, Language});
    ChangeDVDStatus(false, false, true, false, false);
}

void TfrmPlayer::OnDVDSubpictureStreamChange(int SubPicture, const QString &Language)
{
    DVDLocation.SubpictureStream = quint32(std::max(SubPicture, 0));
    // The disc's subpictures shown: the program's own subtitles give way.
    if (FGraph->DVDStreams().SubpicturesShown)
        SetShowSubs(false, false);
    LogDVDEventFmt(QStringLiteral("Subpicture stream changed (stream:%d, language:%s)"), {SubPicture, Language});
    ChangeDVDStatus(false, false, false, true, false);
}

void TfrmPlayer::OnDVDAngleChange(int AnglesAvailable, int CurrentAngle)
{
    DVDLocation.AngleCount = quint32(std::max(AnglesAvailable, 0));
    DVDLocation.Angle = quint32(std::max(CurrentAngle, 0));
    LogDVDEventFmt(QStringLiteral("Angle changed (total=%d, current=%d)"), {AnglesAvailable, CurrentAngle});
    ChangeDVDStatus(false, false, false, false, true);
}

void TfrmPlayer::ChangeDVDStatus(bool Title, bool Chapter, bool Audio, bool SubPicture, bool Angle)
{
    Q_UNUSED(SubPicture);  // its toolbar text is refreshed with the others
    // 1. Where the DVD stands.
    lblDVDTitle->setText(shortcutText(S_DVD_Shortcut_Title, DVDLocation.Title));
    lblDVDChapter->setText(shortcutText(S_DVD_Shortcut_Chapter, DVDLocation.Chapter));
    lblDVDAudio->setText(shortcutText(S_DVD_Shortcut_Audio, qint64(DVDLocation.AudioStream) + 1));
    lblDVDSub->setText(shortcutText(S_DVD_Shortcut_Sub, qint64(DVDLocation.SubpictureStream) + 1));
    lblDVDAngle->setText(shortcutText(S_DVD_Shortcut_Angle, DVDLocation.Angle));
    // 2. The angle's item.
    if (Angle)
        checkAngleItem();
    // 3. The audio stream.
    if (Audio) {
        btnAudioSwitch->setProperty("Tag", int(DVDLocation.AudioStream));
        btnAudioSwitch->setText(QString::number(DVDLocation.AudioStream + 1));
        CurrentAudioStream = int(DVDLocation.AudioStream);
    }
    if (!DVDMode())
        return;
    // 4. The title's length, and the menus the disc offers now.
    Extended duration = 0;
    if (!FGraph->DVDTitleLength(int(DVDLocation.Title), duration) && !FGraph->QueryDuration(duration))
        duration = 0;
    MediaInfo.Duration = duration;
    MediaInfo.FrameCount = GlobalFPS > 0 ? DelphiTrunc(duration * Extended(GlobalFPS)) : 0;
    const QList<GstNavigationCommand> commands = FGraph->DVDCommands();
    miTitle->setEnabled(commands.contains(GST_NAVIGATION_COMMAND_DVD_TITLE_MENU));
    miRoot->setEnabled(commands.contains(GST_NAVIGATION_COMMAND_DVD_ROOT_MENU));
    miSubPicture->setEnabled(commands.contains(GST_NAVIGATION_COMMAND_DVD_SUBPICTURE_MENU));
    miAudio->setEnabled(commands.contains(GST_NAVIGATION_COMMAND_DVD_AUDIO_MENU));
    miAngle->setEnabled(commands.contains(GST_NAVIGATION_COMMAND_DVD_ANGLE_MENU));
    miChapter->setEnabled(commands.contains(GST_NAVIGATION_COMMAND_DVD_CHAPTER_MENU));
    // 5. The title's streams and picture.
    if (!(Audio || Title || Chapter))
        return;
    const int title = int(DVDLocation.Title);
    if (title >= 1 && title <= int(DVDInfo.TitleCount) && title - 1 < DVDInfo.Titles.size()) {
        const TDVDTitleAttributes &attributes = DVDInfo.Titles[title - 1].TitleAttributes;
        MediaInfo.AudioStreams.clear();
        for (quint32 i = 0; i < attributes.AudioStreamCount; ++i) {
            TVokAudioInfo audio;
            // The DVD's coding, sampling rate and channels: the format tag is 0xFF00 + the DVD's code.
            if (i < quint32(attributes.AudioStreams.size())) {
                const TDVDAudioAttributes &stream = attributes.AudioStreams[int(i)];
                audio.FormatTag = quint16(0xFF00 + qint8(stream.Format));
                audio.SampleRate = qint32(stream.Frequency);
                audio.Channels = stream.Channels;
            }
            audio.KBitRate = 0;
            const QString language = i < quint32(attributes.AudioLanguages.size()) ? attributes.AudioLanguages[int(i)] : QString();
            audio.LCID = language.isEmpty() ? 0 : Iso6392Lcid(language);
            MediaInfo.AudioStreams.append(audio);
        }
        MediaInfo.AudioCount = MediaInfo.AudioStreams.size();
        if (Title || Chapter) {
            const TDVDVideoAttributes &video = attributes.Video;
            MediaInfo.Video.Width = video.Width;
            MediaInfo.Video.Height =
                video.AspectX > 0 && video.AspectY > 0 ? int(DelphiRound(Extended(video.Width) * video.AspectY / video.AspectX)) : video.Height;
            MediaInfo.Video.BitDepth = 0;
            MediaInfo.Video.FourCC = video.MpegVersion == 1 ? 0xFFFFFF02u : (video.MpegVersion == 2 ? 0xFFFFFF00u : 0u);
            MediaInfo.Video.KBitRate = 0;
            // The title's field rate: 50 gives 25 frames a second, 60 gives 30.
            if (video.FrameRate > 0) {
                const Extended rate = Extended(video.FrameRate) / 2;
                MediaInfo.Video.FrameRate = rate;
                SetGlobalFPS(rate);
                setCurrentRateSetting(rate);
            }
            if (frmMain)
                frmMain->SetProgressMax(MediaInfo.Duration);
            UpdatePlayerOSD();
        }
    } else {
        MediaInfo.AudioStreams.clear();
        MediaInfo.AudioCount = 0;
    }
    BuildAudioMenu();
    SubMenuTimer->start();
}

void TfrmPlayer::checkAngleItem()
{
    if (!btnDVDAngle->menu())
        return;
    const QList<QAction *> angles = btnDVDAngle->menu()->actions();
    if (DVDLocation.Angle >= 1 && int(DVDLocation.Angle) <= angles.size())
        angles[int(DVDLocation.Angle) - 1]->setChecked(true);
}

// ---- Quick disc change -----------------------------------------------------------------------------------

QString TfrmPlayer::QuickDiscPath(const QString &Drive)
{
    // A drive is the folder a disc is mounted on (its DVD-Video folder below it) or a device.
    const QFileInfo drive(Drive);
    if (drive.isDir())
        return QDir(Drive).filePath(QStringLiteral("VIDEO_TS/VIDEO_TS.IFO"));
    return Drive;
}

bool TfrmPlayer::FilmIsOnDrive(const QString &Film, const QString &Drive)
{
    // The drive's own folder or a file below it: "/media/cdrom" is not the drive of "/media/cdrom1/...".
    if (Drive.isEmpty() || Film.isEmpty())
        return false;
    const QString drive = QDir::cleanPath(Drive);
    const QString film = QDir::cleanPath(Film);
    return film == drive || film.startsWith(drive.endsWith(QLatin1Char('/')) ? drive : drive + QLatin1Char('/'));
}

void TfrmPlayer::aDVDChangeDiscExecute()
{
    // One command for two drives: the one that does not play now.
    const bool firstPlays = DVDMode() && FilmIsOnDrive(MovieFileName, FQuickDiscDrive1);
    const QString drive = firstPlays ? FQuickDiscDrive2 : FQuickDiscDrive1;
    if (drive.isEmpty() || !frmMain)
        return;
    frmMain->OpenFilm(QuickDiscPath(drive), true, true, true);
}

// ---- Quick language -------------------------------------------------------------------------------------

void TfrmPlayer::aDVDQuickLanguageExecute()
{
    if (!DVDMode())
        return;
    // A stream without a language matches no setting (a setting without a language matches no stream).
    const int title = int(DVDLocation.Title);
    const TDVDTitleAttributes *attributes =
        title >= 1 && title <= int(DVDInfo.TitleCount) && title - 1 < DVDInfo.Titles.size() ? &DVDInfo.Titles[title - 1].TitleAttributes
                                                                                           : nullptr;
    auto lcidOf = [](const QStringList &Languages, int N) -> quint32 {
        return N >= 0 && N < Languages.size() && !Languages[N].isEmpty() ? Iso6392Lcid(Languages[N]) : 0;
    };
    // The audio: the first stream the disc offers now in the chosen language.
    if (FGraph->DVDStreamsReachable() && attributes && FQuickAudioLCID != 0) {
        for (const TDVDStream &stream : FGraph->DVDStreams().Audio)
            if (lcidOf(attributes->AudioLanguages, stream.Number) == quint32(FQuickAudioLCID)) {
                DisableSoundStreams(stream.Number, true);
                break;
            }
    }
    // Then the subpictures.
    if (FGraph->DVDStreamsReachable() && attributes && FQuickSubLCID != 0) {
        const int count = int(std::min<quint32>(attributes->SubpictureStreamCount, 32));
        for (int n = 0; n < count; ++n)
            if (lcidOf(attributes->SubpictureLanguages, n) == quint32(FQuickSubLCID)) {
                SelectSubtitleChoice(n + 2, true);
                break;
            }
    }
}

// ---- Angles and the mouse on a DVD menu ----------------------------------------------------------------

void TfrmPlayer::AngleMenuItemClick(int Tag)
{
    if (!DVDMode() || Tag < 1 || Tag > 8)
        return;
    // The source steps through the angles: as many steps as the angle is away.
    const int from = int(DVDLocation.Angle);
    const int count = int(DVDLocation.AngleCount);
    if (from >= 1 && Tag <= count) {
        const GstNavigationCommand step = Tag > from ? GST_NAVIGATION_COMMAND_NEXT_ANGLE : GST_NAVIGATION_COMMAND_PREV_ANGLE;
        for (int i = 0; i < std::abs(Tag - from); ++i)
            FGraph->SendDVDCommand(step);
    }
    // The items are checked by the DVD's angle event, not by the click: a change the disc refuses leaves
    // the angle playing checked.
    checkAngleItem();
    ShowOSDMessage(Format(S_DVD_Angle, {Tag}));
    UpdatePlayerOSD();
}

QPointF TfrmPlayer::videoPoint(const QPoint &At) const
{
    const QRect rect = VideoRect();
    // The disc takes the point in the film's own pixels, whatever size the frame is shown at.
    const QSize frame = FVideo->SourceSize();
    if (rect.isEmpty() || frame.isEmpty())
        return QPointF(-1, -1);
    return QPointF((At.x() - rect.x()) * qreal(frame.width()) / rect.width(),
                   (At.y() - rect.y()) * qreal(frame.height()) / rect.height());
}

void TfrmPlayer::VideoMouseMove(const QPoint &At)
{
    if (!DVDMode())
        return;
    const QPointF p = videoPoint(At);
    if (p.x() >= 0 && p.y() >= 0)
        FGraph->SendDVDMouse(false, p.x(), p.y());
}

void TfrmPlayer::VideoMouseUp(const QPoint &At)
{
    if (!DVDMode())
        return;
    const QPointF p = videoPoint(At);
    if (p.x() >= 0 && p.y() >= 0)
        FGraph->SendDVDMouse(true, p.x(), p.y());
}

bool TfrmPlayer::SkipDVDChapter(int Delta)
{
    if (!DVDMode())
        return false;
    int title = 0, chapter = 0;
    if (!FGraph->DVDPosition(title, chapter) || title <= 0)
        return false;
    const bool done = FGraph->SeekDVDChapter(chapter + Delta);
    DVDPlaceChosen();
    UpdatePlayPosition();
    return done;
}
