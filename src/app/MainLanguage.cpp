// The language switch of the main window: one language file applied to every window, then every text
// that the windows build in code applied again.
//
// The languages: the built-in English file (resources/lang/English.lng, compiled in as the resource
// "DEFAULTLANGUAGE" and also shipped as lang/English.lng) and the files in the program's "lang" folder.
//
// Adding a window or a component with a caption:
// 1. give it the design's objectName (language files address it by that name);
// 2. add its element, with the English wording, to resources/lang/English.lng and, in Czech, to
//    resources/lang/Czech.lng (tests/app/LanguageFiles_test.cpp lists every caption of every window that
//    a file does not cover, and every entry the two files do not share);
// 3. when the window builds texts in code (grid headers, captions made from named texts), give it a
//    `void FormTranslate()` that builds them again, and call it from Translate below;
// 4. a window created after start (a dialog made when needed) calls TranslateWindow(this) when it is made.
#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <optional>

#include "AskOCRUnit.h"
#include "ColumnEditorUnit.h"
#include "EditorFormUnit.h"
#include "FileListEditorUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MovieConvertUnit.h"
#include "NamedLookup.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "RubyEval.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubSettingsUnit.h"
#include "TranslatorFormUnit.h"
#include "VirtualEditTree.h"
#include "VokButtonValEdit.h"
#include "VokBoolTexts.h"
#include "VokConfigObject.h"
#include "VokOSDMenuPages.h"
#include "VokSimpleXml.h"
#include "VokTools.h"
#include "VokTranslator.h"

namespace {

const char *const builtInLanguage = ":/DEFAULTLANGUAGE";

// The caption of a toolbar, panel or tab page.
QString captionOf(const QObject *Object)
{
    if (const auto *widget = qobject_cast<const QWidget *>(Object)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr)) {
            const int index = tabs->indexOf(const_cast<QWidget *>(widget));
            if (index >= 0)
                return tabs->tabText(index);
        }
        return widget->windowTitle();
    }
    return QString();
}

void setCaption(QObject *Object, const QString &Text)
{
    if (auto *action = qobject_cast<QAction *>(Object))
        action->setText(Text);
    else if (auto *menu = qobject_cast<QMenu *>(Object))
        menu->setTitle(Text);
    else if (auto *button = qobject_cast<QAbstractButton *>(Object))
        button->setText(Text);
}

QObject *child(QWidget *Window, const QString &Name)
{
    return FindNamed<QObject>(Window, Name);
}

void setColumnTexts(TVirtualEditTree *Tree, std::initializer_list<std::pair<int, const QString *>> Columns)
{
    if (!Tree)
        return;
    for (const auto &[column, text] : Columns) {
        if (column < Tree->Header()->ColumnCount())
            Tree->Header()->Column(column)->SetText(*text);
    }
    Tree->viewport()->update();
}

// The items of the toolbar menus that show and hide a toolbar or panel: "mi" + its name takes its
// caption; with Visible, "mi" + name + "V" takes S_TLBVisible; with Controls, "mi" + name + "C" takes
// S_Controls.
enum class Window { Main, Editor, Player, Translator, Settings };

QWidget *windowOf(Window Which)
{
    switch (Which) {
    case Window::Main:
        return frmMain;
    case Window::Editor:
        return frmEditor;
    case Window::Player:
        return frmPlayer;
    case Window::Translator:
        return frmTranslator;
    case Window::Settings:
        return frmInput;
    }
    return nullptr;
}

struct ToolbarItems {
    Window Owner;
    const char *Name;
    bool Visible;
    bool Controls;
};

const ToolbarItems toolbarItems[] = {
    {Window::Editor, "panelTBShowSelection", true, false},
    {Window::Editor, "panelTBSubToolbar", true, true},
    {Window::Editor, "tlbSelectMark", true, true},
    {Window::Editor, "panelTBMarkToolbar", true, true},
    {Window::Editor, "panelTBSelToolbar", true, true},
    {Window::Editor, "panelTBSubEditor", true, false},
    {Window::Editor, "panelTBSubPreview", true, false},
    {Window::Editor, "panelTBSubProperties", true, false},
    {Window::Editor, "panelTBEditorSeek", true, true},
    {Window::Editor, "tlbEditorProgress", true, false},
    {Window::Editor, "panelFunctions", true, false},
    {Window::Editor, "tlbResync", true, true},
    {Window::Editor, "tlbScript", true, false},
    {Window::Player, "tlbDVD", false, false},
    {Window::Player, "tlbDVDInfo", false, false},
    {Window::Player, "panelSeeking", false, false},
    {Window::Player, "panelProgress", false, false},
    {Window::Player, "panelLoop", false, false},
    {Window::Player, "tlbJumpTo", false, false},
    {Window::Player, "tlbMonitor", false, false},
    {Window::Player, "panelBookmark", false, false},
    {Window::Player, "panelMainToolbar", false, false},
    {Window::Player, "panelAudio", false, false},
    {Window::Player, "panelEditor1", false, false},
    {Window::Player, "panelEditor2", false, false},
    {Window::Translator, "tlbLineTop", true, true},
    {Window::Translator, "tlbLineBottom", true, true},
    {Window::Translator, "tlbPlayTranslator", true, true},
    {Window::Translator, "tlbTranslatorMode", true, true},
    {Window::Translator, "tlbTranslatorCopy", true, true},
};

// The toolbars whose arrow for hidden buttons carries the hint S_MoreButtons.
const std::pair<Window, const char *> chevronToolbars[] = {
    {Window::Main, "tlbMain"},
    {Window::Editor, "tlbResync"},
    {Window::Editor, "panelTBSubProperties"},
    {Window::Editor, "panelTBEditorSeek"},
    {Window::Editor, "tlbEditorProgress"},
    {Window::Editor, "panelTBSelToolbar"},
    {Window::Editor, "panelTBMarkToolbar"},
    {Window::Editor, "panelTBSubToolbar"},
    {Window::Editor, "panelTBShowSelection"},
    {Window::Editor, "tlbSelectMark"},
    {Window::Settings, "tlbSettings"},
    {Window::Player, "tlbDVD"},
    {Window::Player, "tlbDVDInfo"},
    {Window::Player, "panelSeeking"},
    {Window::Player, "panelProgress"},
    {Window::Player, "panelBookmark"},
    {Window::Player, "panelLoop"},
    {Window::Player, "tlbJumpTo"},
    {Window::Player, "panelMainToolbar"},
    {Window::Player, "panelAudio"},
    {Window::Player, "tlbMonitor"},
    {Window::Translator, "tlbTranslatorMode"},
    {Window::Translator, "tlbTranslatorCopy"},
    {Window::Translator, "tlbLineBottom"},
    {Window::Translator, "tlbPlayTranslator"},
    {Window::Translator, "tlbLineTop"},
    {Window::Editor, "tlbTabSheetAdvancedEditorIn"},
    {Window::Editor, "tlbTabSheetMergeSplitIn"},
    {Window::Editor, "tlbtabsheetFPSIn"},
    {Window::Editor, "tlbtabsheetTransitionsIn"},
    {Window::Editor, "tlbtabsheetTimestampsIn"},
    {Window::Editor, "tlbtabsheetLineReformIn"},
    {Window::Editor, "tlbtabsheetTextCorrectionsIn"},
    {Window::Editor, "tlbtabsheetOtherCorrectionsIn"},
};

// The editor's tool tabs: their toolbar ("tlb" + name + "In") and menu item ("mi" + name + "In") take the
// tab's caption, their "visible" item ("mi" + name + "InVis") S_TLBVisible.
const char *const editorToolTabs[] = {
    "TabSheetAdvancedEditor", "TabSheetMergeSplit", "tabsheetFPS", "tabsheetTransitions", "tabsheetResynchronization",
    "tabsheetTimestamps", "tabsheetLineReform", "tabsheetTextCorrections", "tabsheetOtherCorrections", "tabshetScriptLog",
};

// The settings-tree pages of the time display modes and their names.
const std::pair<const char *, const QString *> timeModePages[] = {
    {"TimeModeRemainingPLS", &S_TimeModeRemainingPLS}, {"TimeModeRemainingItem", &S_TimeModeRemainingItem},
    {"TimeModeElapsedPLS", &S_TimeModeElapsedPLS},     {"TimeModeElapsedItem", &S_TimeModeElapsedItem},
    {"TimeModeNextSub", &S_TimeModeNextSub},           {"TimeModeClockEndPLS", &S_TimeModeClockEndPLS},
    {"TimeModeClockEndItem", &S_TimeModeClockEndItem}, {"TimeModeClock", &S_TimeModeClock},
};

// The settings page at a dotted path; none while there is no settings window (a main window made on its
// own keeps the values only in LanguageSettings).
TVokOSDMenuPage *settingsPage(const QString &Path)
{
    if (!frmInput || !frmInput->Config)
        return nullptr;
    TVokOSDMenuPage *page = frmInput->Config->FindPage(Path);
    return page == frmInput->Config->RootItem() ? nullptr : page;
}

// The language a language file is written in, as Qt knows it: the one its author information names, in
// English or in its own words ("Czech", "Čeština"), else the one its file name names ("Czech.lng"). None
// when neither names a language.
std::optional<QLocale> languageLocale(const QStringList &Names)
{
    for (const QString &name : Names) {
        const QString wanted = name.trimmed();
        if (wanted.isEmpty())
            continue;
        for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
            const auto language = QLocale::Language(l);
            const QLocale locale(language);
            if (locale.language() != language)
                continue; // a language without locale data
            if (QLocale::languageToString(language).compare(wanted, Qt::CaseInsensitive) == 0
                || locale.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0)
                return locale;
        }
    }
    return std::nullopt;
}

// Qt's own texts (the buttons and labels of the file dialogs, the standard buttons, the context menus
// of text fields) follow the program's language: Qt's translation for that language ("qtbase_cs.qm")
// from the system's Qt translations. English, and a language Qt has no translation for, leave Qt's own
// English.
void switchQtTranslation(QObject *Owner, const std::optional<QLocale> &Language)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    if (!Language || Language->language() == QLocale::English)
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(Owner);
    if (!translator->load(*Language, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        LogFormat(QStringLiteral("No Qt translation for %s in %s"), {Language->name(), folder});
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    LogFormat(QStringLiteral("Qt translation applied: %s"), {translator->filePath()});
}

} // namespace

void TfrmMain::SetLanguageSetting(const QString &Path, const QString &Value)
{
    LanguageSettings.insert(Path, Value);
    // "Player.PlayList.Genres.Default" stands for the default of "Player.PlayList.Genres".
    const bool isDefault = Path.endsWith(QLatin1String(".Default"));
    if (TVokOSDMenuPage *page = settingsPage(isDefault ? Path.chopped(8) : Path)) {
        if (isDefault)
            page->Config()->StrDefault = Value;
        else
            page->Config()->StrValue = Value;
    }
}

QString TfrmMain::LanguageSetting(const QString &Path) const
{
    if (!Path.endsWith(QLatin1String(".Default"))) {
        if (const TVokOSDMenuPage *page = settingsPage(Path))
            return page->Config()->StrValue;
    }
    return LanguageSettings.value(Path);
}

void TfrmMain::TranslatorAuthorInfo(const QString &Name, const QString &Value)
{
    const QString name = Name.toUpper();
    if (name == QLatin1String("AUTHORNAME"))
        SetLanguageSetting(QStringLiteral("Language.Info.Author"), Value);
    else if (name == QLatin1String("AUTHORMAIL"))
        SetLanguageSetting(QStringLiteral("Language.Info.AuthorUrl"), Value);
    else if (name == QLatin1String("TRANSLATIONVERSION"))
        SetLanguageSetting(QStringLiteral("Language.Info.Version"), Value);
    else if (name == QLatin1String("LANGUAGE"))
        SetLanguageSetting(QStringLiteral("Language.Info.Language"), Value);
}

void TfrmMain::miLanguageClick(QAction *Sender)
{
    if (Sender)
        Translate(Sender->toolTip());
}

void TfrmMain::FillLanguageMenu(const QString &Folder, const QStringList &Files)
{
    miLanguage->clear();
    for (const QString &name : Files)
        miLanguage->addAction(name)->setToolTip(Folder + name);
}

void TfrmMain::Translate(const QString &FileName)
{
    // 1. The combo boxes whose items the file replaces keep their choice.
    QList<std::pair<QComboBox *, int>> combos;
    if (frmEditor) {
        for (QComboBox *combo : {frmEditor->cmbOuterSubs, frmEditor->cmbLineBreakType, frmEditor->cmbWrapPreparation})
            combos.append({combo, combo->currentIndex()});
    }

    // 2.-4. The file, or the built-in language when there is none of that name.
    QString path = FileName;
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        path = ProgramFolder + path;
    const bool builtIn = path.isEmpty() || !QFileInfo(path).isFile();
    QByteArray bytes;
    {
        QFile file(builtIn ? QString::fromLatin1(builtInLanguage) : path);
        if (file.size() > TVokSimpleXml::MaxDocumentSize) {
            LogFormat(QStringLiteral("Language file %s not applied: larger than %d bytes"),
                      {path, qint64(TVokSimpleXml::MaxDocumentSize)});
            ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {path}, MK_Error, MB_OK);
            return;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            LogFormat(QStringLiteral("Language file %s not applied: %s"), {file.fileName(), file.errorString()});
            ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {path}, MK_Error, MB_OK);
            return;
        }
        bytes = file.readAll();
    }
    // A file that cannot be read leaves the program in the language it has. Parsed once: the author
    // information is read from the same document, which then goes to the translator.
    auto document = std::make_unique<TVokSimpleXml>();
    try {
        document->LoadFromBytes(bytes);
    } catch (const TVokSimpleXmlInvalid &e) {
        LogFormat(QStringLiteral("Language file %s not applied: %s"), {path, e.Message()});
        ShowMessageBox(e.Message(), MK_Error, MB_OK);
        return;
    }

    // 3. and 5. The author information.
    for (const char *setting : {"Language.Info.Author", "Language.Info.AuthorUrl", "Language.Info.Version",
                                "Language.Info.Language"})
        SetLanguageSetting(QLatin1String(setting), QStringLiteral("?"));
    TTranslationInfo info;
    ReadAuthorInformation(*document, info);

    // 6. A file written for another version is laid over the built-in language, so that whatever it lacks
    // stays English.
    if (CommonPrefixLength(ProgramVersion, info.TranslationVersion) < 3 && Translator->Tag == 0) {
        Translator->Tag = 1;
        Translate(QString());
        Translator->Tag = 0;
    }

    // 7. Every window.
    try {
        Translator->LoadTranslation(std::move(document));
    } catch (const TVokSimpleXmlInvalid &e) {
        LogFormat(QStringLiteral("Language file %s not applied: %s"), {path, e.Message()});
        ShowMessageBox(e.Message(), MK_Error, MB_OK);
        return;
    }
    LogFormat(QStringLiteral("Language applied: %s"), {builtIn ? QStringLiteral("built-in English") : path});

    // 8. The texts the editor and the translator build in code.
    if (frmEditor)
        frmEditor->FormTranslate();
    // The script toolbar's buttons carry the texts their scripts took from the language when they
    // registered them: the scripts are asked for their buttons again.
    if (frmEditor && Translator->Tag == 0 && !frmEditor->tlbScript->actions().isEmpty() && !ScriptRunning())
        frmEditor->EnumerateScripts();
    if (frmTranslator)
        frmTranslator->FormTranslate();
    // The style organizer's colour pickers.
    if (frmStyleOrganizer)
        frmStyleOrganizer->FormTranslate();

    // 9.-11. The settings that show the language.
    SetLanguageSetting(QStringLiteral("Language.LangFile"), FileName);
    ChangeMainMode(ProgramTimeMode);
    if (builtIn) {
        SetLanguageSetting(QStringLiteral("Language.Info.Language"), S_EnglishDefault);
        SetLanguageSetting(QStringLiteral("Language.LangFile"), S_InternalLanguage);
    }

    // 12. The search window's three-way option captions.
    if (frmSearch)
        frmSearch->FormShow();

    // 13. and 15. The captions of the player's movie-information panel and of its audio button.
    if (frmPlayer)
        frmPlayer->FormTranslate();
    // 14. The genres.
    SetLanguageSetting(QStringLiteral("Player.PlayList.Genres.Default"), S_MD_DefaultGenres);
    if (PlayListGenres.isEmpty())
        PlayListGenres = S_MD_DefaultGenres;

    // 16. The settings grid and the words for true and false.
    setColumnTexts(frmInput ? frmInput->tree : nullptr, {{0, &S_HEADER_Property}, {1, &S_HEADER_Value}});
    BoolTrueText = S_Yes;
    BoolFalseText = S_No;

    // 17. The toolbar menus and the player's synchronisation buttons.
    for (const ToolbarItems &t : toolbarItems) {
        QWidget *window = windowOf(t.Owner);
        QObject *toolbar = window ? child(window, QLatin1String(t.Name)) : nullptr;
        if (!toolbar)
            continue;
        const QString name = QLatin1String("mi") + QLatin1String(t.Name);
        setCaption(child(window, name), captionOf(toolbar));
        if (t.Visible)
            setCaption(child(window, name + QLatin1Char('V')), S_TLBVisible);
        if (t.Controls)
            setCaption(child(window, name + QLatin1Char('C')), S_Controls);
    }
    for (const char *name : {"btnSyncSetStart", "btnSyncSetStartEnd", "btnSyncSetPrevEnd", "btnSyncSetEnd"}) {
        auto *button = frmPlayer ? FindNamed<QToolButton>(frmPlayer, QLatin1String(name)) : nullptr;
        if (button && button->defaultAction())
            button->setText(button->defaultAction()->text());
    }

    // 18. The settings-tree names of the time display modes.
    TVokOSDMenuRoot *config = frmInput ? frmInput->Config : nullptr;
    for (const auto &[page, text] : timeModePages) {
        if (!config)
            break;
        const QString path = QStringLiteral("Player.TimeDisplay.TMTemplates.") + QLatin1String(page);
        for (const auto &[subPath, name] : {std::pair<QString, const QString *>{path, text},
                                             {path + QStringLiteral(".Main"), &S_TimeModeTemplateBig},
                                             {path + QStringLiteral(".Secondary"), &S_TimeModeTemplateSmall}}) {
            if (TVokOSDMenuPage *p = config->FindPage(subPath); p != config->RootItem())
                p->DisplayName = *name;
        }
    }

    // 19. What the player and this window build from texts, the grids' headers, the hints of the arrows for
    // hidden toolbar buttons, the settings' pick lists and the editor's tool tabs.
    if (frmPlayer) {
        frmPlayer->updateTimeModeCaptions();
        frmPlayer->ChangeDVDStatus(false, false, false, false, false);
        BuildSubtitleMenu();
    }
    UpdateTimeMenu();
    createEncodingMenu(miOpenMainSubEncoding, 0);
    createEncodingMenu(miOpen2ndSubEncoding, 1);
    createEncodingMenu(miSaveMainSubEncoding, 2);
    createEncodingMenu(miSave2ndSubEncoding, 3);
    if (frmStyleOrganizer) {
        setColumnTexts(frmStyleOrganizer->StyleTree,
                       {{0, &S_HEADER_SubtitleNo}, {1, &S_HEADER_StyleSource}, {2, &S_HEADER_StyleName}});
        frmStyleOrganizer->cbEmbedable->setText(S_HEADER_Embedable);
    }
    for (const auto &[owner, name] : chevronToolbars) {
        // A toolbar's arrow for the buttons it has no room for; the editor's tool panels are dock
        // panels, which have no such arrow.
        QWidget *window = windowOf(owner);
        if (auto *toolbar = window ? qobject_cast<QToolBar *>(FindNamed<QWidget>(window, QLatin1String(name))) : nullptr) {
            if (auto *arrow = FindNamed<QToolButton>(toolbar, QStringLiteral("qt_toolbar_ext_button")))
                arrow->setToolTip(S_MoreButtons);
        }
    }
    if (config)
        config->InitPickLists();
    if (frmInput) {
        frmInput->FormResize(); // the names' column fits the names of this language
        frmInput->tree->viewport()->update();
    }
    for (const char *tab : editorToolTabs) {
        QObject *page = frmEditor ? child(frmEditor, QLatin1String(tab)) : nullptr;
        if (!page)
            continue;
        const QString caption = captionOf(page);
        if (auto *panel = FindNamed<QWidget>(frmEditor, QStringLiteral("tlb%1In").arg(QLatin1String(tab))))
            panel->setWindowTitle(caption);
        setCaption(child(frmEditor, QStringLiteral("mi%1In").arg(QLatin1String(tab))), caption);
        setCaption(child(frmEditor, QStringLiteral("mi%1InVis").arg(QLatin1String(tab))), S_TLBVisible);
    }
    // The playlist grid's columns: 0 holds the entry's picture, 1 to 4 name, duration, loop and subtitles.
    setColumnTexts(frmPlayList ? frmPlayList->treePlayList : nullptr,
                   {{1, &S_HEADER_Name}, {2, &S_HEADER_Duration}, {3, &S_HEADER_Loop}, {4, &S_FTYPE_SUB}});
    // The playlist window's loop edits are no time controls of the time mode: they name the unit they
    // show in the new language here. Its property grid's labels are named texts: their column fits them
    // anew.
    if (frmPlayList) {
        for (TVokButtonValEdit *edit : {frmPlayList->edLoopBegin, frmPlayList->edloopEnd})
            edit->SetBtn1Caption(edit->ValType() == etHMS ? UNIT_Time : UNIT_Frame);
        frmPlayList->resizeColumns();
    }

    // 20. The position label and the combo boxes' choices (the four encoding menus were built again with
    // the other menus of step 19).
    DisplayPositions();
    for (const auto &[combo, index] : combos)
        combo->setCurrentIndex(index);

    // Qt's own texts in the same language (not for the built-in pass under another file).
    if (Translator->Tag == 0)
        switchQtTranslation(this, builtIn ? std::nullopt
                                          : languageLocale({info.Language, QFileInfo(path).completeBaseName()}));
}

void TranslateWindow(QWidget *Window)
{
    if (frmMain && frmMain->Translator)
        frmMain->Translator->TranslateForm(Window);
}
