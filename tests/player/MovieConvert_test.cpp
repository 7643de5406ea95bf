// The movie conversion window over the loaded film and the subtitle lists: its tracks (the film's
// streams and each list chosen), tracks left out shown in red and missing from the file, a SubRip
// list muxed as text and an ASS list with its styles (checked with the Matroska tools), the film's
// tracks before the lists' and cues in time order, the file's permissions, the film refused as
// output (also through a link), cancelling, the messages as named texts, and the player left as it
// was (film or disc, position) after the window.
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "MatroskaTools.h"
#include "ModalDialogAnswerer.h"
#include "MovieConvertUnit.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "TestFiles.h"
#include "VokCommonDialogs.h"

using namespace playertest;

namespace {

class MovieConvert : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { startProgram(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        resetPlayer();
        frmMovieConvert->FTracks.clear();
        film = MediaFixture::instance().path(QStringLiteral("two.mkv"));
        ASSERT_TRUE(loadFilm(film)) << frmPlayer->FGraph->LastError().toStdString();
        MovieFileName = film;
    }
    void TearDown() override
    {
        if (frmMovieConvert->isVisible())
            frmMovieConvert->done(QDialog::Accepted);
        resetPlayer();
        MovieFileName.clear();
        MainSubtitles->FileName.clear();
    }

    void openMain(const QString &Name, const QByteArray &Text)
    {
        ASSERT_TRUE(frmMain->OpenSubFile(write(Name, Text), 0, -1));
        ASSERT_GT(MainSubtitles->Count(), 0);
    }

    int trackOf(const QString &Prefix, int Nth = 1)
    {
        int seen = 0;
        for (int i = 0; i < frmMovieConvert->FTracks.size(); ++i)
            if (frmMovieConvert->FTracks.at(i).Caption.startsWith(Prefix) && ++seen == Nth)
                return i;
        return -1;
    }

    void disable(int Track)
    {
        ASSERT_GE(Track, 0);
        frmMovieConvert->treeTracks->setCurrentItem(frmMovieConvert->treeTracks->topLevelItem(Track));
        EXPECT_TRUE(frmMovieConvert->cbTrackEnabled->isChecked());
        frmMovieConvert->cbTrackEnabled->click();
    }

    bool mux(const QString &Output)
    {
        EXPECT_TRUE(frmMovieConvert->SetOutputFile(Output));
        QSignalSpy done(frmMovieConvert, &TfrmMovieConvert::ConversionDone);
        frmMovieConvert->btnMux->click();
        if (!frmMovieConvert->Muxing())
            return false;
        EXPECT_TRUE(frmMovieConvert->WaitingProgress->isVisible());
        EXPECT_TRUE(done.wait(HangDeadlineMs));
        return !done.isEmpty() && done.first().at(0).toBool();
    }

    QString film;
};

TEST_F(MovieConvert, TheChosenTracksAndTheSubRipListMakeTheFile)
{
    openMain(QStringLiteral("main.srt"), "1\n00:00:00,200 --> 00:00:00,900\nFirst line\n\n"
                                         "2\n00:00:01,000 --> 00:00:01,800\nSecond\nline\n\n");
    ScriptedMessageBox box;
    frmMovieConvert->show();
    EXPECT_TRUE(frmMovieConvert->cbMux1Sub->isChecked());
    EXPECT_FALSE(frmMovieConvert->cbMux2Sub->isChecked());
    EXPECT_EQ(frmMovieConvert->FFiles, QStringList({film, MainSubtitles->FileName}));
    // Video, two sounds and the film's own subtitles, then the main list.
    ASSERT_EQ(frmMovieConvert->FTracks.size(), 5);
    EXPECT_EQ(frmMovieConvert->treeTracks->topLevelItemCount(), 5);

    disable(trackOf(QStringLiteral("Audio"), 2));
    const int own = trackOf(QStringLiteral("Subtitles"));
    disable(own);
    EXPECT_EQ(frmMovieConvert->treeTracks->topLevelItem(own)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(frmMovieConvert->FTracks.size(), 5);  // left out, still listed

    // The film itself, also through a link, is no output.
    const QString link = path(QStringLiteral("link.mkv"));
    ASSERT_TRUE(QFile::link(film, link));
    const QString before = frmMovieConvert->edOutputFile->text();
    EXPECT_FALSE(frmMovieConvert->SetOutputFile(link));
    EXPECT_EQ(frmMovieConvert->edOutputFile->text(), before);
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.first().Text, S_Convert_Error_OutputFileSame);

    const QString out = path(QStringLiteral("out.mkv"));
    ASSERT_TRUE(mux(out));
    EXPECT_EQ(box.calls.last().Text, QStringLiteral("Movie conversion complete"));
    EXPECT_FALSE(frmMovieConvert->WaitingProgress->isVisible());
    EXPECT_FALSE(frmMovieConvert->btnCancelMux->isEnabled());
    const QString info = runTool(QStringLiteral("mkvinfo"), {out});
    EXPECT_EQ(info.count(QStringLiteral("Track type: video")), 1) << info.toStdString();
    EXPECT_EQ(info.count(QStringLiteral("Track type: audio")), 1);
    EXPECT_EQ(info.count(QStringLiteral("Track type: subtitles")), 1);
    EXPECT_EQ(info.count(QStringLiteral("Codec ID: S_TEXT/UTF8")), 1);
    const QString srt = path(QStringLiteral("back.srt"));
    const QString text = extractedSubtitles(out, srt);
    EXPECT_TRUE(text.contains(QStringLiteral("00:00:00,200 --> 00:00:00,900\nFirst line"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("00:00:01,000 --> 00:00:01,800\nSecond\nline")));

    // Closing leaves the player its film.
    frmMovieConvert->done(QDialog::Accepted);
    EXPECT_TRUE(frmPlayer->GraphActive());
}

// Both lists muxed: the film's tracks keep their order and come first, then the main list, then the
// second list; a list whose subtitles are not in time order (one was moved later by hand) gives a
// track whose cues run forwards.
TEST_F(MovieConvert, TheFilmsTracksComeFirstAndEveryListRunsForwards)
{
    openMain(QStringLiteral("main.srt"), "1\n00:00:00,200 --> 00:00:00,600\nFirst\n\n"
                                         "2\n00:00:00,800 --> 00:00:01,200\nSecond\n\n"
                                         "3\n00:00:01,400 --> 00:00:01,800\nThird\n\n");
    // The first subtitle moved after the others, as the editor's timing fields do: the list keeps its order.
    MainSubtitles->GetItem(0)->SetTime(stStart, 1.5);
    MainSubtitles->GetItem(0)->SetTime(stEnd, 1.9);
    ASSERT_EQ(MainSubtitles->GetItem(0)->GetText(), QStringLiteral("First"));
    ASSERT_TRUE(frmMain->OpenSubFile(write(QStringLiteral("second.srt"),
                                           "1\n00:00:00,300 --> 00:00:00,700\nDruhý\n\n"),
                                     1, -1));
    ASSERT_EQ(SecondSubtitles->Count(), 1);
    ScriptedMessageBox box;
    frmMovieConvert->show();
    ASSERT_TRUE(frmMovieConvert->cbMux1Sub->isChecked());
    ASSERT_TRUE(frmMovieConvert->cbMux2Sub->isChecked());
    disable(trackOf(QStringLiteral("Subtitles - text/")));  // the film's own (pango markup: no Matroska track)
    const QString out = path(QStringLiteral("both.mkv"));
    ASSERT_TRUE(mux(out)) << (box.calls.isEmpty() ? std::string() : box.calls.last().Text.toStdString());

    // The tracks as the Matroska tools number them, in the file's order.
    static const QRegularExpression trackLine(QStringLiteral("Track ID (\\d+): (\\w+)"));
    QStringList kinds;
    for (auto it = trackLine.globalMatch(runTool(QStringLiteral("mkvmerge"), {QStringLiteral("-i"), out})); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_EQ(m.captured(1).toInt(), kinds.size());
        kinds << m.captured(2);
    }
    EXPECT_EQ(kinds, QStringList({QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("audio"),
                                  QStringLiteral("subtitles"), QStringLiteral("subtitles")}));
    const auto extracted = [&](int Track) {
        const QString target = path(QStringLiteral("track%1.srt").arg(Track));
        runTool(QStringLiteral("mkvextract"), {out, QStringLiteral("tracks"), QStringLiteral("%1:").arg(Track) + target});
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << target.toStdString();
        return QString::fromUtf8(f.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    };
    EXPECT_EQ(extracted(3), QStringLiteral("1\n00:00:00,800 --> 00:00:01,200\nSecond\n\n"
                                           "2\n00:00:01,400 --> 00:00:01,800\nThird\n\n"
                                           "3\n00:00:01,500 --> 00:00:01,900\nFirst\n\n"));
    EXPECT_EQ(extracted(4), QStringLiteral("1\n00:00:00,300 --> 00:00:00,700\nDruhý\n\n"));
    SecondSubtitles->Clear();
    SecondSubtitles->FileName.clear();
}

// The finished film is a new file of the user: its permissions are those the umask leaves.
TEST_F(MovieConvert, TheFinishedFileHasThePermissionsOfANewFile)
{
    ScriptedMessageBox box;
    frmMovieConvert->show();
    disable(trackOf(QStringLiteral("Subtitles - text/")));
    const mode_t previous = ::umask(027);
    const QString out = path(QStringLiteral("mode.mkv"));
    const bool made = mux(out);
    ::umask(previous);
    ASSERT_TRUE(made) << (box.calls.isEmpty() ? std::string() : box.calls.last().Text.toStdString());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
}

// What the conversion tells the user comes from the program's named texts, which a language file sets.
TEST_F(MovieConvert, ItsMessagesAreNamedTexts)
{
    S_MSG_MovieConversionComplete = QStringLiteral("Film převeden");
    S_Convert_Error_CannotWrite = QStringLiteral("Zápis do %s selhal: %s");
    ScriptedMessageBox box;
    frmMovieConvert->show();
    disable(trackOf(QStringLiteral("Subtitles - text/")));
    const bool failed = !mux(path(QStringLiteral("no such folder/out.mkv")));
    const bool done = mux(path(QStringLiteral("out.mkv")));
    const QStringList texts = [&] {
        QStringList t;
        for (const auto &call : box.calls)
            t << call.Text;
        return t;
    }();
    InitProgramTexts();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(done);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("Zápis do ") + path(QStringLiteral("no such folder/out.mkv"))
                                       + QStringLiteral(" selhal: ")))
        << texts.at(0).toStdString();
    EXPECT_EQ(texts.at(1), QStringLiteral("Film převeden"));
}

// The player keeps its film and its position: the conversion does not touch the player's graph.
TEST_F(MovieConvert, ThePlayerStaysAsItWasWithAFilmOrADisc)
{
    ScriptedMessageBox box;
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 0.4L; }));
    frmMovieConvert->show();
    EXPECT_FALSE(frmPlayer->Playing());
    Extended before = 0;
    ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(before));
    EXPECT_GT(double(before), 0.4);
    frmMovieConvert->btnClose->click();
    EXPECT_FALSE(frmMovieConvert->isVisible());
    EXPECT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(MovieFileName, film);
    Extended after = 0;
    ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(after));
    EXPECT_NEAR(double(after), double(before), 0.05);

    // A disc opened the way a user opens it stays open.
    const QString disc = MediaFixture::instance().dvd();
    frmMain->OpenFilm(disc, true, false, false);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_TRUE(frmPlayer->DVDMode());
    frmMovieConvert->show();
    frmMovieConvert->btnClose->click();
    EXPECT_TRUE(frmPlayer->GraphActive());
    EXPECT_TRUE(frmPlayer->DVDMode());
    EXPECT_TRUE(box.calls.isEmpty()) << box.calls.first().Text.toStdString();
}

TEST_F(MovieConvert, AnAssListKeepsItsStyles)
{
    openMain(QStringLiteral("main.ass"),
             "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
             "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
             "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
             "MarginR, MarginV, Encoding\n"
             "Style: Yellow,Arial,28,&H0000FFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\n\n"
             "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
             "Dialogue: 0,0:00:00.50,0:00:01.50,Yellow,,0000,0000,0000,,Styled line\n");
    ASSERT_EQ(MainSubtitles->Format, 5);
    ScriptedMessageBox box;
    frmMovieConvert->show();
    disable(trackOf(QStringLiteral("Subtitles - text/")));
    const QString out = path(QStringLiteral("ass.mkv"));
    ASSERT_TRUE(mux(out)) << (box.calls.isEmpty() ? std::string() : box.calls.last().Text.toStdString());
    EXPECT_TRUE(runTool(QStringLiteral("mkvinfo"), {out}).contains(QStringLiteral("Codec ID: S_TEXT/ASS")));
    const QString ass = path(QStringLiteral("back.ass"));
    const QString text = extractedSubtitles(out, ass);
    EXPECT_TRUE(text.contains(QStringLiteral("Style: Yellow,Arial,28"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0:00:00.50,0:00:01.50,Yellow,")));
    EXPECT_TRUE(text.contains(QStringLiteral("Styled line")));
}

TEST_F(MovieConvert, CancelLeavesNoFileAndTheIndicatorHidden)
{
    ScriptedMessageBox box;
    frmMovieConvert->show();
    const QString out = path(QStringLiteral("out.mkv"));
    ASSERT_TRUE(frmMovieConvert->SetOutputFile(out));
    QSignalSpy done(frmMovieConvert, &TfrmMovieConvert::ConversionDone);
    frmMovieConvert->btnMux->click();
    ASSERT_TRUE(frmMovieConvert->Muxing());
    frmMovieConvert->btnCancelMux->click();
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done.first().at(0).toBool());
    EXPECT_FALSE(frmMovieConvert->WaitingProgress->isVisible());
    EXPECT_TRUE(frmMovieConvert->btnCancelMux->isEnabled());
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

// The output file's dialog opens, the first time, in the output file's folder; then in the folder the
// user last went to in it; and in the folder a workspace gives it.
TEST_F(MovieConvert, TheOutputDialogOpensWhereItWasLeft)
{
    ScriptedMessageBox box;
    for (const char *folder : {"first", "first/second", "third"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(folder))));
    frmMovieConvert->show();
    ASSERT_TRUE(frmMovieConvert->SetOutputFile(path(QStringLiteral("first/out.mkv"))));
    QStringList openedIn;
    auto openedFolder = [&](QDialog *Dialog) {
        auto *dialog = qobject_cast<QFileDialog *>(Dialog);
        openedIn << (dialog ? dialog->directory().absolutePath() : QString());
        return dialog;
    };
    // The user goes into the folder "second" with a double click, then gives up.
    auto intoSecond = [&](QDialog *Dialog) {
        QFileDialog *dialog = openedFolder(Dialog);
        // The view the dialog shows its folder in (its detail view, or its list).
        QAbstractItemView *list = nullptr;
        for (const char *name : {"treeView", "listView"}) {
            auto *view = dialog ? dialog->findChild<QAbstractItemView *>(QLatin1String(name)) : nullptr;
            if (view && view->isVisible())
                list = view;
        }
        ASSERT_TRUE(list);
        QModelIndex second;
        ASSERT_TRUE(waitFor([&] {
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex entry = list->model()->index(row, 0, list->rootIndex());
                if (entry.data().toString() == QLatin1String("second"))
                    second = entry;
            }
            return second.isValid();
        }));
        list->scrollTo(second);
        // A double click as the window system gives it: a click, then the second press.
        const QPoint at = list->visualRect(second).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        Dialog->reject();
    };
    auto giveUp = [&](QDialog *Dialog) {
        openedFolder(Dialog);
        Dialog->reject();
    };
    {
        ModalDialogAnswerer user({intoSecond, giveUp});
        frmMovieConvert->btnOutputFile->click();
        frmMovieConvert->btnOutputFile->click();
        ASSERT_EQ(user.seen.size(), 2);
        EXPECT_EQ(user.seen[0].Name, QStringLiteral("SaveFileDialog"));
    }
    EXPECT_EQ(openedIn, QStringList({path(QStringLiteral("first")), path(QStringLiteral("first/second"))}));

    // A workspace that kept the folder "third" for the dialog.
    const QString wsp = writeFile(path(QStringLiteral("kept.wsp")),
                                  "[Workspace]\r\nSaveFileDialog_initialDir=" + path(QStringLiteral("third")).toUtf8() + "\r\n");
    ASSERT_TRUE(frmInput->OpenWorkspace(wsp)) << box.Texts().join(QLatin1Char('\n')).toStdString();
    {
        ModalDialogAnswerer user({giveUp});
        frmMovieConvert->btnOutputFile->click();
    }
    EXPECT_EQ(openedIn.value(2), path(QStringLiteral("third")));
    EXPECT_EQ(frmMovieConvert->edOutputFile->text(), path(QStringLiteral("first/out.mkv")));
}
