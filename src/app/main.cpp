// Program entry: the version switch, then the log, the fourteen windows and the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "GeneralUnit.h"
#include "CWApplication.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "ProgramTextsWidgets.h"
#include "ProgramTexts.h"
#include "RendererSubtitleFeed.h"
#include "VokMediaDetect.h"

namespace {

// "-V" as the first parameter: write the file version into version.txt in the current folder and end.
// The line ends with LF alone, as text files do on Linux (scripts read it).
int writeVersionFile()
{
    const QByteArray line = (BuildProgramVersion() + QLatin1Char('\n')).toLatin1();
    QSaveFile file(QStringLiteral("version.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
        std::fprintf(stderr, "cuewright: cannot write version.txt: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

// Files named on the command line are named relative to the folder the program was started in; the
// program works in its own folder from the first show on.
QStringList absoluteFileParams(const QStringList &Params)
{
    QStringList result;
    for (const QString &param : Params) {
        if (param.toUpper() == QLatin1String("-LOG") || param.isEmpty())
            result.append(param);
        else
            result.append(QFileInfo(param).absoluteFilePath());
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("-V"))
        return writeVersionFile();

    // The log decides on the first parameter and opens in the folder current at start.
    QStringList params;
    for (int i = 1; i < argc; ++i)
        params.append(QString::fromLocal8Bit(argv[i]));
    LogFileInit(params);
    // The Ruby interpreter starts with the first script run (the auto-loaded scripts, after the main
    // window is on the screen), not here: the first window does not wait for it.

    int exitCode = 0;
    {
        TCWApplication app(argc, argv);
        QApplication::setApplicationName(BuildProgramName());
        QApplication::setApplicationDisplayName(QStringLiteral("Cuewright"));
        InstallMessageBoxDialog();
        // The in-video subtitle renderer reads its files with the model's loaders.
        SetRendererSubtitleFeedReader(ReadRendererSubtitleFeed);
        CreateProgramWindows();
        frmMain->CommandLineParams = absoluteFileParams(params);
        frmMain->show();
        exitCode = app.exec();
        DestroyProgramWindows();
        SetMessageBoxHook(nullptr);
    }

    LogFileDone();
    return exitCode;
}
