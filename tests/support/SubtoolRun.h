#pragma once
// Running programs from tests: the `subtool` built beside the tests, or a peer on the machine
// (ffmpeg, ffprobe), with what it wrote on its two channels. A program that does not start, is
// killed or runs longer than a minute gives code -1 and no output.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "HangDeadline.h"

struct ProcessResult {
    int code = -1;
    QString out;
    QString err;
};

inline ProcessResult runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForFinished(HangDeadlineMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline ProcessResult runSubtool(const QStringList &args)
{
    return runProgram(QStringLiteral(CW_PROGRAM_DIR "/subtool"), args);
}

// A SubRip file of the given blocks, each "start --> end" and its lines; numbered from 1, CR LF
// line ends.
inline QByteArray srtBlocks(const std::vector<std::pair<const char *, QStringList>> &blocks)
{
    QByteArray out;
    int n = 0;
    for (const auto &[times, lines] : blocks) {
        out += QByteArray::number(++n) + "\r\n" + times + "\r\n";
        for (const QString &l : lines)
            out += l.toUtf8() + "\r\n";
        out += "\r\n";
    }
    return out;
}
