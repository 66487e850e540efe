// The 3-D view's overlay as the screen shows it: the axis cross is not drawn over the mode and camera
// lines, and in a quad view of a small frame every text stays inside its own viewport. The expected
// places are the render pass's (the mode line 5 pixels in and 2 up from a viewport's lower-left corner,
// the camera lines 20 and 40 up, the frame line at window (5, 60), 8 by 16 pixel glyphs), worked out
// here from the viewports the program reports; the screen is read by the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "App/Support/tqScreenGrab.h"
#include "App/Support/tqViewStart.h"

namespace
{
// A window pixel rectangle from the lower left, x1 and y1 exclusive.
struct Box
{
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The texts of a disconnected view with the default camera.
const std::string MODE_LINE = "RH:P:TBall";
const std::string CAMERA_FROM = "Cam From[5.0 10.0 10.0]";
const std::string CAMERA_TARGET = "Cam  POI[0.0 0.0 0.0]";
const std::string FRAME_LINE = "Frame:0000 Time:00H:00M:00S:0000 Bytes:0";

Box textBox(int x, int y, const std::string& text)
{
    return Box{x, y, x + int(text.size()) * 8, y + 16};
}

// Pixels of the overlay font: its white and pink (1, 0.75, 0.75), and the blends at glyph edges.
bool isTextPixel(uint32_t p)
{
    const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    const bool white = r >= 250 && g >= 250 && b >= 250;
    const bool pink = r >= 235 && g >= 175 && g <= 200 && b >= 175 && b <= 200;
    return white || pink;
}

// Pixels of the axis lines: one channel full, the others dark.
bool isAxisPixel(uint32_t p)
{
    const int c[3] = {int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)};
    int full = 0, dark = 0;
    for (int v : c)
    {
        full += v >= 180 ? 1 : 0;
        dark += v <= 70 ? 1 : 0;
    }
    return full == 1 && dark == 2;
}

class Overlay : public tqGuiTestFolder
{
protected:
    // The window viewports the program reports, in window pixels from the lower left.
    static std::vector<Box> viewports(const tqGuiDump& dump)
    {
        std::vector<Box> boxes;
        for (const tqDumpViewport& line : tqDumpViewport::all(dump))
        {
            if (line.complete())
            {
                boxes.push_back(Box{std::stoi(line.x0()), std::stoi(line.y0()), std::stoi(line.x1()),
                                    std::stoi(line.y1())});
            }
        }
        return boxes;
    }

    // The view's screen pixel at window point (x, y).
    static uint32_t pixel(const tqScreenImage& image, int x, int y)
    {
        return image.at(x, image.height - 1 - y);
    }

    tqRefusedPort m_port;
};
} // namespace

TEST_F(Overlay, TheAxisCrossLeavesTheModeAndCameraLinesClear)
{
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(tqStartWithTheViewClicked(session, m_port.port()))
        << tqReadFile(session.folder() + "/program.log");
    const tqGuiDump dump = session.dump();
    const tqScreenRect rect = tqViewRect(dump);
    const std::vector<Box> ports = viewports(dump);
    ASSERT_EQ(ports.size(), 1u);
    const tqScreenImage image = tqGrabScreen(session.display(), rect);
    ASSERT_FALSE(image.empty());
    image.writePng(m_folder + "/single.png");

    const Box lines[] = {textBox(5, 2, MODE_LINE), textBox(5, 20, CAMERA_FROM), textBox(5, 40, CAMERA_TARGET),
                         textBox(5, 60, FRAME_LINE)};
    int textPixels = 0;
    for (const Box& box : lines)
    {
        int axisPixels = 0;
        for (int y = box.y0; y < box.y1; ++y)
        {
            for (int x = box.x0; x < box.x1; ++x)
            {
                axisPixels += isAxisPixel(pixel(image, x, y)) ? 1 : 0;
                textPixels += isTextPixel(pixel(image, x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(axisPixels, 0) << "line at " << box.y0;
    }
    EXPECT_GT(textPixels, 200); // the lines are drawn there
    // The cross is still drawn, in a corner of its own.
    int axisPixels = 0;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const bool nearCentre = std::abs(x - image.width / 2) < 80 && std::abs(y - image.height / 2) < 80;
            axisPixels += !nearCentre && isAxisPixel(pixel(image, x, y)) ? 1 : 0; // the centre holds the POI
        }
    }
    EXPECT_GT(axisPixels, 20);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Overlay, InAQuadViewOfASmallFrameEveryTextStaysInItsViewport)
{
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(tqStartWithTheViewClicked(session, m_port.port()))
        << tqReadFile(session.folder() + "/program.log");
    // Four viewports by View > Viewports' key, in a frame of 640 by 480.
    session.xdotool({"key", "ctrl+alt+4"});
    const std::string title = "^" + std::string("TarqoLumoscope - \\[No Connection\\]") + "$";
    session.xdotool({"search", "--name", title, "windowsize", "%1", "640", "480"});
    const tqGuiDump dump =
        session.waitDump([](const tqGuiDump& d)
                         { return d.all("viewport").size() == 4 && tqDumpFrame::find(d).width() == "640"; });
    const std::vector<Box> ports = viewports(dump);
    ASSERT_EQ(ports.size(), 4u);
    // A frame drawn at the new size and presented: the grab draws one before it returns.
    ASSERT_TRUE(session.grab(m_folder + "/quad-frame.bmp"));
    const tqScreenRect rect = tqViewRect(session.dump());
    const tqScreenImage image = tqGrabScreen(session.display(), rect);
    ASSERT_FALSE(image.empty());
    image.writePng(m_folder + "/quad.png");

    // Where each viewport may show text: its own lines from their places up to its right edge, the
    // frame line and the frame rate where they belong, and the logo at the window's lower right.
    const Box logo{image.width - 80, 0, image.width, 40};
    int stray = 0;
    int seen = 0;
    for (size_t i = 0; i < ports.size(); ++i)
    {
        const Box& v = ports[i];
        const int x = v.x0 + 5;
        std::vector<Box> allowed = {textBox(x, v.y0 + 2, MODE_LINE), textBox(x, v.y0 + 20, CAMERA_FROM),
                                    textBox(x, v.y0 + 40, CAMERA_TARGET), logo};
        if (v.holds(5, 60))
        {
            allowed.push_back(textBox(5, 60, FRAME_LINE));
        }
        if (i == 0) // the current viewport: its frame rate below the options icon
        {
            allowed.push_back(Box{x, v.y1 - 36, x + 12 * 8, v.y1 - 20});
        }
        for (int y = v.y0; y < v.y1 && y < image.height; ++y)
        {
            for (int px = v.x0; px < v.x1 && px < image.width; ++px)
            {
                if (!isTextPixel(pixel(image, px, y)))
                {
                    continue;
                }
                ++seen;
                bool inside = false;
                for (const Box& box : allowed)
                {
                    inside = inside || box.holds(px, y);
                }
                stray += inside ? 0 : 1;
            }
        }
    }
    EXPECT_GT(seen, 400);
    EXPECT_EQ(stray, 0) << "text pixels outside the places of their viewport";
    EXPECT_EQ(session.quit(), 0);
}
