// The editor's timing tools: the tabs "Move / Scale", "Merge / Split", "Transitions" and "End
// timestamp corrections" of the function panel. Values are entered in the program's time mode (frames
// or times) and each command calls the frame or the time form of the model's operation.
#include "EditorFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "DelphiFormat.h"
#include "EditorToolControls.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"

namespace {

// The largest step count of a transition: each step is a subtitle of its own.
constexpr Int64 MaxTransitionSteps = 10000;

// Read anew on each call, so a command follows the time mode in force when it runs, not the one in
// which the edits were built.
bool frameMode() { return ProgramTimeMode == 0; }

TValidateType valType(const TVokValEdit *Edit) { return Edit->ValType(); }

// A value edit in the unit of the time mode, holding 0; its unit label switches the unit.
TVokValEdit *timeEdit(QWidget *Parent, const char *Name, bool Negative)
{
    auto *e = new TVokValEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetValMinValue(Negative ? -1e12L : 0.0L);
    e->SetValMaxValue(1e12L);
    e->SetButtonShow(false);
    e->setMinimumHeight(23);
    if (frameMode())
        SetValEditFrames(e, true, 0);
    else
        SetValEditTime(e, true, 0.0);
    QObject::connect(e, &TVokValEdit::unitClicked, e, [e] { SwitchValEditUnit(e); });
    return e;
}

// The button of the edit negates its value.
void negateButton(TVokValEdit *Edit)
{
    // Meant for edits made with Negative set: the others have a minimum of 0 and so no room for
    // the negated value.
    Edit->SetButtonShow(true);
    Edit->SetButtonCaption(QStringLiteral("+/-"));
    QObject::connect(Edit, &TVokValEdit::buttonClicked, Edit, [Edit] {
        ToggleValueSign(*Edit, valType(Edit), -1e13L, 1e13L);
    });
}

// An edit for a plain fractional number, used for the speed and the frame rates. It has no link to
// the time mode and no handler for a click on its unit label, so its unit never switches.
TVokValEdit *floatEdit(QWidget *Parent, const char *Name, Extended Min, Extended Max, Extended Value, int Decimals)
{
    auto *e = new TVokValEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetValType(etExtended);
    e->SetValDecimalPlaces(Decimals);
    e->SetValMinValue(Min);
    e->SetValMaxValue(Max);
    e->SetButtonShow(false);
    e->SetFloatValue(Value);
    e->setMinimumHeight(23);
    return e;
}

// Frames is the default in frames in either mode. The unit button is not connected here: the
// caller does that, because some edits switch alone and others as a pair.
TVokButtonValEdit *buttonTimeEdit(QWidget *Parent, const char *Name, Int64 Frames)
{
    auto *e = new TVokButtonValEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetBtnCount(1);
    e->SetValMinValue(0);
    e->SetValMaxValue(1e12L);
    e->setMinimumHeight(23);
    // In time mode the default is converted with the program's frame rate: 25 frames at 25 fps
    // become 1.0 second. Without a frame rate the edit starts at 0.0, which keeps the division off
    // zero.
    if (frameMode())
        SetButtonValEditFrames(e, true, Frames);
    else
        SetButtonValEditTime(e, true, GlobalFPS > 0 ? double(Frames) / GlobalFPS : 0.0);
    return e;
}

// Qt makes radio buttons with the same parent exclude each other, so Parent also decides which
// buttons form a group.
QRadioButton *radio(QWidget *Parent, const char *Name, const char *Caption, bool Checked)
{
    auto *b = new QRadioButton(QString::fromLatin1(Caption), Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setChecked(Checked);
    return b;
}

// The edit's value in the time mode's unit: frames (frame mode) or seconds.
Int64 editFrames(TVokValEdit *Edit) { return GetValEditFrames(Edit); }
// The transition handlers call this in frame mode as well, because they calculate in seconds
// whatever the mode is.
double editTime(TVokValEdit *Edit) { return GetValEditTime(Edit); }

// Takes the same value in both units and stores the one that fits the time mode, so callers must
// always supply both. That way neither unit has to be derived from the other through the frame
// rate.
void setEditValue(TVokValEdit *Edit, Int64 Frames, double Seconds)
{
    if (frameMode())
        SetValEditFrames(Edit, false, Frames);
    else
        SetValEditTime(Edit, false, Seconds);
}

// The program-wide playback position (the play timer's last reading).
void playPosition(Int64 &Frame, double &Time)
{
    Frame = CurrentPlayFrame;
    Time = double(CurrentPlayTime);
}

// The loaded film's length into Edit, as the media information has it in the edit's unit: its frame
// count when the edit shows frames, its duration in seconds otherwise.
void filmLength(TVokValEdit *Edit)
{
    // The edit's own type decides here and not frameMode(), as a click on the unit label can
    // switch a single edit away from the program's mode.
    if (Edit->ValType() == etInt64)
        SetValEditFrames(Edit, false, MediaInfo.FrameCount);
    else
        SetValEditTime(Edit, false, double(MediaInfo.Duration));
}

// For the second part of a split of the file Name: "<name>_2.<ext>" (or _3, ...), a file that does not
// exist yet; empty for an empty Name (the part is then saved through the save dialog).
QString splitPartName(const QString &Name)
{
    if (Name.isEmpty())
        return QString();
    // Only the last extension is split off: "/films/a.en.srt" gives the stem "/films/a.en" and the
    // suffix ".srt", hence "/films/a.en_2.srt". A name without an extension gets no trailing dot.
    const QFileInfo info(Name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    // Takes the lowest free number from 2 up: if _2 and _4 exist, the result is _3. Nothing is
    // created on disk, so the name is known to be free only at the moment of the test.
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral("_%1").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

// The actions come first because the menus and ToolActionButton calls further down are handed the
// action pointers. Signals of edits are connected after their start values are set, so filling in
// the defaults does not run the handlers.
void TfrmEditor::createTimingTools()
{
    // Action is a reference to the form's member, so the call fills that member in. The form is
    // the action's parent and the connection's context, which ties the lifetime of both to the
    // form.
    auto action = [this](QAction *&Action, const char *Name, const char *Caption, std::function<void()> Handler) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        connect(Action, &QAction::triggered, this, std::move(Handler));
        addAction(Action);
    };
    action(aMoveSubtitles, "aMoveSubtitles", "Move", [this] { aMoveSubtitlesExecute(); });
    action(aScaleSubtitles, "aScaleSubtitles", "Change speed", [this] { aScaleSubtitlesExecute(); });
    action(aChangeLength, "aChangeLength", "Change length", [this] { aChangeLengthExecute(); });
    action(aChangeFPS, "aChangeFPS", "Change FPS", [this] { aChangeFPSExecute(); });
    // These three share one handler. The number selects which value it puts into edMoveBy; none of
    // them moves a subtitle by itself.
    action(aMoveAutoDiff, "aMoveAutoDiff", "Offset (current position - subtitle start)", [this] { aMoveAutoExecute(0); });
    action(aMoveAutoSubStart, "aMoveAutoSubStart", "Subtitle start", [this] { aMoveAutoExecute(1); });
    action(aMoveAutoSubEnd, "aMoveAutoSubEnd", "Subtitle End", [this] { aMoveAutoExecute(2); });
    action(aMergeSubtitles, "aMergeSubtitles", "Merge", [this] { aMergeSubtitlesExecute(); });
    action(aSplitSubtitles, "aSplitSubtitles", "Split", [this] { aSplitSubtitlesExecute(); });
    action(aCalcMergePresetFirstLength, "aCalcMergePresetFirstLength", "Movie lenght as 1st subs length",
           [this] { aCalcMergePresetFirstLengthExecute(); });
    action(aCalcMergePresetSecond, "aCalcMergePresetSecond", "First subtitle of second subs  starts at current position",
           [this] { aCalcMergePresetSecondExecute(); });
    action(aMakeTransitions, "aMakeTransitions", "Make transition", [this] { aMakeTransitionsExecute(); });
    action(aTimestampCalculate, "aTimestampCalculate", "Calculate", [this] { aTimestampCalculateExecute(); });
    // With the defaults set further down (base 25 frames, 1.25 frames per character) a text of 20
    // characters ends 25 + 20 * 1.25 = 50 frames after its start.
    aTimestampCalculate->setToolTip(QStringLiteral("EndTS = StartTS + Base + (Char. count * Per char.)"));

    // "Merge / Split".
    QWidget *merge = FunctionsTabSheet(QStringLiteral("TabSheetMergeSplit"), QStringLiteral("Merge / Split"));
    auto *mergeBox = new QHBoxLayout(merge);
    auto *mergeGroup = ToolGroup(merge, "grpMerge", "Merge");
    auto *mergeGrid = new QGridLayout(mergeGroup);
    edFirstSubLenght = timeEdit(mergeGroup, "edFirstSubLenght", false);
    // The offset has to accept negative values: the preset for the second subtitles enters the
    // negated start of their first subtitle.
    edOffset = timeEdit(mergeGroup, "edOffset", true);
    negateButton(edOffset);
    auto *presets = new QToolButton(mergeGroup);
    presets->setObjectName(QStringLiteral("btnMergeAutoValues"));
    presets->setText(QStringLiteral("Automatic values..."));
    // The button has no command of its own, so a click opens the menu at once.
    presets->setPopupMode(QToolButton::InstantPopup);
    auto *presetMenu = new QMenu(presets);
    presetMenu->addAction(aCalcMergePresetFirstLength);
    presetMenu->addAction(aCalcMergePresetSecond);
    presets->setMenu(presetMenu);
    mergeGrid->addWidget(ToolCaption(mergeGroup, "captFirstSubLength", "First subtitles length"), 0, 0);
    mergeGrid->addWidget(edFirstSubLenght, 0, 1);
    mergeGrid->addWidget(ToolCaption(mergeGroup, "captMergeOffset", "Offset"), 1, 0);
    mergeGrid->addWidget(edOffset, 1, 1);
    mergeGrid->addWidget(presets, 2, 0);
    // Named apart from the "Subtitle tools" toolbar's btnMergeSubtitles (which merges selected rows).
    QPushButton *mergeButton = ToolActionButton(mergeGroup, aMergeSubtitles);
    mergeButton->setObjectName(QStringLiteral("btnMergeLists"));
    mergeGrid->addWidget(mergeButton, 2, 1);
    mergeBox->addWidget(mergeGroup);
    auto *splitGroup = ToolGroup(merge, "grpSplit", "Split");
    auto *splitGrid = new QGridLayout(splitGroup);
    edSplit = timeEdit(splitGroup, "edSplit", false);
    edSplit->SetButtonShow(true);
    edSplit->SetButtonCaption(QStringLiteral("..."));
    // The handler reads the edit's unit at the moment of the click, so the length arrives in
    // whatever unit the edit shows by then.
    connect(edSplit, &TVokValEdit::buttonClicked, this, [this] { filmLength(edSplit); });
    splitGrid->addWidget(ToolCaption(splitGroup, "captSplitAt", "Split at"), 0, 0);
    splitGrid->addWidget(edSplit, 0, 1);
    splitGrid->addWidget(ToolActionButton(splitGroup, aSplitSubtitles), 1, 1);
    mergeBox->addWidget(splitGroup);
    mergeBox->addStretch(1);

    // "Move / Scale".
    QWidget *fps = FunctionsTabSheet(QStringLiteral("tabsheetFPS"), QStringLiteral("Move / Scale"));
    auto *fpsBox = new QHBoxLayout(fps);
    auto *moveGroup = ToolGroup(fps, "grpMove", "Move");
    auto *moveGrid = new QGridLayout(moveGroup);
    edMoveBy = timeEdit(moveGroup, "edMoveBy", true);
    edMoveBy->SetValDecimalPlaces(10);
    negateButton(edMoveBy);
    // The menu belongs to the edit and is deleted with it; the actions in it belong to the form
    // and are only listed here.
    auto *autoMenu = new QMenu(edMoveBy);
    autoMenu->addAction(aMoveAutoDiff);
    autoMenu->addAction(aMoveAutoSubStart);
    autoMenu->addAction(aMoveAutoSubEnd);
    edMoveBy->SetButtonArrowMenu(autoMenu);
    cbOnlySelectedMove = ToolCheckBox(moveGroup, "cbOnlySelectedMove", "Only selected", false);
    moveGrid->addWidget(edMoveBy, 0, 0);
    moveGrid->addWidget(cbOnlySelectedMove, 1, 0);
    moveGrid->addWidget(ToolActionButton(moveGroup, aMoveSubtitles), 2, 0);
    fpsBox->addWidget(moveGroup);
    auto *speedGroup = ToolGroup(fps, "grpSpeed", "Speed");
    auto *speedGrid = new QGridLayout(speedGroup);
    // 100 % leaves the timing as it is. The minimum must stay at 0, because SpeedFromFPS writes 0
    // when it has no usable rates, and AdjustTiming takes 0 as "do not scale".
    edSpeedChange = floatEdit(speedGroup, "edSpeedChange", 0.0L, 1e6L, 100.0L, 6);
    edSpeedChange->SetUnitValue(QStringLiteral("%"));
    cbOnlySelectedSpeed = ToolCheckBox(speedGroup, "cbOnlySelectedSpeed", "Only selected", false);
    speedGrid->addWidget(edSpeedChange, 0, 0);
    speedGrid->addWidget(cbOnlySelectedSpeed, 1, 0);
    speedGrid->addWidget(ToolActionButton(speedGroup, aScaleSubtitles), 2, 0);
    fpsBox->addWidget(speedGroup);
    auto *lengthGroup = ToolGroup(fps, "grpLength", "Length");
    auto *lengthGrid = new QGridLayout(lengthGroup);
    edOldLength = timeEdit(lengthGroup, "edOldLength", false);
    edNewLength = timeEdit(lengthGroup, "edNewLength", false);
    // A change to either length shows up at once in edSpeedChange, so the user sees the resulting
    // speed before running the command.
    for (TVokValEdit *e : {edOldLength, edNewLength})
        connect(e, &TVokValEdit::changed, this, [this] { SpeedFromLengths(); });
    lengthGrid->addWidget(edOldLength, 0, 0);
    lengthGrid->addWidget(edNewLength, 1, 0);
    lengthGrid->addWidget(ToolActionButton(lengthGroup, aChangeLength), 2, 0);
    fpsBox->addWidget(lengthGroup);
    auto *rateGroup = ToolGroup(fps, "grpFPS", "FPS");
    auto *rateGrid = new QGridLayout(rateGroup);
    const QStringList rates{QStringLiteral("12.0"),  QStringLiteral("15.0"), QStringLiteral("23.976"),
                            QStringLiteral("24.0"),  QStringLiteral("25.0"), QStringLiteral("29.97"),
                            QStringLiteral("30.0")};
    // The lower limit lies above 0 because SpeedFromFPS divides by the old rate. The pick list
    // only offers common rates; the range allows others between 0.001 and 200.
    cmbOldFPS = floatEdit(rateGroup, "cmbOldFPS", 0.001L, 200.0L, 25.0L, 3);
    cmbNewFPS = floatEdit(rateGroup, "cmbNewFPS", 0.001L, 200.0L, 25.0L, 3);
    // Picking a rate, clicking into the edit and leaving it all recalculate the speed. Merely
    // clicking a rate therefore replaces a speed typed by hand.
    for (TVokValEdit *e : {cmbOldFPS, cmbNewFPS}) {
        e->SetPickList(rates);
        e->SetPickShow(true);
        connect(e, &TVokValEdit::pickSelected, this, [this] { SpeedFromFPS(); });
        connect(e, &TVokValEdit::clicked, this, [this] { SpeedFromFPS(); });
        connect(e, &TVokValEdit::exited, this, [this] { SpeedFromFPS(); });
    }
    rateGrid->addWidget(cmbOldFPS, 0, 0);
    rateGrid->addWidget(cmbNewFPS, 1, 0);
    rateGrid->addWidget(ToolActionButton(rateGroup, aChangeFPS), 2, 0);
    fpsBox->addWidget(rateGroup);
    fpsBox->addStretch(1);

    // "Transitions".
    QWidget *tr = FunctionsTabSheet(QStringLiteral("tabsheetTransitions"), QStringLiteral("Transitions"));
    auto *trBox = new QHBoxLayout(tr);
    auto *trTimes = ToolGroup(tr, "grpTrTiming", "Timing");
    auto *trGrid = new QGridLayout(trTimes);
    edTrStart = timeEdit(trTimes, "edTrStart", false);
    // The start is shown for information only: it belongs to the current subtitle and is the fixed
    // point from which the step and end handlers calculate.
    edTrStart->SetReadOnly(true);
    edTrStart->SetEnabled(false);
    edTrEnd = timeEdit(trTimes, "edTrEnd", false);
    edTrTimePerStep = timeEdit(trTimes, "edTrTimePerStep", false);
    // Built by hand instead of with timeEdit, as this is a plain count: it stays an integer in
    // both time modes and has no unit to switch.
    edTrSteps = new TVokValEdit(trTimes);
    edTrSteps->setObjectName(QStringLiteral("edTrSteps"));
    edTrSteps->SetValType(etInt64);
    edTrSteps->SetValMinValue(0);
    edTrSteps->SetValMaxValue(Extended(MaxTransitionSteps));
    edTrSteps->SetButtonShow(false);
    edTrSteps->SetUnitShow(false);
    edTrSteps->SetInt64Value(10);
    edTrSteps->setMinimumHeight(23);
    // Steps and time per step determine the end, and the end in turn determines the time per step.
    // The two tags tested in the handlers keep these connections from triggering each other in a
    // circle.
    connect(edTrSteps, &TVokValEdit::changed, this, [this] { edTrStepsChange(); });
    connect(edTrTimePerStep, &TVokValEdit::changed, this, [this] { edTrStepsChange(); });
    connect(edTrEnd, &TVokValEdit::changed, this, [this] { edTrEndChange(); });
    trGrid->addWidget(ToolCaption(trTimes, "captTrStart", "Start"), 0, 0);
    trGrid->addWidget(edTrStart, 0, 1);
    trGrid->addWidget(ToolCaption(trTimes, "captTrEnd", "End"), 1, 0);
    trGrid->addWidget(edTrEnd, 1, 1);
    trGrid->addWidget(ToolCaption(trTimes, "captTrTimePerStep", "Time per step"), 2, 0);
    trGrid->addWidget(edTrTimePerStep, 2, 1);
    trGrid->addWidget(ToolCaption(trTimes, "captTrSteps", "Steps"), 3, 0);
    trGrid->addWidget(edTrSteps, 3, 1);
    trBox->addWidget(trTimes);
    auto *trKind = ToolGroup(tr, "grpTrKind", "Transition");
    auto *kindGrid = new QGridLayout(trKind);
    cbTrMarquee = ToolCheckBox(trKind, "cbTrMarquee", "Rolling text", false);
    // In and Out get a container of their own. Placed directly in the group box together with the
    // other pair, all four radio buttons would exclude each other and only one of them could be
    // checked.
    auto *inOut = new QWidget(trKind);
    auto *inOutBox = new QHBoxLayout(inOut);
    inOutBox->setContentsMargins(0, 0, 0, 0);
    // Only rbTrIn is read when the transition is made; rbTrOut is there so that it can be
    // unchecked. The same goes for rbSingleLine and rbWholeSub.
    rbTrIn = radio(inOut, "rbTrIn", "In", true);
    rbTrOut = radio(inOut, "rbTrOut", "Out", false);
    inOutBox->addWidget(rbTrIn);
    inOutBox->addWidget(rbTrOut);
    cbTrStyle = ToolCheckBox(trKind, "cbTrStyle", "Style", false);
    auto *scope = new QWidget(trKind);
    auto *scopeBox = new QHBoxLayout(scope);
    scopeBox->setContentsMargins(0, 0, 0, 0);
    rbWholeSub = radio(scope, "rbWholeSub", "Entire subtitle", true);
    rbSingleLine = radio(scope, "rbSingleLine", "Selected line", false);
    scopeBox->addWidget(rbWholeSub);
    scopeBox->addWidget(rbSingleLine);
    // The list has no entries at this point. While its text is empty, aMakeTransitionsExecute
    // refuses a style transition but still allows rolling text.
    cmbTargetStyle = new QComboBox(trKind);
    cmbTargetStyle->setObjectName(QStringLiteral("cmbTargetStyle"));
    kindGrid->addWidget(cbTrMarquee, 0, 0);
    kindGrid->addWidget(inOut, 0, 1);
    kindGrid->addWidget(cbTrStyle, 1, 0);
    kindGrid->addWidget(scope, 1, 1);
    kindGrid->addWidget(cmbTargetStyle, 2, 0, 1, 2);
    kindGrid->addWidget(ToolActionButton(trKind, aMakeTransitions), 3, 0, 1, 2);
    trBox->addWidget(trKind);
    trBox->addStretch(1);

    // "Resynchronization" stands between the transitions and the end timestamps.
    createResyncTools();

    // "End timestamp corrections".
    QWidget *ts = FunctionsTabSheet(QStringLiteral("tabsheetTimestamps"), QStringLiteral("End timestamp corrections"));
    auto *tsBox = new QHBoxLayout(ts);
    auto *tsValues = ToolGroup(ts, "grpTSDurations", "Durations");
    auto *tsGrid = new QGridLayout(tsValues);
    edTSBase = buttonTimeEdit(tsValues, "edTSBase", 25);
    connect(edTSBase, &TVokButtonEdit::buttonClicked, this, [this](int) { SwitchButtonValEditUnit(edTSBase); });
    // Not made with buttonTimeEdit, because that one takes whole frames and the time per character
    // needs fractions of a frame.
    edTSPerChar = new TVokButtonValEdit(tsValues);
    edTSPerChar->setObjectName(QStringLiteral("edTSPerChar"));
    edTSPerChar->SetBtnCount(1);
    edTSPerChar->SetValMinValue(0);
    edTSPerChar->SetValMaxValue(1e6L);
    edTSPerChar->setMinimumHeight(23);
    // The default is entered in frames in both time modes, unlike the neighbouring edits, which
    // start in the unit of the mode.
    SetButtonValEditFloatFrames(edTSPerChar, true, 1.25L);
    connect(edTSPerChar, &TVokButtonEdit::buttonClicked, this, [this](int) { SwitchButtonValEditFloatUnit(edTSPerChar); });
    edTSMin = buttonTimeEdit(tsValues, "edTSMin", 15);
    edTSMax = buttonTimeEdit(tsValues, "edTSMax", 150);
    // A click on either button switches both edits. They start in the same unit and so keep
    // showing the same one, which lets the user compare minimum and maximum directly.
    for (TVokButtonValEdit *e : {edTSMin, edTSMax})
        connect(e, &TVokButtonEdit::buttonClicked, this, [this](int) {
            SwitchButtonValEditUnit(edTSMin);
            SwitchButtonValEditUnit(edTSMax);
        });
    cbTSMin = ToolCheckBox(tsValues, "cbTSMin", "Minimum", true);
    cbTSMax = ToolCheckBox(tsValues, "cbTSMax", "Maximum", true);
    tsGrid->addWidget(ToolCaption(tsValues, "captTSBase", "Base"), 0, 0);
    tsGrid->addWidget(edTSBase, 0, 1);
    tsGrid->addWidget(ToolCaption(tsValues, "captTSPerChar", "Per char."), 1, 0);
    tsGrid->addWidget(edTSPerChar, 1, 1);
    tsGrid->addWidget(cbTSMin, 2, 0);
    tsGrid->addWidget(edTSMin, 2, 1);
    tsGrid->addWidget(cbTSMax, 3, 0);
    tsGrid->addWidget(edTSMax, 3, 1);
    tsBox->addWidget(tsValues);
    auto *tsHow = ToolGroup(ts, "grpTSHow", "End timestamp");
    auto *howBox = new QVBoxLayout(tsHow);
    rbTSStart = radio(tsHow, "rbTSStart", "Get from next subtitle's start", true);
    rbTSCalc = radio(tsHow, "rbTSCalc", "Calculate from length", false);
    cbTSMarkResults = ToolCheckBox(tsHow, "cbTSMarkResults", "Mark processed subs", true);
    cbTSOnlyShort = ToolCheckBox(tsHow, "cbTSOnlyShort", "Fix only short times", false);
    cbTSRecalcAll = ToolCheckBox(tsHow, "cbTSRecalcAll", "Recalculate all subtitles", false);
    cbTSFixOverlapping = ToolCheckBox(tsHow, "cbTSFixOverlapping", "Fix overlapping subtitles", false);
    for (QWidget *w : std::initializer_list<QWidget *>{rbTSStart, rbTSCalc, cbTSMarkResults, cbTSOnlyShort, cbTSRecalcAll,
                                                       cbTSFixOverlapping})
        howBox->addWidget(w);
    howBox->addWidget(ToolActionButton(tsHow, aTimestampCalculate));
    tsBox->addWidget(tsHow);
    tsBox->addStretch(1);

    // Showing the Transitions tab reloads the line editor, so that start and end show the current subtitle.
    connect(PageControlFunctions, &QTabWidget::currentChanged, this, [this, tr](int) {
        // The test is for an ancestor and not for equality, as the widget that the tab control
        // holds is a container around the sheet. An empty list is skipped because there is no
        // subtitle to show.
        if (PageControlFunctions->currentWidget()->isAncestorOf(tr) && MainSubtitles && MainSubtitles->Count() > 0)
            FillEditor(CurrentSubtitleIndex);
    });
}

// ---------------------------------------------------------------------------------------------------
// Move / Scale

void TfrmEditor::AdjustTiming(bool ByOffset, bool ByFactor, bool OnlySelected)
{
    // The common path of all commands on this tab: ByOffset takes the distance from edMoveBy,
    // ByFactor the speed from edSpeedChange, and whatever is not requested stays neutral (offset
    // 0, factor 1).
    if (MainSubtitles->Count() == 0)
        return;
    // UpdateSubtitles needs the index that the next statement clears, so these two must not change
    // places.
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    // Speed and factor are reciprocal: 200 % gives p = 2 and a factor of 0.5, so times are halved;
    // 50 % gives a factor of 2. A speed of 0 keeps the factor at 1.0, which avoids dividing by
    // zero and leaves the timing unscaled.
    double factor = 1.0;
    const double p = double(edSpeedChange->GetFloatValue()) / 100.0;
    if (ByFactor && p > 0)
        factor = 1.0 / p;
    // The list stays empty unless only the selection is wanted. OnlySelected is passed along with
    // it so that the model can tell "nothing selected" from "all subtitles".
    TIntArray indexes;
    if (OnlySelected)
        for (int i : SubtitleTree->GetSelectedIndexes())
            indexes.append(i);
    // With "Only selected" and nothing selected nothing moves (an empty list would mean all).
    if (frameMode())
        MainSubtitles->MoveScaleFrames(indexes, 0, factor, ByOffset ? editFrames(edMoveBy) : 0, OnlySelected);
    else
        MainSubtitles->MoveScaleTime(indexes, 0, factor, ByOffset ? editTime(edMoveBy) : 0.0, OnlySelected);
    RefreshSubtitleViews();
}

// Moves without scaling: whatever edSpeedChange holds has no influence here.
void TfrmEditor::aMoveSubtitlesExecute() { AdjustTiming(true, false, cbOnlySelectedMove->isChecked()); }
// Uses the speed exactly as it stands in the edit, whether typed by hand or left there by the
// length or FPS calculation.
void TfrmEditor::aScaleSubtitlesExecute() { AdjustTiming(false, true, cbOnlySelectedSpeed->isChecked()); }

// Recalculates the speed first, since edSpeedChange may have been changed by hand or by the FPS
// edits since the lengths were entered. It has no selection box and always works on the whole
// list.
void TfrmEditor::aChangeLengthExecute()
{
    SpeedFromLengths();
    AdjustTiming(false, true, false);
}

// As with the length, the speed is derived again from the two rates right before use, and the
// whole list is scaled.
void TfrmEditor::aChangeFPSExecute()
{
    SpeedFromFPS();
    AdjustTiming(false, true, false);
}

// The speed is old length / new length: from 5000 to 4000 frames gives 125 %, which AdjustTiming
// turns into the factor 0.8, and 5000 * 0.8 is 4000 again.
void TfrmEditor::SpeedFromLengths()
{
    // Stays at 100 % when a length is missing or 0, so that running the command then leaves the
    // timing unscaled.
    double speed = 100.0;
    if (frameMode()) {
        // Frame counts are integers, so they are converted before the division; 4000 / 5000 would
        // otherwise come out as 0.
        const Int64 o = editFrames(edOldLength), n = editFrames(edNewLength);
        if (o > 0 && n > 0)
            speed = double(o) / double(n) * 100.0;
    } else {
        const double o = editTime(edOldLength), n = editTime(edNewLength);
        if (o > 0 && n > 0)
            speed = o / n * 100.0;
    }
    edSpeedChange->SetFloatValue(speed);
}

void TfrmEditor::SpeedFromFPS()
{
    // The quotient is new / old, the reverse of the one for lengths, because a higher rate plays
    // faster: from 25 to 23.976 gives 95.904 % and thus a factor of about 1.0427. The 0 for
    // unusable rates means "no scaling" to AdjustTiming.
    const double o = double(cmbOldFPS->GetFloatValue()), n = double(cmbNewFPS->GetFloatValue());
    edSpeedChange->SetFloatValue(o > 0 && n > 0 ? n / o * 100.0 : 0.0);
}

// Only fills edMoveBy; the user still has to run the move. Kind is 0 for the distance to the
// playback position, 1 for the subtitle's start, and its end for every other value.
void TfrmEditor::aMoveAutoExecute(int Kind)
{
    const PVirtualNode node = SubtitleTree->FocusedNode();
    // The row of the focused node serves as the index into the list, so it is checked against the
    // list's count before it is used.
    if (!node.isValid() || node.row() >= MainSubtitles->Count()) {
        ShowMessageBox(S_MSG_NoSubSelected, MK_Error, MB_OK);
        return;
    }
    const TSubtitle *s = MainSubtitles->Items(node.row());
    Int64 playFrame;
    double playTime;
    playPosition(playFrame, playTime);
    switch (Kind) {
    case 0:
        // At playback frame 500 a subtitle starting at 450 gives 50, and moving by 50 makes it
        // start at the playback position. A subtitle that starts later gives a negative distance.
        setEditValue(edMoveBy, playFrame - s->GetFrame(stStart), playTime - double(s->GetTime(stStart)));
        break;
    case 1:
        // Together with the edit's +/- button this can shift the subtitle back to 0: a start of
        // 450 negated to -450.
        setEditValue(edMoveBy, s->GetFrame(stStart), double(s->GetTime(stStart)));
        break;
    default:
        setEditValue(edMoveBy, s->GetFrame(stEnd), double(s->GetTime(stEnd)));
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Merge / Split

void TfrmEditor::aMergeSubtitlesExecute()
{
    // The pending state of the current subtitle is handled first, while its index is still valid;
    // the merge works on the list after that.
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    if (SecondSubtitles->Count() == 0) {
        ShowMessageBox(S_MSG_NoSecondSubtitles, MK_Error, MB_OK);
        return;
    }
    bool ok;
    // The second list is appended behind the first one's length, which must therefore be above 0.
    // The offset is added to that and may be 0 or negative.
    if (frameMode()) {
        const Int64 length = editFrames(edFirstSubLenght);
        ok = length > 0;
        if (ok)
            MainSubtitles->AppendWithFrameOffset(SecondSubtitles, length, editFrames(edOffset));
    } else {
        const double length = editTime(edFirstSubLenght);
        ok = length > 0;
        if (ok)
            MainSubtitles->AppendWithTimeOffset(SecondSubtitles, length, editTime(edOffset));
    }
    if (!ok)
        ShowMessageBox(S_MSG_FirstSubLenError, MK_Error, MB_OK);
    RefreshSubtitleViews();
}

// With the offset at 0 the second subtitles count from the end of the first film. This presumes
// that the film loaded at the moment is the one belonging to the first subtitles.
void TfrmEditor::aCalcMergePresetFirstLengthExecute()
{
    filmLength(edFirstSubLenght);
    setEditValue(edOffset, 0, 0.0);
}

// Takes the playback position as the first length and cancels the lead-in of the second list. At
// frame 3000, with a second list starting at 100, the offset is -100 and that subtitle lands on
// 3000 + 100 - 100 = 3000.
void TfrmEditor::aCalcMergePresetSecondExecute()
{
    Int64 playFrame;
    double playTime;
    playPosition(playFrame, playTime);
    setEditValue(edFirstSubLenght, playFrame, playTime);
    if (SecondSubtitles->Count() > 0)
        setEditValue(edOffset, -SecondSubtitles->Items(0)->GetFrame(stStart),
                     -double(SecondSubtitles->Items(0)->GetTime(stStart)));
    else
        setEditValue(edOffset, 0, 0.0);
}

void TfrmEditor::aSplitSubtitlesExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    if (MainSubtitles->Count() == 0) {
        ShowMessageBox(S_MSG_NoSubtitles, MK_Error, MB_OK);
        return;
    }
    // The split overwrites the second list, so unsaved changes in it are asked about before
    // anything is replaced.
    if (SecondSubtitles->Modified()) {
        const int answer = ShowMessageBoxFmt(S_MSG_SubtitlesNotSaved, {S_SUB_Second}, MK_Confirmation, MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            // If the action is not there or the save is cancelled, the list stays modified and the
            // test below ends the split.
            if (frmMain && frmMain->aSave2Sub)
                frmMain->aSave2Sub->trigger();
            // The second list is replaced below: only a save that went through lets the split go on.
            if (SecondSubtitles->Modified())
                return;
        } else if (answer != IDNO) {
            // Every answer other than Yes and No counts as Cancel, so the second list is replaced
            // only after an explicit No or a completed save.
            return;
        }
    }
    // The split point must lie before the latest start, so that at least one subtitle begins after
    // it. With the latest start at frame 9000, 8999 is accepted and 9000 is refused.
    const TMaxStart max = MainSubtitles->GetMaxStart();
    if (frameMode()) {
        const Int64 point = editFrames(edSplit);
        if (point >= max.Frame) {
            ShowMessageBox(S_MSG_BadSplitTime, MK_Error, MB_OK);
            return;
        }
        MainSubtitles->SplitAtFrame(SecondSubtitles, point);
    } else {
        const double point = editTime(edSplit);
        if (Extended(point) >= max.Time) {
            ShowMessageBox(S_MSG_BadSplitTime, MK_Error, MB_OK);
            return;
        }
        MainSubtitles->SplitAtTime(SecondSubtitles, point);
    }
    // The second list took the main list's file name with the copy: it gets a name of its own (one
    // that names no file yet), so that a quick save can never write it over the main list's file.
    SecondSubtitles->FileName = splitPartName(MainSubtitles->FileName);
    // The new second part is not on disk yet. Marked as modified, it makes the next split ask
    // before replacing it.
    SecondSubtitles->SetModified(true);
    RefreshSubtitleViews();
}

// ---------------------------------------------------------------------------------------------------
// Transitions

void TfrmEditor::edTrStepsChange()
{
    // The tag is set while edTrEndChange writes the time per step; the change signal this causes
    // must not recalculate the end the user has just entered.
    if (edTrStepsTag != 0)
        return;
    // Calculated in seconds in both time modes; the conversion is left to the functions that read
    // and set the edits.
    const double start = editTime(edTrStart);
    const Int64 steps = edTrSteps->GetInt64Value();
    const double perStep = editTime(edTrTimePerStep);
    // A start of 10 s with 10 steps of 0.2 s gives an end of 12 s. If steps or time per step are
    // 0, the end is placed one second after the start.
    const double end = steps > 0 && perStep > 0 ? start + double(steps) * perStep : start + 1.0;
    // Marks the write to edTrEnd as the program's own, so that edTrEndChange returns at once
    // instead of deriving the time per step again.
    ++edTrEndTag;
    SetValEditTime(edTrEnd, false, end);
    --edTrEndTag;
}

void TfrmEditor::edTrEndChange()
{
    // Set while edTrStepsChange writes the end, in which case the time per step is already the
    // source of that value.
    if (edTrEndTag != 0)
        return;
    const double start = editTime(edTrStart);
    const double end = editTime(edTrEnd);
    const Int64 steps = edTrSteps->GetInt64Value();
    // The step count stays fixed and the duration is spread over it: 10 s to 15 s in 10 steps
    // gives 0.5 s each. With no steps, or an end not after the start, 0.1 s is entered.
    const double perStep = steps > 0 && end > start ? (end - start) / double(steps) : 0.1;
    ++edTrStepsTag;
    SetValEditTime(edTrTimePerStep, false, perStep);
    --edTrStepsTag;
}

void TfrmEditor::aMakeTransitionsExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    // Fetched after UpdateSubtitles, so that the line checks below see the subtitle as that call
    // leaves it.
    TSubtitle *sub = CurrentSubtitle();
    if (MainSubtitles->Count() == 0 || !sub)
        return;
    if (sub->GetLineCount() == 0) {
        ShowMessageBox(S_MSG_SubtitleEmpty, MK_Error, MB_OK);
        return;
    }
    // The line comes from the caret in the text field, counted from 0. It has to exist in the
    // subtitle even when the whole subtitle is chosen, because it is passed on in both cases.
    const int line = memoText->CaretLine();
    if (line < 0 || line >= sub->GetLineCount()) {
        ShowMessageBox(S_MSG_TrBadLine, MK_Error, MB_OK);
        return;
    }
    if (!cbTrMarquee->isChecked() && !cbTrStyle->isChecked()) {
        ShowMessageBox(S_MSG_NoTransitionSelected, MK_Error, MB_OK);
        return;
    }
    // Brings the end in line with steps and time per step before the checks. The end serves these
    // checks only: MakeTransition gets the step count and the time per step.
    edTrStepsChange();
    const Int64 steps = edTrSteps->GetInt64Value();
    double start, end, perStep;
    if (frameMode()) {
        start = double(editFrames(edTrStart));
        end = double(editFrames(edTrEnd));
        perStep = double(editFrames(edTrTimePerStep));
    } else {
        start = editTime(edTrStart);
        end = editTime(edTrEnd);
        perStep = editTime(edTrTimePerStep);
    }
    if (end <= 0 || perStep <= 0 || steps <= 0) {
        ShowMessageBoxFmt(S_MSG_TransitionTimingError, {S_MSG_TrErrorZero}, MK_Error, MB_OK);
        return;
    }
    if (end <= start) {
        ShowMessageBoxFmt(S_MSG_TransitionTimingError, {S_MSG_TrErrorEndBigger}, MK_Error, MB_OK);
        return;
    }
    const QString target = cmbTargetStyle->currentText();
    if (target.isEmpty() && cbTrStyle->isChecked()) {
        ShowMessageBox(S_MSG_TrBadStyle, MK_Error, MB_OK);
        return;
    }
    // The index is kept in a local variable, since the member is cleared before the list changes
    // but the call still needs the subtitle's position.
    const int index = CurrentSubtitleIndex;
    CurrentSubtitleIndex = -1;
    // The step count is capped before it is narrowed to int, so the conversion cannot overflow.
    // The 0 or 1 after it tells the model whether perStep is in frames or in seconds.
    MainSubtitles->MakeTransition(index, line, perStep, int(qMin(steps, MaxTransitionSteps)), frameMode() ? 0 : 1,
                                  cbTrMarquee->isChecked(), rbTrIn->isChecked(), cbTrStyle->isChecked(),
                                  rbSingleLine->isChecked(), target);
    RefreshSubtitleViews();
}

// ---------------------------------------------------------------------------------------------------
// End timestamps

void TfrmEditor::aTimestampCalculateExecute()
{
    if (MainSubtitles->Count() == 0)
        return;
    // Both limits are read in seconds, so the comparison holds whatever unit the edits show. Equal
    // values are allowed.
    if (GetButtonValEditTime(edTSMax) < GetButtonValEditTime(edTSMin)) {
        ShowMessageBox(S_MSG_MinGreaterMax, MK_Error, MB_OK);
        return;
    }
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    // Qt stacks override cursors, so this needs exactly one matching restore. The checks that can
    // end the method early therefore stand before this line.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TTimestampCalcParams p;
    // 1 calculates the end from the text length, 0 takes it from the start of the next subtitle.
    p.Method = rbTSCalc->isChecked() ? 1 : 0;
    p.RecalcAll = cbTSRecalcAll->isChecked();
    p.FixOverlapping = cbTSFixOverlapping->isChecked();
    p.OnlyShort = cbTSOnlyShort->isChecked();
    p.UseMin = cbTSMin->isChecked();
    p.UseMax = cbTSMax->isChecked();
    // All durations are handed over in frames, even in time mode; unlike moving or splitting, this
    // operation has no separate time form here. The value per character keeps its fraction.
    p.BaseDuration = GetButtonValEditFrames(edTSBase);
    p.PerChar = GetButtonValEditFloatFrames(edTSPerChar);
    p.MinDuration = GetButtonValEditFrames(edTSMin);
    p.MaxDuration = GetButtonValEditFrames(edTSMax);
    p.MarkResults = cbTSMarkResults->isChecked();
    MainSubtitles->CalculateTimestamps(p);
    QApplication::restoreOverrideCursor();
    RefreshSubtitleViews();
}
