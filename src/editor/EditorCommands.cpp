// The editor's grid commands (insert, remove, merge; split with the split dialog) with their toolbar, and
// its seek toolbar, which drives the player.
#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SearchUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VokButtonValEdit.h"


// ---------------------------------------------------------------------------------------------------
// Grid commands

void TfrmEditor::createCommands()
{
    // Each command is one QAction shared by the window and its toolbar button, so a state or
    // caption set on the action shows on the button too. createActions must have run before:
    // aSplitSubtitle, which gets its button below, is made there.
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("panelTBSubToolbar"));
    toolbar->setWindowTitle(QStringLiteral("Subtitle tools"));
    addToolBar(Qt::TopToolBarArea, toolbar);
    panelTBSubToolbar = toolbar;

    auto button = [toolbar](QAction *Action, const char *Name) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(Name));
        b->setDefaultAction(Action);
        toolbar->addWidget(b);
    };
    // Action is a reference to the form's member pointer, so this both creates the action and
    // stores it.
    auto make = [this, button](QAction *&Action, const char *Name, const char *Caption, const char *Button,
                               void (TfrmEditor::*Handler)()) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setProperty("Category", QStringLiteral("Grid actions"));
        connect(Action, &QAction::triggered, this, Handler);
        // On the window as well, so that a shortcut works while the toolbar is hidden.
        addAction(Action);
        button(Action, Button);
    };
    make(aInsertBefore, "aInsertBefore", "Insert before", "btnInsert", &TfrmEditor::aInsertBeforeExecute);
    make(aInsertAfter, "aInsertAfter", "Insert after", "btnInsertAfter", &TfrmEditor::aInsertAfterExecute);
    make(aRemove, "aRemove", "Remove", "btnRemove", &TfrmEditor::aRemoveExecute);
    button(aSplitSubtitle, "btnSplitSubtitle"); // made with the split dialog's command
    make(aMerge2Subs, "aMerge2Subs", "Merge selected", "btnMergeSubtitles", &TfrmEditor::aMerge2SubsExecute);
    make(aSearch, "aSearch", "Search", "btnSearch", &TfrmEditor::aSearchExecute);
}

// Selects Row once a command has changed the list. A row past the end moves to the nearest one
// left: after deleting the last of 10 subtitles, row 9 becomes row 8. An empty list selects
// nothing, which also keeps clamp from getting an upper bound below its lower one.
void TfrmEditor::selectRowAfterCommand(int Row)
{
    const int count = MainSubtitles->Count();
    if (count == 0)
        return;
    SubtitleTree->SelectNodeByIndex(std::clamp(Row, 0, count - 1), 0);
}

// Pending edits are committed first, while CurrentSubtitleIndex still names the subtitle they
// belong to; the insertion shifts the rows. The new subtitle takes the focused index and pushes
// that row down: with row 4 focused it becomes 4 and the old one 5. Without a focused row it goes
// to the top.
void TfrmEditor::aInsertBeforeExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    const int focused = SubtitleTree->GetFocusedIndex();
    const int position = std::clamp(focused < 0 ? 0 : focused, 0, MainSubtitles->Count());
    MainSubtitles->InsertSubtitle(position, S_NewSubtitle);
    // The grid gets its new row count here, so the selection has to follow the refresh.
    RefreshSubtitleViews();
    selectRowAfterCommand(position);
}

void TfrmEditor::aInsertAfterExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    const int focused = SubtitleTree->GetFocusedIndex();
    // One past the focused row: row 4 gives 5, and the last of 10 (row 9) gives 10, which appends.
    // Without a focused row the position is 0, as for insert before.
    const int position = std::clamp(focused < 0 ? 0 : focused + 1, 0, MainSubtitles->Count());
    MainSubtitles->InsertSubtitle(position, S_NewSubtitle);
    RefreshSubtitleViews();
    selectRowAfterCommand(position);
}

void TfrmEditor::aRemoveExecute()
{
    TIndexSelection rows = SubtitleTree->GetSelectedIndexes();
    if (rows.isEmpty())
        return;
    UpdateSubtitles(CurrentSubtitleIndex);
    int select = CurrentSubtitleIndex;
    // With the index at -1 CurrentSubtitle gives null while the question is open, so MemoChange
    // has nothing to write to. The old index waits in select and is the row selected again after a
    // no.
    CurrentSubtitleIndex = -1;
    if (ShowMessageBox(S_MSG_DoYouWantRemoveSubtitles, MK_Information, MB_YESNO) == IDYES) {
        // From the last to the first, so that the indexes still to delete stay valid.
        std::sort(rows.begin(), rows.end());
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            MainSubtitles->Delete(*it);
        // The lowest deleted index is where the list continues: after deleting rows 3 and 4, the
        // old row 5 stands at 3.
        select = rows.first();
        RefreshSubtitleViews();
    }
    selectRowAfterCommand(select);
}

void TfrmEditor::aMerge2SubsExecute()
{
    // Committed before the join, so that the joined text contains what was just typed.
    UpdateSubtitles(CurrentSubtitleIndex);
    TIndexSelection rows = SubtitleTree->GetSelectedIndexes();
    if (rows.isEmpty())
        return;
    // The selection need not come in list order. Sorting hands the rows to the join from top to
    // bottom and makes rows.first() the lowest one, which is selected afterwards.
    std::sort(rows.begin(), rows.end());
    if (ShowMessageBoxFmt(S_MSG_WannaJoinSubs, {int(rows.size())}, MK_Confirmation, MB_YESNO) == IDYES)
        MainSubtitles->JoinSubtitles(TIntArray(rows.begin(), rows.end()));
    RefreshSubtitleViews();
    selectRowAfterCommand(rows.first());
}


void TfrmEditor::aSearchExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    if (!frmSearch)
        return;
    // Passed on before the test for an empty list, so the setting is current even when the window
    // stays closed. Without a translator the top pane is taken.
    frmSearch->SearchTopPane = frmTranslator ? frmTranslator->FirstSubOnTop : true;
    if (MainSubtitles->Count() == 0)
        return;
    frmSearch->show();
    frmSearch->raise();
    frmSearch->activateWindow();
}

// ---------------------------------------------------------------------------------------------------
// Driving the player from the editor

namespace {

// The seek actions: their names and steps in frames (frame mode) and seconds (time mode).
struct SeekStep {
    // A pointer to the form's member, not to an action: the table is fixed at compile time, while
    // the actions are made later and reached with this->*step.Action.
    QAction *TfrmEditor::*Action;
    const char *Name;
    const char *Button;
    int Frames;
    double Seconds;
};

// Both columns describe the same step at 25 frames a second: 125 / 25 = 5.0 s and 1 / 25 = 0.04 s.
// The order here is the order of the buttons.
constexpr SeekStep seekSteps[] = {
    {&TfrmEditor::aSeekB125, "aSeekB125", "btnSeekB125", -125, -5.0},
    {&TfrmEditor::aSeekB25, "aSeekB25", "btnSeekB25", -25, -1.0},
    {&TfrmEditor::aSeekB5, "aSeekB5", "btnSeekB5", -5, -0.2},
    {&TfrmEditor::aSeekB1, "aSeekB1", "btnSeekB1", -1, -0.04},
    {&TfrmEditor::aSeekF1, "aSeekF1", "btnSeekF1", 1, 0.04},
    {&TfrmEditor::aSeekF5, "aSeekF5", "btnSeekF5", 5, 0.2},
    {&TfrmEditor::aSeekF25, "aSeekF25", "btnSeekF25", 25, 1.0},
    {&TfrmEditor::aSeekF125, "aSeekF125", "btnSeekF125", 125, 5.0},
};

} // namespace

void TfrmEditor::createSeekCommands()
{
    // Built here but not yet placed; the constructor puts the bar in the second toolbar row.
    panelTBEditorSeek = new QToolBar(QStringLiteral("Editor seeking"), this);
    panelTBEditorSeek->setObjectName(QStringLiteral("panelTBEditorSeek"));
    auto make = [this](QAction *&Action, const char *Name, const QString &Caption, const char *Button,
                       const QString &ButtonCaption) {
        Action = new QAction(Caption, this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setProperty("Category", QStringLiteral("EditorSeek"));
        addAction(Action);
        auto *button = new QToolButton(panelTBEditorSeek);
        button->setObjectName(QString::fromLatin1(Button));
        if (ButtonCaption.isEmpty()) {
            // A default action lends the button its text, so a caption changed later on the action
            // shows here by itself. A button with its own text has to forward its clicks instead.
            button->setDefaultAction(Action);
        } else {
            // A short caption of its own on the button; the action's full caption is its hint.
            button->setText(ButtonCaption);
            button->setToolTip(Caption);
            connect(button, &QToolButton::clicked, Action, &QAction::trigger);
        }
        panelTBEditorSeek->addWidget(button);
    };
    make(aShowInTranslator, "aShowInTranslator", QStringLiteral("Show subtitle in Translator"), "btnShowInTranslator",
         QStringLiteral("Translator"));
    make(aShowInFilm, "aShowInFilm", QStringLiteral("Show subtitle in Player"), "btnShowInFilm", QStringLiteral("Player"));
    panelTBEditorSeek->addSeparator();
    for (const SeekStep &step : seekSteps) {
        // A reference, so that make stores the new action in the member the table names.
        QAction *&action = this->*step.Action;
        // The captions follow the time mode (125 frames or 5 seconds: TfrmMain::ChangeMainMode).
        make(action, step.Name, QString::number(std::abs(step.Frames)), step.Button, QString());
        connect(action, &QAction::triggered, this, [this, step] { aSeekExecute(step.Frames, step.Seconds); });
        // Falls between the last backward and the first forward step, so it relies on the order of
        // the table.
        if (step.Frames == -1)
            panelTBEditorSeek->addSeparator();
    }
    panelTBEditorSeek->addSeparator();
    make(aPause, "aPause", QStringLiteral("Pause"), "btnedPause", QString());
    make(aPlay, "aPlay", QStringLiteral("Play"), "btnedPlay", QString());
    connect(aShowInFilm, &QAction::triggered, this, [this] { aShowInFilmExecute(); });
    connect(aShowInTranslator, &QAction::triggered, this, [this] { aShowInTranslatorExecute(); });
    connect(aPlay, &QAction::triggered, this, [] { PlayVideo(); });
    connect(aPause, &QAction::triggered, this, [] { PauseVideo(); });
}

// Uses one of its two values: for aSeekF25 that is 25 frames in time mode 0 and 1.0 second
// otherwise. The first argument of SeekBy tells it the unit.
void TfrmEditor::aSeekExecute(int Frames, double Seconds)
{
    // In the unit of the program's time mode; the player then resumes by its after-seek rule.
    if (ProgramTimeMode == 0)
        SeekBy(0, Frames);
    else
        SeekBy(1, Seconds);
}

// Common part of the two show commands. The commit comes first, so that the player seeks to a
// start time that was just typed; 2 is the number of the edit's ">" button. The page is switched
// last.
void TfrmEditor::showSubtitleIn(QWidget *Sheet)
{
    UpdateSubtitles(CurrentSubtitleIndex);
    if (frmPlayer)
        frmPlayer->editSeekJmpButtonClick(edSub1Start, 2);
    if (frmMain)
        frmMain->mainPageControl->setCurrentWidget(Sheet);
}

void TfrmEditor::aShowInFilmExecute()
{
    // Without a main window the sheet is null, and showSubtitleIn then leaves it unused.
    showSubtitleIn(frmMain ? frmMain->TabSheetPlayerX : nullptr);
}

void TfrmEditor::aShowInTranslatorExecute()
{
    showSubtitleIn(frmMain ? frmMain->TabSheetTranslatorX : nullptr);
}
