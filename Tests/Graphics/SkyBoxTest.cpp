/*
 * Renders a sky box into a recording context and reads the logged calls back to check its
 * geometry, culling, colours and texture use. The fixture supplies one box and a camera whose
 * planes cut nothing; a test changes colours, textures, planes or the up vector and then renders.
 * Two parsers turn the log into face numbers and corner positions. Reading the log also empties
 * it, so a test that needs it twice keeps it in a variable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/SkyBox/tqgSkyBox.h"
#include "Support/tqgGraphicsTestUtil.h"

namespace
{
typedef tqgDisplayContext DC;

struct Point
{
    float x, y, z;
};

// A sky box and a camera at (10, 20, 30) with far 5000 whose six planes never cut anything until a
// test sets them.
class SkyBoxTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_box = tqgSkyBox::s_create();
        m_camera = tqgCamera::s_create();
        const float from[3] = {10.0f, 20.0f, 30.0f};
        m_camera->setFrom(from);
        // The box's half size is half the far distance, so 5000 puts the corners 2500 from the
        // camera along each axis.
        m_camera->m_far = 5000.0f;
        for (tqInt32 plane = 0; plane < tqgCamera::NUM_PLANES; ++plane)
        {
            // A point is cut when a x + b y + c z exceeds d, and no corner comes near 1e9.
            setPlane(plane, 1.0f, 0.0f, 0.0f, 1e9f);
        }
        // Drops whatever the setup logged, so that each test starts with an empty log.
        calls();
    }
    void TearDown() override
    {
        m_box->removeReference();
        m_camera->removeReference();
        tqgRecordingTest::TearDown();
    }

    void setPlane(tqInt32 plane, float a, float b, float c, float d)
    {
        float* p = m_camera->m_frustumPlanes[plane];
        p[0] = a;
        p[1] = b;
        p[2] = c;
        p[3] = d;
        // Marks the planes as up to date, so that the camera does not replace the values written
        // here with ones derived from its own view.
        m_camera->m_frustumDirty = false;
    }

    // Face i gets the opaque colour 0xFF0000A0 + i, so that the drawn faces can be told from the log.
    void colourFaces()
    {
        for (tqInt32 face = 0; face < tqgSkyBox::NUM_FACES; ++face)
        {
            // The low byte carries the face number, 0xFF0000A3 for face 3, and the full alpha
            // keeps the face drawable.
            m_box->m_faceColors[face] = 0xFF0000A0u + tqUint32(face);
        }
    }

    void giveTexture(tqInt32 face, const char* name)
    {
        m_box->m_faceTextures[face] = makeTexture(name); // the box takes the test's reference
    }

    // The faces drawn, by the colours set before each group.
    static std::vector<tqUint32> drawnFaces(const tqgCalls& log)
    {
        std::vector<tqUint32> faces;
        for (const std::string& line : log)
        {
            unsigned colour = 0;
            // Other calls fail on the literal prefix and convert nothing, so they are passed over.
            if (std::sscanf(line.c_str(), "context.setCurrentColorPacked(0x%X)", &colour) == 1)
            {
                // Meaningful only after colourFaces(): 0xFF0000A4 gives 4, while a colour below
                // the base would wrap to a huge number.
                faces.push_back(colour - 0xFF0000A0u);
            }
        }
        return faces;
    }

    static std::vector<Point> positions(const tqgCalls& log)
    {
        std::vector<Point> points;
        for (const std::string& line : log)
        {
            Point p;
            // The point is used only when all three numbers were read; after a partial match its
            // members would be unset.
            if (std::sscanf(line.c_str(), "context.setCurrentPosition(%g,%g,%g)", &p.x, &p.y, &p.z) == 3)
            {
                points.push_back(p);
            }
        }
        return points;
    }

    tqgSkyBox* m_box = nullptr;
    tqgCamera* m_camera = nullptr;
};

TEST_F(SkyBoxTest, ANewBoxIsWhiteUntexturedWithYUp)
{
    for (tqInt32 face = 0; face < tqgSkyBox::NUM_FACES; ++face)
    {
        EXPECT_EQ(m_box->m_faceTextures[face], nullptr);
        // Opaque white: the full alpha lets a new box be drawn before any colour is set.
        EXPECT_EQ(m_box->m_faceColors[face], 0xFFFFFFFFu);
    }
    EXPECT_EQ(m_box->m_up[0], 0.0f);
    EXPECT_EQ(m_box->m_up[1], 1.0f);
    EXPECT_EQ(m_box->m_up[2], 0.0f);
    EXPECT_EQ(m_box->getReferenceCount(), 1);
}

TEST_F(SkyBoxTest, TexturedTopAndPlainBottomAreTwoTrianglesEachAroundTheFromPoint)
{
    giveTexture(0, "sky");
    m_box->m_faceColors[0] = 0xFF112233u;
    m_box->m_faceColors[1] = 0xFF445566u;
    for (tqInt32 face = 2; face < tqgSkyBox::NUM_FACES; ++face)
    {
        // Zero alpha leaves these faces out, so the log holds the top and the bottom alone.
        m_box->m_faceColors[face] = 0x00FFFFFFu;
    }
    // Lighting and depth start switched on, so that render has something to turn off and must turn
    // it on again.
    m_context->setCurrentState(DC::STATE_LIGHTING | DC::STATE_DEPTH_TEST | DC::STATE_DEPTH_WRITE, 2, 1);
    calls();
    m_box->render(m_context, m_camera);
    // Half size 2500 around (10, 20, 30): the top face's corners 2, 5, 6, 6, 1, 2 and the bottom's
    // 0, 7, 3, 3, 7, 4, with their texture coordinates.
    const tqgCalls expected = {
        "window.beginContext()",
        "context.setLightingEnabled(0)",
        "context.setTexture2DEnabled(1)",
        "context.setDepthTestEnabled(0)",
        "context.setDepthWriteEnabled(0)",
        "context.setCurrentColorPacked(0xFF112233)",
        "sky.bind(0,2)",
        "context.beginGroup(2)",
        "context.setCurrentTextureCoord(1,0)",
        "context.setCurrentPosition(2510,2520,-2470)",
        "context.setCurrentTextureCoord(1,1)",
        "context.setCurrentPosition(2510,2520,2530)",
        "context.setCurrentTextureCoord(0,1)",
        "context.setCurrentPosition(-2490,2520,2530)",
        "context.setCurrentTextureCoord(0,1)",
        "context.setCurrentPosition(-2490,2520,2530)",
        "context.setCurrentTextureCoord(0,0)",
        "context.setCurrentPosition(-2490,2520,-2470)",
        "context.setCurrentTextureCoord(1,0)",
        "context.setCurrentPosition(2510,2520,-2470)",
        "context.endGroup(0)",
        "context.setCurrentColorPacked(0xFF445566)",
        "context.setTexture2DEnabled(0)",
        "context.beginGroup(2)",
        "context.setCurrentTextureCoord(0,1)",
        "context.setCurrentPosition(-2490,-2480,-2470)",
        "context.setCurrentTextureCoord(0,0)",
        "context.setCurrentPosition(-2490,-2480,2530)",
        "context.setCurrentTextureCoord(1,1)",
        "context.setCurrentPosition(2510,-2480,-2470)",
        "context.setCurrentTextureCoord(1,1)",
        "context.setCurrentPosition(2510,-2480,-2470)",
        "context.setCurrentTextureCoord(0,0)",
        "context.setCurrentPosition(-2490,-2480,2530)",
        "context.setCurrentTextureCoord(1,0)",
        "context.setCurrentPosition(2510,-2480,2530)",
        "context.endGroup(0)",
        "context.setLightingEnabled(1)",
        "context.setDepthTestEnabled(1)",
        "context.setDepthWriteEnabled(1)",
        "window.endContext()",
    };
    // Corners are the unit corner times 2500 plus the from-point: (1, 1, -1) gives (2510, 2520,
    // -2470). Texturing needs no call at the end, because the plain bottom face has already
    // switched it off.
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(m_context->m_stateBits, DC::STATE_LIGHTING | DC::STATE_DEPTH_TEST | DC::STATE_DEPTH_WRITE);
    // Zero shows that each begin of the context was matched by an end.
    EXPECT_EQ(m_context->getLockDepth(), 0);
}

TEST_F(SkyBoxTest, AFaceBelowFullAlphaIsNeverDrawnEvenWithATexture)
{
    colourFaces();
    giveTexture(1, "ghost");
    giveTexture(4, "faint");
    // One step below full alpha is enough to drop a face, so there is no blending of nearly opaque
    // ones.
    m_box->m_faceColors[1] = 0xFE0000A1u;
    m_box->m_faceColors[4] = 0x000000A4u;
    m_box->render(m_context, m_camera);
    const tqgCalls log = calls();
    EXPECT_EQ(drawnFaces(log), (std::vector<tqUint32>{0, 2, 3, 5}));
    for (const std::string& line : log)
    {
        // A skipped face must not bind its texture either, so the name may not appear in the log
        // at all.
        EXPECT_EQ(line.find("ghost"), std::string::npos) << line;
        EXPECT_EQ(line.find("faint"), std::string::npos) << line;
    }
}

TEST_F(SkyBoxTest, OnlyFacesWhollyOutsideOnePlaneAreSkipped)
{
    struct Row
    {
        const char* name;
        // The rows follow a x + b y + c z > d for outside. On the +x side 2510 > 2010 drops face
        // 3, and on the bottom -(-2480) = 2480 > 1000 drops face 1.
        float planes[2][4]; // planes 0 and 1; the others never cut
        std::vector<tqUint32> drawn;
    };
    // Corners lie at x = 10 +/- 2500, y = 20 +/- 2500, z = 30 +/- 2500.
    const Row rows[] = {
        {"x = +1 side beyond x = 2010", {{1, 0, 0, 2010}, {1, 0, 0, 1e9f}}, {0, 1, 2, 4, 5}},
        {"bottom below y = -1000", {{0, -1, 0, 1000}, {1, 0, 0, 1e9f}}, {0, 2, 3, 4, 5}},
        // Every corner is outside one of the two planes, yet only the x sides lie wholly beyond one.
        {"both x sides cut, the rest straddles", {{1, 0, 0, 10}, {-1, 0, 0, -10}}, {0, 1, 4, 5}},
        {"nothing cut", {{0, 0, 1, 1e9f}, {0, 1, 0, 1e9f}}, {0, 1, 2, 3, 4, 5}},
        {"every corner beyond one plane", {{0, 0, -1, -3000}, {1, 0, 0, 1e9f}}, {}},
    };
    colourFaces();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (tqInt32 p = 0; p < 2; ++p)
        {
            // Both planes are written for each row, so nothing carries over from the row before.
            setPlane(p, row.planes[p][0], row.planes[p][1], row.planes[p][2], row.planes[p][3]);
        }
        m_box->render(m_context, m_camera);
        EXPECT_EQ(drawnFaces(calls()), row.drawn);
    }
}

TEST_F(SkyBoxTest, UpTurnsTheCubeAndStraightDownStaysFinite)
{
    struct Row
    {
        const char* name;
        float up[3];
        Point topFace; // where the top face's first corner (unit (1, 1, -1)) lands, before moving
    };
    const Row rows[] = {
        {"y up: no turn", {0, 1, 0}, {1, 1, -1}},
        {"nearly y up: no turn", {0.31f, 0.951f, 0}, {1, 1, -1}},
        {"z up: a quarter turn about x", {0, 0, 1}, {1, 1, 1}},
        {"straight down: a half turn about x", {0, -1, 0}, {1, -1, 1}},
    };
    colourFaces();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_box->m_up[0] = row.up[0];
        m_box->m_up[1] = row.up[1];
        m_box->m_up[2] = row.up[2];
        m_box->render(m_context, m_camera);
        const std::vector<Point> points = positions(calls());
        // Six faces of two triangles with three corners each. The count also protects the access
        // to points[0] below.
        ASSERT_EQ(points.size(), 36u);
        for (const Point& p : points)
        {
            // With up at (0, -1, 0) the cross product with +y is zero, so a turn axis normalised
            // from it would not be finite.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            // Every corner stays on the cube of half size 2500 around the from-point.
            EXPECT_NEAR(
                std::sqrt((p.x - 10) * (p.x - 10) + (p.y - 20) * (p.y - 20) + (p.z - 30) * (p.z - 30)),
                2500.0f * std::sqrt(3.0f), 0.5f);
        }
        // Face 0 is drawn first, so the first point is the top face's first corner. With z up, (1,
        // 1, 1) lands at (2510, 2520, 2530).
        EXPECT_NEAR(points[0].x, 10 + 2500 * row.topFace.x, 0.5f);
        EXPECT_NEAR(points[0].y, 20 + 2500 * row.topFace.y, 0.5f);
        EXPECT_NEAR(points[0].z, 30 + 2500 * row.topFace.z, 0.5f);
    }
}

TEST_F(SkyBoxTest, ATexturedFaceAfterASkippedOneIsDrawnWithTexturing)
{
    colourFaces();
    // Half alpha skips face 1, which lies between a plain face that turns texturing off and the
    // textured face 2 that needs it on again.
    m_box->m_faceColors[1] = 0x7F0000A1u;
    giveTexture(2, "side");
    m_box->render(m_context, m_camera);
    const tqgCalls log = calls();
    // Replays the log while tracking the texturing switch and the current face. Starting from true
    // means that a missing switch-off before the plain face 0 would be caught.
    tqBool texturing = true;
    tqInt32 face = -1;
    for (const std::string& line : log)
    {
        unsigned colour = 0;
        if (std::sscanf(line.c_str(), "context.setCurrentColorPacked(0x%X)", &colour) == 1)
        {
            face = tqInt32(colour - 0xFF0000A0u);
        }
        // rfind with position 0 matches only at the start of the line, so it acts as a prefix
        // test.
        if (line.rfind("context.setTexture2DEnabled(", 0) == 0)
        {
            texturing = line == "context.setTexture2DEnabled(1)";
        }
        if (line == "context.beginGroup(2)")
        {
            EXPECT_EQ(texturing, face == 2) << face;
        }
    }
    // The last colour seen belongs to face 5, which shows that the replay covered the log to its
    // last face.
    EXPECT_EQ(face, 5);
}

TEST_F(SkyBoxTest, ReleasingTheBoxReleasesItsTextures)
{
    tqgTexture* texture = makeTexture("shared");
    // The box takes over one reference and the test keeps the other, so the texture can still be
    // inspected once the box is gone.
    texture->addReference();
    m_box->m_faceTextures[3] = texture;
    m_box->m_faceTextures[5] = makeTexture("own");
    m_box->removeReference();
    // TearDown releases m_box, so a fresh box has to take the place of the one given up here.
    m_box = tqgSkyBox::s_create();
    // The test's own reference is the one left, so the box has dropped the one it took.
    EXPECT_EQ(texture->getReferenceCount(), 1);
    texture->removeReference();
}
} // namespace
