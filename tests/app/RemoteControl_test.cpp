// The remote-control client of the settings window against a real lircd listening on TCP (it speaks the
// WinLIRC server's lines), buttons pressed with irsend: the connection's states on the status label,
// button names running the keyboard actions bound to them, the control editor's field taking a name
// instead, and what a line cut by the network or a short line does (a server of the test's own).
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "InputFormUnit.h"
#include "KeyboardActions.h"
#include "MainUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "VokConfigObject.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenu.h"

namespace {

// A port nothing listens on at the moment it is asked for.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// lircd on 127.0.0.1 with one remote "myremote" of two buttons, fed by irsend's SIMULATE.
class LircDaemon
{
public:
    ~LircDaemon() { stop(); }

    bool launchLircd()
    {
        if (!dir.isValid())
            return false;
        QFile conf(dir.filePath(QStringLiteral("lircd.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write("begin remote\n  name myremote\n  bits 16\n  eps 30\n  aeps 100\n  one 0 0\n  zero 0 0\n"
                   "  gap 100000\n  begin codes\n    KEY_PLAY 0x0001\n    KEY_STOP 0x0002\n  end codes\n"
                   "end remote\n");
        conf.close();
        port = freePort();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("lircd"),
                      {QStringLiteral("--nodaemon"), QStringLiteral("--driver=default"), QStringLiteral("--device=/dev/null"),
                       QStringLiteral("--listen=127.0.0.1:%1").arg(port), QStringLiteral("--output=") + socketPath(),
                       QStringLiteral("--pidfile=") + dir.filePath(QStringLiteral("lircd.pid")),
                       QStringLiteral("--allow-simulate"), conf.fileName()});
        if (!process.waitForStarted())
            return false;
        // Ready once it says so: its TCP port and the socket irsend talks to are open then.
        return QTest::qWaitFor([this] { return said("ready, using") > 0 || process.state() != QProcess::Running; }, 20000)
            && process.state() == QProcess::Running;
    }

    // How often lircd's log holds Text so far.
    int said(const char *Text)
    {
        log += process.readAllStandardOutput();
        return int(log.count(Text));
    }

    // A connection counts once lircd has taken it in: only then does a button press reach it (a client
    // can be connected while lircd has not accepted it yet).
    bool waitForClients(int Count)
    {
        return QTest::qWaitFor([&] { return said("accepted new client") >= Count; }, 20000);
    }

    // Presses Button as if the remote sent it, with the server's repeat count.
    bool press(const char *Button, int Repeat = 0)
    {
        return runIrsend(QStringLiteral("0000000000000001 %1 %2 myremote")
                             .arg(Repeat, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1String(Button)));
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished();
    }

    quint16 port = 0;

private:
    QString socketPath() const { return dir.filePath(QStringLiteral("lircd.socket")); }

    bool runIrsend(const QString &Line)
    {
        QProcess irsend;
        irsend.start(QStringLiteral("irsend"), {QStringLiteral("--device=") + socketPath(), QStringLiteral("SIMULATE"), Line});
        return irsend.waitForFinished(10000) && irsend.exitStatus() == QProcess::NormalExit && irsend.exitCode() == 0;
    }

    QTemporaryDir dir;
    QProcess process;
    QByteArray log;
};

class RemoteControl : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    void SetUp() override
    {
        savedCommand = PlayerKeyboardCommand;
        PlayerKeyboardCommand = [this](const QString &Command, const QVariantList &) {
            commands << Command + QStringLiteral("()");
            return true;
        };
        // The fake player has a film, so its keys have something to act on.
        savedSituation = KeyboardSituation;
        KeyboardSituation = [] {
            TKeyboardSituation s;
            s.MediaLoaded = true;
            return s;
        };
        TVokKbdItems *actions = frmMain->Keyboard->Actions();
        for (int i = 0; i < actions->Count(); ++i) {
            if (actions->Items(i)->Name == QLatin1String("PlayPause"))
                playPause = actions->Items(i);
        }
        ASSERT_TRUE(playPause);
        savedKeyString = playPause->KeyString;
        playPause->KeyString = QStringLiteral("KEY_PLAY");
    }

    void TearDown() override
    {
        setSetting("General.WinLirc.WLAllowed", false);
        frmInput->WinLircTarget = nullptr;
        playPause->KeyString = savedKeyString;
        PlayerKeyboardCommand = savedCommand;
        KeyboardSituation = savedSituation;
    }

    static void setSetting(const char *Path, const QVariant &Value)
    {
        TVokConfigObject *c = frmInput->Config->FindPage(QLatin1String(Path))->Config();
        if (Value.typeId() == QMetaType::Bool)
            c->BoolValue = Value.toBool();
        else if (Value.typeId() == QMetaType::Int)
            c->IntValue = Value.toInt();
        else
            c->StrValue = Value.toString();
        frmInput->FireSetting(QLatin1String(Path));
    }

    static void connectTo(quint16 Port)
    {
        setSetting("General.WinLirc.WLAddress", QStringLiteral("127.0.0.1"));
        setSetting("General.WinLirc.WLPort", int(Port));
        setSetting("General.WinLirc.WLAllowed", true);
    }

    static QString status() { return frmInput->lblStatusWinLIRC->text(); }
    static bool statusBecomes(const QString &Text) { return QTest::qWaitFor([&] { return status() == Text; }, 20000); }

    QStringList commands;
    TVokKbdItem *playPause = nullptr;
    QString savedKeyString;
    std::function<bool(const QString &, const QVariantList &)> savedCommand;
    std::function<TKeyboardSituation()> savedSituation;
};

TEST_F(RemoteControl, ButtonsOfARealDaemonRunTheirActionsOrFillTheEditorsField)
{
    LircDaemon lircd;
    ASSERT_TRUE(lircd.launchLircd());
    connectTo(lircd.port);
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected")));
    ASSERT_TRUE(lircd.waitForClients(1));

    // A held button repeats the line with a rising count: every repetition acts again.
    ASSERT_TRUE(lircd.press("KEY_PLAY"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 1; }, 20000));
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_PLAY"));
    ASSERT_TRUE(lircd.press("KEY_PLAY", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 2; }, 20000));
    EXPECT_EQ(commands, (QStringList{"aPlayPause()", "aPlayPause()"}));

    // A button bound to nothing shows, runs nothing.
    ASSERT_TRUE(lircd.press("KEY_STOP"));
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC Command: KEY_STOP")));

    // While the control editor's remote field takes names, the name goes there and nothing runs.
    QLineEdit field;
    frmInput->WinLircTarget = &field;
    ASSERT_TRUE(lircd.press("KEY_PLAY"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == QLatin1String("KEY_PLAY"); }, 20000));
    EXPECT_EQ(commands.size(), 2);
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_STOP"));
    frmInput->WinLircTarget = nullptr;

    // The daemon goes away: the client says so and makes no new attempt.
    lircd.stop();
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Disconnected")));
    EXPECT_EQ(frmInput->WinLIRC->state(), QAbstractSocket::UnconnectedState);
}

TEST_F(RemoteControl, AClosedPortShowsTheErrorAndSwitchingOffDisconnects)
{
    connectTo(freePort());
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Error 10061")));

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    connectTo(server.serverPort());
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected")));
    setSetting("General.WinLirc.WLAllowed", false);
    EXPECT_EQ(status(), QStringLiteral("WinLIRC: Disconnected"));
    EXPECT_EQ(frmInput->WinLIRC->state(), QAbstractSocket::UnconnectedState);
}

TEST_F(RemoteControl, WhatArrivesIsReadAsOneLineOfFourFields)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    connectTo(server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(20000));
    QTcpSocket *peer = server.nextPendingConnection();
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected")));

    struct Case {
        const char *Why;
        QList<QByteArray> Sent; // in separate writes
        QString Status;
        int Runs;
    };
    const Case cases[] = {
        {"two lines in one receive: the first one's button", {"0001 00 KEY_PLAY r\n0002 00 KEY_STOP r\n"},
         "WinLIRC Command: KEY_PLAY", 1},
        {"a line cut in two by the network waits for its end", {"0001 00 KEY_P", "LAY r\n"}, "WinLIRC Command: KEY_PLAY", 1},
        {"fewer than three fields give no button", {"0001 00\n"}, "WinLIRC Command: ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        commands.clear();
        frmInput->lblStatusWinLIRC->clear();
        QByteArray sent;
        for (const QByteArray &part : c.Sent) {
            peer->write(part);
            ASSERT_TRUE(peer->waitForBytesWritten(20000));
            sent += part;
            // A part without the line's end has arrived once the client holds it.
            if (!part.endsWith('\n')) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return frmInput->WinLircPending == sent; }, 20000));
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !status().isEmpty(); }, 20000));
        EXPECT_EQ(status(), c.Status);
        EXPECT_EQ(commands.size(), c.Runs);
    }
}

} // namespace
