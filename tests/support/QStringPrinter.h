#pragma once
// Texts in GoogleTest failure messages as text rather than as arrays of two-byte objects.
#include <QString>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
