#include "SubtitleParserUnit.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <zip.h>

#include "DelphiFormat.h"
#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "LogFile.h"
#include "RegexSearch.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "TextStore.h"
#include "VokTools.h"
#include "ProgramTexts.h"

TSubtitleParsers *SubtitleParsers = nullptr;

namespace {

struct ParsersHolder {
    ParsersHolder() { SubtitleParsers = &parsers; }
    ~ParsersHolder() { SubtitleParsers = nullptr; }
    TSubtitleParsers parsers;
};
ParsersHolder parsersHolder;

// The largest definition read from the archive; anything bigger is not a definition.
constexpr qint64 maxMemberBytes = 16 * 1024 * 1024;

const QString defaultColorTemplate = QStringLiteral("{#col_hex_b}{#col_hex_g}{#col_hex_r}");

// ---------------------------------------------------------------- a small element tree

struct XmlElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<XmlElement> children;

    const XmlElement *child(QLatin1String n) const
    {
        for (const XmlElement &c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
    bool has(QLatin1String a) const { return attributes.hasAttribute(a); }
    QString attr(QLatin1String a, const QString &def = QString()) const
    {
        return attributes.hasAttribute(a) ? attributes.value(a).toString() : def;
    }
};

bool parseXml(QXmlStreamReader &xml, XmlElement &root, QString &error)
{
    std::vector<XmlElement *> stack;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = xml.name().toString();
            e.attributes = xml.attributes();
            if (stack.empty()) {
                if (haveRoot) {
                    error = QStringLiteral("more than one root element");
                    return false;
                }
                root = std::move(e);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.back()->children.push_back(std::move(e));
                stack.push_back(&stack.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty())
                stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty())
                stack.back()->text += xml.text();
            break;
        default: break;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("XML error at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (!haveRoot) {
        error = QStringLiteral("no root element");
        return false;
    }
    return true;
}

// A whole number as the definitions write it: blanks around it, optional sign, decimal digits.
bool parseInt(const QString &text, qint64 &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = t.toLongLong(&ok, 10);
    return ok;
}

struct DefinitionError {
    QString text;
};

[[noreturn]] void fail(const QString &text)
{
    throw DefinitionError{text};
}

const XmlElement &required(const XmlElement &parent, const char *name)
{
    const XmlElement *e = parent.child(QLatin1String(name));
    if (!e)
        fail(QStringLiteral("element %1 is missing in %2").arg(QLatin1String(name), parent.name));
    return *e;
}

QString requiredAttr(const XmlElement &e, const char *name)
{
    if (!e.has(QLatin1String(name)))
        fail(QStringLiteral("attribute \"%1\" of %2 is missing").arg(QLatin1String(name), e.name));
    return e.attr(QLatin1String(name));
}

int indexAttr(const XmlElement &e)
{
    qint64 v = 0;
    const QString s = e.attr(QLatin1String("index"), QStringLiteral("0"));
    if (!parseInt(s, v) || v < INT32_MIN || v > INT32_MAX)
        fail(QStringLiteral("index \"%1\" of %2 is not a sub-match number").arg(s, e.name));
    return int(v);
}

int intAttrOr(const XmlElement &e, const char *name, int def)
{
    qint64 v = 0;
    if (!parseInt(e.attr(QLatin1String(name), QString::number(def)), v) || v < INT32_MIN || v > INT32_MAX)
        return def;
    return int(v);
}

TRERec readRERec(const XmlElement *e)
{
    TRERec r;
    if (e) {
        r.Expression = e->attr(QLatin1String("expression"));
        r.Index = indexAttr(*e);
    }
    return r;
}

TNRERec readNRERec(const XmlElement *e)
{
    TNRERec r;
    if (e) {
        r.Expression = e->attr(QLatin1String("expression"));
        r.Index = indexAttr(*e);
        r.Name = e->attr(QLatin1String("name"));
        r.Enabled = !r.Expression.isEmpty();
    }
    return r;
}

TTimestampIndex readTimestampIndex(const XmlElement &parent, const char *name)
{
    TTimestampIndex r;
    if (const XmlElement *e = parent.child(QLatin1String(name))) {
        r.Enabled = true;
        r.Index = indexAttr(*e);
    }
    return r;
}

TTimestampRec readTimestampRec(const XmlElement &e, bool allowNone)
{
    TTimestampRec r;
    r.Expression = e.attr(QLatin1String("expression"));
    if (r.Expression.isEmpty())
        fail(QStringLiteral("%1 has no expression").arg(e.name));
    const QString type = e.attr(QLatin1String("type"));
    if (type == QLatin1String("frame"))
        r.TimestampType = 0;
    else if (type == QLatin1String("time"))
        r.TimestampType = 1;
    else if (type == QLatin1String("none") && allowNone)
        r.TimestampType = 2;
    else
        fail(QStringLiteral("type \"%1\" of %2 is not allowed").arg(type, e.name));
    r.FrameVal = readTimestampIndex(e, "FrameVal");
    r.TimeH = readTimestampIndex(e, "TimeH");
    r.TimeM = readTimestampIndex(e, "TimeM");
    r.TimeS = readTimestampIndex(e, "TimeS");
    r.TimeFrac = readTimestampIndex(e, "TimeFrac");
    r.TimeFrame = readTimestampIndex(e, "TimeFrame");
    if (r.TimestampType == 0 && !r.FrameVal.Enabled)
        fail(QStringLiteral("%1 of type frame has no FrameVal").arg(e.name));
    if (r.TimestampType == 1 && !r.TimeH.Enabled && !r.TimeM.Enabled && !r.TimeS.Enabled)
        fail(QStringLiteral("%1 of type time has none of TimeH, TimeM, TimeS").arg(e.name));
    return r;
}

TFontStyleRec readFontStyle(const XmlElement *e)
{
    TFontStyleRec r;
    if (e) {
        r.Bold = e->attr(QLatin1String("be"));
        r.Italic = e->attr(QLatin1String("ie"));
        r.Underline = e->attr(QLatin1String("ue"));
        r.StrikeOut = e->attr(QLatin1String("se"));
    }
    return r;
}

QString requiredExpression(const TRERec &r, const char *what)
{
    if (r.Expression.isEmpty())
        fail(QStringLiteral("%1 has no expression").arg(QLatin1String(what)));
    return r.Expression;
}

void readDefinition(const XmlElement &root, TSubtitleParser &p)
{
    if (root.name != QLatin1String("SubtitleParser"))
        fail(QStringLiteral("the root element is %1, not SubtitleParser").arg(root.name));

    const XmlElement &info = required(root, "Information");
    p.Name = requiredAttr(info, "name");
    p.Extension = requiredAttr(info, "extension");
    const QString type = requiredAttr(info, "type");
    if (type == QLatin1String("time"))
        p.FormatType = 1;
    else if (type == QLatin1String("frame"))
        p.FormatType = 0;
    else
        fail(QStringLiteral("Information type \"%1\" is neither time nor frame").arg(type));
    qint64 id = 0;
    const QString idText = requiredAttr(info, "id");
    if (!parseInt(idText, id) || id < INT32_MIN || id > INT32_MAX)
        fail(QStringLiteral("Information id \"%1\" is not a number").arg(idText));
    p.Id = int(id);

    const XmlElement &detect = required(root, "AutoDetect");
    p.AutoDetect = detect.attr(QLatin1String("expression"));
    if (p.AutoDetect.isEmpty())
        fail(QStringLiteral("AutoDetect has no expression"));
    p.Priority = intAttrOr(detect, "priority", 0);

    const XmlElement &loader = required(root, "LoaderOptions");
    p.RemoveEmpty = loader.attr(QLatin1String("remempty"), QStringLiteral("yes")) == QLatin1String("yes");
    p.FillEndTimes = loader.attr(QLatin1String("fillendts"), QStringLiteral("no")) == QLatin1String("yes");

    const XmlElement &credits = required(root, "Credits");
    p.Credits = TCreditsRec();
    p.Credits.Block = readRERec(&credits);
    if (!p.Credits.Block.Expression.isEmpty()) {
        p.Credits.Title = readNRERec(credits.child(QLatin1String("Title")));
        p.Credits.Author = readNRERec(credits.child(QLatin1String("Author")));
        p.Credits.TranslatedBy = readNRERec(credits.child(QLatin1String("TranslatedBy")));
        p.Credits.EditedBy = readNRERec(credits.child(QLatin1String("EditedBy")));
        p.Credits.TimedBy = readNRERec(credits.child(QLatin1String("TimedBy")));
        p.Credits.CheckedBy = readNRERec(credits.child(QLatin1String("CheckedBy")));
        p.Credits.SynchPoint = readNRERec(credits.child(QLatin1String("SynchPoint")));
        p.Credits.UpdateAuthor = readNRERec(credits.child(QLatin1String("UpdateAuthor")));
        p.Credits.UpdateDetails = readNRERec(credits.child(QLatin1String("UpdateDetails")));
        p.Credits.TimerShift = readNRERec(credits.child(QLatin1String("TimerShift")));
    }

    const XmlElement &styles = required(root, "Styles");
    p.Styles = TStylesRec();
    p.Styles.Block = readRERec(&styles);
    p.Styles.DefaultStyle = styles.attr(QLatin1String("default"));
    if (!p.Styles.Block.Expression.isEmpty()) {
        if (const XmlElement *style = styles.child(QLatin1String("Style"))) {
            p.Styles.Style = readRERec(style);
            if (const XmlElement *name = style->child(QLatin1String("Name"))) {
                p.Styles.Name = readRERec(name);
                p.Styles.NameDefault = name->attr(QLatin1String("default"), QStringLiteral("ParserStyle"));
            }
            p.Styles.FontName = readRERec(style->child(QLatin1String("FontName")));
            p.Styles.FontColor = readRERec(style->child(QLatin1String("FontColor")));
            p.Styles.FontSize = readRERec(style->child(QLatin1String("FontSize")));
            p.Styles.FontStyle = readFontStyle(style->child(QLatin1String("FontStyle")));
        }
    }

    const XmlElement &subtitles = required(root, "Subtitles");
    p.Subtitles = TSubtitlesRec();
    p.Subtitles.Block = readRERec(&subtitles);
    requiredExpression(p.Subtitles.Block, "Subtitles");
    const XmlElement &subtitle = required(subtitles, "Subtitle");
    p.Subtitles.Subtitle = readRERec(&subtitle);
    requiredExpression(p.Subtitles.Subtitle, "Subtitle");
    p.Subtitles.StartTime = readTimestampRec(required(subtitle, "StartTime"), false);
    p.Subtitles.EndTime = readTimestampRec(required(subtitle, "EndTime"), true);
    const XmlElement &lines = required(subtitle, "Lines");
    p.Subtitles.Lines = readRERec(&lines);
    requiredExpression(p.Subtitles.Lines, "Lines");
    p.Subtitles.Line = readRERec(&required(lines, "Line"));
    requiredExpression(p.Subtitles.Line, "Line");
    p.Subtitles.Style = readRERec(subtitle.child(QLatin1String("Style")));

    const XmlElement &saver = required(root, "SubtitleSaver");
    const XmlElement &options = required(saver, "Options");
    const QString lb = required(options, "LineBreak").attr(QLatin1String("value"), QStringLiteral("crlf"));
    if (lb == QLatin1String("lf"))
        p.LineBreak = QStringLiteral("\n");
    else if (lb == QLatin1String("cr"))
        p.LineBreak = QStringLiteral("\r");
    else
        p.LineBreak = QStringLiteral("\r\n");
    p.TimeRoundoff = intAttrOr(required(options, "TimeRoundoff"), "decimals", 0);
    const XmlElement &ends = required(options, "EmptySubEnds");
    p.EmptySubEndsPublic = ends.attr(QLatin1String("public"), QStringLiteral("no")) == QLatin1String("yes");
    p.EmptySubEnds = ends.attr(QLatin1String("value"), QStringLiteral("no")) == QLatin1String("yes");
    p.EmptySubEndsTolerance = intAttrOr(ends, "tolerance", 1);
    const XmlElement &saveStyles = required(options, "Styles");
    p.StyleOptions = TSaveStyleOptsRec();
    if (const XmlElement *e = saveStyles.child(QLatin1String("LimitStyle")))
        p.StyleOptions.LimitStyle = e->attr(QLatin1String("value"));
    p.StyleOptions.FontStyle = readFontStyle(saveStyles.child(QLatin1String("FontStyle")));
    p.StyleOptions.ColorTemplate = defaultColorTemplate;
    if (const XmlElement *e = saveStyles.child(QLatin1String("ColorTemplate")))
        p.StyleOptions.ColorTemplate = e->attr(QLatin1String("value"), defaultColorTemplate);
    const XmlElement &stamps = required(options, "TimestampTemplates");
    p.TimestampsPublic = stamps.attr(QLatin1String("public"), QStringLiteral("no")) == QLatin1String("yes");
    p.TimestampTemplates.clear();
    for (const XmlElement &c : stamps.children) {
        if (c.name != QLatin1String("TimeStamp"))
            continue;
        TTSTemplateRec t;
        t.Template = c.attr(QLatin1String("template"));
        if (t.Template.isEmpty())
            fail(QStringLiteral("a TimeStamp has no template"));
        t.PublicName = c.attr(QLatin1String("publicname"), QStringLiteral("?"));
        p.TimestampTemplates.append(t);
    }
    if (p.TimestampTemplates.isEmpty())
        fail(QStringLiteral("TimestampTemplates holds no TimeStamp"));
    p.TimestampIndex = 0;

    p.Template = required(saver, "Template").text;
    p.Template.replace(QLatin1Char('\n'), p.LineBreak);
    QString why;
    if (!CheckSaverTemplate(p, &why))
        fail(why);

    // Checks of this program: the id must name a user format, every expression must compile.
    if (p.Id < 7 || p.Id > 255)
        fail(QStringLiteral("id %1 lies outside 7..255").arg(p.Id));
    struct Expr {
        const char *what;
        const QString *e;
    };
    const TSubtitlesRec &s = p.Subtitles;
    const TStylesRec &st = p.Styles;
    const TCreditsRec &c = p.Credits;
    const Expr exprs[] = {
        {"AutoDetect", &p.AutoDetect}, {"Credits", &c.Block.Expression}, {"Title", &c.Title.Expression},
        {"Author", &c.Author.Expression}, {"TranslatedBy", &c.TranslatedBy.Expression},
        {"EditedBy", &c.EditedBy.Expression}, {"TimedBy", &c.TimedBy.Expression},
        {"CheckedBy", &c.CheckedBy.Expression}, {"SynchPoint", &c.SynchPoint.Expression},
        {"UpdateAuthor", &c.UpdateAuthor.Expression}, {"UpdateDetails", &c.UpdateDetails.Expression},
        {"TimerShift", &c.TimerShift.Expression}, {"Styles", &st.Block.Expression}, {"Style", &st.Style.Expression},
        {"Name", &st.Name.Expression}, {"FontName", &st.FontName.Expression}, {"FontColor", &st.FontColor.Expression},
        {"FontSize", &st.FontSize.Expression}, {"FontStyle be", &st.FontStyle.Bold},
        {"FontStyle ie", &st.FontStyle.Italic}, {"FontStyle ue", &st.FontStyle.Underline},
        {"FontStyle se", &st.FontStyle.StrikeOut}, {"Subtitles", &s.Block.Expression},
        {"Subtitle", &s.Subtitle.Expression}, {"StartTime", &s.StartTime.Expression},
        {"EndTime", &s.EndTime.Expression}, {"Lines", &s.Lines.Expression}, {"Line", &s.Line.Expression},
        {"Subtitles/Subtitle/Style", &s.Style.Expression}};
    for (const Expr &x : exprs) {
        if (x.e->isEmpty())
            continue;
        QString error;
        if (!TRegexSearch::Compiles(*x.e, &error))
            fail(QStringLiteral("expression of %1 does not compile: %2").arg(QLatin1String(x.what), error));
    }
}

bool loadDefinition(TSubtitleParser &p, QXmlStreamReader &xml)
{
    p.Valid = false;
    p.ErrorText.clear();
    XmlElement root;
    QString error;
    if (!parseXml(xml, root, error)) {
        p.ErrorText = error;
        return false;
    }
    try {
        readDefinition(root, p);
    } catch (const DefinitionError &e) {
        p.ErrorText = e.text;
        return false;
    }
    p.Valid = true;
    return true;
}

}  // namespace

// ==================================================================== definitions

TSubtitleParser::TSubtitleParser() : LineBreak(QStringLiteral("\r\n")) {}

void TSubtitleParser::Assign(const TSubtitleParser &Source)
{
    if (this != &Source)
        *this = Source;
}

bool TSubtitleParser::LoadFromString(const QString &Text)
{
    QXmlStreamReader xml(Text);
    return loadDefinition(*this, xml);
}

bool TSubtitleParser::LoadFromBytes(const QByteArray &Bytes)
{
    QXmlStreamReader xml(Bytes);
    return loadDefinition(*this, xml);
}

bool TSubtitleParser::LoadFromStream(QIODevice *Stream)
{
    if (!Stream)
        return Valid;
    return LoadFromBytes(Stream->readAll());
}

bool CheckSaverTemplate(const TSubtitleParser &Definition, QString *Error)
{
    const QString &t = Definition.Template;
    auto failWith = [Error](const char *why) {
        if (Error)
            *Error = QStringLiteral("saver template: %1").arg(QLatin1String(why));
        return false;
    };
    if (t.isEmpty())
        return failWith("empty");
    const qsizetype sb = t.indexOf(QLatin1String("{#s_begin}"));
    if (sb >= 0) {
        const qsizetype se = t.indexOf(QLatin1String("{#s_end}"));
        if (se < 0 || se < sb)
            return failWith("{#s_begin} without a later {#s_end}");
    }
    const qsizetype b = t.indexOf(QLatin1String("{#sub_begin}"));
    if (b < 0)
        return failWith("no {#sub_begin}");
    const qsizetype e = t.indexOf(QLatin1String("{#sub_end}"));
    if (e < 0 || e < b)
        return failWith("{#sub_begin} without a later {#sub_end}");
    const qsizetype lb = t.indexOf(QLatin1String("{#sub_lines_begin}"));
    if (lb >= 0) {
        const qsizetype le = t.indexOf(QLatin1String("{#sub_lines_end}"));
        if (le < 0 || le < lb)
            return failWith("{#sub_lines_begin} without a later {#sub_lines_end}");
    }
    if (Error)
        Error->clear();
    return true;
}

// ==================================================================== the collection

TSubtitleParser *TSubtitleParsers::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

TSubtitleParser *TSubtitleParsers::Add()
{
    FItems.push_back(std::make_unique<TSubtitleParser>());
    return FItems.back().get();
}

void TSubtitleParsers::Clear()
{
    FItems.clear();
}

void TSubtitleParsers::Assign(const TSubtitleParsers &Source)
{
    if (this == &Source)
        return;
    FItems.clear();
    for (const auto &p : Source.FItems)
        Add()->Assign(*p);
}

void TSubtitleParsers::LoadFromZip(const QString &FileName, QStringList *Errors)
{
    Clear();
    auto complain = [Errors](const QString &text) {
        if (Errors)
            Errors->append(Format(QStringLiteral("%s: %s"), {S_MSG_Error, text}));
        LogFormat(QStringLiteral("XCW %s: %s"), {S_MSG_Error, text});
    };
    int zipError = 0;
    zip_t *archive = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &zipError);
    if (!archive) {
        complain(Format(S_MSG_ErrorLoadingFile, {FileName}));
        LogFormat(QStringLiteral("XCW Loaded (%d formats)"), {Count()});
        return;
    }
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (!name.toUpper().contains(QLatin1String("XML")))
            continue;
        TSubtitleParser *p = Add();
        QByteArray bytes;
        QString readError;
        zip_file_t *member = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!member) {
            readError = QString::fromUtf8(zip_strerror(archive));
        } else {
            char buf[65536];
            for (;;) {
                const zip_int64_t n = zip_fread(member, buf, sizeof buf);
                if (n < 0) {
                    readError = QString::fromUtf8(zip_file_strerror(member));
                    break;
                }
                if (n == 0)
                    break;
                if (bytes.size() + n > maxMemberBytes) {
                    readError = QStringLiteral("larger than %1 bytes").arg(maxMemberBytes);
                    break;
                }
                bytes.append(buf, qsizetype(n));
            }
            if (zip_fclose(member) != 0 && readError.isEmpty())
                readError = QString::fromUtf8(zip_strerror(archive));
        }
        if (!readError.isEmpty()) {
            p->Valid = false;
            p->ErrorText = readError;
            complain(QStringLiteral("%1: %2").arg(name, readError));
            continue;
        }
        if (!p->LoadFromBytes(bytes))
            complain(QStringLiteral("%1: %2").arg(name, p->ErrorText));
    }
    zip_discard(archive);
    LogFormat(QStringLiteral("XCW Loaded (%d formats)"), {Count()});
}

TSubtitleParser *TSubtitleParsers::FindById(int Id) const
{
    for (const auto &p : FItems)
        if (p->Valid && p->Id == Id)
            return p.get();
    return nullptr;
}

void TSubtitleParsers::GetFormatName(std::uint8_t Id, QString &Name) const
{
    const TSubtitleParser *p = FindById(Id);
    Name = p ? p->Name : S_FMT_Unknown;
}

void TSubtitleParsers::GetFormatExtension(std::uint8_t Id, QString &Ext) const
{
    const TSubtitleParser *p = FindById(Id);
    Ext = p ? p->Extension : QStringLiteral("sub");
}

void TSubtitleParsers::GetFilter(QString &Filter) const
{
    Filter.clear();
    for (const auto &p : FItems)
        if (p->Valid)
            Filter += QLatin1Char('|') + p->Name + QLatin1String(" (*.") + p->Extension + QLatin1String(")|*.")
                      + p->Extension;
}

int TSubtitleParsers::FilterPosOfFormat(std::uint8_t Id) const
{
    int pos = 0;
    for (const auto &p : FItems) {
        if (!p->Valid)
            continue;
        ++pos;
        if (p->Id == Id)
            return pos;
    }
    return 0;
}

void TSubtitleParsers::FormatOfFilterPos(int Pos, std::uint8_t &Id, QString &Ext) const
{
    int pos = 0;
    for (const auto &p : FItems) {
        if (!p->Valid)
            continue;
        if (++pos == Pos) {
            Id = std::uint8_t(p->Id & 0xFF);
            Ext = p->Extension;
            return;
        }
    }
    Id = 0;
    Ext = QStringLiteral("sub");
}

std::uint8_t TSubtitleParsers::DetectFormat(const QStringList *Lines) const
{
    if (!Lines || Lines->isEmpty())
        return 0;
    const QString text = JoinTextLines(*Lines);
    std::uint8_t result = 0;
    int best = -1;
    TRegexSearch re;
    for (const auto &p : FItems) {
        if (!p->Valid || p->Priority <= best)
            continue;
        if (re.SetExpression(p->AutoDetect) && re.Exec(text)) {
            result = std::uint8_t(p->Id & 0xFF);
            best = p->Priority;
        }
    }
    return result;
}

bool TSubtitleParsers::LoadSubtitles(const QStringList *Lines, TGenSubtitles *Subs, QStringList *Errors,
                                     std::uint8_t Id) const
{
    const TSubtitleParser *p = FindById(Id);
    if (!p)
        return false;
    if (Lines && Subs)
        LoadUserFormat(*p, JoinTextLines(*Lines), Subs, Errors, GlobalStyles);
    return true;
}

bool TSubtitleParsers::SaveSubtitles(QStringList *Lines, TGenSubtitles *Subs, std::uint8_t Id) const
{
    const TSubtitleParser *p = FindById(Id);
    if (!p)
        return false;
    if (Lines && Subs) {
        QString text;
        SaveUserFormat(*p, text, Subs, GlobalStyles);
        *Lines = SplitTextLines(text);
    }
    return true;
}

QStringList SplitTextLines(const QString &Text)
{
    return StoreTextLines(Text);
}

QString JoinTextLines(const QStringList &Lines)
{
    qsizetype size = 0;
    for (const QString &l : Lines)
        size += l.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &l : Lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return text;
}

// ==================================================================== reader

namespace {

bool toInt64(const QString &text, Int64 &value)
{
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    return ok && !text.isEmpty();
}

}  // namespace

int LineNumberAtPos(int Pos, const QString &Text)
{
    const qsizetype end = qMin<qsizetype>(qMax(Pos - 1, 0), Text.size());
    int line = 1;
    const QChar *d = Text.constData();
    for (qsizetype i = 0; i < end; ++i)
        if (d[i].unicode() == u'\r')
            ++line;
    return line;
}

void MatchRERec(const TRERec &Rec, TRegexSearch &RE, const QString &Input, QString &Result)
{
    if (Rec.Expression.isEmpty()) {
        Result.clear();
        return;
    }
    RE.SetExpression(Rec.Expression);
    if (RE.Exec(Input))
        Result = RE.Match(Rec.Index);
}

void MatchNRERec(const TNRERec &Rec, TRegexSearch &RE, const QString &Default, QString &Result)
{
    Result = Default;
    if (!Rec.Enabled || Rec.Expression.isEmpty())
        return;
    RE.SetExpression(Rec.Expression);
    if (RE.Exec())
        Result = RE.Match(Rec.Index);
}

QString MatchText(const TRERec &Rec, TRegexSearch &RE, const QString &Default)
{
    if (Rec.Expression.isEmpty())
        return Default;
    RE.SetExpression(Rec.Expression);
    return RE.Exec() ? RE.Match(Rec.Index) : Default;
}

std::int32_t MatchInteger(const TRERec &Rec, TRegexSearch &RE, std::int32_t Default)
{
    if (Rec.Expression.isEmpty())
        return Default;
    RE.SetExpression(Rec.Expression);
    if (!RE.Exec())
        return Default;
    bool ok = false;
    const int v = RE.Match(Rec.Index).toInt(&ok, 10);
    return ok ? v : Default;
}

std::uint32_t MatchColor(const TRERec &Rec, TRegexSearch &RE, std::uint32_t Default)
{
    if (Rec.Expression.isEmpty())
        return Default;
    RE.SetExpression(Rec.Expression);
    if (!RE.Exec())
        return Default;
    return std::uint32_t(WideHexToInt(RE.Match(Rec.Index)));
}

std::uint8_t MatchFontStyle(const TFontStyleRec &Rec, TRegexSearch &RE, std::uint8_t Default)
{
    std::uint8_t result = Default;
    const std::pair<const QString *, std::uint8_t> parts[] = {{&Rec.Bold, StyleFontBold},
                                                              {&Rec.Italic, StyleFontItalic},
                                                              {&Rec.Underline, StyleFontUnderline},
                                                              {&Rec.StrikeOut, StyleFontStrikeOut}};
    for (const auto &[expr, bit] : parts) {
        if (expr->isEmpty())
            continue;
        RE.SetExpression(*expr);
        if (RE.Exec())
            result |= bit;
    }
    return result;
}

void ReadParserStyles(const QString &StylesText, const TStylesRec &Rec, TRegexSearch &BlockRE, TStyleCol *Styles,
                      TRegexSearch &FieldRE)
{
    // A styles block without a style expression reads no styles.
    if (!Styles || Rec.Style.Expression.isEmpty())
        return;
    TStyleRec style = BlankStyleRec;
    BlockRE.SetExpression(Rec.Style.Expression);
    if (!BlockRE.Exec(StylesText))
        return;
    do {
        FieldRE.SetInput(BlockRE.Match(Rec.Style.Index));
        style.Name = MatchText(Rec.Name, FieldRE, Rec.NameDefault);
        style.FontName = MatchText(Rec.FontName, FieldRE, style.FontName);
        style.FontSize = MatchInteger(Rec.FontSize, FieldRE, style.FontSize);
        style.FontColor = MatchColor(Rec.FontColor, FieldRE, style.FontColor);
        style.FontOptions = MatchFontStyle(Rec.FontStyle, FieldRE, style.FontOptions);
        // A nameless style could never be picked by a subtitle: it is not added.
        if (!style.Name.isEmpty() && !Styles->FindStyle(style.Name)) {
            TStyle *s = Styles->Add();
            s->SetStyleRec(style);
            s->ClearDefaultValues(Styles);
        }
    } while (BlockRE.ExecNext());
}

bool ReadTimestampPart(TRegexSearch &RE, const TTimestampIndex &Part, Int64 &Value, Int64 &Digits)
{
    Value = 0;
    Digits = 1;
    if (!Part.Enabled)
        return false;
    const QString text = RE.Match(Part.Index);
    Int64 v = 0;
    if (!toInt64(text, v))
        return false;
    Value = v;
    Digits = qMax<Int64>(1, text.size());
    return true;
}

bool ReadTimestamp(TRegexSearch &RE, const TTimestampRec &Def, Extended FPS, Int64 &Frame, Extended &Time)
{
    if (!RE.Exec())
        return false;
    Int64 value = 0, digits = 1;
    switch (Def.TimestampType) {
    case 0:
        if (!ReadTimestampPart(RE, Def.FrameVal, value, digits))
            return false;
        Frame = value;
        Time = FramesToSeconds(Frame, FPS);
        return true;
    case 1: {
        Extended t = 0.0L;
        const std::pair<const TTimestampIndex *, int> parts[] = {{&Def.TimeH, 0}, {&Def.TimeM, 1}, {&Def.TimeS, 2},
                                                                 {&Def.TimeFrac, 3}, {&Def.TimeFrame, 4}};
        for (const auto &[part, kind] : parts) {
            if (!part->Enabled)
                continue;
            if (!ReadTimestampPart(RE, *part, value, digits))
                return false;
            switch (kind) {
            case 0: t += Extended(value) * 3600; break;
            case 1: t += Extended(value) * 60; break;
            case 2: t += Extended(value); break;
            case 3: t += Extended(value) / std::pow(10.0L, Extended(digits)); break;
            default: t += FPS > 0 ? Extended(value) / FPS : 0.0L; break;
            }
        }
        Time = t;
        Frame = SecondsToFrames(t, FPS);
        return true;
    }
    default: return false;
    }
}

int ReadParserSubtitle(const QString &SubtitleText, const QString &DefaultStyle, TRegexSearch &StartRE,
                       TRegexSearch &EndRE, TRegexSearch &LinesRE, TRegexSearch &LineRE, TRegexSearch &StyleRE,
                       Extended FPS, TSubRec &Rec, const TSubtitlesRec &Def)
{
    StartRE.SetInput(SubtitleText);
    if (!StartRE.Exec())
        return 0;
    Int64 frame = 0;
    Extended time = 0.0L;
    if (!ReadTimestamp(StartRE, Def.StartTime, FPS, frame, time))
        return StartRE.MatchPos(0);
    Rec.StartFrame = frame;
    Rec.StartTime = time;
    if (Def.EndTime.TimestampType != 2) {
        EndRE.SetInput(SubtitleText);
        if (!EndRE.Exec())
            return 0;
        if (!ReadTimestamp(EndRE, Def.EndTime, FPS, frame, time))
            return EndRE.MatchPos(0);
        Rec.EndFrame = frame;
        Rec.EndTime = time;
    }
    if (!LinesRE.Exec(SubtitleText))
        return 0;
    if (LineRE.Exec(LinesRE.Match(Def.Lines.Index))) {
        do {
            const QString line = LineRE.Match(Def.Line.Index);
            if (!line.isEmpty())
                SubRecAddLine(Rec, line);
        } while (LineRE.ExecNext());
    }
    if (!Def.Style.Expression.isEmpty() && StyleRE.Exec(SubtitleText))
        Rec.Style = StyleRE.Match(Def.Style.Index);
    else
        Rec.Style = DefaultStyle;
    return -1;
}

void LoadUserFormat(const TSubtitleParser &Definition, const QString &Text, TGenSubtitles *Subs, QStringList *Errors,
                    TStyleCol *Styles)
{
    if (Text.isEmpty() || !Subs || !Styles || !Definition.Valid)
        return;
    Subs->Clear();
    const TSubtitlesRec &sd = Definition.Subtitles;
    TRegexSearch main, field, startRE(sd.StartTime.Expression), endRE, linesRE(sd.Lines.Expression),
        lineRE(sd.Line.Expression), styleRE;
    if (sd.EndTime.TimestampType != 2)
        endRE.SetExpression(sd.EndTime.Expression);
    if (!sd.Style.Expression.isEmpty())
        styleRE.SetExpression(sd.Style.Expression);

    UpdateGuard lock(Subs);
    Subs->SetTimeMode(Definition.FormatType == 1 ? 1 : 0);

    // Credits.
    QString credits;
    MatchRERec(Definition.Credits.Block, main, Text, credits);
    if (!credits.isEmpty()) {
        main.SetInput(credits);
        TSubtitleInfo &info = Subs->Info;
        const TCreditsRec &c = Definition.Credits;
        const std::pair<const TNRERec *, QString *> texts[] = {
            {&c.Title, &info.Title},         {&c.Author, &info.Author},       {&c.TranslatedBy, &info.TranslatedBy},
            {&c.EditedBy, &info.EditedBy},   {&c.TimedBy, &info.TimedBy},     {&c.CheckedBy, &info.CheckedBy},
            {&c.SynchPoint, &info.SynchPoint}, {&c.UpdateAuthor, &info.UpdateAuthor},
            {&c.UpdateDetails, &info.UpdateDetails}};
        for (const auto &[rec, value] : texts) {
            QString v;
            MatchNRERec(*rec, main, *value, v);
            *value = v;
        }
        QString shift;
        MatchNRERec(c.TimerShift, main, QString(), shift);
        if (!shift.isEmpty()) {
            bool ok = false;
            const int v = shift.trimmed().toInt(&ok, 10);
            info.TimerShift = ok ? Extended(v) : 0.0L;
        }
    }

    // Styles.
    QString styles;
    MatchRERec(Definition.Styles.Block, main, Text, styles);
    if (!styles.isEmpty())
        ReadParserStyles(styles, Definition.Styles, main, Styles, field);

    // Subtitles.
    auto noSubtitles = [Errors]() {
        if (Errors)
            Errors->append(Format(QStringLiteral("%s: %s"), {S_MSG_Error, S_ERR_NoSubtitles}));
    };
    QString subsText;
    MatchRERec(sd.Block, main, Text, subsText);
    if (subsText.isEmpty()) {
        noSubtitles();
        return;
    }
    // 0-based offset of the subtitles text in Text.
    const int base = main.MatchPos(sd.Block.Index) - 1;
    main.SetExpression(sd.Subtitle.Expression);
    if (!main.Exec(subsText)) {
        noSubtitles();
        return;
    }
    const Extended fps = Subs->FPS();
    // Complaints name lines; positions only grow, so the carriage returns are counted once.
    qsizetype countedTo = 0;
    int crsBefore = 0;
    auto lineAt = [&](int at) {
        const qsizetype end = qBound<qsizetype>(0, qsizetype(at) - 1, Text.size());
        if (end < countedTo) {
            countedTo = 0;
            crsBefore = 0;
        }
        for (const QChar *d = Text.constData(); countedTo < end; ++countedTo)
            if (d[countedTo].unicode() == u'\r')
                ++crsBefore;
        return crsBefore + 1;
    };
    do {
        // 1-based position of this subtitle's text in Text.
        const int pos = base + main.MatchPos(sd.Subtitle.Index);
        TSubRec rec;
        const int failed = ReadParserSubtitle(main.Match(sd.Subtitle.Index), Definition.Styles.DefaultStyle, startRE,
                                              endRE, linesRE, lineRE, styleRE, fps, rec, sd);
        if (failed >= 0) {
            // The line of the failing match, or of the subtitle when nothing matched.
            const int at = failed > 0 ? pos + failed - 1 : pos;
            if (Errors)
                Errors->append(Format(QStringLiteral("%d: %s"), {lineAt(at), S_MSG_Error}));
            continue;
        }
        if (Definition.FillEndTimes && Subs->Count() > 0) {
            TSubtitle *last = Subs->Items(Subs->Count() - 1);
            if (last->GetFrame(stEnd) == 0) {
                // A time-based document keeps the exact time of the next start.
                if (Subs->TimeMode() == 1)
                    last->SetTime(stEnd, rec.StartTime);
                else
                    last->SetFrame(stEnd, rec.StartFrame);
            }
        }
        if (Definition.RemoveEmpty && rec.Lines.isEmpty())
            continue;
        Subs->InsertSubRec(Subs->Count(), rec);
    } while (main.ExecNext());
}

// ==================================================================== writer

// Values taken from the document are put into the text in an escaped form, so no tag search of a
// later step can find a tag inside them: U+E000 stands for "{#" and U+E000 U+E001 for a U+E000 of
// their own. SaveUserFormat resolves the escapes at its end.
namespace {

constexpr char16_t escTag = 0xE000;
constexpr char16_t escSelf = 0xE001;

QString escapeTemplate(const QString &s)
{
    if (!s.contains(QChar(escTag)))
        return s;
    QString r = s;
    {
        const QChar pair[2] = {QChar(escTag), QChar(escSelf)};
        r.replace(QChar(escTag), QString(pair, 2));
    }
    return r;
}

QString escapeValue(const QString &s)
{
    QString r = escapeTemplate(s);
    r.replace(QLatin1String("{#"), QString(QChar(escTag)));
    return r;
}

QString unescape(const QString &s)
{
    if (!s.contains(QChar(escTag)))
        return s;
    QString r;
    r.reserve(s.size() + 16);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].unicode() != escTag) {
            r += s[i];
        } else if (i + 1 < s.size() && s[i + 1].unicode() == escSelf) {
            r += QChar(escTag);
            ++i;
        } else {
            r += QLatin1String("{#");
        }
    }
    return r;
}

QString hex2(unsigned v)
{
    return QString::number(v & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString padded(Int64 v, int width, QChar fill)
{
    if (fill == QLatin1Char('0')) {
        const std::uint64_t magnitude = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
        const QString digits = QString::number(magnitude);
        return (v < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(width, QLatin1Char('0'));
    }
    return QString::number(v).rightJustified(width, QLatin1Char(' '));
}

// Cuts the first Begin..End block out of S: returns its inner text and where it stood.
bool cutBlock(QString &S, QLatin1String begin, QLatin1String end, QString &block, qsizetype &at)
{
    at = S.indexOf(begin);
    if (at < 0)
        return false;
    const qsizetype inner = at + begin.size();
    qsizetype e = S.indexOf(end, inner);
    if (e < 0) {
        // Cannot happen in a checked template; take the rest as the block.
        block = S.mid(inner);
        S.truncate(at);
        return true;
    }
    block = S.mid(inner, e - inner);
    S.remove(at, e + end.size() - at);
    return true;
}

}  // namespace

void ReplaceWhitespaceTags(QString &S, const QString &NewLine)
{
    S.replace(QLatin1String("{#newline}"), NewLine);
    S.replace(QLatin1String("{#space}"), QLatin1String(" "));
    S.replace(QLatin1String("{#tab}"), QLatin1String("\t"));
}

void ReplaceCreditsTags(QString &S, TGenSubtitles *Subs)
{
    if (!Subs)
        return;
    const TSubtitleInfo &i = Subs->Info;
    const std::pair<const char *, const QString *> tags[] = {
        {"{#c_title}", &i.Title},           {"{#c_author}", &i.Author},         {"{#c_translatedby}", &i.TranslatedBy},
        {"{#c_editedby}", &i.EditedBy},     {"{#c_timedby}", &i.TimedBy},       {"{#c_checkedby}", &i.CheckedBy},
        {"{#c_synchpoint}", &i.SynchPoint}, {"{#c_updateauthor}", &i.UpdateAuthor},
        {"{#c_updatedetails}", &i.UpdateDetails}};
    for (const auto &[tag, value] : tags)
        S.replace(QLatin1String(tag), escapeValue(*value));
    S.replace(QLatin1String("{#c_timershift}"), QString::number(DelphiRound(i.TimerShift)));
}

void FillColorTags(QString &S, std::uint32_t Color)
{
    S.replace(QLatin1String("{#col_hex_r}"), hex2(Color));
    S.replace(QLatin1String("{#col_hex_g}"), hex2(Color >> 8));
    S.replace(QLatin1String("{#col_hex_b}"), hex2(Color >> 16));
}

void FillStyleTags(QString &S, TStyle *Style, const TSaveStyleOptsRec &Options)
{
    if (!Style)
        return;
    S.replace(QLatin1String("{#s_name}"), escapeValue(Style->GetStrValue(0)));
    S.replace(QLatin1String("{#s_fontname}"), escapeValue(Style->GetStrValue(1)));
    QString color = escapeTemplate(Options.ColorTemplate);
    FillColorTags(color, Style->GetColor(0));
    S.replace(QLatin1String("{#s_fontcolor}"), color);
    S.replace(QLatin1String("{#s_fontsize}"), QString::number(Style->GetIntValue(0)));
    const TFontStyles f = Style->GetFontOptions();
    QString fs;
    if (f & StyleFontBold)
        fs += Options.FontStyle.Bold;
    if (f & StyleFontItalic)
        fs += Options.FontStyle.Italic;
    if (f & StyleFontUnderline)
        fs += Options.FontStyle.Underline;
    if (f & StyleFontStrikeOut)
        fs += Options.FontStyle.StrikeOut;
    S.replace(QLatin1String("{#s_fontstyle}"), escapeTemplate(fs));
}

void ExpandStyleBlock(QString &S, TGenSubtitles *Subs, TStyleCol *Styles, const TSaveStyleOptsRec &Options)
{
    QString block;
    qsizetype at = 0;
    if (!cutBlock(S, QLatin1String("{#s_begin}"), QLatin1String("{#s_end}"), block, at))
        return;
    if (!Subs || !Styles)
        return;
    TIntArray counts(Styles->Count(), 0);
    Subs->CountStyleUse(counts, true);
    if (!Options.LimitStyle.isEmpty()) {
        if (TStyle *limit = Styles->FindStyle(Options.LimitStyle)) {
            counts.fill(0);
            counts[limit->Index()] = 1;
        }
    }
    QString out;
    for (int i = 0; i < Styles->Count() && i < counts.size(); ++i) {
        if (counts[i] <= 0)
            continue;
        QString copy = block;
        FillStyleTags(copy, Styles->Items(i), Options);
        out += copy;
    }
    S.insert(at, out);
}

void ExpandWidthTag(QString &S, const QString &Prefix, Int64 Value, bool ZeroPad, bool IsFraction, Extended Fraction)
{
    const qsizetype at = S.indexOf(Prefix);
    if (at < 0)
        return;
    const qsizetype c = at + Prefix.size();
    int width = 1;
    if (c < S.size() && S[c].unicode() >= u'0' && S[c].unicode() <= u'9')
        width = S[c].unicode() - u'0';
    S.remove(at, qMin<qsizetype>(Prefix.size() + 2, S.size() - at));
    QString text;
    if (IsFraction) {
        const Extended scaled = Fraction * std::pow(10.0L, Extended(width));
        const QString rounded = padded(DelphiRound(scaled), width, QLatin1Char('0'));
        const QString truncated = padded(DelphiTrunc(scaled), width, QLatin1Char('0'));
        text = rounded.size() > truncated.size() ? truncated : rounded;
    } else {
        text = padded(Value, width, ZeroPad ? QLatin1Char('0') : QLatin1Char(' '));
    }
    S.insert(at, text);
}

void FillTimestampTemplate(QString &S, int Roundoff, Extended FPS, Extended Time, Int64 Frame)
{
    S.replace(QLatin1String("{#tt_f}"), QString::number(Frame));
    ExpandWidthTag(S, QStringLiteral("{#tt_f_zero_"), Frame, true, false, 0.0L);
    ExpandWidthTag(S, QStringLiteral("{#tt_f_spaces_"), Frame, false, false, 0.0L);
    const int r = qBound(-37, Roundoff, 37);
    const double unit = std::pow(10.0, double(r));
    double t = std::nearbyint(double(Time) / unit) * unit;
    const Int64 hours = Int64(std::trunc(t / 3600));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_h_"), hours, true, false, 0.0L);
    t -= double(hours) * 3600;
    const Int64 minutes = Int64(std::trunc(t / 60));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_m_"), minutes, true, false, 0.0L);
    t -= double(minutes) * 60;
    const Int64 seconds = Int64(std::trunc(t));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_s_"), seconds, true, false, 0.0L);
    t -= double(seconds);
    ExpandWidthTag(S, QStringLiteral("{#tt_t_frac_"), 0, true, true, Extended(t));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_frame_"), SecondsToFrames(Extended(t), FPS), true, false, 0.0L);
}

void FillSubtitleTemplate(QString &S, const TSubRec &Rec, const QString &TimestampTemplate, int Roundoff, Extended FPS)
{
    QString start = TimestampTemplate;
    FillTimestampTemplate(start, Roundoff, FPS, Rec.StartTime, Rec.StartFrame);
    QString end = TimestampTemplate;
    FillTimestampTemplate(end, Roundoff, FPS, Rec.WriteEndTime, Rec.WriteEndFrame);
    S.replace(QLatin1String("{#sub_start_ts}"), start);
    S.replace(QLatin1String("{#sub_end_ts}"), end);
    bool firstLineUsed = false;
    if (S.contains(QLatin1String("{#sub_firstlinetext}"))) {
        firstLineUsed = true;
        S.replace(QLatin1String("{#sub_firstlinetext}"),
                  Rec.Lines.isEmpty() ? QString() : escapeValue(WithoutHardBreakMark(Rec.Lines.first().Text)));
    }
    QString block;
    qsizetype at = 0;
    if (!cutBlock(S, QLatin1String("{#sub_lines_begin}"), QLatin1String("{#sub_lines_end}"), block, at))
        return;
    QString out;
    for (qsizetype i = firstLineUsed ? 1 : 0; i < Rec.Lines.size(); ++i) {
        QString copy = block;
        copy.replace(QLatin1String("{#sub_linentext}"), escapeValue(WithoutHardBreakMark(Rec.Lines[i].Text)));
        out += copy;
    }
    S.insert(at, out);
}

void SaveUserFormat(const TSubtitleParser &Definition, QString &Text, TGenSubtitles *Subs, TStyleCol *Styles)
{
    Text = escapeTemplate(Definition.Template);
    if (!Subs)
        return;
    ReplaceWhitespaceTags(Text, Definition.LineBreak);
    ReplaceCreditsTags(Text, Subs);
    ExpandStyleBlock(Text, Subs, Styles, Definition.StyleOptions);
    const QString ts = Definition.TimestampIndex >= 0 && Definition.TimestampIndex < Definition.TimestampTemplates.size()
                           ? escapeTemplate(Definition.TimestampTemplates[Definition.TimestampIndex].Template)
                           : QString();
    QString block;
    qsizetype at = 0;
    if (cutBlock(Text, QLatin1String("{#sub_begin}"), QLatin1String("{#sub_end}"), block, at)) {
        const Extended fps = Subs->FPS();
        QString out;
        for (int i = 0; i < Subs->Count(); ++i) {
            const TSubtitle *s = Subs->Items(i);
            TSubRec rec;
            s->GetSubRec(rec);
            rec.WriteEndFrame = s->GetFrame(stEndOrNext);
            rec.WriteEndTime = s->GetTime(stEndOrNext);
            QString copy = block;
            FillSubtitleTemplate(copy, rec, ts, Definition.TimeRoundoff, fps);
            out += copy;
            if (Definition.FillEndTimes) {
                TSubRec marker;
                marker.StartFrame = rec.WriteEndFrame;
                marker.StartTime = rec.WriteEndTime;
                copy = block;
                FillSubtitleTemplate(copy, marker, ts, Definition.TimeRoundoff, fps);
                out += copy;
            }
        }
        Text.insert(at, out);
    }
    Text = unescape(Text);
}
