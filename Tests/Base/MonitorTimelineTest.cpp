// The timeline image of timer trees, its hit test and the TGA file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Tests/Base/Support/tqTestMemory.h"

typedef tqMonitorStreamAnalyzer::Node Node;
typedef tqMonitorStreamAnalyzer::FrameInfos FrameInfos;

namespace
{
Node* timer(Node* parent, const char* name, double start, float length)
{
    Node* n = new Node(parent, name, tqMonitorStreamAnalyzer::NODE_TIMER);
    n->m_absoluteStartTime = start;
    n->m_value[0] = length;
    n->m_count[0] = 1;
    return n;
}

// Streams of frames; each frame root is a child of its stream's root, as the analyser builds them.
class Capture
{
public:
    Capture(int numStreams, int numFrames)
    {
        for (int s = 0; s < numStreams; s++)
        {
            Node* root = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
            m_roots.pushBack(root);
            FrameInfos infos;
            for (int f = 0; f < numFrames; f++)
            {
                Node* frame = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
                root->m_children.pushBack(frame);
                infos.pushBack(tqMonitorStreamFrameInfo());
            }
            m_infos.pushBack(infos);
        }
    }
    ~Capture()
    {
        for (Node* root : m_roots)
        {
            delete root;
        }
        m_roots.clearAndDeallocate();
        m_infos.clearAndDeallocate();
    }
    Node* frame(int stream, int f) { return m_roots[stream]->m_children[f]; }

    tqArray<Node*> m_roots;
    tqArray<FrameInfos> m_infos;
};

tqMonitorStreamAnalyzer::DrawThreadsOptions options(int numFrames, int width, float fixedSpan,
                                                    const tqMonitorStreamColorTable* table = nullptr)
{
    tqMonitorStreamAnalyzer::DrawThreadsOptions o = {0,     numFrames, 10,   2, 0,
                                                     width, fixedSpan, 0.0f, 0, table};
    return o;
}

// The drawn image, rows addressed from the top.
class Image
{
public:
    Image(Capture& capture, const tqMonitorStreamAnalyzer::DrawThreadsOptions& o, float* span = nullptr)
        : m_width(o.m_width)
    {
        tqMonitorStreamAnalyzer::drawThreadsToImage(capture.m_roots, o, capture.m_infos, &m_pixels, &m_height,
                                                    span);
    }
    ~Image()
    {
        if (m_pixels != nullptr)
        {
            tqThreadMemory::getInstance().deallocate(m_pixels);
        }
    }
    tqUint32 at(int x, int rowFromTop) const { return m_pixels[(m_height - 1 - rowFromTop) * m_width + x]; }
    bool columnIs(int x, tqUint32 color) const
    {
        for (int y = 0; y < m_height; y++)
        {
            if (at(x, y) != color)
            {
                return false;
            }
        }
        return true;
    }

    tqUint32* m_pixels;
    tqInt32 m_height;
    tqInt32 m_width;
};

class MonitorTimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqMonitorStreamAnalyzer::s_timelineSpan = 16666.6f;
        m_table = new tqMonitorStreamColorTable();
        m_table->setupDefaultColorTable();
    }
    void TearDown() override { m_table->removeReference(); }

    tqTestMemory m_memory;
    tqMonitorStreamColorTable* m_table;
};

const tqUint32 BLUE = 0xFF0000FF;
const tqUint32 GREEN = 0xFF00FF00;
} // namespace

TEST_F(MonitorTimelineTest, ImageSizeAndBandRows)
{
    Capture capture(2, 1);
    timer(capture.frame(0, 0), "Solver", 0, 100);
    timer(capture.frame(1, 0), "Solver", 0, 100);
    Image image(capture, options(1, 200, 200, m_table));
    ASSERT_NE(image.m_pixels, nullptr);
    EXPECT_EQ(image.m_height, 24);
    // No label column with one frame: the first bar pixel is column 0. Band gap first, then the band.
    const int x = 10;
    for (int row = 0; row < 24; row++)
    {
        const bool inBand = (row >= 2 && row < 12) || (row >= 14 && row < 24);
        EXPECT_EQ(image.at(x, row), inBand ? 0xFF98FB98u : 0u) << row;
    }
}

TEST_F(MonitorTimelineTest, NothingWithoutStreamsOrForImagesTooLarge)
{
    Capture none(0, 0);
    Image empty(none, options(1, 200, 0));
    EXPECT_EQ(empty.m_pixels, nullptr);
    EXPECT_EQ(empty.m_height, 0);

    Capture capture(1, 1);
    tqMonitorStreamAnalyzer::DrawThreadsOptions o = options(1, 0x7FFF, 100);
    o.m_bandHeight = 0x7FFF;
    Image huge(capture, o);
    EXPECT_EQ(huge.m_pixels, nullptr);
}

TEST_F(MonitorTimelineTest, ColoursByNameWithAncestorFallback)
{
    Capture capture(1, 1);
    Node* frame = capture.frame(0, 0);
    Node* solver = timer(frame, "SOLVER", 0, 25);
    timer(solver, "Unlisted", 10, 10);
    timer(frame, "broadphase", 30, 10);
    timer(frame, "Mystery", 50, 10);
    new Node(frame, "MtSample", tqMonitorStreamAnalyzer::NODE_VALUE); // passed over

    // Span 100 over 100 pixels: one time unit per pixel.
    Image image(capture, options(1, 100, 100, m_table));
    const int row = 5;
    EXPECT_EQ(image.at(5, row), 0xFF98FB98u);  // "Solver" ignoring case
    EXPECT_EQ(image.at(15, row), 0xFF98FB98u); // unlisted child: its parent's colour
    EXPECT_EQ(image.at(27, row), 0u);          // between timers
    EXPECT_EQ(image.at(35, row), 0xFF0000FFu); // "Broadphase"
    EXPECT_EQ(image.at(55, row), 0xFFFFFFFFu); // no listed name up to the root
    EXPECT_EQ(image.at(70, row), 0u);          // after the last timer

    // Without a table every timer is white.
    Image plain(capture, options(1, 100, 100, nullptr));
    EXPECT_EQ(plain.at(5, row), 0xFFFFFFFFu);
}

TEST_F(MonitorTimelineTest, GridLines)
{
    Capture capture(1, 1);
    {
        // 200 pixels for 33333 units: 6 pixels per 1000 (blue), frame lines every 99 pixels (green).
        Image image(capture, options(1, 200, 33333));
        const double p = 200.0 * 1000.0 / 33333.0;
        for (int x = 0; x < 200; x++)
        {
            const bool green = x % 99 == 0 || x % 99 == 1;
            bool blue = false;
            for (int k = 0; int(k * p) <= x; k++)
            {
                blue = blue || int(k * p) == x;
            }
            const tqUint32 expected = green ? GREEN : (blue ? BLUE : 0u);
            EXPECT_TRUE(image.columnIs(x, expected)) << x;
        }
    }
    {
        // Ten times the span: 0.6 pixels per 1000 units draws no blue lines; green every 9 pixels.
        Image image(capture, options(1, 200, 333330));
        for (int x = 0; x < 200; x++)
        {
            EXPECT_TRUE(image.columnIs(x, (x % 9 == 0 || x % 9 == 1) ? GREEN : 0u)) << x;
        }
    }
    {
        // A start offset shifts the grid left: offset = (1500 mod 1000) x 6.00006 x 0.001 = 3 pixels.
        tqMonitorStreamAnalyzer::DrawThreadsOptions o = options(1, 200, 33333);
        o.m_startOffset = 1500;
        Image image(capture, o);
        EXPECT_TRUE(image.columnIs(3, BLUE));   // k = 1: -3 + 6
        EXPECT_TRUE(image.columnIs(96, GREEN)); // -3 + 99
        EXPECT_TRUE(image.columnIs(0, 0u));
    }
}

TEST_F(MonitorTimelineTest, FrameLabelsInTheLabelColumn)
{
    Capture capture(1, 3);
    for (int f = 0; f < 3; f++)
    {
        timer(capture.frame(0, f), "Solver", 1000.0 * f, 50);
    }
    tqMonitorStreamAnalyzer::DrawThreadsOptions o = options(3, 132, 100);
    o.m_firstFrame = 0;
    Image image(capture, o);
    ASSERT_EQ(image.m_height, 36);

    // Units digit of each frame at x = 21, over the lowest seven rows of the frame's band.
    static const tqUint32 glyphs[3][7] = {
        {0x00000800, 0x00008080, 0x00080008, 0x00080008, 0x00080008, 0x00008080, 0x00000800},
        {0x00008800, 0x00080800, 0x00000800, 0x00000800, 0x00000800, 0x00000800, 0x00088888},
        {0x00008880, 0x00080008, 0x00000008, 0x00000080, 0x00000800, 0x00008000, 0x00088888},
    };
    for (int f = 0; f < 3; f++)
    {
        const int bandBottom = f * 12 + 2 + 10 - 1;
        for (int row = 0; row < 7; row++)
        {
            // Column 0 is shared with the tens digit's last column.
            for (int col = 1; col < 8; col++)
            {
                const bool set = ((glyphs[f][row] >> (28 - 4 * col)) & 0xF) != 0;
                EXPECT_EQ(image.at(21 + col, bandBottom - 6 + row), set ? 0xFF000000u : 0u)
                    << f << " " << row << " " << col;
            }
        }
        // The thousands, hundreds and tens are zeros.
        EXPECT_EQ(image.at(5, bandBottom - 6), 0xFF000000u);
        // The bar starts after the label column.
        EXPECT_EQ(image.at(32 + 10, bandBottom), 0xFFFFFFFFu);
    }
}

TEST_F(MonitorTimelineTest, NumbersShowTheirLastFourDigits)
{
    tqUint32 a[40 * 7] = {};
    tqUint32 b[40 * 7] = {};
    tqMonitorStreamAnalyzer::drawNumber(a, 40, 7, 0, 0, 12345, 1);
    tqMonitorStreamAnalyzer::drawNumber(b, 40, 7, 0, 0, 2345, 1);
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
    // Clipped at the image's edges.
    tqMonitorStreamAnalyzer::drawNumber(a, 40, 7, 30, -3, 8888, 1);
    tqMonitorStreamAnalyzer::drawDigit(a, 40, 7, -5, 4, 8, 1);
}

TEST_F(MonitorTimelineTest, AutomaticSpan)
{
    Capture capture(1, 1);
    timer(capture.frame(0, 0), "Solver", 500, 3000);
    float span = 0;
    {
        // The target 4000 pulls the span down and the floor holds it at 16666.
        Image image(capture, options(1, 100, 0), &span);
        EXPECT_EQ(span, 16666.0f);
        EXPECT_EQ(tqMonitorStreamAnalyzer::s_timelineSpan, 16666.0f);
    }
    {
        // A long frame: target 128000, step held at a quarter of the current span, 5% of it taken.
        capture.frame(0, 0)->m_children[0]->m_value[0] = 100000;
        Image image(capture, options(1, 100, 0), &span);
        EXPECT_NEAR(span, 16666.0f + 0.05f * (16666.0f / 4.0f), 0.01f);
        EXPECT_EQ(tqMonitorStreamAnalyzer::s_timelineSpan, span);
    }
    {
        // Spans below 1000 aim at 1000.
        tqMonitorStreamAnalyzer::s_timelineSpan = 20000.0f;
        capture.frame(0, 0)->m_children[0]->m_value[0] = 10;
        Image image(capture, options(1, 100, 0), &span);
        EXPECT_NEAR(span, 20000.0f + 0.05f * (1000.0f - 20000.0f), 0.01f);
    }

    // Several frames without a fixed span: the longest frame, and the shared span is left alone.
    Capture frames(1, 2);
    timer(frames.frame(0, 0), "A", 100, 400);
    timer(frames.frame(0, 0), "B", 600, 100); // frame 0 spans 600
    timer(frames.frame(0, 1), "A", 5000, 250);
    tqMonitorStreamAnalyzer::s_timelineSpan = 16666.6f;
    Image image(frames, options(2, 100, 0), &span);
    EXPECT_EQ(span, 600.0f);
    EXPECT_EQ(tqMonitorStreamAnalyzer::s_timelineSpan, 16666.6f);
}

TEST_F(MonitorTimelineTest, HitTest)
{
    Capture capture(2, 1);
    Node* solver = timer(capture.frame(0, 0), "Solver", 0, 50);
    Node* inner = timer(solver, "Inner", 10, 10);
    Node* other = timer(capture.frame(1, 0), "Other", 20, 20);
    const tqMonitorStreamAnalyzer::DrawThreadsOptions o = options(1, 100, 100);
    // 24 rows; y counts from the bottom. Stream 0's band is rows 2..11 from the top, stream 1's 14..23.
    auto pick = [&](int x, int rowFromTop) {
        return tqMonitorStreamAnalyzer::getTimerAtPixel(x, 23 - rowFromTop, capture.m_roots, o,
                                                        capture.m_infos);
    };
    EXPECT_EQ(pick(5, 5), solver);
    EXPECT_EQ(pick(15, 5), inner);
    EXPECT_EQ(pick(25, 20), other);
    EXPECT_EQ(pick(5, 20), nullptr);  // before stream 1's first timer
    EXPECT_EQ(pick(5, 1), nullptr);   // band gap
    EXPECT_EQ(pick(60, 5), nullptr);  // after the last timer
    EXPECT_EQ(pick(100, 5), nullptr); // beyond the width
    EXPECT_EQ(tqMonitorStreamAnalyzer::getTimerAtPixel(5, -1, capture.m_roots, o, capture.m_infos), nullptr);
    EXPECT_EQ(tqMonitorStreamAnalyzer::getTimerAtPixel(5, 24, capture.m_roots, o, capture.m_infos), nullptr);

    // With several frames the label column finds nothing.
    Capture frames(1, 2);
    timer(frames.frame(0, 1), "A", 0, 50);
    const tqMonitorStreamAnalyzer::DrawThreadsOptions two = options(2, 132, 100);
    EXPECT_EQ(tqMonitorStreamAnalyzer::getTimerAtPixel(10, 0, frames.m_roots, two, frames.m_infos), nullptr);
    // Frame 1 is the lower one: rows 12..23 from the top, so y 0..11.
    EXPECT_EQ(tqMonitorStreamAnalyzer::getTimerAtPixel(40, 5, frames.m_roots, two, frames.m_infos),
              frames.frame(0, 1)->m_children[0]);
    EXPECT_EQ(tqMonitorStreamAnalyzer::getTimerAtPixel(40, 18, frames.m_roots, two, frames.m_infos), nullptr);
}

TEST_F(MonitorTimelineTest, DeepestNodeSearchesChildrenInStartOrder)
{
    Node root(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    Node* timers[20];
    for (int i = 0; i < 20; i++)
    {
        timers[i] = timer(&root, "T", 10.0 * i, 5);
        if (i % 3 == 1)
        {
            new Node(&root, "V", tqMonitorStreamAnalyzer::NODE_VALUE); // value nodes start at 0
        }
    }
    Node* nested = timer(timers[13], "N", 131, 2);
    for (int i = 0; i < 20; i++)
    {
        EXPECT_EQ(tqMonitorStreamAnalyzer::findDeepestNodeAtTime(&root, &root, 10.0 * i + 2.5, 0),
                  i == 13 ? nested : timers[i])
            << i;
        EXPECT_EQ(tqMonitorStreamAnalyzer::findDeepestNodeAtTime(&root, &root, 10.0 * i + 7.5, 0), &root)
            << i;
    }
    EXPECT_EQ(tqMonitorStreamAnalyzer::findDeepestNodeAtTime(&root, &root, 132.0, 0), nested);
    EXPECT_EQ(tqMonitorStreamAnalyzer::findDeepestNodeAtTime(nullptr, &root, 132.0, 9), nullptr);
}

TEST_F(MonitorTimelineTest, TgaHeaderAndPixelOrder)
{
    const tqUint32 pixels[2] = {0xAA112233, 0x44556677};
    tqArray<char> file;
    {
        tqOstream stream(file);
        EXPECT_EQ(tqMonitorStreamAnalyzer::writeTga(pixels, stream, 2, 1), TQ_SUCCESS);
    }
    const unsigned char expected[26] = {0, 0, 2, 0,  0, 0,    0,    0,    0,    0,    0,    0,    2,
                                        0, 1, 0, 32, 0, 0x33, 0x22, 0x11, 0xAA, 0x77, 0x66, 0x55, 0x44};
    ASSERT_EQ(file.getSize(), 26);
    EXPECT_EQ(std::memcmp(file.begin(), expected, 26), 0);

    tqArray<char> refused;
    tqOstream stream(refused);
    EXPECT_EQ(tqMonitorStreamAnalyzer::writeTga(pixels, stream, 0x10000, 1), TQ_FAILURE);
    EXPECT_EQ(refused.getSize(), 0);
}

TEST_F(MonitorTimelineTest, TgaFileOfADrawing)
{
    Capture capture(1, 1);
    timer(capture.frame(0, 0), "Solver", 0, 100);
    const tqMonitorStreamAnalyzer::DrawThreadsOptions o = options(1, 300, 1000, m_table);
    tqArray<char> file;
    {
        tqOstream stream(file);
        EXPECT_EQ(
            tqMonitorStreamAnalyzer::writeThreadsToTga(capture.m_roots, o, capture.m_infos, stream, nullptr),
            TQ_SUCCESS);
    }
    ASSERT_EQ(file.getSize(), 18 + 300 * 12 * 4);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(file.begin());
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 300);
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), 12);
    // The first stored row is the bottom row of the image: the band's last row, pixel 10 = Solver.
    const unsigned char* pixel = bytes + 18 + 10 * 4;
    EXPECT_EQ(pixel[0], 0x98); // blue
    EXPECT_EQ(pixel[1], 0xFB); // green
    EXPECT_EQ(pixel[2], 0x98); // red
    EXPECT_EQ(pixel[3], 0xFF); // alpha
    // The top row is the band gap: empty.
    const unsigned char* top = bytes + 18 + (11 * 300 + 10) * 4;
    EXPECT_EQ(top[0] | top[1] | top[2] | top[3], 0);
}

TEST(MonitorColorTableTest, LookupsAndDefaults)
{
    tqTestMemory memory;
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    EXPECT_EQ(table->getReferenceCount(), 1);
    EXPECT_EQ(table->m_defaultColor, 0xFFFFFFFFu);
    EXPECT_EQ(table->m_colorPairs.getSize(), 0);
    table->setupDefaultColorTable();
    ASSERT_EQ(table->m_colorPairs.getSize(), 36);
    EXPECT_STREQ(table->m_colorPairs[0].m_colorName, "Physics");
    EXPECT_STREQ(table->m_colorPairs[18].m_colorName, "BuildAccumulators");
    EXPECT_STREQ(table->m_colorPairs[35].m_colorName, "KdBuildFastDistSub");
    EXPECT_EQ(table->findColor("physics"), 0xFF404040u);
    EXPECT_EQ(table->findColor("display PREPARE"), 0xFF00008Bu);
    EXPECT_EQ(table->findColor("Solve"), 0xFF98FB98u);
    table->m_defaultColor = 0xFF123456;
    EXPECT_EQ(table->findColor("not a timer"), 0xFF123456u);
    EXPECT_EQ(table->findColor(nullptr), 0xFF123456u);
    table->addColor("Physics", 0xFF000001); // the first pair of a name wins
    EXPECT_EQ(table->findColor("PHYSICS"), 0xFF404040u);
    table->addColor("Mine", 0xFF000002);
    EXPECT_EQ(table->findColor("mine"), 0xFF000002u);
    table->removeReference();
}
