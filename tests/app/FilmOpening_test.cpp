// Films and DVDs opened into the player through the main window's roads: the program's start with a film
// on its command line, OpenFilm for films and DVDs (rate, time units, audio, aspect, subtitles beside the
// film, DVD patches by volume label, the DVD's playlist) and what the user is told when the media cannot
// be played. Media are made at test time (MediaFixture).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "AllDragDropUnit.h"
#include "EditorFormUnit.h"
#include "FilmNotOpened.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "HiddenFactory.h"
#include "OwnProcess.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "MediaWait.h"
#include "ModalDialogAnswerer.h"
#include "MruUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTextsWidgets.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDPanel.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "TestFiles.h"
#include "SubtitlesUnit.h"
#include "VideoOutput.h"
#include "VokConfigObject.h"
#include "VokMediaDetect.h"
#include "VokOSDMenuPages.h"
#include "VokProgressBar.h"

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

const char *const twoSubs = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nWorld\r\n";
const char *const threeSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n"
                              "Two\r\n\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n";

bool waitFor(const std::function<bool()> &Condition)
{
    return QTest::qWaitFor(Condition, MediaDeadlineMs);
}

TVokConfigObject *currentRateSetting()
{
    TVokOSDMenuPage *page = frmInput->Config->FindPage(QStringLiteral("FrameRate.Current"));
    return page ? page->Config() : nullptr;
}

// The player has shown a picture of the film: a frame with something other than black in it.
bool pictureShown()
{
    const QImage &frame = frmPlayer->FVideo->Frame();
    if (frame.isNull())
        return false;
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8)
            if (qGray(frame.pixel(x, y)) > 40)
                return true;
    return false;
}

} // namespace

// The program started as "cuewright film.avi" with film.srt beside the film and the setting that looks
// for subtitles beside a film switched on.
TEST(FilmStart, AFilmOnTheCommandLineOpensWithTheSubtitlesBesideIt)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    ScriptedMessageBox box;
    QTemporaryDir program;
    QTemporaryDir work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    writeFile(program.filePath(QStringLiteral("Cuewright.ini")),
              "[CW_Config.General.AutoOpenFiles]\r\nAutoLoadSubtitles=1\r\n");
    const QString film = work.filePath(QStringLiteral("film.avi"));
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), film));
    const QString subtitles = writeFile(work.filePath(QStringLiteral("film.srt")), twoSubs);

    CreateFreshProgramWindows();
    // The program folder with its configuration is the scratch one.
    ProgramFolder = WidePathAddSeparator(program.path());
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->CommandLineParams = {QStringLiteral("-LOG"), film};
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();

    ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 1);
    EXPECT_EQ(MainSubtitles->FileName, subtitles);
    EXPECT_EQ(MainSubtitles->Count(), 2);
    // The film's first picture reaches the player's picture.
    EXPECT_TRUE(waitFor(pictureShown));
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    const QImage shot = frmPlayer->OSDPanel->grab().toImage();
    const QRect picture = frmPlayer->VideoRect();
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_GT(qGray(shot.pixel(picture.center())), 0);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    UnloadFilm();
    DestroyProgramWindows();
}

namespace {

class FilmOpening : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && work.isValid());
        ProgramFolder = WidePathAddSeparator(program.path());
        UnloadFilm();
        MediaInfo = EmptyMediaInfo;
        StartInFramesAt25Fps();
        frmMain->AutoLoadSubtitles = false;
        frmMain->DVDPatchEnabled = true;
        frmMain->DVDPatchPath = QStringLiteral("patches/dvd/");
        frmMain->PlayListRoot->Clear();
        frmPlayer->FDefaultAudioStream = 1;
        frmPlayer->FDefaultAudioAutoSwitch = true;
        frmPlayer->FAspectMode = 0;
        frmPlayer->FAutoAspect = false;
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        MainSubtitles->SetModified(false);
        SetVolumeLabelReader(nullptr);
    }

    void TearDown() override
    {
        UnloadFilm();
        SetVolumeLabelReader(nullptr);
    }

    // The main list holds unsaved work.
    void loadUnsavedWork()
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(writeFile(work.filePath(QStringLiteral("work.srt")), threeSubs), 0, -1));
        MainSubtitles->Items(0)->SetText(QStringLiteral("changed"));
        MainSubtitles->SetModified(true);
    }

    void expectUnsavedWorkKept()
    {
        EXPECT_EQ(MainSubtitles->Count(), 3);
        EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("changed"));
        EXPECT_TRUE(MainSubtitles->Modified());
    }

    QTemporaryDir program;
    QTemporaryDir work;
};

} // namespace

TEST_F(FilmOpening, AFilmSetsTheRateTheUnitsAndTheAspect)
{
    struct Case
    {
        const char *file;
        double fps;
        TTimeModeSet units;
        std::uint8_t mode;  // the program's time mode afterwards
        std::uint8_t aspect;
        bool vobsub;
    } cases[] = {
        {"film25.avi", 25, TimeModeFrames | TimeModeTime, 0, 0, true},
        {"rate2997.mkv", 30000.0 / 1001, TimeModeFrames | TimeModeTime, 0, 0, true},
        // Sound alone: time only, and the program leaves frames for it.
        {"sound.mp3", 25, TimeModeTime, 1, 0, true},
        // A PAL frame size shows at 4:3 (the aspect the film chose itself).
        {"dvd.mpg", 25, TimeModeFrames | TimeModeTime, 1, 1, true},
        // The next film without a PAL size has the free aspect again; frames are there again but the
        // program stays in time, which the film allows.
        {"film25.avi", 25, TimeModeFrames | TimeModeTime, 1, 0, true},
    };
    media().dvd();  // dvd.mpg
    ScriptedMessageBox box;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = media().path(QString::fromLatin1(c.file));
        frmMain->OpenFilm(file, false, true, false);
        ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(frmPlayer->DVDMode());
        EXPECT_EQ(MovieFileName, file);
        EXPECT_EQ(frmMain->mruAvi->GetFileName(0), file);
        EXPECT_NEAR(GlobalFPS, c.fps, 1e-6);
        EXPECT_NEAR(double(MainSubtitles->FPS()), c.fps, 1e-6);
        EXPECT_EQ(frmMain->FrameDurationMs, Extended(qRound(1000.0 / c.fps)));
        EXPECT_EQ(MediaInfo.TimeUnits, c.units);
        EXPECT_EQ(frmMain->btnModeFrame->isEnabled(), (c.units & TimeModeFrames) != 0);
        EXPECT_EQ(frmMain->btnModeTime->isEnabled(), (c.units & TimeModeTime) != 0);
        EXPECT_EQ(ProgramTimeMode, c.mode);
        EXPECT_EQ(frmPlayer->FAspectMode, c.aspect);
        EXPECT_EQ(bool(frmPlayer->FVobSubFilter), c.vobsub);
        // The current rate follows the film and is no longer the user's to set.
        TVokConfigObject *rate = currentRateSetting();
        ASSERT_TRUE(rate);
        EXPECT_NEAR(double(rate->FloatValue), c.fps, 1e-6);
        EXPECT_TRUE(rate->ReadOnly);
        // The three bars span the film, the full-screen one to the fraction of a second; the position
        // is its start; a film is not started here.
        EXPECT_EQ(frmPlayer->ProgressSeek->maximum(), qMax(1, int(qRound(double(MediaInfo.Duration)))));
        EXPECT_EQ(frmEditor->editorProgress->maximum(), frmPlayer->ProgressSeek->maximum());
        EXPECT_EQ(frmPlayer->FSProgressSeek->Max(), MediaInfo.Duration);
        EXPECT_EQ(frmPlayer->ProgressSeek->value(), 0);
        EXPECT_EQ(frmPlayer->FSProgressSeek->Position(), 0);
        EXPECT_EQ(CurrentPlayTime, 0);
        EXPECT_FALSE(frmPlayer->Playing());
        EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.000"));
        EXPECT_TRUE(frmPlayer->btnAudioSwitch->isEnabled());
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();

    // Without the setting that puts every film through the in-video renderer, only Matroska gets one.
    frmPlayer->FEnforceVobSub = false;
    frmMain->OpenFilm(media().path(QStringLiteral("film25.avi")), false, false, false);
    EXPECT_FALSE(frmPlayer->FVobSubFilter);
    frmMain->OpenFilm(media().path(QStringLiteral("rate25.mkv")), false, false, false);
    EXPECT_TRUE(frmPlayer->FVobSubFilter);
    frmPlayer->FEnforceVobSub = true;
}

TEST_F(FilmOpening, TheDefaultAudioStreamPlaysAlone)
{
    ScriptedMessageBox box;
    const QString film = media().path(QStringLiteral("two.mkv"));
    struct Case
    {
        int stream;
        bool autoSwitch;
        const char *caption;
        int tag;
        int playing;  // playbin's current audio stream
    } cases[] = {{2, true, "2", 0, 1}, {2, false, nullptr, 1, 0}, {3, true, nullptr, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stream);
        frmPlayer->FDefaultAudioStream = c.stream;
        frmPlayer->FDefaultAudioAutoSwitch = c.autoSwitch;
        frmMain->OpenFilm(film, false, false, false);
        ASSERT_TRUE(frmPlayer->GraphActive());
        ASSERT_EQ(MediaInfo.AudioCount, 2);
        EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), c.caption ? QString::fromLatin1(c.caption) : S_STREAM_Audio_All);
        EXPECT_EQ(frmPlayer->btnAudioSwitch->property("Tag").toInt(), c.tag);
        gint current = -1;
        g_object_get(frmPlayer->FGraph->Pipeline(), "current-audio", &current, nullptr);
        EXPECT_EQ(current, c.playing);
    }
}

TEST_F(FilmOpening, SubtitlesBesideTheFilmAreLoadedTheLastOneStays)
{
    ScriptedMessageBox box;
    const QString film = work.filePath(QStringLiteral("film.avi"));
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), film));
    writeFile(work.filePath(QStringLiteral("film.en.srt")), twoSubs);
    const QString last = writeFile(work.filePath(QStringLiteral("film.srt")), threeSubs);
    writeFile(work.filePath(QStringLiteral("other.srt")), twoSubs);
    writeFile(work.filePath(QStringLiteral("film.doc")), "not subtitles");

    frmMain->OpenFilm(film, false, false, false);
    ASSERT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(MainSubtitles->Count(), 0);  // the setting is off

    frmMain->AutoLoadSubtitles = true;
    frmMain->OpenFilm(film, false, false, false);
    ASSERT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(MainSubtitles->FileName, last);
    EXPECT_EQ(MainSubtitles->Count(), 3);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FilmOpening, BadFilmsAreRefusedAndNothingIsLost)
{
    loadUnsavedWork();
    // A Matroska file with a subtitle stream and nothing else.
    const QString textOnly = media().scratch() + QStringLiteral("/textonly.mkv");
    ASSERT_TRUE(QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                             QStringLiteral("-i"), media().path(QStringLiteral("subs.srt")),
                                                             QStringLiteral("-c:s"), QStringLiteral("srt"), textOnly})
                == 0);
    struct Case
    {
        const char *name;
        QString file;
        bool decoderNamed;
    } cases[] = {
        {"a broken header", media().path(QStringLiteral("truncated.avi")), false},
        {"text with a film's name", media().path(QStringLiteral("notmedia.avi")), false},
        {"no picture and no sound", textOnly, false},
        {"a codec no decoder knows", media().path(QStringLiteral("unknown.avi")), true},
    };
    // A name with no file behind it changes nothing: the film loaded stays.
    frmMain->OpenFilm(media().path(QStringLiteral("short.avi")), false, false, false);
    {
        ScriptedMessageBox box;
        frmMain->OpenFilm(work.filePath(QStringLiteral("gone.avi")), false, true, false);
        EXPECT_EQ(box.Texts(), QStringList{filmMissing(work.filePath(QStringLiteral("gone.avi")))});
        EXPECT_TRUE(frmPlayer->GraphActive());
        EXPECT_EQ(MovieFileName, media().path(QStringLiteral("short.avi")));
        EXPECT_NE(frmMain->mruAvi->GetFileName(0), work.filePath(QStringLiteral("gone.avi")));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A film that played before goes when the next one is opened.
        frmMain->OpenFilm(media().path(QStringLiteral("short.avi")), false, false, false);
        ASSERT_TRUE(frmPlayer->GraphActive());
        ASSERT_FALSE(frmPlayer->btnAudioSwitch->menu()->actions().isEmpty());
        ScriptedMessageBox box;
        SetGlobalFPS(23.976L);
        frmMain->OpenFilm(c.file, false, true, false);
        // The program's rate is not taken from a film that was refused.
        EXPECT_EQ(GlobalFPS, double(23.976L));
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(box.calls.isEmpty());
        // The file is named, and what GStreamer said of it.
        EXPECT_EQ(box.calls[0].Text, filmNotOpened(c.file));
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
        if (c.decoderNamed) {
            EXPECT_TRUE(box.Texts().join(QLatin1Char('\n')).contains(QLatin1String("decoder")))
                << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_FALSE(frmPlayer->GraphActive());
        EXPECT_EQ(MediaInfo.TimeUnits, 0);
        EXPECT_TRUE(frmPlayer->btnAudioSwitch->isEnabled());
        // The refused film's sound streams are not offered, nor the last film's.
        EXPECT_TRUE(frmPlayer->btnAudioSwitch->menu()->actions().isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        expectUnsavedWorkKept();
    }
}

TEST_F(FilmOpening, AQueuedFilmBecomesThePlaylistEntryAndPlays)
{
    ScriptedMessageBox box;
    const QString first = media().path(QStringLiteral("short.avi"));
    const QString second = media().path(QStringLiteral("film25.avi"));
    ASSERT_TRUE(frmMain->OpenFilmQueue(first, false));
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->GetCurrentItem(), root->GetItem(0));
    EXPECT_EQ(root->GetItem(0)->FileName(), first);
    EXPECT_TRUE(frmPlayer->Playing());
    // Enqueued while one plays: only added, and the player's playlist menu offers it at once.
    EXPECT_TRUE(frmMain->OpenFilmQueue(second, true));
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(MovieFileName, first);
    const QList<QAction *> entries = frmPlayer->miPlayListMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1]->text(), root->GetItem(1)->NumberedCaption());
    EXPECT_TRUE(entries[0]->isChecked());
    // Not enqueued: the list is the new film alone.
    ASSERT_TRUE(frmMain->OpenFilmQueue(second, false));
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(MovieFileName, second);
    // A missing file changes nothing.
    EXPECT_FALSE(frmMain->OpenFilmQueue(work.filePath(QStringLiteral("gone.avi")), false));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, filmMissing(work.filePath(QStringLiteral("gone.avi"))));
    EXPECT_EQ(root->Count(), 1);
    EXPECT_EQ(MovieFileName, second);
    // A film queued while a DVD plays replaces the disc and its titles, enqueued or not.
    frmMain->OpenFilm(media().dvd(), true, false, false);
    ASSERT_TRUE(frmPlayer->DVDMode());
    ASSERT_TRUE(frmMain->OpenFilmQueue(first, true));
    EXPECT_FALSE(frmPlayer->DVDMode());
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->GetItem(0)->FileName(), first);
    EXPECT_TRUE(frmPlayer->Playing());
}

TEST_F(FilmOpening, ADVDStartsPlayingAtOnceInEveryForm)
{
    ScriptedMessageBox box;
    const QString folder = media().dvd();
    for (const QString &form : {folder, folder + QStringLiteral("/VIDEO_TS"), folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")}) {
        SCOPED_TRACE(form.toStdString());
        frmMain->OpenFilm(form, true, true, false);
        ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(frmPlayer->Playing());
        EXPECT_EQ(frmMain->mruDVD->GetFileName(0), form);
        EXPECT_EQ(MovieFileName, form);
        ASSERT_EQ(DVDInfo.TitleCount, 1u);
        EXPECT_EQ(DVDInfo.Titles[0].Chapters, 2u);
        EXPECT_EQ(GlobalFPS, 25.0);
        EXPECT_EQ(MediaInfo.TimeUnits, TimeModeFrames | TimeModeTime);
        EXPECT_EQ(frmPlayer->FAspectMode, 0);
        // The playlist is the disc's title with its chapters.
        TPlayListItem *root = frmMain->PlayListRoot;
        ASSERT_EQ(root->Count(), 1);
        EXPECT_EQ(root->GetItem(0)->Count(), 2);
        // It plays the title, not a menu: the position moves on in title 1 and pictures come.
        const quint64 framesBefore = frmPlayer->FVideo->FrameCount();
        EXPECT_TRUE(waitFor([&] {
            UpdatePlayPosition();
            return DVDLocation.Title == 1 && CurrentPlayTime > 0 && frmPlayer->FVideo->FrameCount() > framesBefore + 2;
        }));
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FilmOpening, ADVDsRateFollowsItsSecondTitle)
{
    ScriptedMessageBox box;
    // The PAL and NTSC disc with the second title set's information unreadable.
    const QString twoStandards = media().dvdOfStandards(true);
    const QString damaged = work.filePath(QStringLiteral("damaged"));
    QDir().mkpath(damaged + QStringLiteral("/VIDEO_TS"));
    for (const QString &name : QDir(twoStandards + QStringLiteral("/VIDEO_TS")).entryList(QDir::Files)) {
        if (name.startsWith(QLatin1String("VTS_02_0.")))
            writeFile(damaged + QStringLiteral("/VIDEO_TS/") + name, QByteArray(2048, 'x'));
        else
            ASSERT_TRUE(QFile::copy(twoStandards + QStringLiteral("/VIDEO_TS/") + name, damaged + QStringLiteral("/VIDEO_TS/") + name));
    }
    struct Case
    {
        const char *name;
        QString folder;
        double fps;
        quint32 titles;
    } cases[] = {
        {"one PAL title", media().dvd(), 25, 1},
        {"one NTSC title", media().dvdOfStandards(false), 25, 1},
        {"a PAL title, then an NTSC one", twoStandards, 30, 2},
        {"a second title whose information cannot be read", damaged, 25, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmMain->OpenFilm(c.folder, true, false, false);
        ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(DVDInfo.TitleCount, c.titles);
        EXPECT_EQ(GlobalFPS, c.fps);
        EXPECT_EQ(frmMain->FrameDurationMs, Extended(qRound(1000.0 / c.fps)));
        EXPECT_EQ(frmMain->PlayListRoot->Count(), int(c.titles));
    }
}

TEST_F(FilmOpening, TheDVDPatchesOfTheVolumeLabelAreApplied)
{
    ScriptedMessageBox box;
    const QString folder = media().dvd();
    const QString patches = program.filePath(QStringLiteral("patches/dvd/"));
    const QString film = writeFile(work.filePath(QStringLiteral("a.avi")), "x");
    writeFile(work.filePath(QStringLiteral("b.avi")), "x");
    writeFile(patches + QStringLiteral("OTHER_DISC.srt"), twoSubs);
    writeFile(patches + QStringLiteral("MY_DISC.m3u"),
              (work.filePath(QStringLiteral("a.avi")) + QStringLiteral("\n") + work.filePath(QStringLiteral("b.avi")) + QStringLiteral("\n")).toUtf8());
    const QString subs = writeFile(patches + QStringLiteral("MY_DISC.srt"), threeSubs);
    writeFile(patches + QStringLiteral("MY_DISC_2.srt"), twoSubs);
    QDir().mkpath(patches + QStringLiteral("MY_DISC_folder.srt"));

    SetVolumeLabelReader([](const QString &) { return QStringLiteral("MY_DISC"); });
    frmMain->OpenFilm(folder, true, false, false);
    ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    // The first subtitle file by name and the playlist named by the label.
    EXPECT_EQ(MainSubtitles->FileName, subs);
    EXPECT_EQ(MainSubtitles->Count(), 3);
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->GetItem(0)->FileName(), film);

    // A disc without a label takes no patch (not every file of the folder); with patches off none either:
    // the playlist is the disc's titles.
    for (bool labelled : {false, true}) {
        SCOPED_TRACE(labelled);
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        SetVolumeLabelReader([labelled](const QString &) { return labelled ? QStringLiteral("MY_DISC") : QString(); });
        frmMain->DVDPatchEnabled = !labelled;
        frmMain->OpenFilm(folder, true, false, false);
        ASSERT_TRUE(frmPlayer->DVDMode());
        EXPECT_EQ(MainSubtitles->Count(), 0);
        ASSERT_EQ(root->Count(), 1);
        EXPECT_EQ(root->GetItem(0)->Count(), 2);
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FilmOpening, ADiscImageTakesThePatchesOfItsOwnLabel)
{
    ScriptedMessageBox box;
    const QString image = media().dvdImage();
    const QString patches = program.filePath(QStringLiteral("patches/dvd/"));
    const QString subs = writeFile(patches + QStringLiteral("CW_TEST_DISC.srt"), threeSubs);
    writeFile(patches + QStringLiteral("CW_OTHER.srt"), twoSubs);
    frmMain->OpenFilm(image, true, true, false);
    ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_EQ(MainSubtitles->FileName, subs);
    EXPECT_EQ(DVDInfo.TitleCount, 1u);
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 1);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FilmOpening, BadDVDsAreRefusedWithTheirMessagesAndNothingIsLost)
{
    loadUnsavedWork();
    const QString empty = work.filePath(QStringLiteral("empty-disc"));
    QDir().mkpath(empty + QStringLiteral("/VIDEO_TS"));
    struct Case
    {
        const char *name;
        QString path;
        bool skipExistsCheck;
        QStringList messages;
    } cases[] = {
        {"no name", QString(), true, {S_DVD_ERR_InvalidArg}},
        {"a folder that is not there", work.filePath(QStringLiteral("gone")), true, {S_DVD_ERR_DvdVolInvalid}},
        {"a folder that is not there, checked first", work.filePath(QStringLiteral("gone")), false,
         {filmMissing(work.filePath(QStringLiteral("gone")))}},
        {"a folder without titles", empty, false, {S_DVD_ERR_DvdVolUnknown}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmMain->OpenFilm(media().path(QStringLiteral("short.avi")), false, false, false);
        ASSERT_TRUE(frmPlayer->GraphActive());
        ASSERT_FALSE(frmPlayer->btnAudioSwitch->menu()->actions().isEmpty());
        ScriptedMessageBox box;
        frmMain->OpenFilm(c.path, true, false, c.skipExistsCheck);
        EXPECT_EQ(box.Texts(), c.messages);
        // The existence check comes before anything changes; past it the film before is gone.
        const bool checkedFirst = !c.skipExistsCheck && !QFileInfo::exists(c.path);
        EXPECT_EQ(frmPlayer->GraphActive(), checkedFirst);
        EXPECT_EQ(MediaInfo.TimeUnits == 0, !checkedFirst);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        expectUnsavedWorkKept();
    }
}

TEST_F(FilmOpening, ADiscWithoutADecoderForItsPictureDoesNotPlay)
{
    // The DVD source picks its decoders from the registry once a run, the first time it is used.
    EXPECT_IN_OWN_PROCESS({
        loadUnsavedWork();
        HiddenFactory mpeg2dec("mpeg2dec");
        HiddenFactory libav("avdec_mpeg2video");
        HiddenFactory libavMpeg1("avdec_mpegvideo");
        ScriptedMessageBox box;
        frmMain->OpenFilm(media().dvd(), true, false, false);
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(box.calls.isEmpty());
        EXPECT_TRUE(box.calls[0].Text == S_DVD_ERR_DecNotEnough || box.calls[0].Text == S_DVD_ERR_NumStreamsFailed)
            << box.calls[0].Text.toStdString();
        EXPECT_FALSE(frmPlayer->GraphActive());
        expectUnsavedWorkKept();
    });
}

TEST_F(FilmOpening, DroppedFilmsOpenWithTheirSubtitlesAndADroppedDVDOpensFromTheDialog)
{
    ScriptedMessageBox box;
    const QString film = work.filePath(QStringLiteral("Movie.avi"));
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), film));
    const QString subtitles = writeFile(work.filePath(QStringLiteral("movie.SRT")), threeSubs);
    const QString notes = writeFile(work.filePath(QStringLiteral("notes.doc")), "notes");
    const QString ifo = media().dvd() + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");

    // The film opens, the subtitle file of its name (in any case) goes with it (and pauses the film, as
    // every subtitle load does); what has no kind, and the DVD, stay for the dialog.
    QStringList dropped{notes, film, ifo, subtitles};
    AutoOpenFiles(dropped);
    EXPECT_EQ(dropped, (QStringList{notes, ifo}));
    EXPECT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(MainSubtitles->FileName, subtitles);

    // The dialog's DVD button opens the DVD of the selected IFO file.
    TfrmAllDragDrop dialog;
    dialog.SetFiles({ifo});
    dialog.FileList->item(0)->setSelected(true);
    dialog.aDVD->trigger();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_TRUE(frmPlayer->DVDMode());
    EXPECT_EQ(MovieFileName, ifo);
    EXPECT_EQ(frmMain->mruDVD->GetFileName(0), ifo);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FilmOpening, ADVDOpenedFromTheOpenMenuShowsAtOnceWhereItStands)
{
    ScriptedMessageBox box;
    const QString ifo = media().dvd() + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    QMenu *dvdMenu = frmMain->btnLoad->menu()->findChild<QMenu *>(QStringLiteral("miOpenDVD"));
    ASSERT_TRUE(dvdMenu);
    ASSERT_TRUE(dvdMenu->actions().contains(frmMain->aOpenDVD));
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, ifo)});
        frmMain->aOpenDVD->trigger();
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_EQ(user.seen[0].Name, QStringLiteral("OpenDVDDialog"));
    }
    ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, ifo);
    EXPECT_EQ(frmMain->mruDVD->GetFileName(0), ifo);
    EXPECT_EQ(frmMain->btnLoad->defaultAction(), frmMain->aOpenDVD);
    // The DVD toolbar shows the disc's first title and chapter before any event of the disc came in.
    EXPECT_EQ(frmPlayer->lblDVDTitle->text(), QStringLiteral("T:01"));
    EXPECT_EQ(frmPlayer->lblDVDChapter->text(), QStringLiteral("C:01"));
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FilmOpening, SubtitlesBesideADVDFolderAreLoadedAsBesideAFilm)
{
    ScriptedMessageBox box;
    // A copy of the disc's folder named Movie, with subtitles of its name beside it.
    const QString disc = work.filePath(QStringLiteral("Movie"));
    const QDir source(media().dvd() + QStringLiteral("/VIDEO_TS"));
    ASSERT_TRUE(QDir().mkpath(disc + QStringLiteral("/VIDEO_TS")));
    for (const QString &name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), disc + QStringLiteral("/VIDEO_TS/") + name));
    const QString subtitles = writeFile(work.filePath(QStringLiteral("Movie.srt")), threeSubs);
    writeFile(work.filePath(QStringLiteral("Other.srt")), twoSubs);

    frmMain->AutoLoadSubtitles = true;
    frmMain->OpenFilm(disc, true, true, false);
    ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MainSubtitles->FileName, subtitles);
    EXPECT_EQ(MainSubtitles->Count(), 3);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The program started with a DVD folder and a DVD that is gone in its recent DVDs: the folder stays
// in the list, and chosen from the Open button's menu it opens the DVD. The Open button's own click
// shows its menu until an open command was used.
TEST(FilmStart, ARecentDVDFolderStaysAtStartAndOpensFromTheOpenMenu)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    ScriptedMessageBox box;
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString folder = media().dvd();
    writeFile(program.filePath(QStringLiteral("Cuewright.ini")),
              "[MRU List mruDVD]\r\n1=" + folder.toUtf8() + "\r\n2=" + program.filePath(QStringLiteral("gone")).toUtf8() + "\r\n");

    CreateFreshProgramWindows();
    ProgramFolder = WidePathAddSeparator(program.path());
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->CommandLineParams = {};
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();
    EXPECT_EQ(frmMain->mruDVD->Files(), QStringList{folder});

    ASSERT_EQ(frmMain->btnLoad->defaultAction(), frmMain->aPopupLoadMenu);
    frmMain->btnLoad->click();
    EXPECT_TRUE(frmMain->btnLoad->menu()->isVisible());
    frmMain->btnLoad->menu()->hide();

    QAction *entry = nullptr;
    for (QAction *a : frmMain->mruDVD->OwnerMenuItem()->actions())
        if (!a->isSeparator() && a->property("cwTag").toInt() == TMostRecentFiles::MruTag)
            entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, folder);
    EXPECT_EQ(frmMain->btnLoad->defaultAction(), frmMain->aOpenDVD);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    UnloadFilm();
    DestroyProgramWindows();
}

namespace {

// The program's own message box shows the questions while it lives (the hook and switch before it
// come back when it goes).
class RealMessageBoxes
{
public:
    RealMessageBoxes() : wasEnabled_(MessageBoxesEnabled), previous_(SetMessageBoxHook({}))
    {
        InstallMessageBoxDialog();
        MessageBoxesEnabled = true;
    }
    ~RealMessageBoxes()
    {
        SetMessageBoxHook(std::move(previous_));
        MessageBoxesEnabled = wasEnabled_;
    }
    RealMessageBoxes(const RealMessageBoxes &) = delete;
    RealMessageBoxes &operator=(const RealMessageBoxes &) = delete;

private:
    bool wasEnabled_;
    TMessageBoxHook previous_;
};

// Answers a message box as the user does: Esc (through its window, as the keyboard gives it, so that the
// program's own keys see it first), its close button, or one of its buttons.
ModalDialogAnswerer::Handler pressEscape()
{
    return [](QDialog *Box) {
        ASSERT_TRUE(Box->windowHandle());
        QTest::keyClick(Box->windowHandle(), Qt::Key_Escape);
    };
}
ModalDialogAnswerer::Handler closeWindow()
{
    return [](QDialog *Box) { Box->close(); };
}
ModalDialogAnswerer::Handler clickButton(int Result)
{
    return [Result](QDialog *Box) {
        for (QAbstractButton *button : Box->findChildren<QAbstractButton *>())
            if (button->property("cwResult").toInt() == Result) {
                button->click();
                return;
            }
        Box->reject();
    };
}

} // namespace

// "First subtitles not saved. Do you want to save them?" before a film replaces the main list's unsaved
// work, asked in the program's own message box on each road a user takes to a film: closed without an
// answer (Esc or the window's close button) it keeps everything, the film playing, the playlist and the
// work; No lets the work go and Yes saves it first. At full screen the picture leaves full screen for the
// question.
TEST_F(FilmOpening, TheSaveQuestionClosedWithoutAnAnswerKeepsEverything)
{
    const QString playing = media().path(QStringLiteral("short.avi"));
    const QString other = work.filePath(QStringLiteral("other.avi"));
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film25.avi")), other));
    TPlayListItem *root = frmMain->PlayListRoot;
    const QString question = Format(S_MSG_SubtitlesNotSaved, {S_SUB_Main});
    // The road to the other film: it runs the command and answers the dialogs that come with Answers.
    using Road = std::function<void(QList<ModalDialogAnswerer::Handler>)>;
    const Road openMovie = [&](QList<ModalDialogAnswerer::Handler> Answers) {
        Answers.prepend(ModalDialogAnswerer::fileDialog(0, other));
        ModalDialogAnswerer user(Answers);
        frmMain->aOpenMovie->trigger();
    };
    const Road recentFilm = [&](QList<ModalDialogAnswerer::Handler> Answers) {
        frmMain->mruAvi->AddFile(other);
        QAction *entry = nullptr;
        for (QAction *action : frmMain->mruAvi->OwnerMenuItem()->actions())
            if (!entry && action->property("cwTag").toInt() == TMostRecentFiles::MruTag && action->toolTip() == other)
                entry = action;
        ASSERT_TRUE(entry);
        ModalDialogAnswerer user(Answers);
        entry->trigger();
    };
    const Road playListEntry = [&](QList<ModalDialogAnswerer::Handler> Answers) {
        frmPlayList->show();
        frmPlayList->RefreshPlayList();
        TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmPlayList, HangDeadlineMs));
        const QRect row = grid->visualRect(frmPlayList->ItemNode(root->GetItem(1)));
        ASSERT_FALSE(row.isEmpty());
        const QPoint at = row.center();
        ModalDialogAnswerer user(Answers);
        // The row is chosen, then double-clicked.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        frmPlayList->hide();
    };
    const struct {
        const char *name;
        const Road &road;
        int answer;  // 0: Esc, -1: the close button
        bool fullScreen;
    } cases[] = {
        {"Open > Media file > Movie, Esc", openMovie, 0, false},
        {"Open > Media file > Movie, close button", openMovie, -1, false},
        {"Open > Media file > Movie, Esc at full screen", openMovie, 0, true},
        {"recent film, Esc", recentFilm, 0, false},
        {"recent film, close button", recentFilm, -1, false},
        {"playlist entry, Esc", playListEntry, 0, false},
        {"playlist entry, close button at full screen", playListEntry, -1, true},
        {"Open > Media file > Movie, No", openMovie, IDNO, false},
        {"playlist entry, Yes", playListEntry, IDYES, true},
    };
    RealMessageBoxes boxes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A film plays as the first of two entries; the main list holds unsaved work.
        ASSERT_TRUE(frmMain->OpenFilmQueue(playing, false));
        root->AddFile(other);
        ASSERT_EQ(root->Count(), 2);
        loadUnsavedWork();
        if (c.fullScreen) {
            frmPlayer->aToggleFullScreen->trigger();
            ASSERT_TRUE(frmPlayer->VideoFullScreen());
        }
        const QString saved = work.filePath(QStringLiteral("saved.srt"));
        QFile::remove(saved);
        bool fullScreenAtQuestion = true;
        QString asked;
        const auto answer = [&](QDialog *Box) {
            fullScreenAtQuestion = frmPlayer->VideoFullScreen();
            if (auto *box = qobject_cast<QMessageBox *>(Box))
                asked = box->text();
            (c.answer == 0 ? pressEscape() : c.answer < 0 ? closeWindow() : clickButton(c.answer))(Box);
        };
        QList<ModalDialogAnswerer::Handler> answers{answer};
        if (c.answer == IDYES)
            answers.append(ModalDialogAnswerer::fileDialog(0, saved));
        c.road(answers);
        EXPECT_EQ(asked, question);
        EXPECT_FALSE(fullScreenAtQuestion);
        if (c.answer == IDYES || c.answer == IDNO) {
            EXPECT_EQ(MovieFileName, other);
            EXPECT_TRUE(frmPlayer->Playing());
            EXPECT_EQ(MainSubtitles->Count(), 0);
            EXPECT_EQ(QFile::exists(saved), c.answer == IDYES);
            if (c.answer == IDYES) {
                EXPECT_TRUE(bytesOf(saved).contains("changed"));
            }
        } else {
            // Nothing changed: the film, the playlist with its entry playing, and the work.
            EXPECT_EQ(MovieFileName, playing);
            EXPECT_TRUE(frmPlayer->GraphActive());
            ASSERT_EQ(root->Count(), 2);
            EXPECT_EQ(root->GetItem(0)->FileName(), playing);
            EXPECT_EQ(root->GetItem(1)->FileName(), other);
            EXPECT_EQ(root->GetCurrentItem(), root->GetItem(0));
            EXPECT_EQ(MainSubtitles->FileName, work.filePath(QStringLiteral("work.srt")));
            expectUnsavedWorkKept();
        }
        if (frmPlayer->VideoFullScreen())
            frmPlayer->aToggleFullScreen->trigger();
        MainSubtitles->SetModified(false);
        UnloadFilm();
    }
}

// A playlist of films opened (from the recent list, or the menu) while a DVD is in the player and the main
// list holds unsaved work: the question about the work comes before the disc goes. Esc keeps the disc
// where it stood, its titles as the playlist, and the work; No lets the work go, and the list's first film
// takes the disc's place. The same holds for work never saved to a file, which the list's first entry
// replaces with its own subtitles; work that the first entry opens with is not asked about.
TEST_F(FilmOpening, APlayListOpenedOverADVDAsksBeforeTheDiscGoes)
{
    const QString a = work.filePath(QStringLiteral("a.avi"));
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), a));
    const QString filmsList = writeFile(work.filePath(QStringLiteral("films.m3u")), "#EXTM3U\r\na.avi\r\n");
    const QString entrySubs = writeFile(work.filePath(QStringLiteral("a.srt")), "1\r\n00:00:01,000 --> 00:00:02,000\r\nEntry\r\n");
    const QString subtitledList = writeFile(work.filePath(QStringLiteral("subtitled.m3u")), "#EXTM3U\r\n#SUBINF:a.srt\r\na.avi\r\n");
    QString list;
    TPlayListItem *root = frmMain->PlayListRoot;
    const QString question = Format(S_MSG_SubtitlesNotSaved, {S_SUB_Main});
    const auto recentList = [&](QList<ModalDialogAnswerer::Handler> Answers) {
        frmMain->mruPLS->AddFile(list);
        QAction *entry = nullptr;
        for (QAction *action : frmMain->mruPLS->OwnerMenuItem()->actions())
            if (!entry && action->property("cwTag").toInt() == TMostRecentFiles::MruTag && action->toolTip() == list)
                entry = action;
        ASSERT_TRUE(entry);
        ModalDialogAnswerer user(Answers);
        entry->trigger();
    };
    const auto openPlayList = [&](QList<ModalDialogAnswerer::Handler> Answers) {
        Answers.prepend(ModalDialogAnswerer::fileDialog(0, list));
        ModalDialogAnswerer user(Answers);
        frmMain->aOpenPlaylist->trigger();
    };
    enum Work { SavedWork, NewWork, EntrysOwnWork };
    const struct {
        const char *name;
        std::function<void(QList<ModalDialogAnswerer::Handler>)> road;
        int answer; // 0: Esc; -1: no question expected
        Work work;  // the main list: its file's, typed into a new list, or the first entry's subtitles
    } cases[] = {
        {"recent playlist, Esc", recentList, 0, SavedWork},
        {"Open > Playlist, Esc", openPlayList, 0, SavedWork},
        {"recent playlist, No", recentList, IDNO, SavedWork},
        {"new work, entry with subtitles, Esc", recentList, 0, NewWork},
        {"new work, entry with subtitles, No", openPlayList, IDNO, NewWork},
        {"the entry's own subtitles edited", recentList, -1, EntrysOwnWork},
    };
    RealMessageBoxes boxes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list = c.work == SavedWork ? filmsList : subtitledList;
        {
            ScriptedMessageBox quiet;
            frmMain->OpenFilm(media().dvd(), true, false, false);
        }
        ASSERT_TRUE(frmPlayer->DVDMode());
        ASSERT_TRUE(waitFor([] { return DVDLocation.Title == 1 && CurrentPlayTime > 0.2; }));
        frmPlayer->aPlayPause->trigger(); // the user pauses the disc to look at it
        ASSERT_TRUE(waitFor([] { return !frmPlayer->Playing() && frmPlayer->FGraph->TargetState() == GST_STATE_PAUSED; }));
        if (c.work == SavedWork) {
            loadUnsavedWork();
        } else if (c.work == NewWork) {
            // Subtitles typed into the empty main list, never saved.
            ASSERT_EQ(MainSubtitles->Count(), 0);
            ASSERT_TRUE(MainSubtitles->FileName.isEmpty());
            frmEditor->aInsertAfter->trigger();
            ASSERT_EQ(MainSubtitles->Count(), 1);
            ASSERT_TRUE(MainSubtitles->Modified());
        } else {
            ScriptedMessageBox quiet;
            ASSERT_TRUE(frmMain->OpenSubFile(entrySubs, 0, -1));
            MainSubtitles->Items(0)->SetText(QStringLiteral("changed"));
            MainSubtitles->SetModified(true);
        }
        UpdatePlayPosition();
        const Extended at = CurrentPlayTime;
        const int titles = root->Count();

        QString asked;
        bool discAtQuestion = false;
        c.road({[&](QDialog *Box) {
            discAtQuestion = frmPlayer->DVDMode() && frmPlayer->GraphActive();
            if (auto *box = qobject_cast<QMessageBox *>(Box))
                asked = box->text();
            (c.answer == 0 ? pressEscape() : clickButton(c.answer))(Box);
        }});
        if (c.answer < 0) {
            EXPECT_EQ(asked, QString());
        } else {
            EXPECT_EQ(asked, question);
            EXPECT_TRUE(discAtQuestion) << "the disc was unloaded before the question";
        }
        if (c.answer == 0) {
            EXPECT_TRUE(frmPlayer->DVDMode());
            EXPECT_TRUE(frmPlayer->GraphActive());
            EXPECT_EQ(DVDLocation.Title, 1);
            UpdatePlayPosition();
            EXPECT_NEAR(double(CurrentPlayTime), double(at), 0.05);
            EXPECT_EQ(root->Count(), titles);
            EXPECT_EQ(root->GetItem(0)->FileKind(), 7);
            EXPECT_NE(PlayListFileName, list);
            if (c.work == SavedWork) {
                expectUnsavedWorkKept();
            } else {
                EXPECT_EQ(MainSubtitles->Count(), 1);
                EXPECT_TRUE(MainSubtitles->FileName.isEmpty());
                EXPECT_TRUE(MainSubtitles->Modified());
            }
        } else {
            EXPECT_FALSE(frmPlayer->DVDMode());
            EXPECT_EQ(MovieFileName, a);
            EXPECT_EQ(PlayListFileName, list);
            if (c.work == SavedWork) {
                EXPECT_EQ(MainSubtitles->Count(), 0);
            } else {
                // The entry's subtitles: opened in place of the new work, or kept as edited.
                EXPECT_EQ(MainSubtitles->FileName, entrySubs);
                ASSERT_EQ(MainSubtitles->Count(), 1);
                EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QLatin1String(c.work == NewWork ? "Entry" : "changed"));
                EXPECT_EQ(MainSubtitles->Modified(), c.work == EntrysOwnWork);
            }
        }
        MainSubtitles->SetModified(false);
        UnloadFilm();
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        RefreshSubtitleViews();
    }
}
