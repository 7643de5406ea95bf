#pragma once
// The string tables through which a language file reaches the program's named texts (and the key names
// and encoding names): they sit with the named texts, below the translator that fills them.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>

// An ordered table of entries, each a name and the address of a wide-text variable owned by somebody else
// (a program-wide named text, a key name, an encoding name). Names are matched without regard to letter
// case; when a name is registered twice, lookup finds the last entry. The table never frees the variables:
// they must outlive it.
class TVokTranslatorStrings : public QObject
{
    Q_OBJECT

public:
    explicit TVokTranslatorStrings(QObject *Owner = nullptr);

    // Appends an entry and returns its index. The variable keeps its current text until a language file
    // overwrites it; that text is also kept as the entry's reference wording (see ReferenceText).
    int RegisterText(const QString &Name, QString *Variable);
    // Index of the entry of that name (the last one when it is registered twice), -1 when none.
    int IndexOf(const QString &Name) const;
    // Current text of the entry's variable; empty for an index outside 0..Count()-1.
    QString GetText(int Index) const;
    // Overwrites the entry's variable; nothing for an index outside 0..Count()-1.
    void SetText(int Index, const QString &Text);
    // Name under which the entry was registered; empty for an index outside 0..Count()-1.
    QString GetName(int Index) const;
    // The text the variable held when it was registered: the arguments a language file's text may read
    // are the ones this wording reads.
    QString ReferenceText(int Index) const;
    int Count() const;

    // Applies (name, value) pairs in order, as the items of a language file's element of this table: each
    // name is looked up with IndexOf and, when found, its variable receives the value as given (the
    // caller has already decoded it). Names that match nothing are ignored. Returns how many were applied.
    int ApplyTexts(const QList<std::pair<QString, QString>> &Items);

private:
    struct Entry {
        QString Name;
        QString *Variable;
        QString Reference;
    };
    static QString lookupKey(const QString &Name);

    QList<Entry> FEntries;
    QHash<QString, int> FIndex; // case-folded name -> index of the last entry of that name
};
