// Switching the program between frames and time: every registered time control keeps the meaning of
// its value, a unit the loaded film does not offer is refused, and the position templates.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "MediaFixture.h"
#include "MediaWait.h"
#include "ModalDialogAnswerer.h"
#include "VTEditors.h"
#include "ValEditCommon.h"
#include "VirtualEditTree.h"
#include "VokButtonValEdit.h"
#include "VokOSDMenu.h"
#include "VokValEdit.h"

namespace {

class TimeMode : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        if (!frmMain) {
            CreateProgramWindows();
            frmMain->show();
            frmMain->OnFirstExecute();
        }
    }

    void SetUp() override
    {
        SetGlobalFPS(25.0L);
        UnloadFilm();
        MediaInfo = EmptyMediaInfo;
        if (ProgramTimeMode != 0)
            frmMain->ChangeMainMode(0);
        MainSubtitles->Clear();
        MainSubtitles->SetModified(false);
        RefreshSubtitleViews();
    }

    void TearDown() override { UnloadFilm(); }

    static QString hms(const char *Whole) { return QString::fromLatin1(Whole) + RegionalDecimalSeparator() + QStringLiteral("000"); }
};

} // namespace

TEST_F(TimeMode, RegisteredControlsKeepTheirMeaning)
{
    // The editor's start and end edits are registered time controls.
    ASSERT_GE(TimeButtonEditCount, 2);
    auto *start = frmEditor->edSub1Start;
    auto *end = frmEditor->edSub1End;
    bool registered = false;
    for (int i = 0; i < TimeButtonEditCount; ++i)
        registered = registered || TimeButtonEditList[size_t(i)] == start;
    EXPECT_TRUE(registered);

    // Registered controls that no refresh rewrites: a value edit and the fractional-frame edit.
    TVokValEdit plain;
    plain.SetValType(etInt64);
    plain.SetInt64Value(50);
    TVokButtonValEdit fractional;
    fractional.SetValType(etExtended);
    fractional.SetFloatValue(12.0L);
    const int timeCount = TimeEditCount, floatCount = FloatFrameEditCount;
    TimeEditList[size_t(TimeEditCount++)] = &plain;
    const auto savedFloat = FloatFrameEditList;
    FloatFrameEditList[0] = &fractional;
    FloatFrameEditCount = 1;

    QTest::mouseClick(frmMain->btnModeTime, Qt::LeftButton);
    EXPECT_EQ(ProgramTimeMode, 1);
    EXPECT_EQ(plain.ValType(), etHMS);
    EXPECT_EQ(plain.UnitValue(), QStringLiteral("HMS"));
    EXPECT_EQ(plain.TextValue(), hms("0:00:02"));
    EXPECT_EQ(fractional.ValType(), etHMS);
    EXPECT_EQ(fractional.GetText(), QStringLiteral("0:00:00") + RegionalDecimalSeparator() + QStringLiteral("480"));
    // The line editor's edits show time (no current subtitle: zero).
    EXPECT_EQ(start->ValType(), etHMS);
    EXPECT_EQ(start->BtnCaption(1), QStringLiteral("HMS"));
    EXPECT_EQ(end->GetText(), hms("0:00:00"));
    EXPECT_TRUE(frmMain->btnModeTime->defaultAction()->isChecked());
    EXPECT_FALSE(frmMain->btnModeFrame->defaultAction()->isChecked());

    QTest::mouseClick(frmMain->btnModeFrame, Qt::LeftButton);
    EXPECT_EQ(ProgramTimeMode, 0);
    EXPECT_EQ(plain.ValType(), etInt64);
    EXPECT_EQ(plain.TextValue(), QStringLiteral("50"));
    EXPECT_EQ(fractional.ValType(), etExtended);
    EXPECT_EQ(fractional.GetFloatValue(), 12.0L);
    EXPECT_EQ(start->ValType(), etInt64);
    EXPECT_EQ(start->BtnCaption(1), QStringLiteral("Fr."));

    TimeEditList[size_t(timeCount)] = nullptr;
    TimeEditCount = timeCount;
    FloatFrameEditList = savedFloat;
    FloatFrameEditCount = floatCount;
}

TEST_F(TimeMode, LineEditorFollowsTheMode)
{
    TSubtitle *s = MainSubtitles->Add();
    s->SetFrame(stStart, 50);
    s->SetFrame(stEnd, 100);
    s->SetText(QStringLiteral("a"));
    MainSubtitles->SetModified(false);
    RefreshSubtitleViews();
    frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), QStringLiteral("50"));
    frmMain->ChangeMainMode(1);
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), hms("0:00:02"));
    EXPECT_EQ(frmEditor->edSub1End->GetText(), hms("0:00:04"));
    EXPECT_EQ(CurrentSubtitleIndex, 0);
    // The switch itself changes no subtitle.
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 50);
    EXPECT_FALSE(MainSubtitles->Modified());
}

TEST_F(TimeMode, UnitTheFilmDoesNotOfferIsRefused)
{
    // A film that offers frames only (as its media information says).
    ASSERT_TRUE(frmPlayer->FGraph->RenderFile(MediaFixture::instance().path(QStringLiteral("short.avi"))));
    MediaInfo.TimeUnits = TimeModeFrames;
    frmEditor->edSub1Start->InnerEdit()->setText(QStringLiteral("50"));
    {
        ScriptedMessageBox box({IDOK});
        QTest::mouseClick(frmMain->btnModeTime, Qt::LeftButton);
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Requested mode not supported by movie."));
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
        EXPECT_EQ(box.calls[0].Buttons, MB_OK);
    }
    EXPECT_EQ(ProgramTimeMode, 0);
    EXPECT_TRUE(frmMain->btnModeFrame->defaultAction()->isChecked());
    EXPECT_FALSE(frmMain->btnModeTime->defaultAction()->isChecked());
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), QStringLiteral("50"));

    // Modes beyond the unit bits are never usable; the offered unit is.
    {
        ScriptedMessageBox box({IDOK});
        frmMain->ChangeMainMode(9);
        EXPECT_EQ(box.calls.size(), 1);
        frmMain->ChangeMainMode(0);
        EXPECT_EQ(box.calls.size(), 1);
    }
    // Without a film every mode is accepted.
    UnloadFilm();
    frmMain->ChangeMainMode(1);
    EXPECT_EQ(ProgramTimeMode, 1);
}

// The new-start column of the resynchronisation grid edits whole frames or times, and the first
// button of its editor names the unit.
TEST_F(TimeMode, ResyncColumnEditorFollowsTheMode)
{
    auto *link = qobject_cast<TVokButtonEditEditLink *>(frmEditor->ResyncTree->Header()->Column(4)->EditLink());
    ASSERT_NE(link, nullptr);
    link->Settings.BtnTxt[0] = QStringLiteral("?");

    frmMain->ChangeMainMode(1);
    EXPECT_EQ(link->Settings.ValType, etHMS);
    EXPECT_EQ(link->BtnTxt1(), UNIT_Time);
    frmMain->ChangeMainMode(0);
    EXPECT_EQ(link->Settings.ValType, etInt64);
    EXPECT_EQ(link->BtnTxt1(), UNIT_Frame);
    EXPECT_TRUE(link->dynamicPropertyNames().isEmpty());  // nothing was set under a name it lacks
}

TEST_F(TimeMode, DisplayTemplateChoice)
{
    // The label shows the chosen template expanded with the player display's positions.
    TVokOSD *osd = frmPlayer->findChild<TVokOSD *>(QStringLiteral("OSD"));
    std::unique_ptr<TVokOSD> own;
    if (!osd) {
        own = std::make_unique<TVokOSD>(frmPlayer);
        own->setObjectName(QStringLiteral("OSD"));
        osd = own.get();
    }
    osd->ItemPosition = 65.5L;
    osd->ItemLength = 3600;
    osd->ItemFrame = 1637;
    osd->ItemFrameCount = 90000;
    osd->PlayListPosition = 125.25L;
    osd->PlayListLength = 7200;
    osd->NextSubtitleTime = 70;
    osd->NextSubtitleFrame = 1750;

    struct Case {
        int Asked;
        int Chosen;
        const char *Shown;
    };
    const Case cases[] = {{3, 3, "0:02:05 / 2:00:00"},
                          {6, 0, "1637 [0:01:05,500] / 90000 [1:00:00,000]"},
                          {-1, 0, "1637 [0:01:05,500] / 90000 [1:00:00,000]"},
                          {5, 5, "113 [0:00:04,500]"},
                          {2, 2, "0:01:05 / 1:00:00"}};
    for (const Case &c : cases) {
        frmMain->SetTimeDisplayMode(c.Asked);
        EXPECT_EQ(frmMain->TimeDisplayMode, c.Chosen) << c.Asked;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(frmMain->mitm[size_t(i)]->isChecked(), i == c.Chosen) << c.Asked << " item " << i;
        EXPECT_EQ(frmMain->lblPosition->text(), QString::fromUtf8(c.Shown)) << c.Asked;
    }
    // The menu names what each template shows, in the short words of the language.
    EXPECT_EQ(frmMain->mitm[0]->text(),
              QStringLiteral("el. Fr. item [el. HMS item,el. ms item] / tot. Fr. item [tot. HMS item,tot. ms item]"));
    EXPECT_EQ(frmMain->mitm[3]->text(), QStringLiteral("el. HMS PLS / tot. HMS PLS"));
    EXPECT_EQ(frmMain->mitm[4]->text(), QStringLiteral("clk. HMS"));
    // The items are reachable by their names.
    EXPECT_EQ(frmMain->findChild<QAction *>(QStringLiteral("mitm4")), frmMain->mitm[4]);
}

// A film opened from the menu and the player's jump edit used in frames: the position label shows each
// frame's time to its millisecond, though the frame's time is held a hair below it (frame 26 at 25 fps is
// 1.03999... s, which truncated to thousandths showed 0:00:01,039).
TEST_F(TimeMode, ThePositionLabelShowsTheMillisecondOfTheFrameJumpedTo)
{
    {
        ScriptedMessageBox box;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, MediaFixture::instance().path(QStringLiteral("film25.avi")))});
        frmMain->aOpenMovie->trigger(); // Open > Media file
        ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    frmMain->SetTimeDisplayMode(0);
    const struct {
        Int64 Frame;
        const char *Shown;
    } cases[] = {{26, "26 [0:00:01,040]"}, {301, "301 [0:00:12,040]"}, {59, "59 [0:00:02,360]"}, {250, "250 [0:00:10,000]"}};
    for (const auto &c : cases) {
        SetButtonValEditFrames(frmPlayer->editSeekJmp, true, c.Frame);
        frmPlayer->editSeekJmpButtonClick(frmPlayer->editSeekJmp, 2);
        const QString prefix = QString::number(c.Frame) + QStringLiteral(" [");
        ASSERT_TRUE(QTest::qWaitFor([&] { return frmMain->lblPosition->text().startsWith(prefix); }, MediaDeadlineMs))
            << frmMain->lblPosition->text().toStdString();
        const QString text = frmMain->lblPosition->text();
        EXPECT_EQ(text.left(text.indexOf(QStringLiteral(" / "))), QString::fromLatin1(c.Shown));
    }
}

