#pragma once
// The program itself in a process of its own, started as a user starts it: a copy of the built program
// in a program folder of its own, started in a working folder with arguments, on the offscreen platform,
// sound to a fake sink. Its configuration switches the remote control on, to a line server of the test's.
// That gives the test signs of how far the program has come where it shows nothing else outside (a run
// without a log, a dialog waiting for the user):
// - the program connects at its first show, when it reads its configuration: long after its log was
//   decided on and first written, before the files on its command line are opened;
// - a line sent to it is read in its event loop, once the work in hand has come back to one; a line that
//   names no button ("BEGIN", as lircd sends) is logged as dropped, when the log is on.
// Every wait ends at the event or at the suite's hang deadline.
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "HangDeadline.h"

class ProgramProcess
{
public:
    ProgramProcess()
    {
        QFile configuration(m_program.filePath(QStringLiteral("Cuewright.ini")));
        m_ready = m_program.isValid() && m_server.listen(QHostAddress::LocalHost, 0)
                  && QFile::copy(QStringLiteral(CW_PROGRAM_DIR "/cuewright"), executable())
                  && configuration.open(QIODevice::WriteOnly)
                  && configuration.write("[CW_Config.General.WinLirc]\r\nWLAllowed=1\r\nWLAddress=127.0.0.1\r\nWLPort="
                                         + QByteArray::number(m_server.serverPort()) + "\r\n")
                         > 0
                  && configuration.flush();
    }
    ~ProgramProcess() { stop(); }
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    // Starts the program in Folder with Arguments on its command line; false when it did not start.
    bool start(const QString &Folder, const QStringList &Arguments)
    {
        if (!m_ready)
            return false;
        process.setWorkingDirectory(Folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("CW_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
        process.setProcessEnvironment(env);
        process.start(executable(), Arguments);
        return process.waitForStarted(HangDeadlineMs);
    }

    // Waits until the program has come to its first show and read its configuration: its remote control
    // has connected to the test's server. False when the program ended first.
    bool waitForFirstShow()
    {
        if (!m_peer
            && QTest::qWaitFor([this] { return m_server.hasPendingConnections() || process.state() != QProcess::Running; },
                               HangDeadlineMs))
            m_peer = m_server.nextPendingConnection();
        return m_peer != nullptr;
    }

    // Sends Line to the program's remote control (after its first show).
    bool send(const QByteArray &Line)
    {
        if (!waitForFirstShow())
            return false;
        m_peer->write(Line);
        return m_peer->waitForBytesWritten(HangDeadlineMs);
    }

    // Ends the program at once, as a user's kill does.
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(HangDeadlineMs);
    }

    QString programFolder() const { return m_program.path(); }

    QProcess process;

private:
    QString executable() const { return m_program.filePath(QStringLiteral("cuewright")); }

    QTemporaryDir m_program;
    QTcpServer m_server;
    QTcpSocket *m_peer = nullptr;
    bool m_ready = false;
};
