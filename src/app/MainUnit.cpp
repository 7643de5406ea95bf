#include "MainUnit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "AllDragDropUnit.h"
#include "DelphiMath.h"
#include "BuildInfo.h"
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
#include "LogFile.h"
#include "MemIniFile.h"
#include "MovieConvertUnit.h"
#include "MruUnit.h"
#include "NamedLookup.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTextsWidgets.h"
#include "ResyncUnit.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "StyleGeneralUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitleParserUnit.h"
#include "SubSettingsUnit.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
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

// ---- Subtitle files ---------------------------------------------------------------------------

QString formatExtension(std::uint8_t Format)
{
    QString ext;
    FormatExtension(Format, ext);
    return ext;
}

QString saveDialogFilter()
{
    QString filter;
    SaveDialogFilter(filter);
    return filter;
}

// ---- Questions ---------------------------------------------------------------------------------

// A question about unsaved work: shown even while message boxes are switched off for a batch.
int askAboutUnsavedWork(const QString &Text, std::initializer_list<FormatArg> Args, unsigned Buttons)
{
    const bool wasEnabled = MessageBoxesEnabled;
    if (!wasEnabled)
        EnableMessageBoxes();
    const int answer = ShowMessageBoxFmt(Text, Args, MK_Confirmation, Buttons);
    if (!wasEnabled)
        DisableMessageBoxes();
    return answer;
}

TSubtitles *listOf(std::uint8_t Which)
{
    return Which == 0 ? MainSubtitles : SecondSubtitles;
}

QString listName(std::uint8_t Which)
{
    return Which == 0 ? S_SUB_Main : S_SUB_Second;
}

// The name box of a file dialog (built by now: it is about to show, or showing).
QLineEdit *fileNameBox(TVokFileDialogBase *Dialog)
{
    return Dialog ? FindNamed<QLineEdit>(Dialog->FileDialog(), QStringLiteral("fileNameEdit")) : nullptr;
}

// The 1-based position of Filter among the dialog's entries (0 when not found).
int filterPosition(const TVokFileDialogBase *Dialog, const QString &Filter)
{
    return int(Dialog->nameFilters().indexOf(Filter)) + 1;
}

// The name box takes Ext: an extension of up to five characters is replaced, a longer one stays part
// of the name, a name without one gets it appended.
// The name box as it was before its latest change, kept per dialog: Qt's own dialog replaces the
// extension of the name (of any length) when another filter entry is picked, before our handler runs.
const char *const previousNameProperty = "cwPreviousName";
const char *const currentNameProperty = "cwCurrentName";

void trackNameBox(TVokFileDialogBase *Dialog)
{
    QLineEdit *box = fileNameBox(Dialog);
    // Once per dialog: an absent mark means the box is not followed yet.
    if (!box || box->property("cwTracked").toBool())
        return;
    box->setProperty("cwTracked", true);
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &Text) {
        box->setProperty(previousNameProperty, box->property(currentNameProperty));
        box->setProperty(currentNameProperty, Text);
    });
}

void setNameBoxExtension(TVokFileDialogBase *Dialog, const QString &Ext)
{
    QLineEdit *box = fileNameBox(Dialog);
    if (!box)
        return;
    QString name = WideExtractFileName(box->text());
    // Undo Qt's replacement of the extension: the rule below decides what becomes of it.
    const QString before = WideExtractFileName(box->property(previousNameProperty).toString());
    const qsizetype dot = before.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && name != before && name.startsWith(before.left(dot + 1))
        && name.indexOf(QLatin1Char('.'), dot + 1) < 0)
        name = before;
    if (name.isEmpty())
        return;
    box->setText(ReplaceFileExt(name, Ext, true));
}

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
    ProgramVersion = Format(QStringLiteral("%u.%u.%u.%u"), {unsigned(CW_VERSION_MAJOR), unsigned(CW_VERSION_MINOR),
                                                            unsigned(CW_VERSION_PATCH), unsigned(CW_VERSION_BUILD)});
    ProgramName = QStringLiteral("Cuewright");
    PlayListRoot = new TPlayListItem();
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
    lblPosition->setMinimumWidth(120);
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

void TfrmMain::OpenCommandLineFiles()
{
    QStringList files;
    for (const QString &param : CommandLineParams) {
        if (param.toUpper() != QLatin1String("-LOG"))
            files.append(param);
    }
    if (files.isEmpty())
        return;
    // Opened at once, ahead of any drop that comes while they are.
    DroppedFilesWaiting.prepend(files);
    OpenDroppedFiles();
}

void TfrmMain::KillFocus()
{
    if (KillFocusBusy)
        return;
    KillFocusBusy = true;
    QWidget *focused = QApplication::focusWidget();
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
    // The path panel takes the room the toolbar's other items leave; the paths are shortened to it.
    if (tlbMain->isFloating() || area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea) {
        const int others = tlbMain->sizeHint().width() - panelPath->width();
        const int room = qMax(100, width() - others - 16);
        if (room != panelPath->width()) {
            panelPath->setFixedWidth(room);
            if (panelPath->layout())
                panelPath->layout()->activate(); // the labels take the new width now, the paths follow
            ShowPaths();
        }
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

bool TfrmMain::FormCloseQuery()
{
    // A script runs on the stack below the event that asks to close (a dialog of the script, or the
    // script's own pause): the documents and windows it works on must outlive it.
    if (ScriptRunning()) {
        ShowMessageBox(S_MSG_ScriptRunning, MK_Warning, MB_OK);
        return false;
    }
    KillFocus();
    bool canClose = true;
    for (std::uint8_t which : {std::uint8_t(0), std::uint8_t(1)}) {
        TSubtitles *subs = listOf(which);
        if (subs->Count() < 1 || !subs->Modified())
            continue;
        const int answer = askAboutUnsavedWork(S_MSG_SubtitlesNotSaved, {listName(which)}, MB_YESNOCANCEL);
        if (answer == IDYES) {
            try {
                if (!runSaveAction(which))
                    canClose = false;
            } catch (const std::exception &e) {
                LogFormat(QStringLiteral("Exception while saving at close: %s"), {QString::fromLocal8Bit(e.what())});
                return false;
            }
        } else if (answer != IDNO) {
            return false;
        }
    }
    if (!canClose)
        return false;
    if (frmPlayer)
        frmPlayer->SetPlayTimerEnabled(false);
    PauseVideo();
    UnloadFilm();
    QDir::setCurrent(ProgramFolder);
    if (frmInput)
        frmInput->SaveConfiguration(ConfigFileName);
    return true;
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
    const int width = qMax(1, lblSub1File->width());
    // A list without subtitles shows a blank; the hint keeps its file name all the same.
    auto show = [&](QLabel *Value, QLabel *Header, const QString &FileName, bool Shown, bool BlankWhenEmpty) {
        QString text = Shown ? WideCompactPath(&metrics, FileName, width, false) : QString();
        // The path's shortening keeps the file's name whole; where even that is too wide for the
        // panel, its middle gives way too (the hint keeps the whole name).
        if (metrics.horizontalAdvance(text) > width)
            text = metrics.elidedText(text, Qt::ElideMiddle, width);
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

// The local files among dropped URLs; other URLs are not opened.
QStringList droppedFiles(const QMimeData *Data)
{
    QStringList files;
    if (!Data)
        return files;
    for (const QUrl &url : Data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!droppedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *Event)
{
    const QStringList files = droppedFiles(Event->mimeData());
    if (files.isEmpty())
        return;
    Event->acceptProposedAction();
    // The files are opened once the drop is over, so the program they came from is not held until the
    // last question is answered.
    DroppedFilesWaiting.append(files);
    if (!DroppedFilesBusy && DroppedFilesWaiting.size() == 1)
        QTimer::singleShot(0, this, &TfrmMain::OpenDroppedFiles);
}

void TfrmMain::OpenDroppedFiles()
{
    // Files dropped while a drop is being opened wait for it; each drop goes the road as a whole.
    if (DroppedFilesBusy)
        return;
    DroppedFilesBusy = true;
    while (!DroppedFilesWaiting.isEmpty()) {
        QStringList files = DroppedFilesWaiting.takeFirst();
        AskDragDropMore(files);
    }
    DroppedFilesBusy = false;
}

// ---------------------------------------------------------------------------------------------------
// Opening and saving subtitle files

TSubtitleOptions TfrmMain::loadOptions() const
{
    TSubtitleOptions options;
    options.SaveDefault = options.SaveStyles = options.SaveLineStyles = options.SaveLineXY = false;
    options.TimeFormat = 0;
    options.SSA = SubtitleOptions.SSA;
    options.ConvertTags = SubtitleOptions.ConvertTags;
    return options;
}

TSubtitleOptions TfrmMain::saveOptions(std::uint8_t Format) const
{
    TSubtitleOptions options;
    options.SaveDefault = options.SaveStyles = options.SaveLineStyles = options.SaveLineXY = false;
    options.TimeFormat = 0;
    options.SSA = TSSASettings();
    options.SSA.ExtractEmbedded = options.SSA.RegisterFonts = false;
    options.ConvertTags = false;
    switch (Format) {
    case 1:
        options.SaveDefault = SubtitleOptions.SaveDefault;
        options.SaveStyles = SubtitleOptions.SaveStyles;
        options.SaveLineStyles = SubtitleOptions.SaveLineStyles;
        options.SaveLineXY = SubtitleOptions.SaveLineXY;
        break;
    case 2: options.ConvertTags = SubtitleOptions.ConvertTags; break;
    case 3: options.TimeFormat = SubtitleOptions.TimeFormat; break;
    case 4:
    case 5: options.SSA = SubtitleOptions.SSA; break;
    default: break;
    }
    return options;
}

QString TfrmMain::patchFile(const QString &PatchPath, const QString &FileName) const
{
    const QString bareName = WideExtractFileName(FileName);
    QString candidate = PatchPath + bareName;
    if (!WidePathIsAbsolute(candidate))
        candidate = WidePathCanonicalize(WidePathAddSeparator(ProgramFolder) + candidate);
    return !bareName.isEmpty() && WideFileExists(candidate) ? candidate : QString();
}

bool TfrmMain::OpenSubFile(const QString &FileName, std::uint8_t Which, int Encoding)
{
    QElapsedTimer total;
    total.start();
    const QString requestedName = FileName;
    QString fileName = FileName;
    bool loaded = false;

    if (SubPatchEnabled) {
        const QString candidate = patchFile(SubPatchPath, FileName);
        if (!candidate.isEmpty()) {
            fileName = candidate;
            LogFormat(QStringLiteral("Subtitle patch loading: %s (original: %s)"), {fileName, requestedName});
        }
    }

    TSubtitles *subs = listOf(Which);
    if (WideFileExists(fileName)) {
        ClearResyncList();
        if (frmEditor)
            frmEditor->RefreshResyncTree();
        if (subs->Count() > 0 && subs->Modified() && !askSaveBeforeLoad(subs, Which)) {
            LogFormat(QStringLiteral("OpenSubFile Time:%d ms"), {int(total.elapsed())});
            return false;
        }
        PauseVideo();
        mruSub1->AddFile(fileName);
        const TSubtitleOptions options = loadOptions();
        QStringList complaints;

        QElapsedTimer loadTime;
        loadTime.start();
        // The file's subtitles replace the list's, also when the file holds none.
        subs->Clear();
        subs->SetModified(false);
        const bool read = subs->LoadFromFile(fileName, options, 0, Encoding, &complaints);
        if (!read) {
            LogFormat(QStringLiteral("Subtitles not read from \"%s\": %s"), {fileName, subs->LastIOError});
            subs->Clear();
            subs->FileName.clear();
            subs->SetModified(false);
        }
        LogFormat(QStringLiteral("Subtitles loaded. Time:%d ms"), {int(loadTime.elapsed())});
        UpdateStyleStrings();

        if (!read || subs->Count() == 0) {
            ShowMessageBoxFmt(S_MSG_ErrorSubLoadNoSubs, {fileName}, MK_Warning, MB_OK);
        } else {
            loaded = true;
            if (!complaints.isEmpty() && QuietSubtitleComplaints) {
                LogFormat(QStringLiteral("Subtitles %d (file \"%s\") loaded with %d errors (warnings)"),
                          {int(Which == 0 ? 1 : 2), fileName, int(complaints.size())});
            } else if (!complaints.isEmpty()) {
                QString result;
                InputTextDialog(S_MSG_Warning, Format(S_MSG_ErrorSubLoadErrorsFound, {int(complaints.size())}),
                                complaints.join(QLatin1Char('\n')), 400, 200, true, true, result);
            } else {
                LogFormat(QStringLiteral("Subtitles %d (file \"%s\") loaded"), {int(Which == 0 ? 1 : 2), fileName});
            }
        }
        RefreshSubtitleViews();
        if (loaded && Which == 0 && PlayListRoot) {
            if (TPlayListItem *item = PlayListRoot->CurrentPlayItem())
                item->SetSubtitles(requestedName);
        }
        if (loaded && frmPlayer && frmPlayer->CanAutoPutVobSubFileName())
            frmPlayer->PutVobSubFileName(false);
    }
    LogFormat(QStringLiteral("OpenSubFile Time:%d ms"), {int(total.elapsed())});
    return loaded;
}

bool TfrmMain::askSaveBeforeLoad(TSubtitles * /*Subs*/, std::uint8_t Which)
{
    const int answer = askAboutUnsavedWork(S_MSG_SubtitlesNotSavedOpen, {listName(Which)}, MB_YESNO);
    // Only No lets the edits go; a box closed without an answer keeps them.
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    // The edits are kept unless they were saved: a cancelled or failed save stops the load.
    return runSaveAction(Which);
}

bool TfrmMain::runSaveAction(std::uint8_t Which)
{
    KillFocus();
    btnSave->setDefaultAction(Which == 0 ? aSave1SubQuick : aSave2SubQuick);
    LastSaveOK = false;
    SaveSubtitlesDialog(listOf(Which), -1);
    return LastSaveOK;
}

bool TfrmMain::SaveSubFile(TSubtitles *Subs, const QString &FileName, std::uint8_t Format, int Encoding)
{
    if (!Subs)
        return false;
    QElapsedTimer time;
    time.start();
    if (Format == 0)
        Format = Subs->Format;
    const TSubtitleOptions options = saveOptions(Format);
    const QString previousName = Subs->FileName;
    const int previousEncoding = Subs->Encoding;
    if (Subs->SaveToFile(FileName, options, Format, Encoding)) {
        mruSub1->AddFile(FileName);
        RefreshSubtitleViews();
        LogFormat(QStringLiteral("Subtitles saved to \"%s\", time:%d ms"), {FileName, int(time.elapsed())});
        if (frmPlayer && frmPlayer->CanAutoPutVobSubFileName())
            frmPlayer->PutVobSubFileName(false);
        return true;
    }
    // The list keeps the name and encoding it had.
    Subs->FileName = previousName;
    Subs->Encoding = previousEncoding;
    LogFormat(QStringLiteral("Subtitles not saved to \"%s\": %s"), {FileName, Subs->LastIOError});
    ShowMessageBox(S_MSG_ErrorWritingSub, MK_Error, MB_OK);
    return false;
}

void TfrmMain::QuickSaveSubtitles(TSubtitles *Subs, const QString &FileName)
{
    if (!Subs)
        return;
    const std::uint8_t format = Subs->Format != 0 ? Subs->Format : 6;
    SaveSubFile(Subs, FileName, format, -1);
}

void TfrmMain::SaveSubtitlesDialog(TSubtitles *Subs, int Encoding)
{
    if (!Subs || Subs->Count() < 1)
        return;
    std::uint8_t format = DefaultSaveFormat;
    if (format == 0)
        format = Subs->Format;
    if (format == 0)
        format = 6;
    SaveSubDialog->SetFilter(saveDialogFilter());
    SaveSubDialog->SetFilterIndex(FormatToFilterIndex(format));
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    SaveSubDialog->SetInitialDir(WideExtractFileDir(Subs->FileName));
    SaveSubDialog->SetFileName(ReplaceFileExt(WideExtractFileName(Subs->FileName), formatExtension(format), true));
    SaveSubDialogShow(SaveSubDialog);
    if (Subs == MainSubtitles)
        SaveSubDialog->SetTitle(S_MSG_SaveFirstSubtitles);
    else if (Subs == SecondSubtitles)
        SaveSubDialog->SetTitle(S_MSG_SaveSecondSubtitles);
    else
        SaveSubDialog->SetTitle(QStringLiteral("?"));
    if (!SaveSubDialog->Execute()) {
        LastSaveOK = false;
        return;
    }
    std::uint8_t chosen = 0;
    QString ext;
    FilterIndexToFormat(SaveSubDialog->FilterIndex(), chosen, ext);
    const QString name = ReplaceFileExt(SaveSubDialog->FileName(), ext, false);
    LastSaveOK = SaveSubFile(Subs, name, chosen, Encoding);
}

void TfrmMain::SaveSubDialogShow(TVokFileDialogBase *Dialog)
{
    if (!Dialog)
        return;
    QString filter;
    if (Dialog == OpenSubDialog)
        BuildOpenFilterFor(1, filter);
    else if (Dialog == OpenAviDialog)
        BuildOpenFilterFor(5, filter);
    else if (Dialog == OpenMovieDialog)
        BuildOpenFilterFor(3, filter);
    else if (Dialog == OpenWspDialog)
        BuildOpenFilterFor(4, filter);
    else if (Dialog == OpenPlsDialog)
        BuildOpenFilterFor(6, filter);
    else if (Dialog == OpenPlayableDialog)
        BuildOpenFilter(TFileKinds{3, 5, 6}, filter);
    if (!filter.isEmpty())
        Dialog->SetFilter(filter);
    trackNameBox(Dialog);
    const bool showPlaces = !frmInput || frmInput->ShowPlacesBar;
    if (QWidget *sidebar = FindNamed<QWidget>(Dialog->FileDialog(), QStringLiteral("sidebar")))
        sidebar->setVisible(showPlaces);
}

void TfrmMain::SaveSubDialogTypeChange()
{
    std::uint8_t format = 0;
    QString ext;
    FilterIndexToFormat(filterPosition(SaveSubDialog, SaveSubDialog->selectedNameFilter()), format, ext);
    setNameBoxExtension(SaveSubDialog, ext);
}

void TfrmMain::SaveMovieDialogTypeChange()
{
    if (filterPosition(SaveMovieDialog, SaveMovieDialog->selectedNameFilter()) == 1)
        setNameBoxExtension(SaveMovieDialog, QStringLiteral("mvd"));
}

void TfrmMain::SaveWspDialogTypeChange(TVokSaveDialog *Dialog)
{
    const int index = filterPosition(Dialog, Dialog->selectedNameFilter());
    if (Dialog == SavePlsDialog) {
        if (index == 1)
            setNameBoxExtension(Dialog, QStringLiteral("m3u"));
        else if (index == 2)
            setNameBoxExtension(Dialog, QStringLiteral("pls"));
    } else if (index == 1) {
        setNameBoxExtension(Dialog, QStringLiteral("wsp"));
    }
}

void TfrmMain::openSubDialog(std::uint8_t Which)
{
    KillFocus();
    btnLoad->setDefaultAction(Which == 0 ? aOpenMainSub : aOpen2ndSub);
    SaveSubDialogShow(OpenSubDialog);
    if (OpenSubDialog->Execute())
        OpenSubFile(OpenSubDialog->FileName(), Which, -1);
}

void TfrmMain::mruSub1MenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    btnLoad->setDefaultAction(aOpenMainSub);
    OpenSubFile(FileName, 0, -1);
}

void TfrmMain::mruSub1Menu2Click(QObject *, const QString &FileName)
{
    KillFocus();
    btnLoad->setDefaultAction(aOpen2ndSub);
    OpenSubFile(FileName, 1, -1);
}

void TfrmMain::mruAviMenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    OpenFilmQueue(FileName, frmPlayer && frmPlayer->Enqueue());
}

void TfrmMain::mruMVDMenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    OpenMVDQueue(FileName, frmPlayer && frmPlayer->Enqueue());
}

void TfrmMain::mruWorkspaceMenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    if (frmInput)
        frmInput->OpenWorkspace(FileName);
}

void TfrmMain::mruSub1FileNotExist(QObject *, const QString &FileName)
{
    ShowMessageBoxFmt(S_MSG_SubtitleFileNotExist, {FileName}, MK_Information, MB_OK);
}

void TfrmMain::mruAviFileNotExist(QObject *, const QString &FileName)
{
    ShowMessageBoxFmt(S_MSG_FileNotExist, {FileName}, MK_Information, MB_OK);
}

void TfrmMain::UpdateStyleStrings()
{
    QStringList names;
    if (GlobalStyles)
        GlobalStyles->GetStyleNames(names);
    QList<QComboBox *> combos;
    if (frmEditor)
        combos << frmEditor->cmbSubtitleStyle << frmEditor->cmbLineStyle << frmEditor->cmbTargetStyle;
    if (frmSearch)
        combos << frmSearch->cmbStyle;
    for (QComboBox *combo : combos) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(names);
    }
}

void TfrmMain::SaveWsp(const QString &FileName)
{
    // The lists are saved first, so that the workspace names the files they were saved under.
    if (frmInput && frmInput->SaveSubsMvdWsp) {
        for (TSubtitles *subs : {MainSubtitles, SecondSubtitles}) {
            if (!subs->Modified())
                continue;
            if (frmInput->SaveSubsMvdWspAuto)
                QuickSaveSubtitles(subs, subs->FileName);
            else
                SaveSubtitlesDialog(subs, -1);
        }
    }
    const QString name = ReplaceFileExt(FileName, QStringLiteral("wsp"), false);
    if (!frmInput || !frmInput->SaveWorkspace(name))
        return;
    mruWorkspace->AddFile(FileName);
    WorkspaceFileName = FileName;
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

void TfrmMain::SetProgressMin(Extended Value)
{
    for (QProgressBar *bar : integerPositionBars())
        setBarRange(bar, barValue(Value), bar->maximum());
}

void TfrmMain::SetProgressMax(Extended Value)
{
    for (QProgressBar *bar : integerPositionBars())
        setBarRange(bar, bar->minimum(), barValue(Value));
}

void TfrmMain::SetProgressPos(Extended Value)
{
    for (QProgressBar *bar : integerPositionBars())
        bar->setValue(std::clamp(barValue(Value), bar->minimum(), bar->maximum()));
}

// ---------------------------------------------------------------------------------------------------
// Dropped and command-line files

namespace {

TFileKind kindOf(const QString &FileName)
{
    return GetFileKind(WideExtractFileExt(FileName));
}

} // namespace

void AutoOpenFiles(QStringList &List)
{
    LogFormat(QStringLiteral("AutoOpenFiles starting (files: %d)..."), {int(List.size())});
    const bool wasEnabled = MessageBoxesEnabled;
    DisableMessageBoxes();
    const bool enqueue = frmPlayer && frmPlayer->Enqueue();
    auto openSubtitles = [](const QString &FileName, std::uint8_t Which) {
        EnableMessageBoxes();
        frmMain->OpenSubFile(FileName, Which, -1);
        DisableMessageBoxes();
    };
    // What could not be opened is told once at the end, with message boxes back on: the openers' own
    // messages are held back during the batch (subtitle files still speak for themselves).
    QStringList missing;
    QStringList failed;
    // Whether each name is a file that can be opened, asked once per name.
    QHash<QString, bool> usable;
    auto isUsable = [&usable](const QString &FileName) {
        auto it = usable.constFind(FileName);
        if (it == usable.constEnd())
            it = usable.insert(FileName, IsOrdinaryFile(FileName));
        return it.value();
    };
    // An opener that stopped because the user kept the main list's unsaved work failed at nothing.
    // A workspace replaces both lists.
    auto workKept = [](bool BothLists = false) {
        auto kept = [](const TSubtitles *List) { return List->Count() > 0 && List->Modified(); };
        return kept(MainSubtitles) || (BothLists && kept(SecondSubtitles));
    };
    auto removeMissing = [&](qsizetype Index) {
        missing.prepend(List.takeAt(Index));
    };

    // Films, each with the subtitle file of the same name.
    for (;;) {
        qsizetype film = -1;
        for (qsizetype i = 0; i < List.size(); ++i) {
            if (kindOf(List.at(i)) == 5 && isUsable(List.at(i))) {
                film = i;
                break;
            }
        }
        if (film < 0)
            break;
        const QString filmName = List.takeAt(film);
        if (!frmMain->OpenFilmQueue(filmName, enqueue) && !workKept())
            failed.append(filmName);
        const QString bareFilm = WideExtractBareFileName(filmName).toUpper();
        for (qsizetype i = 0; i < List.size(); ++i) {
            if (kindOf(List.at(i)) == 1 && WideExtractBareFileName(List.at(i)).toUpper() == bareFilm
                && isUsable(List.at(i))) {
                openSubtitles(List.takeAt(i), 0);
                break;
            }
        }
    }

    // Other kinds, last to first.
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        const QString name = List.at(i);
        if (!isUsable(name)) {
            removeMissing(i);
            continue;
        }
        LogFormat(QStringLiteral("AutoOpenFiles opening file %d (fn:%s)..."), {int(i + 1), name});
        const TFileKind kind = kindOf(name);
        if (kind < 3 || kind > 6)
            continue;
        bool opened = false;
        switch (kind) {
        case 3: opened = frmMain->OpenMVDQueue(name, enqueue); break;
        case 4: opened = frmInput && frmInput->OpenWorkspace(name); break;
        case 5: opened = frmMain->OpenFilmQueue(name, enqueue); break;
        case 6: opened = frmMain->openPlayList(name, false); break;
        default: break;
        }
        if (!opened && !workKept(kind == 4))
            failed.prepend(name);
        List.removeAt(i);
    }

    // Subtitles, last to first, so that the first one named ends up loaded. That one speaks for itself
    // (message boxes on); the files it replaces load quietly, and what they could not load is told
    // with the rest at the end, so that a drop of many broken files asks for one answer, not many.
    qsizetype stays[2] = {-1, -1};
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        const TFileKind kind = kindOf(List.at(i));
        if ((kind == 1 || kind == 2) && isUsable(List.at(i)))
            stays[kind - 1] = i;
    }
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        const QString name = List.at(i);
        if (!isUsable(name)) {
            removeMissing(i);
            continue;
        }
        LogFormat(QStringLiteral("AutoOpenFiles opening file %d (fn:%s)..."), {int(i + 1), name});
        const TFileKind kind = kindOf(name);
        if (kind != 1 && kind != 2)
            continue;
        const std::uint8_t which = kind == 1 ? 0 : 1;
        if (i == stays[which]) {
            openSubtitles(name, which);
        } else {
            frmMain->QuietSubtitleComplaints = true;
            const bool loaded = frmMain->OpenSubFile(name, which, -1);
            frmMain->QuietSubtitleComplaints = false;
            // Not loaded because the user kept the unsaved work of the list: nothing to tell.
            const bool kept = (which == 0 ? MainSubtitles : SecondSubtitles)->Modified();
            if (!loaded && !kept)
                failed.prepend(name);
        }
        List.removeAt(i);
    }

    if (wasEnabled)
        EnableMessageBoxes();
    ReportDroppedFiles(S_MSG_DroppedFilesMissing, missing);
    ReportDroppedFiles(S_MSG_DroppedFilesNotOpened, failed);
    LogWrite(QStringLiteral("AutoOpenFiles done."));
}

bool AskDragDropMore(QStringList &List)
{
    LogFormat(QStringLiteral("AskDragDropMore starting (files: %d)..."), {int(List.size())});
    if (!frmInput || frmInput->AutoOpenEnabled)
        AutoOpenFiles(List);
    bool result = true;
    if (!List.isEmpty()) {
        TfrmAllDragDrop dialog;
        dialog.SetFiles(List);
        result = dialog.exec() == QDialog::Accepted;
        List = dialog.Files();
    }
    LogWrite(QStringLiteral("AskDragDropMore done."));
    return result;
}
