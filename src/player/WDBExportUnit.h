#pragma once
// Export of the loaded film's media information as a film catalogue record: one "FIv2|" line in a
// ".wci" file, the technical data of the film with the playlist's descriptive data.
#include <QString>
#include <array>

inline constexpr int MaxFilmStreams = 100;
inline constexpr int MaxFilmDiscs = 100;

struct TFilmVideoInfo
{
    QString Size;       // "<width>x<height>x<bit depth>"
    QString FrameRate;  // "%6.3f", locale decimal separator
    QString Codec;
    QString KBitRate;
};

struct TFilmStreamInfo
{
    QString Channels;
    QString SampleRate;
    QString KBitRate;
    QString FormatTag;  // four upper-case hexadecimal digits
    QString Language;   // only in DVD mode
};

struct TFilmDiscInfo
{
    QString Text1;  // filled by the catalogue
    QString Text2;  // filled by the catalogue
    QString SizeMB;
    QString Duration;
};

struct TFilmInfo
{
    std::array<QString, 5> Texts;  // filled by the catalogue
    std::array<bool, 2> Flags{};   // filled by the catalogue
    TFilmVideoInfo Video;
    int StreamCount = 0;
    std::array<TFilmStreamInfo, MaxFilmStreams> Streams;
    int DiscCount = 0;
    std::array<TFilmDiscInfo, MaxFilmDiscs> Discs;
    QString Data;
};

// Fills Info from the media information of the loaded film (MediaInfo), the size of FileName (for a
// DVD-Video folder, of its VIDEO_TS.IFO) and the playlist root's data text. False (Error says why)
// when the film's file cannot be read.
bool FillFilmInfo(const QString &FileName, TFilmInfo &Info, QString &Error);
// The record line, without its line end.
QString FilmInfoToText(const TFilmInfo &Info);
// Writes the record of the loaded film (MovieFileName) as the only line of FileName, replacing the
// file only once the whole line is written. False (Error says why) when no film is loaded or the file
// cannot be written.
bool WriteFilmInfo(const QString &FileName, QString &Error);
// Asks for the file and writes the record; a missing film or a write error is reported in a message.
void ExportFilmInfo();
