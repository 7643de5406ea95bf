/*
 * Keeps the program-wide state: the two subtitle lists, the play position, the current file names
 * and the known file extensions. The functions work on that state. The extension lists serve two
 * purposes, sorting a file into a kind and building the filter text of an open dialog, so a change
 * to one list affects both. SetGlobalFPS keeps the global frame rate and the rates of the two
 * subtitle lists in step.
 */
#include "GlobalUnit.h"

#include <QSize>

#include <memory>

#include "GeneralUnit.h"
#include "JclWideStringTranslation.h"
#include "VokTools.h"
#include "ProgramTexts.h"

namespace {

// Owns both subtitle lists for the whole run. MainSubtitles and SecondSubtitles borrow their
// pointers from here, so they must not be deleted elsewhere.
struct GlobalLists {
    std::unique_ptr<TSubtitles> main{new TSubtitles()};
    std::unique_ptr<TSubtitles> second{new TSubtitles()};
};

GlobalLists &globalLists()
{
    // Built on the first call, made by the initialiser of MainSubtitles below; the second call
    // gets the same object. A static initialiser in another source file may run earlier and would
    // still find both pointers null.
    static GlobalLists lists;
    return lists;
}

// Whether Ext (upper-cased) is a token of the comma-separated List; the scan ends at the first
// empty token.
bool inList(const QString &extUpper, const QString &list)
{
    int index = 1;
    for (;;) {
        const QString token = NextTrimmedToken(list, index, QLatin1Char(','));
        if (token.isEmpty())
            return false;
        if (WideUpperCase(token) == extUpper)
            return true;
    }
}

} // namespace

TSubtitles *MainSubtitles = globalLists().main.get();
TSubtitles *SecondSubtitles = globalLists().second.get();
TSubtitleInfo DefaultSubtitleInfo;
std::uint8_t ProgramTimeMode = 0;
Int64 CurrentPlayFrame = 0;
Extended CurrentPlayTime = 0.0L;
QString MovieFileName;
QString MvdFileName;
QString WorkspaceFileName;
QString PlayListFileName;
std::uint8_t DefaultSaveFormat = 0;
QString ExtractedFolder = QStringLiteral("extracted");
QString DefaultParserFile = QStringLiteral("parsers/CSFD.parser");
QString MvdCDNameTemplate = QStringLiteral("%s.CD%d.mvd");
QString SubtitleExtensions = QStringLiteral("sub,srt,ssa,ass,txt,dks,scr,mpl,pjs,psb");
QString MovieDataExtensions = QStringLiteral("mvd,mv2");
QString WorkspaceExtensions = QStringLiteral("wsp");
QString MediaExtensions = QStringLiteral("avi,mpeg,mpg,mp3,wav,ac3,ogg,asf,wmv,ogm,mkv,mks,mka,mp4,m4v,mov,webm,ts,m2ts,m4a,flac,opus");
QString PlayListExtensions = QStringLiteral("m3u,pls");
QString AspectSizes43 = QStringLiteral("480x576;720x576;360x288;352x288;");
QString AspectSizes169;
QString PlayListGenres;

void SetGlobalFPS(Extended Value)
{
    // GlobalFPS holds the rate as a double, while the lists are handed the full Extended value.
    GlobalFPS = double(Value);
    MainSubtitles->SetFPS(Value);
    SecondSubtitles->SetFPS(Value);
}

TFileKind GetFileKind(const QString &Ext)
{
    return GetFileKindFromLists(Ext, SubtitleExtensions, PlayListExtensions, MovieDataExtensions,
                                WorkspaceExtensions, MediaExtensions);
}

TFileKind GetFileKindFromLists(const QString &Ext, const QString &Subtitles, const QString &PlayLists,
                               const QString &MovieData, const QString &Workspace, const QString &Media)
{
    // The DVD test runs before a leading dot is removed: the playlist passes "ifo" without one.
    if (WideUpperCase(Ext) == QLatin1String("IFO"))
        return 7;
    QString e = Ext;
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    if (e.isEmpty())
        return 0;
    const QString u = WideUpperCase(e);
    // The first list holding the extension decides, so the order of these tests settles an
    // extension entered in two lists. With the default lists ".srt" becomes "SRT", passes the
    // playlist, media and movie data tests and returns 1.
    if (inList(u, PlayLists))
        return 6;
    if (inList(u, Media))
        return 5;
    if (inList(u, MovieData))
        return 3;
    if (inList(u, Subtitles))
        return 1;
    if (inList(u, Workspace))
        return 4;
    return 0;
}

void BuildOpenFilter(const TFileKinds &Kinds, QString &Filter)
{
    QString extensions;
    QString description;
    auto add = [&](const QString &list, TFileKind kind) {
        // No second comma after a list that already ends in one: the empty token would end the
        // pattern loop below and lose the lists added later.
        if (!extensions.isEmpty() && !extensions.endsWith(QLatin1Char(',')))
            extensions += QLatin1Char(',');
        extensions += list;
        if (!description.isEmpty())
            description += QStringLiteral(", ");
        description += FileKindName(kind);
    };
    // Kinds 1 and 2 share one extension list and one name, so asking for both adds them once.
    if (Kinds.contains(1) || Kinds.contains(2))
        add(SubtitleExtensions, 1);
    if (Kinds.contains(5))
        add(MediaExtensions, 5);
    if (Kinds.contains(3))
        add(MovieDataExtensions, 3);
    if (Kinds.contains(4))
        add(WorkspaceExtensions, 4);
    if (Kinds.contains(6))
        add(PlayListExtensions, 6);

    if (extensions.isEmpty()) {
        Filter.clear();
        return;
    }
    QString patterns;
    int index = 1;
    for (;;) {
        const QString token = NextTrimmedToken(extensions, index, QLatin1Char(','));
        if (token.isEmpty())
            break;
        if (!patterns.isEmpty())
            patterns += QLatin1Char(';');
        patterns += QStringLiteral("*.") + token;
    }
    // For kind 4 alone with the default list this gives the kind's name, then "|*.wsp|", then
    // S_FTYPE_All and "|*.*".
    Filter = description + QLatin1Char('|') + patterns + QLatin1Char('|') + S_FTYPE_All + QStringLiteral("|*.*");
}

void BuildOpenFilterFor(TFileKind Kind, QString &Filter)
{
    BuildOpenFilter(TFileKinds{Kind}, Filter);
}

std::uint8_t GetAutoAspectMode(int Width, int Height)
{
    const QString size = QStringLiteral("%1x%2").arg(Width).arg(Height);
    std::uint8_t mode = 0;
    // Both tests run and the later one wins, so a size found in both lists gives 1.
    if (AspectSizes169.contains(size, Qt::CaseInsensitive))
        mode = 2;
    if (AspectSizes43.contains(size, Qt::CaseInsensitive))
        mode = 1;
    return mode;
}

std::uint8_t GetVideoStandard(int Width, int Height)
{
    // Sizes must match exactly: 720x576 returns 1, 720x480 returns 0.
    static const QSize palSizes[] = {{480, 576}, {720, 576}, {360, 288}, {352, 288}};
    for (const QSize &size : palSizes)
        if (size == QSize(Width, Height))
            return 1;
    return 0;
}

QString GeneratedByText()
{
    // Both values go in through one arg call, so a "%2" inside ProgramName would stay as text.
    return QStringLiteral("Generated by %1 v %2").arg(ProgramName, ProgramVersion);
}

QString ContactText()
{
    return ProgramName + QStringLiteral(": bug reports and suggestions are welcome in the project's issue tracker");
}
