// The bitmap font: glyph rectangles, the text render state on the recording back end, and the texture
// reference it holds.

#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingFont.h"

namespace
{
// Gives each test a new font of the recording back end, held by one reference that TearDown gives
// back before the base fixture is taken down.
class FontTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_font = tqgFont::s_create();
    }
    void TearDown() override
    {
        m_font->removeReference();
        tqgRecordingTest::TearDown();
    }

    tqgFont* m_font = nullptr;
};
} // namespace

TEST_F(FontTest, NewFontHasNineByFifteenCellsOnePageAndNoTexture)
{
    EXPECT_EQ(m_font->m_charWidth, 9.0f);
    EXPECT_EQ(m_font->m_charHeight, 15.0f);
    EXPECT_EQ(m_font->m_pagesPerTexture, 1);
    EXPECT_EQ(m_font->m_page, 0);
    EXPECT_EQ(m_font->m_texture, nullptr);
    EXPECT_EQ(m_font->getReferenceCount(), 1);
}

TEST_F(FontTest, GlyphRectanglesOfTheCells)
{
    struct Case
    {
        int character;
        tqUint16 pages;
        tqInt32 page;
        float u0, v0, u1, v1;
    };
    // The expected values follow from 16 columns and 8 rows per page, with v counted from the
    // bottom. 'A' is 65, column 1 of row 4: u runs from 1/16 to 2/16, v from 1 - 5/8 = 0.375 to
    // 0.5. Codes below 128 are narrowed by 0.012 on both sides, giving 0.0745 and 0.113; 193 has
    // the same cell without it. With two pages the rows are half as high and page 1 is the upper
    // half.
    const Case cases[] = {
        {'A', 1, 0, 0.0745f, 0.375f, 0.113f, 0.5f}, {193, 1, 0, 0.0625f, 0.375f, 0.125f, 0.5f},
        {0, 2, 1, 0.012f, 0.9375f, 0.0505f, 1.0f},  {0, 2, 0, 0.012f, 0.4375f, 0.0505f, 0.5f},
        {127, 1, 0, 0.9495f, 0.0f, 0.988f, 0.125f}, {255, 2, 1, 0.9375f, 0.5f, 1.0f, 0.5625f},
        {'A', 1, 1, 0.0745f, 0.375f, 0.113f, 0.5f}, // a page of a one-page font changes nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.character << " pages " << c.pages << " page " << c.page);
        m_font->setTexture(nullptr, c.pages);
        m_font->setPage(c.page);
        float u0, v0, u1, v1;
        // Where char is signed, 193 and 255 arrive as negative values, so these cases also cover
        // the conversion back to a cell number.
        m_font->getGlyphUV(char(c.character), &u0, &v0, &u1, &v1);
        EXPECT_NEAR(u0, c.u0, 1e-6);
        EXPECT_NEAR(v0, c.v0, 1e-6);
        EXPECT_NEAR(u1, c.u1, 1e-6);
        EXPECT_NEAR(v1, c.v1, 1e-6);
    }
}

TEST_F(FontTest, RenderStateChangesOnlyWhatDiffers)
{
    typedef tqgDisplayContext C;
    struct Case
    {
        tqUint16 bits;
        tqgCalls calls;
    };
    // Bits that already have the wanted value cause no call: from 0 just texturing and blending
    // are switched on, and the last case needs nothing. Culling is left as it was found in all
    // three.
    const Case cases[] = {
        {0, {"context.setTexture2DEnabled(1)", "context.setBlendEnabled(1,mode=1)"}},
        {C::STATE_LIGHTING | C::STATE_DEPTH_TEST | C::STATE_DEPTH_WRITE | C::STATE_WIREFRAME |
             C::STATE_CULL_FACE,
         {"context.setTexture2DEnabled(1)", "context.setLightingEnabled(0)",
          "context.setDepthWriteEnabled(0)", "context.setDepthTestEnabled(0)",
          "context.setWireframeEnabled(0)", "context.setBlendEnabled(1,mode=1)"}},
        {C::STATE_TEXTURE_2D | C::STATE_BLENDING | C::STATE_CULL_FACE, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        m_context->reapplyCurrentState();
        m_context->setCurrentState(c.bits, m_context->m_cullMode, m_context->m_blendMode);
        // Empties the log of the calls made while setting up the starting state.
        calls();
        tqgFont::setRenderState(m_context);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(m_context->m_stateBits,
                  tqUint16(C::STATE_TEXTURE_2D | C::STATE_BLENDING | (c.bits & C::STATE_CULL_FACE)));
    }
}

TEST_F(FontTest, SettingTheHeldTextureAgainKeepsItAndTheFontReleasesItAtTheEnd)
{
    tqgTexture* glyphs = makeTexture("glyphs");
    m_font->setTexture(glyphs, 2);
    EXPECT_EQ(glyphs->getReferenceCount(), 2);
    glyphs->removeReference(); // the font's reference alone keeps it
    // The font holds the last reference here. Releasing the old texture before adding a reference
    // to the new one would destroy the very texture being set.
    m_font->setTexture(m_font->m_texture, 1);
    ASSERT_EQ(m_font->m_texture, glyphs);
    EXPECT_EQ(glyphs->getReferenceCount(), 1);
    EXPECT_EQ(m_font->m_pagesPerTexture, 1);

    tqgTexture* other = makeTexture("other");
    // Keeps glyphs alive after the font lets go of it, so that its count can still be read.
    glyphs->addReference();
    m_font->setTexture(other, 1);
    EXPECT_EQ(glyphs->getReferenceCount(), 1);
    EXPECT_EQ(other->getReferenceCount(), 2);
    glyphs->removeReference();
    m_font->removeReference();
    // TearDown releases m_font, so a new font has to take the place of the one just destroyed.
    m_font = tqgFont::s_create();
    EXPECT_EQ(other->getReferenceCount(), 1);
    other->removeReference();
}

TEST_F(FontTest, RecordingFontLogsTheTextItDraws)
{
    // The cast relies on the recording back end having created the font. The name set here is the
    // prefix of the logged call.
    static_cast<tqgRecordingFont*>(m_font)->m_name.set("font");
    const float colour[4] = {1, 0.5f, 0, 1};
    m_font->drawText(m_context, "fps 60", 4, 8, colour);
    EXPECT_EQ(calls(), tqgCalls({"font.drawText(context,fps 60,4,8,1,0.5,0,1)"}));
}
