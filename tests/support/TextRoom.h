#pragma once
// The room a box gives its text, as Qt paints it, and what a text needs of it: a line edit paints its
// text inside its style's frame, less its text margins and the two pixels it keeps on either side, and
// scrolls a text that with the pixel of its caret after it is wider; a list to pick from (a combo box
// without a line edit) paints its text in its field, less a pixel on either side. Visible, in the box's
// own coordinates, is what of it a window shows (all of it when empty).
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>

inline int LineEditTextRoom(const QLineEdit *Line, QRect Visible = QRect())
{
    QStyleOptionFrame option;
    option.initFrom(Line);
    option.rect = Line->rect();
    option.lineWidth = Line->hasFrame() ? Line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, Line) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = Line->style()->subElementRect(QStyle::SE_LineEditContents, &option, Line).marginsRemoved(Line->textMargins());
    return (Visible.isEmpty() ? contents : contents & Visible).width() - 2 * 2;
}

inline int ComboBoxTextRoom(const QComboBox *Combo, QRect Visible = QRect())
{
    QStyleOptionComboBox option;
    option.initFrom(Combo);
    option.rect = Combo->rect();
    option.editable = Combo->isEditable();
    option.frame = Combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = Combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, Combo);
    return (Visible.isEmpty() ? field : field & Visible).width() - 2;
}

inline int TextNeeds(const QWidget *Box, const QString &Text)
{
    return Box->fontMetrics().horizontalAdvance(Text) + 1;
}
