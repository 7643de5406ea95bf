#pragma once
// A temporary folder for the files of one test, removed with it. Fixtures derive from it and
// check dir.isValid() in SetUp.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ScratchFolder {
protected:
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    // Writes the file (a file that cannot be opened fails the test) and gives its path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    QTemporaryDir dir;
};
