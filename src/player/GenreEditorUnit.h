#pragma once
// The genre editor: a list of choices (genres, countries) to check, in four columns. Used by the
// playlist window for the Genre and Country fields of the movie data.
#include <QDialog>

class QListWidget;
class QPushButton;

class TfrmGenreEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGenreEditor(QWidget *Parent = nullptr);

    QListWidget *lbGenres = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Choices and Current are comma-separated. The list holds the choices, sorted once; the entries of
// Current ("/" read as "," and no-break spaces as blanks) are checked, matched without regard to
// case, and those without a choice are appended checked. On OK Result is the checked entries in list
// order joined by ", "; on Cancel it is Current with those two replacements. Either way it is trimmed
// and every "|" in it becomes a blank. True when closed with OK.
bool EditGenres(const QString &Choices, const QString &Current, const QString &Caption, QString &Result);
