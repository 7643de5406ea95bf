#pragma once
// A light reading of C++ sources for the tests that hold the code base to its rules (RuntimeNeeds,
// TestLayout): comments blanked out, string literals collected (adjacent ones joined as the compiler
// joins them), and a copy with the literals blanked too, for counting braces.
#include <QList>
#include <QString>

struct TScannedSource
{
    QString Code;     // comments replaced by spaces, literals kept
    QString Blanked;  // comments and the insides of literals replaced by spaces
    struct Literal
    {
        QString Text;
        qsizetype Begin, End;  // of the (first) opening and (last) closing quote in Code
    };
    QList<Literal> Literals;
};

inline TScannedSource ScanSource(const QString &text)
{
    TScannedSource src;
    src.Code = text;
    QString &c = src.Code;
    const qsizetype n = c.size();
    QList<std::pair<qsizetype, qsizetype>> insides;  // of literals and character constants
    for (qsizetype i = 0; i < n;) {
        if (c[i] == QLatin1Char('/') && i + 1 < n && c[i + 1] == QLatin1Char('/')) {
            while (i < n && c[i] != QLatin1Char('\n'))
                c[i++] = QLatin1Char(' ');
        } else if (c[i] == QLatin1Char('/') && i + 1 < n && c[i + 1] == QLatin1Char('*')) {
            for (; i < n && !(c[i] == QLatin1Char('*') && i + 1 < n && c[i + 1] == QLatin1Char('/')); ++i)
                if (c[i] != QLatin1Char('\n'))
                    c[i] = QLatin1Char(' ');
            for (int k = 0; k < 2 && i < n; ++k)
                c[i++] = QLatin1Char(' ');
        } else if (c[i] == QLatin1Char('\'') && !(i > 0 && c[i - 1].isLetterOrNumber())) {
            const qsizetype begin = ++i;
            for (; i < n && c[i] != QLatin1Char('\'') && c[i] != QLatin1Char('\n'); ++i)
                if (c[i] == QLatin1Char('\\'))
                    ++i;
            insides.append({begin, i});
            ++i;
        } else if (c[i] == QLatin1Char('R') && i + 2 < n && c[i + 1] == QLatin1Char('"')
                   && !(i > 0 && (c[i - 1].isLetterOrNumber() || c[i - 1] == QLatin1Char('_')))) {
            // Raw string: R"delimiter( ... )delimiter"
            const qsizetype open = c.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + c.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : c.indexOf(close, open);
            if (end < 0)
                break;
            src.Literals.append({c.mid(open + 1, end - open - 1), i + 1, end + close.size() - 1});
            insides.append({open + 1, end});
            i = end + close.size();
        } else if (c[i] == QLatin1Char('"')) {
            const qsizetype begin = i;
            QString value;
            for (++i; i < n && c[i] != QLatin1Char('"'); ++i) {
                if (c[i] == QLatin1Char('\\') && i + 1 < n) {
                    ++i;
                    value += c[i] == QLatin1Char('n') ? QLatin1Char('\n') : c[i];
                } else {
                    value += c[i];
                }
            }
            const qsizetype end = i++;
            insides.append({begin + 1, end});
            // Joined with the literal before when only white space lies between them.
            if (!src.Literals.isEmpty()
                && c.mid(src.Literals.last().End + 1, begin - src.Literals.last().End - 1).trimmed().isEmpty()) {
                src.Literals.last().Text += value;
                src.Literals.last().End = end;
            } else {
                src.Literals.append({value, begin, end});
            }
        } else {
            ++i;
        }
    }
    src.Blanked = c;
    for (const auto &[begin, end] : insides)
        for (qsizetype k = begin; k < end && k < n; ++k)
            if (src.Blanked[k] != QLatin1Char('\n'))
                src.Blanked[k] = QLatin1Char(' ');
    return src;
}
