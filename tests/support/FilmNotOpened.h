#pragma once
// The message of a film that did not open, as the film opener words it: "Can't open movie file.", the file,
// and why: what GStreamer says of the file, or that it does not exist.
#include <QString>
#include <QStringList>

#include "DelphiFormat.h"
#include "MediaGraph.h"
#include "ProgramTexts.h"

// File opened as a film: the message names it and tells what GStreamer says of it.
inline QString filmNotOpened(const QString &File)
{
    QStringList lines{S_MSG_MovieLoadError, File};
    MediaGraph probe;
    if (!probe.RenderFile(File) && !probe.LastError().isEmpty())
        lines << probe.LastError();
    return lines.join(QLatin1Char('\n'));
}

// File is not there.
inline QString filmMissing(const QString &File)
{
    return S_MSG_MovieLoadError + QLatin1Char('\n') + Format(S_MSG_FileNotExist, {File});
}
