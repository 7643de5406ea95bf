// run.sh builds the target cw_program: the program folder alone (cuewright, subtool and the data beside
// them), so that a user who starts the program after test.sh waits for nothing the tests built, and one
// who starts it first waits for no test or benchmark. The build folder's own graph says what the target
// needs.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "HangDeadline.h"

namespace {

const QString buildDir = QStringLiteral(CW_PROGRAM_DIR);
const QString sourceDir = QStringLiteral(CW_SOURCE_DIR);

TEST(ProgramBuild, TheProgramFolderTargetBuildsTheProgramAndItsDataButNoTestOrBenchmark)
{
    if (!QFile::exists(buildDir + QStringLiteral("/build.ninja")))
        GTEST_SKIP() << "the build folder was not made with Ninja, as run.sh and test.sh make it";
    QProcess ninja;
    ninja.start(QStringLiteral("ninja"), {QStringLiteral("-C"), buildDir, QStringLiteral("-t"), QStringLiteral("commands"),
                                          QStringLiteral("cw_program")});
    ASSERT_TRUE(ninja.waitForFinished(HangDeadlineMs));
    ASSERT_EQ(ninja.exitCode(), 0) << ninja.readAllStandardError().toStdString();
    const QString commands = QString::fromUtf8(ninja.readAllStandardOutput());

    // What the program folder holds.
    for (const char *made : {" -o cuewright", " -o subtool", "/data/SubtitleFormats.zip", "/data/script",
                             "/docs/.copied"})
        EXPECT_TRUE(commands.contains(QLatin1String(made))) << made << " is not made";
    // Nothing of the tests or the benchmarks: no source of theirs compiled, no program of theirs linked.
    static const QRegularExpression foreign(QStringLiteral("(%1/(tests|bench)/\\S+\\.cpp)|( -o (tests|bench)/\\S+)")
                                                .arg(QRegularExpression::escape(sourceDir)));
    const QRegularExpressionMatch m = foreign.match(commands);
    EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString();
}

} // namespace
