// The string tables of named texts.
#include "TranslatorStrings.h"

TVokTranslatorStrings::TVokTranslatorStrings(QObject *Owner)
    : QObject(Owner)
{
}

QString TVokTranslatorStrings::lookupKey(const QString &Name)
{
    return Name.toCaseFolded();
}

int TVokTranslatorStrings::RegisterText(const QString &Name, QString *Variable)
{
    const int index = int(FEntries.size());
    FEntries.append(Entry{Name, Variable, Variable ? *Variable : QString()});
    FIndex.insert(lookupKey(Name), index);
    return index;
}

int TVokTranslatorStrings::IndexOf(const QString &Name) const
{
    return FIndex.value(lookupKey(Name), -1);
}

QString TVokTranslatorStrings::GetText(int Index) const
{
    if (Index < 0 || Index >= FEntries.size() || FEntries[Index].Variable == nullptr)
        return QString();
    return *FEntries[Index].Variable;
}

void TVokTranslatorStrings::SetText(int Index, const QString &Text)
{
    if (Index < 0 || Index >= FEntries.size() || FEntries[Index].Variable == nullptr)
        return;
    *FEntries[Index].Variable = Text;
}

QString TVokTranslatorStrings::GetName(int Index) const
{
    if (Index < 0 || Index >= FEntries.size())
        return QString();
    return FEntries[Index].Name;
}

QString TVokTranslatorStrings::ReferenceText(int Index) const
{
    if (Index < 0 || Index >= FEntries.size())
        return QString();
    return FEntries[Index].Reference;
}

int TVokTranslatorStrings::Count() const
{
    return int(FEntries.size());
}

int TVokTranslatorStrings::ApplyTexts(const QList<std::pair<QString, QString>> &Items)
{
    int applied = 0;
    for (const auto &[name, value] : Items) {
        const int index = IndexOf(name);
        if (index < 0)
            continue;
        SetText(index, value);
        ++applied;
    }
    return applied;
}

// The meta-object code of TVokTranslatorStrings is compiled here rather than with the rest of the
// library's: the command-line tools use these texts, and the library's collected meta-object code
// would bring every window class of the library (and the GUI library) into them.
#include "moc_TranslatorStrings.cpp"
