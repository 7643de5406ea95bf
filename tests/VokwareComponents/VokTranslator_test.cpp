// The string table of named texts: lookup by name without regard to case (last of equal names), reading
// and writing the registered variables, applying a language file's name/value items.
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "VokTranslator.h"

#include "QStringPrinter.h"

namespace {

TEST(TVokTranslatorStrings, LooksNamesUpWithoutRegardToCaseAndFindsTheLastOfEqualNames)
{
    // The table works on these variables through their addresses, so they are declared before it
    // and outlive it.
    QString first = QStringLiteral("one");
    QString second = QStringLiteral("two");
    QString again = QStringLiteral("again");
    TVokTranslatorStrings strings;
    // RegisterText returns the position of the new entry. A name that differs from an earlier one
    // just in case still gets its own entry.
    EXPECT_EQ(strings.RegisterText(QStringLiteral("S_First"), &first), 0);
    EXPECT_EQ(strings.RegisterText(QStringLiteral("S_Second"), &second), 1);
    EXPECT_EQ(strings.RegisterText(QStringLiteral("s_first"), &again), 2);
    EXPECT_EQ(strings.Count(), 3);

    struct Case {
        const char *name;
        int index;
    };
    // "S_First" finds 2, not 0, because the later registration of the name wins. The name must
    // otherwise match in full: a trailing blank is not trimmed, and -1 reports a miss.
    const Case cases[] = {{"S_SECOND", 1}, {"s_second", 1}, {"S_First", 2}, {"S_Third", -1}, {"", -1}, {"S_Second ", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(strings.IndexOf(QString::fromLatin1(c.name)), c.index) << c.name;

    // The registered variables keep their text until something writes them.
    EXPECT_EQ(strings.GetText(0), QStringLiteral("one"));
    // Names keep the spelling they were registered with, although lookups ignore case.
    EXPECT_EQ(strings.GetName(2), QStringLiteral("s_first"));
    // Positions outside the table give an empty text, so the -1 from IndexOf may be passed
    // straight on.
    EXPECT_EQ(strings.GetText(3), QString());
    EXPECT_EQ(strings.GetText(-1), QString());
}

TEST(TVokTranslatorStrings, SetTextWritesTheVariableItself)
{
    QString text = QStringLiteral("before");
    TVokTranslatorStrings strings;
    const int index = strings.RegisterText(QStringLiteral("S_Text"), &text);
    strings.SetText(index, QStringLiteral("after"));
    EXPECT_EQ(text, QStringLiteral("after"));
    // The table holds no copy of the text: a change made directly to the variable is what the next
    // GetText returns.
    text = QStringLiteral("changed outside");
    EXPECT_EQ(strings.GetText(index), QStringLiteral("changed outside"));
    strings.SetText(index + 1, QStringLiteral("nowhere")); // out of range: nothing
    strings.SetText(-1, QStringLiteral("nowhere"));
    EXPECT_EQ(text, QStringLiteral("changed outside"));
}

TEST(TVokTranslatorStrings, ApplyingItemsChangesNamedVariablesAndLeavesTheOthers)
{
    QString warning = QStringLiteral("Warning");
    QString error = QStringLiteral("Error");
    QString info = QStringLiteral("Information");
    TVokTranslatorStrings strings;
    strings.RegisterText(QStringLiteral("S_MSG_Warning"), &warning);
    strings.RegisterText(QStringLiteral("S_MSG_Error"), &error);
    strings.RegisterText(QStringLiteral("S_MSG_Information"), &info);

    // Three of the four items are counted: the warning and both items for the error text. The
    // unknown name is skipped without ending the run, and a repeated name counts again.
    const int applied = strings.ApplyTexts({{QStringLiteral("s_msg_warning"), QStringLiteral("Achtung")},
                                            {QStringLiteral("S_MSG_Unknown"), QStringLiteral("ignored")},
                                            {QStringLiteral("S_MSG_Error"), QStringLiteral("Fehler")},
                                            {QStringLiteral("S_MSG_Error"), QString()}});
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(warning, QStringLiteral("Achtung"));
    EXPECT_EQ(error, QString()); // the later item of a name wins, an empty value included
    EXPECT_EQ(info, QStringLiteral("Information"));
}

} // namespace
