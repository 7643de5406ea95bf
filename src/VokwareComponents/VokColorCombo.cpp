/*
 * Offers colours in a combo box whose entries carry their colour as user data and are painted as a
 * swatch with optional text. GetColors rebuilds the list and ends in SetColorValue, which selects
 * the stored colour again; a user's pick goes through pickEntry, which either takes the entry's
 * colour or opens the colour dialog. Adding, removing and selecting entries runs under a signal
 * blocker, and the class raises its own Change and Click instead. The entry that opens the dialog
 * has to stay last, since it is recognised by its position as well as its marker colour. The
 * closed box and the open list share drawEntry.
 */
#include "VokColorCombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "DelphiFormat.h"
#include "ProgramTexts.h"
#include "VokCommonDialogs.h"

namespace {

// QComboBox stores the user data given to addItem and insertItem under this role, so ColorOf reads
// back what they were given.
constexpr int colorRole = Qt::UserRole;

} // namespace

// Draws the entries of the open list as the combo draws them.
class TVokColorComboDelegate : public QStyledItemDelegate {
public:
    explicit TVokColorComboDelegate(TVokColorComboBox *Combo) : QStyledItemDelegate(Combo), FCombo(Combo) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // drawEntry changes the pen, brush and render hint without putting them back, so the
        // view's painter is protected here.
        Painter->save();
        FCombo->drawEntry(*Painter, Option.rect, Index.row(), Option.state & QStyle::State_Selected);
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
    {
        // The text height plus 1, at least 9 pixels.
        return QSize(Option.rect.width(), qMax(9, FCombo->fontMetrics().height() + 1));
    }

private:
    TVokColorComboBox *FCombo;
};

// The order here is the order in the list.
const TColor TVokColorComboBox::StandardColors[20] = {
    clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal,  clGray,       clSilver,  clRed,
    clLime,  clYellow, clBlue,  clFuchsia, clAqua, clWhite, clMoneyGreen, clSkyBlue, clCream, clMedGray};

const TColor TVokColorComboBox::SystemColors[25] = {
    clScrollBar,  clBackground,    clActiveCaption, clInactiveCaption, clMenu,           clWindow,
    clWindowFrame, clMenuText,     clWindowText,    clCaptionText,     clActiveBorder,   clInactiveBorder,
    clAppWorkSpace, clHighlight,   clHighlightText, clBtnFace,         clBtnShadow,      clGrayText,
    clBtnText,    clInactiveCaptionText, clBtnHighlight, cl3DDkShadow, cl3DLight,        clInfoText,
    clInfoBk};

// Lines have the form identifier=caption, and GetColorName splits them at the first equals sign.
// The map also names colours that are in neither table, for entries added later.
QStringList TVokColorComboBox::DefaultColorNameMap()
{
    return {
        QStringLiteral("clBlack=Black"), QStringLiteral("clMaroon=Maroon"), QStringLiteral("clGreen=Green"),
        QStringLiteral("clOlive=Olive"), QStringLiteral("clNavy=Navy"), QStringLiteral("clPurple=Purple"),
        QStringLiteral("clTeal=Teal"), QStringLiteral("clGray=Gray"), QStringLiteral("clSilver=Silver"),
        QStringLiteral("clRed=Red"), QStringLiteral("clLime=Lime"), QStringLiteral("clYellow=Yellow"),
        QStringLiteral("clBlue=Blue"), QStringLiteral("clFuchsia=Fuchsia"), QStringLiteral("clAqua=Aqua"),
        QStringLiteral("clLtGray=Light Gray"), QStringLiteral("clDkGray=Dark Gray"), QStringLiteral("clWhite=White"),
        QStringLiteral("clMoneyGreen=Money Green"), QStringLiteral("clSkyBlue=Sky Blue"),
        QStringLiteral("clCream=Cream"), QStringLiteral("clMedGray=Medium Gray"),
        QStringLiteral("clScrollBar=ScrollBar"), QStringLiteral("clBackground=Background"),
        QStringLiteral("clActiveCaption=Active Caption"), QStringLiteral("clInactiveCaption=Inactive Caption"),
        QStringLiteral("clMenu=Menu"), QStringLiteral("clWindow=Window"), QStringLiteral("clWindowFrame=Window Frame"),
        QStringLiteral("clMenuText=Menu Text"), QStringLiteral("clWindowText=Window Text"),
        QStringLiteral("clCaptionText=Caption Text"), QStringLiteral("clActiveBorder=Active Border"),
        QStringLiteral("clInactiveBorder=Inactive Border"), QStringLiteral("clAppWorkSpace=Application Workspace"),
        QStringLiteral("clHighlight=Highlight"), QStringLiteral("clHighlightText=Highlight Text"),
        QStringLiteral("clBtnFace=Button Face"), QStringLiteral("clBtnShadow=Button Shadow"),
        QStringLiteral("clGrayText=Gray Text"), QStringLiteral("clBtnText=Button Text"),
        QStringLiteral("clInactiveCaptionText=Inactive Caption Text"),
        QStringLiteral("clBtnHighlight=Button Highlight"), QStringLiteral("cl3DDkShadow=3D Dark Shadow"),
        QStringLiteral("cl3DLight=3D Light"), QStringLiteral("clInfoText=Info Text"),
        QStringLiteral("clInfoBk=Info Background"), QStringLiteral("clHotLight=Hot Light"),
        QStringLiteral("clGradientActiveCaption=Gradient Active Caption"),
        QStringLiteral("clGradientInactiveCaption=Gradient Inactive Caption"),
        QStringLiteral("clMenuHighlight=Menu Highlight"), QStringLiteral("clMenuBar=MenuBar"),
        QStringLiteral("clNone=None"), QStringLiteral("clDefault=Default")};
}

TVokColorComboBox::TVokColorComboBox(QWidget *Parent)
    : QComboBox(Parent), FColorNameMap(DefaultColorNameMap()), FNewColorText(S_COLOR_Custom),
      FColorDialogText(S_COLOR_CustomDialog), FNoneColorName(S_COLOR_None)
{
    setEditable(false);
    setItemDelegate(new TVokColorComboDelegate(this));
    // The user's pick: the click of the design (a selection by code raises nothing of its own).
    connect(this, qOverload<int>(&QComboBox::activated), this, &TVokColorComboBox::pickEntry);
    // Needs the name map and the captions set above, so it runs last.
    GetColors();
}

bool TVokColorComboBox::isDialogEntry(int Index) const
{
    // Both tests are needed: the marker colour alone could match an ordinary entry, and the last
    // entry is an ordinary colour while GetColors is still filling the list.
    return (FOptions & coCustomColors) && Index >= 0 && Index == count() - 1
           && ColorOf(Index) == DialogEntryColor;
}

TColor TVokColorComboBox::ColorOf(int Index) const
{
    // An index outside the list gives 0, which is also a valid colour, so callers check the range
    // first.
    return TColor(itemData(Index, colorRole).toUInt());
}

// An index of -1 leaves no entry selected. The repaint is requested even when the index stays the
// same.
void TVokColorComboBox::select(int Index)
{
    const QSignalBlocker blocker(this);
    if (currentIndex() != Index)
        setCurrentIndex(Index);
    update();
}

void TVokColorComboBox::SetOptions(TVokColorComboOptions Value)
{
    if (Value == FOptions)
        return;
    // Runs before FOptions is replaced, because the old options tell whether a dialog entry is
    // there to remove. The dialog entry is the one part of the list that follows an option change
    // at once; the system colours and the none entry are placed by GetColors.
    if ((FOptions & coCustomColors) && count() > 0 && ColorOf(count() - 1) == DialogEntryColor) {
        const QSignalBlocker blocker(this);
        removeItem(count() - 1);
    }
    FOptions = Value;
    if (FOptions & coCustomColors) {
        const QSignalBlocker blocker(this);
        addItem(FColorDialogText, QVariant::fromValue(uint(DialogEntryColor)));
    }
    update();
}

// A listed colour is stored, selected and reported with Change. An unlisted one first gets an
// entry of its own.
void TVokColorComboBox::SetColorValue(TColor Value)
{
    const int index = IndexOfColor(Value);
    if (index >= 0) {
        FColorValue = Value;
        select(index);
        emit Change();
        return;
    }
    const QString name = Format(FNewColorText, {FAddedCount});
    // Keeps the dialog entry last: with 21 entries the new colour goes to index 20 and the dialog
    // entry moves to 21. This road asks OnInsertColor, the other one OnNewColor.
    if (FOptions & coCustomColors)
        InsertColor(qMax(0, count() - 1), Value, name);
    else
        AddColor(Value, name);
    // If a handler refused the colour, the index is -1 and no entry is selected, yet the colour is
    // still stored below.
    select(IndexOfColor(Value));
    FColorValue = Value;
}

void TVokColorComboBox::SetColorWidth(int Value)
{
    FColorWidth = Value;
    update();
}

void TVokColorComboBox::SetColorNameMap(const QStringList &Value)
{
    FColorNameMap = Value;
    update();
}

void TVokColorComboBox::SetColorDialogText(const QString &Value)
{
    // Finds the entry by its old caption, so the loop must run before FColorDialogText changes.
    for (int k = 0; k < count(); ++k) {
        if (itemText(k) == FColorDialogText)
            setItemText(k, Value);
    }
    FColorDialogText = Value;
}

void TVokColorComboBox::SetNoneColorName(const QString &Value)
{
    FNoneColorName = Value;
    // The rebuild drops colours added since the last one, though SetColorValue asks for the
    // current colour to be added again if it is no longer listed.
    GetColors();
}

int TVokColorComboBox::DroppedDownWidth() const
{
    return view()->minimumWidth();
}

void TVokColorComboBox::SetDroppedDownWidth(int Value)
{
    view()->setMinimumWidth(Value);
}

void TVokColorComboBox::GetColors()
{
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    FAddedCount = 0;
    const auto append = [this](TColor Color) {
        const QSignalBlocker blocker(this);
        addItem(GetColorName(Color, QString()), QVariant::fromValue(uint(Color)));
    };
    for (TColor c : StandardColors)
        append(c);
    if (FOptions & coSysColors) {
        for (TColor c : SystemColors)
            append(c);
    }
    // Goes in at index 0, where DisplayText expects the none entry.
    if (FOptions & coNone) {
        const QSignalBlocker blocker(this);
        insertItem(0, FNoneColorName, QVariant::fromValue(uint(clNone)));
    }
    // The handler can add colours here; the dialog entry is appended afterwards and so still ends
    // up last.
    if (OnBeforeCustom)
        OnBeforeCustom(this);
    if (FOptions & coCustomColors) {
        const QSignalBlocker blocker(this);
        addItem(FColorDialogText, QVariant::fromValue(uint(DialogEntryColor)));
    }
    // QComboBox makes the first entry current when an empty list is filled, so the stored colour
    // has to be selected again.
    SetColorValue(FColorValue);
}

void TVokColorComboBox::AddColor(TColor Color, const QString &DisplayName)
{
    QString name = DisplayName;
    if (!DoNewColor(Color, name))
        return;
    if (FOptions & coCustomColors)
        InternalInsertColor(qMax(0, count() - 1), Color, name);
    else
        InternalInsertColor(count(), Color, name);
}

// Without a handler there is no check for duplicates here, unlike AddColor.
void TVokColorComboBox::InsertColor(int Index, TColor Color, const QString &DisplayName)
{
    QString name = DisplayName;
    if (DoInsertColor(Index, Color, name))
        InternalInsertColor(Index, Color, name);
}

void TVokColorComboBox::InternalInsertColor(int Index, TColor Color, const QString &DisplayName)
{
    const QSignalBlocker blocker(this);
    insertItem(Index, DisplayName, QVariant::fromValue(uint(Color)));
}

// Gives the first match, or -1. The dialog entry also counts as not found, so its marker is not
// taken for a colour.
int TVokColorComboBox::IndexOfColor(TColor Color) const
{
    for (int k = 0; k < count(); ++k) {
        if (ColorOf(k) == Color)
            return isDialogEntry(k) ? -1 : k;
    }
    return -1;
}

// A non-empty Default wins. Otherwise the map is searched: clBtnFace becomes "Button Face" with
// the default map, and "BtnFace" if its line is missing, as the prefix is cut off.
QString TVokColorComboBox::GetColorName(TColor Color, const QString &Default) const
{
    if (!Default.isEmpty())
        return Default;
    const QString ident = ColorToString(Color);
    for (const QString &line : FColorNameMap) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(ident, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    if (ident.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return ident.mid(2);
    return ident;
}

// A handler has to allow the colour explicitly, since the flag starts as false. Without a handler,
// colours not yet listed are accepted. The handler may also change the name.
bool TVokColorComboBox::DoNewColor(TColor Color, QString &DisplayName)
{
    bool allow;
    if (OnNewColor) {
        allow = false;
        OnNewColor(this, Color, DisplayName, allow);
    } else {
        allow = IndexOfColor(Color) < 0;
    }
    if (allow)
        ++FAddedCount;
    return allow;
}

bool TVokColorComboBox::DoInsertColor(int /*Index*/, TColor Color, QString &DisplayName)
{
    // Starts as true, the reverse of DoNewColor: a handler has to refuse.
    bool allow = true;
    if (OnInsertColor)
        OnInsertColor(this, Color, DisplayName, allow);
    return allow;
}

void TVokColorComboBox::DoGetDisplayName(int Index, TColor Color, QString &DisplayName)
{
    if (OnGetDisplayName)
        OnGetDisplayName(this, Index, Color, DisplayName);
    else
        DisplayName = GetColorName(Color, DisplayName);
}

void TVokColorComboBox::pickEntry(int Index)
{
    // The modal dialog runs its own event loop, so a second pick could arrive while it is open.
    if (FInDialog)
        return;
    if (isDialogEntry(Index)) {
        FInDialog = true;
        TVokColorDialog dialog(this);
        dialog.SetColor(FColorValue);
        QString name = FNewColorText;
        // The order matters: DoNewColor counts the colour and may call a handler, so it must not
        // run after a cancelled dialog.
        if (dialog.Execute() && DoNewColor(dialog.Color(), name)) {
            // The last index belongs to the dialog entry, so the new colour lands just in front of
            // it.
            InternalInsertColor(count() - 1, dialog.Color(), name);
            FColorValue = dialog.Color();
            select(IndexOfColor(FColorValue));
        } else {
            // A colour already listed selects its entry; a cancelled dialog goes back to the old one.
            SetColorValue(dialog.Color());
        }
    } else if (Index >= 0) {
        SetColorValue(ColorOf(Index));
    }
    // Also raised after a cancelled dialog. After a dialog pick FInDialog is still set here, so a
    // pick made from a Click handler is ignored.
    emit Click();
    FInDialog = false;
}

void TVokColorComboBox::drawEntry(QPainter &Painter, const QRect &R, int Index, bool Selected) const
{
    if (Index < 0 || Index >= count())
        return;
    const TColor color = ColorOf(Index);
    const bool withText = FOptions & (coText | coHex | coRGB);
    const bool dialogEntry = isDialogEntry(Index);
    const QColor controlColor = palette().color(QPalette::Base);
    const QColor brushColor = Selected ? ColorToQColor(HiliteColor) : controlColor;
    const QColor textColor = Selected ? ColorToQColor(HiliteText) : palette().color(QPalette::Text);
    Painter.setRenderHint(QPainter::Antialiasing, false);

    // The colour box, with its shadow.
    QRect box(R.left() + 2, R.top() + 2, 0, R.height() - 4);
    // With R starting at 0 and a colour width of 20, the box covers columns 2 to 21. Without text
    // it stretches over the entry, leaving room for the shadow.
    box.setRight((withText || dialogEntry) ? R.left() + 2 + FColorWidth - 1 : R.right() - 3);
    Painter.fillRect(R, controlColor);
    // Drawn before the box, so just the strip two pixels to the right and below stays visible.
    if (color != clNone)
        Painter.fillRect(box.translated(2, 2), ColorToQColor(clGray));
    Painter.setPen(QPen(Qt::black, 1));
    if (color == clNone)
        Painter.setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
    else
        Painter.setBrush(ColorToQColor(color));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
    // reduction.
    Painter.drawRect(box.adjusted(0, 0, -1, -1));
    Painter.setBrush(Qt::NoBrush);

    const QFontMetrics fm(font());
    QRect textRect;
    if (dialogEntry || withText) {
        const QString text = DisplayText(Index);
        // For a colour width of 20 the shadow ends at column 23 and the text background starts at
        // 26. The text begins 2 pixels further in, which leaves 4 of the 6 padding pixels on its
        // right.
        const int left = dialogEntry ? R.left() + 2 : R.left() + FColorWidth + 6;
        const int pad = dialogEntry ? 2 : 6;
        if (dialogEntry)
            Painter.fillRect(R, controlColor); // covers the box
        textRect = QRect(left, R.top(), fm.horizontalAdvance(text) + pad, R.height());
        Painter.fillRect(textRect, brushColor);
        Painter.setPen(textColor);
        Painter.drawText(textRect.adjusted(dialogEntry ? 0 : 2, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    } else {
        // With no text to highlight, the selection shows as a frame; unselected, the frame has the
        // background colour and disappears.
        Painter.setPen(brushColor);
        Painter.drawRect(R.adjusted(0, 0, -1, -1));
    }
    if (Selected) {
        Painter.setPen(QPen(textColor, 1, Qt::DotLine));
        // textRect stays invalid when no text was drawn, and the dotted frame then goes round the
        // whole entry.
        Painter.drawRect((textRect.isValid() ? textRect : R).adjusted(0, 0, -1, -1));
    }
}

QString TVokColorComboBox::DisplayText(int Index) const
{
    if (Index < 0 || Index >= count())
        return QString();
    const TColor color = ColorOf(Index);
    // Painting is const, but the display name handler takes a non-const sender.
    auto *self = const_cast<TVokColorComboBox *>(this);
    if (isDialogEntry(Index)) {
        QString text = FColorDialogText;
        self->DoGetDisplayName(Index, color, text);
        return text;
    }
    if (!(FOptions & (coText | coHex | coRGB)))
        return QString();
    QString text = itemText(Index);
    self->DoGetDisplayName(Index, color, text);
    // The none entry keeps its caption instead of being shown as a number.
    const bool ownText = (FOptions & coNone) && Index == 0;
    if (text == FColorDialogText || ownText)
        return text;
    // Hex wins when both number options are set. The low byte is red, so red 16, green 32, blue 48
    // gives 0x302010 here and (16,32,48) below.
    if (FOptions & coHex)
        return Format(QStringLiteral("0x%.6x"), {unsigned(ColorToRGB(color) & 0xFFFFFFu)});
    if (FOptions & coRGB)
        return Format(QStringLiteral("(%d,%d,%d)"), {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)});
    return text;
}

void TVokColorComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon removed the style draws just the frame and arrow, and drawEntry then
    // fills the field. With no current entry the field stays as the style drew it.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    drawEntry(painter, field, currentIndex(), hasFocus());
}

void TVokColorComboBox::changeEvent(QEvent *Event)
{
    QComboBox::changeEvent(Event);
    // Row heights come from the combo's font through the delegate, so the list must be laid out
    // again once the base class has handled the change.
    if (Event->type() == QEvent::FontChange)
        view()->doItemsLayout();
}
