// The player's menus and what their choices do: the right-click menu of the picture, the display and
// the docks; the on-screen menu (display state 3) with its pages and their key handlers; the on-screen
// player controls (state 4); the menu keys of the keyboard; and the hand-over of a subtitle list to
// the in-video renderer (the graph's own subtitle rendering of a subtitle file). Members of TfrmPlayer
// (PlayerFormUnit.h); the menus' items are built by the stream routines (PlayerStreams.cpp).
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <optional>

#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "MruUnit.h"
#include "NamedLookup.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ToolbarMenus.h"
#include "SpTBXVisibilityToggleItem.h"
#include "SubtitlesUnit.h"
#include "VokMediaDetect.h"
#include "VokOSDMenu.h"

namespace {

// Menu is filled anew with what Bar shows: its commands, the commands of its buttons, and the menus
// of its buttons as submenus. Edits, labels and bars have nothing to choose and are left out.
void mirrorToolBar(QMenu *Menu, QToolBar *Bar)
{
    qDeleteAll(Menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    Menu->clear();
    if (!Bar)
        return;
    for (QAction *item : Bar->actions()) {
        if (item->isSeparator()) {
            Menu->addSeparator();
            continue;
        }
        auto *holder = qobject_cast<QWidgetAction *>(item);
        auto *button = qobject_cast<QToolButton *>(holder ? holder->defaultWidget() : nullptr);
        if (!holder) {
            // A command of the bar itself.
            Menu->addAction(item);
            continue;
        }
        if (!button || !item->isVisible())
            continue;
        if (button->menu() && !button->menu()->actions().isEmpty()) {
            QMenu *sub = Menu->addMenu(button->defaultAction() ? button->defaultAction()->text() : button->text());
            sub->setEnabled(button->isEnabled());
            // The button's own command first, unless its menu holds it already.
            if (QAction *own = button->defaultAction(); own && !button->menu()->actions().contains(own))
                sub->addAction(own);
            sub->addActions(button->menu()->actions());
        } else if (QAction *own = button->defaultAction()) {
            Menu->addAction(own);
        }
    }
}

// The entry of Items at Index; none beyond them.
QAction *itemAt(const QList<QAction *> &Items, int Index)
{
    return Index >= 0 && Index < Items.size() ? Items[Index] : nullptr;
}

QList<QAction *> buttonItems(QToolButton *Button)
{
    return Button && Button->menu() ? Button->menu()->actions() : QList<QAction *>();
}

// The item selected on Page, none on an empty page.
TVokOSDMenuPage *selectedItem(TVokOSDMenuPage *Page)
{
    return Page ? Page->Items().Items(Page->ItemIndex()) : nullptr;
}

// The file at Index of a recent-files list; empty when there is none.
QString recentFile(TMostRecentFiles *List, int Index)
{
    return List && Index >= 0 && Index < List->Count() ? List->Files().at(Index) : QString();
}

// The list to hand to the renderer for Mode: one with subtitles whose file exists (never saved: none).
TSubtitles *vobSubList(int Mode)
{
    TSubtitles *list = Mode == 2 ? SecondSubtitles : (Mode == 1 ? MainSubtitles : nullptr);
    if (!list || list->Count() == 0 || list->FileName.isEmpty() || !QFile::exists(list->FileName))
        return nullptr;
    return list;
}

} // namespace

// The freedesktop icon themes: the desktop's own theme; without one (no desktop, or only the bare
// "hicolor" base theme, which has no such images) Adwaita, from the install list. The themes are
// looked for in the XDG data folders also where the windowing system names none.
void ChooseIconTheme()
{
    static const bool themeChosen = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                               QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths.append(folder);
        QIcon::setThemeSearchPaths(paths);
        const QString desktop = QIcon::themeName();
        if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        else
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themeChosen);
}

namespace {

// The controls of the player's on-screen control row. Each shows the image of the desktop's icon theme;
// a control without a caption of its own takes the caption of the player's command it runs when the
// theme has no image for it.
struct controlItem {
    const char *Name, *Caption, *Icon;
    QAction *TfrmPlayer::*CommandWithoutIcon;
};
constexpr controlItem controlItems[] = {
    {"PPlayPause", "", "media-playback-start", &TfrmPlayer::aPlayPause},
    {"PStop", "", "media-playback-stop", &TfrmPlayer::aStop},
    {"PSkipBack", "", "media-skip-backward", &TfrmPlayer::aTrackPrev},
    {"PSkipFwd", "", "media-skip-forward", &TfrmPlayer::aTrackNext},
    {"PRew30", "30", "media-seek-backward", nullptr},
    {"PRew5", "5", "media-seek-backward", nullptr},
    {"PRew1", "1", "media-seek-backward", nullptr},
    {"PRev1x25", "1/25", "media-seek-backward", nullptr},
    {"PFwd1x25", "1/25", "media-seek-forward", nullptr},
    {"PFwd1", "1", "media-seek-forward", nullptr},
    {"PFwd5", "5", "media-seek-forward", nullptr},
    {"PFwd30", "30", "media-seek-forward", nullptr}};

} // namespace

QImage ThemeMenuImage(const QString &Name, TColor Color)
{
    ChooseIconTheme();
    const QIcon icon = QIcon::fromTheme(Name);
    if (icon.isNull())
        return QImage();
    QImage image = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // One colour over the picture whatever the theme's colours: the image's shape in the menu's text colour.
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), ColorToQColor(Color));
    return image;
}

namespace {

// Paints the shape of a picture in the buttons' text colour of the palette in effect, the colour of a
// disabled button's text when the button is disabled.
class buttonShapeEngine : public QIconEngine
{
public:
    explicit buttonShapeEngine(QIcon Shape) : FShape(std::move(Shape)) {}

    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        Painter->drawPixmap(Rect, scaledPixmap(Rect.size(), Mode, State, Painter->device()->devicePixelRatioF()));
    }
    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return scaledPixmap(Size, Mode, State, 1.0);
    }
    QPixmap scaledPixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State, qreal Scale) override
    {
        const QPixmap shape = FShape.pixmap(Size, Scale, QIcon::Normal, State);
        QImage image = shape.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return shape;
        const QPalette palette = QGuiApplication::palette();
        const QPalette::ColorGroup group = Mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), palette.color(group, QPalette::ButtonText));
        tint.end();
        QPixmap painted = QPixmap::fromImage(image);
        painted.setDevicePixelRatio(shape.devicePixelRatio());
        return painted;
    }
    QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return FShape.actualSize(Size, Mode, State);
    }
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override { return FShape.availableSizes(Mode, State); }
    bool isNull() override { return FShape.isNull(); }
    QString key() const override { return QStringLiteral("CuewrightButtonShape"); }
    QIconEngine *clone() const override { return new buttonShapeEngine(FShape); }

private:
    QIcon FShape;
};

} // namespace

QIcon ThemeButtonIcon(const QString &Name, QStyle::StandardPixmap Fallback)
{
    ChooseIconTheme();
    QIcon shape = QIcon::fromTheme(Name);
    if (shape.isNull())
        shape = QApplication::style()->standardIcon(Fallback);
    return QIcon(new buttonShapeEngine(shape));
}

// ---- Building ------------------------------------------------------------------------------------------

void TfrmPlayer::createMenus()
{
    // The in-video renderer's list: the commands and the button that shows which list it has.
    auto makeAction = [this](QAction *&Action, const char *Name, const QString &Caption, void (TfrmPlayer::*Run)()) {
        Action = new QAction(Caption, this);
        Action->setObjectName(QString::fromLatin1(Name));
        addAction(Action);
        connect(Action, &QAction::triggered, this, [this, Run] { (this->*Run)(); });
    };
    makeAction(aVobSub1, "aVobSub1", QStringLiteral("First subtitles in the video"), &TfrmPlayer::aVobSub1Execute);
    makeAction(aVobSub2, "aVobSub2", QStringLiteral("Second subtitles in the video"), &TfrmPlayer::aVobSub2Execute);
    makeAction(aVobSubToggle, "aVobSubToggle", QStringLiteral("Subtitles in the video"),
               &TfrmPlayer::aVobSubToggleExecute);
    btnVobSub = new QToolButton(panelAudio);
    btnVobSub->setObjectName(QStringLiteral("btnVobSub"));
    btnVobSub->setDefaultAction(aVobSubToggle);
    auto *vobSubMenu = new QMenu(btnVobSub);
    vobSubMenu->addAction(aVobSub1);
    vobSubMenu->addAction(aVobSub2);
    btnVobSub->setMenu(vobSubMenu);
    btnVobSub->setPopupMode(QToolButton::MenuButtonPopup);
    btnVobSub->setText(UNIT_None);
    panelAudio->addWidget(btnVobSub);

    for (const auto &[bar, caption] : std::initializer_list<std::pair<QToolBar *, const char *>>{
             {tlbDVD, "DVD"},
             {tlbDVDInfo, "DVD information"},
             {panelSeeking, "Playback speed"},
             {panelProgress, "Progress"},
             {panelLoop, "Loop"},
             {tlbMonitor, "Monitor"},
             {panelBookmark, "Bookmark"},
             {panelMainToolbar, "Modes"},
             {panelAudio, "Streams"}}) {
        if (bar->windowTitle().isEmpty())
            bar->setWindowTitle(QString::fromLatin1(caption));
    }

    // The right-click menu.
    RightMenu = new QMenu(this);
    RightMenu->setObjectName(QStringLiteral("RightMenu"));
    miCaptPlayer = RightMenu->addAction(QStringLiteral("Player window"));
    miCaptPlayer->setObjectName(QStringLiteral("miCaptPlayer"));
    QFont bold = miCaptPlayer->font();
    bold.setBold(true);
    miCaptPlayer->setFont(bold);
    miCaptPlayer->setEnabled(false);
    RightMenu->addSeparator();
    auto addMenu = [this](QMenu *&Menu, const char *Name, const QString &Caption) {
        Menu = RightMenu->addMenu(Caption);
        Menu->setObjectName(QString::fromLatin1(Name));
    };
    RightMenu->addMenu(miFilters);
    addMenu(miPlayback, "miPlayback", QStringLiteral("Playback"));
    RightMenu->addMenu(miPlayListMenu);
    addMenu(miDVD, "miDVD", QStringLiteral("DVD"));
    addMenu(miSelect, "miSelect", QStringLiteral("Select"));
    addMenu(miMode, "miMode", QStringLiteral("Mode"));
    addMenu(miMonitor, "miMonitor", QStringLiteral("Monitor"));
    RightMenu->addMenu(miOSDTimeMode);
    RightMenu->addSeparator();
    addMenu(miToolBars, "miToolBars", QStringLiteral("Toolbars"));
    addMenu(miTheme, "miTheme", QStringLiteral("User interface"));
    // The submenus show the toolbars' items as they are when the menu opens.
    const std::pair<QMenu *, QToolBar *> mirrors[] = {{miPlayback, panelSeeking}, {miDVD, tlbDVD},
                                                      {miSelect, panelAudio},     {miMode, panelMainToolbar},
                                                      {miMonitor, tlbMonitor}};
    for (const auto &[menu, bar] : mirrors)
        connect(menu, &QMenu::aboutToShow, this, [menu, bar] { mirrorToolBar(menu, bar); });
    ShowItemsOf(miTheme, [] { return frmMain ? frmMain->menuSelectThemeP->actions() : QList<QAction *>(); });
    // One toggle per toolbar and dock; the docks of the editing panels are made after the menus and get
    // theirs then.
    updateToolbarToggles();
    connect(miToolBars, &QMenu::aboutToShow, this, &TfrmPlayer::updateToolbarToggles);
    // Opened menus are not rebuilt under the mouse (SubMenuTimer waits for them).
    connect(RightMenu, &QMenu::aboutToShow, this, &TfrmPlayer::menuSubtitlesPopup);

    // The on-screen menu.
    OSDMenu = new TVokOSDMenuRoot(this);
    OSDMenu->setObjectName(QStringLiteral("OSDMenu"));
    OSDMenu->FrameColor = clWhite;
    OSDMenu->CheckedColor = clLime;
    OSDMenu->Spacing = 10;
    OSDMenu->FrameSelectedWidth = 4;
    using Handler = void (TfrmPlayer::*)(TVokOSDMenuPage *, int, bool &);
    auto bind = [this](TVokOSDMenuPage *Page, Handler Run) {
        if (Run)
            Page->OnHandleKey = [this, Run](TVokOSDMenuPage *Sender, TMenuKeyType Key, bool &Handled) {
                (this->*Run)(Sender, int(Key), Handled);
            };
    };
    // A page of the root's or of a group's row (laid out with images) / a list page.
    auto group = [](TVokOSDMenuPage *Page) {
        Page->MenuPosition = ompLeft;
        Page->SubMenuOffset = 5;
    };
    auto add = [&](TVokOSDMenuPage *Parent, const char *Name, const char *Caption, Handler Run, bool List) {
        TVokOSDMenuPage *page = Parent->Items().Add();
        page->Name = QString::fromLatin1(Name);
        page->DisplayName = QString::fromLatin1(Caption);
        if (List) {
            page->MenuPosition = ompListVertical;
            page->ListTextPosition = omlCenterLeft;
            page->OutlineItems = false;
            page->SubMenuOffset = 5;
        }
        bind(page, Run);
        return page;
    };
    auto leaf = [&](TVokOSDMenuPage *Parent, const char *Name, const char *Caption) {
        TVokOSDMenuPage *item = add(Parent, Name, Caption, nullptr, false);
        item->ReadOnly = true;
        return item;
    };
    TVokOSDMenuPage *root = OSDMenu->RootItem();
    group(root);
    add(root, "OSDPlayList", "PlayList", &TfrmPlayer::OSDPlayListHandleKey, true);
    TVokOSDMenuPage *select = add(root, "OSDSelect", "Select", &TfrmPlayer::HandleKeyNotEnterEmpty, false);
    group(select);
    add(select, "OSDSAudio", "Audio", &TfrmPlayer::OSDAudioHandleKey, true);
    add(select, "OSDSSubtitles", "Subtitles", &TfrmPlayer::OSDSubtitlesHandleKey, true);
    TVokOSDMenuPage *vobSub = add(select, "OSDSVobSub", "VobSubFilter", &TfrmPlayer::OSDVobSubHandleKey, true);
    leaf(vobSub, "VobSub1", "First Subtitles");
    leaf(vobSub, "VobSub2", "Second Subtitles");
    TVokOSDMenuPage *dvdMenu = add(select, "OSDSDVDMenu", "DVD Menu", &TfrmPlayer::OSDDVDMenuHandleKey, true);
    leaf(dvdMenu, "OSDSMTitle", "Title");
    leaf(dvdMenu, "OSDSMRoot", "Root");
    leaf(dvdMenu, "OSDSMSubPictures", "SubPictures");
    leaf(dvdMenu, "OSDSMAudio", "Audio");
    leaf(dvdMenu, "OSDSMAngle", "Angle");
    leaf(dvdMenu, "OSDSMChapters", "Chapters");
    add(select, "OSDSDVDAngle", "DVD Angle", &TfrmPlayer::OSDDVDAngleHandleKey, true);
    TVokOSDMenuPage *open = add(root, "OSDOpen", "Open", &TfrmPlayer::HandleKeyNotEnterEmpty, false);
    group(open);
    add(open, "OSDODisc", "Disc", &TfrmPlayer::OSDODiscHandleKey, true);
    TVokOSDMenuPage *recent = add(open, "OSDORecent", "Recent", &TfrmPlayer::HandleKeyNotEnterEmpty, true);
    add(recent, "OSDORMedia", "Media file", &TfrmPlayer::OSDORMediaHandleKey, true);
    add(recent, "OSDORPlayList", "PlayList", &TfrmPlayer::OSDORPlayListHandleKey, true);
    add(recent, "OSDORDVD", "DVD", &TfrmPlayer::OSDORDVDHandleKey, true);
    add(recent, "OSDORSubtitles", "Subtitles", &TfrmPlayer::OSDORSubtitlesHandleKey, true);
    OSD->OSDMenu = OSDMenu;
    PicDisc = new TVokPictureContainer(this);
    PicDisc->setObjectName(QStringLiteral("PicDisc"));
    PicDiscDrive = new TVokPictureContainer(this);
    PicDiscDrive->setObjectName(QStringLiteral("PicDiscDrive"));
    // Esc on the menu's first level leaves the menu (deeper, it goes one level back), as it leaves the
    // information menu.
    OSDMenu->OnMenuExit = [this](TVokOSDMenuRoot *) { closeOSDMenu(); };

    // The player controls: one row at the bottom.
    OSDPlayerControls = new TVokOSDMenuRoot(this);
    OSDPlayerControls->setObjectName(QStringLiteral("OSDPlayerControls"));
    OSDPlayerControls->FrameColor = clWhite;
    OSDPlayerControls->CheckedColor = clLime;
    OSDPlayerControls->Spacing = 10;
    OSDPlayerControls->FrameSelectedWidth = 4;
    TVokOSDMenuPage *controls = OSDPlayerControls->RootItem();
    controls->MenuPosition = ompBottom;
    // The controls' images are made the first time the row is shown (MakePlayerControlImages); the
    // icon theme is chosen now, since the style's icons follow it too.
    ChooseIconTheme();
    for (const controlItem &def : controlItems)
        leaf(controls, def.Name, def.Caption);
    controls->MenuShowImages = true;
    bind(controls, &TfrmPlayer::OSDPlayerControlsRootHandleKey);
    OSD->OSDPlayMenu = OSDPlayerControls;
    OSDPlayerControls->OnMenuExit = [this](TVokOSDMenuRoot *) {
        if (OSD && OSD->DisplayState == 4)
            ShowOSDPlayer();
    };

    // The recent-file lists of the main window list their files on the menu's pages too.
    if (frmMain) {
        const std::pair<TMostRecentFiles *, const char *> lists[] = {
            {frmMain->mruSub1, "OSDOpen.OSDORecent.OSDORSubtitles"},
            {frmMain->mruAvi, "OSDOpen.OSDORecent.OSDORMedia"},
            {frmMain->mruDVD, "OSDOpen.OSDORecent.OSDORDVD"},
            {frmMain->mruPLS, "OSDOpen.OSDORecent.OSDORPlayList"}};
        for (const auto &[list, path] : lists)
            if (list)
                list->SetOwnerMenuPage(OSDMenu->FindPage(QString::fromLatin1(path)));
    }
    // The lists the stream routines fill.
    BuildAudioMenu();
    BuildSubtitleMenu();
    BuildAngleMenu();
    BuildPlayListMenu();
}

void TfrmPlayer::updateToolbarToggles()
{
    const QList<QWidget *> docks = {tlbDVD,       tlbDVDInfo,   panelSeeking,  panelProgress, panelLoop,
                                    tlbJumpTo,    tlbMonitor,   panelBookmark, panelMainToolbar, panelAudio,
                                    panelEditor1, panelEditor2, panelTextSync};
    for (qsizetype d = 0; d < docks.size(); ++d) {
        QWidget *dock = docks[d];
        if (!dock || FToolbarToggles.contains(dock))
            continue;
        auto *toggle = new TSpTBXVisibilityToggleItem(this);
        toggle->setObjectName(QStringLiteral("mi") + dock->objectName());
        toggle->setText(dock->windowTitle());
        toggle->SetControl(dock);
        FToolbarToggles.insert(dock, toggle);
        // In the menu's order, whatever order the docks came in.
        QAction *before = nullptr;
        for (qsizetype later = d + 1; later < docks.size() && !before; ++later)
            before = FToolbarToggles.value(docks[later]);
        miToolBars->insertAction(before, toggle);
        dock->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(dock, &QWidget::customContextMenuRequested, this,
                [this, dock](const QPoint &At) { RightMenu->popup(dock->mapToGlobal(At)); });
    }
    for (QAction *item : miToolBars->actions())
        if (auto *toggle = qobject_cast<TSpTBXVisibilityToggleItem *>(item)) {
            if (toggle->Control())
                toggle->setText(toggle->Control()->windowTitle());
            toggle->UpdateState();
        }
}

void TfrmPlayer::closeOSDMenu()
{
    if (OSD && OSD->DisplayState == 3)
        ShowOSDMenu();
}

// ---- The in-video renderer -----------------------------------------------------------------------------

bool TfrmPlayer::CanAutoPutVobSubFileName() const
{
    if (!FVobSubFilter || !GraphActive())
        return false;
    TSubtitles *list = vobSubList(FVobSubMode);
    if (!list)
        return false;
    switch (list->Format) {
    case 1: return FAutoVobSubFormats[0];
    case 2: return FAutoVobSubFormats[1];
    case 4: return FAutoVobSubFormats[2];
    case 5: return FAutoVobSubFormats[3];
    default: return FAutoVobSubFormats[4];
    }
}

void TfrmPlayer::PutVobSubFileName(bool ShowMsg)
{
    TSubtitles *list = vobSubList(FVobSubMode);
    TVokSubtitleInfo stream;
    stream.Language = QStringLiteral("VSF");
    QString caption = UNIT_None;
    if (list == SecondSubtitles && list) {
        stream.Name = S_HEADER_SecondSubtitles;
        caption = QStringLiteral("2");
    } else if (list) {
        stream.Name = S_HEADER_MainSubtitles;
        caption = QStringLiteral("1");
    }
    MediaInfo.SubtitleStreams = {stream};
    MediaInfo.SubtitleCount = 1;
    btnVobSub->setText(caption);
    if (FVobSubFilter && GraphActive()) {
        const QString fileName = list ? list->FileName : QString();
        QString why;
        const bool put = PutDirectVobSubFileName(FGraph, FVobSubFilter.get(), fileName, &why);
        LogFormat(QStringLiteral("Subtitles for the video renderer: \"%s\"%s"),
                  {fileName, put ? QString() : QStringLiteral(" (not taken: ") + why + QLatin1Char(')')});
        // The renderer (playbin) shows the film's own streams besides the list: its streams, and so the
        // subtitle menu's rows, are the list's and then the film's, as the stream choice counts them.
        if (!(list && put))
            MediaInfo.SubtitleStreams.clear();
        MediaInfo.SubtitleStreams += FilmSubtitleStreams(FGraph);
        MediaInfo.SubtitleCount = int(MediaInfo.SubtitleStreams.size());
        if (list && put) {
            SelectSubtitleChoice(2, ShowMsg);
        } else {
            if (list)
                paintSubtitlesInstead(why);
            else
                SelectSubtitleChoice(0, ShowMsg);
        }
    }
    SubMenuTimer->start();
}

void TfrmPlayer::paintSubtitlesInstead(const QString &Why)
{
    // Nothing is left blank: the player paints the list itself and says why.
    SelectSubtitleChoice(1, false);
    const QString text = Format(S_MSG_RendererRefused, {Why});
    LogWrite(text);
    ShowOSDMessage(text);
}

void TfrmPlayer::subtitleRendererFailed(const QString &Text)
{
    // Only the subtitles the renderer shows now are lost to it.
    if (!GraphActive() || FGraph->SubtitleFile().isEmpty() || !FGraph->OwnSubtitlesShown())
        return;
    LogFormat(QStringLiteral("The video renderer gave up on \"%s\": %s"), {FGraph->SubtitleFile(), Text});
    paintSubtitlesInstead(Text);
    // The renderer keeps no list it gave up on, as it keeps none it refused: the list's row leaves the
    // subtitle menu, and the film's own streams stay its rows, counted from the first as the stream
    // choice now counts them.
    FGraph->SetSubtitleFile(QString(), nullptr);
    MediaInfo.SubtitleStreams = FilmSubtitleStreams(FGraph);
    MediaInfo.SubtitleCount = int(MediaInfo.SubtitleStreams.size());
    SubMenuTimer->start();
}

void TfrmPlayer::aVobSub1Execute()
{
    FVobSubMode = 1;
    PutVobSubFileName(true);
}

void TfrmPlayer::aVobSub2Execute()
{
    FVobSubMode = 2;
    PutVobSubFileName(true);
}

void TfrmPlayer::aVobSubToggleExecute()
{
    FVobSubMode = FVobSubMode == 1 ? 2 : 1;
    PutVobSubFileName(true);
}

void TfrmPlayer::MakePlayerControlImages()
{
    if (FControlImagesMade || !OSDPlayerControls)
        return;
    FControlImagesMade = true;
    QHash<QString, int> images;
    for (const controlItem &def : controlItems) {
        TVokOSDMenuPage *item = OSDPlayerControls->FindPage(QString::fromLatin1(def.Name));
        if (item == OSDPlayerControls->RootItem())
            continue;
        const QString icon = QString::fromLatin1(def.Icon);
        if (!images.contains(icon)) {
            const QImage image = ThemeMenuImage(icon, OSDPlayerControls->FontNormalColor);
            images.insert(icon, image.isNull() ? -1 : int(OSDPlayerControls->MenuImageList.size()));
            if (!image.isNull())
                OSDPlayerControls->MenuImageList.append(image);
        }
        item->MenuImage = images.value(icon);
    }
    namePlayerControls();
}

void TfrmPlayer::namePlayerControls()
{
    // Before the images are made, and for a control the theme has an image for, the caption stays its own.
    if (!FControlImagesMade || !OSDPlayerControls)
        return;
    for (const controlItem &def : controlItems) {
        TVokOSDMenuPage *item = OSDPlayerControls->FindPage(QString::fromLatin1(def.Name));
        if (item == OSDPlayerControls->RootItem() || item->MenuImage >= 0 || !def.CommandWithoutIcon)
            continue;
        if (const QAction *command = this->*def.CommandWithoutIcon)
            item->DisplayName = command->iconText();
    }
}

TVokPictureContainer *TfrmPlayer::DiscPicture(bool HasDisc)
{
    TVokPictureContainer *picture = HasDisc ? PicDisc : PicDiscDrive;
    if (picture && picture->Picture().isNull() && OSDMenu)
        picture->SetPicture(ThemeMenuImage(HasDisc ? QStringLiteral("media-optical") : QStringLiteral("drive-optical"),
                                           OSDMenu->FontNormalColor));
    return picture;
}

// ---- Menu keys -----------------------------------------------------------------------------------------

void TfrmPlayer::OSDMenuKey(int Key)
{
    if (!OSD || Key < ktLeft || Key > ktEsc)
        return;
    TVokOSDMenuRoot *menu = nullptr;
    switch (OSD->DisplayState) {
    case 2: menu = OSD->OSDInfoMenu; break;
    case 3: menu = OSD->OSDMenu; break;
    case 4: menu = OSD->OSDPlayMenu; break;
    default: return;
    }
    if (!menu)
        return;
    menu->RootItem()->HandleKey(TMenuKeyType(Key));
    UpdatePlayerOSD();
}

void TfrmPlayer::HandleKeyNotEnterEmpty(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (Key != ktEnter)
        return;
    TVokOSDMenuPage *selected = selectedItem(Sender);
    if (selected && selected->SubItemCount() == 0)
        Handled = true;
}

namespace {

// Enter on a list page whose items stand for the entries of a player menu: the Tag of the entry at
// the selected item's value less Offset. Enter is always taken, also on an empty page; nothing for an
// entry beyond the menu or for another key.
std::optional<int> chosenEntry(TVokOSDMenuPage *Sender, int Key, bool &Handled, const QList<QAction *> &Items,
                               int Offset)
{
    if (Key != ktEnter)
        return std::nullopt;
    Handled = true;
    TVokOSDMenuPage *selected = selectedItem(Sender);
    QAction *entry = selected ? itemAt(Items, selected->Config()->Tag - Offset) : nullptr;
    if (!entry)
        return std::nullopt;
    return AttachedData(entry, "Tag").toInt();
}

// The value of the selected item when Enter is pressed on a page with items.
std::optional<int> enteredValue(TVokOSDMenuPage *Sender, int Key)
{
    TVokOSDMenuPage *selected = Key == ktEnter ? selectedItem(Sender) : nullptr;
    if (!selected)
        return std::nullopt;
    return selected->Config()->Tag;
}

} // namespace

void TfrmPlayer::OSDPlayListHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (const auto tag = chosenEntry(Sender, Key, Handled, miPlayListMenu->actions(), 0)) {
        PlayListMenuClick(*tag);
        BuildPlayListMenu();
        closeOSDMenu();
    }
}

void TfrmPlayer::OSDAudioHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (const auto tag = chosenEntry(Sender, Key, Handled, buttonItems(btnAudioSwitch), 0)) {
        AudioSwitchClick(*tag);
        BuildAudioMenu();
        closeOSDMenu();
    }
}

void TfrmPlayer::OSDSubtitlesHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (const auto tag = chosenEntry(Sender, Key, Handled, buttonItems(btnDVDSubPicture), 0)) {
        SubtitleMenuItemClick(*tag);
        BuildSubtitleMenu();
        closeOSDMenu();
    }
}

void TfrmPlayer::OSDDVDAngleHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    // An angle item's value is its angle number, counted from 1.
    if (const auto tag = chosenEntry(Sender, Key, Handled, buttonItems(btnDVDAngle), 1)) {
        AngleMenuItemClick(*tag);
        BuildAngleMenu();
        closeOSDMenu();
    }
}

void TfrmPlayer::OSDVobSubHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (Key != ktEnter)
        return;
    TVokOSDMenuPage *selected = selectedItem(Sender);
    if (selected && selected->Name == QLatin1String("VobSub1"))
        aVobSub1->trigger();
    else
        aVobSub2->trigger();
    closeOSDMenu();
    Handled = true;
}

void TfrmPlayer::OSDDVDMenuHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (Key != ktEnter)
        return;
    TVokOSDMenuPage *selected = selectedItem(Sender);
    if (!selected)
        return;
    const std::pair<const char *, QAction *> commands[] = {
        {"OSDSMTitle", aDVDMenuTitle}, {"OSDSMRoot", aDVDMenuRoot},   {"OSDSMSubPictures", aDVDMenuSubs},
        {"OSDSMAudio", aDVDMenuAudio}, {"OSDSMAngle", aDVDMenuAngle}, {"OSDSMChapters", aDVDMenuChapters}};
    for (const auto &[name, command] : commands) {
        if (selected->Name != QLatin1String(name))
            continue;
        if (command)
            command->trigger();
        closeOSDMenu();
        Handled = true;
        return;
    }
}

void TfrmPlayer::OSDODiscHandleKey(TVokOSDMenuPage *Sender, int Key, bool & /*Handled*/)
{
    TVokOSDMenuPage *selected = Key == ktEnter ? selectedItem(Sender) : nullptr;
    if (!selected || !frmMain)
        return;
    // The drive's text value is where its disc is mounted (or its device).
    const QString drive = selected->Config()->StrValue;
    if (drive.isEmpty())
        return;
    frmMain->OpenFilm(QuickDiscPath(drive), true, true, true);
    closeOSDMenu();
}

void TfrmPlayer::OSDORMediaHandleKey(TVokOSDMenuPage *Sender, int Key, bool & /*Handled*/)
{
    const auto value = enteredValue(Sender, Key);
    const QString file = value && frmMain ? recentFile(frmMain->mruAvi, *value) : QString();
    if (file.isEmpty())
        return;
    frmMain->OpenFilmQueue(file, FEnqueue);
    closeOSDMenu();
}

void TfrmPlayer::OSDORPlayListHandleKey(TVokOSDMenuPage *Sender, int Key, bool & /*Handled*/)
{
    const auto value = enteredValue(Sender, Key);
    const QString file = value && frmMain ? recentFile(frmMain->mruPLS, *value) : QString();
    if (file.isEmpty())
        return;
    frmMain->openPlayList(file, false);
    closeOSDMenu();
}

void TfrmPlayer::OSDORDVDHandleKey(TVokOSDMenuPage *Sender, int Key, bool & /*Handled*/)
{
    const auto value = enteredValue(Sender, Key);
    const QString file = value && frmMain ? recentFile(frmMain->mruDVD, *value) : QString();
    if (file.isEmpty())
        return;
    frmMain->OpenFilm(file, true, true, false);
    closeOSDMenu();
}

void TfrmPlayer::OSDORSubtitlesHandleKey(TVokOSDMenuPage *Sender, int Key, bool & /*Handled*/)
{
    const auto value = enteredValue(Sender, Key);
    const QString file = value && frmMain ? recentFile(frmMain->mruSub1, *value) : QString();
    if (file.isEmpty())
        return;
    frmMain->OpenSubFile(file, 0, -1);
    closeOSDMenu();
}

void TfrmPlayer::OSDPlayerControlsRootHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled)
{
    if (Key != ktEnter)
        return;
    Handled = true;
    TVokOSDMenuPage *selected = selectedItem(Sender);
    if (!selected)
        return;
    const QString &name = selected->Name;
    const Extended frame = GlobalFPS > 0 ? 1.0L / Extended(GlobalFPS) : 0.0L;
    const std::pair<const char *, Extended> seeks[] = {
        {"PRew30", -30.0L}, {"PRew5", -5.0L}, {"PRew1", -1.0L}, {"PRev1x25", -frame},
        {"PFwd1x25", frame}, {"PFwd1", 1.0L},  {"PFwd5", 5.0L},  {"PFwd30", 30.0L}};
    if (name == QLatin1String("PPlayPause")) {
        if (GraphPlaying())
            PauseVideo();
        else
            PlayVideo();
    } else if (name == QLatin1String("PStop")) {
        ::StopVideo();
    } else if (name == QLatin1String("PSkipBack")) {
        aTrackPrev->trigger();
    } else if (name == QLatin1String("PSkipFwd")) {
        aTrackNext->trigger();
    } else {
        for (const auto &[item, seconds] : seeks)
            if (name == QLatin1String(item)) {
                ::SeekBy(1, seconds);
                break;
            }
    }
}
