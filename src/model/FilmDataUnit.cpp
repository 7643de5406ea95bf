/*
 * Turns a saved web page into the fields of a film record and converts that record to and from its
 * one-line text. ReadHtmlPage picks a character set, decodes the bytes and normalises line breaks;
 * its text is meant for Extract, which applies one loaded rule per field and hands the decoded
 * value to SetField. SetField sanitises, so text that comes from a page or a one-line record
 * cannot break the "|" separation. Rules must be loaded before Extract, and each load or
 * extraction first empties the shared complaint list, so complaints have to be read before the
 * next call.
 */
#include "FilmDataUnit.h"

#include <QFile>
#include <QFileInfo>

#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"
#include "MemIniFile.h"
#include "ProgramTexts.h"
#include "RegexSearch.h"
#include "TextCodec.h"
#include "VokTools.h"

#include <algorithm>

namespace {

// Field returns a reference, so an index out of range needs a string that outlives the call; a
// temporary would leave the caller with a dangling reference.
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

// Text without "|", CR or LF is returned as it is. Otherwise a CR directly before an LF is skipped
// and each other such character becomes a blank: "a", CR, LF, "b|c" gives "a b c", while LF CR
// gives two blanks.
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
    // The order here must match TMovieDataField, because the field number indexes the array
    // directly. The array holds pointers, so each call reads the label texts as they are at that
    // moment.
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

// The result is for storage and is not fully reversible: a field between two others that holds
// just "*" is written as a blank, and FromText trims that to an empty field. The replacing ends
// because each pass takes at least one "*" out of the text.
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
    // WideStrToken takes its piece off the string it is given, so the loop works on a copy. All
    // eleven fields are assigned even when the text runs out early, so no value of an earlier
    // record survives.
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

// ---- TMovieDBExtractor ----

namespace {

const QString extractorSection = QStringLiteral("Movie_DB_Extractor");

// Builds the key of a rule entry from the 0-based field number, for example "Expression_3" for the
// original name.
QString ruleKey(const char *key, int field)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(key)).arg(field);
}

QString ruleTitle(const char *key, int field)
{
    return QStringLiteral("%1 (%2)").arg(ruleKey(key, field), TMovieData::FieldLabel(field));
}

// Zero, lone surrogates and numbers above 0x10FFFF are no usable characters and become U+FFFD. A
// character above 0xFFFF takes two UTF-16 units: 0x1F600 is appended as D83D DE00.
void appendCodePoint(QString &text, char32_t c)
{
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c > 0xFFFF) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

// The character of the reference "&name;" (name without "&" and ";"): one of the five XML escapes or a
// decimal or hexadecimal character reference. False for anything else.
bool xmlReference(QStringView name, QString &out)
{
    static const struct {
        const char *name;
        char c;
    } escapes[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto &e : escapes)
        if (name == QLatin1String(e.name)) {
            out += QLatin1Char(e.c);
            return true;
        }
    if (name.size() < 2 || name[0] != QLatin1Char('#'))
        return false;
    const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
    const QStringView digits = name.mid(hex ? 2 : 1);
    // "&#;" and "&#x;" carry no digits; refusing them leaves them in the text as written.
    if (digits.isEmpty())
        return false;
    char32_t number = 0;
    for (const QChar d : digits) {
        const int value = hex ? WideHexDigitValue(d) : (d >= QLatin1Char('0') && d <= QLatin1Char('9') ? d.unicode() - u'0' : -1);
        if (value < 0)
            return false;
        // Capping at 0x110000 keeps a long run of digits from overflowing: the cap times 16 still
        // fits in 32 bits, and a capped number stays capped, so it ends as U+FFFD. For "#x41" the
        // steps are 4, then 4 * 16 + 1 = 65, the letter "A".
        number = std::min<char32_t>(number * (hex ? 16 : 10) + char32_t(value), 0x110000);
    }
    appendCodePoint(out, number);
    return true;
}

// The five XML escapes and numeric character references replaced by their characters; a whitespace
// character that follows the same character is dropped.
QString decodeXmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Only a repeat of the same whitespace character is dropped: two blanks become one, but a
    // blank followed by a tab keeps both.
    const auto put = [&out](QChar c) {
        if (!(c.isSpace() && !out.isEmpty() && out.back() == c))
            out += c;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i + 1);
            QString decoded;
            // A reference has at most 11 characters between "&" and ";", so a plain ampersand far
            // from the next semicolon is not taken for one. If this test fails, the "&" is copied
            // literally and the scan goes on behind it.
            if (semicolon > i && semicolon - i <= 12 && xmlReference(QStringView(text).mid(i + 1, semicolon - i - 1), decoded)) {
                // Decoded characters pass through the same folding, so "&#32;&#32;" gives one
                // blank. They are not scanned again: "&amp;lt;" leaves this function as "&lt;".
                for (const QChar c : std::as_const(decoded))
                    put(c);
                i = semicolon;
                continue;
            }
        }
        put(text[i]);
    }
    return out;
}

// An extracted value as the field gets it: HTML entities decoded, trimmed, CR and LF removed, XML
// escapes decoded and repeated whitespace folded.
QString decodeValue(const QString &value)
{
    // Entities are decoded before trimming, so whitespace that was written as an entity at either
    // end goes too.
    QString text = WideTrim(DecodeHtmlEntities(value));
    // Line breaks vanish here without a blank, so words on two lines are joined. A break that only
    // appears in the next step, from "&#10;", is turned into a blank by SetField.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return decodeXmlText(text);
}

}  // namespace

// On failure the rules loaded earlier stay in place, because LoadFromIni is reached only once the
// file has been read.
bool TMovieDBExtractor::LoadFromFile(const QString &FileName)
{
    FComplaints.clear();
    if (!QFileInfo(FileName).isFile()) {
        FComplaints << QStringLiteral("The rule file \"%1\" does not exist").arg(FileName);
        return false;
    }
    const TMemIniFile ini(FileName);
    if (!ini.ErrorString().isEmpty()) {
        FComplaints << QStringLiteral("The rule file \"%1\" cannot be read: %2").arg(FileName, ini.ErrorString());
        return false;
    }
    LoadFromIni(ini, FileName);
    return true;
}

void TMovieDBExtractor::LoadFromIni(const TMemIniFile &Ini, const QString &FileName)
{
    Name = Ini.ReadString(extractorSection, QStringLiteral("Name"), WideExtractFileName(FileName));
    LongName = Ini.ReadString(extractorSection, QStringLiteral("LongName"), FileName);
    for (int i = 0; i < FieldCount; ++i) {
        Expression[i] = Ini.ReadString(extractorSection, ruleKey("Expression", i), QString());
        Index[i] = Ini.ReadInteger(extractorSection, ruleKey("Index", i), 0);
        // The key is spelled "ExpressionDeletex" with a final x, here and in the complaints;
        // changing it would make existing rule files lose their cutting rules without notice.
        ExpressionDelete[i] = Ini.ReadString(extractorSection, ruleKey("ExpressionDeletex", i), QString());
    }
}

// Each field goes through search, choice of group, cutting and decoding before it is stored. As
// MovieData is cleared first, every path that skips SetField leaves the field empty, not with the
// value of the previous page.
int TMovieDBExtractor::Extract(const QString &Html)
{
    FComplaints.clear();
    MovieData.Clear();
    TBoundedRegexSearch match;
    TBoundedRegexSearch cut;
    const auto tooComplex = [this](const char *key, int field) {
        FComplaints << QStringLiteral("%1 is too complex for this page: the field is left empty")
                           .arg(ruleTitle(key, field));
    };
    for (int i = 0; i < FieldCount; ++i) {
        if (Expression[i].isEmpty())
            continue;
        if (!match.SetExpression(Expression[i])) {
            FComplaints << QStringLiteral("%1 does not compile: %2").arg(ruleTitle("Expression", i), match.Error());
            return i;
        }
        // One budget serves the field's search and all its cuts together, so many cheap cuts are
        // bounded as well; the next field starts with a fresh one.
        TRegexBudget budget(WorkLimit);
        const TBoundedRegexSearch::TResult found = match.Exec(Html, budget);
        if (found == TBoundedRegexSearch::TResult::TooComplex) {
            tooComplex("Expression", i);
            continue;
        }
        if (found == TBoundedRegexSearch::TResult::NoMatch)
            continue;
        // Group 0 is the whole match. An index outside the expression's groups gives an empty
        // value instead of an invalid access.
        QString value = Index[i] >= 0 && Index[i] <= match.GroupCount() ? match.Match(Index[i]) : QString();
        if (!ExpressionDelete[i].isEmpty()) {
            if (!cut.SetExpression(ExpressionDelete[i])) {
                FComplaints << QStringLiteral("%1 does not compile: %2")
                                   .arg(ruleTitle("ExpressionDeletex", i), cut.Error());
                return i;
            }
            // Each cut may join text into a new match before the place it was cut, so every search
            // starts again at the start; an empty match ends the cutting.
            TBoundedRegexSearch::TResult r;
            // MatchPos counts from 1 and remove from 0, hence the - 1. With the expression "ab",
            // the value "aabb" becomes "ab" and then empty.
            while ((r = cut.Exec(value, budget)) == TBoundedRegexSearch::TResult::Match && cut.MatchLen(0) > 0)
                value.remove(cut.MatchPos(0) - 1, cut.MatchLen(0));
            // A value that is only partly cut is dropped, not stored, when the budget runs out.
            if (r == TBoundedRegexSearch::TResult::TooComplex) {
                tooComplex("ExpressionDeletex", i);
                continue;
            }
        }
        MovieData.SetField(i, decodeValue(value));
    }
    return -1;
}

// ---- Saved pages ----

namespace {

// The character set a page declares in a <meta> element among its first bytes; empty when none.
QString declaredCharset(const QByteArray &bytes)
{
    // Lower-casing makes the search independent of the page's spelling, so the name found is
    // returned in lower case too.
    const QByteArray head = bytes.left(4096).toLower();
    const auto isNameByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
    };
    qsizetype tagStart = 0;
    while ((tagStart = head.indexOf("<meta", tagStart)) >= 0) {
        qsizetype tagEnd = head.indexOf('>', tagStart);
        if (tagEnd < 0)
            tagEnd = head.size();
        qsizetype k = head.indexOf("charset", tagStart);
        // Moved on before the checks below, so that each "continue" goes to the next tag and does
        // not find the same one again.
        tagStart = tagEnd;
        if (k < 0 || k >= tagEnd)
            continue;
        // Skips the 7 letters of "charset", then blanks, "=" and an opening quote. This reads both
        // charset="utf-8" and the form inside a content attribute, such as content="text/html;
        // charset=utf-8".
        k += 7;
        while (k < tagEnd && (head[k] == ' ' || head[k] == '\t'))
            ++k;
        if (k >= tagEnd || head[k] != '=')
            continue;
        ++k;
        while (k < tagEnd && (head[k] == ' ' || head[k] == '\t' || head[k] == '"' || head[k] == '\''))
            ++k;
        const qsizetype start = k;
        while (k < tagEnd && isNameByte(head[k]))
            ++k;
        if (k > start)
            return QString::fromLatin1(head.mid(start, k - start));
    }
    return QString();
}

QString bomCharset(TBomKind kind)
{
    switch (kind) {
    case TBomKind::Utf8: return QStringLiteral("UTF-8");
    case TBomKind::Utf16LE: return QStringLiteral("UTF-16LE");
    case TBomKind::Utf16BE: return QStringLiteral("UTF-16BE");
    case TBomKind::Utf32LE: return QStringLiteral("UTF-32LE");
    case TBomKind::Utf32BE: return QStringLiteral("UTF-32BE");
    case TBomKind::None: break;
    }
    return QString();
}

QString decodePage(const QByteArray &bytes, const QString &fileName, QStringList &complaints, const QString &serverCharset)
{
    int bomLength = 0;
    const TBomKind bom = DetectBom(bytes, &bomLength);
    // A byte order mark outranks the page's declaration and the server's. Its bytes are cut off so
    // that they do not turn up as a character at the start of the text.
    if (bom != TBomKind::None)
        return DecodeText(bytes.mid(bomLength), bomCharset(bom));
    QString charset = declaredCharset(bytes);
    if (charset.isEmpty())
        charset = serverCharset.trimmed();
    if (!charset.isEmpty()) {
        QString error;
        // The decoded text counts only when a converter exists and reports no error; otherwise the
        // same bytes are read again in the system code page, with a complaint.
        const QString text = CharsetAvailable(charset) ? DecodeText(bytes, charset, &error) : QString();
        if (CharsetAvailable(charset) && error.isEmpty())
            return text;
        complaints << QStringLiteral("The page \"%1\" declares the character set \"%2\", which cannot be read: "
                                     "it is read in the system code page")
                          .arg(fileName, charset);
    }
    return DecodeSystemCodePage(bytes);
}

}  // namespace

bool ReadHtmlPage(const QString &FileName, QString &Text, QStringList &Complaints, const QString &ServerCharset)
{
    Text.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Complaints << QStringLiteral("The page \"%1\" cannot be read: %2").arg(FileName, file.errorString());
        return false;
    }
    // Checked before readAll, so that an oversized file is never brought into memory. Text is
    // already empty here, so a failed read does not leave the previous page in it.
    if (file.size() > MaxHtmlPageSize) {
        Complaints << QStringLiteral("The page \"%1\" is larger than %2 MB").arg(FileName).arg(MaxHtmlPageSize >> 20);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Complaints << QStringLiteral("The page \"%1\" cannot be read: %2").arg(FileName, file.errorString());
        return false;
    }
    const QString page = decodePage(bytes, FileName, Complaints, ServerCharset);
    // Every line, preceded by CR LF; a line break at the very end opens no further line.
    Text.reserve(page.size() + page.size() / 16);
    qsizetype lineStart = 0;
    const qsizetype n = page.size();
    while (lineStart < n) {
        qsizetype end = lineStart;
        while (end < n && page[end] != QLatin1Char('\r') && page[end] != QLatin1Char('\n'))
            ++end;
        // The break goes in front, so the first line has one too, and an empty line adds just CR
        // LF. "a", an empty line and "b" give CR LF "a" CR LF CR LF "b", whichever kind of line
        // break the page uses.
        Text += QLatin1String("\r\n");
        Text += QStringView(page).mid(lineStart, end - lineStart);
        // Steps over the CR of a CR LF pair, which would otherwise count as two breaks and add an
        // empty line.
        if (end < n && page[end] == QLatin1Char('\r') && end + 1 < n && page[end + 1] == QLatin1Char('\n'))
            ++end;
        lineStart = end + 1;
    }
    return true;
}
