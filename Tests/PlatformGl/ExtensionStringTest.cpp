// Extension names match as whole words of the list, and the version is read from the start of the
// version string; both strings come from the driver and may be malformed or missing.

#include <gtest/gtest.h>

#include "Platform/Gl/tqGlExtensionString.h"

namespace
{
struct ExtensionCase
{
    const char* m_extensions;
    const char* m_name;
    bool m_found;
};

const ExtensionCase s_extensionCases[] = {
    {"GL_A GL_B GL_C", "GL_A", true},
    {"GL_A GL_B GL_C", "GL_C", true},
    {"GL_A GL_B GL_C", "GL_B", true},
    {"GL_A GL_B GL_C ", "GL_C", true},
    {"GL_EXT_texture_compression_s3tc GL_S3_s3tc", "GL_EXT_texture_compression_s3tc", true},
    // A prefix of a longer name, then the name itself further on.
    {"GL_EXT_texture_compression_s3tc_srgb GL_S3_s3tc", "GL_EXT_texture_compression_s3tc", false},
    {"GL_EXT_texture_compression_s3tc_srgb GL_EXT_texture_compression_s3tc",
     "GL_EXT_texture_compression_s3tc", true},
    // The name as the tail of another.
    {"XGL_EXT_texture_compression_s3tc", "GL_EXT_texture_compression_s3tc", false},
    {"GL_ARB_multitexture", "GL_ARB_multi", false},
    {"GL_ARB_multitextureGL_ARB_multitexture", "GL_ARB_multitexture", false},
    {"", "GL_A", false},
    {nullptr, "GL_A", false},
    {"GL_A", "", false},
    {"GL_A", nullptr, false},
};

TEST(GlExtensionString, WholeWordsOnly)
{
    for (const ExtensionCase& c : s_extensionCases)
    {
        EXPECT_EQ(tqGlHasExtension(c.m_extensions, c.m_name), c.m_found)
            << (c.m_extensions ? c.m_extensions : "(null)") << " / " << (c.m_name ? c.m_name : "(null)");
    }
}

struct VersionCase
{
    const char* m_text;
    bool m_ok;
    int m_major;
    int m_minor;
};

const VersionCase s_versionCases[] = {
    {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
    {"1.1", true, 1, 1},
    {"2.1.2 NVIDIA 1", true, 2, 1},
    {"12.10", true, 12, 10},
    {"OpenGL ES 3.2 Mesa", false, 0, 0},
    {"4", false, 0, 0},
    {"4.", false, 0, 0},
    {".5", false, 0, 0},
    {"99999999999.1", false, 0, 0},
    {"", false, 0, 0},
    {nullptr, false, 0, 0},
};

TEST(GlExtensionString, VersionFromItsStart)
{
    for (const VersionCase& c : s_versionCases)
    {
        int major = -1;
        int minor = -1;
        EXPECT_EQ(tqGlParseVersion(c.m_text, major, minor), c.m_ok) << (c.m_text ? c.m_text : "(null)");
        EXPECT_EQ(major, c.m_major) << (c.m_text ? c.m_text : "(null)");
        EXPECT_EQ(minor, c.m_minor) << (c.m_text ? c.m_text : "(null)");
    }
}
} // namespace
