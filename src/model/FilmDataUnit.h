#pragma once
// Movie data: the eleven texts that describe a film (or a whole playlist), their one-line text form
// written into playlists, movie description files and media information records, and the extractor
// that fills them from a film-database web page by a user's rule file.
//
// The text form separates the fields by "|", and playlist and description files keep one record per
// line, so no field may hold a "|" or a line break: every text that enters a field goes through
// SanitizeDataText, whether it was typed, pasted, read or extracted from a page.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

class TMemIniFile;

// The fields in their order (the order of the text form, of the rule file and of the labels).
enum TMovieDataField : int {
    mdIMDBURL = 0,
    mdNationalDBURL,
    mdName,
    mdOriginalName,
    mdGenre,
    mdCountry,
    mdYear,
    mdDirectedBy,
    mdActors,
    mdAbstract,
    mdRating,
};

// Text as a field or another piece of a data text may hold it: each "|" becomes a blank, and each line
// break (CR LF, CR or LF) one blank.
QString SanitizeDataText(const QString &Text);

class TMovieData
{
public:
    static constexpr int FieldCount = 11;

    // Field Index (0-based, see TMovieDataField); an empty text for an index outside 0..10.
    const QString &Field(int Index) const;
    // Stores Text sanitised (SanitizeDataText); nothing for an index outside 0..10.
    void SetField(int Index, const QString &Text);
    // The field's label in the user's language ("IMDB URL", "Name", ...); empty outside 0..10.
    static QString FieldLabel(int Index);

    const QString &Name() const { return Field(mdName); }
    void SetName(const QString &Text) { SetField(mdName, Text); }

    void Assign(const TMovieData &Source) { FFields = Source.FFields; }
    void Clear();
    bool IsEmpty() const;

    // The fields joined by "|", then every "|*|" replaced by "| |" so that the text never holds the
    // separator of an item's data text.
    QString TextForm() const;
    // The text cut at "|" eleven times from the left; each piece, trimmed, becomes the next field;
    // missing pieces give empty fields, text after the eleventh piece is ignored.
    void FromText(const QString &Text);
    // One line per field: label, ": ", value and CR LF.
    QString LabelledText() const;

    bool operator==(const TMovieData &) const = default;

private:
    std::array<QString, FieldCount> FFields;
};

// Fills movie data from the HTML text of a film-database page by a rule file ("parsers/*.parser",
// section "Movie_DB_Extractor"): per field an expression whose captured group is the value, an
// expression of parts to cut out of it, and the decoding of HTML entities.
//
// Expressions are Perl-compatible (PCRE2 defaults: case-sensitive, "." stops at line breaks) and are
// matched in UTF-16, so no character of the page is lost. Every search draws on a budget of work
// (WorkLimit steps per field), so that no page and no rule can make the extraction run without end;
// a field whose rule spends it stays empty and a complaint says so.
class TMovieDBExtractor
{
public:
    static constexpr int FieldCount = TMovieData::FieldCount;
    static constexpr qint64 DefaultWorkLimit = 100'000'000;

    // The result of the last extraction.
    TMovieData MovieData;
    std::array<QString, FieldCount> Expression;
    std::array<QString, FieldCount> ExpressionDelete;
    std::array<int, FieldCount> Index{};
    QString Name;
    QString LongName;
    qint64 WorkLimit = DefaultWorkLimit;

    // Reads the rule file; false (and a complaint) when it cannot be read. Missing keys take their
    // defaults: Name the file-name part of FileName, LongName FileName, empty expressions, index 0.
    bool LoadFromFile(const QString &FileName);
    void LoadFromIni(const TMemIniFile &Ini, const QString &FileName);

    // Fills MovieData from the page; -1 on success, else the 0-based number of the field whose rule
    // does not compile (the fields before it keep their values, the later ones stay empty). A rule
    // that is too complex for the page leaves its field empty and the extraction goes on.
    int Extract(const QString &Html);

    // What went wrong in the last load or extraction, one line per rule: its key, the field and why.
    const QStringList &Complaints() const { return FComplaints; }

private:
    QStringList FComplaints;
};

// The largest page ReadHtmlPage reads.
inline constexpr qint64 MaxHtmlPageSize = 64 * 1024 * 1024;

// Reads a saved page as the extractor wants it: every line preceded by CR LF. The bytes are read in
// the character set of a byte order mark or of the page's own declaration (a "charset" in its first
// bytes), else in the system code page (UTF-8, or the legacy code page of the user's locale for bytes
// that are not UTF-8). False, with a complaint, when the file cannot be read or is larger than
// MaxHtmlPageSize; a declared character set that no converter has is read in the system code page,
// with a complaint.
// ServerCharset is the character set the web server named for the page (its Content-Type), taken
// when the page itself names none; empty for a page that did not come from a server.
bool ReadHtmlPage(const QString &FileName, QString &Text, QStringList &Complaints, const QString &ServerCharset = QString());
