// The remote-control client of the settings window against a real lircd listening on TCP (it speaks the
// WinLIRC server's lines), buttons pressed with irsend: the connection's states on the status label,
// button names running the keyboard actions bound to them, the control editor's field taking a name
// instead, buttons pressed under a running script acting after it, a server elsewhere named in a
// warning; and, with a line server of the test's own, lines cut by the network, short lines and
// names no button has; and the lines a real lircd sends when it reads its configuration again, which
// name no button.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

#include "ControlEditorUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "KeyboardActions.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "RubyEval.h"
#include "CWRubyInterface.h"
#include "VokConfigObject.h"
#include "VokKeyboardControl.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"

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
        if (!process.waitForStarted(HangDeadlineMs))
            return false;
        // Ready once it says so: its TCP port and the socket irsend talks to are open then.
        return QTest::qWaitFor([this] { return said("ready, using") > 0 || process.state() != QProcess::Running; }, HangDeadlineMs)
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
        return QTest::qWaitFor([&] { return said("accepted new client") >= Count; }, HangDeadlineMs);
    }

    // Presses Button as if the remote sent it, with the server's repeat count.
    bool press(const char *Button, int Repeat = 0)
    {
        return runIrsend(QStringLiteral("0000000000000001 %1 %2 myremote")
                             .arg(Repeat, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1String(Button)));
    }

    // Makes lircd read its configuration again, as its SIGHUP does: it then tells every client so with
    // the lines "BEGIN", "SIGHUP" and "END".
    bool reload() { return process.processId() > 0 && ::kill(pid_t(process.processId()), SIGHUP) == 0; }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        // lircd ends on its signal; one that hangs is killed.
        process.terminate();
        if (!process.waitForFinished(HangDeadlineMs))
            process.kill();
        process.waitForFinished(HangDeadlineMs);
    }

    quint16 port = 0;

private:
    QString socketPath() const { return dir.filePath(QStringLiteral("lircd.socket")); }

    bool runIrsend(const QString &Line)
    {
        QProcess irsend;
        irsend.start(QStringLiteral("irsend"), {QStringLiteral("--device=") + socketPath(), QStringLiteral("SIMULATE"), Line});
        return irsend.waitForFinished(HangDeadlineMs) && irsend.exitStatus() == QProcess::NormalExit && irsend.exitCode() == 0;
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
    static bool statusBecomes(const QString &Text) { return QTest::qWaitFor([&] { return status() == Text; }, HangDeadlineMs); }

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 1; }, HangDeadlineMs));
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_PLAY"));
    ASSERT_TRUE(lircd.press("KEY_PLAY", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 2; }, HangDeadlineMs));
    EXPECT_EQ(commands, (QStringList{"aPlayPause()", "aPlayPause()"}));

    // A button bound to nothing shows, runs nothing.
    ASSERT_TRUE(lircd.press("KEY_STOP"));
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC Command: KEY_STOP")));

    // While the control editor's remote field takes names, the name goes there and nothing runs.
    QLineEdit field;
    frmInput->WinLircTarget = &field;
    ASSERT_TRUE(lircd.press("KEY_PLAY"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == QLatin1String("KEY_PLAY"); }, HangDeadlineMs));
    EXPECT_EQ(commands.size(), 2);
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_STOP"));
    frmInput->WinLircTarget = nullptr;

    // The daemon goes away: the client says so and makes no new attempt.
    lircd.stop();
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Disconnected")));
    EXPECT_EQ(frmInput->WinLIRC->state(), QAbstractSocket::UnconnectedState);
}

// lircd tells its clients that it read its configuration again (kill -HUP, as a package upgrade or the
// user does) with the lines "BEGIN", "SIGHUP" and "END". They name no button: the name the keyboard
// control editor has taken stays, and so does the status.
TEST_F(RemoteControl, TheLinesOfADaemonReadingItsConfigurationAgainAreNoButtons)
{
    LircDaemon lircd;
    ASSERT_TRUE(lircd.launchLircd());
    connectTo(lircd.port);
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected")));
    ASSERT_TRUE(lircd.waitForClients(1));
    // The program logs each line it drops: a reload is over once its three lines are. (The program's
    // first read after the reload may hold the first line alone: lircd writes them one by one.)
    QTemporaryDir logFolder;
    ASSERT_TRUE(logFolder.isValid());
    const QString logFile = logFolder.filePath(QStringLiteral("Cuewright.log"));
    {
        const QString current = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(logFolder.path()));
        LogFileInit({QStringLiteral("-LOG")});
        QDir::setCurrent(current);
    }
    const auto logClosed = qScopeGuard([] { LogFileDone(); });
    const auto dropped = [&logFile] {
        QFile f(logFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("]: WinLIRC: a line without a usable button name was dropped\r\n")
                                           : qsizetype(0);
    };
    const auto reloaded = [&] {
        const qsizetype before = dropped();
        return lircd.reload() && QTest::qWaitFor([&] { return dropped() >= before + 3; }, HangDeadlineMs);
    };

    // The keyboard control editor, opened from Play / Pause's row in the settings, with its remote field
    // taking the button pressed.
    TVirtualEditTreeExt *grid = frmInput->tree;
    grid->FullExpand();
    PVirtualNode row;
    for (PVirtualNode n = grid->GetFirst(); n.isValid() && !row.isValid(); n = grid->GetNext(n)) {
        PCfgNodeData d = frmInput->Config->GetNodeData(n);
        if (d && d->UserFlag && d->UserData == playPause)
            row = n;
    }
    ASSERT_TRUE(row.isValid());
    ASSERT_TRUE(grid->EditNode(row, 1));
    QStringList fieldTexts;
    QString taken;
    ModalDialogAnswerer user({[&](QDialog *Dialog) {
        auto *editor = qobject_cast<TfrmControlEditor *>(Dialog);
        ASSERT_TRUE(editor);
        QApplication::setActiveWindow(editor);
        editor->edSecKeyStr->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([] { return frmInput->WinLircTarget != nullptr; }, HangDeadlineMs));
        ASSERT_EQ(frmInput->WinLircTarget, editor->edSecKeyStr);
        ASSERT_TRUE(lircd.press("KEY_STOP"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->edSecKeyStr->text() == QLatin1String("KEY_STOP"); }, HangDeadlineMs));
        QObject::connect(editor->edSecKeyStr, &QLineEdit::textChanged, [&](const QString &Text) { fieldTexts << Text; });
        EXPECT_TRUE(reloaded());
        taken = editor->edSecKeyStr->text();
        editor->reject();
    }});
    grid->OnEditorButtonClick(grid->EditorControl(), 1, 1);
    grid->CancelEditNode();
    ASSERT_EQ(user.seen.size(), 1);
    EXPECT_EQ(taken, QStringLiteral("KEY_STOP"));
    EXPECT_TRUE(fieldTexts.isEmpty()) << fieldTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(frmInput->WinLircTarget);
    EXPECT_TRUE(commands.isEmpty());

    // Without the editor the status keeps the last button.
    ASSERT_TRUE(lircd.press("KEY_STOP"));
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC Command: KEY_STOP")));
    ASSERT_TRUE(reloaded());
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_STOP"));
    EXPECT_TRUE(commands.isEmpty());

    // The daemon's buttons go on working.
    ASSERT_TRUE(lircd.press("KEY_PLAY"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 1; }, HangDeadlineMs));
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_PLAY"));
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

// A line server of the test's own: it cuts lines where the network may cut them.
class LineServer
{
public:
    bool listen(quint16 &Port)
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        Port = server.serverPort();
        return true;
    }

    bool accept()
    {
        if (!server.waitForNewConnection(HangDeadlineMs))
            return false;
        peer = server.nextPendingConnection();
        return peer != nullptr;
    }

    bool send(const QByteArray &Bytes)
    {
        peer->write(Bytes);
        return peer->waitForBytesWritten(HangDeadlineMs);
    }

    QTcpServer server;
    QTcpSocket *peer = nullptr;
};

TEST_F(RemoteControl, EveryWholeLineIsOnePressWhereverTheNetworkCutsIt)
{
    LineServer server;
    quint16 port = 0;
    ASSERT_TRUE(server.listen(port));
    connectTo(port);
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected")));

    const QString longName(TfrmInput::MaxRemoteButtonName, QLatin1Char('B'));
    struct Case {
        const char *Why;
        QString Bound;          // the remote string of the PlayPause action
        QList<QByteArray> Sent; // in separate writes; each arrives before the next is sent
        int Runs;
    };
    const Case cases[] = {
        {"two lines in one receive: two presses", "KEY_PLAY",
         {"0001 00 KEY_PLAY myremote\n0001 01 KEY_PLAY myremote\n"}, 2},
        {"a cut inside the button name", "KEY_PLAY", {"0001 00 KEY_P", "LAY myremote\n"}, 1},
        {"cuts inside the repeat field, one with the end of the line before it", "KEY_PLAY",
         {"0001 0", "0 KEY_PLAY myremote\n0001 0", "1 KEY_PLAY myremote\n"}, 2},
        // The remote's name of a line whose rest came late is never taken for a button.
        {"the rest of a line is no line of its own", "myremote", {"0001 00 KEY_PLAY my", "remote\n"}, 0},
        {"fewer than three fields give no button", "KEY_PLAY", {"0001 00\n"}, 0},
        {"a name of the longest length", longName, {"0001 00 " + longName.toLatin1() + " myremote\n"}, 1},
        {"a longer name is dropped", longName + 'B', {"0001 00 " + longName.toLatin1() + "B myremote\n"}, 0},
        {"a name with a control character is dropped", QStringLiteral("KEY\x01PLAY"),
         {"0001 00 KEY\x01PLAY myremote\n"}, 0},
        {"a line without end is dropped up to its end, even a button in its tail", "KEY_PLAY",
         {QByteArray(5000, 'x'), "0001 00 KEY_PLAY myremote\n"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        commands.clear();
        playPause->KeyString = c.Bound;
        QByteArray sent;
        for (const QByteArray &part : c.Sent) {
            ASSERT_TRUE(server.send(part));
            sent += part;
            // The client holds what follows the last line break of what was sent (or drops it).
            const QByteArray rest = sent.mid(sent.lastIndexOf('\n') + 1);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return frmInput->WinLircPending == rest || (rest.size() > 4096 && frmInput->WinLircDiscarding); },
                HangDeadlineMs));
        }
        // A button bound to nothing marks the end of the case: every line before it has been handled.
        ASSERT_TRUE(server.send("0009 00 KEY_STOP myremote\n"));
        ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC Command: KEY_STOP")));
        EXPECT_EQ(commands.size(), c.Runs);
        frmInput->lblStatusWinLIRC->clear();
    }
}

TEST_F(RemoteControl, ButtonsPressedWhileAScriptRunsActWhenItHasEnded)
{
    LircDaemon lircd;
    ASSERT_TRUE(lircd.launchLircd());
    connectTo(lircd.port);
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected")));
    ASSERT_TRUE(lircd.waitForClients(1));

    bool ranUnderTheScript = false;
    PlayerKeyboardCommand = [&](const QString &Command, const QVariantList &) {
        ranUnderTheScript = ranUnderTheScript || ScriptRunning();
        commands << Command + QStringLiteral("()");
        return true;
    };
    // In the script's pauses: the button is pressed, and once its line has reached the program the
    // script is stopped. Nothing has run by then.
    bool pressed = false;
    bool arrived = false;
    QStringList runBeforeTheEnd;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!pressed) {
            pressed = true;
            EXPECT_TRUE(lircd.press("KEY_PLAY"));
        } else if (frmInput->WinLIRC->bytesAvailable() > 0 || !commands.isEmpty()) {
            arrived = true;
            runBeforeTheEnd = commands;
            user.stop();
            RequestScriptStop();
        }
    });
    user.start();
    QString result;
    const TScriptStatus run = RunScript(QStringLiteral("loop { }"), QString(), false, nullptr, false, false, result);
    user.stop();
    EXPECT_TRUE(run.Failed);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(runBeforeTheEnd.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 1; }, HangDeadlineMs));
    EXPECT_EQ(commands, QStringList({"aPlayPause()"}));
    EXPECT_FALSE(ranUnderTheScript);
    EXPECT_EQ(status(), QStringLiteral("WinLIRC Command: KEY_PLAY"));
}

TEST_F(RemoteControl, AServerThatIsNotOnThisComputerIsNamedInAWarning)
{
    // An address of this computer that is not a loopback one stands for a server elsewhere.
    QHostAddress outside;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            outside = a;
    if (outside.isNull())
        GTEST_SKIP() << "this computer has no network address but its loopback ones";
    QTcpServer server;
    ASSERT_TRUE(server.listen(outside, 0));
    setSetting("General.WinLirc.WLAddress", outside.toString());
    setSetting("General.WinLirc.WLPort", int(server.serverPort()));
    setSetting("General.WinLirc.WLAllowed", true);
    ASSERT_TRUE(statusBecomes(QStringLiteral("WinLIRC: Connected - Warning: %1 is not a loopback address (the "
                                             "server there can run commands in this program)")
                                  .arg(outside.toString())));
}

} // namespace
