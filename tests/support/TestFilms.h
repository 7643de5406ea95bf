#pragma once
// Small films made on first use with ffmpeg's test sources, one folder per test program:
//   film25.avi     14 s, 160x120 at 25 frames a second, MPEG-4 video, MP3 sound (440 Hz)
//   short.avi      2 s, the same kind
//   rate23976.mkv, rate25.mkv, rate2997.mkv   11 s of MPEG-4 video at 24000/1001, 25, 30000/1001
//   unknown.avi    1 s of video whose codec no decoder knows (FourCC "ZZZZ")
//   notmedia.avi   a text file with a film's extension
//   truncated.avi  the first 4000 bytes of film25.avi
// A film that could not be made reads as an empty path.
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestFilms
{
public:
    static TestFilms &instance()
    {
        static TestFilms films;
        return films;
    }

    QString path(const QString &Name)
    {
        const QString file = m_dir.filePath(Name);
        if (QFile(file).size() > 0)
            return file;
        make(Name, file);
        return QFile(file).size() > 0 ? file : QString();
    }

private:
    static QStringList picture(const QString &Rate)
    {
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=160x120:rate=%1").arg(Rate)};
    }

    static QStringList tone()
    {
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:sample_rate=44100")};
    }

    static void ffmpeg(const QStringList &Args)
    {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + Args);
        p.waitForFinished(120000);
    }

    void make(const QString &Name, const QString &File)
    {
        const QStringList mpeg4{QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("5")};
        const QStringList mp3{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
        if (Name == QLatin1String("film25.avi") || Name == QLatin1String("short.avi")) {
            const QString seconds = Name == QLatin1String("short.avi") ? QStringLiteral("2") : QStringLiteral("14");
            ffmpeg(picture(QStringLiteral("25")) + tone() + QStringList{QStringLiteral("-t"), seconds} + mpeg4 + mp3 + QStringList{File});
        } else if (Name.startsWith(QLatin1String("rate"))) {
            const QString rate = Name == QLatin1String("rate23976.mkv") ? QStringLiteral("24000/1001")
                                 : Name == QLatin1String("rate2997.mkv") ? QStringLiteral("30000/1001")
                                                                         : QStringLiteral("25");
            ffmpeg(picture(rate) + QStringList{QStringLiteral("-t"), QStringLiteral("11")} + mpeg4 + QStringList{File});
        } else if (Name == QLatin1String("unknown.avi")) {
            ffmpeg(picture(QStringLiteral("25"))
                   + QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("rawvideo"),
                                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-tag:v"),
                                 QStringLiteral("ZZZZ"), File});
        } else if (Name == QLatin1String("notmedia.avi")) {
            QFile f(File);
            if (f.open(QIODevice::WriteOnly))
                f.write("This is not a film, only text with a film's extension.\n");
        } else if (Name == QLatin1String("truncated.avi")) {
            QFile whole(path(QStringLiteral("film25.avi")));
            QFile f(File);
            if (whole.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly))
                f.write(whole.read(4000));
        }
    }

    QTemporaryDir m_dir;
};
