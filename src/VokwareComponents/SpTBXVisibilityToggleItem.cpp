/*
 * Keeps a checkable action in step with a linked widget and shows or hides that widget when the
 * action is triggered. SetControl moves the event filter from the old widget to the new one; show
 * and hide events, the widget's destruction and the trigger then lead to UpdateState, which sets
 * the check mark from the widget itself.
 */
#include "SpTBXVisibilityToggleItem.h"

#include <QEvent>
#include <QVariant>

TSpTBXVisibilityToggleItem::TSpTBXVisibilityToggleItem(QObject *parent) : QAction(parent)
{
    setCheckable(true);
    setChecked(false);
    connect(this, &QAction::triggered, this, &TSpTBXVisibilityToggleItem::onTriggered);
}

void TSpTBXVisibilityToggleItem::SetControl(QWidget *control)
{
    if (m_control == control)
        return;
    if (m_control)
        m_control->removeEventFilter(this);
    m_control = control;
    if (m_control) {
        m_control->installEventFilter(this);
        connect(m_control, &QObject::destroyed, this, [this] { UpdateState(); });
        if (text().isEmpty()) {
            // The control's own text as caption: a "text" property, else its window title.
            const QVariant t = m_control->property("text");
            setText(t.isValid() ? t.toString() : m_control->windowTitle());
        }
    }
    UpdateState();
}

void TSpTBXVisibilityToggleItem::UpdateState()
{
    // isHidden is the widget's own hide flag, so one inside a hidden parent can still count as
    // shown.
    setChecked(m_control && !m_control->isHidden());
}

bool TSpTBXVisibilityToggleItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
                                 || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        UpdateState();
    return QAction::eventFilter(watched, event);
}

void TSpTBXVisibilityToggleItem::onTriggered()
{
    if (m_control)
        m_control->setVisible(m_control->isHidden());
    // Qt has already flipped the check mark before triggered arrives; the widget has the last
    // word.
    UpdateState();
}
