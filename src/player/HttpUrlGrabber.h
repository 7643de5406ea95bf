#pragma once
// Fetches one web page into a file, in the background of the event loop: the answer arrives in pieces
// on the user-interface thread, and every event (progress, done, error) is raised there.
//
// Only http and https addresses are fetched, and a redirect is followed only to another http or https
// address (never from https down to http); the number of redirects, the size of the page and the time
// the server may stay silent are limited. The page is written through QSaveFile: the target file is
// replaced only by a complete page, and a failed or stopped transfer leaves it as it was. A symbolic
// link in the target's place is replaced by the page, never written through.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

class THttpUrlGrabber : public QObject
{
    Q_OBJECT

public:
    explicit THttpUrlGrabber(QObject *Parent = nullptr);
    ~THttpUrlGrabber() override;

    // The largest page taken (bytes); a larger one fails the transfer.
    qint64 MaxSize;
    // How long the server may send nothing before the transfer fails (milliseconds).
    int StallTimeout = 30000;
    // How many redirects are followed.
    int MaxRedirects = 5;

    // True for an http or https address with a host: the only addresses fetched.
    static bool IsFetchable(const QUrl &Url);

    // Starts fetching Url into FileName (its folder is made when missing). False, with the reason in
    // Error and no event to follow, when the address is not fetchable, the file cannot be written or
    // a transfer is running.
    bool Start(const QUrl &Url, const QString &FileName, QString &Error);
    // Stops a running transfer; no further event comes from it and the target file stays as it was.
    void Stop();
    bool Busy() const { return !FReply.isNull(); }
    QUrl Url() const { return FUrl; }
    // The character set the server named for the last page fetched (its Content-Type); empty when none.
    QString Charset() const { return FCharset; }

signals:
    // Bytes received so far and the size the server announced (-1 when it did not).
    void Progress(qint64 Received, qint64 Total);
    // The whole page is in FileName.
    void DoneFile(const QString &FileName);
    // The transfer failed; Reason says why in the user's language where the program words it.
    void Error(const QString &Reason);

private:
    void readyRead();
    void finished();
    void request(const QUrl &Url);
    // Why a redirect from From to Target is not followed; empty when it is.
    static QString redirectRefusal(const QUrl &From, const QUrl &Target);
    void fail(const QString &Reason);
    void release();

    QNetworkAccessManager *FManager = nullptr;
    QPointer<QNetworkReply> FReply;
    std::unique_ptr<QSaveFile> FFile;
    QTimer *FStallTimer = nullptr;
    QUrl FUrl;
    qint64 FReceived = 0;
    int FRedirects = 0;
    QString FCharset;
};
