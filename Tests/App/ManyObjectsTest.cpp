// The 3-D view with a scene of 400,000 boxes: the test server adds them in one frame, recolours them
// all in another and removes them all in a third, and each state shows in the program's dump and in a
// frame grabbed through its back end within the bound that only a hang reaches. At this size a
// recolour, a removal or a dump line that costs in proportion to the scene's objects takes that long.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiBitmap.h"
#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
const int BOXES = 400000;
// The test server's shapes, ids 1 to 9, and its boxes from id 1000 on.
const int SHAPES = 9;
const unsigned long long FIRST_BOX_ID = 1000;
// One of the server's palette colours, green, as the command gives it and as a material holds it.
const char* const GREEN = "FF40E040";
const double GREEN_RGB[3] = {0x40 / 255.0, 0xE0 / 255.0, 0x40 / 255.0};
const std::vector<int> BACKGROUND = {50, 50, 100};

// The first viewport's camera looks straight down onto the grid of boxes, away from the row of
// shapes, the immediates and the reference grid, so that the centre of every box in view lies on its
// lit top face.
std::string cameraOverTheBoxes()
{
    std::string section = "[Software\\Tarqo\\TarqoLumoscope\\Display\\Viewport0]\n";
    const char* const names[9] = {"CameraFromX", "CameraFromY", "CameraFromZ", "CameraToX", "CameraToY",
                                  "CameraToZ",   "CameraUpX",   "CameraUpY",   "CameraUpZ"};
    const double values[9] = {0, 60, 50, 0, 60, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i)
    {
        section += "\"" + std::string(names[i]) + "\"=" + tqHiveDouble(values[i]) + "\n";
    }
    return section;
}

bool isBox(const tqDumpObject& object)
{
    return object.complete() && std::stoull(object.id()) >= FIRST_BOX_ID;
}

int boxesOf(const tqGuiDump& dump)
{
    const std::vector<tqDumpObject> objects = tqDumpObject::all(dump);
    return int(std::count_if(objects.begin(), objects.end(), isBox));
}

bool isGreen(const tqDumpObject& object)
{
    const std::string rgb[3] = {object.red(), object.green(), object.blue()};
    for (int k = 0; k < 3; ++k)
    {
        if (std::fabs(std::stod(rgb[k]) - GREEN_RGB[k]) > 1e-3)
        {
            return false;
        }
    }
    return std::stod(object.alpha()) == 1.0;
}

// A lit green face: green stands out, red and blue do not.
bool looksGreen(const std::vector<int>& pixel)
{
    return pixel[1] > 60 && pixel[0] < pixel[1] * 6 / 10 && pixel[2] < pixel[1] * 6 / 10;
}

// What the world and the bridge hold, from the dump's "viewworld" line.
std::string worldCounts(const tqGuiDump& dump)
{
    const tqDumpViewWorld world = tqDumpViewWorld::find(dump);
    return world.objects() + " " + world.entries();
}

// A state counts as shown once the program has taken the frame that makes it, dumped it and drawn it
// in a grabbed frame, all within the bound that only a hang reaches: a program that needs a minute
// for that has hung as far as a person at it can tell.
class Deadline
{
public:
    Deadline() : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(tqGuiHangMs)) {}
    // Milliseconds left, at least 1 so that a wait still looks once.
    int left() const
    {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now())
                .count();
        return ms > 1 ? int(ms) : 1;
    }
    bool passed() const { return std::chrono::steady_clock::now() >= m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

class ManyObjects : public tqGuiTestFolder
{
protected:
    void SetUp() override
    {
        tqGuiTestFolder::SetUp();
        // Acknowledged frames: each frame waits for the program to have taken the one before.
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER,
            std::vector<std::string>{"--port", "0", "--seconds", "170", "--frames", "1000000", "--objects",
                                     std::to_string(BOXES), "--box-commands", "--wait-ack"},
            true);
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port) + cameraOverTheBoxes());
        ASSERT_TRUE(m_session->start({}));
    }

    // Until frame `frame` is sent, which the server does once the program acknowledged the one
    // before: so the program has taken every change of that frame. Dumps wait until then, as a
    // program busy with a dump reads nothing meanwhile.
    bool frameSent(int frame, const Deadline& deadline)
    {
        return m_server->waitFor("frame " + std::to_string(frame), false, deadline.left());
    }

    // Has the server change every box in its next frame, and waits until the program has taken it.
    bool changeAllBoxes(const std::string& command, const Deadline& deadline)
    {
        if (!m_server->writeLine(command) ||
            !m_server->waitFor("command " + command, false, deadline.left()) ||
            !m_server->waitFor("frame ", true, deadline.left()))
        {
            return false;
        }
        const int carrying = std::stoi(m_server->lines().back().substr(6));
        return frameSent(carrying + 1, deadline);
    }

    // Dumps until ok holds or the deadline passes; the last dump.
    tqGuiDump dumpUntil(const std::function<bool(const tqGuiDump&)>& ok, const Deadline& deadline)
    {
        tqGuiDump last = m_session->dump(deadline.left());
        while (!ok(last) && !deadline.passed() && m_session->running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            last = m_session->dump(deadline.left());
        }
        return last;
    }

    // A frame grabbed through the back end and the objects it shows, with their window pixels.
    bool grab(const std::string& name, const Deadline& deadline, tqGuiBitmap& frame, tqGuiDump& objects)
    {
        const std::string path = m_folder + "/" + name + ".bmp";
        if (!m_session->grab(path, deadline.left()) || !frame.read(path))
        {
            return false;
        }
        objects = tqParseDump(tqReadFile(path + ".objects"));
        return true;
    }

    // The window pixels that boxes of the grabbed frame project their centres to, inside the frame.
    static std::vector<std::pair<int, int>> boxPixels(const tqGuiBitmap& frame, const tqGuiDump& objects)
    {
        std::vector<std::pair<int, int>> pixels;
        for (const tqDumpObject& object : tqDumpObject::all(objects))
        {
            if (!isBox(object))
            {
                continue;
            }
            const double x = std::stod(object.x());
            const double y = std::stod(object.y());
            const double depth = std::stod(object.depth());
            if (x >= 2 && y >= 2 && x < frame.width - 2 && y < frame.height - 2 && depth > 0.0 && depth < 1.0)
            {
                pixels.emplace_back(int(x), int(y));
            }
        }
        return pixels;
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    int m_port = 0;
};
} // namespace

TEST_F(ManyObjects, AllBoxesRecolouredInOneFrameAndAllRemovedInTheNextShowAtOnce)
{
    // Every box came with the first frame.
    Deadline deadline;
    ASSERT_TRUE(frameSent(1, deadline)) << tqReadFile(m_session->folder() + "/program.log");
    const tqGuiDump added = dumpUntil([](const tqGuiDump& d) { return boxesOf(d) == BOXES; }, deadline);
    ASSERT_EQ(boxesOf(added), BOXES) << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_EQ(worldCounts(added), std::to_string(BOXES + SHAPES) + " " + std::to_string(BOXES + SHAPES));
    tqGuiBitmap frame;
    tqGuiDump shown;
    ASSERT_TRUE(grab("added", deadline, frame, shown));
    ASSERT_FALSE(deadline.passed());
    const std::vector<std::pair<int, int>> pixels = boxPixels(frame, shown);
    // Some 1,300 boxes lie in view.
    ASSERT_GE(pixels.size(), 1000u);
    int greenBefore = 0;
    for (const auto& [x, y] : pixels)
    {
        greenBefore += looksGreen(frame.at(x, y)) ? 1 : 0;
    }

    // All green at once: in the dump, and where the boxes lie in a frame drawn afterwards.
    Deadline recolouring;
    ASSERT_TRUE(changeAllBoxes(std::string("recolour ") + GREEN, recolouring));
    const auto allGreen = [](const tqGuiDump& d)
    {
        const std::vector<tqDumpObject> objects = tqDumpObject::all(d);
        return boxesOf(d) == BOXES &&
               std::all_of(objects.begin(), objects.end(),
                           [](const tqDumpObject& o) { return !isBox(o) || isGreen(o); });
    };
    const tqGuiDump recoloured = dumpUntil(allGreen, recolouring);
    ASSERT_TRUE(allGreen(recoloured));
    EXPECT_EQ(worldCounts(recoloured), worldCounts(added));
    ASSERT_TRUE(grab("recoloured", recolouring, frame, shown));
    ASSERT_FALSE(recolouring.passed());
    ASSERT_EQ(boxPixels(frame, shown), pixels); // nothing moved
    int greenAfter = 0;
    int background = 0;
    for (const auto& [x, y] : pixels)
    {
        greenAfter += looksGreen(frame.at(x, y)) ? 1 : 0;
        background += frame.at(x, y) == BACKGROUND ? 1 : 0;
    }
    // The overlay's texts and axes lie over a few of them.
    EXPECT_GE(greenAfter, int(pixels.size()) * 9 / 10) << greenBefore << " green before";
    EXPECT_LT(greenBefore, greenAfter);
    EXPECT_EQ(background, 0);

    // All gone at once: the world and the bridge hold only the shapes, and the boxes' places show
    // the background, but where the overlay lies.
    Deadline removing;
    ASSERT_TRUE(changeAllBoxes("remove", removing));
    const std::string onlyShapes = std::to_string(SHAPES) + " " + std::to_string(SHAPES);
    const tqGuiDump removed =
        dumpUntil([&](const tqGuiDump& d) { return worldCounts(d) == onlyShapes; }, removing);
    EXPECT_EQ(worldCounts(removed), onlyShapes);
    EXPECT_EQ(boxesOf(removed), 0);
    ASSERT_TRUE(grab("removed", removing, frame, shown));
    ASSERT_FALSE(removing.passed());
    EXPECT_EQ(boxPixels(frame, shown).size(), 0u);
    int stillGreen = 0;
    background = 0;
    for (const auto& [x, y] : pixels)
    {
        stillGreen += looksGreen(frame.at(x, y)) ? 1 : 0;
        background += frame.at(x, y) == BACKGROUND ? 1 : 0;
    }
    EXPECT_LE(stillGreen, int(pixels.size()) / 100);
    EXPECT_GE(background, int(pixels.size()) * 9 / 10);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/removed.png"));
    EXPECT_EQ(m_session->quit(), 0);
}
