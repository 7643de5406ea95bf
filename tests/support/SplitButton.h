#pragma once
// The two parts of a split button (a tool button whose arrow part drops its menu down and whose main
// part clicks) as its style lays them out, in the button's own coordinates: QStyle::SC_ToolButton for
// the main part, QStyle::SC_ToolButtonMenu for the arrow part.
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

inline QRect SplitButtonRect(const QToolButton *Button, QStyle::SubControl Area)
{
    QStyleOptionToolButton option;
    option.initFrom(Button);
    option.rect = Button->rect();
    option.text = Button->text();
    option.icon = Button->icon();
    option.iconSize = Button->iconSize();
    option.toolButtonStyle = Button->icon().isNull() ? Qt::ToolButtonTextOnly : Button->toolButtonStyle();
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    return Button->style()->subControlRect(QStyle::CC_ToolButton, &option, Area, Button);
}
