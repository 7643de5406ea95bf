#pragma once
// The italics of a subtitle as it is drawn, written with brackets round each italic piece: "One [word]
// only"; the lines of a subtitle joined by "|". Blanks never open or close a piece, so "<i>One </i>word"
// and "<i>One</i> word" both read "[One] word".
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

class ItalicMarks
{
public:
    // Text drawn in italics or not.
    void add(const QString &Text, bool Italic)
    {
        for (QChar c : Text) {
            if (c.unicode() > 32 && Italic != m_italic) {
                if (m_italic)
                    closePiece();
                else
                    m_out += QLatin1Char('[');
                m_italic = Italic;
            }
            m_out += c;
        }
    }
    void newLine()
    {
        closePiece();
        m_out += QLatin1Char('|');
    }
    QString text()
    {
        closePiece();
        return m_out;
    }

private:
    // Ends an italic piece before the blanks that end it.
    void closePiece()
    {
        if (!m_italic)
            return;
        qsizetype blanks = 0;
        while (blanks < m_out.size() && m_out[m_out.size() - 1 - blanks] == QLatin1Char(' '))
            ++blanks;
        m_out.insert(m_out.size() - blanks, QLatin1Char(']'));
        m_italic = false;
    }
    QString m_out;
    bool m_italic = false;
};

// The italics of a subtitle's SubRip lines as players draw them: "<i>" and "</i>" in either letter case
// (a tag opened on one line goes on over the next), the other formatting tags (<b>, <u>, <s>,
// <font ...>) left out of the text.
inline QString italicsOfSubRip(const QStringList &Lines)
{
    static const QRegularExpression tag(QStringLiteral("^</?(i|b|u|s|font)(\\s[^>]*)?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    ItalicMarks marks;
    int open = 0;
    for (qsizetype l = 0; l < Lines.size(); ++l) {
        if (l > 0)
            marks.newLine();
        const QString &t = Lines[l];
        for (qsizetype i = 0; i < t.size();) {
            const QRegularExpressionMatch m = tag.match(QStringView(t).mid(i));
            if (m.hasMatch()) {
                if (m.captured(1).compare(QLatin1String("i"), Qt::CaseInsensitive) == 0)
                    open = m.captured(0).startsWith(QLatin1String("</")) ? std::max(0, open - 1) : open + 1;
                i += m.capturedLength();
                continue;
            }
            marks.add(t.mid(i, 1), open > 0);
            ++i;
        }
    }
    return marks.text();
}

// The italics of each subtitle of SubRip text (blocks of a counter, a time line and text lines).
inline QStringList italicsOfSubRipFile(const QString &Text)
{
    QStringList out;
    QStringList block;
    bool inBlock = false;
    const QStringList lines = QString(Text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String(" --> "))) {
            if (inBlock)
                out << italicsOfSubRip(block);
            block.clear();
            inBlock = true;
        } else if (inBlock && !lines[i].isEmpty() && !(i + 1 < lines.size() && lines[i + 1].contains(QLatin1String(" --> ")))) {
            block << lines[i];
        }
    }
    if (inBlock)
        out << italicsOfSubRip(block);
    return out;
}
