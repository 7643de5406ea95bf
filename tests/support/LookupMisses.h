#pragma once
// Lookups by name in tests: every miss fails the running test (InstallLookupMissFailure, installed by both
// test entries), unless a TLookupMissRecorder collects the misses of a test that makes them on purpose.
#include <QList>
#include <gtest/gtest.h>

#include "NamedLookup.h"

inline void InstallLookupMissFailure()
{
    SetLookupMissHandler([](const TLookupMiss &Miss) { ADD_FAILURE() << "Lookup by name: " << qPrintable(Miss.Text()); });
}

// Collects the misses made while it lives, in place of the handler it replaces.
class TLookupMissRecorder
{
public:
    TLookupMissRecorder() : FPrevious(SetLookupMissHandler([this](const TLookupMiss &Miss) { Misses.append(Miss); })) {}
    ~TLookupMissRecorder() { SetLookupMissHandler(std::move(FPrevious)); }
    TLookupMissRecorder(const TLookupMissRecorder &) = delete;
    TLookupMissRecorder &operator=(const TLookupMissRecorder &) = delete;

    // The misses, one text per line.
    QString Texts() const
    {
        QStringList lines;
        for (const TLookupMiss &m : Misses)
            lines << m.Text();
        return lines.join(QLatin1Char('\n'));
    }

    QList<TLookupMiss> Misses;

private:
    TLookupMissHandler FPrevious;
};
