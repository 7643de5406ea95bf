#pragma once
// An image button with frame styles, a caption placed around the image, an optional drop-down
// arrow part at the right edge and menus. It paints itself (no native button underneath).
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <QMenu>
class QShortcut;

enum TVokTextAlign {
    ttaTopLeft, ttaTop, ttaTopRight, ttaRight, ttaBottomRight, ttaBottom, ttaBottomLeft, ttaLeft, ttaCenter
};
enum TVokFrameStyle { fsRegular, fsExplorer, fsNone };

class TVokTransparentButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ActiveIndex READ ActiveIndex WRITE SetActiveIndex)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int TextAlign READ TextAlignValue WRITE SetTextAlignValue)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int FrameStyle READ FrameStyleValue WRITE SetFrameStyleValue)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ShowPressed READ ShowPressed WRITE SetShowPressed)
    Q_PROPERTY(bool UseXPStyles READ UseXPStyles WRITE SetUseXPStyles)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ArrowShow READ ArrowShow WRITE SetArrowShow)
    Q_PROPERTY(int ArrowWidth READ ArrowWidth WRITE SetArrowWidth)
    Q_PROPERTY(int ArrowSize READ ArrowSize WRITE SetArrowSize)

public:
    explicit TVokTransparentButton(QWidget *parent = nullptr);

    // The images to draw (the design's image list); ActiveIndex picks one.
    const QList<QPixmap> &ActiveImage() const { return m_images; }
    void SetActiveImage(const QList<QPixmap> &images);
    int ActiveIndex() const { return m_activeIndex; }
    void SetActiveIndex(int v);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v);
    TVokTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TVokTextAlign v);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int v);
    TVokFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TVokFrameStyle v);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    bool ShowPressed() const { return m_showPressed; }
    void SetShowPressed(bool v);
    bool UseXPStyles() const { return m_useXPStyles; }
    void SetUseXPStyles(bool v);
    bool Down() const { return m_down; }
    void SetDown(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);
    bool ArrowShow() const { return m_arrowShow; }
    void SetArrowShow(bool v);
    int ArrowWidth() const { return m_arrowWidth; }
    void SetArrowWidth(int v);
    int ArrowSize() const { return m_arrowSize; }
    void SetArrowSize(int v);
    QMenu *ArrowMenu() const { return m_arrowMenu; }
    void SetArrowMenu(QMenu *menu) { m_arrowMenu = menu; }
    QMenu *PopUpMenu() const { return m_popupMenu; }
    void SetPopUpMenu(QMenu *menu) { m_popupMenu = menu; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);

    // Hit test: the point lies in the control; overArrow tells whether it lies in the arrow part.
    bool HitTest(const QPoint &p, bool *overArrow = nullptr) const;
    // Visual state: true while drawn down.
    bool IsDrawnDown() const { return m_state == 1; }
    bool IsMouseInControl() const { return m_mouseIn; }

signals:
    void clicked();        // a click on the main part (or anywhere without the arrow part)
    void arrowClicked();   // a click on the arrow part when there is no arrow menu (OnArrowClick)
    void mouseEntered();   // OnMouseEnter
    void mouseExited();    // OnMouseExit
    void mouseReleased();  // the mouse-up event passed on (never while Down is set)

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

    virtual void DrawContent(QPainter &p);
    virtual void DrawClassicFrame(QPainter &p);
    virtual void DrawCaption(QPainter &p, const QRect &imageRect);
    virtual QRect DrawImage(QPainter &p);

private:
    int TextAlignValue() const { return m_textAlign; }
    void SetTextAlignValue(int v) { SetTextAlign(static_cast<TVokTextAlign>(v)); }
    int FrameStyleValue() const { return m_frameStyle; }
    void SetFrameStyleValue(int v) { SetFrameStyle(static_cast<TVokFrameStyle>(v)); }
    void pressAt(const QPoint &pos);
    void releaseAt(const QPoint &pos);
    void updateShortcut();
    void drawThemed(QPainter &p);
    void click(const QPoint &pos);

    QList<QPixmap> m_images;
    int m_activeIndex = -1;
    QString m_caption;
    TVokTextAlign m_textAlign = ttaCenter;
    int m_spacing = 2;
    TVokFrameStyle m_frameStyle = fsExplorer;
    int m_borderWidth = 1;
    bool m_transparent = true;
    bool m_showPressed = true;
    bool m_useXPStyles = true;
    bool m_down = false;
    bool m_wordWrap = false;
    bool m_arrowShow = false;
    int m_arrowWidth = 16;
    int m_arrowSize = 3;
    QPointer<QMenu> m_arrowMenu;
    QPointer<QMenu> m_popupMenu;
    QColor m_color;
    QShortcut *m_shortcut = nullptr;

    bool m_mouseDown = false;   // a mouse button went down on the control
    bool m_pressed = false;     // the press began on the button
    int m_state = 0;            // 0 up, 1 down
    bool m_mouseIn = false;
    bool m_overArrow = false;   // the press is on the arrow part
};
