// The remote-control client of the settings window: a TCP connection to a WinLIRC-style server (lircd
// with --listen speaks the same lines), whose button names either fill the keyboard control editor's
// remote-string field or run the keyboard actions bound to them.
#include <QLabel>
#include <QLineEdit>
#include <QTcpSocket>
#include <utility>

#include "DelphiFormat.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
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

// A server line that never ends is not kept without bound.
constexpr qsizetype MaxPendingLine = 4096;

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
    }
    // Closing reports the disconnect of an open connection at once; a connection still being made is
    // dropped without a word.
    if (WinLIRC->state() == QAbstractSocket::ConnectedState)
        WinLIRC->disconnectFromHost();
    WinLIRC->abort();
    WinLircPending.clear();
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
    lblStatusWinLIRC->setText(S_WINLIRC + QStringLiteral(": ") + S_WINLIRC_Connected);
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
    // The server ends every line with a line break; a read that stops inside a line waits for the rest,
    // so a button name is never cut in two.
    WinLircPending += WinLIRC->readAll();
    if (!WinLircPending.contains('\n')) {
        if (WinLircPending.size() > MaxPendingLine)
            WinLircPending.clear();
        return;
    }
    const QByteArray data = std::exchange(WinLircPending, QByteArray());
    WinLIRCReceived(data);
}

void TfrmInput::WinLIRCReceived(const QByteArray &Data)
{
    // All that arrived is one line of four fields, each up to the next blank; only the button name (the
    // third) is used, so of two lines in one receive the first one counts.
    const QString line = DecodeSystemCodePage(Data);
    int index = 1;
    QString fields[4];
    for (QString &field : fields)
        field = NextTrimmedToken(line, index, QLatin1Char(' '));
    const QString &button = fields[2];

    if (WinLircTarget) {
        if (auto *edit = qobject_cast<QLineEdit *>(WinLircTarget.data()))
            edit->setText(button);
        return;
    }
    lblStatusWinLIRC->setText(S_WINLIRC + QLatin1Char(' ') + S_WINLIRC_Command + QStringLiteral(": ") + button);
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->ExecuteKeyString(button);
}
