#pragma once
// A toolbar button with a small black arrow glyph in its middle (the DVD menu navigation
// buttons of the player).
#include <QToolButton>

enum TVokArrowStyle { casLeft, casRight, casUp, casDown, casNone };

class TVokTBXArrowButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int ArrowStyle READ ArrowStyleValue WRITE SetArrowStyleValue)

public:
    explicit TVokTBXArrowButton(QWidget *parent = nullptr);

    TVokArrowStyle ArrowStyle() const { return m_arrowStyle; }
    void SetArrowStyle(TVokArrowStyle v);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int ArrowStyleValue() const { return m_arrowStyle; }
    void SetArrowStyleValue(int v) { SetArrowStyle(static_cast<TVokArrowStyle>(v)); }
    TVokArrowStyle m_arrowStyle = casRight;
};
