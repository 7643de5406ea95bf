#pragma once
// The style organizer: the program-wide styles (GlobalStyles) in a list on the left, the values of
// the style shown on six tabs on the right with a live preview, and the commands to create, remove,
// make local, load and save styles. Every edit goes straight into the style objects (there is no
// cancel); closing the window refreshes every view that paints subtitles.
//
// A style other than the default one ("*Default", row 0) keeps only its differences from the default
// style: a value equal to the default style's is unset when the style is stored, so a later change of
// the default style reaches it. The default style is never removed nor renamed.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TStyle;
class TVirtualEditTree;
class TVokColorComboBox;
class TVokOpenDialog;
class TVokSaveDialog;
class TVokValEdit;

class TfrmStyleOrganizer : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmStyleOrganizer(QWidget *Parent = nullptr);

    // Shows the style at Index (clamped into the collection).
    void ShowStyle(int Index);
    // Writes the controls into the style shown.
    void SaveStyle();
    // The list's row count follows the collection; repaints it.
    void RefreshStyleList();
    // Deletes the style of that name and renames its uses in both lists to NewName.
    void DeleteStyleAndUses(const QString &Name, const QString &NewName);

    // Handlers.
    void btnNewClick();
    void btnDeleteClick();
    void btnDeleteUnusedClick();
    void btnDeleteAllClick();
    void btnMakeLocalClick();
    void btnLoadStylesClick();
    void btnSaveStylesClick();
    void btnFontClick();
    void btnBClick();
    void edStyleNameChange();
    void btnDoneClick();
    void StyleTreeSelectCell(int Row);
    // The texts built in code, again in the language of the moment: the colour pickers' entry for no
    // colour and their name for a colour added from outside the list (the language file sets the
    // dialog entry's text itself).
    Q_INVOKABLE void FormTranslate();

    // Reads a style file into GlobalStyles. A file that cannot be read or holds no styles leaves the
    // styles as they were, with a message; true when the styles were replaced.
    bool LoadStyles(const QString &FileName);
    // Writes every style (local or not) into a style file; false (with a message) when it could not.
    bool SaveStyles(const QString &FileName);

    int CurrentStyleIndex = 0;
    bool StyleLoading = true;

    TVirtualEditTree *StyleTree = nullptr;
    QLineEdit *edStyleName = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnDeleteUnused = nullptr;
    QPushButton *btnDeleteAll = nullptr;
    QPushButton *btnMakeLocal = nullptr;
    QPushButton *btnLoadStyles = nullptr;
    QPushButton *btnSaveStyles = nullptr;
    QPushButton *btnDone = nullptr;
    QCheckBox *cbEmbedable = nullptr;
    QLabel *panelTestFont = nullptr;
    QTabWidget *SpTBXTabControl1 = nullptr;
    // Font
    QLineEdit *edFontName = nullptr;
    TVokValEdit *edFontSize = nullptr;
    QToolButton *btnB = nullptr;
    QToolButton *btnI = nullptr;
    QToolButton *btnU = nullptr;
    QToolButton *btnS = nullptr;
    QPushButton *btnFont = nullptr;
    QComboBox *cmbCharset = nullptr;
    // Colors
    TVokColorComboBox *edColor1 = nullptr;
    TVokColorComboBox *edColor2 = nullptr;
    TVokColorComboBox *edColor3 = nullptr;
    TVokColorComboBox *edColorS = nullptr;
    TVokValEdit *edColor1Alpha = nullptr;
    TVokValEdit *edColor2Alpha = nullptr;
    TVokValEdit *edColor3Alpha = nullptr;
    TVokValEdit *edColorSAlpha = nullptr;
    // Border style
    QRadioButton *rbOutline = nullptr;
    QRadioButton *rbBox = nullptr;
    TVokValEdit *edOutline = nullptr;
    TVokValEdit *edShadow = nullptr;
    // Margins
    TVokValEdit *edMarginL = nullptr;
    TVokValEdit *edMarginR = nullptr;
    TVokValEdit *edMarginV = nullptr;
    TVokValEdit *edMarginV2 = nullptr;
    // Position
    QRadioButton *rbspBottom = nullptr;
    QRadioButton *rbspCenter = nullptr;
    QRadioButton *rbspTop = nullptr;
    QRadioButton *rbsaLeft = nullptr;
    QRadioButton *rbsaCenter = nullptr;
    QRadioButton *rbsaRight = nullptr;
    // Text properties
    TVokValEdit *edScaleX = nullptr;
    TVokValEdit *edScaleY = nullptr;
    TVokValEdit *edSpacing = nullptr;
    TVokValEdit *edAngle = nullptr;

    TVokOpenDialog *OpenStyleDialog = nullptr;
    TVokSaveDialog *SaveStyleDialog = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    TStyle *currentStyle() const;
    void paintPreview(TStyle *Style);
    // An empty name typed into edStyleName is not taken: the style's own name comes back, with a message.
    void edStyleNameExit();
};

extern TfrmStyleOrganizer *frmStyleOrganizer;
