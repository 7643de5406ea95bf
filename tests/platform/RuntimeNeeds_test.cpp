// The table of what the program and its tests take from the system (scripts/needs.txt) is kept honest:
// every GStreamer element the code makes and every outside program it runs has a row, each row names
// the Debian package that really holds the piece, and every such package is in the install list.
#include "HangDeadline.h"
#include "MediaGraph.h"
#include "RuntimeNeeds.h"
#include "SourceScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

const QString sourceDir = QStringLiteral(CW_SOURCE_DIR);

// One line of the table. The code knows the kinds "element" and "program", and the values
// "program", "tests" and "bench" for forWhat. A default-made Row has an empty name, which the
// lookup in the first test takes as "not listed".
struct Row
{
    QString kind, name, package, forWhat, note;
};

// Cells are parted by runs of blanks, so the first four cannot contain any; whatever follows is
// joined by single blanks into the note. A line "element volume somepackage program for the sound"
// gives the note "for the sound".
QList<Row> tableRows()
{
    QList<Row> rows;
    QFile f(sourceDir + QStringLiteral("/scripts/needs.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "scripts/needs.txt cannot be read";
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        EXPECT_GE(cells.size(), 4) << "scripts/needs.txt: a row needs kind, name, package and program|tests: "
                                   << line.toStdString();
        // A short row is reported and left out, so the other rows are still checked and the
        // indexes below stay in range.
        if (cells.size() < 4)
            continue;
        rows.append({cells[0], cells[1], cells[2], cells[3], QStringList(cells.mid(4)).join(QLatin1Char(' '))});
    }
    return rows;
}

// The packages of one of scripts/deps.sh's lists: CW_PACKAGES, the program's and its tests', or
// CW_BENCH_PACKAGES, the benchmarks' peers.
QSet<QString> installList(const QString &Name = QStringLiteral("CW_PACKAGES"))
{
    QFile f(sourceDir + QStringLiteral("/scripts/deps.sh"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The line feed in front ties the name to the start of a line, so a mention inside a line or
    // the tail of a longer name is not taken for the list.
    const QString opening = QLatin1Char('\n') + Name + QStringLiteral("=(");
    const qsizetype start = text.indexOf(opening);
    // The first ")" after the opening ends the list, so comments between the package names must
    // not contain one.
    const qsizetype end = text.indexOf(QLatin1Char(')'), start);
    QSet<QString> packages;
    EXPECT_GE(start, 0) << "scripts/deps.sh has no list " << Name.toStdString();
    if (start < 0 || end < 0)
        return packages;
    for (QString line : text.mid(start + opening.size(), end - start - opening.size()).split(QLatin1Char('\n'))) {
        // Everything from "#" on is dropped before the split, otherwise the words of a comment
        // would count as packages.
        line = line.section(QLatin1Char('#'), 0, 0);
        for (const QString &p : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            packages.insert(p);
    }
    return packages;
}

// ---- the scan ----

struct Found
{
    // The name as the code spells it. For a use in tests or tools both flags below are false; a
    // use in src sets the first and one in bench the second.
    QString name;
    QString where;  // file:line
    bool inProgram;
    bool inBench;
};

QString whereOf(const QString &file, const QString &code, qsizetype pos)
{
    return QDir(sourceDir).relativeFilePath(file) + QLatin1Char(':') + QString::number(code.left(pos).count(QLatin1Char('\n')) + 1);
}

// Matches a bare lower-case word. Properties such as "name=d", caps such as "video/x-raw", pad
// references such as "d.src" and capitalised words all fall outside it.
const QRegularExpression elementToken(QStringLiteral("^[a-z][a-z0-9_-]*$"));

// The elements of a launch string ("a prop=x ! caps ! b name=n n. ! c"); empty when the text is not
// one (every part between "!" must begin with an element, caps or a reference to a named element).
QStringList launchElements(const QString &text)
{
    // Without "!" the text counts only if it is one single bare word, which is then the element
    // itself and brings no pipeline.
    if (!text.contains(QLatin1Char('!')))
        return elementToken.match(text.trimmed()).hasMatch() ? QStringList{text.trimmed()} : QStringList();
    // Several linked elements are put into a pipeline that the text does not name, so it is added
    // here. For example, "delta name=d ! video/x-raw,width=8 ! epsilon d.src ! zeta" gives
    // pipeline, delta, capsfilter, epsilon and zeta.
    QStringList elements{QStringLiteral("pipeline")};
    for (const QString &part : text.split(QLatin1Char('!'))) {
        const QStringList tokens = part.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // A text that ends in "!" leaves an empty last part, which says nothing against its being
        // a pipeline.
        if (tokens.isEmpty())
            continue;
        const QString &first = tokens.first();
        const bool caps = first.contains(QLatin1Char('/'));
        const bool reference = QRegularExpression(QStringLiteral("^\\w+\\.\\w*$")).match(first).hasMatch();
        // One part that begins like prose rejects the whole text, including elements already
        // collected: "Warning ! file exists" fails at "Warning" and yields nothing.
        if (!caps && !reference && !elementToken.match(first).hasMatch())
            return {};
        if (caps)
            elements.append(QStringLiteral("capsfilter"));
        // The whole part is searched, not just its first word, because an element may follow a
        // reference to another one.
        for (const QString &token : tokens)
            if (elementToken.match(token).hasMatch())
                elements.append(token);
    }
    return elements;
}

// What playbin makes for its flags (playsink's parts), and the sources of the address schemes it opens.
const QMap<QString, QStringList> playbinFlagElements = {
    {QStringLiteral("video"), {QStringLiteral("videoconvert"), QStringLiteral("videoscale")}},
    {QStringLiteral("audio"), {QStringLiteral("audioconvert"), QStringLiteral("audioresample")}},
    {QStringLiteral("text"), {QStringLiteral("subtitleoverlay"), QStringLiteral("textoverlay")}},
    {QStringLiteral("softvolume"), {QStringLiteral("volume")}},
    {QStringLiteral("vis"), {QStringLiteral("goom")}},
    {QStringLiteral("deinterlace"), {QStringLiteral("deinterlace")}},
    {QStringLiteral("softcolorbalance"), {QStringLiteral("videobalance")}},
};
// These keys are used in two ways in scanFile: as the beginning of a launch string, and as a
// complete literal in a file that uses playbin.
const QMap<QString, QString> schemeSources = {
    {QStringLiteral("dvd://"), QStringLiteral("rsndvdbin")},
    {QStringLiteral("file://"), QStringLiteral("filesrc")},
};

// Programs built here, run by the tests: not taken from the system.
const QStringList ownPrograms = {QStringLiteral("cuewright"), QStringLiteral("subtool")};

// Adds what one source file uses to the two lists and never clears them, so scan can call it file
// after file. It works on text patterns: a name held in a variable or built at run time is not
// seen. A file that cannot be opened adds nothing and is not reported.
void scanFile(const QString &file, bool inProgram, QList<Found> &elements, QList<Found> &programs, bool inBench = false)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Searching the scanned code and not the raw text keeps calls inside comments out, as the
    // "commented" element in the sample below checks.
    const TScannedSource src = ScanSource(QString::fromUtf8(f.readAll()));
    const QString &code = src.Code;
    // Names beginning "no-such-" stand for a piece that is missing on purpose.
    auto element = [&](const QString &name, qsizetype pos) {
        if (!name.startsWith(QLatin1String("no-such-")))
            elements.append({name, whereOf(file, code, pos), inProgram, inBench});
    };
    auto program = [&](const QString &name, qsizetype pos) {
        if (!ownPrograms.contains(name) && !name.startsWith(QLatin1String("no-such-")))
            programs.append({name, whereOf(file, code, pos), inProgram, inBench});
    };

    // Elements made by name.
    static const QRegularExpression made(QStringLiteral(
        "\\b(?:gst_element_factory_make|gst_element_factory_find|MakeMediaElement)\\s*\\(\\s*\"([^\"]+)\""));
    // The element is the second argument. The first may hold neither comma nor semicolon, which
    // keeps the match within a single call.
    static const QRegularExpression added(
        QStringLiteral("\\bAddFilterByCLSID\\s*\\([^,;]*,\\s*QStringLiteral\\s*\\(\\s*\"([^\"]+)\""));
    for (const QRegularExpression *re : {&made, &added})
        for (auto m = re->globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            element(match.captured(1), match.capturedStart(1));
        }

    // Launch strings: literals in gst_parse_launch and gst_parse_bin_from_description, and any literal
    // that reads as a pipeline.
    static const QRegularExpression parser(QStringLiteral("\\b(gst_parse_launch|gst_parse_bin_from_description)\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*)?$"));
    for (const TScannedSource::Literal &lit : src.Literals) {
        // Takes up to 80 characters that end just before the literal: for a literal at 200 those
        // from 120 to 199, for one at 30 those from 0 to 29. The pattern is tied to the end of
        // this piece, so the call's opening bracket must directly precede the literal, apart from
        // a QStringLiteral around it.
        const QString before = code.mid(qMax<qsizetype>(0, lit.Begin - 80), qMin<qsizetype>(80, lit.Begin));
        const auto call = parser.match(before);
        const bool parsed = call.hasMatch();
        const bool bin = parsed && call.captured(1) == QLatin1String("gst_parse_bin_from_description");
        // A literal outside the two parser calls is considered only if it contains "!" set between
        // blanks or ends in " !". A single word there could be any string, whereas inside a parser
        // call it is an element.
        if (!parsed && !lit.Text.contains(QStringLiteral(" ! ")) && !lit.Text.trimmed().endsWith(QStringLiteral(" !")))
            continue;
        for (const QString &name : launchElements(lit.Text))
            element(name, lit.Begin);
        // gst_parse_bin_from_description wraps its elements in a bin, which the text does not
        // mention.
        if (bin)
            element(QStringLiteral("bin"), lit.Begin);
        // A launch string can begin with an address in place of an element's name; the element
        // that reads this scheme is then needed as well.
        for (auto it = schemeSources.begin(); it != schemeSources.end(); ++it)
            if (lit.Text.startsWith(it.key()))
                element(it.value(), lit.Begin);
    }
    // Address schemes playbin opens, and the flags it is given.
    if (code.contains(QStringLiteral("\"playbin\""))) {
        // The test for playbin is made once for the file, so an address counts wherever it stands
        // in it, but only as a complete literal.
        for (const TScannedSource::Literal &lit : src.Literals)
            if (schemeSources.contains(lit.Text))
                element(schemeSources.value(lit.Text), lit.Begin);
        // One entry is enough for the file, placed at the first such call.
        if (code.contains(QStringLiteral("QUrl::fromLocalFile")))
            element(QStringLiteral("filesrc"), code.indexOf(QStringLiteral("QUrl::fromLocalFile")));
        static const QRegularExpression flag(QStringLiteral("\\b(?:playFlag(\\w+)|GST_PLAY_FLAG_(\\w+))\\b"));
        for (auto m = flag.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            QString key = match.captured(1) + match.captured(2);
            // Just one of the two groups is filled, so joining them gives the flag. playFlagText
            // becomes "text" and GST_PLAY_FLAG_SOFT_VOLUME becomes "softvolume", the spelling of
            // the map's keys. A flag that is not in the map gives an empty list and adds nothing.
            key = key.remove(QLatin1Char('_')).toLower();
            for (const QString &name : playbinFlagElements.value(key))
                element(name, match.capturedStart());
        }
    }

    // Programs: the first argument of QProcess's calls, and the first two literal arguments of a free
    // function of the tests named run..., make... or launch... where they name a program.
    static const QRegularExpression started(QStringLiteral(
        "\\b(?:start|startDetached|execute|findExecutable|setProgram)\\s*\\(\\s*QStringLiteral\\s*\\(\\s*\"([^\"]+)\""));
    // The name must be a QStringLiteral written directly as the first argument. This also keeps
    // calls such as a timer's start(40) out.
    for (auto m = started.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        program(match.captured(1), match.capturedStart(1));
    }
    // The look-behind refuses a letter, "." or ">" before the name, so methods called on an object
    // do not count. The match is case-sensitive, so RuntimeNeedPackage is not taken for a run...
    // function.
    static const QRegularExpression helper(QStringLiteral(
        "(?<![\\w.>])(?:run|make|launch)\\w*\\s*\\(\\s*QStringLiteral\\s*\\(\\s*\"([^\"]+)\"\\s*\\)"
        "(?:\\s*,\\s*QStringLiteral\\s*\\(\\s*\"([^\"]+)\"\\s*\\))?"));
    static const QRegularExpression programName(QStringLiteral("^[a-z][a-z0-9_+-]*$"));
    for (auto m = helper.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        // The second group is empty when the call has no second literal. In make("film.mpg", "xi")
        // the first is refused and the second is taken.
        for (int k = 1; k <= 2; ++k) {
            const QString name = match.captured(k);
            // The pattern has no dot, so "film.avi" is refused. A name with a dot or capitals
            // still counts if an executable of that name is installed, so for such names the
            // result depends on the machine.
            if (!name.isEmpty()
                && (programName.match(name).hasMatch() || !QStandardPaths::findExecutable(name).isEmpty()))
                program(name, match.capturedStart(k));
        }
    }
}

// Files in tools are treated like those in tests, since only src counts as the program. The "*.in"
// templates are scanned too, as they may hold calls of their own.
void scan(QList<Found> &elements, QList<Found> &programs)
{
    for (const QString &dir : {QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("tools"), QStringLiteral("bench")}) {
        QDirIterator it(sourceDir + QLatin1Char('/') + dir, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.in")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QStringLiteral("/RuntimeNeeds_test.cpp")))
                continue;  // this file's own examples
            scanFile(file, dir == QLatin1String("src"), elements, programs, dir == QLatin1String("bench"));
        }
    }
}

// The Debian package of each file (dpkg-query -S), by file.
QMap<QString, QString> packagesOf(const QStringList &files)
{
    // Keyed by the paths exactly as the caller gave them. A file that no package holds has no
    // entry, and the caller then sees an empty package name.
    QMap<QString, QString> result;
    if (files.isEmpty())
        return result;
    QStringList asked;
    // Each file is asked for under two paths, since the package database may know it by either:
    // /usr/bin/x also as /bin/x, and /lib/x also as /usr/lib/x. Without this a file on a system
    // with merged folders could seem to belong to no package.
    for (const QString &f : files) {
        asked << f;
        // The same file under the other half of the merged /usr.
        if (f.startsWith(QStringLiteral("/usr/")))
            asked << f.mid(4);
        else
            asked << QStringLiteral("/usr") + f;
    }
    QProcess p;
    p.start(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + asked);
    // The exit code is not checked on purpose: dpkg-query reports failure as soon as one path is
    // unknown, which is normal here because usually just one of the two spellings is.
    EXPECT_TRUE(p.waitForFinished(HangDeadlineMs)) << "dpkg-query did not end";
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // An answer has the form "package:arch: /path". Searching for the colon together with the
        // blank and the slash skips the colon before the architecture. Lines about diversions name
        // no owner in that form and are passed over.
        const qsizetype colon = line.indexOf(QStringLiteral(": /"));
        if (colon < 0 || line.startsWith(QStringLiteral("diversion")))
            continue;
        QString path = line.mid(colon + 2).trimmed();
        // Cuts off the architecture and, where several packages share the path, takes the first:
        // "libx:amd64: /usr/lib/x" gives "libx", and "a, b: /usr/share/y" gives "a".
        const QString package = line.left(colon).section(QLatin1Char(':'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
        // The answer may use the other spelling, so it is compared in both directions and stored
        // under the path that was asked for.
        for (const QString &f : files)
            if (f == path || QStringLiteral("/usr") + f == path || f == QStringLiteral("/usr") + path)
                result.insert(f, package);
    }
    return result;
}

} // namespace

TEST(RuntimeNeeds, TableNamesEveryElementAndProgramTheCodeUses)
{
    // Names are the keys, without the kind, so an element and a program of one name cannot both
    // have a row: the later one would replace the earlier.
    QMap<QString, Row> rows;
    for (const Row &row : tableRows())
        rows.insert(row.name, row);
    QList<Found> elements, programs;
    scan(elements, programs);
    // Without this stop a wrong source folder would leave nothing to check and the test would
    // pass.
    ASSERT_FALSE(elements.isEmpty()) << "the scan found no element at all: is " << sourceDir.toStdString() << " right?";
    QSet<QString> told;
    // Compares one use with its row and reports the first rule it breaks: not listed, listed as
    // another kind, listed for benchmarks but used elsewhere, or used by the program but not
    // listed for it. A use in src of a "tests" row passes the first three and fails the last. Uses
    // in bench are held to the first two rules alone.
    auto check = [&](const Found &found, const char *kind) {
        const Row row = rows.value(found.name);
        // Each problem is told once per name. Program uses have their own key, "x+" beside "x", so
        // a fault already told for a test does not hide the stricter demand of the program.
        const QString key = found.name + (found.inProgram ? QStringLiteral("+") : QString());
        if (told.contains(key))
            return;
        if (row.name.isEmpty()) {
            told.insert(key);
            ADD_FAILURE() << found.where.toStdString() << " uses the " << kind << " " << found.name.toStdString()
                          << ", which scripts/needs.txt does not list (add a row with its Debian package)";
        } else if (row.kind != QLatin1String(kind)) {
            told.insert(key);
            ADD_FAILURE() << "scripts/needs.txt lists " << found.name.toStdString() << " as " << row.kind.toStdString()
                          << ", but " << found.where.toStdString() << " uses it as " << kind;
        } else if (!found.inBench && row.forWhat == QLatin1String("bench")) {
            told.insert(key);
            ADD_FAILURE() << found.where.toStdString() << " uses " << found.name.toStdString()
                          << ", whose row in scripts/needs.txt says \"bench\" (only benchmarks may go without it): "
                          << "it must say \"" << (found.inProgram ? "program" : "tests") << "\"";
        } else if (found.inProgram && row.forWhat != QLatin1String("program")) {
            told.insert(key);
            ADD_FAILURE() << found.where.toStdString() << " (the program) uses " << found.name.toStdString()
                          << ", whose row in scripts/needs.txt says \"" << row.forWhat.toStdString()
                          << "\": it must say \"program\"";
        }
    };
    for (const Found &f : elements)
        check(f, "element");
    for (const Found &f : programs)
        check(f, "program");
}

TEST(RuntimeNeeds, ScanFindsElementsAndProgramsInEveryForm)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const QString dir = QDir::tempPath() + QStringLiteral("/cw-needs-scan-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/sample.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(
        // gst_element_factory_make("commented") is not made
        GstElement *a = gst_element_factory_make("alpha", nullptr);
        GstElement *b = MakeMediaElement("beta");
        AddFilterByCLSID(&graph, QStringLiteral("gamma"), name, true);
        gst_parse_launch("delta name=d location=\"%1\" ! video/x-raw,width=8 ! epsilon d.src ! zeta", nullptr);
        gst_parse_bin_from_description("eta ! theta sync=false "
                                       "caps=audio/x-raw", TRUE, nullptr);
        launch(QStringLiteral("film.avi"), QStringLiteral("iota num-buffers=5 ! kappa ! m."));
        g_object_set(x, "text", "Warning ! file exists", nullptr);
        GstElement *p = gst_element_factory_make("playbin", nullptr);
        flags = playFlagText | GST_PLAY_FLAG_SOFT_VOLUME;
        play(QStringLiteral("dvd://"));
        p.start(QStringLiteral("lambda"), {QStringLiteral("-v")});
        QStandardPaths::findExecutable(QStringLiteral("mu"));
        run(QStringLiteral("nu"), args);
        make(QStringLiteral("film.mpg"), QStringLiteral("xi"), args);
        p.start(QStringLiteral("subtool"), {});
        groups.Exec(QStringLiteral("omicron"));
        RuntimeNeedPackage(QStringLiteral("pi"));
        AddFilterByCLSID(&graph, QStringLiteral("no-such-element"), name, false);
    )");
    // Closing writes out the buffered text; scanFile opens the file anew and could otherwise find
    // it empty or cut short.
    f.close();
    QList<Found> elements, programs;
    scanFile(f.fileName(), true, elements, programs);
    QDir(dir).removeRecursively();
    QSet<QString> e, p;
    for (const Found &x : elements)
        e.insert(x.name);
    for (const Found &x : programs)
        p.insert(x.name);
    const QSet<QString> expectedElements = {
        QStringLiteral("alpha"),     QStringLiteral("beta"),        QStringLiteral("gamma"),       QStringLiteral("delta"),
        QStringLiteral("epsilon"),   QStringLiteral("zeta"),        QStringLiteral("capsfilter"),  QStringLiteral("pipeline"),
        QStringLiteral("eta"),       QStringLiteral("theta"),       QStringLiteral("bin"),         QStringLiteral("iota"),
        QStringLiteral("kappa"),     QStringLiteral("playbin"),     QStringLiteral("subtitleoverlay"),
        QStringLiteral("textoverlay"), QStringLiteral("volume"),    QStringLiteral("rsndvdbin")};
    // Whole sets are compared, so a name found by mistake fails the test too: "commented",
    // "no-such-element" and the words of the warning must be absent.
    EXPECT_EQ(e, expectedElements);
    // subtool is missing because it is built here, omicron and pi because their calls start no
    // program, and the film names because of their dots.
    EXPECT_EQ(p, (QSet<QString>{QStringLiteral("lambda"), QStringLiteral("mu"), QStringLiteral("nu"), QStringLiteral("xi")}));
}

TEST(RuntimeNeeds, EveryPackageIsInTheInstallList)
{
    const QSet<QString> listed = installList();
    const QSet<QString> benchListed = installList(QStringLiteral("CW_BENCH_PACKAGES"));
    // An empty list would otherwise fail once for every row and bury the real cause, a list that
    // could not be read.
    ASSERT_FALSE(listed.isEmpty());
    for (const Row &row : tableRows()) {
        // Only a "bench" row may be covered by either list; its package may well be in the main
        // one, when the program or the tests need it too.
        const bool bench = row.forWhat == QLatin1String("bench");
        EXPECT_TRUE(listed.contains(row.package) || (bench && benchListed.contains(row.package)))
            << "scripts/needs.txt: " << row.name.toStdString() << " comes from " << row.package.toStdString()
            << ", which scripts/deps.sh does not install" << (bench ? " (nor its CW_BENCH_PACKAGES list)" : "");
        // The program's and the tests' pieces are installed by the one list run.sh and test.sh use.
        EXPECT_TRUE(bench || !benchListed.contains(row.package) || listed.contains(row.package))
            << "scripts/needs.txt: " << row.name.toStdString() << " is needed for " << row.forWhat.toStdString()
            << ", but its package " << row.package.toStdString() << " is only in the benchmarks' list";
    }
}

TEST(RuntimeNeeds, EachRowNamesThePackageThatHoldsIt)
{
    // GStreamer has to be initialised before the registry is asked, or the elements would not be
    // found.
    EnsureGStreamer();
    const QList<Row> rows = tableRows();
    // The file of each piece: an element's plugin, a program's executable. Elements linked into the
    // GStreamer library itself (bin, pipeline) have no plugin file: the library is theirs.
    Dl_info info{};
    // Asks the loader which file holds gst_init, so the path is that of the library this test
    // really runs with, wherever it is installed.
    ASSERT_TRUE(dladdr(reinterpret_cast<void *>(&gst_init), &info) && info.dli_fname);
    // The loader's path may be a symbolic link; the resolved one names the real file, which is
    // what the package is looked up by.
    const QString gstLibrary = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    QMap<QString, QString> fileOf;
    for (const Row &row : rows) {
        if (row.kind == QLatin1String("element")) {
            GstPluginFeature *feature = gst_registry_find_feature(gst_registry_get(), row.name.toUtf8().constData(),
                                                                  GST_TYPE_ELEMENT_FACTORY);
            // An element that is not installed is reported, and the loop goes on so that one run
            // names all that are missing. It gets no file and is passed over in the comparison
            // below.
            if (!feature) {
                ADD_FAILURE() << MissingElementText(row.name).toStdString();
                continue;
            }
            // The call returns a reference of its own, or null for a feature without a plugin. The
            // file name belongs to the plugin, so it is copied into a QString before the plugin is
            // released.
            GstPlugin *plugin = gst_plugin_feature_get_plugin(feature);
            const gchar *file = plugin ? gst_plugin_get_filename(plugin) : nullptr;
            fileOf.insert(row.name, file ? QString::fromUtf8(file) : gstLibrary);
            if (plugin)
                gst_object_unref(plugin);
            // The registry lookup also handed over a reference, which is given back here for each
            // element found.
            gst_object_unref(feature);
        } else if (row.kind == QLatin1String("program")) {
            // The system's own folders first: a per-user tool (pyenv, rbenv) may put its own copy of a
            // program before them in PATH, and the package is that of the system's copy.
            QString path = QStandardPaths::findExecutable(row.name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"),
                                                                     QStringLiteral("/bin"), QStringLiteral("/sbin")});
            // The search of PATH comes second, for a program that is installed outside the four
            // system folders.
            if (path.isEmpty())
                path = QStandardPaths::findExecutable(row.name);
            // A benchmark's peer may be missing: the benchmark skips it and says so.
            if (path.isEmpty() && row.forWhat != QLatin1String("bench"))
                ADD_FAILURE() << MissingProgramText(row.name).toStdString();
            else if (!path.isEmpty())
                fileOf.insert(row.name, path);
        } else {
            ADD_FAILURE() << "scripts/needs.txt: unknown kind \"" << row.kind.toStdString() << "\" of " << row.name.toStdString();
        }
    }
    // This stands after the loop so that missing elements and programs are reported even on a
    // system without dpkg; just the package names go unchecked there.
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "no dpkg here to ask";
    // All files are asked for in one call, as starting dpkg-query for each row would be slow.
    // Several elements may share one plugin file, so a path can occur more than once.
    const QMap<QString, QString> packages = packagesOf(fileOf.values());
    for (const Row &row : rows) {
        // Rows without a file were reported above or are benchmark programs that are not
        // installed.
        if (!fileOf.contains(row.name))
            continue;
        const QString file = fileOf.value(row.name);
        EXPECT_EQ(packages.value(file).toStdString(), row.package.toStdString())
            << "scripts/needs.txt: " << row.name.toStdString() << " is in " << file.toStdString() << ", which the package "
            << packages.value(file, QStringLiteral("(none)")).toStdString() << " holds";
    }
}
