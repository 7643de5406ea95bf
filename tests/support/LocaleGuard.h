#pragma once
// Runs a test under a regional setting (and so its decimal mark); the default locale comes back
// when the guard goes.
#include <QLocale>

struct localeGuard {
    QLocale old;
    explicit localeGuard(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~localeGuard() { QLocale::setDefault(old); }
};
