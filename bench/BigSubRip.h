#pragma once
// A large SubRip file for the benchmarks: Count subtitles of one or two lines of words (every tenth
// line with an italic tag), CR LF line ends, 2.5 s apart; the same bytes on every run.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>

inline void makeBigSrt(const QString &path, int count)
{
    static const char *words[] = {"the", "night", "was", "cold", "and", "we", "walked", "home", "slowly",
                                  "talking", "about", "nothing", "much", "while", "snow", "fell"};
    QByteArray out;
    out.reserve(count * 84);
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < count; ++i) {
        const long startMs = 1000L + i * 2500L;
        const long endMs = startMs + 1200 + long(next() % 1000);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d\r\n%02ld:%02ld:%02ld,%03ld --> %02ld:%02ld:%02ld,%03ld\r\n", i + 1,
                      startMs / 3600000, startMs / 60000 % 60, startMs / 1000 % 60, startMs % 1000, endMs / 3600000,
                      endMs / 60000 % 60, endMs / 1000 % 60, endMs % 1000);
        out += buf;
        const int lines = 1 + int(next() % 2);
        for (int l = 0; l < lines; ++l) {
            const int n = 3 + int(next() % 4);
            for (int w = 0; w < n; ++w) {
                if (w)
                    out += ' ';
                out += words[next() % 16];
            }
            if (next() % 10 == 0)
                out += " <i>ja</i>";
            out += "\r\n";
        }
        out += "\r\n";
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(out);
}
