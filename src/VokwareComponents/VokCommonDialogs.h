#pragma once
// The four common dialogs of the program. Each counts itself in OpenDialogCount while it is
// executing, so that keyboard actions can be refused while a dialog is open. They are Qt's own
// (non-native) dialogs, so they behave alike on every desktop and tests can drive them.
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QPointer>
#include <QStringList>

#include "Colors.h"

// Number of these dialogs currently executing.
extern int OpenDialogCount;

// Open and save dialogs. Filter is in the form "Text files|*.txt;*.text|All files|*.*";
// FilterIndex counts from 1.
// A dialog component costs nothing until it runs: it keeps its settings (filter, folder, title, name,
// Qt's options and modes) and builds its Qt file dialog the first time it is executed (or FileDialog is
// asked for). Building one makes its buttons, asks the style for its icons and reads the current folder,
// which the start of the program must not pay for some twenty dialogs it does not show. The built dialog
// is a window of the component's parent, named as the component, and lives as long as the component.
class TVokFileDialogBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    ~TVokFileDialogBase() override;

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

    // Qt's settings of the dialog, kept until it is built and handed to it from then on.
    void setOption(QFileDialog::Option Option, bool On = true);
    bool testOption(QFileDialog::Option Option) const { return m_options.testFlag(Option); }
    void setFileMode(QFileDialog::FileMode Mode);
    QFileDialog::FileMode fileMode() const { return m_fileMode; }
    QFileDialog::AcceptMode acceptMode() const { return m_acceptMode; }

    // The entries of the dialog's type list and the one chosen in it: the built dialog's, or before it
    // is built those that Filter and FilterIndex give.
    QStringList nameFilters() const;
    QString selectedNameFilter() const;

    // The Qt dialog, built at the first call.
    QFileDialog *FileDialog();
    // The Qt dialog if it has been built, else null.
    QFileDialog *BuiltFileDialog() const { return m_dialog; }

    // Counts itself open, raises shown() (the OnShow event), runs the dialog; true when accepted.
    bool Execute();

    // The filter turned into Qt's name filters ("Text files (*.txt *.text)").
    static QStringList FilterToNameFilters(const QString &filter);

signals:
    void shown();
    // The built dialog's own signals, passed on.
    void directoryEntered(const QString &Directory);
    void filterSelected(const QString &Filter);

protected:
    TVokFileDialogBase(QWidget *parent, QFileDialog::AcceptMode mode);
    bool event(QEvent *Event) override;

private:
    QString m_fileName, m_filter, m_initialDir, m_title, m_defaultExt;
    QStringList m_files;
    int m_filterIndex = 1;
    QFileDialog::Options m_options = QFileDialog::DontUseNativeDialog;
    QFileDialog::FileMode m_fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode m_acceptMode = QFileDialog::AcceptOpen;
    QPointer<QFileDialog> m_dialog;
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
