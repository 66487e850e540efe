// Without a context: the whole-word extension search, the shader models of the Cg profiles and the
// blend stages that the multitexture entry points allow.

#include <gtest/gtest.h>

#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Window/tqgWindowOgl.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"

namespace
{
// The name must be bounded by spaces or the ends of the list. A plain substring search would
// accept the _srgb and XGL rows, and one that stopped at its first bad match would miss the row
// where the real name follows the XGL one.
TEST(OglExtensions, NamesCountOnlyAsWholeWords)
{
    const char* const s3tc = "GL_EXT_texture_compression_s3tc";
    struct Row
    {
        const char* m_extensions;
        const char* m_name;
        bool m_found;
    };
    // A null or empty list holds no name, and an empty name counts as not found although a
    // substring search would match it at once.
    const Row rows[] = {
        {"GL_ARB_multitexture GL_EXT_texture_compression_s3tc GL_ARB_imaging", s3tc, true},
        {"GL_EXT_texture_compression_s3tc GL_ARB_imaging", s3tc, true},       // first
        {"GL_ARB_imaging GL_EXT_texture_compression_s3tc", s3tc, true},       // last
        {"GL_EXT_texture_compression_s3tc", s3tc, true},                      // alone
        {"GL_EXT_texture_compression_s3tc_srgb GL_ARB_imaging", s3tc, false}, // prefix of a longer name
        {"XGL_EXT_texture_compression_s3tc GL_ARB_imaging", s3tc, false},     // a letter before it
        {"XGL_EXT_texture_compression_s3tc GL_EXT_texture_compression_s3tc", s3tc, true}, // a later match
        {"", s3tc, false},
        {nullptr, s3tc, false},
        {"GL_ARB_imaging", "", false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqgOGLHasExtension(row.m_extensions, row.m_name), row.m_found)
            << (row.m_extensions ? row.m_extensions : "(null)");
    }
}

TEST(OglExtensions, ProfilesGiveTheirShaderModels)
{
    struct Row
    {
        tqInt32 m_profile;
        tqUint32 m_major;
        tqUint32 m_minor;
    };
    // Each number is looked up twice, with true for the major part and false for the minor: 6155
    // must give 2, then 1.
    const Row rows[] = {{7001, 3, 0}, {6150, 1, 0}, {6155, 2, 1}, {6161, 1, 3},
                        {6165, 3, 0}, {6145, 0, 0}, {1234, 4, 0}, {6152, 4, 0}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqgWindowOgl::shaderVersionFromProfile(row.m_profile, true), row.m_major) << row.m_profile;
        EXPECT_EQ(tqgWindowOgl::shaderVersionFromProfile(row.m_profile, false), row.m_minor) << row.m_profile;
    }
}

class BlendStageWindow : public tqgWindowOgl
{
public:
    void clearBuffers() override {}
    void swapBuffers() override {}
    tqUint32 peekMessages(tqBool) override { return 1; }
};

// Only its address is used, as a non-null value for the table. Calling it through one of the cast
// types would be undefined behaviour.
void fakeEntryPoint() {}

TEST(OglExtensions, AllFourMultitextureEntryPointsGiveFourBlendStages)
{
    tqgExtensionEntryPointTable& e = tqgExtensionEntryPoints;
    // The table is global, so the copy is put back at the end. The checks are EXPECTs, which let a
    // failing test still reach that line.
    const tqgExtensionEntryPointTable saved = e;
    void* const fake = reinterpret_cast<void*>(&fakeEntryPoint);
    tqgTestMemory memory;
    BlendStageWindow* window = new BlendStageWindow;

    e.glMultiTexCoord4fvARB = reinterpret_cast<PFNGLMULTITEXCOORD4FVARBPROC>(fake);
    e.glMultiTexCoord4fARB = reinterpret_cast<PFNGLMULTITEXCOORD4FARBPROC>(fake);
    e.glActiveTextureARB = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(fake);
    // Three of the four pointers give one stage, not three: the answer is all or nothing.
    e.glClientActiveTextureARB = nullptr;
    EXPECT_EQ(window->getMaxTextureBlendStages(), 1);
    e.glClientActiveTextureARB = reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(fake);
    EXPECT_EQ(window->getMaxTextureBlendStages(), 4);
    // Clearing a different pointer after the answer was 4 shows that the table is read again at
    // each call.
    e.glMultiTexCoord4fvARB = nullptr;
    EXPECT_EQ(window->getMaxTextureBlendStages(), 1);
    e = saved;
    window->removeReference();
}
} // namespace
