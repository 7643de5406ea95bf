// CWSubInterface: one subtitle of the main list (1) or the second list (2), chosen by its 0-based
// index. Getters answer nil without the subtitle or for a code of another kind, the other functions
// false. Values the model cannot hold are refused with false and change nothing: negative times and
// frames, times that are not numbers or not finite, negative line counts and texts that are not UTF-8.
// A start after the end is taken, as the editor takes it while a subtitle is retimed one edge at a
// time: a script moving a subtitle later sets its start first, then its end (the collision marks
// show a pair left reversed).
#include "CWRubyIntfSubtitle.h"

#include <QPoint>
#include <cmath>

#include "CWRubyCommon.h"
#include "SubtitlesUnit.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// More lines than any subtitle shows; a count beyond it would only exhaust the memory.
constexpr int MaxScriptLineCount = 10000;

// The kind of value behind a property code. Each typed getter passes its own kind, and ckNone
// stands for codes that are no property of a whole subtitle, such as the line codes 23 to 26.
enum TCodeKind { ckNone, ckInt, ckFloat, ckText };

// This table and the switch in subtitleProp must name the same codes. A code added to just one of
// them would still answer nil: here it would find no case there, and there it would be stopped by
// the kind test.
TCodeKind kindOf(int Code)
{
    switch (Code) {
    case 1: case 2: case 3: case 4: case 5: case 13: case 14: case 15: case 16: case 21: case 22:
        return ckInt;
    case 6: case 7: case 8: case 9: case 10:
        return ckFloat;
    case 11: case 12: case 17: case 18: case 19: case 20:
        return ckText;
    default:
        return ckNone;
    }
}

// The value of a subtitle's code of kind Kind; nil for a code of another kind.
R subtitleProp(const TSubtitle *Sub, int Code, TCodeKind Kind)
{
    // Asking the integer getter for code 6 compares ckFloat with ckInt and gives nil, so a getter
    // does not convert between kinds. Unknown codes stop here too, since the getters never pass
    // ckNone.
    if (kindOf(Code) != Kind)
        return R();
    // Codes 1 to 5 and 6 to 10 run through the same five time kinds in the same order, first as
    // frames, then as seconds. A time code is its frame code plus 5: 2 is the end frame, 7 the end
    // time.
    switch (Code) {
    case 1: return R::Int(Sub->GetFrame(stStart));
    case 2: return R::Int(Sub->GetFrame(stEnd));
    case 3: return R::Int(Sub->GetFrame(stEndOrNext));
    case 4: return R::Int(Sub->GetFrame(stNextStart));
    case 5: return R::Int(Sub->GetFrame(stDuration));
    case 6: return R::Real(double(Sub->GetTime(stStart)));
    case 7: return R::Real(double(Sub->GetTime(stEnd)));
    case 8: return R::Real(double(Sub->GetTime(stEndOrNext)));
    case 9: return R::Real(double(Sub->GetTime(stNextStart)));
    case 10: return R::Real(double(Sub->GetTime(stDuration)));
    case 11: return R::String(Sub->Style());
    case 12: return R::String(Sub->GetEffectiveStyleName());
    // Margin codes 13 to 16 are the margin index plus 13; the integer setter relies on the same
    // offset.
    case 13: return R::Int(Sub->GetMargin(0));
    case 14: return R::Int(Sub->GetMargin(1));
    case 15: return R::Int(Sub->GetMargin(2));
    case 16: return R::Int(Sub->GetMargin(3));
    case 17: return R::String(Sub->GetStrProp(0));
    case 18: return R::String(Sub->GetStrProp(1));
    // The separator is a single character, so it is wrapped in a QString to reach the script as a
    // String of length 1.
    case 19: return R::String(QString(Sub->LineSeparator()));
    case 20: return R::String(Sub->GetText());
    case 21: return R::Int(Sub->GetTextLength());
    case 22: return R::Int(Sub->GetLineCount());
    default: return R();
    }
}

// Frame 0 is the lowest value taken. The other edge is not consulted, so the order in which a
// script sets start and end does not matter here.
bool setFrame(TSubtitle *Sub, int Kind, Int64 Value)
{
    if (Value < 0)
        return false;
    Sub->SetFrame(Kind, Value);
    return true;
}

bool setTime(TSubtitle *Sub, int Kind, double Value)
{
    // The finite test is needed beside the sign test: NaN compares false with everything, so
    // "Value < 0.0" alone would let it through, and positive infinity as well.
    if (!std::isfinite(Value) || Value < 0.0)
        return false;
    Sub->SetTime(Kind, Value);
    return true;
}

// Rates belong to the list and not to the subtitle, so the check goes through the subtitle's
// collection.
VALUE recalc_fps(VALUE, VALUE l, VALUE i)
{
    TraceScriptCall("recalc_fps", {l, i});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        // A list's rate of 0 or less would divide by zero.
        if (!sub || !(sub->Collection()->FPS() > 0.0L))
            return R::Bool(false);
        // Reached only with a rate above zero. The test is written as a negated "greater than" so
        // that a rate that is not a number is refused along with 0 and negative ones.
        sub->RecalcFromFPS();
        return R::Bool(true);
    });
}

// The shift is relative and may be negative, as long as the start does not fall below frame 0.
// With the start at 100, -100 is taken and lands on 0, while -120 would give -20 and answers false
// with the subtitle untouched.
VALUE shift_f(VALUE, VALUE l, VALUE i, VALUE frames)
{
    TraceScriptCall("shift_f", {l, i, frames});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const Int64 delta = ArgFrame(frames);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        if (!sub || sub->GetFrame(stStart) + delta < 0)
            return R::Bool(false);
        sub->ShiftFrames(delta);
        return R::Bool(true);
    });
}

VALUE shift_t(VALUE, VALUE l, VALUE i, VALUE seconds)
{
    TraceScriptCall("shift_t", {l, i, seconds});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const double delta = ArgFloat(seconds);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        // A delta that is NaN would make the sum NaN, and the comparison with zero would then be
        // false, so the finite test has to come first. With a start of 1.5 seconds, a delta of -2
        // gives -0.5 and is refused.
        if (!sub || !std::isfinite(delta) || sub->GetTime(stStart) + delta < 0.0L)
            return R::Bool(false);
        sub->ShiftTime(delta);
        return R::Bool(true);
    });
}

// Empties the subtitle in place. It is not removed from its list, so the indexes of the others
// stay as they are.
VALUE clear(VALUE, VALUE l, VALUE i)
{
    TraceScriptCall("clear", {l, i});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        if (!sub)
            return R::Bool(false);
        sub->Clear();
        return R::Bool(true);
    });
}

VALUE text_remove_line(VALUE, VALUE l, VALUE i, VALUE line)
{
    TraceScriptCall("text_remove_line", {l, i, line});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int lineNo = ArgInt(line);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        if (!sub)
            return R::Bool(false);
        // The line number is handed to the model as given, without the range test of the line
        // property functions. True tells the script that the subtitle was found.
        sub->DeleteLine(lineNo);
        return R::Bool(true);
    });
}

VALUE check_sub_length(VALUE, VALUE l, VALUE i, VALUE width)
{
    TraceScriptCall("check_sub_length", {l, i, width});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int w = ArgInt(width);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        // The result of the search passes through unchanged, so nil has one meaning here: there is
        // no such subtitle.
        return sub ? R::Int(sub->IndexOfWideLine(w)) : R();
    });
}

// The two subtitles may come from different lists, each with its own selector and index. Both are
// looked up before anything is changed, so a missing one leaves the other as it was.
VALUE swap_content(VALUE, VALUE l1, VALUE i1, VALUE l2, VALUE i2)
{
    TraceScriptCall("swap_content", {l1, i1, l2, i2});
    const int list1 = ArgInt(l1);
    const int index1 = ArgInt(i1);
    const int list2 = ArgInt(l2);
    const int index2 = ArgInt(i2);
    return ScriptCall([&] {
        TSubtitle *a = SubtitleBySelector(list1, index1);
        TSubtitle *b = SubtitleBySelector(list2, index2);
        if (!a || !b)
            return R::Bool(false);
        a->Exchange(b);
        return R::Bool(true);
    });
}

// The common body of the three typed getters. Name serves only the trace line, which must show the
// function the script called; Kind decides which codes are answered, and the rest give nil.
VALUE getProp(const char *Name, TCodeKind Kind, VALUE l, VALUE i, VALUE code)
{
    TraceScriptCall(Name, {l, i, code});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        const TSubtitle *sub = SubtitleBySelector(list, index);
        return sub ? subtitleProp(sub, c, Kind) : R();
    });
}

VALUE get_subtitle_int_prop(VALUE, VALUE l, VALUE i, VALUE code)
{
    return getProp("get_subtitle_int_prop", ckInt, l, i, code);
}

VALUE get_subtitle_float_prop(VALUE, VALUE l, VALUE i, VALUE code)
{
    return getProp("get_subtitle_float_prop", ckFloat, l, i, code);
}

VALUE get_subtitle_string_prop(VALUE, VALUE l, VALUE i, VALUE code)
{
    return getProp("get_subtitle_string_prop", ckText, l, i, code);
}

// Fewer codes can be set than read: 3, 4, 5 and 21 are answered by the getter but refused here
// with false. The value is converted before the subtitle is looked up, so that step happens even
// when the subtitle turns out to be missing.
VALUE set_subtitle_int_prop(VALUE, VALUE l, VALUE i, VALUE code, VALUE value)
{
    TraceScriptCall("set_subtitle_int_prop", {l, i, code, value});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int c = ArgInt(code);
    // Frames are whole numbers of 64 bits; margins and counts of 32.
    const Int64 v = (c == 1 || c == 2) ? ArgFrame(value) : Int64(ArgInt(value));
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        if (!sub)
            return R::Bool(false);
        // Frames go through setFrame, which refuses negative values; margins are passed on without
        // a range test.
        switch (c) {
        case 1:
            return R::Bool(setFrame(sub, stStart, v));
        case 2:
            return R::Bool(setFrame(sub, stEnd, v));
        case 13:
        case 14:
        case 15:
        case 16:
            // Code minus 13 gives the margin index, so code 15 sets margin 2. The narrowing loses
            // nothing, because for these codes v was widened from a 32-bit value.
            sub->SetMargin(c - 13, std::int32_t(v));
            return R::Bool(true);
        case 22:
            // Both bounds are inclusive: 0 and 10000 are taken, -1 and 10001 are refused. The test
            // stands before the call so that an oversized count never reaches the model.
            if (v < 0 || v > MaxScriptLineCount)
                return R::Bool(false);
            sub->SetLineCount(int(v));
            return R::Bool(true);
        default:
            return R::Bool(false);
        }
    });
}

// Only the start (6) and the end (7) can be set as times. The codes 8 to 10 can be read but answer
// false here.
VALUE set_subtitle_float_prop(VALUE, VALUE l, VALUE i, VALUE code, VALUE value)
{
    TraceScriptCall("set_subtitle_float_prop", {l, i, code, value});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int c = ArgInt(code);
    // The value is converted whatever the code is, unlike in the line setter, where the code
    // selects the conversion.
    const double v = ArgFloat(value);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        if (!sub)
            return R::Bool(false);
        switch (c) {
        case 6:
            return R::Bool(setTime(sub, stStart, v));
        case 7:
            return R::Bool(setTime(sub, stEnd, v));
        default:
            return R::Bool(false);
        }
    });
}

// Of the text codes the getter knows, 12 alone cannot be set. The String is turned into a QString
// before the code is examined, so a text that cannot be converted gives false for every code.
VALUE set_subtitle_string_prop(VALUE, VALUE l, VALUE i, VALUE code, VALUE text)
{
    TraceScriptCall("set_subtitle_string_prop", {l, i, code, text});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int c = ArgInt(code);
    const VALUE str = ArgText(text);
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        QString value;
        if (!sub || !RubyStringToText(str, value))
            return R::Bool(false);
        switch (c) {
        case 11:
            sub->SetStyle(value);
            return R::Bool(true);
        case 17:
            sub->SetStrProp(0, value);
            return R::Bool(true);
        case 18:
            sub->SetStrProp(1, value);
            return R::Bool(true);
        case 19:
            // The size counts UTF-16 units, so exactly one unit is accepted. An empty text is
            // refused, which also keeps at(0) within bounds, and so is a character outside the
            // basic plane, since it takes two units.
            if (value.size() != 1)
                return R::Bool(false);
            sub->SetLineSeparator(value.at(0));
            return R::Bool(true);
        case 20:
            sub->SetText(value);
            return R::Bool(true);
        default:
            return R::Bool(false);
        }
    });
}

// Codes 23 to 26 exist only for single lines and continue the numbering of the subtitle codes. One
// getter serves both texts and numbers, so unlike the subtitle getters the type of the answer
// follows from the code.
VALUE get_subtitle_line_prop(VALUE, VALUE l, VALUE i, VALUE line, VALUE code)
{
    TraceScriptCall("get_subtitle_line_prop", {l, i, line, code});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int lineNo = ArgInt(line);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        const TSubtitle *sub = SubtitleBySelector(list, index);
        // Lines are counted from 0: with three lines, 0 to 2 are valid and 3 gives nil. The
        // subtitle is tested first because its line count is read in the same condition.
        if (!sub || lineNo < 0 || lineNo >= sub->GetLineCount())
            return R();
        switch (c) {
        case 23:
            // The second argument selects the field of the line: code 23 is field 0 and code 24
            // field 1, the same offset of 23 that the setter computes.
            return R::String(sub->GetLineValue(lineNo, 0));
        case 24:
            return R::String(sub->GetLineValue(lineNo, 1));
        case 25:
            return R::Int(sub->GetLinePos(lineNo).x());
        case 26:
            return R::Int(sub->GetLinePos(lineNo).y());
        default:
            return R();
        }
    });
}

VALUE set_subtitle_line_prop(VALUE, VALUE l, VALUE i, VALUE line, VALUE code, VALUE value)
{
    TraceScriptCall("set_subtitle_line_prop", {l, i, line, code, value});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    const int lineNo = ArgInt(line);
    const int c = ArgInt(code);
    // Codes 23 and 24 take a String, 25 and 26 a number; any other code takes whatever it is given.
    const VALUE str = (c == 23 || c == 24) ? ArgText(value) : Qnil;
    // For a code that takes no number this stays 0 and is not read, as the switch below refuses
    // such a code or uses the String instead.
    const int number = (c == 25 || c == 26) ? ArgInt(value) : 0;
    return ScriptCall([&] {
        TSubtitle *sub = SubtitleBySelector(list, index);
        // A line past the end is refused and not appended; the number of lines is changed through
        // code 22 of set_subtitle_int_prop.
        if (!sub || lineNo < 0 || lineNo >= sub->GetLineCount())
            return R::Bool(false);
        switch (c) {
        case 23:
        case 24: {
            QString text;
            if (!RubyStringToText(str, text))
                return R::Bool(false);
            sub->SetLineValue(lineNo, c - 23, text);
            return R::Bool(true);
        }
        case 25:
        case 26: {
            // A position is stored as a whole point, so it is read, changed in one coordinate and
            // written back. With a line at (40, 300), code 25 and the number 10 give (10, 300);
            // building a new point would lose the other coordinate.
            QPoint pos = sub->GetLinePos(lineNo);
            if (c == 25)
                pos.setX(number);
            else
                pos.setY(number);
            sub->SetLinePos(lineNo, pos);
            return R::Bool(true);
        }
        default:
            return R::Bool(false);
        }
    });
}

// The script names are the ones the functions write to the trace. Getters and setters of a kind
// stand in pairs, although they do not accept the same codes.
const TScriptFunction functions[] = {
    ScriptFunction<&recalc_fps>("recalc_fps"),
    ScriptFunction<&shift_f>("shift_f"),
    ScriptFunction<&shift_t>("shift_t"),
    ScriptFunction<&clear>("clear"),
    ScriptFunction<&text_remove_line>("text_remove_line"),
    ScriptFunction<&check_sub_length>("check_sub_length"),
    ScriptFunction<&swap_content>("swap_content"),
    ScriptFunction<&get_subtitle_int_prop>("get_subtitle_int_prop"),
    ScriptFunction<&set_subtitle_int_prop>("set_subtitle_int_prop"),
    ScriptFunction<&get_subtitle_float_prop>("get_subtitle_float_prop"),
    ScriptFunction<&set_subtitle_float_prop>("set_subtitle_float_prop"),
    ScriptFunction<&get_subtitle_string_prop>("get_subtitle_string_prop"),
    ScriptFunction<&set_subtitle_string_prop>("set_subtitle_string_prop"),
    ScriptFunction<&get_subtitle_line_prop>("get_subtitle_line_prop"),
    ScriptFunction<&set_subtitle_line_prop>("set_subtitle_line_prop"),
};

} // namespace

// The span refers to the static table and copies nothing, so a caller may keep it.
std::span<const TScriptFunction> CWSubInterfaceFunctions()
{
    return functions;
}
