#pragma once
// The language-file translator: reads an XML language file (VokSimpleXml) and writes its texts into the
// live objects: the display properties of windows and their components found by name, the rows of list
// controls, the texts of keyboard actions and their categories, the display names of the settings tree,
// and named text variables registered in TVokTranslatorStrings tables (the program's named texts, the key
// names, the encoding names).
//
// The file: a root element "Translation"; an "AuthorInformation" element; then one element per window,
// named like the window's objectName, whose attributes set the window's own properties and whose children
// name its components (any descendant QObject with that objectName that does not belong to another
// window) or its sub-objects ("Items", "Lines", "Tabs", "Header", "Actions", "StringConsts" ...).
//
// Only display properties can be set, whatever the file says: Caption, Hint, Text, Title, Filter,
// ShortCut and the caption texts of the program's own controls (Header, UnitValue, ButtonCaption,
// Btn1Caption .. Btn5Caption, the colour picker's ColorDialogText); anything else is ignored and
// logged, so a downloaded language file cannot change how the program behaves. A named text whose format specifiers read arguments the program does
// not give keeps its wording and is logged.
//
// How a property name maps onto Qt: Caption is the Caption property of our own controls, else a title
// (group box, menu), else the text (label, button, action), else the window title (windows, toolbars,
// docks); on a tab page it is the tab's text. Hint is the tooltip (the part before "|"; the part after it,
// when there is one, goes to the status tip). The two characters "\n" in a property value are a line
// break.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "TranslatorStrings.h"

class QIODevice;
class TVokSimpleXml;
class TVokSimpleXmlElem;

// The four texts of a language file's "AuthorInformation" element.
struct TTranslationInfo {
    QString AuthorName;
    QString AuthorMail;
    QString TranslationVersion;
    QString Language;
};

// What the translator needs of the widgets (installed by the widgets library, InstallTranslatorWidgets):
// the list of windows, display properties that are not plain Qt properties, and the rows of list controls.
class TVokTranslatorToolkit
{
public:
    virtual ~TVokTranslatorToolkit() = default;
    // Every window of the program (the objects whose class name begins with "Tfrm").
    virtual QList<QObject *> Forms() const = 0;
    // Sets the display property Name (lower case, on the allow-list) when Object needs more than a Qt
    // property for it (a tab page's caption); false leaves it to the Qt properties.
    virtual bool SetDisplayProperty(QObject *Object, const QString &Name, const QString &Value) = 0;
    // Applies the rows of Element to the list Name (lower case: "items", "lines", "tabs") of Object; false
    // when Object has no such list.
    virtual bool ApplyRows(QObject *Object, const QString &Name, const TVokSimpleXmlElem &Element) = 0;
};

// Installs the toolkit (the widgets library's; tests may install their own). Returns the previous one.
TVokTranslatorToolkit *SetTranslatorToolkit(TVokTranslatorToolkit *Toolkit);

// The translator component.
class TVokTranslator : public QObject
{
    Q_OBJECT

public:
    explicit TVokTranslator(QObject *Owner = nullptr);
    ~TVokTranslator() override;

    // Parses Bytes into the translator's document (a malformed document raises TVokSimpleXmlInvalid and
    // leaves everything as it was before, the previous document included), recodes its attribute values
    // to UTF-8 (FixCharset), then translates every window from the root element.
    void LoadTranslation(const QByteArray &Bytes);
    void LoadTranslation(QIODevice &Stream);
    // The same with a document the caller has parsed already (to check the file first), taken over.
    void LoadTranslation(std::unique_ptr<TVokSimpleXml> Document);
    // Applies the loaded file's element of Form (named like Form's objectName cut at its first "_") to
    // Form. Nothing when no file was loaded or no element matches. Windows created after the language was
    // loaded call this when they are created.
    void TranslateForm(QObject *Form);
    // Applies Element to Component (a window, a component, a string table).
    virtual void TranslateComponent(QObject *Component, const TVokSimpleXmlElem &Element);
    // Converts the attribute values of the whole document from the declared character set to UTF-8.
    virtual void FixCharset();
    virtual void RecodeElement(const QString &Charset, TVokSimpleXmlElem &Element);

    bool HasDocument() const { return FLoaded; }
    const TVokSimpleXml &Document() const { return *FDocument; }

    // Called once per child of the file's "AuthorInformation" element: its name and decoded Value.
    std::function<void(const QString &aProperty, const QString &aValue)> OnAuthorInfo;
    // Free for the owner (the main window uses it as the guard of its nested pass over the built-in
    // language).
    int Tag = 0;

private:
    void translateApplication(const TVokSimpleXmlElem &Root);
    // OnAuthorInfo for each child of an "AuthorInformation" element.
    void reportAuthorInformation(const TVokSimpleXmlElem &Element);
    void applyProperties(QObject *Object, const TVokSimpleXmlElem &Element, bool CollectionItem = false);
    void applyChildren(QObject *Object, const TVokSimpleXmlElem &Element);
    // A child element that names a property of Component; false when Component has none of that name.
    bool applySubObject(QObject *Component, const TVokSimpleXmlElem &Child);
    void applyStrings(class TVokTranslatorStrings *Strings, const TVokSimpleXmlElem &Element);

    std::unique_ptr<TVokSimpleXml> FDocument;
    bool FLoaded = false;
};

// Reads the "AuthorInformation" of a language file without applying it: Info is emptied, then filled from
// a root "Translation" (exact name) with a child "AuthorInformation"; a malformed file leaves it empty. No
// recoding is done. The stream is read from its start.
void ReadAuthorInformation(QIODevice &Stream, TTranslationInfo &Info);
void ReadAuthorInformation(const QByteArray &Bytes, TTranslationInfo &Info);
void ReadAuthorInformation(const TVokSimpleXml &Document, TTranslationInfo &Info);

// Whether an object is a window of the program (its class name begins with "Tfrm"): the translator does
// not look for a window's components inside another window embedded in it.
bool IsTranslatorForm(const QObject *Object);
