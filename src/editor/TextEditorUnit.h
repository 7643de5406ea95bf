#pragma once
// The plain text-file editor of the editor window (the spell checker's personal word lists are edited
// in it): New, Open, Save, Save as, Reload and Exit, a question before unsaved text is dropped, and a
// menu that re-reads the text in another character set (for a file that was read with the wrong one).
//
// A file is read with the program's detection (a byte order mark, else UTF-8 when the bytes are valid
// UTF-8, else the system code page: the legacy code page of the user's locale) and written back in the
// character set it was read in or chosen from the menu, with its byte order mark and its line breaks; a
// text holding a character that the set cannot hold is refused (with the line), and nothing is written.
// Writing replaces the file only once all of it was written.
#include <QByteArray>
#include <QDialog>
#include <QString>

#include "TextCodec.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class TVokOpenDialog;
class TVokSaveDialog;

// The character sets of the encoding menu, by id (0 .. TextEditorCharsetCount - 1): the caption and
// the name the converters know it by.
constexpr int TextEditorCharsetCount = 31;
QString TextEditorCharsetCaption(int Id);
QString TextEditorCharsetName(int Id);

class TfrmTextEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTextEditor(QWidget *Parent = nullptr);

    // Opens FileName (asking first about unsaved text): true when the file exists and was read.
    // A missing file gives an empty text under that name; a file that cannot be read or decoded
    // leaves everything as it was, with a message.
    bool OpenTextFile(const QString &Name);
    // Writes the text to FileName in the current character set; false (with a message, the text and
    // the file left as they were) when it could not.
    bool SaveTextFile();

    // Handlers.
    void miNewClick();
    void miOpenClick();
    // Saves (under a name asked for when the text has none); false when nothing was saved.
    bool miSaveClick();
    bool miSaveAsClick();
    void miReloadClick();
    void miExitClick();
    // Re-reads the text as being in the item's character set; the menu then stays disabled until the
    // next open, reload or new text.
    void miCodepageClick(QAction *Item);
    // The question about unsaved text: true when the caller may go on (saved, or the user said No).
    bool FormCloseQuery();
    // Refills the encoding menu (one radio item per set, the current one checked, all enabled).
    void RebuildEncodingMenu();

    QMenuBar *MainMenu = nullptr;
    QPlainTextEdit *MemoText = nullptr;
    QAction *miNew = nullptr;
    QAction *miOpen = nullptr;
    QAction *miSave = nullptr;
    QAction *miSaveAs = nullptr;
    QAction *miReload = nullptr;
    QAction *miExit = nullptr;
    QMenu *miEncoding = nullptr;
    TVokOpenDialog *OpenDialog = nullptr;
    TVokSaveDialog *SaveDialog = nullptr;

    // The file being edited (empty for a new text); also the window's title.
    QString FileName;
    // The id of the character set the text is written in; -1 for a set the menu does not list (a
    // UTF-32 little-endian file), which is then kept as read.
    int Encoding = 27;
    bool EndWithEmptyLine = false;
    // A line the text must begin with (the header of a spell checker's word list): a text whose first
    // line does not begin with its first word gets the whole line put before it, when it is opened (as
    // a change not yet saved) and when it is saved. Empty: no such line.
    QString FirstLine;
    // Puts FirstLine before the memo's text when the text does not begin with it; true when it did.
    bool putFirstLine();

    // The name the converters know the current set by, and how the file was laid out.
    QString Charset() const { return FCharset; }
    TBomKind Bom() const { return FBom; }
    bool CrLf() const { return FCrLf; }

public slots:
    // Closing (Exit, the window's close button, Esc) asks first about unsaved text.
    void reject() override;

private:
    void setCaption();
    // The memo's text without an undo step and without changing its modified flag unless Modified.
    void setMemoText(const QString &Text);

    QActionGroup *FEncodingGroup = nullptr;
    QString FCharset = QStringLiteral("UTF-8");
    TBomKind FBom = TBomKind::None;
    bool FCrLf = false;
    // The bytes as read (after the byte order mark): a re-read in another set starts from them while
    // the text is unchanged.
    QByteArray FRawBytes;
    QString FReadText;
};

// Opens the text editor (modal) on FileName: the file when it exists, else an empty new text. With
// EndWithEmptyLine each save ends the text with a line break (an empty text becomes one empty line);
// FirstLine, when given, is the line the text must begin with (see TfrmTextEditor::FirstLine).
void EditTextFile(const QString &FileName, bool EndWithEmptyLine, const QString &FirstLine = QString());
