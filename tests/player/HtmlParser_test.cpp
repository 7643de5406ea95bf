// The movie-data parser window against a real web server on 127.0.0.1 (a small Python server started
// by the test; tests/data/moviepages/page_server.py): a film page fetched by address, parsed by a rule
// file and accepted into a playlist entry; the same page read again from the saved copy with no server;
// addresses other than http and https refused; servers that stall, send too much, close early or
// redirect where they should not fail with a message, and the saved page of the last good fetch stays
// as it was, with nothing half-written beside it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "FilmDataUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "HtmlParserFormUnit.h"
#include "HttpUrlGrabber.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"

namespace {

const QString pageDir = QStringLiteral(CW_TEST_DATA_DIR "/moviepages/");

QByteArray fileBytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The page server, listening on a port the system chose; ready once it has said so. Its start is waited
// for until the suite's hang deadline: a loaded machine can take many seconds to start Python (more where
// the python3 found first is a version manager's script, which runs a few dozen processes before it). It
// runs on Python's own library alone, whatever Python settings the one who runs the tests has.
class PageServer
{
public:
    PageServer()
    {
        process.start(QStringLiteral("python3"), {QStringLiteral("-I"), QStringLiteral("-S"), pageDir + QStringLiteral("page_server.py"), pageDir});
        // Until its first line, or its end (or a start that failed).
        QByteArray said;
        const QDeadlineTimer hang(HangDeadlineMs);
        while (!said.contains('\n') && process.waitForReadyRead(int(hang.remainingTime())))
            said += process.readAllStandardOutput();
        if (said.startsWith("READY "))
            port = said.mid(6).trimmed().toUShort();
        if (port == 0)
            std::fprintf(stderr, "The page server did not start: %s%s%s\n", qPrintable(process.errorString()), said.constData(),
                         process.readAllStandardError().constData());
    }
    ~PageServer()
    {
        process.kill();
        process.waitForFinished(HangDeadlineMs);
    }
    QString address(const QString &Path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(Path); }

    quint16 port = 0;

private:
    QProcess process;
};

// A port on 127.0.0.1 that refuses every connection for as long as it lives: bound, never listening. A
// port that was merely closed again could meanwhile be taken by another program's server (a test running
// beside this one), which would then answer.
class RefusingPort
{
public:
    RefusingPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    quint16 port = 0;

private:
    int m_socket = -1;
};

class HtmlParserTest : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedProgramFolder = ProgramFolder;
        savedExtractedFolder = ExtractedFolder;
        // A program folder of the test's own: its rule files, and the downloaded page in "extracted".
        ProgramFolder = dir.path() + QLatin1Char('/');
        ExtractedFolder = ProgramFolder + QStringLiteral("extracted");
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("parsers"))));
        ASSERT_TRUE(QFile::copy(pageDir + QStringLiteral("film.parser"), path(QStringLiteral("parsers/film.parser"))));
    }
    void TearDown() override
    {
        ProgramFolder = savedProgramFolder;
        ExtractedFolder = savedExtractedFolder;
    }

    QString savedPage() const { return ExtractedFolder + QLatin1Char('/') + QLatin1String(DownloadedPageName); }
    QStringList extractedFiles() const
    {
        return QDir(ExtractedFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Runs Get file and waits for its end; true when the page was loaded.
    static bool getFile(TfrmParserConfig &Form)
    {
        QSignalSpy done(&Form, &TfrmParserConfig::GetFileDone);
        Form.btnFetchfile->click();
        if (done.isEmpty() && !done.wait(HangDeadlineMs))
            return false;
        return done.constFirst().constFirst().toBool();
    }

    static QStringList fields(const TMovieData &Data)
    {
        QStringList out;
        for (int i = 0; i < TMovieData::FieldCount; ++i)
            out << Data.Field(i);
        return out;
    }

    const QStringList filmFields{
        QStringLiteral("https://www.imdb.com/title/tt0123456/"),
        QStringLiteral("https://www.filmdb.example/film/4711-stastna-cesta/"),
        QStringLiteral("Šťastná cesta"),
        QStringLiteral("Happy Journey"),
        QStringLiteral("Komedie / Drama / Road movie"),
        QStringLiteral("Česko / Slovensko"),
        QStringLiteral("2019"),
        QStringLiteral("Jan Novák"),
        QStringLiteral("Eva Malá, Petr Velký, Tom O'Brien, Jiří Král"),
        QStringLiteral("Dva bratři, jedno staré auto & tisíc kilometrů k moři. Cesta, která měla trvat víkend, se "
                       "protáhne na celé léto – a \"malá\" rodinná tajemství vyplují na\u00A0povrch."),
        QStringLiteral("78"),
    };

    QString savedProgramFolder, savedExtractedFolder;
};

TEST_F(HtmlParserTest, APageFetchedByAddressIsParsedAndAcceptedIntoTheEntryAndWorksAgainOffline)
{
    auto server = std::make_unique<PageServer>();
    ASSERT_NE(server->port, 0);
    const QString address = server->address(QStringLiteral("/film.html"));
    TPlayListItem item;
    item.MovieData().SetField(mdIMDBURL, address);
    item.MovieData().SetField(mdRating, QStringLiteral("12"));

    bool urlMode = false;
    QString shownAddress, parserName, parserPath, loaded, preview, status;
    ModalDialogAnswerer answers({[&](QDialog *d) {
        auto &form = *qobject_cast<TfrmParserConfig *>(d);
        urlMode = form.rbURL->isChecked();
        shownAddress = form.edURL->text();
        parserName = form.lblShortname->text();
        parserPath = form.lblpath->text();
        if (!getFile(form)) {
            form.reject();
            return;
        }
        loaded = form.lblReceived->text();
        form.btnParse->click();
        preview = form.memoPreview->toPlainText();
        form.btnAccept->click();
    }});
    ConfigureParser(&item, QStringLiteral("parsers/film.parser"));

    EXPECT_TRUE(urlMode);
    EXPECT_EQ(shownAddress, address);
    EXPECT_EQ(parserName, QStringLiteral("FilmDB"));
    EXPECT_EQ(parserPath, QStringLiteral("parsers/film.parser"));
    QString page;
    QStringList complaints;
    ASSERT_TRUE(ReadHtmlPage(pageDir + QStringLiteral("film.html"), page, complaints));
    EXPECT_EQ(loaded, QStringLiteral("%1 characters loaded.").arg(page.size()));
    EXPECT_TRUE(preview.contains(QStringLiteral("Name: Šťastná cesta\nOriginal name: Happy Journey\n"))) << preview.toStdString();
    // The rules fill both address fields themselves, so the page's address goes into neither.
    EXPECT_EQ(fields(item.MovieData()), filmFields);
    EXPECT_EQ(fileBytes(savedPage()), fileBytes(pageDir + QStringLiteral("film.html")));
    EXPECT_EQ(extractedFiles(), QStringList{QLatin1String(DownloadedPageName)});

    // Without the server, the saved page is read as a local file.
    server.reset();
    TfrmParserConfig form;
    form.SelectParser(path(QStringLiteral("parsers/film.parser")));
    form.SetSourceMode(false);
    form.edURL->setText(savedPage());
    EXPECT_TRUE(getFile(form));
    form.btnParse->click();
    EXPECT_TRUE(form.btnAccept->isEnabled());
    EXPECT_EQ(fields(form.Result()), filmFields);
}

TEST_F(HtmlParserTest, APageInTheCharacterSetTheServerNamesIsReadInIt)
{
    PageServer server;
    ASSERT_NE(server.port, 0);
    TfrmParserConfig form;
    form.SelectParser(path(QStringLiteral("parsers/film.parser")));
    form.SetSourceMode(true);
    form.edURL->setText(server.address(QStringLiteral("/cp1250")));
    ASSERT_TRUE(getFile(form));
    form.btnParse->click();
    EXPECT_EQ(fields(form.Result()), filmFields);
}

TEST_F(HtmlParserTest, TheAddressFillsTheFirstEmptyAddressFieldOnlyWhenFetchedByAddress)
{
    PageServer server;
    ASSERT_NE(server.port, 0);
    // Rules for the name only.
    const QString rules = write(QStringLiteral("parsers/name.parser"),
                                "[Movie_DB_Extractor]\nName=Names\nExpression_2=(?s)<h1 itemprop=\"name\">(.*?)</h1>\nIndex_2=1\n");
    const QString address = server.address(QStringLiteral("/film.html"));
    TfrmParserConfig form;
    form.SelectParser(rules);
    form.SetSourceMode(true);
    form.edURL->setText(address);
    ASSERT_TRUE(getFile(form));
    form.btnParse->click();
    EXPECT_EQ(form.Result().Field(mdIMDBURL), address);
    EXPECT_EQ(form.Result().Field(mdNationalDBURL), QString());
    EXPECT_EQ(form.Result().Field(mdName), QStringLiteral("Šťastná cesta"));

    // The same page as a local file: the field stays empty.
    form.SetSourceMode(false);
    form.edURL->setText(savedPage());
    ASSERT_TRUE(getFile(form));
    form.btnParse->click();
    EXPECT_EQ(form.Result().Field(mdIMDBURL), QString());
    EXPECT_EQ(form.Result().Field(mdName), QStringLiteral("Šťastná cesta"));
}

TEST_F(HtmlParserTest, CancelKeepsTheEntrysDataEvenAfterASuccessfulParse)
{
    TPlayListItem item;
    item.MovieData().SetField(mdName, QStringLiteral("Old name"));
    const TMovieData before = item.MovieData();
    bool parsed = false;
    ModalDialogAnswerer answers({[&](QDialog *d) {
        auto &form = *qobject_cast<TfrmParserConfig *>(d);
        form.edURL->setText(pageDir + QStringLiteral("film.html"));
        if (getFile(form)) {
            form.btnParse->click();
            parsed = form.btnAccept->isEnabled();
        }
        form.btnCancel->click();
    }});
    ConfigureParser(&item, QStringLiteral("parsers/film.parser"));
    EXPECT_TRUE(parsed);
    EXPECT_EQ(item.MovieData(), before);
}

// The dialog opened by the playlist window's "Extract from HTML" for the selected entry: accepted after
// the entry left the playlist meanwhile (the player runs on while the dialog is open), the data goes
// nowhere and nothing else is touched; accepted for an entry still there, the entry gets it.
TEST_F(HtmlParserTest, DataAcceptedForAnEntryThatLeftThePlaylistMeanwhileGoesNowhere)
{
    ASSERT_TRUE(QFile::copy(pageDir + QStringLiteral("film.parser"), path(DefaultParserFile)));
    TPlayListItem *root = frmMain->PlayListRoot;
    root->Clear();
    root->MovieData().Clear();
    TPlayListItem *leaving = root->GetItem(root->AddFile(path(QStringLiteral("a.avi"))));
    TPlayListItem *staying = root->GetItem(root->AddFile(path(QStringLiteral("b.avi"))));
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    frmPlayList->tcMovieData->setCurrentIndex(0);
    const auto parseAndAccept = [&](TPlayListItem *Remove) {
        return [&, Remove](QDialog *d) {
            auto &form = *qobject_cast<TfrmParserConfig *>(d);
            form.edURL->setText(pageDir + QStringLiteral("film.html"));
            if (getFile(form))
                form.btnParse->click();
            if (Remove)
                TPlayListItem::DeleteItem(Remove);
            form.btnAccept->click();
        };
    };
    {
        frmPlayList->SelectPlayListItem(leaving);
        ModalDialogAnswerer answers({parseAndAccept(leaving)});
        frmPlayList->btnParser->click();
        ASSERT_EQ(answers.seen.size(), 1);
    }
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->GetItem(0), staying);
    EXPECT_EQ(staying->GetName(), QStringLiteral("b.avi"));
    EXPECT_TRUE(root->MovieData().Field(mdName).isEmpty());
    frmPlayList->RefreshPlayList();
    {
        frmPlayList->SelectPlayListItem(staying);
        ModalDialogAnswerer answers({parseAndAccept(nullptr)});
        frmPlayList->btnParser->click();
        ASSERT_EQ(answers.seen.size(), 1);
    }
    EXPECT_EQ(fields(staying->MovieData()).mid(2), filmFields.mid(2));
    frmPlayList->hide();
    root->Clear();
}

TEST_F(HtmlParserTest, AddressesOtherThanHttpAndHttpsAreRefusedAndNothingIsRead)
{
    for (const QString &address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/film.html"),
                                   QStringLiteral("data:text/html,<h1 itemprop=\"name\">x</h1>"),
                                   QStringLiteral("qrc:/DEFAULTLANGUAGE"), QStringLiteral("/etc/passwd")}) {
        ScriptedMessageBox box;
        TfrmParserConfig form;
        form.SelectParser(path(QStringLiteral("parsers/film.parser")));
        form.SetSourceMode(true);
        form.edURL->setText(address);
        EXPECT_FALSE(getFile(form)) << address.toStdString();
        EXPECT_FALSE(form.PageLoaded);
        EXPECT_TRUE(form.PageText.isEmpty());
        ASSERT_EQ(box.calls.size(), 1) << address.toStdString();
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Error getting data from %1.\nOnly http and https addresses can be fetched.").arg(address));
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
        EXPECT_TRUE(form.btnFetchfile->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(savedPage())) << address.toStdString();
    }
}

TEST_F(HtmlParserTest, ServersThatMisbehaveFailWithAMessageAndLeaveTheSavedPageAsItWas)
{
    PageServer server;
    ASSERT_NE(server.port, 0);
    const RefusingPort closed;
    ASSERT_NE(closed.port, 0);
    struct Case {
        const char *What;
        QString Address;
        QString Reason;  // the message's second line begins with it
    };
    const std::vector<Case> cases = {
        {"stalls", server.address(QStringLiteral("/stall")), QStringLiteral("The server sent nothing for 1 seconds.")},
        {"announces 1 GB", server.address(QStringLiteral("/huge")), QStringLiteral("The page is larger than 64 MB.")},
        {"streams 1 GB", server.address(QStringLiteral("/huge-unsized")), QStringLiteral("The page is larger than 64 MB.")},
        {"closes early", server.address(QStringLiteral("/short")),
         QStringLiteral("The server ended the page after 100 of the 5000 bytes it announced.")},
        {"redirects to a file", server.address(QStringLiteral("/redirect?to=file:///etc/passwd")),
         QStringLiteral("The server redirected to an address that is not followed: file:///etc/passwd")},
        {"redirects without end", server.address(QStringLiteral("/loop")), QStringLiteral("The server redirected more than 5 times.")},
        {"redirects to itself", server.address(QStringLiteral("/self")), QString()},
        {"has no such page", server.address(QStringLiteral("/no-such-page.html")), QString()},
        {"is not there", QStringLiteral("http://127.0.0.1:%1/film.html").arg(closed.port), QString()},
    };
    ASSERT_TRUE(QDir().mkpath(ExtractedFolder));
    for (const Case &c : cases) {
        {
            QFile old(savedPage());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("<html>the last good page</html>");
        }
        ScriptedMessageBox box;
        TfrmParserConfig form;
        // Only the silent server meets a short wait: a busy machine must not make the others fail so.
        if (c.Address.endsWith(QLatin1String("/stall")))
            form.HttpUrlGrabber->StallTimeout = 1000;
        form.SetSourceMode(true);
        form.edURL->setText(c.Address);
        EXPECT_FALSE(getFile(form)) << c.What;
        EXPECT_FALSE(form.PageLoaded) << c.What;
        EXPECT_TRUE(form.btnFetchfile->isEnabled() && form.btnParse->isEnabled()) << c.What;
        ASSERT_EQ(box.calls.size(), 1) << c.What;
        const QStringList lines = box.calls[0].Text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << c.What << ": " << box.calls[0].Text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Error getting data from %1.").arg(c.Address)) << c.What;
        EXPECT_FALSE(lines[1].isEmpty()) << c.What;
        if (!c.Reason.isEmpty()) {
            EXPECT_EQ(lines[1], c.Reason) << c.What;
        }
        EXPECT_TRUE(form.lblReceived->text().startsWith(QStringLiteral("Error: "))) << c.What;
        EXPECT_EQ(fileBytes(savedPage()), QByteArray("<html>the last good page</html>")) << c.What;
        EXPECT_EQ(extractedFiles(), QStringList{QLatin1String(DownloadedPageName)}) << c.What;
    }
}

TEST_F(HtmlParserTest, ARedirectToAnotherPageOfTheServerIsFollowed)
{
    PageServer server;
    ASSERT_NE(server.port, 0);
    TfrmParserConfig form;
    form.SetSourceMode(true);
    form.edURL->setText(server.address(QStringLiteral("/redirect?to=/film.html")));
    EXPECT_TRUE(getFile(form));
    EXPECT_EQ(fileBytes(savedPage()), fileBytes(pageDir + QStringLiteral("film.html")));
}

TEST_F(HtmlParserTest, ALinkInThePlaceOfTheSavedPageIsReplacedNotWrittenThrough)
{
    PageServer server;
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(QDir().mkpath(ExtractedFolder));
    const QString elsewhere = write(QStringLiteral("elsewhere.txt"), "not a page");
    ASSERT_TRUE(QFile::link(elsewhere, savedPage()));
    TfrmParserConfig form;
    form.SetSourceMode(true);
    form.edURL->setText(server.address(QStringLiteral("/film.html")));
    EXPECT_TRUE(getFile(form));
    EXPECT_EQ(fileBytes(elsewhere), QByteArray("not a page"));
    EXPECT_FALSE(QFileInfo(savedPage()).isSymLink());
    EXPECT_EQ(fileBytes(savedPage()), fileBytes(pageDir + QStringLiteral("film.html")));
}

TEST_F(HtmlParserTest, AbortStopsTheTransferAndKeepsTheSavedPage)
{
    PageServer server;
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(QDir().mkpath(ExtractedFolder));
    {
        QFile old(savedPage());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<html>kept</html>");
    }
    ScriptedMessageBox box;
    TfrmParserConfig form;
    form.SetSourceMode(true);
    form.edURL->setText(server.address(QStringLiteral("/stall")));
    QSignalSpy done(&form, &TfrmParserConfig::GetFileDone);
    form.btnFetchfile->click();
    EXPECT_FALSE(form.btnFetchfile->isEnabled());
    EXPECT_FALSE(form.btnParse->isEnabled());
    // The server's first ten bytes arrive, then it says nothing more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.lblReceived->text() == QStringLiteral("10 of bytes received."); }, HangDeadlineMs))
        << form.lblReceived->text().toStdString();
    form.btnAbort->click();
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done.constFirst().constFirst().toBool());
    EXPECT_EQ(form.lblReceived->text(), QString());
    EXPECT_TRUE(form.btnFetchfile->isEnabled() && form.btnParse->isEnabled());
    EXPECT_FALSE(form.HttpUrlGrabber->Busy());
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_EQ(fileBytes(savedPage()), QByteArray("<html>kept</html>"));
    EXPECT_EQ(extractedFiles(), QStringList{QLatin1String(DownloadedPageName)});
}

TEST_F(HtmlParserTest, TheWindowSaysWhatIsMissingBeforeItParses)
{
    ScriptedMessageBox box;
    TfrmParserConfig form;
    EXPECT_EQ(form.lblShortname->text(), QStringLiteral("No parser loaded."));
    form.btnParse->click();
    form.SelectParser(path(QStringLiteral("parsers/no-such.parser")));
    EXPECT_FALSE(form.ParserLoaded);
    form.SelectParser(path(QStringLiteral("parsers/film.parser")));
    form.btnParse->click();
    // A rule that does not compile: its 0-based number is reported and nothing can be accepted.
    form.edURL->setText(pageDir + QStringLiteral("film.html"));
    ASSERT_TRUE(getFile(form));
    form.Extractor.Expression[mdGenre] = QStringLiteral("(unclosed");
    form.btnParse->click();
    EXPECT_FALSE(form.btnAccept->isEnabled());
    EXPECT_TRUE(form.memoPreview->toPlainText().isEmpty());
    // A local file that is not there.
    form.edURL->setText(path(QStringLiteral("gone.html")));
    EXPECT_FALSE(getFile(form));
    EXPECT_TRUE(form.lblReceived->text().startsWith(QStringLiteral("Error: "))) << form.lblReceived->text().toStdString();
    EXPECT_EQ(box.Texts(), (QStringList{QStringLiteral("No parser loaded."), QStringLiteral("No file loaded."),
                                        QStringLiteral("Error in parser definition (invalid expression 4)")}));
}

TEST_F(HtmlParserTest, TypingAnAddressSwitchesToUrlModeAndTheMenuListsTheRuleFiles)
{
    write(QStringLiteral("parsers/another.parser"), "[Movie_DB_Extractor]\nName=Another\n");
    TfrmParserConfig form;
    QStringList menu;
    for (QAction *a : form.ParserMenu->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("another.parser"), QStringLiteral("film.parser"), QStringLiteral("-"),
                                 QStringLiteral("Open file...")}));
    form.ParserMenuClick(form.ParserMenu->actions().at(1));
    EXPECT_EQ(form.lblShortname->text(), QStringLiteral("FilmDB"));
    EXPECT_EQ(form.lblLongName->text(), QStringLiteral("FilmDB film pages (test rules)"));

    EXPECT_TRUE(form.rbfile->isChecked());
    for (const char *typed : {"hTTp://www.filmdb.example/", "HTTPS://www.filmdb.example/"}) {
        form.SetSourceMode(false);
        form.edURL->clear();
        QTest::keyClicks(form.edURL, QString::fromLatin1(typed));
        EXPECT_TRUE(form.rbURL->isChecked()) << typed;
        EXPECT_FALSE(form.edURLButton->isVisible()) << typed;
    }
    form.SetSourceMode(false);
    form.edURL->clear();
    QTest::keyClicks(form.edURL, QStringLiteral("/home/film.html"));
    EXPECT_TRUE(form.rbfile->isChecked());

    // Without rule files the menu holds only "Open file...".
    QDir(path(QStringLiteral("parsers"))).removeRecursively();
    TfrmParserConfig bare;
    ASSERT_EQ(bare.ParserMenu->actions().size(), 1);
    EXPECT_EQ(bare.ParserMenu->actions().constFirst()->text(), QStringLiteral("Open file..."));
}

TEST_F(HtmlParserTest, ARuleFileAndASavedPageChosenInTheirDialogsAreTakenAtOnce)
{
    // A rule file from elsewhere through "Open file...", then a saved page through the edit's button:
    // the page is read as soon as it is chosen.
    const QString rules = write(QStringLiteral("elsewhere.parser"), fileBytes(pageDir + QStringLiteral("film.parser")));
    ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, rules),
                                 ModalDialogAnswerer::fileDialog(0, pageDir + QStringLiteral("film.html"))});
    TfrmParserConfig form;
    form.SetSourceMode(true);
    form.ParserMenuClick(form.ParserMenuOpenFile);
    EXPECT_TRUE(form.ParserLoaded);
    EXPECT_EQ(form.lblShortname->text(), QStringLiteral("FilmDB"));
    EXPECT_EQ(form.lblpath->text(), QStringLiteral("./elsewhere.parser"));
    QSignalSpy done(&form, &TfrmParserConfig::GetFileDone);
    form.SetSourceMode(false);
    form.edURLButton->trigger();
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done.constFirst().constFirst().toBool());
    EXPECT_TRUE(form.rbfile->isChecked());
    EXPECT_EQ(form.edURL->text(), pageDir + QStringLiteral("film.html"));
    form.btnParse->click();
    EXPECT_EQ(fields(form.Result()), filmFields);
    ASSERT_EQ(answers.seen.size(), 2);
    EXPECT_EQ(answers.seen[0].Filters, QStringList{QStringLiteral("Parser files (*.parser)")});
    EXPECT_EQ(answers.seen[1].Filters, (QStringList{QStringLiteral("HTML files (*.htm *.html)"), QStringLiteral("All files (*.*)")}));
}

TEST_F(HtmlParserTest, ThePlaylistButtonOpensTheWindowForThePlaylistOrTheFocusedEntry)
{
    // On the "PlayList" tab the window works on the playlist itself: it opens with its address.
    TMovieData saved = frmMain->PlayListRoot->MovieData();
    frmMain->PlayListRoot->MovieData().SetField(mdNationalDBURL, QStringLiteral("http://127.0.0.1:1/film.html"));
    frmPlayList->tcMovieData->setCurrentIndex(1);
    QString shown;
    ModalDialogAnswerer answers({[&](QDialog *d) {
        shown = qobject_cast<TfrmParserConfig *>(d)->edURL->text();
        d->reject();
    }});
    frmPlayList->btnParser->click();
    EXPECT_EQ(shown, QStringLiteral("http://127.0.0.1:1/film.html"));
    frmMain->PlayListRoot->MovieData().Assign(saved);
}

} // namespace
