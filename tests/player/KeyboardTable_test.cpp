// Every default key of the keyboard table typed into the shown main window, as a user types it: real
// key (and wheel) events through the window to the focused widget, with the real player, editor and
// translator, each in the situation its action's gate names (a film paused on the Player tab, full
// screen for the secondary keys, a DVD, a DVD showing its menu, the on-screen menu, synchronisation
// mode, a focused grid, the Translator tab, ...). Each key must reach its action (where the table gives
// one key to several actions, the one the gates pick) and the action's work must be seen. With nothing
// loaded, the player's keys go on to the focused control.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <map>
#include <optional>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "HangDeadline.h"
#include "KeyboardActions.h"
#include "KeyboardSpy.h"
#include "ModalDialogAnswerer.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "TranslatorFormUnit.h"
#include "VirtualEditTreeExt.h"
#include "VirtualKeys.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"
#include "DirectVobSubFilter.h"
#include "MediaGraph.h"

using namespace playertest;

namespace {

enum class Media { None, Film, TwoAudio, PlayList, DVD, DVDMenu };
enum class Tab { Editor = 0, Player = 1, Translator = 2 };
enum class Focus { None, EditorGrid, TopPane, TopPaneEditing, Memo, Edit };

// Where a key is typed.
struct Place {
    Media media = Media::Film;
    Tab tab = Tab::Player;
    bool fullScreen = false;
    int osd = 0; // the on-screen display's state
    bool sync = false;
    Focus focus = Focus::None;
};

// What the program shows and holds, before and after a key.
struct Snap {
    Extended time = 0;
    bool playing = false;
    Extended speed = 1;
    int audio = 0;
    QString subtitles; // the subtitle choice: stream / shown / DVD subpicture
    Extended subOffset = 0;
    int monitor = 0;
    int osd = 0;
    QString osdMenu; // the open pages and selections of the shown on-screen menu
    bool fullScreen = false;
    int repeat = 0;
    bool enqueue = false;
    bool ignoreLoops = false;
    int timeSlot = 0;
    int zoom = 0, side = 0, aspect = 0, brightness = 0, volume = 0, contrast = 0, gamma = 0, offsetX = 0, offsetY = 0;
    int navigation = 0; // DVD commands sent up to the disc
    unsigned chapter = 0;
    QString movie;
    QString current; // the playlist's current entry
    int playListEntries = 0;
    int mainCount = 0, secondCount = 0, marked = 0, selected = 0;
    QString mainTimes, secondTimes, mainTexts, secondTexts;
    QString memo;
    QString osdMessage; // the player's last message on the display
};

QString times(const TSubtitles *List)
{
    QStringList t;
    for (int i = 0; i < List->Count(); ++i)
        t << QStringLiteral("%1-%2").arg(List->Items(i)->GetFrame(stStart)).arg(List->Items(i)->GetFrame(stEnd));
    return t.join(QLatin1Char(' '));
}

QString texts(const TSubtitles *List)
{
    QStringList t;
    for (int i = 0; i < List->Count(); ++i)
        t << List->Items(i)->GetText();
    return t.join(QLatin1Char('/'));
}

QString menuState(const TVokOSDMenuRoot *Menu)
{
    QString s;
    for (const TVokOSDMenuPage *p = Menu ? Menu->RootItem() : nullptr; p;) {
        s += QStringLiteral("%1:%2 ").arg(p->ItemIndex()).arg(p->OpenIndex());
        p = p->OpenIndex() >= 0 ? p->Items().Items(p->OpenIndex()) : nullptr;
    }
    return s;
}

// The key of the table as Qt reports it (the number pad with its keypad modifier, NumLock on).
std::pair<Qt::Key, Qt::KeyboardModifiers> qtKey(std::uint16_t Code, TKeyModifiers Modifiers)
{
    Qt::KeyboardModifiers m;
    if (Modifiers.Contains(TKeyModifier::kmShift))
        m |= Qt::ShiftModifier;
    if (Modifiers.Contains(TKeyModifier::kmCtrl))
        m |= Qt::ControlModifier;
    if (Modifiers.Contains(TKeyModifier::kmAlt))
        m |= Qt::AltModifier;
    if (Code >= 'A' && Code <= 'Z')
        return {Qt::Key(Qt::Key_A + (Code - 'A')), m};
    if (Code >= '0' && Code <= '9')
        return {Qt::Key(Qt::Key_0 + (Code - '0')), m};
    if (Code >= VK::Numpad0 && Code <= VK::Numpad0 + 9)
        return {Qt::Key(Qt::Key_0 + (Code - VK::Numpad0)), m | Qt::KeypadModifier};
    if (Code >= VK::F1 && Code < VK::F1 + 12)
        return {Qt::Key(Qt::Key_F1 + (Code - VK::F1)), m};
    static const std::map<std::uint16_t, std::pair<Qt::Key, bool>> keys = {
        {VK::Space, {Qt::Key_Space, false}},     {VK::Return, {Qt::Key_Return, false}},
        {VK::Escape, {Qt::Key_Escape, false}},   {VK::Tab, {Qt::Key_Tab, false}},
        {VK::Back, {Qt::Key_Backspace, false}},  {VK::Prior, {Qt::Key_PageUp, false}},
        {VK::Next, {Qt::Key_PageDown, false}},   {VK::End, {Qt::Key_End, false}},
        {VK::Home, {Qt::Key_Home, false}},       {VK::Left, {Qt::Key_Left, false}},
        {VK::Up, {Qt::Key_Up, false}},           {VK::Right, {Qt::Key_Right, false}},
        {VK::Down, {Qt::Key_Down, false}},       {VK::Insert, {Qt::Key_Insert, false}},
        {VK::Delete, {Qt::Key_Delete, false}},   {VK::Multiply, {Qt::Key_Asterisk, true}},
        {VK::Add, {Qt::Key_Plus, true}},         {VK::Subtract, {Qt::Key_Minus, true}},
        {VK::Decimal, {Qt::Key_Period, true}},   {VK::Divide, {Qt::Key_Slash, true}},
        {VK::OemPeriod, {Qt::Key_Period, false}}, {VK::OemComma, {Qt::Key_Comma, false}},
        {VK::Oem2, {Qt::Key_Slash, false}},
    };
    const auto it = keys.find(Code);
    if (it == keys.end())
        return {Qt::Key_unknown, m};
    return {it->second.first, it->second.second ? m | Qt::KeypadModifier : m};
}

QString keyText(std::uint16_t Code, TKeyModifiers Modifiers)
{
    TVokKbdItem item(nullptr);
    item.KeyCode = Code;
    item.KeyModifiers = Modifiers;
    return item.ShortcutText(0);
}

using Check = std::function<bool(const Snap &Before, const Snap &After)>;

// One key of the table: the action it is for, whether it is the secondary key, where it is typed, what
// must be seen after it, and the action that must take it (the key's own unless a Part says otherwise;
// empty: no action, the key goes on).
struct KeyCase {
    QString Action;
    bool Secondary = false;
    Place Where;
    QString Expected;
    QString Why; // why an action cannot take its key here
};

class KeyboardTable : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The media are made before the program starts (programs run later upset a film's start).
        MediaFixture &media = MediaFixture::instance();
        film = media.path(QStringLiteral("film25.avi"));
        twoAudio = media.path(QStringLiteral("two.mkv"));
        dvd = media.dvdOfStreams();
        otherDVD = media.dvd();
        startProgram();
    }

    void SetUp() override
    {
        resetPlayer();
        loaded = Media::None;
        spy = std::make_unique<KeyboardSpy>();
        frmPlayer->FQuickDiscDrive1.clear();
        frmPlayer->FQuickDiscDrive2.clear();
    }

    void TearDown() override
    {
        spy.reset();
        if (frmPlayer->VideoFullScreen())
            frmPlayer->EndFullScreen(true);
        frmPlayer->HideOSD();
        frmPlayer->SetSyncMode(false);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != frmMain && w->isVisible() && !w->inherits("QMenu"))
                w->hide();
        resetPlayer();
        // The player as the program starts it, for the tests that run after these in one process.
        TfrmPlayer *p = frmPlayer;
        CurrentPlayTime = 0;
        CurrentPlayFrame = 0;
        p->FVolume = 0;
        p->FBrightness = 0;
        p->FContrast = 10000;
        p->FGamma = 1;
        p->FZoom = 0;
        p->FSideRatio = 100;
        p->FOffsetX = p->FOffsetY = 0;
        p->FAspectMode = 0;
        p->FMonitor = 0;
        p->FEnqueue = false;
        p->FTimeModeSlot = 0;
        p->FQuickAudioLCID = p->FQuickSubLCID = 0;
        p->FSubtitleStream = -1;
        p->SetShowSubs(true, false);
        BuildAudioMenu();
        BuildSubtitleMenu();
        BuildAngleMenu();
        BuildPlayListMenu();
        frmMain->mainPageControl->setCurrentIndex(0);
    }

    // The lists every case starts from: three main subtitles (at 2, 8 and 11 s, the film is 14 s) and
    // two second ones.
    static void makeLists()
    {
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
        addSub(MainSubtitles, 2.0, 3.0, QStringLiteral("first"));
        addSub(MainSubtitles, 6.5, 7.5, QStringLiteral("second"));
        addSub(MainSubtitles, 11.0, 12.0, QStringLiteral("third"));
        addSub(SecondSubtitles, 2.5, 3.5, QStringLiteral("erste"));
        addSub(SecondSubtitles, 9.0, 10.0, QStringLiteral("zweite"));
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
        CurrentSubtitleIndex = -1;
        RefreshSubtitleViews();
    }

    // A DVD whose state a key moved (a menu, a chapter, a stream, another disc) is opened afresh, and
    // the playlist starts again at its first entry.
    bool dvdMoved(Media Wanted) const
    {
        if (!frmPlayer->DVDMode() || !MovieFileName.startsWith(dvd) || DVDLocation.InMenu != (Wanted == Media::DVDMenu))
            return true;
        return Wanted == Media::DVD && (DVDLocation.Chapter != 1 || frmPlayer->FGraph->DVDStreams().CurrentAudio != 0);
    }

    void load(Media Wanted)
    {
        const bool dvdKind = Wanted == Media::DVD || Wanted == Media::DVDMenu;
        if (Wanted == loaded && !(dvdKind && dvdMoved(Wanted)) && Wanted != Media::PlayList)
            return;
        loaded = Wanted;
        switch (Wanted) {
        case Media::None:
            UnloadFilm();
            return;
        case Media::Film:
        case Media::TwoAudio:
            // Opened as the user opens a film.
            frmMain->OpenFilm(Wanted == Media::Film ? film : twoAudio, false, false, false);
            ASSERT_TRUE(frmPlayer->GraphActive()) << qPrintable(frmPlayer->FGraph->LastError());
            return;
        case Media::PlayList: {
            TPlayListItem *root = frmMain->PlayListRoot;
            root->Clear();
            root->AddFile(film);
            root->AddFile(film);
            root->RebuildPlayOrder();
            PLSPlayItem(root->GetItem(0), false, false);
            ASSERT_TRUE(frmPlayer->GraphActive());
            return;
        }
        case Media::DVD:
        case Media::DVDMenu:
            frmMain->OpenFilm(dvd + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), true, false, false);
            ASSERT_TRUE(frmPlayer->DVDMode()) << qPrintable(frmPlayer->FGraph->LastError());
            PlayVideo();
            ASSERT_TRUE(waitFor([] { return DVDLocation.Title == 1u && !DVDLocation.InMenu; }));
            if (Wanted == Media::DVDMenu) {
                frmPlayer->aDVDMenuRoot->trigger();
                ASSERT_TRUE(waitFor([] { return DVDLocation.InMenu; }));
            }
            return;
        }
    }

    // Puts the program where a key is typed.
    void apply(const Place &P)
    {
        load(P.media);
        if (::testing::Test::HasFatalFailure())
            return;
        if (P.media == Media::Film || P.media == Media::TwoAudio || P.media == Media::PlayList) {
            PauseVideo();
            SeekToTime(7.0);
        }
        if (P.osd == 3) { // the menu's first level
            TVokOSDMenuPage *root = frmPlayer->OSD->OSDMenu->RootItem();
            while (root->OpenIndex() >= 0) {
                TVokOSDMenuPage *page = root;
                while (page->OpenIndex() >= 0 && page->Items().Items(page->OpenIndex())->OpenIndex() >= 0)
                    page = page->Items().Items(page->OpenIndex());
                page->CloseSubPage();
            }
        }
        frmMain->mainPageControl->setCurrentIndex(int(P.tab));
        if (frmPlayer->VideoFullScreen() != P.fullScreen) {
            if (P.fullScreen)
                frmPlayer->StartFullScreen(true);
            else
                frmPlayer->EndFullScreen(true);
        }
        frmPlayer->HideOSD();
        if (P.osd == 2) {
            frmPlayer->ShowOSD();
            frmPlayer->ShowOSD();
        } else if (P.osd == 3) {
            frmPlayer->ShowOSDMenu();
        } else if (P.osd == 4) {
            frmPlayer->ShowOSDPlayer();
        }
        frmPlayer->SetSyncMode(P.sync);
        frmPlayer->PlayTimerTimer(); // the current subtitles at the position
        if (P.sync)
            frmEditor->SubtitleTree->SelectNodeByIndex(1, 0); // the line editor holds the subtitle at 7 s
        if (QWidget *f = QApplication::focusWidget())
            f->clearFocus();
        QWidget *window = P.fullScreen ? frmPlayer->Video : static_cast<QWidget *>(frmMain);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QWidget *target = nullptr;
        switch (P.focus) {
        case Focus::None:
            break;
        case Focus::EditorGrid:
            target = frmEditor->SubtitleTree;
            frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
            break;
        case Focus::TopPane:
        case Focus::TopPaneEditing:
            // A row picked in the upper pane is picked in the editor's grid too (the main list is on top).
            frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
            target = frmTranslator->trTreeTop;
            frmTranslator->trTreeTop->SelectNodeByIndex(0, 0);
            break;
        case Focus::Memo:
            frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
            target = frmEditor->memoText;
            break;
        case Focus::Edit:
            target = frmEditor->findChild<QLineEdit *>(QStringLiteral("edEffect"));
            break;
        }
        if (target) {
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
        }
        if (P.focus == Focus::TopPaneEditing) {
            TVirtualEditTreeExt *top = frmTranslator->trTreeTop;
            ASSERT_TRUE(top->EditNode(top->GetFirst(), 3));
        }
    }

    static Snap snap(const NavigationCounter *Navigation)
    {
        Snap s;
        TfrmPlayer *p = frmPlayer;
        UpdatePlayPosition();
        s.time = CurrentPlayTime;
        s.playing = p->GraphPlaying();
        s.speed = p->FPlaySpeed;
        s.audio = p->DVDMode() && p->FGraph->DVDStreamsReachable() ? p->FGraph->DVDStreams().CurrentAudio : CurrentAudioStream;
        const TDVDStreams dvdStreams = p->DVDMode() ? p->FGraph->DVDStreams() : TDVDStreams();
        s.subtitles = QStringLiteral("%1/%2/%3/%4").arg(p->FSubtitleStream).arg(p->FShowSubs).arg(dvdStreams.SubpicturesShown)
                          .arg(dvdStreams.CurrentSubpicture);
        s.subOffset = p->FSubOffset;
        s.monitor = p->FMonitor;
        s.osd = p->OSD->DisplayState;
        s.osdMenu = s.osd == 3 ? menuState(p->OSD->OSDMenu) : s.osd == 4 ? menuState(p->OSD->OSDPlayMenu)
                                                            : s.osd == 2 ? menuState(p->OSD->OSDInfoMenu) : QString();
        s.fullScreen = p->VideoFullScreen();
        s.repeat = p->FRepeatMode;
        s.enqueue = p->FEnqueue;
        s.ignoreLoops = p->FIgnoreLoops;
        s.timeSlot = p->FTimeModeSlot;
        s.zoom = p->FZoom;
        s.side = p->FSideRatio;
        s.aspect = p->FAspectMode;
        s.brightness = p->FBrightness;
        s.volume = p->FVolume;
        s.contrast = p->FContrast;
        s.gamma = p->FGamma;
        s.offsetX = p->FOffsetX;
        s.offsetY = p->FOffsetY;
        s.navigation = Navigation ? Navigation->commands.load() : 0;
        s.chapter = DVDLocation.Chapter;
        s.movie = MovieFileName;
        TPlayListItem *current = frmMain->PlayListRoot->GetCurrentItem();
        s.current = current ? QString::number(quintptr(current), 16) : QString();
        s.playListEntries = frmMain->PlayListRoot->Count();
        s.mainCount = MainSubtitles->Count();
        s.secondCount = SecondSubtitles->Count();
        for (int i = 0; i < MainSubtitles->Count(); ++i)
            s.marked += MainSubtitles->Items(i)->Marked();
        for (int i = 0; i < SecondSubtitles->Count(); ++i)
            s.marked += SecondSubtitles->Items(i)->Marked();
        s.selected = frmEditor->SubtitleTree->SelectedCount();
        s.mainTimes = times(MainSubtitles);
        s.secondTimes = times(SecondSubtitles);
        s.mainTexts = texts(MainSubtitles);
        s.secondTexts = texts(SecondSubtitles);
        s.memo = frmEditor->memoText->toPlainText();
        s.osdMessage = p->LastOSDMessage();
        return s;
    }

    // Types the key into the window that has the focus, as the keyboard sends it.
    static void type(std::uint16_t Code, TKeyModifiers Modifiers)
    {
        QWindow *window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : frmMain->windowHandle();
        ASSERT_TRUE(window);
        if (Code == KeyMouseWheelUp || Code == KeyMouseWheelDown) {
            const QPointF at(window->width() / 2.0, window->height() / 2.0);
            QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, Code == KeyMouseWheelUp ? 120 : -120),
                              Qt::NoButton, qtKey(0, Modifiers).second, Qt::NoScrollPhase, false);
            QApplication::sendEvent(window, &wheel);
            return;
        }
        const auto [key, modifiers] = qtKey(Code, Modifiers);
        ASSERT_NE(key, Qt::Key_unknown) << Code;
        QTest::keyClick(window, key, modifiers);
    }

    static QString film, twoAudio, dvd, otherDVD;
    Media loaded = Media::None;
    std::unique_ptr<KeyboardSpy> spy;
};

QString KeyboardTable::film;
QString KeyboardTable::twoAudio;
QString KeyboardTable::dvd;
QString KeyboardTable::otherDVD;

const TKeyboardActionRow &rowOf(const QString &Action)
{
    for (const TKeyboardActionRow &row : KeyboardActionTable())
        if (Action == QLatin1String(row.Name))
            return row;
    ADD_FAILURE() << "no action " << Action.toStdString();
    return KeyboardActionTable()[0];
}

// Where the gate of an action lets its key through: the primary key of the player's actions with a
// film paused on the Player tab, the secondary in full screen; the others where their rule looks.
Place gatePlace(const TKeyboardActionRow &Row, bool Secondary)
{
    Place p;
    switch (Row.Gate) {
    case TKeyGate::Player:
    case TKeyGate::PlayerNoDVD:
    case TKeyGate::Sync:
        p.fullScreen = Secondary;
        p.sync = Row.Gate == TKeyGate::Sync;
        break;
    case TKeyGate::DVD:
        p.media = Media::DVD;
        p.fullScreen = Secondary;
        break;
    case TKeyGate::DVDMenu:
        p.media = Media::DVDMenu;
        p.fullScreen = Secondary;
        break;
    case TKeyGate::Picture:
    case TKeyGate::ModeToggle:
        break;
    case TKeyGate::OSDMenu:
        p.osd = 3;
        break;
    case TKeyGate::PlayList:
        p.media = Media::PlayList;
        break;
    case TKeyGate::Grid:
        p.media = Media::None;
        p.tab = Tab::Editor;
        p.focus = Secondary ? Focus::TopPaneEditing : Focus::EditorGrid;
        if (Secondary)
            p.tab = Tab::Translator;
        break;
    case TKeyGate::Translator:
        p.media = Media::None;
        p.tab = Tab::Translator;
        p.focus = Focus::TopPane; // the copy keys work from the panes' focused rows
        break;
    case TKeyGate::General:
        p.media = Media::None;
        p.tab = Tab::Editor;
        break;
    }
    return p;
}

// What each action's work looks like.
const std::map<QString, Check> &effects()
{
    static const std::map<QString, Check> e = [] {
        std::map<QString, Check> m;
        auto near = [](Extended A, Extended B) { return std::fabs(double(A - B)) < 1e-3; };
        auto seek = [&](const char *Name, double Delta) {
            m[QString::fromLatin1(Name)] = [near, Delta](const Snap &B, const Snap &A) { return near(A.time, B.time + Delta); };
        };
        auto changed = [&](const char *Name, auto Field) {
            m[QString::fromLatin1(Name)] = [Field](const Snap &B, const Snap &A) { return A.*Field != B.*Field; };
        };
        auto step = [&](const char *Name, int Snap::*Field, int Sign) {
            m[QString::fromLatin1(Name)] = [Field, Sign](const Snap &B, const Snap &A) { return (A.*Field - B.*Field) * Sign > 0; };
        };
        changed("PlayPause", &Snap::playing);
        m[QStringLiteral("Stop")] = [](const Snap &B, const Snap &A) { return B.time > 1 && A.time == 0 && !A.playing; };
        changed("AudioToggle", &Snap::audio);
        m[QStringLiteral("ChangeMonitor")] = [](const Snap &B, const Snap &A) {
            return A.monitor == (B.monitor + 1) % int(QGuiApplication::screens().size());
        };
        m[QStringLiteral("IncSubOffset")] = [near](const Snap &B, const Snap &A) { return near(A.subOffset, B.subOffset + 0.25L); };
        m[QStringLiteral("DecSubOffset")] = [near](const Snap &B, const Snap &A) { return near(A.subOffset, B.subOffset - 0.25L); };
        changed("NextSubPic", &Snap::subtitles);
        m[QStringLiteral("AddSub")] = [](const Snap &B, const Snap &A) {
            return A.mainCount + A.secondCount == B.mainCount + B.secondCount + 1;
        };
        m[QStringLiteral("AddSubAfter")] = [](const Snap &B, const Snap &A) { return A.mainCount == B.mainCount + 1; };
        m[QStringLiteral("RemoveSub")] = [](const Snap &B, const Snap &A) {
            return A.mainCount + A.secondCount == B.mainCount + B.secondCount - 1;
        };
        m[QStringLiteral("JoinSub")] = m[QStringLiteral("RemoveSub")];
        m[QStringLiteral("SelectAllSubs")] = [](const Snap &, const Snap &A) { return A.selected == A.mainCount && A.mainCount > 1; };
        changed("MarkSubs", &Snap::marked);
        m[QStringLiteral("SearchText")] = [](const Snap &, const Snap &) { return frmSearch && frmSearch->isVisible(); };
        m[QStringLiteral("SplitSub")] = [](const Snap &, const Snap &) { return true; }; // the dialog was seen
        for (const char *sync : {"SyncSetStart", "SyncSetPrevEnd", "SyncSetEnd"})
            changed(sync, &Snap::mainTimes);
        m[QStringLiteral("SplitPlsItem")] = [](const Snap &B, const Snap &A) { return A.playListEntries == B.playListEntries + 1; };
        changed("NextTrack", &Snap::current);
        changed("PrevTrack", &Snap::current);
        for (const char *key : {"OSDMenuLeft", "OSDMenuRight", "OSDMenuUp", "OSDMenuDown", "OSDMenuEnter"})
            changed(key, &Snap::osdMenu);
        m[QStringLiteral("OSDMenuEsc")] = [](const Snap &B, const Snap &A) { return A.osdMenu != B.osdMenu || A.osd == 0; };
        changed("OSDToggle", &Snap::osd);
        m[QStringLiteral("OSDMenuToggle")] = [](const Snap &B, const Snap &A) { return (B.osd == 3) != (A.osd == 3); };
        m[QStringLiteral("OSDPlayerToggle")] = [](const Snap &B, const Snap &A) { return (B.osd == 4) != (A.osd == 4); };
        changed("FullScreenToggle", &Snap::fullScreen);
        changed("RepeatModeToggle", &Snap::repeat);
        changed("QueueToggle", &Snap::enqueue);
        changed("IgnoreLoopsToggle", &Snap::ignoreLoops);
        changed("OSDTimeMode", &Snap::timeSlot);
        for (const char *menu : {"DVDMenuTitle", "DVDMenuRoot", "DVDMenuSubs", "DVDMenuAudio", "DVDMenuAngle",
                                 "DVDMenuChapters", "DVDMenuUp", "DVDMenuDown", "DVDMenuLeft", "DVDMenuRight", "DVDMenuOK"})
            m[QString::fromLatin1(menu)] = [](const Snap &B, const Snap &A) { return A.navigation == B.navigation + 1; };
        // One angle on the disc: the key reaches the action, which has no other angle to go to.
        m[QStringLiteral("NextAngle")] = [](const Snap &, const Snap &) { return DVDLocation.AngleCount <= 1; };
        m[QStringLiteral("ChapterFwd")] = [](const Snap &B, const Snap &A) { return A.chapter == B.chapter + 1; };
        m[QStringLiteral("ChapterBack")] = [](const Snap &B, const Snap &A) { return A.chapter + 1 == B.chapter; };
        changed("ChangeDisc", &Snap::movie);
        changed("QuickLanguage", &Snap::audio);
        // From 7 s, inside the subtitle of 6.5 to 7.5 s: to just before the next one (11 s) and just
        // before an earlier one (2 or 6.5 s).
        m[QStringLiteral("NextSub")] = [](const Snap &, const Snap &A) { return A.time > 10.5L && A.time < 11.0L; };
        m[QStringLiteral("PrevSub")] = [](const Snap &, const Snap &A) {
            return (A.time > 1.5L && A.time < 2.0L) || (A.time > 6.0L && A.time < 6.5L);
        };
        // 30 s either way from 7 s: the end and the start of the 14 s film.
        m[QStringLiteral("Fwd30S")] = [](const Snap &, const Snap &A) { return A.time > 13.5L; };
        m[QStringLiteral("Back30S")] = [](const Snap &, const Snap &A) { return A.time == 0; };
        seek("Fwd5S", 5.0);
        seek("Back5S", -5.0);
        seek("Back1F", -0.04);
        seek("Back5F", -0.2);
        seek("Back1S", -1.0);
        seek("Back4S", -5.0);
        seek("Fwd1F", 0.04);
        seek("Fwd5F", 0.2);
        seek("Fwd1S", 1.0);
        seek("Fwd4S", 5.0);
        // A DVD plays backwards at no rate: the refusal shows the rate in effect.
        for (const char *speed : {"SpeedIncBack", "SpeedDecBack", "SpeedDecFwd", "SpeedIncFwd"})
            m[QString::fromLatin1(speed)] = [](const Snap &B, const Snap &A) {
                return A.speed != B.speed || A.osdMessage != B.osdMessage;
            };
        m[QStringLiteral("ResetPicSize")] = [](const Snap &B, const Snap &A) { return B.zoom != 0 && A.zoom == 0; };
        step("IncZoom", &Snap::zoom, 1);
        step("DecZoom", &Snap::zoom, -1);
        step("IncAspect", &Snap::side, 1);
        step("DecAspect", &Snap::side, -1);
        changed("AspectMode", &Snap::aspect);
        step("IncBrightness", &Snap::brightness, 1);
        step("DecBrightness", &Snap::brightness, -1);
        step("IncVolume", &Snap::volume, 1);
        step("DecVolume", &Snap::volume, -1);
        step("IncContrast", &Snap::contrast, 1);
        step("DecContrast", &Snap::contrast, -1);
        step("IncGamma", &Snap::gamma, 1);
        step("DecGamma", &Snap::gamma, -1);
        step("IncOffsetX", &Snap::offsetX, 1);
        step("DecOffsetX", &Snap::offsetX, -1);
        step("DecOffsetY", &Snap::offsetY, -1);
        step("IncOffsetY", &Snap::offsetY, 1);
        changed("TimesTopBottom", &Snap::secondTimes);
        changed("TimesBottomTop", &Snap::mainTimes);
        changed("TextTopBottom", &Snap::secondTexts);
        changed("TextBottomTop", &Snap::mainTexts);
        m[QStringLiteral("CloseDialog")] = [](const Snap &, const Snap &) { return !frmSplitSubtitle->isVisible(); };
        m[QStringLiteral("ShowPlayListWnd")] = [](const Snap &, const Snap &) { return frmPlayList && frmPlayList->isVisible(); };
        m[QStringLiteral("ShowStyleEditorWnd")] = [](const Snap &, const Snap &) { return true; }; // the window was seen
        m[QStringLiteral("ShowSubPropsWnd")] = [](const Snap &, const Snap &) { return true; };
        m[QStringLiteral("InsertLineBreakN")] = [](const Snap &B, const Snap &A) {
            return !B.memo.contains(QLatin1String("\\N")) && A.memo.contains(QLatin1String("\\N"));
        };
        return m;
    }();
    return e;
}

// The modal windows an action opens, which the key's check looks for.
const std::map<QString, QString> &openedWindows()
{
    static const std::map<QString, QString> w = {
        {QStringLiteral("SplitSub"), QStringLiteral("frmSplitSubtitle")},
        {QStringLiteral("ShowStyleEditorWnd"), QStringLiteral("frmStyleOrganizer")},
        {QStringLiteral("ShowSubPropsWnd"), QStringLiteral("frmSubSettings")},
    };
    return w;
}

// Every active default key of the table, each where its gate lets it through, with the places the
// actions need beyond their gate.
QList<KeyCase> keyCases()
{
    QList<KeyCase> cases;
    for (const TKeyboardActionRow &row : KeyboardActionTable()) {
        for (bool secondary : {false, true}) {
            const std::uint16_t code = secondary ? row.AltKey : row.Key;
            if (code == 0 || (secondary && !row.AltActive))
                continue;
            KeyCase c;
            c.Action = QString::fromLatin1(row.Name);
            c.Secondary = secondary;
            c.Where = gatePlace(row, secondary);
            c.Expected = c.Action;
            cases << c;
        }
    }
    for (KeyCase &c : cases) {
        const QString &a = c.Action;
        // The actions that need more than their gate.
        if (a == QLatin1String("AudioToggle") || a == QLatin1String("NextSubPic"))
            c.Where.media = Media::TwoAudio; // two sound streams and a subtitle stream
        if (a == QLatin1String("ChangeDisc") || a == QLatin1String("QuickLanguage"))
            c.Where.media = Media::DVD;
        if (a.startsWith(QLatin1String("Speed")) && !c.Secondary)
            c.Where.media = Media::DVD; // the 30- and 5-second jumps take these keys without a DVD
        if (a == QLatin1String("TimesBottomTop"))
            c.Where.media = Media::None; // with a film "Next subtitles" takes Ctrl+Home
        if (a == QLatin1String("SearchText") && !c.Secondary)
            c.Where.tab = Tab::Editor;
        if (a == QLatin1String("InsertLineBreakN"))
            c.Where.focus = Focus::Memo;
        // The editor's grid never edits in place: the secondary keys of the actions only it has go on.
        if ((a == QLatin1String("AddSubAfter") || a == QLatin1String("SelectAllSubs")) && c.Secondary) {
            c.Expected.clear();
            c.Why = QStringLiteral("the editor's grid does not edit in place");
        }
        // Enter is the primary and the secondary key of the synchronisation keys: the primary matches.
        if (c.Secondary && rowOf(a).Key == rowOf(a).AltKey && rowOf(a).Modifiers == rowOf(a).AltModifiers)
            c.Why = QStringLiteral("(the same key as the primary)");
    }
    return cases;
}

} // namespace

class KeyboardTableCases : public KeyboardTable
{
protected:
    // The cases of the table whose place has one of these media (and is, or is not, full screen).
    void runAll(std::initializer_list<Media> Kinds, std::optional<bool> FullScreen = std::nullopt)
    {
        int run = 0;
        for (const KeyCase &c : keyCases()) {
            if (std::find(Kinds.begin(), Kinds.end(), c.Where.media) == Kinds.end())
                continue;
            if (FullScreen && c.Where.fullScreen != *FullScreen)
                continue;
            runCase(c);
            ++run;
        }
        EXPECT_GT(run, 0);
    }

    void runCase(const KeyCase &C)
    {
        const TKeyboardActionRow &row = rowOf(C.Action);
        const std::uint16_t code = C.Secondary ? row.AltKey : row.Key;
        const TKeyModifiers modifiers = C.Secondary ? row.AltModifiers : row.Modifiers;
        SCOPED_TRACE(QStringLiteral("%1 (%2 key %3)").arg(C.Action, QLatin1String(C.Secondary ? "secondary" : "primary"),
                                                          keyText(code, modifiers)).toStdString());
        makeLists();
        prepare(C);
        apply(C.Where);
        if (HasFatalFailure())
            return;
        settle(C);
        std::optional<NavigationCounter> navigation;
        if (frmPlayer->GraphActive())
            navigation.emplace(frmPlayer->FGraph->Pipeline());
        const NavigationCounter *counter = navigation ? &*navigation : nullptr;
        frmPlayer->ShowOSDMessage(QStringLiteral("(before the key)"));
        const Snap before = snap(counter);
        ScriptedMessageBox yes({IDYES, IDYES});
        QStringList opened;
        ModalDialogAnswerer dialogs({[&](QDialog *d) { opened << d->objectName(); d->reject(); },
                                     [&](QDialog *d) { opened << d->objectName(); d->reject(); }});
        spy->Clear();
        type(code, modifiers);
        // The menu's button leaves the menu once its picture is shown, which may be after this case has
        // seen its work: the next case opens the disc afresh instead of finding it half way out.
        if (C.Action == QLatin1String("DVDMenuOK"))
            loaded = Media::None;
        EXPECT_EQ(spy->First(), C.Expected) << "acted: " << spy->Fired.join(QLatin1Char(' ')).toStdString() << " " << C.Why.toStdString();
        if (C.Expected.isEmpty())
            return;
        // A film's graph sent to another state (play, pause, a seek's preroll) has come to it before the
        // action's work is looked for.
        if (frmPlayer->GraphActive() && !frmPlayer->DVDMode()) {
            EXPECT_TRUE(waitFor([] { return frmPlayer->FGraph->TargetState() == frmPlayer->FGraph->CurrentState(); }))
                << "the graph did not come to the state it was sent to: it is in "
                << gst_element_state_get_name(frmPlayer->FGraph->CurrentState()) << ", on its way to "
                << gst_element_state_get_name(frmPlayer->FGraph->TargetState());
        }
        const auto window = openedWindows().find(C.Action);
        if (window != openedWindows().end()) {
            // Opened as a modal window (answered at once) or shown beside the main window.
            const auto shown = [&] {
                if (opened.contains(window->second))
                    return true;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == window->second && w->isVisible())
                        return true;
                return false;
            };
            EXPECT_TRUE(waitFor(shown, HangDeadlineMs)) << opened.join(QLatin1Char(' ')).toStdString();
        }
        const Check &ran = effects().at(C.Action);
        Snap after;
        const bool seen = waitFor([&] {
            after = snap(counter);
            return ran(before, after);
        });
        EXPECT_TRUE(seen) << "its work was not seen";
        if (C.Action == QLatin1String("FullScreenToggle") && frmPlayer->VideoFullScreen())
            frmPlayer->EndFullScreen(true);
    }

    // What a case needs once its place is taken: a later entry or chapter to go back from, two rows.
    void settle(const KeyCase &C)
    {
        const QString &a = C.Action;
        if (a == QLatin1String("PrevTrack")) {
            PLSPlayItem(frmMain->PlayListRoot->GetItem(1), false, false);
            ASSERT_EQ(frmMain->PlayListRoot->GetCurrentItem(), frmMain->PlayListRoot->GetItem(1));
        }
        if (a == QLatin1String("ChapterBack")) {
            frmPlayer->aTrackNext->trigger();
            ASSERT_EQ(DVDLocation.Chapter, 2u);
        }
        if (a == QLatin1String("JoinSub") && !C.Secondary) {
            TVirtualEditTreeExt *grid = frmEditor->SubtitleTree;
            grid->SetSelected(grid->RootNode(1), true);
            ASSERT_EQ(grid->SelectedCount(), 2);
        }
    }

    // What a case needs beyond its place, before its place is taken.
    void prepare(const KeyCase &C)
    {
        const QString &a = C.Action;
        TfrmPlayer *p = frmPlayer;
        // Values that can move both ways.
        p->FVolume = -5000;
        p->FBrightness = 5000;
        p->FContrast = 10000;
        p->FGamma = 100;
        p->FOffsetX = p->FOffsetY = 0;
        p->FZoom = 0;
        if (p->FPlaySpeed != 1.0L)
            SetPlaySpeed(1.0L);
        if (a == QLatin1String("ResetPicSize"))
            p->FZoom = 2;
        if (a == QLatin1String("ChangeDisc")) {
            p->FQuickDiscDrive1 = dvd;
            p->FQuickDiscDrive2 = otherDVD;
        }
        if (a == QLatin1String("QuickLanguage")) {
            p->FQuickAudioLCID = int(Iso6392Lcid(QStringLiteral("ger")));
            p->FQuickSubLCID = int(Iso6392Lcid(QStringLiteral("ger")));
        }
        if (a == QLatin1String("CloseDialog"))
            frmSplitSubtitle->show();
    }
};

// The player's keys with a film paused on the Player tab (the primary keys) and in full screen (the
// secondary keys), with the on-screen menu up, in synchronisation mode, and the picture's keys and
// mouse wheel.
TEST_F(KeyboardTableCases, TheFilmsKeysInTheWindow)
{
    runAll({Media::Film, Media::TwoAudio}, false);
}

TEST_F(KeyboardTableCases, TheFilmsKeysInFullScreen)
{
    runAll({Media::Film, Media::TwoAudio}, true);
}

TEST_F(KeyboardTableCases, TheDiscsKeys)
{
    runAll({Media::DVD, Media::DVDMenu});
}

TEST_F(KeyboardTableCases, ThePlayListsKeys)
{
    runAll({Media::PlayList});
}

// The grids', the translator's and the windows' keys, with nothing in the player.
TEST_F(KeyboardTableCases, TheListsAndWindowsKeys)
{
    runAll({Media::None});
}

// With nothing in the player its playback, seek and rate keys go on to the focused control: an edit
// deletes the word before the caret on Ctrl+Backspace (the disc key's), and Ctrl+S, Ctrl+PgDn, the seek
// keys and Ctrl+Space reach no action.
TEST_F(KeyboardTableCases, WithNothingLoadedThePlayersKeysReachTheFocusedControl)
{
    makeLists();
    Place where;
    where.media = Media::None;
    where.tab = Tab::Editor;
    where.focus = Focus::Edit;
    apply(where);
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("one two"));
    const TKeyModifiers ctrl{TKeyModifier::kmCtrl};
    spy->Clear();
    type(VK::Back, ctrl);
    EXPECT_EQ(edit->text(), QStringLiteral("one "));
    for (std::uint16_t code : {std::uint16_t('S'), VK::Next, VK::Prior, std::uint16_t(VK::F1 + 8), std::uint16_t(VK::F1 + 11),
                               VK::Space, VK::Multiply, VK::Divide})
        type(code, ctrl);
    EXPECT_TRUE(spy->Fired.isEmpty()) << spy->Fired.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(frmPlayer->GraphActive());
}

// Esc goes to the on-screen menu while it is up, also in full screen: one level back, and off the menu
// from its first level. With no menu and no dialog it goes on (no action of the table leaves full
// screen with Esc: Tab and Ctrl+Tab do).
TEST_F(KeyboardTableCases, EscLeavesTheOnScreenMenuAlsoInFullScreen)
{
    makeLists();
    Place where;
    where.fullScreen = true;
    where.osd = 3;
    apply(where);
    ASSERT_TRUE(frmPlayer->VideoFullScreen());
    TVokOSDMenuPage *root = frmPlayer->OSD->OSDMenu->RootItem();
    root->SetItemIndex(1); // "Select", which has pages of its own
    spy->Clear();
    type(VK::Return, {});
    EXPECT_EQ(spy->First(), QStringLiteral("OSDMenuEnter"));
    ASSERT_EQ(root->OpenIndex(), 1);
    type(VK::Escape, {});
    EXPECT_EQ(root->OpenIndex(), -1);
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 3);
    type(VK::Escape, {});
    EXPECT_EQ(frmPlayer->OSD->DisplayState, 0);
    EXPECT_EQ(spy->Fired, (QStringList{QStringLiteral("OSDMenuEnter"), QStringLiteral("OSDMenuEsc"), QStringLiteral("OSDMenuEsc")}));
    spy->Clear();
    type(VK::Escape, {});
    EXPECT_TRUE(spy->Fired.isEmpty());
    EXPECT_TRUE(frmPlayer->VideoFullScreen());
    type(VK::Tab, {});
    EXPECT_FALSE(frmPlayer->VideoFullScreen());
}
