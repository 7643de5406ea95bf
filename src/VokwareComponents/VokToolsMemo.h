#pragma once
// MemoInsertAtCaret on a memo control.
#include <QString>

class QPlainTextEdit;

// Splits the caret's line at the caret: the line keeps its text up to the caret followed by Text,
// and the rest of the line goes to a new line after it (a selection is not replaced). The caret
// and the selection stay where they were. Nothing happens without a memo.
void MemoInsertAtCaret(QPlainTextEdit *Memo, const QString &Text);
