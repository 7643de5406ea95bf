#include "DeferredStyleIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>
#include <optional>

namespace {

int iconsMade = 0;

// A standard icon not made yet: which icon, the direction of the option it was asked with (the only part
// of the option Qt's styles read for standard icons) and the widget it was asked for, while it lives.
// Copies of the engine share the icon once it is made.
class TStyleIconEngine : public QIconEngine
{
public:
    TStyleIconEngine(const TDeferredIconStyle *Style, QStyle::StandardPixmap Which, const QStyleOption *Option,
                     const QWidget *Widget)
        : FStyle(Style), FWhich(Which), FWidget(Widget), FHasOption(Option != nullptr),
          FDirection(Option ? Option->direction : Qt::LeftToRight), FIcon(std::make_shared<std::optional<QIcon>>())
    {
    }

    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        icon().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return icon().actualSize(Size, Mode, State);
    }
    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return icon().pixmap(Size, Mode, State);
    }
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override
    {
        return icon().availableSizes(Mode, State);
    }
    QString iconName() override { return icon().name(); }
    // Asked before the icon is made, a standard icon counts as one: Qt's styles have a picture for each.
    bool isNull() override { return FIcon->has_value() && (*FIcon)->isNull(); }
    QString key() const override { return QStringLiteral("TStyleIconEngine"); }
    QIconEngine *clone() const override { return new TStyleIconEngine(*this); }

private:
    TStyleIconEngine(const TStyleIconEngine &Other) = default;

    const QIcon &icon()
    {
        if (!FIcon->has_value()) {
            ++iconsMade;
            QStyleOption option;
            option.direction = FDirection;
            const QStyleOption *given = FHasOption ? &option : nullptr;
            // The style it was asked of; if that one is gone (another look chosen since), the program's.
            const QStyle *style = FStyle ? static_cast<const QStyle *>(FStyle.data()) : QApplication::style();
            if (const auto *deferred = qobject_cast<const TDeferredIconStyle *>(style))
                FIcon->emplace(deferred->QProxyStyle::standardIcon(FWhich, given, FWidget.data()));
            else
                FIcon->emplace(style->standardIcon(FWhich, given, FWidget.data()));
        }
        return **FIcon;
    }

    QPointer<const TDeferredIconStyle> FStyle;
    QStyle::StandardPixmap FWhich;
    QPointer<const QWidget> FWidget;
    bool FHasOption;
    Qt::LayoutDirection FDirection;
    std::shared_ptr<std::optional<QIcon>> FIcon;
};

} // namespace

TDeferredIconStyle::TDeferredIconStyle(QStyle *Base) : QProxyStyle(Base)
{
}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap Which, const QStyleOption *Option, const QWidget *Widget) const
{
    if (Which >= SP_CustomBase)
        return QProxyStyle::standardIcon(Which, Option, Widget);
    return QIcon(new TStyleIconEngine(this, Which, Option, Widget));
}

int TDeferredIconStyle::IconsMade()
{
    return iconsMade;
}

QString StyleName(const QStyle *Style)
{
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(Style))
        Style = proxy->baseStyle();
    return Style ? Style->name() : QString();
}

bool SetApplicationStyle(const QString &Name)
{
    QStyle *base = QStyleFactory::create(Name);
    if (!base)
        return false;
    QApplication::setStyle(new TDeferredIconStyle(base));
    return true;
}

void InstallDeferredIconStyle()
{
    // The look Qt chose (the desktop's, or the one named with -style or QT_STYLE_OVERRIDE), wrapped.
    const QString chosen = QApplication::style()->name();
    if (!SetApplicationStyle(chosen))
        QApplication::setStyle(new TDeferredIconStyle);
}
