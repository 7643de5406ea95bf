// Program-wide globals: file kinds by extension, open-dialog patterns, the automatic aspect mode and
// the program frame rate reaching both lists.
#include <gtest/gtest.h>

#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "ProgramTexts.h"

namespace {

// The English wording of the file-kind texts for the duration of a test.
class EnglishKindNames
{
public:
    // The six texts are saved in the initialiser list, which runs before the body overwrites them.
    // The filters expected in OpenDialogFilter are spelled with these English words.
    EnglishKindNames()
        : fSaved{S_FTYPE_SUB, S_FTYPE_MVD, S_FTYPE_WSP, S_FTYPE_AV, S_FTYPE_PLS, S_FTYPE_All}
    {
        S_FTYPE_SUB = QStringLiteral("Subtitles");
        S_FTYPE_MVD = QStringLiteral("Movie description");
        S_FTYPE_WSP = QStringLiteral("Workspace");
        S_FTYPE_AV = QStringLiteral("Multimedia");
        S_FTYPE_PLS = QStringLiteral("PlayList");
        S_FTYPE_All = QStringLiteral("All files");
    }
    // Puts the texts back by position, so the indexes must follow the order of the initialiser
    // list in the constructor.
    ~EnglishKindNames()
    {
        S_FTYPE_SUB = fSaved[0];
        S_FTYPE_MVD = fSaved[1];
        S_FTYPE_WSP = fSaved[2];
        S_FTYPE_AV = fSaved[3];
        S_FTYPE_PLS = fSaved[4];
        S_FTYPE_All = fSaved[5];
    }

private:
    QString fSaved[6];
};

} // namespace

TEST(ProgramGlobals, FileKindByExtension)
{
    // A single leading dot is optional for the listed extensions, but "ifo" is known only without
    // one, in upper or lower case. With two dots, as in "..srt", nothing matches and the kind is
    // 0.
    struct Case {
        const char *ext;
        int kind;
    } const cases[] = {
        {"ifo", 7}, {"IFO", 7}, {"Ifo", 7}, {".ifo", 0}, {".IFO", 0},
        {".SRT", 1}, {"srt", 1}, {".sub", 1}, {".psb", 1},
        {"", 0}, {".", 0}, {".mks", 5}, {".MKV", 5}, {".m3u", 6}, {".pls", 6},
        {".mv2", 3}, {".wsp", 4}, {".doc", 0}, {"..srt", 0},
        // The containers the media layer plays on Linux are films too.
        {".mp4", 5}, {".M4V", 5}, {".mov", 5}, {".webm", 5}, {".ts", 5}, {".m2ts", 5}, {".m4a", 5},
        {".flac", 5}, {".opus", 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetFileKind(QString::fromLatin1(c.ext)), c.kind) << c.ext;

    // The lists are searched playlists, media, movie description, subtitles, workspace; tokens are
    // trimmed and the scan of a list ends at its first empty token.
    struct ListCase {
        // The fields stand in the order of the call's arguments, which is not the search order. In
        // the first row txt is in the subtitle, workspace and media lists, and media is searched
        // first of these, giving 5. In the fifth row the subtitle scan stops at the gap in
        // "sub,,txt", so the workspace list answers with 4.
        const char *ext;
        const char *subs, *pls, *mvd, *wsp, *media;
        int kind;
    } const lists[] = {
        {".txt", "txt", "", "", "txt", "txt", 5},
        {".txt", "txt", "txt", "", "", "", 6},
        {".txt", "txt", "", "txt", "txt", "", 3},
        {".txt", "sub, txt ,srt", "", "", "txt", "", 1},
        {".txt", "sub,,txt", "", "", "txt", "", 4},
        {".txt", "sub,,txt", "", "", "", "", 0},
    };
    for (const ListCase &c : lists)
        EXPECT_EQ(GetFileKindFromLists(QString::fromLatin1(c.ext), QString::fromLatin1(c.subs),
                                       QString::fromLatin1(c.pls), QString::fromLatin1(c.mvd),
                                       QString::fromLatin1(c.wsp), QString::fromLatin1(c.media)),
                  c.kind)
            << c.subs << " | " << c.pls << " | " << c.mvd << " | " << c.wsp << " | " << c.media;
}

TEST(ProgramGlobals, OpenDialogFilter)
{
    EnglishKindNames english;
    // The names and patterns come in a fixed order whatever the order in the set: {6, 3, 5} lists
    // multimedia first and playlists last. Kind 2 gives the subtitle patterns too. A set without a
    // usable kind gives an empty filter, without even the "All files" part.
    struct Case {
        TFileKinds kinds;
        const char *filter;
    } const cases[] = {
        {{}, ""},
        {{4}, "Workspace|*.wsp|All files|*.*"},
        {{1, 6},
         "Subtitles, PlayList|*.sub;*.srt;*.ssa;*.ass;*.txt;*.dks;*.scr;*.mpl;*.pjs;*.psb;*.m3u;*.pls|All files|*.*"},
        {{2}, "Subtitles|*.sub;*.srt;*.ssa;*.ass;*.txt;*.dks;*.scr;*.mpl;*.pjs;*.psb|All files|*.*"},
        {{6, 3, 5},
         "Multimedia, Movie description, PlayList|*.avi;*.mpeg;*.mpg;*.mp3;*.wav;*.ac3;*.ogg;*.asf;*.wmv;*.ogm;"
         "*.mkv;*.mks;*.mka;*.mp4;*.m4v;*.mov;*.webm;*.ts;*.m2ts;*.m4a;*.flac;*.opus;*.mvd;*.mv2;*.m3u;*.pls|"
         "All files|*.*"},
        {{7}, ""},
    };
    for (const Case &c : cases) {
        // The old content shows that the builder replaces the string, also when the result is
        // empty.
        QString filter = QStringLiteral("old");
        BuildOpenFilter(c.kinds, filter);
        EXPECT_EQ(filter, QString::fromLatin1(c.filter));
    }
    QString one;
    BuildOpenFilterFor(4, one);
    EXPECT_EQ(one, QStringLiteral("Workspace|*.wsp|All files|*.*"));
}

TEST(ProgramGlobals, AutoAspectMode)
{
    const QString saved169 = AspectSizes169;
    AspectSizes169 = QStringLiteral("1920x1080;720X576;");
    // Mode 1 stands for the 4:3 list, 2 for the 16:9 list set above and 0 for a size found in
    // neither.
    struct Case {
        int w, h, mode;
    } const cases[] = {
        {720, 576, 1},     // in both lists: 4:3 wins
        {1920, 1080, 2},
        {1280, 720, 0},
        {80, 57, 1},       // a plain substring of "480x576"
        {352, 288, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetAutoAspectMode(c.w, c.h), c.mode) << c.w << "x" << c.h;
    // With the saved list back, the size that gave 2 gives 0, so the list is read at each call and
    // not remembered.
    AspectSizes169 = saved169;
    EXPECT_EQ(GetAutoAspectMode(1920, 1080), 0);
}

TEST(ProgramGlobals, GlobalFrameRateReachesBothLists)
{
    EXPECT_EQ(MainSubtitles->FPS(), 25.0L);
    MainSubtitles->BeginUpdate();
    TSubRec r;
    SubRecSetFrame(r, true, 100, 25.0L);
    MainSubtitles->InsertSubRec(0, r);
    MainSubtitles->EndUpdate();
    // The main list stays in frame mode while this one holds times. After the rate change the
    // first must keep its frames and recompute its times, and the second the other way round.
    SecondSubtitles->SetTimeMode(1);
    SubRecSetTime(r, true, 10.0L, 25.0L);
    SecondSubtitles->InsertSubRec(0, r);

    SetGlobalFPS(23.976L);
    EXPECT_EQ(GlobalFPS, 23.976);
    EXPECT_EQ(MainSubtitles->FPS(), 23.976L);   // the full extended value, not the double
    EXPECT_EQ(SecondSubtitles->FPS(), 23.976L);
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 100);
    EXPECT_EQ(MainSubtitles->Items(0)->StartTime(), 100 / 23.976L);
    EXPECT_EQ(SecondSubtitles->Items(0)->StartTime(), 10.0L);
    // 10 s * 23.976 is 239.76 and the fraction is cut, unlike in the value edits, which round.
    EXPECT_EQ(SecondSubtitles->Items(0)->StartFrame(), 239);

    // Both lists are shared by the whole program, so they are emptied and the mode and rate put
    // back; this test itself starts by expecting 25.
    MainSubtitles->Clear();
    SecondSubtitles->Clear();
    SecondSubtitles->SetTimeMode(0);
    SetGlobalFPS(25.0L);
}

TEST(ProgramGlobals, BannerTexts)
{
    EXPECT_TRUE(GeneratedByText().startsWith(QStringLiteral("Generated by ") + ProgramName + QStringLiteral(" v ")));
    EXPECT_TRUE(ContactText().startsWith(ProgramName + QStringLiteral(": ")));
}
