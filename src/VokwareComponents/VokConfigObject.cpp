/*
 * Holds the typed value of a settings page and moves it to and from an INI file. SaveToIni and
 * LoadFromIni both switch on CfgType to pick the field to use, and take section and key from the
 * owning page, so they must treat each kind as mirror images. Special kinds are left to the page's
 * callbacks. Loading ends with the page's change callback, which saving does not raise. String
 * lists pass through the CR LF text form made and split by the two line functions.
 */
#include "VokConfigObject.h"

#include "MemIniFile.h"
#include "ValEditCommon.h"
#include "VokOSDMenuPages.h"
#include "VokTools.h"

namespace {

const QChar quote(u'"');

// One leading and then one trailing double quote removed, each on its own ("\"" gives "").
QString unquote(QString Text)
{
    if (Text.startsWith(quote))
        Text.remove(0, 1);
    if (Text.endsWith(quote))
        Text.chop(1);
    return Text;
}

} // namespace

QString LinesToStringsText(const QStringList &Lines)
{
    // An empty list gives an empty text, while a list of one empty line gives a single CR LF, so
    // the two stay distinct. A line that itself contains a break comes back as several.
    QString text;
    for (const QString &line : Lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

QStringList StringsTextToLines(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    // start marks the beginning of the current line, and the LF of a CR LF pair is skipped so that
    // it does not end a second, empty line. "a\r\n\r\nb" gives "a", an empty line and "b".
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = Text.at(k);
        if (c == u'\r' || c == u'\n') {
            lines.append(Text.mid(start, k - start));
            if (c == u'\r' && k + 1 < n && Text.at(k + 1) == u'\n')
                ++k;
            start = k + 1;
        }
    }
    if (start < n)
        lines.append(Text.mid(start));
    return lines;
}

TVokConfigObject::TVokConfigObject(TVokOSDMenuPage *Owner) : FOwner(Owner) {}

QString TVokConfigObject::OwnerName() const
{
    return FOwner ? FOwner->Name : QString();
}

// Copies values and limits as they are, without clamping, and does not raise CfgOnChangeValue.
void TVokConfigObject::Assign(const TVokConfigObject &Source)
{
    if (&Source == this)
        return;
    PickType = Source.PickType;
    BoolValue = Source.BoolValue;
    BoolDefault = Source.BoolDefault;
    IntValue = Source.IntValue;
    IntDefault = Source.IntDefault;
    FloatValue = Source.FloatValue;
    FloatDefault = Source.FloatDefault;
    StrValue = Source.StrValue;
    StrDefault = Source.StrDefault;
    Min = Source.Min;
    Max = Source.Max;
    CfgType = Source.CfgType;
    Tag = Source.Tag;
    ResetDefault = Source.ResetDefault;
    FontLimitSize = Source.FontLimitSize;
    ImageIndex = Source.ImageIndex;
    ReadOnly = Source.ReadOnly;
    NoSave = Source.NoSave;
    NoReset = Source.NoReset;
}

QString TVokConfigObject::StringsText() const
{
    return LinesToStringsText(Strings);
}

void TVokConfigObject::SetStringsText(const QString &Text)
{
    Strings = StringsTextToLines(Text);
}

void TVokConfigObject::SaveToIni(TMemIniFile *Ini) const
{
    if (!Ini || !FOwner || NoSave)
        return;
    const QString section = FOwner->GetParentPath();
    const QString &key = FOwner->Name;
    switch (CfgType) {
    case ctBool:
        Ini->WriteBool(section, key, BoolValue);
        break;
    case ctInt:
    case ctIntPick:
        // Whole, within the limits: a value set by code is never cut to its low 32 bits.
        Ini->WriteInt64(section, key, EnsureRangeInt64(IntValue, RoundLimitToInt64(Min), RoundLimitToInt64(Max)));
        break;
    // Written without clamping; LoadFromIni applies Min and Max to floats when reading.
    case ctFloat:
        Ini->WriteFloat(section, key, static_cast<double>(FloatValue));
        break;
    case ctStr:
    case ctStrFile:
    case ctStrFolder:
    case ctStrFilePick:
    case ctStrFont:
        // unquote takes off just this added pair, so quotes at the ends of the text itself are
        // kept: "a" with its quotes is written as ""a"".
        Ini->WriteString(section, key, quote + StrValue + quote);
        break;
    case ctStringList:
        Ini->WriteString(section, key, StringsTextToIniValue(StringsText()));
        break;
    case ctSpecial:
        // The callback does all the storing, and without one nothing is written. Its Sender is not
        // const, hence the cast.
        if (FOwner->CfgOnSpecialIniSave)
            FOwner->CfgOnSpecialIniSave(const_cast<TVokConfigObject *>(this), Ini);
        break;
    case ctStrReadOnly:
    case ctUserInit:
        break;
    }
}

void TVokConfigObject::LoadFromIni(TMemIniFile *Ini)
{
    if (!Ini || !FOwner || NoSave)
        return;
    const QString section = FOwner->GetParentPath();
    const QString key = FOwner->Name;
    switch (CfgType) {
    case ctBool:
        BoolValue = Ini->ReadBool(section, key, BoolDefault);
        break;
    // The default goes through the limits too: with Min 1, Max 10 and a default of 0, a missing
    // key gives 1.
    case ctInt:
    case ctIntPick:
        // Files of earlier versions hold 32-bit values, which read the same way.
        IntValue = EnsureRangeInt64(Ini->ReadInt64(section, key, IntDefault), RoundLimitToInt64(Min),
                                    RoundLimitToInt64(Max));
        break;
    case ctFloat:
        FloatValue = EnsureRangeFloat(Ini->ReadFloat(section, key, FloatDefault), Min, Max);
        break;
    case ctStr:
    case ctStrFile:
    case ctStrFolder:
    case ctStrFilePick:
    case ctStrFont:
        // Tells a missing key, which brings the default, from a stored empty text, which stays
        // empty.
        if (!Ini->ValueExists(section, key))
            StrValue = StrDefault;
        else
            StrValue = unquote(Ini->ReadString(section, key, QString()));
        // Files and folders named in a configuration written on Windows.
        if (CfgType == ctStrFile || CfgType == ctStrFolder || CfgType == ctStrFilePick)
            StrValue.replace(QLatin1Char('\\'), QLatin1Char('/'));
        break;
    case ctStringList:
        // Only a missing key restores StringsDefault; a key that is present replaces Strings
        // whatever it holds.
        if (!Ini->ValueExists(section, key))
            Strings = StringsDefault;
        else
            SetStringsText(IniValueToStringsText(Ini->ReadString(section, key, QString())));
        break;
    case ctSpecial:
        if (FOwner->CfgOnSpecialIniLoad)
            FOwner->CfgOnSpecialIniLoad(this, Ini);
        break;
    case ctStrReadOnly:
    case ctUserInit:
        break;
    }
    // Comes last so that the handler sees the final value. It is raised even when the value did
    // not change, but not after the early return above.
    if (FOwner->CfgOnChangeValue)
        FOwner->CfgOnChangeValue(this);
}
