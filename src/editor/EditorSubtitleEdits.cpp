// The editor's edits of the current subtitle: the start and end edits (mirrored in the player's edit
// panel) with their buttons, and the property edits (style, line style, position, margins, effect,
// character name, layer, subtitle type) that write into the subtitle as they change. A share of
// TfrmEditor (EditorFormUnit.h).
#include "EditorFormUnit.h"



#include "EditorViews.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"
#include "ProgramTexts.h"

namespace {

// The Tag of a control of another window (a dynamic property until the window has its own field).
void setTag(QObject *Control, int Value)
{
    if (Control)
        Control->setProperty("Tag", Value);
}

bool isStartEdit(QObject *Sender)
{
    return Sender && Sender->objectName() == QLatin1String("edSub1Start");
}

// A plain text without commas (effect and character name are comma-separated fields in the formats).
QString withoutCommas(const QString &Text)
{
    QString s = Text;
    s.remove(QLatin1Char(','));
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Start and end edits

namespace {

// The other edit of the pair: the player's for the editor's own, the editor's for the player's.
TVokButtonValEdit *mirrorOf(TVokButtonValEdit *Edit, TVokButtonValEdit *Own, TVokButtonValEdit *Player)
{
    TVokButtonValEdit *mirror = Edit == Own ? Player : Own;
    return mirror == Edit ? nullptr : mirror;
}

void writeMirror(TVokButtonValEdit *Mirror, Int64 Frame, Extended Time)
{
    if (!Mirror)
        return;
    if (Mirror->ValType() == etInt64)
        SetButtonValEditFrames(Mirror, false, Frame);
    else
        SetButtonValEditTime(Mirror, false, double(Time));
}

// A start or end edit (Kind stStart or stEnd) of the pair Own (the editor's) and Player (the player's)
// changed: the current subtitle takes its value in the edit's unit, and the other edit of the pair shows
// the result (its Tag is 1 while it is written).
void timingEditChanged(TVokButtonValEdit *Edit, int Kind, TVokButtonValEdit *Own, TVokButtonValEdit *Player)
{
    TVokButtonValEdit *mirror = mirrorOf(Edit, Own, Player);
    setTag(mirror, 1);
    if (TSubtitle *sub = CurrentSubtitle()) {
        if (Edit->ValType() == etInt64)
            sub->SetFrame(Kind, Edit->GetInt64Value());
        else
            sub->SetTime(Kind, Edit->GetFloatValue());
        if (Kind == stStart)
            writeMirror(mirror, sub->StartFrame(), sub->StartTime());
        else
            writeMirror(mirror, sub->EndFrame(), sub->EndTime());
    }
    setTag(mirror, 0);
}

} // namespace

void TfrmEditor::edSub1StartChange(QObject *Sender)
{
    if (auto *edit = qobject_cast<TVokButtonValEdit *>(Sender)) {
        timingEditChanged(edit, stStart, edSub1Start, frmPlayer ? frmPlayer->edSub1Start : nullptr);
        SubtitleTree->Invalidate();
    }
}

void TfrmEditor::edSub1EndChange(QObject *Sender)
{
    if (auto *edit = qobject_cast<TVokButtonValEdit *>(Sender)) {
        timingEditChanged(edit, stEnd, edSub1End, frmPlayer ? frmPlayer->edSub1End : nullptr);
        SubtitleTree->Invalidate();
    }
}

void TfrmEditor::edSub1StartButtonClick(QObject *Sender, int Button)
{
    auto *edit = qobject_cast<TVokButtonValEdit *>(Sender);
    if (!edit)
        return;
    const bool start = isStartEdit(edit);
    auto fireChange = [this, edit, start] {
        if (start)
            edSub1StartChange(edit);
        else
            edSub1EndChange(edit);
    };
    switch (Button) {
    case 1: {
        TSubtitle *sub = CurrentSubtitle();
        if (UseOldVal && sub) {
            const Int64 frame = start ? sub->StartFrame() : sub->EndFrame();
            const Extended time = start ? sub->StartTime() : sub->EndTime();
            if (edit->ValType() == etHMS) {
                edit->SetValType(etInt64);
                edit->SetBtnCaption(1, UNIT_Frame);
                edit->SetInt64Value(frame);
            } else if (edit->ValType() == etInt64) {
                edit->SetValType(etHMS);
                edit->SetBtnCaption(1, UNIT_Time);
                edit->SetFloatValue(time);
            } else {
                edit->SetValType(etInt64);
                edit->SetBtnCaption(1, UNIT_Frame);
                edit->SetInt64Value(0);
            }
        } else {
            SwitchButtonValEditUnit(edit);
        }
        fireChange();
        break;
    }
    case 2:
        if (frmPlayer)
            frmPlayer->editSeekJmpButtonClick(edit, 2);
        break;
    case 3:
        if (ProgramTimeMode == 0)
            SetButtonValEditFrames(edit, false, CurrentPlayFrame);
        else
            SetButtonValEditTime(edit, false, double(CurrentPlayTime));
        fireChange();
        startEndExit();
        UpdateSubtitles(CurrentSubtitleIndex);
        break;
    default:
        break;
    }
}

void TfrmEditor::startEndExit()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    RefreshSubtitleViews();
}

// ---------------------------------------------------------------------------------------------------
// Property edits

void TfrmEditor::cmbSubtitleStyleChange()
{
    if (cmbSubtitleStyle->currentIndex() < 0)
        return;
    UpdateSubtitles(CurrentSubtitleIndex);
    const int remembered = CurrentSubtitleIndex;
    CurrentSubtitleIndex = -1;
    const QString style = cmbSubtitleStyle->currentText();
    for (int row : SubtitleTree->GetSelectedIndexes()) {
        if (row >= 0 && row < MainSubtitles->Count())
            MainSubtitles->Items(row)->SetStyle(style);
    }
    FillEditor(remembered);
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::cmbLineStyleChange()
{
    TSubtitle *sub = CurrentSubtitle();
    const int line = memoText->CaretLine();
    if (!sub || line < 0 || line >= sub->GetLineCount() || cmbLineStyle->currentIndex() < 0)
        return;
    sub->SetLineValue(line, 1, cmbLineStyle->currentText());
    UpdateSubtitles(CurrentSubtitleIndex);
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::edLinePosChange(bool X)
{
    TSubtitle *sub = CurrentSubtitle();
    const int line = memoText->CaretLine();
    if (!sub || line < 0 || line >= sub->GetLineCount())
        return;
    QPoint pos = sub->GetLinePos(line);
    if (X)
        pos.setX(int(edLinePosX->GetInt64Value()));
    else
        pos.setY(int(edLinePosY->GetInt64Value()));
    sub->SetLinePos(line, pos);
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::edMarginChange(int Margin)
{
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    TVokValEdit *edits[4] = {edMarginL, edMarginR, edMarginV, edMarginV2};
    sub->SetMargin(Margin, std::int32_t(edits[Margin]->GetInt64Value()));
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::edEffectChange()
{
    if (edEffectTag != 0)
        return;
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    const QString text = withoutCommas(edEffect->text());
    if (text != edEffect->text()) {
        edEffectTag = 1;
        const int caret = edEffect->cursorPosition();
        edEffect->setText(text);
        edEffect->setCursorPosition(std::min(caret, int(text.size())));
        edEffectTag = 0;
    }
    sub->SetStrProp(1, text);
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::edCharNameChange()
{
    if (edCharNameTag != 0)
        return;
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    const QString text = withoutCommas(edCharName->currentText());
    if (text != edCharName->currentText()) {
        edCharNameTag = 1;
        const int caret = edCharName->lineEdit()->cursorPosition();
        edCharName->setEditText(text);
        edCharName->lineEdit()->setCursorPosition(std::min(caret, int(text.size())));
        edCharNameTag = 0;
    }
    sub->SetStrProp(0, text);
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::edCharNameExit()
{
    refillCharNames();
}

void TfrmEditor::edSubtitleLayerChange()
{
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    sub->SetLayer(std::int32_t(edSubtitleLayer->GetInt64Value()));
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}

void TfrmEditor::cmbSubtitleTypeChange()
{
    TSubtitle *sub = CurrentSubtitle();
    if (!sub)
        return;
    sub->SetSubType(std::clamp(cmbSubtitleType->currentIndex(), 0, 5));
    SubtitleTree->Invalidate();
    RenderZoomedSubtitle();
}
