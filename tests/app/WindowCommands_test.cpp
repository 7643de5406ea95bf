// The main window's window commands, tabs and path panel, and the program's exception handler: an
// exception that escapes a slot, an event handler, the media layer's bus watch or a streaming-thread
// callback is logged as "Exception: class=%s, message=%s" (the class demangled) and, except for the
// media layer's failures and the streaming threads, shown in an error message; the program goes on.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gst/gst.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <stdexcept>
#include <thread>

#include "EditorFormUnit.h"
#include "ExceptionLog.h"
#include "FileListEditorUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "ModalDialogAnswerer.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VokCommonDialogs.h"

#include "QStringPrinter.h"

namespace {

// While it lives, memory that is never freed is not reported by the leak checker of the sanitizer build.
struct QtLeaksAllowed {
#if defined(__SANITIZE_ADDRESS__)
    QtLeaksAllowed() { __lsan_disable(); }
    ~QtLeaksAllowed() { __lsan_enable(); }
#endif
};

struct ProbeFailure : std::logic_error {
    using std::logic_error::logic_error;
};

class WindowCommands : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(true); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        LogFileInit({QStringLiteral("-LOG")});
    }
    void TearDown() override
    {
        LogFileDone();
        QDir::setCurrent(previous);
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    QStringList logLines() const
    {
        QFile f(dir.filePath(QStringLiteral("Cuewright.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray &l : f.readAll().split('\n'))
            if (const qsizetype at = l.indexOf("]: "); at >= 0)
                lines.append(QString::fromUtf8(l.mid(at + 3)).trimmed());
        return lines;
    }

    // Runs Body as a queued call (through the event loop, as a slot runs) and delivers it.
    static void runQueued(const std::function<void()> &Body)
    {
        QObject receiver;
        QMetaObject::invokeMethod(&receiver, Body, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
    }

    QString previous;
};

} // namespace

TEST_F(WindowCommands, AnExceptionThatEscapesASlotIsLoggedAndShownAndTheProgramGoesOn)
{
    const struct {
        const char *Name;
        std::function<void()> Throw;
        QString LogLine;
        QString Shown; // empty: no message
    } cases[] = {
        {"a library exception", [] { throw std::runtime_error("boom"); },
         QStringLiteral("Exception: class=std::runtime_error, message=boom"), QStringLiteral("boom")},
        {"one of the program's own classes", [] { throw ProbeFailure("the probe failed"); },
         QStringLiteral("Exception: class=(anonymous namespace)::ProbeFailure, message=the probe failed"),
         QStringLiteral("the probe failed")},
        {"no exception class at all", [] { throw 42; }, QStringLiteral("Exception: class=int, message="),
         QStringLiteral("int")},
        {"a failure of the media layer is only logged", [] { throw EMediaGraphError("pipeline stalled"); },
         QStringLiteral("Exception: class=EMediaGraphError, message=pipeline stalled"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedMessageBox box({IDOK});
        runQueued(c.Throw);
        EXPECT_TRUE(logLines().contains(c.LogLine)) << logLines().join(QLatin1Char('\n')).toStdString();
        if (c.Shown.isEmpty()) {
            EXPECT_TRUE(box.calls.isEmpty());
        } else {
            ASSERT_EQ(box.calls.size(), 1);
            EXPECT_EQ(box.calls[0].Text, c.Shown);
            EXPECT_EQ(box.calls[0].Kind, MK_Error);
        }
    }
    // In the middle of a batch that has the program's questions switched off (dropped files being
    // opened), the failure is still told.
    {
        ScriptedMessageBox box({IDOK});
        DisableMessageBoxes();
        runQueued([] { throw std::runtime_error("lost in a batch"); });
        EnableMessageBoxes();
        EXPECT_TRUE(logLines().contains(QStringLiteral("Exception: class=std::runtime_error, message=lost in a batch")));
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("lost in a batch"));
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
        EXPECT_EQ(box.calls[0].Buttons, MB_OK);
    }
    // The next event is handled as always.
    bool ran = false;
    runQueued([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(WindowCommands, AnExceptionFromAClickedButtonEndsAtTheHandler)
{
    QWidget host;
    auto *button = new QPushButton(QStringLiteral("Fail"), &host);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, &host, [&clicks] {
        if (++clicks == 1)
            throw std::out_of_range("index 7 of 3");
    });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, HangDeadlineMs));
    ScriptedMessageBox box({IDOK});
    {
        // Qt's own frames between the handler and the button are left by the exception without running
        // their clean-up (the copy of the mouse event it hands up is not freed): that is Qt's, and known.
        [[maybe_unused]] QtLeaksAllowed allowed;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(logLines().contains(QStringLiteral("Exception: class=std::out_of_range, message=index 7 of 3")));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("index 7 of 3"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowCommands, NothingEscapesAStreamingThreadCallback)
{
    int answer = 0;
    std::thread streaming([&answer] {
        answer = RunStreamingCallback(7, []() -> int { throw std::runtime_error("frame lost"); });
    });
    streaming.join();
    EXPECT_EQ(answer, 7);
    // The line is written on the UI thread.
    ScriptedMessageBox box;
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Exception: class=std::runtime_error, message=frame lost")));
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(WindowCommands, MediaErrorsAreLoggedAndWhatTheirHandlersThrowEndsAtTheHandler)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    MediaGraph graph;
    graph.Adopt(gst_pipeline_new("probe"));
    QSignalSpy errors(&graph, &MediaGraph::ErrorMessage);
    QObject::connect(&graph, &MediaGraph::ErrorMessage, &graph, [](const QString &) { throw std::runtime_error("slot failed"); });
    GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "cannot decode");
    gst_element_post_message(graph.Pipeline(), gst_message_new_error(GST_OBJECT(graph.Pipeline()), error, "test"));
    g_error_free(error);
    ScriptedMessageBox box({IDOK});
    ASSERT_TRUE(errors.wait(HangDeadlineMs));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Exception: class=EMediaGraphError, message=cannot decode (probe)")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Exception: class=std::runtime_error, message=slot failed")));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("slot failed"));
    graph.Clear();
}

TEST_F(WindowCommands, ThePathPanelShortensLongPathsAndKeepsThemInItsHints)
{
    QString longPath = QStringLiteral("/films");
    for (int i = 0; i < 30; ++i)
        longPath += QStringLiteral("/a folder with a long name %1").arg(i);
    longPath += QStringLiteral("/The Film.srt");
    MainSubtitles->Clear();
    MainSubtitles->Add()->SetLineValue(0, 0, QStringLiteral("one"));
    MainSubtitles->FileName = longPath;
    SecondSubtitles->Clear();
    SecondSubtitles->FileName = QStringLiteral("/films/second.srt"); // a name, no subtitles
    MovieFileName.clear();
    frmMain->ShowPaths();

    const QString shown = frmMain->lblSub1File->text();
    EXPECT_NE(shown, longPath);
    EXPECT_TRUE(shown.contains(QStringLiteral("...")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("The Film.srt")));
    EXPECT_LE(QFontMetrics(frmMain->lblSub1File->font()).horizontalAdvance(shown), frmMain->lblSub1File->width());
    EXPECT_EQ(frmMain->lblSub1File->toolTip(), longPath);
    EXPECT_EQ(frmMain->capt1stSubFile->toolTip(), shown);
    // A list with a name but no subtitles shows a blank; its hint keeps the name. No film: nothing.
    EXPECT_EQ(frmMain->lblSub2File->text(), QStringLiteral(" "));
    EXPECT_EQ(frmMain->lblSub2File->toolTip(), QStringLiteral("/films/second.srt"));
    EXPECT_EQ(frmMain->lblMovieFile->text(), QString());
    MainSubtitles->FileName.clear();
    SecondSubtitles->FileName.clear();
    MainSubtitles->Clear();
    frmMain->ShowPaths();
}

// At the window's first size and at the size of a screen the main toolbar shows the position display
// and the file names whole: the position label as wide as its text, the names shortened to the path
// panel's width, and what does not fit behind the toolbar's extension button rather than cut.
TEST_F(WindowCommands, TheMainToolbarShowsThePositionAndThePathsWhole)
{
    const QString film = QStringLiteral("/films/some rather long folder names/for the subtitle files/A film with a long name.avi");
    MainSubtitles->Clear();
    MainSubtitles->Add()->SetLineValue(0, 0, QStringLiteral("one"));
    MainSubtitles->FileName = QStringLiteral("/films/some rather long folder names/for the subtitle files/A film with a long name.srt");
    MovieFileName = film;
    frmMain->ShowPaths();
    frmMain->DisplayPositions();
    const QSize first = frmMain->size();
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) { // the first size, a full screen
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        frmMain->resize(size);
        QToolBar *bar = frmMain->tlbMain;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            bar->layout()->activate();
            return frmMain->panelPath->width() > 0 && !bar->layout()->geometry().isEmpty();
        }, HangDeadlineMs));
        QApplication::processEvents();
        const QRect inside = bar->contentsRect();
        for (QLabel *label : {frmMain->lblPosition, frmMain->lblSub1File, frmMain->lblMovieFile}) {
            SCOPED_TRACE(label->objectName().toStdString());
            // A label on two lines (the position where the names would have too little room) is whole
            // when the lines its text breaks into fit it.
            const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                                 label->wordWrap() ? int(Qt::TextWordWrap) : 0, label->text());
            EXPECT_LE(text.width(), label->width());
            EXPECT_LE(text.height(), label->height());
            if (!label->isVisibleTo(bar))
                continue; // behind the extension button
            const QRect on = QRect(label->mapTo(bar, QPoint(0, 0)), label->size());
            EXPECT_TRUE(inside.contains(on)) << on.x() << "+" << on.width() << " in " << inside.width();
        }
        EXPECT_TRUE(frmMain->lblMovieFile->text().endsWith(QStringLiteral(".avi"))) << frmMain->lblMovieFile->text().toStdString();
    }
    // At a screen's width the names have room.
    EXPECT_GE(frmMain->panelPath->width(), 400);
    EXPECT_TRUE(frmMain->lblMovieFile->text().endsWith(QStringLiteral("A film with a long name.avi")));
    frmMain->resize(first);
    MainSubtitles->Clear();
    MainSubtitles->FileName.clear();
    MovieFileName.clear();
    frmMain->ShowPaths();
}

// The main toolbar moved to the left dock and back to the top: upright, the path panel is as wide as its
// header; back at the top, it takes the room of the window again.
TEST_F(WindowCommands, ThePathPanelFollowsTheToolbarsDock)
{
    const int wide = frmMain->panelPath->width();
    frmMain->addToolBar(Qt::LeftToolBarArea, frmMain->tlbMain);
    QApplication::processEvents();
    EXPECT_EQ(frmMain->tlbMain->orientation(), Qt::Vertical);
    EXPECT_EQ(frmMain->panelPath->width(), qMax(1, frmMain->pnlPathHeader->sizeHint().width()));
    frmMain->addToolBar(Qt::TopToolBarArea, frmMain->tlbMain);
    QApplication::processEvents();
    EXPECT_EQ(frmMain->tlbMain->orientation(), Qt::Horizontal);
    EXPECT_EQ(frmMain->panelPath->width(), wide);
}

TEST_F(WindowCommands, TheEditorTabPointsTheSearchAtTheMainList)
{
    for (bool mainOnTop : {true, false}) {
        frmTranslator->FirstSubOnTop = mainOnTop;
        frmMain->mainPageControl->setCurrentIndex(2);
        frmSearch->SearchTopPane = !mainOnTop;
        frmMain->mainPageControl->setCurrentIndex(0);
        EXPECT_EQ(frmSearch->SearchTopPane, mainOnTop);
    }
    frmTranslator->FirstSubOnTop = true;
    frmTranslator->FormShow();
}

// The tab change's last step: while the editor's function tabs show "Text corrections", going to any
// main tab runs the editor's tab handler, which loads the spelling library the first time (so the tab is
// ready when the user comes back, and a workspace that opens on another main tab loads it too). The handler
// points the keyboard at the editor's tools tab: on any other main tab the keyboard goes back to the
// window of that tab, which the second step gave it; keys typed there would otherwise reach the hidden
// editor. On the editor's tab it stays in the editor.
TEST_F(WindowCommands, TheTextCorrectionsTabLoadsSpellingFromAnyMainTabAndTheKeyboardStaysOnTheNewTab)
{
    QTabWidget *tools = frmEditor->PageControlFunctions;
    QWidget *corrections = tools->findChild<QWidget *>(QStringLiteral("tabsheetTextCorrections"));
    ASSERT_TRUE(corrections);
    const auto inside = [](QWidget *Window) {
        QWidget *focus = frmMain->focusWidget();
        return focus && (focus == Window || Window->isAncestorOf(focus));
    };
    QApplication::setActiveWindow(frmMain);
    frmMain->mainPageControl->setCurrentIndex(2);
    for (const int tab : {1, 3, 2}) {
        SCOPED_TRACE(tab);
        frmMain->mainPageControl->setCurrentIndex(tab == 2 ? 1 : 2);
        {
            // As a workspace leaves it: the tools at "Text corrections", the library not yet loaded.
            const QSignalBlocker quiet(tools);
            tools->setCurrentWidget(corrections);
        }
        frmEditor->SpellLibLoaded = false;
        frmEditor->grpSpellCheck->setEnabled(false);
        frmMain->mainPageControl->setCurrentIndex(tab);
        EXPECT_TRUE(frmEditor->SpellLibLoaded);
        EXPECT_TRUE(frmEditor->grpSpellCheck->isEnabled());
        QWidget *windows[] = {frmEditor, frmPlayer, frmTranslator, frmInput};
        EXPECT_TRUE(inside(windows[tab])) << (frmMain->focusWidget() ? frmMain->focusWidget()->objectName().toStdString() : "none");
        EXPECT_FALSE(inside(frmEditor));
    }
    frmMain->mainPageControl->setCurrentIndex(0);
    EXPECT_TRUE(inside(frmEditor));
    tools->setCurrentIndex(0);
}

TEST_F(WindowCommands, TheTimeDisplayButtonStepsThroughTheSixTemplates)
{
    frmMain->SetTimeDisplayMode(4);
    frmMain->aTimeDisplayBtn->trigger();
    EXPECT_EQ(frmMain->TimeDisplayMode, 5);
    EXPECT_TRUE(frmMain->mitm[5]->isChecked());
    frmMain->aTimeDisplayBtn->trigger();
    EXPECT_EQ(frmMain->TimeDisplayMode, 0);
    EXPECT_EQ(frmMain->timeMode->menu()->actions().size(), 6);
}

TEST_F(WindowCommands, TheWindowsButtonKeepsTheLastCommandAndConversionNeedsAFilm)
{
    ModalDialogAnswerer answerer; // every window that opens modally is closed again
    frmMain->aWndSubProp->trigger();
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_EQ(answerer.seen[0].Name, QStringLiteral("frmSubSettings"));
    EXPECT_EQ(frmMain->menuWindows->defaultAction(), frmMain->aWndSubProp);
    frmMain->aWndStyles->trigger();
    ASSERT_EQ(answerer.seen.size(), 2);
    EXPECT_EQ(answerer.seen[1].Name, QStringLiteral("frmStyleOrganizer"));
    EXPECT_EQ(frmMain->menuWindows->defaultAction(), frmMain->aWndStyles);
    frmMain->aShowAboutForm->trigger();
    ASSERT_EQ(answerer.seen.size(), 3);
    EXPECT_EQ(answerer.seen[2].Name, QStringLiteral("AboutForm"));
    EXPECT_EQ(frmMain->menuWindows->defaultAction(), frmMain->aWndStyles);
    // Without a film the conversion command does nothing and says nothing.
    ScriptedMessageBox box;
    frmMain->aConvertMovie->trigger();
    EXPECT_EQ(answerer.seen.size(), 3);
    EXPECT_TRUE(box.calls.isEmpty());
    QApplication::setActiveWindow(frmMain);
}

TEST_F(WindowCommands, LayoutFilesAreWrittenAndReadThroughTheirDialogs)
{
    const QString file = path(QStringLiteral("mine.uil"));
    {
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(1, file)});
        frmMain->aSaveUI->trigger();
        ASSERT_EQ(answerer.seen.size(), 1);
        EXPECT_EQ(answerer.seen[0].Title, QStringLiteral("Save UI Layout"));
        ASSERT_EQ(answerer.seen[0].Filters.size(), 2);
        EXPECT_TRUE(answerer.seen[0].Filters[0].startsWith(QStringLiteral("UI Layouts")));
        EXPECT_TRUE(answerer.seen[0].Filters[1].startsWith(QStringLiteral("INI files")));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("[MainWinDimensions]"));

    const QSize before = frmMain->size();
    frmMain->resize(before + QSize(40, 30));
    {
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(1, file)});
        frmMain->aLoadUI->trigger();
        ASSERT_EQ(answerer.seen.size(), 1);
        EXPECT_EQ(answerer.seen[0].Title, QStringLiteral("Open UI Layout"));
        EXPECT_EQ(answerer.seen[0].Filters.size(), 3);
    }
    EXPECT_EQ(frmMain->size(), before);
    // The folder entered in a dialog is where it starts next time.
    emit frmMain->OpenSubDialog->directoryEntered(dir.path());
    EXPECT_EQ(frmMain->OpenSubDialog->InitialDir(), dir.path());
    auto *fileListDialog = frmFileListEditor->findChild<TVokFileDialogBase *>();
    ASSERT_NE(fileListDialog, nullptr);
    emit fileListDialog->directoryEntered(dir.path());
    EXPECT_EQ(fileListDialog->InitialDir(), dir.path());
    QApplication::setActiveWindow(frmMain);
}
