/*
 * Runs a modal plain text editor that keeps a file's character set, byte order mark and line break
 * style from reading to saving. Opening picks the set from the bytes and hands the memo text with
 * plain "\n" breaks; saving checks that the set can hold the text and then restores breaks and
 * mark. FRawBytes and FReadText are kept as a pair, so that choosing another set in the menu can
 * decode the same bytes again. Encoding is the menu id and FCharset the converter name of the
 * current set, with id -1 for a set the menu does not list. Actions that would discard edits first
 * go through FormCloseQuery.
 */
#include "TextEditorUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

#include "DelphiFormat.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "VokCommonDialogs.h"

namespace {

// Caption is what the menu shows and Name what the converters take; they differ in rows such as
// "CP-1250" and "windows-1250".
struct charsetRow {
    const char *Caption;
    const char *Name; // for the converters of TextCodec
};

// In the order of their ids. Kamenicky (CP-895) is known to none of the converters: choosing it
// says so and changes nothing.
const charsetRow charsets[TextEditorCharsetCount] = {
    {"ISO-8859-1", "ISO-8859-1"},   {"ISO-8859-2", "ISO-8859-2"},   {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},   {"ISO-8859-5", "ISO-8859-5"},   {"ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7"},   {"ISO-8859-8", "ISO-8859-8"},   {"ISO-8859-9", "ISO-8859-9"},
    {"ISO-8859-10", "ISO-8859-10"}, {"ISO-8859-13", "ISO-8859-13"}, {"ISO-8859-14", "ISO-8859-14"},
    {"ISO-8859-15", "ISO-8859-15"}, {"CP-1250", "windows-1250"},    {"CP-1251", "windows-1251"},
    {"CP-1252", "windows-1252"},    {"CP-1253", "windows-1253"},    {"CP-1254", "windows-1254"},
    {"CP-1255", "windows-1255"},    {"CP-1256", "windows-1256"},    {"CP-1257", "windows-1257"},
    {"CP-1258", "windows-1258"},    {"KOI8-R", "KOI8-R"},           {"CP-895", "KEYBCS2"},
    {"CP-852", "IBM852"},           {"UCS-2", "UTF-16BE"},          {"UCS-4", "UTF-32BE"},
    {"UTF-8", "UTF-8"},             {"UTF-7", "UTF-7"},             {"mUTF-7", "IMAP-mailbox-name"},
    {"UCS-2LE", "UTF-16LE"},
};

// The position of the "UTF-8" row in charsets. The ids in bomCharset are positions in the same
// table, so inserting or moving a row means adjusting them as well.
constexpr int idUtf8 = 27;

// The set a byte order mark names, as (id, converter name).
std::pair<int, QString> bomCharset(TBomKind Bom)
{
    // UTF-32LE has a converter name but no row in the menu, hence the id -1. Without a mark the
    // name is empty, so it matches no real set when callers compare it.
    switch (Bom) {
    case TBomKind::Utf8: return {idUtf8, QStringLiteral("UTF-8")};
    case TBomKind::Utf16LE: return {30, QStringLiteral("UTF-16LE")};
    case TBomKind::Utf16BE: return {25, QStringLiteral("UTF-16BE")};
    case TBomKind::Utf32LE: return {-1, QStringLiteral("UTF-32LE")};
    case TBomKind::Utf32BE: return {26, QStringLiteral("UTF-32BE")};
    case TBomKind::None: break;
    }
    return {-1, QString()};
}

// The 1-based number of the first line of Text that Charset cannot hold; 0 when it holds them all.
int firstLineNotHeld(const QString &Text, const QString &Charset)
{
    QString error;
    const QByteArray bytes = EncodeText(Text, Charset, &error);
    if (!error.isEmpty())
        return 1;
    const qsizetype i = FirstCharacterNotReadBack(Text, DecodeText(bytes, Charset), Charset);
    return i < 0 ? 0 : int(QStringView(Text).left(i).count(QLatin1Char('\n'))) + 1;
}

} // namespace

// An id outside the table, such as the -1 of an unlisted set, gives an empty string instead of
// reading past the array.
QString TextEditorCharsetCaption(int Id)
{
    return Id >= 0 && Id < TextEditorCharsetCount ? QString::fromLatin1(charsets[Id].Caption) : QString();
}

QString TextEditorCharsetName(int Id)
{
    return Id >= 0 && Id < TextEditorCharsetCount ? QString::fromLatin1(charsets[Id].Name) : QString();
}

TfrmTextEditor::TfrmTextEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmTextEditor"));
    setProperty("HelpContext", 8700);
    setModal(true);
    resize(791, 507);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    box->setMenuBar(MainMenu);
    MemoText = new QPlainTextEdit(this);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->addWidget(MemoText);

    QMenu *file = MainMenu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("miFile"));
    // Adds one entry to the File menu and stores it through the reference to the member pointer,
    // so that miSave can be given its shortcut below.
    auto item = [this, file](QAction *&Action, const char *Name, const char *Caption, auto Handler) {
        Action = file->addAction(QString::fromLatin1(Caption));
        Action->setObjectName(QString::fromLatin1(Name));
        connect(Action, &QAction::triggered, this, Handler);
    };
    item(miNew, "miNew", "&New", [this] { miNewClick(); });
    item(miOpen, "miOpen", "&Open", [this] { miOpenClick(); });
    item(miSave, "miSave", "&Save", [this] { miSaveClick(); });
    item(miSaveAs, "miSaveAs", "Save &as", [this] { miSaveAsClick(); });
    file->addSeparator();
    item(miReload, "miReload", "&Reload", [this] { miReloadClick(); });
    file->addSeparator();
    item(miExit, "miExit", "E&xit", [this] { miExitClick(); });
    miSave->setShortcut(QKeySequence::Save);

    QMenu *view = MainMenu->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("miView"));
    miEncoding = view->addMenu(QStringLiteral("Convert &Encoding from"));
    miEncoding->setObjectName(QStringLiteral("miEncoding"));
    FEncodingGroup = new QActionGroup(this);
    FEncodingGroup->setExclusive(true);
    // The group reports the clicked entry, so the actions that RebuildEncodingMenu creates anew
    // need no connection of their own.
    connect(FEncodingGroup, &QActionGroup::triggered, this, [this](QAction *Item) { miCodepageClick(Item); });

    OpenDialog = new TVokOpenDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    SaveDialog = new TVokSaveDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    // The dialog asks before an existing file is chosen as the target, because SaveTextFile
    // replaces the file without asking.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    for (TVokFileDialogBase *d : std::initializer_list<TVokFileDialogBase *>{OpenDialog, SaveDialog})
        d->SetFilter(QStringLiteral("All files(*.*)|*.*"));

    // A new window starts in the system code page, which is UTF-8 here.
    Encoding = idUtf8;
    RebuildEncodingMenu();
}

void TfrmTextEditor::setCaption() { setWindowTitle(FileName); }

// setPlainText resets the modified flag, so the flag is put back afterwards: showing the text in
// another set neither counts as an edit nor hides an earlier one.
void TfrmTextEditor::setMemoText(const QString &Text)
{
    const bool modified = MemoText->document()->isModified();
    MemoText->setPlainText(Text);
    MemoText->document()->setModified(modified);
}

// Creates the entries anew from the table, with the check mark at Encoding; with -1 no entry is
// checked. New actions are enabled, so this also ends the lock that miCodepageClick puts on the
// menu. The id stored as data is what miCodepageClick reads back.
void TfrmTextEditor::RebuildEncodingMenu()
{
    for (QAction *a : FEncodingGroup->actions()) {
        FEncodingGroup->removeAction(a);
        delete a;
    }
    miEncoding->clear();
    for (int id = 0; id < TextEditorCharsetCount; ++id) {
        QAction *a = miEncoding->addAction(TextEditorCharsetCaption(id));
        a->setObjectName(QStringLiteral("miCodepage%1").arg(id));
        a->setCheckable(true);
        a->setData(id);
        a->setChecked(id == Encoding);
        FEncodingGroup->addAction(a);
    }
}

// Replaces the document with the file's content, after asking about unsaved edits. A file that
// does not exist gives an empty UTF-8 document under that name, but the result is still false.
// False also stands for a refused question and for a reading or decoding error, and in those cases
// the document stays as it was.
bool TfrmTextEditor::OpenTextFile(const QString &Name)
{
    if (MemoText->document()->isModified() && !FormCloseQuery())
        return false;
    // The name stays as given: "/" is the separator here and "\" an ordinary character.
    bool exists = WideFileExists(Name);
    QString text;
    QByteArray raw;
    QString charset = QStringLiteral("UTF-8");
    int id = idUtf8;
    TBomKind bom = TBomKind::None;
    if (exists) {
        QFile f(Name);
        if (!f.open(QIODevice::ReadOnly)) {
            ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {FileWithReason(Name, f.errorString())},
                              MK_Error, MB_OK);
            return false;
        }
        const QByteArray bytes = f.readAll();
        int bomLength = 0;
        bom = DetectBom(bytes, &bomLength);
        raw = bytes.mid(bomLength);
        // A byte order mark decides first. Without one, bytes that form valid UTF-8 are taken as
        // UTF-8, which covers plain ASCII too, and only the rest falls back to the legacy code
        // page.
        if (bom != TBomKind::None) {
            std::tie(id, charset) = bomCharset(bom);
        } else if (!IsValidUtf8(raw)) {
            // The system code page: the legacy one of the user's locale, a set of the menu when it has it.
            charset = SystemCodePageCharset();
            // Stays -1 when the menu has no such set; the text is still decoded with charset, and
            // no entry is checked.
            id = -1;
            for (int k = 0; k < TextEditorCharsetCount; ++k)
                if (TextEditorCharsetName(k).compare(charset, Qt::CaseInsensitive) == 0)
                    id = k;
        }
        QString error;
        text = DecodeText(raw, charset, &error);
        if (!error.isEmpty()) {
            ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {FileWithReason(Name, error)}, MK_Error,
                              MB_OK);
            return false;
        }
    }
    // The members change only from here on, after reading and decoding have succeeded, so an error
    // above leaves the previous document complete.
    FileName = Name;
    // One "\r\n" is enough to set the flag, and saving then writes each line break of the text as
    // "\r\n".
    FCrLf = text.contains(QStringLiteral("\r\n"));
    if (FCrLf)
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemoText->setPlainText(text);
    MemoText->document()->setModified(false);
    // The bytes are kept without their mark and the text with "\n" breaks, the form in which
    // miCodepageClick compares it with the memo.
    FRawBytes = raw;
    FReadText = text;
    FBom = bom;
    FCharset = charset;
    Encoding = id;
    setCaption();
    RebuildEncodingMenu();
    return exists;
}

// Puts FirstLine at the top unless the text already starts with its first word, and tells whether
// it did. With FirstLine "ID 1.0" a text starting "ID 2.0" is left alone, while one starting "IDX"
// gets the line. Inserting through a cursor marks the document as modified, and the edit can be
// undone.
bool TfrmTextEditor::putFirstLine()
{
    if (FirstLine.isEmpty())
        return false;
    const QString text = MemoText->toPlainText();
    const QString word = FirstLine.section(QLatin1Char(' '), 0, 0);
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    if (first == word || first.startsWith(word + QLatin1Char(' ')))
        return false;
    QTextCursor c(MemoText->document());
    c.movePosition(QTextCursor::Start);
    c.insertText(FirstLine + QLatin1Char('\n'));
    return true;
}

// Completes the text, checks it against the character set, then writes it to FileName, which must
// be set by then. Lines added at the start or end stay in the memo even if the save fails, and the
// document is marked unmodified only after the file is written.
bool TfrmTextEditor::SaveTextFile()
{
    putFirstLine();
    QString text = MemoText->toPlainText();
    if (EndWithEmptyLine && !text.endsWith(QLatin1Char('\n'))) {
        // The text ends with an empty line (the end of the last one): an empty text is one empty line.
        QTextCursor c(MemoText->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\n"));
        text += QLatin1Char('\n');
    }
    // Checked before the file is touched, so that characters the set lacks are reported with their
    // line instead of being lost in the file. For an unlisted set the message names the converter,
    // as there is no caption.
    if (const int line = firstLineNotHeld(text, FCharset)) {
        ShowMessageBoxFmt(S_MSG_TextNotInEncoding, {line, Encoding >= 0 ? TextEditorCharsetCaption(Encoding) : FCharset},
                          MK_Error, MB_OK);
        return false;
    }
    QString written = text;
    if (FCrLf)
        written.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray body = EncodeText(written, FCharset);
    QByteArray bytes;
    // The mark goes back in front only while the text is still in the set that the mark names.
    if (FBom != TBomKind::None && bomCharset(FBom).second == FCharset)
        bytes = BomBytes(FBom);
    bytes += body;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ShowMessageBoxFmt(S_MSG_ErrorSavingFile, {FileWithReason(FileName, f.errorString())},
                          MK_Error, MB_OK);
        return false;
    }
    // The pair now describes the saved file, so a later change of set starts from these bytes.
    FRawBytes = body;
    FReadText = text;
    MemoText->document()->setModified(false);
    setCaption();
    return true;
}

// Resets the text together with all that was remembered of the previous file; a leftover FCrLf or
// FBom would otherwise shape the next file saved. The empty name makes miSaveClick ask for one.
void TfrmTextEditor::miNewClick()
{
    if (MemoText->document()->isModified() && !FormCloseQuery())
        return;
    FileName.clear();
    MemoText->clear();
    MemoText->document()->setModified(false);
    FRawBytes.clear();
    FReadText.clear();
    FBom = TBomKind::None;
    FCrLf = false;
    Encoding = idUtf8;
    FCharset = TextEditorCharsetName(idUtf8);
    RebuildEncodingMenu();
    setCaption();
}

void TfrmTextEditor::miOpenClick()
{
    if (!OpenDialog->Execute())
        return;
    OpenTextFile(OpenDialog->FileName());
}

// Returns whether the text was really saved, which FormCloseQuery relies on.
bool TfrmTextEditor::miSaveClick()
{
    if (FileName.isEmpty())
        return miSaveAsClick();
    return SaveTextFile();
}

// SaveTextFile writes to FileName, so the new name is set before the call and the previous one put
// back if it fails. The title changes only on success, within SaveTextFile.
bool TfrmTextEditor::miSaveAsClick()
{
    SaveDialog->SetFileName(FileName);
    if (!SaveDialog->Execute())
        return false;
    const QString previous = FileName;
    FileName = SaveDialog->FileName();
    if (!SaveTextFile()) {
        FileName = previous;
        return false;
    }
    return true;
}

// Does nothing for a document without an existing file. Otherwise OpenTextFile asks about unsaved
// edits and picks the character set afresh, so a set chosen in the menu is dropped.
void TfrmTextEditor::miReloadClick()
{
    if (WideFileExists(FileName))
        OpenTextFile(FileName);
}

void TfrmTextEditor::miExitClick() { close(); }

// Reads the document's bytes as if they were in the chosen set; it corrects a wrongly detected set
// and does not convert the file. A file read as CP-1252 but written in CP-1250 shows its proper
// letters after choosing CP-1250. When decoding fails, text and set stay as they were.
void TfrmTextEditor::miCodepageClick(QAction *Item)
{
    const int id = Item->data().toInt();
    const QString charset = TextEditorCharsetName(id);
    // The bytes the text stands for: the file's own while the text is as read, else the text in the
    // set it is in now.
    const QString current = MemoText->toPlainText();
    QByteArray bytes;
    if (current == FReadText) {
        bytes = FRawBytes;
    } else {
        QString withBreaks = current;
        if (FCrLf)
            withBreaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        bytes = EncodeText(withBreaks, FCharset);
    }
    QString error;
    QString text = DecodeText(bytes, charset, &error);
    if (!error.isEmpty()) {
        ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {TextEditorCharsetCaption(id) + QStringLiteral(": ") + error}, MK_Error,
                          MB_OK);
        RebuildEncodingMenu();
        return;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setMemoText(text);
    FReadText = text;
    FRawBytes = bytes;
    Encoding = id;
    FCharset = charset;
    // A byte order mark is written again only in the set it names.
    if (bomCharset(FBom).second != charset)
        FBom = TBomKind::None;
    Item->setChecked(true);
    // One choice per loaded document: the entries stay disabled until opening, reloading or
    // starting a new text rebuilds the menu.
    for (QAction *a : FEncodingGroup->actions())
        a->setEnabled(false);
}

// Returns true when the caller may discard the document. Yes counts only if the save succeeds, so
// a cancelled file dialog or a write error also stops the caller. No lets it go on unsaved, and
// any other answer cancels.
bool TfrmTextEditor::FormCloseQuery()
{
    if (!MemoText->document()->isModified())
        return true;
    switch (ShowMessageBoxFmt(S_MSG_FileChangedSave, {FileName}, MK_Confirmation, MB_YESNOCANCEL)) {
    case IDYES:
        return miSaveClick();
    case IDNO:
        return true;
    default:
        return false;
    }
}

// Escape, the window's close button and miExitClick all end here, because QDialog turns a close
// event into reject(). Returning without the base call keeps the window open.
void TfrmTextEditor::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

// Opens the editor on FileName and returns when it is closed. If the file does not exist, the
// editor starts with an empty text without a name. The first line is put in after loading, because
// loading replaces the text and clears the modified flag.
void EditTextFile(const QString &FileName, bool EndWithEmptyLine, const QString &FirstLine)
{
    TfrmTextEditor form(frmMain);
    TranslateWindow(&form);
    form.MemoText->document()->setModified(false);
    form.EndWithEmptyLine = EndWithEmptyLine;
    form.FirstLine = FirstLine;
    if (WideFileExists(FileName))
        form.OpenTextFile(FileName);
    else
        form.miNewClick();
    // A text without its first line shows it as a change, so that closing asks to save it.
    form.putFirstLine();
    form.exec();
}
