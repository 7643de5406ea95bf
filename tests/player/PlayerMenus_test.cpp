// The player's menus and on-screen menu keys: the right-click menu with its submenus and toolbar
// toggles, the display button, the end of the menu loop; the key handlers of the on-screen menu's pages
// (a table over the handlers, on pages of a menu of the test's own and on the player's menu reached
// through the keyboard's menu keys); the on-screen player controls on a real film; the hand-over of a
// saved list to the in-video renderer (the graph's subtitle file), its caption and subtitle choice, and
// when it happens by itself.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gst/gst.h>

#include "GeneralUnit.h"
#include "ModalDialogAnswerer.h"
#include "MruUnit.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "ScriptedMessageBox.h"
#include "SpTBXVisibilityToggleItem.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"

using namespace playertest;

namespace {

class PlayerMenus : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override
    {
        resetPlayer();
        frmPlayer->FVobSubMode = 1;
        frmPlayer->FAutoVobSubFormats = {true, true, true, true, true};
        frmPlayer->FSubtitleStream = -1;
        frmPlayer->SetShowSubs(true, false);
        frmPlayer->HideOSD();
        resetMenu(frmPlayer->OSDMenu->RootItem());
    }
    void TearDown() override
    {
        frmPlayer->HideOSD();
        resetPlayer();
        frmPlayer->FVobSubFilter.reset();
        frmPlayer->SetShowSubs(true, false);
    }

    // Every page closed and its first item selected.
    static void resetMenu(TVokOSDMenuPage *Page)
    {
        for (int i = 0; i < Page->SubItemCount(); ++i)
            resetMenu(Page->Items().Items(i));
        Page->CloseSubPage();
        Page->SetActive(Page->GetParentPage() == nullptr);
        Page->SetItemIndex(0);
    }

    static bool load(const char *Name)
    {
        if (!loadFilm(MediaFixture::instance().path(QString::fromLatin1(Name))))
            return false;
        frmPlayer->FVobSubFilter = InsertDirectVobSub(frmPlayer->FGraph);
        return bool(frmPlayer->FVobSubFilter);
    }

    // Keys of the keyboard's menu actions, in order.
    static void keys(std::initializer_list<TMenuKeyType> Keys)
    {
        for (TMenuKeyType k : Keys)
            frmPlayer->OSDMenuKey(int(k));
    }

    static TVokOSDMenuPage *page(const char *Path)
    {
        return frmPlayer->OSDMenu->FindPage(QString::fromLatin1(Path));
    }

    // A list of four subtitles saved as SubRip into the test's folder.
    static QString savedList(TSubtitles *List, const QString &Name, const QString &Text)
    {
        List->Clear();
        for (int i = 0; i < 4; ++i)
            addSub(List, 3.0 * i, 3.0 * i + 1.9, Text + QStringLiteral(", line %1").arg(i + 1));
        const QString file = MediaFixture::instance().scratch() + QLatin1Char('/') + Name;
        if (!frmMain->SaveSubFile(List, file, 2, -1))
            return QString();
        return file;
    }

    static Extended position()
    {
        Extended p = -1;
        frmPlayer->FGraph->QueryPosition(p);
        return p;
    }

};

// ---- Right-click menu ----------------------------------------------------------------------------------

TEST_F(PlayerMenus, RightMenuHoldsTheToolbarsCommandsAndATogglePerToolbar)
{
    QMenu *menu = frmPlayer->RightMenu;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Player window"));
    EXPECT_TRUE(menu->actions().first()->font().bold());
    QStringList submenus;
    for (QAction *a : menu->actions())
        if (a->menu())
            submenus << a->menu()->objectName();
    EXPECT_EQ(submenus, (QStringList{"miFilters", "miPlayback", "miPlayListMenu", "miDVD", "miSelect", "miMode",
                                     "miMonitor", "miOSDTimeMode", "miToolBars", "miTheme"}));

    // A submenu shows the commands of its toolbar as the menu opens.
    emit frmPlayer->miMode->aboutToShow();
    const QList<QAction *> modes = frmPlayer->miMode->actions();
    EXPECT_TRUE(modes.contains(frmPlayer->aQueueToggle));
    EXPECT_TRUE(modes.contains(frmPlayer->aToggleFullScreen));
    emit frmPlayer->miSelect->aboutToShow();
    bool vobSub = false;
    for (QAction *a : frmPlayer->miSelect->actions())
        vobSub = vobSub || (a->menu() && a->menu()->actions().contains(frmPlayer->aVobSub2));
    EXPECT_TRUE(vobSub);

    // The toggles show and hide their toolbars.
    emit frmPlayer->miToolBars->aboutToShow();
    auto *toggle = frmPlayer->findChild<TSpTBXVisibilityToggleItem *>(QStringLiteral("mipanelLoop"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), frmPlayer->panelLoop->windowTitle());
    EXPECT_EQ(toggle->isChecked(), !frmPlayer->panelLoop->isHidden());
    const bool shown = !frmPlayer->panelLoop->isHidden();
    toggle->trigger();
    EXPECT_EQ(frmPlayer->panelLoop->isHidden(), shown);
    EXPECT_EQ(toggle->isChecked(), !shown);
    toggle->trigger();
    EXPECT_EQ(frmPlayer->panelLoop->isHidden(), !shown);
    for (const char *name : {"mitlbDVD", "mipanelSeeking", "mipanelMainToolbar", "mipanelAudio", "mitlbMonitor"})
        EXPECT_TRUE(frmPlayer->findChild<TSpTBXVisibilityToggleItem *>(QLatin1String(name))) << name;
}

TEST_F(PlayerMenus, TheDisplayButtonOffersTheThreeDisplaysOnTheToolbarAndInTheMenu)
{
    // On the mode toolbar, its menu holding the three display commands once each.
    QToolButton *button = frmPlayer->btnOSD;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parentWidget(), frmPlayer->panelMainToolbar);
    EXPECT_EQ(button->menu()->actions(), (QList<QAction *>{frmPlayer->aOSDInfo, frmPlayer->aOSDMenu, frmPlayer->aOSDPlayer}));
    // A command chosen becomes the button's; the button repeats it.
    button->menu()->actions()[2]->trigger();
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 4);
    EXPECT_EQ(button->defaultAction(), frmPlayer->aOSDPlayer);
    button->click();
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 0);
    // The right-click menu's modes hold them too.
    emit frmPlayer->miMode->aboutToShow();
    QMenu *osd = nullptr;
    for (QAction *a : frmPlayer->miMode->actions())
        if (a->menu() && a->menu()->actions().contains(frmPlayer->aOSDMenu))
            osd = a->menu();
    ASSERT_TRUE(osd);
    EXPECT_EQ(osd->actions().size(), 3);
    osd->actions()[1]->trigger();
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 3);
    EXPECT_EQ(button->defaultAction(), frmPlayer->aOSDMenu);
    button->setDefaultAction(frmPlayer->aOSDInfo);
}

TEST_F(PlayerMenus, TheMenuLoopEndsWhenTheLastOpenMenuCloses)
{
    // The right-click menu opens, and one of its submenus opens and closes: the loop goes on.
    frmPlayer->RightMenu->popup(QPoint(20, 20));
    ASSERT_TRUE(waitFor([] { return frmPlayer->RightMenu->isVisible(); }));
    EXPECT_TRUE(frmPlayer->FMenuLoopActive);
    frmPlayer->miMode->popup(QPoint(60, 60));
    ASSERT_TRUE(waitFor([] { return frmPlayer->miMode->isVisible(); }));
    frmPlayer->miMode->hide();
    EXPECT_TRUE(frmPlayer->FMenuLoopActive);
    // No menu is rebuilt meanwhile; once the right-click menu closes the loop ends and they are.
    frmPlayer->SubMenuTimer->start();
    frmPlayer->SubMenuTimerTimer();
    EXPECT_TRUE(frmPlayer->SubMenuTimer->isActive());
    frmPlayer->RightMenu->hide();
    EXPECT_FALSE(frmPlayer->FMenuLoopActive);
    frmPlayer->SubMenuTimerTimer();
    EXPECT_FALSE(frmPlayer->SubMenuTimer->isActive());
}

// ---- On-screen menu keys ----------------------------------------------------------------------------

// Which handler takes which key on an empty page and on a page with one leaf item selected.
TEST_F(PlayerMenus, HandlersTakeEnterAsThePartSays)
{
    using H = void (TfrmPlayer::*)(TVokOSDMenuPage *, int, bool &);
    struct Row {
        const char *Handler;
        H Run;
        bool EnterOnEmpty; // Enter on an empty page is taken
        bool OtherKeys;    // any other key is taken
    };
    const Row rows[] = {
        {"NotEnterEmpty", &TfrmPlayer::HandleKeyNotEnterEmpty, false, false},
        {"PlayList", &TfrmPlayer::OSDPlayListHandleKey, true, false},
        {"Audio", &TfrmPlayer::OSDAudioHandleKey, true, false},
        {"Subtitles", &TfrmPlayer::OSDSubtitlesHandleKey, true, false},
        {"DVDAngle", &TfrmPlayer::OSDDVDAngleHandleKey, true, false},
        {"DVDMenu", &TfrmPlayer::OSDDVDMenuHandleKey, false, false},
        {"Disc", &TfrmPlayer::OSDODiscHandleKey, false, false},
        {"RecentMedia", &TfrmPlayer::OSDORMediaHandleKey, false, false},
        {"RecentPlayList", &TfrmPlayer::OSDORPlayListHandleKey, false, false},
        {"RecentDVD", &TfrmPlayer::OSDORDVDHandleKey, false, false},
        {"RecentSubtitles", &TfrmPlayer::OSDORSubtitlesHandleKey, false, false},
        {"PlayerControls", &TfrmPlayer::OSDPlayerControlsRootHandleKey, true, false},
    };
    TVokOSDMenuRoot fake;
    TVokOSDMenuPage *empty = fake.RootItem()->Items().Add();
    for (const Row &row : rows) {
        for (int key = ktLeft; key <= ktEsc; ++key) {
            bool handled = false;
            (frmPlayer->*row.Run)(empty, key, handled);
            EXPECT_EQ(handled, key == ktEnter ? row.EnterOnEmpty : row.OtherKeys) << row.Handler << " key " << key;
        }
    }
    // The group pages swallow Enter only on an item without items.
    TVokOSDMenuPage *group = fake.RootItem()->Items().Add();
    TVokOSDMenuPage *withItems = group->Items().Add();
    withItems->Items().Add();
    group->Items().Add();
    bool handled = false;
    frmPlayer->HandleKeyNotEnterEmpty(group, ktEnter, handled);
    EXPECT_FALSE(handled);
    group->SetItemIndex(1);
    frmPlayer->HandleKeyNotEnterEmpty(group, ktEnter, handled);
    EXPECT_TRUE(handled);
    // An item value beyond the player's menu is ignored (and Enter still taken).
    TVokOSDMenuPage *list = fake.RootItem()->Items().Add();
    list->Items().Add()->Config()->Tag = 99;
    handled = false;
    frmPlayer->OSDPlayListHandleKey(list, ktEnter, handled);
    EXPECT_TRUE(handled);
}

TEST_F(PlayerMenus, EnterOnAnEmptyPageOfThePlayersMenuIsSwallowed)
{
    // No film: the audio page has nothing. Down to "Select", Enter opens it; Enter on "Audio" stays.
    frmPlayer->ShowOSDMenu();
    ASSERT_EQ(frmPlayer->OSD->DisplayState, 3);
    TVokOSDMenuPage *select = page("OSDSelect");
    ASSERT_EQ(page("OSDSelect.OSDSAudio")->SubItemCount(), 0);
    keys({ktDown, ktEnter});
    ASSERT_TRUE(select->Active());
    EXPECT_EQ(select->ItemIndex(), 0);
    keys({ktEnter});
    EXPECT_TRUE(select->Active());
    EXPECT_EQ(select->OpenIndex(), -1);
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 3);
    // Keys reach no menu while none is shown.
    frmPlayer->HideOSD();
    keys({ktEsc});
    EXPECT_TRUE(select->Active());
}

TEST_F(PlayerMenus, KeysReachTheMenuOfTheDisplayState)
{
    // State 2: the information menu (Esc hides the display); state 4: the player controls.
    frmPlayer->ShowOSD();
    frmPlayer->ShowOSD();
    ASSERT_EQ(frmPlayer->OSD->DisplayState, 2);
    keys({ktEsc});
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 0);
    frmPlayer->ShowOSDPlayer();
    TVokOSDMenuPage *controls = frmPlayer->OSDPlayerControls->RootItem();
    controls->SetItemIndex(0);
    keys({ktRight, ktRight});
    EXPECT_EQ(controls->Items().Items(controls->ItemIndex())->Name, QStringLiteral("PSkipBack"));
}

// Enter on the second entry of the renderer's page: its mode, and the renderer gets the second list's
// file, on a page of the test's own menu and on the player's menu through the keyboard's keys.
TEST_F(PlayerMenus, EnterOnTheSecondVobSubEntryHandsTheSecondListToTheRenderer)
{
    ASSERT_TRUE(load("film25.avi"));
    const QString first = savedList(MainSubtitles, QStringLiteral("first.srt"), QStringLiteral("first list"));
    const QString second = savedList(SecondSubtitles, QStringLiteral("second.srt"), QStringLiteral("second list"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    // A menu of the test's own with the player's handler.
    TVokOSDMenuRoot fake;
    TVokOSDMenuPage *vobSub = fake.RootItem()->Items().Add();
    vobSub->Items().Add()->Name = QStringLiteral("VobSub1");
    vobSub->Items().Add()->Name = QStringLiteral("VobSub2");
    vobSub->OnHandleKey = [](TVokOSDMenuPage *Sender, TMenuKeyType Key, bool &Handled) {
        frmPlayer->OSDVobSubHandleKey(Sender, int(Key), Handled);
    };
    fake.RootItem()->OpenSubPage();
    fake.RootItem()->HandleKey(ktDown);
    fake.RootItem()->HandleKey(ktEnter);
    EXPECT_EQ(frmPlayer->FVobSubMode, 2);
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), second);
    EXPECT_EQ(frmPlayer->FSubtitleStream, 0);
    fake.RootItem()->HandleKey(ktUp);
    fake.RootItem()->HandleKey(ktEnter);
    EXPECT_EQ(frmPlayer->FVobSubMode, 1);
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), first);

    // The player's menu: Select, the renderer's page, its second entry; the menu closes.
    ASSERT_TRUE(frmPlayer->FGraph->PausedSeek(3.0L));
    frmPlayer->ShowOSDMenu();
    keys({ktDown, ktEnter, ktDown, ktDown, ktEnter, ktDown, ktEnter});
    EXPECT_EQ(frmPlayer->FVobSubMode, 2);
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), second);
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 0);
    EXPECT_EQ(frmPlayer->btnVobSub->text(), QStringLiteral("2"));
    ASSERT_EQ(MediaInfo.SubtitleStreams.size(), 1);
    EXPECT_EQ(MediaInfo.SubtitleStreams[0].Language, QStringLiteral("VSF"));
    EXPECT_EQ(MediaInfo.SubtitleStreams[0].Name, S_HEADER_SecondSubtitles);
    // The renderer shows it; the program's own painting is off; the film stays where it was, paused.
    EXPECT_EQ(frmPlayer->FSubtitleStream, 0);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_NEAR(double(position()), 3.0, 0.05);
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), S_Subtitles + QStringLiteral(": VSFilter (") + S_HEADER_SecondSubtitles + ')');
}

TEST_F(PlayerMenus, AListWithoutAFileIsNotHandedOver)
{
    ASSERT_TRUE(load("film25.avi"));
    const QString first = savedList(MainSubtitles, QStringLiteral("only.srt"), QStringLiteral("first list"));
    frmPlayer->FVobSubMode = 0;
    frmPlayer->aVobSubToggle->trigger(); // from no mode to the main list
    EXPECT_EQ(frmPlayer->FVobSubMode, 1);
    ASSERT_EQ(frmPlayer->FGraph->SubtitleFile(), first);
    EXPECT_EQ(frmPlayer->btnVobSub->text(), QStringLiteral("1"));

    // The second list has a subtitle but was never saved.
    addSub(SecondSubtitles, 0.0, 1.0, QStringLiteral("not saved"));
    frmPlayer->aVobSubToggle->trigger();
    EXPECT_EQ(frmPlayer->FVobSubMode, 2);
    EXPECT_TRUE(frmPlayer->FGraph->SubtitleFile().isEmpty());
    EXPECT_EQ(frmPlayer->btnVobSub->text(), UNIT_None);
    EXPECT_EQ(frmPlayer->FSubtitleStream, -1);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_TRUE(MediaInfo.SubtitleStreams.isEmpty());
    // A saved list whose file is gone since: the same.
    frmPlayer->aVobSub1->trigger();
    ASSERT_EQ(frmPlayer->FGraph->SubtitleFile(), first);
    ASSERT_TRUE(QFile::remove(first));
    frmPlayer->aVobSub1->trigger();
    EXPECT_TRUE(frmPlayer->FGraph->SubtitleFile().isEmpty());
}

TEST_F(PlayerMenus, ListsAreHandedOverAfterALoadOrSaveWhenTheirFormatSaysSo)
{
    // Without a renderer in the graph nothing is handed over.
    const QString file = savedList(MainSubtitles, QStringLiteral("auto.srt"), QStringLiteral("auto"));
    EXPECT_FALSE(frmPlayer->CanAutoPutVobSubFileName());
    ASSERT_TRUE(load("film25.avi"));
    struct Row {
        std::uint8_t Format;
        int Flag; // the flag of FAutoVobSubFormats that decides
    };
    const Row rows[] = {{1, 0}, {2, 1}, {4, 2}, {5, 3}, {6, 4}, {3, 4}};
    for (const Row &row : rows) {
        MainSubtitles->Format = row.Format;
        frmPlayer->FAutoVobSubFormats = {true, true, true, true, true};
        EXPECT_TRUE(frmPlayer->CanAutoPutVobSubFileName()) << int(row.Format);
        frmPlayer->FAutoVobSubFormats[size_t(row.Flag)] = false;
        EXPECT_FALSE(frmPlayer->CanAutoPutVobSubFileName()) << int(row.Format);
    }
    frmPlayer->FAutoVobSubFormats = {true, true, true, true, true};
    // The list the mode chooses must be there: mode 2 with an empty second list says no.
    frmPlayer->FVobSubMode = 2;
    EXPECT_FALSE(frmPlayer->CanAutoPutVobSubFileName());
    // A save hands the saved file over by itself.
    frmPlayer->FVobSubMode = 1;
    ASSERT_TRUE(frmMain->SaveSubFile(MainSubtitles, file + QStringLiteral(".2.srt"), 2, -1));
    EXPECT_EQ(frmPlayer->FGraph->SubtitleFile(), file + QStringLiteral(".2.srt"));
}

// A saved ASS main list goes to the graph's renderer with its styles: the picture the graph gives
// carries the text in the style's colour, while the program paints no subtitles itself.
TEST_F(PlayerMenus, ASavedAssListIsPaintedInItsStyleColourByTheGraph)
{
    ASSERT_TRUE(load("blue.mkv"));
    const QString dir = MediaFixture::instance().scratch();
    QFile script(dir + QStringLiteral("/green.ass"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 160\nPlayResY: 120\n\n[V4+ Styles]\n"
                 "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
                 "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                 "Alignment, MarginL, MarginR, MarginV, Encoding\n"
                 "Style: Green,Sans,40,&H0000FF00,&H0000FF00,&H0000FF00,&H00000000,-1,0,0,0,100,100,0,0,1,0,0,2,5,5,5,1\n\n"
                 "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                 "Dialogue: 0,0:00:00.00,0:00:02.00,Green,,0,0,0,,MMMM\n");
    script.close();
    ASSERT_TRUE(frmMain->OpenSubFile(script.fileName(), 0, -1));
    const QString saved = dir + QStringLiteral("/saved.ass");
    // Half way through the cue: the renderer gets the cue that is already running.
    ASSERT_TRUE(frmPlayer->FGraph->PausedSeek(1.0L));
    ASSERT_TRUE(frmMain->SaveSubFile(MainSubtitles, saved, 5, -1));
    // Handed over by the save itself.
    ASSERT_EQ(frmPlayer->FGraph->SubtitleFile(), saved);
    EXPECT_FALSE(frmPlayer->FShowSubs);
    EXPECT_EQ(frmPlayer->FSubtitleStream, 0);
    EXPECT_NEAR(double(position()), 1.0, 0.05);

    auto greenPixels = [] {
        const QImage frame = frmPlayer->FVideo->Frame().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                count += c.green() > 180 && c.red() < 90 && c.blue() < 90;
            }
        return count;
    };
    PlayVideo();
    EXPECT_TRUE(waitFor([&] { return greenPixels() > 50; })) << "the saved list's cue is not drawn into the playing picture";
    PauseVideo();
}

// The graph's elements have no property pages: an element's item shows its settings read-only.
TEST_F(PlayerMenus, AnElementsItemShowsItsSettingsReadOnly)
{
    ASSERT_TRUE(load("film25.avi"));
    BuildFilterMenu();
    QAction *item = nullptr;
    for (QAction *a : frmPlayer->miFilters->actions())
        if (a->text() == QLatin1String("source"))
            item = a;
    QStringList names;
    for (QAction *a : frmPlayer->miFilters->actions())
        names << a->text();
    ASSERT_TRUE(item) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(item->isEnabled());
    ModalDialogAnswerer user({[](QDialog *d) { d->accept(); }});
    item->trigger();
    ASSERT_EQ(user.seen.size(), 1);
    EXPECT_EQ(user.seen[0].Title, item->text());
    EXPECT_EQ(user.seen[0].Prompt, Format(S_FilterProperties, {item->text()}));
    // The file source: where it reads from, as a line of its own.
    EXPECT_TRUE(user.seen[0].Text.split(QLatin1Char('\n')).contains(
        QStringLiteral("location: ") + MediaFixture::instance().path(QStringLiteral("film25.avi"))))
        << user.seen[0].Text.toStdString();
    // An element that is gone: the user is told.
    ScriptedMessageBox boxes;
    UnloadFilm();
    item->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList{Format(S_FilterNoProperties, {item->text()})});
}

// ---- Player controls -----------------------------------------------------------------------------------

TEST_F(PlayerMenus, PlayerControlsSeekPlayAndStop)
{
    ASSERT_TRUE(load("film25.avi"));
    frmPlayer->ShowOSDPlayer();
    TVokOSDMenuPage *controls = frmPlayer->OSDPlayerControls->RootItem();
    // Shown, the controls have their images from the icon theme (Adwaita, from the install list).
    ASSERT_FALSE(frmPlayer->OSDPlayerControls->MenuImageList.isEmpty());
    EXPECT_GE(frmPlayer->OSDPlayerControls->FindPage(QStringLiteral("PPlayPause"))->MenuImage, 0);
    auto press = [controls](const char *Name) {
        for (int i = 0; i < controls->SubItemCount(); ++i)
            if (controls->Items().Items(i)->Name == QLatin1String(Name))
                controls->SetItemIndex(i);
        frmPlayer->OSDMenuKey(ktEnter);
    };
    struct Row {
        const char *Item;
        double Delta;
    };
    const Row seeks[] = {{"PFwd5", 5.0},     {"PFwd1", 1.0},  {"PFwd1x25", 0.04}, {"PRev1x25", -0.04},
                         {"PRew1", -1.0},    {"PRew5", -5.0}};
    ASSERT_TRUE(frmPlayer->FGraph->PausedSeek(6.0L));
    UpdatePlayPosition();
    for (const Row &row : seeks) {
        const Extended before = position();
        press(row.Item);
        EXPECT_NEAR(double(position() - before), row.Delta, 0.005) << row.Item;
        EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED) << row.Item;
    }
    press("PRew30");
    EXPECT_NEAR(double(position()), 0.0, 0.005);
    press("PPlayPause");
    EXPECT_TRUE(frmPlayer->Playing());
    press("PPlayPause");
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    press("PStop");
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    EXPECT_NEAR(double(position()), 0.0, 0.005);
    // The controls stay on the display.
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 4);
}

} // namespace
