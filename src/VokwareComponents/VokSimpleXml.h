#pragma once
// The XML reader and writer of the language files: reads a document from a stream or a file into a
// tree of element objects, and writes any element back as text.
//
// The reader works on bytes: names and values are byte strings in the document's own encoding (the
// translator recodes and decodes them afterwards). Its grammar is its own and differs from XML 1.0 in
// both directions: element names may hold any byte but blanks, "/", ":" and ">", there are no blanks
// around "=" in an attribute, and the only references it resolves are "&lt;", "&gt;" and a few "&#N;"
// (see SimpleXmlDecode). Nothing is ever fetched from outside the document: a DOCTYPE is kept as text,
// entities are not declared or expanded. A document larger than MaxDocumentSize or nested deeper than
// MaxElementDepth is refused with TVokSimpleXmlInvalid, like any other malformed input.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DelphiTypes.h"

class QIODevice;
class TVokSimpleXml;
class TVokSimpleXmlElems;
class TVokSimpleXmlProps;
struct TVokSimpleXmlReader;

// Raised for malformed input; what() is the message (bytes of the document may be part of it).
class TVokSimpleXmlInvalid : public std::runtime_error
{
public:
    explicit TVokSimpleXmlInvalid(const QByteArray &Message);
    // The message as text (bytes that are not UTF-8 read as windows-1252).
    QString Message() const;
};

// One attribute.
class TVokSimpleXmlProp
{
public:
    QByteArray Name;
    QByteArray Value;
    QByteArray NameSpace; // the prefix written before the name ("ns" of ns:name), empty when none
    TVokSimpleXmlProps *Parent() const { return FParent; }
    // Value read as a signed 64-bit integer; -1 when it is not one.
    Int64 IntValue() const;

private:
    friend class TVokSimpleXmlProps;
    TVokSimpleXmlProps *FParent = nullptr;
};

// The attributes of one element, in document order. Names are looked up without regard to ASCII letter
// case; of equal names the last one is found.
class TVokSimpleXmlProps
{
public:
    TVokSimpleXmlProps() = default;
    TVokSimpleXmlProps(const TVokSimpleXmlProps &) = delete;
    TVokSimpleXmlProps &operator=(const TVokSimpleXmlProps &) = delete;

    int Count() const { return int(FItems.size()); }
    // The attribute at Index (0..Count()-1); null for any other index.
    TVokSimpleXmlProp *Item(int Index) const;
    TVokSimpleXmlProp *ItemNamed(const QByteArray &Name) const;
    // The named attribute's value; Default when there is none.
    QByteArray Value(const QByteArray &Name, const QByteArray &Default = QByteArray()) const;
    // The named attribute's integer value (-1 when not an integer); Default when there is none.
    Int64 IntValue(const QByteArray &Name, Int64 Default = -1) const;
    TVokSimpleXmlProp *Add(const QByteArray &Name, const QByteArray &Value, const QByteArray &NameSpace = QByteArray());
    void Clear();

private:
    std::vector<std::unique_ptr<TVokSimpleXmlProp>> FItems;
};

enum class TVokSimpleXmlKind { Classic, Text, Comment, CData, Header, DocType, Sheet };

// One item of the tree. Name, Value and NameSpace are byte strings. The child list and the attribute
// list are made on first use and owned by the element.
class TVokSimpleXmlElem
{
public:
    explicit TVokSimpleXmlElem(TVokSimpleXmlKind Kind) : FKind(Kind) {}
    virtual ~TVokSimpleXmlElem();
    TVokSimpleXmlElem(const TVokSimpleXmlElem &) = delete;
    TVokSimpleXmlElem &operator=(const TVokSimpleXmlElem &) = delete;

    TVokSimpleXmlKind Kind() const { return FKind; }
    const QByteArray &Name() const { return FName; }
    // A different, non-empty name renames the element's entry in its parent's list; an empty name
    // changes nothing.
    void SetName(const QByteArray &Name);
    QByteArray Value;
    QByteArray NameSpace;
    // The element whose child list holds this one; null for a root and for prolog items.
    TVokSimpleXmlElem *Parent() const { return FParent; }
    // Value read as a signed 64-bit integer; -1 when it is not one.
    Int64 IntValue() const;

    TVokSimpleXmlElems &Items();
    TVokSimpleXmlProps &Properties();
    // Without making the lists: the number of children and of attributes.
    int ItemCount() const;
    int PropertyCount() const;
    // Without making the lists: the child or attribute at Index, or named (null when none).
    const TVokSimpleXmlElem *ItemAt(int Index) const;
    const TVokSimpleXmlProp *PropertyAt(int Index) const;
    TVokSimpleXmlElem *ItemNamed(const QByteArray &Name) const;
    // The named attribute's integer value (-1 when not an integer); Default when there is none.
    Int64 PropertyIntValue(const QByteArray &Name, Int64 Default = -1) const;
    QByteArray PropertyValue(const QByteArray &Name, const QByteArray &Default = QByteArray()) const;
    bool HasProperty(const QByteArray &Name) const;

    // Frees every child and attribute.
    virtual void Clear();
    // Reads this item from the stream's current position (the stream must stand at its "<"), with the
    // same rules as a document load; afterwards the stream stands after the item.
    void LoadFromStream(QIODevice &Stream, TVokSimpleXml *Document = nullptr);
    // Writes the text form, each line beginning with Indent and ending in CR LF; except that a text item
    // ends its line with no line break, and what follows it in its element (an item or the end tag)
    // goes on that line without indent, so that the text reads back as it was.
    virtual void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const;

protected:
    void notifySaved(TVokSimpleXml *Document) const;

private:
    friend class TVokSimpleXmlElems;
    friend class TVokSimpleXml;
    friend struct TVokSimpleXmlReader;
    TVokSimpleXmlKind FKind;
    QByteArray FName;
    TVokSimpleXmlElem *FParent = nullptr;
    std::unique_ptr<TVokSimpleXmlElems> FItems;
    std::unique_ptr<TVokSimpleXmlProps> FProps;
};

// An element with start and end tag, or one empty-element tag.
class TVokSimpleXmlElemClassic : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemClassic() : TVokSimpleXmlElem(TVokSimpleXmlKind::Classic) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
};

// Text between tags.
class TVokSimpleXmlElemText : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemText() : TVokSimpleXmlElem(TVokSimpleXmlKind::Text) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
};

// A comment, from "<!--" to "-->".
class TVokSimpleXmlElemComment : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemComment() : TVokSimpleXmlElem(TVokSimpleXmlKind::Comment) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
};

// A CDATA section, from "<![CDATA[" to "]]>".
class TVokSimpleXmlElemCData : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemCData() : TVokSimpleXmlElem(TVokSimpleXmlKind::CData) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
};

// The XML declaration, from "<?xml" to "?>".
class TVokSimpleXmlElemHeader : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemHeader() : TVokSimpleXmlElem(TVokSimpleXmlKind::Header) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
    QByteArray Version = "1.0";
    QByteArray Encoding = "iso-8859-1";
    bool Standalone = false;
};

// A document type declaration, from "<!DOCTYPE" to ">" (kept as text, never interpreted).
class TVokSimpleXmlElemDocType : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemDocType() : TVokSimpleXmlElem(TVokSimpleXmlKind::DocType) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
};

// A stylesheet instruction, from "<?xml-stylesheet" to "?>", with its attributes.
class TVokSimpleXmlElemSheet : public TVokSimpleXmlElem
{
public:
    TVokSimpleXmlElemSheet() : TVokSimpleXmlElem(TVokSimpleXmlKind::Sheet) {}
    void SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document = nullptr) const override;
};

// The children of one element, in document order. Names are looked up without regard to ASCII letter
// case; of equal names the last one is found.
class TVokSimpleXmlElems
{
public:
    explicit TVokSimpleXmlElems(TVokSimpleXmlElem *Parent) : FParent(Parent) {}
    TVokSimpleXmlElems(const TVokSimpleXmlElems &) = delete;
    TVokSimpleXmlElems &operator=(const TVokSimpleXmlElems &) = delete;

    TVokSimpleXmlElem *Parent() const { return FParent; }
    int Count() const { return int(FItems.size()); }
    // The child at Index (0..Count()-1); null for any other index.
    TVokSimpleXmlElem *Item(int Index) const;
    TVokSimpleXmlElem *ItemNamed(const QByteArray &Name) const;
    // Appends Item (taking it over) and returns it.
    TVokSimpleXmlElem *Add(std::unique_ptr<TVokSimpleXmlElem> Item);
    // Appends a new element of that name.
    TVokSimpleXmlElemClassic *Add(const QByteArray &Name, const QByteArray &Value = QByteArray());
    void Clear();

private:
    friend class TVokSimpleXmlElem;
    TVokSimpleXmlElem *FParent;
    std::vector<std::unique_ptr<TVokSimpleXmlElem>> FItems;
    // Folded name -> index of the last child of that name; rebuilt on the first lookup after a change.
    mutable QHash<QByteArray, int> FIndex;
    mutable bool FIndexDirty = true;
};

// The items before the root element: declaration, comments, DOCTYPE, stylesheet instructions.
class TVokSimpleXmlElemsProlog
{
public:
    int Count() const { return int(FItems.size()); }
    TVokSimpleXmlElem *Item(int Index) const;
    TVokSimpleXmlElem *Add(std::unique_ptr<TVokSimpleXmlElem> Item);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TVokSimpleXmlElem>> FItems;
};

// A document: the prolog and the root element.
class TVokSimpleXml
{
public:
    // Larger documents and deeper nesting are refused (no language file comes near either).
    static constexpr qint64 MaxDocumentSize = 16 * 1024 * 1024;
    static constexpr int MaxElementDepth = 256;

    TVokSimpleXml();
    ~TVokSimpleXml();
    TVokSimpleXml(const TVokSimpleXml &) = delete;
    TVokSimpleXml &operator=(const TVokSimpleXml &) = delete;

    TVokSimpleXmlElemClassic &Root() { return FRoot; }
    const TVokSimpleXmlElemClassic &Root() const { return FRoot; }
    TVokSimpleXmlElemsProlog &Prolog() { return FProlog; }
    const TVokSimpleXmlElemsProlog &Prolog() const { return FProlog; }

    QString FileName() const { return FFileName; }
    // Stores the name and loads that file at once.
    void SetFileName(const QString &FileName);

    // Reads the whole file and parses it. A file that cannot be read raises TVokSimpleXmlInvalid.
    void LoadFromFile(const QString &FileName);
    // Parses from the stream's current position into Prolog and Root (both cleared first); afterwards the
    // stream stands just after the root element's closing ">". A failed load keeps what was read before
    // the error. An empty stream, or one that ends after the prolog, leaves Root empty.
    void LoadFromStream(QIODevice &Stream);
    // The same over bytes in memory.
    void LoadFromBytes(const QByteArray &Bytes);

    // Events. Names and values are byte strings; positions are bytes of the stream.
    std::function<void(TVokSimpleXml *Sender, const QByteArray &Name)> OnTagParsed;
    std::function<void(TVokSimpleXml *Sender, const QByteArray &Name, const QByteArray &Value)> OnValueParsed;
    std::function<void(TVokSimpleXml *Sender, int Position, int Total)> OnLoadProgress;
    std::function<void(TVokSimpleXml *Sender, int Position, int Total)> OnSaveProgress;

private:
    friend class TVokSimpleXmlElem;
    friend struct TVokSimpleXmlReader;
    void load(const QByteArray &Bytes, qint64 StreamPosition, qint64 StreamSize, qsizetype *Consumed);

    QString FFileName;
    TVokSimpleXmlElemClassic FRoot;
    TVokSimpleXmlElemsProlog FProlog;
    mutable int FSaveCount = 0;
};

// Each double quote, "&", apostrophe, "<" and ">" as "&#" + its decimal code + ";"; other bytes as they are.
QByteArray SimpleXmlEncode(const QByteArray &Text);
// Resolves "&lt;" and "&gt;" (any letter case) and "&#N;" (N 0..127 the byte N, 232 and 233 the bytes
// 0xE8 and 0xE9; any other N is removed); every other "&" stays as written. With TrimMultiple a byte 10,
// 13 or 32 is dropped when the byte written just before it is one of them (the first byte always stays).
void SimpleXmlDecode(QByteArray &Text, bool TrimMultiple);
