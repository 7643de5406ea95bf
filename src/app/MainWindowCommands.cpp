// The main window's commands that are no document commands: the windows button (playlist, styles,
// subtitle properties), the movie conversion, the layout files, the about window, the language and theme
// menus, the main toolbar's pop-up menu, the time-display button; what a switch of the four tabs does; the path panel's width when the toolbar stands upright;
// the folder the file dialogs start in; and the handler of every exception that reaches the end of an
// event. A piece of TfrmMain (MainUnit.h).
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "AboutUnit.h"
#include "DeferredStyleIcons.h"
#include "EditorFormUnit.h"
#include "ExceptionLog.h"
#include "InputFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MovieConvertUnit.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SearchUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubSettingsUnit.h"
#include "ToolbarMenus.h"
#include "TranslatorFormUnit.h"
#include "VokCommonDialogs.h"
#include "VokTBXPanel.h"

namespace {

const char *const layoutFilterOpen = "UI Layouts (*.uil)|*.uil|INI files (*.ini)|*.ini|All files|*.*";
const char *const layoutFilterSave = "UI Layouts (*.uil)|*.uil|INI files (*.ini)|*.ini";

} // namespace

void TfrmMain::createWindowCommands()
{
    auto newAction = [this](QAction *&Action, const char *Name, const char *Caption) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        addAction(Action);
    };
    newAction(aWndPlayList, "aWndPlayList", "Playlist");
    newAction(aWndStyles, "aWndStyles", "Styles");
    newAction(aWndSubProp, "aWndSubProp", "Subtitle properties");
    newAction(aConvertMovie, "aConvertMovie", "Convert movie...");
    newAction(aSaveUI, "aSaveUI", "Save UI layout...");
    newAction(aLoadUI, "aLoadUI", "Load UI layout...");
    newAction(aTimeDisplayBtn, "aTimeDisplayBtn", "Time display");
    newAction(aShowAboutForm, "aShowAboutForm", "About...");
    connect(aShowAboutForm, &QAction::triggered, this, [] { ShowAboutForm(); });
    connect(aWndPlayList, &QAction::triggered, this, [this] { aWndPlayListExecute(); });
    connect(aWndStyles, &QAction::triggered, this, [this] { aWndStylesExecute(); });
    connect(aWndSubProp, &QAction::triggered, this, [this] { aWndSubPropExecute(); });
    connect(aConvertMovie, &QAction::triggered, this, [this] { aConvertMovieExecute(); });
    connect(aSaveUI, &QAction::triggered, this, [this] { aSaveUIExecute(); });
    connect(aLoadUI, &QAction::triggered, this, [this] { aLoadUIExecute(); });
    connect(aTimeDisplayBtn, &QAction::triggered, this, [this] { SetTimeDisplayMode(TimeDisplayMode + 1); });

    OpenLayoutDialog = new TVokOpenDialog(this);
    OpenLayoutDialog->setObjectName(QStringLiteral("OpenLayoutDialog"));
    OpenLayoutDialog->SetTitle(QStringLiteral("Open UI Layout"));
    OpenLayoutDialog->SetFilter(QString::fromLatin1(layoutFilterOpen));
    SaveLayoutDialog = new TVokSaveDialog(this);
    SaveLayoutDialog->setObjectName(QStringLiteral("SaveLayoutDialog"));
    SaveLayoutDialog->SetTitle(QStringLiteral("Save UI Layout"));
    SaveLayoutDialog->SetFilter(QString::fromLatin1(layoutFilterSave));
    SaveLayoutDialog->SetDefaultExt(QStringLiteral("uil"));

    // The time-display button steps through the six templates; its menu picks one (the items of the
    // position label's menu).
    timeMode = new QToolButton(tlbMain);
    timeMode->setObjectName(QStringLiteral("timeMode"));
    timeMode->setDefaultAction(aTimeDisplayBtn);
    timeMode->setPopupMode(QToolButton::MenuButtonPopup);
    timeMode->setMenu(menuTimeDisplay);
    tlbMain->insertWidget(tlbMain->actions().value(tlbMain->actions().indexOf(aClose) - 1), timeMode);

    // The windows button does the window command used last.
    auto *windows = new QMenu(this);
    windows->setObjectName(QStringLiteral("menuWindowsItems"));
    windows->addAction(aWndPlayList);
    windows->addAction(aWndStyles);
    windows->addAction(aWndSubProp);
    windows->addSeparator();
    windows->addAction(aConvertMovie);
    windows->addSeparator();
    windows->addAction(aSaveUI);
    windows->addAction(aLoadUI);
    windows->addSeparator();
    windows->addAction(aShowAboutForm);
    // The language and theme menus, here and in the main toolbar's pop-up menu.
    miLanguage = new QMenu(QStringLiteral("Language"), this);
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
    connect(miLanguage, &QMenu::triggered, this, [this](QAction *Item) { miLanguageClick(Item); });
    createThemeMenu();
    windows->addSeparator();
    windows->addMenu(miLanguage);
    windows->addMenu(menuSelectThemeP);
    menuWindows = new QToolButton(tlbMain);
    menuWindows->setObjectName(QStringLiteral("menuWindows"));
    menuWindows->setPopupMode(QToolButton::MenuButtonPopup);
    menuWindows->setMenu(windows);
    menuWindows->setDefaultAction(aWndPlayList);
    tlbMain->insertWidget(tlbMain->actions().value(tlbMain->actions().indexOf(aClose) - 1), menuWindows);

    // A switch of the tabs; the toolbar standing upright; the folder each file dialog starts in.
    connect(mainPageControl, &QTabWidget::currentChanged, this, [this](int Index) { mainPageControlActiveTabChange(Index); });
    connect(tlbMain, &QToolBar::orientationChanged, this, [this](Qt::Orientation O) { tlbMainDockChanged(O); });
    for (TVokFileDialogBase *dialog : findChildren<TVokFileDialogBase *>())
        connect(dialog, &TVokFileDialogBase::directoryEntered, this,
                [this, dialog](const QString &Folder) { OpenSubDialogFolderChange(dialog, Folder); });
    createToolbarMenu();
}

void TfrmMain::createThemeMenu()
{
    menuSelectThemeP = new QMenu(QStringLiteral("User interface"), this);
    menuSelectThemeP->setObjectName(QStringLiteral("menuSelectThemeP"));
    auto *group = new QActionGroup(menuSelectThemeP);
    for (const QString &name : ThemeNames()) {
        QAction *item = menuSelectThemeP->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == TVokTBXPanel::CurrentTheme);
        group->addAction(item);
    }
    connect(menuSelectThemeP, &QMenu::triggered, this, [this](QAction *Item) { miThemeClick(Item); });
}

void TfrmMain::createToolbarMenu()
{
    menuMainToolbar = new QMenu(this);
    menuMainToolbar->setObjectName(QStringLiteral("menuMainToolbar"));
    menuMainToolbar->addSection(QStringLiteral("Main window"));
    QAction *toolbar = tlbMain->toggleViewAction();
    toolbar->setObjectName(QStringLiteral("miMainToolbar"));
    menuMainToolbar->addAction(toolbar);
    miMainTBControls = menuMainToolbar->addMenu(QStringLiteral("Toolbar controls"));
    miMainTBControls->setObjectName(QStringLiteral("miMainTBControls"));
    menuMainToolbar->addSeparator();
    miSelectTheme = menuMainToolbar->addMenu(QStringLiteral("User interface"));
    miSelectTheme->setObjectName(QStringLiteral("miSelectTheme"));
    menuSelectLanguage = menuMainToolbar->addMenu(QStringLiteral("Language"));
    menuSelectLanguage->setObjectName(QStringLiteral("menuSelectLanguage"));
    // Each shows, when it opens, the items of the menu or toolbar it stands for.
    ListToolbarControls(miMainTBControls, tlbMain);
    ShowItemsOf(miSelectTheme, [this] { return menuSelectThemeP->actions(); });
    ShowItemsOf(menuSelectLanguage, [this] { return miLanguage->actions(); });
}

void TfrmMain::contextMenuEvent(QContextMenuEvent *Event)
{
    // Over the main toolbar or the toolbar areas: the toolbar's menu. The embedded windows have menus of
    // their own.
    QWidget *at = childAt(Event->pos());
    if (!at || at == tlbMain || tlbMain->isAncestorOf(at)) {
        menuMainToolbar->popup(Event->globalPos());
        Event->accept();
        return;
    }
    QMainWindow::contextMenuEvent(Event);
}

void TfrmMain::miThemeClick(QAction *Sender)
{
    if (Sender)
        ApplyTheme(Sender->text());
}

QStringList ThemeNames()
{
    return QStringList{QStringLiteral("Default")} + QStyleFactory::keys();
}

void ApplyTheme(const QString &Name)
{
    // The look the program started with, which "Default" brings back.
    static const QString startStyle = StyleName(QApplication::style());
    if (Name.isEmpty())
        return;
    const bool isDefault = Name == QLatin1String("Default");
    if (!isDefault && !QStyleFactory::keys().contains(Name, Qt::CaseInsensitive))
        return;
    if (StyleName(QApplication::style()).compare(isDefault ? startStyle : Name, Qt::CaseInsensitive) != 0
        && !SetApplicationStyle(isDefault ? startStyle : Name))
        return;
    const QStringList names = ThemeNames();
    const qsizetype index = names.indexOf(Name, Qt::CaseInsensitive);
    TVokTBXPanel::CurrentTheme = names.value(index, Name);
    if (frmMain && frmMain->menuSelectThemeP) {
        for (QAction *item : frmMain->menuSelectThemeP->actions())
            item->setChecked(item->text() == TVokTBXPanel::CurrentTheme);
    }
}

// ---------------------------------------------------------------------------------------------------
// Window commands

void TfrmMain::aWndPlayListExecute()
{
    KillFocus();
    menuWindows->setDefaultAction(aWndPlayList);
    if (!frmPlayList)
        return;
    frmPlayList->ShowPlayList();
}

void TfrmMain::aWndStylesExecute()
{
    KillFocus();
    menuWindows->setDefaultAction(aWndStyles);
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    if (frmStyleOrganizer)
        frmStyleOrganizer->exec();
}

void TfrmMain::aWndSubPropExecute()
{
    menuWindows->setDefaultAction(aWndSubProp);
    if (frmSubSettings)
        frmSubSettings->exec();
}

void TfrmMain::aConvertMovieExecute()
{
    if (frmPlayer && frmPlayer->GraphActive() && frmMovieConvert)
        frmMovieConvert->exec();
}

void TfrmMain::aSaveUIExecute()
{
    if (SaveLayoutDialog->Execute() && frmInput)
        frmInput->SaveUILayout(SaveLayoutDialog->FileName());
}

void TfrmMain::aLoadUIExecute()
{
    if (OpenLayoutDialog->Execute() && frmInput)
        frmInput->LoadUILayout(OpenLayoutDialog->FileName());
}

void TfrmMain::OpenSubDialogFolderChange(TVokFileDialogBase *Dialog, const QString &Folder)
{
    if (Dialog)
        Dialog->SetInitialDir(Folder);
}

// ---------------------------------------------------------------------------------------------------
// Tabs and toolbar

void TfrmMain::mainPageControlActiveTabChange(int Index)
{
    // 1. The line editor's subtitle is committed.
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    // 2. The window of the new tab takes the keyboard, at the control the user left it at, else the
    // window itself. (Qt has already moved the keyboard from the hidden tab to the first control of the
    // new one that takes it by Tab, such as the player's speed button: a Space meant for the picture
    // would open that button's menu.)
    QWidget *windows[] = {frmEditor, frmPlayer, frmTranslator, frmInput};
    if (FShownTab >= 0 && FShownTab < 4 && windows[FShownTab]) {
        QWidget *left = windows[FShownTab];
        QWidget *control = left->focusWidget();
        FTabFocus[FShownTab] = control && left->isAncestorOf(control) ? control : nullptr;
    }
    FShownTab = Index;
    QWidget *window = Index >= 0 && Index < 4 ? windows[Index] : nullptr;
    auto focusNewTab = [this, window, Index] {
        if (!window)
            return;
        QWidget *last = FTabFocus[Index];
        if (last && last->isVisibleTo(window) && last->isEnabled())
            last->setFocus(Qt::OtherFocusReason);
        else
            window->setFocus(Qt::OtherFocusReason);
    };
    focusNewTab();
    // 3. A search started from the editor searches the pane that shows the main list.
    if (Index == 0 && frmSearch && frmTranslator)
        frmSearch->SearchTopPane = frmTranslator->FirstSubOnTop;
    // 4. The player scales its on-screen display to its size and paints the picture again.
    if (Index == 1 && frmPlayer) {
        frmPlayer->InvalidateOSD();
        QResizeEvent resize(frmPlayer->size(), frmPlayer->size());
        QCoreApplication::sendEvent(frmPlayer, &resize);
        frmPlayer->update();
    }
    // 5. The editor's text-corrections tab loads the spelling library when it is first shown, whichever
    // main tab the user went to. Its handler points the keyboard at the editor's tool tab; on another
    // main tab the keyboard stays where step 2 put it.
    if (frmEditor && frmEditor->PageControlFunctions && frmEditor->PageControlFunctions->currentWidget()
        && frmEditor->PageControlFunctions->currentWidget()->objectName() == QLatin1String("tabsheetTextCorrections")) {
        frmEditor->PageControlFunctionsActiveTabChange();
        if (Index != 0)
            focusNewTab();
    }
}

void TfrmMain::tlbMainDockChanged(Qt::Orientation Orientation)
{
    // Upright at the left or right: the value panel is as wide as the header panel above it. Then the
    // window's resize handler, as after any change of the toolbar's dock.
    if (Orientation == Qt::Vertical)
        panelPath->setFixedWidth(qMax(1, pnlPathHeader->sizeHint().width()));
    FormResize();
}

// ---------------------------------------------------------------------------------------------------
// Exceptions

void TfrmMain::AppEventsException(const std::exception_ptr &E)
{
    QString className;
    QString message;
    DescribeException(E, className, message);
    LogWrite(ExceptionLogLine(className, message));
    // A failure of the media layer is only logged.
    if (IsMediaGraphError(E))
        return;
    ShowExceptionMessage(message.isEmpty() ? className : message);
}
