#pragma once
// The movie-data parser: the user picks a rule file, names a film-database page by its address or by
// a saved HTML file, fetches it, runs the rules, sees the result as labelled lines and accepts it into
// a playlist entry (or the whole playlist).
//
// Pages are fetched only from http and https addresses (THttpUrlGrabber), into "http_tmp.htm" of the
// program's folder of downloaded pages (ExtractedFolder), replaced only by a complete page.
#include <QDialog>
#include <QString>

#include "FilmDataUnit.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class THttpUrlGrabber;
class TPlayListItem;
class TVokOpenDialog;

// The name of the downloaded page inside ExtractedFolder.
inline constexpr const char *DownloadedPageName = "http_tmp.htm";

class TfrmParserConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmParserConfig(QWidget *Parent = nullptr);
    ~TfrmParserConfig() override;

    TMovieDBExtractor Extractor;
    QString PageText;
    bool ParserLoaded = false;
    bool PageLoaded = false;
    bool AbortRequested = false;

    QGroupBox *grpSource = nullptr;
    QRadioButton *rbfile = nullptr;
    QRadioButton *rbURL = nullptr;
    QLineEdit *edURL = nullptr;
    QAction *edURLButton = nullptr;  // browses for a saved page (file mode only)
    QGroupBox *grpParser = nullptr;
    QLabel *lblShortname = nullptr;
    QLabel *lblLongName = nullptr;
    QLabel *lblpath = nullptr;
    QPushButton *btnParserSelect = nullptr;
    QMenu *ParserMenu = nullptr;
    QAction *ParserMenuOpenFile = nullptr;
    QLabel *captPreview = nullptr;
    QPlainTextEdit *memoPreview = nullptr;
    QLabel *lblReceived = nullptr;
    QPushButton *btnFetchfile = nullptr;
    QPushButton *btnParse = nullptr;
    QPushButton *btnAccept = nullptr;
    QPushButton *btnCancel = nullptr;
    QToolButton *btnAbort = nullptr;
    TVokOpenDialog *OpenParserDialog = nullptr;
    TVokOpenDialog *OpenFileDialog = nullptr;
    THttpUrlGrabber *HttpUrlGrabber = nullptr;

    // Reads the rule file when it exists and shows its names and path; otherwise "No parser loaded.".
    void SelectParser(const QString &FileName);
    void ParserMenuClick(QAction *Item);
    // Switches between a saved page (false) and an address (true).
    void SetSourceMode(bool Url);
    bool URLMode() const;
    void edURLChange();
    void edURLButtonClick();
    // Get file: loads the saved page, or starts fetching the address (the page arrives later;
    // GetFileDone says when).
    void GetFile();
    // Reads a saved page into PageText; PageLoaded tells whether it worked. ServerCharset: the
    // character set the server named for a page just fetched.
    bool LoadHtmlFile(const QString &FileName, const QString &ServerCharset = QString());
    void btnAbortClick();
    void btnParseClick();
    // The movie data that Accept hands over.
    const TMovieData &Result() const { return Extractor.MovieData; }
    // Closing stops a running transfer.
    void done(int Result) override;

signals:
    // A Get file ended: the page was loaded, or the load, the transfer or its start failed, or the
    // transfer was stopped.
    void GetFileDone(bool Loaded);

private:
    void setTransferRunning(bool Running);
    void downloadProgress(qint64 Received);
    void downloadDone(const QString &FileName);
    void downloadError(const QString &Reason);
    QString FLastError;
};

// Opens the parser window for Item (nothing for none) with the rule file ParserFile (relative to the
// program folder); on Accept the item's movie data becomes the extracted data.
void ConfigureParser(TPlayListItem *Item, const QString &ParserFile);
