// The main window's time mode and position display: switching the program between frames and time
// with every registered time control converted in place, and the position label with its six
// templates. A piece of TfrmMain (MainUnit.h).
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <tuple>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "TranslatorFormUnit.h"
#include "TypInfo.h"
#include "VTEditors.h"
#include "VirtualEditTree.h"
#include "VokButtonEdit.h"
#include "VokButtonValEdit.h"
#include "VokOSDMenu.h"
#include "VokValEdit.h"
#include "ProgramTexts.h"

namespace {

bool graphActive()
{
    return frmPlayer && frmPlayer->GraphActive();
}

// The translator's edit-mode buttons: frames (Mode 0) or times.
void setTranslatorEditMode(std::uint8_t Mode)
{
    if (!frmTranslator)
        return;
    frmTranslator->btnTimeEditMode->setChecked(Mode == 1);
    frmTranslator->btnFrameEditMode->setChecked(Mode == 0);
}

void setModeButtons(TfrmMain *Main, std::uint8_t Mode)
{
    for (auto [button, checked] : {std::pair{Main->btnModeFrame, Mode == 0}, std::pair{Main->btnModeTime, Mode == 1}}) {
        if (!button)
            continue;
        if (QAction *a = button->defaultAction())
            a->setChecked(checked);
        else
            button->setChecked(checked);
    }
}

// The editor's seek actions' captions by mode.
void setSeekCaptions(std::uint8_t Mode)
{
    if (!frmEditor)
        return;
    TfrmEditor &e = *frmEditor;
    const std::tuple<QAction *, QAction *, const char *, const char *> captions[] = {
        {e.aSeekB125, e.aSeekF125, "125", "5"},
        {e.aSeekB25, e.aSeekF25, "25", "1"},
        {e.aSeekB5, e.aSeekF5, "5", ".2"},
        {e.aSeekB1, e.aSeekF1, "1", ".04"}};
    for (const auto &[back, forward, frames, time] : captions) {
        const QString text = QString::fromLatin1(Mode == 0 ? frames : time);
        back->setText(text);
        forward->setText(text);
    }
}

// The new-start column (4) of the resynchronisation grid edits whole frames or times.
void setResyncColumn(std::uint8_t Mode)
{
    TVirtualEditTree *tree = frmEditor ? frmEditor->ResyncTree : nullptr;
    if (!tree || tree->Header()->ColumnCount() <= 4)
        return;
    if (TCustomEditLink *link = tree->Header()->Column(4)->EditLink()) {
        // The button value edit's link: its value kind and the caption of its first button.
        SetPropValue(link, "ValType", int(Mode == 0 ? etInt64 : etHMS));
        SetPropValue(link, "BtnTxt1", Mode == 0 ? UNIT_Frame : UNIT_Time);
    }
}

// The player's on-screen display, which holds the current positions.
const TVokOSD *playerOSD()
{
    return frmPlayer ? frmPlayer->OSD : nullptr;
}

// The words a described template is made of, in the order the display takes them.
QStringList timeTemplateWords()
{
    return {S_TimeType_Elapsed_Short, S_TimeType_Remaining_Short, S_TimeType_Clock_Short, S_TimeType_EstEnd_Short,
            S_TimeType_NextSub_Short,  S_TimeType_Total_Short,     UNIT_Time,              UNIT_GlobalSec,
            UNIT_MSec,                 UNIT_Frame,                 S_TimeCat_PLS_Short,    S_TimeCat_Short};
}

// The width Text needs on two lines broken at one of its spaces, the one that leaves the wider line
// narrowest (with the default templates the " / " between the position and the length); a text
// without a space needs its width on one line.
int twoLineWidth(const QFontMetrics &Metrics, const QString &Text)
{
    int width = Metrics.horizontalAdvance(Text);
    for (qsizetype space = Text.indexOf(QLatin1Char(' ')); space >= 0; space = Text.indexOf(QLatin1Char(' '), space + 1))
        width = std::min(width, std::max(Metrics.horizontalAdvance(Text.left(space)), Metrics.horizontalAdvance(Text.mid(space + 1))));
    return width;
}

} // namespace

void TfrmMain::ChangeMainMode(std::uint8_t Mode)
{
    // 1. The loaded film decides which units exist.
    if (graphActive() && (Mode > 7 || (MediaInfo.TimeUnits & (1u << Mode)) == 0)) {
        ShowMessageBox(S_MSG_ModeNotSupported, MK_Error, MB_OK);
        // The buttons show the mode that stays.
        setModeButtons(this, ProgramTimeMode);
        return;
    }
    // 2. An edit in progress in the resynchronisation grid ends.
    if (frmEditor)
        frmEditor->ResyncTree->EndEditNode();
    if (Mode == 0) {
        setResyncColumn(0);
        setModeButtons(this, 0);
        for (int i = 0; i < TimeEditCount; ++i)
            if (auto *e = qobject_cast<TVokValEdit *>(TimeEditList[size_t(i)]))
                SetValEditFrames(e, true, GetValEditFrames(e));
        for (int i = 0; i < TimeButtonEditCount; ++i)
            if (auto *e = qobject_cast<TVokButtonValEdit *>(TimeButtonEditList[size_t(i)]))
                SetButtonValEditFrames(e, true, GetButtonValEditFrames(e));
        for (int i = 0; i < FloatFrameEditCount; ++i)
            if (auto *e = qobject_cast<TVokButtonValEdit *>(FloatFrameEditList[size_t(i)]))
                SetButtonValEditFloatFrames(e, true, GetButtonValEditFloatFrames(e));
        setSeekCaptions(0);
        setTranslatorEditMode(0);
        ProgramTimeMode = 0;
        if (graphActive())
            SetProperTimeMode();
    } else if (Mode == 1) {
        setResyncColumn(1);
        setModeButtons(this, 1);
        for (int i = 0; i < TimeEditCount; ++i)
            if (auto *e = qobject_cast<TVokValEdit *>(TimeEditList[size_t(i)]))
                SetValEditTime(e, true, GetValEditTime(e));
        for (int i = 0; i < TimeButtonEditCount; ++i)
            if (auto *e = qobject_cast<TVokButtonValEdit *>(TimeButtonEditList[size_t(i)]))
                SetButtonValEditTime(e, true, GetButtonValEditTime(e));
        for (int i = 0; i < FloatFrameEditCount; ++i)
            if (auto *e = qobject_cast<TVokButtonValEdit *>(FloatFrameEditList[size_t(i)]))
                SetButtonValEditTime(e, true, GetButtonValEditTime(e));
        setSeekCaptions(1);
        setTranslatorEditMode(1);
        ProgramTimeMode = 1;
        if (graphActive()) {
            if (frmPlayer->Playing())
                PauseVideo();
            SetProperTimeMode();
        }
    }
    // 6. Every view shows the new unit.
    RefreshSubtitleViews();
    if (frmEditor)
        frmEditor->RefreshResyncTree();
}

void TfrmMain::createTimeMenu()
{
    auto *menu = new QMenu(lblPosition);
    menu->setObjectName(QStringLiteral("menuTimeDisplay"));
    menuTimeDisplay = menu;
    for (int i = 0; i < 6; ++i) {
        auto *item = new QAction(menu);
        item->setObjectName(QStringLiteral("mitm%1").arg(i));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { SetTimeDisplayMode(i); });
        menu->addAction(item);
        mitm[size_t(i)] = item;
    }
    lblPosition->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lblPosition, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &Pos) { menu->popup(lblPosition->mapToGlobal(Pos)); });
    UpdateTimeMenu();
}

void TfrmMain::SetTimeDisplayMode(int Mode)
{
    if (Mode > 5)
        Mode = 0;
    TimeDisplayMode = std::clamp(Mode, 0, 5);
    UpdateTimeMenu();
    DisplayPositions();
}

void TfrmMain::UpdateTimeMenu()
{
    // Each item shows what its template displays, as short captions.
    const QStringList words = timeTemplateWords();
    for (int i = 0; i < 6; ++i) {
        QAction *item = mitm[size_t(i)];
        if (!item)
            continue;
        item->setText(FormatTimeTemplate(TimeTemplates[size_t(i)], true, words, TOSDTimeValues(), QDateTime()));
        item->setChecked(i == TimeDisplayMode);
    }
}

void TfrmMain::DisplayPositions()
{
    // The selected template with the player's current values (all zero without a player display).
    if (!lblPosition)
        return;
    const QString &tmpl = TimeTemplates[size_t(std::clamp(TimeDisplayMode, 0, 5))];
    const TVokOSD *osd = playerOSD();
    const QString text = osd ? osd->TimeTemplateText(tmpl)
                             : FormatTimeTemplate(tmpl, false, {}, TOSDTimeValues(), QDateTime::currentDateTime());
    lblPosition->setText(text);
    // The label keeps the widest text it has shown, so that the toolbar does not clip it nor move the
    // path panel at every tick of a running film.
    const QFontMetrics metrics = lblPosition->fontMetrics();
    const int around = 2 * lblPosition->margin() + 8;
    FPositionWidth = std::max(FPositionWidth, metrics.horizontalAdvance(text) + around);
    FPositionWidth2 = std::max(FPositionWidth2, twoLineWidth(metrics, text) + around);
    fitPositionLabel();
}

void TfrmMain::fitPositionLabel()
{
    // Two lines are broken where the label's width ends (at a space: twoLineWidth).
    if (lblPosition->wordWrap() != FPositionWrapped)
        lblPosition->setWordWrap(FPositionWrapped);
    if (FPositionWrapped) {
        lblPosition->setFixedWidth(FPositionWidth2);
    } else {
        lblPosition->setMaximumWidth(QWIDGETSIZE_MAX);
        lblPosition->setMinimumWidth(FPositionWidth);
    }
}
