#pragma once
// An INI file held in memory, with the semantics of Delphi's TMemIniFile: the whole file is read
// at construction, changed in memory and written back in full by UpdateFile.
//
// Reading: UTF-8 (a UTF-8 byte order mark at the start of the file is skipped, a U+FEFF anywhere
// else is a character; a line that is not valid UTF-8 is read in the system code page, the legacy code
// page of the user's locale, TextCodec's SystemCodePageCharset); lines end in CR LF, LF or CR. Every
// line is trimmed (characters <= 32); empty lines, comment lines (";") and lines before the first
// section are dropped. "[name]" opens a
// section; "name=value" is a key with name and value trimmed, the value raw to the end of the line
// (no quotes, no escapes); a line without "=" is kept as it stands but is no key. Sections and
// keys are matched without regard to case; a section that appears twice is merged into the first,
// and of two equal keys in a section the first one counts.
//
// Writing: UpdateFile writes every section as "[name]", its lines and an empty line, UTF-8
// without byte order mark, LF line ends, atomically (the old file survives any failure).
#include "DelphiTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TMemIniFile {
public:
    explicit TMemIniFile(const QString &fileName);

    QString FileName() const { return fFileName; }
    // Why the last load or UpdateFile failed; empty after success.
    QString ErrorString() const { return fError; }
    // The file is there but could not be read (at construction, or by the last Rename with reload):
    // the content is empty, and writing it back would destroy the file's sections.
    bool LoadFailed() const { return fLoadFailed; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);
    // Delphi StrToIntDef: decimal or hexadecimal with "$" or "0x"; anything else gives the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &ident, int value);
    Int64 ReadInt64(const QString &section, const QString &ident, Int64 defaultValue) const;
    void WriteInt64(const QString &section, const QString &ident, Int64 value);
    // Either "." or "," as decimal mark; written with "." and 15 significant digits.
    Extended ReadFloat(const QString &section, const QString &ident, Extended defaultValue) const;
    void WriteFloat(const QString &section, const QString &ident, Extended value);
    // An integer value, non-zero meaning true; written as "1" or "0".
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &ident, bool value);

    // True when the section holds at least one line.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // The key names of a section, in file order (the list is emptied first).
    void ReadSection(const QString &section, QStringList &strings) const;
    // The section names, in file order (the list is emptied first).
    void ReadSections(QStringList &strings) const;
    // The lines of a section as "key=value" (the list is emptied first).
    void ReadSectionValues(const QString &section, QStringList &strings) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    void Clear();

    // The whole file as lines, as UpdateFile would write it.
    void GetStrings(QStringList &list) const;
    // Replaces the content by the given lines, read as a file is read.
    void SetStrings(const QStringList &list);

    // Takes a new file name; with reload, the content is replaced by that file's.
    void Rename(const QString &fileName, bool reload);
    // Writes the whole content to FileName(). False (old file untouched) when it fails.
    bool UpdateFile();

private:
    struct Entry {
        QString name;   // the whole line when hasValue is false
        QString value;
        bool hasValue = true;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        mutable QHash<QString, qsizetype> index;  // folded key name -> first entry
        mutable bool indexValid = false;
    };

    static QString foldKey(const QString &name);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &addSection(const QString &name);
    qsizetype findEntry(const Section &section, const QString &ident) const;
    void rebuildSectionIndex();
    void loadFile();

    QString fFileName;
    QString fError;
    bool fLoadFailed = false;
    QList<Section> fSections;
    QHash<QString, qsizetype> fSectionIndex;  // folded section name -> position in fSections
};

// The item numbers that the keys of Section carry after Prefix ("<Prefix><n>_..."), as lists stored
// as a count plus numbered keys write them (no sign, no leading zero), from 1 to Limit, ascending and
// unique. A stored count may be anything; only the keys that are there can hold an item.
std::vector<int> StoredListNumbers(const TMemIniFile &Ini, const QString &Section, const QString &Prefix, int Limit);
