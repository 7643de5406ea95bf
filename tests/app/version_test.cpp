// The "-V" switch writes the version file without a window or display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString programPath()
{
    return QStringLiteral(CW_PROGRAM_DIR "/cuewright");
}

TEST(ProgramStart, VersionSwitchWritesVersionFileWithoutDisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(programPath(), {QStringLiteral("-V")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    QFile f(dir.filePath(QStringLiteral("version.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // One line ending in LF alone: scripts on Linux read it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+\\n$")).match(text).hasMatch()) << text.toStdString();
}

TEST(ProgramStart, VersionSwitchFailsClearlyWhenFileCannotBeWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder named version.txt cannot be opened as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("version.txt")));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(programPath(), {QStringLiteral("-V")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("version.txt"));
}

} // namespace
