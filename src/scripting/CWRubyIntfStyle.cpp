// CWStyleInterface: scripts read and change one style of the program-wide collection (selector 0),
// named by a style reference (a name, an index, or any other value for the default style). Each
// function writes its trace line, converts its arguments, runs one operation of the style model and
// answers nil for a missing style or an unknown code of a getter, false for a change that could not be
// made. No window is told of the change.
#include "CWRubyIntfStyle.h"

#include "CWRubyCommon.h"
#include "StyleGeneralUnit.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// Property codes by the kind of their value.
enum TStyleCodeKind { skNone, skTruth, skText, skFloat, skInt };

TStyleCodeKind codeKind(int Code)
{
    if (Code >= 1 && Code <= 7)
        return skTruth;
    if (Code == 11 || Code == 12)
        return skText;
    if (Code == 31)
        return skFloat;
    if (Code >= 41 && Code <= 63)
        return skInt;
    return skNone;
}

// The style at index 0 supplies the values other styles leave unset. It stays Local (so that the
// configuration always saves it) and keeps its name, as in the style organizer.
bool isDefaultStyle(const TStyle *Style)
{
    return Style->Index() == 0;
}

// A name the style organizer would take for a style other than the default one: not empty, and
// without the "*" that marks the default style and the "," that separates the fields of style lines.
bool acceptableStyleName(const QString &Name)
{
    return !Name.isEmpty() && !Name.contains(QLatin1Char('*')) && !Name.contains(QLatin1Char(','));
}

// The bit of the font options of codes 4 .. 7: bold, italic, underline, strike-out.
TFontStyles fontBit(int Code)
{
    return TFontStyles(1u << (Code - 4));
}

// The integer value index of codes 47 .. 62 (1 .. 9, then 11 .. 17; 10 has no code).
int intValueIndex(int Code)
{
    return Code <= 55 ? Code - 46 : Code - 45;
}

R styleProp(const TStyle *Style, int Code)
{
    switch (Code) {
    case 1:
        return R::Bool(Style->InheritDefault());
    case 2:
        return R::Bool(Style->Local);
    case 3:
        return R::Bool(Style->Embedable);
    case 4:
    case 5:
    case 6:
    case 7:
        return R::Bool((Style->GetFontOptions() & fontBit(Code)) != 0);
    case 11:
        return R::String(Style->GetStrValue(0));
    case 12:
        return R::String(Style->GetStrValue(1));
    case 31:
        // The rotation angle, kept as the style's floating value.
        return R::Real(double(Style->StoredRec().ASSSpacing));
    case 41:
        return R::Int(Style->GetIntValue(0));
    case 42:
        return R::Int(Style->GetFontCharset());
    case 43:
    case 44:
    case 45:
    case 46:
        return R::Int(std::int32_t(Style->GetColor(Code - 43)));
    case 63:
        return R::Int(Style->Index());
    default:
        if (Code >= 47 && Code <= 62)
            return R::Int(Style->GetIntValue(intValueIndex(Code)));
        return R();
    }
}

// The value of set_style_prop, converted by the kind of its code before any C++ work.
struct TStyleValue {
    bool Truth = false;
    double Float = 0.0;
    std::int32_t Int = 0;
    VALUE Text = Qnil;
};

bool setStyleProp(TStyle *Style, int Code, const TStyleValue &V)
{
    switch (Code) {
    case 1:
        Style->SetInheritDefault(V.Truth);
        return true;
    case 2:
        if (isDefaultStyle(Style) && !V.Truth)
            return false;
        Style->Local = V.Truth;
        return true;
    case 3:
        Style->Embedable = V.Truth;
        return true;
    case 4:
    case 5:
    case 6:
    case 7: {
        const TFontStyles options = Style->GetFontOptions();
        Style->SetFontOptions(V.Truth ? TFontStyles(options | fontBit(Code)) : TFontStyles(options & ~fontBit(Code)));
        return true;
    }
    case 11:
    case 12: {
        QString text;
        if (!RubyStringToText(V.Text, text))
            return false;
        if (Code == 11 && text != Style->Name() && (isDefaultStyle(Style) || !acceptableStyleName(text)))
            return false;
        Style->SetStrValue(Code - 11, text);
        return true;
    }
    case 31: {
        TStyleRec rec = Style->StoredRec();
        rec.ASSSpacing = Extended(V.Float);
        Style->SetStyleRec(rec);
        return true;
    }
    case 41:
        Style->SetIntValue(0, V.Int);
        return true;
    case 42:
        Style->SetFontCharset(std::uint8_t(V.Int));
        return true;
    case 43:
    case 44:
    case 45:
    case 46:
        Style->SetColor(Code - 43, std::uint32_t(V.Int));
        return true;
    default:
        if (Code >= 47 && Code <= 62) {
            Style->SetIntValue(intValueIndex(Code), V.Int);
            return true;
        }
        return false;
    }
}

VALUE make_empty(VALUE, VALUE s, VALUE style)
{
    TraceScriptCall("make_empty", {s, style});
    const int list = ArgInt(s);
    const TStyleRef ref = StyleRefFromRuby(style);
    return ScriptCall([&] {
        TStyle *st = StyleByRef(list, ref);
        if (!st)
            return R::Bool(false);
        // The default style keeps its name (the program finds it by it) and stays Local.
        const bool isDefault = isDefaultStyle(st);
        const QString name = st->Name();
        st->Clear();
        if (isDefault) {
            st->SetStrValue(0, name);
            st->Local = true;
        }
        return R::Bool(true);
    });
}

VALUE is_empty(VALUE, VALUE s, VALUE style)
{
    TraceScriptCall("is_empty", {s, style});
    const int list = ArgInt(s);
    const TStyleRef ref = StyleRefFromRuby(style);
    return ScriptCall([&] {
        const TStyle *st = StyleByRef(list, ref);
        return st ? R::Bool(st->IsEmpty()) : R();
    });
}

VALUE compact_default(VALUE, VALUE s, VALUE style)
{
    TraceScriptCall("compact_default", {s, style});
    const int list = ArgInt(s);
    const TStyleRef ref = StyleRefFromRuby(style);
    return ScriptCall([&] {
        TStyleCol *styles = StyleListBySelector(list);
        TStyle *st = StyleByRef(list, ref);
        if (!styles || !st)
            return R::Bool(false);
        st->ClearDefaultValues(styles);
        return R::Bool(true);
    });
}

VALUE style_equals(VALUE, VALUE s1, VALUE style1, VALUE s2, VALUE style2)
{
    TraceScriptCall("style_equals", {s1, style1, s2, style2});
    const int list1 = ArgInt(s1);
    const TStyleRef ref1 = StyleRefFromRuby(style1);
    const int list2 = ArgInt(s2);
    const TStyleRef ref2 = StyleRefFromRuby(style2);
    return ScriptCall([&] {
        TStyle *a = StyleByRef(list1, ref1);
        TStyle *b = StyleByRef(list2, ref2);
        if (!a || !b)
            return R();
        return R::Bool(a->SameValues(*b));
    });
}

VALUE get_style_prop(VALUE, VALUE s, VALUE style, VALUE code)
{
    TraceScriptCall("get_style_prop", {s, style, code});
    const int list = ArgInt(s);
    const TStyleRef ref = StyleRefFromRuby(style);
    const int c = ArgInt(code);
    return ScriptCall([&] {
        const TStyle *st = StyleByRef(list, ref);
        return st ? styleProp(st, c) : R();
    });
}

VALUE set_style_prop(VALUE, VALUE s, VALUE style, VALUE code, VALUE value)
{
    TraceScriptCall("set_style_prop", {s, style, code, value});
    const int list = ArgInt(s);
    const TStyleRef ref = StyleRefFromRuby(style);
    const int c = ArgInt(code);
    TStyleValue v;
    switch (codeKind(c)) {
    case skTruth:
        v.Truth = ArgTruth(value);
        break;
    case skText:
        v.Text = ArgText(value);
        break;
    case skFloat:
        v.Float = ArgFloat(value);
        break;
    case skInt:
        if (c != 63) // the index is read only: its value is not looked at
            v.Int = ArgInt(value);
        break;
    case skNone:
        break;
    }
    return ScriptCall([&] {
        TStyle *st = StyleByRef(list, ref);
        return R::Bool(st && setStyleProp(st, c, v));
    });
}

const TScriptFunction functions[] = {
    ScriptFunction<&make_empty>("make_empty"),
    ScriptFunction<&is_empty>("is_empty"),
    ScriptFunction<&compact_default>("compact_default"),
    ScriptFunction<&style_equals>("style_equals"),
    ScriptFunction<&get_style_prop>("get_style_prop"),
    ScriptFunction<&set_style_prop>("set_style_prop"),
};

} // namespace

std::span<const TScriptFunction> CWStyleInterfaceFunctions()
{
    return functions;
}
