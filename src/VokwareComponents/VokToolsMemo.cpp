#include "VokToolsMemo.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void MemoInsertAtCaret(QPlainTextEdit *Memo, const QString &Text)
{
    if (!Memo)
        return;
    const QTextCursor caret = Memo->textCursor();
    const int position = caret.position();
    const int anchor = caret.anchor();

    QTextCursor insert(Memo->document());
    insert.setPosition(position);
    insert.insertText(Text);
    insert.insertBlock();

    // Text inserted at the caret would carry the caret along; put it back.
    QTextCursor restored(Memo->document());
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    Memo->setTextCursor(restored);
}
