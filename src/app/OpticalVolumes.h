#pragma once
// The optical discs the main window's drive menu lists (MainDocuments.cpp).
#include <QList>
#include <QString>
#include <functional>

// A disc in an optical drive: where it is mounted and its name.
struct TOpticalVolume {
    QString RootPath;
    QString Name;
};

// The machine's mounted optical volumes are listed; tests may install a lister of their own (nullptr
// brings the machine's back).
void SetOpticalVolumeLister(std::function<QList<TOpticalVolume>()> Lister);
