// The subtitle properties window: the headers of both lists and the default header edited on their
// tabs, kept across tab changes, written back by OK (a changed list is marked modified) and by nothing
// else; the default header kept in the configuration; the offset kept in seconds whatever unit it shows.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "InputFormUnit.h"
#include "MemIniFile.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "SubSettingsUnit.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
#include "VokValEdit.h"

namespace {

// Drives one window that edits three headers through the same fields: tab 0 holds the main list's,
// tab 1 the second list's and tab 2 the default one. The tests switch tabs, fill the fields and
// call the OK or Cancel handler, then compare the program-wide lists and DefaultSubtitleInfo with
// what was entered. SetUp puts known headers in place before FormShow reads them, and a test that
// changes a list behind the window has to call FormShow again. TearDown restores the default
// header and drops the modified flags, because these objects outlive the fixture.
class SubSettingsWindow : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        StartInFramesAt25Fps();
        savedDefault = DefaultSubtitleInfo;
        for (TSubtitles *list : {MainSubtitles, SecondSubtitles}) {
            list->Clear();
            list->Info = header(list == MainSubtitles ? QStringLiteral("Main film") : QStringLiteral("Second film"));
            // Reset after the header is assigned, so that a flag found set later was set by the
            // window.
            list->SetModified(false);
        }
        DefaultSubtitleInfo = header(QString());
        form.tabcontrolMain->setCurrentIndex(0);
        // The form is a member, built before SetUp runs, so this call is what brings the headers
        // above into its fields.
        form.FormShow();
    }
    void TearDown() override
    {
        DefaultSubtitleInfo = savedDefault;
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    // The three headers differ in Title alone, so the title shows which of them a tab has loaded.
    static TSubtitleInfo header(const QString &Title)
    {
        TSubtitleInfo info;
        info.Title = Title;
        info.PlayResX = 384;
        info.PlayResY = 288;
        info.PlayResBpp = 32;
        info.TimerSpeed = 100.0L;
        return info;
    }

    TSubtitleInfo savedDefault;
    TfrmSubSettings form;
};

TEST_F(SubSettingsWindow, OkWritesEveryTabsEditsAndTheDefaultHeaderIsKeptInTheConfiguration)
{
    form.edTitle->setText(QStringLiteral("T1"));
    form.edTimedBy->setText(QStringLiteral("Timer"));
    form.edCheckedBy->setText(QStringLiteral("Checker"));
    // Each run of line breaks ends up as one space and the break at the end is dropped, which
    // shows once the tab is opened again.
    form.memoSynchPoint->setPlainText(QStringLiteral("first half\n\nsecond half\n"));
    form.rbgcReverse->setChecked(true);

    form.tabcontrolMain->setCurrentIndex(1);
    EXPECT_EQ(form.edTitle->text(), QStringLiteral("Second film"));
    form.edTitle->setText(QStringLiteral("T2"));

    form.tabcontrolMain->setCurrentIndex(0); // the first tab's edits were kept on leaving it
    EXPECT_EQ(form.edTitle->text(), QStringLiteral("T1"));
    EXPECT_EQ(form.memoSynchPoint->toPlainText(), QStringLiteral("first half second half"));
    EXPECT_TRUE(form.rbgcReverse->isChecked());

    form.tabcontrolMain->setCurrentIndex(2);
    EXPECT_TRUE(form.lblPath->text().isEmpty());
    form.edPlayResX->SetInt64Value(640);
    // The third tab is still showing, so its width has not passed through a tab change: OK has to
    // take it from the fields itself.
    form.btnOKClick();

    const TSubtitleInfo &main = MainSubtitles->Info;
    EXPECT_EQ(main.Title, QStringLiteral("T1"));
    EXPECT_EQ(main.TimedBy, QStringLiteral("Timer"));
    EXPECT_EQ(main.CheckedBy, QStringLiteral("Checker"));
    EXPECT_EQ(main.SynchPoint, QStringLiteral("first half second half"));
    EXPECT_EQ(main.Collisions, 1);
    EXPECT_EQ(SecondSubtitles->Info.Title, QStringLiteral("T2"));
    EXPECT_TRUE(MainSubtitles->Modified());
    EXPECT_TRUE(SecondSubtitles->Modified());
    EXPECT_EQ(DefaultSubtitleInfo.PlayResX, 640);
    EXPECT_EQ(DefaultSubtitleInfo.Title, QString());

    // The default header goes into the configuration and comes back from it at the next start.
    const QString file = path(QStringLiteral("Cuewright.ini"));
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    {
        TMemIniFile ini(file);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("DefaultSubInfo"), QStringLiteral("PlayResX"), 0), 640);
    }
    // Puts the width back to 384, so the 640 expected below can only come from the file.
    DefaultSubtitleInfo = header(QString());
    frmInput->LoadConfiguration(file);
    EXPECT_EQ(DefaultSubtitleInfo.PlayResX, 640);
}

TEST_F(SubSettingsWindow, CancelAfterEditingEveryTabChangesNothing)
{
    // Moving on makes the window keep the edits of tabs 0 and 1, while those of tab 2 are still in
    // the fields; Cancel must drop both kinds.
    for (int tab = 0; tab < 3; ++tab) {
        form.tabcontrolMain->setCurrentIndex(tab);
        form.edTitle->setText(QStringLiteral("changed %1").arg(tab));
        form.edPlayResY->SetInt64Value(1000 + tab);
        form.rbgwSmartAlt->setChecked(true);
    }
    form.btnCancelClick();
    EXPECT_EQ(MainSubtitles->Info.Title, QStringLiteral("Main film"));
    EXPECT_EQ(SecondSubtitles->Info.Title, QStringLiteral("Second film"));
    EXPECT_EQ(DefaultSubtitleInfo.Title, QString());
    for (const TSubtitleInfo *info : {&MainSubtitles->Info, &SecondSubtitles->Info, &DefaultSubtitleInfo}) {
        EXPECT_EQ(info->PlayResY, 288);
        EXPECT_EQ(info->WordWrap, 0);
    }
    EXPECT_FALSE(MainSubtitles->Modified());
    EXPECT_FALSE(SecondSubtitles->Modified());
}

TEST_F(SubSettingsWindow, TheOffsetIsSecondsInEitherUnitAndValuesLeftAloneStayExact)
{
    MainSubtitles->Add();
    MainSubtitles->FileName = QStringLiteral("/films/main.srt");
    MainSubtitles->Format = 2;
    MainSubtitles->Info.TimerSpeed = 100.0L * 23.976L / 25.0L;
    // At 25 frames per second this is 3.075 frames, shown as 3; reading the field back would give
    // 0.12 and fail the exact comparison below.
    MainSubtitles->Info.TimerShift = 0.123L;
    MainSubtitles->SetModified(false);
    form.FormShow();
    EXPECT_EQ(form.lblPath->text(), QStringLiteral("/films/main.srt"));
    EXPECT_EQ(form.lblFormat->text(), FormatName(2));
    EXPECT_EQ(form.lblTimeMode->text(), S_MODE_Frames);
    EXPECT_EQ(form.lblCount->text(), QStringLiteral("1"));
    EXPECT_EQ(form.lblChanged->text(), S_No);

    // Shown rounded (four decimals, whole frames), kept as they are when left alone.
    form.btnOKClick();
    EXPECT_EQ(MainSubtitles->Info.TimerSpeed, 100.0L * 23.976L / 25.0L);
    EXPECT_EQ(MainSubtitles->Info.TimerShift, 0.123L);
    EXPECT_FALSE(MainSubtitles->Modified());

    form.FormShow();
    ASSERT_EQ(form.edOffset->ValType(), etInt64);
    form.edOffsetUnitClick(); // to time and back to frames
    EXPECT_EQ(form.edOffset->ValType(), etHMS);
    form.edOffsetUnitClick();
    // Entered after the second click, so the number counts as frames: 50 / 25 = 2 seconds, the
    // unit in which TimerShift is stored.
    form.edOffset->SetInt64Value(50); // frames at 25 per second
    form.btnOKClick();
    EXPECT_EQ(MainSubtitles->Info.TimerShift, 2.0L);
    EXPECT_TRUE(MainSubtitles->Modified());
}

} // namespace
