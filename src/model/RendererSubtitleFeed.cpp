#include "RendererSubtitleFeed.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>

#include "AssSubtitleFeed.h"
#include "StyleGeneralUnit.h"
#include "SubRipTags.h"
#include "SubtitlesUnit.h"

namespace {

// One plain style, as films show subtitles: white with a black outline, centred at the bottom.
const char *const scriptHeader =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "PlayResX: 384\n"
    "PlayResY: 288\n"
    "WrapStyle: 0\n"
    "ScaledBorderAndShadow: yes\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,1.5,0.5,2,16,16,14,1\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

// A subtitle without an end is shown this long at most.
constexpr qint64 openEndNs = 3000000000LL;

qint64 nanoseconds(Extended Seconds)
{
    return std::isfinite(double(Seconds)) && Seconds > 0 ? qint64(std::llround(double(Seconds) * 1e9)) : 0;
}

// The font options a line shows with: those of its own style, else of its subtitle's.
std::uint8_t fontOptions(const TSubLine &Line, const TSubtitle &Sub)
{
    if (!GlobalStyles)
        return 0;
    const QString name = Line.Style.isEmpty() ? Sub.GetEffectiveStyleName() : Line.Style;
    const TStyle *style = name.isEmpty() ? nullptr : GlobalStyles->FindStyle(name);
    return style ? style->StoredRec().FontOptions : 0;
}

// A subtitle's lines as script text: each line's font options as override tags, reset after it, and
// the SubRip tags its text keeps as the override tags that draw them.
QString scriptText(const TSubtitle &Sub)
{
    QString text;
    TFontStyles current = 0;  // the font styles in effect in the script
    TSubRipTagCounts counts;
    const QList<TSubLine> &lines = Sub.Lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\\N");
        const std::uint8_t options = fontOptions(lines[i], Sub);
        AppendSubRipTextAsOverrides(text, lines[i].Text, options, current, counts);
        if (options) {
            text += QStringLiteral("{\\r}");
            current = 0;
        }
    }
    return text;
}

} // namespace

void SubtitlesToAssFeed(const TGenSubtitles &Subs, TAssSubtitleFeed &Feed)
{
    TAssSubtitleFeed feed;
    feed.Header = QByteArray(scriptHeader);
    feed.Ass = true;
    const int count = Subs.Count();
    for (int i = 0; i < count; ++i) {
        const TSubtitle *sub = Subs.Items(i);
        TAssSubtitleFeed::Event event;
        event.Start = nanoseconds(sub->StartTime());
        event.End = nanoseconds(sub->EndTime());
        if (event.End <= event.Start) {
            const qint64 next = i + 1 < count ? nanoseconds(Subs.Items(i + 1)->StartTime()) : 0;
            event.End = next > event.Start ? std::min(next, event.Start + openEndNs) : event.Start + openEndNs;
        }
        // Read order, layer, style, name, margins, effect and the text, as the renderer takes events.
        event.Chunk = (QString::number(i) + QStringLiteral(",0,Default,,0,0,0,,") + scriptText(*sub)).toUtf8();
        feed.Events.append(event);
    }
    std::stable_sort(feed.Events.begin(), feed.Events.end(),
                     [](const TAssSubtitleFeed::Event &a, const TAssSubtitleFeed::Event &b) { return a.Start < b.Start; });
    Feed = std::move(feed);
}

std::shared_ptr<const TAssSubtitleFeed> ReadRendererSubtitleFeed(const QString &FileName, Extended Fps, QString &Why)
{
    const QFileInfo info(FileName);
    if (!info.isFile() || !info.isReadable()) {
        Why = QStringLiteral("The subtitle file cannot be read.");
        return nullptr;
    }
    auto feed = std::make_shared<TAssSubtitleFeed>();
    // An SSA/ASS script goes as it is, with its own styles.
    if (ReadAssSubtitleFeed(FileName, *feed)) {
        if (feed->Events.isEmpty()) {
            Why = QStringLiteral("The subtitle file holds no subtitles.");
            return nullptr;
        }
        return feed;
    }
    TSubtitles subs;
    subs.SetFPS(Fps > 0 ? Fps : 25.0L);
    TSubtitleOptions options;
    options.ConvertTags = true;
    if (!subs.LoadFromFile(FileName, options, 0, -1, nullptr)) {
        Why = subs.LastIOError.isEmpty() ? QStringLiteral("The subtitle file cannot be read.") : subs.LastIOError;
        return nullptr;
    }
    if (subs.Count() == 0) {
        Why = QStringLiteral("The subtitle file holds no subtitles.");
        return nullptr;
    }
    SubtitlesToAssFeed(subs, *feed);
    return feed;
}
