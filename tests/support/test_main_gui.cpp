// Test entry for widget and window tests: an offscreen QApplication for the duration of the run.
// Message boxes are switched off, so no test ever waits on one (ScriptedMessageBox.h answers them).
#include <QApplication>
#include <gtest/gtest.h>

#include "ProgramTexts.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DisableMessageBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
