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
    for (const tqDumpLine& line : dump.all("object"))
    {
        std::vector<double> values;
        for (size_t i = 2; i < line.size() && i < 5; ++i)
        {
            values.push_back(std::stod(line[i]));
        }
        scene.objects[line[1]] = values;
        std::vector<double> rgb;
        for (size_t i = 5; i < line.size() && i < 8; ++i)
        {
            rgb.push_back(std::stod(line[i]));
        }
        scene.colours[line[1]] = rgb;
        if (isServerColour(rgb))
        {
            scene.serverColours[line[1]] = rgb;
        }
    }
    if (const tqDumpLine* rect = dump.find("viewrect"))
    {
        for (size_t i = 1; i < rect->size(); ++i)
        {
            scene.viewRect += (*rect)[i] + " ";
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

std::string field(const tqGuiDump& dump, const std::string& key, const std::string& first, size_t index)
{
    const tqDumpLine* line = first.empty() ? dump.find(key) : dump.find(key, first);
    return line != nullptr && line->size() > index ? (*line)[index] : std::string("<none>");
}

int frameOf(const tqGuiDump& dump)
{
    const std::string text = field(dump, "frames", "", 1);
    return text == "<none>" ? -1 : std::stoi(text);
}

// Whether the dump shows the scene of a whole frame: nothing of the next frame taken in yet.
bool wholeFrame(const tqGuiDump& dump)
{
    return field(dump, "frames", "", 2) == "0";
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
    session.send("command\t32772"); // Record...
    session.send("answer\t5100\t1000=" + movie);
    tqGuiDump dump = waitFor([](const tqGuiDump& d) { return field(d, "movie", "", 1) == "2"; });
    EXPECT_EQ(field(dump, "status", "1", 2), "Recording " + host + " to " + movie);
    EXPECT_EQ(field(dump, "document", "", 1), "Recording " + movie);
    EXPECT_EQ(field(dump, "movie", "", 1), "2");
    EXPECT_EQ(field(dump, "recent", "0", 2), movie);
    // The recording's fresh connection (the server's second client, whose frames count from 0) has
    // brought frames, and has not taken the status.
    ASSERT_TRUE(m_server->waitFor("client 2", false, tqGuiHangMs));
    dump = waitFor([](const tqGuiDump& d) { return frameOf(d) >= 2; });
    EXPECT_EQ(field(dump, "status", "1", 2), "Recording " + host + " to " + movie);
    EXPECT_TRUE(session.screenshot(m_folder + "/recording.png"));

    // The fresh stream runs past the frames sampled live, then the recording stops.
    const int recordStart = frameOf(dump);
    waitFor([&](const tqGuiDump& d) { return frameOf(d) >= recordStart + live.rbegin()->first + 10; });
    session.send("command\t32815"); // Stop
    dump = waitFor([](const tqGuiDump& d) { return field(d, "movie", "", 1) == "0"; });
    EXPECT_EQ(field(dump, "movie", "", 1), "0");
    EXPECT_EQ(field(dump, "status", "1", 2), "Connected to " + host);
    EXPECT_EQ(field(dump, "document", "", 1), "127.0.0.1");
    EXPECT_EQ(field(dump, "connection", "", 3), "2"); // the connection goes on

    session.send("command\t32773"); // Open...
    session.send("answer\t5100\t1000=" + movie);
    waitFor([](const tqGuiDump& d) { return field(d, "movie", "", 1) == "1"; });
    session.send("command\t226"); // Pause
    dump = waitFor([](const tqGuiDump& d) { return field(d, "movie", "", 4) == "1"; });
    const std::string frames = field(dump, "movie", "", 3);
    ASSERT_NE(frames, "<none>");
    const int recorded = std::stoi(frames);
    EXPECT_GE(recorded, live.rbegin()->first + 10);
    EXPECT_EQ(field(dump, "playbackbar", "", 8), " / " + frames);
    EXPECT_EQ(field(dump, "playbackbar", "", 2), "0");
    EXPECT_EQ(field(dump, "playbackbar", "", 3), frames);
    EXPECT_EQ(field(dump, "status", "1", 2), "Playing from " + movie + " : PAUSED");

    size_t comparedColours = 0;
    // Each sampled frame, typed into the frame edit as a person would; the bar is then hidden, so
    // that the view has its live size again.
    for (const auto& [frame, scene] : live)
    {
        const tqDumpLine* controls = dump.find("playbackcontrols");
        ASSERT_NE(controls, nullptr);
        const int x = std::stoi((*controls)[5]) + std::stoi((*controls)[7]) / 2;
        const int y = std::stoi((*controls)[6]) + std::stoi((*controls)[8]) / 2;
        session.input({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        session.input({"type", "--delay", "30", std::to_string(frame)});
        session.input({"key", "Return"});
        dump = waitFor([&, f = frame](const tqGuiDump& d) { return frameOf(d) == f; });
        ASSERT_EQ(frameOf(dump), frame);
        EXPECT_EQ(field(dump, "movie", "", 4), "1"); // still paused
        session.send("command\t59514");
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
        session.send("command\t59514");
        dump = waitFor(
            [&, r = scene.viewRect](const tqGuiDump& d)
            {
                const tqDumpLine* shown = d.find("playbackcontrols");
                return field(d, "playbackbar", "", 1) == "1" && sceneOf(d).viewRect != r &&
                       shown != nullptr && shown->size() > 8 && (*shown)[7] != "0";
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

    session.send("command\t32772"); // Record...
    session.send("answer\t5100\t1000=/dev/full");
    dump = waitFor([](const tqGuiDump& d) { return d.find("dialog", "Error") != nullptr; });
    ASSERT_NE(dump.find("dialog", "Error"), nullptr);
    EXPECT_EQ(dump.find("dialog", "Error")->back(),
              "Could not record to the movie file /dev/full It is not a regular file.");
    EXPECT_TRUE(session.screenshot(m_folder + "/full-device.png"));
    session.send("answer\t5100");
    dump = waitFor([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(field(dump, "console", "0", 2).find("/dev/full"), std::string::npos);
    EXPECT_TRUE(dump.all("recent").empty());
    EXPECT_EQ(field(dump, "movie", "", 1), "0");
    EXPECT_EQ(field(dump, "status", "1", 2), "Connected to " + host);
    EXPECT_EQ(field(dump, "connection", "", 3), "2");

    // Frames keep coming on the connection.
    const int refusedAt = frameOf(dump);
    dump = waitFor([&](const tqGuiDump& d) { return frameOf(d) >= refusedAt + 10; });
    EXPECT_GE(frameOf(dump), refusedAt + 10);
    EXPECT_EQ(field(dump, "connection", "", 3), "2");
    EXPECT_EQ(field(dump, "movie", "", 1), "0");
    EXPECT_EQ(session.quit(), 0);
}
