/*
 * Fetches an HTML page, from disk or over HTTP, applies a chosen rule file to it and offers the
 * extracted movie data for a playlist entry. The page ends up in PageText with PageLoaded as its
 * flag, whether GetFile read it directly or a download delivered it later through downloadDone.
 * btnParseClick needs both that page and a loaded parser; a successful run shows a preview and
 * unlocks Accept. ConfigureParser wraps the dialog: it prefills the address and parser, then
 * copies the result into the entry if that entry is still in its tree.
 */
#include "HtmlParserFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <vector>

#include "DelphiFormat.h"
#include "GlobalUnit.h"
#include "HttpUrlGrabber.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "PlayListGeneralUnit.h"
#include "ProgramTexts.h"
#include "VokCommonDialogs.h"
#include "VokTools.h"

namespace {

// A fixed width gives SelectParser a known size for shortening the path, even when it runs in the
// constructor, before any layout has taken place.
const int pathLabelWidth = 320;

// The folder of the rule files shipped beside the program.
QString parserFolder()
{
    // The result ends in a slash, so a file name can be appended to it directly.
    return WidePathAddSeparator(ProgramFolder) + QStringLiteral("parsers/");
}

// The address the user typed, as the downloader takes it: a bare host gets "http://".
QUrl addressOf(const QString &Text)
{
    return QUrl::fromUserInput(Text.trimmed());
}

} // namespace

TfrmParserConfig::TfrmParserConfig(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmParserConfig"));
    setWindowTitle(QStringLiteral("HTML Parser"));
    setProperty("HelpContext", 5200);
    setModal(true);
    resize(520, 480);
    auto *box = new QVBoxLayout(this);

    grpSource = new QGroupBox(QStringLiteral("Source"), this);
    grpSource->setObjectName(QStringLiteral("grpSource"));
    auto *source = new QVBoxLayout(grpSource);
    auto *modes = new QHBoxLayout;
    rbfile = new QRadioButton(QStringLiteral("Local file"), grpSource);
    rbfile->setObjectName(QStringLiteral("rbfile"));
    rbfile->setChecked(true);
    rbURL = new QRadioButton(QStringLiteral("URL"), grpSource);
    rbURL->setObjectName(QStringLiteral("rbURL"));
    modes->addWidget(rbfile);
    modes->addWidget(rbURL);
    modes->addStretch(1);
    source->addLayout(modes);
    edURL = new QLineEdit(grpSource);
    edURL->setObjectName(QStringLiteral("edURL"));
    edURLButton = edURL->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QLineEdit::TrailingPosition);
    edURLButton->setObjectName(QStringLiteral("edURLButton"));
    source->addWidget(edURL);
    box->addWidget(grpSource);

    grpParser = new QGroupBox(QStringLiteral("Parser"), this);
    grpParser->setObjectName(QStringLiteral("grpParser"));
    auto *parser = new QHBoxLayout(grpParser);
    auto *names = new QVBoxLayout;
    lblShortname = new QLabel(grpParser);
    lblShortname->setObjectName(QStringLiteral("lblShortname"));
    QFont bold = lblShortname->font();
    bold.setBold(true);
    lblShortname->setFont(bold);
    lblLongName = new QLabel(grpParser);
    lblLongName->setObjectName(QStringLiteral("lblLongName"));
    lblpath = new QLabel(grpParser);
    lblpath->setObjectName(QStringLiteral("lblpath"));
    lblpath->setFixedWidth(pathLabelWidth);
    names->addWidget(lblShortname);
    names->addWidget(lblLongName);
    names->addWidget(lblpath);
    parser->addLayout(names, 1);
    btnParserSelect = new QPushButton(QStringLiteral("Select"), grpParser);
    btnParserSelect->setObjectName(QStringLiteral("btnParserSelect"));
    parser->addWidget(btnParserSelect, 0, Qt::AlignTop);
    box->addWidget(grpParser);

    captPreview = new QLabel(QStringLiteral("Preview"), this);
    captPreview->setObjectName(QStringLiteral("captPreview"));
    memoPreview = new QPlainTextEdit(this);
    memoPreview->setObjectName(QStringLiteral("memoPreview"));
    memoPreview->setReadOnly(true);
    memoPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    captPreview->setBuddy(memoPreview);
    box->addWidget(captPreview);
    box->addWidget(memoPreview, 1);

    auto *status = new QHBoxLayout;
    lblReceived = new QLabel(this);
    lblReceived->setObjectName(QStringLiteral("lblReceived"));
    lblReceived->setWordWrap(true);
    btnAbort = new QToolButton(this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    btnAbort->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    btnAbort->setToolTip(QStringLiteral("Abort HTTP transfer"));
    status->addWidget(lblReceived, 1);
    status->addWidget(btnAbort);
    box->addLayout(status);

    auto *buttons = new QHBoxLayout;
    btnFetchfile = new QPushButton(QStringLiteral("Get file"), this);
    btnFetchfile->setObjectName(QStringLiteral("btnFetchfile"));
    btnParse = new QPushButton(QStringLiteral("Parse"), this);
    btnParse->setObjectName(QStringLiteral("btnParse"));
    btnAccept = new QPushButton(QStringLiteral("Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    // Accept stays locked until btnParseClick has extracted something, so the dialog cannot be
    // accepted with no result; a failed parse locks it again.
    btnAccept->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // None of these is made default either, so Enter in the address field presses no button.
    for (QPushButton *b : {btnFetchfile, btnParse, btnAccept, btnCancel})
        b->setAutoDefault(false);
    buttons->addWidget(btnFetchfile);
    buttons->addWidget(btnParse);
    buttons->addStretch(1);
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    box->addLayout(buttons);

    OpenParserDialog = new TVokOpenDialog(this);
    OpenParserDialog->setObjectName(QStringLiteral("OpenParserDialog"));
    OpenParserDialog->SetFilter(QStringLiteral("Parser files|*.parser"));
    OpenParserDialog->SetFileName(QStringLiteral("*.parser"));
    OpenFileDialog = new TVokOpenDialog(this);
    OpenFileDialog->setObjectName(QStringLiteral("OpenFileDialog"));
    OpenFileDialog->SetFilter(QStringLiteral("HTML files|*.htm;*.html|All files|*.*"));
    OpenFileDialog->SetFileName(QStringLiteral("*.htm"));
    for (TVokOpenDialog *dialog : {OpenParserDialog, OpenFileDialog})
        connect(dialog, &TVokFileDialogBase::shown, this, [dialog] {
            if (frmMain)
                frmMain->SaveSubDialogShow(dialog);
        });

    HttpUrlGrabber = new THttpUrlGrabber(this);
    HttpUrlGrabber->setObjectName(QStringLiteral("HttpUrlGrabber"));

    // FormCreate: the window in the user's language, the rule files beside the program in the menu.
    TranslateWindow(this);
    ParserMenu = new QMenu(btnParserSelect);
    ParserMenu->setObjectName(QStringLiteral("ParserMenu"));
    QDir folder(parserFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.parser")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QAction *item = ParserMenu->addAction(name);
        // The menu shows the bare file name, while the action carries the full path that
        // ParserMenuClick passes to SelectParser.
        item->setData(parserFolder() + name);
    }
    if (!files.isEmpty())
        ParserMenu->addSeparator();
    // This action carries no path. Its pointer is kept so that ParserMenuClick can tell it from
    // the rule files.
    ParserMenuOpenFile = ParserMenu->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), S_OpenFile);
    btnParserSelect->setMenu(ParserMenu);
    // An empty name puts the labels and ParserLoaded into the "no parser" state from the start.
    SelectParser(QString());

    connect(ParserMenu, &QMenu::triggered, this, [this](QAction *Item) { ParserMenuClick(Item); });
    // clicked and textEdited report only what the user does, not setChecked or setText from code.
    // So SetSourceMode does not call itself through these connections, and filling in an address
    // by program leaves the mode alone.
    connect(rbfile, &QRadioButton::clicked, this, [this] { SetSourceMode(false); });
    connect(rbURL, &QRadioButton::clicked, this, [this] { SetSourceMode(true); });
    connect(edURL, &QLineEdit::textEdited, this, [this] { edURLChange(); });
    connect(edURLButton, &QAction::triggered, this, [this] { edURLButtonClick(); });
    connect(btnFetchfile, &QPushButton::clicked, this, [this] { GetFile(); });
    connect(btnParse, &QPushButton::clicked, this, [this] { btnParseClick(); });
    connect(btnAbort, &QToolButton::clicked, this, [this] { btnAbortClick(); });
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(HttpUrlGrabber, &THttpUrlGrabber::Progress, this, [this](qint64 Received, qint64) { downloadProgress(Received); });
    connect(HttpUrlGrabber, &THttpUrlGrabber::DoneFile, this, &TfrmParserConfig::downloadDone);
    connect(HttpUrlGrabber, &THttpUrlGrabber::Error, this, &TfrmParserConfig::downloadError);
}

TfrmParserConfig::~TfrmParserConfig()
{
    // The grabber is a child object and would otherwise be destroyed only by the base class, after
    // the members of this class are gone. Stopping it here ends a transfer while everything its
    // signals touch still exists.
    HttpUrlGrabber->Stop();
}

void TfrmParserConfig::SelectParser(const QString &FileName)
{
    // The checks run left to right, so the extractor is asked to load only an existing regular
    // file. If any of them fails, no parser counts as loaded, even when an earlier choice had been
    // fine.
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile() && Extractor.LoadFromFile(FileName)) {
        ParserLoaded = true;
        lblShortname->setText(Extractor.Name);
        lblLongName->setText(Extractor.LongName);
        // The label shows the path relative to the program folder, shortened to fit; the tooltip
        // keeps the full name.
        const QString relative = MakeRelativePath(WidePathAddSeparator(ProgramFolder), QFileInfo(FileName).absoluteFilePath());
        const QFontMetrics metrics(lblpath->font());
        lblpath->setText(WideCompactPath(&metrics, relative, lblpath->width(), false));
        lblpath->setToolTip(FileName);
        return;
    }
    if (!FileName.isEmpty())
        for (const QString &complaint : Extractor.Complaints())
            LogWrite(complaint);
    ParserLoaded = false;
    lblShortname->setText(S_MSG_NoParserLoaded);
    lblLongName->clear();
    lblpath->clear();
    lblpath->setToolTip(QString());
}

void TfrmParserConfig::ParserMenuClick(QAction *Item)
{
    if (!Item)
        return;
    if (Item == ParserMenuOpenFile) {
        if (OpenParserDialog->Execute())
            SelectParser(OpenParserDialog->FileName());
        return;
    }
    SelectParser(Item->data().toString());
}

bool TfrmParserConfig::URLMode() const
{
    // The radio button is the only record of the mode; there is no separate flag to keep in step.
    return rbURL->isChecked();
}

void TfrmParserConfig::SetSourceMode(bool Url)
{
    (Url ? rbURL : rbfile)->setChecked(true);
    // Browsing makes sense only for a local file, so the button inside the address field
    // disappears in URL mode.
    edURLButton->setVisible(!Url);
}

void TfrmParserConfig::edURLChange()
{
    // An address typed or pasted switches to URL mode (https as well as http).
    const QString text = edURL->text().trimmed().toUpper();
    if (text.startsWith(QLatin1String("HTTP://")) || text.startsWith(QLatin1String("HTTPS://")))
        SetSourceMode(true);
}

void TfrmParserConfig::edURLButtonClick()
{
    if (!OpenFileDialog->Execute())
        return;
    // The mode must be set before GetFile, which decides by it whether to download or to read from
    // disk.
    SetSourceMode(false);
    edURL->setText(OpenFileDialog->FileName());
    GetFile();
}

void TfrmParserConfig::setTransferRunning(bool Running)
{
    // Fetching and parsing are locked during a transfer, so no second download starts and PageText
    // is not parsed half-way. The abort button and the address field stay usable.
    btnFetchfile->setEnabled(!Running);
    btnParse->setEnabled(!Running);
}

// Ends in one of two ways. A local file is read at once and GetFileDone is emitted before
// returning; a started download returns first, and the signal follows from downloadDone,
// downloadError or btnAbortClick. The old page is dropped beforehand, so a failed fetch cannot
// leave the previous one to be parsed.
void TfrmParserConfig::GetFile()
{
    PageText.clear();
    PageLoaded = false;
    FLastError.clear();
    const QString text = edURL->text().trimmed();
    if (URLMode() && !text.isEmpty()) {
        const QUrl address = addressOf(text);
        const QString target = WidePathAddSeparator(ExtractedFolder) + QLatin1String(DownloadedPageName);
        QString error;
        lblReceived->setText(S_MSG_InitializingHTTP + QLatin1String("..."));
        // True means only that the transfer has begun. On false the reason is in error, and the
        // failure is reported right here.
        if (HttpUrlGrabber->Start(address, target, error)) {
            LogWrite(QStringLiteral("HTML parser: fetching %1").arg(address.toDisplayString()));
            setTransferRunning(true);
            return;
        }
        lblReceived->setText(S_MSG_Error + QLatin1String(": ") + error);
        LogWrite(QStringLiteral("HTML parser: %1 not fetched: %2").arg(text, error));
        ShowMessageBox(Format(S_MSG_ErrorGettingData, {text}) + QLatin1Char('\n') + error, MK_Error, MB_OK);
        emit GetFileDone(false);
        return;
    }
    // URL mode with an empty address also arrives here. Nothing is loaded then, so the label shows
    // the plain error text and GetFileDone reports false.
    if (!URLMode())
        LoadHtmlFile(text);
    if (!PageLoaded)
        lblReceived->setText(FLastError.isEmpty() ? S_MSG_Error : S_MSG_Error + QLatin1String(": ") + FLastError);
    emit GetFileDone(PageLoaded);
}

bool TfrmParserConfig::LoadHtmlFile(const QString &FileName, const QString &ServerCharset)
{
    PageLoaded = false;
    QStringList complaints;
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile()) {
        // ServerCharset is the charset the downloader reports; for a local file GetFile leaves it
        // to the default argument.
        if (ReadHtmlPage(FileName, PageText, complaints, ServerCharset)) {
            PageLoaded = true;
            lblReceived->setText(Format(S_MSG_PercentLoadingFile, {int(PageText.size())}));
        } else {
            // Text left by a failed read is discarded, so PageText has content only together with
            // PageLoaded.
            PageText.clear();
        }
    } else if (!FileName.isEmpty()) {
        complaints << QStringLiteral("The page \"%1\" does not exist").arg(FileName);
    }
    for (const QString &complaint : std::as_const(complaints))
        LogWrite(QStringLiteral("HTML parser: ") + complaint);
    // Every complaint goes to the log, but only the first reaches the label, and only on failure.
    // A page that loads with complaints still counts as loaded.
    if (!PageLoaded && !complaints.isEmpty())
        FLastError = complaints.constFirst();
    btnParse->setEnabled(true);
    return PageLoaded;
}

void TfrmParserConfig::downloadProgress(qint64 Received)
{
    lblReceived->setText(Format(S_MSG_PercentReceivingFile, {Received}));
}

void TfrmParserConfig::btnAbortClick()
{
    // With no transfer running the click does nothing, so a page already loaded stays available.
    if (!HttpUrlGrabber->Busy())
        return;
    lblReceived->setText(S_MSG_AbortingHTTP + QLatin1String("..."));
    AbortRequested = true;
    // The transfer stops at once; what it had written is thrown away.
    HttpUrlGrabber->Stop();
    LogWrite(QStringLiteral("HTML parser: transfer aborted"));
    AbortRequested = false;
    lblReceived->clear();
    PageLoaded = false;
    setTransferRunning(false);
    emit GetFileDone(false);
}

void TfrmParserConfig::downloadDone(const QString &FileName)
{
    // LoadHtmlFile sets this only when it fails with a complaint, so an older reason must be
    // cleared first or it could show up for the new page.
    FLastError.clear();
    LoadHtmlFile(FileName, HttpUrlGrabber->Charset());
    if (!PageLoaded)
        lblReceived->setText(FLastError.isEmpty() ? S_MSG_Error : S_MSG_Error + QLatin1String(": ") + FLastError);
    setTransferRunning(false);
    emit GetFileDone(PageLoaded);
}

void TfrmParserConfig::downloadError(const QString &Reason)
{
    // The buttons and flags are settled before the message box appears; GetFileDone follows once
    // it has been closed.
    setTransferRunning(false);
    PageLoaded = false;
    lblReceived->setText(S_MSG_Error + QLatin1String(": ") + Reason);
    // The address comes from the grabber because the field can be edited while a transfer runs and
    // may no longer hold what was requested.
    const QString address = HttpUrlGrabber->Url().toDisplayString();
    LogWrite(QStringLiteral("HTML parser: %1 failed: %2").arg(address, Reason));
    ShowMessageBox(Format(S_MSG_ErrorGettingData, {address}) + QLatin1Char('\n') + Reason, MK_Error, MB_OK);
    emit GetFileDone(false);
}

void TfrmParserConfig::btnParseClick()
{
    // The parser is checked before the page, so with both missing the user is told about the
    // parser first.
    if (!ParserLoaded) {
        ShowMessageBox(S_MSG_NoParserLoaded, MK_Error, MB_OK);
        return;
    }
    if (!PageLoaded) {
        ShowMessageBox(S_MSG_NoFileLoaded, MK_Information, MB_OK);
        return;
    }
    const int r = Extractor.Extract(PageText);
    for (const QString &complaint : Extractor.Complaints())
        LogWrite(QStringLiteral("HTML parser: ") + complaint);
    // A negative result means success. Zero or above is a failure, and the number is put into the
    // error message at the end.
    if (r < 0) {
        btnAccept->setEnabled(true);
        // A page from the web leaves its own address in the data, in the first of the two link
        // fields the rules left empty. If the rules filled mdIMDBURL, the address goes to
        // mdNationalDBURL; if both are filled, it is not stored.
        if (URLMode()) {
            const QString address = SanitizeDataText(edURL->text().trimmed());
            TMovieData &data = Extractor.MovieData;
            if (data.Field(mdIMDBURL).isEmpty())
                data.SetField(mdIMDBURL, address);
            else if (data.Field(mdNationalDBURL).isEmpty())
                data.SetField(mdNationalDBURL, address);
        }
        QString preview = Extractor.MovieData.LabelledText();
        preview.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        memoPreview->setPlainText(preview);
        return;
    }
    memoPreview->clear();
    btnAccept->setEnabled(false);
    ShowMessageBoxFmt(S_MSG_ParserError, {r}, MK_Error, MB_OK);
}

// Accept, reject, Escape and the window's close button all end up here, so this one place stops a
// transfer still running when the dialog closes.
void TfrmParserConfig::done(int Result)
{
    if (HttpUrlGrabber->Busy()) {
        HttpUrlGrabber->Stop();
        setTransferRunning(false);
    }
    QDialog::done(Result);
}

namespace {

// Whether Item (compared by its address only: it may have been freed) is Top or lies below it.
bool stillBelow(const TPlayListItem *Top, const TPlayListItem *Item)
{
    // Walks the tree with its own stack instead of recursion. Only nodes reached from Top are
    // dereferenced, which is why a stale Item does no harm; the order of visiting does not matter.
    // An entry that was moved within the tree is still found.
    std::vector<const TPlayListItem *> pending{Top};
    while (!pending.empty()) {
        const TPlayListItem *node = pending.back();
        pending.pop_back();
        if (node == Item)
            return true;
        for (int i = 0; i < node->Count(); ++i)
            pending.push_back(node->GetItem(i));
    }
    return false;
}

} // namespace

void ConfigureParser(TPlayListItem *Item, const QString &ParserFile)
{
    if (!Item)
        return;
    // The tree the entry belongs to (the program's playlist, which lives for the whole run): the
    // player runs on while the dialog is open and may take the entry out of it meanwhile.
    const TPlayListItem *top = Item;
    // The root has to be found before the dialog runs, since afterwards Item may not be touched
    // until the search has confirmed it.
    while (top->Parent())
        top = top->Parent();
    TfrmParserConfig form(frmMain ? static_cast<QWidget *>(frmMain) : QApplication::activeWindow());
    const TMovieData &data = Item->MovieData();
    // The national link is preferred, and mdIMDBURL serves only when that one is empty.
    QString address = data.Field(mdNationalDBURL);
    if (address.isEmpty())
        address = data.Field(mdIMDBURL);
    // The mode is set explicitly because setText below does not trigger edURLChange. An entry with
    // no stored address starts in file mode.
    form.SetSourceMode(!address.isEmpty());
    form.edURL->setText(address);
    // A relative ParserFile such as "parsers/a.parser" is resolved against the program folder. An
    // empty one is passed on as it is and means that no parser is loaded.
    form.SelectParser(ParserFile.isEmpty() ? QString() : MakeAbsolutePath(ParserFile, WidePathAddSeparator(ProgramFolder)));
    if (form.exec() != QDialog::Accepted)
        return;
    // An entry without a parent is its own root, so the search could tell nothing about it and is
    // skipped. For the others, the search must come before the first use of Item.
    if (top != Item && !stillBelow(top, Item)) {
        LogWrite(QStringLiteral("HTML parser: the entry left the playlist meanwhile; its movie data is not set."));
        return;
    }
    Item->MovieData().Assign(form.Result());
}
