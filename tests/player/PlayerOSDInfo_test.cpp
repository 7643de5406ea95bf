// What the player shows on its display besides the subtitles: the time line of
// each mode and slot, the title, the media, subtitle and movie panels and the
// pages of the information menu, and the colours the time line and title are
// drawn in.
#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

#include "FilmDataUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "LocaleGuard.h"
#include "PixelBox.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "VideoOutput.h"
#include "VokExtTextDraw.h"
#include "VokOSDGraphPainter.h"
#include "VokOSDMenu.h"
#include "VokOSDPanel.h"

using namespace playertest;

namespace {

const QRgb whitePx = qRgb(255, 255, 255), yellowPx = qRgb(255, 255, 0);

QStringList values(const TVokOSDInfoPanel *Panel)
{
    return const_cast<TVokOSDInfoPanel *>(Panel)->Values().Lines();
}

class PlayerOSDInfo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
    }
    void SetUp() override
    {
        resetPlayer();
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
        saved = frmPlayer->FTimeModes;
    }
    void TearDown() override
    {
        frmPlayer->FTimeModes = saved;
        frmPlayer->setTimeModeCount(6);
        frmPlayer->ChgOSDTimeMode(0, false, false);
        frmPlayer->HideOSD();
        CurrentAudioStream = 0;
        resetPlayer();
    }

    // The display as painted now (rendered anew).
    static QImage shot()
    {
        frmPlayer->InvalidateOSD();
        return frmPlayer->OSDPanel->grab().toImage();
    }

    std::array<TTimeDisplayMode, 6> saved {};
};

TEST_F(PlayerOSDInfo, EachModeShowsItsTemplatesForAKnownPosition)
{
    // 65 s into an item of 200 s, 100 s into a list of 1000 s, the next subtitle
    // at 68.25 s.
    TVokOSD *osd = frmPlayer->OSD;
    osd->ItemPosition = 65;
    osd->ItemLength = 200;
    osd->PlayListPosition = 100;
    osd->PlayListLength = 1000;
    osd->NextSubtitleTime = 68.25L;
    const struct {
        int Mode;
        QString Main, Secondary;
    } table[] = {
        {0, QStringLiteral("-0:15:00"), QString()},
        {1, QStringLiteral("-0:02:15"), QStringLiteral("-0:15:00")},
        {2, QStringLiteral("+0:01:40"), QString()},
        {3, QStringLiteral("+0:01:05"), QStringLiteral("+0:01:40")},
        {4, QStringLiteral("=3,250 s"), QString()},
        {5, QString(), QStringLiteral("+0:01:40")},
    };
    for (const auto &row : table) {
        frmPlayer->FTimeModes[2] = TTimeDisplayMode(row.Mode);
        frmPlayer->ChgOSDTimeMode(2, false, false);
        SCOPED_TRACE(row.Mode);
        if (!row.Main.isEmpty()) {
            EXPECT_EQ(osd->TimeTemplateText(osd->MainTimeTemplate), row.Main);
        }
        EXPECT_EQ(osd->TimeTemplateText(osd->SecondTimeTemplate), row.Secondary);
    }
    // The clock modes: the end of the list 900 s, of the item 135 s after noon,
    // and the clock itself.
    const QDateTime noon(QDate(2026, 1, 5), QTime(12, 0, 0));
    const TOSDTimeValues v = osd->TimeValues();
    auto at = [&](int Mode) { return FormatTimeTemplate(frmPlayer->FMainTemplates[size_t(Mode)], false, {}, v, noon); };
    EXPECT_TRUE(at(5).startsWith(QLatin1String(">12:15:00"))) << at(5).toStdString();
    EXPECT_TRUE(at(6).startsWith(QLatin1String(">>12:02:15"))) << at(6).toStdString();
    EXPECT_TRUE(at(7).startsWith(QLatin1String("12:00:00"))) << at(7).toStdString();

    // The comma of the next-subtitle template is its own, whatever the decimal
    // mark.
    localeGuard german(QLocale::German);
    frmPlayer->FTimeModes[2] = 4;
    frmPlayer->ChgOSDTimeMode(2, false, false);
    EXPECT_EQ(osd->TimeTemplateText(osd->MainTimeTemplate), QStringLiteral("=3,250 s"));
}

TEST_F(PlayerOSDInfo, SlotsAreClampedStepRoundAndAnnounceTheirMode)
{
    auto visible = [] {
        int n = 0;
        for (QAction *item : frmPlayer->miot)
            n += item->isVisible() ? 1 : 0;
        return n;
    };
    frmPlayer->setTimeModeCount(9);
    EXPECT_EQ(frmPlayer->TimeModeCount(), 6);
    EXPECT_EQ(visible(), 6);
    frmPlayer->setTimeModeCount(0);
    EXPECT_EQ(frmPlayer->TimeModeCount(), 1);
    EXPECT_EQ(visible(), 1);

    frmPlayer->FTimeModes = {0, 2, 7, 5, 1, 4};
    frmPlayer->setTimeModeCount(3);
    frmPlayer->updateTimeModeCaptions();
    EXPECT_EQ(frmPlayer->miot[1]->text(), S_TimeModeElapsedPLS);
    frmPlayer->ChgOSDTimeMode(2, false, false);
    ASSERT_TRUE(frmPlayer->miot[2]->isChecked());
    // The toggle from the last visible slot goes back to the first, and says so.
    frmPlayer->aOSDTimeToggle->trigger();
    EXPECT_EQ(frmPlayer->TimeModeSlot(), 0);
    EXPECT_TRUE(frmPlayer->miot[0]->isChecked());
    EXPECT_EQ(frmPlayer->OSD->MainTimeTemplate, QStringLiteral("-{rhp}"));
    EXPECT_EQ(
        frmPlayer->LastOSDMessage(), frmPlayer->miOSDTimeMode->title() + QStringLiteral(": ") + S_TimeModeRemainingPLS);
    // A slot command names a slot beyond those shown: the last shown one is
    // taken.
    frmPlayer->aOSDTimeMode[5]->trigger();
    EXPECT_EQ(frmPlayer->TimeModeSlot(), 2);
    EXPECT_EQ(frmPlayer->OSD->MainTimeTemplate, QStringLiteral("{ch }"));

    // Values that name no slot or mode change nothing that crashes.
    frmPlayer->ChgOSDTimeMode(-7, false, false);
    EXPECT_EQ(frmPlayer->TimeModeSlot(), 0);
    frmPlayer->FTimeModes[0] = 200;
    frmPlayer->updateTimeModeCaptions();
    EXPECT_EQ(frmPlayer->miot[0]->text(), QString());
    EXPECT_EQ(frmPlayer->OSD->MainTimeTemplate, frmPlayer->FMainTemplates[0]);
    EXPECT_EQ(TimeModeCaption(128 + 4), S_TimeModeNextSub);
    EXPECT_EQ(frmPlayer->OSD->TimeTemplateText(QStringLiteral("{xyz} {eh")), QStringLiteral("{xyz} {eh"));
}

TEST_F(PlayerOSDInfo, TheSettingsFillTheSlotsAndTemplates)
{
    ASSERT_TRUE(frmInput && frmInput->Config);
    // Each setting is put back as it was when the test ends.
    QList<std::pair<TVokConfigObject *, std::pair<Int64, QString>>> was;
    auto set = [&was](const char *Path, const QVariant &Value) {
        TVokOSDMenuPage *page = frmInput->Config->FindPage(QString::fromLatin1(Path));
        ASSERT_NE(page, frmInput->Config->RootItem()) << Path;
        was.prepend({page->Config(), {page->Config()->IntValue, page->Config()->StrValue}});
        if (Value.typeId() == QMetaType::QString)
            page->Config()->StrValue = Value.toString();
        else
            page->Config()->IntValue = Value.toInt();
        frmInput->CfgODSTimeModeChange(page->Config());
    };
    set("Player.TimeDisplay.TMTemplates.TimeModeClock.Main", QStringLiteral("[{ehi}]"));
    set("Player.TimeDisplay.Mode2", 7);
    set("Player.TimeDisplay.ModeCount", 2); // three slots
    set("Player.TimeDisplay.DefaultMode", 1);
    EXPECT_EQ(frmPlayer->TimeModeCount(), 3);
    EXPECT_EQ(frmPlayer->TimeModeSlot(), 1);
    EXPECT_EQ(frmPlayer->miot[1]->text(), S_TimeModeClock);
    EXPECT_EQ(frmPlayer->OSD->MainTimeTemplate, QStringLiteral("[{ehi}]"));
    for (const auto &[config, value] : was) {
        config->IntValue = value.first;
        config->StrValue = value.second;
        frmInput->CfgODSTimeModeChange(config);
    }
    EXPECT_EQ(frmPlayer->FMainTemplates[7], QStringLiteral("{ch }"));
}

TEST_F(PlayerOSDInfo, TheTitleTellsThePlaceInThePlayListOrOnTheDisc)
{
    TPlayListItem *root = frmMain->PlayListRoot;
    root->SetName(QStringLiteral("Films"));
    TPlayListItem *a = root->AddChild();
    a->SetName(QStringLiteral("One"));
    TPlayListItem *b = root->AddChild();
    b->SetName(QStringLiteral("Two"));
    root->RebuildPlayOrder();
    TDVDLocation place;
    TVokDVDInfo disc;
    EXPECT_EQ(OSDTitleCaption(root, false, place, disc), QStringLiteral("2 - Films"));
    root->SetCurrentItem(b);
    EXPECT_EQ(OSDTitleCaption(root, false, place, disc), QStringLiteral("2/2 - Films - Two"));

    disc.TitleCount = 1;
    disc.Titles.resize(2);
    disc.Titles[0].Chapters = 4;
    place.Title = 1;
    place.Chapter = 3;
    EXPECT_EQ(OSDTitleCaption(root, true, place, disc),
        QStringLiteral("Films (DVD - ") + Format(S_DVD_Chapter, {3}) + QStringLiteral("/4)"));
    place.InMenu = true;
    EXPECT_TRUE(OSDTitleCaption(root, true, place, disc).endsWith(QLatin1String(" (DVD)")));
    place.InMenu = false;
    place.Title = 2; // no such title
    EXPECT_EQ(OSDTitleCaption(root, true, place, disc), QStringLiteral("Films (DVD)"));
    EXPECT_EQ(OSDTitleCaption(nullptr, false, place, disc), QString());
}

TEST_F(PlayerOSDInfo, PanelsDescribeTheFilmAndBothLists)
{
    // No film, empty lists: every row unknown.
    frmPlayer->ShowMediaInfo();
    for (const TVokOSDInfoPanel *panel :
        {frmPlayer->osdVideoInfo, frmPlayer->osdAudioInfo, frmPlayer->osdSub1Info, frmPlayer->osdSub2Info})
        EXPECT_EQ(values(panel), QStringList(4, QStringLiteral("----"))) << panel->objectName().toStdString();

    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    CurrentAudioStream = 0;
    addSub(MainSubtitles, 1, 2, QStringLiteral("one"));
    addSub(MainSubtitles, 3, 4, QStringLiteral("two"));
    MainSubtitles->SetModified(true);
    frmPlayer->FCurrentSub1 = 1;
    frmPlayer->ShowMediaInfo();

    const QStringList video = values(frmPlayer->osdVideoInfo);
    ASSERT_EQ(video.size(), 4);
    EXPECT_TRUE(video[0].startsWith(QLatin1String("AVI "))) << video[0].toStdString();
    EXPECT_TRUE(video[1].startsWith(QLatin1String("160 x 120, "))) << video[1].toStdString();
    EXPECT_TRUE(video[2].endsWith(QLatin1String(" kbit"))) << video[2].toStdString();
    EXPECT_EQ(video[3].trimmed().remove(QLatin1Char(',')).remove(QLatin1Char('.')), QStringLiteral("25000"));
    EXPECT_EQ(video[3].size(), 6);

    const QStringList audio = values(frmPlayer->osdAudioInfo);
    ASSERT_EQ(audio.size(), 4);
    EXPECT_NE(audio[0], QStringLiteral("----"));
    EXPECT_TRUE(audio[1].endsWith(QLatin1String(" Hz"))) << audio[1].toStdString();
    EXPECT_EQ(audio[2], QStringLiteral("1 / 1"));
    EXPECT_EQ(audio[3], QString::number(MediaInfo.AudioStreams.at(0).Channels));

    const QStringList sub1 = values(frmPlayer->osdSub1Info);
    ASSERT_EQ(sub1.size(), 4);
    EXPECT_TRUE(sub1[0].endsWith(
        QLatin1String(" (") + (MainSubtitles->TimeMode() == 0 ? S_MODE_Frames : S_MODE_Time) + QLatin1Char(')')));
    EXPECT_EQ(sub1.mid(1), (QStringList {QStringLiteral("2"), QStringLiteral("1"), S_Yes}));
    EXPECT_EQ(values(frmPlayer->osdSub2Info), QStringList(4, QStringLiteral("----")));

    // An audio stream the film does not have, and a film without a picture.
    CurrentAudioStream = 5;
    MediaInfo.HasVideo = false;
    frmPlayer->ShowMediaInfo();
    EXPECT_EQ(values(frmPlayer->osdAudioInfo), QStringList(4, QStringLiteral("----")));
    EXPECT_EQ(values(frmPlayer->osdVideoInfo), QStringList(4, QStringLiteral("----")));
}

TEST_F(PlayerOSDInfo, TheCurrentSubtitleRowsNameTheSubtitlesOfThisTick)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    addSub(MainSubtitles, 0.3, 0.8, QStringLiteral("one"));
    frmPlayer->FShowBothSubs = true;
    addSub(SecondSubtitles, 0.3, 0.8, QStringLiteral("jedna"));
    // While the film plays, the tick that finds a subtitle names it in the rows, and so does the tick
    // that finds none (not the tick after it).
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return frmPlayer->FCurrentSub1 == 0; }));
    EXPECT_EQ(values(frmPlayer->osdSub1Info).value(2), QStringLiteral("0"));
    EXPECT_EQ(values(frmPlayer->osdSub2Info).value(2), QStringLiteral("0"));
    ASSERT_TRUE(waitFor([] { return frmPlayer->FCurrentSub1 == -1; }));
    EXPECT_EQ(values(frmPlayer->osdSub1Info).value(2), QStringLiteral("----"));
    EXPECT_EQ(values(frmPlayer->osdSub2Info).value(2), QStringLiteral("----"));
    PauseVideo();
    frmPlayer->FShowBothSubs = false;
}

TEST_F(PlayerOSDInfo, TheMoviePanelTakesTheCurrentEntrysDataInItsOwnOrder)
{
    TPlayListItem *item = frmMain->PlayListRoot->AddChild();
    for (int f = 0; f < TMovieData::FieldCount; ++f)
        item->MovieData().SetField(f, QStringLiteral("f%1").arg(f));
    frmPlayer->ShowMovieInfo(); // no current entry: nothing changes
    const QStringList before = values(frmPlayer->osdMovieInfo);
    frmMain->PlayListRoot->SetCurrentItem(item);
    frmPlayer->ShowMovieInfo();
    const QStringList rows = values(frmPlayer->osdMovieInfo);
    EXPECT_EQ(rows, (QStringList {"f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f0", "f1"}));
    EXPECT_NE(rows, before);

    // Up and Down scroll the movie page; on the graph page they switch the short
    // pad names.
    TVokOSDMenuPage *rootPage = frmPlayer->OSDInfoMenu->RootItem();
    rootPage->SetItemIndex(0);
    frmPlayer->osdMovieInfo->SetTopRow(0);
    rootPage->HandleKey(ktDown);
    rootPage->HandleKey(ktDown);
    rootPage->HandleKey(ktUp);
    EXPECT_EQ(frmPlayer->osdMovieInfo->TopRow(), 1);
    EXPECT_EQ(rootPage->ItemIndex(), 0);
    rootPage->SetItemIndex(2);
    const bool limited = frmPlayer->GraphPainter->PinCharsLimited;
    rootPage->HandleKey(ktEnter);
    EXPECT_NE(frmPlayer->GraphPainter->PinCharsLimited, limited);
    rootPage->HandleKey(ktRight); // left to the menu: the next page
    EXPECT_EQ(rootPage->ItemIndex(), 0);
    frmMain->PlayListRoot->SetCurrentItem(nullptr);
}

TEST_F(PlayerOSDInfo, TimeAndTitleAreDrawnInTheirColoursOverTheBlackPicture)
{
    frmPlayer->FTimeModes[0] = 3;
    frmPlayer->ChgOSDTimeMode(0, false, false);
    frmPlayer->OSD->DisplayState = 1;
    frmPlayer->OSD->SetTitleText(QString());
    const QImage without = shot();
    // Below the seek bar (white inside) only the time line is white.
    const int below = frmPlayer->OSD->SeekRect().bottom() + 1;
    ASSERT_GT(below, 0);
    const QRect timeBox = boxOf(without.copy(0, below, without.width(), without.height() - below), whitePx);
    ASSERT_FALSE(timeBox.isEmpty());
    EXPECT_GT(timeBox.right(),
        without.width() * 3 / 4); // the time line ends at the right

    frmPlayer->OSD->SetTitleText(QStringLiteral("Title"));
    const QImage with = shot();
    const QRect yellowWith = boxOf(with, yellowPx);
    const QRect yellowWithout = boxOf(without, yellowPx);
    // The title adds yellow below the seek bar, at the left.
    ASSERT_FALSE(yellowWith.isEmpty());
    EXPECT_GT(yellowWith.bottom(), yellowWithout.isEmpty() ? -1 : yellowWithout.bottom());
}

TEST_F(PlayerOSDInfo, InformationPagesPaintWithAndWithoutAFilm)
{
    // The media page's values in yellow; every page paints without a film and
    // with one.
    TVokOSDMenuPage *rootPage = frmPlayer->OSDInfoMenu->RootItem();
    frmPlayer->ShowOSD();
    frmPlayer->ShowOSD();
    ASSERT_EQ(frmPlayer->OSD->DisplayState, 2);
    for (int page = 0; page < 3; ++page) {
        rootPage->SetItemIndex(page);
        EXPECT_FALSE(shot().isNull());
    }
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    frmPlayer->OSD->DisplayState = 2;
    frmPlayer->ShowMediaInfo();
    rootPage->SetItemIndex(1);
    frmPlayer->OSD->SetTitleText(QString());
    const QImage media = shot();
    // Yellow below the display's top rows: the panels' values.
    const int topRows = frmPlayer->OSD->SeekRect().bottom() + 60;
    EXPECT_GT(boxOf(media, yellowPx).bottom(), topRows);
    rootPage->SetItemIndex(2);
    frmPlayer->OSD->DisplayState = 2;
    EXPECT_FALSE(shot().isNull());
    EXPECT_GT(frmPlayer->GraphPainter->GraphInfo().Count, 0);
    // The graph page as the user sees it, in the Player tab of the main window at its default size:
    // the film's way (source, splitter, decoders, sinks) without the pipeline's queues, type finders
    // and converters, each element's box wide enough to read its name, white inside it, and every box
    // and pad label inside the picture.
    ASSERT_EQ(frmMain->size(), QSize(1000, 700));
    // The page is painted into the display's lower area: where that lies on the panel is noted as it
    // paints, so that the boxes the painter laid out can be found in the picture.
    TVokOSDMenuPage *graphItem = rootPage->Items().Items(2);
    const TMenuRenderEvent render = graphItem->OnRender;
    QPoint origin;
    graphItem->OnRender = [&](TVokOSDMenuPage *Sender, QPainter *Canvas, const QRect &Rect) {
        origin = Canvas->transform().map(QPoint(0, 0));
        render(Sender, Canvas, Rect);
    };
    const QImage graphPage = shot();
    graphItem->OnRender = render;
    const QRect panel = frmPlayer->OSDPanel->rect();
    TVokOSDGraphPainter *painter = frmPlayer->GraphPainter;
    EXPECT_LE(painter->Layers().size(), 6);
    const QFont pinFont = [&] {
        // The pad labels' font as the painter sizes it for the page.
        QFont f = painter->PinFont.Font;
        const Extended size = FontWholePoints(f) * frmPlayer->OSD->FontGeneralZoom * 0.8L * painter->PinFontZoomMod;
        SetFontPointSize(f, std::max<Extended>(size, painter->MinFontSize));
        return f;
    }();
    const QFontMetrics pins(pinFont);
    int boxes = 0;
    for (const TFGLayer &column : painter->Layers())
        for (const TFGNodeInfo &node : column) {
            if (!node.Placed)
                continue;
            ++boxes;
            SCOPED_TRACE(node.Name.toStdString());
            EXPECT_FALSE(node.Name.contains(QLatin1String("queue")) || node.Name.contains(QLatin1String("typefind"))
                         || node.Name.contains(QLatin1String("convert")));
            const QRect box =
                QRect(QPoint(node.BoxRect.Left, node.BoxRect.Top), QPoint(node.BoxRect.Right - 1, node.BoxRect.Bottom - 1))
                    .translated(origin);
            EXPECT_TRUE(panel.contains(box));
            EXPECT_GE(box.width(), 60);
            const QRect inside = box.adjusted(4, 4, -4, -4) & panel;
            int white = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    if (qGray(graphPage.pixel(x, y)) > 200)
                        ++white;
            EXPECT_GT(white, 10);
            for (const TFGPinInfo &pin : node.Pins) {
                const int label = pins.horizontalAdvance(QLatin1Char('[') + painter->PinCaption(pin.Name) + QLatin1Char(']'));
                if (pin.IsInput)
                    EXPECT_GE(box.left() - label, frmPlayer->OSD->OverscanX) << qPrintable(pin.Name);
                else
                    EXPECT_LE(box.right() + label, panel.width() - frmPlayer->OSD->OverscanX) << qPrintable(pin.Name);
            }
        }
    EXPECT_EQ(boxes, painter->GraphInfo().Count);
    EXPECT_GE(boxes, 4);
    // Esc on the menu hides the display.
    rootPage->HandleKey(ktEsc);
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 0);
}

} // namespace

TEST_F(PlayerOSDInfo, ALanguageSwitchRetitlesWhatThePlayerBuildsInCode)
{
    // All audio streams play: the button says so.
    frmPlayer->btnAudioSwitch->setProperty("Tag", 1);
    frmPlayer->btnAudioSwitch->setText(S_STREAM_Audio_All);
    frmMain->Translate(QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng"));
    ASSERT_EQ(S_MD_OriginalName, QStringLiteral("Původní název"));

    // The movie panel's captions, each beside the value ShowMovieInfo puts in its row.
    const QStringList headers = frmPlayer->osdMovieInfo->Headers().Lines();
    const QStringList expected = {S_MD_OriginalName, S_MD_Genre,  S_MD_Country, S_MD_Year,    S_MD_DirectedBy,
                                  S_MD_Actors,       S_MD_Abstract, S_MD_Rating, S_MD_IMDB_ID, S_MD_NationalDBID};
    ASSERT_EQ(headers.size(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        EXPECT_EQ(headers[row], expected[row] + QLatin1Char(':')) << row;
    TPlayListItem *item = frmMain->PlayListRoot->AddChild();
    item->MovieData().SetField(mdAbstract, QStringLiteral("the story"));
    item->MovieData().SetField(mdRating, QStringLiteral("7/10"));
    frmMain->PlayListRoot->SetCurrentItem(item);
    frmPlayer->ShowMovieInfo();
    const QStringList rows = values(frmPlayer->osdMovieInfo);
    EXPECT_EQ(rows.value(int(headers.indexOf(S_MD_Abstract + QLatin1Char(':')))), QStringLiteral("the story"));
    EXPECT_EQ(rows.value(int(headers.indexOf(S_MD_Rating + QLatin1Char(':')))), QStringLiteral("7/10"));
    frmMain->PlayListRoot->SetCurrentItem(nullptr);

    // The audio button, the DVD toolbar's texts and the subtitle menu.
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("Vše"));
    EXPECT_TRUE(frmPlayer->lblDVDTitle->text().startsWith(QStringLiteral("Ti:"))) << frmPlayer->lblDVDTitle->text().toStdString();
    const QList<QAction *> subtitles = frmPlayer->btnDVDSubPicture->menu()->actions();
    ASSERT_GE(subtitles.size(), 2);
    EXPECT_EQ(subtitles[0]->text(), QStringLiteral("Žádné"));
    EXPECT_EQ(subtitles[1]->text(), QStringLiteral("*Titulky CW*"));

    frmMain->Translate(QString());
    EXPECT_EQ(frmPlayer->osdMovieInfo->Headers().Lines().value(0), QStringLiteral("Original name:"));
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("All"));
    EXPECT_TRUE(frmPlayer->lblDVDTitle->text().startsWith(QStringLiteral("T:")));
    EXPECT_EQ(frmPlayer->btnDVDSubPicture->menu()->actions().value(0)->text(), QStringLiteral("None"));
}
