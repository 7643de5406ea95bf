#pragma once
// A menu item that shows and hides a control; it is checked exactly while a control is linked
// and visible.
#include <QAction>
#include <QPointer>
#include <QWidget>

class TSpTBXVisibilityToggleItem : public QAction {
    Q_OBJECT

public:
    explicit TSpTBXVisibilityToggleItem(QObject *parent = nullptr);

    QWidget *Control() const { return m_control; }
    void SetControl(QWidget *control);
    // Brings the checked state in line with the control's visibility.
    void UpdateState();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTriggered();
    QPointer<QWidget> m_control;
};
