/*
 * Edits the program-wide style collection, GlobalStyles, in a modal window with a list of styles,
 * tabs of values and a preview. ShowStyle copies one style into the controls and SaveStyle writes
 * the controls back, keeping just the differences from the default style at index 0. StyleLoading
 * is true while the controls hold a style and edits may be stored, and false while ShowStyle fills
 * them. Commands that add, load or switch styles store the shown one first and call ShowStyle
 * last. When the window hides, the style is stored once more and the subtitle views are refreshed.
 */
#include "StyleOrganizerUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Colors.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ProgramTexts.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTree.h"
#include "VokColorCombo.h"
#include "VokCommonDialogs.h"
#include "VokValEdit.h"

TfrmStyleOrganizer *frmStyleOrganizer = nullptr;

namespace {

// Integer value indexes of TStyle.
constexpr int ivFontSize = 0, ivBorderStyle = 1, ivOutline = 2, ivShadow = 3, ivPosition = 4, ivAlign = 5,
              ivMarginL = 6, ivMarginR = 7, ivMarginV = 8, ivMarginV2 = 9, ivAlphaLevel = 10, ivScaleX = 11,
              ivScaleY = 12, ivSpacing = 13, ivColor1Alpha = 14;

// The position in this table is the combo's row, which CharsetToIndex and IndexToCharset translate
// to and from the character set number. Reordering or inserting entries needs both functions
// changed to match.
const char *const charsetNames[19] = {
    "0 - Western (ANSI)", "1 - System default", "2 - Symbol", "77 - Macintosh", "128 - Japanese Shift-JIS",
    "129 - Korean (Wansung)", "130 - Korean (Johab)", "134 - Simplified Chinesse",
    "136 - Traditional Chinesse (Taiwanese)", "161 - Greek", "162 - Turkish", "163 - Vietnamese", "177 - Hebrew",
    "178 - Arabic", "186 - Baltic", "204 - Cyrilic (Russian)", "222 - Thai", "238 - Eastern European",
    "255 - OEM (dependent on OS codepage)"};

const QString previewText = QStringLiteral("AaÁáCcČč4234");

// Returns the widget with its own type, so it can be created, named and assigned in one
// expression.
template <typename T>
T *named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QLabel *caption(QWidget *Parent, const char *Name, const char *Text)
{
    return named(new QLabel(QString::fromUtf8(Text), Parent), Name);
}

// Builds a whole-number edit without buttons; the unit is shown only when one is given. Min and
// Max matter beyond the display, as SaveStyle narrows these values to 32 bits without a check of
// its own.
TVokValEdit *numberEdit(QWidget *Parent, const char *Name, const char *Header, int Min, int Max,
                        const char *Unit = nullptr)
{
    auto *e = named(new TVokValEdit(Parent), Name);
    e->SetHeader(QString::fromUtf8(Header));
    e->SetValType(etInt64);
    e->SetValMinValue(Min);
    e->SetValMaxValue(Max);
    e->SetButtonShow(false);
    e->SetUnitShow(Unit != nullptr);
    if (Unit)
        e->SetUnitValue(QString::fromLatin1(Unit));
    e->setMinimumHeight(40);
    return e;
}

TVokColorComboBox *colorPicker(QWidget *Parent, const char *Name)
{
    auto *c = named(new TVokColorComboBox(Parent), Name);
    // A style's colours by their values; "no colour of its own" is the default style's colour.
    c->SetOptions(coHex | coNone | coCustomColors);
    c->SetNoneColorName(S_COLOR_Default);
    c->GetColors();
    c->setMinimumWidth(160);
    return c;
}

// A value of the style's own, else the default style's (an unset value of a style that belongs to a
// collection reads as the default style's while inheritance is on).
std::int32_t ownOrDefault(const TStyle *Style, int Index)
{
    // This expects inheritance to be off on Style, otherwise the unset marker could not be told
    // from a real value. An unset left margin with a default of 20 gives 20; without a default
    // style the marker itself comes back, and setInt shows it as 0.
    const std::int32_t own = Style->GetIntValue(Index);
    const TStyle *def = GlobalStyles ? GlobalStyles->GetDefaultStyle() : nullptr;
    const bool unset = (Index == ivFontSize) ? own <= 0 : own == StyleUnsetInt;
    return unset && def ? def->GetIntValue(Index) : own;
}

void setInt(TVokValEdit *Edit, std::int32_t Value)
{
    // Filling an edit from code must not look like a change by the user.
    const QSignalBlocker blocker(Edit);
    Edit->SetInt64Value(Value == StyleUnsetInt ? 0 : Value);
}

QFont styleFont(const TStyle *Style)
{
    // String value 1 is the font name, value 0 the style's name. What the caller left in the
    // inheritance flag decides whether unset values come back as the default style's.
    QFont font(Style->GetStrValue(1));
    const int size = Style->GetIntValue(ivFontSize);
    // QFont takes no point size of 0 or less, so the font then keeps its standard size.
    if (size > 0)
        font.setPointSize(size);
    const TFontStyles options = Style->GetFontOptions();
    font.setBold(options & StyleFontBold);
    font.setItalic(options & StyleFontItalic);
    font.setUnderline(options & StyleFontUnderline);
    font.setStrikeOut(options & StyleFontStrikeOut);
    return font;
}

QColor styleColor(const TStyle *Style)
{
    const TColor c = Style->GetColor(0);
    // White stays readable on the black that both the list and the preview use as background.
    return c == StyleUnsetColor ? QColor(Qt::white) : ColorToQColor(c);
}

} // namespace

TfrmStyleOrganizer::TfrmStyleOrganizer(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmStyleOrganizer"));
    setWindowTitle(QStringLiteral("Style Editor"));
    setProperty("HelpContext", 4100);
    setModal(true);
    setMinimumSize(640, 480);
    setMaximumSize(1280, 964);
    // Wide enough for the six tabs' captions side by side.
    resize(760, 520);

    auto *outer = new QHBoxLayout(this);

    // The list of styles.
    auto *left = new QVBoxLayout;
    StyleTree = named(new TVirtualEditTree(this), "StyleTree");
    // Names are edited in the field at the right, not in the list.
    StyleTree->TreeOptions().ReadOnly = true;
    StyleTree->TreeOptions().MultiSelect = false;
    StyleTree->TreeOptions().ExtendedFocus = false;
    StyleTree->ApplyTreeOptions();
    StyleTree->Header()->AddColumn(QStringLiteral("No."), 40);
    StyleTree->Header()->AddColumn(QStringLiteral("Source"), 55);
    StyleTree->Header()->AddColumn(QStringLiteral("Name"), 150);
    StyleTree->OnGetText = [](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                              QString &CellText) {
        // The row number is the style's index in GlobalStyles, here and in the two paint handlers.
        // The row count therefore has to be refreshed whenever styles are added or removed.
        const TStyle *s = GlobalStyles ? GlobalStyles->Items(Node.row()) : nullptr;
        if (!s) {
            CellText = QStringLiteral("---");
            return;
        }
        switch (Column) {
        case 0: CellText = QString::number(Node.row()); break;
        case 1: CellText = s->Local ? S_StyleSource_Local : S_StyleSource_Subs; break;
        default: CellText = s->Name(); break;
        }
    };
    // The name is painted in the style's own font and colour on black.
    StyleTree->OnBeforeCellPaint = [](TVirtualEditTree *, QPainter *Painter, const PVirtualNode &Node,
                                      TColumnIndex Column, const QRect &CellRect) {
        // The background has to be filled before the text is drawn, since the text colour set
        // below may not show on the normal one.
        if (Column == 2 && GlobalStyles && GlobalStyles->Items(Node.row()))
            Painter->fillRect(CellRect, Qt::black);
    };
    StyleTree->OnPaintText = [](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                                QFont &Font, QColor &TextColor) {
        TStyle *s = GlobalStyles ? GlobalStyles->Items(Node.row()) : nullptr;
        if (Column != 2 || !s)
            return;
        // With inheritance on, a style that sets only its colour still shows the default style's
        // font. The flag stays on afterwards, which is why ShowStyle and SaveStyle switch it off
        // before they read a style's own values.
        s->SetInheritDefault(true);
        const QFont f = styleFont(s);
        // The point size is not taken over, so a style with a size of 72 does not outgrow its row.
        Font.setFamily(f.family());
        Font.setBold(f.bold());
        Font.setItalic(f.italic());
        Font.setUnderline(f.underline());
        Font.setStrikeOut(f.strikeOut());
        TextColor = styleColor(s);
    };
    connect(StyleTree, &TVirtualEditTree::focusChanged, this, [this] {
        const PVirtualNode node = StyleTree->FocusedNode();
        // Ignores focus moves made while ShowStyle runs and a return to the style already shown.
        // Anything else is the user choosing another style.
        if (StyleLoading && node.isValid() && node.row() != CurrentStyleIndex)
            StyleTreeSelectCell(node.row());
    });
    left->addWidget(StyleTree, 1);
    auto *commands = new QGridLayout;
    auto button = [this](const char *Name, const char *Text, const char *Hint, auto Handler) {
        auto *b = named(new QPushButton(QString::fromLatin1(Text), this), Name);
        if (Hint)
            b->setToolTip(QString::fromLatin1(Hint));
        // Otherwise QDialog could treat Enter in an edit as a click on one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, Handler);
        return b;
    };
    btnNew = button("btnNew", "New", "Create new style", [this] { btnNewClick(); });
    btnDelete = button("btnDelete", "Remove", "Remove selected style", [this] { btnDeleteClick(); });
    btnDeleteUnused = button("btnDeleteUnused", "Remove unused", nullptr, [this] { btnDeleteUnusedClick(); });
    btnDeleteAll = button("btnDeleteAll", "Remove all", "Remove all styles (except the default)",
                          [this] { btnDeleteAllClick(); });
    btnMakeLocal = button("btnMakeLocal", "Make local", nullptr, [this] { btnMakeLocalClick(); });
    btnLoadStyles = button("btnLoadStyles", "Load styles", nullptr, [this] { btnLoadStylesClick(); });
    btnSaveStyles = button("btnSaveStyles", "Save styles", nullptr, [this] { btnSaveStylesClick(); });
    commands->addWidget(btnNew, 0, 0);
    commands->addWidget(btnDelete, 0, 1);
    commands->addWidget(btnDeleteUnused, 1, 0);
    commands->addWidget(btnDeleteAll, 1, 1);
    commands->addWidget(btnMakeLocal, 2, 0, 1, 2);
    commands->addWidget(btnLoadStyles, 3, 0);
    commands->addWidget(btnSaveStyles, 3, 1);
    left->addLayout(commands);
    outer->addLayout(left, 1);

    // The values of the style shown.
    auto *right = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(caption(this, "captStyleName", "Style name"));
    edStyleName = named(new QLineEdit(this), "edStyleName");
    // textEdited fires for typing but not for setText, so filling the field from code does not
    // store the style.
    connect(edStyleName, &QLineEdit::textEdited, this, [this] { edStyleNameChange(); });
    // Fires on Enter and when the field loses the focus, which is the moment to turn down an empty
    // name.
    connect(edStyleName, &QLineEdit::editingFinished, this, [this] { edStyleNameExit(); });
    nameRow->addWidget(edStyleName, 1);
    cbEmbedable = named(new QCheckBox(QStringLiteral("Embedable"), this), "cbEmbedable");
    connect(cbEmbedable, &QCheckBox::clicked, this, [this] { SaveStyle(); });
    nameRow->addWidget(cbEmbedable);
    right->addLayout(nameRow);

    SpTBXTabControl1 = named(new QTabWidget(this), "SpTBXTabControl1");
    auto page = [this](const char *Name, const char *Text) {
        auto *w = named(new QWidget(SpTBXTabControl1), Name);
        SpTBXTabControl1->addTab(w, QString::fromLatin1(Text));
        return w;
    };
    // The common handler of most value controls. SaveStyle reads the whole window, so running it
    // while ShowStyle has filled only half of the controls would write the previous style's values
    // into the new one.
    auto store = [this] {
        if (StyleLoading)
            SaveStyle();
    };

    // Font
    {
        QWidget *tab = page("tsFont", "Font");
        auto *grid = new QGridLayout(tab);
        grid->addWidget(caption(tab, "captFontName", "Font name"), 0, 0);
        edFontName = named(new QLineEdit(tab), "edFontName");
        edFontName->setToolTip(QStringLiteral("Font name - emty means default"));
        connect(edFontName, &QLineEdit::editingFinished, this, store);
        grid->addWidget(edFontName, 0, 1, 1, 4);
        edFontSize = numberEdit(tab, "edFontSize", "Size", 0, 999);
        edFontSize->setToolTip(QStringLiteral("Size - 0 means default"));
        connect(edFontSize, &TVokValEdit::exited, this, store);
        grid->addWidget(edFontSize, 1, 0, 2, 1);
        // The four buttons share one handler because SaveStyle reads them together. Qt toggles a
        // checkable button before it emits clicked, so the handler sees the new state.
        auto fontButton = [this, tab](const char *Name, const char *Text) {
            auto *b = named(new QToolButton(tab), Name);
            b->setText(QString::fromLatin1(Text));
            b->setCheckable(true);
            connect(b, &QToolButton::clicked, this, [this] { btnBClick(); });
            return b;
        };
        btnB = fontButton("btnB", "B");
        btnI = fontButton("btnI", "I");
        btnU = fontButton("btnU", "U");
        btnS = fontButton("btnS", "S");
        QFont f = btnB->font();
        f.setBold(true);
        btnB->setFont(f);
        f = btnI->font();
        f.setItalic(true);
        btnI->setFont(f);
        f = btnU->font();
        f.setUnderline(true);
        btnU->setFont(f);
        f = btnS->font();
        f.setStrikeOut(true);
        btnS->setFont(f);
        grid->addWidget(btnB, 2, 1);
        grid->addWidget(btnI, 2, 2);
        grid->addWidget(btnU, 2, 3);
        grid->addWidget(btnS, 2, 4);
        btnFont = named(new QPushButton(QStringLiteral("Select ..."), tab), "btnFont");
        btnFont->setToolTip(QStringLiteral("Change font"));
        btnFont->setAutoDefault(false);
        connect(btnFont, &QPushButton::clicked, this, [this] { btnFontClick(); });
        grid->addWidget(btnFont, 1, 1, 1, 4);
        grid->addWidget(caption(tab, "captCharset", "Charset"), 3, 0);
        cmbCharset = named(new QComboBox(tab), "cmbCharset");
        for (const char *n : charsetNames)
            cmbCharset->addItem(QString::fromLatin1(n));
        // activated comes from a choice by the user, not from setCurrentIndex.
        connect(cmbCharset, &QComboBox::activated, this, store);
        grid->addWidget(cmbCharset, 3, 1, 1, 4);
        grid->setRowStretch(4, 1);
    }
    // Colors
    {
        QWidget *tab = page("tsColors", "Colors");
        auto *grid = new QGridLayout(tab);
        // Pointers to the member variables let one loop create and assign them. The order is that
        // of the colour indexes 0 to 3 that ShowStyle and SaveStyle use with GetColor.
        const struct {
            TVokColorComboBox **Picker;
            TVokValEdit **Alpha;
            const char *Name, *AlphaName, *CaptName, *Text;
        } rows[] = {
            {&edColor1, &edColor1Alpha, "edColor1", "edColor1Alpha", "captColor1", "Primary"},
            {&edColor2, &edColor2Alpha, "edColor2", "edColor2Alpha", "captColor2", "Secondary"},
            {&edColor3, &edColor3Alpha, "edColor3", "edColor3Alpha", "captColor3", "Tertiary (ssa) / Outline (ass)"},
            {&edColorS, &edColorSAlpha, "edColorS", "edColorSAlpha", "captColorS", "Back"},
        };
        int r = 0;
        for (const auto &row : rows) {
            // A long caption ("Tertiary (ssa) / Outline (ass)") goes on in a second line: the row is as
            // tall as the alpha edit beside it.
            QLabel *label = caption(tab, row.CaptName, row.Text);
            label->setWordWrap(true);
            grid->addWidget(label, r, 0);
            *row.Picker = colorPicker(tab, row.Name);
            connect(*row.Picker, &TVokColorComboBox::Click, this, store);
            grid->addWidget(*row.Picker, r, 1);
            *row.Alpha = numberEdit(tab, row.AlphaName, "", 0, 255);
            (*row.Alpha)->setToolTip(QStringLiteral("Alpha level (0..255)"));
            connect(*row.Alpha, &TVokValEdit::exited, this, store);
            grid->addWidget(*row.Alpha, r, 2);
            ++r;
        }
        grid->setRowStretch(r, 1);
    }
    // Border style
    {
        QWidget *tab = page("tsBorder", "Border style");
        auto *grid = new QGridLayout(tab);
        // Radio buttons with the same parent exclude each other, so these two need no group box.
        rbOutline = named(new QRadioButton(QStringLiteral("Outline"), tab), "rbOutline");
        rbBox = named(new QRadioButton(QStringLiteral("Opaque box"), tab), "rbBox");
        for (QRadioButton *b : {rbOutline, rbBox})
            connect(b, &QRadioButton::clicked, this, store);
        edOutline = numberEdit(tab, "edOutline", "", 0, 4, "Px");
        edShadow = numberEdit(tab, "edShadow", "+ shadow", 0, 4, "Px");
        for (TVokValEdit *e : {edOutline, edShadow})
            connect(e, &TVokValEdit::exited, this, store);
        grid->addWidget(rbOutline, 0, 0);
        grid->addWidget(edOutline, 0, 1);
        grid->addWidget(edShadow, 0, 2);
        grid->addWidget(rbBox, 1, 0);
        grid->setRowStretch(2, 1);
    }
    // Margins
    {
        QWidget *tab = page("tsMargins", "Margins");
        auto *grid = new QGridLayout(tab);
        edMarginL = numberEdit(tab, "edMarginL", "Left", 0, 9999, "Px");
        edMarginR = numberEdit(tab, "edMarginR", "Right", 0, 9999, "Px");
        edMarginV = numberEdit(tab, "edMarginV", "Vertical", 0, 9999, "Px");
        edMarginV2 = numberEdit(tab, "edMarginV2", "Vertical 2", 0, 9999, "Px");
        int i = 0;
        for (TVokValEdit *e : {edMarginL, edMarginR, edMarginV, edMarginV2}) {
            connect(e, &TVokValEdit::exited, this, store);
            // Two per row: numbers 0 to 3 land in cells (0,0), (0,1), (1,0) and (1,1).
            grid->addWidget(e, i / 2, i % 2);
            ++i;
        }
        grid->setRowStretch(2, 1);
    }
    // Position
    {
        QWidget *tab = page("tsPosition", "Position");
        auto *row = new QHBoxLayout(tab);
        // Each group box is the parent of its buttons, which keeps the vertical position and the
        // alignment independent of each other. Buttons and Texts must be equally long, since the
        // texts are taken in step without a check.
        auto group = [tab, row, this, store](const char *Name, const char *Title,
                                             std::initializer_list<std::pair<QRadioButton **, const char *>> Buttons,
                                             std::initializer_list<const char *> Texts) {
            auto *g = named(new QGroupBox(QString::fromLatin1(Title), tab), Name);
            auto *box = new QVBoxLayout(g);
            auto text = Texts.begin();
            for (const auto &[button, name] : Buttons) {
                *button = named(new QRadioButton(QString::fromLatin1(*text++), g), name);
                connect(*button, &QRadioButton::clicked, this, store);
                box->addWidget(*button);
            }
            box->addStretch(1);
            row->addWidget(g);
        };
        group("grpVertPosition", "Vertical position",
              {{&rbspBottom, "rbspBottom"}, {&rbspCenter, "rbspCenter"}, {&rbspTop, "rbspTop"}},
              {"Bottom", "Center", "Top"});
        group("grpAlignment", "Alignment", {{&rbsaLeft, "rbsaLeft"}, {&rbsaCenter, "rbsaCenter"}, {&rbsaRight, "rbsaRight"}},
              {"Left", "Center", "Right"});
    }
    // Text properties
    {
        QWidget *tab = page("tsText", "Text properties");
        auto *grid = new QGridLayout(tab);
        edScaleX = numberEdit(tab, "edScaleX", "X axis scaling (%)", 0, 10000);
        edScaleY = numberEdit(tab, "edScaleY", "Y axis scaling (%)", 0, 10000);
        edSpacing = numberEdit(tab, "edSpacing", "Spacing (Px between letters)", -999, 999);
        // The one edit with decimals. Its value is kept in the style's ASSSpacing, while edSpacing
        // goes with value 13; ShowStyle and SaveStyle must keep the same pairing.
        edAngle = named(new TVokValEdit(tab), "edAngle");
        edAngle->SetHeader(QStringLiteral("Angle (Degrees)"));
        edAngle->SetValType(etExtended);
        edAngle->SetValDecimalPlaces(2);
        edAngle->SetValMinValue(-360);
        edAngle->SetValMaxValue(360);
        edAngle->SetButtonShow(false);
        edAngle->SetUnitShow(false);
        edAngle->setMinimumHeight(40);
        int i = 0;
        for (TVokValEdit *e : {edScaleX, edScaleY, edSpacing, edAngle}) {
            connect(e, &TVokValEdit::exited, this, store);
            grid->addWidget(e, i / 2, i % 2);
            ++i;
        }
        grid->setRowStretch(2, 1);
    }
    right->addWidget(SpTBXTabControl1);

    panelTestFont = named(new QLabel(previewText, this), "panelTestFont");
    panelTestFont->setToolTip(QStringLiteral("Style preview"));
    panelTestFont->setAlignment(Qt::AlignCenter);
    panelTestFont->setAutoFillBackground(true);
    panelTestFont->setMinimumHeight(90);
    right->addWidget(panelTestFont, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnDone = button("btnDone", "Close", nullptr, [this] { btnDoneClick(); });
    bottom->addWidget(btnDone);
    right->addLayout(bottom);
    outer->addLayout(right, 2);

    OpenStyleDialog = named(new TVokOpenDialog(this), "OpenStyleDialog");
    SaveStyleDialog = named(new TVokSaveDialog(this), "SaveStyleDialog");
    // Turning this option off makes the dialog ask before it replaces an existing file.
    SaveStyleDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    for (TVokFileDialogBase *d : std::initializer_list<TVokFileDialogBase *>{OpenStyleDialog, SaveStyleDialog}) {
        d->SetFilter(QStringLiteral("Cuewright styles (*.cws)|*.cws"));
        d->SetFileName(QStringLiteral("styles.cws"));
        d->SetDefaultExt(QStringLiteral("cws"));
    }
    connect(SaveStyleDialog, &TVokFileDialogBase::shown, this, [this] {
        if (frmMain)
            frmMain->SaveSubDialogShow(SaveStyleDialog);
    });
}

// Looks the style up anew on each call rather than keeping a pointer, which a deletion or a load
// could leave dangling. Null when there is no collection.
TStyle *TfrmStyleOrganizer::currentStyle() const
{
    return GlobalStyles ? GlobalStyles->Items(CurrentStyleIndex) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Showing and storing a style

void TfrmStyleOrganizer::ShowStyle(int Index)
{
    if (!GlobalStyles || GlobalStyles->Count() == 0)
        return;
    // Callers may pass an index that no longer exists: with four styles left, 7 becomes 3 and -1
    // becomes 0.
    CurrentStyleIndex = std::clamp(Index, 0, GlobalStyles->Count() - 1);
    // From here until the controls are filled, the store handlers do nothing.
    StyleLoading = false;
    TStyle *s = currentStyle();
    const TStyle *def = GlobalStyles->GetDefaultStyle();

    // The style's own values.
    s->SetInheritDefault(false);
    {
        const QSignalBlocker b1(edStyleName), b2(edFontName), b3(cmbCharset), b4(cbEmbedable);
        edStyleName->setText(s->Name());
        // The default style keeps its name.
        edStyleName->setReadOnly(CurrentStyleIndex == 0);
        edFontName->setText(s->GetStrValue(1));
        cmbCharset->setCurrentIndex(CharsetToIndex(s->GetFontCharset()));
        cbEmbedable->setChecked(s->Embedable);
    }
    // An unset size appears as 0, which SaveStyle reads back as "take the default size".
    setInt(edFontSize, std::max(0, s->GetIntValue(ivFontSize)));
    const TFontStyles options = s->GetFontOptions();
    // setChecked does not emit clicked, so the buttons need no blocker.
    btnB->setChecked(options & StyleFontBold);
    btnI->setChecked(options & StyleFontItalic);
    btnU->setChecked(options & StyleFontUnderline);
    btnS->setChecked(options & StyleFontStrikeOut);
    const TVokColorComboBox *const pickers[] = {edColor1, edColor2, edColor3, edColorS};
    TVokValEdit *const alphas[] = {edColor1Alpha, edColor2Alpha, edColor3Alpha, edColorSAlpha};
    for (int i = 0; i < 4; ++i) {
        auto *picker = const_cast<TVokColorComboBox *>(pickers[i]);
        const QSignalBlocker blocker(picker);
        picker->SetColorValue(s->GetColor(i)); // unset is clNone: "Default"
        // The four alpha levels have consecutive value indexes starting at 14, so the third colour
        // (i = 2) reads value 16. Unlike the colour, an unset alpha is shown as the default
        // style's number.
        setInt(alphas[i], ownOrDefault(s, ivColor1Alpha + i));
    }
    const std::int32_t ownBorder = s->GetIntValue(ivBorderStyle);
    // Only 1 (outline) and 3 (opaque box) are border styles here. Any other own value, the unset
    // marker included, gives way to the default style's.
    const std::int32_t border = (ownBorder == 1 || ownBorder == 3) ? ownBorder : def->GetIntValue(ivBorderStyle);
    (border == 3 ? rbBox : rbOutline)->setChecked(true);
    setInt(edOutline, ownOrDefault(s, ivOutline));
    setInt(edShadow, ownOrDefault(s, ivShadow));
    // Vertical position as the style records keep it: 0 bottom, 1 middle, 2 top.
    const std::int32_t ownPosition = s->GetIntValue(ivPosition);
    // The same rule as for the border: 0 to 2 are taken as they are, and something outside, such
    // as an unset value, is replaced by the default's.
    const std::int32_t position = (ownPosition >= 0 && ownPosition <= 2) ? ownPosition : def->GetIntValue(ivPosition);
    (position == 2 ? rbspTop : position == 1 ? rbspCenter : rbspBottom)->setChecked(true);
    const std::int32_t ownAlign = s->GetIntValue(ivAlign);
    // Alignment counts from 1: left, centre, right. Should the default style hold none of these
    // either, the centre is chosen.
    const std::int32_t align = (ownAlign >= 1 && ownAlign <= 3) ? ownAlign : def->GetIntValue(ivAlign);
    (align == 1 ? rbsaLeft : align == 3 ? rbsaRight : rbsaCenter)->setChecked(true);
    setInt(edMarginL, ownOrDefault(s, ivMarginL));
    setInt(edMarginR, ownOrDefault(s, ivMarginR));
    setInt(edMarginV, ownOrDefault(s, ivMarginV));
    setInt(edMarginV2, ownOrDefault(s, ivMarginV2));
    setInt(edScaleX, ownOrDefault(s, ivScaleX));
    setInt(edScaleY, ownOrDefault(s, ivScaleY));
    setInt(edSpacing, ownOrDefault(s, ivSpacing));
    {
        const QSignalBlocker blocker(edAngle);
        edAngle->SetFloatValue(s->ASSSpacing());
    }

    // The preview shows the style as it will look, so unset values have to read as the default's
    // again.
    s->SetInheritDefault(true);
    paintPreview(s);

    StyleLoading = true;
    {
        const QSignalBlocker blocker(StyleTree);
        // Focusing the row fires the tree's focus handler, and with StyleLoading true that could
        // start a second SaveStyle and ShowStyle from within this one.
        const bool loading = StyleLoading;
        StyleLoading = false; // the selection below is not the user's
        StyleTree->SetFocusedNode(StyleTree->RootNode(CurrentStyleIndex));
        StyleTree->ClearSelection();
        StyleTree->SetSelected(StyleTree->RootNode(CurrentStyleIndex), true);
        StyleLoading = loading;
    }
    // btnDeleteClick refuses the default style too; this shows it beforehand.
    btnDelete->setEnabled(CurrentStyleIndex > 0);
}

void TfrmStyleOrganizer::SaveStyle()
{
    TStyle *s = currentStyle();
    if (!s)
        return;
    // GlobalStyles cannot be null here, as currentStyle has just found a style in it.
    const TStyle *def = GlobalStyles->GetDefaultStyle();

    // 1. Every control into the style; what is left empty takes the default style's value.
    s->SetInheritDefault(false);
    // Starting from a copy of the stored record leaves alone whatever is not assigned below.
    TStyleRec r = s->StoredRec();
    // For an ordinary style the default's font name is then recognised as no difference and
    // dropped. For the default style itself, def is the same style, so emptying the field keeps
    // its previous font.
    r.FontName = edFontName->text().isEmpty() ? def->GetStrValue(1) : edFontName->text();
    const Int64 size = edFontSize->GetInt64Value();
    // A size of 0 takes the default's, so 0 is never stored as a size of its own.
    r.FontSize = size >= 1 ? std::int32_t(size) : def->GetIntValue(ivFontSize);
    r.FontOptions = std::uint8_t((btnB->isChecked() ? StyleFontBold : 0) | (btnI->isChecked() ? StyleFontItalic : 0)
                                 | (btnU->isChecked() ? StyleFontUnderline : 0)
                                 | (btnS->isChecked() ? StyleFontStrikeOut : 0));
    r.FontCharset = IndexToCharset(cmbCharset->currentIndex());
    const TVokColorComboBox *const pickers[] = {edColor1, edColor2, edColor3, edColorS};
    std::uint32_t *const colors[] = {&r.FontColor, &r.Color2, &r.Color3, &r.ColorS};
    for (int i = 0; i < 4; ++i) {
        // Neither clNone nor the picker's dialog entry is a colour that could be stored; both mean
        // the default style's colour.
        const TColor c = pickers[i]->ColorValue();
        *colors[i] = (c == clNone || c == TVokColorComboBox::DialogEntryColor) ? def->GetColor(i) : c;
    }
    r.Color1Alpha = std::int32_t(edColor1Alpha->GetInt64Value());
    r.Color2Alpha = std::int32_t(edColor2Alpha->GetInt64Value());
    r.Color3Alpha = std::int32_t(edColor3Alpha->GetInt64Value());
    r.ColorSAlpha = std::int32_t(edColorSAlpha->GetInt64Value());
    // The counterpart of the mapping in ShowStyle: 3 for the box, 1 for the outline.
    r.BorderStyle = rbBox->isChecked() ? 3 : 1;
    r.OutlineWidth = std::int32_t(edOutline->GetInt64Value());
    r.ShadowWidth = std::int32_t(edShadow->GetInt64Value());
    // 2 is top, 1 centre, 0 bottom; bottom is also the result when no button is checked.
    r.SubPosition = rbspTop->isChecked() ? 2 : rbspCenter->isChecked() ? 1 : 0;
    // 1 is left, 3 right, and 2 (centre) covers the rest.
    r.SubAlign = rbsaLeft->isChecked() ? 1 : rbsaRight->isChecked() ? 3 : 2;
    r.MarginL = std::int32_t(edMarginL->GetInt64Value());
    r.MarginR = std::int32_t(edMarginR->GetInt64Value());
    r.MarginV = std::int32_t(edMarginV->GetInt64Value());
    r.MarginV2 = std::int32_t(edMarginV2->GetInt64Value());
    // No control shows this value, so it follows the default style and does not count as a
    // difference.
    r.AlphaLevel = def->GetIntValue(ivAlphaLevel);
    r.ASSScaleX = std::int32_t(edScaleX->GetInt64Value());
    r.ASSScaleY = std::int32_t(edScaleY->GetInt64Value());
    r.ASSAngle = std::int32_t(edSpacing->GetInt64Value()); // value 13: the Spacing column of the files
    // Matches ShowStyle, which fills edAngle from ASSSpacing.
    r.ASSSpacing = edAngle->GetFloatValue();
    s->SetStyleRec(r);
    s->Embedable = cbEmbedable->isChecked();

    // 2. Asterisks and commas have no place in a style name.
    QString name = edStyleName->text();
    name.remove(QLatin1Char('*'));
    name.remove(QLatin1Char(','));
    // The field is rewritten only if something was removed, because setText would otherwise move
    // the caret at each keystroke. With "ab*" and the caret at 3, the text becomes "ab" and the
    // caret goes to 2.
    if (CurrentStyleIndex > 0 && name != edStyleName->text()) {
        const QSignalBlocker blocker(edStyleName);
        const int cursor = edStyleName->cursorPosition();
        edStyleName->setText(name);
        edStyleName->setCursorPosition(std::min(cursor, int(name.size())));
    }

    // 3. Only the differences from the default style are kept. An empty name is not taken (a style
    // without a name would stand for the default style).
    if (CurrentStyleIndex > 0) {
        // The default style is left out: compared with itself it would lose everything. A margin
        // of 20 typed where the default is 20 is removed here, so the style follows later changes
        // of the default.
        s->ClearDefaultValues(GlobalStyles);
        // While the field is empty the style goes on under its last name; edStyleNameExit relies
        // on that to restore it.
        if (!name.isEmpty() && name != s->Name())
            s->SetStrValue(0, name);
    }

    // 4.
    RefreshStyleList();
    // Left on for the preview and the list, as ShowStyle leaves it.
    s->SetInheritDefault(true);
    paintPreview(s);
}

// Style must have inheritance on, or a style without a font or colour of its own would be
// previewed with neither.
void TfrmStyleOrganizer::paintPreview(TStyle *Style)
{
    QPalette pal = panelTestFont->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, styleColor(Style));
    panelTestFont->setPalette(pal);
    panelTestFont->setFont(styleFont(Style));
}

void TfrmStyleOrganizer::RefreshStyleList()
{
    // The tree holds no copies of the styles. It asks for the texts by row, so a new count and a
    // repaint bring it up to date.
    StyleTree->SetRootNodeCount(GlobalStyles ? GlobalStyles->Count() : 0);
    StyleTree->Invalidate();
}

void TfrmStyleOrganizer::DeleteStyleAndUses(const QString &Name, const QString &NewName)
{
    if (!GlobalStyles)
        return;
    const TStyle *s = GlobalStyles->FindStyle(Name);
    // An unknown name and the default style at index 0 are both left alone, so the collection
    // keeps at least its default.
    if (!s || s->Index() == 0)
        return;
    // Name may be the style's own name, which goes with the style.
    const QString name = Name;
    GlobalStyles->DeleteStyle(name);
    // Lines in either list that used the style would otherwise go on naming one that no longer
    // exists. The commands below pass an empty NewName, which stands for the default style.
    for (TSubtitles *list : {MainSubtitles, SecondSubtitles})
        if (list)
            list->RenameStyle(name, NewName);
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TfrmStyleOrganizer::btnNewClick()
{
    // Stores what is still in the controls, since ShowStyle below overwrites them.
    SaveStyle();
    TStyle *s = GlobalStyles->AddNewStyle();
    RefreshStyleList();
    // The new style is shown by its own index, so this does not depend on where the collection
    // puts it.
    ShowStyle(s->Index());
}

void TfrmStyleOrganizer::btnDeleteClick()
{
    // Done before the question, so that the message names the style as it is now.
    SaveStyle();
    TStyle *s = currentStyle();
    if (!s || CurrentStyleIndex == 0)
        return;
    if (ShowMessageBoxFmt(S_MSG_DoYouWantDeleteStyle, {s->Name()}, MK_Warning, MB_YESNO) != IDYES)
        return;
    // Kept because s is gone after the deletion.
    const int index = CurrentStyleIndex;
    DeleteStyleAndUses(s->Name(), QString());
    RefreshStyleList();
    // The controls still hold the deleted style's values while CurrentStyleIndex already points at
    // its successor, so SaveStyle must not run before this. Deleting style 3 shows style 2; the
    // index is at least 1 here, so the result is never negative.
    ShowStyle(index - 1);
}

void TfrmStyleOrganizer::btnDeleteUnusedClick()
{
    SaveStyle();
    if (ShowMessageBox(S_MSG_DoYouWantDeleteUnusedStyles, MK_Warning, MB_YESNO) != IDYES)
        return;
    // Uses per style index, with both subtitle lists given the same array, so that a style needed
    // by just one of them can be seen as used.
    TIntArray counts;
    for (TSubtitles *list : {MainSubtitles, SecondSubtitles})
        if (list)
            list->CountStyleUse(counts, true);
    // The array may be shorter than the collection, or empty without any list. With five styles
    // and three counts, two zeros are added and styles 3 and 4 count as unused.
    while (counts.size() < GlobalStyles->Count())
        counts.append(0);
    // Runs downwards because a deletion shifts the styles behind it. After style 4 is removed,
    // styles 1 to 3 still match their counts; upwards they would not. Stopping at 1 spares the
    // default.
    for (int i = GlobalStyles->Count() - 1; i >= 1; --i)
        if (counts.at(i) < 1)
            DeleteStyleAndUses(GlobalStyles->Items(i)->Name(), QString());
    RefreshStyleList();
    ShowStyle(0);
}

void TfrmStyleOrganizer::btnDeleteAllClick()
{
    if (ShowMessageBox(S_MSG_DoYouWantDeleteAllStyles, MK_Warning, MB_YESNO) != IDYES)
        return;
    // From the end again, so that the indexes still to come stay valid; the default at 0 remains.
    for (int i = GlobalStyles->Count() - 1; i >= 1; --i)
        DeleteStyleAndUses(GlobalStyles->Items(i)->Name(), QString());
    RefreshStyleList();
    ShowStyle(0);
}

void TfrmStyleOrganizer::btnMakeLocalClick()
{
    SaveStyle();
    TStyle *s = currentStyle();
    // The default style is not changed. The Source column shows the new state after the refresh.
    if (s && CurrentStyleIndex > 0 && !s->Local)
        s->Local = true;
    RefreshStyleList();
    ShowStyle(CurrentStyleIndex);
}

void TfrmStyleOrganizer::btnLoadStylesClick()
{
    SaveStyle();
    if (ShowMessageBoxFmt(S_MSG_LoadStyles, {QStringLiteral("\r")}, MK_Warning, MB_YESNO) != IDYES)
        return;
    if (!OpenStyleDialog->Execute())
        return;
    // The next time the dialog opens in the folder last used; saving keeps a folder of its own.
    OpenStyleDialog->SetInitialDir(QFileInfo(OpenStyleDialog->FileName()).absolutePath());
    LoadStyles(OpenStyleDialog->FileName());
}

void TfrmStyleOrganizer::btnSaveStylesClick()
{
    SaveStyle();
    if (!SaveStyleDialog->Execute())
        return;
    SaveStyleDialog->SetInitialDir(QFileInfo(SaveStyleDialog->FileName()).absolutePath());
    SaveStyles(SaveStyleDialog->FileName());
}

bool TfrmStyleOrganizer::LoadStyles(const QString &FileName)
{
    // Read into a collection of its own first: the styles in use go only once the file gave new ones.
    TMemIniFile ini(FileName);
    QString why;
    if (ini.LoadFailed())
        why = ini.ErrorString();
    else if (ini.ReadInteger(QStringLiteral("Styles"), QStringLiteral("StyleCount"), 0) <= 0)
        why = QStringLiteral("it holds no styles");
    // Leaves before GlobalStyles is touched, so an unreadable file or one without styles costs the
    // user nothing but the message.
    if (!why.isEmpty()) {
        ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {FileWithReason(FileName, why)}, MK_Error,
                          MB_OK);
        return false;
    }
    GlobalStyles->LoadFromIni(ini);
    RefreshStyleList();
    // The controls still show a style of the old collection. ShowStyle replaces them without
    // storing, where SaveStyle would write the old values into a loaded style.
    ShowStyle(0);
    return true;
}

bool TfrmStyleOrganizer::SaveStyles(const QString &FileName)
{
    // The style collection says itself what went wrong.
    return GlobalStyles->SaveToFile(FileName, 1, true);
}

void TfrmStyleOrganizer::btnFontClick()
{
    TStyle *s = currentStyle();
    if (!s)
        return;
    // The dialog then opens with the font the style really appears in, inherited parts included.
    s->SetInheritDefault(true);
    TVokFontDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.SetFont(styleFont(s));
    if (!dialog.Execute())
        return;
    const QFont f = dialog.Font();
    {
        const QSignalBlocker blocker(edFontName);
        edFontName->setText(f.family());
    }
    // pointSize is -1 for a font whose size is given in pixels; that becomes 0, the default size.
    setInt(edFontSize, f.pointSize() > 0 ? f.pointSize() : 0);
    btnB->setChecked(f.bold());
    btnI->setChecked(f.italic());
    btnU->setChecked(f.underline());
    btnS->setChecked(f.strikeOut());
    // Qt's font dialog has no character set nor colour: those stay as the style has them.
    SaveStyle();
    // SaveStyle may have dropped values equal to the default's, so the controls are filled again
    // with what the style kept.
    ShowStyle(CurrentStyleIndex);
}

// Handles the bold, italic, underline and strikeout buttons alike. The second call shows the
// options as the style kept them.
void TfrmStyleOrganizer::btnBClick()
{
    SaveStyle();
    ShowStyle(CurrentStyleIndex);
}

void TfrmStyleOrganizer::edStyleNameChange()
{
    // Runs at each keystroke, so the list shows the new name while it is typed.
    if (StyleLoading)
        SaveStyle();
}

void TfrmStyleOrganizer::edStyleNameExit()
{
    TStyle *s = currentStyle();
    // The default style is passed over, as its name is read-only, and so is a name that is not
    // empty.
    if (!s || CurrentStyleIndex == 0 || !edStyleName->text().isEmpty())
        return;
    {
        const QSignalBlocker blocker(edStyleName);
        // This is the last name that was not empty. Selecting "Intro" and deleting it brings
        // "Intro" back; erasing it letter by letter has already stored "I", so that is what
        // returns.
        edStyleName->setText(s->Name());
    }
    // Comes after the text is restored: the message box takes the focus, which can fire
    // editingFinished again, and that call then finds a name and returns.
    ShowMessageBox(S_MSG_StyleNameEmpty, MK_Warning, MB_OK);
}

void TfrmStyleOrganizer::btnDoneClick()
{
    accept();
}

void TfrmStyleOrganizer::StyleTreeSelectCell(int Row)
{
    // Has to come first, while CurrentStyleIndex still names the style that the controls belong
    // to.
    SaveStyle();
    ShowStyle(GlobalStyles && Row < GlobalStyles->Count() ? Row : 0);
}

void TfrmStyleOrganizer::FormTranslate()
{
    // Runs after a change of language. The signals are blocked because rebuilding a list is not a
    // choice of colour and must not store the style.
    for (TVokColorComboBox *picker : {edColor1, edColor2, edColor3, edColorS}) {
        if (!picker)
            continue;
        const QSignalBlocker quiet(picker);
        picker->SetNewColorText(S_COLOR_Custom);
        // Set last, so that the rebuilt list already uses the new text for custom colours.
        picker->SetNoneColorName(S_COLOR_Default); // builds the list again, the colour kept
    }
}

void TfrmStyleOrganizer::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The collection may have changed while the window was hidden. The rows are counted anew, and
    // ShowStyle brings an outdated index back into range.
    RefreshStyleList();
    ShowStyle(CurrentStyleIndex);
}

void TfrmStyleOrganizer::hideEvent(QHideEvent *Event)
{
    QDialog::hideEvent(Event);
    // An empty name left in the edit is not kept.
    if (TStyle *s = currentStyle(); s && edStyleName->text().isEmpty()) {
        const QSignalBlocker blocker(edStyleName);
        edStyleName->setText(s->Name());
    }
    // Stores an edit whose field did not lose the focus before closing. It has to precede the
    // updates below, which would otherwise still draw the old values.
    SaveStyle();
    if (frmMain)
        frmMain->UpdateStyleStrings();
    RefreshSubtitleViews();
    if (frmEditor)
        frmEditor->RenderZoomedSubtitle();
}
