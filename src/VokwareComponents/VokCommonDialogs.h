#pragma once
// The four common dialogs of the program. Each counts itself in OpenDialogCount while it is
// executing, so that keyboard actions can be refused while a dialog is open. They are Qt's own
// (non-native) dialogs, so they behave alike on every desktop and tests can drive them.
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QStringList>

#include "Colors.h"

// Number of these dialogs currently executing.
extern int OpenDialogCount;

// Open and save dialogs. Filter is in the form "Text files|*.txt;*.text|All files|*.*";
// FilterIndex counts from 1.
class TVokFileDialogBase : public QFileDialog {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QStringList Files() const { return m_files; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &v) { m_filter = v; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int v) { m_filterIndex = v; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &v) { m_initialDir = v; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &v) { m_defaultExt = v; }

    // Counts itself open, raises shown() (the OnShow event), runs the dialog; true when accepted.
    bool Execute();

    // The filter turned into Qt's name filters ("Text files (*.txt *.text)").
    static QStringList FilterToNameFilters(const QString &filter);

signals:
    void shown();

protected:
    TVokFileDialogBase(QWidget *parent, AcceptMode mode);

private:
    QString m_fileName, m_filter, m_initialDir, m_title, m_defaultExt;
    QStringList m_files;
    int m_filterIndex = 1;
};

class TVokOpenDialog : public TVokFileDialogBase {
    Q_OBJECT
public:
    explicit TVokOpenDialog(QWidget *parent = nullptr);
    // Several files may be chosen (Files holds them all).
    void SetAllowMultiSelect(bool v);
};

class TVokSaveDialog : public TVokFileDialogBase {
    Q_OBJECT
public:
    explicit TVokSaveDialog(QWidget *parent = nullptr);
};

class TVokFontDialog : public QFontDialog {
    Q_OBJECT
public:
    explicit TVokFontDialog(QWidget *parent = nullptr);
    QFont Font() const { return m_font; }
    void SetFont(const QFont &f) { m_font = f; }
    bool Execute();

signals:
    void shown();

private:
    QFont m_font;
};

class TVokColorDialog : public QColorDialog {
    Q_OBJECT
public:
    explicit TVokColorDialog(QWidget *parent = nullptr);
    TColor Color() const { return m_color; }
    void SetColor(TColor c) { m_color = c; }
    bool Execute();

signals:
    void shown();

private:
    TColor m_color = 0;
};
