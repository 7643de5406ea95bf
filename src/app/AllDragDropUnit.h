#pragma once
// The drop dialog: files dropped or named on the command line whose kind could not be told from their
// extension, each opened as the kind the user picks by a button.
#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;

// A dropped or named file that can be opened: an ordinary file (after links), not a folder, a device, a
// pipe or a socket (reading a pipe would wait for a writer that never comes).
bool IsOrdinaryFile(const QString &FileName);
// One message box for a batch: Text ("%s" takes the list) with the first names of Names, one a line,
// and how many more there are.
void ReportDroppedFiles(const QString &Text, const QStringList &Names);

class TfrmAllDragDrop : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAllDragDrop(QWidget *Parent = nullptr);

    void SetFiles(const QStringList &Files);
    QStringList Files() const;

    QLabel *captSoubory = nullptr;
    QListWidget *FileList = nullptr;
    QToolBar *tlbActions = nullptr;
    QPushButton *btnCLose = nullptr;
    QAction *aSubtitles = nullptr;
    QAction *aSubtitles2 = nullptr;
    QAction *aFilm = nullptr;
    QAction *aMVD = nullptr;
    QAction *aDVD = nullptr;
    QAction *aWSP = nullptr;
    QAction *aPLS = nullptr;
    QAction *aAutoOpen = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    // Opens the first selected file as Kind (1 main list, 2 second list, 3 movie description, 4
    // workspace, 5 film, 6 playlist, 7 DVD).
    void openSelected(int Kind);
    void autoOpen();
};
