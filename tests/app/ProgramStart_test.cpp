// The real program started with files on its command line, in a scratch program folder of its own:
// relative names are the caller's, "-LOG" in any case and position is never a file, a same-named file
// in "patches/subs/" replaces the one named, an empty file is reported.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "HangDeadline.h"

namespace {

// Runs a copy of the built program once for each row of a case table and reads the outcome from
// the log it writes. One scratch folder holds the executable and the patch file; a second is the
// working directory with the files named on the command line, and the log appears there. Each case
// starts without a log, polls it until the expected lines stand in order or the deadline passes,
// then kills the process.
const char *const twoSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\r\n";
const char *const threeSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n"
                              "Two\r\n\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n";

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// A log that does not exist yet reads as empty text, so polling simply counts it as not found yet.
QString readLog(const QString &dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("Cuewright.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ProgramStart, CommandLineFilesOpenThroughTheDropRoad)
{
    QTemporaryDir program;
    QTemporaryDir work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    const QString exe = program.filePath(QStringLiteral("cuewright"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CW_PROGRAM_DIR "/cuewright"), exe));
    // The folder has to exist before the patch is written, as opening a QFile for writing creates
    // no directories.
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("patches/subs")));
    const QString patch = program.filePath(QStringLiteral("patches/subs/a.srt"));
    writeFile(patch, threeSubs);
    writeFile(work.filePath(QStringLiteral("a.srt")), twoSubs);
    writeFile(work.filePath(QStringLiteral("b.srt")), twoSubs);
    writeFile(work.filePath(QStringLiteral("empty.srt")), QByteArray());

    struct Case {
        const char *Name;
        QStringList Args;
        QStringList Expected; // lines the log must hold, in this order
    };
    const QString a = work.filePath(QStringLiteral("a.srt"));
    const QString b = work.filePath(QStringLiteral("b.srt"));
    const QString empty = work.filePath(QStringLiteral("empty.srt"));
    // The arguments are relative but the expected lines hold absolute paths. In the second case
    // two of three arguments are switches, hence "files: 1", and b.srt has no patch, so it loads
    // itself.
    const Case cases[] = {
        {"relative name, patch folder file opened",
         {QStringLiteral("-LOG"), QStringLiteral("a.srt")},
         {QStringLiteral("AskDragDropMore starting (files: 1)..."),
          QStringLiteral("Subtitle patch loading: %1 (original: %2)").arg(patch, a),
          QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(patch), QStringLiteral("AskDragDropMore done.")}},
        {"-LOG in any case and position is no file",
         {QStringLiteral("-log"), QStringLiteral("b.srt"), QStringLiteral("-Log")},
         {QStringLiteral("AskDragDropMore starting (files: 1)..."),
          QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(b)}},
        {"empty file reported",
         {QStringLiteral("-LOG"), QStringLiteral("empty.srt")},
         {QStringLiteral("MessageBox: msg=\"Error reading subtitles from file %1: No subtitles loaded\" type=\"Warning\"").arg(empty)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Runs append to the log, so lines left by the previous case could satisfy this one.
        QFile::remove(work.filePath(QStringLiteral("Cuewright.log")));
        QProcess p;
        p.setWorkingDirectory(work.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(exe, c.Args);
        ASSERT_TRUE(p.waitForStarted(HangDeadlineMs));
        const bool found = QTest::qWaitFor([&] {
            const QString log = readLog(work.path());
            qsizetype from = 0;
            for (const QString &line : c.Expected) {
                // The "]: " before and the line break after make the whole message match, not a
                // part of it; other lines may stand between.
                const qsizetype at = log.indexOf(QStringLiteral("]: ") + line + QStringLiteral("\r\n"), from);
                if (at < 0)
                    return false;
                // Starting one past the last hit keeps one log line from serving two expected
                // ones.
                from = at + 1;
            }
            return true;
        }, HangDeadlineMs);
        p.kill();
        // The process must be gone before the next case removes the log.
        p.waitForFinished(HangDeadlineMs);
        EXPECT_TRUE(found) << readLog(work.path()).toStdString();
    }
    // The program worked in its own folder: nothing of it was left in the caller's.
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("version.txt"))));
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("Cuewright.ini"))));
}

} // namespace
