#pragma once
// A panel painted in the look of the toolbars: toolbar background when the toolbar style is on,
// otherwise (and in the plain "Default" theme) only a 2-pixel frame.
#include <QString>
#include <QWidget>

class TVokTBXPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ThemeType READ ThemeType WRITE SetThemeType)
    Q_PROPERTY(bool TBXStyleBackground READ TBXStyleBackground WRITE SetTBXStyleBackground)
    Q_PROPERTY(bool Borders READ Borders WRITE SetBorders)

public:
    explicit TVokTBXPanel(QWidget *parent = nullptr);

    int ThemeType() const { return m_themeType; }
    void SetThemeType(int v);
    bool TBXStyleBackground() const { return m_tbxBackground; }
    void SetTBXStyleBackground(bool v);
    bool Borders() const { return m_borders; }
    void SetBorders(bool v);

    // Name of the toolbar theme in use, program-wide ("Default" unless the settings chose another).
    static QString CurrentTheme;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_themeType = 2;
    bool m_tbxBackground = true;
    bool m_borders = false;
};
