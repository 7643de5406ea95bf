#pragma once
// The about window: a picture of our own (an animal's head drawn by the program, with five click
// areas over its ears, eyes and snout), the product name and version from the build, links into the
// program's help, the licence statement, the credits (the libraries Cuewright is built on) and a button
// that opens the help page about those libraries. Made when asked for, shown modally, then freed.
#include <QDialog>
#include <QPixmap>

class QLabel;
class QListWidget;
class QPushButton;
class TVokClickLabel;

class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *Parent = nullptr);

    // The picture, 321 x 321 pixels.
    static QPixmap Picture();

    void lblEarClick();
    void lblEyeClick();
    void lblSnoutClick();
    void btnLibrariesClick();

    QLabel *Image1 = nullptr;
    TVokClickLabel *lblEar1 = nullptr;
    TVokClickLabel *lblEar2 = nullptr;
    TVokClickLabel *lblEye1 = nullptr;
    TVokClickLabel *lblEye2 = nullptr;
    TVokClickLabel *lblSnout = nullptr;
    QLabel *lblNazev = nullptr;
    QLabel *lblVerze = nullptr;
    QLabel *lblHelpLink = nullptr;
    QLabel *lblAboutLink = nullptr;
    QLabel *lblTracker = nullptr;
    QLabel *lblLicence = nullptr;
    QListWidget *lbTranslators = nullptr;
    QPushButton *btnLibraries = nullptr;
    QPushButton *btnOK = nullptr;
};

// Creates the about window, shows it modally and frees it.
void ShowAboutForm();
