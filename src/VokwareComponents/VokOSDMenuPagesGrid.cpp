// The settings view of a TVokOSDMenuRoot in the editable grid: one row per page, the display name in
// column 0 and the value in column 1, edited in place through the multi-type edit link with the editor
// that suits the value (check box, validated number, drop-down list, text, or a text with buttons that
// open a file, folder or font dialog, restore the default or hand the editing to the window). The root
// answers the grid's callbacks itself; the owning window fills the subtrees of ctUserInit pages through
// the root's user-node events and learns of changes through the pages' CfgOnChangeValue.
#include "VokOSDMenuPages.h"

#include <QDir>
#include <QFileDialog>

#include <charconv>

#include "DelphiFormat.h"
#include "GeneralUnit.h"
#include "JclWideStringTranslation.h"
#include "VTEditors.h"
#include "ValEditCommon.h"
#include "VirtualEditTreeExt.h"
#include "VokBoolTexts.h"
#include "VokCommonDialogs.h"
#include "VokTools.h"

namespace {

constexpr int NameColumn = 0;
constexpr int ValueColumn = 1;
// Caption of the button that opens a dialog or hands the editing over, and the text of a pick
// value that has no entry in its list.
const QString ellipsis = QStringLiteral("...");
// Caption of the button that puts the default into the editor.
const QString resetCaption = QStringLiteral("X");

// Decides for ctInt, ctFloat and ctStr; a ctIntPick leaf has a list whatever PickType says.
bool hasPickList(const TVokConfigObject &c)
{
    return c.PickType != cpNone;
}

// "%.3f" with the separator of the user's regional settings.
QString floatText(Extended Value)
{
    // Format writes a point, which is then exchanged: 0.5 gives "0.500", or "0,500" where the
    // separator is a comma. typedFloat reads both forms back.
    QString text = Format(QStringLiteral("%.3f"), {Value});
    return text.replace(QLatin1Char('.'), RegionalDecimalSeparator());
}

// The integer a user typed: blanks and control characters around it ignored, decimal or hexadecimal
// after "$", optional sign, 64 bits.
bool typedInteger(const QString &Text, Int64 &Value)
{
    const QString t = WideTrim(Text);
    if (TryTextToInt64(t, Value))
        return true;
    // Reached when the text is no plain decimal number. The sign stands before the "$": "-$1F"
    // gives -31.
    qsizetype p = 0;
    bool negative = false;
    if (p < t.size() && (t[p] == u'-' || t[p] == u'+'))
        negative = t[p++] == u'-';
    // At least one digit must follow the "$"; the size tests also keep t[p] inside the string.
    if (p >= t.size() || t[p] != u'$' || p + 1 >= t.size())
        return false;
    bool ok = false;
    const qulonglong u = t.mid(p + 1).toULongLong(&ok, 16);
    // A value above the largest Int64 is refused instead of wrapping to a negative number, as
    // "$FFFFFFFFFFFFFFFF" would.
    if (!ok || u > qulonglong(std::numeric_limits<Int64>::max()))
        return false;
    Value = negative ? -Int64(u) : Int64(u);
    return true;
}

// The number a user typed: the regional separator (and ",") read as the decimal point; leading blanks
// are allowed, anything after the number is not.
bool typedFloat(const QString &Text, Extended &Value)
{
    QString t = Text;
    // There is no support for thousands separators: "1,5" becomes "1.5", but "1.234,5" becomes
    // "1.234.5", of which from_chars reads "1.234" and stops, so the text is refused below.
    t.replace(RegionalDecimalSeparator(), QStringLiteral("."));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype p = 0;
    while (p < t.size() && t[p] == u' ')
        ++p;
    const QByteArray bytes = t.mid(p).toLatin1();
    if (bytes.isEmpty())
        return false;
    // from_chars would also accept words such as "inf" and "nan"; letters other than the
    // exponent's are therefore refused first. Characters outside Latin-1 have become "?" and fail
    // here too.
    for (char ch : bytes) {
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
            return false;
    }
    const char *b = bytes.constData();
    const char *e = b + bytes.size();
    // from_chars does not accept a leading plus sign.
    if (*b == '+')
        ++b;
    long double v = 0;
    const auto r = std::from_chars(b, e, v);
    // The whole text must be consumed, and a number beyond the range of long double counts as an
    // error.
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    Value = v;
    return true;
}

QString stringListText(const QStringList &Lines)
{
    // The lines a and b give "[a,b]", an empty list gives "[]".
    return QLatin1Char('[') + Lines.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The value column's text of a leaf.
QString valueText(const TVokOSDMenuPage &Page)
{
    const TVokConfigObject &c = *Page.Config();
    switch (c.CfgType) {
    case ctBool:
        return c.BoolValue ? BoolTrueText : BoolFalseText;
    case ctInt:
        return QString::number(c.IntValue);
    case ctIntPick:
        // IntValue is an index into PickList. With 3 entries, a value of 7 and a default of 1, the
        // second entry is shown; with an empty list, the ellipsis. The stored value is not
        // touched.
        if (c.IntValue >= 0 && c.IntValue < c.PickList.size())
            return c.PickList.at(c.IntValue);
        if (c.IntDefault >= 0 && c.IntDefault < c.PickList.size())
            return c.PickList.at(c.IntDefault);
        return ellipsis;
    case ctFloat:
        return floatText(c.FloatValue);
    case ctStr:
    case ctStrFile:
    case ctStrFolder:
    case ctStrReadOnly:
    case ctStrFont:
        return c.StrValue;
    case ctStrFilePick:
        // The prefix is cut for display only: with the prefix "skins/", "skins/dark.png" is shown
        // as "dark.png". For a leaf with a pick list OnNewText puts the prefix back in front.
        if (!c.FilePrefix.isEmpty() && c.StrValue.startsWith(c.FilePrefix))
            return c.StrValue.mid(c.FilePrefix.size());
        return c.StrValue;
    case ctSpecial:
        return Page.DisplayName + ellipsis;
    case ctStringList:
        return stringListText(c.Strings);
    // Such a page has no value text of its own; the rows the window adds below it supply theirs
    // through CfgOnUserGetText.
    case ctUserInit:
        break;
    }
    return QString();
}

// Makes the link's editor fit the leaf; false when the leaf is not edited.
bool prepareLink(TVokMultiTypeEditlink &Link, const TVokOSDMenuPage &Page)
{
    const TVokConfigObject &c = *Page.Config();
    if (hasPickList(c) || c.CfgType == ctIntPick || (c.CfgType == ctStrFilePick && !c.PickList.isEmpty()))
        Link.SetComboPickList(c.PickList);
    // The value column has one link for all rows, so what the previous leaf left in it must be
    // overwritten here and in the cases below.
    Link.ReadOnly = false;
    // Both captions are written each time, so a leaf with one button does not keep the second
    // caption of the last one.
    const auto buttons = [&Link](int Count, const QString &First, const QString &Second = QString()) {
        Link.BtnCount = Count;
        Link.BtnWidth1 = 20;
        Link.BtnTxt[0] = First;
        Link.BtnTxt[1] = Second;
    };
    switch (c.CfgType) {
    case ctBool:
        Link.EditType = meCheck;
        Link.CheckValueFalse = BoolFalseText;
        Link.CheckValueTrue = BoolTrueText;
        Link.CheckCaption = Page.DisplayName;
        return true;
    case ctInt:
    case ctFloat:
        if (hasPickList(c)) {
            Link.EditType = meCombo;
            // A csDropDown combo also takes typed text, which is why OnNewText still parses and
            // limits values that come from a list.
            Link.ComboStyle = c.PickType == cpDropDownList ? csDropDownList : csDropDown;
            return true;
        }
        Link.EditType = meButtonValEdit;
        if (c.ResetDefault)
            buttons(1, resetCaption);
        else
            buttons(0, QString());
        // Min and Max serve both number types; OnNewText applies them again when the text is
        // stored.
        Link.ValMinValue = c.Min;
        Link.ValMaxValue = c.Max;
        Link.ValType = c.CfgType == ctInt ? etInt64 : etExtended;
        return true;
    case ctIntPick:
        Link.EditType = meCombo;
        Link.ComboStyle = csDropDownList;
        return true;
    case ctStr:
        if (hasPickList(c)) {
            Link.EditType = meCombo;
            Link.ComboStyle = c.PickType == cpDropDownList ? csDropDownList : csDropDown;
        } else if (c.ResetDefault) {
            Link.EditType = meButtonEdit;
            buttons(1, resetCaption);
        } else {
            Link.EditType = meEdit;
        }
        return true;
    case ctStrFile:
    case ctStrFolder:
    case ctStrFont:
    case ctSpecial:
    case ctStringList:
        Link.EditType = meButtonEdit;
        // Button 1 opens the dialog or editor and button 2 restores the default;
        // OnEditorButtonClick depends on this order.
        if (c.ResetDefault)
            buttons(2, ellipsis, resetCaption);
        else
            buttons(1, ellipsis);
        // The text of these two types is only a display form, so it can be changed through the
        // buttons but not typed.
        Link.ReadOnly = c.CfgType == ctSpecial || c.CfgType == ctStringList;
        return true;
    case ctStrFilePick:
        // Without a list the file is chosen in a dialog; with one, only its entries can be picked.
        if (c.PickList.isEmpty()) {
            Link.EditType = meButtonEdit;
            buttons(1, ellipsis);
        } else {
            Link.EditType = meCombo;
            Link.ComboStyle = csDropDownList;
        }
        return true;
    case ctStrReadOnly:
        return false;
    case ctUserInit:
        return true;
    }
    return false;
}

// Changes the text in the open editor and nothing else: the value follows when the edit is
// committed and OnNewText runs, so cancelling keeps the old value. Without an open editor nothing
// happens.
void setEditorText(TVirtualEditTree *Tree, const QString &Text)
{
    if (TCustomEditLink *link = Tree->CurrentEditLink())
        link->SetEditText(Text);
}

// The file chosen in the program's open dialog, empty when cancelled.
QString chooseFile(QWidget *Parent, const TVokConfigObject &Value)
{
    TVokOpenDialog dialog(Parent);
    // FilePrefix serves twice: as the folder the dialog starts in, and as the part valueText cuts
    // from the chosen name.
    dialog.SetInitialDir(Value.FilePrefix);
    dialog.SetFilter(Value.FileFilter);
    dialog.setOption(QFileDialog::ReadOnly, false);
    return dialog.Execute() ? dialog.FileName() : QString();
}

// The folder chosen in the folder dialog, with a trailing "/"; empty when cancelled.
QString chooseFolder(QWidget *Parent, const TVokOSDMenuPage &Page)
{
    TVokOpenDialog dialog(Parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.SetTitle(Page.DisplayName);
    dialog.SetInitialDir(Page.Config()->StrValue);
    // An empty name counts as cancelled, because the caller takes an empty result to mean "keep
    // the value".
    if (!dialog.Execute() || dialog.FileName().isEmpty())
        return QString();
    QString folder = dialog.FileName();
    // The slash is added only when absent: "/media/films" becomes "/media/films/", while "/" stays
    // as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The font chosen in the program's font dialog, as text; empty when cancelled. The dialog cannot hold
// the size fixed, so with FontLimitSize the font keeps its size whatever was picked; the colour and the
// character set, which the dialog does not show, are kept.
QString chooseFont(QWidget *Parent, const TVokConfigObject &Value)
{
    TFont font;
    // The stored text is read into the whole TFont and only its QFont part is replaced below,
    // which is how the colour and character set survive.
    TextToFont(Value.StrValue, &font);
    TVokFontDialog dialog(Parent);
    dialog.SetFont(font.Font);
    if (!dialog.Execute())
        return QString();
    QFont chosen = dialog.Font();
    if (Value.FontLimitSize) {
        // Qt reports a point size of -1 for a font whose size was set in pixels, so the size is
        // carried over in the unit it was given in.
        if (font.Font.pointSizeF() > 0)
            chosen.setPointSizeF(font.Font.pointSizeF());
        else if (font.Font.pixelSize() > 0)
            chosen.setPixelSize(font.Font.pixelSize());
    }
    font.Font = chosen;
    return FontToText(&font);
}

} // namespace

TVirtualEditTreeExt *TVokOSDMenuRoot::CfgTree() const
{
    // The pointer is kept as a QObject because the header only forward-declares the grid. The
    // result is null when no grid is set or it has been destroyed.
    return qobject_cast<TVirtualEditTreeExt *>(FCfgTree.data());
}

void TVokOSDMenuRoot::SetCfgTree(TVirtualEditTreeExt *Tree)
{
    // Only remembers the grid; its rows and callbacks come with FillCfgTree.
    FCfgTree = Tree;
}

// Adds nothing and returns null without a grid or when Parent has no record. The returned pointer
// stays valid when more rows are added, since each record has its own heap block, but the next
// FillCfgTree frees it.
PCfgNodeData TVokOSDMenuRoot::AddUserNode(const PVirtualNode &Parent, PVirtualNode *NewNode)
{
    TVirtualEditTreeExt *tree = CfgTree();
    const PVirtualNode parent = Parent.isValid() ? Parent.sibling(Parent.row(), 0) : Parent;
    TCfgNode *record = nodeOf(parent);
    if (!tree || !record)
        return nullptr;
    auto node = std::make_unique<TCfgNode>();
    node->Data.IsPage = false;
    // The record goes in before the grid gets its row, so a callback for the new row finds it.
    // With 2 children present the count becomes 3 and the new row is number 2.
    record->Kids.push_back(std::move(node));
    const int count = int(record->Kids.size());
    if (parent.isValid())
        tree->SetChildCount(parent, count);
    else
        tree->SetRootNodeCount(count);
    if (NewNode)
        *NewNode = parent.isValid() ? tree->model()->index(count - 1, 0, parent) : tree->RootNode(count - 1);
    return &record->Kids.back()->Data;
}

// Rebuilds everything from the page tree: old rows and records go, new ones are made, the window
// adds its rows, and then the callbacks are installed. It has to run again after pages are added
// or removed, because records point to pages and match the rows by number.
void TVokOSDMenuRoot::FillCfgTree()
{
    TVirtualEditTreeExt *tree = CfgTree();
    if (!tree)
        return;
    // The rows go before their records, so that callbacks left from an earlier fill are not asked
    // about rows whose records are gone.
    tree->Clear();
    FCfgRoot.Kids.clear();
    FCfgRoot.Data = TCfgNodeData{RootItem(), true, nullptr, false, 0};

    // The records first, then the grid's rows in the same shape; the user rows last, since the owning
    // window adds them to rows that must exist.
    std::vector<std::pair<TCfgNode *, PVirtualNode>> userPages;
    const std::function<void(TCfgNode &)> build = [&](TCfgNode &Node) {
        // Child pages of a ctUserInit page get no rows; its subtree belongs to the window.
        if (Node.Data.Page->Config()->CfgType == ctUserInit)
            return;
        for (const auto &child : Node.Data.Page->Items()) {
            auto kid = std::make_unique<TCfgNode>();
            kid->Data = TCfgNodeData{child.get(), true, nullptr, false, 0};
            // The subtree is built before the record is moved into Kids. Only the pointer moves,
            // so addresses of records stay the same.
            build(*kid);
            Node.Kids.push_back(std::move(kid));
        }
    };
    build(FCfgRoot);
    const std::function<void(TCfgNode &, const PVirtualNode &)> rows = [&](TCfgNode &Node, const PVirtualNode &Row) {
        // The count is set before descending, because the grid has an index for a child only once
        // the row exists. An invalid Row stands for the grid's invisible root.
        if (Row.isValid())
            tree->SetChildCount(Row, int(Node.Kids.size()));
        else
            tree->SetRootNodeCount(int(Node.Kids.size()));
        if (Node.Data.Page->Config()->CfgType == ctUserInit)
            userPages.emplace_back(&Node, Row);
        for (size_t k = 0; k < Node.Kids.size(); ++k) {
            const PVirtualNode child = Row.isValid() ? tree->model()->index(int(k), 0, Row) : tree->RootNode(int(k));
            rows(*Node.Kids[k], child);
        }
    };
    rows(FCfgRoot, PVirtualNode());
    // The handler gets the page's row and record, and adds its own rows with AddUserNode.
    for (const auto &[node, row] : userPages) {
        if (CfgOnUserInitNode)
            CfgOnUserInitNode(tree, row, &node->Data);
    }

    // Text, and the same text to start editing from.
    const auto getText = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                TVSTTextType, QString &CellText) {
        // Cleared first, so a row without a record or a handler shows an empty cell instead of
        // leftover text.
        CellText.clear();
        PCfgNodeData data = GetNodeData(Node);
        if (!data)
            return;
        if (!data->IsPage) {
            if (CfgOnUserGetText)
                CfgOnUserGetText(Sender, Node, data, Column, CellText);
            return;
        }
        if (!data->Page)
            return;
        // The value cell of a page with children stays empty, as only leaves have a value in use.
        if (Column == NameColumn)
            CellText = data->Page->DisplayName;
        else if (Column == ValueColumn && data->Page->SubItemCount() == 0)
            CellText = valueText(*data->Page);
    };
    tree->OnGetText = getText;
    tree->OnGetEditText = getText;

    tree->OnEditing = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column, bool &Allowed) {
        // Refused from the start, so each early return below leaves the cell uneditable.
        Allowed = false;
        if (Column != ValueColumn)
            return;
        // Drops the mark of an earlier edit that was cancelled after its reset button; otherwise
        // the next commit for that list would take the defaults.
        FPendingListReset = nullptr;
        PCfgNodeData data = GetNodeData(Node);
        if (!data)
            return;
        TVirtualEditableColumn *column = Sender->Header()->Column(ValueColumn);
        auto *link = column ? qobject_cast<TVokMultiTypeEditlink *>(column->EditLink()) : nullptr;
        if (!data->IsPage) {
            if (CfgOnUserAllowEdit)
                CfgOnUserAllowEdit(Sender, Node, data, Allowed);
            // A user row gets a text editor with one button, whose click goes to CfgOnUserEdit.
            if (Allowed && link) {
                link->EditType = meButtonEdit;
                link->BtnCount = 1;
                link->BtnWidth1 = 20;
                link->BtnTxt[0] = ellipsis;
            }
            return;
        }
        TVokOSDMenuPage *page = data->Page;
        if (!page || page->SubItemCount() > 0 || page->Config()->ReadOnly || !link)
            return;
        Allowed = prepareLink(*link, *page);
    };

    tree->OnEditorButtonClick = [this, tree](QObject *Sender, int Button, TColumnIndex Column) {
        if (Column != ValueColumn)
            return;
        // A click normally comes from the open editor; without one, the focused row is taken.
        const PVirtualNode node = tree->IsEditing() ? tree->EditNodeIndex() : tree->FocusedNode();
        PCfgNodeData data = GetNodeData(node);
        if (!data)
            return;
        if (!data->IsPage) {
            if (CfgOnUserEdit)
                CfgOnUserEdit(tree, node, data);
            return;
        }
        TVokOSDMenuPage *page = data->Page;
        if (!page || page->SubItemCount() > 0)
            return;
        TVokConfigObject &c = *page->Config();
        // The dialogs open over the editor that was clicked; if Sender is no widget they get no
        // parent.
        QWidget *parent = qobject_cast<QWidget *>(Sender);
        // A value chosen in a dialog is stored at once; the edit then ends without storing what the editor
        // held before (the text typed there never overwrites the choice).
        const auto chosen = [&](const QString &Value) {
            // Empty means the dialog was cancelled: value and open editor stay as they are.
            if (Value.isEmpty())
                return;
            c.StrValue = Value;
            if (page->CfgOnChangeValue)
                page->CfgOnChangeValue(&c);
            tree->CancelEditNode();
            tree->InvalidateNode(node);
        };
        switch (c.CfgType) {
        case ctInt:
        case ctFloat:
            // Without a pick list these types have the reset button alone, so its number need not
            // be tested.
            if (c.PickType == cpNone && c.ResetDefault)
                setEditorText(tree, c.CfgType == ctInt ? QString::number(c.IntDefault) : floatText(c.FloatDefault));
            break;
        case ctStr:
            if (c.PickType == cpNone && c.ResetDefault)
                setEditorText(tree, c.StrDefault);
            break;
        case ctStrFile:
        case ctStrFilePick:
            // The dialog's choice is stored at once, while the default is only placed in the
            // editor and still has to be committed. The folder and font cases work the same way.
            if (Button == 1)
                chosen(chooseFile(parent, c));
            else
                setEditorText(tree, c.StrDefault);
            break;
        case ctStrFolder:
            if (Button == 1)
                chosen(chooseFolder(parent, *page));
            else
                setEditorText(tree, c.StrDefault);
            break;
        case ctStrFont:
            if (Button == 1)
                chosen(chooseFont(parent, c));
            else
                setEditorText(tree, c.StrDefault);
            break;
        case ctSpecial:
            // The handler does the whole edit; the row is then repainted, since its result may
            // show there.
            if (page->CfgOnSpecialEdit)
                page->CfgOnSpecialEdit(&c);
            tree->InvalidateNode(node);
            break;
        case ctStringList:
            if (Button == 1) {
                if (page->OnEditStringList)
                    page->OnEditStringList(page, c.Strings);
                tree->CancelEditNode(); // the list was edited in place: nothing of the editor is stored
                tree->InvalidateNode(node);
            } else {
                // The editor shows the defaults; committing the edit takes them.
                FPendingListReset = page;
                setEditorText(tree, stringListText(c.StringsDefault));
            }
            if (page->CfgOnChangeValue)
                page->CfgOnChangeValue(&c);
            break;
        case ctBool:
        case ctIntPick:
        case ctStrReadOnly:
        case ctUserInit:
            break;
        }
    };

    tree->OnNewText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, const QString &NewText) {
        if (Column != ValueColumn)
            return;
        PCfgNodeData data = GetNodeData(Node);
        if (!data || !data->IsPage || !data->Page || data->Page->SubItemCount() > 0)
            return;
        TVokOSDMenuPage *page = data->Page;
        TVokConfigObject &c = *page->Config();
        switch (c.CfgType) {
        case ctBool:
            // Any text other than BoolTrueText means false.
            c.BoolValue = NewText == BoolTrueText;
            break;
        case ctInt: {
            Int64 v = 0;
            // Text that is no number gives the default, a number outside the limits the nearest
            // limit: with limits 0 and 100, "250" stores 100 and "abc" stores IntDefault.
            c.IntValue = typedInteger(NewText, v)
                             ? EnsureRangeInt64(v, RoundLimitToInt64(c.Min), RoundLimitToInt64(c.Max))
                             : c.IntDefault;
            break;
        }
        case ctIntPick: {
            // The text is turned back into its index; of equal entries the first one counts, and
            // an unknown text gives the default.
            const qsizetype index = c.PickList.indexOf(NewText);
            c.IntValue = index >= 0 ? Int64(index) : c.IntDefault;
            break;
        }
        case ctFloat: {
            Extended v = 0;
            c.FloatValue = typedFloat(NewText, v) ? EnsureRangeFloat(v, c.Min, c.Max) : c.FloatDefault;
            break;
        }
        case ctStr:
        case ctStrFile:
        case ctStrFolder:
        case ctStrFont:
            c.StrValue = NewText;
            break;
        case ctStrFilePick:
            // A list entry is the name without its prefix, as valueText shows it, so the prefix is
            // put back before storing.
            c.StrValue = c.PickList.isEmpty() ? NewText : c.FilePrefix + NewText;
            break;
        case ctStringList:
            // After the reset button the default list itself is copied rather than rebuilt from
            // the text in the editor.
            if (FPendingListReset == page)
                c.Strings = c.StringsDefault;
            else
                c.SetStringsText(NewText);
            break;
        case ctStrReadOnly:
        case ctSpecial:
        case ctUserInit:
            break;
        }
        // The mark holds for one commit. The change event comes last, so its handler sees the new
        // value, and it fires even when the value is the same as before.
        FPendingListReset = nullptr;
        if (page->CfgOnChangeValue)
            page->CfgOnChangeValue(&c);
    };

    tree->OnPaintText = [this](TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column, TVSTTextType,
                               QFont &Font, QColor &TextColor) {
        if (Column != ValueColumn)
            return;
        PCfgNodeData data = GetNodeData(Node);
        if (!data || !data->IsPage || !data->Page || data->Page->SubItemCount() > 0)
            return;
        const TVokConfigObject &c = *data->Page->Config();
        // The name of a font is drawn in that font; an empty value keeps the look of the grid.
        if (c.CfgType != ctStrFont || c.StrValue.isEmpty())
            return;
        TFont font;
        TextToFont(c.StrValue, &font);
        Font = font.Font;
        // clNone and clDefault mean that no colour was chosen, so the grid's text colour stays.
        if (font.Color != clNone && font.Color != clDefault)
            TextColor = ColorToQColor(font.Color);
    };

    tree->OnGetImageIndex = [this](TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                                   int &ImageIndex) {
        // -1 means no image; it holds for the value column of page rows and for user rows without
        // a handler.
        ImageIndex = -1;
        PCfgNodeData data = GetNodeData(Node);
        if (!data)
            return;
        if (!data->IsPage) {
            if (CfgOnUsedGetImageIndex)
                CfgOnUsedGetImageIndex(Sender, Node, data, Column, ImageIndex);
            return;
        }
        if (Column != NameColumn || !data->Page)
            return;
        const TVokConfigObject &c = *data->Page->Config();
        // A ctUserInit page counts as a branch even without child pages, because its rows come
        // from the window.
        const bool branch = data->Page->SubItemCount() > 0 || c.CfgType == ctUserInit;
        ImageIndex = branch ? DefBranchImgIndex : DefLeafImgIndex;
        // An image set on the leaf or branch itself wins over the root's default for its kind.
        if (c.ImageIndex != -1)
            ImageIndex = c.ImageIndex;
    };

    // The grid may outlive the tree: it then forgets the callbacks that reach it.
    disconnect(FCfgTreeGuard);
    // The guard of an earlier fill is dropped first, so repeated fills do not pile up connections.
    // With the grid as context object, Qt drops the connection when the grid dies first.
    QPointer<TVirtualEditTreeExt> guarded(tree);
    FCfgTreeGuard = connect(this, &QObject::destroyed, tree, [guarded] {
        if (!guarded)
            return;
        // The callbacks hold a pointer to the root and must not run after it is gone. The
        // destroyed signal comes from the QObject destructor, when the root's own members no
        // longer exist, so this code touches the grid alone.
        guarded->OnGetText = nullptr;
        guarded->OnGetEditText = nullptr;
        guarded->OnEditing = nullptr;
        guarded->OnEditorButtonClick = nullptr;
        guarded->OnNewText = nullptr;
        guarded->OnPaintText = nullptr;
        guarded->OnGetImageIndex = nullptr;
    });
    // The rows were made before the callbacks were installed, so the grid is repainted to fetch
    // its texts and images through them.
    tree->Invalidate();
}
