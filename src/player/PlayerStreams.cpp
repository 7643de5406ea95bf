// The stream choices of the playback control routines (PlayerControlUnit.h): which audio stream is
// heard, which subtitles are shown (none, the program's own, or a stream of the film), and the
// player's selection menus with their pages of the on-screen menu (angles, audio, subtitles, the
// graph's elements, the playlist entries, the monitors).
#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "DirectVobSubFilter.h"
#include "GeneralUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "VokMediaDetect.h"
#include "VokOSDMenu.h"
#include "VokTools.h"

namespace {

bool graphActive()
{
    return frmPlayer && frmPlayer->GraphActive();
}

// The page of the player's on-screen menu at the dotted Path; none while the menu has no such page.
TVokOSDMenuPage *osdPage(const char *Path)
{
    if (!frmPlayer || !frmPlayer->OSD || !frmPlayer->OSD->OSDMenu)
        return nullptr;
    TVokOSDMenuRoot *menu = frmPlayer->OSD->OSDMenu;
    TVokOSDMenuPage *page = menu->FindPage(QString::fromLatin1(Path));
    // The menu answers its top for a path it does not have.
    return page == menu->RootItem() ? nullptr : page;
}

// A menu's (or toolbar's) items and their groups go: the builders made them all.
void clearMenu(QWidget *Menu)
{
    qDeleteAll(Menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    const QList<QAction *> items = Menu->actions();
    for (QAction *item : items) {
        Menu->removeAction(item);
        if (item->parent() == Menu)
            delete item;
    }
}

// The menu's items go; the menu of a toolbar button is made on first use.
QMenu *clearedMenu(QToolButton *Button)
{
    if (!Button)
        return nullptr;
    QMenu *menu = Button->menu();
    if (!menu) {
        menu = new QMenu(Button);
        Button->setMenu(menu);
        Button->setPopupMode(QToolButton::MenuButtonPopup);
        // No menu is rebuilt while one is shown.
        QObject::connect(menu, &QMenu::aboutToShow, frmPlayer, &TfrmPlayer::menuSubtitlesPopup);
    }
    clearMenu(menu);
    return menu;
}

void clearPage(TVokOSDMenuPage *Page)
{
    if (Page)
        Page->Items().Clear();
}

// One read-only item of an on-screen menu page: its caption and its number.
TVokOSDMenuPage *addPageItem(TVokOSDMenuPage *Page, const QString &Caption, int Number)
{
    if (!Page)
        return nullptr;
    TVokOSDMenuPage *item = Page->Items().Add();
    item->ReadOnly = true;
    item->DisplayName = Caption;
    item->Config()->Tag = Number;
    return item;
}

// One checkable item of a menu, with its number as Tag.
QAction *addItem(QMenu *Menu, QActionGroup *Group, const QString &Caption, int Tag)
{
    QAction *item = Menu->addAction(Caption);
    item->setProperty("Tag", Tag);
    item->setCheckable(true);
    if (Group)
        Group->addAction(item);
    return item;
}

void check(QAction *Item, TVokOSDMenuPage *PageItem)
{
    Item->setChecked(true);
    if (PageItem)
        PageItem->SetChecked(true);
}

// The name of a language the system gives for a Windows language identifier; empty when unknown.
QString lcidLanguageName(quint32 LCID)
{
    for (int i = 0; i < LangTableCount; ++i)
        if (LangTable[i].Id == LCID)
            return LangTableLocaleName(i);
    // A language without a country (the discs' and the films' codes): its name.
    if (LCID != 0 && LCID <= 0x3FF)
        for (int i = 0; i < LangTableCount; ++i)
            if ((LangTable[i].Id & 0x3FF) == LCID)
                return QString::fromUtf8(LangTable[i].Name);
    return QString();
}

// "<language name> (<stream name>)" of embedded subtitle stream N of the film.
QString subtitleStreamText(int N)
{
    if (N < 0 || N >= MediaInfo.SubtitleStreams.size())
        return QString();
    const TVokSubtitleInfo &stream = MediaInfo.SubtitleStreams[N];
    return Iso6392LanguageName(stream.Language) + QStringLiteral(" (") + stream.Name + QLatin1Char(')');
}

// The DVD title's attributes while a title of the disc plays; null in a menu or past the disc's titles.
const TDVDTitleAttributes *dvdTitle()
{
    const int title = int(DVDLocation.Title);
    if (title < 1 || title > int(DVDInfo.TitleCount) || title - 1 >= DVDInfo.Titles.size())
        return nullptr;
    return &DVDInfo.Titles[title - 1].TitleAttributes;
}

// The DVD's subpicture state, as the navigator tells it: the title's streams (0 when the graph cannot
// reach the source's streams or the disc claims more than 32), the current one, and whether they show.
struct TSubpictureState {
    int Streams = 0;
    int Current = -1;
    bool Disabled = true;
};

TSubpictureState dvdSubpictures()
{
    TSubpictureState state;
    MediaGraph *graph = frmPlayer->FGraph;
    const TDVDTitleAttributes *title = dvdTitle();
    if (!graph->DVDStreamsReachable())
        return state;
    const TDVDStreams streams = graph->DVDStreams();
    state.Current = streams.CurrentSubpicture;
    state.Disabled = !streams.SubpicturesShown;
    if (title && title->SubpictureStreamCount <= 32)
        state.Streams = int(title->SubpictureStreamCount);
    return state;
}

// The language identifier of the title's subpicture stream N; 0 when the disc names no language.
quint32 dvdSubpictureLCID(int N)
{
    const TDVDTitleAttributes *title = dvdTitle();
    if (!title || N < 0 || N >= title->SubpictureLanguages.size() || title->SubpictureLanguages[N].isEmpty())
        return 0;
    return Iso6392Lcid(title->SubpictureLanguages[N]);
}

void showSubtitleMessage(bool ShowMsg, const QString &Text)
{
    frmPlayer->SubMenuTimer->start();
    if (ShowMsg) {
        frmPlayer->ShowOSDMessage(S_Subtitles + QStringLiteral(": ") + Text);
        UpdatePlayerOSD();
    }
}

} // namespace

// ---- Audio ---------------------------------------------------------------------------------------------

void DisableSoundStreams(int AudioIndex, bool RunOnly)
{
    if (!graphActive())
        return;
    MediaGraph *graph = frmPlayer->FGraph;
    if (graph->IsDVD()) {
        // The DVD source plays the chosen stream from now on; a failed choice changes nothing.
        if (graph->SelectDVDAudioStream(AudioIndex))
            CurrentAudioStream = AudioIndex;
    } else {
        // The graph switches streams as it plays: position, play state and rate stay.
        if (graph->SelectAudioStream(AudioIndex))
            CurrentAudioStream = AudioIndex;
        UpdatePlayerOSD();
        // The embedded subtitle choice again. (A DVD's subpictures are the source's own: switching the
        // graph's subtitle output there would also hide the buttons of the disc's menus.)
        SelectSubtitleStream(graph, frmPlayer->FSubtitleStream);
    }
    LogFormat(QStringLiteral("DisableSoundStreams (runonly=%d)"), {RunOnly ? 1 : 0});
}

// ---- Subtitles -----------------------------------------------------------------------------------------

void CycleSubtitleChoice(bool ShowMsg)
{
    if (!frmPlayer)
        return;
    if (frmPlayer->DVDMode()) {
        if (!frmPlayer->FGraph->DVDStreamsReachable()) {
            showSubtitleMessage(ShowMsg, QString());
            return;
        }
        const TSubpictureState state = dvdSubpictures();
        if (state.Disabled)
            SelectSubtitleChoice(frmPlayer->FShowSubs ? 2 : 1, ShowMsg);
        else if (state.Current + 1 >= state.Streams)
            SelectSubtitleChoice(0, ShowMsg);
        else
            SelectSubtitleChoice(state.Current + 1 + 2, ShowMsg);
        return;
    }
    if (frmPlayer->FSubtitleStream < 0) {
        SelectSubtitleChoice(frmPlayer->FShowSubs ? 2 : 1, ShowMsg);
        return;
    }
    frmPlayer->FSubtitleStream = SelectSubtitleStream(frmPlayer->FGraph, frmPlayer->FSubtitleStream + 1);
    QString text;
    if (frmPlayer->FSubtitleStream < 0) {
        frmPlayer->SetShowSubs(false, false);
        text = S_SubNone;
    } else {
        text = subtitleStreamText(frmPlayer->FSubtitleStream);
    }
    showSubtitleMessage(ShowMsg, text);
}

void SelectSubtitleChoice(TSubtitleChoice Choice, bool ShowMsg)
{
    if (!frmPlayer || Choice < 0)
        return;
    QString text;
    if (frmPlayer->DVDMode()) {
        MediaGraph *graph = frmPlayer->FGraph;
        // Without the source's streams nothing changes; the message comes, empty.
        if (graph->DVDStreamsReachable()) {
            if (Choice <= 1) {
                graph->SelectDVDSubpicture(-1, false);
                frmPlayer->SetShowSubs(Choice == 1, false);
                text = Choice == 1 ? S_CWSubtitles : S_SubNone;
            } else if (Choice <= 33) {
                frmPlayer->SetShowSubs(false, false);
                const int n = Choice - 2;
                const quint32 lcid = dvdSubpictureLCID(n);
                text = Format(S_DVD_SubPicture, {Choice - 1, lcid != 0 ? lcidLanguageName(lcid) : QString()});
                graph->SelectDVDSubpicture(n, true);
            }
        }
        showSubtitleMessage(ShowMsg, text);
        return;
    }
    if (Choice <= 1) {
        frmPlayer->FSubtitleStream = SelectSubtitleStream(frmPlayer->FGraph, -1);
        frmPlayer->SetShowSubs(Choice == 1, false);
        text = Choice == 1 ? S_CWSubtitles : S_SubNone;
        // The player paints the subtitles it finds at its ticks: a paused film (no tick since it was opened
        // or its list loaded) gets one now, so that its picture shows the list where it stands.
        if (Choice == 1 && frmPlayer->GraphActive() && !frmPlayer->PlayTimer->isActive())
            frmPlayer->PlayTimerTimer();
    } else {
        frmPlayer->FSubtitleStream = SelectSubtitleStream(frmPlayer->FGraph, Choice - 2);
        text = frmPlayer->FSubtitleStream >= 0 ? subtitleStreamText(frmPlayer->FSubtitleStream) : S_SubNone;
        frmPlayer->SetShowSubs(false, false);
    }
    showSubtitleMessage(ShowMsg, text);
}

// ---- Menus ---------------------------------------------------------------------------------------------

void BuildAngleMenu()
{
    if (!frmPlayer)
        return;
    QMenu *menu = clearedMenu(frmPlayer->btnDVDAngle);
    TVokOSDMenuPage *page = osdPage("OSDSelect.OSDSDVDAngle");
    clearPage(page);
    if (!frmPlayer->DVDMode())
        return;
    auto *group = new QActionGroup(menu);
    for (quint32 angle = 1; angle <= DVDLocation.AngleCount; ++angle) {
        const QString caption = Format(S_DVD_Angle, {angle});
        QAction *item = addItem(menu, group, caption, int(angle));
        TVokOSDMenuPage *pageItem = addPageItem(page, caption, int(angle));
        if (angle == DVDLocation.Angle)
            check(item, pageItem);
        QObject::connect(item, &QAction::triggered, frmPlayer, [angle] { frmPlayer->AngleMenuItemClick(int(angle)); });
    }
}

void BuildAudioMenu()
{
    if (!frmPlayer)
        return;
    QMenu *menu = clearedMenu(frmPlayer->btnAudioSwitch);
    TVokOSDMenuPage *page = osdPage("OSDSelect.OSDSAudio");
    clearPage(page);
    for (int i = 0; i < MediaInfo.AudioStreams.size(); ++i) {
        const TVokAudioInfo &stream = MediaInfo.AudioStreams[i];
        QString caption = stream.Name.isEmpty() ? Format(S_STREAM_Audio, {i + 1}) : stream.Name;
        const QString language = stream.LCID != 0 ? lcidLanguageName(stream.LCID) : QString();
        if (!language.isEmpty())
            caption += QStringLiteral(" - ") + language;
        QAction *item = menu->addAction(caption);
        item->setProperty("Tag", i);
        item->setProperty("ImageIndex", stream.Channels <= 0 ? 0 : std::min(stream.Channels, 7));
        addPageItem(page, caption + Format(QStringLiteral(" (%d)"), {stream.Channels}), i);
        QObject::connect(item, &QAction::triggered, frmPlayer, [i] { frmPlayer->AudioSwitchClick(i); });
    }
    frmPlayer->btnAudioSwitch->setEnabled(true);
    LogWrite(QStringLiteral("Audio menu created"));
}

void BuildSubtitleMenu()
{
    if (!frmPlayer)
        return;
    QMenu *menu = clearedMenu(frmPlayer->btnDVDSubPicture);
    TVokOSDMenuPage *page = osdPage("OSDSelect.OSDSSubtitles");
    clearPage(page);
    auto *group = new QActionGroup(menu);
    const int current = frmPlayer->FSubtitleStream;
    const bool own = frmPlayer->FShowSubs;
    QAction *checked = nullptr;
    auto entry = [&](const QString &Caption, const QString &Hint, const QString &PageText, int Tag, bool Checked) {
        QAction *item = addItem(menu, group, Caption, Tag);
        item->setToolTip(Hint);
        TVokOSDMenuPage *pageItem = addPageItem(page, PageText, Tag);
        if (Checked) {
            check(item, pageItem);
            checked = item;
        }
        QObject::connect(item, &QAction::triggered, frmPlayer, [Tag] { frmPlayer->SubtitleMenuItemClick(Tag); });
    };
    const QString none = QStringLiteral("---");
    const QString cw = QStringLiteral("*CW*");
    if (frmPlayer->DVDMode()) {
        // Only while a title of the disc plays.
        if (dvdTitle()) {
            const TSubpictureState state = dvdSubpictures();
            entry(S_DVD_SubPictureNone, none, none, 0, state.Disabled && !own);
            entry(S_CWSubtitles, cw, cw, 1, state.Disabled && own);
            for (int n = 0; n < state.Streams; ++n) {
                const quint32 lcid = dvdSubpictureLCID(n);
                const QString caption = Format(S_DVD_SubPicture, {n + 1, lcid != 0 ? lcidLanguageName(lcid) : QString()});
                // The table's code of the language; for a language without a country, the disc's own code.
                QString hint = LCIDToLangCode(lcid);
                if (hint.trimmed().isEmpty() && n < dvdTitle()->SubpictureLanguages.size())
                    hint = dvdTitle()->SubpictureLanguages[n];
                entry(caption, hint, caption, 2 + n, !state.Disabled && n == state.Current);
            }
        }
    } else {
        entry(S_SubNone, none, none, 0, current < 0 && !own);
        entry(S_CWSubtitles, cw, cw, 1, current < 0 && own);
        for (int n = 0; n < MediaInfo.SubtitleStreams.size(); ++n) {
            const QString caption = subtitleStreamText(n);
            entry(caption, MediaInfo.SubtitleStreams[n].Language, caption, 2 + n, n == current);
        }
    }
    frmPlayer->btnDVDSubPicture->setText(checked ? checked->toolTip() : QString());
    frmPlayer->btnDVDSubPicture->setEnabled(true);
}

void BuildFilterMenu()
{
    if (!frmPlayer || !frmPlayer->miFilters)
        return;
    QMenu *menu = frmPlayer->miFilters;
    clearMenu(menu);
    for (const TFGNodeInfo &node : MediaInfo.Graph.Nodes) {
        QAction *item = menu->addAction(node.Name);
        // Each element's settings are shown read-only (FilterMenuClick).
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, frmPlayer, [item] { frmPlayer->FilterMenuClick(item); });
    }
    menu->setEnabled(!MediaInfo.Graph.Nodes.isEmpty());
}

void BuildPlayListMenu()
{
    if (!frmPlayer || !frmPlayer->miPlayListMenu || !frmMain)
        return;
    QMenu *menu = frmPlayer->miPlayListMenu;
    clearMenu(menu);
    TVokOSDMenuPage *page = osdPage("OSDPlayList");
    clearPage(page);
    TPlayListItem *root = frmMain->PlayListRoot;
    if (!root)
        return;
    auto *group = new QActionGroup(menu);
    const int currentIndex = root->CurrentPlayIndex();
    for (int i = 0; i < root->PlayItemCount(); ++i) {
        TPlayListItem *entry = root->GetPlayItem(i);
        const QString caption = entry->NumberedCaption();
        QAction *item = addItem(menu, group, caption, i);
        TVokOSDMenuPage *pageItem = addPageItem(page, caption, i);
        if (i == currentIndex)
            check(item, pageItem);
        QObject::connect(item, &QAction::triggered, frmPlayer, [i] { frmPlayer->PlayListMenuClick(i); });
    }
}

void BuildMonitorMenu()
{
    if (!frmPlayer || !frmPlayer->tlbMonitor)
        return;
    QToolBar *bar = frmPlayer->tlbMonitor;
    clearMenu(bar);
    auto *group = new QActionGroup(bar);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        auto *item = new QAction(Format(S_CAPT_Monitor, {i + 1}), bar);
        item->setProperty("Tag", i);
        item->setProperty("ImageIndex", 60);
        item->setCheckable(true);
        group->addAction(item);
        item->setChecked(i == frmPlayer->FMonitor);
        QObject::connect(item, &QAction::triggered, frmPlayer, [i] { frmPlayer->MonitorMenuClick(i); });
        bar->addAction(item);
    }
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}
