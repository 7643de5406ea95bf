// CWSubsInterface: scripts reach the main list (1) and the second list (2). Each function writes its
// trace line, converts its arguments, runs one operation of the subtitle model and answers nil for a
// missing list or an unknown code of a getter, false for a change that could not be made.
#include "CWRubyIntfSubtitles.h"

#include <cmath>

#include "CWRubyCommon.h"
#include "SubtitlesUnit.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// The header texts by code: 1 .. 9 the header record, 10 the default style's override.
QString *infoText(TSubtitles *Subs, int Code)
{
    // Subs must not be null, so callers test the list first. The pointer leads into the list
    // itself: getter and setter share this one table, and a write through it changes the list
    // directly. An unknown code gives null, which the callers turn into nil or false.
    TSubtitleInfo &info = Subs->Info;
    switch (Code) {
    case 1: return &info.Title;
    case 2: return &info.Author;
    case 3: return &info.TranslatedBy;
    case 4: return &info.EditedBy;
    case 5: return &info.TimedBy;
    case 6: return &info.CheckedBy;
    case 7: return &info.SynchPoint;
    case 8: return &info.UpdateAuthor;
    case 9: return &info.UpdateDetails;
    case 10: return &Subs->DefaultStyleOverride;
    default: return nullptr;
    }
}

// Same contract as infoText, for whole numbers. Encoding belongs to the list, the others to its
// header record. Codes of the other property groups, such as 1 or 101, end in the default and give
// null.
std::int32_t *infoInt(TSubtitles *Subs, int Code)
{
    TSubtitleInfo &info = Subs->Info;
    switch (Code) {
    case 201: return &Subs->Encoding;
    case 202: return &info.PlayResX;
    case 203: return &info.PlayResY;
    case 204: return &info.PlayResBpp;
    case 205: return &info.WordWrap;
    case 206: return &info.Collisions;
    default: return nullptr;
    }
}

VALUE get_subtitles_count(VALUE, VALUE l)
{
    // The trace line comes before the conversions, so a call whose argument is then refused still
    // shows up in the trace.
    TraceScriptCall("get_subtitles_count", {l});
    // Conversions may raise, and Ruby then leaves this frame by a jump that runs no destructors.
    // They therefore stay ahead of ScriptCall, while only plain values are alive; objects such as
    // QString belong inside the lambda.
    const int list = ArgInt(l);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // An empty list answers 0, which a script can tell from the nil of a missing list.
        return subs ? R::Int(subs->Count()) : R();
    });
}

VALUE add_subtitle(VALUE, VALUE l)
{
    TraceScriptCall("add_subtitle", {l});
    const int list = ArgInt(l);
    return ScriptCall([&] {
        // The list is looked up afresh on each call, because a script holds only the selector
        // number and never a pointer.
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R();
        return R::Int(subs->Add()->Index());
    });
}

VALUE delete_subtitle(VALUE, VALUE l, VALUE i)
{
    TraceScriptCall("delete_subtitle", {l, i});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // Indexes start at 0 and a negative one does not count from the end as in a Ruby Array.
        // With 3 subtitles, 2 deletes the last one, while 3 and -1 answer false and change
        // nothing.
        if (!subs || index < 0 || index >= subs->Count())
            return R::Bool(false);
        subs->Delete(index);
        return R::Bool(true);
    });
}

VALUE insert_subtitle(VALUE, VALUE l, VALUE i)
{
    TraceScriptCall("insert_subtitle", {l, i});
    const int list = ArgInt(l);
    const int index = ArgInt(i);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // Unlike in delete_subtitle, an index equal to the count is accepted and means the end:
        // with 3 subtitles, 3 is accepted and 4 is refused. A refusal is nil and not false,
        // because success answers a number.
        if (!subs || index < 0 || index > subs->Count())
            return R();
        return R::Int(subs->Insert(index)->Index());
    });
}

VALUE clear_subtitles(VALUE, VALUE l)
{
    TraceScriptCall("clear_subtitles", {l});
    const int list = ArgInt(l);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R::Bool(false);
        subs->Clear();
        return R::Bool(true);
    });
}

// The update lock: taken, given back, and dropped whatever its depth.
template <void (TGenSubtitles::*Op)()> VALUE lockCall(const char *Name, VALUE l)
{
    // Name serves only the trace, so that each of the three script functions appears there under
    // its own name. Op is fixed at compile time and runs once per call; pairing the taking and
    // giving back of the lock is up to the script.
    TraceScriptCall(Name, {l});
    const int list = ArgInt(l);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R::Bool(false);
        (subs->*Op)();
        return R::Bool(true);
    });
}

VALUE disable_index_updates(VALUE, VALUE l)
{
    return lockCall<&TGenSubtitles::BeginUpdate>("disable_index_updates", l);
}

VALUE enable_index_updates(VALUE, VALUE l)
{
    return lockCall<&TGenSubtitles::EndUpdate>("enable_index_updates", l);
}

VALUE enable_index_updates_immediate(VALUE, VALUE l)
{
    return lockCall<&TGenSubtitles::ForceEndUpdate>("enable_index_updates_immediate", l);
}

VALUE sort_subtitles(VALUE, VALUE l, VALUE ascending)
{
    TraceScriptCall("sort_subtitles", {l, ascending});
    const int list = ArgInt(l);
    // Only true itself sorts upwards. Any other value, 1 or a String included, counts as false
    // without raising.
    const bool up = ArgTruth(ascending);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R::Bool(false);
        subs->Sort(up);
        return R::Bool(true);
    });
}

VALUE get_indices(VALUE, VALUE l, VALUE frame)
{
    TraceScriptCall("get_indices", {l, frame});
    const int list = ArgInt(l);
    // Frames are read with 64 bits, so a position beyond the int range is still accepted here,
    // while the list selector must fit an int.
    const Int64 at = ArgFrame(frame);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R();
        // Both neighbours start at -1, so one that the search leaves untouched reaches the script
        // as -1 and not as a random number.
        int prev = -1;
        int next = -1;
        const int index = subs->FindAtFrameEx(at, prev, next);
        // The order is part of the script interface: the found index, then the previous, then the
        // next. An existing list gives an Array of three even when nothing is found; nil stands
        // for a missing list alone.
        return R::IntArray({index, prev, next});
    });
}

VALUE get_unsynced_cnt(VALUE, VALUE l)
{
    TraceScriptCall("get_unsynced_cnt", {l});
    const int list = ArgInt(l);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        return subs ? R::Int(subs->GetUnsyncedCount()) : R();
    });
}

VALUE get_unsynced(VALUE, VALUE l, VALUE n)
{
    TraceScriptCall("get_unsynced", {l, n});
    const int list = ArgInt(l);
    const int nth = ArgInt(n);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // The range of n is not checked here: a null answer of GetUnsynced becomes nil, just as a
        // missing list does.
        TSubtitle *sub = subs ? subs->GetUnsynced(nth) : nullptr;
        // The answer is the subtitle's index in the whole list, not its place among the unsynced
        // ones, so it can be passed on to functions that take an index.
        return sub ? R::Int(sub->Index()) : R();
    });
}

VALUE get_next_unsynced(VALUE, VALUE l, VALUE i)
{
    TraceScriptCall("get_next_unsynced", {l, i});
    const int list = ArgInt(l);
    const int from = ArgInt(i);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // The result is passed on unchanged, whatever GetNextUnsynced answers when it finds
        // nothing; nil means only that the list is missing.
        return subs ? R::Int(subs->GetNextUnsynced(from)) : R();
    });
}

VALUE get_subtitles_string_prop(VALUE, VALUE l, VALUE code)
{
    TraceScriptCall("get_subtitles_string_prop", {l, code});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        QString *field = subs ? infoText(subs, c) : nullptr;
        // The test is on the pointer and not on the text, so an empty header text does not count
        // as an unknown code.
        return field ? R::String(*field) : R();
    });
}

VALUE set_subtitles_string_prop(VALUE, VALUE l, VALUE code, VALUE text)
{
    TraceScriptCall("set_subtitles_string_prop", {l, code, text});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    // Only the Ruby String is kept at this point. Its decoding into a QString waits for the
    // lambda, since a raise from a later conversion would skip the QString's destructor.
    const VALUE str = ArgText(text);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        QString *field = subs ? infoText(subs, c) : nullptr;
        // Decoding goes through a local because RubyStringToText clears its target first: with
        // invalid UTF-8 the call answers false and the old header text survives.
        QString value;
        if (!field || !RubyStringToText(str, value))
            return R::Bool(false);
        *field = value;
        return R::Bool(true);
    });
}

VALUE get_subtitles_float_prop(VALUE, VALUE l, VALUE code)
{
    TraceScriptCall("get_subtitles_float_prop", {l, code});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R();
        // The rate is read through the list's own method, the two timer values straight from the
        // header record. All are widened to double for Ruby's Float.
        switch (c) {
        case 101:
            return R::Real(double(subs->FPS()));
        case 102:
            return R::Real(double(subs->Info.TimerSpeed));
        case 103:
            return R::Real(double(subs->Info.TimerShift));
        default:
            return R();
        }
    });
}

VALUE set_subtitles_float_prop(VALUE, VALUE l, VALUE code, VALUE value)
{
    TraceScriptCall("set_subtitles_float_prop", {l, code, value});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    const double v = ArgFloat(value);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // A rate of 0 or less would divide by zero when the subtitles are re-derived from it.
        if (!subs || !std::isfinite(v))
            return R::Bool(false);
        switch (c) {
        case 101:
            // Only the rate has to be positive: 25.0 is accepted, 0.0 and -1.0 answer false. The
            // timer values below take zero and negative numbers, and the finite test above covers
            // all three.
            if (v <= 0.0)
                return R::Bool(false);
            // The rate goes through a setter, as the subtitles depend on it; the timer values are
            // plain assignments.
            subs->SetFPSValue(v);
            return R::Bool(true);
        case 102:
            subs->Info.TimerSpeed = v;
            return R::Bool(true);
        case 103:
            subs->Info.TimerShift = v;
            return R::Bool(true);
        default:
            return R::Bool(false);
        }
    });
}

VALUE get_subtitles_int_prop(VALUE, VALUE l, VALUE code)
{
    TraceScriptCall("get_subtitles_int_prop", {l, code});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        std::int32_t *field = subs ? infoInt(subs, c) : nullptr;
        return field ? R::Int(*field) : R();
    });
}

VALUE set_subtitles_int_prop(VALUE, VALUE l, VALUE code, VALUE value)
{
    TraceScriptCall("set_subtitles_int_prop", {l, code, value});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    // A number outside the int range, such as 3000000000, raises RangeError here, before any field
    // is touched.
    const int v = ArgInt(value);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        std::int32_t *field = subs ? infoInt(subs, c) : nullptr;
        if (!field)
            return R::Bool(false);
        *field = v;
        return R::Bool(true);
    });
}

VALUE get_subtitles_time_mode(VALUE, VALUE l)
{
    TraceScriptCall("get_subtitles_time_mode", {l});
    const int list = ArgInt(l);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // Scripts see just two modes: a stored 1 answers 1 and every other stored value answers 2.
        return subs ? R::Int(subs->TimeMode() == 1 ? 1 : 2) : R();
    });
}

VALUE set_subtitles_time_mode(VALUE, VALUE l, VALUE mode)
{
    TraceScriptCall("set_subtitles_time_mode", {l, mode});
    const int list = ArgInt(l);
    // The script's number is translated into the model's own mode byte before the list is looked
    // up, so an argument that is no number raises even when the list is missing.
    const std::uint8_t m = RubyToTimeMode(ArgInt(mode));
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (!subs)
            return R::Bool(false);
        subs->SetTimeMode(m);
        return R::Bool(true);
    });
}

VALUE get_subtitles_bool_prop(VALUE, VALUE l, VALUE code)
{
    TraceScriptCall("get_subtitles_bool_prop", {l, code});
    const int list = ArgInt(l);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        // 301 is the only code of this group. For it false means an unmodified list, while nil
        // means a missing list or another code.
        if (!subs || c != 301)
            return R();
        return R::Bool(subs->Modified());
    });
}

// Answers nil whatever happened.
VALUE set_subtitles_bool_prop(VALUE, VALUE l, VALUE code, VALUE value)
{
    TraceScriptCall("set_subtitles_bool_prop", {l, code, value});
    const int list = ArgInt(l);
    // An argument that cannot be converted still raises; a missing list or an unknown code,
    // however, leaves the script no sign that nothing was set.
    const int c = ArgInt(code);
    const bool v = ArgTruth(value);
    return ScriptCall([&] {
        TSubtitles *subs = SubtitleListBySelector(list);
        if (subs && c == 301)
            subs->SetModified(v);
        return R();
    });
}

// A function becomes visible to scripts only through its entry here. ScriptFunction takes the
// argument count from the C++ signature without the receiver, so insert_subtitle with its three
// VALUE parameters is defined with 2, and wraps the function in the main thread check. The quoted
// name is the one scripts call.
const TScriptFunction functions[] = {
    ScriptFunction<&get_subtitles_count>("get_subtitles_count"),
    ScriptFunction<&add_subtitle>("add_subtitle"),
    ScriptFunction<&delete_subtitle>("delete_subtitle"),
    ScriptFunction<&insert_subtitle>("insert_subtitle"),
    ScriptFunction<&clear_subtitles>("clear_subtitles"),
    ScriptFunction<&disable_index_updates>("disable_index_updates"),
    ScriptFunction<&enable_index_updates>("enable_index_updates"),
    ScriptFunction<&enable_index_updates_immediate>("enable_index_updates_immediate"),
    ScriptFunction<&sort_subtitles>("sort_subtitles"),
    ScriptFunction<&get_indices>("get_indices"),
    ScriptFunction<&get_unsynced_cnt>("get_unsynced_cnt"),
    ScriptFunction<&get_unsynced>("get_unsynced"),
    ScriptFunction<&get_next_unsynced>("get_next_unsynced"),
    ScriptFunction<&get_subtitles_string_prop>("get_subtitles_string_prop"),
    ScriptFunction<&set_subtitles_string_prop>("set_subtitles_string_prop"),
    ScriptFunction<&get_subtitles_float_prop>("get_subtitles_float_prop"),
    ScriptFunction<&set_subtitles_float_prop>("set_subtitles_float_prop"),
    ScriptFunction<&get_subtitles_int_prop>("get_subtitles_int_prop"),
    ScriptFunction<&set_subtitles_int_prop>("set_subtitles_int_prop"),
    ScriptFunction<&get_subtitles_time_mode>("get_subtitles_time_mode"),
    ScriptFunction<&set_subtitles_time_mode>("set_subtitles_time_mode"),
    ScriptFunction<&get_subtitles_bool_prop>("get_subtitles_bool_prop"),
    ScriptFunction<&set_subtitles_bool_prop>("set_subtitles_bool_prop"),
};

} // namespace

// The span only views the static table, so it stays valid for the whole run of the program and its
// size follows the entries.
std::span<const TScriptFunction> CWSubsInterfaceFunctions()
{
    return functions;
}
