#pragma once
// The Matroska tools (mkvmerge, mkvinfo, mkvextract) as peers of the tests that write Matroska files.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "HangDeadline.h"

// Runs Program with Args to its end (a failure fails the test) and gives what it printed.
inline QString runTool(const QString &Program, const QStringList &Args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program, Args);
    const bool done = p.waitForFinished(HangDeadlineMs);
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_TRUE(done && p.exitCode() == 0) << Program.toStdString() << ": " << out.toStdString();
    return out;
}

// The id of the file's (only) subtitle track as the Matroska tools count, followed by ":".
inline QString subtitleTrack(const QString &File)
{
    static const QRegularExpression line(QStringLiteral("Track ID (\\d+): subtitles"));
    const QRegularExpressionMatch m = line.match(runTool(QStringLiteral("mkvmerge"), {QStringLiteral("-i"), File}));
    EXPECT_TRUE(m.hasMatch());
    return m.captured(1) + QLatin1Char(':');
}

// The file's subtitle track as mkvextract writes it into Target, read back as UTF-8.
inline QString extractedSubtitles(const QString &File, const QString &Target)
{
    runTool(QStringLiteral("mkvextract"), {File, QStringLiteral("tracks"), subtitleTrack(File) + Target});
    QFile f(Target);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Target.toStdString();
    return QString::fromUtf8(f.readAll());
}
