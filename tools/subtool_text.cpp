// subtool's text tools.
//
//   subtool resync IN OUT [--mode 0-3] [--points FILE.rls] [SUB=FRAME ...] [--save-points FILE.rls]
//   subtool search FILE [search switches]      (one line per hit: index, position, length, lines
//                                              joined by "|"; exit code 1 when nothing is found)
//   subtool replace IN OUT --find TEXT --with TEXT [search switches]
//   subtool wrap IN OUT [--chars N] [--greedy] [--prepare 0|1|2] [--separator S] [--pad C]
//                       [--max-lines N]
//   subtool repair IN OUT [--rules FILE.oce] [--confirm-all] [--yes] [--number-spaces]
//                         [--multi-spaces] [--save-rules FILE.oce]
// Every command also takes --from N (the input's format; else by its extension: .sub 1, .srt 2,
// .txt 3, .ssa 4, .ass 5, .cw 6), --format N (the output's; else the input's) and --fps F.
//
// Search switches: --find TEXT, --exclude TEXT, --case, --default-style, --not-default-style,
// --style NAME, --not-style NAME, --marked, --unmarked, --overlapping, --not-overlapping,
// --lines N, --fewer-lines N, --more-lines N, --backward, --start N.
#include "subtool_text.h"

#include <QFileInfo>
#include <cstdio>

#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "OcrErrorListUnit.h"
#include "ResyncUnit.h"
#include "SubtitlesUnit.h"
#include "subtool_files.h"
#include "WordWrapUnit.h"

namespace {

// Printed to stderr by runSubtoolText when parse refuses the arguments, ahead of the specific
// error. Later failures, such as a file that cannot be loaded, print only their own message.
const char textUsage[] =
    "usage: subtool resync IN OUT [--mode 0-3] [--points FILE.rls] [SUB=FRAME ...] [--save-points FILE.rls]\n"
    "       subtool search FILE [search switches]   (one line per hit; exit code 1 when nothing is found)\n"
    "       subtool replace IN OUT --find TEXT --with TEXT [search switches]\n"
    "       subtool wrap IN OUT [--chars N (40)] [--greedy] [--prepare 0|1|2] [--separator S (-)] [--pad C]\n"
    "                           [--max-lines N]\n"
    "       subtool repair IN OUT [--rules FILE.oce] [--confirm-all] [--yes] [--number-spaces] [--multi-spaces]\n"
    "                             [--save-rules FILE.oce]\n"
    "every command: [--from N] [--format N] [--fps F]\n"
    "search switches: --find TEXT --exclude TEXT --case --default-style --not-default-style --style NAME\n"
    "  --not-style NAME --marked --unmarked --overlapping --not-overlapping --lines N --fewer-lines N\n"
    "  --more-lines N --backward --start N\n"
    "resync modes for the subtitles outside the points: 0 stay, 1 constant, 2 line (default), 3 line to first\n"
    "  and last\n";

// Writes the UTF-8 bytes by length, so text from subtitles never passes through a printf format
// string and is not converted to the local encoding.
void out(const QString &line)
{
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

// The format number is the place in the table plus one, so the order of exts is part of the
// meaning: "film.en.SRT" has the suffix "srt" at index 1 and gives 2. An extension that is not in
// the table gives -1.
int formatByExtension(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    const char *exts[] = {"sub", "srt", "txt", "ssa", "ass", "cw"};
    for (int i = 0; i < 6; ++i)
        if (ext == QLatin1String(exts[i]))
            return i + 1;
    return -1;
}

// Everything the command line can set, filled by parse and then read by the commands. A single
// struct serves all the commands, so a switch that belongs to another command is accepted and
// simply has no effect.
struct Options {
    QString command;
    QStringList files;
    QStringList points;  // SUB=FRAME
    // In from and format, -1 means the switch was not given; load and save then pick their own
    // fallback.
    int from = -1;
    int format = -1;
    // Tells an explicit --fps 25 from the default of 25; both values are handed to the loader.
    bool haveFps = false;
    Extended fps = 25.0L;
    // resync
    int mode = 2;
    QString pointsFile, savePoints;
    // search and replace
    TSubSearchData search;
    // -1 stands for "not given": the search then starts at the first subtitle, or at the last one
    // when it runs backward.
    int start = -1;
    // Kept apart from the text because --with "" is a valid request that deletes each occurrence,
    // while leaving out --with is an error.
    bool haveWith = false;
    // wrap
    TWordWrapParams wrap;
    // repair
    QString rules, saveRules;
    bool confirmAll = false, yes = false, numberSpaces = false, multiSpaces = false;
};

// Accepts v only if the whole string is a number from min to max, both included. On failure out
// keeps its old value, so a default survives a bad switch.
bool parseInt(const QString &v, int &out, int min, int max)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < min || n > max)
        return false;
    out = n;
    return true;
}

bool parseFormat(const QString &v, int &out)
{
    return parseInt(v, out, 1, 6);
}

// Walks the arguments once and stops at the first bad one with error set. Switches and file names
// may be mixed in any order, and when a switch is repeated the last value wins. The checks that
// need the whole line, such as the number of files, come after the loop.
bool parse(const QStringList &args, Options &o, QString &error)
{
    o.command = args.value(1);
    // Defaults for wrap, set before the loop so that switches override them. MaxLines is given a
    // value here, but SplitLong is switched on only by --max-lines.
    o.wrap.LimitKind = 1;
    o.wrap.CharLimit = 40;
    o.wrap.MaxLines = 2;
    o.wrap.DialogSeparator = QStringLiteral("-");
    o.wrap.PadChar = QLatin1Char(' ');
    // Argument 0 is the program and argument 1 the command, so the switches and files start at 2.
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        QString v;
        // Takes the following argument as the value, whatever it looks like: "--find --case"
        // searches for the text "--case". It advances i, so the loop does not read the value again
        // as a switch. The reference a still names the switch afterwards, which the error texts
        // and later comparisons rely on.
        auto next = [&]() {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            v = args[++i];
            return true;
        };
        // Reads a value and checks its range. Both ways to fail set their own error, so callers
        // only pass the result on.
        auto number = [&](int &target, int min, int max) {
            if (!next())
                return false;
            if (!parseInt(v, target, min, max)) {
                // The user's text is filled in last, so a "%1" inside it cannot be taken for a
                // placeholder.
                error = QStringLiteral("%1 takes a number from %2 to %3, not \"%4\"").arg(a).arg(min).arg(max).arg(v);
                return false;
            }
            return true;
        };
        // Stores the chosen condition: 1 asks for the property and 2 for its opposite. Two
        // switches on the same field do not combine; the later one replaces the earlier.
        auto test = [&](std::int32_t &field, int value) {
            field = value;
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--from") || a == QLatin1String("--format")) {
            ok = next();
            if (ok && !parseFormat(v, a == QLatin1String("--from") ? o.from : o.format)) {
                error = QStringLiteral("unknown format \"%1\" (1 MicroDVD, 2 SubRip, 3 time-prefixed, 4 SSA, 5 ASS, 6 Cuewright)").arg(v);
                ok = false;
            }
        } else if (a == QLatin1String("--fps")) {
            ok = next();
            bool isNumber = false;
            const double f = ok ? v.toDouble(&isNumber) : 0.0;
            if (ok && (!isNumber || !(f > 0) || f > 1000)) {
                error = QStringLiteral("bad frame rate \"%1\"").arg(v);
                ok = false;
            }
            o.fps = f;
            o.haveFps = true;
        } else if (a == QLatin1String("--mode")) {
            ok = number(o.mode, 0, 255);
        } else if (a == QLatin1String("--points")) {
            ok = next();
            o.pointsFile = v;
        } else if (a == QLatin1String("--save-points")) {
            ok = next();
            o.savePoints = v;
        } else if (a == QLatin1String("--find")) {
            ok = next();
            o.search.SearchFor = true;
            o.search.SearchText = v;
        } else if (a == QLatin1String("--with")) {
            ok = next();
            o.search.Replace = true;
            o.search.ReplaceText = v;
            o.haveWith = true;
        } else if (a == QLatin1String("--exclude")) {
            ok = next();
            o.search.Exclude = true;
            o.search.ExcludeText = v;
        } else if (a == QLatin1String("--case")) {
            o.search.CaseSensitive = true;
        } else if (a == QLatin1String("--default-style")) {
            test(o.search.StyleTest, 1);
        } else if (a == QLatin1String("--not-default-style")) {
            test(o.search.StyleTest, 2);
        } else if (a == QLatin1String("--style") || a == QLatin1String("--not-style")) {
            ok = next();
            // Values 3 and 4 compare with a named style and share the field with the default-style
            // tests, so "--default-style --not-style Main" ends as 4 with the name Main.
            o.search.StyleTest = a == QLatin1String("--style") ? 3 : 4;
            o.search.StyleName = v;
        } else if (a == QLatin1String("--marked")) {
            test(o.search.MarkedTest, 1);
        } else if (a == QLatin1String("--unmarked")) {
            test(o.search.MarkedTest, 2);
        } else if (a == QLatin1String("--overlapping")) {
            test(o.search.OverlapTest, 1);
        } else if (a == QLatin1String("--not-overlapping")) {
            test(o.search.OverlapTest, 2);
        } else if (a == QLatin1String("--lines") || a == QLatin1String("--fewer-lines")
                   || a == QLatin1String("--more-lines")) {
            ok = number(o.search.LineCount, 0, 1000000);
            // 1 is exactly, 2 fewer than and 3 more than LineCount. The three switches share one
            // number, so only the last of them counts.
            o.search.LineCountTest = a == QLatin1String("--lines") ? 1 : a == QLatin1String("--fewer-lines") ? 2 : 3;
        } else if (a == QLatin1String("--backward")) {
            o.search.Forward = false;
        } else if (a == QLatin1String("--start")) {
            ok = number(o.start, 0, 2147483647);
        } else if (a == QLatin1String("--chars")) {
            ok = number(o.wrap.CharLimit, 1, 1000000);
        } else if (a == QLatin1String("--greedy")) {
            o.wrap.LineBreakType = 1;
        } else if (a == QLatin1String("--balanced")) {
            o.wrap.LineBreakType = 0;
        } else if (a == QLatin1String("--prepare")) {
            ok = number(o.wrap.Mode, 0, 2);
        } else if (a == QLatin1String("--separator")) {
            ok = next();
            o.wrap.DialogSeparator = v;
        } else if (a == QLatin1String("--pad")) {
            ok = next();
            // The size counts UTF-16 units, so a character that needs a surrogate pair, such as an
            // emoji, has size 2 and is refused.
            if (ok && v.size() != 1) {
                error = QStringLiteral("--pad takes one character");
                ok = false;
            }
            o.wrap.Pad = true;
            // This line also runs when the value is missing, and front() must not be called on an
            // empty string.
            o.wrap.PadChar = v.isEmpty() ? QChar(QLatin1Char(' ')) : v.front();
        } else if (a == QLatin1String("--max-lines")) {
            o.wrap.SplitLong = true;
            ok = number(o.wrap.MaxLines, 2, 1000000);
        } else if (a == QLatin1String("--rules")) {
            ok = next();
            o.rules = v;
        } else if (a == QLatin1String("--save-rules")) {
            ok = next();
            o.saveRules = v;
        } else if (a == QLatin1String("--confirm-all")) {
            o.confirmAll = true;
        } else if (a == QLatin1String("--yes")) {
            o.yes = true;
        } else if (a == QLatin1String("--number-spaces")) {
            o.numberSpaces = true;
        } else if (a == QLatin1String("--multi-spaces")) {
            o.multiSpaces = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown switch %1").arg(a);
            ok = false;
        } else if (o.command == QLatin1String("resync") && o.files.size() >= 2 && a.contains(QLatin1Char('='))) {
            o.points.append(a);
        } else {
            o.files.append(a);
        }
        if (!ok)
            return false;
    }
    // The exact count matters later: load reads files[0] and save reads files[1] without checking.
    // Only search, which never saves, gets by with one file.
    const int wanted = o.command == QLatin1String("search") ? 1 : 2;
    if (o.files.size() != wanted) {
        error = wanted == 1 ? QStringLiteral("search takes one file")
                            : QStringLiteral("%1 takes an input and an output file").arg(o.command);
        return false;
    }
    // An empty search text would make replaceAllIn return at once with nothing replaced, so it is
    // refused here. An empty replacement is allowed.
    if (o.command == QLatin1String("replace") && (!o.search.SearchFor || o.search.SearchText.isEmpty() || !o.haveWith)) {
        error = QStringLiteral("replace needs --find TEXT and --with TEXT");
        return false;
    }
    return true;
}

// Hands the format it settled on back through format, because save uses it as the default for the
// output and runSubtoolText names it in a message.
bool load(TSubtitles &subs, const Options &o, int &format, QString &error)
{
    const QString &path = o.files[0];
    format = o.from >= 0 ? o.from : formatByExtension(path);
    if (!subtool::loadFile(subs, path, format, o.haveFps, o.fps, TSubtitleOptions(), error))
        return false;
    subs.SetModified(false);
    return true;
}

// The output's extension is not consulted: "in.srt out.ass" without --format is saved as format 2,
// the input's, under the name out.ass.
bool save(TSubtitles &subs, const Options &o, int inFormat, QString &error)
{
    return subtool::saveFile(subs, o.files[1], o.format >= 0 ? o.format : inFormat, TSubtitleOptions(), error);
}

// Gathers points from the file first and then from the command line into one list, and moves the
// subtitles only after every point has been accepted. At least two are needed in total, from
// either source.
bool resync(TSubtitles &subs, const Options &o, QString &error)
{
    TResyncList points;
    if (!o.pointsFile.isEmpty()) {
        if (!QFileInfo::exists(o.pointsFile)) {
            error = QStringLiteral("%1 does not exist").arg(o.pointsFile);
            return false;
        }
        // Only a warning, since the points on the command line may still supply the two that are
        // needed.
        if (!LoadResyncListFromFile(o.pointsFile, subs.Count(), points))
            std::fprintf(stderr, "subtool: %s holds no point for this file\n", o.pointsFile.toUtf8().constData());
    }
    for (const QString &p : o.points) {
        // parse lets only arguments with "=" through, so eq is never -1. The split is at the first
        // one: "5=100=2" gives the frame text "100=2", which is not a number and is refused.
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        bool okNo = false, okFrame = false;
        const int no = p.left(eq).toInt(&okNo);
        const Int64 frame = p.mid(eq + 1).toLongLong(&okFrame);
        if (!okNo || !okFrame || no < 0 || no >= subs.Count() || frame < 0) {
            error = QStringLiteral("bad point \"%1\": give SUB=FRAME with SUB from 0 to %2 and a frame of 0 or more")
                        .arg(p)
                        .arg(subs.Count() - 1);
            return false;
        }
        // Each point carries the frame and the same moment in seconds, worked out with the
        // document's own frame rate. A negative result is reported as a second point for the
        // subtitle, so a command-line point does not override one from the file.
        if (AddResyncPoint(no, frame, FramesToSeconds(frame, subs.FPS()), points) < 0) {
            error = QStringLiteral("subtitle %1 has two points").arg(no);
            return false;
        }
    }
    if (points.Count() < 2) {
        error = QStringLiteral("resync needs at least two points");
        return false;
    }
    // Saved after the count check and before the resync, so a list with too few points is never
    // written, and a failed write ends the command before any subtitle is moved.
    if (!o.savePoints.isEmpty() && !SaveResyncListToFile(o.savePoints, points)) {
        error = QStringLiteral("cannot write %1").arg(o.savePoints);
        return false;
    }
    ResyncSubtitles(subs, points, std::uint8_t(o.mode));
    return true;
}

// One line per hit: index, position and length of the text hit, the subtitle's lines joined by "|".
int search(TSubtitles &subs, const Options &o)
{
    TDocSearchResult r;
    // The document is known to hold subtitles at this point, so Count() - 1 is a valid index.
    int from = o.start >= 0 ? o.start : (o.search.Forward ? 0 : subs.Count() - 1);
    int hits = 0;
    for (;;) {
        Search(subs, o.search, from, 0, r);
        if (r.Index < 0)
            break;
        ++hits;
        QStringList lines;
        for (const TSubLine &l : subs.Items(r.Index)->Lines())
            lines.append(l.Text);
        out(QStringLiteral("%1\t%2\t%3\t%4").arg(r.Index).arg(r.Pos).arg(r.Len).arg(lines.join(QLatin1Char('|'))));
        // Continues with the neighbouring subtitle, so each one is listed at most once even if the
        // text occurs in it several times. Going backward, a hit at index 0 gives -1 and ends the
        // loop here; going forward, the end shows as a negative r.Index.
        from = o.search.Forward ? r.Index + 1 : r.Index - 1;
        if (from < 0)
            break;
    }
    std::fflush(stdout);
    return hits > 0 ? 0 : 1;
}

// Returns how many subtitles were wrapped. Those that NeedsWordWrap turns down are left untouched
// and not counted.
int wrap(TSubtitles &subs, const Options &o)
{
    int wrapped = 0;
    TWordWrapResults results;
    // Opens an update that EndUpdate must close, so the loop must not return early.
    subs.BeginUpdate();
    for (int i = 0; i < subs.Count(); ++i) {
        TSubtitle *s = subs.Items(i);
        if (!NeedsWordWrap(*s, o.wrap))
            continue;
        WordWrap(*s, o.wrap, results);
        ++wrapped;
    }
    subs.EndUpdate();
    return wrapped;
}

// Runs the OCR rules, which are shared state reached through OcrErrors and not part of the
// document. The order matters: load the rules, save them, clear the counters, repair, then report.
bool repair(TSubtitles &subs, const Options &o, QString &error)
{
    if (!o.rules.isEmpty()) {
        if (!QFileInfo::exists(o.rules)) {
            error = QStringLiteral("%1 does not exist").arg(o.rules);
            return false;
        }
        if (!LoadOcrErrors(o.rules))
            std::fprintf(stderr, "subtool: %s holds no usable rule: the built-in rules are used\n",
                         o.rules.toUtf8().constData());
    }
    // Comes after loading, so --rules together with --save-rules writes out the rules now in
    // force, and before the repair, so a failed write leaves the document unrepaired.
    if (!o.saveRules.isEmpty() && !SaveOcrErrors(o.saveRules)) {
        error = QStringLiteral("cannot write %1").arg(o.saveRules);
        return false;
    }
    // The counters live in the rules themselves, so they are reset for the totals below to cover
    // this run alone.
    ClearOcrStats();
    const bool yes = o.yes;
    subs.BeginUpdate();
    const int changed = OcrRepairSubtitles(
        subs, o.confirmAll, [yes](const tOcrItem &, const QString &, int) { return yes; }, o.numberSpaces,
        o.multiSpaces);
    subs.EndUpdate();
    // Statistics: one row per rule that did something, then the totals.
    std::int32_t used = 0, rejected = 0;
    for (const tOcrItem &r : OcrErrors.Items) {
        used += r.Used;
        rejected += r.Rejected;
        // A rule that was only rejected is listed too, which shows what --yes would have let
        // through. With two rules at 3 used, 0 rejected and 0 used, 2 rejected, both get a row and
        // the total reads 3 and 2.
        if (r.Used || r.Rejected)
            out(QStringLiteral("\"%1\" -> \"%2\"\t%3\t%4").arg(r.SearchFor, r.ReplaceWith).arg(r.Used).arg(r.Rejected));
    }
    out(QStringLiteral("total\t%1\t%2\tsubtitles changed: %3").arg(used).arg(rejected).arg(changed));
    std::fflush(stdout);
    return true;
}

} // namespace

// The match is exact and case-sensitive. Keep the list in step with the branches in
// runSubtoolText: a name without a branch there would load the file and save it with no command
// applied.
bool isSubtoolTextCommand(const QString &Command)
{
    for (const char *c : {"resync", "search", "replace", "wrap", "repair"})
        if (Command == QLatin1String(c))
            return true;
    return false;
}

// Parses, loads, runs one command and saves. Each failure returns before save, so the output file
// is written only after the command has succeeded. It is written even when nothing was changed.
int runSubtoolText(const QStringList &Arguments)
{
    Options o;
    QString error;
    if (!parse(Arguments, o, error)) {
        std::fputs(textUsage, stderr);
        return subtool::fail(error);
    }
    TSubtitles subs;
    int inFormat = -1;
    if (!load(subs, o, inFormat, error))
        return subtool::fail(error);
    // Stops on an empty document, which the commands count on: resync and a backward search both
    // use Count() - 1 as the last index.
    if (subs.Count() == 0)
        return subtool::fail(QStringLiteral("%1 holds no subtitles in format %2").arg(o.files[0]).arg(inFormat));
    // Returns directly because search has no output file and its exit code tells whether there was
    // a hit.
    if (o.command == QLatin1String("search"))
        return search(subs, o);
    if (o.command == QLatin1String("resync")) {
        if (!resync(subs, o, error))
            return subtool::fail(error);
    } else if (o.command == QLatin1String("replace")) {
        const int n = subtool::replaceAll(subs, o.search, 0);
        // The counts for replace and wrap go to stderr, while the search hits and the repair
        // statistics go to stdout.
        std::fprintf(stderr, "replaced: %d\n", n);
    } else if (o.command == QLatin1String("wrap")) {
        std::fprintf(stderr, "wrapped: %d\n", wrap(subs, o));
    } else if (o.command == QLatin1String("repair")) {
        if (!repair(subs, o, error))
            return subtool::fail(error);
    }
    if (!save(subs, o, inFormat, error))
        return subtool::fail(error);
    return 0;
}
