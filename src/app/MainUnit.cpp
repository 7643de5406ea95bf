// The main window (TfrmMain): its creation with every component, the fourteen program windows made and
// destroyed in their order, the first show, focus, size and close, the path panel and the progress bars.
// Its other shares: subtitle files in MainSubtitleFiles.cpp, dropped and command-line files in
// MainDroppedFiles.cpp, document commands in MainDocuments.cpp, films in MainFilm.cpp, movie descriptions
// in MainMVD.cpp, patches in MainPatches.cpp, time mode in MainTimeMode.cpp, languages in
// MainLanguage.cpp and the other commands in MainWindowCommands.cpp.
#include "MainUnit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "AllDragDropUnit.h"
#include "DelphiMath.h"
#include "AskOCRUnit.h"
#include "CWHTMLHelp.h"
#include "ColumnEditorUnit.h"
#include "ControlExit.h"
#include "RubyEval.h"
#include "EditorFormUnit.h"
#include "EncodingTable.h"
#include "FileListEditorUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "MovieConvertUnit.h"
#include "MruUnit.h"
#include "NamedLookup.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "VokProgressBar.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitleParserUnit.h"
#include "SubSettingsUnit.h"
#include "TranslatorFormUnit.h"
#include "VokCommonDialogs.h"
#include "KeyboardActions.h"
#include "VokKeyboardControl.h"
#include "VokTools.h"
#include "VokTranslator.h"
#include "VokTranslatorWidgets.h"
#include "ProgramTexts.h"

TfrmMain *frmMain = nullptr;

std::array<QWidget *, TimeControlListMax> TimeEditList{};
int TimeEditCount = 0;
std::array<QWidget *, TimeControlListMax> TimeButtonEditList{};
int TimeButtonEditCount = 0;
std::array<QWidget *, TimeControlListMax> FloatFrameEditList{};
int FloatFrameEditCount = 0;

namespace {

QTimer *firstShowTimer = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation and destruction

TfrmMain::TfrmMain(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Cuewright"));
    setProperty("HelpContext", 3000);
    InstallTranslatorWidgets();
    createComponents();

    // FormCreate
    setAcceptDrops(true);
    KillFocusBusy = false;
    FrameDurationMs = 100.0L;
    SetProgramVersionFromBuild();
    PlayListRoot = new TPlayListItem();
    // The playlist window shows the list as it is after every change, whichever window made it.
    PlayListRoot->SetChangeHook([] {
        if (frmPlayList)
            frmPlayList->PlayListChanged();
    });
    TimeTemplates = {QStringLiteral("{efi} [{ehi},{eti}] / {tfi} [{thi},{tti}]"), QStringLiteral("{ehp},{etp} / {thp},{ttp}"),
                     QStringLiteral("{ehi} / {thi}"), QStringLiteral("{ehp} / {thp}"), QStringLiteral("{ch }"),
                     QStringLiteral("{sf } [{sh },{st }]")};
    TimeDisplayMode = 0;
    UpdateTimeMenu();
    SubtitleOptions = TSubtitleOptions();
    SubtitleOptions.SaveLineXY = false;
    ProgramFolder = WidePathAddSeparator(QCoreApplication::applicationDirPath());
    ExtractedFolder = WidePathAddSeparator(ProgramFolder) + ExtractedFolder;
    SubtitleOptions.SSA.ExtractFolder = ExtractedFolder;
    RegisterEncodingTexts(EncodingNames);
    RegisterStringConsts(*StringConsts);
    RegisterKeyboardTexts(KeyNames);
    FillKeyboardActions(Keyboard, this);
    Keyboard->Loaded();
    setMinimumSize(800, 600);
    resize(1000, 700);
}

TfrmMain::~TfrmMain()
{
    delete PlayListRoot;
    PlayListRoot = nullptr;
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::createComponents()
{
    Translator = new TVokTranslator(this);
    Translator->setObjectName(QStringLiteral("Translator"));
    Translator->OnAuthorInfo = [this](const QString &Name, const QString &Value) { TranslatorAuthorInfo(Name, Value); };
    Keyboard = new TVokKeyboardControl(this);
    Keyboard->setObjectName(QStringLiteral("Keyboard"));
    StringConsts = new TVokTranslatorStrings(this);
    StringConsts->setObjectName(QStringLiteral("StringConsts"));
    KeyNames = new TVokTranslatorStrings(this);
    KeyNames->setObjectName(QStringLiteral("KeyNames"));
    EncodingNames = new TVokTranslatorStrings(this);
    EncodingNames->setObjectName(QStringLiteral("EncodingNames"));

    // Tabs with the four embedded windows.
    mainPageControl = new QTabWidget(this);
    mainPageControl->setObjectName(QStringLiteral("mainPageControl"));
    const struct {
        QWidget **Sheet;
        const char *Name;
        const char *Caption;
    } sheets[] = {{&TabSheetEditorX, "TabSheetEditorX", "Editor"},
                  {&TabSheetPlayerX, "TabSheetPlayerX", "Player"},
                  {&TabSheetTranslatorX, "TabSheetTranslatorX", "Translator"},
                  {&TabSheetSettingsX, "TabSheetSettingsX", "Settings"}};
    for (const auto &s : sheets) {
        auto *sheet = new QWidget(mainPageControl);
        sheet->setObjectName(QString::fromLatin1(s.Name));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        mainPageControl->addTab(sheet, QString::fromLatin1(s.Caption));
        *s.Sheet = sheet;
    }
    setCentralWidget(mainPageControl);

    // Recent-file lists.
    const struct {
        TMostRecentFiles **List;
        const char *Name;
    } lists[] = {{&mruSub1, "mruSub1"}, {&mruAvi, "mruAvi"}, {&mruMVD, "mruMVD"},
                 {&mruWorkspace, "mruWorkspace"}, {&mruDVD, "mruDVD"}, {&mruPLS, "mruPLS"}};
    for (const auto &l : lists) {
        *l.List = new TMostRecentFiles(this);
        (*l.List)->setObjectName(QString::fromLatin1(l.Name));
        (*l.List)->SetMaxFiles(4);
    }
    // A DVD is remembered by the name it was opened by: its folder, its IFO file or its device.
    mruDVD->SetFolderEntries(true);

    // Dialogs.
    const struct {
        TVokOpenDialog **Dialog;
        const char *Name;
    } openDialogs[] = {{&OpenSubDialog, "OpenSubDialog"}, {&OpenAviDialog, "OpenAviDialog"},
                       {&OpenMovieDialog, "OpenMovieDialog"}, {&OpenWspDialog, "OpenWspDialog"},
                       {&OpenDVDDialog, "OpenDVDDialog"}, {&OpenPlsDialog, "OpenPlsDialog"},
                       {&OpenPlayableDialog, "OpenPlayableDialog"}};
    for (const auto &d : openDialogs) {
        *d.Dialog = new TVokOpenDialog(this);
        (*d.Dialog)->setObjectName(QString::fromLatin1(d.Name));
    }
    const struct {
        TVokSaveDialog **Dialog;
        const char *Name;
        const char *Filter;
    } saveDialogs[] = {{&SaveSubDialog, "SaveSubDialog", ""},
                       {&SaveMovieDialog, "SaveMovieDialog", "MicroDVD (*.mvd)|*.mvd"},
                       {&SaveWspDialog, "SaveWspDialog", ""},
                       {&SavePlsDialog, "SavePlsDialog", "M3U|*.m3u|PLS|*.pls"}};
    for (const auto &d : saveDialogs) {
        *d.Dialog = new TVokSaveDialog(this);
        (*d.Dialog)->setObjectName(QString::fromLatin1(d.Name));
        (*d.Dialog)->SetFilter(QString::fromLatin1(d.Filter));
    }
    OpenDVDDialog->SetFilter(QStringLiteral("VIDEO_TS.IFO|VIDEO_TS.IFO|IFO files|*.IFO"));
    connect(SaveSubDialog, &TVokFileDialogBase::filterSelected, this, [this] { SaveSubDialogTypeChange(); });
    connect(SaveMovieDialog, &TVokFileDialogBase::filterSelected, this, [this] { SaveMovieDialogTypeChange(); });
    connect(SaveWspDialog, &TVokFileDialogBase::filterSelected, this, [this] { SaveWspDialogTypeChange(SaveWspDialog); });
    connect(SavePlsDialog, &TVokFileDialogBase::filterSelected, this, [this] { SaveWspDialogTypeChange(SavePlsDialog); });

    // Actions.
    auto newAction = [this](QAction *&Action, const char *Name, const QString &Caption) {
        Action = new QAction(Caption, this);
        Action->setObjectName(QString::fromLatin1(Name));
    };
    newAction(aOpenMainSub, "aOpenMainSub", QStringLiteral("First subtitles..."));
    newAction(aOpen2ndSub, "aOpen2ndSub", QStringLiteral("Second subtitles..."));
    newAction(aSave1Sub, "aSave1Sub", QStringLiteral("Save first subtitles as..."));
    newAction(aSave2Sub, "aSave2Sub", QStringLiteral("Save second subtitles as..."));
    newAction(aSave1SubQuick, "aSave1SubQuick", QStringLiteral("Save first subtitles"));
    newAction(aSave2SubQuick, "aSave2SubQuick", QStringLiteral("Save second subtitles"));
    newAction(aClose, "aClose", QStringLiteral("Close"));
    connect(aOpenMainSub, &QAction::triggered, this, [this] { openSubDialog(0); });
    connect(aOpen2ndSub, &QAction::triggered, this, [this] { openSubDialog(1); });
    connect(aSave1Sub, &QAction::triggered, this, [this] { runSaveAction(0); });
    connect(aSave2Sub, &QAction::triggered, this, [this] { runSaveAction(1); });
    connect(aSave1SubQuick, &QAction::triggered, this, [this] {
        if (!MainSubtitles->FileName.isEmpty())
            QuickSaveSubtitles(MainSubtitles, MainSubtitles->FileName);
        else
            aSave1Sub->trigger();
    });
    connect(aSave2SubQuick, &QAction::triggered, this, [this] {
        if (!SecondSubtitles->FileName.isEmpty())
            QuickSaveSubtitles(SecondSubtitles, SecondSubtitles->FileName);
        else
            aSave2Sub->trigger();
    });
    connect(aClose, &QAction::triggered, this, [this] {
        KillFocus();
        close();
    });

    // Main toolbar: Open and Save buttons, time mode, position and the path panel.
    tlbMain = new QToolBar(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setWindowTitle(QStringLiteral("Main toolbar"));
    addToolBar(Qt::TopToolBarArea, tlbMain);

    auto *loadMenu = new QMenu(this);
    loadMenu->setObjectName(QStringLiteral("menuLoad"));
    miOpenMainSub = loadMenu->addMenu(QStringLiteral("First subtitles"));
    miOpenMainSub->setObjectName(QStringLiteral("miOpenMainSub"));
    miOpenMainSub->addAction(aOpenMainSub);
    miOpen2ndSub = loadMenu->addMenu(QStringLiteral("Second subtitles"));
    miOpen2ndSub->setObjectName(QStringLiteral("miOpen2ndSub"));
    miOpen2ndSub->addAction(aOpen2ndSub);
    mruSub1->SetMenuPosition(1);
    mruSub1->SetOwnerMenuItem(miOpenMainSub);
    mruSub1->SetOwnerMenuItem2(miOpen2ndSub);
    using namespace std::placeholders;
    mruSub1->OnMenuClick = std::bind(&TfrmMain::mruSub1MenuClick, this, _1, _2);
    mruSub1->OnMenu2Click = std::bind(&TfrmMain::mruSub1Menu2Click, this, _1, _2);
    mruSub1->OnFileNotExist = std::bind(&TfrmMain::mruSub1FileNotExist, this, _1, _2);
    mruAvi->OnMenuClick = std::bind(&TfrmMain::mruAviMenuClick, this, _1, _2);
    mruMVD->OnMenuClick = std::bind(&TfrmMain::mruMVDMenuClick, this, _1, _2);
    mruWorkspace->OnMenuClick = std::bind(&TfrmMain::mruWorkspaceMenuClick, this, _1, _2);
    for (TMostRecentFiles *list : {mruAvi, mruMVD, mruWorkspace, mruDVD, mruPLS})
        list->OnFileNotExist = std::bind(&TfrmMain::mruAviFileNotExist, this, _1, _2);
    btnLoad = new QToolButton(tlbMain);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnLoad->setPopupMode(QToolButton::MenuButtonPopup);
    btnLoad->setMenu(loadMenu);
    tlbMain->addWidget(btnLoad);

    auto *saveMenu = new QMenu(this);
    saveMenu->setObjectName(QStringLiteral("menuSave"));
    saveMenu->addAction(aSave1Sub);
    saveMenu->addAction(aSave2Sub);
    btnSave = new QToolButton(tlbMain);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setPopupMode(QToolButton::MenuButtonPopup);
    btnSave->setMenu(saveMenu);
    btnSave->setDefaultAction(aSave1SubQuick);
    tlbMain->addWidget(btnSave);
    createDocumentCommands(loadMenu, saveMenu);
    // Until an open command is used, the Open button's own click shows its menu.
    btnLoad->setDefaultAction(aPopupLoadMenu);
    tlbMain->addSeparator();

    auto *modes = new QActionGroup(this);
    auto newModeButton = [this, modes](QToolButton *&Button, const char *Name, const QString &Caption, bool Checked) {
        auto *action = new QAction(Caption, this);
        action->setCheckable(true);
        action->setChecked(Checked);
        modes->addAction(action);
        Button = new QToolButton(tlbMain);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setDefaultAction(action);
        tlbMain->addWidget(Button);
    };
    newModeButton(btnModeFrame, "btnModeFrame", S_MODE_Frames.isEmpty() ? QStringLiteral("Fr.") : S_MODE_Frames, true);
    newModeButton(btnModeTime, "btnModeTime", S_MODE_Time.isEmpty() ? QStringLiteral("HMS") : S_MODE_Time, false);
    connect(btnModeFrame->defaultAction(), &QAction::triggered, this, [this] {
        KillFocus();
        ChangeMainMode(0);
    });
    connect(btnModeTime->defaultAction(), &QAction::triggered, this, [this] {
        KillFocus();
        ChangeMainMode(1);
    });

    lblPosition = new QLabel(tlbMain);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    lblPosition->setMinimumWidth(FPositionWidth);
    lblPosition->setAlignment(Qt::AlignCenter);
    tlbMain->addWidget(lblPosition);
    createTimeMenu();
    tlbMain->addSeparator();

    pnlPathHeader = new QWidget(tlbMain);
    pnlPathHeader->setObjectName(QStringLiteral("pnlPathHeader"));
    auto *headerLayout = new QVBoxLayout(pnlPathHeader);
    headerLayout->setContentsMargins(2, 0, 2, 0);
    headerLayout->setSpacing(0);
    panelPath = new QWidget(tlbMain);
    panelPath->setObjectName(QStringLiteral("panelPath"));
    panelPath->setFixedWidth(410);
    auto *pathLayout = new QVBoxLayout(panelPath);
    pathLayout->setContentsMargins(2, 0, 2, 0);
    pathLayout->setSpacing(0);
    auto newLabel = [](QWidget *Parent, QLayout *Layout, const char *Name, const QString &Caption) {
        auto *label = new QLabel(Caption, Parent);
        label->setObjectName(QString::fromLatin1(Name));
        label->setTextFormat(Qt::PlainText);
        Layout->addWidget(label);
        return label;
    };
    capt1stSubFile = newLabel(pnlPathHeader, headerLayout, "capt1stSubFile", QStringLiteral("First subtitles:"));
    capt2ndSubFile = newLabel(pnlPathHeader, headerLayout, "capt2ndSubFile", QStringLiteral("Second subtitles:"));
    captMovieFile = newLabel(pnlPathHeader, headerLayout, "captMovieFile", QStringLiteral("Movie:"));
    lblSub1File = newLabel(panelPath, pathLayout, "lblSub1File", QStringLiteral(" "));
    lblSub2File = newLabel(panelPath, pathLayout, "lblSub2File", QStringLiteral(" "));
    lblMovieFile = newLabel(panelPath, pathLayout, "lblMovieFile", QString());
    tlbMain->addWidget(pnlPathHeader);
    tlbMain->addWidget(panelPath);
    tlbMain->addSeparator();
    tlbMain->addAction(aClose);
    createWindowCommands();
    tlbMain->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------------
// The fourteen windows

void CreateProgramWindows()
{
    // One set at a time: the window globals name it, and a second set would leave the first one's
    // windows running unnamed.
    if (frmMain)
        throw std::logic_error("The program's windows exist already; DestroyProgramWindows frees them first");
    frmMain = new TfrmMain();
    frmEditor = new TfrmEditor();
    frmPlayer = new TfrmPlayer();
    frmInput = new TfrmInput();
    frmTranslator = new TfrmTranslator();
    frmAskOCR = new TfrmAskOCR();
    frmSplitSubtitle = new TfrmSplitSubtitle();
    frmSubSettings = new TfrmSubSettings();
    frmSearch = new TfrmSearch();
    frmMovieConvert = new TfrmMovieConvert();
    frmStyleOrganizer = new TfrmStyleOrganizer();
    frmColumnEditor = new TfrmColumnEditor();
    frmFileListEditor = new TfrmFileListEditor();
    frmPlayList = new TfrmPlayList();

    // Embedded without border, filling their sheets.
    const std::pair<QMainWindow *, QWidget *> embedded[] = {{frmEditor, frmMain->TabSheetEditorX},
                                                            {frmPlayer, frmMain->TabSheetPlayerX},
                                                            {frmTranslator, frmMain->TabSheetTranslatorX},
                                                            {frmInput, frmMain->TabSheetSettingsX}};
    for (const auto &[window, sheet] : embedded) {
        window->setParent(sheet, Qt::Widget);
        sheet->layout()->addWidget(window);
    }
    // The main window's file dialogs share one help page; F1 opens the help of the focused control.
    for (TVokFileDialogBase *dialog : frmMain->findChildren<TVokFileDialogBase *>(Qt::FindDirectChildrenOnly))
        dialog->setProperty("HelpContext", 1000);
    InstallHelpKey();
    // The file list editor's dialog, like the main window's, starts in the folder entered last.
    for (TVokFileDialogBase *dialog : frmFileListEditor->findChildren<TVokFileDialogBase *>())
        QObject::connect(dialog, &TVokFileDialogBase::directoryEntered, frmMain,
                         [dialog](const QString &Folder) { frmMain->OpenSubDialogFolderChange(dialog, Folder); });
    frmMain->Translate(QString());
}

void DestroyProgramWindows()
{
    // The embedded windows go with the main window.
    delete frmPlayList;
    frmPlayList = nullptr;
    delete frmFileListEditor;
    frmFileListEditor = nullptr;
    delete frmColumnEditor;
    frmColumnEditor = nullptr;
    delete frmStyleOrganizer;
    frmStyleOrganizer = nullptr;
    delete frmMovieConvert;
    frmMovieConvert = nullptr;
    delete frmSearch;
    frmSearch = nullptr;
    delete frmSubSettings;
    frmSubSettings = nullptr;
    delete frmSplitSubtitle;
    frmSplitSubtitle = nullptr;
    delete frmAskOCR;
    frmAskOCR = nullptr;
    frmTranslator = nullptr;
    frmInput = nullptr;
    frmPlayer = nullptr;
    frmEditor = nullptr;
    delete frmMain;
    frmMain = nullptr;
    // The time controls went with their windows; windows made anew fill the lists again at first show.
    for (auto *list : {&TimeEditList, &TimeButtonEditList, &FloatFrameEditList})
        list->fill(nullptr);
    TimeEditCount = TimeButtonEditCount = FloatFrameEditCount = 0;
}

// ---------------------------------------------------------------------------------------------------
// First show, focus, size and close

void TfrmMain::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    if (FFirstShown)
        return;
    FFirstShown = true;
    // After the window is on the screen, so that questions about the files opened appear over it.
    if (!firstShowTimer) {
        firstShowTimer = new QTimer(this);
        firstShowTimer->setSingleShot(true);
        connect(firstShowTimer, &QTimer::timeout, this, &TfrmMain::OnFirstExecute);
    }
    firstShowTimer->start(0);
}

void TfrmMain::OnFirstExecute()
{
    // Runs once: called directly after the first show, the pending call of the show's timer is dropped
    // (a second run would load the configuration again over what the user has done since).
    if (FFirstExecuted)
        return;
    FFirstExecuted = true;
    FFirstShown = true;
    if (firstShowTimer) {
        firstShowTimer->stop();
        firstShowTimer->deleteLater();
        firstShowTimer = nullptr;
    }
    for (QWidget *window : std::initializer_list<QWidget *>{frmEditor, frmPlayer, frmTranslator, frmInput}) {
        if (window)
            window->show();
    }
    if (frmEditor)
        frmEditor->PageControlFunctions->setCurrentIndex(0);

    // The time controls of the other windows, by name.
    auto fill = [](std::array<QWidget *, TimeControlListMax> &List, int &Count,
                   std::initializer_list<std::pair<QWidget *, const char *>> Controls) {
        Count = 0;
        List.fill(nullptr);
        for (const auto &[window, name] : Controls) {
            QWidget *control = window ? FindNamed<QWidget>(window, QString::fromLatin1(name)) : nullptr;
            if (control && Count < TimeControlListMax)
                List[size_t(Count++)] = control;
        }
    };
    fill(TimeEditList, TimeEditCount,
         {{frmEditor, "edFirstSubLenght"}, {frmEditor, "edOffset"}, {frmEditor, "edSplit"}, {frmEditor, "edMoveBy"},
          {frmEditor, "edOldLength"}, {frmEditor, "edNewLength"}, {frmEditor, "edTrStart"}, {frmEditor, "edTrEnd"},
          {frmEditor, "edTrTimePerStep"}, {frmSplitSubtitle, "edSplitPoint"}, {frmSubSettings, "edOffset"}});
    fill(TimeButtonEditList, TimeButtonEditCount,
         {{frmPlayer, "edBookmark1"}, {frmPlayer, "edLoopBegin"}, {frmPlayer, "edLoopEnd"}, {frmEditor, "edWATime"},
          {frmEditor, "edTSBase"}, {frmEditor, "edTSMin"}, {frmEditor, "edTSMax"}, {frmEditor, "edSub1Start"},
          {frmPlayer, "editSeekJmp"}, {frmPlayer, "edSub1Start"}, {frmEditor, "edSub1End"}, {frmPlayer, "edSub1End"},
          {frmPlayer, "edSub2Start"}, {frmPlayer, "edSub2End"}});
    fill(FloatFrameEditList, FloatFrameEditCount, {{frmEditor, "edTSPerChar"}});

    mainPageControl->setCurrentIndex(0);
    QDir::setCurrent(ProgramFolder);
    if (SubtitleParsers)
        SubtitleParsers->LoadFromZip(MakeAbsolutePath(QStringLiteral("data/SubtitleFormats.zip"), ProgramFolder), nullptr);
    if (frmInput)
        frmInput->LoadConfiguration(ConfigFileName);
    OpenCommandLineFiles();
}

QWidget *TfrmMain::OwningWindow(QWidget *Widget)
{
    QWidget *owner = Widget ? Widget->window() : nullptr;
    while (owner && owner->parentWidget())
        owner = owner->parentWidget()->window();
    return owner;
}

void TfrmMain::KillFocus()
{
    if (KillFocusBusy)
        return;
    KillFocusBusy = true;
    QWidget *focused = QApplication::focusWidget();
    // Only a control of this window (its tabs' windows and its panels, also floating) is committed: a
    // field of a dialog or of the playlist window takes over what is typed into it when the user leaves
    // it. The play timer commits the editor's edit at every tick that shows no subtitle; reaching into
    // the time prompt, it rewrote the "1" being typed there as "0:00:01.000".
    if (OwningWindow(focused) != this)
        focused = nullptr;
    bool inTreeEditor = false;
    for (QWidget *w = focused; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("__TreeEditor")) {
            inTreeEditor = true;
            break;
        }
        if (w->isWindow())
            break;
    }
    if (focused && !inTreeEditor) {
        // The focused control's own leave handling, as when the focus leaves it (a value edit's edit
        // box belongs to the value edit): its validation and exit event; else a plain edit box's end
        // of editing.
        bool done = false;
        for (QWidget *w = focused; w && !done; w = w->parentWidget()) {
            if (auto *control = dynamic_cast<TControlExit *>(w)) {
                control->DoExit();
                done = true;
            }
            if (w->isWindow())
                break;
        }
        if (!done) {
            if (auto *edit = qobject_cast<QLineEdit *>(focused))
                emit edit->editingFinished();
        }
    }
    KillFocusBusy = false;
}

bool TfrmMain::EditIsFocused() const
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return false;
    return qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
           || qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QComboBox *>(focused)
           || qobject_cast<QAbstractSpinBox *>(focused);
}

void TfrmMain::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    FormResize();
}

void TfrmMain::FormResize()
{
    const Qt::ToolBarArea area = toolBarArea(tlbMain);
    // The path panel takes the room the toolbar's other items leave; the paths are shortened to it. The
    // other items' captions come first: a language with long ones leaves the paths little room (their
    // hints keep them whole), never a button hidden behind the toolbar's arrow.
    // Where the other items with the position label on one line would leave the path panel too little
    // room to show a file's name (twenty average characters), the label shows its text on two lines
    // (the toolbar is three lines high for the path panel anyway), and one line again once there is
    // room. The panel never gets less than its least room.
    if (tlbMain->isFloating() || area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea) {
        // The label as the toolbar counts it now (shown or moved behind the arrow).
        const int label = qBound(lblPosition->minimumWidth(), lblPosition->sizeHint().width(), lblPosition->maximumWidth());
        const int others = tlbMain->sizeHint().width() - panelPath->width() - label;
        const int readable = 20 * lblSub1File->fontMetrics().averageCharWidth();
        const bool wrap = width() - others - FPositionWidth - 16 < readable;
        if (wrap != FPositionWrapped) {
            FPositionWrapped = wrap;
            fitPositionLabel();
        }
        const int room = qMax(40, width() - others - (wrap ? FPositionWidth2 : FPositionWidth) - 16);
        if (room != panelPath->width()) {
            panelPath->setFixedWidth(room);
            // The toolbar measures its items anew: its size hint would go on counting the panel's old
            // width, so that a window made narrower again left its last buttons behind the arrow.
            tlbMain->layout()->invalidate();
            if (panelPath->layout())
                panelPath->layout()->activate(); // the labels take the new width now, the paths follow
            ShowPaths();
        }
    } else if (FPositionWrapped) {
        // Upright, the label takes no room from the path panel: one line.
        FPositionWrapped = false;
        fitPositionLabel();
    }
}

bool TfrmMain::eventFilter(QObject *Watched, QEvent *Event)
{
    // The toolbar's other items change their widths after the window's own resize (the position
    // text, a language's captions): the path panel gives them the room they now need.
    if (Watched == tlbMain && Event->type() == QEvent::LayoutRequest)
        FormResize();
    return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::closeEvent(QCloseEvent *Event)
{
    if (FClosing) {
        Event->accept();
        return;
    }
    if (FormCloseQuery()) {
        FClosing = true;
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TfrmMain::ShowPaths()
{
    const QFontMetrics metrics(lblSub1File->font());
    // The labels are as wide as the panel's layout makes them, measured from the panel: a panel that the
    // toolbar has just moved behind its arrow lays its labels out only once shown again. The shortening
    // measures a text to the nearest pixel, the label asks for its width rounded up: the text gets a
    // pixel less than the label so that its last letter is never cut.
    const QMargins margins = panelPath->layout() ? panelPath->layout()->contentsMargins() : QMargins();
    const int width = qMax(1, panelPath->contentsRect().width() - margins.left() - margins.right() - 1);
    // A list without subtitles shows a blank; the hint keeps its file name all the same.
    auto show = [&](QLabel *Value, QLabel *Header, const QString &FileName, bool Shown, bool BlankWhenEmpty) {
        // The folders give way first, then the "..." before the file's name, then the name's middle:
        // the name shows as long as the panel allows (the hint keeps the whole path).
        QString text = Shown ? WideFitPath(&metrics, FileName, width) : QString();
        if (text.isEmpty() && BlankWhenEmpty)
            text = QStringLiteral(" ");
        Value->setText(text);
        Value->setToolTip(FileName);
        Header->setToolTip(text);
    };
    show(lblSub1File, capt1stSubFile, MainSubtitles->FileName, MainSubtitles->Count() > 0, true);
    show(lblSub2File, capt2ndSubFile, SecondSubtitles->FileName, SecondSubtitles->Count() > 0, true);
    show(lblMovieFile, captMovieFile, MovieFileName, true, false);
}

namespace {

// The integer position bars: the player's seek bar and the editor's bar.
QList<QProgressBar *> integerPositionBars()
{
    QList<QProgressBar *> bars;
    if (frmPlayer && frmPlayer->ProgressSeek)
        bars.append(frmPlayer->ProgressSeek);
    if (frmEditor && frmEditor->editorProgress)
        bars.append(frmEditor->editorProgress);
    return bars;
}

// The on-screen display's seek bar, which the player shows in full screen.
TVokProgressBar *fullScreenPositionBar()
{
    return frmPlayer ? frmPlayer->FSProgressSeek : nullptr;
}

int barValue(Extended Value)
{
    return int(std::clamp<Int64>(DelphiRound(Value), std::numeric_limits<int>::min() + 1,
                                 std::numeric_limits<int>::max() - 1));
}

// An empty range would turn the bar into a busy indicator: a bar without length has one step.
void setBarRange(QProgressBar *Bar, int Min, int Max)
{
    const int value = Bar->value();
    Bar->setRange(Min, std::max(Max, Min + 1));
    Bar->setValue(std::clamp(value, Bar->minimum(), Bar->maximum()));
}

} // namespace

// The three position bars move together: the two integer bars take the value rounded, the full-screen
// bar (the on-screen display's) takes it as it is.
void TfrmMain::SetProgressMin(Extended Value)
{
    for (QProgressBar *bar : integerPositionBars())
        setBarRange(bar, barValue(Value), bar->maximum());
    if (TVokProgressBar *bar = fullScreenPositionBar())
        bar->SetMin(Value);
}

void TfrmMain::SetProgressMax(Extended Value)
{
    for (QProgressBar *bar : integerPositionBars())
        setBarRange(bar, bar->minimum(), barValue(Value));
    if (TVokProgressBar *bar = fullScreenPositionBar())
        bar->SetMax(Value);
}

void TfrmMain::SetProgressPos(Extended Value)
{
    for (QProgressBar *bar : integerPositionBars())
        bar->setValue(std::clamp(barValue(Value), bar->minimum(), bar->maximum()));
    if (TVokProgressBar *bar = fullScreenPositionBar())
        bar->SetPosition(Value);
}
