/*
 * Lets the user edit a list of dates that is stored as one comma-separated text. EditHistory fills
 * the list from that text, runs the modal window and joins the rows again on OK. In between, the
 * button handlers work directly on the list widget, which is the only place the edited entries are
 * kept; the date picker merely supplies text for adding and replacing. Entries are handled as
 * plain text throughout and are not parsed back into dates.
 */
#include "HistoryEditorFormUnit.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "FilmDataUnit.h"
#include "JclWideStringTranslation.h"
#include "MainUnit.h"
#include "ProgramTexts.h"

namespace {

QPushButton *makeButton(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *button = new QPushButton(QString::fromLatin1(Caption), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    // A push button in a dialog is auto-default unless told otherwise, and would then take Enter
    // while it has the focus. With that off, Enter goes to the button made default, which is OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmHistoryEditor::TfrmHistoryEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmHistoryEditor"));
    setWindowFlag(Qt::Tool);
    setModal(true);
    resize(360, 300);
    auto *box = new QHBoxLayout(this);
    lbHistory = new QListWidget(this);
    lbHistory->setObjectName(QStringLiteral("lbHistory"));
    box->addWidget(lbHistory, 1);
    auto *side = new QVBoxLayout;
    date = new QDateEdit(this);
    date->setObjectName(QStringLiteral("date"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    side->addWidget(date);
    btnAddDate = makeButton(this, "btnAddDate", "Add date");
    btnToday = makeButton(this, "btnToday", "Today");
    btnReplaceDate = makeButton(this, "btnReplaceDate", "Replace date");
    btnRemoveDate = makeButton(this, "btnRemoveDate", "Remove date");
    for (QPushButton *b : {btnAddDate, btnToday, btnReplaceDate, btnRemoveDate})
        side->addWidget(b);
    side->addStretch(1);
    btnOK = makeButton(this, "btnOK", "OK");
    btnOK->setDefault(true);
    btnCancel = makeButton(this, "btnCancel", "Cancel");
    side->addWidget(btnOK);
    side->addWidget(btnCancel);
    box->addLayout(side);

    connect(btnToday, &QPushButton::clicked, this, [this] { btnTodayClick(); });
    connect(btnAddDate, &QPushButton::clicked, this, [this] { btnAddDateClick(); });
    connect(btnReplaceDate, &QPushButton::clicked, this, [this] { btnReplaceDateClick(); });
    connect(btnRemoveDate, &QPushButton::clicked, this, [this] { btnRemoveDateClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    TranslateWindow(this);
    date->setDate(QDate::currentDate());
}

QString TfrmHistoryEditor::PickedDateText() const
{
    // The text follows the system's short date format at the moment of picking. Entries stored
    // earlier keep the form they had, so one list can hold several formats.
    return QLocale::system().toString(date->date(), QLocale::ShortFormat);
}

void TfrmHistoryEditor::btnTodayClick()
{
    date->setDate(QDate::currentDate());
}

void TfrmHistoryEditor::btnAddDateClick()
{
    // New dates go on top because the list runs newest first. The position depends on the order of
    // adding, not on the date itself: an older date picked later still lands in row 0, and a date
    // already present is added again.
    lbHistory->insertItem(0, PickedDateText());
}

namespace {

// The first selected row, -1 when none.
int firstSelectedRow(const QListWidget *List)
{
    // The order of selectedItems is not something to rely on, so the smallest row is searched for:
    // rows 4 and 2 give 2.
    int first = -1;
    for (const QListWidgetItem *item : List->selectedItems()) {
        const int row = List->row(item);
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

} // namespace

void TfrmHistoryEditor::btnReplaceDateClick()
{
    const int row = firstSelectedRow(lbHistory);
    if (row >= 0)
        lbHistory->item(row)->setText(PickedDateText());
}

void TfrmHistoryEditor::btnRemoveDateClick()
{
    const int row = firstSelectedRow(lbHistory);
    // takeItem removes the row from the list and hands its item to the caller, who must delete it.
    if (row >= 0)
        delete lbHistory->takeItem(row);
}

bool EditHistory(const QString &Caption, const QString &Current, QString &Result)
{
    TfrmHistoryEditor form(frmMain ? static_cast<QWidget *>(frmMain) : QApplication::activeWindow());
    form.btnOK->setText(S_BTNOK);
    form.btnCancel->setText(S_AccelCancel);
    form.setWindowTitle(Caption);
    // An empty Current still yields one empty part from the split; the check below keeps it from
    // becoming a blank row.
    for (const QString &entry : Current.split(QLatin1Char(','))) {
        const QString trimmed = WideTrim(entry);
        if (!trimmed.isEmpty())
            form.lbHistory->addItem(trimmed);
    }

    const bool accepted = form.exec() == QDialog::Accepted;
    if (accepted) {
        QStringList dates;
        for (int i = 0; i < form.lbHistory->count(); ++i) {
            const QString trimmed = WideTrim(form.lbHistory->item(i)->text());
            if (!trimmed.isEmpty())
                dates.append(trimmed);
        }
        Result = SanitizeDataText(dates.join(QLatin1String(", ")));
    } else {
        // Cancel ignores the list, so additions and removals made in the window are lost.
        Result = SanitizeDataText(Current);
    }
    return accepted;
}
