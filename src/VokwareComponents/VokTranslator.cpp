// The language-file translator and its string tables.
#include "VokTranslator.h"

#include <QBuffer>
#include <QIODevice>
#include <QKeySequence>
#include <QMetaProperty>
#include <QRegularExpression>
#include <optional>

#include "DelphiFormat.h"
#include "LogFile.h"
#include "TextCodec.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"
#include "VokSimpleXml.h"

// ---------------------------------------------------------------------------------------------------------
// The translator

namespace {

// Shared by every translator in the process and null until SetTranslatorToolkit is called. The
// code tests it before each use: without a toolkit no windows are listed and only plain Qt
// properties can be set, while string tables and author information still work.
TVokTranslatorToolkit *toolkit = nullptr;

// Element names and values from the file become QStrings here, read as UTF-8. This is why
// FixCharset has to run before any attribute value is applied; bytes that are not valid UTF-8
// would turn into replacement characters.
QString decoded(const QByteArray &Value)
{
    return QString::fromUtf8(Value);
}

// The two characters "\" and "n" stand for a line break.
QByteArray withLineBreaks(const QByteArray &Value)
{
    // The search works on raw UTF-8 bytes, which is sound because a backslash and an "n" are plain
    // ASCII and cannot occur inside a multi-byte character. Text without the pair is returned
    // unchanged.
    if (!Value.contains("\\n"))
        return Value;
    QByteArray text = Value;
    // The result carries CR LF: "A\nB", with the two characters in the file, becomes A, CR, LF, B.
    // The toolkit and the string tables receive it in this form; setDisplayProperty reduces it to
    // LF for Qt properties.
    return text.replace("\\n", "\r\n");
}

QString elementName(const TVokSimpleXmlElem &Element)
{
    return decoded(Element.Name());
}

// Names an object in log lines. The class name stands in when there is no objectName, so the line
// still says something about an unnamed object. Object must not be null.
QString describe(const QObject *Object)
{
    return Object->objectName().isEmpty() ? QString::fromLatin1(Object->metaObject()->className()) : Object->objectName();
}

// The display properties a language file may set, and the Qt properties that stand for each, tried in
// order.
struct DisplayProperty {
    const char *Name; // lower case
    // Case matters here, since the lookup is exact: "Text" and "text" are different properties.
    // Unused places are null and are skipped when the list is walked.
    const char *Candidates[4];
};

// This table is the allow-list: a name without a row here is not written as a display property.
// The order of the candidates decides the result. For "caption" a group box has no "Caption" and
// takes "title", a push button has neither and takes "text", and a plain window falls through to
// "windowTitle".
const DisplayProperty displayProperties[] = {
    {"caption", {"Caption", "title", "text", "windowTitle"}},
    {"hint", {"Hint", "toolTip", nullptr, nullptr}},
    {"text", {"Text", "text", nullptr, nullptr}},
    {"title", {"Title", "title", "windowTitle", nullptr}},
    {"filter", {"Filter", nullptr, nullptr, nullptr}},
    {"shortcut", {"shortcut", nullptr, nullptr, nullptr}},
    {"header", {"Header", nullptr, nullptr, nullptr}},
    {"unitvalue", {"UnitValue", nullptr, nullptr, nullptr}},
    {"buttoncaption", {"ButtonCaption", nullptr, nullptr, nullptr}},
    {"btn1caption", {"Btn1Caption", nullptr, nullptr, nullptr}},
    {"btn2caption", {"Btn2Caption", nullptr, nullptr, nullptr}},
    {"btn3caption", {"Btn3Caption", nullptr, nullptr, nullptr}},
    {"btn4caption", {"Btn4Caption", nullptr, nullptr, nullptr}},
    {"btn5caption", {"Btn5Caption", nullptr, nullptr, nullptr}},
    {"colordialogtext", {"ColorDialogText", nullptr, nullptr, nullptr}},
};

// LowerName must be in lower case already, as the names in the table are. The pointer returned
// refers to the static table, so callers may keep it; null means the name is not a display
// property.
const DisplayProperty *displayProperty(const QString &LowerName)
{
    for (const DisplayProperty &p : displayProperties) {
        if (LowerName == QLatin1String(p.Name))
            return &p;
    }
    return nullptr;
}

// A shortcut written the way the design wrote them ("Ctrl+Shift+S", "Ins", "BkSp", "PgDn"); an empty
// sequence for an empty text; nullopt for a text that names no key.
std::optional<QKeySequence> shortcutFromText(const QString &Text)
{
    if (Text.trimmed().isEmpty())
        return QKeySequence();
    // The word boundaries keep the replacements to whole key names, so "Ctrl+BkSp" becomes
    // "Ctrl+Backspace" while a longer word that contains "enter" is left alone. The expressions
    // are static so that they are compiled once.
    static const QRegularExpression bkSp(QStringLiteral("\\bBkSp\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pgDn(QStringLiteral("\\bPgDn\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression enter(QStringLiteral("\\bEnter\\b"), QRegularExpression::CaseInsensitiveOption);
    QString text = Text;
    text.replace(bkSp, QStringLiteral("Backspace"));
    text.replace(pgDn, QStringLiteral("PgDown"));
    // In Qt "Enter" is the key of the numeric keypad and "Return" the main one, so without this
    // step a shortcut with "Enter" would be tied to the keypad key.
    text.replace(enter, QStringLiteral("Return"));
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // An empty text has returned above, so an empty sequence at this point means that nothing
    // could be parsed. The caller can thus tell "remove the shortcut" from "not a shortcut".
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence;
}

// The Qt property of that name on Object, compared without regard to case.
QMetaProperty findProperty(const QObject *Object, const QString &Name)
{
    const QMetaObject *meta = Object->metaObject();
    // The exact spelling is tried first, so it wins over another property that differs only in
    // case. The scan below returns the first match in index order, where inherited properties come
    // before those of the class itself. With no match the result is an invalid QMetaProperty,
    // which callers must test with isValid().
    const int exact = meta->indexOfProperty(Name.toLatin1().constData());
    if (exact >= 0)
        return meta->property(exact);
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(Name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return QMetaProperty();
}

// A text property of Object's class (empty when it has none of that name).
QString readString(const QObject *Object, const char *Name)
{
    const int index = Object->metaObject()->indexOfProperty(Name);
    return index < 0 ? QString() : Object->metaObject()->property(index).read(Object).toString();
}

// Returns false when the property is missing, read-only or not exactly a QString, which makes
// setDisplayProperty go on to its next candidate. Requiring the type keeps a text from being
// converted into a number or a flag that happens to have a fitting name.
bool writeString(QObject *Object, const char *Name, const QString &Value)
{
    const int index = Object->metaObject()->indexOfProperty(Name);
    if (index < 0)
        return false;
    const QMetaProperty p = Object->metaObject()->property(index);
    if (!p.isWritable() || p.metaType().id() != QMetaType::QString)
        return false;
    return p.write(Object, Value);
}

// Sets one display property through Qt's properties; false when Object has none that stands for it.
bool setDisplayProperty(QObject *Object, const DisplayProperty &Property, const QString &Value)
{
    // The toolkit goes first because a control may need more than a property write. It gets Value
    // untouched, with CR LF line breaks and with the bar of a hint still in it.
    if (toolkit && toolkit->SetDisplayProperty(Object, QString::fromLatin1(Property.Name), Value))
        return true;
    // A shortcut is a QKeySequence, which writeString would refuse, so it has its own branch and
    // does not use the candidate list. An empty Value clears the shortcut.
    if (qstrcmp(Property.Name, "shortcut") == 0) {
        const int index = Object->metaObject()->indexOfProperty("shortcut");
        if (index < 0)
            return false;
        const QMetaProperty p = Object->metaObject()->property(index);
        if (!p.isWritable() || p.metaType().id() != QMetaType::QKeySequence)
            return false;
        const std::optional<QKeySequence> sequence = shortcutFromText(Value);
        if (!sequence) {
            LogFormat(QStringLiteral("Language file: %s is no shortcut (%s)"), {Value, describe(Object)});
            // Counts as handled: the object does have a shortcut, only the text is unusable, and
            // the shortcut it has stays.
            return true;
        }
        return p.write(Object, QVariant::fromValue(*sequence));
    }
    // Windows controls keep CR LF line breaks; Qt's break lines at LF.
    QString text = Value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The splitting applies only to objects without a "Hint" property of their own; one that has
    // it gets the whole text, bar included.
    if (qstrcmp(Property.Name, "hint") == 0 && Object->metaObject()->indexOfProperty("Hint") < 0) {
        // A hint "short|long": the tooltip shows the short part, the status line the long one. A hint
        // without a bar is its own long part, for an object that shows a status hint at all.
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        // For "Play|Start playback" the bar is at 4: the status tip becomes "Start playback", and
        // the text is cut to "Play" for the tooltip written below.
        if (bar >= 0) {
            writeString(Object, "statusTip", text.mid(bar + 1));
            text.truncate(bar);
        } else if (!readString(Object, "statusTip").isEmpty()) {
            writeString(Object, "statusTip", text);
        }
    }
    // Stops at the first candidate that accepts the text, so one display property ends up in one
    // Qt property even if the object has several of the candidates.
    for (const char *candidate : Property.Candidates) {
        if (candidate && writeString(Object, candidate, text))
            return true;
    }
    return false;
}

// The components of Component: its descendants with a name, the first of equal (lower-cased) names,
// without entering another window embedded in it, nor the inside of a dialog component (a file dialog's
// own widgets are not components of the window that holds the dialog).
QHash<QString, QObject *> ownedComponents(QObject *Component)
{
    QHash<QString, QObject *> index;
    // A std::function because the lambda has to call itself. The walk goes depth first in child
    // order, and that order settles which of two equal names is kept.
    std::function<void(QObject *)> walk = [&](QObject *Parent) {
        for (QObject *child : Parent->children()) {
            // The embedded window is left out together with everything below it; it has an element
            // of its own under the root of the file.
            if (IsTranslatorForm(child))
                continue;
            const QString name = child->objectName();
            // A child without a name cannot be addressed from the file, but the walk still enters
            // it, so named widgets inside unnamed containers are found.
            if (!name.isEmpty()) {
                const QString key = name.toLower();
                if (!index.contains(key))
                    index.insert(key, child);
            }
            // The dialog itself is in the index by now; only its inside is skipped. The test is
            // made on children, so a Component that is itself a dialog is still searched.
            if (!child->inherits("QDialog"))
                walk(child);
        }
    };
    walk(Component);
    return index;
}

// Rows of a line list given as a QStringList property: "Index" picks the line, "Value" (decoded, no line
// break conversion) becomes it.
void applyStringListRows(QObject *Object, const QMetaProperty &Property, const TVokSimpleXmlElem &Element)
{
    if (!Property.isWritable())
        return;
    // Works on a copy and writes it back once, so the property's setter runs at most once for the
    // whole element, and not at all when no row was usable.
    QStringList lines = Property.read(Object).toStringList();
    bool changed = false;
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        if (!row.HasProperty("Index"))
            continue;
        const Int64 index = row.PropertyIntValue("Index");
        // Rows replace existing lines and cannot add any: with three lines the indexes 0 to 2 are
        // accepted, and 3 or -1 is skipped.
        if (index < 0 || index >= lines.size())
            continue;
        lines[qsizetype(index)] = decoded(row.PropertyValue("Value"));
        changed = true;
    }
    if (changed)
        Property.write(Object, lines);
}

void applyActionRows(TVokKbdItems &Actions, const TVokSimpleXmlElem &Element)
{
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        if (!row.HasProperty("Index"))
            continue;
        // For actions "Index" holds the action's name, not a number. All three texts are set for
        // each such row, whichever attributes it carries.
        const QString name = decoded(row.PropertyValue("Index"));
        Actions.SetDisplayNameByName(name, decoded(row.PropertyValue("Value")));
        Actions.SetDescriptionByName(name, decoded(row.PropertyValue("Description")));
        Actions.SetAltDescriptionByName(name, decoded(row.PropertyValue("AltDescription")));
    }
}

void applyCategoryRows(TVokKbdCategoryItems &Categories, const TVokSimpleXmlElem &Element)
{
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        if (!row.HasProperty("Index"))
            continue;
        // As with the actions, "Index" is the name of the category. The numbers passed below
        // select which of its texts is set: 0 for Value, 1 for Description, 2 for AltDescription.
        const QString name = decoded(row.PropertyValue("Index"));
        Categories.SetCategoryText(name, 0, decoded(row.PropertyValue("Value")));
        Categories.SetCategoryText(name, 1, decoded(row.PropertyValue("Description")));
        Categories.SetCategoryText(name, 2, decoded(row.PropertyValue("AltDescription")));
    }
}

// The settings tree's display names: "Index" a dotted page path, "Value" its display name (paths that
// name no page are ignored by the tree).
void applyDisplayNames(QObject *Component, const TVokSimpleXmlElem &Element)
{
    // An element called "DisplayNames" can appear under any component, so the type is checked
    // here; for anything but the settings tree it is logged and dropped.
    auto *tree = qobject_cast<TVokOSDMenuRoot *>(Component);
    if (!tree) {
        LogFormat(QStringLiteral("Language file: %s has no display names"), {describe(Component)});
        return;
    }
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        if (row.HasProperty("Index"))
            tree->SetPageDisplayName(decoded(row.PropertyValue("Index")), decoded(row.PropertyValue("Value")));
    }
}

} // namespace

// The toolkit is not owned: nothing here deletes it, so it must outlive its use or be replaced
// first. The previous one is returned so that a caller can put it back. Null uninstalls.
TVokTranslatorToolkit *SetTranslatorToolkit(TVokTranslatorToolkit *Toolkit)
{
    TVokTranslatorToolkit *previous = toolkit;
    toolkit = Toolkit;
    return previous;
}

bool IsTranslatorForm(const QObject *Object)
{
    // Compares the first four characters with regard to case. className() gives the nearest class
    // that has Q_OBJECT, so a window class without that macro is judged by its base class. Null is
    // not a window.
    return Object && qstrncmp(Object->metaObject()->className(), "Tfrm", 4) == 0;
}

// Starts with an empty document, so that Document() can return a reference before any file is
// loaded; FLoaded tells the two states apart.
TVokTranslator::TVokTranslator(QObject *Owner) : QObject(Owner), FDocument(std::make_unique<TVokSimpleXml>())
{
}

// Defined here because the header only declares TVokSimpleXml, and unique_ptr needs the complete
// type to delete it.
TVokTranslator::~TVokTranslator() = default;

void TVokTranslator::LoadTranslation(const QByteArray &Bytes)
{
    // Parsed apart first: a file that cannot be read changes nothing.
    auto document = std::make_unique<TVokSimpleXml>();
    document->LoadFromBytes(Bytes);
    LoadTranslation(std::move(document));
}

void TVokTranslator::LoadTranslation(std::unique_ptr<TVokSimpleXml> Document)
{
    // A null document is ignored, and the one loaded before stays in use.
    if (!Document)
        return;
    FDocument = std::move(Document);
    FLoaded = true;
    // Has to come before the translation: the values are read as UTF-8 from here on, also by later
    // calls of TranslateForm, which use the same recoded document.
    FixCharset();
    translateApplication(FDocument->Root());
}

void TVokTranslator::LoadTranslation(QIODevice &Stream)
{
    // The size of a sequential stream is not known in advance, so only other streams can be
    // refused before reading. What counts is the part from the current position on, since that is
    // what gets read.
    if (!Stream.isSequential() && Stream.size() - Stream.pos() > TVokSimpleXml::MaxDocumentSize)
        throw TVokSimpleXmlInvalid("Invalid Document: Document too large (" + QByteArray::number(Stream.size() - Stream.pos())
                                   + " bytes)");
    // Reading one byte more than the limit keeps a stream that is too long distinguishable from
    // one that just fits, without reading all of it.
    LoadTranslation(Stream.read(TVokSimpleXml::MaxDocumentSize + 1));
}

void TVokTranslator::TranslateForm(QObject *Form)
{
    if (!FLoaded || !Form)
        return;
    QString name = Form->objectName();
    // Cuts a suffix from the name, so several instances of one window share an element:
    // "frmSkin_2" looks for "frmSkin".
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        name.truncate(underscore);
    if (const TVokSimpleXmlElem *element = FDocument->Root().ItemNamed(name.toUtf8()))
        TranslateComponent(Form, *element);
}

void TVokTranslator::translateApplication(const TVokSimpleXmlElem &Root)
{
    // Windows are matched in lower case, and the first of equal names is kept. Windows without a
    // name cannot be reached from the file.
    QHash<QString, QObject *> forms;
    if (toolkit) {
        for (QObject *form : toolkit->Forms()) {
            const QString key = form->objectName().toLower();
            if (!key.isEmpty() && !forms.contains(key))
                forms.insert(key, form);
        }
    }
    for (int i = 0; i < Root.ItemCount(); ++i) {
        const TVokSimpleXmlElem &child = *Root.ItemAt(i);
        if (child.Kind() != TVokSimpleXmlKind::Classic)
            continue;
        const QString name = elementName(child);
        // A window takes precedence over the special name below. An element that matches neither
        // is logged, and the loop goes on with the next one.
        if (QObject *form = forms.value(name.toLower())) {
            TranslateComponent(form, child);
        } else if (name == QLatin1String("AuthorInformation")) {
            reportAuthorInformation(child);
        } else {
            LogFormat(QStringLiteral("Language file: no window %s"), {name});
        }
    }
}

void TVokTranslator::reportAuthorInformation(const TVokSimpleXmlElem &Element)
{
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &item = *Element.ItemAt(i);
        // The callback is optional, and calling an empty std::function would throw, hence the
        // test.
        if (item.Kind() == TVokSimpleXmlKind::Classic && OnAuthorInfo)
            OnAuthorInfo(elementName(item), decoded(item.PropertyValue("Value")));
    }
}

void TVokTranslator::TranslateComponent(QObject *Component, const TVokSimpleXmlElem &Element)
{
    if (!Component)
        return;
    // A string table is handled before the general path because its rows are looked up by their
    // Name attribute, not as properties or child components.
    if (auto *strings = qobject_cast<TVokTranslatorStrings *>(Component)) {
        applyStrings(strings, Element);
        return;
    }
    // Each nested call for a component has a try block of its own, so a failure inside a child's
    // call is caught there and its siblings are still translated. Settings made before the failure
    // remain.
    try {
        applyProperties(Component, Element);
        QHash<QString, QObject *> owned;
        bool ownedKnown = false;
        for (int i = 0; i < Element.ItemCount(); ++i) {
            const TVokSimpleXmlElem &child = *Element.ItemAt(i);
            if (child.Kind() != TVokSimpleXmlKind::Classic)
                continue;
            const QString name = elementName(child);
            // The index is built at the first child element that needs it, because walking all
            // descendants would be wasted on the many components that have attributes only.
            if (!ownedKnown) {
                owned = ownedComponents(Component);
                ownedKnown = true;
            }
            // The order of these tests matters: a named component wins over a property of the same
            // name, and the two special names are tried only when neither fits.
            if (QObject *component = owned.value(name.toLower())) {
                TranslateComponent(component, child);
            } else if (applySubObject(Component, child)) {
                // a property of the component
            } else if (name == QLatin1String("DisplayNames")) {
                applyDisplayNames(Component, child);
            } else if (name == QLatin1String("AuthorInformation")) {
                reportAuthorInformation(child);
            } else {
                LogFormat(QStringLiteral("Language file: no component %s in %s"), {name, describe(Component)});
            }
        }
    } catch (...) {
        // A failure inside one component's element ends that element only.
    }
}

bool TVokTranslator::applySubObject(QObject *Component, const TVokSimpleXmlElem &Child)
{
    const QString name = elementName(Child);
    const QMetaProperty property = findProperty(Component, name);
    // A property that exists settles the matter, even if it holds null or a kind that cannot be
    // set: the result is true, and the caller does not log a missing component. For the same
    // reason the toolkit's lists are asked only when Component has no property of that name.
    if (property.isValid()) {
        const QMetaType type = property.metaType();
        if (type.flags() & QMetaType::PointerToQObject) {
            QObject *object = property.read(Component).value<QObject *>();
            if (!object)
                return true;
            // Actions and categories have rows keyed by name and need their own readers; any other
            // object is treated generically, through its attributes and then its child elements.
            if (auto *actions = qobject_cast<TVokKbdItems *>(object))
                applyActionRows(*actions, Child);
            else if (auto *categories = qobject_cast<TVokKbdCategoryItems *>(object))
                applyCategoryRows(*categories, Child);
            else {
                applyProperties(object, Child);
                applyChildren(object, Child);
            }
        } else if (type.id() == QMetaType::QStringList) {
            applyStringListRows(Component, property, Child);
        } else if (type == QMetaType::fromType<QList<QObject *>>()) {
            applyChildren(Component, Child); // never reached for a component: collections sit below objects
        }
        return true; // a property of another kind: nothing to set
    }
    // The toolkit expects the list name in lower case, such as "items" or "tabs". Without a
    // toolkit the element counts as unknown.
    return toolkit && toolkit->ApplyRows(Component, name.toLower(), Child);
}

void TVokTranslator::applyProperties(QObject *Object, const TVokSimpleXmlElem &Element, bool CollectionItem)
{
    if (!Object)
        return;
    for (int i = 0; i < Element.PropertyCount(); ++i) {
        const TVokSimpleXmlProp &attribute = *Element.PropertyAt(i);
        const QString name = decoded(attribute.Name).toLower();
        // In a row of a collection "Index" only picks the item. Without this it would be logged as
        // a wrong property for each row.
        if (CollectionItem && name == QLatin1String("index"))
            continue;
        const DisplayProperty *property = displayProperty(name);
        // The gate for attributes: a name outside the table is logged and skipped before anything
        // is written to the object.
        if (!property) {
            LogFormat(QStringLiteral("Language file: %s of %s is not a display property"),
                      {decoded(attribute.Name), describe(Object)});
            continue;
        }
        setDisplayProperty(Object, *property, decoded(withLineBreaks(attribute.Value)));
    }
}

void TVokTranslator::applyChildren(QObject *Object, const TVokSimpleXmlElem &Element)
{
    if (!Object)
        return;
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &child = *Element.ItemAt(i);
        if (child.Kind() != TVokSimpleXmlKind::Classic)
            continue;
        const QString name = elementName(child);
        // Here a display property is written as a child element, so its text is the element's own
        // Value and not an attribute. Such a name is taken before the object's properties are
        // searched.
        if (const DisplayProperty *property = displayProperty(name.toLower())) {
            setDisplayProperty(Object, *property, decoded(withLineBreaks(child.Value)));
            continue;
        }
        const QMetaProperty p = findProperty(Object, name);
        if (!p.isValid()) {
            LogFormat(QStringLiteral("Language file: no property %s in %s"), {name, describe(Object)});
            continue;
        }
        // A sub-object is handled by recursion, so nesting may go as deep as the file and the
        // objects do. A null pointer is passed over without a log line.
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            if (QObject *object = p.read(Object).value<QObject *>()) {
                applyProperties(object, child);
                applyChildren(object, child);
            }
        } else if (p.metaType() == QMetaType::fromType<QList<QObject *>>()) {
            // A collection: each row with a valid "Index" stands for that item.
            const QList<QObject *> items = p.read(Object).value<QList<QObject *>>();
            for (int r = 0; r < child.ItemCount(); ++r) {
                const TVokSimpleXmlElem &row = *child.ItemAt(r);
                if (!row.HasProperty("Index"))
                    continue;
                const Int64 index = row.PropertyIntValue("Index");
                // Only items that exist can be changed: in a collection of five, the indexes 0 to
                // 4 are accepted and other rows are skipped.
                if (index < 0 || index >= items.size())
                    continue;
                // The flag tells applyProperties that the row's "Index" has been used already.
                applyProperties(items[qsizetype(index)], row, true);
                applyChildren(items[qsizetype(index)], row);
            }
        }
    }
}

void TVokTranslator::applyStrings(TVokTranslatorStrings *Strings, const TVokSimpleXmlElem &Element)
{
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        // A name the table does not have is skipped without a log line, so a file may hold texts
        // for names that are absent from the table.
        const int index = Strings->IndexOf(decoded(row.PropertyValue("Name")));
        if (index < 0)
            continue;
        const QString text = decoded(withLineBreaks(row.PropertyValue("Value")));
        // These texts may serve as format strings, and one that reads other arguments than the
        // program passes would fail when it is used. The candidate is therefore compared with
        // ReferenceText before it is stored, and a mismatch leaves the present text in place.
        if (!FormatArgumentsCompatible(text, Strings->ReferenceText(index))) {
            LogFormat(QStringLiteral("Language file: %s keeps its wording: \"%s\" reads other values than \"%s\""),
                      {Strings->GetName(index), text, Strings->ReferenceText(index)});
            continue;
        }
        Strings->SetText(index, text);
    }
}

// Only headers in the prolog count. Without one nothing is converted, and the values are taken as
// UTF-8.
void TVokTranslator::FixCharset()
{
    // The first declaration decides (a second one would convert the text twice).
    for (int i = 0; i < FDocument->Prolog().Count(); ++i) {
        const TVokSimpleXmlElem *item = FDocument->Prolog().Item(i);
        if (item->Kind() != TVokSimpleXmlKind::Header)
            continue;
        QString charset = QString::fromLatin1(static_cast<const TVokSimpleXmlElemHeader *>(item)->Encoding).trimmed();
        // A missing or unknown character set falls back to ISO-8859-1, in which every byte stands
        // for a character, so the conversion gives some text for any input.
        if (charset.isEmpty() || !CharsetAvailable(charset))
            charset = QStringLiteral("ISO-8859-1");
        // Spelling variants of the name are levelled for the comparison: "utf-8" and "UTF_8" both
        // become "UTF8" and need no conversion.
        QString plain = charset.toUpper();
        plain.remove(QLatin1Char('-'));
        plain.remove(QLatin1Char('_'));
        if (plain != QLatin1String("UTF8"))
            RecodeElement(charset, FDocument->Root());
        return;
    }
}

// Rewrites the values in place, down the whole tree. It must run only once per document: after a
// pass from ISO-8859-1 "é" is the two bytes C3 A9, and a second pass would turn them into "Ã©".
void TVokTranslator::RecodeElement(const QString &Charset, TVokSimpleXmlElem &Element)
{
    for (int i = 0; i < Element.PropertyCount(); ++i) {
        TVokSimpleXmlProp &attribute = *Element.Properties().Item(i);
        attribute.Value = DecodeText(attribute.Value, Charset).toUtf8();
    }
    for (int i = 0; i < Element.ItemCount(); ++i)
        RecodeElement(Charset, *Element.Items().Item(i));
}

void ReadAuthorInformation(const QByteArray &Bytes, TTranslationInfo &Info)
{
    Info = TTranslationInfo();
    TVokSimpleXml document;
    try {
        document.LoadFromBytes(Bytes);
    } catch (...) {
        // A file that cannot be parsed is no error for this caller; Info has been emptied above
        // and stays so.
        return;
    }
    ReadAuthorInformation(document, Info);
}

void ReadAuthorInformation(const TVokSimpleXml &Document, TTranslationInfo &Info)
{
    Info = TTranslationInfo();
    const TVokSimpleXml &document = Document;
    if (document.Root().Name() != "Translation")
        return;
    const TVokSimpleXmlElem *author = document.Root().ItemNamed("AuthorInformation");
    // The names of the root and of this element are compared exactly, whatever spelling ItemNamed
    // may have matched.
    if (!author || author->Name() != "AuthorInformation")
        return;
    // Pairs each element name with the member of Info it fills. An element that is missing or has
    // no Value leaves its member empty.
    const std::pair<const char *, QString *> fields[] = {{"AuthorName", &Info.AuthorName},
                                                         {"AuthorMail", &Info.AuthorMail},
                                                         {"TranslationVersion", &Info.TranslationVersion},
                                                         {"Language", &Info.Language}};
    for (const auto &[name, field] : fields) {
        const TVokSimpleXmlElem *item = author->ItemNamed(name);
        if (item && item->HasProperty("Value"))
            *field = decoded(item->PropertyValue("Value"));
    }
}

void ReadAuthorInformation(QIODevice &Stream, TTranslationInfo &Info)
{
    Info = TTranslationInfo();
    // A stream that can seek is read from its start wherever it stands, so its whole size is
    // checked, unlike in LoadTranslation, which reads from the current position. A sequential
    // stream cannot be rewound and is read from where it is.
    if (!Stream.isSequential()) {
        // Too large a stream or a failed seek ends the call with Info empty, and nothing is
        // thrown.
        if (Stream.size() > TVokSimpleXml::MaxDocumentSize || !Stream.seek(0))
            return;
    }
    ReadAuthorInformation(Stream.read(TVokSimpleXml::MaxDocumentSize + 1), Info);
}
