// The log of a real run of the program: "-LOG" in any case as first parameter only, appended across
// runs, never with "-V", and a log that cannot be written does not stop the program.
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "HangDeadline.h"
#include "ProgramProcess.h"

namespace {

const QByteArray openedLine = "]: ---------- Log file opened ----------\r\n";

QString programPath()
{
    return QStringLiteral(CW_PROGRAM_DIR "/cuewright");
}

QByteArray readLog(const QTemporaryDir &dir)
{
    QFile f(dir.filePath(QStringLiteral("Cuewright.log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts the program in Dir (offscreen) with Args.
void start(QProcess &p, const QTemporaryDir &dir, const QStringList &args)
{
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(programPath(), args);
    ASSERT_TRUE(p.waitForStarted(HangDeadlineMs));
}

// Waits until the log holds Count opening lines; false at the suite's hang deadline, which only a program
// that hangs at its start reaches.
bool waitForOpenings(const QTemporaryDir &dir, int count)
{
    return QTest::qWaitFor([&] { return readLog(dir).count(openedLine) >= count; }, HangDeadlineMs);
}

void stop(QProcess &p)
{
    p.kill();
    p.waitForFinished(HangDeadlineMs);
}

TEST(ProgramLog, LowerCaseSwitchLogsAndLaterRunsAppend)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QProcess p;
        start(p, dir, {QStringLiteral("-log")});
        EXPECT_TRUE(waitForOpenings(dir, 1));
        stop(p);
    }
    {
        QProcess p;
        start(p, dir, {QStringLiteral("-LOG"), QStringLiteral("missing.srt")});
        EXPECT_TRUE(waitForOpenings(dir, 2)) << readLog(dir).toStdString();
        stop(p);
    }
    const QByteArray log = readLog(dir);
    EXPECT_TRUE(log.startsWith('[')) << log.toStdString();
    EXPECT_EQ(log.count(openedLine), 2) << log.toStdString();
}

TEST(ProgramLog, VersionSwitchNeverLogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess p;
    start(p, dir, {QStringLiteral("-V"), QStringLiteral("-LOG")});
    ASSERT_TRUE(p.waitForFinished(HangDeadlineMs));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("version.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Cuewright.log"))));
}

// The program keeps running without a log when the log cannot be written; whether the switch was read
// at all is shown by a run with the same parameters in a writable folder. Each run without a log is
// looked at once it has come to its first show, long after it tried to open its log and write to it.
TEST(ProgramLog, UnwritableLogLeavesTheProgramRunning)
{
    QTemporaryDir blocked;
    ASSERT_TRUE(blocked.isValid());
    // A folder of the log's name cannot be opened as a file.
    ASSERT_TRUE(QDir(blocked.path()).mkdir(QStringLiteral("Cuewright.log")));
    QTemporaryDir readOnly;
    ASSERT_TRUE(readOnly.isValid());
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool readOnlyHolds = !QFile(readOnly.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);

    QTemporaryDir writable;
    ASSERT_TRUE(writable.isValid());
    QProcess control;
    start(control, writable, {QStringLiteral("-LOG")});
    ProgramProcess p1;
    ASSERT_TRUE(p1.start(blocked.path(), {QStringLiteral("-LOG")}));
    ProgramProcess p2;
    if (readOnlyHolds) {
        ASSERT_TRUE(p2.start(readOnly.path(), {QStringLiteral("-LOG")}));
    }

    ASSERT_TRUE(waitForOpenings(writable, 1));
    ASSERT_TRUE(p1.waitForFirstShow()) << "the run with the log's place taken by a folder ended";
    EXPECT_EQ(p1.process.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo(blocked.filePath(QStringLiteral("Cuewright.log"))).isDir());
    if (readOnlyHolds) {
        ASSERT_TRUE(p2.waitForFirstShow()) << "the run in a read-only folder ended";
        EXPECT_EQ(p2.process.state(), QProcess::Running);
        EXPECT_FALSE(QFile::exists(readOnly.filePath(QStringLiteral("Cuewright.log"))));
        p2.stop();
    }
    p1.stop();
    stop(control);
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ProgramLog, SwitchAsSecondParameterDoesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir control;
    ASSERT_TRUE(control.isValid());
    QProcess c;
    start(c, control, {QStringLiteral("-LOG"), QStringLiteral("film.avi")});
    ProgramProcess p;
    ASSERT_TRUE(p.start(dir.path(), {QStringLiteral("film.avi"), QStringLiteral("-LOG")}));
    ASSERT_TRUE(waitForOpenings(control, 1));
    // The run has decided on its log long before its first show.
    ASSERT_TRUE(p.waitForFirstShow()) << "the run ended before its first show";
    EXPECT_EQ(p.process.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Cuewright.log"))));
    p.stop();
    stop(c);
}

} // namespace
