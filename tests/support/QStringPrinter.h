#pragma once
// Texts in GoogleTest failure messages as text rather than as arrays of two-byte objects, and points as
// their two numbers rather than as bytes.
#include <QPoint>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}
