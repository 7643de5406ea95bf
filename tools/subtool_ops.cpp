// subtool op: one document operation on a subtitle file.
//
//   subtool op NAME IN OUT [--from N] [--format N] [--fps F] [--timemode 0|1] [Name=value ...]
//
// NAME is an operation of the subtitle document (case does not matter): CopyTimesAndTexts,
// SplitSubtitle, SplitAtLine, SplitInHalf, JoinSubtitles, JoinTwo, InsertSubtitle, InsertAtFrame,
// RenameStyle, MoveScale, MoveScaleFrames, MoveScaleTime, CalculateTimestamps, FixSubtitles,
// MakeTransition, AppendWithOffsets, AppendWithFrameOffset, AppendWithTimeOffset, SplitInto,
// SplitAtFrame, SplitAtTime, GetMaxStart. Its parameters are given by their names (Index=3,
// Indexes=1,2,5, Factor=0.5, ...); lists of lines are separated by "|"; another document is a file
// (Other=FILE, read like IN; Second=FILE, written like OUT). OUT "-" writes nothing.
// IN is read in format --from (else by its extension: .sub 1, .srt 2, .txt 3, .ssa 4, .ass 5) and
// OUT written in --format (else IN's format). --timemode switches the document's time mode after
// loading (the reader sets it from the format).
#include "subtool_ops.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "DelphiFormat.h"
#include "GlobalUnit.h"
#include "SubtitlesUnit.h"
#include "subtool_files.h"

namespace {

// Printed on stderr ahead of the error when the command line itself is wrong: a bad switch, a
// wrong count of file arguments or an unknown operation. Failures after that point print the error
// alone. The names and defaults listed here are repeated by hand in operations(), so a change
// there needs one here too.
const char opUsage[] =
    "usage: subtool op NAME IN OUT [--from N] [--format N] [--fps F] [--timemode 0|1] [Name=value ...]\n"
    "operations and their parameters (defaults in brackets):\n"
    "  CopyTimesAndTexts Other=FILE Indexes=LIST CopyTexts=0|1 CopyTimes=0|1\n"
    "  SplitSubtitle Index=N FirstLines=A|B SecondLines=C Point=X Mode=0|1\n"
    "  SplitAtLine Index=N LineNo=N    SplitInHalf Index=N\n"
    "  JoinSubtitles Indexes=LIST      JoinTwo IndexA=N IndexB=N\n"
    "  InsertSubtitle Index=N Text=T   InsertAtFrame Frame=N Text=T\n"
    "  RenameStyle OldName=S NewName=S\n"
    "  MoveScale Mode=0|1 [Indexes=LIST (all)] [Part=0] [Factor=1] [FrameOffset=0] [TimeOffset=0] [OnlySelected=0]\n"
    "  MoveScaleFrames / MoveScaleTime: the same without Mode\n"
    "  CalculateTimestamps [Method RecalcAll FixOverlapping OnlyShort UseMin UseMax BaseDuration PerChar\n"
    "                      MinDuration MaxDuration MarkResults]\n"
    "  FixSubtitles [Sort SortAscending=1 RemoveEmptySubs RemoveEmptyLines TrimSpaces]\n"
    "  MakeTransition Index=N [LineNo=0] TimePerStep=X Steps=N [TimeMode=0] [Marquee MarqueeIn ChangeStyle\n"
    "                 SingleLine] [TargetStyle=S]\n"
    "  AppendWithOffsets Other=FILE Mode=0|1 [FrameOffset1 FrameOffset2 TimeOffset1 TimeOffset2]\n"
    "  AppendWithFrameOffset / AppendWithTimeOffset: the same without Mode\n"
    "  SplitInto Second=FILE Mode=0|1 [Time=0] [Frame=0]    SplitAtFrame Second=FILE Frame=N\n"
    "  SplitAtTime Second=FILE Time=X    GetMaxStart (prints frame and time)\n";

// Name=value parameters; names compare without case. Every parameter must be used by the operation.
class Params
{
public:
    // The lower-case name is the key, and the spelling typed is kept beside the value for error
    // messages. A repeated name replaces the earlier one: Index=1 index=2 leaves the value 2.
    void add(const QString &name, const QString &value) { fValues.insert(name.toLower(), {name, value}); }
    // Looks without marking the parameter as used, so a parameter that is only tested here is
    // still reported by checkAllUsed().
    bool has(const char *name) const { return fValues.contains(QString::fromLatin1(name).toLower()); }
    const QString &error() const { return fError; }

    // Gives the value exactly as typed, with no trimming, unlike the number and flag readers.
    QString text(const char *name, const QString &def = QString())
    {
        const QString *v = value(name);
        return v ? *v : def;
    }
    // Tests presence only: "Index=" passes here and fails later, when integer() finds no number in
    // it. The result is also false when an earlier error is already recorded, which lets callers
    // chain several calls with || and stop at the first problem.
    bool required(const char *name)
    {
        if (!has(name))
            setError(QStringLiteral("%1 needs %2=...").arg(fOp, QLatin1String(name)));
        return fError.isEmpty();
    }
    // An absent parameter gives the default silently; a malformed one records an error and also
    // gives the default. The caller can therefore read all its parameters in a row and ask ready()
    // once at the end.
    Int64 int64(const char *name, Int64 def = 0)
    {
        const QString *v = value(name);
        if (!v)
            return def;
        bool ok = false;
        const qlonglong n = v->trimmed().toLongLong(&ok);
        if (!ok)
            setError(QStringLiteral("%1 takes a whole number, not \"%2\"").arg(QLatin1String(name), *v));
        return ok ? n : def;
    }
    int integer(const char *name, int def = 0)
    {
        const Int64 n = int64(name, def);
        // Parsing is done in 64 bits, so the narrowing has to be checked: 3000000000 is a good
        // Int64 but lies above the int maximum of 2147483647 and would otherwise arrive as a
        // different number.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            setError(QStringLiteral("%1 is out of range").arg(QLatin1String(name)));
            return def;
        }
        return int(n);
    }
    double real(const char *name, double def = 0.0)
    {
        const QString *v = value(name);
        if (!v)
            return def;
        bool ok = false;
        const double d = v->trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            setError(QStringLiteral("%1 takes a number, not \"%2\"").arg(QLatin1String(name), *v));
            return def;
        }
        return d;
    }
    bool flag(const char *name, bool def = false)
    {
        const QString *v = value(name);
        if (!v)
            return def;
        // Only the listed words count, in either case. An empty value such as "Sort=" matches none
        // of them and is an error, not a way to switch the flag on.
        const QString l = v->trimmed().toLower();
        if (l == QLatin1String("1") || l == QLatin1String("true") || l == QLatin1String("yes") || l == QLatin1String("on"))
            return true;
        if (l == QLatin1String("0") || l == QLatin1String("false") || l == QLatin1String("no") || l == QLatin1String("off"))
            return false;
        setError(QStringLiteral("%1 takes 0 or 1, not \"%2\"").arg(QLatin1String(name), *v));
        return def;
    }
    // Comma-separated indexes; an empty value is an empty list.
    TIntArray indexes(const char *name)
    {
        TIntArray out;
        const QString *v = value(name);
        if (!v)
            return out;
        // Empty parts are skipped, so "1,,2" gives 1 and 2. Order, duplicates and negative numbers
        // are passed on as typed; nothing here compares an index with the size of the document.
        for (const QString &part : v->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (!ok) {
                setError(QStringLiteral("%1 takes indexes separated by commas, not \"%2\"").arg(QLatin1String(name), *v));
                // Drops the indexes collected so far, so a bad list never yields a partial
                // selection.
                return {};
            }
            out.append(n);
        }
        return out;
    }
    QStringList lines(const char *name)
    {
        const QString *v = value(name);
        // Splitting an empty string would give one empty line, so an empty value is turned into no
        // lines here. Empty parts inside a value are kept: "A||B" is three lines, the middle one
        // empty.
        if (!v || v->isEmpty())
            return {};
        return v->split(QLatin1Char('|'));
    }
    std::uint8_t mode(const char *name, int def = 0)
    {
        const int m = integer(name, def);
        // The check comes before the cast because a std::uint8_t wraps: 256 would silently become
        // mode 0. Which modes make sense is not decided here.
        if (m < 0 || m > 255) {
            setError(QStringLiteral("%1 takes 0 to 255").arg(QLatin1String(name)));
            return 0;
        }
        return std::uint8_t(m);
    }
    // The name goes into the messages of required() and checkAllUsed(), so it has to be set before
    // an operation runs.
    void setOp(const QString &op) { fOp = op; }
    void setError(const QString &e)
    {
        // The first error wins. Later ones are often consequences of it, and callers go on reading
        // parameters after a failure.
        if (fError.isEmpty())
            fError = e;
    }
    // True when every parameter was read and all were good: the operation may run.
    bool ready()
    {
        // Call this only after reading every parameter the operation knows, since one read later
        // would be reported here as not taken. An operation changes the document only after this
        // returns true.
        checkAllUsed();
        return fError.isEmpty();
    }
    // An error for the first parameter the operation did not take.
    void checkAllUsed()
    {
        // The hash has no fixed order, so with several unknown parameters any one of them may be
        // the one named.
        for (auto it = fValues.cbegin(); it != fValues.cend(); ++it)
            if (!fUsed.contains(it.key())) {
                setError(QStringLiteral("%1 takes no parameter %2").arg(fOp, it.value().first));
                return;
            }
    }

private:
    // Every reader goes through here, and a successful lookup is what marks a parameter as used;
    // that is why the readers are not const. The pointer leads into fValues and holds until the
    // next add(). All parameters are added before an operation starts.
    const QString *value(const char *name)
    {
        const QString key = QString::fromLatin1(name).toLower();
        auto it = fValues.constFind(key);
        if (it == fValues.cend())
            return nullptr;
        fUsed.insert(key);
        return &it.value().second;
    }

    // Lower-case name to the pair of name as typed and value.
    QHash<QString, QPair<QString, QString>> fValues;
    // Lower-case names, the same keys as in fValues, so that checkAllUsed() can compare the two
    // directly.
    QSet<QString> fUsed;
    QString fError;
    QString fOp;
};

// What the switches ask for, shared by every file the command reads or writes. A value of -1 in
// from, format or timeMode means that the switch was not given.
struct Context {
    int from = -1;
    int format = -1;
    bool haveFps = false;
    // Takes effect only together with haveFps; without it the document keeps the rate it has.
    Extended fps = 25.0L;
    int timeMode = -1;
    TSubtitleOptions options;
};

// The result -1 makes subtool::loadFile refuse the file and ask for --from. Format 6 has no
// extension here, so reading it takes --from 6.
int formatByExtension(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("sub"))
        return 1;
    if (ext == QLatin1String("srt"))
        return 2;
    if (ext == QLatin1String("txt"))
        return 3;
    if (ext == QLatin1String("ssa"))
        return 4;
    if (ext == QLatin1String("ass"))
        return 5;
    return -1;
}

// Loads IN as well as the documents named by parameters, so --from, --fps and --timemode apply to
// all of them. The format used is handed back through the format argument, since the output may
// have to follow it.
bool loadFile(TSubtitles &subs, const Context &c, const QString &path, int &format, QString &error)
{
    // --from beats the extension for each file read: with --from 2, an Other file ending in .ass
    // is read as format 2 too. The value 0, which would ask for detection, is not produced on
    // either path.
    format = c.from >= 0 ? c.from : formatByExtension(path);
    if (!subtool::loadFile(subs, path, format, c.haveFps, c.fps, c.options, error))
        return false;
    // Has to follow the load, because the reader sets the time mode from the format and would undo
    // an earlier choice.
    if (c.timeMode >= 0 && !subs.SetTimeMode(std::uint8_t(c.timeMode))) {
        error = QStringLiteral("time mode %1 refused").arg(c.timeMode);
        return false;
    }
    // Comes last so that neither the load nor the time mode switch leaves the document marked as
    // modified when the operation starts.
    subs.SetModified(false);
    return true;
}

// The "-" test also holds for a Second file, so a split can be run with either half, or both, left
// unwritten.
bool saveFile(TSubtitles &subs, int format, const QString &path, const TSubtitleOptions &options, QString &error)
{
    if (path == QLatin1String("-"))
        return true;
    return subtool::saveFile(subs, path, format, options, error);
}

using Op = std::function<bool(TSubtitles &, Params &, const Context &, int outFormat, QString &error)>;

// Reads the document named by parameter Name into Doc.
bool otherDoc(TSubtitles &doc, Params &p, const char *name, const Context &c, QString &error)
{
    if (!p.required(name))
        return false;
    // The format found for the other document is dropped: the output format depends on IN and
    // --format alone.
    int format = -1;
    return loadFile(doc, c, p.text(name), format, error);
}

// Maps lower-case operation names to functions. A bad parameter value is recorded in Params while
// the function still returns true, and runSubtoolOp looks at that record before it writes OUT. A
// failed file load or save is reported by returning false with the error text.
const QHash<QString, Op> &operations()
{
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay good.
    static const QHash<QString, Op> ops = [] {
        QHash<QString, Op> m;
        // Keys are put in lower case to match the lookup in runSubtoolOp, which lowers the name
        // typed by the user.
        auto add = [&m](const char *name, Op op) { m.insert(QString::fromLatin1(name).toLower(), std::move(op)); };

        add("CopyTimesAndTexts", [](TSubtitles &s, Params &p, const Context &c, int, QString &e) {
            TSubtitles other;
            // The other file is loaded before the remaining parameters are read, so a file that
            // cannot be read is reported ahead of a bad index list.
            if (!otherDoc(other, p, "Other", c, e))
                return false;
            const TIntArray idx = p.indexes("Indexes");
            const bool texts = p.flag("CopyTexts"), times = p.flag("CopyTimes");
            // When ready() is false the document is left alone, yet the result is true: the error
            // sits in p and stops the command before OUT is written. The other operations follow
            // the same pattern.
            if (p.ready())
                s.CopyTimesAndTexts(&other, idx, texts, times);
            return true;
        });
        add("SplitSubtitle", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            // The missing parameter is already recorded by required(), so returning true is enough
            // here.
            if (!p.required("Index") || !p.required("Point"))
                return true;
            const int index = p.integer("Index");
            const QStringList first = p.lines("FirstLines"), second = p.lines("SecondLines");
            const double point = p.real("Point");
            const std::uint8_t mode = p.mode("Mode");
            // The order of the two conditions matters: the document is touched only after all
            // parameters proved good. A refusal by the document is recorded as a parameter error,
            // which keeps OUT from being written.
            if (p.ready() && !s.SplitSubtitle(index, first, second, point, mode))
                p.setError(QStringLiteral("SplitSubtitle: no subtitle %1").arg(index));
            return true;
        });
        add("SplitAtLine", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("Index") || !p.required("LineNo"))
                return true;
            const int index = p.integer("Index"), line = p.integer("LineNo");
            if (p.ready() && !s.SplitAtLine(index, line))
                p.setError(QStringLiteral("SplitAtLine: subtitle %1 cannot be split before line %2").arg(index).arg(line));
            return true;
        });
        add("SplitInHalf", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("Index"))
                return true;
            const int index = p.integer("Index");
            if (p.ready() && !s.SplitInHalf(index))
                p.setError(QStringLiteral("SplitInHalf: subtitle %1 does not have two lines").arg(index));
            return true;
        });
        add("JoinSubtitles", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("Indexes"))
                return true;
            const TIntArray idx = p.indexes("Indexes");
            if (p.ready())
                s.JoinSubtitles(idx);
            return true;
        });
        add("JoinTwo", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("IndexA") || !p.required("IndexB"))
                return true;
            const int a = p.integer("IndexA"), b = p.integer("IndexB");
            if (p.ready())
                s.JoinTwo(a, b);
            return true;
        });
        add("InsertSubtitle", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("Index"))
                return true;
            const int index = p.integer("Index");
            // The text is passed on as typed. Only parameters read through lines() are cut at "|".
            const QString text = p.text("Text");
            if (p.ready())
                s.InsertSubtitle(index, text);
            return true;
        });
        add("InsertAtFrame", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("Frame"))
                return true;
            const Int64 frame = p.int64("Frame");
            const QString text = p.text("Text");
            // A negative result from the document means nothing was accepted and becomes the
            // error.
            if (p.ready() && s.InsertAtFrame(text, frame) < 0)
                p.setError(QStringLiteral("InsertAtFrame: the frame must not be negative"));
            return true;
        });
        add("RenameStyle", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("OldName"))
                return true;
            // Only OldName is required; leaving out NewName passes an empty name.
            const QString oldName = p.text("OldName"), newName = p.text("NewName");
            if (p.ready())
                s.RenameStyle(oldName, newName);
            return true;
        });
        // Makes the three variants from one body. A fixedMode of -1 reads the mode from the Mode
        // parameter; 0 (frames) and 1 (time) fix it. A fixed variant does not read what it has no
        // use for, so checkAllUsed() rejects it: MoveScaleTime with FrameOffset=10 ends with
        // "takes no parameter FrameOffset".
        auto moveScale = [](int fixedMode) {
            return [fixedMode](TSubtitles &s, Params &p, const Context &, int, QString &) {
                if (fixedMode < 0 && !p.required("Mode"))
                    return true;
                const std::uint8_t mode = fixedMode < 0 ? p.mode("Mode") : std::uint8_t(fixedMode);
                // indexes() returns an empty list both for an absent parameter and for "Indexes=",
                // so presence is noted separately. It becomes the default of OnlySelected: without
                // Indexes the flag is off and all lines are meant, while an explicit OnlySelected
                // value overrides either case.
                const bool given = p.has("Indexes");
                const TIntArray idx = p.indexes("Indexes");
                const int part = p.integer("Part");
                const double factor = p.real("Factor", 1.0);
                const Int64 frames = fixedMode == 1 ? 0 : p.int64("FrameOffset");
                const double seconds = fixedMode == 0 ? 0.0 : p.real("TimeOffset");
                // "Indexes=" (given, empty) is an empty selection: only the selected, that is none.
                const bool onlySelected = p.flag("OnlySelected", given);
                if (p.ready())
                    s.MoveScale(mode, idx, part, factor, frames, seconds, onlySelected);
                return true;
            };
        };
        add("MoveScale", moveScale(-1));
        add("MoveScaleFrames", moveScale(0));
        add("MoveScaleTime", moveScale(1));
        add("CalculateTimestamps", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            TTimestampCalcParams c;
            // Each field below is assigned whether or not its parameter was given, so one left out
            // means 0 or off, whatever the structure starts with.
            c.Method = p.integer("Method");
            c.RecalcAll = p.flag("RecalcAll");
            c.FixOverlapping = p.flag("FixOverlapping");
            c.OnlyShort = p.flag("OnlyShort");
            c.UseMin = p.flag("UseMin");
            c.UseMax = p.flag("UseMax");
            c.BaseDuration = p.int64("BaseDuration");
            c.PerChar = p.real("PerChar");
            c.MinDuration = p.int64("MinDuration");
            c.MaxDuration = p.int64("MaxDuration");
            c.MarkResults = p.flag("MarkResults");
            if (p.ready())
                s.CalculateTimestamps(c);
            return true;
        });
        add("FixSubtitles", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            TFixSubtitlesOptions o;
            o.Sort = p.flag("Sort");
            // The one option here that is on by default; Sort is off, as are the removals and the
            // trimming, until asked for.
            o.SortAscending = p.flag("SortAscending", true);
            o.RemoveEmptySubs = p.flag("RemoveEmptySubs");
            o.RemoveEmptyLines = p.flag("RemoveEmptyLines");
            o.TrimSpaces = p.flag("TrimSpaces");
            if (p.ready())
                s.FixSubtitles(o);
            return true;
        });
        add("MakeTransition", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.required("Index") || !p.required("TimePerStep") || !p.required("Steps"))
                return true;
            const int index = p.integer("Index"), line = p.integer("LineNo");
            const double perStep = p.real("TimePerStep");
            const int steps = p.integer("Steps");
            // This TimeMode belongs to the transition and is separate from --timemode, which
            // switches the whole document.
            const std::uint8_t timeMode = p.mode("TimeMode");
            const bool marquee = p.flag("Marquee"), marqueeIn = p.flag("MarqueeIn");
            const bool changeStyle = p.flag("ChangeStyle"), singleLine = p.flag("SingleLine");
            const QString target = p.text("TargetStyle");
            if (p.ready())
                s.MakeTransition(index, line, perStep, steps, timeMode, marquee, marqueeIn, changeStyle, singleLine, target);
            return true;
        });
        // Follows the scheme of moveScale: -1 reads Mode, while 0 and 1 fix it and leave the
        // offsets of the other kind unread, so giving one of those is an error.
        auto append = [](int fixedMode) {
            return [fixedMode](TSubtitles &s, Params &p, const Context &c, int, QString &e) {
                // Tested before Other is loaded, so a missing Mode costs no file access.
                if (fixedMode < 0 && !p.required("Mode"))
                    return true;
                TSubtitles other;
                if (!otherDoc(other, p, "Other", c, e))
                    return false;
                const std::uint8_t mode = fixedMode < 0 ? p.mode("Mode") : std::uint8_t(fixedMode);
                const Int64 f1 = fixedMode == 1 ? 0 : p.int64("FrameOffset1");
                const Int64 f2 = fixedMode == 1 ? 0 : p.int64("FrameOffset2");
                const double t1 = fixedMode == 0 ? 0.0 : p.real("TimeOffset1");
                const double t2 = fixedMode == 0 ? 0.0 : p.real("TimeOffset2");
                if (p.ready())
                    s.AppendWithOffsets(&other, mode, f1, f2, t1, t2);
                return true;
            };
        };
        add("AppendWithOffsets", append(-1));
        add("AppendWithFrameOffset", append(0));
        add("AppendWithTimeOffset", append(1));
        auto split = [](int fixedMode) {
            return [fixedMode](TSubtitles &s, Params &p, const Context &c, int outFormat, QString &e) {
                // The fixed variants insist on their split point. With a free Mode both Time and
                // Frame are optional and default to 0, since which of them counts depends on the
                // mode.
                if (!p.required("Second") || (fixedMode < 0 && !p.required("Mode")) ||
                    (fixedMode == 0 && !p.required("Frame")) || (fixedMode == 1 && !p.required("Time")))
                    return true;
                const QString path = p.text("Second");
                const std::uint8_t mode = fixedMode < 0 ? p.mode("Mode") : std::uint8_t(fixedMode);
                const double time = fixedMode == 0 ? 0.0 : p.real("Time");
                const Int64 frame = fixedMode == 1 ? 0 : p.int64("Frame");
                // This operation writes a file of its own, so it must stop here on a bad
                // parameter; the check in runSubtoolOp would come only after Second was on disk.
                if (!p.ready())
                    return true;
                TSubtitles second;
                s.SplitInto(&second, mode, time, frame);
                // Second is written in the same format as OUT, whatever its extension says, and
                // before OUT. A failed write returns false, and OUT is then not written.
                return saveFile(second, outFormat, path, c.options, e);
            };
        };
        add("SplitInto", split(-1));
        add("SplitAtFrame", split(0));
        add("SplitAtTime", split(1));
        add("GetMaxStart", [](TSubtitles &s, Params &p, const Context &, int, QString &) {
            if (!p.ready())
                return true;
            const TMaxStart m = s.GetMaxStart();
            // The result goes to stdout as frame, tab and time with three decimals, while errors
            // use stderr. OUT is still written afterwards unless it is "-".
            std::printf("%lld\t%s\n", static_cast<long long>(m.Frame),
                        Format(QStringLiteral("%.3f"), {m.Time}).toUtf8().constData());
            return true;
        });
        return m;
    }();
    return ops;
}

// Accepts 1 to 6 only, so 0 for detection cannot be asked for from the command line. The output
// argument is set only on success.
bool parseFormat(const QString &v, int &out, QString &error)
{
    bool ok = false;
    const int f = v.toInt(&ok);
    if (!ok || !subtool::knownFormat(f)) {
        error = QStringLiteral("unknown format \"%1\" (1 MicroDVD, 2 SubRip, 3 time-prefixed, 4 SSA, 5 ASS, 6 Cuewright)").arg(v);
        return false;
    }
    out = f;
    return true;
}

} // namespace

// Works in stages: parse the arguments, find the operation, load IN, run the operation, check the
// parameters, write OUT. The first failure ends the command with exit code 2, and OUT is written
// only when all stages before it succeeded.
int runSubtoolOp(const QStringList &Arguments)
{
    // Arguments: program, "op", NAME, IN, OUT, then switches and parameters in any order.
    QStringList positional;
    Params params;
    Context c;
    QString error;
    for (qsizetype i = 2; i < Arguments.size(); ++i) {
        const QString &arg = Arguments[i];
        // Takes the argument after a switch and moves the loop index past it, so the loop does not
        // see the value again. The value is taken even if it starts with "--".
        auto next = [&](QString &value) {
            if (i + 1 >= Arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            value = Arguments[++i];
            return true;
        };
        QString v;
        if (arg == QLatin1String("--from") || arg == QLatin1String("--format")) {
            // A break anywhere in this chain leaves the loop with error set, and the check after
            // the loop reports it.
            if (!next(v) || !parseFormat(v, arg == QLatin1String("--from") ? c.from : c.format, error))
                break;
        } else if (arg == QLatin1String("--fps")) {
            if (!next(v))
                break;
            bool ok = false;
            const double f = v.toDouble(&ok);
            // Written as !(f > 0) so that NaN, which fails every comparison, is refused as well;
            // the upper limit also stops infinity.
            if (!ok || !(f > 0) || f > 1000) {
                error = QStringLiteral("bad frame rate \"%1\"").arg(v);
                break;
            }
            c.fps = f;
            c.haveFps = true;
        } else if (arg == QLatin1String("--timemode")) {
            if (!next(v))
                break;
            // The exact comparison means that toInt() below cannot fail.
            if (v != QLatin1String("0") && v != QLatin1String("1")) {
                error = QStringLiteral("--timemode takes 0 (frames) or 1 (time), not \"%1\"").arg(v);
                break;
            }
            c.timeMode = v.toInt();
        } else if (arg.startsWith(QLatin1String("--"))) {
            // A single "-" does not begin with "--", so it gets past this test and can stand for
            // OUT.
            error = QStringLiteral("unknown switch %1").arg(arg);
            break;
        } else if (positional.size() >= 3 && arg.contains(QLatin1Char('='))) {
            // Parameters are recognised only once NAME, IN and OUT are collected, so a file name
            // containing "=" still works in those places. The cut is at the first "=": Text=a=b
            // gives the name Text and the value a=b.
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            params.add(arg.left(eq), arg.mid(eq + 1));
        } else {
            // After the third positional argument, one without "=" lands here as a fourth and is
            // caught by the count below.
            positional.append(arg);
        }
    }
    // The count is checked only when parsing went well, so that a bad switch is not masked by the
    // arguments left unread after it.
    if (error.isEmpty() && positional.size() != 3)
        error = QStringLiteral("op takes an operation, an input file and an output file");
    if (!error.isEmpty()) {
        std::fputs(opUsage, stderr);
        return subtool::fail(error);
    }
    const QString &name = positional[0];
    const auto &ops = operations();
    // Looked up before IN is loaded, so a mistyped operation fails without opening a file.
    const auto it = ops.constFind(name.toLower());
    if (it == ops.cend()) {
        std::fputs(opUsage, stderr);
        return subtool::fail(QStringLiteral("unknown operation \"%1\"").arg(name));
    }
    params.setOp(name);

    TSubtitles subs;
    int inFormat = -1;
    if (!loadFile(subs, c, positional[1], inFormat, error))
        return subtool::fail(error);
    // Without --format the output follows the input format, and the extension of OUT is not
    // consulted: reading a.srt and writing b.ass puts format 2 into b.ass.
    const int outFormat = c.format >= 0 ? c.format : inFormat;
    if (!it.value()(subs, params, c, outFormat, error))
        return subtool::fail(error);
    // Repeats the check made by ready(), so an operation that did not call it is still held to the
    // rule. It must stay ahead of the save, as it is what keeps OUT untouched after a parameter
    // error.
    params.checkAllUsed();
    if (!params.error().isEmpty())
        return subtool::fail(params.error());
    if (!saveFile(subs, outFormat, positional[2], c.options, error))
        return subtool::fail(error);
    return 0;
}
