#include "MediaState.h"

#include "LogFile.h"

TVokMediaInfo MediaInfo = EmptyMediaInfo;
TVokDVDInfo DVDInfo;
TDVDLocation DVDLocation;
int CurrentAudioStream = 0;

QString DVDStatusText()
{
    // The fields are unsigned: passed as 64-bit numbers so that large values print as they are.
    return Format(QStringLiteral("Ti:%d, Ch:%d, Aud:%d, Sub:%d, Ang:%d, Menu:%s"),
                  {qint64(DVDLocation.Title), qint64(DVDLocation.Chapter), qint64(DVDLocation.AudioStream),
                   qint64(DVDLocation.SubpictureStream), qint64(DVDLocation.Angle),
                   DVDLocation.InMenu ? QStringLiteral("true") : QStringLiteral("false")});
}

void LogDVDEvent(const QString &Msg)
{
    // The message goes in as an argument, never as the format.
    LogFormat(QStringLiteral("DVD: %s [status: %s]"), {Msg, DVDStatusText()});
}

void LogDVDEventFmt(const QString &Fmt, std::initializer_list<FormatArg> Args)
{
    LogDVDEvent(Format(Fmt, Args));
}
