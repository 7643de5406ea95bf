// Named texts (built-in and English wording, registration with the string table) and the program-wide
// message box: switch, log lines, hostile format strings, the real box's buttons, the text dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <functional>
#include <ostream>

#include "HangDeadline.h"
#include "LogFile.h"
#include "ProgramTextsWidgets.h"
#include "ScriptedMessageBox.h"
#include "VokTranslator.h"
#include "ProgramTexts.h"

#include "QStringPrinter.h"

namespace {

QStringList placeholders(const QString &text)
{
    static const QRegularExpression specifier(QStringLiteral("%(?:\\d+:)?-?\\d*(?:\\.\\d+)?[a-zA-Z%]"));
    QStringList result;
    for (auto it = specifier.globalMatch(text); it.hasNext();)
        result.append(it.next().captured());
    return result;
}

TEST(NamedTexts, EveryTextHasAUniqueNameAndWordingAndStartsBuiltIn)
{
    InitProgramTexts();
    const auto table = ProgramTextTable();
    EXPECT_EQ(table.size(), 368u); // the design's texts, S_MSG_StyleNameEmpty, the three dropped-files messages, the six reasons a page cannot be fetched, the two of the element settings command, the in-video renderer's refusal, the movie conversion's completion and five reasons it fails, the help viewer's warning, the spell checker's two failures, the empty error list, the colour picker's four, the remote control's warning of a server elsewhere, the refused resynchronisation, the script threads left running, the movie description's refusal of a name it cannot keep, the refused toolbar layout, the export folder that is not there, the text editor's refusal to save a character its encoding cannot hold, the media file the player cannot add, the movie description's refusal of a title it cannot keep, the question about a playlist's unsaved changes, the eleven sentences that say why a subtitle file was not saved or read, the two that name the subtitle holding a character its encoding cannot hold, the four reasons a changed nested playlist is not written (its file could not be read, it names itself, it was saved from elsewhere, it is held twice and changed apart) and the one for changes inside an entry naming the list being saved, the list a failed save wrote and could not put back, the way out for a changed nested list that cannot be written, the DVD title's entry played without its disc and the DVD chapter's entry moved out of its title played without its disc
    QSet<QString> names;
    QSet<const QString *> variables;
    for (const TProgramText &t : table) {
        const QString name = QString::fromLatin1(t.Name);
        EXPECT_FALSE(names.contains(name.toCaseFolded())) << t.Name;
        EXPECT_FALSE(variables.contains(t.Variable)) << t.Name;
        names.insert(name.toCaseFolded());
        variables.insert(t.Variable);
        EXPECT_FALSE(QString::fromUtf8(t.BuiltIn).isEmpty()) << t.Name;
        EXPECT_FALSE(QString::fromUtf8(t.English).isEmpty()) << t.Name;
        EXPECT_EQ(*t.Variable, QString::fromUtf8(t.BuiltIn)) << t.Name;
        // A translation that lost or reordered a placeholder would format the wrong values.
        EXPECT_EQ(placeholders(QString::fromUtf8(t.BuiltIn)), placeholders(QString::fromUtf8(t.English))) << t.Name;
    }
    for (const QString *unregistered : {&S_FMT_Cuewright, &S_InternalLanguage, &S_EnglishDefault}) {
        EXPECT_FALSE(unregistered->isEmpty());
        EXPECT_FALSE(variables.contains(unregistered));
    }
}

TEST(NamedTexts, BuiltInWordingDiffersFromEnglishWhereTheProgramSaysSo)
{
    InitProgramTexts();
    struct Case {
        const QString *variable;
        const char *builtIn;
        const char *english;
    };
    const Case cases[] = {
        {&S_FTYPE_SUB, "Titulky", "Subtitles"},
        {&S_MSG_Error, "Chyba", "Error"},
        {&S_MSG_ErrorIniFile, "Chyba při ukládání INI souboru %s", "Error creating INI file %s"},
        {&S_TransitionStyle, "Přechod_styl_%d", "Transition_style_%d"},
        {&S_OCRPOSITEM_wpBetweenCaps, "Mezi velk. písm.", "Between caps"},
        {&S_MSG_SubtitlesNotSaved, "%s subtitles not saved. Do you want to save them?",
         "%s subtitles not saved. Do you want to save them?"},
        {&S_MSG_MVDWarning,
         "Selected MVD file allready exists. MVD support in Cuewright is limited\r\nonly to essential minimum and some "
         "extended information may be lost.\r\nDo you want to overwrite the existing file?",
         nullptr},
        {&S_AccelCancel, "&Cancel", "&Cancel"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(*c.variable, QString::fromUtf8(c.builtIn));
        for (const TProgramText &t : ProgramTextTable()) {
            if (t.Variable == c.variable && c.english) {
                EXPECT_EQ(QString::fromUtf8(t.English), QString::fromUtf8(c.english)) << t.Name;
            }
        }
    }
}

TEST(NamedTexts, LanguageItemsReachTheVariablesThroughStringConsts)
{
    InitProgramTexts();
    TVokTranslatorStrings stringConsts;
    RegisterStringConsts(stringConsts);
    ASSERT_EQ(stringConsts.Count(), int(ProgramTextTable().size()));
    for (const TProgramText &t : ProgramTextTable()) {
        const int index = stringConsts.IndexOf(QString::fromLatin1(t.Name));
        ASSERT_GE(index, 0) << t.Name;
        EXPECT_EQ(stringConsts.GetText(index), *t.Variable) << t.Name;
    }

    // Applying the English wording (as the built-in English language file does) ...
    QList<std::pair<QString, QString>> english;
    for (const TProgramText &t : ProgramTextTable())
        english.append({QString::fromLatin1(t.Name), QString::fromUtf8(t.English)});
    stringConsts.ApplyTexts(english);
    EXPECT_EQ(S_MSG_Error, QStringLiteral("Error"));
    EXPECT_EQ(S_FTYPE_SUB, QStringLiteral("Subtitles"));
    // ... and a language file that names one text leaves the others as they were.
    stringConsts.ApplyTexts({{QStringLiteral("S_MSG_WARNING"), QStringLiteral("Achtung")}});
    EXPECT_EQ(S_MSG_Warning, QStringLiteral("Achtung"));
    EXPECT_EQ(S_MSG_Information, QStringLiteral("Information"));
    EXPECT_EQ(S_FMT_Cuewright, QStringLiteral("Cuewright"));

    InitProgramTexts();
    EXPECT_EQ(S_MSG_Warning, QStringLiteral("Varování"));
}

// Message box tests run with the log on in a temporary folder, so that its lines can be checked.
class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        LogFileInit({QStringLiteral("-LOG")});
        InitProgramTexts();
    }
    void TearDown() override
    {
        LogFileDone();
        QDir::setCurrent(previous_);
    }
    // The log's messages after the opening line.
    QStringList logMessages() const
    {
        QFile f(dir_.filePath(QStringLiteral("Cuewright.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList result;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            result.append(line.section(QStringLiteral("]: "), 1));
        result.removeFirst();
        return result;
    }

    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(MessageBoxTest, EachKindHasItsCaptionAndIconAndIsLogged)
{
    struct Case {
        int kind;
        QString caption;
        unsigned icon;
    };
    S_MSG_Error = QStringLiteral("Error"); // the current wording is taken at each call
    const Case cases[] = {
        {MK_Warning, S_MSG_Warning, MB_ICONWARNING},
        {MK_Error, QStringLiteral("Error"), MB_ICONERROR},
        {MK_Information, S_MSG_Information, MB_ICONINFORMATION},
        {MK_Confirmation, S_MSG_Confirmation, MB_ICONQUESTION},
        {MK_Plain, QString(), 0},
        {5, QString(), 0},
        {255, QString(), 0},
    };
    ScriptedMessageBox box({IDYES, IDNO, IDOK, IDCANCEL, IDOK, IDOK, IDOK});
    QStringList expectedLog;
    for (const Case &c : cases) {
        EXPECT_EQ(MessageBoxCaption(c.kind), c.caption);
        EXPECT_EQ(MessageBoxIcon(c.kind), c.icon);
        ShowMessageBoxFmt(S_MSG_FileNotExist, {QStringLiteral("/tmp/a \"b\".srt")}, c.kind, MB_YESNO);
        expectedLog.append(QStringLiteral("MessageBox: msg=\"File /tmp/a \"b\".srt does not exist.\" type=\"%1\"").arg(c.caption));
    }
    ASSERT_EQ(box.calls.size(), int(std::size(cases)));
    for (int i = 0; i < box.calls.size(); ++i) {
        EXPECT_EQ(box.calls[i].Text, QStringLiteral("File /tmp/a \"b\".srt does not exist."));
        EXPECT_EQ(box.calls[i].Caption, cases[i].caption);
        EXPECT_EQ(box.calls[i].Kind, cases[i].kind);
        EXPECT_EQ(box.calls[i].Buttons, MB_YESNO);
    }
    EXPECT_EQ(logMessages(), expectedLog);
}

TEST_F(MessageBoxTest, AnswersComeFromTheHook)
{
    ScriptedMessageBox box({IDNO, IDYES});
    EXPECT_EQ(ShowMessageBox(S_MSG_DoYouWantRemoveSubtitle, MK_Confirmation, MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessageBoxFmt(S_MSG_WannaJoinSubs, {3}, MK_Confirmation, MB_YESNO), IDYES);
    EXPECT_EQ(box.calls.value(1).Text, QStringLiteral("Do you want to merge selected subtitles (3)?"));
}

TEST_F(MessageBoxTest, SwitchedOffBoxAnswersCancelAtOnceAndLogsOnlyTheSwitch)
{
    ScriptedMessageBox box({IDYES});
    DisableMessageBoxes();
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Save?"), MK_Confirmation, MB_YESNO), IDCANCEL);
    EXPECT_TRUE(box.calls.isEmpty());
    EnableMessageBoxes();
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Save?"), MK_Confirmation, MB_YESNO), IDYES);
    EXPECT_EQ(logMessages(), (QStringList{QStringLiteral("MessageBox messages disabled"), QStringLiteral("MessageBox messages enabled"),
                                          QStringLiteral("MessageBox: msg=\"Save?\" type=\"Confirmation\"")}));
}

TEST_F(MessageBoxTest, WithoutAHookNothingIsShownAndTheAnswerIsCancel)
{
    const bool wasEnabled = MessageBoxesEnabled;
    MessageBoxesEnabled = true;
    TMessageBoxHook previous = SetMessageBoxHook(nullptr);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Nobody sees this"), MK_Error, MB_OK), IDCANCEL);
    SetMessageBoxHook(std::move(previous));
    MessageBoxesEnabled = wasEnabled;
}

TEST_F(MessageBoxTest, HostileFormatStringsShowAsTheyStand)
{
    // Message texts carry file names, exception messages and language-file wording.
    struct Case {
        QString text;
        std::function<int()> show;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("%s"), [] { return ShowMessageBox(QStringLiteral("%s"), MK_Error, MB_OK); }, QStringLiteral("%s")},
        {QStringLiteral("%"), [] { return ShowMessageBox(QStringLiteral("%"), MK_Error, MB_OK); }, QStringLiteral("%")},
        {QStringLiteral("100%%"), [] { return ShowMessageBox(QStringLiteral("100%%"), MK_Error, MB_OK); }, QStringLiteral("100%")},
        {QStringLiteral("%s %s %d"), [] { return ShowMessageBoxFmt(QStringLiteral("%s %s %d"), {QStringLiteral("a")}, MK_Error, MB_OK); },
         QStringLiteral("a %s %d")},
        {QStringLiteral("%d"), [] { return ShowMessageBoxFmt(QStringLiteral("%d"), {QStringLiteral("text")}, MK_Error, MB_OK); },
         QStringLiteral("%d")},
        {QStringLiteral("%n%p%*d"), [] { return ShowMessageBox(QStringLiteral("%n%p%*d"), MK_Error, MB_OK); },
         QStringLiteral("%n%p%*d")},
    };
    for (const Case &c : cases) {
        ScriptedMessageBox box({IDOK});
        EXPECT_EQ(c.show(), IDOK) << c.text.toStdString();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, c.shown) << c.text.toStdString();
    }
}

TEST(MessageBoxDialog, ButtonCodesGiveTheirButtonsAndResults)
{
    struct Case {
        unsigned buttons;
        QList<int> results; // in the order of the buttons
        int defaultResult;
        int escapeResult; // 0: no escape button
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < c.results.size(); ++i) {
            QMessageBox *box = CreateMessageBoxDialog(QStringLiteral("<b>not markup</b>\r\nline 2"), QStringLiteral("Caption"),
                                                      MK_Confirmation, c.buttons);
            const QList<QAbstractButton *> buttons = box->buttons();
            ASSERT_EQ(buttons.size(), c.results.size()) << c.buttons;
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->text(), QStringLiteral("<b>not markup</b>\nline 2"));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->defaultButton()->property("cwResult").toInt(), c.defaultResult) << c.buttons;
            EXPECT_EQ(box->escapeButton() ? box->escapeButton()->property("cwResult").toInt() : 0, c.escapeResult) << c.buttons;
            // Click the i-th button of the result list.
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : buttons) {
                if (b->property("cwResult").toInt() == c.results[i])
                    target = b;
            }
            ASSERT_NE(target, nullptr);
            target->click();
            EXPECT_EQ(MessageBoxResult(*box), c.results[i]) << c.buttons;
            delete box;
        }
    }
}

// Esc and the window's close button answer Cancel, or OK on a lone OK button; a box without either
// (Yes and No; Abort, Retry and Ignore) closes on them with no answer at all, never with its No.
TEST(MessageBoxDialog, EscapeAndTheCloseButtonGiveNoAnswerWhereNoButtonIsCancel)
{
    const struct {
        unsigned buttons;
        int result;
    } cases[] = {
        {MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL},    {MB_ABORTRETRYIGNORE, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDCANCEL}, {MB_YESNO | MB_DEFBUTTON2, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const auto &c : cases) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::to_string(c.buttons) + (escape ? " Esc" : " close button"));
            std::unique_ptr<QMessageBox> box(CreateMessageBoxDialog(QStringLiteral("Question?"), QStringLiteral("Caption"),
                                                                    MK_Confirmation, c.buttons));
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get(), HangDeadlineMs));
            if (escape)
                QTest::keyClick(box.get(), Qt::Key_Escape);
            else
                box->close();
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(MessageBoxResult(*box), c.result);
        }
    }
}

// Runs Action on the text dialog as soon as it is shown, then the dialog returns.
void whenDialogShows(std::function<void(QDialog *)> action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("InputTextDialog") && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(static_cast<QDialog *>(w));
                return;
            }
        }
    });
    timer->start(10);
}

TEST(InputTextDialogTest, OkTakesTheTextCancelKeepsTheDefault)
{
    QString result = QStringLiteral("untouched");
    whenDialogShows([](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("edit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("old name"));
        edit->setText(QStringLiteral("new name"));
        d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    InputTextDialog(QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("old name"), 300, 100, false, false, result);
    EXPECT_EQ(result, QStringLiteral("new name"));

    whenDialogShows([](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("typed"));
        d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    InputTextDialog(QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("old name"), 300, 100, false, false, result);
    EXPECT_EQ(result, QStringLiteral("old name"));

    whenDialogShows([](QDialog *d) { d->reject(); }); // closing the window
    InputTextDialog(QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("default"), 300, 100, false, false, result);
    EXPECT_EQ(result, QStringLiteral("default"));
}

TEST(InputTextDialogTest, LayoutFollowsMultiLineAndReadOnly)
{
    struct Case {
        bool multiLine;
        bool readOnly;
        int okLeft;
        bool cancelShown;
    };
    const int width = 400;
    const int height = 200;
    const Case cases[] = {
        {true, true, (width - 50) / 2, false},
        {true, false, (width - 50) / 2, true},
        {false, false, 8, true},
        {false, true, 8, false},
    };
    for (const Case &c : cases) {
        QString result;
        whenDialogShows([&c](QDialog *d) {
            EXPECT_EQ(d->size(), QSize(width, height));
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Complaints"));
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("btnOK"));
            auto *cancel = d->findChild<QPushButton *>(QStringLiteral("btnCancel"));
            EXPECT_EQ(ok->geometry(), QRect(c.okLeft, ok->y(), 50, 25));
            EXPECT_EQ(ok->text(), S_BTNOK);
            EXPECT_EQ(cancel->isVisible(), c.cancelShown);
            EXPECT_EQ(cancel->x(), width - 8 - 50);
            if (c.multiLine) {
                auto *memo = d->findChild<QPlainTextEdit *>(QStringLiteral("memo"));
                ASSERT_NE(memo, nullptr);
                EXPECT_EQ(memo->isReadOnly(), c.readOnly);
                EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
                EXPECT_EQ(memo->geometry(), QRect(8, 33, width - 16, height - 80));
                EXPECT_EQ(ok->y(), memo->geometry().bottom() + 1 + 15);
            } else {
                EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("edit"))->isReadOnly(), c.readOnly);
            }
            ok->click();
        });
        InputTextDialog(QStringLiteral("Complaints"), QStringLiteral("3 errors (warnings) found on lines:"),
                        QStringLiteral("line 1\r\nline 2"), width, height, c.multiLine, c.readOnly, result);
        if (c.multiLine) {
            EXPECT_EQ(result, QStringLiteral("line 1\r\nline 2")); // OK on an unchanged memo gives the default back
        }
    }
}

} // namespace
