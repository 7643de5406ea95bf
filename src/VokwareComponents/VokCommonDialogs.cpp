#include "VokCommonDialogs.h"

#include <QDir>
#include <QFileInfo>

int OpenDialogCount = 0;

namespace {

// Holds the count up for as long as a dialog executes, also when it leaves by an exception.
struct openDialogCounter {
    openDialogCounter() { ++OpenDialogCount; }
    ~openDialogCounter() { --OpenDialogCount; }
    openDialogCounter(const openDialogCounter &) = delete;
    openDialogCounter &operator=(const openDialogCounter &) = delete;
};

} // namespace

TVokFileDialogBase::TVokFileDialogBase(QWidget *parent, AcceptMode mode) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(mode);
}

QStringList TVokFileDialogBase::FilterToNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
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
    if (!m_title.isEmpty())
        setWindowTitle(m_title);
    const QStringList filters = FilterToNameFilters(m_filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
            selectNameFilter(filters.at(m_filterIndex - 1));
    }
    if (!m_defaultExt.isEmpty())
        setDefaultSuffix(m_defaultExt);
    QString dir = m_initialDir;
    if (!m_fileName.isEmpty()) {
        const QFileInfo fi(m_fileName);
        if (dir.isEmpty() && fi.isAbsolute())
            dir = fi.absolutePath();
    }
    if (!dir.isEmpty())
        setDirectory(dir);
    if (!m_fileName.isEmpty())
        selectFile(QFileInfo(m_fileName).fileName());
    emit shown();
    const bool ok = exec() == QDialog::Accepted;
    if (ok) {
        m_files = selectedFiles();
        m_fileName = m_files.isEmpty() ? QString() : m_files.first();
        const qsizetype index = filters.indexOf(selectedNameFilter());
        if (index >= 0)
            m_filterIndex = static_cast<int>(index) + 1;
    }
    return ok;
}

TVokOpenDialog::TVokOpenDialog(QWidget *parent) : TVokFileDialogBase(parent, QFileDialog::AcceptOpen)
{
    setFileMode(QFileDialog::ExistingFile);
}

void TVokOpenDialog::SetAllowMultiSelect(bool v)
{
    setFileMode(v ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

TVokSaveDialog::TVokSaveDialog(QWidget *parent) : TVokFileDialogBase(parent, QFileDialog::AcceptSave)
{
    setFileMode(QFileDialog::AnyFile);
}

TVokFontDialog::TVokFontDialog(QWidget *parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog, true);
}

bool TVokFontDialog::Execute()
{
    openDialogCounter counter;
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
    setCurrentColor(ColorToQColor(m_color));
    emit shown();
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        m_color = QColorToColor(selectedColor());
    return ok;
}
