// The film's length in the editor's "Merge / Split" tab on a film opened as the user opens one: the
// split point's button and the merge preset "Movie lenght as 1st subs length" take the length that the
// media information holds in the edit's unit, its frame count in frame mode and its duration in time
// mode.
#include <QAction>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "VokValEdit.h"

namespace {

class EditorFilmLength : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce();
    }
    void SetUp() override
    {
        StartInFramesAt25Fps();
        ScriptedMessageBox box;
        frmMain->OpenFilm(MediaFixture::instance().path(QStringLiteral("rate2997.mkv")), false, false, false);
        ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        // The editor's "Merge / Split" tab in front.
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
        QWidget *tab = frmEditor->PageControlFunctions->findChild<QWidget *>(QStringLiteral("TabSheetMergeSplit"));
        ASSERT_NE(tab, nullptr);
        frmEditor->PageControlFunctions->setCurrentWidget(tab);
    }
    void TearDown() override
    {
        PauseVideo();
        UnloadFilm();
        frmMain->ChangeMainMode(0);
        frmMain->mainPageControl->setCurrentIndex(0);
    }
    // The button beside a value edit, clicked as the user clicks it.
    static void clickButton(TVokValEdit *Edit)
    {
        auto *button = Edit->findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->click();
    }
};

} // namespace

TEST_F(EditorFilmLength, TheSplitPointAndTheMergePresetTakeTheFilmsLengthInTheEditsUnit)
{
    TfrmEditor *e = frmEditor;
    // 11 s at 30000/1001 frames a second.
    ASSERT_EQ(ProgramTimeMode, 0);
    ASSERT_GT(MediaInfo.FrameCount, 300);
    ASSERT_GT(double(MediaInfo.Duration), 10.0);

    clickButton(e->edSplit);
    EXPECT_EQ(e->edSplit->GetInt64Value(), MediaInfo.FrameCount);
    e->aCalcMergePresetFirstLength->trigger();
    EXPECT_EQ(e->edFirstSubLenght->GetInt64Value(), MediaInfo.FrameCount);
    EXPECT_EQ(GetValEditFrames(e->edOffset), 0);

    frmMain->ChangeMainMode(1);
    ASSERT_EQ(ProgramTimeMode, 1);
    clickButton(e->edSplit);
    EXPECT_NEAR(GetValEditTime(e->edSplit), double(MediaInfo.Duration), 0.0005);
    e->aCalcMergePresetFirstLength->trigger();
    EXPECT_NEAR(GetValEditTime(e->edFirstSubLenght), double(MediaInfo.Duration), 0.0005);
}
