// The window system's fonts for the model (FontAccess.h), through Qt's GUI library.
#include "FontAccess.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <atomic>

namespace fontaccess {
extern std::atomic<const TFontAccess *> installed;
}  // namespace fontaccess

namespace {

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

int textWidth(const QString &Text, const QString &FontName, int PointSize, TFontStyles Options)
{
    if (!haveGuiApplication())
        return 0;
    QFont font(FontName);
    if (PointSize > 0)
        font.setPointSize(PointSize);
    SetFontStyles(font, Options);
    // Measured at 96 dots per inch, whatever the screen, so widths do not depend on the display.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return QFontMetrics(font, &device).horizontalAdvance(Text);
}

// Fonts are registered with the application's font database (there is no system-wide registration
// for one run on this platform).
int addFontFile(const QString &Path)
{
    if (!haveGuiApplication())
        return -1;
    return QFontDatabase::addApplicationFont(Path);
}

void removeFontFile(int Id)
{
    if (haveGuiApplication())
        QFontDatabase::removeApplicationFont(Id);
}

const TFontAccess guiFonts{&textWidth, &addFontFile, &removeFontFile};

}  // namespace

void InstallFontAccess()
{
    fontaccess::installed.store(&guiFonts, std::memory_order_release);
}
