/*
 * Turns INI text into an ordered list of sections with ordered entries, answers lookups through
 * case-folded hash indexes and writes the whole text back. Loading decodes the bytes into lines
 * and hands them to SetStrings, the one parser; GetStrings is its counterpart and supplies what
 * UpdateFile writes. The typed readers and writers go through ReadString and WriteString, so they
 * share one rule for finding keys. The section index is kept current on each change, while a
 * section's key index is built on first lookup and dropped when entries move. Both indexes hold
 * positions, so code that removes or shifts items must refresh them.
 */
#include <algorithm>
#include "MemIniFile.h"

#include "DelphiFormat.h"
#include "JclWideStringTranslation.h"
#include "TextCodec.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <charconv>
#include <limits>

namespace {

// Windows-1252: Latin-1 except for 0x80..0x9F; the five unassigned bytes keep their C1 value.
QString decodeWindows1252(QByteArrayView bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte gives exactly one UTF-16 unit, so the length is known beforehand and the loop
    // fills every position left uninitialised here.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and convert to the wrong
        // character without this cast.
        const unsigned char b = static_cast<unsigned char>(c);
        *d++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

bool validUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy proxy; the conversion to QString does the work. With auto here,
    // hasError would be asked before anything was decoded.
    QString ignored = dec.decode(bytes);
    return !dec.hasError();
}

// Splits on CR LF, LF or a lone CR; each line decoded as UTF-8 when valid, else in the system code
// page (windows-1252 through the table above, the common case; any other through its converter). Only
// the file's first bytes are a byte order mark: a U+FEFF at the start of any other line is kept.
QStringList decodeLines(const QByteArray &data)
{
    QByteArrayView all(data);
    if (all.startsWith("\xEF\xBB\xBF"))
        all = all.sliced(3);
    // One check of the whole file spares the check of each line. Cutting at CR or LF cannot split
    // a character, because all bytes of a multi-byte UTF-8 sequence are 0x80 or above. The system
    // code page is asked for only when some line will need it.
    const bool wholeUtf8 = validUtf8(all);
    const QString legacy = wholeUtf8 ? QString() : SystemCodePageCharset();
    const bool windows1252 = legacy.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0;
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = all.size();
    auto addLine = [&](qsizetype end) {
        QByteArrayView line = all.sliced(start, end - start);
        if (wholeUtf8 || validUtf8(line))
            lines.append(DecodeUtf8(line));
        else if (windows1252)
            lines.append(decodeWindows1252(line));
        else
            lines.append(DecodeText(line.toByteArray(), legacy));
    };
    for (qsizetype k = 0; k < n; ++k) {
        const char c = all.at(k);
        if (c == '\n' || c == '\r') {
            addLine(k);
            // CR LF is one break: in "a\r\nb" the CR at 1 ends "a", k moves to the LF at 2 and the
            // next line starts at 3. Without the skip an empty line would appear between them.
            if (c == '\r' && k + 1 < n && all.at(k + 1) == '\n')
                ++k;
            start = k + 1;
        }
    }
    // Adds a last line that has no line end; a file that ends in a break gets no extra empty line.
    if (start < n)
        addLine(n);
    return lines;
}

// A line break inside a name or value would break the file into other lines (even other
// sections) when it is written: it is stored as a blank.
QString oneLine(const QString &s)
{
    if (!s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
        return s;
    QString r = s;
    // Each character is replaced on its own, so a CR LF pair becomes two blanks.
    r.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

// Delphi Val for integers: optional blanks, sign, then decimal digits or hexadecimal digits after
// "$", "0x" or "x"; hexadecimal may fill all `bits` (and wraps into the negative), decimal must fit.
bool parseDelphiInteger(const QString &text, int bits, Int64 &result)
{
    // On failure result is left untouched, so callers must not use it after false. Blanks are
    // skipped only in front; one after the digits fails in the digit loop.
    qsizetype p = 0;
    const qsizetype n = text.size();
    while (p < n && text.at(p) == QLatin1Char(' '))
        ++p;
    bool negative = false;
    if (p < n && (text.at(p) == QLatin1Char('-') || text.at(p) == QLatin1Char('+'))) {
        negative = text.at(p) == QLatin1Char('-');
        ++p;
    }
    bool hex = false;
    if (p < n && text.at(p) == QLatin1Char('$')) {
        hex = true;
        ++p;
    } else if (p + 1 < n && text.at(p) == QLatin1Char('0')
               && (text.at(p + 1) == QLatin1Char('x') || text.at(p + 1) == QLatin1Char('X'))) {
        hex = true;
        p += 2;
    } else if (p < n && (text.at(p) == QLatin1Char('x') || text.at(p) == QLatin1Char('X'))) {
        hex = true;
        ++p;
    }
    // A sign or prefix without digits, such as "-" or "$", is no number, and neither is empty
    // text.
    if (p >= n)
        return false;
    // Shifting a 64-bit value by 64 is undefined, so the 64-bit maximum is formed separately.
    const std::uint64_t unsignedMax = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    std::uint64_t value = 0;
    for (; p < n; ++p) {
        const char16_t c = text.at(p).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        const std::uint64_t base = hex ? 16 : 10;
        // Tests for overflow before multiplying. With 32 bits and value 429496729, the digit 5
        // passes and gives 4294967295, while for 6 the quotient is 429496728 and the number is
        // refused.
        if (value > (unsignedMax - std::uint64_t(digit)) / base)
            return false;
        value = value * base + std::uint64_t(digit);
    }
    const std::uint64_t signedMax = (std::uint64_t(1) << (bits - 1)) - 1;
    Int64 v;
    if (hex) {
        // The digits give the bit pattern.
        if (bits == 32)
            v = std::int32_t(std::uint32_t(value));
        else
            v = Int64(value);
    } else {
        // The negative range reaches one further than the positive: with 32 bits "-2147483648"
        // passes and "2147483648" fails.
        if (value > signedMax + (negative ? 1 : 0))
            return false;
        // Subtracting in unsigned arithmetic keeps the lowest value from overflowing. The sign is
        // now applied, so it is cleared to keep the last step from negating again.
        v = negative ? Int64(0 - value) : Int64(value);
        negative = false;
    }
    // Only a hexadecimal number can still carry a sign here: "-$10" gives -16.
    result = negative ? Int64(0 - std::uint64_t(v)) : v;
    return true;
}

bool parseFloat(const QString &text, Extended &result)
{
    QString t = WideTrim(text);
    // At most one decimal mark is allowed, so a number with grouping such as "1.234,5" is refused
    // rather than misread.
    if (t.isEmpty() || t.count(QLatin1Char('.')) + t.count(QLatin1Char(',')) > 1)
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only plain numbers: no "inf", "nan" or hexadecimal floats.
    for (QChar c : t)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('+')
              || c == QLatin1Char('-') || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    // Only ASCII characters are left, so nothing is lost in Latin-1. from_chars ignores the locale
    // and always expects a point, hence the comma was replaced above.
    QByteArray a = t.toLatin1();
    const char *b = a.constData();
    const char *e = b + a.size();
    // from_chars takes a leading minus but no plus.
    if (*b == '+')
        ++b;
    long double v = 0;
    auto r = std::from_chars(b, e, v);
    // The whole text must be used up: "1-2" stops at the second sign and fails. A value out of
    // range fails through ec.
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    result = v;
    return true;
}

}  // namespace

TMemIniFile::TMemIniFile(const QString &fileName) : fFileName(fileName)
{
    loadFile();
}

QString TMemIniFile::foldKey(const QString &name)
{
    // Every index insertion and lookup must fold names through here, or equal names would miss
    // each other.
    return name.toCaseFolded();
}

void TMemIniFile::loadFile()
{
    // Emptied before anything can fail, so a failed load never leaves the previous file's content
    // under this name.
    Clear();
    fError.clear();
    fLoadFailed = false;
    // A missing file is not a failure: the content is empty, and a later UpdateFile can create the
    // file.
    if (fFileName.isEmpty() || !QFile::exists(fFileName))
        return;
    QFile f(fFileName);
    if (!f.open(QIODevice::ReadOnly)) {
        fError = f.errorString();
        fLoadFailed = true;
        return;
    }
    const QByteArray data = f.readAll();
    // readAll returns what it got even when reading broke off, so the error must be checked before
    // the data is taken as the whole file.
    if (f.error() != QFileDevice::NoError) {
        fError = f.errorString();
        fLoadFailed = true;
        return;
    }
    SetStrings(decodeLines(data));
}

const TMemIniFile::Section *TMemIniFile::findSection(const QString &name) const
{
    auto it = fSectionIndex.constFind(foldKey(name));
    return it == fSectionIndex.constEnd() ? nullptr : &fSections.at(it.value());
}

TMemIniFile::Section *TMemIniFile::findSection(const QString &name)
{
    // The pointer returned leads into fSections and is valid only until a section is added or
    // removed.
    auto it = fSectionIndex.constFind(foldKey(name));
    return it == fSectionIndex.constEnd() ? nullptr : &fSections[it.value()];
}

TMemIniFile::Section &TMemIniFile::addSection(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    // The index entry is made before the append, while size() is still the position the new
    // section will get.
    fSectionIndex.insert(foldKey(name), fSections.size());
    fSections.append(Section{name, {}, {}, false});
    return fSections.last();
}

qsizetype TMemIniFile::findEntry(const Section &section, const QString &ident) const
{
    // Builds the index on demand; it is mutable, so even a const lookup may write to the section.
    // For the lines "a=1", "note", "A=2" it holds just "a" at 0, so asking for "A" finds the value
    // "1".
    if (!section.indexValid) {
        section.index.clear();
        section.index.reserve(section.entries.size());
        for (qsizetype k = 0; k < section.entries.size(); ++k) {
            const Entry &e = section.entries.at(k);
            if (!e.hasValue)
                continue;
            const QString key = foldKey(e.name);
            if (!section.index.contains(key))  // of equal names the first counts
                section.index.insert(key, k);
        }
        section.indexValid = true;
    }
    auto it = section.index.constFind(foldKey(ident));
    return it == section.index.constEnd() ? -1 : it.value();
}

void TMemIniFile::rebuildSectionIndex()
{
    // Removing a section moves all later ones down by one, so every stored position is computed
    // again.
    fSectionIndex.clear();
    for (qsizetype k = 0; k < fSections.size(); ++k)
        fSectionIndex.insert(foldKey(fSections.at(k).name), k);
}

QString TMemIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    if (!s)
        return defaultValue;
    const qsizetype k = findEntry(*s, ident);
    // The default stands in only for a missing key; a key with an empty value returns the empty
    // value.
    return k < 0 ? defaultValue : s->entries.at(k).value;
}

void TMemIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Section &s = addSection(oneLine(section));
    const QString name = oneLine(ident);
    const qsizetype k = findEntry(s, name);
    if (k >= 0) {
        // Overwriting keeps the entry's position and the spelling of its name.
        s.entries[k].value = oneLine(value);
        return;
    }
    s.entries.append(Entry{name, oneLine(value), true});
    // findEntry has just built the index and did not find this name, so adding one position keeps
    // it current without a rebuild.
    if (s.indexValid)
        s.index.insert(foldKey(name), s.entries.size() - 1);
}

int TMemIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    Int64 v;
    // A missing key gives an empty string, which does not parse, so missing and malformed values
    // both end in the default.
    return parseDelphiInteger(ReadString(section, ident, QString()), 32, v) ? int(v) : defaultValue;
}

void TMemIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

Int64 TMemIniFile::ReadInt64(const QString &section, const QString &ident, Int64 defaultValue) const
{
    Int64 v;
    // The width decides how hexadecimal is read: "$FFFFFFFF" is 4294967295 here but -1 in
    // ReadInteger.
    return parseDelphiInteger(ReadString(section, ident, QString()), 64, v) ? v : defaultValue;
}

void TMemIniFile::WriteInt64(const QString &section, const QString &ident, Int64 value)
{
    WriteString(section, ident, QString::number(value));
}

Extended TMemIniFile::ReadFloat(const QString &section, const QString &ident, Extended defaultValue) const
{
    Extended v;
    return parseFloat(ReadString(section, ident, QString()), v) ? v : defaultValue;
}

void TMemIniFile::WriteFloat(const QString &section, const QString &ident, Extended value)
{
    WriteString(section, ident, Format(QStringLiteral("%g"), {value}));
}

bool TMemIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // Goes through the integer parser, so "-1" is true, while a word such as "true" is no number
    // and gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    const Section *s = findSection(section);
    // A section with a header but no lines counts as absent here, though ReadSections still lists
    // it. Lines without "=" do count.
    return s && !s->entries.isEmpty();
}

bool TMemIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const Section *s = findSection(section);
    return s && findEntry(*s, ident) >= 0;
}

void TMemIniFile::ReadSection(const QString &section, QStringList &strings) const
{
    strings.clear();
    // Equal names are listed as often as they occur, although a lookup reaches only the first.
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (e.hasValue)
                strings.append(e.name);
}

void TMemIniFile::ReadSections(QStringList &strings) const
{
    strings.clear();
    for (const Section &s : fSections)
        strings.append(s.name);
}

void TMemIniFile::ReadSectionValues(const QString &section, QStringList &strings) const
{
    strings.clear();
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            strings.append(e.hasValue ? e.name + QLatin1Char('=') + e.value : e.name);
}

void TMemIniFile::EraseSection(const QString &section)
{
    auto it = fSectionIndex.constFind(foldKey(section));
    if (it == fSectionIndex.constEnd())
        return;
    // The position must be read from the iterator before the index is rebuilt, which invalidates
    // it.
    fSections.removeAt(it.value());
    rebuildSectionIndex();
}

void TMemIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const qsizetype k = findEntry(*s, ident);
    if (k < 0)
        return;
    s->entries.removeAt(k);
    // Later entries have moved down, so the positions are stale. If the section held a second key
    // of the same name, the next lookup finds that one.
    s->indexValid = false;
}

void TMemIniFile::Clear()
{
    fSections.clear();
    fSectionIndex.clear();
}

void TMemIniFile::GetStrings(QStringList &list) const
{
    list.clear();
    for (const Section &s : fSections) {
        list.append(QLatin1Char('[') + s.name + QLatin1Char(']'));
        for (const Entry &e : s.entries)
            list.append(e.hasValue ? e.name + QLatin1Char('=') + e.value : e.name);
        list.append(QString());
    }
}

void TMemIniFile::SetStrings(const QStringList &list)
{
    Clear();
    // Points into fSections, which grows only through addSection; current is set again at each
    // such call, so it never dangles.
    Section *current = nullptr;
    for (const QString &line : list) {
        // A list handed in may hold line breaks inside an item: each part is a line of its own.
        const QStringList parts = (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
                                      ? line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))
                                      : QStringList{line};
        for (const QString &raw : parts) {
            const QString s = WideTrim(raw);
            if (s.isEmpty() || s.at(0) == QLatin1Char(';'))
                continue;
            // A line must both start and end with a bracket to be a header: "[a]b=1" is a key
            // named "[a]b". One character cannot be both brackets, so the length passed to mid is
            // never negative.
            if (s.at(0) == QLatin1Char('[') && s.endsWith(QLatin1Char(']'))) {
                // addSection returns the existing section for a repeated name, which is how later
                // lines are merged into the first.
                current = &addSection(WideTrimView(QStringView(s).mid(1, s.size() - 2)).toString());
                continue;
            }
            if (!current)
                continue;
            // The first "=" divides the line, so "a=b=c" is the key "a" with the value "b=c".
            const qsizetype eq = s.indexOf(QLatin1Char('='));
            if (eq >= 0)
                current->entries.append(Entry{WideTrimView(QStringView(s).left(eq)).toString(),
                                              WideTrimView(QStringView(s).mid(eq + 1)).toString(), true});
            else
                current->entries.append(Entry{s, QString(), false});
            current->indexValid = false;
        }
    }
}

void TMemIniFile::Rename(const QString &fileName, bool reload)
{
    // Without reload the content, the error text and the load state stay as they were, and the
    // next UpdateFile writes to the new name.
    fFileName = fileName;
    if (reload)
        loadFile();
}

bool TMemIniFile::UpdateFile()
{
    fError.clear();
    if (fFileName.isEmpty()) {
        fError = QStringLiteral("No file name");
        return false;
    }
    QStringList lines;
    GetStrings(lines);
    QByteArray data;
    for (const QString &l : lines) {
        data += l.toUtf8();
        data += '\n';
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit, so the
    // early returns below leave the old file alone.
    QSaveFile f(fFileName);
    if (!f.open(QIODevice::WriteOnly)) {
        fError = f.errorString();
        return false;
    }
    if (f.write(data) != data.size()) {
        // The error text is taken first because cancelWriting sets an error of its own.
        fError = f.errorString();
        f.cancelWriting();
        return false;
    }
    // Data may still be buffered until now, so a write failure can show up only here.
    if (!f.commit()) {
        fError = f.errorString();
        return false;
    }
    return true;
}

// Collects the numbers from the key names alone. With Prefix "Item" and Limit 5, the keys
// "Item2_Name", "Item2_Size", "Item01_Name" and "Item10_Name" give just 2: the leading zero and
// the number above Limit are dropped, and the repeated 2 is merged.
std::vector<int> StoredListNumbers(const TMemIniFile &Ini, const QString &Section, const QString &Prefix, int Limit)
{
    QStringList keys;
    Ini.ReadSection(Section, keys);
    std::vector<int> numbers;
    for (const QString &k : keys) {
        if (!k.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        // The search starts behind the prefix, so an underscore within the prefix is not taken for
        // the end of the number.
        const qsizetype end = k.indexOf(QLatin1Char('_'), Prefix.size());
        if (end < 0)
            continue;
        const QStringView digits = QStringView(k).mid(Prefix.size(), end - Prefix.size());
        // toInt would accept a sign or leading zeros, so the first character is checked here.
        if (digits.isEmpty() || !digits.front().isDigit() || digits.front() == QLatin1Char('0'))
            continue;
        bool ok = false;
        // ok turns false for text such as "2x" and for numbers too large for int.
        const int n = digits.toInt(&ok);
        if (ok && n >= 1 && n <= Limit)
            numbers.push_back(n);
    }
    // unique removes only neighbouring duplicates, so the sort must come first.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
