#pragma once
// The program's look is one of Qt's styles, wrapped so that its standard icons cost nothing until they
// are seen. Qt's own widgets ask the style for them when they are made (every toolbar for the arrow of
// the buttons it has no room for, dock panels for their buttons), and Qt's styles decode every image of
// such an icon at once. The program makes all its windows at start, most of them hidden, so a standard
// icon of the wrapped style is a holder that asks the style for the picture the first time it is
// painted, measured or turned into a pixmap.
#include <QProxyStyle>
#include <QString>

class TDeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Wraps Base and takes it over; without one, the style Qt would have chosen (the desktop's, or the
    // one named with -style or QT_STYLE_OVERRIDE).
    explicit TDeferredIconStyle(QStyle *Base = nullptr);

    QIcon standardIcon(StandardPixmap Which, const QStyleOption *Option = nullptr,
                       const QWidget *Widget = nullptr) const override;

    // How many standard icons have been made for real so far, in the whole program.
    static int IconsMade();
};

// The name of the look a style gives ("Fusion", "Windows"): for a wrapped style, its base's.
QString StyleName(const QStyle *Style);

// Makes the look named Name (a key of QStyleFactory, any case) the program's, wrapped as above. False,
// and nothing changed, when Qt has no such style.
bool SetApplicationStyle(const QString &Name);

// Wraps the style the application starts with; called once, right after the application object is made.
void InstallDeferredIconStyle();
