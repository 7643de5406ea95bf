// The editor's side of scripting: the script toolbar, whose buttons the scripts register, and the
// script log tab with its log memo, its memo of statements and the switches for console output and
// call tracing.
#include "EditorFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "CWRubyInterface.h"
#include "GlobalUnit.h"
#include "LogFile.h"
#include "PlayerFormUnit.h"
#include "VokTBXScriptItem.h"
#include "VokTools.h"

namespace {

// memoLog as lines: trace lines are appended, console output replaces the text and continues it.
// A line longer than the memo can lay out in reasonable time (a script printing megabytes without a
// line break) is shown cut, ending in an ellipsis.
class TMemoScriptLines : public TScriptLines
{
public:
    explicit TMemoScriptLines(QPlainTextEdit *Memo) : FMemo(Memo) {}

    static constexpr int MaxShownLine = 65536;

protected:
    void DoAddLines(const QStringList &Lines) override
    {
        QStringList shown;
        shown.reserve(Lines.size());
        for (const QString &line : Lines)
            shown.append(cut(line, 0));
        QTextCursor cursor(FMemo->document());
        cursor.movePosition(QTextCursor::End);
        // The first line of an empty memo takes its one empty block.
        if (!FMemo->document()->isEmpty() || FEmptyLineShown)
            cursor.insertBlock();
        cursor.insertText(shown.join(QLatin1Char('\n')));
        FEmptyLineShown = FMemo->document()->isEmpty() && !Lines.isEmpty();
        FLastLength = shown.isEmpty() ? 0 : int(shown.last().size());
        FMemo->ensureCursorVisible();
    }
    void DoExtendLastLine(const QString &Text) override
    {
        const QString shown = cut(Text, FLastLength);
        if (shown.isEmpty())
            return;
        QTextCursor cursor(FMemo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(shown);
        FEmptyLineShown = false;
        FLastLength += int(shown.size());
    }
    void DoClear() override
    {
        FMemo->clear();
        FEmptyLineShown = false;
        FLastLength = 0;
    }

private:
    // What of Text fits after Used characters of a line; the cut is marked once.
    static QString cut(const QString &Text, int Used)
    {
        if (Used > MaxShownLine)
            return QString();
        if (Used + Text.size() <= MaxShownLine)
            return Text;
        return Text.left(MaxShownLine - Used) + QChar(0x2026);
    }

    QPlainTextEdit *FMemo;
    bool FEmptyLineShown = false; // the memo shows one empty line (it looks like no line at all)
    int FLastLength = 0;          // characters shown in the last line
};

// The statements the expression memo starts with: a tour of the subtitle modules.
const char *const DefaultExpressionLines[] = {
    "CWSubsInterface.add_subtitle(1)",
    "CWInterface.display_subtitles",
    "CWSubsInterface.set_subtitles_string_prop(1,2,CWSubsInterface.get_subtitles_string_prop(1, 1))",
    "CWSubsInterface.set_subtitles_int_prop(1,203,CWSubsInterface.get_subtitles_int_prop(1,202))",
    "CWSubsInterface.methods.each do |meth|",
    "puts meth",
    "puts meth.inspect",
    "end",
    "true",
};

QPlainTextEdit *makeMemo(QWidget *Parent, const char *Name)
{
    auto *memo = new QPlainTextEdit(Parent);
    memo->setObjectName(QString::fromLatin1(Name));
    memo->setFrameShape(QFrame::NoFrame);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMinimumHeight(40);
    return memo;
}

// While a script runs, nothing of the editor may start another one.
class TScriptCommandsOff
{
public:
    explicit TScriptCommandsOff(TfrmEditor *Editor)
        : FToolbar(Editor->tlbScript), FActions{Editor->aLogExpExecute, Editor->aScriptToolbarEnum}
    {
        setEnabled(false);
    }
    ~TScriptCommandsOff() { setEnabled(true); }
    TScriptCommandsOff(const TScriptCommandsOff &) = delete;
    TScriptCommandsOff &operator=(const TScriptCommandsOff &) = delete;

private:
    void setEnabled(bool Enabled)
    {
        if (FToolbar)
            FToolbar->setEnabled(Enabled);
        for (const QPointer<QAction> &action : FActions)
            if (action)
                action->setEnabled(Enabled);
    }

    QPointer<QToolBar> FToolbar;
    QList<QPointer<QAction>> FActions;
};

// The pictures of the program's image list that the script tools name, as images of the desktop's icon
// theme: 83 console output, 84 call log, 85 clearing the log, 71 running the statements, 6 clearing
// them, 31 reloading the scripts. An index without a picture gives none, and its button shows its caption.
QIcon scriptImage(int ImageIndex)
{
    static const std::pair<int, const char *> names[] = {
        {83, "utilities-terminal"}, {84, "format-justify-left"}, {85, "edit-clear-all"},
        {71, "system-run"},         {6, "edit-clear"},           {31, "view-refresh"},
    };
    for (const auto &[index, name] : names) {
        if (index == ImageIndex) {
            ChooseIconTheme();
            return QIcon::fromTheme(QLatin1String(name));
        }
    }
    return QIcon();
}

// A script file named relative to the program folder, where the design keeps them ("data/script/x.rb").
QString scriptPath(const QString &Script)
{
    return Script.isEmpty() ? Script : MakeAbsolutePath(Script, ProgramFolder);
}

} // namespace

void TfrmEditor::createScriptComponents()
{
    // The script toolbar: only buttons that scripts register.
    tlbScript = new QToolBar(this);
    tlbScript->setObjectName(QStringLiteral("tlbScript"));
    tlbScript->setWindowTitle(QStringLiteral("Scrips"));
    tlbScript->setProperty("HelpContext", 4082);
    tlbScript->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, tlbScript);

    auto action = [this](QAction *&Action, const char *Name, const QString &Caption, const QString &Hint,
                         int ImageIndex, bool Check, void (TfrmEditor::*Handler)()) {
        Action = new QAction(Caption, this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setToolTip(Hint);
        Action->setStatusTip(Hint);
        Action->setProperty("Category", QStringLiteral("Functions"));
        Action->setProperty("ImageIndex", ImageIndex);
        Action->setIcon(scriptImage(ImageIndex));
        Action->setCheckable(Check);
        connect(Action, &QAction::triggered, this, Handler);
        addAction(Action);
    };
    action(aConsoleOut, "aConsoleOut", QStringLiteral("Console"), QStringLiteral("Console output"), 83, true,
           &TfrmEditor::aConsoleOutExecute);
    action(aLogOut, "aLogOut", QStringLiteral("Log"), QStringLiteral("Interface calls log"), 84, true,
           &TfrmEditor::aLogOutExecute);
    action(aLogClear, "aLogClear", QStringLiteral("Clear"), QStringLiteral("Clear log"), 85, false,
           &TfrmEditor::aLogClearExecute);
    action(aLogExpExecute, "aLogExpExecute", QStringLiteral("Execute"), QStringLiteral("Execute expression"), 71,
           false, &TfrmEditor::aLogExpExecuteExecute);
    action(aLogExpClear, "aLogExpClear", QStringLiteral("Clear"), QStringLiteral("Clear expression"), 6, false,
           &TfrmEditor::aLogExpClearExecute);
    action(aScriptToolbarEnum, "aScriptToolbarEnum", QStringLiteral("Reload"), QStringLiteral("Re-initialize scripts"),
           31, false, &TfrmEditor::aScriptToolbarEnumExecute);

    // The script log tab: its buttons, then the log beside the statements.
    auto *contents = new QWidget;
    auto *layout = new QVBoxLayout(contents);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *buttons = new QToolBar(contents);
    buttons->setObjectName(QStringLiteral("tlbScriptLogButtons"));
    buttons->setToolButtonStyle(Qt::ToolButtonIconOnly);
    buttons->addAction(aConsoleOut);
    buttons->addAction(aLogOut);
    buttons->addAction(aLogClear);
    buttons->addSeparator();
    buttons->addAction(aLogExpExecute);
    buttons->addAction(aLogExpClear);
    buttons->addSeparator();
    buttons->addAction(aScriptToolbarEnum);
    // Each button shows its picture, "Reload" its caption beside it; a button without a picture shows its
    // caption.
    for (QAction *a : buttons->actions()) {
        auto *button = qobject_cast<QToolButton *>(buttons->widgetForAction(a));
        if (!button || a->isSeparator())
            continue;
        if (a->icon().isNull())
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        else if (a == aScriptToolbarEnum)
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    layout->addWidget(buttons);

    auto *splitter = new QSplitter(Qt::Horizontal, contents);
    splitter->setObjectName(QStringLiteral("splitterScriptLog"));
    grpLogLog = new QGroupBox(QStringLiteral("Log and console output"), splitter);
    grpLogLog->setObjectName(QStringLiteral("grpLogLog"));
    memoLog = makeMemo(grpLogLog, "memoLog");
    (new QVBoxLayout(grpLogLog))->addWidget(memoLog);
    grpLogExpression = new QGroupBox(QStringLiteral("Statements to execute"), splitter);
    grpLogExpression->setObjectName(QStringLiteral("grpLogExpression"));
    memoLogExpression = makeMemo(grpLogExpression, "memoLogExpression");
    (new QVBoxLayout(grpLogExpression))->addWidget(memoLogExpression);
    QStringList lines;
    for (const char *line : DefaultExpressionLines)
        lines.append(QString::fromLatin1(line));
    memoLogExpression->setPlainText(lines.join(QLatin1Char('\n')));
    splitter->addWidget(grpLogLog);
    splitter->addWidget(grpLogExpression);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 395});
    layout->addWidget(splitter, 1);

    tlbtabshetScriptLogIn =
        addFunctionTab(QStringLiteral("tabshetScriptLog"), QStringLiteral("Script log"), contents, 4393);
    dktabshetScriptLogIn = qobject_cast<QMainWindow *>(tlbtabshetScriptLogIn->parentWidget());
    tabshetScriptLog = dktabshetScriptLogIn ? dktabshetScriptLogIn->parentWidget() : nullptr;
    FScriptLogLines = new TMemoScriptLines(memoLog);
    // While a script runs, the log stays usable: closing it stops the script.
    SetScriptInputWidget(tlbtabshetScriptLogIn);
}

// ---------------------------------------------------------------------------------------------------
// The script toolbar

void TfrmEditor::EnumerateScripts()
{
    // The scripts cannot be asked while another one runs; the toolbar stays as it is until Reload.
    if (ScriptRunning()) {
        QApplication::beep();
        return;
    }
    removeScriptButtons();
    for (const QString &file : std::as_const(ScriptList))
        runScript(QString(), file, true);
}

void TfrmEditor::addScriptToolbarButton(const QString &Caption, const QString &Hint, int ImageIndex,
                                        const QString &Expression, const QString &Script)
{
    auto *item = new TVokTBXScriptItem(tlbScript);
    item->setText(Caption);
    item->setToolTip(Hint);
    item->setStatusTip(Hint);
    item->SetScript(Script);
    item->SetExpression(Expression);
    item->setProperty("ImageIndex", ImageIndex);
    item->setIcon(scriptImage(ImageIndex));
    connect(item, &QAction::triggered, this, [this, item] { scriptButtonClick(item); });
    tlbScript->addAction(item);
}

void TfrmEditor::removeScriptButtons()
{
    const QList<QAction *> items = tlbScript->actions();
    for (QAction *item : items) {
        tlbScript->removeAction(item);
        // The button clicked last may still be on the stack of its own click.
        item->deleteLater();
    }
}

void TfrmEditor::scriptButtonClick(QObject *Sender)
{
    if (auto *item = qobject_cast<TVokTBXScriptItem *>(Sender))
        ExecuteScript(item->Expression(), item->Script());
}

void TfrmEditor::ExecuteScript(const QString &Expression, const QString &Script)
{
    runScript(Expression, Script, false);
}

void TfrmEditor::ExecuteExpression(const QString &Expression)
{
    runScript(Expression, QString(), false);
}

void TfrmEditor::runScript(const QString &Expression, const QString &Script, bool Query)
{
    if (ScriptRunning()) {
        QApplication::beep();
        return;
    }
    const bool capture = aConsoleOut->isChecked();
    const bool trace = aLogOut->isChecked();
    QString result;
    TScriptStatus status;
    {
        TScriptCommandsOff off(this);
        if (Query)
            status = RunScriptQuery(scriptPath(Script), Script, FScriptLogLines, capture, trace, result);
        else
            status = RunScript(Expression, scriptPath(Script), false, FScriptLogLines, capture, trace, result);
    }
    if (status.Refused) {
        QApplication::beep();
        return;
    }
    LogScriptLine(result);
    if (Query) {
        // Asking the auto-load scripts for their buttons reports nothing; the program's log keeps why
        // a script registered none.
        if (status.Failed)
            LogFormat(QStringLiteral("Script %s registered no buttons: %s"), {Script, status.Error});
        return;
    }
    if (!status.LoadError.isEmpty())
        FScriptLogLines->AddLine(status.LoadError);
    if (status.Failed)
        FScriptLogLines->AddLine(status.Error);
}

// ---------------------------------------------------------------------------------------------------
// The script log's actions

void TfrmEditor::aConsoleOutExecute()
{
    if (aConsoleOut->isChecked())
        aLogOut->setChecked(false);
}

void TfrmEditor::aLogOutExecute()
{
    if (aLogOut->isChecked())
        aConsoleOut->setChecked(false);
}

void TfrmEditor::aLogClearExecute()
{
    FScriptLogLines->Clear();
}

void TfrmEditor::aLogExpExecuteExecute()
{
    ExecuteExpression(memoLogExpression->toPlainText());
}

void TfrmEditor::aLogExpClearExecute()
{
    memoLogExpression->clear();
}

void TfrmEditor::aScriptToolbarEnumExecute()
{
    EnumerateScripts();
}

// ---------------------------------------------------------------------------------------------------
// Docking of the script log

bool TfrmEditor::dktabshetScriptLogInRequestDock(QDockWidget *Panel)
{
    if (Panel != tlbtabshetScriptLogIn)
        return false;
    SwitchToCorrectTab(Panel);
    return true;
}

void TfrmEditor::tlbtabshetScriptLogInDockChanged()
{
    functionTabDockChanged(tlbtabshetScriptLogIn);
}

void TfrmEditor::tlbtabshetScriptLogInVisibleChanged()
{
    functionTabDockChanged(tlbtabshetScriptLogIn);
    // Closing the log is how the user stops a script that does not end.
    if (tlbtabshetScriptLogIn->isHidden())
        RequestScriptStop();
}
