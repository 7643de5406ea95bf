// The time templates of the on-screen display (part of the VokOSDMenu unit): placeholders such as
// "{ehi}" replaced by the elapsed item time, "{rvp}" by the remaining play-list seconds, "{ch }" by
// the clock, or, when a template is described (the main window's time menu), by a short caption.
#include "VokOSDMenu.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "DelphiMath.h"
#include "LogFile.h"
#include "ValEditCommon.h"

namespace {

enum class valueKind { time, wholeSeconds, thousandths, frames, clock };

// One placeholder: its five characters, what it shows and the words of its caption (-1: none).
struct placeholder {
    std::u16string_view Code;
    valueKind Kind;
    int Value; // index into the values listed in valueOf()
    int Words[3];
};

// Values a placeholder reads (indices of placeholder::Value).
enum : int {
    vItemPos, vPlayPos, vItemRemain, vPlayRemain, vItemLength, vPlayLength, vToNextSub, vNow, vItemEnd, vPlayEnd,
    vItemFrame, vItemFramesLeft, vItemFrameCount, vFramesToNextSub
};

// In the order in which the design replaces them; each is five characters long.
constexpr placeholder placeholders[] = {
    {u"{ehi}", valueKind::time, vItemPos, {twElapsed, twTimeUnit, twItem}},
    {u"{ehp}", valueKind::time, vPlayPos, {twElapsed, twTimeUnit, twPlayList}},
    {u"{evi}", valueKind::wholeSeconds, vItemPos, {twElapsed, twSecondsUnit, twItem}},
    {u"{evp}", valueKind::wholeSeconds, vPlayPos, {twElapsed, twSecondsUnit, twPlayList}},
    {u"{eti}", valueKind::thousandths, vItemPos, {twElapsed, twMillisecondsUnit, twItem}},
    {u"{etp}", valueKind::thousandths, vPlayPos, {twElapsed, twMillisecondsUnit, twPlayList}},
    {u"{efi}", valueKind::frames, vItemFrame, {twElapsed, twFramesUnit, twItem}},
    {u"{rhi}", valueKind::time, vItemRemain, {twRemaining, twTimeUnit, twItem}},
    {u"{rhp}", valueKind::time, vPlayRemain, {twRemaining, twTimeUnit, twPlayList}},
    {u"{rvi}", valueKind::wholeSeconds, vItemRemain, {twRemaining, twSecondsUnit, twItem}},
    {u"{rvp}", valueKind::wholeSeconds, vPlayRemain, {twRemaining, twSecondsUnit, twPlayList}},
    {u"{rti}", valueKind::thousandths, vItemRemain, {twRemaining, twMillisecondsUnit, twItem}},
    {u"{rtp}", valueKind::thousandths, vPlayRemain, {twRemaining, twMillisecondsUnit, twPlayList}},
    {u"{rfi}", valueKind::frames, vItemFramesLeft, {twRemaining, twFramesUnit, twItem}},
    {u"{thi}", valueKind::time, vItemLength, {twTotal, twTimeUnit, twItem}},
    {u"{thp}", valueKind::time, vPlayLength, {twTotal, twTimeUnit, twPlayList}},
    {u"{tvi}", valueKind::wholeSeconds, vItemLength, {twTotal, twSecondsUnit, twItem}},
    {u"{tvp}", valueKind::wholeSeconds, vPlayLength, {twTotal, twSecondsUnit, twPlayList}},
    {u"{tti}", valueKind::thousandths, vItemLength, {twTotal, twMillisecondsUnit, twItem}},
    {u"{ttp}", valueKind::thousandths, vPlayLength, {twTotal, twMillisecondsUnit, twPlayList}},
    {u"{tfi}", valueKind::frames, vItemFrameCount, {twTotal, twFramesUnit, twItem}},
    {u"{sh }", valueKind::time, vToNextSub, {twNextSubtitle, twTimeUnit, -1}},
    {u"{sv }", valueKind::wholeSeconds, vToNextSub, {twNextSubtitle, twSecondsUnit, -1}},
    {u"{st }", valueKind::thousandths, vToNextSub, {twNextSubtitle, twMillisecondsUnit, -1}},
    {u"{sf }", valueKind::frames, vFramesToNextSub, {twNextSubtitle, twFramesUnit, -1}},
    {u"{ch }", valueKind::clock, vNow, {twClock, twTimeUnit, -1}},
    {u"{khi}", valueKind::clock, vItemEnd, {twEnd, twTimeUnit, twItem}},
    {u"{khp}", valueKind::clock, vPlayEnd, {twEnd, twTimeUnit, twPlayList}},
};
constexpr qsizetype placeholderLength = 5;

const placeholder *placeholderAt(const QString &text, qsizetype at)
{
    if (at + placeholderLength > text.size())
        return nullptr;
    const std::u16string_view here(reinterpret_cast<const char16_t *>(text.constData()) + at, placeholderLength);
    for (const placeholder &p : placeholders)
        if (p.Code == here)
            return &p;
    return nullptr;
}

// Seconds left, never below zero (a position past the known length has nothing left).
Extended remaining(Extended length, Extended position)
{
    const Extended left = length - position;
    return left > 0 ? left : 0;
}

// A - B, held at the ends of the 64-bit range instead of overflowing.
Int64 difference(Int64 a, Int64 b)
{
    Int64 d = 0;
    if (__builtin_sub_overflow(a, b, &d))
        return b < 0 ? std::numeric_limits<Int64>::max() : std::numeric_limits<Int64>::min();
    return d;
}

// A time as the display shows it: rounded once to whole milliseconds, so that all its parts agree
// (10.03 s, held as 10.02999..., is 0:00:10 and 030; 10.9996 s is 0:00:11 and 000). Times of a million
// million seconds and more (far beyond any film, on the way to where whole milliseconds leave the 64-bit
// range) and those that are no number keep their value, and the parts show them as before.
struct shownTime {
    Extended Seconds; // the rounded time
    bool Whole;       // Milliseconds holds it exactly
    Int64 Milliseconds;
};

shownTime shown(Extended seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 1.0e12L)
        return {seconds, false, 0};
    const Int64 ms = DelphiRound(seconds * 1000);
    return {Extended(ms) / 1000, true, ms};
}

// The seconds truncated towards zero.
Int64 wholeSeconds(const shownTime &t)
{
    if (t.Whole)
        return t.Milliseconds / 1000;
    return std::isfinite(t.Seconds) ? DelphiTrunc(t.Seconds) : 0;
}

// "%.3d" of the thousandths of the seconds; negative times keep their sign.
QString thousandths(const shownTime &t)
{
    if (!std::isfinite(t.Seconds))
        return QStringLiteral("000");
    const Int64 value = t.Whole ? t.Milliseconds % 1000 : DelphiTrunc(DelphiFrac(t.Seconds) * 1000);
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(3, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString FormatTimeTemplate(const QString &Template, bool Describe, const QStringList &Words,
                           const TOSDTimeValues &Values, const QDateTime &Now)
{
    const Extended itemLeft = remaining(Values.ItemLength, Values.ItemPosition);
    const Extended playLeft = remaining(Values.PlayListLength, Values.PlayListPosition);
    const Int64 framesLeft = difference(Values.ItemFrameCount, Values.ItemFrame);
    auto seconds = [&](int value) -> Extended {
        switch (value) {
        case vItemPos: return Values.ItemPosition;
        case vPlayPos: return Values.PlayListPosition;
        case vItemRemain: return itemLeft;
        case vPlayRemain: return playLeft;
        case vItemLength: return Values.ItemLength;
        case vPlayLength: return Values.PlayListLength;
        case vToNextSub: return Values.NextSubtitleTime - Values.ItemPosition;
        default: return 0;
        }
    };
    auto frames = [&](int value) -> Int64 {
        switch (value) {
        case vItemFrame: return Values.ItemFrame;
        case vItemFramesLeft: return framesLeft > 0 ? framesLeft : 0;
        case vItemFrameCount: return Values.ItemFrameCount;
        case vFramesToNextSub: return difference(Values.NextSubtitleFrame, Values.ItemFrame);
        default: return 0;
        }
    };
    QString format; // the clock's, read once per expansion
    auto clock = [&](int value) -> QString {
        if (format.isNull())
            format = LongTimeFormat(QLocale());
        QDateTime at = Now;
        if (value == vItemEnd)
            at = AddSecondsToDateTime(Now, itemLeft);
        else if (value == vPlayEnd)
            at = AddSecondsToDateTime(Now, playLeft);
        return QLocale().toString(at.time(), format);
    };
    auto word = [&](int index) { return index >= 0 && index < Words.size() ? Words.at(index) : QString(); };

    // One pass over the template: a placeholder's replacement is never searched again.
    QString result;
    result.reserve(Template.size() + 32);
    qsizetype i = 0;
    while (i < Template.size()) {
        const qsizetype brace = Template.indexOf(QLatin1Char('{'), i);
        if (brace < 0) {
            result.append(QStringView(Template).mid(i));
            break;
        }
        result.append(QStringView(Template).mid(i, brace - i));
        const placeholder *p = placeholderAt(Template, brace);
        if (!p) {
            result.append(QLatin1Char('{'));
            i = brace + 1;
            continue;
        }
        if (Describe) {
            result.append(word(p->Words[0]));
            for (int k = 1; k < 3; ++k)
                if (p->Words[k] >= 0)
                    result.append(QLatin1Char(' ')).append(word(p->Words[k]));
        } else {
            switch (p->Kind) {
            case valueKind::time: result.append(SecondsToHMS(shown(seconds(p->Value)).Seconds, 0)); break;
            case valueKind::wholeSeconds: result.append(QString::number(wholeSeconds(shown(seconds(p->Value))))); break;
            case valueKind::thousandths: result.append(thousandths(shown(seconds(p->Value)))); break;
            case valueKind::frames: result.append(QString::number(frames(p->Value))); break;
            case valueKind::clock: result.append(clock(p->Value)); break;
            }
        }
        i = brace + placeholderLength;
    }
    return result;
}

TOSDTimeValues TVokOSD::TimeValues() const
{
    TOSDTimeValues v;
    v.ItemPosition = ItemPosition;
    v.ItemLength = ItemLength;
    v.PlayListPosition = PlayListPosition;
    v.PlayListLength = PlayListLength;
    v.NextSubtitleTime = NextSubtitleTime;
    v.ItemFrame = ItemFrame;
    v.ItemFrameCount = ItemFrameCount;
    v.NextSubtitleFrame = NextSubtitleFrame;
    return v;
}

QString TVokOSD::FormatTimeTemplate(const QString &Template, bool Describe, const QStringList &Words) const
{
    return ::FormatTimeTemplate(Template, Describe, Words, TimeValues(), QDateTime::currentDateTime());
}

QString TVokOSD::TimeTemplateText(const QString &Template) const
{
    return FormatTimeTemplate(Template, false, QStringList());
}
