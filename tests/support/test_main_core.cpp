// Test entry for the units without widgets: a QCoreApplication for the duration of the run.
// Message boxes are switched off, so no test ever waits on one (ScriptedMessageBox.h answers them), and a
// lookup by name that finds nothing fails the test that made it (LookupMisses.h).
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>

#include "LookupMisses.h"
#include "MediaWait.h"
#include "OwnProcess.h"
#include "ProgramTexts.h"

int main(int argc, char **argv)
{
    // Each line of the report reaches the log at once: a test that the runner stops for its time limit
    // still shows how far it came and what failed before.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The tests run as an English user's program does, whatever the locale of the one who runs them:
    // the system code page is windows-1252 for bytes that are not UTF-8. A test of another user's
    // locale sets its own (systemLocaleGuard, LocaleGuard.h).
    qputenv("LC_ALL", "C.UTF-8");
    // No user waits for the graphs of the tests, nor for the programs they start: the media layer waits
    // for GStreamer until only a hang is left (MediaWaitMs), so a loaded machine is slow, not failing.
    qputenv("CW_MEDIA_WAIT_MS", QByteArray::number(MediaDeadlineMs));
    KeepOwnProcessTemporaryFilesTogether(argc, argv);
    QCoreApplication app(argc, argv);
    DisableMessageBoxes();
    InstallLookupMissFailure();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
