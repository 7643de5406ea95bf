// Program-wide media and DVD state: the status text and DVD event lines in the log.
#include "MediaState.h"

#include "LogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the program-wide media and DVD variables: their zero start values, the status text that
// DVDStatusText builds from DVDLocation, and how that text is put after each event in the log. The
// tests share these variables, so those that change DVDLocation reset it before they end.
TEST(MediaState, StartsEmpty)
{
    EXPECT_EQ(MediaInfo.ContainerKind, 0);
    EXPECT_EQ(MediaInfo.TimeUnits, 0);
    EXPECT_TRUE(MediaInfo.AudioStreams.isEmpty());
    EXPECT_EQ(DVDInfo.TitleCount, 0u);
    EXPECT_EQ(CurrentAudioStream, 0);
}

TEST(MediaState, StatusTextOfLocation)
{
    const TDVDLocation saved = DVDLocation;
    DVDLocation = TDVDLocation();
    EXPECT_EQ(DVDStatusText(), QStringLiteral("Ti:0, Ch:0, Aud:0, Sub:0, Ang:0, Menu:false"));
    // The sixth number, 9, shows up nowhere in the expected text: the status text leaves that
    // field out.
    DVDLocation = {1, 2, 3, 4, 5, 9, true};
    EXPECT_EQ(DVDStatusText(), QStringLiteral("Ti:1, Ch:2, Aud:3, Sub:4, Ang:5, Menu:true"));
    // 4000000000 is above 2147483647, so printing the title as a signed 32-bit number would give a
    // negative value.
    DVDLocation.Title = 4000000000u;
    EXPECT_TRUE(DVDStatusText().startsWith(QStringLiteral("Ti:4000000000,")));
    DVDLocation = saved;
}

TEST(MediaState, DVDEventsReachTheLogOnlyWhenLogging)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString log = dir.filePath(QStringLiteral("Cuewright.log"));

    // Without the "-LOG" parameter an event must not even create the file.
    LogFileInit({});
    LogDVDEvent(QStringLiteral("Title changed"));
    LogFileDone();
    EXPECT_FALSE(QFile::exists(log));

    DVDLocation = TDVDLocation();
    DVDLocation.Title = 1;
    DVDLocation.Chapter = 2;
    LogFileInit({QStringLiteral("-LOG")});
    LogDVDEventFmt(QStringLiteral("Title changed (title:%d)"), {1});
    LogDVDEvent(QStringLiteral("100% %s %d"));  // a message is never read as a format
    LogFileDone();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(
        "DVD: Title changed (title:1) [status: Ti:1, Ch:2, Aud:0, Sub:0, Ang:0, Menu:false]")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DVD: 100% %s %d [status: Ti:1,"))) << text.toStdString();
    DVDLocation = TDVDLocation();
    QDir::setCurrent(old);
}
