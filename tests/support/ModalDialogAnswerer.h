#pragma once
// Answers the program's modal dialogs (file dialogs, text dialogs, the drop dialog) in tests: while it
// lives, every modal dialog that opens is handed to the next scripted handler (or rejected once the
// script is used up), and recorded. The real dialogs run; only the user is replaced.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class ModalDialogAnswerer : public QObject
{
public:
    using Handler = std::function<void(QDialog *)>;

    struct Seen {
        QString Name;  // objectName of the dialog
        QString Title; // window title
        QString Text;  // a text dialog's text, a file dialog's name box as it was shown
        QString Prompt; // a text dialog's prompt
        QStringList Filters;
        int FilterIndex = 0; // 1-based, file dialogs only
        QString Folder;      // the folder a file dialog showed
    };

    explicit ModalDialogAnswerer(QList<Handler> handlers = {}) : handlers_(std::move(handlers))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    QList<Seen> seen;

    // A file dialog: picks filter entry FilterIndex (1-based, 0 keeps it) as a user would, puts Name
    // into the name box and accepts; an empty Name cancels.
    static Handler fileDialog(int FilterIndex, const QString &Name)
    {
        return [FilterIndex, Name](QDialog *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            if (!dialog || Name.isEmpty()) {
                d->reject();
                return;
            }
            if (FilterIndex > 0) {
                if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                    combo->setCurrentIndex(FilterIndex - 1);
                    emit combo->activated(FilterIndex - 1);
                    emit combo->textActivated(combo->currentText());
                }
            }
            // What the user types replaces any file the dialog had selected.
            for (auto *view : dialog->findChildren<QAbstractItemView *>())
                view->clearSelection();
            if (auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                box->setText(Name);
            d->accept(); // QFileDialog's own accept, through the public QDialog one
        };
    }
    // Only changes the filter entry and reads what the name box then holds, then cancels.
    static Handler pickFilterAndCancel(int FilterIndex, QString *NameBox)
    {
        return [FilterIndex, NameBox](QDialog *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            if (dialog) {
                if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                    combo->setCurrentIndex(FilterIndex - 1);
                    emit combo->activated(FilterIndex - 1);
                    emit combo->textActivated(combo->currentText());
                }
                if (auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    *NameBox = box->text();
            }
            d->reject();
        };
    }
    static Handler accept()
    {
        return [](QDialog *d) { d->accept(); };
    }
    static Handler reject()
    {
        return [](QDialog *d) { d->reject(); };
    }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == current_ || !dialog->isVisible())
            return;
        current_ = dialog;
        QObject::connect(dialog, &QDialog::finished, this, [this] { current_ = nullptr; });
        Seen s;
        s.Name = dialog->objectName();
        s.Title = dialog->windowTitle();
        if (auto *fd = qobject_cast<QFileDialog *>(dialog)) {
            s.Filters = fd->nameFilters();
            s.FilterIndex = int(s.Filters.indexOf(fd->selectedNameFilter())) + 1;
            s.Folder = fd->directory().absolutePath();
            if (auto *box = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                s.Text = box->text();
        } else {
            if (auto *memo = dialog->findChild<QPlainTextEdit *>())
                s.Text = memo->toPlainText();
            if (auto *prompt = dialog->findChild<QLabel *>(QStringLiteral("lblPrompt")))
                s.Prompt = prompt->text();
        }
        seen.append(s);
        // Answered from a fresh call, so that a dialog the answer opens in turn is answered too.
        Handler handler = handlers_.isEmpty() ? reject() : handlers_.takeFirst();
        QPointer<QDialog> target(dialog);
        QTimer::singleShot(0, this, [handler, target] {
            if (target)
                handler(target);
        });
    }

    QList<Handler> handlers_;
    QTimer timer_;
    QPointer<QDialog> current_;
};
