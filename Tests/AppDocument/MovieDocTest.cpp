// The connection document playing movies without the toolkit: movie files written byte by byte,
// a recording stand-in for the main frame, and a clock of the test's own for the pacing. Opening
// with the frame index, the playback bar's model, going to frames, steps, the frame edit, pacing at
// the recorded rate whatever a frame takes, and the refusal of files that hold no complete frame.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "App/Document/CConnectionDoc.h"
#include "App/Settings/tqAppProfile.h"
#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Tests/Base/Support/tqKilledWrite.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"
#include "Tests/Lumo/Support/tqLumoWire.h"

namespace
{
typedef tqLumoWire Wire;

const std::string HANDSHAKE = Wire::version(4510, 2300, "Linux x64");

class MovieHost : public CConnectionDocHost
{
public:
    void AppendConsole(int, const std::string& text) override { m_console += text; }
    void SetStatusIdle() override {}
    void SetStatusConnecting(const char*, int) override {}
    void SetStatusConnected(const char*, int) override {}
    tqBool IsBarVisible(int) const override { return true; }
    tqBool IsFrameVisible() const override { return true; }
    tqBool IsInMenuLoop() const override { return false; }
    void RefreshStatBars() override {}
    void ResetStatBars() override {}
    void InvalidateViews() override { ++m_invalidates; }
    void UpdateViews() override
    {
        ++m_updates;
        if (m_onUpdate)
        {
            m_onUpdate();
        }
    }
    tqSocketMessageSink* GetSocketSink() override { return nullptr; }
    void MessageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        m_boxes.push_back(title + ": " + text);
    }
    void WakeIdleAfter(double seconds) override { m_wakes.push_back(seconds); }
    void PlaybackBarChanged() override { ++m_barChanges; }
    void ShowWaitDialog(const std::string& text) override { m_waitTexts.push_back(text); }
    tqBool RunSnapshotDialog(std::string& fileName, const std::string& layoutText,
                             tqBool& dontShowAgain) override
    {
        m_snapshotTexts.push_back(layoutText);
        m_offeredName = fileName;
        if (!m_answerName.empty())
        {
            fileName = m_answerName;
        }
        dontShowAgain = m_answerSkip;
        return m_answerOk;
    }

    std::string m_console;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_waitTexts;
    std::vector<std::string> m_snapshotTexts;
    std::string m_offeredName;
    std::string m_answerName;
    tqBool m_answerSkip = false;
    tqBool m_answerOk = true;
    int m_invalidates = 0;
    int m_updates = 0;
    std::vector<double> m_wakes;
    int m_barChanges = 0;
    std::function<void()> m_onUpdate; // what painting the views costs, on the test's clock
};

// Ticks are microseconds, fine enough that carrying part of a frame's wait loses nothing that adds up;
// the test moves the clock.
class ManualClock : public tqSystemClock
{
public:
    tqUint64 getTickCounter() override { return m_now += m_stepPerRead; }
    tqUint64 getTicksPerSecond() override { return 1000000; }
    tqUint64 m_now = 1000000000;
    // Ticks that pass with every reading, for work that reads the clock as it goes.
    tqUint64 m_stepPerRead = 0;
};

class MovieDoc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqLumoInitBaseSystem();
        m_previousClock = tqSystemClock::s_instance;
        m_previousClock->addReference();
        m_clock = new ManualClock();
        tqSystemClock::replaceInstance(m_clock);
        m_clock->removeReference();
        m_profile = std::make_unique<tqAppProfile>(m_folder.file("Registry"));
        m_document = std::make_unique<CConnectionDoc>(m_host, *m_profile);
        m_document->m_bAutoReconnect = false;
    }

    void TearDown() override
    {
        m_document.reset();
        tqLumoCloseMovie();
        tqSystemClock::replaceInstance(m_previousClock);
        m_previousClock->removeReference();
    }

    // A movie of n frames whose steps are frameMs apart.
    std::string writeMovie(int frames, const std::string& tail = "", float frameMs = 20.0f)
    {
        std::string bytes = HANDSHAKE;
        for (int i = 0; i < frames; ++i)
        {
            bytes += Wire::text("frame " + std::to_string(i + 1), 0xFFFFFFFF, 2) + Wire::step(frameMs);
        }
        const std::string name = m_folder.file("movie" + std::to_string(++m_files) + ".tqm");
        tqLumoTestFolder::writeAll(name, bytes + tail);
        return name;
    }

    CConnectionDoc& doc() { return *m_document; }
    const tqPlaybackBarModel& bar() { return m_document->GetPlaybackBar(); }
    tqInt32 frame() { return tqLumoGetCurrentFrameCount(); }
    void advanceMs(tqUint64 ms) { m_clock->m_now += ms * 1000; }

    tqLumoTestFolder m_folder;
    MovieHost m_host;
    ManualClock* m_clock = nullptr;
    tqSystemClock* m_previousClock = nullptr;
    std::unique_ptr<tqAppProfile> m_profile;
    std::unique_ptr<CConnectionDoc> m_document;
    int m_files = 0;
};
} // namespace

TEST_F(MovieDoc, OpeningIndexesTheFramesAndPlaysForwardFromFrameZero)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(5)), CConnectionDoc::MOVIE_OPENED);
    EXPECT_EQ(tqLumoGetMovieState(), 1);
    EXPECT_TRUE(doc().m_bMovieOpen);
    EXPECT_EQ(m_host.m_waitTexts, (std::vector<std::string>{"Caching. Please wait..", ""}));

    const tqLumoMovieFrameIndex& index = doc().GetMovieIndex();
    EXPECT_EQ(index.m_frameCount, 5);
    ASSERT_EQ(index.m_times.getSize(), 6);
    const float times[] = {0.0f, 20.0f, 40.0f, 60.0f, 80.0f, 100.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(index.m_times[i], times[i]) << i;
    }

    EXPECT_TRUE(bar().m_bVisible);
    EXPECT_EQ(bar().m_rangeMin, 0);
    EXPECT_EQ(bar().m_rangeMax, 5);
    EXPECT_EQ(bar().m_selectionMax, 5);
    EXPECT_EQ(bar().m_countText, " / 5");
    EXPECT_EQ(bar().m_frameText, "0");
    EXPECT_EQ(bar().m_position, 0);
    EXPECT_EQ(frame(), 0);
    EXPECT_FALSE(doc().m_bPaused);
    EXPECT_TRUE(doc().m_bForward);
    EXPECT_FALSE(bar().m_bEditable);

    doc().CloseMovie();
    EXPECT_EQ(tqLumoGetMovieState(), 0);
    EXPECT_FALSE(bar().m_bVisible);
    EXPECT_FALSE(doc().m_bMovieOpen);
}

TEST_F(MovieDoc, IndexingPaintsTheBarAtTheScreensPaceNotForEveryFrame)
{
    // While the clock stands still, a long movie costs the bar no more paints than a short one: the
    // first frame's and the last one's.
    int counts[2] = {0, 0};
    const int lengths[2] = {5, 2000};
    for (int i = 0; i < 2; ++i)
    {
        const int before = m_host.m_barChanges;
        ASSERT_EQ(doc().OpenMovie(writeMovie(lengths[i])), CConnectionDoc::MOVIE_OPENED);
        counts[i] = m_host.m_barChanges - before;
        doc().CloseMovie();
    }
    EXPECT_EQ(counts[1], counts[0]);

    // An indexing slower than the screen shows its progress: a paint for every frame that takes a
    // sixtieth of a second or more.
    m_clock->m_stepPerRead = 20000; // 20 ms
    const int before = m_host.m_barChanges;
    ASSERT_EQ(doc().OpenMovie(writeMovie(50)), CConnectionDoc::MOVIE_OPENED);
    EXPECT_GE(m_host.m_barChanges - before, counts[0] + 48);
    EXPECT_EQ(bar().m_selectionMax, 50);
}

TEST_F(MovieDoc, AReadEventOfTheReplacedConnectionMovesNoMovieFrame)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(5)), CConnectionDoc::MOVIE_OPENED);
    doc().SetPaused(true);
    doc().m_bDataPending = true;
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 0);
    EXPECT_FALSE(doc().m_bDataPending);
    doc().StepForward(true);
    EXPECT_EQ(frame(), 1);
}

TEST_F(MovieDoc, GoToEndStepsAndBackStepAtTheEnds)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(20)), CConnectionDoc::MOVIE_OPENED);
    doc().GoToFrame(20, true);
    EXPECT_EQ(frame(), 20);
    EXPECT_EQ(bar().m_frameText, "20");
    EXPECT_EQ(bar().m_position, 20);
    EXPECT_FLOAT_EQ(tqLumoGetCurrentContinousTime(), 400.0f);
    doc().StepForward(true); // Single Step at the end does nothing
    EXPECT_EQ(frame(), 20);

    doc().GoToFrame(21, true); // beyond the last frame: refused
    EXPECT_EQ(frame(), 20);
    doc().GoToFrame(-1, true);
    EXPECT_EQ(frame(), 20);

    doc().GoToFrame(0, true); // from the end the file is reopened
    EXPECT_EQ(frame(), 0);
    doc().StepBackward(true); // Back Step at 0 does nothing
    EXPECT_EQ(frame(), 0);
    doc().StepForward(true);
    doc().StepForward(true);
    EXPECT_EQ(frame(), 2);
    doc().StepBackward(true);
    EXPECT_EQ(frame(), 1);
    EXPECT_TRUE(doc().m_bPaused);
    EXPECT_EQ(doc().FormatTimeText(), "1");
}

TEST_F(MovieDoc, TypingAFrameWhilePausedGoesThereAndStaysPaused)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(20)), CConnectionDoc::MOVIE_OPENED);
    doc().GoToFrame(3, true);
    ASSERT_TRUE(doc().m_bPaused);
    EXPECT_TRUE(bar().m_bEditable);

    doc().OnFrameEditFocus();
    doc().OnFrameEditText("1");
    doc().OnFrameEditText("12");
    doc().OnFrameEditKillFocus(); // Enter moves the focus away
    EXPECT_EQ(frame(), 12);
    EXPECT_TRUE(doc().m_bPaused);
    EXPECT_EQ(bar().m_frameText, "12");

    doc().OnFrameEditFocus();
    doc().OnFrameEditText("2");
    doc().OnFrameEditText("25"); // beyond frame 20: refused while typing
    EXPECT_EQ(bar().m_frameText, "2");
    doc().OnFrameEditKillFocus();
    EXPECT_EQ(frame(), 2);
}

TEST_F(MovieDoc, FocusingTheFrameEditWhilePlayingPauses)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(5)), CConnectionDoc::MOVIE_OPENED);
    ASSERT_FALSE(doc().m_bPaused);
    doc().OnFrameEditFocus();
    EXPECT_TRUE(doc().m_bPaused);
    EXPECT_TRUE(bar().m_bEditable);
    doc().OnFrameEditKillFocus(); // the empty edit gets "0" back
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(bar().m_frameText, "0");
}

TEST_F(MovieDoc, RealTimePacingAdvancesOnlyAfterMoreThanTheRecordedGap)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(5)), CConnectionDoc::MOVIE_OPENED);
    advanceMs(20);
    EXPECT_TRUE(doc().StepIdle(false)); // due now: the next pass runs at once
    EXPECT_EQ(frame(), 0);              // exactly 20 ms: not yet
    advanceMs(1);
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 1);
    EXPECT_FALSE(doc().m_bPaused); // pause, seek, resume
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 1); // the clock started again at the new frame
    advanceMs(21);
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 2);

    // Paused: the clock stands, nothing steps.
    doc().SetPaused(true);
    advanceMs(500);
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 2);
}

// A pass that shows no new frame draws nothing and asks for no further pass: a playing movie sleeps
// until its next frame is due, a paused or ended one until a command moves it.
TEST_F(MovieDoc, APassWithoutANewFrameDrawsNothingAndWakesWhenTheNextOneIsDue)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(3)), CConnectionDoc::MOVIE_OPENED);
    const auto pass = [this](tqBool expectMore, int expectUpdates)
    {
        m_host.m_wakes.clear();
        const int before = m_host.m_updates;
        EXPECT_EQ(doc().StepIdle(false), expectMore);
        EXPECT_EQ(m_host.m_updates - before, expectUpdates);
    };
    advanceMs(5);
    pass(false, 0);
    ASSERT_EQ(m_host.m_wakes.size(), 1u);
    EXPECT_NEAR(m_host.m_wakes[0], 0.015, 1e-6); // the rest of the 20 ms gap
    advanceMs(16);
    pass(true, 1); // frame 1 shown
    EXPECT_EQ(frame(), 1);
    ASSERT_EQ(m_host.m_wakes.size(), 1u);
    EXPECT_NEAR(m_host.m_wakes[0], 0.019, 1e-6); // frame 1 was due 1 ms ago
    pass(false, 0);

    // Paused: no wake-up, no drawing, however long it stays so.
    doc().SetPaused(true);
    for (int i = 0; i < 3; ++i)
    {
        advanceMs(500);
        pass(false, 0);
        EXPECT_TRUE(m_host.m_wakes.empty());
    }
    EXPECT_EQ(frame(), 1);

    // At its end, playing on: the same.
    doc().GoToFrame(3, false);
    ASSERT_FALSE(doc().m_bPaused);
    for (int i = 0; i < 3; ++i)
    {
        advanceMs(500);
        pass(false, 0);
        EXPECT_TRUE(m_host.m_wakes.empty());
    }

    // Backwards from the end the next frame is due in one gap again.
    doc().m_bForward = false;
    doc().RestartPlaybackClock();
    pass(false, 0);
    ASSERT_EQ(m_host.m_wakes.size(), 1u);
    EXPECT_NEAR(m_host.m_wakes[0], 0.020, 1e-6);

    // Without real-time pacing every pass steps and asks for the next, up to the end.
    doc().ToggleRealTimePlayback();
    pass(true, 1);
    pass(true, 1);
    pass(true, 1);
    EXPECT_EQ(frame(), 0);
    pass(false, 0);
    EXPECT_TRUE(m_host.m_wakes.empty());
}

TEST_F(MovieDoc, RealTimePlaybackKeepsTheRecordedRateWhateverEachFrameTakes)
{
    // A 60 Hz recording. Every idle pass takes 1 ms and painting the views 7 ms more, so that a pass
    // never comes exactly when a frame is due.
    ASSERT_EQ(doc().OpenMovie(writeMovie(150, "", 1000.0f / 60.0f)), CConnectionDoc::MOVIE_OPENED);
    m_host.m_onUpdate = [this] { advanceMs(7); };
    const auto framesInASecond = [this]
    {
        const tqInt32 start = frame();
        const tqUint64 end = m_clock->m_now + 1000000;
        while (m_clock->m_now < end)
        {
            doc().StepIdle(false);
            advanceMs(1);
        }
        return std::abs(frame() - start);
    };
    EXPECT_NEAR(framesInASecond(), 60, 1);
    // Play Backwards: the same pace the other way.
    doc().RestartPlaybackClock();
    doc().m_bForward = false;
    EXPECT_NEAR(framesInASecond(), 60, 1);

    // A stall of half a second (a modal dialog holds the loop) is not made up by racing through the
    // thirty frames it missed: the overdue frame and one more come at once, then the recorded pace.
    doc().m_bForward = true;
    advanceMs(500);
    EXPECT_NEAR(framesInASecond(), 62, 1);
}

TEST_F(MovieDoc, WithoutRealTimeEveryPassStepsEitherWay)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(4)), CConnectionDoc::MOVIE_OPENED);
    doc().ToggleRealTimePlayback();
    ASSERT_FALSE(doc().m_bRealTime);
    for (int expected = 1; expected <= 4; ++expected)
    {
        doc().StepIdle(false);
        EXPECT_EQ(frame(), expected);
    }
    doc().StepIdle(false); // at the last frame nothing steps
    EXPECT_EQ(frame(), 4);

    doc().m_bForward = false; // Play Backwards runs to 0
    for (int expected = 3; expected >= 0; --expected)
    {
        doc().StepIdle(false);
        EXPECT_EQ(frame(), expected);
    }
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 0);
}

TEST_F(MovieDoc, TogglingRealTimeOnRestartsTheClock)
{
    ASSERT_EQ(doc().OpenMovie(writeMovie(4)), CConnectionDoc::MOVIE_OPENED);
    doc().ToggleRealTimePlayback(); // off
    doc().ToggleRealTimePlayback(); // on: the clock restarts from 0
    advanceMs(15);
    doc().ToggleRealTimePlayback();
    doc().ToggleRealTimePlayback();
    advanceMs(15); // 30 ms since the frame, 15 since the restart
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 0);
    advanceMs(6);
    doc().StepIdle(false);
    EXPECT_EQ(frame(), 1);
}

TEST_F(MovieDoc, TruncatedMoviePlaysTheFramesBeforeTheCut)
{
    const std::string cut = Wire::text("cut", 0, 2).substr(0, 5);
    ASSERT_EQ(doc().OpenMovie(writeMovie(3, cut)), CConnectionDoc::MOVIE_OPENED);
    EXPECT_EQ(doc().GetMovieIndex().m_frameCount, 3);
    EXPECT_EQ(bar().m_countText, " / 3");
    doc().GoToFrame(3, true);
    EXPECT_EQ(frame(), 3);
}

TEST_F(MovieDoc, FilesWithoutACompleteFrameAreRefused)
{
    const std::string empty = m_folder.file("empty.tqm");
    tqLumoTestFolder::writeAll(empty, "");
    const std::string garbage = m_folder.file("garbage.tqm");
    tqLumoTestFolder::writeAll(garbage, std::string("\xFF\xFF\xFF\x7F garbage bytes", 18));
    const std::string handshakeOnly = m_folder.file("handshake.tqm");
    tqLumoTestFolder::writeAll(handshakeOnly, HANDSHAKE + Wire::text("no step", 0, 2));

    const std::string pipe = m_folder.file("pipe.tqm");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = m_folder.file("zero.tqm");
    std::filesystem::create_symlink("/dev/zero", device);
    const char* const noFrame = "It cannot be read or holds no complete frame.";
    const char* const noFile = "It is not a regular file.";
    const struct
    {
        std::string name;
        CConnectionDoc::MovieOpenResult result;
        const char* why;
    } cases[] = {{m_folder.file("missing.tqm"), CConnectionDoc::MOVIE_MISSING, noFrame},
                 {empty, CConnectionDoc::MOVIE_UNREADABLE, noFrame},
                 {garbage, CConnectionDoc::MOVIE_UNREADABLE, noFrame},
                 {handshakeOnly, CConnectionDoc::MOVIE_UNREADABLE, noFrame},
                 {m_folder.file(""), CConnectionDoc::MOVIE_UNREADABLE, noFile},
                 {pipe, CConnectionDoc::MOVIE_UNREADABLE, noFile},
                 {device, CConnectionDoc::MOVIE_UNREADABLE, noFile}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(doc().OpenMovie(c.name), c.result) << c.name;
        EXPECT_EQ(doc().MovieRefusalText(c.name), "Could not play the movie file\n" + c.name + "\n" + c.why);
        EXPECT_EQ(tqLumoGetMovieState(), 0) << c.name;
        EXPECT_FALSE(bar().m_bVisible) << c.name;
        EXPECT_FALSE(doc().m_bMovieOpen) << c.name;
        doc().GoToFrame(0, true); // nothing to read past
        doc().StepIdle(false);
    }

    // A good movie after the refusals opens as usual.
    EXPECT_EQ(doc().OpenMovie(writeMovie(2)), CConnectionDoc::MOVIE_OPENED);
}

TEST_F(MovieDoc, SnapshotIsSavedByteForByteUnderTheChosenName)
{
    const std::string bytes("\x00\x01\xFFsnap\r\n\x00tail", 14);
    const tqUint8 win32[4] = {4, 1, 0, 1};
    EXPECT_EQ(m_host.m_offeredName, "");
    m_host.m_answerName = m_folder.file("saved.tqx");
    doc().SaveSnapshot(bytes.data(), tqInt32(bytes.size()), win32);
    ASSERT_EQ(m_host.m_snapshotTexts.size(), 1u);
    EXPECT_EQ(m_host.m_snapshotTexts[0],
              "Snapshot has the following layout:\r\n [4-1-0-1] \r\n MSWin32 Xbox PS2-CW PSP-SN-10");
    EXPECT_EQ(m_host.m_offeredName, "LUMOSnapshot.tqx");
    EXPECT_EQ(tqLumoTestFolder::readAll(m_folder.file("saved.tqx")), bytes);
    EXPECT_TRUE(m_host.m_boxes.empty());

    // The name is remembered; an unwritable one is reported and still remembered.
    m_host.m_answerName = m_folder.file("no/such/folder/x.tqx");
    const tqUint8 unknown[4] = {2, 1, 0, 1};
    doc().SaveSnapshot(bytes.data(), tqInt32(bytes.size()), unknown);
    EXPECT_EQ(m_host.m_offeredName, m_folder.file("saved.tqx"));
    EXPECT_EQ(m_host.m_snapshotTexts[1], "Snapshot has the following layout:\r\n [2-1-0-1] \r\n");
    EXPECT_EQ(m_host.m_boxes,
              (std::vector<std::string>{"Snapshot save error: Could not save snapshot to given filename"}));
    m_host.m_answerName.clear();
    m_host.m_answerOk = false;
    doc().SaveSnapshot(bytes.data(), tqInt32(bytes.size()), win32);
    EXPECT_EQ(m_host.m_offeredName, m_folder.file("no/such/folder/x.tqx"));
}

TEST_F(MovieDoc, AKillWhileASnapshotIsSavedLeavesTheOldFileWhole)
{
    const tqUint8 win32[4] = {4, 1, 0, 1};
    const std::string name = m_folder.file("saved.tqx");
    std::ofstream(name) << "an older snapshot";
    m_host.m_answerName = name;
    EXPECT_TRUE(tqKilledBeforeReplacing([&] { doc().SaveSnapshot("new", 3, win32); }));
    EXPECT_EQ(tqLumoTestFolder::readAll(name), "an older snapshot");
    doc().SaveSnapshot("new", 3, win32);
    EXPECT_EQ(tqLumoTestFolder::readAll(name), "new");
}

TEST_F(MovieDoc, ASnapshotMetWhileIndexingIsOfferedByTheNextIdleStep)
{
    // The snapshot packet before the first step: command 0xD0, layout 4-1-0-1, four bytes.
    const std::string snapshot = Wire().u8(4).u8(1).u8(0).u8(1).u32(4).raw("snap").packet(0xD0);
    std::string bytes = HANDSHAKE + snapshot;
    for (int i = 0; i < 3; ++i)
    {
        bytes += Wire::step(20.0f);
    }
    const std::string name = m_folder.file("snapshot.tqm");
    tqLumoTestFolder::writeAll(name, bytes);
    m_host.m_answerOk = false;
    ASSERT_EQ(doc().OpenMovie(name), CConnectionDoc::MOVIE_OPENED);
    EXPECT_TRUE(m_host.m_snapshotTexts.empty()); // no dialog inside the indexing
    doc().StepIdle(false);
    ASSERT_EQ(m_host.m_snapshotTexts.size(), 1u);
    EXPECT_EQ(m_host.m_snapshotTexts[0],
              "Snapshot has the following layout:\r\n [4-1-0-1] \r\n MSWin32 Xbox PS2-CW PSP-SN-10");
    doc().StepIdle(false);
    EXPECT_EQ(m_host.m_snapshotTexts.size(), 1u); // offered once
}

TEST_F(MovieDoc, TickedSkipBoxHidesSnapshotsOnlyDuringPlayback)
{
    const tqUint8 win32[4] = {4, 1, 0, 1};
    m_host.m_answerOk = false;
    m_host.m_answerSkip = true;
    doc().SaveSnapshot("x", 1, win32); // live: offered, and the box is ticked
    EXPECT_TRUE(doc().m_bSkipSnapshotDialog);
    doc().SaveSnapshot("x", 1, win32); // still offered without a movie
    EXPECT_EQ(m_host.m_snapshotTexts.size(), 2u);

    ASSERT_EQ(doc().OpenMovie(writeMovie(2)), CConnectionDoc::MOVIE_OPENED);
    doc().m_bSkipSnapshotDialog = true;
    doc().SaveSnapshot("x", 1, win32);
    EXPECT_EQ(m_host.m_snapshotTexts.size(), 2u);
    doc().m_bSkipSnapshotDialog = false;
    doc().SaveSnapshot("x", 1, win32);
    EXPECT_EQ(m_host.m_snapshotTexts.size(), 3u);
}
