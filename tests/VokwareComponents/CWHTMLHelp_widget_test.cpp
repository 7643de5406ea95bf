// The help binding over the program's own HTML help: every window's page and context number, the four
// kinds of request, pages outside the help's folder, a missing help file (silent) and a desktop that
// cannot show the help (one warning).
#include "CWHTMLHelp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "ScriptedMessageBox.h"

namespace {

// Swaps the help viewer's opener for one that records addresses, so that the tests can compare
// what a help request would have shown. Requests sets two pieces of program-wide state, the opener
// and ApplicationHelpFile, and must therefore exist before the first request of a test. The tests
// then ask for help by context, keyword, topic or table of contents and read the last address, the
// number of addresses or the scripted message boxes. The focused control's context is looked up on
// plain widgets, without the opener.
const QString helpFolder = QStringLiteral(CW_PROGRAM_DIR "/docs");
const QString contents = helpFolder + QStringLiteral("/CW_Help.html");

// Replaces the opener and the application's help file for one test.
struct Requests {
    QList<QUrl> opened;
    // What the opener reports back to the viewer; false plays a desktop that could not show the
    // page.
    bool answer = true;
    // Member initialisers run before the constructor's body, so this holds the earlier value and
    // not the one assigned there.
    QString oldHelpFile = ApplicationHelpFile;
    Requests()
    {
        ApplicationHelpFile = contents;
        // The lambda holds a pointer to this object, so the destructor must take it out before the
        // object is gone.
        TCWHelpViewer::Instance()->Opener = [this](const QUrl &Url) {
            opened << Url;
            return answer;
        };
    }
    ~Requests()
    {
        TCWHelpViewer::Instance()->Opener = nullptr;
        ApplicationHelpFile = oldHelpFile;
    }
    // The last page opened, relative to the help's folder, with its anchor.
    std::string last() const
    {
        if (opened.isEmpty())
            return "(nothing)";
        const QUrl &u = opened.last();
        QString s = QDir(helpFolder).relativeFilePath(u.toLocalFile());
        // toLocalFile() leaves the fragment out, so it is added back: the page ocr.html with
        // fragment context-4364 gives "ocr.html#context-4364".
        if (u.hasFragment())
            s += QLatin1Char('#') + u.fragment();
        return s.toStdString();
    }
};

TEST(HtmlHelp, EveryWindowHasItsPage)
{
    ASSERT_TRUE(QFile::exists(contents)) << "the help is copied beside the program";
    QFile f(contents);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString toc = QString::fromUtf8(f.readAll());
    // Takes only links that end in .html right before the quote; one with an anchor, such as
    // editor.html#context-4082, does not match.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+\\.html)\""));
    QStringList linked;
    for (auto it = link.globalMatch(toc); it.hasNext();)
        linked << it.next().captured(1);
    // Without a lower bound, a pattern that matched nothing would leave the loop below with no
    // page to check, and the test would pass.
    EXPECT_GE(linked.size(), 19);
    for (const QString &page : linked)
        EXPECT_TRUE(QFile::exists(helpFolder + QLatin1Char('/') + page)) << page.toStdString();

    // The help context numbers the windows pass, to their pages.
    const struct {
        int context;
        const char *page;
    } contexts[] = {
        {1000, "files.html"},  {3000, "main.html#context-3000"}, {4001, "editor.html"},
        {4082, "editor.html#context-4082"}, {4100, "styles.html"}, {4200, "properties.html"},
        {4250, "editor.html"}, {4362, "ocr.html#context-4362"}, {4363, "ocr.html#context-4363"},
        {4364, "ocr.html#context-4364"}, {4393, "editor.html#context-4393"}, {5100, "playlist.html"},
        {5200, "parser.html"}, {5310, "player.html"}, {5394, "player.html"}, {6001, "translator.html"},
        {6003, "translator.html"}, {7130, "settings.html"},
        {8400, "split.html"},  {8500, "about.html"}, {8600, "search.html"}, {8700, "texteditor.html"},
        {8900, "keyboard.html"}, {8910, "columns.html"}, {12345, "CW_Help.html"}, {0, "CW_Help.html"},
    };
    Requests r;
    for (const auto &c : contexts) {
        HelpContext(c.context);
        EXPECT_EQ(r.last(), c.page) << c.context;
    }
}

TEST(HtmlHelp, TheFourKindsOfRequest)
{
    Requests r;
    TCWHelpViewer *viewer = TCWHelpViewer::Instance();
    EXPECT_EQ(viewer->GetViewerName(), QStringLiteral("HtmlHelp"));
    EXPECT_EQ(viewer->GetHelpStrings(QStringLiteral("Timing")), QStringList{QStringLiteral("HtmlHelp: Timing")});
    EXPECT_EQ(viewer->UnderstandsKeyword(QStringLiteral("anything")), 1);

    // An unknown keyword, a missing topic, a path that climbs out with ".." and an absolute path
    // all end at the contents page.
    const struct {
        std::function<void()> request;
        const char *page;
    } cases[] = {
        {[] { HelpShowTableOfContents(); }, "CW_Help.html"},
        {[] { HelpKeyword(QStringLiteral("contents")); }, "CW_Help.html#contents"},
        {[] { HelpKeyword(QStringLiteral("no such word")); }, "CW_Help.html"},
        {[] { HelpTopic(QStringLiteral("editor.html")); }, "editor.html"},
        {[] { HelpTopic(QStringLiteral("editor.html#context-4082")); }, "editor.html#context-4082"},
        {[] { HelpTopic(QStringLiteral("missing.html")); }, "CW_Help.html"},
        {[] { HelpTopic(QStringLiteral("../CMakeCache.txt")); }, "CW_Help.html"},
        {[] { HelpTopic(QStringLiteral("/etc/passwd")); }, "CW_Help.html"},
        {[] { HelpContext(4364); }, "ocr.html#context-4364"},
    };
    for (const auto &c : cases) {
        c.request();
        EXPECT_EQ(r.last(), c.page);
    }
    // One address per case: this also catches a request that opened nothing while last() still
    // returned the page before it.
    EXPECT_EQ(r.opened.size(), 9);
    EXPECT_TRUE(r.opened.first().isLocalFile());

    // A context request may name another help file.
    QTemporaryDir dir;
    QFile other(dir.filePath(QStringLiteral("other.html")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<html><head><meta name=\"help-context\" content=\"77\"></head><body id=\"context-77\"></body></html>");
    // Closing writes out the buffered text, so the page is complete on disk before the viewer is
    // asked for it.
    other.close();
    viewer->DisplayHelpByContext(77, other.fileName());
    EXPECT_EQ(r.opened.last(), QUrl::fromLocalFile(other.fileName()).adjusted(QUrl::None).toString() + QStringLiteral("#context-77"));
}

TEST(HtmlHelp, AMissingHelpFileIsSilent)
{
    Requests r;
    ScriptedMessageBox box;
    // An absolute path, a relative one and an empty name: four requests with each must open
    // nothing and show no box.
    for (const QString &missing : {QStringLiteral("/nowhere/help.html"), QStringLiteral("docs/none.html"), QString()}) {
        ApplicationHelpFile = missing;
        HelpShowTableOfContents();
        HelpKeyword(QStringLiteral("x"));
        HelpTopic(QStringLiteral("editor.html"));
        HelpContext(3000);
    }
    EXPECT_TRUE(r.opened.isEmpty());
    EXPECT_TRUE(box.calls.isEmpty());
    // A relative name is taken from the program's folder (the tests lie one folder below it).
    EXPECT_EQ(TCWHelpViewer::FindHelpFile(QStringLiteral("../docs/CW_Help.html")), QDir::cleanPath(contents));
    // Backslashes count as folder separators too, so both spellings give the same cleaned path.
    EXPECT_EQ(TCWHelpViewer::FindHelpFile(QStringLiteral("..\\docs\\CW_Help.html")), QDir::cleanPath(contents));
}

TEST(HtmlHelp, ADesktopThatCannotShowTheHelpIsToldOnce)
{
    Requests r;
    r.answer = false;
    ScriptedMessageBox box({IDOK});
    HelpContext(3000);
    HelpContext(7130);
    // Both requests still reach the opener; only the second warning is held back.
    EXPECT_EQ(r.opened.size(), 2);
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.first().Kind, MK_Warning);
    EXPECT_EQ(box.calls.first().Text, S_MSG_HelpViewerMissing); // a named text: a language file words it
}

// The nearest widget with a context other than 0 decides, going up the parents: edit takes 3000
// from the window, then 4001 once the tab has it. A 0 on edit itself counts as unset, and no
// widget at all gives 0.
TEST(HtmlHelp, TheHelpContextOfTheFocusedControl)
{
    QWidget window;
    window.setProperty("HelpContext", 3000);
    auto *tab = new QWidget(&window);
    auto *edit = new QWidget(tab);
    EXPECT_EQ(HelpContextOf(edit), 3000);
    tab->setProperty("HelpContext", 4001);
    EXPECT_EQ(HelpContextOf(edit), 4001);
    edit->setProperty("HelpContext", 0);
    EXPECT_EQ(HelpContextOf(edit), 4001);
    EXPECT_EQ(HelpContextOf(nullptr), 0);
}

} // namespace
