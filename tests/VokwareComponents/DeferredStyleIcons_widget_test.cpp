// The program's style makes its standard icons only when they are seen: Qt's own widgets made hidden
// (a toolbar's arrow for the buttons it has no room for, a dock panel's buttons) decode no image, an icon
// shows what the wrapped style would have shown, and a look chosen by name is wrapped the same way.
#include <QAction>
#include <QApplication>
#include <QCommonStyle>
#include <QDockWidget>
#include <QMainWindow>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DeferredStyleIcons.h"
#include "HangDeadline.h"

namespace {

// Qt's common style, counting what it is asked for.
class TCountingStyle : public QCommonStyle
{
public:
    mutable int Asked = 0;
    mutable Qt::LayoutDirection Direction = Qt::LayoutDirectionAuto;

    QIcon standardIcon(StandardPixmap Which, const QStyleOption *Option, const QWidget *Widget) const override
    {
        ++Asked;
        Direction = Option ? Option->direction : Qt::LayoutDirectionAuto;
        return QCommonStyle::standardIcon(Which, Option, Widget);
    }
};

} // namespace

TEST(DeferredStyleIcons, HiddenWidgetsOfQtDecodeNoIconAndAShownOneIsMadeThen)
{
    ASSERT_TRUE(qobject_cast<TDeferredIconStyle *>(QApplication::style())) << "the application wraps its style";
    const int before = TDeferredIconStyle::IconsMade();
    QMainWindow window;
    auto *toolbar = new QToolBar(QStringLiteral("tools"), &window);
    window.addToolBar(toolbar);
    for (int i = 0; i < 40; ++i)
        toolbar->addAction(QStringLiteral("Command %1").arg(i));
    auto *dock = new QDockWidget(QStringLiteral("panel"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    EXPECT_EQ(TDeferredIconStyle::IconsMade(), before);

    // Shown narrower than its toolbar: the toolbar's arrow is painted, and its icon made.
    window.resize(300, 200);
    window.show();
    QToolButton *arrow = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->isVisible(); }, HangDeadlineMs));
    window.grab();
    EXPECT_GT(TDeferredIconStyle::IconsMade(), before);
}

TEST(DeferredStyleIcons, AnIconShowsWhatTheWrappedStyleGivesAndIsMadeOnce)
{
    auto *base = new TCountingStyle;
    TDeferredIconStyle style(base);
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft);
    EXPECT_EQ(base->Asked, 0);
    EXPECT_FALSE(icon.isNull());

    const QImage shown = icon.pixmap(16, 16).toImage();
    EXPECT_EQ(base->Asked, 1);
    EXPECT_EQ(base->Direction, Qt::RightToLeft) << "the icon is made for the direction it was asked with";
    QCommonStyle plain;
    EXPECT_EQ(shown, plain.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft).pixmap(16, 16).toImage());
    EXPECT_NE(shown, plain.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage())
        << "the left-to-right arrow differs, so the comparison above means something";

    // Copies share the made icon; sizes and painting ask the style nothing more.
    const QIcon copy = icon;
    EXPECT_FALSE(copy.availableSizes().isEmpty());
    EXPECT_EQ(copy.pixmap(16, 16).toImage(), shown);
    EXPECT_EQ(base->Asked, 1);
}

TEST(DeferredStyleIcons, AnIconOutlivesItsStyleAndALookIsChosenByName)
{
    auto *style = new TDeferredIconStyle(new TCountingStyle);
    const QIcon icon = style->standardIcon(QStyle::SP_DialogOkButton);
    delete style;
    EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << "made by the program's style instead";

    const QString start = StyleName(QApplication::style());
    ASSERT_FALSE(start.isEmpty());
    EXPECT_FALSE(SetApplicationStyle(QStringLiteral("No such look")));
    EXPECT_EQ(StyleName(QApplication::style()), start);
    ASSERT_TRUE(SetApplicationStyle(QStringLiteral("windows")));
    EXPECT_TRUE(qobject_cast<TDeferredIconStyle *>(QApplication::style()));
    EXPECT_EQ(StyleName(QApplication::style()).toLower(), QStringLiteral("windows"));
    ASSERT_TRUE(SetApplicationStyle(start));
    EXPECT_EQ(StyleName(QApplication::style()), start);
}
