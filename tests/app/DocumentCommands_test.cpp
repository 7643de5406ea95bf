// The main window's document commands driven through its Open and Save menus: the encoding submenus of
// both lists (a save in UTF-16 LE, an open in a single-byte code page), the quick saves that remember the
// command and the file, save all, and the drive submenu.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "EncodingTable.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LocaleGuard.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "DelphiFormat.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ReadOnlyFolder.h"
#include "ScriptedMessageBox.h"
#include "UnreadableFile.h"
#include "VirtualEditTreeExt.h"
#include "PlayListGeneralUnit.h"
#include "MruUnit.h"
#include "SubtitleEditing.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"

namespace {

// Bytes as hexadecimal digits, for messages that show where two files differ.
std::string hex(const QByteArray &Bytes)
{
    return Bytes.toHex(' ').toStdString();
}

class DocumentCommands : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        for (TSubtitles *subs : {MainSubtitles, SecondSubtitles}) {
            subs->Clear();
            subs->FileName.clear();
            subs->Format = 0;
            subs->SetModified(false);
        }
        frmMain->SubPatchEnabled = false;
        DefaultSaveFormat = 0;
        // The Save button reads as at the program's start (its command follows the last save used).
        frmMain->btnSave->setDefaultAction(frmMain->aSave1SubQuick);
    }

    void TearDown() override
    {
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    static void fill(TSubtitles *Subs, std::initializer_list<const char *> Texts)
    {
        Subs->SetTimeMode(1);
        int i = 0;
        for (const char *t : Texts) {
            TSubtitle *s = Subs->Add();
            s->SetTime(stStart, 1.0L + 2 * i);
            s->SetTime(stEnd, 2.0L + 2 * i);
            s->SetLineValue(0, 0, QString::fromUtf8(t));
            ++i;
        }
        Subs->Format = 2; // SubRip
        Subs->SetModified(true);
        RefreshSubtitleViews();
    }

    static QMenu *saveMenu() { return frmMain->btnSave->menu(); }
    static QMenu *loadMenu() { return frmMain->btnLoad->menu(); }

    QTemporaryDir work;
};

TEST_F(DocumentCommands, EncodingMenusHoldTheWholeTableInItsGroups)
{
    struct Menu {
        QMenu *M;
        int Group;
    };
    const Menu menus[] = {{frmMain->miOpenMainSubEncoding, 999}, {frmMain->miOpen2ndSubEncoding, 888},
                          {frmMain->miSaveMainSubEncoding, 999}, {frmMain->miSave2ndSubEncoding, 888}};
    for (const Menu &m : menus) {
        ASSERT_TRUE(m.M);
        SCOPED_TRACE(m.M->objectName().toStdString());
        const QList<QAction *> groups = m.M->actions();
        ASSERT_EQ(groups.size(), EncodingGroupCount);
        int items = 0;
        for (int g = 0; g < EncodingGroupCount; ++g) {
            EXPECT_EQ(groups[g]->text(), EncodingGroupName(g));
            for (QAction *a : groups[g]->menu()->actions()) {
                const TEncodingTableEntry &e = EncodingTable[size_t(items++)];
                EXPECT_EQ(a->text(), e.DisplayName + QStringLiteral(" (") + e.CharsetName + QLatin1Char(')'));
                EXPECT_EQ(a->toolTip(), e.CharsetName);
                EXPECT_EQ(a->data().toInt(), e.Id);
                EXPECT_EQ(a->property("GroupIndex").toInt(), m.Group);
            }
        }
        EXPECT_EQ(items, EncodingTableCount);
    }
}

TEST_F(DocumentCommands, SecondListSavedInUtf16LittleEndianThenQuickSavedWithoutADialog)
{
    fill(SecondSubtitles, {"Žluťoučký kůň", "second"});
    QMenu *second = SubMenu(saveMenu(), QStringLiteral("Second subtitles"));
    ASSERT_TRUE(second);
    QMenu *encoding = SubMenu(second, QStringLiteral("Encoding"));
    ASSERT_TRUE(encoding);
    QAction *utf16 = MenuItem(SubMenu(encoding, EncodingGroupName(0)), QStringLiteral("Unicode (UTF-16LE)"));
    ASSERT_TRUE(utf16);
    const QString path = work.filePath(QStringLiteral("second.srt"));
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, path)});
        utf16->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    EXPECT_TRUE(frmMain->LastSaveOK);
    QByteArray bytes = bytesOf(path);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(frmMain->btnSave->defaultAction(), frmMain->aSave2SubQuick);

    // It reads back the same.
    ASSERT_TRUE(frmMain->OpenSubFile(path, 0, -1));
    ASSERT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(MainSubtitles->Items(1)->GetText(), QStringLiteral("second"));

    // The Save button's face now saves the second list again, in its own encoding, with no dialog.
    SecondSubtitles->Items(1)->SetLineValue(0, 0, QStringLiteral("changed"));
    SecondSubtitles->SetModified(true);
    {
        ModalDialogAnswerer user;
        frmMain->btnSave->click();
        EXPECT_TRUE(user.seen.isEmpty());
    }
    bytes = bytesOf(path);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_TRUE(bytes.contains(QByteArray("c\0h\0a\0n\0g\0e\0d\0", 14)));
    EXPECT_FALSE(SecondSubtitles->Modified());
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(DocumentCommands, OpenThroughTheEncodingMenuReadsThatCodePage)
{
    // "Central European (Windows)" is windows-1250: 0x9E is "ž".
    QAction *entry = nullptr;
    for (QAction *g : frmMain->miOpen2ndSubEncoding->actions())
        for (QAction *a : g->menu()->actions())
            if (a->toolTip().compare(QStringLiteral("windows-1250"), Qt::CaseInsensitive) == 0)
                entry = a;
    ASSERT_TRUE(entry);
    const QString path = work.filePath(QStringLiteral("cp1250.srt"));
    writeFile(path, "1\r\n00:00:01,000 --> 00:00:02,000\r\n\x9Elu\x9D\r\n");
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, path)});
        entry->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_EQ(SecondSubtitles->Count(), 1);
    EXPECT_EQ(SecondSubtitles->Items(0)->GetText(), QStringLiteral("žluť"));
    EXPECT_EQ(frmMain->btnLoad->defaultAction(), frmMain->aOpen2ndSub);
}

// A SubRip file in windows-1250 opened with the automatic encoding (Open > First subtitles), as a Czech
// user and as an English one opens it: without a byte order mark and not UTF-8, it is read in the legacy
// code page of the user's locale, shown so in the editor's grid, and saved unchanged (the Save button's
// quick save) to the bytes it was read from.
TEST_F(DocumentCommands, AFileInTheUsersCodePageOpensAutomaticallyAndSavesToTheSameBytes)
{
    const QByteArray bytes = "1\r\n00:00:01,000 --> 00:00:02,000\r\nP\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n\r\n";
    const struct {
        const char *locale;
        QString shown;
        const char *charset;
    } users[] = {
        {"cs_CZ.UTF-8", QStringLiteral("Příliš žluťoučký kůň"), "windows-1250"},
        // Read as an English user's program reads it: the bytes in windows-1252 (0x9D has no letter there).
        {"en_US.UTF-8", QString::fromUtf8("P\xC3\xB8\xC3\xADli\xC5\xA1 \xC5\xBElu\xC2\x9Dou\xC3\xA8k\xC3\xBD k\xC3\xB9\xC3\xB2"), "windows-1252"},
    };
    for (const auto &u : users) {
        SCOPED_TRACE(u.locale);
        systemLocaleGuard user(u.locale);
        const QString path = work.filePath(QStringLiteral("%1.srt").arg(QString::fromLatin1(u.locale).left(2)));
        writeFile(path, bytes);
        ScriptedMessageBox box;
        {
            ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, path)});
            frmMain->aOpenMainSub->trigger();
            ASSERT_EQ(answerer.seen.size(), 1);
        }
        ASSERT_EQ(MainSubtitles->Count(), 1);
        EXPECT_EQ(MainSubtitles->Items(0)->GetText(), u.shown);
        EXPECT_EQ(EncodingTable[size_t(EncodingTableIndexOfId(MainSubtitles->Encoding))].CharsetName.toLower(),
                  QString::fromLatin1(u.charset));
        // The editor's grid shows the text as read.
        QAbstractItemModel *grid = frmEditor->SubtitleTree->model();
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->index(0, c).data(Qt::DisplayRole).toString();
        EXPECT_TRUE(cells.contains(u.shown)) << cells.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(MainSubtitles->Modified());

        // Saved unchanged: the same bytes.
        ASSERT_TRUE(QFile::remove(path));
        {
            ModalDialogAnswerer answerer;
            frmMain->aSave1SubQuick->trigger();
            EXPECT_TRUE(answerer.seen.isEmpty());
        }
        EXPECT_EQ(bytesOf(path), bytes);
        EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
}

// A Korean user's SSA script in CP949 opened with the automatic encoding (Open > First subtitles) under a
// Korean locale, as Windows reads it: 0x5C is the backslash (not the won sign), so the hard line break "\N"
// splits the event into its two lines and the tag "{\i1}" stays a tag, and 82 A0 is the syllable of
// Unified Hangul Code. The Save button's quick save writes the event's bytes back unchanged (the script's
// head as the program writes it); the script so saved, opened and saved again, is written to the same bytes.
TEST_F(DocumentCommands, AKoreanScriptInTheUsersCodePageKeepsItsTagsAndSyllables)
{
    // 한글\N궇 {\i1}끝
    const QByteArray event = "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,"
                             "\xC7\xD1\xB1\xDB\\N\x82\xA0 {\\i1}\xB3\xA1\r\n";
    const QByteArray script = "[Script Info]\r\nTitle: \xC7\xD1\xB1\xDB\r\nScriptType: v4.00\r\n\r\n[v4 Styles]\r\n"
                              "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
                              "BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                              "MarginV, AlphaLevel, Encoding\r\n"
                              "Style: Default,Gulim,24,16777215,65535,65535,0,0,0,1,2,2,2,10,10,10,0,129\r\n\r\n"
                              "[Events]\r\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
                              "Text\r\n" + event;
    systemLocaleGuard korean("ko_KR.UTF-8");
    const QString path = work.filePath(QStringLiteral("korean.ssa"));
    writeFile(path, script);
    ScriptedMessageBox box;
    QByteArray saved;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the user's script" : "the script as the program saved it");
        {
            ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, path)});
            frmMain->aOpenMainSub->trigger();
            ASSERT_EQ(answerer.seen.size(), 1);
        }
        ASSERT_EQ(MainSubtitles->Count(), 1);
        EXPECT_EQ(MainSubtitles->Items(0)->Lines().size(), 2);
        EXPECT_EQ(EncodingTable[size_t(EncodingTableIndexOfId(MainSubtitles->Encoding))].CharsetName,
                  QStringLiteral("CP949"));
        // The editor's grid shows the two lines (joined by "|", the first keeping its break) and the syllables.
        QAbstractItemModel *grid = frmEditor->SubtitleTree->model();
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->index(0, c).data(Qt::DisplayRole).toString();
        EXPECT_TRUE(cells.contains(QStringLiteral("\uD55C\uAE00\\N|\uAD87 {\\i1}\uB05D")))
            << cells.join(QLatin1Char('|')).toStdString();

        ASSERT_TRUE(QFile::remove(path));
        {
            ModalDialogAnswerer answerer;
            frmMain->aSave1SubQuick->trigger();
            EXPECT_TRUE(answerer.seen.isEmpty());
        }
        const QByteArray written = bytesOf(path);
        EXPECT_TRUE(written.contains(event)) << hex(written);
        if (round == 1) {
            EXPECT_EQ(hex(written), hex(saved));
        }
        saved = written;
    }
    EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// A Japanese user's SubRip in CP932 opened with the automatic encoding (Open > First subtitles) under a
// Japanese locale: the characters of JIS X 0208 that the input methods of Linux type where the file holds
// Windows' twins of them (the wave dash U+301C beside the file's fullwidth tilde U+FF5E, which look the same
// in the grid), typed into the cues through the editor's line editor, are written by the quick save at the
// codes of JIS X 0208 (81 60 ...) without a word, every other byte as it was; the file opened again reads
// the codes as the twins.
TEST_F(DocumentCommands, CharactersThatJapaneseInputMethodsTypeSaveInCP932AtTheirCodes)
{
    const struct {
        QString typed;
        QByteArray code;
        QString twin;
    } characters[] = {
        {QStringLiteral("\u301C"), "\x81\x60", QStringLiteral("\uFF5E")},
        {QStringLiteral("\u2212"), "\x81\x7C", QStringLiteral("\uFF0D")},
        {QStringLiteral("\u2016"), "\x81\x61", QStringLiteral("\u2225")},
        {QStringLiteral("\u2014"), "\x81\x5C", QStringLiteral("\u2015")},
        {QStringLiteral("\u00A2"), "\x81\x91", QStringLiteral("\uFFE0")},
        {QStringLiteral("\u00A3"), "\x81\x92", QStringLiteral("\uFFE1")},
        {QStringLiteral("\u00AC"), "\x81\xCA", QStringLiteral("\uFFE2")},
    };
    const int count = int(std::size(characters));
    // One cue for each: 台詞 and the twin, as the file holds it; after the save, the code once more.
    const QString line = QStringLiteral("\u53F0\u8A5E");
    QByteArray file, saved;
    for (int i = 0; i < count; ++i) {
        const QByteArray head = QStringLiteral("%1\r\n00:00:%2,000 --> 00:00:%3,000\r\n")
                                    .arg(i + 1)
                                    .arg(2 * i + 2, 2, 10, QLatin1Char('0'))
                                    .arg(2 * i + 3, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        file += head + "\x91\xE4\x8E\x8C" + characters[i].code + "\r\n\r\n";
        saved += head + "\x91\xE4\x8E\x8C" + characters[i].code + characters[i].code + "\r\n\r\n";
    }
    systemLocaleGuard japanese("ja_JP.UTF-8");
    const QString path = work.filePath(QStringLiteral("japanese.srt"));
    writeFile(path, file);
    ScriptedMessageBox box;
    OpenFromMenu(frmMain->aOpenMainSub, path);
    ASSERT_EQ(MainSubtitles->Count(), count);
    EXPECT_EQ(EncodingTable[size_t(EncodingTableIndexOfId(MainSubtitles->Encoding))].CharsetName, QStringLiteral("CP932"));

    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        TypeIntoSubtitle(i, characters[i].typed);
        EXPECT_EQ(MainSubtitles->Items(i)->GetText(), line + characters[i].twin + characters[i].typed);
    }
    {
        ModalDialogAnswerer answerer;
        frmMain->aSave1SubQuick->trigger();
        EXPECT_TRUE(answerer.seen.isEmpty());
    }
    EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(hex(bytesOf(path)), hex(saved));

    OpenFromMenu(frmMain->aOpenMainSub, path);
    ASSERT_EQ(MainSubtitles->Count(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(MainSubtitles->Items(i)->GetText(), line + characters[i].twin + characters[i].twin) << i;
    EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// Damaged files opened with the automatic encoding (Open > First subtitles) read what they cannot hold
// as U+FFFD, and no save writes anything else in its place without a word: a SubRip in the code page of
// a Japanese user (CP932) with a lead byte whose trail byte is missing, and a UTF-16 file with a high
// surrogate alone. The quick save refuses the code page, which cannot hold U+FFFD, and leaves the file
// as it was; UTF-16 holds U+FFFD and is written with it. Saved in UTF-8 from the Save menu's encodings,
// both hold U+FFFD as EF BF BD.
TEST_F(DocumentCommands, DamagedBytesReadAsTheReplacementCharacterAndAreNeverWrittenBackSilently)
{
    const QByteArray head = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";
    const auto utf16 = [](const QByteArray &ascii) {
        QByteArray out;
        for (char c : ascii)
            out += QByteArray(1, c) + '\0';
        return out;
    };
    const struct {
        const char *locale;
        QByteArray bytes;
        QString shown;
        QByteArray quickSaved;  // empty: refused
        QByteArray utf8;
    } files[] = {
        {"ja_JP.UTF-8", head + "\x82\xA0\x81\x3C\r\n\r\n", QStringLiteral("\u3042\uFFFD<"), QByteArray(),
         head + "\xE3\x81\x82\xEF\xBF\xBD<\r\n\r\n"},
        {"en_US.UTF-8", "\xFF\xFE" + utf16(head + "a") + QByteArray("\x00\xD8", 2) + utf16("b\r\n\r\n"),
         QStringLiteral("a\uFFFDb"), "\xFF\xFE" + utf16(head + "a") + QByteArray("\xFD\xFF", 2) + utf16("b\r\n\r\n"),
         "\xEF\xBB\xBF" + head + "a\xEF\xBF\xBD" "b\r\n\r\n"},
    };
    QMenu *encoding = SubMenu(SubMenu(saveMenu(), QStringLiteral("First subtitles")), QStringLiteral("Encoding"));
    ASSERT_TRUE(encoding);
    QAction *utf8 = MenuItem(SubMenu(encoding, EncodingGroupName(0)), QStringLiteral("Unicode (UTF-8)"));
    ASSERT_TRUE(utf8);
    for (const auto &f : files) {
        SCOPED_TRACE(f.locale);
        systemLocaleGuard user(f.locale);
        const QString path = work.filePath(QStringLiteral("%1.srt").arg(QString::fromLatin1(f.locale).left(2)));
        writeFile(path, f.bytes);
        {
            ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, path)});
            frmMain->aOpenMainSub->trigger();
            ASSERT_EQ(answerer.seen.size(), 1);
        }
        ASSERT_EQ(MainSubtitles->Count(), 1);
        EXPECT_EQ(MainSubtitles->Items(0)->GetText(), f.shown);

        ScriptedMessageBox box;
        {
            ModalDialogAnswerer answerer;
            frmMain->aSave1SubQuick->trigger();
            EXPECT_TRUE(answerer.seen.isEmpty());
        }
        if (f.quickSaved.isEmpty()) {
            // The character refused is the one read from the damaged bytes, in the first subtitle, on the
            // file's third line.
            EXPECT_EQ(box.Texts(),
                      QStringList{QStringLiteral("Error writing subtitles\n\nThe first subtitles were not saved to %1.\n"
                                                 "Japanese (CP932) cannot hold the character \"\uFFFD\" (U+FFFD) in subtitle 1, "
                                                 "on line 3 of the file as it would be saved.\n"
                                                 "Choose another encoding under the arrow of the \"Save first subtitles\" button, "
                                                 "in First subtitles \u203A Encoding, for example UTF-8, and save again.")
                                      .arg(path)});
            EXPECT_EQ(hex(bytesOf(path)), hex(f.bytes));
        } else {
            EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(hex(bytesOf(path)), hex(f.quickSaved));
        }

        const QString inUtf8 = work.filePath(QStringLiteral("%1-utf8.srt").arg(QString::fromLatin1(f.locale).left(2)));
        {
            ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, inUtf8)});
            utf8->trigger();
            ASSERT_EQ(answerer.seen.size(), 1);
        }
        EXPECT_TRUE(frmMain->LastSaveOK);
        EXPECT_EQ(hex(bytesOf(inUtf8)), hex(f.utf8));
    }
}

// A save that the list's encoding cannot hold is refused and says why, in the user's language: under
// "Error writing subtitles", the list and its file, the character with its code, the subtitle's number as
// the grid shows it and the line of the file as the program writes it (a script's head is written anew, so
// that the line is not the one of the user's file), and the way out named as the controls read: under the
// arrow of the Save button, the list's menu and its encodings. The file keeps its bytes, and Save all goes
// on to save the second list. A Korean user's CP949 script, and a Czech user's windows-1250 SubRip with the
// program in Czech (chosen from its language menu), each opened from the menu and given an emoji in its
// second subtitle, typed as an input method types it, saved with the Save button's click. The way out taken
// saves the list, the emoji on the line named.
TEST_F(DocumentCommands, ASaveTheEncodingCannotHoldSaysWhyAndWhatToDo)
{
    const QByteArray ssa = "[Script Info]\r\nScriptType: v4.00\r\n\r\n[Events]\r\nFormat: Marked, Start, End, Style, "
                           "Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                           "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,\xC7\xD1\xB1\xDB\r\n"
                           "Dialogue: Marked=0,0:00:03.00,0:00:04.00,Default,,0000,0000,0000,,\xB3\xA1\r\n";
    const QByteArray srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nP\xF8\xEDli\x9A\r\n\r\n"
                           "2\r\n00:00:03,000 --> 00:00:04,000\r\n\x9Elu\x9Dou\xE8k\xFD\r\n\r\n";
    const struct {
        const char *locale, *language, *name;
        QByteArray bytes, secondText;  // the file, and the text of its second subtitle
        // What the box says, with %1 for the file and %2 for the line, and the controls it names.
        QString said, button, list, encoding;
        bool headWrittenAnew;
    } users[] = {
        {"ko_KR.UTF-8", "English.lng", "korean.ssa", ssa, "\xB3\xA1",
         QStringLiteral("Error writing subtitles\n\nThe first subtitles were not saved to %1.\n"
                        "Korean (CP949) cannot hold the character \"\U0001F600\" (U+1F600) in subtitle 2, on line %2 of "
                        "the file as it would be saved.\n"
                        "Choose another encoding under the arrow of the \"Save first subtitles\" button, in First "
                        "subtitles \u203A Encoding, for example UTF-8, and save again."),
         QStringLiteral("Save first subtitles"), QStringLiteral("First subtitles"), QStringLiteral("Encoding"), true},
        {"cs_CZ.UTF-8", "Czech.lng", "czech.srt", srt, "\x9Elu\x9Dou\xE8k\xFD",
         QStringLiteral("Chyba při zápisu titulků\n\nPrvní titulky nebyly uloženy do souboru %1.\n"
                        "Kódování Středoevropské (Windows-1250) neumí zapsat znak „\U0001F600“ (U+1F600) v titulku 2, "
                        "na řádku %2 souboru tak, jak by byl uložen.\n"
                        "Zvolte jiné kódování pod šipkou tlačítka „Uložit první titulky“ v nabídce První titulky "
                        "\u203A Kódování, například UTF-8, a uložte znovu."),
         QStringLiteral("Uložit první titulky"), QStringLiteral("První titulky"), QStringLiteral("Kódování"), false},
    };
    const auto choose = [](const char *File) { EXPECT_TRUE(ChooseLanguageFromMenu(File)) << "no language menu item " << File; };
    // The built-in English again, whatever happens.
    const struct builtInEnglish {
        ~builtInEnglish() { frmMain->Translate(QString()); }
    } english;
    const QString second = work.filePath(QStringLiteral("second.srt"));
    for (const auto &u : users) {
        SCOPED_TRACE(u.locale);
        systemLocaleGuard user(u.locale);
        choose(u.language);
        const QString path = work.filePath(QString::fromLatin1(u.name));
        writeFile(path, u.bytes);
        writeFile(second, "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n");
        OpenFromMenu(frmMain->aOpenMainSub, path);
        OpenFromMenu(frmMain->aOpen2ndSub, second);
        ASSERT_EQ(MainSubtitles->Count(), 2);
        TypeIntoSubtitle(1, QStringLiteral(" \U0001F600"));
        // The grid numbers the subtitle as the box names it.
        EXPECT_EQ(frmEditor->SubtitleTree->model()->index(1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("2"));
        SecondSubtitles->Items(0)->SetLineValue(0, 0, QStringLiteral("Translated"));
        SecondSubtitles->SetModified(true);

        ScriptedMessageBox box;
        EXPECT_EQ(frmMain->btnSave->text(), u.button);
        ASSERT_TRUE(frmMain->btnSave->isVisible());
        QTest::mouseClick(frmMain->btnSave, Qt::LeftButton, Qt::NoModifier, QPoint(4, frmMain->btnSave->height() / 2));
        frmMain->aSaveAll->trigger();
        EXPECT_EQ(bytesOf(path), u.bytes);
        EXPECT_TRUE(bytesOf(second).contains("Translated")) << hex(bytesOf(second));
        EXPECT_TRUE(MainSubtitles->Modified());
        EXPECT_EQ(MainSubtitles->FileName, path);

        // The way out, as the box words it (under the Save button's arrow): the list saved in UTF-8 holds the
        // emoji on the line named.
        QMenu *encoding = SubMenu(SubMenu(saveMenu(), u.list), u.encoding);
        ASSERT_TRUE(encoding);
        QAction *utf8 = MenuItem(SubMenu(encoding, EncodingGroupName(0)), QStringLiteral("Unicode (UTF-8)"));
        ASSERT_TRUE(utf8);
        const QString inUtf8 = work.filePath(QStringLiteral("utf8-") + QString::fromLatin1(u.name));
        {
            ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, inUtf8)});
            utf8->trigger();
            ASSERT_EQ(answerer.seen.size(), 1);
        }
        const QList<QByteArray> lines = bytesOf(inUtf8).split('\n');
        int line = 0;
        for (int i = 0; i < lines.size() && line == 0; ++i)
            if (lines[i].contains("\xF0\x9F\x98\x80"))
                line = i + 1;
        ASSERT_GT(line, 0) << hex(bytesOf(inUtf8));
        // The script's head as the program writes it puts the event on another line than the user's file.
        const int usersLine = int(u.bytes.left(u.bytes.indexOf(u.secondText)).count('\n')) + 1;
        EXPECT_EQ(line != usersLine, u.headWrittenAnew) << line << " " << usersLine;
        const QString said = u.said.arg(path).arg(line);
        ASSERT_EQ(box.calls.size(), 2) << box.Texts().join(QLatin1Char('\n')).toStdString();
        for (const ScriptedMessageBox::Call &c : box.calls) {
            EXPECT_EQ(c.Text, said);
            EXPECT_EQ(c.Kind, 1);
        }
        EXPECT_FALSE(MainSubtitles->Modified());
    }
}

// A file that cannot be written or read says so with the system's reason: the save of a list into a folder
// that cannot be written, and the opening of a file that cannot be read (from the menus).
TEST_F(DocumentCommands, AFileThatCannotBeWrittenOrReadGivesTheSystemsReason)
{
    const QString folder = work.filePath(QStringLiteral("shut"));
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("shut")));
    const QString path = folder + QStringLiteral("/film.srt");
    const QByteArray bytes = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n";
    writeFile(path, bytes);
    OpenFromMenu(frmMain->aOpen2ndSub, path);
    ASSERT_EQ(SecondSubtitles->Count(), 1);
    SecondSubtitles->Items(0)->SetLineValue(0, 0, QStringLiteral("Changed"));
    SecondSubtitles->SetModified(true);
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    {
        ReadOnlyFolder shut(folder);
        ScriptedMessageBox box;
        frmMain->aSave2SubQuick->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Error writing subtitles\n\nThe second subtitles were not saved to %1.\n"
                                                    "The file could not be written: %2")
                                         .arg(path, denied));
        EXPECT_EQ(box.calls[0].Kind, 1);
    }
    EXPECT_EQ(bytesOf(path), bytes);
    SecondSubtitles->SetModified(false);

    // Beside the folder, where the user the test takes on (when run by root) can reach it.
    const QString unread = work.filePath(QStringLiteral("unread.srt"));
    ASSERT_TRUE(QFile::copy(path, unread));
    {
        UnreadableFile unreadable(unread);
        ScriptedMessageBox box;
        OpenFromMenu(frmMain->aOpenMainSub, unread);
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Error reading subtitles from file %1: No subtitles loaded\n\n"
                                                    "The file could not be read: %2")
                                         .arg(unread, denied));
        EXPECT_EQ(box.calls[0].Kind, 0);
    }
}

// The other files a user saves through a dialog say why when they cannot be written: the window layout
// (Save UI layout...) and the keyboard table (the settings window's Export controls), into a folder that
// is not there.
TEST_F(DocumentCommands, ALayoutOrKeyTableThatCannotBeWrittenSaysWhy)
{
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    const struct {
        const char *what;
        QAction *command;
        const char *file;
        QString said; // %1 the file, %2 the reason
    } saves[] = {
        {"layout", frmMain->aSaveUI, "no/such/folder/my.uil", QStringLiteral("Error creating INI file %1 (%2)")},
        {"keyboard table", frmInput->aExportControls, "no/such/folder/keys.htm", QStringLiteral("Error saving file %1 (%2).")},
    };
    for (const auto &c : saves) {
        SCOPED_TRACE(c.what);
        const QString path = work.filePath(QString::fromLatin1(c.file));
        ScriptedMessageBox box;
        {
            ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, path)});
            c.command->trigger();
            ASSERT_EQ(answerer.seen.size(), 1);
        }
        EXPECT_EQ(box.Texts(), QStringList{c.said.arg(path, missing)});
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(DocumentCommands, SaveAllWithDefaultSettingsSavesOnlyTheChangedLists)
{
    const QString first = work.filePath(QStringLiteral("first.srt"));
    const QString second = work.filePath(QStringLiteral("second.srt"));
    fill(MainSubtitles, {"one"});
    fill(SecondSubtitles, {"two"});
    MainSubtitles->FileName = first;
    SecondSubtitles->FileName = second;
    SecondSubtitles->SetModified(false);
    frmMain->SaveAllItems = {true, true, false, false, false};
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer user;
        frmMain->aSaveAll->trigger();
        EXPECT_TRUE(user.seen.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(MainSubtitles->Modified());
    EXPECT_EQ(frmMain->btnSave->defaultAction(), frmMain->aSaveAllQuick);
}

TEST_F(DocumentCommands, QuickSaveOfAListNeverSavedAsksForTheName)
{
    fill(MainSubtitles, {"one"});
    const QString path = work.filePath(QStringLiteral("asked.srt"));
    ScriptedMessageBox box;
    ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, path)});
    frmMain->aSave1SubQuick->trigger();
    ASSERT_EQ(user.seen.size(), 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(MainSubtitles->FileName, path);
}

TEST_F(DocumentCommands, PlaylistSavedByTheChosenFilterThenQuickSaved)
{
    TPlayListItem *root = frmMain->PlayListRoot;
    root->Clear();
    root->AddFile(work.filePath(QStringLiteral("film.avi")));
    PlayListFileName.clear();
    struct Case {
        int Filter;
        const char *Typed;
        const char *Written;
        const char *FirstBytes;
    };
    // The M3U filter adds its extension and a name with another extension keeps it, written as M3U;
    // the PLS filter writes a PLS.
    for (const Case &c : {Case{1, "list", "list.m3u", "#EXTM3U"}, Case{1, "list.txt", "list.txt", "#EXTM3U"},
                          Case{2, "other", "other.pls", "[playlist]"}}) {
        SCOPED_TRACE(c.Typed);
        const QString written = work.filePath(QString::fromLatin1(c.Written));
        {
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(c.Filter, work.filePath(QString::fromLatin1(c.Typed)))});
            frmMain->aSavePlaylist->trigger();
            ASSERT_EQ(user.seen.size(), 1);
        }
        EXPECT_TRUE(bytesOf(written).startsWith(c.FirstBytes)) << bytesOf(written).left(40).constData();
        EXPECT_EQ(PlayListFileName, written);
        EXPECT_EQ(frmMain->mruPLS->Files().value(0), written);
        EXPECT_EQ(frmMain->btnSave->defaultAction(), frmMain->aSavePlaylistQuick);
    }

    // The quick save writes to the file in use without a dialog.
    root->AddFile(work.filePath(QStringLiteral("second.avi")));
    {
        ModalDialogAnswerer user;
        frmMain->aSavePlaylistQuick->trigger();
        EXPECT_TRUE(user.seen.isEmpty());
    }
    EXPECT_TRUE(bytesOf(work.filePath(QStringLiteral("other.pls"))).contains("second.avi"));
    root->Clear();
    PlayListFileName.clear();
}

TEST_F(DocumentCommands, APlaylistThatCannotBeWrittenIsTold)
{
    TPlayListItem *root = frmMain->PlayListRoot;
    root->Clear();
    root->AddFile(work.filePath(QStringLiteral("film.avi")));
    const QString nowhere = work.filePath(QStringLiteral("no/such/folder/list.m3u"));
    PlayListFileName.clear();
    frmMain->mruPLS->Clear();
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, nowhere)});
        frmMain->aSavePlaylist->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    // Not taken as the list in use, nor as a recent list.
    EXPECT_TRUE(PlayListFileName.isEmpty());
    EXPECT_TRUE(frmMain->mruPLS->Files().isEmpty());
    PlayListFileName = nowhere;
    root->PlayListFormat = 1;
    frmMain->aSavePlaylistQuick->trigger();
    // Both times with the reason.
    const QString told = Format(S_MSG_ErrorSavingFile, {FileWithReason(nowhere, QString::fromLocal8Bit(std::strerror(ENOENT)))});
    EXPECT_EQ(box.Texts(), (QStringList{told, told}));
    EXPECT_FALSE(QFile::exists(nowhere));
    root->Clear();
    PlayListFileName.clear();
}

TEST_F(DocumentCommands, DriveMenuListsTheMountedOpticalVolumes)
{
    int optical = 0;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QByteArray type = v.fileSystemType().toLower();
        optical += v.isValid() && v.isReady() && (type == "iso9660" || type == "udf");
    }
    frmMain->BuildDriveMenu(frmMain->miDVDSelectDrive);
    EXPECT_EQ(frmMain->miDVDSelectDrive->actions().size(), optical);
    frmMain->BuildDriveMenu(nullptr); // nothing to build
}

} // namespace
