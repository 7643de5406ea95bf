#pragma once
// Files of a test: written with their folders, and read back whole.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// Writes Bytes to Path, making its folders (a file that cannot be written fails the test); gives Path.
inline QString writeFile(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size()) << Path.toStdString();
    return Path;
}

// The bytes of the file at Path; empty when it cannot be read.
inline QByteArray bytesOf(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
