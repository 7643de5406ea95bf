// Movie description files: an INI text that ties a film to its subtitle file and subtitle language with
// folders relative to the description, opened (OpenMVD) and written (SaveMVD) by the main window.
#include "MainUnit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

#include "FilmDataUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"
#include "LogFile.h"
#include "MemIniFile.h"
#include "MruUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "TextCodec.h"
#include "VokTools.h"

namespace {

// A folder as written by the program on any system: "\" read as "/".
QString folderOf(const QString &Base, const QString &Folder, const QString &File)
{
    if (Folder == QLatin1String("."))
        return Base + File;
    QString folder = Folder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = WidePathIsAbsolute(folder) ? WidePathAddSeparator(folder) + File
                                                    : Base + WidePathAddSeparator(folder) + File;
    return QDir::cleanPath(path);
}

// The subtitle language: the first of the keys "1", "01", … "00000000001" that is there.
QString subtitleLanguage(const TMemIniFile &Ini)
{
    QString key = QStringLiteral("1");
    for (int i = 0; i < 10; ++i, key.prepend(QLatin1Char('0'))) {
        const QString value = ReadMvdValue(Ini, QStringLiteral("SUBTITLES"), key, QStringLiteral("?/?"));
        if (value != QLatin1String("?/?"))
            return value;
    }
    return QString();
}

// True when Value reads back as written: the reader cuts a value at ";" and trims blanks and control
// characters, a line holds one value, and a folder's "\" is read as "/". The format has no quoting.
bool mvdKeeps(const QString &Value, bool Folder)
{
    if (Value != WideTrim(Value) || Value.contains(QLatin1Char(';')) || (Folder && Value.contains(QLatin1Char('\\'))))
        return false;
    return std::none_of(Value.cbegin(), Value.cend(), [](QChar c) { return c.unicode() < 32; });
}

// The entry's name and its film's original name as opening takes them from a title: the original name
// is what stands inside the bracket pair that ends the title (pairs within it included), the name what
// stands before that pair, its blank included. A title that does not end with a closed pair is cut at
// its first "(": the text up to the first ")" after it is the original name (none when the bracket is
// left open).
std::pair<QString, QString> splitMvdTitle(const QString &Title)
{
    if (Title.endsWith(QLatin1Char(')'))) {
        int depth = 0;
        for (qsizetype i = Title.size() - 1; i >= 0; --i) {
            const QChar c = Title.at(i);
            if (c == QLatin1Char(')'))
                ++depth;
            else if (c == QLatin1Char('(') && --depth == 0)
                return {Title.left(i), Title.mid(i + 1, Title.size() - i - 2)};
        }
    }
    const qsizetype open = Title.indexOf(QLatin1Char('('));
    if (open < 0)
        return {Title, QString()};
    const qsizetype close = Title.indexOf(QLatin1Char(')'), open + 1);
    return {Title.left(open), close < 0 ? QString() : Title.mid(open + 1, close - open - 1)};
}

// The title that reads back as Name with Original, as "Name (Original)" (the name then takes the blank
// before the bracket, as opening has always given it), or Name alone, or Name followed by "()" where
// the name alone would read otherwise (a blank at its end, a bracket of its own, "?"). False when no
// title reads back so: a semicolon, a control character or a blank at the start, or an original name
// whose brackets do not pair.
bool mvdTitleOf(const QString &Name, const QString &Original, QString &Title)
{
    QStringList candidates;
    if (Original.isEmpty()) {
        candidates << Name << Name + QStringLiteral("()");
    } else {
        const bool blank = Name.isEmpty() || Name.endsWith(QLatin1Char(' '));
        candidates << Name + (blank ? QString() : QStringLiteral(" ")) + QLatin1Char('(') + Original + QLatin1Char(')');
    }
    for (const QString &candidate : std::as_const(candidates)) {
        // Read back as a value is: whole, and not the "?" of a missing title.
        if (!mvdKeeps(candidate, false) || candidate == QLatin1String("?"))
            continue;
        const auto [name, original] = splitMvdTitle(candidate);
        if (original == Original && (name == Name || (!Original.isEmpty() && name == Name + QLatin1Char(' ')))) {
            Title = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

QString ReadMvdValue(const TMemIniFile &Ini, const QString &Section, const QString &Key, const QString &Default)
{
    QString value = WideTrim(Ini.ReadString(Section, Key, Default));
    const qsizetype comment = value.indexOf(QLatin1Char(';'));
    if (comment >= 0)
        value = WideTrim(value.left(comment));
    return value;
}

void TfrmMain::OpenMVD(const QString &FileName, TPlayListItem *Item)
{
    LogFormat(QStringLiteral("Opening MVD file \"%s\""), {FileName});
    const QString requestedName = FileName;
    QString fileName = FileName;
    if (MVDPatchEnabled) {
        const QString candidate = patchFile(MVDPatchPath, FileName);
        if (!candidate.isEmpty()) {
            fileName = candidate;
            LogFormat(QStringLiteral("MVD patch loading: %s (original: %s)"), {fileName, requestedName});
        }
    }
    mruMVD->AddFile(fileName);

    const TMemIniFile ini(fileName);
    const QString unknown = QStringLiteral("?");
    const QString title = ReadMvdValue(ini, QStringLiteral("MAIN"), QStringLiteral("Title"), unknown);
    const QString movieDir = ReadMvdValue(ini, QStringLiteral("MOVIE"), QStringLiteral("Directory"), unknown);
    const QString aviName = ReadMvdValue(ini, QStringLiteral("MOVIE"), QStringLiteral("AVIName"), unknown);
    if (title == unknown || movieDir == unknown || aviName == unknown) {
        ShowMessageBox(S_MSG_BadMVDFile, MK_Information, MB_OK);
        return;
    }
    // The film loaded so far goes; so does the description it belonged to as the quick save's target.
    MvdFileName.clear();
    MvdMovieFileName.clear();
    UnloadFilm();

    // "." is the folder of the file asked for, also when a patch was read in its place.
    const QString base = WidePathAddSeparator(WideExtractFileDir(requestedName));
    const QString movie = folderOf(base, movieDir, aviName);
    const QString subName = ReadMvdValue(ini, QStringLiteral("SUBTITLES"), QStringLiteral("File"), unknown);
    const QString subDir = ReadMvdValue(ini, QStringLiteral("SUBTITLES"), QStringLiteral("Directory"), unknown);
    const bool hasSubs = subName != unknown && subDir != unknown;
    const QString subFile = hasSubs ? folderOf(base, subDir, subName) : QString();
    if (!WideFileExists(movie)) {
        LogFormat(QStringLiteral("MVD file \"%s\": the film \"%s\" does not exist"), {requestedName, movie});
        tellMovieMissing(movie);
        return;
    }
    repaint();
    OpenFilm(movie, false, true, false);
    if (!frmPlayer || !frmPlayer->GraphActive() || MovieFileName != movie) {
        // OpenFilm told why; a description whose film did not open is never written back, so that the
        // next quick save cannot put another film's folder and name into it.
        LogFormat(QStringLiteral("MVD file \"%s\": the film \"%s\" did not open"), {requestedName, movie});
        return;
    }
    // Only a description whose film opened becomes the quick save's target.
    MvdFileName = fileName;
    MvdMovieFileName = movie;
    if (hasSubs)
        OpenSubFile(subFile, 0, -1);
    QString language = subtitleLanguage(ini);
    if (language.isEmpty())
        language = S_MVD_DefaultSubtitleTag;

    if (Item) {
        if (Item->GetName() == WideExtractFileName(Item->FileName())) {
            const auto [name, original] = splitMvdTitle(title);
            Item->SetName(name);
            Item->MovieData().SetField(mdOriginalName, original);
        }
        TPlayListItem *root = PlayListRoot;
        if (!language.isEmpty() && root) {
            if (root->SubLanguage().isEmpty())
                root->SetSubLanguage(language);
            else if (root->SubLanguage() != language)
                Item->SetSubLanguage(language);
        }
        if (hasSubs)
            Item->SetSubtitles(subFile);
    }
    LogFormat(QStringLiteral("MVD file \"%s\" opened"), {requestedName});

    if (Item && PlayListRoot && WideFileExists(fileName)) {
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            const QStringList lines = DecodeSystemCodePage(f.readAll()).split(QLatin1Char('\n'));
            for (QString line : lines) {
                line.remove(QLatin1Char('\r'));
                const qsizetype v2 = line.indexOf(QLatin1String("WCI_V2"));
                if (v2 >= 0) {
                    PlayListRoot->SetDataInfo(line.mid(v2 + 7), 2);
                    break;
                }
                const qsizetype v1 = line.indexOf(QLatin1String("WCI_v1"));
                if (v1 >= 0) {
                    PlayListRoot->SetDataInfo(line.mid(v1 + 7), 1);
                    break;
                }
            }
        }
    }
}

QString TfrmMain::MvdFilmOf(TPlayListItem *Item) const
{
    return Item && Item->FileKind() != 3 ? Item->FileName() : MovieFileName;
}

bool TfrmMain::SaveMVD(QString FileName, TPlayListItem *Item, bool NameChosen)
{
    // The description in use names its own film: written quietly for another one, it would send the
    // next opening to a film it never described. A name the user chose is written with the film there is.
    if (!NameChosen && !MvdFileName.isEmpty() && FileName == MvdFileName && MvdFilmOf(Item) != MvdMovieFileName) {
        LogFormat(QStringLiteral("MVD file \"%s\" not saved: it describes \"%s\", not \"%s\""),
                  {FileName, MvdMovieFileName, MvdFilmOf(Item)});
        ShowMessageBox(S_MSG_FilmNotLoaded, MK_Error, MB_OK);
        return false;
    }

    if (frmInput && frmInput->SaveSubsMvdWsp) {
        for (TSubtitles *list : {MainSubtitles, SecondSubtitles}) {
            if (!list || !list->Modified())
                continue;
            if (frmInput->SaveSubsMvdWspAuto)
                QuickSaveSubtitles(list, list->FileName);
            else
                SaveSubtitlesDialog(list, -1);
        }
    }

    const QString film = MvdFilmOf(Item);
    QString subtitles, language;
    if (Item) {
        subtitles = Item->GetSubtitles();
        language = Item->GetSubLanguage();
    } else {
        subtitles = MainSubtitles ? MainSubtitles->FileName : QString();
        language = S_MVD_DefaultSubtitleTag;
    }
    const QString movieDir = RelativeFolderPath(FileName, film);
    const bool withSubtitles = !subtitles.isEmpty() && WideFileExists(subtitles);
    const QString subDir = withSubtitles ? RelativeFolderPath(FileName, subtitles) : QString();

    // A folder or file name the format cannot keep would send the next opening elsewhere.
    const std::pair<QString, bool> names[] = {{movieDir, true}, {WideExtractFileName(film), false},
                                              {subDir, true}, {WideExtractFileName(subtitles), false}};
    for (size_t i = 0; i < (withSubtitles ? 4u : 2u); ++i) {
        if (!mvdKeeps(names[i].first, names[i].second)) {
            LogFormat(QStringLiteral("MVD file \"%s\" not saved: it cannot hold the name \"%s\""), {FileName, names[i].first});
            ShowMessageBoxFmt(S_MSG_MVDNameNotKept, {names[i].first}, MK_Error, MB_OK);
            return false;
        }
    }

    // Without an entry the film's own name is the title, which opening takes as the entry's name. With
    // one, the entry's own name, as opening reads the title back (the list's name stands in the
    // catalogue line), with its original name, which is kept nowhere else in the file.
    QString title;
    if (!Item) {
        title = QFileInfo(film).completeBaseName();
    } else {
        const QString name = Item->GetName();
        const QString original = Item->MovieData().Field(mdOriginalName);
        if (!mvdTitleOf(name, original, title)) {
            const QString shown = original.isEmpty() ? name : name + QStringLiteral(" (") + original + QLatin1Char(')');
            LogFormat(QStringLiteral("MVD file \"%s\" not saved: the title \"%s\" would not read back"), {FileName, shown});
            ShowMessageBoxFmt(S_MSG_MVDTitleNotKept, {shown}, MK_Error, MB_OK);
            return false;
        }
    }

    QStringList lines{QStringLiteral("[Micro DVD Ini File]"), QStringLiteral(";") + GeneratedByText(),
                      QStringLiteral(";") + ContactText()};
    if (Item && PlayListRoot) {
        lines << QStringLiteral(";WDB catalogizing information")
              << QStringLiteral(";WCI_V2|") + PlayListRoot->GetDataInfo();
    }
    lines << QString() << QStringLiteral("[MAIN]") << QStringLiteral("Title=") + title << QString()
          << QStringLiteral("[MOVIE]") << QStringLiteral("Directory=") + movieDir
          << QStringLiteral("AVIName=") + WideExtractFileName(film) << QString();
    if (withSubtitles) {
        lines << QStringLiteral("[SUBTITLES]") << QStringLiteral("Directory=") + subDir
              << QStringLiteral("1=") + language << QStringLiteral("File=") + WideExtractFileName(subtitles);
    }

    QSaveFile out(FileName);
    const QByteArray bytes = EncodeSystemCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        LogFormat(QStringLiteral("MVD file \"%s\" not saved: %s"), {FileName, out.errorString()});
        MvdFileName.clear();
        MvdMovieFileName.clear();
        ShowMessageBoxFmt(QStringLiteral("%s\n\n%s"),
                          {S_MSG_ErrorWritingMVD, Format(S_MSG_FileNotWritten, {FileWithReason(FileName, out.errorString())})},
                          MK_Error, MB_OK);
        return false;
    }
    mruMVD->AddFile(FileName);
    LogFormat(QStringLiteral("MVD file \"%s\" saved"), {FileName});
    MvdFileName = FileName;
    MvdMovieFileName = film;
    return true;
}

bool TfrmMain::SaveMovieDialogCanClose(const QString &FileName)
{
    return !WideFileExists(FileName) || ShowMessageBox(S_MSG_MVDWarning, MK_Warning, MB_YESNO) == IDYES;
}
