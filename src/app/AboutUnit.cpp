/*
 * Builds the modal about window entirely in code and answers the clicks in it. The constructor
 * draws the picture, lays transparent labels over it, fills the text column beside it and
 * translates the finished window. Clicks travel by two routes: the picture areas and buttons are
 * connected by signals, while the three links share one event filter that looks up the help topic
 * of the label clicked. The drawing and the click areas use the same pixel coordinates, written
 * out in both places, so moving a feature of the picture means changing both.
 */
#include "AboutUnit.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "CWHTMLHelp.h"
#include "DelphiFormat.h"
#include "GeneralUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "VokValEdit.h"

namespace {

// Side of the square picture in pixels. Image1 is fixed to the same size, so a point in the
// drawing is the same point in the label that holds the click areas.
constexpr int pictureSize = 321;

// Opens the help topic of the link label clicked.
class linkOpener : public QObject
{
public:
    using QObject::QObject;
    // The keys are only compared, never followed. The labels and the opener are all children of
    // the form, so entries are not taken out.
    QHash<const QObject *, QString> Topics;

protected:
    // A QLabel has no clicked signal, so the mouse release is caught here before the label gets
    // it. Returning true ends the event; anything else goes on to the label.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Membership is tested apart from the value because an empty topic is a valid entry:
        // lblHelpLink has one and opens the contents.
        if (Event->type() == QEvent::MouseButtonRelease && Topics.contains(Watched)) {
            const QString topic = Topics.value(Watched);
            if (topic.isEmpty())
                TCWHelpViewer::Instance()->ShowTableOfContents();
            else
                TCWHelpViewer::Instance()->DisplayTopic(topic);
            return true;
        }
        return false;
    }
};

// A link label: its text is drawn as a link, and a click opens the help at Topic (empty: the contents).
QLabel *helpLink(QWidget *Parent, linkOpener *Opener, const char *Name, const char *Text, const QString &Topic)
{
    auto *l = new QLabel(QString::fromLatin1(Text), Parent);
    l->setObjectName(QString::fromLatin1(Name));
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    QPalette pal = l->palette();
    // The colour comes from the label's own palette, so the link follows the colours in force when
    // it is made.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
    l->setPalette(pal);
    l->setCursor(Qt::PointingHandCursor);
    Opener->Topics.insert(l, Topic);
    l->installEventFilter(Opener);
    return l;
}

// The libraries Cuewright is built on, for the credits (the language files give them in their language).
QStringList credits()
{
    // These texts hold a dash outside Latin-1, so they cannot go through fromLatin1 as the link
    // texts do.
    return {QStringLiteral("Qt 6 — user interface"),
            QStringLiteral("GStreamer — playback, conversion to Matroska"),
            QStringLiteral("libdvdread, libdvdnav — DVD folders"),
            QStringLiteral("ICU — character sets"),
            QStringLiteral("libzip — the user formats' archive"),
            QStringLiteral("Ruby 3.1 — scripts"),
            QStringLiteral("GNU Aspell — spell checking"),
            QStringLiteral("GoogleTest, Google Benchmark — tests")};
}

} // namespace

QPixmap TAboutForm::Picture()
{
    QPixmap pixmap(pictureSize, pictureSize);
    pixmap.fill(QColor(0x2b, 0x3a, 0x55));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fur(0xd8, 0x9b, 0x5a), dark(0x6b, 0x42, 0x26), light(0xf4, 0xdd, 0xbf);
    p.setPen(QPen(dark, 3));
    // The ears (where the ear areas lie), then the head over their lower ends.
    p.setBrush(dark);
    p.drawEllipse(QRectF(56, 64, 41, 73));
    p.drawEllipse(QRectF(224, 48, 49, 57));
    p.setBrush(fur);
    p.drawEllipse(QRectF(62, 88, 208, 200));
    // The muzzle around the snout, the eyes and the snout.
    p.setBrush(light);
    p.drawEllipse(QRectF(128, 196, 112, 74));
    // The same rectangles as lblEye1 and lblEye2.
    for (const QRectF &eye : {QRectF(120, 144, 25, 17), QRectF(200, 136, 25, 17)}) {
        p.setBrush(Qt::white);
        p.drawEllipse(eye);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        // The pupil has a radius of 5 around the middle of the eye, (132.5, 152.5) for the first.
        // It is drawn without a pen, which would widen it; the pen is then put back for the next
        // eye, the snout and the mouth.
        p.drawEllipse(eye.center(), 5, 5);
        p.setPen(QPen(dark, 3));
    }
    p.setBrush(QColor(0x22, 0x16, 0x10));
    p.drawEllipse(QRectF(164, 216, 41, 33));
    QPainterPath mouth;
    mouth.moveTo(164, 258);
    mouth.quadTo(184, 274, 205, 258);
    // Without this the open curve would be filled with the snout's brush. It runs between the
    // snout's sides, x 164 and 205, and dips to y 266 in the middle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    return pixmap;
}

TAboutForm::TAboutForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(ProgramName);
    setProperty("HelpContext", 8500);
    setModal(true);

    auto *outer = new QHBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Picture());
    Image1->setFixedSize(pictureSize, pictureSize);
    outer->addWidget(Image1, 0, Qt::AlignTop);
    // Transparent click areas over the picture: left, top, width, height.
    auto area = [this](TVokClickLabel *&Label, const char *Name, QRect Rect, auto Handler) {
        // A child of the picture, not of the form, so Rect counts from the picture's top left
        // corner.
        Label = new TVokClickLabel(Image1);
        Label->setObjectName(QString::fromLatin1(Name));
        Label->setGeometry(Rect);
        Label->setCursor(Qt::PointingHandCursor);
        Label->setAttribute(Qt::WA_TranslucentBackground);
        connect(Label, &TVokClickLabel::clicked, this, Handler);
    };
    // These five rectangles repeat those of the ears, eyes and snout in Picture().
    area(lblEar1, "lblEar1", QRect(56, 64, 41, 73), [this] { lblEarClick(); });
    area(lblEar2, "lblEar2", QRect(224, 48, 49, 57), [this] { lblEarClick(); });
    area(lblEye1, "lblEye1", QRect(120, 144, 25, 17), [this] { lblEyeClick(); });
    area(lblEye2, "lblEye2", QRect(200, 136, 25, 17), [this] { lblEyeClick(); });
    area(lblSnout, "lblSnout", QRect(164, 216, 41, 33), [this] { lblSnoutClick(); });

    auto *right = new QVBoxLayout;
    lblNazev = new QLabel(ProgramName, this);
    lblNazev->setObjectName(QStringLiteral("lblNazev"));
    QFont big = lblNazev->font();
    // Doubles the size the label starts with, 9 points becoming 18, so it relies on a font sized
    // in points.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lblNazev->setFont(big);
    lblVerze = new QLabel(Format(QStringLiteral("v %s"), {ProgramVersion}), this);
    lblVerze->setObjectName(QStringLiteral("lblVerze"));
    right->addWidget(lblNazev);
    right->addWidget(lblVerze);
    right->addSpacing(8);
    auto *opener = new linkOpener(this);
    lblHelpLink = helpLink(this, opener, "lblHelpLink", "Cuewright help", QString());
    lblAboutLink = helpLink(this, opener, "lblAboutLink", "About Cuewright", QStringLiteral("about.html"));
    lblTracker = helpLink(this, opener, "lblTracker", "Found a bug? Want a new feature? Click here!", QStringLiteral("about.html#bugs"));
    for (QLabel *l : {lblHelpLink, lblAboutLink, lblTracker})
        right->addWidget(l);
    right->addSpacing(8);
    lblLicence = new QLabel(QStringLiteral("Cuewright is given to you under the licence that comes with it; the "
                                           "libraries it uses keep their own licences."),
                            this);
    lblLicence->setObjectName(QStringLiteral("lblLicence"));
    lblLicence->setWordWrap(true);
    right->addWidget(lblLicence);
    lbTranslators = new QListWidget(this);
    lbTranslators->setObjectName(QStringLiteral("lbTranslators"));
    lbTranslators->addItems(credits());
    right->addWidget(lbTranslators, 1);
    auto *buttons = new QHBoxLayout;
    btnLibraries = new QPushButton(QStringLiteral("Third-party libraries..."), this);
    btnLibraries->setObjectName(QStringLiteral("btnLibraries"));
    // In a dialog a focused push button would otherwise become the default one and take Enter away
    // from OK.
    btnLibraries->setAutoDefault(false);
    connect(btnLibraries, &QPushButton::clicked, this, [this] { btnLibrariesClick(); });
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnLibraries);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    right->addLayout(buttons);
    outer->addLayout(right, 1);
    resize(720, 360);

    // Comes last, when all the child widgets exist and have their object names.
    TranslateWindow(this);
}

void TAboutForm::lblEarClick()
{
    ShowMessageBox(S_MSG_HUF_Ear, MK_Information, MB_OK);
}

void TAboutForm::lblEyeClick()
{
    ShowMessageBox(S_MSG_HUF_Eye, MK_Error, MB_OK);
}

void TAboutForm::lblSnoutClick()
{
    ShowMessageBox(S_MSG_HUF_Snout, MK_Error, MB_OK);
}

void TAboutForm::btnLibrariesClick()
{
    TCWHelpViewer::Instance()->DisplayHelpByContext(8510, QString());
}

void ShowAboutForm()
{
    // The form has a parent but lives on the stack: exec() returns once it is closed, and its
    // destructor then takes it out of frmMain's children, so frmMain never tries to delete it.
    TAboutForm form(frmMain);
    form.exec();
}
