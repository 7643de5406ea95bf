/*
 * Runs external media tools to fill one temporary folder that a whole test program shares. The
 * first call of instance() builds the object, and its constructor runs the tools one after
 * another, so that call blocks until they have ended or timed out. The DVD folder is left to the
 * first dvd() call. The results of the tools are not checked here: callers take a name from path()
 * and learn from ok() whether the file has any content.
 */
#pragma once
// Tiny media files made once per test program with GStreamer's gst-launch-1.0 and ffmpeg: one
// second of 160x120 picture at 25 frames per second with sound.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class MediaFixture
{
public:
    // The local static is built once even when threads race for it. It is destroyed at program
    // exit, so paths taken from it are good only until then.
    static MediaFixture &instance()
    {
        static MediaFixture fixture;
        return fixture;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // QFile gives size 0 for a missing file as for an empty one, so a tool that is not installed
    // shows up here too. True does not mean playable: the plain text in notmedia.avi passes as
    // well.
    bool ok(const QString &name) const { return QFile(path(name)).size() > 0; }
    QString dir() const { return m_dir.path(); }

    // A DVD-Video folder with one title of two chapters, made on first use.
    QString dvd()
    {
        const QString folder = path(QStringLiteral("dvd"));
        // The closing -T run writes this file, so a folder left without it does not count as
        // finished and the next call runs the tools again.
        if (QFile::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            return folder;
        const QString mpg = path(QStringLiteral("dvd.mpg"));
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=720x576:rate=25"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"), QStringLiteral("2"),
             QStringLiteral("-target"), QStringLiteral("pal-dvd"), mpg});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The -T run names no video standard, and dvdauthor then takes it from this variable.
        env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
        p.setProcessEnvironment(env);
        // Chapters start at 0 and 1 second of a two-second film, so each lasts about one second.
        p.start(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), QStringLiteral("-c"),
                                              QStringLiteral("0,1"), mpg});
        p.waitForFinished(60000);
        // The table of contents is built from the title set already in the folder, so this run
        // must come second. The same QProcess keeps its environment, and can start again only
        // after the first run has ended.
        p.start(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")});
        p.waitForFinished(60000);
        return folder;
    }

private:
    MediaFixture()
    {
        const QString v = QStringLiteral(
            "videotestsrc num-buffers=25 ! video/x-raw,format=I420,width=160,height=120,framerate=25/1 ! ");
        // 44 buffers of audiotestsrc's default 1024 samples make 45056 samples, about 1.02 s at
        // 44100 Hz, to match 25 frames at 25 a second.
        launch(v + QStringLiteral("avenc_mpeg4 ! avimux name=m ! filesink location=%1 "
                                  "audiotestsrc num-buffers=44 ! audio/x-raw,rate=44100,channels=2 ! "
                                  "lamemp3enc target=bitrate bitrate=128 cbr=true ! m.")
                       .arg(path(QStringLiteral("film.avi"))));
        // audioconvert is needed because vorbisenc takes only float samples.
        launch(v + QStringLiteral("theoraenc ! oggmux name=m ! filesink location=%1 "
                                  "audiotestsrc num-buffers=44 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                                  "vorbisenc ! m.")
                       .arg(path(QStringLiteral("film.ogg"))));
        launch(QStringLiteral("audiotestsrc num-buffers=44 ! audio/x-raw,rate=44100,channels=2 ! "
                              "lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink location=%1")
                   .arg(path(QStringLiteral("sound.mp3"))));
        // ffmpeg's test picture (160x120 at 25 frames a second) and a 440 Hz tone.
        const QStringList filmAndTone = {
            QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=44100")};
        // MPEG-2 and MPEG-1 program streams (ffmpeg's timestamps give GStreamer's demuxer a true
        // length for so short a file), and a Matroska film with two audio languages (440 Hz
        // English, 880 Hz German) and one Czech text subtitle stream.
        run(QStringLiteral("ffmpeg"),
            filmAndTone + QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                      QStringLiteral("mpeg2video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                                      QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                                      QStringLiteral("vob"), path(QStringLiteral("film.mpg"))});
        run(QStringLiteral("ffmpeg"),
            filmAndTone + QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                      QStringLiteral("mpeg1video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                                      QStringLiteral("-f"), QStringLiteral("mpeg"), path(QStringLiteral("film1.mpg"))});
        QFile srt(path(QStringLiteral("subs.srt")));
        if (srt.open(QIODevice::WriteOnly))
            srt.write("1\n00:00:00,000 --> 00:00:01,900\nHello there\n\n");
        // Closing flushes the text to disk before ffmpeg, a separate process, reads it.
        srt.close();
        // Inputs count from 0: picture, 440 Hz, 880 Hz, subtitles; the maps fix the output order
        // that the metadata options rely on. The generated inputs never end, so -t 2 stops the
        // film, just after the cue's end at 1.9 s.
        run(QStringLiteral("ffmpeg"),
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
                path(QStringLiteral("two.mkv"))});
        QFile text(path(QStringLiteral("notmedia.avi")));
        if (text.open(QIODevice::WriteOnly))
            text.write("This is not a film, only text with a film's extension.\n");
    }

    // Waits up to two minutes. A tool still running then is killed when p is destroyed.
    static void run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(120000);
    }

    // No shell is involved: splitCommand cuts the text at spaces, so each "!" arrives as an
    // argument of its own.
    static void launch(const QString &pipeline)
    {
        run(QStringLiteral("gst-launch-1.0"),
            QStringList{QStringLiteral("-q"), QStringLiteral("-e")} + QProcess::splitCommand(pipeline));
    }

    // Set up before the constructor's body runs, which already needs path(); its destructor
    // removes the folder with everything in it.
    QTemporaryDir m_dir;
};
