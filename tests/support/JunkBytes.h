#pragma once
// Reproducible junk for bad-input tests: random bytes with line breaks, brackets, equal signs and quotes
// among them, so that a line-based reader meets sections, keys and quoted values of every broken shape.
#include <QByteArray>
#include <QRandomGenerator>

inline QByteArray junkBytes(qsizetype Size, quint32 Seed)
{
    QByteArray junk(Size, Qt::Uninitialized);
    QRandomGenerator gen(Seed);
    const char specials[] = "\n\r[]=\"";
    for (qsizetype k = 0; k < junk.size(); ++k) {
        const quint32 r = gen.generate();
        junk[k] = (r & 0xF00) == 0 ? specials[r % 6] : char(r & 0xFF);
    }
    return junk;
}
