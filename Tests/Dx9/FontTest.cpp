// The Direct3D 9 font as the recording device receives it.

#include <string>

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Dx9/Font/tqgFontDX9.h"

namespace
{

// Must match the font's vertices byte for byte, because drawn copies raw memory into it. Three
// floats, a packed colour and two floats make 24 bytes, the stride expected in DrawPrimitiveUP.
struct TextVertex
{
    float x, y, z;
    tqUint32 color;
    float u, v;
};

class FontTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_font = tqgFont::s_create();
    }
    void TearDown() override
    {
        // Released first, while the device and context of the base fixture still exist.
        m_font->removeReference();
        tqgDX9ObjectTest::TearDown();
    }
    void draw(const std::string& text) { m_font->drawText(m_context, text.c_str(), 10.0f, 20.0f, COLOUR); }
    std::vector<TextVertex> drawn(size_t index) const
    {
        // The index counts the device's stored vertex draws, and at throws if there was no such
        // draw.
        const std::vector<tqUint8>& bytes = m_device->m_drawnVertices.at(index);
        std::vector<TextVertex> out(bytes.size() / sizeof(TextVertex));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(TextVertex));
        return out;
    }

    static constexpr float COLOUR[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    tqgFont* m_font = nullptr;
};

TEST_F(FontTest, TheCreatorMakesTheBackEndsFont)
{
    EXPECT_NE(dynamic_cast<tqgFontDX9*>(m_font), nullptr);
}

// From (10, 20), b starts one cell to the right at x = 19, and the line feed returns x to 10 and
// lowers y to 20 - 15 = 5. The line feed itself makes no quad, so three characters give 6
// triangles and 18 vertices.
TEST_F(FontTest, CharactersFollowEachOtherAndALineFeedStartsBelow)
{
    // Writing the bits directly makes the context count lighting as on without sending a call, so
    // the font has something to restore.
    m_context->m_stateBits = tqgDisplayContext::STATE_LIGHTING;
    draw("ab\nc");
    EXPECT_EQ(deviceCalls({"SetRenderState", "SetFVF", "DrawPrimitiveUP"}),
              (tqgDX9Calls{"SetRenderState(145,1)", "SetRenderState(137,0)", "SetFVF(0x00000142)",
                           "DrawPrimitiveUP(4,6,24)", "SetRenderState(137,1)"}));
    const std::vector<TextVertex> v = drawn(0);
    ASSERT_EQ(v.size(), 18u);
    // The lower-left corner of each character's first triangle; cells are 9 by 15.
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[0].y, 20.0f);
    EXPECT_EQ(v[6].x, 19.0f);
    EXPECT_EQ(v[6].y, 20.0f);
    EXPECT_EQ(v[12].x, 10.0f);
    EXPECT_EQ(v[12].y, 5.0f);
    // The quad's corners: lower left, lower right, upper left; upper left, lower right, upper right.
    const float corners[6][2] = {{10, 20}, {19, 20}, {10, 35}, {10, 35}, {19, 20}, {19, 35}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(v[size_t(i)].x, corners[i][0]) << i;
        EXPECT_EQ(v[size_t(i)].y, corners[i][1]) << i;
    }
    float u0, v0, u1, v1;
    m_font->getGlyphUV('a', &u0, &v0, &u1, &v1);
    EXPECT_EQ(v[0].u, u0);
    EXPECT_EQ(v[0].v, v0);
    EXPECT_EQ(v[5].u, u1);
    EXPECT_EQ(v[5].v, v1);
    for (const TextVertex& vertex : v)
    {
        EXPECT_EQ(vertex.z, -0.001f);
        // Channels are truncated, not rounded: 0.5 * 255 = 127.5 becomes 0x7F.
        EXPECT_EQ(vertex.color, 0xFFFF7F00u);
    }
}

// With lighting off beforehand there is nothing to restore, so the closing SetRenderState(137,1)
// of the lit case must be missing.
TEST_F(FontTest, UnlitTextLeavesTheDeviceUnlit)
{
    m_context->m_stateBits = 0;
    draw("a");
    EXPECT_EQ(deviceCalls({"SetRenderState"}),
              (tqgDX9Calls{"SetRenderState(145,1)", "SetRenderState(137,0)"}));
    EXPECT_EQ(m_device->renderState(D3DRS_LIGHTING), 0);
}

TEST_F(FontTest, AtMost4096CharactersAreDrawnAndLineFeedsAloneDrawNothing)
{
    draw(std::string(5000, 'x'));
    // Two triangles for each of the 4096 characters kept make 8192. The other 904 are dropped.
    EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}), (tqgDX9Calls{"DrawPrimitiveUP(4,8192,24)"}));
    for (const std::string& text : {std::string("\n\n\n"), std::string()})
    {
        draw(text);
        // The previous check already took its calls from the log, so an empty result means that
        // this text issued no draw.
        EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}), tqgDX9Calls());
    }
}

} // namespace
