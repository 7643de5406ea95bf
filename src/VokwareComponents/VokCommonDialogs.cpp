/*
 * Runs the open, save, font and colour dialogs modally and takes over what the user chose only
 * when the dialog is accepted. The file dialogs keep their settings apart from the window: setters
 * store values, FileDialog builds the QFileDialog from the stored options and modes when first
 * needed, and Execute hands over title, filters, extension, folder and name before each run. The
 * font and colour classes are Qt dialogs themselves and load their stored value before each run.
 * Each Execute holds the shared OpenDialogCount up while it runs.
 */
#include "VokCommonDialogs.h"

#include <QLineEdit>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

int OpenDialogCount = 0;

namespace {

// Holds the count up for as long as a dialog executes, also when it leaves by an exception.
struct openDialogCounter {
    openDialogCounter() { ++OpenDialogCount; }
    ~openDialogCounter() { --OpenDialogCount; }
    // No copies: a copy's destructor would lower the count without its having been raised.
    openDialogCounter(const openDialogCounter &) = delete;
    openDialogCounter &operator=(const openDialogCounter &) = delete;
};

} // namespace

TVokFileDialogBase::TVokFileDialogBase(QWidget *parent, QFileDialog::AcceptMode mode)
    : QObject(parent), m_fileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile),
      m_acceptMode(mode)
{
}

TVokFileDialogBase::~TVokFileDialogBase()
{
    // The dialog is a window of the parent; a component that goes before its parent takes it along.
    delete m_dialog.data();
}

void TVokFileDialogBase::setOption(QFileDialog::Option Option, bool On)
{
    // Recorded even when the dialog exists, because testOption reads m_options and not the dialog.
    m_options.setFlag(Option, On);
    if (m_dialog)
        m_dialog->setOption(Option, On);
}

void TVokFileDialogBase::setFileMode(QFileDialog::FileMode Mode)
{
    m_fileMode = Mode;
    if (m_dialog)
        m_dialog->setFileMode(Mode);
}

bool TVokFileDialogBase::event(QEvent *Event)
{
    // Sent by Qt after setProperty with an undeclared name. A property that was removed reads back
    // as an invalid QVariant, which removes it from the dialog as well.
    if (Event->type() == QEvent::DynamicPropertyChange && m_dialog) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(Event)->propertyName();
        m_dialog->setProperty(name.constData(), property(name.constData()));
    }
    return QObject::event(Event);
}

QStringList TVokFileDialogBase::nameFilters() const
{
    return m_dialog ? m_dialog->nameFilters() : FilterToNameFilters(m_filter);
}

QString TVokFileDialogBase::selectedNameFilter() const
{
    if (m_dialog)
        return m_dialog->selectedNameFilter();
    const QStringList filters = FilterToNameFilters(m_filter);
    // Before the dialog is built, an index outside the list gives an empty string: with two
    // filters, 2 gives the second, 0 and 3 give nothing.
    return m_filterIndex >= 1 && m_filterIndex <= filters.size() ? filters.at(m_filterIndex - 1) : QString();
}

QFileDialog *TVokFileDialogBase::FileDialog()
{
    if (m_dialog)
        return m_dialog;
    auto *dialog = new QFileDialog(qobject_cast<QWidget *>(parent()));
    dialog->setObjectName(objectName());
    // Qt wants the options, above all DontUseNativeDialog, set before the dialog's other
    // properties.
    dialog->setOptions(m_options);
    dialog->setAcceptMode(m_acceptMode);
    dialog->setFileMode(m_fileMode);
    // The component's dynamic properties (its help context) are the dialog's; event() passes on later ones.
    for (const QByteArray &name : dynamicPropertyNames())
        dialog->setProperty(name.constData(), property(name.constData()));
    connect(dialog, &QFileDialog::directoryEntered, this, &TVokFileDialogBase::directoryEntered);
    connect(dialog, &QFileDialog::filterSelected, this, &TVokFileDialogBase::filterSelected);
    // Held in a QPointer: if the parent deletes the dialog first, this turns null and the
    // destructor has nothing left to delete.
    m_dialog = dialog;
    return dialog;
}

QStringList TVokFileDialogBase::FilterToNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts come in pairs of text and patterns. The bound drops a last text without patterns, and
    // an empty filter, which splits into one empty part, gives an empty list.
    // "Text|*.txt;*.text|All|*.*" has four parts and gives "Text (*.txt *.text)" and "All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        result << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

bool TVokFileDialogBase::Execute()
{
    openDialogCounter counter;
    QFileDialog *dialog = FileDialog();
    // Repeated at each run, since the component may have been renamed after the dialog was built.
    dialog->setObjectName(objectName());
    if (!m_title.isEmpty())
        dialog->setWindowTitle(m_title);
    const QStringList filters = FilterToNameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
            dialog->selectNameFilter(filters.at(m_filterIndex - 1));
    }
    if (!m_defaultExt.isEmpty())
        dialog->setDefaultSuffix(m_defaultExt);
    // InitialDir wins; only without it does an absolute file name supply the folder. With no
    // InitialDir and the name "/data/list.txt", the dialog opens in "/data" and offers "list.txt".
    QString dir = m_initialDir;
    if (!m_fileName.isEmpty()) {
        const QFileInfo fi(m_fileName);
        if (dir.isEmpty() && fi.isAbsolute())
            dir = fi.absolutePath();
    }
    // Set before the name, because selectFile below gets the bare name and looks for it in the
    // dialog's current folder.
    if (!dir.isEmpty())
        dialog->setDirectory(dir);
    if (!m_fileName.isEmpty()) {
        dialog->selectFile(QFileInfo(m_fileName).fileName());
    } else if (auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        // Qt passes an empty name over: the name typed the last time the dialog showed would be offered.
        nameBox->clear();
    }
    // Raised after all settings are handed over, so that a handler can still adjust the dialog
    // before it runs.
    emit shown();
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The name box's completer list is a window of its own: left open (Enter took a name while it showed),
    // it would stay on the screen and take the next click in the program only to close.
    for (QCompleter *completer : dialog->findChildren<QCompleter *>())
        if (completer->popup() && completer->popup()->isVisible())
            completer->popup()->hide();
    if (ok) {
        m_files = dialog->selectedFiles();
        m_fileName = m_files.isEmpty() ? QString() : m_files.first();
        // Keeps the type the user chose for the next run, counted from 1: the second entry gives
        // 2. A type not in the list leaves the index as it was.
        const qsizetype index = filters.indexOf(dialog->selectedNameFilter());
        if (index >= 0)
            m_filterIndex = static_cast<int>(index) + 1;
    }
    return ok;
}

TVokOpenDialog::TVokOpenDialog(QWidget *parent) : TVokFileDialogBase(parent, QFileDialog::AcceptOpen)
{
}

void TVokOpenDialog::SetAllowMultiSelect(bool v)
{
    setFileMode(v ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

TVokSaveDialog::TVokSaveDialog(QWidget *parent) : TVokFileDialogBase(parent, QFileDialog::AcceptSave)
{
}

TVokFontDialog::TVokFontDialog(QWidget *parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog, true);
}

bool TVokFontDialog::Execute()
{
    openDialogCounter counter;
    // Set anew at each run, so a font left selected in a cancelled run is not offered again.
    setCurrentFont(m_font);
    emit shown();
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        m_font = selectedFont();
    return ok;
}

TVokColorDialog::TVokColorDialog(QWidget *parent) : QColorDialog(parent)
{
    setOption(QColorDialog::DontUseNativeDialog, true);
}

bool TVokColorDialog::Execute()
{
    openDialogCounter counter;
    // The colour crosses from TColor to QColor here and back on acceptance; a cancelled run leaves
    // m_color unchanged.
    setCurrentColor(ColorToQColor(m_color));
    emit shown();
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        m_color = QColorToColor(selectedColor());
    return ok;
}
