#pragma once
// An owner-drawn drop-down list of colours: each entry shows a colour box and, by option, the colour's
// name, its hexadecimal value or its red-green-blue triple. Options add the system colours, a "none"
// colour first and a last entry that opens the colour dialog and adds the colour chosen there.
//
// Colours are TColor values (blue-green-red); an entry carries its colour as item data. The dialog
// entry carries the value 1, the none entry clNone.
#include <QComboBox>
#include <QStringList>
#include <functional>

#include "Colors.h"

enum TVokColorComboOption : unsigned {
    coText = 1u << 0,
    coHex = 1u << 1,
    coRGB = 1u << 2,
    coSysColors = 1u << 3,
    coCustomColors = 1u << 4,
    coNone = 1u << 5,
};
using TVokColorComboOptions = unsigned;

class TVokColorComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString NewColorText READ NewColorText WRITE SetNewColorText)
    Q_PROPERTY(QString ColorDialogText READ ColorDialogText WRITE SetColorDialogText)
    Q_PROPERTY(QString NoneColorName READ NoneColorName WRITE SetNoneColorName)

public:
    // Asked before a colour from outside the list is added (OnNewColor) or an entry is inserted at a
    // given place (OnInsertColor).
    using TVokNewColorEvent =
        std::function<void(TVokColorComboBox *Sender, TColor Color, QString &DisplayName, bool &AllowAdd)>;
    // May change the text drawn for an entry.
    using TVokGetColorNameEvent =
        std::function<void(TVokColorComboBox *Sender, int Index, TColor Color, QString &DisplayName)>;

    // The value the dialog entry carries.
    static constexpr TColor DialogEntryColor = 1;

    explicit TVokColorComboBox(QWidget *Parent = nullptr);

    TVokColorComboOptions Options() const { return FOptions; }
    // A new set takes the dialog entry out or puts it back at once; the other options act at the next
    // GetColors.
    void SetOptions(TVokColorComboOptions Value);
    TColor ColorValue() const { return FColorValue; }
    // Selects the colour's entry (and raises Change), or adds an entry "Custom" for a colour that the
    // list does not hold (without Change).
    void SetColorValue(TColor Value);
    int ColorWidth() const { return FColorWidth; }
    void SetColorWidth(int Value);
    // "clRed=Red" lines: the display names of colour identifiers.
    QStringList ColorNameMap() const { return FColorNameMap; }
    void SetColorNameMap(const QStringList &Value);
    QString NewColorText() const { return FNewColorText; }
    void SetNewColorText(const QString &Value) { FNewColorText = Value; }
    QString ColorDialogText() const { return FColorDialogText; }
    void SetColorDialogText(const QString &Value);
    QString NoneColorName() const { return FNoneColorName; }
    void SetNoneColorName(const QString &Value);
    TColor HiliteColor = clHighlight;
    TColor HiliteText = clHighlightText;
    int DroppedDownWidth() const;
    void SetDroppedDownWidth(int Value);

    TVokNewColorEvent OnNewColor;
    TVokNewColorEvent OnInsertColor;
    TVokGetColorNameEvent OnGetDisplayName;
    std::function<void(TVokColorComboBox *Sender)> OnBeforeCustom;

    // Rebuilds the list: the standard colours, by option the system colours, the none entry at the top,
    // the dialog entry last; then selects ColorValue again.
    virtual void GetColors();
    // When DoNewColor allows it: the colour before the dialog entry (with coCustomColors) or at the end.
    void AddColor(TColor Color, const QString &DisplayName);
    // When DoInsertColor allows it: the colour at Index.
    void InsertColor(int Index, TColor Color, const QString &DisplayName);
    virtual void InternalInsertColor(int Index, TColor Color, const QString &DisplayName);
    // The first entry with the colour; -1 when none, also when that is the dialog entry.
    int IndexOfColor(TColor Color) const;
    // Default when not empty; else the colour's identifier looked up in ColorNameMap, or the identifier
    // without its "cl".
    QString GetColorName(TColor Color, const QString &Default) const;
    TColor ColorOf(int Index) const;
    // The text drawn for entry Index: the dialog entry's text, or by option the name (through
    // OnGetDisplayName), "0x%.6x" of the colour's red-green-blue value in stored byte order, or
    // "(%d,%d,%d)" of its red, green and blue bytes; empty without a text option.
    QString DisplayText(int Index) const;
    int AddedColorCount() const { return FAddedCount; }

    // The 20 standard and 25 system colours, in list order.
    static const TColor StandardColors[20];
    static const TColor SystemColors[25];
    static QStringList DefaultColorNameMap();

signals:
    // The change event: a colour of the list was selected.
    void Change();
    // The click event: the user picked an entry.
    void Click();

protected:
    virtual bool DoNewColor(TColor Color, QString &DisplayName);
    virtual bool DoInsertColor(int Index, TColor Color, QString &DisplayName);
    virtual void DoGetDisplayName(int Index, TColor Color, QString &DisplayName);
    void paintEvent(QPaintEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TVokColorComboDelegate;
    // Draws entry Index into R as the list and the closed box show it.
    void drawEntry(QPainter &Painter, const QRect &R, int Index, bool Selected) const;
    bool isDialogEntry(int Index) const;
    void pickEntry(int Index);
    void select(int Index);

    TVokColorComboOptions FOptions = coText;
    TColor FColorValue = clBlack;
    int FColorWidth = 21;
    QStringList FColorNameMap;
    // The program's named texts, in the language of the moment the control is made.
    QString FNewColorText;
    QString FColorDialogText;
    QString FNoneColorName;
    int FAddedCount = 0;
    bool FInDialog = false;
};
