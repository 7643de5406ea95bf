// Every reader on hostile input: garbage, cut-off files, huge numbers, one very long line. None may
// crash, hang or make more subtitles than the text has lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "MemIniFile.h"
#include "NativeSubtitleUnit.h"
#include "SSALoaderUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"

namespace {

// Sends the lines to one reader by its format number. There is no case for 5 because the reader
// under 4 takes both kinds of script; a number without a case reads nothing.
void readAs(int format, TGenSubtitles &doc, const QStringList &lines, const TSSASettings &ssa)
{
    QStringList errors;
    switch (format) {
    case 1: LoadMicroDVDFromLines(&doc, lines, &errors); break;
    case 2: LoadSRTFromLines(&doc, lines, true); break;
    case 3: LoadSimpleTimeFromLines(&doc, lines, &errors); break;
    case 4: LoadSSAFromLines(&doc, lines, ssa, &errors); break;
    case 6: {
        // The braces matter: with QString() this line would declare a function. The ini has no
        // file and gets its content from the lines.
        TMemIniFile ini(QString{});
        ini.SetStrings(lines);
        LoadSubtitlesFromIni(&doc, ini, &errors, QString());
        break;
    }
    default: break;
    }
    // At most one error per line and one for the whole, so a bad file cannot flood the list. The
    // SubRip reader is given no list and leaves it empty.
    EXPECT_LE(errors.size(), lines.size() + 1);
}

// Splits at LF alone, so a CR in the fixture stays at the end of its line and reaches the readers
// too.
QStringList fixtureLines(const QString &name)
{
    QFile f(QStringLiteral(CW_TEST_DATA_DIR "/formats/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

TEST(FormatRobustness, HostileInputNeverBreaksAReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSSASettings ssa;
    // What the scripts carry inside them is extracted into this temporary folder, which is looked
    // at after the loops.
    ssa.ExtractFolder = dir.path();
    ssa.RegisterFonts = false;

    QList<QStringList> inputs;
    // Random bytes read as Latin-1 lines.
    for (int n = 0; n < 20; ++n) {
        QByteArray junk;
        // Not seeded here, so each run tries other bytes. Latin-1 maps each of the 256 values to
        // one character, so none is lost before the readers see it.
        for (int i = 0; i < 3000; ++i)
            junk.append(char(QRandomGenerator::global()->bounded(256)));
        inputs << QString::fromLatin1(junk).split(QLatin1Char('\n'));
    }
    // Every fixture cut off at many places, and the whole of it.
    for (const char *name : {"ffmpeg_written.srt", "ffmpeg_written.ass", "editor_style.ass", "classic.ssa",
                             "aeidon_style.sub", "aeidon_style.txt"}) {
        const QString text = fixtureLines(QString::fromUtf8(name)).join(QLatin1Char('\n'));
        // Moves the cut by 7 characters at a time, so it falls inside numbers, tags and section
        // names. The first cut, at 0, gives a single empty line.
        for (qsizetype cut = 0; cut <= text.size(); cut += 7)
            inputs << text.left(cut).split(QLatin1Char('\n'));
    }
    // Huge numbers and odd shapes.
    const QString nines(400, QLatin1Char('9'));
    // Besides numbers out of range, these hold counts far above the content, where a loop up to
    // SubtitleCount or LineCount would hardly end, and single lines of 5 MB, where work that grows
    // with the square of the length would show. The last input has no lines at all.
    inputs << QStringList({"1", nines + ":00:00,000 --> 99:99:99,999", "text"})
           << QStringList({"{" + nines + "}{" + nines + "}{S:" + nines + "}{o:" + nines + "," + nines + "}x"})
           << QStringList({"99:99:99:x", "9:99:99.9:y"})
           << QStringList({"[Script Info]", "PlayResX: " + nines, "Timer: 1e999", "[Events]",
                           "Format: " + QString(QStringLiteral("Text,")).repeated(5000),
                           "Dialogue: " + QString(50000, QLatin1Char(',')),
                           "Format: Start, End, Text", "Dialogue: " + nines + ":99:99.99," + nines + ",\\",
                           "[Fonts]", "fontname: ", "fontname: x.ttf", QString(100000, QChar(0x21))})
           << QStringList({"[CuewrightSubtitles]", "Version=1", "FPS=1e4000", "SubtitleCount=1"})
           << QStringList({"[CuewrightSubtitles]", "Version=1", "FPS=-0", "InfoTimerShift=" + nines,
                           "SubtitleCount=" + nines, "[Subtitle_Item_0]", "ST=" + nines, "ET=-1e308",
                           "LineCount=99999999", "Line_0_Text=\""})
           << QStringList({QString(5 * 1024 * 1024, QLatin1Char('{'))})
           << QStringList({QString(5 * 1024 * 1024, QLatin1Char('x'))})
           << QStringList();

    for (const QStringList &lines : inputs) {
        for (int format : {1, 2, 3, 4, 6}) {
            // Styles are global, so those made from one input would otherwise pile up over the
            // thousands of rounds.
            GlobalStyles->Clear();
            GlobalStyles->AddDefaultStyle();
            TGenSubtitles doc;
            doc.BeginUpdate();
            readAs(format, doc, lines, ssa);
            doc.EndUpdate();
            // For the input without lines the limit is one subtitle.
            EXPECT_LE(doc.Count(), lines.size() + 1) << format;
            // Whatever was read can be written in every format.
            QStringList out;
            // The written text is not examined; what counts is that the writers cope with the odd
            // times, styles and texts the readers let through.
            SaveSRTToLines(&doc, out, true);
            SaveMicroDVDToLines(&doc, out, TMicroDVDFlags{true, true, true, true});
            SaveSimpleTimeToLines(&doc, out, 1);
            SaveSSAToLines(&doc, out, ssa, true);
            TMemIniFile ini(QString{});
            SaveSubtitlesToIni(&doc, ini, QString());
        }
    }
    // Nothing was extracted outside the given folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
