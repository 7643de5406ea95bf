#pragma once
// Runs a test under a regional setting (and so its decimal mark); the default locale comes back
// when the guard goes.
#include <QByteArray>
#include <QLocale>
#include <QtGlobal>

struct localeGuard {
    QLocale old;
    explicit localeGuard(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~localeGuard() { QLocale::setDefault(old); }
};

// Runs a test as a user whose session has the system locale Locale ("cs_CZ.UTF-8"): LANG set, LC_ALL
// and LC_CTYPE not, as a desktop session sets them. The three come back as they were when the guard
// goes. Only the variables change: the program reads them itself (the system code page), so no locale
// needs to be generated on the machine.
struct systemLocaleGuard {
    struct saved {
        const char *name;
        bool set;
        QByteArray value;
    };
    saved vars[3] = {{"LC_ALL", false, {}}, {"LC_CTYPE", false, {}}, {"LANG", false, {}}};
    explicit systemLocaleGuard(const char *Locale)
    {
        for (saved &v : vars) {
            v.set = qEnvironmentVariableIsSet(v.name);
            v.value = qgetenv(v.name);
            qunsetenv(v.name);
        }
        qputenv("LANG", Locale);
    }
    ~systemLocaleGuard()
    {
        for (const saved &v : vars) {
            if (v.set)
                qputenv(v.name, v.value);
            else
                qunsetenv(v.name);
        }
    }
    systemLocaleGuard(const systemLocaleGuard &) = delete;
    systemLocaleGuard &operator=(const systemLocaleGuard &) = delete;
};
