#pragma once
// What subtool's commands share: reading and writing a subtitle file through the document's file
// layer (TIOSubtitles, the road the program takes), and the way a failed command ends.
#include <QString>
#include <cstdint>
#include <cstdio>

#include "SubtitlesIOUnit.h"

namespace subtool {

// Prints Message as subtool's error on stderr; returns the exit code for a failed command (2).
inline int fail(const QString &message)
{
    std::fprintf(stderr, "subtool: %s\n", message.toUtf8().constData());
    return 2;
}

inline QString formatName(int id)
{
    return FormatName(std::uint8_t(id));
}

inline bool knownFormat(int id)
{
    return id >= 1 && id <= 6;
}

// Reads the file at Path into Subs as Format (0 detects; a negative Format: unknown, an error) in
// Encoding (-1 detects), after setting the frame rate when HaveFps. The reader's complaints go to
// stderr. The modified flag is left to the caller.
inline bool loadFile(TIOSubtitles &subs, const QString &path, int format, bool haveFps, Extended fps,
                     const TSubtitleOptions &options, QString &error, int encoding = -1)
{
    if (format < 0) {
        error = QStringLiteral("the format of %1 is unknown: give --from N").arg(path);
        return false;
    }
    if (haveFps)
        subs.SetFPS(fps);
    QStringList complaints;
    if (!subs.LoadFromFile(path, options, std::uint8_t(format), encoding, &complaints)) {
        error = subs.LastIOError;
        return false;
    }
    for (const QString &m : complaints)
        std::fprintf(stderr, "complaint: %s: %s\n", path.toUtf8().constData(), m.toUtf8().constData());
    return true;
}

// Writes Subs to Path in Format, in the encoding (and with the mark) of the file it was read from.
inline bool saveFile(TIOSubtitles &subs, const QString &path, int format, const TSubtitleOptions &options,
                     QString &error)
{
    if (!subs.SaveToFile(path, options, std::uint8_t(format), -1)) {
        error = subs.LastIOError;
        return false;
    }
    return true;
}

}  // namespace subtool
