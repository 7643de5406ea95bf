// What the player feeds into its on-screen display besides the subtitles: the
// time line in six user-chosen slots of eight modes with their templates, the
// title, and the information menu with its media, movie and pipeline pages.
// Members of TfrmPlayer (PlayerFormUnit.h).
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "DelphiFormat.h"
#include "DelphiMath.h"
#include "FilmDataUnit.h"
#include "FourCC.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "NamedLookup.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
#include "VokMediaDetect.h"
#include "VokOSDGraphPainter.h"
#include "VokOSDMenu.h"
#include "VokOSDPanel.h"

namespace {

// Stands in a panel row whose value is not known: no film, no audio stream, no subtitle list, or
// no subtitle at the current time.
const QString unknownValue = QStringLiteral("----");

// The pages of the information menu, in their order.
enum : int { pageMovie, pageMedia, pageGraph };

// Gives the five information panels one common look; createOSDInfo then changes only what differs
// for the movie panel. The headers passed here fix the number and order of the rows, so every
// later list of values has to follow the same order.
TVokOSDInfoPanel *makePanel(QObject *Owner, const char *Name, const QString &Caption, const QStringList &Headers)
{
    auto *panel = new TVokOSDInfoPanel(Owner);
    panel->setObjectName(QString::fromLatin1(Name));
    panel->Caption = Caption;
    panel->SetHeaders(Headers);
    panel->SetSpacing(6);
    panel->SetSpacingValues(6);
    panel->SetZoom(1.0);
    // Grey dots with the picture showing between them.
    panel->Dotted = true;
    panel->ColorDot = clGray;
    panel->Color = clNone;
    panel->ColorTextValues = clYellow;
    return panel;
}

// The four characters of a compression code, the first in the low byte; a code
// that is no text (the container markers) as eight hexadecimal digits.
QString fourCCText(quint32 Code)
{
    // Reads the bytes from the lowest up: 0x34363248 holds 48, 32, 36 and 34 (hexadecimal) in that
    // order and gives "H264".
    QString text;
    for (int k = 0; k < 4; ++k) {
        const int c = int((Code >> (8 * k)) & 0xFF);
        // One byte outside printable ASCII discards the characters collected so far and shows the
        // whole code as a number: 0x10000002 fails at its first byte, 02, and gives "10000002".
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("%1").arg(Code, 8, 16, QLatin1Char('0')).toUpper();
        text.append(QChar(c));
    }
    return text;
}

// New rows for a panel; the same rows again are no change (no new rendering of
// the display).
void setRows(TVokOSDInfoPanel *Panel, const QStringList &Rows)
{
    if (Panel->Values().Lines() != Rows)
        Panel->SetValues(Rows);
}

// Count has to equal the number of the panel's headers, so that each caption keeps a value beside
// it.
QStringList unknownRows(int Count)
{
    return QStringList(Count, unknownValue);
}

QStringList subtitleRows(const TSubtitles *List, int Current)
{
    // A missing list and an empty one look the same on the panel.
    if (!List || List->Count() == 0)
        return unknownRows(4);
    // The rows follow subHeaders in createOSDInfo: format with time mode, count, current subtitle,
    // changed. Current is the list's index as it stands, so the first subtitle shows as 0, and a
    // negative index, meaning none at this time, as dashes.
    return {Format(QStringLiteral("%s (%s)"),
                {FormatName(List->Format), List->TimeMode() == 0 ? S_MODE_Frames : S_MODE_Time}),
        QString::number(List->Count()), Current < 0 ? unknownValue : QString::number(Current),
        List->Modified() ? S_Yes : S_No};
}

TPlayListItem *playListRoot()
{
    // Null while there is no main window; the callers here have to cope with a null root.
    return frmMain ? frmMain->PlayListRoot : nullptr;
}

} // namespace

QString TimeModeCaption(int Mode)
{
    // The remainder of a negative number is negative in C++, hence the added 128 and the second
    // remainder: -1 becomes 127 and gets an empty caption, 130 becomes 2.
    switch (((Mode % 128) + 128) % 128) {
        case 0: return S_TimeModeRemainingPLS;
        case 1: return S_TimeModeRemainingItem;
        case 2: return S_TimeModeElapsedPLS;
        case 3: return S_TimeModeElapsedItem;
        case 4: return S_TimeModeNextSub;
        case 5: return S_TimeModeClockEndPLS;
        case 6: return S_TimeModeClockEndItem;
        case 7: return S_TimeModeClock;
        default: return QString();
    }
}

// Builds the menu actions, panels, graph painter and information menu once. OSD has to exist
// already, as it is used without a check. The slot count and the slots' modes are read at the end,
// so a later change of them has to go through setTimeModeCount or updateTimeModeCaptions to reach
// the menu.
void TfrmPlayer::createOSDInfo()
{
    // The display's texts: the time line white, the title yellow, both outlined
    // in black.
    OSD->Font.Color = clWhite;
    OSD->FontBorderColor = clBlack;
    OSD->TitleFontColor = clYellow;

    // The time-display slots: a radio item per slot, and a command per slot and
    // for the next slot.
    miOSDTimeMode = new QMenu(QStringLiteral("OSD time mode"), this);
    miOSDTimeMode->setObjectName(QStringLiteral("miOSDTimeMode"));
    // Exclusive, so that ChgOSDTimeMode need only check the new slot's item; the group unchecks
    // the former one.
    auto *slotGroup = new QActionGroup(this);
    slotGroup->setExclusive(true);
    for (int k = 0; k < 6; ++k) {
        // The text stays empty here; updateTimeModeCaptions fills it from the mode the slot holds.
        miot[size_t(k)] = miOSDTimeMode->addAction(QString());
        miot[size_t(k)]->setObjectName(QStringLiteral("miot%1").arg(k));
        miot[size_t(k)]->setCheckable(true);
        slotGroup->addAction(miot[size_t(k)]);
        aOSDTimeMode[size_t(k)] = new QAction(QStringLiteral("OSD time mode %1").arg(k + 1), this);
        aOSDTimeMode[size_t(k)]->setObjectName(QStringLiteral("aOSDTimeMode%1").arg(k));
        addAction(aOSDTimeMode[size_t(k)]);
        connect(aOSDTimeMode[size_t(k)], &QAction::triggered, this, [this, k] { ChgOSDTimeMode(k, false, true); });
        // ChgOSDTimeMode checks the menu item itself. That does not lead back here, because
        // setChecked emits toggled but not triggered.
        connect(miot[size_t(k)], &QAction::triggered, this, [this, k] { ChgOSDTimeMode(k, false, true); });
    }
    aOSDTimeToggle = new QAction(QStringLiteral("OSD time mode toggle"), this);
    aOSDTimeToggle->setObjectName(QStringLiteral("aOSDTimeToggle"));
    addAction(aOSDTimeToggle);
    // The slot is read when the command runs, not when it is connected, so each use steps on from
    // the slot then in force.
    connect(aOSDTimeToggle, &QAction::triggered, this, [this] { ChgOSDTimeMode(FTimeModeSlot, true, true); });

    // The information panels.
    const QStringList subHeaders = {QStringLiteral("Format:"), QStringLiteral("Count:"),
        QStringLiteral("Current subtitle:"), QStringLiteral("Changed:")};
    osdVideoInfo = makePanel(this, "osdVideoInfo", QString(),
        {QStringLiteral("Codec:"), QStringLiteral("Resolution:"), QStringLiteral("Bit rate:"),
            QStringLiteral("Frame rate:")});
    osdAudioInfo = makePanel(this, "osdAudioInfo", QString(),
        {QStringLiteral("Codec:"), QStringLiteral("Quality:"), QStringLiteral("Stream:"), QStringLiteral("Channels:")});
    osdSub1Info = makePanel(this, "osdSub1Info", QStringLiteral("Subtitles 1"), subHeaders);
    osdSub2Info = makePanel(this, "osdSub2Info", QStringLiteral("Subtitles 2"), subHeaders);
    // These captions serve until FormTranslate replaces them with the translated ones. Their order
    // is the one in which ShowMovieInfo appends its values.
    osdMovieInfo = makePanel(this, "osdMovieInfo", QString(),
        {QStringLiteral("Original name"), QStringLiteral("Genre"), QStringLiteral("Country"), QStringLiteral("Year"),
            QStringLiteral("Directed by"), QStringLiteral("Actors"), QStringLiteral("Abstract"),
            QStringLiteral("Rating"), QStringLiteral("IMDB URL"), QStringLiteral("National  DB ID")});
    osdMovieInfo->WordWrap = true;
    osdMovieInfo->ColorTextHeaders = clYellow;
    osdMovieInfo->ColorTextValues = clWhite;
    for (TVokOSDInfoPanel *panel : {osdVideoInfo, osdAudioInfo, osdSub1Info, osdSub2Info, osdMovieInfo}) {
        // The first values are set before needRepaint is connected, so filling the panels asks for
        // no repaint.
        panel->SetValues(unknownRows(panel->Headers().Count()));
        // The panels are seen only on the information menu: a change elsewhere
        // paints nothing anew.
        connect(panel, &TVokOSDInfoPanel::needRepaint, this, [this] {
            if (OSD->DisplayState == 2)
                InvalidateOSD();
        });
    }

    GraphPainter = new TVokOSDGraphPainter(this);
    GraphPainter->setObjectName(QStringLiteral("GraphPainter"));
    // Names in white Arial Narrow (a character height of 13 pixels) over the black picture; the pad
    // labels take the names' colour and their own font.
    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPixelSize(13);
    GraphPainter->Font.Font = narrow;
    GraphPainter->Font.Color = clWhite;
    GraphPainter->PinFont.Font = narrow;
    GraphPainter->PinFont.Color = clWindowText;
    GraphPainter->BorderWidth = 1;
    GraphPainter->TextBorderWidth = 2;
    GraphPainter->ConnWidth = 3;
    GraphPainter->FilterSpacing = 15;
    GraphPainter->PinFontZoomMod = 0.8L;
    GraphPainter->MaxPinChars = 6;
    // Only the starting state: Up, Down or Enter on the graph page flips it in
    // OSDInfoMenuRootHandleKey.
    GraphPainter->PinCharsLimited = true;
    // The film's pipeline without its queues, type finders and converters: the source, splitter,
    // decoders, renderers and sinks in a few columns that can be read at the window's size.
    GraphPainter->ShowPlumbing = false;

    // The information menu: three pages, each painted by its handler.
    OSDInfoMenu = new TVokOSDMenuRoot(this);
    OSDInfoMenu->setObjectName(QStringLiteral("OSDInfoMenu"));
    struct pageDef {
        const char *Name;
        const char *Caption;
        void (TfrmPlayer::*Render)(TVokOSDMenuPage *, QPainter *, const QRect &);
    };
    // The order has to match the enum pageMovie, pageMedia, pageGraph, since the key handler tells
    // the pages apart by their index in the menu.
    const pageDef pages[] = {{"MovieData", "Movie information", &TfrmPlayer::OSDInfoMovieRender},
        {"MediaInfo", "Media details", &TfrmPlayer::OSDInfoMediaRender},
        {"FilterGraph", "Filter graph", &TfrmPlayer::OSDInfoGraphRender}};
    for (const pageDef &def : pages) {
        TVokOSDMenuPage *page = OSDInfoMenu->RootItem()->Items().Add();
        page->Name = QString::fromLatin1(def.Name);
        page->DisplayName = QString::fromLatin1(def.Caption);
        page->ReadOnly = true;
        // The handler's pointer is copied into the lambda: def and the pages array are gone by the
        // time a page is painted.
        page->OnRender = [this, render = def.Render](TVokOSDMenuPage *Sender, QPainter *Canvas, const QRect &Rect) {
            (this->*render)(Sender, Canvas, Rect);
        };
    }
    OSDInfoMenu->OnRootHandleKey() = [this](TVokOSDMenuPage *Sender, TMenuKeyType Key, bool &Handled) {
        OSDInfoMenuRootHandleKey(Sender, int(Key), Handled);
    };
    OSDInfoMenu->OnMenuExit = [this](TVokOSDMenuRoot *) { OSDInfoMenuMenuExit(); };
    OSD->OSDInfoMenu = OSDInfoMenu;

    // Only now do the menu items exist that these two calls show, hide and name. Both end in
    // ChgOSDTimeMode without a message, so the templates reach the display silently.
    setTimeModeCount(FTimeModeCount);
    updateTimeModeCaptions();
}

// ---- Time display --------------------------------------------------------------------------------

void TfrmPlayer::setTimeModeCount(int Count)
{
    // At least one slot has to remain, because ChgOSDTimeMode clamps to the range 0 to
    // FTimeModeCount - 1, which would be no valid range with a count of 0.
    FTimeModeCount = std::clamp(Count, 1, 6);
    for (int k = 0; k < 6; ++k)
        if (miot[size_t(k)])
            miot[size_t(k)]->setVisible(k < FTimeModeCount);
    // Brings the current slot back into range: with slot 4 active and the count lowered to 3, slot
    // 2 becomes the active one.
    ChgOSDTimeMode(FTimeModeSlot, false, false);
}

void TfrmPlayer::updateTimeModeCaptions()
{
    for (int k = 0; k < 6; ++k)
        if (miot[size_t(k)])
            miot[size_t(k)]->setText(TimeModeCaption(FTimeModes[size_t(k)]));
    // The active slot may have been given another mode, so its templates are handed to the display
    // again.
    ChgOSDTimeMode(FTimeModeSlot, false, false);
}

// Makes Slot the active one or, with Next, the slot after it, and passes its mode's two templates
// to the display. ShowMsg also announces the slot's caption; it needs the menu built by
// createOSDInfo, while the silent form copes with a missing display or menu item.
void TfrmPlayer::ChgOSDTimeMode(int Slot, bool Next, bool ShowMsg)
{
    int slot = std::clamp(Slot, 0, FTimeModeCount - 1);
    // Steps from the clamped slot and wraps at the number of slots in use: with three slots, 1
    // leads to 2 and 2 leads to 0.
    if (Next)
        slot = slot + 1 >= FTimeModeCount ? 0 : slot + 1;
    FTimeModeSlot = slot;
    // A mode read from a damaged setting names no template: the display keeps the
    // first mode's.
    const int mode = FTimeModes[size_t(slot)] < TimeDisplayModeCount ? FTimeModes[size_t(slot)] : 0;
    if (OSD) {
        OSD->MainTimeTemplate = FMainTemplates[size_t(mode)];
        OSD->SecondTimeTemplate = FSecondaryTemplates[size_t(mode)];
    }
    QAction *item = miot[size_t(slot)];
    if (item)
        item->setChecked(true);
    if (ShowMsg) {
        ShowOSDMessage(miOSDTimeMode->title() + QStringLiteral(": ") + (item ? item->text() : QString()));
        UpdatePlayerOSD();
    }
}

void TfrmPlayer::ChgOSDTimeModeNext()
{
    ChgOSDTimeMode(FTimeModeSlot, true, true);
}

// ---- Title ---------------------------------------------------------------------------------------

QString OSDTitleCaption(TPlayListItem *Root, bool DVD, const TDVDLocation &Location, const TVokDVDInfo &Info)
{
    if (DVD) {
        // The bracket opened here is closed by each of the three returns below.
        QString title = (Root ? Root->GetFullName() : QString()) + QStringLiteral(" (");
        const quint32 t = Location.Title;
        if (Location.InMenu)
            return title + QStringLiteral("DVD)");
        // Titles count from 1 and the list from 0, so title 2 reads Titles.at(1). Both the stated
        // count and the list's real size are checked, as at() must not be given an index outside
        // the list.
        if (t >= 1 && t <= Info.TitleCount && t <= quint32(Info.Titles.size())) {
            const QString chapter = Format(S_DVD_Chapter, {int(Location.Chapter)});
            return title + Format(QStringLiteral("DVD - %s/%d)"), {chapter, int(Info.Titles.at(int(t) - 1).Chapters)});
        }
        return title + QStringLiteral("DVD)");
    }
    if (!Root)
        return QString();
    // The index counts from 0 and is shown from 1: the first of five entries gives "1/5 - " and
    // its name.
    if (TPlayListItem *item = Root->CurrentPlayItem())
        return Format(
            QStringLiteral("%d/%d - %s"), {Root->CurrentPlayIndex() + 1, Root->PlayItemCount(), item->GetFullName()});
    // With no current entry, only the number of entries and the list's own name are shown.
    return Format(QStringLiteral("%d - %s"), {Root->PlayItemCount(), Root->GetFullName()});
}

void TfrmPlayer::InitOSDTitleCaption()
{
    if (OSD)
        OSD->SetTitleText(OSDTitleCaption(playListRoot(), DVDMode(), DVDLocation, DVDInfo));
}

// ---- Information panels --------------------------------------------------------------------------

void TfrmPlayer::ShowMediaInfo()
{
    // The panels do not exist before createOSDInfo has run.
    if (!osdVideoInfo)
        return;
    if (MediaInfo.HasVideo) {
        const TVokVideoInfo &v = MediaInfo.Video;
        setRows(osdVideoInfo,
            {Format(QStringLiteral("%s %s (%s)"),
                 {ContainerKindName(MediaInfo.ContainerKind), fourCCText(v.FourCC),
                     FourCCDescription(qint32(v.FourCC))}),
                Format(QStringLiteral("%d x %d, %d bit"), {v.Width, v.Height, v.BitDepth}),
                Format(QStringLiteral("%d kbit"), {v.KBitRate}),
                Format(QStringLiteral("%6.3f"), {double(v.FrameRate)})});
    } else {
        setRows(osdVideoInfo, unknownRows(4));
    }

    // Counted from 0 and shown from 1: stream 1 of three reads "2 / 3". An index outside the list,
    // as when there are no streams, gives dashes.
    const int stream = CurrentAudioStream;
    if (stream >= 0 && stream < MediaInfo.AudioStreams.size()) {
        const TVokAudioInfo &a = MediaInfo.AudioStreams.at(stream);
        setRows(osdAudioInfo,
            {WaveFormatTagName(a.FormatTag), Format(QStringLiteral("%d kbit, %d Hz"), {a.KBitRate, a.SampleRate}),
                Format(QStringLiteral("%d / %d"), {stream + 1, int(MediaInfo.AudioStreams.size())}),
                QString::number(a.Channels)});
    } else {
        setRows(osdAudioInfo, unknownRows(4));
    }

    ShowSubtitlesInfo();
}

void TfrmPlayer::ShowSubtitlesInfo()
{
    if (!osdSub1Info)
        return;
    // The play timer calls this a second time in its tick, after it has found the current
    // subtitles, so that these rows do not lag one tick behind.
    setRows(osdSub1Info, subtitleRows(MainSubtitles, FCurrentSub1));
    setRows(osdSub2Info, subtitleRows(SecondSubtitles, FCurrentSub2));
}

void TfrmPlayer::ShowMovieInfo()
{
    if (!osdMovieInfo)
        return;
    TPlayListItem *root = playListRoot();
    // On a DVD the movie data come from the playlist's root, otherwise from the entry being
    // played.
    TPlayListItem *item = DVDMode() ? root : (root ? root->CurrentPlayItem() : nullptr);
    // Without an entry the rows shown last stay as they are.
    if (!item)
        return;
    const TMovieData &data = item->EffectiveMovieData();
    QStringList rows;
    // Relies on the fields from mdOriginalName to mdRating being consecutive and in the order of
    // the first eight captions; the two appended below make up the ten rows.
    for (int field = mdOriginalName; field <= mdRating; ++field)
        rows.append(data.Field(field));
    rows.append(data.Field(mdIMDBURL));
    rows.append(data.Field(mdNationalDBURL));
    setRows(osdMovieInfo, rows);
}

void TfrmPlayer::FormTranslate()
{
    // Each caption beside the value ShowMovieInfo puts in its row.
    const QString *const captions[] = {&S_MD_OriginalName, &S_MD_Genre,    &S_MD_Country,  &S_MD_Year,
                                       &S_MD_DirectedBy,   &S_MD_Actors,   &S_MD_Abstract, &S_MD_Rating,
                                       &S_MD_IMDB_ID,      &S_MD_NationalDBID};
    QStringList headers;
    for (const QString *caption : captions)
        headers.append(*caption + QLatin1Char(':'));
    osdMovieInfo->SetHeaders(headers);
    // On a DVD the button's Tag holds the stream number instead (ChangeDVDStatus); a film of one stream,
    // and the player without a film, show "1" for that state.
    if (!DVDMode() && AttachedData(btnAudioSwitch, "Tag").toInt() == 1 && btnAudioSwitch->text() != QLatin1String("1"))
        btnAudioSwitch->setText(S_STREAM_Audio_All);
    namePlayerControls();
}

// ---- Information pages ---------------------------------------------------------------------------

void TfrmPlayer::OSDInfoMediaRender(TVokOSDMenuPage *, QPainter *Canvas, const QRect &Rect)
{
    if (!Canvas)
        return;
    const int W = Rect.width();
    const int H = Rect.height();
    // Two panels with a gap of 8 pixels fill the width less 48. A page 808 by 600 gives w = 760 /
    // 2 - 4 = 376, and the second column starts 384 pixels to the right of the first.
    const int w = (W - 48) / 2 - 4;
    // The height is 0.35 of the width, here 131.6 rounded to 132. On a low page the second limit
    // takes over so that both rows fit: a height of 200 allows 92, and 2 * 92 + 8 = 192.
    const int h = std::min(int(DelphiRound(Extended(w) * 0.35L)), H / 2 - 8);
    // A page too small for the margins leaves nothing to paint: a width of 56 already gives w = 0.
    if (w <= 0 || h <= 0)
        return;
    const int x = Rect.left() + 20;
    // Centres the two rows together with their gap: (600 - 264) / 2 - 4 = 164 pixels above and
    // below them.
    const int y = Rect.top() + (H - 2 * h) / 2 - 4;
    // A panel 140 pixels high is painted at zoom 1, so the text grows and shrinks with the panel;
    // 132 pixels give about 0.94.
    const Extended zoom = Extended(h) / 140;
    const struct {
        TVokOSDInfoPanel *Panel;
        int Column, Row;
    } grid[] = {{osdVideoInfo, 0, 0}, {osdAudioInfo, 1, 0}, {osdSub1Info, 0, 1}, {osdSub2Info, 1, 1}};
    for (const auto &cell : grid)
        cell.Panel->PaintTo(Canvas, QRect(x + cell.Column * (w + 8), y + cell.Row * (h + 8), w, h), zoom, true);
}

void TfrmPlayer::OSDInfoMovieRender(TVokOSDMenuPage *, QPainter *Canvas, const QRect &Rect)
{
    if (Canvas)
        osdMovieInfo->PaintTo(Canvas, Rect, OSD->FontGeneralZoom * 0.8L, true);
}

void TfrmPlayer::OSDInfoGraphRender(TVokOSDMenuPage *, QPainter *Canvas, const QRect &Rect)
{
    if (!Canvas)
        return;
    // The pipeline as it stands now; without a film the snapshot the film opener
    // took (none).
    TFGGraphInfo graph = MediaInfo.Graph;
    // Asked anew at each paint, so the page follows a pipeline that changes while the menu is
    // open.
    if (GraphActive())
        GetGraphInfo(FGraph, graph);
    GraphPainter->SetGraphInfo(graph);
    GraphPainter->PaintTo(Canvas, Rect, OSD->FontGeneralZoom * 0.8L);
}

// Takes the keys that mean something to the movie and graph pages. On the media page, and for
// other keys, Handled is left as it came in.
void TfrmPlayer::OSDInfoMenuRootHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (!Sender)
        return;
    const int page = Sender->ItemIndex();
    if (page == pageMovie && (Key == ktUp || Key == ktDown)) {
        osdMovieInfo->SetTopRow(osdMovieInfo->TopRow() + (Key == ktUp ? -1 : 1));
        Handled = true;
    } else if (page == pageGraph && (Key == ktUp || Key == ktDown || Key == ktEnter)) {
        // All three keys do the same: they switch between limited and full pad labels.
        GraphPainter->PinCharsLimited = !GraphPainter->PinCharsLimited;
        Handled = true;
    }
    if (Handled) {
        // Both calls are needed: the first discards the rendered display, the second asks Qt for
        // the paint that renders it again.
        InvalidateOSD();
        OSDPanel->update();
    }
}

void TfrmPlayer::OSDInfoMenuMenuExit()
{
    HideOSD();
}
