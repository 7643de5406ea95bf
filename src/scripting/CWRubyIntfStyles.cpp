// CWStylesInterface: scripts reach the program-wide style collection (selector 0). Each function
// writes its trace line, converts its arguments, runs one operation of the style model and answers nil
// without the collection (or false where it changes something). No window is told of the change.
#include "CWRubyIntfStyles.h"

#include "CWRubyCommon.h"
#include "StyleGeneralUnit.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// The index of a found style, nil for none.
R indexOf(const TStyle *Style)
{
    // The finders below end here, so a script sees a failed search as nil and never as a negative
    // index. Index 0 is a valid answer, and in Ruby 0 counts as true, so a plain truth test on the
    // result works.
    return Style ? R::Int(Style->Index()) : R();
}

VALUE get_count(VALUE, VALUE s)
{
    TraceScriptCall("get_count", {s});
    const int list = ArgInt(s);
    return ScriptCall([&] {
        const TStyleCol *styles = StyleListBySelector(list);
        return styles ? R::Int(styles->Count()) : R();
    });
}

VALUE add(VALUE, VALUE s)
{
    TraceScriptCall("add", {s});
    const int list = ArgInt(s);
    return ScriptCall([&] {
        TStyleCol *styles = StyleListBySelector(list);
        if (!styles)
            return R();
        // The answer is the index of the style just added, which a script can hand back as the
        // style reference of a later call.
        return R::Int(styles->Add()->Index());
    });
}

// The C++ name differs from the script name "delete" because that word is a C++ keyword; the table
// below and the trace line carry the script name.
VALUE delete_style(VALUE, VALUE s, VALUE style)
{
    TraceScriptCall("delete", {s, style});
    const int list = ArgInt(s);
    const TStyleRef ref = StyleRefFromRuby(style);
    return ScriptCall([&] {
        TStyleCol *styles = StyleListBySelector(list);
        const TStyle *st = StyleByRef(list, ref);
        // The default style stays at index 0: the program reads the unset values of every style from it.
        if (!styles || !st || st->Index() <= 0)
            return R::Bool(false);
        // The reference may have been a name, but the collection deletes by index, so the style
        // found is turned into its index first. The pointer st is not used after this call.
        styles->Delete(st->Index());
        return R::Bool(true);
    });
}

// The collection is only read: the answer is a name to use, and no style is added, renamed or
// reserved. Two calls with the same base and no change between them work from the same set of
// names.
VALUE get_unique_name(VALUE, VALUE s, VALUE name)
{
    TraceScriptCall("get_unique_name", {s, name});
    const int list = ArgInt(s);
    const VALUE nameStr = ArgText(name);
    return ScriptCall([&] {
        const TStyleCol *styles = StyleListBySelector(list);
        QString base;
        if (!styles || !RubyStringToText(nameStr, base))
            return R();
        return R::String(styles->MakeUniqueName(base));
    });
}

// Two selectors are taken: s picks the collection that is searched, st_s the one in which the
// sample style is looked up. The result is an index in the first.
VALUE find_compatible_style(VALUE, VALUE s, VALUE st_s, VALUE style)
{
    TraceScriptCall("find_compatible_style", {s, st_s, style});
    const int list = ArgInt(s);
    const int styleList = ArgInt(st_s);
    const TStyleRef ref = StyleRefFromRuby(style);
    return ScriptCall([&] {
        const TStyleCol *styles = StyleListBySelector(list);
        TStyle *st = StyleByRef(styleList, ref);
        if (!styles || !st)
            return R();
        return indexOf(styles->FindSameStyle(st));
    });
}

// True means that the collection was there and the purge ran, not that a style was removed.
VALUE purge_non_local(VALUE, VALUE s)
{
    TraceScriptCall("purge_non_local", {s});
    const int list = ArgInt(s);
    return ScriptCall([&] {
        TStyleCol *styles = StyleListBySelector(list);
        if (!styles)
            return R::Bool(false);
        styles->DeleteNonLocalStyles();
        return R::Bool(true);
    });
}

// The four truth values are folded into one set of option bits before the search. With bold and
// underline true and the others false, options is StyleFontBold | StyleFontUnderline.
VALUE find_by_font_props(VALUE, VALUE s, VALUE font, VALUE bold, VALUE italic, VALUE underline, VALUE strikeout,
                         VALUE charset)
{
    TraceScriptCall("find_by_font_props", {s, font, bold, italic, underline, strikeout, charset});
    const int list = ArgInt(s);
    const VALUE fontStr = ArgText(font);
    TFontStyles options = 0;
    if (ArgTruth(bold))
        options |= StyleFontBold;
    if (ArgTruth(italic))
        options |= StyleFontItalic;
    if (ArgTruth(underline))
        options |= StyleFontUnderline;
    if (ArgTruth(strikeout))
        options |= StyleFontStrikeOut;
    const int set = ArgInt(charset);
    return ScriptCall([&] {
        const TStyleCol *styles = StyleListBySelector(list);
        QString name;
        if (!styles || !RubyStringToText(fontStr, name))
            return R();
        // The character set is cut to its low 8 bits: 204 stays 204, while 256 becomes 0 and -1
        // becomes 255. Nil can therefore mean no match as well as a missing collection or an
        // unusable font text.
        return indexOf(styles->FindByFont(name, options, std::uint8_t(set)));
    });
}

VALUE find_by_font_name(VALUE, VALUE s, VALUE font)
{
    TraceScriptCall("find_by_font_name", {s, font});
    const int list = ArgInt(s);
    const VALUE fontStr = ArgText(font);
    return ScriptCall([&] {
        const TStyleCol *styles = StyleListBySelector(list);
        QString name;
        if (!styles || !RubyStringToText(fontStr, name))
            return R();
        return indexOf(styles->FindByFontName(name));
    });
}

// Pairs each function with the name scripts call it by. The array has static storage, so the span
// handed out below stays valid for the whole run.
const TScriptFunction functions[] = {
    ScriptFunction<&get_count>("get_count"),
    ScriptFunction<&add>("add"),
    ScriptFunction<&delete_style>("delete"),
    ScriptFunction<&get_unique_name>("get_unique_name"),
    ScriptFunction<&find_compatible_style>("find_compatible_style"),
    ScriptFunction<&purge_non_local>("purge_non_local"),
    ScriptFunction<&find_by_font_props>("find_by_font_props"),
    ScriptFunction<&find_by_font_name>("find_by_font_name"),
};

} // namespace

std::span<const TScriptFunction> CWStylesInterfaceFunctions()
{
    return functions;
}
