// The remote-control client of the settings window: a TCP connection to a WinLIRC-style server (lircd
// with --listen speaks the same lines), whose button names either fill the keyboard control editor's
// remote-string field or run the keyboard actions bound to them.
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

#include "DelphiFormat.h"
#include "InputFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "RubyEval.h"
#include "TextCodec.h"
#include "VokKeyboardControl.h"
#include "VokTools.h"

namespace {

// The status texts are shown with the error numbers users of WinLIRC know (the Windows socket codes);
// errors without such a code keep Qt's own number above 20000.
int socketErrorCode(QAbstractSocket::SocketError Error)
{
    switch (Error) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::NetworkError: return 10050;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    default: return 20000 + int(Error);
    }
}

// A server line that never ends is not kept without bound: a line longer than this holds no button
// name that is used, and is dropped up to its end.
constexpr qsizetype MaxPendingLine = 4096;
// What the connection keeps of the server's lines while they wait (for a running script): a server
// that goes on sending is then held back by the connection itself.
constexpr qint64 MaxWaitingBytes = 64 * 1024;

// A name that can be a button's: not empty, not too long, and every character a printable one. A line
// of fewer than three fields names no button (lircd sends "BEGIN", "SIGHUP" and "END" to every client
// when it reads its configuration again).
bool usableButtonName(const QString &Name)
{
    return !Name.isEmpty() && Name.size() <= TfrmInput::MaxRemoteButtonName
        && std::all_of(Name.cbegin(), Name.cend(), [](QChar C) { return C.isPrint(); });
}

} // namespace

void TfrmInput::ApplyWinLirc()
{
    if (!WinLIRC) {
        WinLIRC = new QTcpSocket(this);
        WinLIRC->setObjectName(QStringLiteral("WinLIRC"));
        connect(WinLIRC, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState State) {
            if (State == QAbstractSocket::HostLookupState)
                WinLIRCLookup();
            else if (State == QAbstractSocket::ConnectingState)
                WinLIRCConnecting();
        });
        connect(WinLIRC, &QAbstractSocket::connected, this, &TfrmInput::WinLIRCConnect);
        connect(WinLIRC, &QAbstractSocket::disconnected, this, &TfrmInput::WinLIRCDisconnect);
        connect(WinLIRC, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError Error) { WinLIRCError(socketErrorCode(Error)); });
        connect(WinLIRC, &QIODevice::readyRead, this, &TfrmInput::WinLIRCRead);
        WinLIRC->setReadBufferSize(MaxWaitingBytes);
    }
    // Closing reports the disconnect of an open connection at once; a connection still being made is
    // dropped without a word.
    if (WinLIRC->state() == QAbstractSocket::ConnectedState)
        WinLIRC->disconnectFromHost();
    WinLIRC->abort();
    WinLircPending.clear();
    WinLircLines.clear();
    WinLircDiscarding = false;
    if (WinLircAllowed)
        WinLIRC->connectToHost(WinLircAddress, WinLircPort);
}

void TfrmInput::WinLIRCLookup()
{
    lblStatusWinLIRC->setText(S_WINLIRC + QStringLiteral(": ") + S_WINLIRC_Lookup);
}

void TfrmInput::WinLIRCConnecting()
{
    lblStatusWinLIRC->setText(S_WINLIRC + QStringLiteral(": ") + S_WINLIRC_Connecting);
}

void TfrmInput::WinLIRCConnect()
{
    QString status = S_WINLIRC + QStringLiteral(": ") + S_WINLIRC_Connected;
    // The protocol knows no password: whoever runs the server chooses the commands this program runs.
    const QHostAddress peer = WinLIRC->peerAddress();
    if (!peer.isLoopback()) {
        const QString warning = Format(S_WINLIRC_NotLoopback, {peer.toString()});
        LogFormat(QStringLiteral("WinLIRC: %s"), {warning});
        status += QStringLiteral(" - ") + warning;
    }
    lblStatusWinLIRC->setText(status);
}

void TfrmInput::WinLIRCDisconnect()
{
    lblStatusWinLIRC->setText(S_WINLIRC + QStringLiteral(": ") + S_WINLIRC_Disconnect);
}

void TfrmInput::WinLIRCError(int ErrorCode)
{
    // Shown only: no message box, and no new attempt until a setting changes or the program starts again.
    lblStatusWinLIRC->setText(S_WINLIRC + QStringLiteral(": ") + Format(S_WINLIRC_Error, {ErrorCode}));
}

void TfrmInput::WinLIRCRead()
{
    if (!WinLIRC)
        return;
    // A button pressed while a script runs acts once the script has ended: its actions would work on
    // documents the script is in the middle of changing. The lines wait in the connection meanwhile.
    if (ScriptRunning()) {
        if (!WinLircWaiting) {
            WinLircWaiting = true;
            WhenNoScriptRuns(this, [this] {
                WinLircWaiting = false;
                WinLIRCRead();
            });
        }
        return;
    }
    // An action's own event loop (a message box) may read on: the dispatch under way takes those
    // lines too, in their order.
    // The server ends every line with a line break: each complete line is one press, and what follows
    // the last break waits for the rest of its line, so a line cut by the network is read whole.
    const QByteArray received = WinLIRC->readAll();
    for (qsizetype from = 0; from < received.size();) {
        const qsizetype end = received.indexOf('\n', from);
        const qsizetype stop = end < 0 ? received.size() : end;
        if (!WinLircDiscarding) {
            WinLircPending.append(received.constData() + from, stop - from);
            if (WinLircPending.size() > MaxPendingLine) {
                WinLircPending.clear();
                WinLircDiscarding = true;
            }
        }
        if (end < 0)
            break;
        if (!WinLircDiscarding)
            WinLircLines.append(std::exchange(WinLircPending, QByteArray()));
        WinLircDiscarding = false;
        from = end + 1;
    }
    if (WinLircDispatching)
        return;
    const QScopedValueRollback<bool> dispatching(WinLircDispatching, true);
    while (!WinLircLines.isEmpty())
        WinLIRCReceived(WinLircLines.takeFirst());
}

void TfrmInput::WinLIRCReceived(const QByteArray &Line)
{
    // Four fields, each up to the next blank; only the button name (the third) is used.
    const QString line = DecodeSystemCodePage(Line);
    int index = 1;
    QString fields[4];
    for (QString &field : fields)
        field = NextTrimmedToken(line, index, QLatin1Char(' '));
    const QString &button = fields[2];
    // The server is another program: a name no button has is not taken.
    if (!usableButtonName(button)) {
        LogWrite(QStringLiteral("WinLIRC: a line without a usable button name was dropped"));
        return;
    }

    if (WinLircTarget) {
        if (auto *edit = qobject_cast<QLineEdit *>(WinLircTarget.data()))
            edit->setText(button);
        return;
    }
    lblStatusWinLIRC->setText(S_WINLIRC + QLatin1Char(' ') + S_WINLIRC_Command + QStringLiteral(": ") + button);
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->ExecuteKeyString(button);
}
