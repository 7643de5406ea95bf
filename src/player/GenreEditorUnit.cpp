/*
 * Runs a modal dialog that turns a comma-separated text into a checkable list and the ticked rows
 * back into one text. EditGenres does the work: it builds the window on the stack, sorts the
 * choices, adds a row for each, ticks those named by the current value and, once the window
 * closes, collects the ticks in row order. The window class only lays out the list and the buttons
 * and holds no logic of its own. OK and Cancel both pass their text through the same clean-up.
 */
#include "GenreEditorUnit.h"

#include <QApplication>
#include <QCollator>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "FilmDataUnit.h"
#include "JclWideStringTranslation.h"
#include "MainUnit.h"
#include "ProgramTexts.h"

namespace {

// The entries of a comma-separated text, trimmed, without the empty ones.
QStringList commaEntries(const QString &Text)
{
    // Split keeps empty parts, so blanks and stray commas are dropped here: "Drama, ,Crime," gives
    // "Drama" and "Crime".
    QStringList entries;
    for (const QString &entry : Text.split(QLatin1Char(','))) {
        const QString trimmed = WideTrim(entry);
        if (!trimmed.isEmpty())
            entries.append(trimmed);
    }
    return entries;
}

// The result as a field of the movie data takes it: trimmed, no "|" and no line break.
QString finished(const QString &Text)
{
    return SanitizeDataText(WideTrim(Text));
}

} // namespace

TfrmGenreEditor::TfrmGenreEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmGenreEditor"));
    setWindowFlag(Qt::Tool);
    setModal(true);
    resize(520, 300);
    auto *box = new QVBoxLayout(this);
    lbGenres = new QListWidget(this);
    lbGenres->setObjectName(QStringLiteral("lbGenres"));
    // Four columns: the entries run down and wrap into the next column.
    lbGenres->setFlow(QListView::TopToBottom);
    lbGenres->setWrapping(true);
    lbGenres->setResizeMode(QListView::Adjust);
    lbGenres->setGridSize(QSize(120, 20));
    box->addWidget(lbGenres, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    box->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool EditGenres(const QString &Choices, const QString &Current, const QString &Caption, QString &Result)
{
    // The window belongs to the main form when there is one, else to whichever window is active.
    TfrmGenreEditor form(frmMain ? static_cast<QWidget *>(frmMain) : QApplication::activeWindow());
    TranslateWindow(&form);
    form.btnOK->setText(S_BTNOK);
    form.btnCancel->setText(S_AccelCancel);

    // Sorted as the user's language sorts (accented letters beside their base letters, not after "Z").
    QStringList choices = commaEntries(Choices);
    const QCollator collator;
    std::stable_sort(choices.begin(), choices.end(), collator);
    QString current = Current;
    // Both replacements come before the split, so "Drama/Crime" becomes two entries. Cancel
    // returns this changed text too, not the untouched Current.
    current.replace(QLatin1Char('/'), QLatin1Char(','));
    current.replace(QChar(0x00A0), QLatin1Char(' '));
    form.setWindowTitle(Caption);

    // keys[i] belongs to row i of the list: the lambda below appends to both, and no row is sorted
    // or removed afterwards. The look-up uses the index as the row, so changing one without the
    // other would tick the wrong entry.
    QStringList keys; // the entries upper-cased, for the look-up
    auto add = [&](const QString &Text) {
        auto *item = new QListWidgetItem(Text, form.lbGenres);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        keys.append(WideUpperCase(Text));
        return item;
    };
    for (const QString &choice : choices)
        add(choice);
    for (const QString &entry : commaEntries(current)) {
        // Rows added by this loop are found as well. With no matching choice, "Foo, foo" adds
        // "Foo" the first time and ticks that same row again the second time.
        const int found = int(keys.indexOf(WideUpperCase(entry)));
        QListWidgetItem *item = found >= 0 ? form.lbGenres->item(found) : add(entry);
        item->setCheckState(Qt::Checked);
    }

    const bool accepted = form.exec() == QDialog::Accepted;
    if (accepted) {
        QStringList checked;
        for (int i = 0; i < form.lbGenres->count(); ++i) {
            if (form.lbGenres->item(i)->checkState() == Qt::Checked)
                checked.append(form.lbGenres->item(i)->text());
        }
        Result = finished(checked.join(QLatin1String(", ")));
    } else {
        Result = finished(current);
    }
    return accepted;
}
