/*
 * Builds the settings window, ties its rows to their handlers, and loads and saves the
 * configuration file. The constructor makes the widgets, then the Config tree, whose pages get
 * their handlers through bindHandlers, and ends with FormCreate, which adds defaults known at run
 * time and fills the grid. A loaded value goes into its page of Config and through the change
 * handler to the field, window or global that uses it. The keyboard actions stand apart: their
 * rows point at items of frmMain->Keyboard, which is loaded, saved and reset beside Config.
 * LoadConfiguration depends on its order, because later steps read fields that the handlers set.
 */
#include "InputFormUnit.h"

#include <cerrno>
#include <cstring>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

#include "ControlEditorUnit.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormCatalogue.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "MruUnit.h"
#include "OcrErrorListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "StyleGeneralUnit.h"
#include "SubSettingsUnit.h"
#include "TranslatorFormUnit.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"
#include "VokCommonDialogs.h"
#include "VokOSDMenuPages.h"
#include "VokTBXINISave.h"
#include "VokTBXPanel.h"
#include "VokKeyboardControl.h"
#include "VokTools.h"

TfrmInput *frmInput = nullptr;

namespace {

// The images of the grid's rows, by the indices the settings name (the main window's image list of
// the design): branch 8, leaf 31, language 59, frame rate 19, playlist 44, subtitle formats 22,
// language information 64.
QList<QPixmap> settingsImages()
{
    QStyle *style = QApplication::style();
    // The size must exceed the highest index put below: 65 entries make index 64 valid. Indices
    // that are not put stay null pixmaps, so a row naming one of them gets an empty image.
    QList<QPixmap> images(65);
    const auto put = [&](int Index, QStyle::StandardPixmap Which) { images[Index] = style->standardIcon(Which).pixmap(16, 16); };
    put(8, QStyle::SP_DirIcon);
    put(31, QStyle::SP_FileIcon);
    put(59, QStyle::SP_DirHomeIcon);
    put(19, QStyle::SP_MediaPlay);
    put(44, QStyle::SP_FileDialogListView);
    put(22, QStyle::SP_FileDialogDetailedView);
    put(64, QStyle::SP_MessageBoxInformation);
    return images;
}

// The recent-file lists in the order the load reads them and in the order the save writes them.
QList<TMostRecentFiles *> loadOrder()
{
    // Without the main window there are no lists, and the loops of the load and the save simply
    // run zero times.
    if (!frmMain)
        return {};
    return {frmMain->mruSub1, frmMain->mruAvi, frmMain->mruMVD, frmMain->mruWorkspace, frmMain->mruDVD, frmMain->mruPLS};
}

// The same six lists as in loadOrder, with mruAvi and mruMVD the other way round. A list added to
// one function belongs in the other too: SaveConfiguration clears the old contents first, so a
// list that is loaded but not saved would lose its entries at the next save.
QList<TMostRecentFiles *> saveOrder()
{
    if (!frmMain)
        return {};
    return {frmMain->mruSub1, frmMain->mruMVD, frmMain->mruAvi, frmMain->mruWorkspace, frmMain->mruDVD, frmMain->mruPLS};
}

// An empty hint leaves the status tip empty, while the tool tip falls back to the caption. The
// action belongs to Owner and is deleted with it.
QAction *makeAction(QObject *Owner, const char *Name, const QString &Caption, const QString &Hint)
{
    auto *action = new QAction(Caption, Owner);
    action->setObjectName(QLatin1String(Name));
    action->setToolTip(Hint.isEmpty() ? Caption : Hint);
    action->setStatusTip(Hint);
    action->setProperty("Category", QStringLiteral("Settings"));
    return action;
}

QToolButton *makeButton(QToolBar *Bar, const char *Name, QAction *Action)
{
    auto *button = new QToolButton(Bar);
    button->setObjectName(QLatin1String(Name));
    // As the default action it supplies the button's text, tool tip and enabled state and is
    // triggered by a click, so a later change of the action's caption shows on the button without
    // further code.
    button->setDefaultAction(Action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Bar->addWidget(button);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation

TfrmInput::TfrmInput(QWidget *Parent) : QMainWindow(Parent), GridFonts(SharedSettings().GridFonts)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Settings"));
    setProperty("HelpContext", 7130);
    // The eight grid fonts are made here from the editor's subtitle grid (made before this window), so
    // they and the settings' defaults look like that grid; without an editor from the application's font.
    InitGridFonts(frmEditor && frmEditor->SubtitleTree ? frmEditor->SubtitleTree->font() : QApplication::font(), true);
    // Has to run before Config is set up, because SetCfgTree below takes the tree made here.
    createComponents();

    Config = new TVokOSDMenuRoot(this);
    Config->setObjectName(QStringLiteral("Config"));
    Config->RootItem()->Name = QStringLiteral("CW_Config");
    // Both numbers are indices into settingsImages. ConfigCfgOnUsedGetImageIndex uses the same
    // pair for the keyboard rows, so a change here has to be made there as well.
    Config->DefBranchImgIndex = 8;
    Config->DefLeafImgIndex = 31;
    Config->SetCfgTree(tree);
    // This callback and the four after it serve the rows that ConfigCfgOnUserInitNode adds below
    // "Controls". Such rows have no settings page of their own; what they show and do comes from
    // the UserFlag, UserIndex and UserData of their node.
    Config->CfgOnUserInitNode = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData Data) {
        ConfigCfgOnUserInitNode(Sender, Node, Data);
    };
    Config->CfgOnUserGetText = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData Data,
                                      int Column, QString &Text) { ConfigCfgOnUserGetText(Sender, Node, Data, Column, Text); };
    Config->CfgOnUserAllowEdit = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData Data,
                                        bool &Allowed) { ConfigCfgOnUserAllowEdit(Sender, Node, Data, Allowed); };
    Config->CfgOnUserEdit = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData Data) {
        ConfigCfgOnUserEdit(Sender, Node, Data);
    };
    Config->CfgOnUsedGetImageIndex = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, PCfgNodeData Data,
                                            int Column, int &ImageIndex) {
        ConfigCfgOnUsedGetImageIndex(Sender, Node, Data, Column, ImageIndex);
    };
    // Each leaf gets its handlers while the tree is being built. Pages can be found by path only
    // afterwards, which is why FormCreate follows.
    BuildSettingsTree(Config, [this](const TSettingDef &Row, TVokOSDMenuPage *Page) { bindHandlers(Row, Page); });

    FormCreate();
}

TfrmInput::~TfrmInput()
{
    // A window that is not the registered one must leave the global pointer alone; otherwise
    // destroying a second instance would cut the program off from the first.
    if (frmInput == this)
        frmInput = nullptr;
}

void TfrmInput::createComponents()
{
    tree = new TVirtualEditTreeExt(this);
    tree->setObjectName(QStringLiteral("tree"));
    setCentralWidget(tree);
    // Lets eventFilter see resizes of the grid that come without a resize of the window.
    tree->installEventFilter(this);
    VokMultiTypeEditlink = new TVokMultiTypeEditlink(this);
    VokMultiTypeEditlink->setObjectName(QStringLiteral("VokMultiTypeEditlink"));
    // Names are fixed text, so column 0 refuses editing; column 1 gets the edit link that supplies
    // the editor for a value. FormResize relies on these two columns and their order.
    tree->Header()->AddColumn(QStringLiteral("Variable"), 400)->SetEditable(false);
    tree->Header()->AddColumn(QStringLiteral("Value"), 350)->SetEditLink(VokMultiTypeEditlink);
    tree->TreeOptions().Editable = true;
    tree->TreeOptions().EditOnDblClick = true;
    tree->TreeOptions().ShowRoot = true;
    tree->TreeOptions().FullRowSelect = true;
    tree->TreeOptions().MultiSelect = true;
    tree->TreeOptions().HotTrack = true;
    tree->ApplyTreeOptions();
    tree->ImagesSource = settingsImages;
    // The header looks like the editor grid's.
    tree->OnHeaderDrawQueryElements = TfrmEditor::SubtitleTreeHeaderDrawQueryElements;
    tree->OnAdvancedHeaderDraw = TfrmEditor::SubtitleTreeAdvancedHeaderDraw;

    tlbSettings = new QToolBar(QStringLiteral("Settings"), this);
    tlbSettings->setObjectName(QStringLiteral("tlbSettings"));
    addToolBar(Qt::LeftToolBarArea, tlbSettings);
    aFullExpand = makeAction(this, "aFullExpand", QStringLiteral("Expand All"), QStringLiteral("Expand all nodes"));
    aCollapseAll = makeAction(this, "aCollapseAll", QStringLiteral("Collapse All"), QStringLiteral("Collapse all nodes"));
    aResetConfig = makeAction(this, "aResetConfig", QStringLiteral("Reset configuration"), QStringLiteral("Reset all values to default"));
    aExportControls = makeAction(this, "aExportControls", QStringLiteral("Export controls"), QString());
    aResetControls = makeAction(this, "aResetControls", QStringLiteral("Reset controls"), QString());
    connect(aFullExpand, &QAction::triggered, this, [this] { aFullExpandExecute(); });
    connect(aCollapseAll, &QAction::triggered, this, [this] { aCollapseAllExecute(); });
    connect(aResetConfig, &QAction::triggered, this, [this] { aResetConfigExecute(); });
    connect(aExportControls, &QAction::triggered, this, [this] { aExportControlsExecute(); });
    connect(aResetControls, &QAction::triggered, this, [this] { aResetControlsExecute(); });
    btnExpandAll = makeButton(tlbSettings, "btnExpandAll", aFullExpand);
    btnCollapseAll = makeButton(tlbSettings, "btnCollapseAll", aCollapseAll);
    tlbSettings->addSeparator();
    btnResetConfig = makeButton(tlbSettings, "btnResetConfig", aResetConfig);
    tlbSettings->addSeparator();
    btnExportControls = makeButton(tlbSettings, "btnExportControls", aExportControls);
    btnResetControls = makeButton(tlbSettings, "btnResetControls", aResetControls);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    setStatusBar(StatusBar);
    lblStatusWinLIRC = new QLabel(StatusBar);
    lblStatusWinLIRC->setObjectName(QStringLiteral("lblStatusWinLIRC"));
    lblStatusWinLIRC->setEnabled(false);
    StatusBar->addWidget(lblStatusWinLIRC, 1);

    // The pop-up menu of the window and its toolbar.
    menuTramslatorToolbars = new QMenu(this);
    menuTramslatorToolbars->setObjectName(QStringLiteral("menuTramslatorToolbars"));
    miCaptSettings = menuTramslatorToolbars->addAction(QStringLiteral("Settings window"));
    miCaptSettings->setObjectName(QStringLiteral("miCaptSettings"));
    QFont bold = miCaptSettings->font();
    bold.setBold(true);
    miCaptSettings->setFont(bold);
    miCaptSettings->setEnabled(false);
    menuTramslatorToolbars->addSeparator();
    // Qt keeps this action's check mark in step with the toolbar's visibility and toggles the
    // toolbar itself, so no handler is connected.
    miToolbar = tlbSettings->toggleViewAction();
    miToolbar->setObjectName(QStringLiteral("miToolbar"));
    miToolbar->setText(QStringLiteral("Toolbar"));
    menuTramslatorToolbars->addAction(miToolbar);
    miToolbarControls = menuTramslatorToolbars->addMenu(QStringLiteral("Toolbar controls"));
    miToolbarControls->setObjectName(QStringLiteral("miToolbarControls"));
    menuTramslatorToolbars->addSeparator();
    miTheme = menuTramslatorToolbars->addMenu(QStringLiteral("User interface"));
    miTheme->setObjectName(QStringLiteral("miTheme"));
    // With this policy Qt emits the signal connected below instead of opening the main window's
    // standard toolbar menu. The position arrives in the window's own coordinates, hence the
    // mapping to the screen.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { menuTramslatorToolbars->popup(mapToGlobal(Pos)); });

    SaveKeysDialog = new TVokSaveDialog(this);
    SaveKeysDialog->setObjectName(QStringLiteral("SaveKeysDialog"));
    SaveKeysDialog->SetFileName(QStringLiteral("keys.htm"));
    SaveKeysDialog->SetFilter(QStringLiteral("HTML Files (*.htm)|*.htm|HTML Files (*.html)|*.html"));
    // Setting the "don't confirm" option to false means that the dialog does ask before an
    // existing file is replaced.
    SaveKeysDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    connect(SaveKeysDialog, &TVokFileDialogBase::shown, this, [this] { SaveKeysDialogShow(); });
    // A replaceable function instead of a direct call: ConfigCfgOnUserEdit runs whatever is
    // installed here and does nothing when it is empty.
    OnEditKeyboardAction = [](TVokKbdItem *Action) { EditControl(Action); };
    connect(SaveKeysDialog, &TVokFileDialogBase::directoryEntered, this,
            [this](const QString &Folder) { SaveKeysDialogFolderChange(Folder); });
}

void TfrmInput::FormCreate()
{
    // 1. The extension lists as the program has them built in.
    const std::pair<const char *, const QString *> extensionLists[] = {
        {"General.AutoOpenFiles.AOSub", &SubtitleExtensions},   {"General.AutoOpenFiles.AOPlayList", &PlayListExtensions},
        {"General.AutoOpenFiles.AOMVD", &MovieDataExtensions}, {"General.AutoOpenFiles.AOAV", &MediaExtensions},
        {"General.AutoOpenFiles.AOWSP", &WorkspaceExtensions},
    };
    // The paths must match the catalogue, since FindPage answers with the root item for a path it
    // does not know. Just the default is set here, while the fonts below receive their value as
    // well.
    for (const auto &[path, list] : extensionLists)
        Config->FindPage(QLatin1String(path))->Config()->StrDefault = *list;

    // 2. The grid fonts as text, in the order of the catalogue; the value too, until the configuration
    // gives its own.
    const char *const fontItems[GridFontCount] = {"Regular",        "Marked",        "Oversize",        "MarkedOversize",
                                                  "OverlapRegular", "OverlapMarked", "OverlapOversize", "OverlapMarkedOversize"};
    TVokOSDMenuPage *fonts = Config->FindPage(QStringLiteral("Editor.GridFonts"));
    // The position of a name in fontItems is the index of its font: with k = 3 the page
    // "MarkedOversize" takes the text of GridFonts[3]. Reordering one without the other would give
    // rows the wrong font. The pages are matched by name, so their own order below
    // "Editor.GridFonts" does not matter.
    for (int k = 0; k < GridFontCount; ++k) {
        for (const auto &page : fonts->Items()) {
            if (page->Name == QLatin1String(fontItems[k])) {
                TVokConfigObject &c = *page->Config();
                c.StrDefault = FontToText(&GridFonts[size_t(k)]);
                c.StrValue = c.StrDefault;
            }
        }
    }

    // 3. The language files.
    fillLanguageFiles();

    // 4. and 5. The grid, with the first branch open.
    Config->InitPickLists();
    // Comes after the defaults, the language files and the pick lists, so the rows are made from
    // pages that are already complete.
    Config->FillCfgTree();
    if (tree->RootNodeCount() > 0)
        tree->FullExpand(tree->RootNode(0));

    // 6. The theme menu and the toolbar's own items.
    miToolbarControls->clear();
    for (QAction *action : tlbSettings->actions()) {
        if (!action->isSeparator() && !action->text().isEmpty())
            miToolbarControls->addAction(action);
    }
    miTheme->clear();
    // The menu shares the main window's own theme actions instead of copying them, so a check mark
    // or caption changed there shows here too. The list is taken once; themes added to that menu
    // later do not appear by themselves.
    if (frmMain)
        miTheme->addActions(frmMain->menuSelectThemeP->actions());
}

void TfrmInput::fillLanguageFiles()
{
    TVokOSDMenuPage *page = Config->FindPage(QStringLiteral("Language.LangFile"));
    // FindPage returns the root item when the path is missing. Without this test the prefix and
    // the pick list would be written into the root's configuration object.
    if (page == Config->RootItem())
        return;
    TVokConfigObject &c = *page->Config();
    const QString folder = WidePathAddSeparator(ProgramFolder) + QStringLiteral("lang/");
    c.FilePrefix = folder;
    // Sorted by name, so the list reads the same on every file system.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name);
    c.PickList = files;
    // The main window gets the same folder and the same sorted names, so its menu and the pick
    // list offer the languages in one order.
    if (frmMain)
        frmMain->FillLanguageMenu(folder, files);
}

void TfrmInput::bindHandlers(const TSettingDef &Row, TVokOSDMenuPage *Page)
{
    using H = TSettingHandler;
    using P = TSettingPickHandler;
    // The switch only chooses a member function; binding happens once below. With None the pointer
    // stays null and the page keeps no handler, which FireSetting tests for.
    void (TfrmInput::*change)(TVokConfigObject *) = nullptr;
    // There is no default branch, so a compiler that checks switches over enumerations can point
    // out a handler added to the catalogue but not bound here.
    switch (Row.Change) {
    case H::None: break;
    case H::CfgChangeLanguage: change = &TfrmInput::CfgChangeLanguage; break;
    case H::CfgFPSOnChangeValue: change = &TfrmInput::CfgFPSOnChangeValue; break;
    case H::UserIntfOnChangeValue: change = &TfrmInput::UserIntfOnChangeValue; break;
    case H::CfgGeneralBoolChangeValue: change = &TfrmInput::CfgGeneralBoolChangeValue; break;
    case H::PersistentWorkspaceOnChangeValue: change = &TfrmInput::PersistentWorkspaceOnChangeValue; break;
    case H::scriptingChangeValue: change = &TfrmInput::scriptingChangeValue; break;
    case H::CfgWinLircChangeValue: change = &TfrmInput::CfgWinLircChangeValue; break;
    case H::CfgAOOnChangeValue: change = &TfrmInput::CfgAOOnChangeValue; break;
    case H::CfgPatchesOnChangeValue: change = &TfrmInput::CfgPatchesOnChangeValue; break;
    case H::GeneralTimeModeChange: change = &TfrmInput::GeneralTimeModeChange; break;
    case H::AutoSaveOnChangeValue: change = &TfrmInput::AutoSaveOnChangeValue; break;
    case H::CfgGeneralMRUChangeValue: change = &TfrmInput::CfgGeneralMRUChangeValue; break;
    case H::CfgHelpFileChangeValue: change = &TfrmInput::CfgHelpFileChangeValue; break;
    case H::CfgPlayerOnChangeValue: change = &TfrmInput::CfgPlayerOnChangeValue; break;
    case H::CfgPlayerPlaylistOnChangeValue: change = &TfrmInput::CfgPlayerPlaylistOnChangeValue; break;
    case H::CfgODSTimeModeChange: change = &TfrmInput::CfgODSTimeModeChange; break;
    case H::CfgPictureOnChangeValue: change = &TfrmInput::CfgPictureOnChangeValue; break;
    case H::CfgTranslatorOnChangeValue: change = &TfrmInput::CfgTranslatorOnChangeValue; break;
    case H::CfgEditorOnChangeValue: change = &TfrmInput::CfgEditorOnChangeValue; break;
    case H::CfgSubGridFontOnChangeValue: change = &TfrmInput::CfgSubGridFontOnChangeValue; break;
    case H::CfgSubFormatsOnChangeValue: change = &TfrmInput::CfgSubFormatsOnChangeValue; break;
    }
    // The page stores a function that captures this window. Config is a child of the window, so
    // the capture is meant to live no longer than the window does.
    if (change)
        Page->CfgOnChangeValue = [this, change](TVokConfigObject *Sender) { (this->*change)(Sender); };

    void (TfrmInput::*pick)(TVokConfigObject *, QStringList &) = nullptr;
    switch (Row.Pick) {
    case P::None: break;
    case P::CfgFPSOnInitPickList: pick = &TfrmInput::CfgFPSOnInitPickList; break;
    case P::LayoutsOnInitPickList: pick = &TfrmInput::LayoutsOnInitPickList; break;
    case P::ThemesOnInitPickList: pick = &TfrmInput::ThemesOnInitPickList; break;
    case P::ThemeListCfgOnInitPickList: pick = &TfrmInput::ThemeListCfgOnInitPickList; break;
    case P::CfgPlayerSeekBarOnInitPickList: pick = &TfrmInput::CfgPlayerSeekBarOnInitPickList; break;
    case P::CfgInitpickListBottomTop: pick = &TfrmInput::CfgInitpickListBottomTop; break;
    case P::CfgPlayerRptModeOnInitPickList: pick = &TfrmInput::CfgPlayerRptModeOnInitPickList; break;
    // StyleInitPickList also exists without parameters, so the address needs qOverload to say
    // which of the two is meant.
    case P::StyleInitPickList: pick = qOverload<TVokConfigObject *, QStringList &>(&TfrmInput::StyleInitPickList); break;
    case P::DriveCfgOnInitPickList: pick = &TfrmInput::DriveCfgOnInitPickList; break;
    case P::LanguageOnInitPickList: pick = &TfrmInput::LanguageOnInitPickList; break;
    case P::ModeInitPickList: pick = &TfrmInput::ModeInitPickList; break;
    case P::CfgPictureMonitorOnInitPickList: pick = &TfrmInput::CfgPictureMonitorOnInitPickList; break;
    case P::CfgDefaultSubFormatOnInitPickList: pick = &TfrmInput::CfgDefaultSubFormatOnInitPickList; break;
    case P::CfgSimpleTimeOnInitPickList: pick = &TfrmInput::CfgSimpleTimeOnInitPickList; break;
    }
    if (pick)
        Page->CfgOnInitPickList = [this, pick](TVokConfigObject *Sender, QStringList &List) { (this->*pick)(Sender, List); };

    // Chosen by the type of the row and not by a handler name: all string-list rows share this one
    // editor.
    if (Row.Type == ctStringList)
        Page->OnEditStringList = [this](TVokOSDMenuPage *Sender, QStringList &List) {
            TVokOSDMenuPages0Items2Items2Items0EditStringList(Sender, List);
        };
}

void TfrmInput::FireSetting(const QString &Path)
{
    TVokOSDMenuPage *page = Config->FindPage(Path);
    // The handler gets the page's own configuration object and so works with the value held there
    // now; nothing is changed or saved here. The comparison with the root item catches an unknown
    // path.
    if (page != Config->RootItem() && page->CfgOnChangeValue)
        page->CfgOnChangeValue(page->Config());
}

// ---------------------------------------------------------------------------------------------------
// Window

void TfrmInput::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    FormResize();
}

bool TfrmInput::eventFilter(QObject *Watched, QEvent *Event)
{
    // The grid also changes its width without the window (the toolbar beside it takes another
    // language's captions): the columns follow it.
    if (Watched == tree && Event->type() == QEvent::Resize)
        FormResize();
    // The event is only observed. Passing it on lets the grid carry out its own resize as usual.
    return QMainWindow::eventFilter(Watched, Event);
}

void TfrmInput::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    FormResize(); // the names are measured while the grid shows (it makes its images only then)
}

void TfrmInput::FormResize()
{
    // With the automatic widths off, the widths the user or a loaded layout has set stay as they
    // are.
    if (!AutoResizeColumns || !tree)
        return;
    // Worked example: a grid 824 wide leaves 800 to share. Each column starts with 400; a longest
    // name needing 450 makes it 450 and 350. A name needing 600 is cut to the two-thirds limit,
    // 800 * 2 / 3 = 533, which leaves 267 for the values.
    const int both = tree->width() - 24;
    // Below 2 the halves would be zero or negative, so a grid that is still tiny keeps its present
    // widths.
    if (both < 2)
        return;
    int names = both / 2;
    // While the window is hidden the names are not measured and the columns are split in half;
    // showEvent calls this again to correct that.
    if (isVisible()) {
        for (PVirtualNode node = tree->GetFirst(); node.isValid(); node = tree->GetNext(node))
            names = std::max(names, tree->CellWidthNeeded(node, 0));
    }
    names = std::min(names, both * 2 / 3);
    tree->Header()->Column(0)->SetWidth(names);
    tree->Header()->Column(1)->SetWidth(both - names);
}

void TfrmInput::aFullExpandExecute()
{
    tree->FullExpand();
}

void TfrmInput::aCollapseAllExecute()
{
    tree->FullCollapse();
}

void TfrmInput::repaintTree()
{
    tree->Invalidate();
}

void TfrmInput::aResetConfigExecute()
{
    if (ShowMessageBox(S_MSG_ResetDefaultSettings, MK_Confirmation, MB_YESNO) != IDYES)
        return;
    // An open cell editor is abandoned before the reset; its text could otherwise be stored over a
    // value that has just gone back to its default.
    if (tree->IsEditing())
        tree->CancelEditNode();
    Config->RootItem()->ResetToDefaults();
    // The shortcuts are no part of the Config tree, so resetting the root does not reach them.
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->RestoreDefaults();
    repaintTree();
}

void TfrmInput::aExportControlsExecute()
{
    // The tests run from left to right, so the dialog opens only when there is a keyboard control
    // to export; a cancelled dialog ends the command without a message.
    if (!frmMain || !frmMain->Keyboard || !SaveKeysDialog->Execute())
        return;
    // One "+"/"-" column: whether the action also works while an edit field has the focus.
    QString why;
    if (!frmMain->Keyboard->ExportKeysToHtml(SaveKeysDialog->FileName(), TKbdAllowConditions{TKbdAllowCondition::kaC1}, &why))
        ShowMessageBoxFmt(S_MSG_ErrorSavingFile, {FileWithReason(SaveKeysDialog->FileName(), why)}, MK_Error, MB_OK);
}

void TfrmInput::aResetControlsExecute()
{
    if (ShowMessageBox(S_MSG_ResetDefaultControls, MK_Warning, MB_YESNO) != IDYES)
        return;
    // Restores the shortcuts alone; the settings in Config keep their values.
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->RestoreDefaults();
    repaintTree();
}

void TfrmInput::SaveKeysDialogShow()
{
    if (frmMain)
        frmMain->SaveSubDialogShow(SaveKeysDialog);
}

void TfrmInput::SaveKeysDialogFolderChange(const QString &Folder)
{
    // Runs whenever a folder is entered in the dialog, so the folder is remembered even if the
    // user then cancels.
    SaveKeysDialog->SetInitialDir(Folder);
}

// ---------------------------------------------------------------------------------------------------
// The keyboard actions below "Controls"

void TfrmInput::ConfigCfgOnUserInitNode(TVirtualEditTree *, const PVirtualNode &Node, TCfgNodeData *)
{
    // Builds two levels below Node: one row per category and, under it, one row per action of that
    // category. Without a keyboard control the branch stays empty.
    TVokKeyboardControl *keyboard = frmMain ? frmMain->Keyboard : nullptr;
    if (!keyboard)
        return;
    TVokKbdItems *actions = keyboard->Actions();
    // The filter belongs to the shared action list, and the loop below changes it for each
    // category. The value kept here is put back after the loop has run through, so other users of
    // the list find their own filter again.
    const QString filter = actions->CategoryFilter();
    for (int k = 0; k < keyboard->CategoryNames()->Count(); ++k) {
        PVirtualNode categoryNode;
        TCfgNodeData *category = Config->AddUserNode(Node, &categoryNode);
        if (!category)
            return;
        // The other callbacks tell the rows apart by UserFlag: false is a category with its number
        // in UserIndex, true is an action with its TVokKbdItem in UserData. For an action
        // UserIndex still holds the number of its category.
        category->UserFlag = false;
        category->UserIndex = k;
        // From here GetFilteredCount and GetFilteredItem cover this category's actions, so the
        // index a counts within the category and not within the whole list.
        actions->SetCategoryFilter(keyboard->CategoryNames()->GetItem(k)->Name);
        for (int a = 0; a < actions->GetFilteredCount(); ++a) {
            TCfgNodeData *action = Config->AddUserNode(categoryNode);
            if (!action)
                break;
            action->UserFlag = true;
            action->UserIndex = k;
            // The row keeps a plain pointer and does not own the action, so the action must exist
            // as long as the row does.
            action->UserData = actions->GetFilteredItem(a);
        }
    }
    actions->SetCategoryFilter(filter);
}

void TfrmInput::ConfigCfgOnUserGetText(TVirtualEditTree *, const PVirtualNode &, TCfgNodeData *NodeData, int Column,
                                       QString &Text)
{
    // Cleared first, so that each early return below leaves an empty cell and not the text passed
    // in.
    Text.clear();
    TVokKeyboardControl *keyboard = frmMain ? frmMain->Keyboard : nullptr;
    if (!NodeData || !keyboard)
        return;
    // A category has text in the name column only; its value cell stays empty.
    if (!NodeData->UserFlag) {
        const TVokKbdCategoryItem *category = keyboard->CategoryNames()->GetItem(NodeData->UserIndex);
        if (category && Column == 0)
            Text = category->DisplayName.isEmpty() ? category->Name : category->DisplayName;
        return;
    }
    const auto *action = static_cast<const TVokKbdItem *>(NodeData->UserData);
    if (!action)
        return;
    // The display name is preferred and the internal name stands in when it is empty. The value
    // column joins both shortcuts: with the texts Ctrl+S and F2 it reads [ Ctrl+S ] / [ F2 ].
    if (Column == 0)
        Text = action->DisplayName.isEmpty() ? action->Name : action->DisplayName;
    else if (Column == 1)
        Text = QStringLiteral("[ ") + action->ShortcutText(0) + QStringLiteral(" ] / [ ") + action->ShortcutText(1)
               + QStringLiteral(" ]");
}

void TfrmInput::ConfigCfgOnUserAllowEdit(TVirtualEditTree *, const PVirtualNode &, TCfgNodeData *NodeData, bool &Allowed)
{
    // Action rows can be edited; category rows, and a node without data, are refused.
    Allowed = NodeData && NodeData->UserFlag;
}

void TfrmInput::ConfigCfgOnUserEdit(TVirtualEditTree *, const PVirtualNode &, TCfgNodeData *NodeData)
{
    // The keyboard control editor opens on the action where it is installed; the row shows the result.
    if (NodeData && NodeData->UserFlag && NodeData->UserData && OnEditKeyboardAction)
        OnEditKeyboardAction(static_cast<TVokKbdItem *>(NodeData->UserData));
    // The shortcut text is not stored in the row. ConfigCfgOnUserGetText builds it from the
    // action, so drawing the grid again is enough to show a change.
    repaintTree();
}

void TfrmInput::ConfigCfgOnUsedGetImageIndex(TVirtualEditTree *, const PVirtualNode &, TCfgNodeData *NodeData, int Column,
                                             int &ImageIndex)
{
    if (Column == 0 && NodeData)
        ImageIndex = NodeData->UserFlag ? 31 : 8;
}

// ---------------------------------------------------------------------------------------------------
// Configuration file

void TfrmInput::LoadConfiguration(const QString &FileName)
{
    TMemIniFile ini(FileName);
    FUnreadableConfig.clear();
    // A failed read does not stop the load: the steps below still run on what the object holds, so
    // the handlers run and the program starts with its defaults. The remembered name makes
    // SaveConfiguration leave this file alone.
    if (ini.LoadFailed()) {
        // Everything takes its default for this run; the file itself is kept for the user to mend.
        FUnreadableConfig = FileName;
        LogFormat(QStringLiteral("Configuration not read: %s"), {ini.ErrorString()});
    }
    // Read before the settings, but applied near the end and only when ThemesRetain is 2.
    LastTheme = ini.ReadString(QStringLiteral("Various"), QStringLiteral("LastSelectedTheme"), QStringLiteral("Default"));
    // Has to come before the steps below: loading runs the change handlers, and these set fields
    // such as MRUCount, RetainPosition, WorkspaceItems, ThemesRetain, SaveStyles and SaveOCR,
    // which decide what is read next.
    Config->RootItem()->LoadFromIni(&ini);
    ReadSubtitleInfo(&ini, QStringLiteral("DefaultSubInfo"), DefaultSubtitleInfo);
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->LoadKeysFromIni(ini);
    for (TMostRecentFiles *list : loadOrder()) {
        // A length outside 1 to 20 is brought to the nearer end: 0 becomes 1 and 50 becomes 20.
        // The limit is set before the entries are read, so it already applies to them.
        list->SetMaxFiles(unsigned(qBound(1, MRUCount, 20)));
        list->LoadFromIni(ini, true);
    }
    if (RetainPosition == 1) {
        // No file named reads as an empty layout: the three windows keep their sizes and are centred.
        LoadUILayout(LayoutFile);
    } else if (RetainPosition == 2) {
        LoadUILayoutFromIni(&ini);
    }
    // The items of the last run's workspace that the settings choose.
    ReadWorkspaceValues(&ini, WorkspaceItems);
    // With the value 0 neither branch runs and the current theme stays.
    if (ThemesRetain == 1)
        ApplyTheme(SpecificTheme);
    else if (ThemesRetain == 2)
        ApplyTheme(LastTheme);
    if (SaveStyles && GlobalStyles)
        GlobalStyles->LoadFromIni(ini);
    if (SaveOCR)
        LoadOcrErrorsFromIni(ini);
    // Comes after the styles were read, so the pick lists are refilled from the loaded styles and
    // not from those present at creation.
    StyleInitPickList();
    tree->Invalidate();
}

bool TfrmInput::SaveConfiguration(const QString &FileName)
{
    TMemIniFile ini(FileName);
    // The atomic write renames a new file over the old one, which the folder allows even where the file
    // itself may not be written: a file made read-only is kept as the user made it.
    // (Asked of the effective user, as opening the file would be.)
    const QByteArray native = QFile::encodeName(FileName);
    // A file that does not exist yet passes, since there is nothing to protect. AT_EACCESS asks
    // for the effective user; without it the real user would be checked.
    if (QFileInfo::exists(FileName) && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0) {
        // errno is read at once, before the logging and the message below can make calls that
        // overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        LogFormat(QStringLiteral("Configuration not saved: the file is read-only (%s)"), {FileName});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, reason)}, MK_Error, MB_OK);
        return false;
    }
    // The second test covers a file that was unreadable at start but can be read by now. The
    // program has been running on defaults, and saving would replace the user's settings with
    // them. It applies to the same file name only; another file may be written.
    if (ini.LoadFailed() || (!FUnreadableConfig.isEmpty() && FUnreadableConfig == FileName)) {
        LogFormat(QStringLiteral("Configuration not saved: the file could not be read (%s)"), {FileName});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
        return false;
    }
    // Everything is written anew: keys no longer written disappear.
    ini.Clear();
    // Taken from the theme in use now and not from a setting, so that ThemesRetain 2 brings back
    // at the next start what was shown at the close.
    LastTheme = TVokTBXPanel::CurrentTheme;
    ini.WriteString(QStringLiteral("Various"), QStringLiteral("LastSelectedTheme"), LastTheme);
    Config->RootItem()->SaveToIni(&ini);
    WriteSubtitleInfo(DefaultSubtitleInfo, &ini, QStringLiteral("DefaultSubInfo"));
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->SaveKeysToIni(ini);
    // The whole workspace with the last layout, whatever the settings choose for the next start.
    WriteWorkspaceValues(&ini);
    for (TMostRecentFiles *list : saveOrder())
        list->SaveToIni(ini);
    // Styles and the error list go into the same object, so the file is written once.
    if (SaveStyles && GlobalStyles)
        GlobalStyles->SaveToIni(ini, false);
    if (SaveOCR)
        SaveOcrErrorsToIni(ini);
    // Up to here only the object in memory has changed. A failure is reported and returned as
    // false, so the caller can tell that the settings were not kept.
    if (!ini.UpdateFile()) {
        LogFormat(QStringLiteral("Configuration not saved: %s"), {ini.ErrorString()});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
        return false;
    }
    return true;
}
