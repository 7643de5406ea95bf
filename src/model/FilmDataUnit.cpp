#include "FilmDataUnit.h"

#include "JclWideStringTranslation.h"
#include "ProgramTexts.h"

#include <algorithm>

namespace {

const QString &emptyText()
{
    static const QString empty;
    return empty;
}

bool validField(int index)
{
    return index >= 0 && index < TMovieData::FieldCount;
}

}  // namespace

QString SanitizeDataText(const QString &Text)
{
    const auto needsWork = [](QChar c) {
        return c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    if (std::none_of(Text.cbegin(), Text.cend(), needsWork))
        return Text;
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n'))
            continue;  // CR LF becomes the one blank written for its LF
        out += needsWork(c) ? QChar(QLatin1Char(' ')) : c;
    }
    return out;
}

// ---- TMovieData ----

const QString &TMovieData::Field(int Index) const
{
    return validField(Index) ? FFields[Index] : emptyText();
}

void TMovieData::SetField(int Index, const QString &Text)
{
    if (validField(Index))
        FFields[Index] = SanitizeDataText(Text);
}

QString TMovieData::FieldLabel(int Index)
{
    const QString *labels[FieldCount] = {&S_MD_IMDB_ID,  &S_MD_NationalDBID, &S_MD_Name,       &S_MD_OriginalName,
                                         &S_MD_Genre,    &S_MD_Country,      &S_MD_Year,       &S_MD_DirectedBy,
                                         &S_MD_Actors,   &S_MD_Abstract,     &S_MD_Rating};
    return validField(Index) ? *labels[Index] : QString();
}

void TMovieData::Clear()
{
    for (QString &f : FFields)
        f.clear();
}

bool TMovieData::IsEmpty() const
{
    return std::all_of(FFields.cbegin(), FFields.cend(), [](const QString &f) { return f.isEmpty(); });
}

QString TMovieData::TextForm() const
{
    QString text = FFields[0];
    for (int i = 1; i < FieldCount; ++i) {
        text += QLatin1Char('|');
        text += FFields[i];
    }
    // One pass leaves "| |*|" of "|*|*|" (two fields holding "*" side by side), which still holds the
    // separator: replace until none is left.
    while (text.contains(QLatin1String("|*|")))
        text.replace(QLatin1String("|*|"), QLatin1String("| |"));
    return text;
}

void TMovieData::FromText(const QString &Text)
{
    QString rest = Text;
    for (int i = 0; i < FieldCount; ++i)
        SetField(i, WideTrim(WideStrToken(rest, QLatin1Char('|'))));
}

QString TMovieData::LabelledText() const
{
    QString text;
    for (int i = 0; i < FieldCount; ++i)
        text += FieldLabel(i) + QLatin1String(": ") + FFields[i] + QLatin1String("\r\n");
    return text;
}
