// Files the program reads or writes for itself, where a pipe, a device or a folder stands under the
// name: the statistics graph's colour table in the working folder, and the names a person gives to
// Movie > Record, to "Save ALL to binary .tqx file" of the display object dialog, to a snapshot and to
// a statistics recording. Each is refused with a message that names it, the file is left as it was,
// the program goes on, and closing its frame ends it. A program that opened such a name as a file would wait
// on the pipe for ever (this test's bound shows it), read /dev/zero until its memory ran out, or take
// /dev/null's silence for a file written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiFrameClose.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
enum Kind
{
    PIPE,
    DEVICE,
    FOLDER
};

const char* kindName(Kind kind)
{
    return kind == PIPE ? "Pipe" : kind == DEVICE ? "Device" : "Folder";
}

class FileRefusal : public tqGuiTestFolder, public ::testing::WithParamInterface<Kind>
{
protected:
    // Something that is no regular file at path: a pipe nobody writes to or reads from, a link to a
    // device (one that never ends for a reader, one that swallows every byte for a writer), a folder.
    static void make(const std::string& path, Kind kind, bool forReading)
    {
        if (kind == PIPE)
        {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        else if (kind == DEVICE)
        {
            std::filesystem::create_symlink(forReading ? "/dev/zero" : "/dev/null", path);
        }
        else
        {
            std::filesystem::create_directory(path);
        }
    }
    static void expectUnchanged(const std::string& path, Kind kind)
    {
        const std::filesystem::file_status status = std::filesystem::symlink_status(path);
        EXPECT_TRUE(kind == PIPE ? std::filesystem::is_fifo(status)
                    : kind == DEVICE
                        ? std::filesystem::is_symlink(status)
                        : std::filesystem::is_directory(status) && std::filesystem::is_empty(path))
            << path;
    }

    // The program connected to a test server started with these arguments.
    void start(std::vector<std::string> serverArguments, const std::string& workingFile = "",
               bool readTheFile = false)
    {
        serverArguments.insert(serverArguments.end(), {"--port", "0", "--seconds", "170"});
        m_server = std::make_unique<tqLumoServerProgram>(LUMO_TEST_SERVER, serverArguments);
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port));
        if (!workingFile.empty())
        {
            make(m_session->folder() + "/" + workingFile, GetParam(), readTheFile);
        }
        ASSERT_TRUE(m_session->start({}));
    }

    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok)
    {
        m_server->discardOutput(); // its frame lines must never fill the pipe and stall it
        return m_session->waitDump(ok);
    }
    // The status bar's pane 1, where the source shows.
    static std::string source(const tqGuiDump& dump)
    {
        const tqDumpStatus pane = tqDumpStatus::find(dump, 1);
        return pane.complete() ? pane.text() : std::string();
    }
    std::string connectedText() const { return "Connected to 127.0.0.1:" + std::to_string(m_port); }
    // Connected, with the scene's first objects shown: the title comes a frame or more before them.
    tqGuiDump waitConnected()
    {
        return waitDump([&](const tqGuiDump& d) { return source(d) == connectedText() && d.find("object"); });
    }
    // The message box titled title once it is open; its text, "" when none came.
    std::string waitBox(const std::string& title)
    {
        const tqGuiDump dump =
            waitDump([&](const tqGuiDump& d) { return d.find("dialog", title) != nullptr; });
        const tqDumpDialog box = tqDumpDialog::find(dump, title);
        return box.hasMessage() ? box.message() : std::string();
    }
    bool focusFrame()
    {
        return m_session->xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope",
                                   "windowfocus", "--sync"}) == 0;
    }
    // The frame's close button, and the program ends of itself.
    void closeTheFrame()
    {
        m_server->discardOutput();
        EXPECT_TRUE(tqCloseFrame(*m_session));
        EXPECT_EQ(m_session->waitExit(), 0);
    }
    // The sentence that refuses path, as a message shows it.
    static std::string refusal(const std::string& path) { return "\"" + path + "\" is not a regular file."; }

    std::unique_ptr<tqLumoServerProgram> m_server;
    int m_port = 0;
    std::unique_ptr<tqGuiSession> m_session;
};

std::string caseName(const ::testing::TestParamInfo<Kind>& kind)
{
    return kindName(kind.param);
}
} // namespace

// The graph reads its table when it is switched on (Ctrl+Alt+B): what lies there is reported on the
// local console and left as it is, and the bars take the default colours.
TEST_P(FileRefusal, TheColourTableIsRefusedOnTheConsole)
{
    start({"--stats", "--frames", "100000", "--interval", "20"}, "tqColorTable.tqx", true);
    if (HasFatalFailure())
    {
        return;
    }
    ASSERT_FALSE(waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); }).all("object").empty())
        << tqReadFile(m_session->folder() + "/program.log");
    ASSERT_TRUE(focusFrame());
    ASSERT_TRUE(m_session->input({"key", "ctrl+alt+b"}));
    const std::string report =
        "The timer colour table \"tqColorTable.tqx\" is not a regular file; the default "
        "colours are used and the file is left as it is.";
    const auto local = [](const tqGuiDump& d) { return tqDumpConsole::find(d, 0).text(); };
    const tqGuiDump dump =
        waitDump([&](const tqGuiDump& d) { return local(d).find(report) != std::string::npos; });
    ASSERT_NE(local(dump).find(report), std::string::npos) << local(dump);
    EXPECT_NE(dump.find("statgraph"), nullptr);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/graph.png"));
    closeTheFrame();
    expectUnchanged(m_session->folder() + "/tqColorTable.tqx", GetParam());
}

// Ctrl+R, the name in the file dialog, OK: the refusal names the file, and the connection goes on as
// it was, not made again for a recording that never started.
TEST_P(FileRefusal, MovieRecordIsRefusedAndTheConnectionGoesOn)
{
    start({"--frames", "100000", "--interval", "20", "--clients", "2"});
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = m_folder + "/movie.tqm";
    make(path, GetParam(), false);
    ASSERT_FALSE(waitConnected().all("object").empty()) << tqReadFile(m_session->folder() + "/program.log");
    ASSERT_TRUE(focusFrame());
    ASSERT_TRUE(m_session->input({"key", "ctrl+r"}));
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, path}}));
    const std::string text = waitBox("Error");
    EXPECT_EQ(text, "Could not record to the movie file " + path + " It is not a regular file.");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/refused.png"));
    m_session->send(tqGuiAnswer(tqWxIdOk));
    const tqGuiDump after = waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(source(after), connectedText());
    EXPECT_TRUE(after.all("recent").empty());
    EXPECT_FALSE(after.all("object").empty());
    closeTheFrame();
    expectUnchanged(path, GetParam());
}

// The display object dialog of a shape, its "Save ALL to binary .tqx file" button clicked, the name in
// the file dialog: the message names the file, and the dialog stays open for another try.
TEST_P(FileRefusal, SaveAllIsRefusedAndTheDialogStays)
{
    start({"--frames", "100000", "--interval", "20"});
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = m_folder + "/all.tqx";
    make(path, GetParam(), false);
    const tqGuiDump connected = waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); });
    ASSERT_FALSE(connected.all("object").empty()) << tqReadFile(m_session->folder() + "/program.log");
    m_session->send("object-dialog\t" + tqDumpObject::all(connected)[0].id());
    const tqGuiDump open = waitDump(
        [](const tqGuiDump& d) { return tqDumpButtonRect::find(d, IDC_DISPOBJ_SAVE_ALL_TO_ONE).found(); });
    const tqDumpButtonRect button = tqDumpButtonRect::find(open, IDC_DISPOBJ_SAVE_ALL_TO_ONE);
    ASSERT_TRUE(button.found());
    ASSERT_TRUE(button.complete());
    const tqScreenRect place = button.rect();
    const int x = place.x + place.width / 2;
    const int y = place.y + place.height / 2;
    ASSERT_TRUE(m_session->input({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, path}}));
    const std::string text = waitBox("TarqoLumoscope");
    EXPECT_NE(text.find(refusal(path)), std::string::npos) << text;
    EXPECT_TRUE(m_session->screenshot(m_folder + "/refused.png"));
    m_session->send(tqGuiAnswer(tqWxIdOk));
    EXPECT_NE(waitDump([](const tqGuiDump& d) { return d.find("dialog", "TarqoLumoscope") == nullptr; })
                  .find("dialog", "Display Object Properties"),
              nullptr);
    m_session->send(tqGuiAnswer(tqWxIdCancel));
    waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    closeTheFrame();
    expectUnchanged(path, GetParam());
}

// The server's snapshot offered in the "Snapshot" dialog, saved under the name typed there.
TEST_P(FileRefusal, ASnapshotIsRefusedWithItsName)
{
    start({"--frames", "100000", "--interval", "20", "--snapshot", "3"});
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = m_folder + "/world.tqx";
    make(path, GetParam(), false);
    ASSERT_NE(waitDump([](const tqGuiDump& d) { return d.find("dialog", "Snapshot") != nullptr; })
                  .find("dialog", "Snapshot"),
              nullptr)
        << tqReadFile(m_session->folder() + "/program.log");
    m_session->send(tqGuiAnswer(tqWxIdOk, {{IDC_SNAPSHOT_FILE, path}}));
    const std::string text = waitBox("Snapshot save error");
    EXPECT_EQ(text, "Could not save snapshot to given filename " + refusal(path));
    EXPECT_TRUE(m_session->screenshot(m_folder + "/refused.png"));
    m_session->send(tqGuiAnswer(tqWxIdOk));
    waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    closeTheFrame();
    expectUnchanged(path, GetParam());
}

// "S&ave" of the "Perf Channel 0" bar's graph menu, the name in "Save Stats to File", the next five
// frames recorded: the error names the file and says why.
TEST_P(FileRefusal, AStatisticsRecordingIsRefusedWithItsName)
{
    start({"--stats", "--frames", "100000", "--interval", "20"});
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = m_folder + "/stats.txt";
    make(path, GetParam(), false);
    const tqGuiDump timers = waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpStatBar perf = tqDumpStatBar::find(d, ID_VIEW_PERF_CHANNEL_0);
            return perf.complete() && perf.channels() == "3" && std::stod(perf.newestSample()) > 0.0;
        });
    const tqDumpStatBar bar = tqDumpStatBar::find(timers, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(bar.found()) << tqReadFile(m_session->folder() + "/program.log");
    ASSERT_TRUE(bar.complete());
    const int x = bar.graph().x + bar.graph().width / 2;
    const int y = bar.graph().y + bar.graph().height / 2;
    ASSERT_TRUE(m_session->input({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}));
    ASSERT_TRUE(waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    ASSERT_TRUE(m_session->input({"key", "Down", "Return"})); // "S&ave"
    ASSERT_NE(waitDump([](const tqGuiDump& d) { return d.find("dialog", "Save Stats to File") != nullptr; })
                  .find("dialog", "Save Stats to File"),
              nullptr);
    m_session->send(tqGuiAnswer(tqWxIdOk, {{IDC_STAT_SAVE_FILENAME, path}}));
    const std::string text = waitBox("Tarqo Stat Error");
    EXPECT_EQ(text,
              "Error writing to file [" + path + "]. Stats not saved or saved incorrectly. " + refusal(path));
    EXPECT_TRUE(m_session->screenshot(m_folder + "/refused.png"));
    m_session->send(tqGuiAnswer(tqWxIdOk));
    waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    closeTheFrame();
    expectUnchanged(path, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileRefusal, ::testing::Values(PIPE, DEVICE, FOLDER), caseName);
