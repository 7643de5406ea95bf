#pragma once
// Tiny media files made at test time with GStreamer's gst-launch-1.0, ffmpeg and dvdauthor: one second of
// 160x120 picture at 25 frames per second with sound, in several containers, and a DVD-Video folder.
// For the player, films of ffmpeg's test picture (160x120) with a 440 Hz tone:
//   film25.avi     14 s at 25 frames a second, MPEG-4 video, MP3 sound;  short.avi the same, 2 s
//   rate23976.mkv, rate25.mkv, rate2997.mkv   11 s of MPEG-4 video at 24000/1001, 25, 30000/1001
//   blue.mkv       2 s of a blue picture (MPEG-4) with a Czech subtitle stream whose cue comes later
//   blue.avi       8 s of a blue picture (320x240, MPEG-4) with a tone
//   forward.ts     10 s of MPEG-2 video with MP2 sound in a transport stream
//   h264.mp4, h264.mkv  30 s of H.264 video (ffmpeg's default encoder settings) with AAC sound, in MP4 and
//                  the same streams in Matroska: films as a user has them
//   unknown.avi    1 s of video whose codec no decoder knows (FourCC "ZZZZ")
//   truncated.avi  the first 4000 bytes of film25.avi
//   ntsc.mpg       1 s of NTSC DVD video (720x480), for DVD folders of both standards
//   dvd.iso        the DVD folder as a disc image labelled CW_TEST_DISC
//   dvd-seamless.iso  the dvd-seamless folder as a disc image labelled CW_SEAMLESS
//   dvd-streams    a DVD-Video folder whose title has two audio and two subpicture streams (dvdOfStreams)
//   dvd-seamless   a DVD-Video folder that plays its two titles without a break, the second of two cells
//                  (dvdSeamless)
//   dvd-short-seamless, dvd-short-independent  two short titles in that shape, the first going on into the
//                  second, or each ending the disc (dvdOfShortTitles)
//   dvd-cells      a DVD-Video folder of two titles of 1 s cells, each cell from a file of its own (dvdOfCells)
//   chapters.mkv   6 s of MPEG-4 video in Matroska with chapters at 0, 2 and 4 s (chapterFilm)
//   cues.mkv, cues.mp4  4 s of H.264 video and AAC sound with a text subtitle stream of ten cues, SubRip in
//                  Matroska and mov_text in MP4 (filmWithOwnCues)
//   keyed.mp4, keyed.mkv  40 s of 1280x720 H.264 with a key picture every 10 s, and AAC (keyedFilm)
//   tail.mp4, tail.mkv  4 s of H.264 picture and 6 s of AAC sound (filmWithSoundTail)
//   soundshort.mp4, soundshort.mkv  10 s of H.264 picture and 6 s of AAC sound (filmWithShortSound)
//   still.mkv      one still picture (H.264) and 40 s of AAC sound, a song with its cover (stillPictureFilm)
//   numbered.mp4, .mkv, .ts, .avi, .ogg, .mpg  40 s of pictures that carry their numbers, in six containers;
//                  numbered-600.ts, numbered-600.mpg  copies whose clock starts at 600 s; numbered-dvd  a DVD-Video
//                  folder of them, whose title's VTS_01_1.VOB is opened as a film (numberedFilm)
//
// Every test runs in a process of its own, so the files are made once per build folder (tests/media) and
// shared: each file is kept with the recipe that made it and made again when the recipe changes (or the
// file is gone), under a lock file so that test processes started together make each file once. A tool
// that fails fails the test that asked for the file, naming the tool and what it said. Tests that change
// a file work on a copy in a folder of their own (scratch()).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <utility>

#include "HangDeadline.h"

class MediaFixture
{
public:
    static MediaFixture &instance()
    {
        static MediaFixture fixture;
        return fixture;
    }

    QString path(const QString &name) const { return m_dir + QLatin1Char('/') + name; }
    bool ok(const QString &name) const { return QFile(path(name)).size() > 0; }
    QString dir() const { return m_dir; }
    // A folder of this process for files a test changes.
    QString scratch() const { return m_scratch.path(); }

    // A DVD-Video folder with one title of two chapters, made on first use.
    QString dvd()
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        const QString mpg = path(QStringLiteral("dvd.mpg"));
        make(QStringLiteral("dvd.mpg"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=720x576:rate=25"),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"), QStringLiteral("2"),
              QStringLiteral("-target"), QStringLiteral("pal-dvd"), mpg});
        return palTitle(QStringLiteral("dvd"), {QStringLiteral("-c"), QStringLiteral("0,1"), mpg});
    }

    // A Matroska film of 6 s (ffmpeg's test picture, MPEG-4) with three chapters, at 0, 2 and 4 s
    // ("One", "Two", "Three"), made with mkvmerge on first use.
    QString chapterFilm()
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        make(QStringLiteral("chapters.avi"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-t"), QStringLiteral("6"),
              QStringLiteral("-c:v"), QStringLiteral("mpeg4"), path(QStringLiteral("chapters.avi"))});
        write(QStringLiteral("chapters.txt"), "CHAPTER01=00:00:00.000\nCHAPTER01NAME=One\n"
                                              "CHAPTER02=00:00:02.000\nCHAPTER02NAME=Two\n"
                                              "CHAPTER03=00:00:04.000\nCHAPTER03NAME=Three\n");
        make(QStringLiteral("chapters.mkv"), QStringLiteral("mkvmerge"),
             {QStringLiteral("-q"), QStringLiteral("-o"), path(QStringLiteral("chapters.mkv")), QStringLiteral("--chapters"),
              path(QStringLiteral("chapters.txt")), path(QStringLiteral("chapters.avi"))},
             recipeOf(QStringLiteral("chapters.avi")) + recipeOf(QStringLiteral("chapters.txt")));
        return path(QStringLiteral("chapters.mkv"));
    }

    // A film of 4 s (ffmpeg's test picture in H.264, a 440 Hz tone in AAC) with a text subtitle stream of its
    // own of ten cues, 0.3 s each, one every 0.35 s from 0.2 s on, as most films with their own subtitles
    // have many: SubRip in Matroska for the extension "mkv", mov_text in MP4 for "mp4"; made on first use
    // (cues.mkv, cues.mp4).
    QString filmWithOwnCues(const QString &Extension)
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        QByteArray cues;
        for (int k = 0; k < 10; ++k) {
            const int start = 200 + 350 * k, end = start + 300;
            cues += QStringLiteral("%1\n00:00:0%2,%3 --> 00:00:0%4,%5\nCue %1\n\n")
                        .arg(k + 1)
                        .arg(start / 1000)
                        .arg(start % 1000, 3, 10, QLatin1Char('0'))
                        .arg(end / 1000)
                        .arg(end % 1000, 3, 10, QLatin1Char('0'))
                        .toUtf8();
        }
        write(QStringLiteral("cues.srt"), cues);
        const bool mp4 = Extension == QLatin1String("mp4");
        const QString name = QStringLiteral("cues.") + Extension;
        make(name, QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100"), QStringLiteral("-i"),
              path(QStringLiteral("cues.srt")), QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-map"),
              QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:s"),
              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:s"),
              mp4 ? QStringLiteral("mov_text") : QStringLiteral("srt"), QStringLiteral("-metadata:s:s:0"),
              QStringLiteral("language=eng"), path(name)},
             recipeOf(QStringLiteral("cues.srt")));
        return path(name);
    }

    // A film whose sound goes on after its picture, as at the end of many films: 4 s of ffmpeg's test
    // picture (160x120, 25 frames a second, H.264) and 6 s of a 440 Hz tone (AAC), in MP4 ("tail.mp4") or
    // the same streams in Matroska ("tail.mkv"), made on first use. Its last picture is at 3.96 s.
    QString filmWithSoundTail(const QString &Name)
    {
        return filmInMP4AndMatroska(
            QStringLiteral("tail"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25:duration=4"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=6"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
             QStringLiteral("-c:a"), QStringLiteral("aac")},
            Name);
    }

    // A film whose sound ends before its picture: 10 s of ffmpeg's test picture (160x120, 25 frames a second,
    // H.264) and 6 s of a 440 Hz tone (AAC), in MP4 ("soundshort.mp4") or the same streams in Matroska
    // ("soundshort.mkv"), made on first use.
    QString filmWithShortSound(const QString &Name)
    {
        return filmInMP4AndMatroska(
            QStringLiteral("soundshort"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25:duration=10"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=6"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
             QStringLiteral("-c:a"), QStringLiteral("aac")},
            Name);
    }

    // A song with its cover, as Matroska keeps one: a still picture (one H.264 picture of ffmpeg's test
    // picture, 160x120) and 40 s of a 440 Hz tone (AAC), "still.mkv", made on first use.
    QString stillPictureFilm()
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        make(QStringLiteral("still.mkv"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25:duration=0.04"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=40"),
              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
              QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
              // The picture first in the file, as a song's cover is.
              QStringLiteral("-max_interleave_delta"), QStringLiteral("0"), path(QStringLiteral("still.mkv"))});
        return path(QStringLiteral("still.mkv"));
    }

    // A film as a user has it, with a key picture only every 10 s: 40 s of ffmpeg's test picture at
    // 1280x720 and 25 frames a second in H.264 (ffmpeg's default encoder settings, B pictures included,
    // a key picture every 250 pictures) with a 440 Hz tone in AAC, in MP4 ("keyed.mp4"), or the same
    // streams in Matroska ("keyed.mkv"), made on first use. No decoder keeps up with its pictures at 16 or
    // 32 times the normal speed.
    QString keyedFilm(const QString &Name)
    {
        return filmInMP4AndMatroska(
            QStringLiteral("keyed"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=1280x720:rate=25"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
             QStringLiteral("-t"), QStringLiteral("40"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
             QStringLiteral("250"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac")},
            Name);
    }

    // A film whose every picture carries its number (from 0), as a bar code across its top sixth: sixteen
    // stripes of equal width, the lowest bit on the left, light for 1 and dark for 0, over ffmpeg's test
    // picture (320x240, 25 frames a second, 40 s) with a 440 Hz tone, made on first use. In MP4 (H.264 with
    // a key picture every 10 s, and AAC: "numbered.mp4") and the same streams copied into an MPEG transport
    // stream as a user copies them with ffmpeg ("numbered.ts": its first picture lies 1.48 s into the
    // stream's clock); in Matroska (the same H.264, PCM sound: "numbered.mkv"), AVI (MPEG-4, PCM sound:
    // "numbered.avi") and Ogg (Theora and Vorbis: "numbered.ogg"); an MPEG program stream as ffmpeg writes
    // one (MPEG-2 and MP2, "numbered.mpg": its first picture lies 0.54 s into the stream's clock). Copies of
    // the transport and the program stream whose clock starts at 600 s, as a recording's does
    // ("numbered-600.ts", "numbered-600.mpg"). A DVD's title file as a user opens it as a film
    // ("numbered-dvd/VIDEO_TS/VTS_01_1.VOB"): the pictures at 720x576 (MPEG-2 with B pictures, AC-3 sound),
    // authored with dvdauthor. In each the first picture starts the film (sound that needs no priming:
    // ffmpeg puts the pictures of a Matroska or AVI copy of an AAC film behind the priming), so picture N
    // lies at N / 25 s.
    QString numberedFilm(const QString &Name)
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        const QStringList source{
            QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"), QStringLiteral("40"),
            QStringLiteral("-vf"),
            QStringLiteral("geq=lum='if(lt(Y,40),if(mod(floor(N/pow(2,floor(X/20))),2),235,16),lum(X,Y))'"
                           ":cb='if(lt(Y,40),128,cb(X,Y))':cr='if(lt(Y,40),128,cr(X,Y))'")};
        const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("250"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        const QStringList pcm{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
        make(QStringLiteral("numbered.mp4"), QStringLiteral("ffmpeg"),
             source + h264 + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), path(QStringLiteral("numbered.mp4"))});
        make(QStringLiteral("numbered.ts"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), path(QStringLiteral("numbered.mp4")),
              QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("mpegts"), path(QStringLiteral("numbered.ts"))},
             recipeOf(QStringLiteral("numbered.mp4")));
        make(QStringLiteral("numbered.mkv"), QStringLiteral("ffmpeg"), source + h264 + pcm + QStringList{path(QStringLiteral("numbered.mkv"))});
        make(QStringLiteral("numbered.avi"), QStringLiteral("ffmpeg"),
             source + QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("3")} + pcm
                 + QStringList{path(QStringLiteral("numbered.avi"))});
        make(QStringLiteral("numbered.ogg"), QStringLiteral("ffmpeg"),
             source + QStringList{QStringLiteral("-c:v"), QStringLiteral("libtheora"), QStringLiteral("-q:v"), QStringLiteral("8"),
                                  QStringLiteral("-c:a"), QStringLiteral("libvorbis"), path(QStringLiteral("numbered.ogg"))});
        make(QStringLiteral("numbered.mpg"), QStringLiteral("ffmpeg"),
             source + QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-q:v"), QStringLiteral("3"),
                                  QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-f"), QStringLiteral("vob"),
                                  path(QStringLiteral("numbered.mpg"))});
        for (const auto &[copy, from, format] : {std::tuple{"numbered-600.ts", "numbered.mp4", "mpegts"},
                                                 std::tuple{"numbered-600.mpg", "numbered.mpg", "vob"}})
            make(QString::fromLatin1(copy), QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), path(QString::fromLatin1(from)),
                  QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-output_ts_offset"), QStringLiteral("600"),
                  QStringLiteral("-f"), QString::fromLatin1(format), path(QString::fromLatin1(copy))},
                 recipeOf(QString::fromLatin1(from)));
        // The DVD's pictures: the bar code scaled without blending its stripes.
        QStringList dvdSource = source;
        dvdSource.last() += QStringLiteral(",scale=720:576:flags=neighbor");
        const QString dvdFilm = path(QStringLiteral("numbered-dvd.mpg"));
        make(QStringLiteral("numbered-dvd.mpg"), QStringLiteral("ffmpeg"),
             dvdSource + QStringList{QStringLiteral("-target"), QStringLiteral("pal-dvd"), QStringLiteral("-bf"), QStringLiteral("2"),
                                     QStringLiteral("-aspect"), QStringLiteral("4:3"), dvdFilm});
        palTitle(QStringLiteral("numbered-dvd"), {dvdFilm});
        return path(Name);
    }

    // Stem.mp4 made by ffmpeg from Inputs (its inputs and encoder options), and Stem.mkv of the same
    // streams copied into Matroska; the path of Name, one of the two.
    QString filmInMP4AndMatroska(const QString &Stem, const QStringList &Inputs, const QString &Name)
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        const QString mp4Name = Stem + QStringLiteral(".mp4"), mkvName = Stem + QStringLiteral(".mkv");
        const QString mp4 = path(mp4Name);
        make(mp4Name, QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + Inputs + QStringList{mp4});
        make(mkvName, QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), mp4, QStringLiteral("-c"),
              QStringLiteral("copy"), path(mkvName)},
             recipeOf(mp4Name));
        return path(Name);
    }

    // A disc image of the DVD-Video folder of dvd() whose volume label is "CW_TEST_DISC", made on first use.
    QString dvdImage() { return discImage(dvd(), QStringLiteral("dvd"), QStringLiteral("CW_TEST_DISC")); }

    // A DVD-Video folder of two one-chapter titles in two title sets, the first PAL, the second NTSC
    // (Pal false: one NTSC title only), made on first use.
    QString dvdOfStandards(bool Pal)
    {
        dvd();  // makes the PAL title's dvd.mpg
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        make(QStringLiteral("ntsc.mpg"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=720x480:rate=30000/1001"),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"), QStringLiteral("1"),
              QStringLiteral("-target"), QStringLiteral("ntsc-dvd"), path(QStringLiteral("ntsc.mpg"))});
        const QString name = Pal ? QStringLiteral("dvd-pal-ntsc") : QStringLiteral("dvd-ntsc");
        QList<std::pair<QString, QString>> titles;  // title file, video format
        if (Pal)
            titles.append({path(QStringLiteral("dvd.mpg")), QStringLiteral("PAL")});
        titles.append({path(QStringLiteral("ntsc.mpg")), QStringLiteral("NTSC")});
        const QString folder = path(name);
        QByteArray recipe = "dvdauthor -t per title; dvdauthor -T\n";
        for (const auto &title : titles)
            recipe += title.second.toUtf8() + ' ' + recipeOf(QFileInfo(title.first).fileName());
        if (recipeOf(name) == recipe && QFile::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            return folder;
        QFile::remove(recipeFile(name));
        QDir(folder).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        bool made = true;
        for (const auto &title : titles) {
            env.insert(QStringLiteral("VIDEO_FORMAT"), title.second);
            made = made && run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), title.first}, env);
        }
        if (made && run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")}, env))
            writeRecipe(name, recipe);
        return folder;
    }

    // A PAL DVD-Video folder of one title of 8 s on a black picture, chapters at 0 and 4 s, made on first use:
    // audio stream 0 is a 440 Hz tone in English, 1 an 880 Hz tone in German; subpicture stream 0
    // (English) shows a white box in the upper half, stream 1 (German) one in the lower half
    // (DVDStreamBox), each six times for 0.8 s, from 0.5 s on every 1.2 s. The title set has a root
    // menu with one button (DVDMenuButton) that plays the title; the disc starts with the title.
    QString dvdOfStreams()
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        const QString tones = path(QStringLiteral("dvd-streams.mpg"));
        make(QStringLiteral("dvd-streams.mpg"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("color=c=black:size=720x576:rate=25:duration=8"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=8"),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=frequency=880:sample_rate=48000:duration=8"), QStringLiteral("-map"), QStringLiteral("0"),
              QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("2"), QStringLiteral("-ac"),
              QStringLiteral("2"), QStringLiteral("-target"), QStringLiteral("pal-dvd"), QStringLiteral("-aspect"),
              QStringLiteral("4:3"), tones});
        // The boxes (white; the black around them is transparent) and each stream's list of showings for spumux.
        QByteArray recipe = "spumux (menu), spumux -s 0, spumux -s 1; dvdauthor -x\n"
                            + recipeOf(QStringLiteral("dvd-streams.mpg"));
        for (int stream = 0; stream < 2; ++stream) {
            const QRect box = DVDStreamBox(stream);
            const QString image = QStringLiteral("dvd-streams-box%1.png").arg(stream);
            make(image, QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("color=c=black:s=720x576,drawbox=x=%1:y=%2:w=%3:h=%4:color=white:t=fill")
                      .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()),
                  QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), path(image)});
            QByteArray showings = "<subpictures format=\"PAL\"><stream>\n";
            for (int i = 0; i < 6; ++i) {
                const double start = 0.5 + 1.2 * i;
                showings += QStringLiteral("<spu start=\"%1\" end=\"%2\" image=\"%3\" transparent=\"000000\"/>\n")
                                .arg(spuTime(start), spuTime(start + 0.8), path(image))
                                .toUtf8();
            }
            showings += "</stream></subpictures>\n";
            write(QStringLiteral("dvd-streams-spu%1.xml").arg(stream), showings);
            recipe += recipeOf(image) + showings;
        }
        // The root menu: 1 s of a navy picture with one button (a white box, yellow when highlighted; its
        // picture is not forced: it shows only while the menu shows all its subpictures).
        const QString menu = path(QStringLiteral("dvd-streams-menu.mpg"));
        make(QStringLiteral("dvd-streams-menu.mpg"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("color=c=navy:size=720x576:rate=25:duration=1"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anullsrc=r=48000:cl=stereo"), QStringLiteral("-t"),
              QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
              QStringLiteral("-target"), QStringLiteral("pal-dvd"), QStringLiteral("-aspect"), QStringLiteral("4:3"), menu});
        const QRect button = DVDMenuButton();
        for (const auto &[name, colour] : {std::pair{"dvd-streams-button.png", "white"}, std::pair{"dvd-streams-highlight.png", "yellow"}}) {
            make(QString::fromLatin1(name), QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("color=c=black:s=720x576,drawbox=x=%1:y=%2:w=%3:h=%4:color=%5:t=fill")
                      .arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height()).arg(QLatin1String(colour)),
                  QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                  path(QString::fromLatin1(name))});
            recipe += recipeOf(QString::fromLatin1(name));
        }
        const QByteArray buttons =
            QStringLiteral("<subpictures format=\"PAL\"><stream><spu start=\"00:00:00.00\" image=\"%1\" highlight=\"%2\" "
                           "select=\"%2\" transparent=\"000000\">\n<button name=\"b1\" x0=\"%3\" y0=\"%4\" x1=\"%5\" y1=\"%6\"/>\n"
                           "</spu></stream></subpictures>\n")
                .arg(path(QStringLiteral("dvd-streams-button.png")), path(QStringLiteral("dvd-streams-highlight.png")))
                .arg(button.left()).arg(button.top()).arg(button.right() + 1).arg(button.bottom() + 1)
                .toUtf8();
        write(QStringLiteral("dvd-streams-menu.xml"), buttons);
        const QString menuWithButton = path(QStringLiteral("dvd-streams-menu-button.mpg"));
        const QString first = path(QStringLiteral("dvd-streams-s0.mpg"));
        const QString both = path(QStringLiteral("dvd-streams-s01.mpg"));
        // The disc: the title set's root menu (its button plays the title) and the title with its streams.
        const QByteArray disc =
            QStringLiteral("<dvdauthor>\n<vmgm><fpc>jump title 1;</fpc></vmgm>\n<titleset>\n<menus><video format=\"pal\" aspect=\"4:3\"/>\n"
                           "<pgc entry=\"root\"><vob file=\"%1\" pause=\"inf\"/><button name=\"b1\">jump title 1;</button></pgc>\n"
                           "</menus>\n<titles><video format=\"pal\" aspect=\"4:3\"/>\n"
                           "<audio lang=\"en\"/><audio lang=\"de\"/><subpicture lang=\"en\"/><subpicture lang=\"de\"/>\n"
                           "<pgc><vob file=\"%2\" chapters=\"0,00:00:04\"/></pgc>\n</titles>\n</titleset>\n</dvdauthor>\n")
                .arg(menuWithButton, both)
                .toUtf8();
        write(QStringLiteral("dvd-streams.xml"), disc);
        recipe += recipeOf(QStringLiteral("dvd-streams-menu.mpg")) + buttons + disc;

        const QString folder = path(QStringLiteral("dvd-streams"));
        if (recipeOf(QStringLiteral("dvd-streams")) == recipe && QFile::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            return folder;
        QFile::remove(recipeFile(QStringLiteral("dvd-streams")));
        QDir(folder).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
        if (runPiped(QStringLiteral("spumux"), {path(QStringLiteral("dvd-streams-menu.xml"))}, menu, menuWithButton, env)
            && runPiped(QStringLiteral("spumux"), {QStringLiteral("-s"), QStringLiteral("0"), path(QStringLiteral("dvd-streams-spu0.xml"))},
                        tones, first, env)
            && runPiped(QStringLiteral("spumux"), {QStringLiteral("-s"), QStringLiteral("1"), path(QStringLiteral("dvd-streams-spu1.xml"))},
                        first, both, env)
            && run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-x"), path(QStringLiteral("dvd-streams.xml"))}, env))
            writeRecipe(QStringLiteral("dvd-streams"), recipe);
        for (const QString &between : {first, both, menuWithButton})
            QFile::remove(between);
        return folder;
    }

    // A PAL DVD-Video folder whose disc plays title 1 (6 s of the test picture with a 440 Hz tone, chapters
    // at 0 and 3 s) and then, without a break, title 2, made of two files, so of two cells and two
    // chapters (2.5 s of colour bars with a 660 Hz tone, then 2 s of the RGB test picture with a 550 Hz
    // tone), and ends there. The first title is the longer one: the last second of title 1 lies past the
    // end of title 2. Made on first use.
    QString dvdSeamless()
    {
        return twoTitleDisc(QStringLiteral("dvd-seamless"),
                            {"testsrc", "440:duration=6", "smptebars", "660:duration=2.5", "rgbtestsrc", "550:duration=2"}, "00:00:03",
                            "jump title 2;");
    }

    // A PAL DVD-Video folder of short titles in the shape of dvdSeamless(): title 1 of 2 s (the test
    // picture, chapters at 0 and 1 s), title 2 of two cells and chapters of 1 s (colour bars, then the RGB
    // test picture). Title 1 goes on into title 2 by its own command (Seamless), or ends the disc as title
    // 2 does (titles independent of each other). Made on first use.
    QString dvdOfShortTitles(bool Seamless)
    {
        return twoTitleDisc(Seamless ? QStringLiteral("dvd-short-seamless") : QStringLiteral("dvd-short-independent"),
                            {"testsrc", "440:duration=2", "smptebars", "660:duration=1", "rgbtestsrc", "550:duration=1"}, "00:00:01",
                            Seamless ? "jump title 2;" : "exit;");
    }

    // A disc image of the DVD-Video folder of dvdSeamless() whose volume label is "CW_SEAMLESS", made on
    // first use.
    QString dvdSeamlessImage()
    {
        return discImage(dvdSeamless(), QStringLiteral("dvd-seamless"), QStringLiteral("CW_SEAMLESS"));
    }

    // A PAL DVD-Video folder whose disc plays title 1, three cells of 1 s, each from a file of its own (so
    // each a chapter, and the time stamps of each start anew), and then, without a break, title 2 of two
    // such cells, and ends there. Made on first use.
    QString dvdOfCells()
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        QByteArray recipe = "dvdauthor -x\n";
        QStringList files;
        for (int c = 1; c <= 5; ++c) {
            const QString name = QStringLiteral("dvd-cells-c%1.mpg").arg(c);
            make(name, QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=size=720x576:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("sine=sample_rate=48000:frequency=%1").arg(300 + 100 * c),
                  QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-target"),
                  QStringLiteral("pal-dvd"), QStringLiteral("-aspect"), QStringLiteral("4:3"), path(name)});
            files.append(path(name));
            recipe += recipeOf(name);
        }
        const QString folder = path(QStringLiteral("dvd-cells"));
        const QByteArray disc =
            QStringLiteral("<dvdauthor dest=\"%1\">\n<vmgm><fpc>jump title 1;</fpc></vmgm>\n<titleset>\n<titles>"
                           "<video format=\"pal\" aspect=\"4:3\"/>\n"
                           "<pgc><vob file=\"%2\"/><vob file=\"%3\"/><vob file=\"%4\"/><post>jump title 2;</post></pgc>\n"
                           "<pgc><vob file=\"%5\"/><vob file=\"%6\"/><post>exit;</post></pgc>\n</titles>\n</titleset>\n"
                           "</dvdauthor>\n")
                .arg(folder, files[0], files[1], files[2], files[3], files[4])
                .toUtf8();
        write(QStringLiteral("dvd-cells.xml"), disc);
        recipe += disc;
        return authorPAL(QStringLiteral("dvd-cells"), recipe, {{QStringLiteral("-x"), path(QStringLiteral("dvd-cells.xml"))}});
    }

    // Where the button of dvdOfStreams()'s menu is, in the picture's 720x576 pixels.
    static QRect DVDMenuButton() { return QRect(200, 240, 320, 100); }

    // Where subpicture stream 0 or 1 of dvdOfStreams() shows its box, in the picture's 720x576 pixels.
    static QRect DVDStreamBox(int Stream) { return QRect(200, Stream == 0 ? 100 : 380, 320, 100); }

private:
    // The PAL DVD-Video folder Name, made by dvdauthor (one run for each of Runs, its arguments) unless it is
    // there from the same Recipe.
    QString authorPAL(const QString &Name, const QByteArray &Recipe, const QList<QStringList> &Runs)
    {
        const QString folder = path(Name);
        if (recipeOf(Name) == Recipe && QFile::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            return folder;
        QFile::remove(recipeFile(Name));
        QDir(folder).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
        for (const QStringList &args : Runs)
            if (!run(QStringLiteral("dvdauthor"), args, env))
                return folder;
        writeRecipe(Name, Recipe);
        return folder;
    }

    // A PAL DVD-Video folder Name of one title, made by dvdauthor -t from TitleArgs (its options and film
    // files, the last of them one of this folder's files).
    QString palTitle(const QString &Name, const QStringList &TitleArgs)
    {
        // dvdauthor writes into a folder in two steps (the title set, then the table of titles).
        const QByteArray recipe = ("dvdauthor -t " + TitleArgs.join(QLatin1Char(' ')) + QStringLiteral("; dvdauthor -T\n")).toUtf8()
                                  + recipeOf(QFileInfo(TitleArgs.last()).fileName());
        const QString folder = path(Name);
        return authorPAL(Name, recipe,
                         {QStringList{QStringLiteral("-o"), folder, QStringLiteral("-t")} + TitleArgs,
                          {QStringLiteral("-o"), folder, QStringLiteral("-T")}});
    }

    // A disc image (Name.iso) of the DVD-Video folder Folder, made from it under the name Name, labelled Label.
    QString discImage(const QString &Folder, const QString &Name, const QString &Label)
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        const QString image = Name + QStringLiteral(".iso");
        make(image, QStringLiteral("genisoimage"),
             {QStringLiteral("-quiet"), QStringLiteral("-dvd-video"), QStringLiteral("-V"), Label, QStringLiteral("-o"),
              path(image), Folder},
             recipeOf(Name));
        return path(image);
    }

    // A PAL DVD-Video folder Name of two titles: title 1 from the picture and tone of Parts[0] and [1]
    // (a lavfi source and a sine's frequency and duration), chapters at 0 and SecondChapter, ending with
    // the command FirstTitleEnd; title 2 of two cells, [2]/[3] and [4]/[5], ending the disc.
    QString twoTitleDisc(const QString &Name, const std::array<const char *, 6> &Parts, const char *SecondChapter,
                         const char *FirstTitleEnd)
    {
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        lock.lock();
        QByteArray recipe = "dvdauthor -x\n";
        QStringList files;
        for (int p = 0; p < 3; ++p) {
            const QString name = QStringLiteral("%1-p%2.mpg").arg(Name).arg(p + 1);
            make(name, QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("%1=size=720x576:rate=25").arg(QLatin1String(Parts[size_t(2 * p)])),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=sample_rate=48000:frequency=%1").arg(QLatin1String(Parts[size_t(2 * p + 1)])),
                  QStringLiteral("-shortest"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-target"),
                  QStringLiteral("pal-dvd"), QStringLiteral("-aspect"), QStringLiteral("4:3"), path(name)});
            files.append(path(name));
            recipe += recipeOf(name);
        }
        const QString folder = path(Name);
        const QByteArray disc =
            QStringLiteral("<dvdauthor dest=\"%1\">\n<vmgm><fpc>jump title 1;</fpc></vmgm>\n<titleset>\n<titles>"
                           "<video format=\"pal\" aspect=\"4:3\"/>\n"
                           "<pgc><vob file=\"%2\" chapters=\"0,%5\"/><post>%6</post></pgc>\n"
                           "<pgc><vob file=\"%3\"/><vob file=\"%4\"/><post>exit;</post></pgc>\n</titles>\n</titleset>\n"
                           "</dvdauthor>\n")
                .arg(folder, files[0], files[1], files[2], QLatin1String(SecondChapter), QLatin1String(FirstTitleEnd))
                .toUtf8();
        const QString xml = Name + QStringLiteral(".xml");
        write(xml, disc);
        recipe += disc;
        return authorPAL(Name, recipe, {{QStringLiteral("-x"), path(xml)}});
    }

    static QString spuTime(double Seconds)
    {
        const int ms = int(Seconds * 1000 + 0.5);
        return QStringLiteral("00:00:%1.%2").arg(ms / 1000, 2, 10, QLatin1Char('0')).arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'));
    }

    MediaFixture() : m_dir(QStringLiteral(CW_PROGRAM_DIR "/tests/media"))
    {
        QDir().mkpath(m_dir);
        QLockFile lock(m_dir + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);  // a maker that died leaves no lock behind; a slow one keeps it
        lock.lock();
        const QString v = QStringLiteral(
            "videotestsrc num-buffers=25 ! video/x-raw,format=I420,width=160,height=120,framerate=25/1 ! ");
        launch(QStringLiteral("film.avi"),
               v + QStringLiteral("avenc_mpeg4 ! avimux name=m ! filesink location=%1 "
                                  "audiotestsrc num-buffers=44 ! audio/x-raw,rate=44100,channels=2 ! "
                                  "lamemp3enc target=bitrate bitrate=128 cbr=true ! m."));
        launch(QStringLiteral("film.ogg"),
               v + QStringLiteral("theoraenc ! oggmux name=m ! filesink location=%1 "
                                  "audiotestsrc num-buffers=44 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                                  "vorbisenc ! m."));
        launch(QStringLiteral("sound.mp3"),
               QStringLiteral("audiotestsrc num-buffers=44 ! audio/x-raw,rate=44100,channels=2 ! "
                              "lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink location=%1"));
        // ffmpeg's test picture (160x120 at 25 frames a second) and a 440 Hz tone.
        const QStringList filmAndTone = {
            QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=44100")};
        // MPEG-2 and MPEG-1 program streams (ffmpeg's timestamps give GStreamer's demuxer a true
        // length for so short a file), and a Matroska film with two audio languages (440 Hz
        // English, 880 Hz German) and one Czech text subtitle stream.
        make(QStringLiteral("film.mpg"), QStringLiteral("ffmpeg"),
             filmAndTone + QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                       QStringLiteral("mpeg2video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                                       QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                                       QStringLiteral("vob"), path(QStringLiteral("film.mpg"))});
        make(QStringLiteral("film1.mpg"), QStringLiteral("ffmpeg"),
             filmAndTone + QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                       QStringLiteral("mpeg1video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                                       QStringLiteral("-f"), QStringLiteral("mpeg"), path(QStringLiteral("film1.mpg"))});
        write(QStringLiteral("subs.srt"), "1\n00:00:00,000 --> 00:00:01,900\nHello there\n\n");
        make(QStringLiteral("two.mkv"), QStringLiteral("ffmpeg"),
             filmAndTone + QStringList{
                 QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"), QStringLiteral("sine=frequency=880:sample_rate=44100"), QStringLiteral("-i"),
                 path(QStringLiteral("subs.srt")), QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-map"),
                 QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
                 QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"), QStringLiteral("-c:v"),
                 QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-c:s"),
                 QStringLiteral("srt"), QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                 QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=English track"),
                 QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=ger"), QStringLiteral("-metadata:s:a:1"),
                 QStringLiteral("title=German track"), QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=cze"),
                 QStringLiteral("-metadata:s:s:0"), QStringLiteral("title=Czech subs"),
                 path(QStringLiteral("two.mkv"))},
             recipeOf(QStringLiteral("subs.srt")));
        write(QStringLiteral("notmedia.avi"), "This is not a film, only text with a film's extension.\n");

        // The player's films.
        const QStringList mpeg4{QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("5")};
        for (const auto &[name, seconds] : {std::pair{"film25.avi", "14"}, std::pair{"short.avi", "2"}})
            make(QString::fromLatin1(name), QStringLiteral("ffmpeg"),
                 filmAndTone + QStringList{QStringLiteral("-t"), QString::fromLatin1(seconds)} + mpeg4
                     + QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), path(QString::fromLatin1(name))});
        for (const auto &[name, rate] : {std::pair{"rate23976.mkv", "24000/1001"}, std::pair{"rate25.mkv", "25"},
                                         std::pair{"rate2997.mkv", "30000/1001"}})
            make(QString::fromLatin1(name), QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc=size=160x120:rate=") + QString::fromLatin1(rate), QStringLiteral("-t"),
                             QStringLiteral("11")}
                     + mpeg4 + QStringList{path(QString::fromLatin1(name))});
        // A plain blue picture with a Czech subtitle stream whose one cue comes after the picture's
        // 2 s: text drawn into it is easy to tell from the picture.
        write(QStringLiteral("late.srt"), "1\n00:00:05,000 --> 00:00:06,000\nToo late\n\n");
        make(QStringLiteral("blue.mkv"), QStringLiteral("ffmpeg"),
             QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=blue:size=160x120:rate=25"),
                         QStringLiteral("-i"), path(QStringLiteral("late.srt")), QStringLiteral("-t"), QStringLiteral("2"),
                         QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:s")}
                 + mpeg4
                 + QStringList{QStringLiteral("-c:s"), QStringLiteral("srt"), QStringLiteral("-metadata:s:s:0"),
                               QStringLiteral("language=cze"), path(QStringLiteral("blue.mkv"))},
             recipeOf(QStringLiteral("late.srt")));
        // A plain blue picture with sound, 8 s: subtitles drawn into it are the only light pixels.
        make(QStringLiteral("blue.avi"), QStringLiteral("ffmpeg"),
             QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=blue:size=320x240:rate=25"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=440:sample_rate=44100"), QStringLiteral("-t"), QStringLiteral("8")}
                 + mpeg4 + QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), path(QStringLiteral("blue.avi"))});
        // MPEG-2 video and MP2 sound in a transport stream.
        make(QStringLiteral("forward.ts"), QStringLiteral("ffmpeg"),
             filmAndTone + QStringList{QStringLiteral("-t"), QStringLiteral("10"), QStringLiteral("-c:v"),
                                       QStringLiteral("mpeg2video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                                       QStringLiteral("-f"), QStringLiteral("mpegts"), path(QStringLiteral("forward.ts"))});
        // H.264 and AAC, the streams of most films a user has, in MP4; the same streams in Matroska.
        make(QStringLiteral("h264.mp4"), QStringLiteral("ffmpeg"),
             filmAndTone + QStringList{QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-c:v"),
                                       QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                       QStringLiteral("-c:a"), QStringLiteral("aac"), path(QStringLiteral("h264.mp4"))});
        make(QStringLiteral("h264.mkv"), QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
              path(QStringLiteral("h264.mp4")), QStringLiteral("-c"), QStringLiteral("copy"), path(QStringLiteral("h264.mkv"))},
             recipeOf(QStringLiteral("h264.mp4")));
        make(QStringLiteral("unknown.avi"), QStringLiteral("ffmpeg"),
             filmAndTone.mid(0, 7) + QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                                 QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                 QStringLiteral("-tag:v"), QStringLiteral("ZZZZ"), path(QStringLiteral("unknown.avi"))});
        QFile whole(path(QStringLiteral("film25.avi")));
        if (whole.open(QIODevice::ReadOnly))
            write(QStringLiteral("truncated.avi"), whole.read(4000));
    }

    QString recipeFile(const QString &name) const { return m_dir + QStringLiteral("/.") + name + QStringLiteral(".recipe"); }

    QByteArray recipeOf(const QString &name) const
    {
        QFile f(recipeFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void writeRecipe(const QString &name, const QByteArray &recipe) const
    {
        QFile f(recipeFile(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(recipe);
    }

    // Makes the file with the program unless it is there from the same recipe. Extra is what else the
    // file is made of (the recipe of an input file).
    void make(const QString &name, const QString &program, const QStringList &args, const QByteArray &extra = {})
    {
        const QByteArray recipe = (program + QLatin1Char('\n') + args.join(QLatin1Char('\n'))).toUtf8() + '\n' + extra;
        if (ok(name) && recipeOf(name) == recipe)
            return;
        QFile::remove(recipeFile(name));
        QFile::remove(path(name));
        if (run(program, args))
            writeRecipe(name, recipe);
    }

    // A file made by a gst-launch-1.0 pipeline; %1 in the pipeline is the file.
    void launch(const QString &name, const QString &pipeline)
    {
        make(name, QStringLiteral("gst-launch-1.0"),
             QStringList{QStringLiteral("-q"), QStringLiteral("-e")}
                 + QProcess::splitCommand(pipeline.arg(path(name))));
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        if (recipeOf(name) == bytes && ok(name))
            return;
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush())
            writeRecipe(name, bytes);
    }

    static bool run(const QString &program, const QStringList &args,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        return runPiped(program, args, QString(), QString(), env);
    }

    // The same with the program's input read from the file In and its output written to the file Out
    // (none when empty).
    static bool runPiped(const QString &program, const QStringList &args, const QString &in, const QString &out,
                         const QProcessEnvironment &env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        if (!in.isEmpty())
            p.setStandardInputFile(in);
        if (!out.isEmpty())
            p.setStandardOutputFile(out);
        p.start(program, args);
        // A deadline that only a hung tool reaches.
        const bool finished = p.waitForFinished(HangDeadlineMs);
        if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        ADD_FAILURE() << "test media: " << qPrintable(program) << " " << qPrintable(args.join(QLatin1Char(' ')))
                      << (p.error() == QProcess::FailedToStart ? " could not be started"
                          : finished                            ? " failed"
                                                                : " did not end")
                      << ": " << p.readAllStandardError().constData();
        return false;
    }

    QString m_dir;
    QTemporaryDir m_scratch;
};
