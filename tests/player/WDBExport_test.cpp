// The loaded film's media information exported as one catalogue record line: the record's exact form
// from the media information (frame rate and duration with the regional decimal mark), a real film's
// record against mkvinfo, and the failures the user is told about: no film loaded, a file that cannot
// be written.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "HangDeadline.h"
#include "LocaleGuard.h"
#include "MediaFixture.h"
#include "ModalDialogAnswerer.h"
#include "MruUnit.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "WDBExportUnit.h"

using namespace playertest;

namespace {

class WDBExport : public ::testing::Test, protected ScratchFolder
{
protected:
    // The disc is made before the program starts (outside programs run later upset the next film's start).
    static void SetUpTestSuite()
    {
        disc = MediaFixture::instance().dvdOfStreams();
        startProgram();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        resetPlayer();
        MovieFileName.clear();
        frmMain->PlayListRoot->MovieData().Clear();
    }
    void TearDown() override
    {
        resetPlayer();
        MovieFileName.clear();
    }

    // The media information of a 720x576 XVID film with Streams stereo streams (format tag 0x2000).
    static TVokMediaInfo film(Extended Fps, int Streams)
    {
        TVokMediaInfo info;
        info.HasVideo = true;
        info.Video.Width = 720;
        info.Video.Height = 576;
        info.Video.BitDepth = 24;
        info.Video.FourCC = 'X' | ('V' << 8) | ('I' << 16) | ('D' << 24);
        info.Video.FrameRate = Fps;
        info.Video.KBitRate = 1000;
        info.Duration = 5400.5L;
        for (int i = 0; i < Streams; ++i) {
            TVokAudioInfo a;
            a.Channels = 2;
            a.SampleRate = 48000;
            a.KBitRate = 192;
            a.FormatTag = 0x2000;
            info.AudioStreams.append(a);
        }
        info.AudioCount = Streams;
        return info;
    }

    // A file of 700 x 1048576 bytes (sparse, so nothing is written).
    QString bigFile()
    {
        QFile f(path(QStringLiteral("film.avi")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(700LL * 1048576));
        return f.fileName();
    }

    QString record(const QString &File)
    {
        TFilmInfo info;
        QString error;
        EXPECT_TRUE(FillFilmInfo(File, info, error)) << error.toStdString();
        return FilmInfoToText(info);
    }

    // The right mouse button released over the playlist window's "Export MVDs", the file named Out. The
    // dialogs the export opened.
    static QList<ModalDialogAnswerer::Seen> exportByTheButton(const QString &Out)
    {
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, Out)});
        QPushButton *button = frmPlayList->btnExportMVD;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
        EXPECT_EQ(answerer.seen.size(), 1);
        return answerer.seen;
    }

    static QString disc;

    static QString runTool(const QString &Program, const QStringList &Args)
    {
        QProcess p;
        p.start(Program, Args);
        EXPECT_TRUE(p.waitForFinished(HangDeadlineMs) && p.exitCode() == 0) << Program.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

QString WDBExport::disc;

TEST_F(WDBExport, TheRecordHoldsTheFilmsDataInItsFixedForm)
{
    const QString file = bigFile();
    const QString data = frmMain->PlayListRoot->GetDataInfo();
    const QString tail = QStringLiteral("|48000|192|2000||1|||700|");
    struct Case {
        const char *Name;
        Extended Fps;
        int Streams;
        QLocale::Language Locale;
        QString Expected;
    } cases[] = {
        {"one stream", 25, 1, QLocale::C,
         QStringLiteral("FIv2||||||N|N|720x576x24|25.000|XVID|1000|1|2") + tail + QStringLiteral("1:30:00.500|") + data},
        {"no sound", 25, 0, QLocale::C,
         QStringLiteral("FIv2||||||N|N|720x576x24|25.000|XVID|1000|0|1|||700|1:30:00.500|") + data},
        {"a short frame rate is padded", 9.99L, 1, QLocale::C,
         QStringLiteral("FIv2||||||N|N|720x576x24| 9.990|XVID|1000|1|2") + tail + QStringLiteral("1:30:00.500|") + data},
        {"decimal comma", 25, 1, QLocale::Czech,
         QStringLiteral("FIv2||||||N|N|720x576x24|25,000|XVID|1000|1|2") + tail + QStringLiteral("1:30:00,500|") + data},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        localeGuard locale(c.Locale);
        MediaInfo = film(c.Fps, c.Streams);
        EXPECT_EQ(record(file), c.Expected);
    }

    // At most 100 streams are written and counted; the codes 0 to 3 have names.
    MediaInfo = film(25, 130);
    MediaInfo.Video.FourCC = 3;
    const QString many = record(file);
    EXPECT_TRUE(many.startsWith(QStringLiteral("FIv2||||||N|N|720x576x24|25.000|BITFIELDS|1000|100|"))) << many.toStdString();
    EXPECT_EQ(many.count(QStringLiteral("|2|48000|192|2000||")), 100);

    // The record is text: a container marker (a DVD's or an MPEG file's picture) is written as the codec
    // table names it, empty without a row, and a code's bytes that are no characters are left out.
    const struct {
        quint32 FourCC;
        const char *Codec;
    } codecs[] = {{0xFFFFFF00, "MPEG 2"}, {0xFFFFFF02, "MPEG 1"}, {0xFFFFFF03, "OggS"}, {0xFFFFFF01, ""},
                  {0x00424752, "RGB"},    {0x20003859, "Y8 "}};
    for (const auto &c : codecs) {
        SCOPED_TRACE(c.Codec);
        MediaInfo = film(25, 1);
        MediaInfo.Video.FourCC = c.FourCC;
        const QString line = record(file);
        EXPECT_EQ(line.split(QLatin1Char('|')).value(10), QString::fromLatin1(c.Codec));
        for (const QChar ch : line)
            EXPECT_NE(ch.category(), QChar::Other_Control) << line.toStdString();
    }

    // The playlist's descriptive data closes the line.
    frmMain->PlayListRoot->MovieData().Clear();
    frmMain->PlayListRoot->SetDataInfo(QStringLiteral("Name|*|cze|seen|eng|a note"), 2);
    EXPECT_TRUE(record(file).endsWith(QStringLiteral("|700|1:30:00.500|") + frmMain->PlayListRoot->GetDataInfo()));
    EXPECT_TRUE(record(file).endsWith(QStringLiteral("|eng|a note")));
}

TEST_F(WDBExport, ARealFilmsRecordAgreesWithMkvinfoAndIsTheFilesOnlyLine)
{
    const QString filmFile = MediaFixture::instance().path(QStringLiteral("two.mkv"));
    ASSERT_TRUE(loadFilm(filmFile)) << frmPlayer->FGraph->LastError().toStdString();
    MovieFileName = filmFile;
    const QString out = path(QStringLiteral("film.wci"));

    // Started from the playlist window: the right mouse button released over "Export MVDs".
    const QList<ModalDialogAnswerer::Seen> seen = exportByTheButton(out);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().Filters, QStringList{QStringLiteral("WCI soubory (*.wci)")});

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), 1);
    const QStringList fields = QString::fromUtf8(bytes.chopped(2)).split(QLatin1Char('|'));
    // FIv2, five texts, two flags, four video texts, the stream count, 2 x 5 stream texts, the disc
    // count, 4 disc texts, then the descriptive data (its own "|"s).
    ASSERT_GT(fields.size(), 29);
    EXPECT_EQ(fields.mid(0, 8), QStringList({QStringLiteral("FIv2"), {}, {}, {}, {}, {}, QStringLiteral("N"), QStringLiteral("N")}));
    EXPECT_EQ(fields.at(8), QStringLiteral("160x120x%1").arg(MediaInfo.Video.BitDepth));
    EXPECT_EQ(fields.at(9), QStringLiteral("25.000"));
    EXPECT_EQ(fields.at(12), QStringLiteral("2"));
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(fields.at(13 + 5 * s + 1), QStringLiteral("44100"));
        EXPECT_EQ(fields.at(13 + 5 * s + 3), QStringLiteral("FF0A"));  // Vorbis
        EXPECT_EQ(fields.at(13 + 5 * s + 4), QString());              // not a DVD
    }
    EXPECT_EQ(fields.at(23), QStringLiteral("1"));
    EXPECT_EQ(fields.at(26), QString::number(qRound64(QFileInfo(filmFile).size() / 1048576.0)));

    // The duration as the Matroska tool reads it, to the millisecond.
    const QString info = runTool(QStringLiteral("mkvinfo"), {filmFile});
    static const QRegularExpression durationLine(QStringLiteral("Duration: (\\d+):(\\d+):(\\d+)\\.(\\d{3})"));
    const QRegularExpressionMatch m = durationLine.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_EQ(fields.at(27), QStringLiteral("%1:%2:%3.%4").arg(m.captured(1).toInt()).arg(m.captured(2), m.captured(3), m.captured(4)));
}

// A DVD opened by its folder (from the recent discs of the Open menu) exports as the same disc opened by
// its VIDEO_TS.IFO does, with the language of each of its sound streams.
TEST_F(WDBExport, ADVDOpenedByItsFolderExportsItsRecordWithTheStreamsLanguages)
{
    ScriptedMessageBox box;
    localeGuard english(QLocale::English);
    const QString ifo = disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    QStringList lines;
    for (const QString &opened : {disc, ifo}) {
        SCOPED_TRACE(opened.toStdString());
        frmMain->mruDVD->AddFile(opened);
        QAction *entry = nullptr;
        for (QAction *action : frmMain->mruDVD->OwnerMenuItem()->actions())
            if (!entry && !action->isSeparator() && action->property("cwTag").toInt() == TMostRecentFiles::MruTag)
                entry = action;
        ASSERT_TRUE(entry);
        entry->trigger();
        ASSERT_TRUE(frmPlayer->DVDMode()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(MovieFileName, opened);
        // The title's streams are known once the disc reports its first title.
        ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01") && MediaInfo.AudioStreams.size() == 2; }));
        PauseVideo();

        const QString out = path(QStringLiteral("disc%1.wci").arg(lines.size()));
        exportByTheButton(out);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << box.Texts().join(QLatin1Char('\n')).toStdString();
        lines << QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], lines[1]);
    ASSERT_TRUE(lines[0].endsWith(QStringLiteral("\r\n")));
    // One line of text: no control character before its end (the codec of a disc was a zero byte).
    for (const QChar ch : lines[0].chopped(2))
        EXPECT_NE(ch.category(), QChar::Other_Control) << lines[0].toStdString();
    const QStringList fields = lines[0].trimmed().split(QLatin1Char('|'));
    ASSERT_GT(fields.size(), 28);
    // The disc's picture as the player takes it from the title: its width, the height its shape gives,
    // no bit depth; the codec the MPEG-2 mark stands for.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+x0$")).match(fields.at(8)).hasMatch()) << fields.at(8).toStdString();
    EXPECT_EQ(fields.at(10), QStringLiteral("MPEG 2"));
    EXPECT_EQ(fields.at(11), QStringLiteral("0"));
    EXPECT_EQ(fields.at(12), QStringLiteral("2"));
    // The disc's sound streams are tagged English and German.
    EXPECT_EQ(fields.at(13 + 4), QStringLiteral("English"));
    EXPECT_EQ(fields.at(18 + 4), QStringLiteral("German"));
    EXPECT_EQ(fields.at(16), QStringLiteral("FF00"));  // the disc's coding in the DVD's own format tags
    // One disc entry: the size of the file that stands for the disc, its VIDEO_TS.IFO, in megabytes.
    EXPECT_EQ(fields.at(23), QStringLiteral("1"));
    EXPECT_EQ(fields.at(26), QString::number(qRound64(QFileInfo(ifo).size() / 1048576.0)));
    frmMain->mruDVD->Clear();
}

TEST_F(WDBExport, WithoutAFilmOrAWritableFileTheUserIsTold)
{
    // No film: the message comes before any dialog, and nothing is written.
    {
        ScriptedMessageBox box;
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, path(QStringLiteral("none.wci")))});
        ExportFilmInfo();
        EXPECT_TRUE(answerer.seen.isEmpty());
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.first().Text, S_MSG_FilmNotLoaded);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.wci"))));
    }
    // The film's file gone since it was loaded counts as no film.
    const QString copy = path(QStringLiteral("copy.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), copy));
    ASSERT_TRUE(loadFilm(copy));
    MovieFileName = copy;
    QString error;
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_FALSE(WriteFilmInfo(path(QStringLiteral("gone.wci")), error));
    EXPECT_EQ(error, S_MSG_FilmNotLoaded);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.wci"))));

    // A folder that is not there: the error names the file.
    const QString film = MediaFixture::instance().path(QStringLiteral("short.avi"));
    ASSERT_TRUE(loadFilm(film));
    MovieFileName = film;
    {
        ScriptedMessageBox box;
        const QString target = path(QStringLiteral("missing/folder/x.wci"));
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, target)});
        ExportFilmInfo();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.first().Kind, 1);
        // The named text, with the file and the system's reason.
        EXPECT_TRUE(box.calls.first().Text.startsWith(Format(S_Convert_Error_CannotWrite, {target, QString()})))
            << box.calls.first().Text.toStdString();
        EXPECT_GT(box.calls.first().Text.size(), Format(S_Convert_Error_CannotWrite, {target, QString()}).size());
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
