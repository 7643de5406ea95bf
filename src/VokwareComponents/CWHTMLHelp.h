#pragma once
// The program's help: an HTML help of its own (docs/CW_Help.html, one page per window) opened with the
// desktop's viewer. Help requests (table of contents, keyword, topic, context number) come from the
// windows (F1 carries the help context of the focused control); this unit carries them to the viewer.
//
// The help file is found from the requested name, else the application's help file; a file that does not
// exist makes the request do nothing (no message; the log says why). A context number opens the page whose
// <meta name="help-context" content="..."> lists it (numbers and ranges such as "4001-4393"; a page that
// names the number itself wins over one whose range holds it), at the anchor id="context-<number>" when
// the page has one; a topic names a page of the help's folder ("editor.html", "editor.html#timing");
// every request is logged. Requests the help cannot place open the contents.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

// The application's help file: relative names are taken from the program's folder.
extern QString ApplicationHelpFile; // "docs/CW_Help.html"

class TCWHelpViewer : public QObject {
    Q_OBJECT

public:
    // Opens a page; false when nothing could show it. The desktop's viewer by default; tests replace it.
    using TOpener = std::function<bool(const QUrl &Url)>;

    explicit TCWHelpViewer(QObject *Owner = nullptr);

    // The one viewer of the program.
    static TCWHelpViewer *Instance();

    QString GetViewerName() const { return QStringLiteral("HtmlHelp"); }
    int UnderstandsKeyword(const QString &) const { return 1; }
    // One line: the viewer's name, ": " and the keyword.
    QStringList GetHelpStrings(const QString &HelpString) const;
    bool CanShowTableOfContents() const { return true; }
    void ShowTableOfContents();
    // The contents, at the keyword's anchor when the contents page has one.
    void ShowHelp(const QString &HelpString);
    void NotifyID(int ViewerID) { FViewerID = ViewerID; }
    int ViewerID() const { return FViewerID; }
    void SoftShutDown() {}
    void ShutDown() {}
    bool UnderstandsTopic(const QString &) const { return true; }
    void DisplayTopic(const QString &Topic);
    bool UnderstandsContext(int, const QString &) const { return true; }
    void DisplayHelpByContext(int ContextID, const QString &HelpFileName);

    // The help file for a requested name (empty: the application's), as an absolute path; empty when no
    // such file exists.
    static QString FindHelpFile(const QString &RequestedName);
    // Where a context number leads within the help whose contents page is HelpFile.
    static QUrl ContextUrl(const QString &HelpFile, int ContextID);

    TOpener Opener;

private:
    void open(const QUrl &Url, const QString &Request);

    int FViewerID = 0;
    bool FWarned = false;
};

// The help requests of the windows.
void HelpShowTableOfContents();
void HelpKeyword(const QString &Keyword);
void HelpTopic(const QString &Topic);
void HelpContext(int ContextID);
// The help context of a widget: its "HelpContext" property, or that of the nearest parent that has one
// above 0; 0 when none has.
int HelpContextOf(const QWidget *Widget);
// The help of a control: its help context (HelpContextOf); the contents when it has none.
void ShowHelpFor(const QWidget *Widget);
// F1 in any window of the program shows the help of the focused control (ShowHelpFor). Keys bound to
// actions and shortcuts are served first: F1 comes here only when nothing else took it. Installed once,
// at the start; a second call does nothing.
void InstallHelpKey();
