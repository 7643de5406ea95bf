// MemoInsertAtCaret on a real memo control.
#include "VokToolsMemo.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// The cases run on a real control, so the line break shown as "\n" in the expected text is one the
// control itself made.
TEST(VokToolsMemoWidget, SplitsTheCaretLine)
{
    struct Case { const char *text; int caret; const char *expected; };
    // A line break counts as one caret position: in "one\ntwo", 3 is the end of the first line and
    // 4 the start of the second, which decides where the empty line appears.
    const Case cases[] = {
        {"ab cd", 2, "ab\\N\n cd"},
        {"one\ntwo", 4, "one\n\\N\ntwo"},
        {"one\ntwo", 3, "one\\N\n\ntwo"},
        {"", 0, "\\N\n"},
        {"žluť kůň", 4, "žluť\\N\n kůň"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QPlainTextEdit memo;
        memo.setPlainText(QString::fromUtf8(c.text));
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(c.caret);
        memo.setTextCursor(cursor);
        MemoInsertAtCaret(&memo, QStringLiteral("\\N"));
        EXPECT_EQ(memo.toPlainText(), QString::fromUtf8(c.expected));
        // The caret stays in front of the inserted mark.
        EXPECT_EQ(memo.textCursor().position(), c.caret);
    }
}

TEST(VokToolsMemoWidget, KeepsTheSelectionAndIgnoresNoMemo)
{
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("abcdef"));
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    // The anchor stays at 1 while the position moves to 3, selecting "bc"; the text goes in at 3
    // and replaces nothing.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    MemoInsertAtCaret(&memo, QStringLiteral("X"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcX\ndef"));
    EXPECT_EQ(memo.textCursor().anchor(), 1);
    EXPECT_EQ(memo.textCursor().position(), 3);
    MemoInsertAtCaret(nullptr, QStringLiteral("X"));
}

} // namespace
