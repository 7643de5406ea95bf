/*
 * Runs one transfer at a time as a chain of requests that feed a single save file. Start checks
 * the address, opens the file and hands over to request, which wires the reply's signals to
 * readyRead and finished. A redirect goes back to request with the same file still open; a final
 * answer either commits the file or ends in a failure. A set FReply is what marks a transfer as
 * running, and release clears it before Error or DoneFile is emitted, so Busy is already false
 * when the receiver is told.
 */
#include "HttpUrlGrabber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include "DelphiFormat.h"
#include "FilmDataUnit.h"
#include "ProgramTexts.h"

namespace {

int statusOf(const QNetworkReply *Reply)
{
    // Without an HTTP answer the attribute is missing and this gives 0, which counts neither as a
    // redirect nor as a success.
    return Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The "charset" parameter of a Content-Type header ("text/html; charset=windows-1250"); empty when none.
QString charsetOf(const QByteArray &ContentType)
{
    for (const QByteArray &part : ContentType.split(';')) {
        const QByteArray p = part.trimmed();
        // "charset=" is 8 characters long, so a parameter with nothing after it is passed over.
        // For text/html; Charset="utf-8" the second part matches in any letter case, mid(8) leaves
        // the quoted value and the quotes are then cut off, giving utf-8.
        if (p.size() > 8 && p.left(8).toLower() == "charset=") {
            QByteArray value = p.mid(8).trimmed();
            if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) && value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            return QString::fromLatin1(value);
        }
    }
    return QString();
}

bool isRedirect(int Status)
{
    // Other 3xx answers, such as 304, are not followed and end as failures at the status check in
    // finished.
    return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

} // namespace

THttpUrlGrabber::THttpUrlGrabber(QObject *Parent)
    : QObject(Parent), MaxSize(MaxHtmlPageSize), FManager(new QNetworkAccessManager(this)), FStallTimer(new QTimer(this))
{
    FStallTimer->setSingleShot(true);
    // Rounds up to whole seconds and shows at least one: 30000 ms gives 30, 1500 ms gives 2.
    connect(FStallTimer, &QTimer::timeout, this,
            [this] { fail(Format(S_MSG_ServerStalled, {qMax(1, (StallTimeout + 999) / 1000)})); });
}

THttpUrlGrabber::~THttpUrlGrabber()
{
    release();
}

bool THttpUrlGrabber::IsFetchable(const QUrl &Url)
{
    const QString scheme = Url.scheme().toLower();
    return Url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !Url.host().isEmpty();
}

bool THttpUrlGrabber::Start(const QUrl &Url, const QString &FileName, QString &Error)
{
    if (Busy()) {
        Error = QStringLiteral("A transfer is running.");
        return false;
    }
    if (!IsFetchable(Url)) {
        Error = S_MSG_OnlyHttpAddresses;
        return false;
    }
    const QFileInfo target(FileName);
    if (!QDir().mkpath(target.absolutePath())) {
        Error = Format(S_MSG_ErrorSavingFile, {FileName});
        return false;
    }
    // QSaveFile writes through a symbolic link to wherever it points: a link in the name's place is
    // removed, so that the page lands in its folder and nowhere else.
    if (target.isSymLink() && !QFile::remove(FileName)) {
        Error = Format(S_MSG_ErrorSavingFile, {FileName});
        return false;
    }
    auto file = std::make_unique<QSaveFile>(FileName);
    if (!file->open(QIODevice::WriteOnly)) {
        Error = Format(S_MSG_ErrorSavingFile, {FileName}) + QLatin1Char(' ') + file->errorString();
        return false;
    }
    // The state of the previous transfer is dropped only once nothing can refuse the new one.
    // FRedirects is reset here and not in request, because it counts over the whole chain of
    // addresses.
    FFile = std::move(file);
    FUrl = Url;
    FRedirects = 0;
    FCharset.clear();
    request(Url);
    return true;
}

void THttpUrlGrabber::request(const QUrl &Url)
{
    // Counted anew for each address, since finished compares it with the length announced by that
    // one answer.
    FReceived = 0;
    // Redirects are followed here, one request each, so that every address is checked before it is
    // asked for.
    QNetworkRequest request(Url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Cuewright"));
    QNetworkReply *reply = FManager->get(request);
    FReply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &THttpUrlGrabber::readyRead);
    connect(reply, &QNetworkReply::finished, this, &THttpUrlGrabber::finished);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        FStallTimer->start(StallTimeout);
        // The length of a redirecting answer says nothing about the page. For a real page the
        // announced length allows a refusal before the body has been received; the shift turns
        // bytes into megabytes for the message.
        if (!FReply || isRedirect(statusOf(FReply)))
            return;
        const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxSize)
            fail(Format(S_MSG_PageTooLarge, {int(MaxSize >> 20)}));
    });
    // Armed before anything has arrived, so a host that never answers also ends in fail.
    FStallTimer->start(StallTimeout);
}

void THttpUrlGrabber::Stop()
{
    release();
}

void THttpUrlGrabber::readyRead()
{
    if (!FReply || !FFile)
        return;
    FStallTimer->start(StallTimeout);
    // Read even for a redirect, so that its body is drained and thrown away instead of reaching
    // the file.
    const QByteArray bytes = FReply->readAll();
    if (isRedirect(statusOf(FReply)))
        return;  // what a redirecting answer carries is not part of the page
    FReceived += bytes.size();
    // Checked against the bytes really received, because a server may announce no length at all.
    if (FReceived > MaxSize) {
        fail(Format(S_MSG_PageTooLarge, {int(MaxSize >> 20)}));
        return;
    }
    if (FFile->write(bytes) != bytes.size()) {
        fail(Format(S_MSG_ErrorSavingFile, {FFile->fileName()}) + QLatin1Char(' ') + FFile->errorString());
        return;
    }
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    emit Progress(FReceived, length.isValid() ? length.toLongLong() : -1);
}

QString THttpUrlGrabber::redirectRefusal(const QUrl &From, const QUrl &Target)
{
    const bool downgrade = From.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && Target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    // The conditional binds more loosely than ||, so either an unfetchable target or a step down
    // from https yields the refusal text.
    return !IsFetchable(Target) || downgrade ? Format(S_MSG_RedirectRefused, {Target.toDisplayString()}) : QString();
}

void THttpUrlGrabber::finished()
{
    if (!FReply || !FFile)
        return;
    // Takes what is still buffered. This may itself fail the transfer and clear FReply, hence the
    // second test.
    readyRead();
    if (!FReply)
        return;
    const int status = statusOf(FReply);
    const QByteArray location = FReply->rawHeader("Location").trimmed();
    if (isRedirect(status) && !location.isEmpty()) {
        const QUrl from = FReply->url();
        // A relative Location is allowed: "/film/7" keeps the scheme and host of the address that
        // just answered.
        const QUrl target = from.resolved(QUrl::fromEncoded(location));
        QString refusal = redirectRefusal(from, target);
        // With MaxRedirects at 5, five redirects are followed and the sixth is refused.
        if (refusal.isEmpty() && ++FRedirects > MaxRedirects)
            refusal = Format(S_MSG_TooManyRedirects, {MaxRedirects});
        if (!refusal.isEmpty()) {
            fail(refusal);
            return;
        }
        // The old reply is detached before request stores the new one. It is deleted later, not at
        // once, because this code runs inside its own signal.
        QNetworkReply *done = FReply.data();
        FReply.clear();
        done->disconnect(this);
        done->deleteLater();
        request(target);
        return;
    }
    // A page that ends before the length its server announced was cut short, whatever the network layer
    // says of it: Qt reports a connection closed early now and then as a complete answer (more often on
    // a busy machine), and a part of a page must never replace the saved one.
    const QVariant announced = FReply->header(QNetworkRequest::ContentLengthHeader);
    if (status >= 200 && status < 300 && announced.isValid() && FReceived < announced.toLongLong()) {
        fail(Format(S_MSG_PageCutShort, {FReceived, announced.toLongLong()}));
        return;
    }
    if (FReply->error() != QNetworkReply::NoError) {
        fail(FReply->errorString());
        return;
    }
    // Only a page counts: anything but a success status is a failure, never an empty page.
    if (status < 200 || status >= 300) {
        fail(QStringLiteral("HTTP %1 %2").arg(status).arg(FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    // Must be read before release lets go of the reply.
    FCharset = charsetOf(FReply->rawHeader("Content-Type"));
    const QString fileName = FFile->fileName();
    if (!FFile->commit()) {
        const QString reason = Format(S_MSG_ErrorSavingFile, {fileName}) + QLatin1Char(' ') + FFile->errorString();
        // Dropped here so that release finds no file and only has the reply left to clean up.
        FFile.reset();
        release();
        emit Error(reason);
        return;
    }
    FFile.reset();
    release();
    emit DoneFile(fileName);
}

void THttpUrlGrabber::fail(const QString &Reason)
{
    // Since release clears FReply, a second failure of the same transfer ends here and Error is
    // emitted once.
    if (!FReply)
        return;
    release();
    emit Error(Reason);
}

void THttpUrlGrabber::release()
{
    FStallTimer->stop();
    if (QNetworkReply *reply = FReply.data()) {
        // Cleared and disconnected before abort, because abort makes the reply emit finished,
        // which would otherwise come back into this object in the middle of the clean-up.
        FReply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (FFile) {
        FFile->cancelWriting();
        FFile.reset();
    }
}
