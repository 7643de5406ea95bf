// The optional log: switched on by the first parameter only, appended to, one flushed CR LF line per call,
// silently off after any failure.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "LogFile.h"

#include "QStringPrinter.h"

namespace {

const QString openedLine = QStringLiteral("---------- Log file opened ----------");
const QString closedLine = QStringLiteral("---------- Log file closed ----------");

// Runs each test in a fresh temporary folder as the current folder.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override
    {
        LogFileDone();
        QDir::setCurrent(previous_);
    }

    QString logPath() const { return dir_.filePath(QStringLiteral("Cuewright.log")); }
    QByteArray logBytes() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The messages of the log's lines joined by "|", after checking that each line has the "[date time]: " form
    // and ends with CR LF.
    QString messages() const
    {
        const QString text = QString::fromUtf8(logBytes());
        QStringList result;
        if (text.isEmpty())
            return QString();
        EXPECT_TRUE(text.endsWith(QLatin1String("\r\n")));
        static const QRegularExpression line(QStringLiteral("^\\[[^\\]\\r\\n]*\\d[^\\]\\r\\n]*\\]: (.*)$"));
        for (const QString &l : text.chopped(2).split(QStringLiteral("\r\n"))) {
            const auto m = line.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            result.append(m.captured(1));
        }
        return result.join(QLatin1Char('|'));
    }

    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(LogFileTest, OnlyTheFirstParameterSwitchesLoggingOn)
{
    struct Case {
        QStringList params;
        bool on;
    };
    const Case cases[] = {
        {{QStringLiteral("-LOG")}, true},
        {{QStringLiteral("-log")}, true},
        {{QStringLiteral("-LoG"), QStringLiteral("film.avi")}, true},
        {{QStringLiteral("film.avi"), QStringLiteral("-LOG")}, false},
        {{}, false},
        {{QStringLiteral("-LOGGING")}, false},
        {{QStringLiteral("LOG")}, false},
    };
    for (const Case &c : cases) {
        QFile::remove(logPath());
        LogFileInit(c.params);
        LogWrite(QStringLiteral("hello"));
        LogFileDone();
        const QString label = c.params.join(QLatin1Char(' '));
        if (c.on)
            EXPECT_EQ(messages(), QStringList({openedLine, QStringLiteral("hello"), closedLine}).join(QLatin1Char('|'))) << label.toStdString();
        else
            EXPECT_FALSE(QFile::exists(logPath())) << label.toStdString();
    }
}

TEST_F(LogFileTest, AppendsToAnEarlierLogAndWritesUtf8)
{
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[1.2.2025 10:00:00]: kept\r\n");
    }
    for (int run = 0; run < 2; ++run) {
        LogFileInit({QStringLiteral("-LOG")});
        LogFormat(QStringLiteral("run %d: %s"), {run, QStringLiteral("Příliš žluťoučký kůň – 字幕")});
        LogFileDone();
    }
    EXPECT_EQ(messages(), QStringList({QStringLiteral("kept"), openedLine, QStringLiteral("run 0: Příliš žluťoučký kůň – 字幕"),
                                       closedLine, openedLine, QStringLiteral("run 1: Příliš žluťoučký kůň – 字幕"), closedLine}).join(QLatin1Char('|')));
}

TEST_F(LogFileTest, EachLineIsOnDiskAsSoonAsItIsWritten)
{
    LogFileInit({QStringLiteral("-log")});
    LogWrite(QStringLiteral("first"));
    // Read while the log is still open.
    EXPECT_EQ(messages(), QStringList({openedLine, QStringLiteral("first")}).join(QLatin1Char('|')));
}

TEST_F(LogFileTest, HostileFormatIsWrittenAsItStands)
{
    LogFileInit({QStringLiteral("-LOG")});
    LogFormat(QStringLiteral("100% %s %d"), {});
    LogFileDone();
    EXPECT_EQ(messages().section(QLatin1Char('|'), 1, 1), QStringLiteral("100% %s %d"));
}

TEST_F(LogFileTest, LogThatCannotBeOpenedSwitchesLoggingOffSilently)
{
    // A folder of the log's name cannot be opened as a file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Cuewright.log")));
    LogFileInit({QStringLiteral("-LOG")});
    LogWrite(QStringLiteral("lost"));
    // Once off, logging stays off even when the file could now be made.
    ASSERT_TRUE(QDir(dir_.path()).rmdir(QStringLiteral("Cuewright.log")));
    LogWrite(QStringLiteral("still lost"));
    LogFileDone();
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LogFileTest, FailedWriteSwitchesLoggingOffForTheRestOfTheRun)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // Every write to /dev/full fails with "no space left".
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), logPath()));
    LogFileInit({QStringLiteral("-LOG")});
    ASSERT_TRUE(QFile::remove(logPath()));
    LogWrite(QStringLiteral("after the failure"));
    LogFileDone();
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LogFileTest, LogStaysInTheFolderCurrentAtStart)
{
    LogFileInit({QStringLiteral("-LOG")});
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    LogWrite(QStringLiteral("moved"));
    LogFileDone();
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("Cuewright.log"))));
    EXPECT_EQ(messages(), QStringList({openedLine, QStringLiteral("moved"), closedLine}).join(QLatin1Char('|')));
}

} // namespace
