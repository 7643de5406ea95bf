// The Aspell library loaded at run time: Debian's libaspell15 with the English dictionary checks and
// suggests as the aspell program does; every entry point the program calls is required and bound;
// files that are missing or are no Aspell library are refused without touching the bindings; a relative
// path never comes from the current folder.
#include "AspellHeadersDyn.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <map>

#include "HangDeadline.h"
#include "SourceScan.h"

namespace {

// A speller for "en" through the bound entry points; none when the dictionary cannot be had.
AspellSpeller *englishSpeller()
{
    AspellConfig *config = Aspell::new_aspell_config();
    Aspell::aspell_config_replace(config, "lang", "en");
    Aspell::aspell_config_replace(config, "encoding", "utf-8");
    AspellCanHaveError *made = Aspell::new_aspell_speller(config);
    Aspell::delete_aspell_config(config);
    if (Aspell::aspell_error_number(made) != 0) {
        ADD_FAILURE() << Aspell::aspell_error_message(made);
        Aspell::delete_aspell_can_have_error(made);
        return nullptr;
    }
    return Aspell::to_aspell_speller(made);
}

QStringList suggestions(AspellSpeller *Speller, const char *Word)
{
    QStringList result;
    const AspellWordList *list = Aspell::aspell_speller_suggest(Speller, Word, -1);
    AspellStringEnumeration *e = Aspell::aspell_word_list_elements(list);
    while (const char *s = Aspell::aspell_string_enumeration_next(e))
        result << QString::fromUtf8(s);
    Aspell::delete_aspell_string_enumeration(e);
    return result;
}

// What "aspell -a" answers for a word: empty for a correct word, else its suggestions.
QStringList aspellProgram(const char *Word, bool *Correct)
{
    QProcess p;
    p.start(QStringLiteral("aspell"), {QStringLiteral("-a"), QStringLiteral("-l"), QStringLiteral("en"),
                                       QStringLiteral("--encoding=utf-8")});
    EXPECT_TRUE(p.waitForStarted(HangDeadlineMs));
    p.write(QByteArray(Word) + "\n");
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(HangDeadlineMs));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Line 0 is the version banner; line 1 the answer: "*" correct, "& word n offset: a, b, ...".
    const QString answer = lines.value(1);
    *Correct = answer.startsWith(QLatin1Char('*'));
    const qsizetype colon = answer.indexOf(QStringLiteral(": "));
    return colon < 0 ? QStringList() : answer.mid(colon + 2).split(QStringLiteral(", "));
}

TEST(AspellLoader, TheSystemLibraryChecksAndSuggestsAsTheAspellProgramDoes)
{
    ASSERT_TRUE(LoadAspell(QString()));
    ASSERT_NE(Aspell::aerror_other, nullptr);
    ASSERT_NE(Aspell::aerror_unknown_language, nullptr);

    AspellSpeller *speller = englishSpeller();
    ASSERT_NE(speller, nullptr);
    EXPECT_EQ(Aspell::aspell_speller_check(speller, "helo", -1), 0);
    EXPECT_EQ(Aspell::aspell_speller_check(speller, "hello", -1), 1);
    const QStringList ours = suggestions(speller, "helo");
    EXPECT_TRUE(ours.contains(QStringLiteral("hello")));

    bool correct = true;
    const QStringList program = aspellProgram("helo", &correct);
    EXPECT_FALSE(correct);
    EXPECT_EQ(ours, program);
    aspellProgram("hello", &correct);
    EXPECT_TRUE(correct);

    // Words accepted for the rest of the run.
    EXPECT_EQ(Aspell::aspell_speller_check(speller, "Cuewright", -1), 0);
    Aspell::aspell_speller_add_to_session(speller, "Cuewright", -1);
    EXPECT_EQ(Aspell::aspell_speller_check(speller, "Cuewright", -1), 1);
    Aspell::delete_aspell_speller(speller);

    // A wrong language is an error the library reports, not a crash.
    AspellConfig *config = Aspell::new_aspell_config();
    Aspell::aspell_config_replace(config, "lang", "xx-nowhere");
    AspellCanHaveError *made = Aspell::new_aspell_speller(config);
    EXPECT_NE(Aspell::aspell_error_number(made), 0u);
    EXPECT_TRUE(Aspell::aspell_error_is_a(Aspell::aspell_error(made), Aspell::aerror_language_related));
    Aspell::delete_aspell_can_have_error(made);
    Aspell::delete_aspell_config(config);
}

// Every entry point the program's sources call through the bindings is one a library must have to be
// used, and a load binds each of them: none is called through an empty binding.
TEST(AspellLoader, EveryEntryPointTheProgramCallsIsRequiredAndBound)
{
    const QString sources = QStringLiteral(CW_SOURCE_DIR "/src");
    static const QRegularExpression call(QStringLiteral("\\bAspell::(\\w+)\\s*\\("));
    QMap<QString, QStringList> called; // name -> files
    for (QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = it.next();
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const TScannedSource source = ScanSource(QString::fromUtf8(f.readAll()));
        for (auto m = call.globalMatch(source.Blanked); m.hasNext();)
            called[m.next().captured(1)].append(QDir(sources).relativeFilePath(name));
    }
    // The spell checker's calls are found (a scan that finds nothing proves nothing).
    ASSERT_TRUE(called.contains(QStringLiteral("aspell_speller_check")));
    ASSERT_TRUE(called.contains(QStringLiteral("new_aspell_speller")));

    const QStringList required = AspellRequiredEntryPoints();
    for (auto it = called.cbegin(); it != called.cend(); ++it)
        EXPECT_TRUE(required.contains(it.key())) << it.key().toStdString() << " is called in "
                                                 << it.value().join(QStringLiteral(", ")).toStdString();

    ASSERT_TRUE(LoadAspell(QString()));
    std::map<QString, const void *> bound;
#define CW_ASPELL_BOUND(name) bound[QStringLiteral(#name)] = reinterpret_cast<const void *>(Aspell::name);
    CW_ASPELL_FUNCTIONS(CW_ASPELL_BOUND)
#undef CW_ASPELL_BOUND
    for (const QString &name : required) {
        const auto at = bound.find(name);
        ASSERT_NE(at, bound.end()) << name.toStdString() << " is no entry point of the library's interface";
        EXPECT_NE(at->second, nullptr) << name.toStdString();
    }
}

TEST(AspellLoader, FilesThatAreNoAspellLibraryAreRefusedAndTheBindingsStay)
{
    ASSERT_TRUE(LoadAspell(QString()));
    const auto boundBefore = Aspell::aspell_speller_check;
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("libjunk.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no library");
    junk.close();
    for (const QString &file : {dir.filePath(QStringLiteral("missing.so")), junk.fileName(),
                                QStringLiteral("libz.so.1"), // a real library without Aspell's names
                                QStringLiteral("libnothing-here.so.15")}) {
        EXPECT_FALSE(LoadAspell(file)) << file.toStdString();
        EXPECT_EQ(Aspell::aspell_speller_check, boundBefore) << file.toStdString();
    }
    // The library named by its full path loads too.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(Aspell::new_aspell_config), &info), 0);
    EXPECT_TRUE(LoadAspell(QString::fromLocal8Bit(info.dli_fname)));
}

TEST(AspellLoader, ARelativePathIsNeverTakenFromTheCurrentFolder)
{
    ASSERT_TRUE(LoadAspell(QString()));
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(Aspell::new_aspell_config), &info), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lib")));
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(info.dli_fname), dir.filePath(QStringLiteral("lib/libaspell.so.15"))));
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool loaded = LoadAspell(QStringLiteral("lib/libaspell.so.15"));
    QDir::setCurrent(old);
    EXPECT_FALSE(loaded) << "lib/libaspell.so.15 lies in the current folder, not in the program's";
}

} // namespace
