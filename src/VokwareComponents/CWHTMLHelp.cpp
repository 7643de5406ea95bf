/*
 * Turns help requests into page addresses and hands them to a viewer. F1 reaches an
 * application-wide event filter, which looks up the focused widget's context number and calls the
 * same free functions that other callers use; these all go through one shared TCWHelpViewer. The
 * viewer first resolves the help file, giving up with a log line when there is none, then picks
 * page and anchor by scanning the HTML text, and ends in open(). The application object must exist
 * before the key filter is installed or a relative help file name is resolved.
 */
#include "CWHTMLHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include "LogFile.h"
#include "ProgramTexts.h"

QString ApplicationHelpFile = QStringLiteral("docs/CW_Help.html");

namespace {

QString readPage(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Reads at most 1 MiB, so a context list or anchor beyond that point is not found. An
    // unreadable page gives an empty string, which simply matches nothing.
    return QString::fromUtf8(f.read(1 << 20));
}

bool hasAnchor(const QString &Page, const QString &Id)
{
    // A plain, case-sensitive text search: an id in single quotes, or with spaces around the
    // equals sign, does not count.
    return Page.contains(QStringLiteral("id=\"") + Id + QLatin1Char('"'));
}

// How a page's help-context list holds a number: 2 by naming it, 1 by a range, 0 not at all.
int contextMatch(const QString &List, int ContextID)
{
    int best = 0;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &token : List.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype dash = token.indexOf(QLatin1Char('-'));
        bool ok1 = false, ok2 = false;
        if (dash < 0) {
            // toInt gives 0 for text that is no number, so without the ok1 test a stray word would
            // match context 0.
            if (token.toInt(&ok1) == ContextID && ok1)
                return 2;
        } else {
            const int from = token.left(dash).toInt(&ok1);
            const int to = token.mid(dash + 1).toInt(&ok2);
            // A range does not end the search, because a later entry may still name the number:
            // for 4100, "4001-4393, 4100" must give 2, not 1. A range with an unreadable end is
            // skipped.
            if (ok1 && ok2 && from <= ContextID && ContextID <= to)
                best = 1;
        }
    }
    return best;
}

// The help file for a request, or empty (and a line in the log) when there is none.
QString helpFileFor(const QString &RequestedName, const QString &Request)
{
    const QString file = TCWHelpViewer::FindHelpFile(RequestedName);
    if (file.isEmpty())
        LogFormat(QStringLiteral("Help: no help file \"%s\"; %s not shown"),
                  {RequestedName.isEmpty() ? ApplicationHelpFile : RequestedName, Request});
    return file;
}

// F1 as the focused control receives it: whatever the keyboard actions and shortcuts did not take.
class helpKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The filter sees the events of every object in the application, including the window
        // objects that get a key before the focused widget does. Letting non-widgets pass also
        // keeps the widget cast below valid.
        if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key opens the help once; its repeats are still consumed by the return below.
        if (!key->isAutoRepeat())
            ShowHelpFor(static_cast<QWidget *>(Watched));
        return true;
    }
};

QUrl pageUrl(const QString &FileName, const QString &Fragment = QString())
{
    QUrl url = QUrl::fromLocalFile(FileName);
    if (!Fragment.isEmpty())
        url.setFragment(Fragment);
    return url;
}

} // namespace

TCWHelpViewer::TCWHelpViewer(QObject *Owner) : QObject(Owner) {}

TCWHelpViewer *TCWHelpViewer::Instance()
{
    // Made on first use and owned by the application object that exists at that moment.
    static TCWHelpViewer *viewer = new TCWHelpViewer(QCoreApplication::instance());
    return viewer;
}

QStringList TCWHelpViewer::GetHelpStrings(const QString &HelpString) const
{
    return {GetViewerName() + QStringLiteral(": ") + HelpString};
}

QString TCWHelpViewer::FindHelpFile(const QString &RequestedName)
{
    QString name = RequestedName.isEmpty() ? ApplicationHelpFile : RequestedName;
    if (name.isEmpty())
        return QString();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(name)) {
        if (!QCoreApplication::instance())
            return QString();
        name = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
    }
    const QFileInfo info(name);
    // A folder of that name does not count as a help file.
    return info.isFile() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

QUrl TCWHelpViewer::ContextUrl(const QString &HelpFile, int ContextID)
{
    // The pattern needs name before content, both in double quotes, and only the first such tag of
    // a page is read.
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name=\"help-context\"\\s+content=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    const QDir folder = QFileInfo(HelpFile).absoluteDir();
    QString best;
    int bestMatch = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        const QString page = readPage(folder.filePath(name));
        const QRegularExpressionMatch m = meta.match(page);
        if (!m.hasMatch())
            continue;
        const int match = contextMatch(m.captured(1), ContextID);
        // Strictly greater, so among equal matches the first page in name order wins, while a page
        // that names the number still replaces an earlier one that only has it in a range.
        if (match > bestMatch) {
            bestMatch = match;
            best = folder.filePath(name);
        }
    }
    if (best.isEmpty())
        return pageUrl(HelpFile);
    const QString anchor = QStringLiteral("context-%1").arg(ContextID);
    return pageUrl(best, hasAnchor(readPage(best), anchor) ? anchor : QString());
}

void TCWHelpViewer::open(const QUrl &Url, const QString &Request)
{
    LogFormat(QStringLiteral("Help: %s -> %s"), {Request, Url.toString()});
    const bool shown = Opener ? Opener(Url) : QDesktopServices::openUrl(Url);
    if (!shown && !FWarned) {
        // Set before the box appears, so a request arriving while it is up cannot raise a second
        // one. Later failures of this viewer are silent.
        FWarned = true;
        ShowMessageBox(S_MSG_HelpViewerMissing, MK_Warning, MB_OK);
    }
}

void TCWHelpViewer::ShowTableOfContents()
{
    const QString file = helpFileFor(QString(), QStringLiteral("contents"));
    if (!file.isEmpty())
        open(pageUrl(file), QStringLiteral("contents"));
}

void TCWHelpViewer::ShowHelp(const QString &HelpString)
{
    const QString file = helpFileFor(QString(), QStringLiteral("keyword \"%1\"").arg(HelpString));
    if (file.isEmpty())
        return;
    // Only such keywords are looked up as anchors; one with a space or a quote opens the contents
    // page without a fragment.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const bool anchored = plain.match(HelpString).hasMatch() && hasAnchor(readPage(file), HelpString);
    open(pageUrl(file, anchored ? HelpString : QString()), QStringLiteral("keyword \"%1\"").arg(HelpString));
}

void TCWHelpViewer::DisplayTopic(const QString &Topic)
{
    const QString file = helpFileFor(QString(), QStringLiteral("topic \"%1\"").arg(Topic));
    if (file.isEmpty())
        return;
    QString page = Topic;
    QString fragment;
    // "editor.html#timing" splits into the page "editor.html" and the fragment "timing". A topic
    // of "#timing" alone leaves the page empty and so opens the plain contents.
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = page.mid(hash + 1);
        page.truncate(hash);
    }
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only pages of the help's own folder.
    const QDir folder = QFileInfo(file).absoluteDir();
    // Resolving ".." has to come before the prefix test below: "../other.html" then no longer
    // starts with the help folder. The slash added to the prefix keeps a sibling such as "docs2"
    // from passing for "docs". Pages in subfolders are accepted.
    const QString target = QDir::cleanPath(folder.absoluteFilePath(page));
    const bool inside = !page.isEmpty() && QDir::isRelativePath(page)
                        && target.startsWith(QDir::cleanPath(folder.absolutePath()) + QLatin1Char('/'))
                        && QFileInfo(target).isFile();
    const QUrl url = inside ? pageUrl(target, fragment) : pageUrl(file);
    open(url, QStringLiteral("topic \"%1\"").arg(Topic));
}

void TCWHelpViewer::DisplayHelpByContext(int ContextID, const QString &HelpFileName)
{
    const QString file = helpFileFor(HelpFileName, QStringLiteral("context %1").arg(ContextID));
    if (file.isEmpty())
        return;
    open(ContextUrl(file, ContextID), QStringLiteral("context %1").arg(ContextID));
}

void HelpShowTableOfContents()
{
    TCWHelpViewer::Instance()->ShowTableOfContents();
}

void HelpKeyword(const QString &Keyword)
{
    TCWHelpViewer::Instance()->ShowHelp(Keyword);
}

void HelpTopic(const QString &Topic)
{
    TCWHelpViewer::Instance()->DisplayTopic(Topic);
}

void HelpContext(int ContextID)
{
    TCWHelpViewer::Instance()->DisplayHelpByContext(ContextID, QString());
}

int HelpContextOf(const QWidget *Widget)
{
    for (const QWidget *w = Widget; w; w = w->parentWidget()) {
        // A missing property or one that is not a number reads as 0, so the walk moves on to the
        // parent. It also crosses from a dialog to its parent window.
        const int context = w->property("HelpContext").toInt();
        if (context > 0)
            return context;
    }
    return 0;
}

void ShowHelpFor(const QWidget *Widget)
{
    const int context = HelpContextOf(Widget);
    if (context > 0)
        HelpContext(context);
    else
        HelpShowTableOfContents();
}

void InstallHelpKey()
{
    // The QPointer empties itself when the application deletes the filter, so the filter can be
    // installed again for a new application object.
    static QPointer<helpKey> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new helpKey(app);
    app->installEventFilter(installed);
}
