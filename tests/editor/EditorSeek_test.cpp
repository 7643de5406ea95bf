// The editor's "Editor seeking" toolbar on a film opened as the user opens one: steps of frames or
// seconds by the time mode (and their captions), play and pause, and showing the edited subtitle in
// the player or the translator.
#include <QAction>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"

namespace {

// Drives the editor's seek toolbar against a real film and reads the outcome from the player's
// globals, CurrentPlayFrame and CurrentPlayTime. The program windows are created once for the
// suite and shared by its tests, so SetUp opens the film afresh on an empty list in frame mode,
// and TearDown has to undo whatever a test changed. Tests press buttons through click(), which
// looks them up by object name, so the wiring from button to action is exercised as well as the
// action.
class EditorSeek : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before the windows are shown and a film is opened. GStreamer's fakesink discards the
        // sound, so no audio device is needed, and sync=true still makes it keep to the clock.
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce();
    }
    void SetUp() override
    {
        StartInFramesAt25Fps();
        MainSubtitles->Clear();
        RefreshSubtitleViews();
        // Collects messages raised while the film opens, so that a failed open reports their
        // texts. A fatal failure here skips the test body, but TearDown still runs.
        ScriptedMessageBox box;
        frmMain->OpenFilm(MediaFixture::instance().path(QStringLiteral("film25.avi")), false, false, false);
        ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        frmPlayer->FAfterSeekMode = 2;
    }
    void TearDown() override
    {
        PauseVideo();
        UnloadFilm();
        // The steps test leaves the program in time mode, which would otherwise carry over to
        // whatever uses the shared windows next.
        frmMain->ChangeMainMode(0);
        MainSubtitles->Clear();
        MainSubtitles->SetModified(false);
        RefreshSubtitleViews();
        frmMain->mainPageControl->setCurrentIndex(0);
    }
    // A button of the toolbar, clicked as the user clicks it.
    static void click(const char *Name)
    {
        auto *button = frmEditor->panelTBEditorSeek->findChild<QToolButton *>(QLatin1String(Name));
        // A fatal assertion leaves only this helper, not the calling test, which goes on to its
        // own checks.
        ASSERT_NE(button, nullptr) << Name;
        button->click();
    }
};

} // namespace

TEST_F(EditorSeek, TheToolbarHoldsItsTwelveCommands)
{
    TfrmEditor &e = *frmEditor;
    EXPECT_EQ(e.panelTBEditorSeek->windowTitle(), QStringLiteral("Editor seeking"));
    const std::pair<QAction *, const char *> actions[] = {
        {e.aSeekB125, "aSeekB125"}, {e.aSeekB25, "aSeekB25"}, {e.aSeekB5, "aSeekB5"},     {e.aSeekB1, "aSeekB1"},
        {e.aSeekF1, "aSeekF1"},     {e.aSeekF5, "aSeekF5"},   {e.aSeekF25, "aSeekF25"},   {e.aSeekF125, "aSeekF125"},
        {e.aShowInFilm, "aShowInFilm"}, {e.aShowInTranslator, "aShowInTranslator"}, {e.aPlay, "aPlay"},
        {e.aPause, "aPause"}};
    for (const auto &[action, name] : actions) {
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->objectName(), QLatin1String(name));
        EXPECT_EQ(action->property("Category").toString(), QStringLiteral("EditorSeek")) << name;
    }
    EXPECT_EQ(e.aShowInFilm->text(), QStringLiteral("Show subtitle in Player"));
    // Only half of the twelve buttons are looked up here; the other six seek buttons are found
    // when the steps test clicks them.
    for (const char *button : {"btnShowInTranslator", "btnShowInFilm", "btnSeekB125", "btnSeekF125", "btnedPause", "btnedPlay"})
        EXPECT_NE(e.panelTBEditorSeek->findChild<QToolButton *>(QLatin1String(button)), nullptr) << button;
}

TEST_F(EditorSeek, StepsAreFramesInFrameModeAndSecondsInTimeMode)
{
    SeekToFrame(100);
    // Each expected frame builds on the previous one, so the order matters: 100 + 1 = 101, 101 - 5
    // = 96, 96 + 125 = 221, and so on back to 100.
    const std::pair<const char *, Int64> frameSteps[] = {
        {"btnSeekF1", 101}, {"btnSeekB5", 96}, {"btnSeekF125", 221}, {"btnSeekB25", 196}, {"btnSeekF5", 201},
        {"btnSeekB1", 200}, {"btnSeekF25", 225}, {"btnSeekB125", 100}};
    for (const auto &[button, frame] : frameSteps) {
        click(button);
        EXPECT_EQ(CurrentPlayFrame, frame) << button;
    }
    EXPECT_EQ(frmEditor->aSeekF125->text(), QStringLiteral("125"));
    EXPECT_EQ(frmEditor->aSeekB1->text(), QStringLiteral("1"));
    EXPECT_FALSE(frmPlayer->Playing()); // paused before, paused after

    // The same buttons now step by their frame count divided by 25: 125 frames become 5 s, 1 frame
    // .04 s.
    frmMain->ChangeMainMode(1);
    EXPECT_EQ(frmEditor->aSeekF125->text(), QStringLiteral("5"));
    EXPECT_EQ(frmEditor->aSeekB1->text(), QStringLiteral(".04"));
    SeekToTime(6.0);
    // Cumulative again: 6.0 + 0.04 = 6.04, less 5 is 1.04, plus 1 is 2.04, plus 0.2 is 2.24.
    const std::pair<const char *, double> timeSteps[] = {
        {"btnSeekF1", 6.04}, {"btnSeekB125", 1.04}, {"btnSeekF25", 2.04}, {"btnSeekF5", 2.24}, {"btnSeekB5", 2.04},
        {"btnSeekB25", 1.04}, {"btnSeekF125", 6.04}, {"btnSeekB1", 6.0}};
    for (const auto &[button, time] : timeSteps) {
        click(button);
        // Compared with a tolerance because steps such as 0.04 have no exact binary value.
        EXPECT_NEAR(double(CurrentPlayTime), time, 1e-6) << button;
    }
}

TEST_F(EditorSeek, PlayAndPauseDriveThePlayer)
{
    click("btnedPlay");
    EXPECT_TRUE(frmPlayer->Playing());
    click("btnedPause");
    EXPECT_FALSE(frmPlayer->Playing());
}

TEST_F(EditorSeek, TheEditedSubtitleIsShownInThePlayerOrTheTranslator)
{
    for (const auto &[start, text] : {std::pair{2.0, "first"}, std::pair{5.0, "second"}}) {
        TSubtitle *s = MainSubtitles->Add();
        s->SetTime(stStart, start);
        s->SetTime(stEnd, start + 1.0);
        s->SetText(QString::fromLatin1(text));
    }
    RefreshSubtitleViews();

    frmEditor->SubtitleTree->SelectNodeByIndex(1, 0);
    ASSERT_EQ(CurrentSubtitleIndex, 1);
    click("btnShowInFilm");
    // The second subtitle starts at 5.0 s, and 5 × 25 = 125; the first one's 2.0 s gives 50 below.
    EXPECT_EQ(CurrentPlayFrame, 125);
    EXPECT_EQ(frmMain->mainPageControl->currentWidget(), frmMain->TabSheetPlayerX);

    // The previous click left the player's page in front, so the editor's page is brought back
    // before the next row is chosen.
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    click("btnShowInTranslator");
    EXPECT_EQ(CurrentPlayFrame, 50);
    EXPECT_EQ(frmMain->mainPageControl->currentWidget(), frmMain->TabSheetTranslatorX);
}
