// A recording of the test debug server's stream as a person makes and plays it: Record while
// connected names the file in the status texts, Stop shows the connection again, and the movie then
// shows at each frame the very scene the live stream showed at that frame, colours included.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
// The shown display objects of one dump by id, each with the window pixel and depth its centre
// projects to ("object <id> <x> <y> <depth> <r> <g> <b> <a>"), and the view's screen rectangle that
// the pixels depend on. Colours are compared for the objects that the server has recoloured: the
// test server's colours have every channel 0xE0 or 0x40, while an object not recoloured yet keeps the
// colour the program picked for it at random, which differs from run to run.
typedef std::map<std::string, std::vector<double>> Objects;
struct Scene
{
    std::string viewRect;
    Objects objects;
    Objects colours;
    Objects serverColours;
};

bool isServerColour(const std::vector<double>& rgb)
{
    for (double channel : rgb)
    {
        if (std::fabs(channel - 0xE0 / 255.0) > 0.001 && std::fabs(channel - 0x40 / 255.0) > 0.001)
        {
            return false;
        }
    }
    return rgb.size() == 3;
}

Scene sceneOf(const tqGuiDump& dump)
{
    Scene scene;
    for (const tqDumpObject& object : tqDumpObject::all(dump))
    {
        const bool complete = object.complete();
        const std::vector<double> values =
            complete
                ? std::vector<double>{std::stod(object.x()), std::stod(object.y()), std::stod(object.depth())}
                : std::vector<double>();
        scene.objects[object.id()] = values;
        const std::vector<double> rgb =
            complete ? std::vector<double>{std::stod(object.red()), std::stod(object.green()),
                                           std::stod(object.blue())}
                     : std::vector<double>();
        scene.colours[object.id()] = rgb;
        if (isServerColour(rgb))
        {
            scene.serverColours[object.id()] = rgb;
        }
    }
    const tqDumpViewRect view = tqDumpViewRect::find(dump);
    if (view.complete())
    {
        const tqScreenRect rect = view.rect();
        for (int number : {rect.x, rect.y, rect.width, rect.height})
        {
            scene.viewRect += std::to_string(number) + " ";
        }
    }
    return scene;
}

// Differences between two scenes, one line each; empty when they agree to a hundredth of a pixel.
std::string differences(const Objects& live, const Objects& played)
{
    std::string out;
    for (const auto& [id, values] : live)
    {
        const auto other = played.find(id);
        if (other == played.end())
        {
            out += "object " + id + " missing\n";
            continue;
        }
        for (size_t i = 0; i < values.size(); ++i)
        {
            if (i >= other->second.size() || std::fabs(values[i] - other->second[i]) > 0.01)
            {
                out += "object " + id + " field " + std::to_string(i) + ": " + std::to_string(values[i]) +
                       " / " +
                       (i < other->second.size() ? std::to_string(other->second[i]) : std::string("-")) +
                       "\n";
            }
        }
    }
    for (const auto& entry : played)
    {
        out += live.count(entry.first) == 0 ? "object " + entry.first + " extra\n" : "";
    }
    return out;
}

int frameOf(const tqGuiDump& dump)
{
    const std::string text = tqDumpFrames::find(dump).count();
    return text == tqDumpMissing ? -1 : std::stoi(text);
}

// Whether the dump shows the scene of a whole frame: nothing of the next frame taken in yet.
bool wholeFrame(const tqGuiDump& dump)
{
    return tqDumpFrames::find(dump).pendingBytes() == "0";
}

tqDumpMovie movieLine(const tqGuiDump& dump)
{
    return tqDumpMovie::find(dump);
}

// The status bar's source pane.
std::string source(const tqGuiDump& dump)
{
    return tqDumpStatus::find(dump, 1).text();
}

std::string document(const tqGuiDump& dump)
{
    return tqDumpDocument::find(dump).title();
}

std::string connectionState(const tqGuiDump& dump)
{
    return tqDumpConnection::find(dump).state();
}

class Recording : public tqGuiTestFolder
{
protected:
    void SetUp() override
    {
        tqGuiTestFolder::SetUp();
        // Two clients: the live connection, then the fresh one that the recording makes. Frames come
        // 40 ms apart, each written at once, so that most dumps meet whole frames.
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--seconds", "120", "--frames",
                                                       "100000", "--interval", "40", "--clients", "2"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port));
        ASSERT_TRUE(m_session->start({}));
    }

    // Dumps until ok holds or a hang is certain; the last dump.
    template <typename Ok> tqGuiDump waitFor(Ok ok) { return m_session->waitDump(ok); }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    int m_port = 0;
};
} // namespace

TEST_F(Recording, RecordedStreamPlaysBackTheLiveSceneOfEachFrame)
{
    tqGuiSession& session = *m_session;
    // The live scenes of some frames of the first connection.
    std::map<int, Scene> live;
    waitFor(
        [&](const tqGuiDump& dump)
        {
            const int frame = frameOf(dump);
            if (frame > 0 && wholeFrame(dump) && !dump.all("object").empty())
            {
                live[frame] = sceneOf(dump);
            }
            return live.size() >= 8 && live.rbegin()->first >= 20;
        });
    ASSERT_GE(live.size(), 8u) << tqReadFile(session.folder() + "/program.log");

    const std::string movie = m_folder + "/stream.tqm";
    const std::string host = "127.0.0.1:" + std::to_string(m_port);
    session.send(tqGuiCommand(ID_MOVIE_RECORD));
    session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, movie}}));
    tqGuiDump dump = waitFor([](const tqGuiDump& d) { return movieLine(d).state() == "2"; });
    EXPECT_EQ(source(dump), "Recording " + host + " to " + movie);
    EXPECT_EQ(document(dump), "Recording " + movie);
    EXPECT_EQ(movieLine(dump).state(), "2");
    EXPECT_EQ(tqDumpRecent::find(dump, 0).path(), movie);
    // The recording's fresh connection (the server's second client, whose frames count from 0) has
    // brought frames, and has not taken the status.
    ASSERT_TRUE(m_server->waitFor("client 2", false, tqGuiHangMs));
    dump = waitFor([](const tqGuiDump& d) { return frameOf(d) >= 2; });
    EXPECT_EQ(source(dump), "Recording " + host + " to " + movie);
    EXPECT_TRUE(session.screenshot(m_folder + "/recording.png"));

    // The fresh stream runs past the frames sampled live, then the recording stops.
    const int recordStart = frameOf(dump);
    waitFor([&](const tqGuiDump& d) { return frameOf(d) >= recordStart + live.rbegin()->first + 10; });
    session.send(tqGuiCommand(ID_MOVIE_STOP));
    dump = waitFor([](const tqGuiDump& d) { return movieLine(d).state() == "0"; });
    EXPECT_EQ(movieLine(dump).state(), "0");
    EXPECT_EQ(source(dump), "Connected to " + host);
    EXPECT_EQ(document(dump), "127.0.0.1");
    EXPECT_EQ(connectionState(dump), "2"); // the connection goes on

    session.send(tqGuiCommand(ID_MOVIE_OPEN));
    session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, movie}}));
    waitFor([](const tqGuiDump& d) { return movieLine(d).state() == "1"; });
    session.send(tqGuiCommand(ID_MOVIE_PAUSE));
    dump = waitFor([](const tqGuiDump& d) { return movieLine(d).paused() == "1"; });
    const std::string frames = movieLine(dump).frameCount();
    ASSERT_NE(frames, tqDumpMissing);
    const int recorded = std::stoi(frames);
    EXPECT_GE(recorded, live.rbegin()->first + 10);
    EXPECT_EQ(tqDumpPlaybackBar::find(dump).countText(), " / " + frames);
    EXPECT_EQ(tqDumpPlaybackBar::find(dump).rangeMin(), "0");
    EXPECT_EQ(tqDumpPlaybackBar::find(dump).rangeMax(), frames);
    EXPECT_EQ(source(dump), "Playing from " + movie + " : PAUSED");

    size_t comparedColours = 0;
    // Each sampled frame, typed into the frame edit as a person would; the bar is then hidden, so
    // that the view has its live size again.
    for (const auto& [frame, scene] : live)
    {
        const tqDumpPlaybackControls controls = tqDumpPlaybackControls::find(dump);
        ASSERT_TRUE(controls.found());
        const tqScreenRect edit = controls.edit();
        const int x = edit.x + edit.width / 2;
        const int y = edit.y + edit.height / 2;
        session.input({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        session.input({"type", "--delay", "30", std::to_string(frame)});
        session.input({"key", "Return"});
        dump = waitFor([&, f = frame](const tqGuiDump& d) { return frameOf(d) == f; });
        ASSERT_EQ(frameOf(dump), frame);
        EXPECT_EQ(movieLine(dump).paused(), "1"); // still paused
        session.send(tqGuiCommand(ID_VIEW_PLAYBACK_BAR));
        const tqGuiDump hidden =
            waitFor([&, r = scene.viewRect](const tqGuiDump& d) { return sceneOf(d).viewRect == r; });
        const Scene played = sceneOf(hidden);
        ASSERT_EQ(played.viewRect, scene.viewRect);
        EXPECT_EQ(differences(scene.objects, played.objects), "") << "frame " << frame;
        Objects playedColours;
        for (const auto& entry : scene.serverColours)
        {
            const auto dumped = played.colours.find(entry.first);
            playedColours[entry.first] =
                dumped != played.colours.end() ? dumped->second : std::vector<double>{};
        }
        EXPECT_EQ(differences(scene.serverColours, playedColours), "") << "colours, frame " << frame;
        comparedColours += scene.serverColours.size();
        if (frame == live.rbegin()->first)
        {
            EXPECT_TRUE(session.screenshot(m_folder + "/played.png"));
        }
        // The bar again, in its place: the view is smaller than without it.
        session.send(tqGuiCommand(ID_VIEW_PLAYBACK_BAR));
        dump = waitFor(
            [&, r = scene.viewRect](const tqGuiDump& d)
            {
                return tqDumpPlaybackBar::find(d).shown() == "1" && sceneOf(d).viewRect != r &&
                       tqDumpPlaybackControls::find(d).edit().width != 0;
            });
    }
    EXPECT_GT(comparedColours, 0u);
    EXPECT_EQ(session.quit(), 0);
}

// A recording to a device that takes no bytes ends at the first write that fails: the console says
// so, the status shows the connection again, and the stream the recording asked for goes on.
// /dev/full would take a recording's first packets and fail the rest: it is no regular file, so the
// recording is refused before it starts (a disk that fills up while a recording runs ends it with a
// console line, which the document's own tests show), and the connection goes on as it was.
TEST_F(Recording, RecordingToAFullDeviceIsRefusedWhileTheConnectionGoesOn)
{
    tqGuiSession& session = *m_session;
    const std::string host = "127.0.0.1:" + std::to_string(m_port);
    tqGuiDump dump = waitFor([](const tqGuiDump& d) { return frameOf(d) > 5; });
    ASSERT_GT(frameOf(dump), 5) << tqReadFile(session.folder() + "/program.log");

    session.send(tqGuiCommand(ID_MOVIE_RECORD));
    session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, "/dev/full"}}));
    dump = waitFor([](const tqGuiDump& d) { return d.find("dialog", "Error") != nullptr; });
    ASSERT_NE(dump.find("dialog", "Error"), nullptr);
    EXPECT_EQ(tqDumpDialog::find(dump, "Error").message(),
              "Could not record to the movie file /dev/full It is not a regular file.");
    EXPECT_TRUE(session.screenshot(m_folder + "/full-device.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    dump = waitFor([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(tqDumpConsole::find(dump, 0).text().find("/dev/full"), std::string::npos);
    EXPECT_TRUE(dump.all("recent").empty());
    EXPECT_EQ(movieLine(dump).state(), "0");
    EXPECT_EQ(source(dump), "Connected to " + host);
    EXPECT_EQ(connectionState(dump), "2");

    // Frames keep coming on the connection.
    const int refusedAt = frameOf(dump);
    dump = waitFor([&](const tqGuiDump& d) { return frameOf(d) >= refusedAt + 10; });
    EXPECT_GE(frameOf(dump), refusedAt + 10);
    EXPECT_EQ(connectionState(dump), "2");
    EXPECT_EQ(movieLine(dump).state(), "0");
    EXPECT_EQ(session.quit(), 0);
}
