/*
 * Fills the panel with the palette's window colour and has the widget's style draw its toolbar
 * primitive on top, whole or as a frame, with setters that repaint only on a real change.
 */
#include "VokTBXPanel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// Shared by the panels and read at paint time; assigning it repaints nothing by itself.
QString TVokTBXPanel::CurrentTheme = QStringLiteral("Default");

TVokTBXPanel::TVokTBXPanel(QWidget *parent) : QWidget(parent) {}

void TVokTBXPanel::SetThemeType(int v)
{
    if (m_themeType != v) {
        m_themeType = v;
        update();
    }
}

void TVokTBXPanel::SetTBXStyleBackground(bool v)
{
    if (m_tbxBackground != v) {
        m_tbxBackground = v;
        update();
    }
}

void TVokTBXPanel::SetBorders(bool v)
{
    if (m_borders != v) {
        m_borders = v;
        update();
    }
}

void TVokTBXPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    if (!isEnabled())
        opt.state &= ~QStyle::State_Enabled;
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (m_themeType == 2 && m_tbxBackground && CurrentTheme != QLatin1String("Default")) {
        // The toolbar theme paints a toolbar background over the whole panel.
        style()->drawPrimitive(QStyle::PE_PanelToolBar, &opt, &p, this);
        return;
    }
    // Only a 2-pixel frame: the inside stays as it is.
    p.setClipRegion(QRegion(rect()).subtracted(QRegion(rect().adjusted(2, 2, -2, -2))));
    // In a 100 x 50 panel the clip spares the inner 96 x 46; at 4 pixels or less either way
    // nothing is spared.
    style()->drawPrimitive(QStyle::PE_PanelToolBar, &opt, &p, this);
}
