#include "WDBExportUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

#include "DelphiFormat.h"
#include "FourCC.h"
#include "GlobalUnit.h"
#include "LogFile.h"
#include "MediaGraph.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ValEditCommon.h"
#include "VokCommonDialogs.h"
#include "VokTools.h"

namespace {

// The record is text: it holds no control character. A container marker (0xFFFFFF00 for MPEG-2, the
// mark of a DVD's picture, 0xFFFFFF02 MPEG-1, ...) is written as the codec table names it, empty when
// it has no row; a code's bytes that are no characters (the zero in "RGB" + 0) are left out.
QString codecText(quint32 FourCC)
{
    switch (FourCC) {
    case 0:
        return QStringLiteral("RGB");
    case 1:
        return QStringLiteral("RLE8");
    case 2:
        return QStringLiteral("RLE4");
    case 3:
        return QStringLiteral("BITFIELDS");
    default:
        break;
    }
    constexpr quint32 markerMask = 0xFFFFFF00u;
    if ((FourCC & markerMask) == markerMask) {
        // The table has no row for code 0: its text is the one for a code without a row.
        const QString name = FourCCDescription(qint32(FourCC));
        return name == FourCCDescription(0) ? QString() : name;
    }
    QString s;
    for (int i = 0; i < 4; ++i) {
        const QChar c = QChar::fromLatin1(char((FourCC >> (8 * i)) & 0xFF));
        if (c.category() != QChar::Other_Control)
            s += c;
    }
    return s;
}

// The system's name of the language of a Windows language identifier; empty when unknown. A stream's
// identifier may name the language only (its primary language, as a disc's two-letter code gives it):
// then it is named by the language alone, without a country.
QString languageName(quint32 LCID)
{
    if (LCID == 0)
        return QString();
    for (int i = 0; i < LangTableCount; ++i)
        if (LangTable[i].Id == LCID)
            return LangTableLocaleName(i);
    constexpr quint32 primaryMask = 0x3FF;
    if ((LCID & ~primaryMask) == 0) {
        for (int i = 0; i < LangTableCount; ++i)
            if ((LangTable[i].Id & primaryMask) == LCID)
                return LangTableLanguageName(i);
    }
    return QString();
}

QString withRegionalSeparator(QString Text)
{
    return Text.replace(QLatin1Char('.'), RegionalDecimalSeparator());
}

// The file that stands for a film or disc named by FileName: the file itself; for a DVD-Video folder
// (or its VIDEO_TS folder) the disc's VIDEO_TS.IFO, the file the disc is also opened by, so that a
// disc gives the same record whichever way it was opened. Empty when there is none.
QString filmFile(const QString &FileName)
{
    if (FileName.isEmpty())
        return QString();
    const QFileInfo film(FileName);
    if (film.isFile())
        return film.absoluteFilePath();
    if (!film.isDir())
        return QString();
    // The names on a disc may be upper or lower case.
    const QDir disc(DVDRootPath(FileName));
    for (const QFileInfo &folder : disc.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QFileInfo &file : QDir(folder.absoluteFilePath()).entryInfoList(QDir::Files)) {
            if (file.fileName().compare(QLatin1String("VIDEO_TS.IFO"), Qt::CaseInsensitive) == 0)
                return file.absoluteFilePath();
        }
    }
    return QString();
}

bool filmLoaded()
{
    return frmPlayer && frmPlayer->GraphActive() && !filmFile(MovieFileName).isEmpty();
}

} // namespace

bool FillFilmInfo(const QString &FileName, TFilmInfo &Info, QString &Error)
{
    const QString fileName = filmFile(FileName);
    if (fileName.isEmpty()) {
        Error = S_MSG_FilmNotLoaded;
        return false;
    }
    const QFileInfo file(fileName);
    Info = TFilmInfo();
    const TVokVideoInfo &v = MediaInfo.Video;
    Info.Video.Size = Format(QStringLiteral("%dx%dx%d"), {v.Width, v.Height, v.BitDepth});
    Info.Video.FrameRate = withRegionalSeparator(Format(QStringLiteral("%6.3f"), {v.FrameRate}));
    Info.Video.Codec = codecText(v.FourCC);
    Info.Video.KBitRate = Format(QStringLiteral("%d"), {v.KBitRate});

    const bool dvd = frmPlayer && frmPlayer->DVDMode();
    Info.StreamCount = int(std::min<qsizetype>(MediaInfo.AudioStreams.size(), MaxFilmStreams));
    for (int i = 0; i < Info.StreamCount; ++i) {
        const TVokAudioInfo &a = MediaInfo.AudioStreams.at(i);
        TFilmStreamInfo &s = Info.Streams[i];
        s.Channels = Format(QStringLiteral("%d"), {a.Channels});
        s.SampleRate = Format(QStringLiteral("%d"), {a.SampleRate});
        s.KBitRate = Format(QStringLiteral("%d"), {a.KBitRate});
        s.FormatTag = IntToHex4(a.FormatTag);
        if (dvd)
            s.Language = languageName(a.LCID);
    }

    Info.DiscCount = 1;
    const Extended megabytes = std::nearbyint(Extended(file.size()) / 1048576.0L);
    Info.Discs[0].SizeMB = Format(QStringLiteral("%d"), {static_cast<long long>(megabytes)});
    Info.Discs[0].Duration = SecondsToHMSMs(MediaInfo.Duration);

    if (frmMain && frmMain->PlayListRoot)
        Info.Data = frmMain->PlayListRoot->GetDataInfo();
    return true;
}

QString FilmInfoToText(const TFilmInfo &Info)
{
    const QChar bar = QLatin1Char('|');
    QString s = QStringLiteral("FIv2|");
    for (const QString &t : Info.Texts)
        s += t + bar;
    for (bool f : Info.Flags)
        s += f ? QStringLiteral("Y|") : QStringLiteral("N|");
    s += Info.Video.Size + bar + Info.Video.FrameRate + bar + Info.Video.Codec + bar + Info.Video.KBitRate + bar;
    const int streams = std::clamp(Info.StreamCount, 0, MaxFilmStreams);
    s += QString::number(streams) + bar;
    for (int i = 0; i < streams; ++i) {
        const TFilmStreamInfo &a = Info.Streams[i];
        s += a.Channels + bar + a.SampleRate + bar + a.KBitRate + bar + a.FormatTag + bar + a.Language + bar;
    }
    const int discs = std::clamp(Info.DiscCount, 0, MaxFilmDiscs);
    s += QString::number(discs) + bar;
    for (int i = 0; i < discs; ++i) {
        const TFilmDiscInfo &d = Info.Discs[i];
        s += d.Text1 + bar + d.Text2 + bar + d.SizeMB + bar + d.Duration + bar;
    }
    return s + Info.Data;
}

bool WriteFilmInfo(const QString &FileName, QString &Error)
{
    if (!filmLoaded()) {
        Error = S_MSG_FilmNotLoaded;
        return false;
    }
    TFilmInfo info;
    if (!FillFilmInfo(MovieFileName, info, Error))
        return false;
    const QByteArray line = (FilmInfoToText(info) + QStringLiteral("\r\n")).toUtf8();
    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(line) != line.size() || !out.commit()) {
        Error = Format(S_Convert_Error_CannotWrite, {FileName, out.errorString()});
        return false;
    }
    return true;
}

void ExportFilmInfo()
{
    // Nothing to ask for without a film.
    if (!filmLoaded()) {
        ShowMessageBox(S_MSG_FilmNotLoaded, 0, MB_OK);
        return;
    }
    TVokSaveDialog dialog(frmMain);
    dialog.setObjectName(QStringLiteral("WCISaveDialog"));
    dialog.SetFilter(QStringLiteral("WCI soubory|*.wci"));
    dialog.SetFileName(QStringLiteral("*.wci"));
    dialog.SetDefaultExt(QStringLiteral("wci"));
    if (!dialog.Execute())
        return;
    QString error;
    if (!WriteFilmInfo(dialog.FileName(), error)) {
        LogWrite(QStringLiteral("Film information export failed: ") + error);
        ShowMessageBox(error, 1, MB_OK);
    }
}
