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
