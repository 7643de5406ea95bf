// subtool: a command-line driver over the subtitle model.
//
//   subtool dump FILE [--format N] [--encoding ID] [--fps F] [--formats ZIP]
//   subtool convert IN OUT --format N [--from N] [--encoding ID] [--fps F] [--formats ZIP] [option=value ...]
//
// Formats: 1 MicroDVD, 2 SubRip, 3 time-prefixed text, 4 SSA, 5 ASS, 6 Cuewright, 7..255 the
// user-defined formats of the archive data/SubtitleFormats.zip beside subtool (or --formats ZIP). Without
// --format (dump) or --from (convert) the format of the input is detected. The encoding of the
// input is detected (byte order mark, else UTF-8, else windows-1252) unless --encoding names one;
// the output keeps the input's encoding.
// Options are the fields of the format options: SaveDefault, SaveStyles, SaveLineStyles,
// SaveLineXY, TimeFormat, ConvertTags, ExtractEmbedded, RegisterFonts, EmbedPictures, EmbedFonts,
// EmbedSizeLimit, ExtractFolder.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "DelphiFormat.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "SubtitlesUnit.h"
#include "SubtitleParserUnit.h"
#include "subtool_files.h"
#include "ProgramTexts.h"
#include "subtool_ops.h"
#include "subtool_text.h"

namespace {

const char usage[] =
    "usage: subtool dump FILE [--format N] [--encoding ID] [--fps F] [--formats ZIP]\n"
    "       subtool convert IN OUT --format N [--from N] [--encoding ID] [--fps F] [--formats ZIP] [option=value ...]\n"
    "formats: 1 MicroDVD, 2 SubRip, 3 time-prefixed text, 4 SSA, 5 ASS, 6 Cuewright, 7..255 user-defined\n";

bool parseBool(const QString &v, bool &out)
{
    const QString l = v.toLower();
    if (l == QLatin1String("1") || l == QLatin1String("true") || l == QLatin1String("yes") || l == QLatin1String("on"))
        out = true;
    else if (l == QLatin1String("0") || l == QLatin1String("false") || l == QLatin1String("no") || l == QLatin1String("off"))
        out = false;
    else
        return false;
    return true;
}

bool setOption(TSubtitleOptions &o, const QString &name, const QString &value, QString &error)
{
    bool ok = true;
    struct BoolOpt { const char *name; bool *field; } bools[] = {
        {"SaveDefault", &o.SaveDefault}, {"SaveStyles", &o.SaveStyles}, {"SaveLineStyles", &o.SaveLineStyles},
        {"SaveLineXY", &o.SaveLineXY}, {"ConvertTags", &o.ConvertTags}, {"ExtractEmbedded", &o.SSA.ExtractEmbedded},
        {"RegisterFonts", &o.SSA.RegisterFonts}, {"EmbedPictures", &o.SSA.EmbedPictures}, {"EmbedFonts", &o.SSA.EmbedFonts}};
    for (const BoolOpt &b : bools) {
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            if (!parseBool(value, *b.field))
                error = QStringLiteral("option %1 takes 0 or 1, not \"%2\"").arg(name, value);
            return error.isEmpty();
        }
    }
    if (name.compare(QLatin1String("TimeFormat"), Qt::CaseInsensitive) == 0) {
        const uint v = value.toUInt(&ok);
        if (!ok || v > 3) {
            error = QStringLiteral("option TimeFormat takes 0 to 3, not \"%1\"").arg(value);
            return false;
        }
        o.TimeFormat = std::uint8_t(v);
        return true;
    }
    if (name.compare(QLatin1String("EmbedSizeLimit"), Qt::CaseInsensitive) == 0) {
        const int v = value.toInt(&ok);
        if (!ok || v < 0) {
            error = QStringLiteral("option EmbedSizeLimit takes a number of kilobytes, not \"%1\"").arg(value);
            return false;
        }
        o.SSA.EmbedSizeLimit = v;
        return true;
    }
    if (name.compare(QLatin1String("ExtractFolder"), Qt::CaseInsensitive) == 0) {
        o.SSA.ExtractFolder = value;
        return true;
    }
    error = QStringLiteral("unknown option \"%1\"").arg(name);
    return false;
}

struct Args {
    QString command;
    QStringList files;
    int format = -1;
    int from = -1;
    int encoding = -1;
    bool haveFps = false;
    Extended fps = 25.0L;
    TSubtitleOptions options;
    QString formats;  // the archive of user-defined formats; empty: data/SubtitleFormats.zip beside subtool
};

bool parseFormatArg(const QString &v, int &out, QString &error)
{
    bool ok = false;
    const int f = v.toInt(&ok);
    // 0 detects (input), 7..255 are the user-defined formats of the archive.
    if (!ok || f < 0 || f > 255) {
        error = QStringLiteral("unknown format \"%1\" (1 MicroDVD, 2 SubRip, 3 time-prefixed, 4 SSA, 5 ASS, 6 Cuewright, 7..255 user-defined)").arg(v);
        return false;
    }
    out = f;
    return true;
}

bool parseArgs(const QStringList &argv, Args &a, QString &error)
{
    if (argv.size() < 2) {
        error = QStringLiteral("no command");
        return false;
    }
    a.command = argv[1];
    for (qsizetype i = 2; i < argv.size(); ++i) {
        const QString &arg = argv[i];
        auto next = [&](QString &value) {
            if (i + 1 >= argv.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            value = argv[++i];
            return true;
        };
        QString v;
        if (arg == QLatin1String("--format")) {
            if (!next(v) || !parseFormatArg(v, a.format, error))
                return false;
        } else if (arg == QLatin1String("--from")) {
            if (!next(v) || !parseFormatArg(v, a.from, error))
                return false;
        } else if (arg == QLatin1String("--encoding")) {
            if (!next(v))
                return false;
            bool ok = false;
            a.encoding = v.toInt(&ok);
            if (!ok) {
                error = QStringLiteral("bad encoding id \"%1\"").arg(v);
                return false;
            }
        } else if (arg == QLatin1String("--formats")) {
            if (!next(a.formats))
                return false;
        } else if (arg == QLatin1String("--fps")) {
            if (!next(v))
                return false;
            bool ok = false;
            const double f = v.toDouble(&ok);
            if (!ok || !(f > 0) || f > 1000) {
                error = QStringLiteral("bad frame rate \"%1\"").arg(v);
                return false;
            }
            a.fps = f;
            a.haveFps = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown switch %1").arg(arg);
            return false;
        } else if (arg.contains(QLatin1Char('='))) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (!setOption(a.options, arg.left(eq), arg.mid(eq + 1), error))
                return false;
        } else {
            a.files.append(arg);
        }
    }
    return true;
}

QString threeDecimals(Extended v)
{
    return Format(QStringLiteral("%.3f"), {v});
}

// Reads the input through the file layer; Format 0 detects the format.
bool load(TSubtitles &subs, const Args &a, const QString &path, int format, QStringList &complaints, QString &error)
{
    if (a.haveFps)
        subs.SetFPS(a.fps);
    if (!subs.LoadFromFile(path, a.options, std::uint8_t(format), a.encoding, &complaints)) {
        error = subs.LastIOError;
        return false;
    }
    return true;
}

int dump(const Args &a)
{
    if (a.files.size() != 1)
        return subtool::fail(QStringLiteral("dump takes one file"));
    TSubtitles subs;
    QStringList complaints;
    QString error;
    if (!load(subs, a, a.files[0], a.format < 0 ? 0 : a.format, complaints, error))
        return subtool::fail(error);
    QByteArray out;
    auto line = [&out](const QString &s) {
        out += s.toUtf8();
        out += '\n';
    };
    line(QStringLiteral("format: %1 %2").arg(subs.Format).arg(subtool::formatName(subs.Format)));
    line(QStringLiteral("encoding: %1").arg(subs.Encoding));
    line(QStringLiteral("fps: ") + threeDecimals(subs.FPS()));
    line(QStringLiteral("count: %1").arg(subs.Count()));
    for (int i = 0; i < subs.Count(); ++i) {
        TSubtitle *s = subs.Items(i);
        QString row = QString::number(i) + QLatin1Char('\t') + QString::number(s->GetFrame(0)) + QLatin1Char('\t')
                      + QString::number(s->GetFrame(1)) + QLatin1Char('\t') + threeDecimals(s->GetTime(0))
                      + QLatin1Char('\t') + threeDecimals(s->GetTime(1)) + QLatin1Char('\t') + s->Style();
        for (const TSubLine &l : s->Lines())
            row += QLatin1Char('\t') + l.Text;
        line(row);
    }
    for (const QString &c : complaints)
        line(QStringLiteral("complaint: ") + c);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int convert(const Args &a)
{
    if (a.files.size() != 2)
        return subtool::fail(QStringLiteral("convert takes an input and an output file"));
    if (a.format < 0)
        return subtool::fail(QStringLiteral("convert needs --format N (the format to write)"));
    // The document lives until the process ends: freeing a large one only costs time at exit. It
    // stays reachable, so that leak checkers do not count it.
    static TSubtitles *const document = new TSubtitles;
    TSubtitles &subs = *document;
    QStringList complaints;
    QString error;
    if (!load(subs, a, a.files[0], a.from < 0 ? 0 : a.from, complaints, error))
        return subtool::fail(error);
    for (const QString &c : complaints)
        std::fprintf(stderr, "complaint: %s\n", c.toUtf8().constData());
    if (subs.Count() == 0)
        return subtool::fail(QStringLiteral("%1 holds no subtitles in format %2").arg(a.files[0]).arg(a.from));
    if (!TIOSubtitles::CanSaveFormat(std::uint8_t(a.format)))
        return subtool::fail(QStringLiteral("format %1 cannot be written").arg(a.format));
    std::fflush(stderr);
    // The output keeps the input's encoding and its mark (the native file is always UTF-8 without).
    if (!subtool::saveFile(subs, a.files[1], a.format, a.options, error))
        return subtool::fail(error);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProgramFolder = QCoreApplication::applicationDirPath();
    // The name and version the files it writes carry ("Generated by Cuewright v …"), as the program's do.
    SetProgramVersionFromBuild();
    // The English wording, as the built-in English language file gives the program at start.
    for (const TProgramText &t : ProgramTextTable())
        *t.Variable = QString::fromUtf8(t.English);
    Args a;
    QString error;
    if (QCoreApplication::arguments().value(1) == QLatin1String("op"))
        return runSubtoolOp(QCoreApplication::arguments());
    if (isSubtoolTextCommand(QCoreApplication::arguments().value(1)))
        return runSubtoolText(QCoreApplication::arguments());
    if (!parseArgs(QCoreApplication::arguments(), a, error)) {
        std::fputs(usage, stderr);
        return subtool::fail(error);
    }
    // The user-defined formats; complaints about the archive and its definitions go to stderr.
    QStringList formatComplaints;
    SubtitleParsers->LoadFromZip(a.formats.isEmpty() ? ProgramFolder + QStringLiteral("/data/SubtitleFormats.zip") : a.formats,
                                 &formatComplaints);
    for (const QString &c : formatComplaints)
        std::fprintf(stderr, "subtool: formats: %s\n", c.toUtf8().constData());
    if (a.command == QLatin1String("dump"))
        return dump(a);
    if (a.command == QLatin1String("convert"))
        return convert(a);
    std::fputs(usage, stderr);
    return subtool::fail(QStringLiteral("unknown command \"%1\"").arg(a.command));
}
