// The editor's grid commands (insert, remove, merge; split with the split dialog) with their toolbar.
#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "ProgramTexts.h"
#include "SearchUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"


// ---------------------------------------------------------------------------------------------------
// Grid commands

void TfrmEditor::createCommands()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("panelTBSubToolbar"));
    toolbar->setWindowTitle(QStringLiteral("Subtitle tools"));
    addToolBar(Qt::TopToolBarArea, toolbar);

    auto button = [toolbar](QAction *Action, const char *Name) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(Name));
        b->setDefaultAction(Action);
        toolbar->addWidget(b);
    };
    auto make = [this, button](QAction *&Action, const char *Name, const char *Caption, const char *Button,
                               void (TfrmEditor::*Handler)()) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setProperty("Category", QStringLiteral("Grid actions"));
        if (Handler)
            connect(Action, &QAction::triggered, this, Handler);
        else
            Action->setEnabled(false); // its window is not part of the program yet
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

void TfrmEditor::selectRowAfterCommand(int Row)
{
    const int count = MainSubtitles->Count();
    if (count == 0)
        return;
    SubtitleTree->SelectNodeByIndex(std::clamp(Row, 0, count - 1), 0);
}

void TfrmEditor::aInsertBeforeExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    const int focused = SubtitleTree->GetFocusedIndex();
    const int position = std::clamp(focused < 0 ? 0 : focused, 0, MainSubtitles->Count());
    MainSubtitles->InsertSubtitle(position, S_NewSubtitle);
    RefreshSubtitleViews();
    selectRowAfterCommand(position);
}

void TfrmEditor::aInsertAfterExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    const int focused = SubtitleTree->GetFocusedIndex();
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
    CurrentSubtitleIndex = -1;
    if (ShowMessageBox(S_MSG_DoYouWantRemoveSubtitles, MK_Information, MB_YESNO) == IDYES) {
        // From the last to the first, so that the indexes still to delete stay valid.
        std::sort(rows.begin(), rows.end());
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            MainSubtitles->Delete(*it);
        select = rows.first();
        RefreshSubtitleViews();
    }
    selectRowAfterCommand(select);
}

void TfrmEditor::aMerge2SubsExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    TIndexSelection rows = SubtitleTree->GetSelectedIndexes();
    if (rows.isEmpty())
        return;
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
    frmSearch->SearchTopPane = frmTranslator ? frmTranslator->FirstSubOnTop : true;
    if (MainSubtitles->Count() == 0)
        return;
    frmSearch->show();
    frmSearch->raise();
    frmSearch->activateWindow();
}
