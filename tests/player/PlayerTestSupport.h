#pragma once
// The running program with the player window, films put into it the way the film opener does, and
// the conditions the player tests wait for.
#include <cstdio>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <gst/video/navigation.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "SubtitlesUnit.h"
#include "VokOSDMenu.h"
#include "MediaFixture.h"
#include "ModalDialogAnswerer.h"
#include "MediaWait.h"
#include "VokMediaDetect.h"

namespace playertest {

// The program's windows, made once per test program; sound goes to a synchronised fakesink.
inline void startProgram()
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    ShowProgramWindowsOnce();
}

// Puts a film into the player as the film opener does: graph, media information, frame rate.
inline bool loadFilm(const QString &File)
{
    UnloadFilm();
    if (File.isEmpty())
        return false;
    if (!frmPlayer->FGraph->RenderFile(File)) {
        // Say why, so that a failure on a busy machine can be followed.
        std::fprintf(stderr, "loadFilm(%s): %s\n", qPrintable(File), qPrintable(frmPlayer->FGraph->LastError()));
        return false;
    }
    DetectMediaStreams(File, frmPlayer->FGraph, false, MediaInfo, DetectMatroskaSplitter(frmPlayer->FGraph));
    SetGlobalFPS(MediaInfo.Video.FrameRate);
    frmMain->FrameDurationMs = Extended(qRound(1000.0 / double(GlobalFPS)));
    CurrentPlayFrame = 0;
    CurrentPlayTime = 0;
    return true;
}

// Opens the film as a user does: Open > Movie, its name typed into the file dialog. The player's tab is shown
// and nothing has the focus, so that the player's keys reach the player.
inline void openFilmAsTheUserDoes(const QString &Path)
{
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, Path)});
        frmMain->aOpenMovie->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(frmPlayer->FGraph->FileName(), Path);
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    QApplication::setActiveWindow(frmMain);
}

// The film's length and where the graph stands, in seconds.
inline Extended filmLength()
{
    Extended seconds = 0;
    EXPECT_TRUE(frmPlayer->FGraph->QueryDuration(seconds));
    return seconds;
}

inline Extended graphPosition()
{
    Extended seconds = -1;
    EXPECT_TRUE(frmPlayer->FGraph->QueryPosition(seconds));
    return seconds;
}

// The frame the position label shows: the number its template (the default one) starts with.
inline Int64 labelFrame()
{
    const QString text = frmMain->lblPosition->text();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    EXPECT_GT(digits, 0) << qPrintable(text);
    return text.left(digits).toLongLong();
}

// Waits (running the event loop) until Condition holds; false when it did not within TimeoutMs, which
// only turns a hang into a failure.
inline bool waitFor(const std::function<bool()> &Condition, int TimeoutMs = MediaDeadlineMs)
{
    return QTest::qWaitFor(Condition, TimeoutMs);
}

// A subtitle of Subs from Start to End (seconds) with Text.
inline void addSub(TSubtitles *Subs, double Start, double End, const QString &Text)
{
    TSubtitle *s = Subs->Add();
    s->SetTime(stStart, Start);
    s->SetTime(stEnd, End);
    s->SetText(Text);
}

// The rate of the picture's current segment (the sound's is taken over by the tempo filter, which
// plays it at the rate and passes it on at 1).
inline double segmentRate()
{
    GstElement *sink = nullptr;
    g_object_get(frmPlayer->FGraph->Pipeline(), "video-sink", &sink, nullptr);
    GstQuery *query = gst_query_new_segment(GST_FORMAT_TIME);
    double rate = 0;
    if (sink && gst_element_query(sink, query))
        gst_query_parse_segment(query, &rate, nullptr, nullptr, nullptr);
    gst_query_unref(query);
    if (sink)
        gst_object_unref(sink);
    return rate;
}

// The player and the program as after start: no film, no playlist entry, the settings' defaults.
inline void resetPlayer()
{
    ForgetFilm();
    StartInFramesAt25Fps();
    frmPlayer->FRepeatMode = 0;
    frmPlayer->FIgnoreLoops = false;
    frmPlayer->FAfterSeekMode = 2;
    frmPlayer->FNextSubDelay = 0;
    frmPlayer->FSubOffset = 0;
    frmPlayer->FSubOffsetFrames = 0;
    frmPlayer->FShowBothSubs = false;
    frmPlayer->FSyncMode = false;
    frmPlayer->FPlaySpeed = 1.0L;
    // No loop points.
    frmPlayer->SetLoop(true, true, 0, false, false);
    frmPlayer->SetLoop(false, true, 0, false, false);
    if (frmMain->PlayListRoot) {
        frmMain->PlayListRoot->Clear();
        frmMain->PlayListRoot->ClearOwnData();
        frmMain->PlayListRoot->Modified = false;
    }
    MainSubtitles->Clear();
    SecondSubtitles->Clear();
    MainSubtitles->SetModified(false);
    SecondSubtitles->SetModified(false);
    // Emptied lists belong to no file.
    MainSubtitles->FileName.clear();
    SecondSubtitles->FileName.clear();
    RefreshSubtitleViews();
    // No message of an earlier test (a volume bar, say) is still waiting for its time to run out.
    frmPlayer->OSD->HideMessage();
}

// Counts the navigation events that pass the picture's sink on their way up to the DVD source.
struct NavigationCounter {
    std::atomic<int> commands{0};
    std::atomic<int> mouse{0};
    GstPad *pad = nullptr;
    gulong probe = 0;

    explicit NavigationCounter(GstElement *Pipeline)
    {
        GstElement *sink = nullptr;
        g_object_get(Pipeline, "video-sink", &sink, nullptr);
        if (!sink)
            return;
        pad = gst_element_get_static_pad(sink, "sink");
        gst_object_unref(sink);
        if (pad)
            probe = gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &NavigationCounter::seen, this, nullptr);
    }
    ~NavigationCounter()
    {
        if (pad) {
            gst_pad_remove_probe(pad, probe);
            gst_object_unref(pad);
        }
    }
    static GstPadProbeReturn seen(GstPad *, GstPadProbeInfo *Info, gpointer Data)
    {
        auto *self = static_cast<NavigationCounter *>(Data);
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_NAVIGATION) {
            const GstNavigationEventType type = gst_navigation_event_get_type(event);
            if (type == GST_NAVIGATION_EVENT_COMMAND)
                ++self->commands;
            else if (type == GST_NAVIGATION_EVENT_MOUSE_MOVE || type == GST_NAVIGATION_EVENT_MOUSE_BUTTON_RELEASE)
                ++self->mouse;
        }
        return GST_PAD_PROBE_OK;
    }
};

} // namespace playertest
