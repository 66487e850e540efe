// The lookup answers null for every entry point whose provider the context does not advertise, even
// though the raw lookup (like Mesa's) hands out an address for any name.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Platform/Gl/tqGlCapabilities.h"
#include "Platform/Gl/tqGlEntryPoints.h"

namespace
{
// Stands in for a driver that answers every name.
char s_anyAddress;
// Gives the same non-null address whatever the name, so a null from a lookup that was handed this
// function can only come from the capability gate.
void* answerEveryName(const char*)
{
    // The address only has to differ from null: the tests compare it and never call through it.
    return &s_anyAddress;
}

// The back end's names in its order of lookup, written out.
const char* const s_names[] = {"glGenBuffersARB",
                               "glBindBufferARB",
                               "glBufferDataARB",
                               "glDeleteBuffersARB",
                               "glMapBuffer",
                               "glUnmapBuffer",
                               "glEnableVertexAttribArrayARB",
                               "glDisableVertexAttribArrayARB",
                               "glVertexAttribPointerARB",
                               "glMultiTexCoord4fvARB",
                               "glMultiTexCoord4fARB",
                               "glActiveTextureARB",
                               "glClientActiveTextureARB",
                               "glTexImage3D",
                               "glCompressedTexImage2D",
                               "glCompressedTexImage3D",
                               "glBeginOcclusionQueryNV",
                               "glDeleteOcclusionQueriesNV",
                               "glEndOcclusionQueryNV",
                               "glGenOcclusionQueriesNV",
                               "glGetOcclusionQueryivNV",
                               "glGetOcclusionQueryuivNV",
                               "glIsOcclusionQueryNV",
                               "glIsRenderbufferEXT",
                               "glBindRenderbufferEXT",
                               "glDeleteRenderbuffersEXT",
                               "glGenRenderbuffersEXT",
                               "glRenderbufferStorageEXT",
                               "glGetRenderbufferParameterivEXT",
                               "glIsFramebufferEXT",
                               "glBindFramebufferEXT",
                               "glDeleteFramebuffersEXT",
                               "glGenFramebuffersEXT",
                               "glCheckFramebufferStatusEXT",
                               "glFramebufferTexture1DEXT",
                               "glFramebufferTexture2DEXT",
                               "glFramebufferTexture3DEXT",
                               "glFramebufferRenderbufferEXT",
                               "glGetFramebufferAttachmentParameterivEXT",
                               "glGenerateMipmapEXT",
                               "glDrawBuffersARB",
                               "glPointParameterfEXT",
                               "glVertexAttribDivisorNVX",
                               "glDrawArraysInstancedNVX",
                               "glDrawElementsInstancedNVX"};

// Checks the table by position and find by identity. find has to return the address of the table's
// own entry, so a found pointer and a table index stand for the same thing.
TEST(GlEntryPoints, TableHoldsTheBackEndsNamesInOrder)
{
    // Both counts are asserted before the loop because it indexes both arrays up to 44 and would
    // read past the end of a shorter one. A new entry point therefore needs its name in s_names at
    // the matching position, and the 45 changed in both counts and in the loop bound.
    ASSERT_EQ(tqGlEntryPoints::getCount(), 45);
    ASSERT_EQ(std::size(s_names), 45u);
    for (int i = 0; i < 45; ++i)
    {
        EXPECT_STREQ(tqGlEntryPoints::getTable()[i].m_name, s_names[i]) << i;
        EXPECT_EQ(tqGlEntryPoints::find(s_names[i]), &tqGlEntryPoints::getTable()[i]);
    }
    // The name without its suffix is a prefix of the entry glGenBuffersARB, so a find that
    // compared only the beginning would wrongly answer it.
    EXPECT_EQ(tqGlEntryPoints::find("glGenBuffers"), nullptr);
    EXPECT_EQ(tqGlEntryPoints::find(nullptr), nullptr);
}

// The gate must also hold for capabilities that were never filled from a driver's strings.
TEST(GlEntryPoints, NothingOfferedNothingFound)
{
    // Built without a version or extensions, so neither kind of provider can vouch for a name.
    const tqGlCapabilities nothing;
    for (const char* name : s_names)
    {
        EXPECT_EQ(tqGlEntryPoints::lookup(nothing, name, answerEveryName), nullptr) << name;
    }
}

// One context, described by the two strings a driver would report, and the complete set of names
// it must provide. Leaving a name out is an expectation too, because the test walks the whole of
// s_names for each row.
struct ProviderCase
{
    // The number may be followed by vendor text, as in the row "1.4 Vendor".
    const char* m_version;
    const char* m_extensions;
    // The names this context provides, space-separated; every other name of the table is null.
    const char* m_provided;
};

// The rows keep the two kinds of provider apart. In "1.4 Vendor" the buffer extension gives 4
// names, multitexture gives 4 and the version itself gives the 3 texture names, 11 in all, while
// glMapBuffer stays null. The "1.5" row has no extensions and still gets glMapBuffer and
// glUnmapBuffer from the version alone. Version 1.2 brings glTexImage3D but not yet the compressed
// uploads.
const ProviderCase s_providerCases[] = {
    {"1.1", "GL_ARB_vertex_buffer_object",
     "glGenBuffersARB glBindBufferARB glBufferDataARB glDeleteBuffersARB"},
    // Buffer mapping under the unsuffixed names is core 1.5, never the extension's.
    {"1.4 Vendor", "GL_ARB_vertex_buffer_object GL_ARB_multitexture",
     "glGenBuffersARB glBindBufferARB glBufferDataARB glDeleteBuffersARB glMultiTexCoord4fvARB "
     "glMultiTexCoord4fARB glActiveTextureARB glClientActiveTextureARB glTexImage3D glCompressedTexImage2D "
     "glCompressedTexImage3D"},
    {"1.5", "", "glMapBuffer glUnmapBuffer glTexImage3D glCompressedTexImage2D glCompressedTexImage3D"},
    {"1.2", "GL_ARB_vertex_shader",
     "glTexImage3D glEnableVertexAttribArrayARB glDisableVertexAttribArrayARB "
     "glVertexAttribPointerARB"},
    {"1.1", "GL_ARB_vertex_program",
     "glEnableVertexAttribArrayARB glDisableVertexAttribArrayARB "
     "glVertexAttribPointerARB"},
    {"1.1", "GL_NV_occlusion_query GL_NVX_instancing GL_EXT_point_parameters GL_ARB_draw_buffers",
     "glBeginOcclusionQueryNV glDeleteOcclusionQueriesNV glEndOcclusionQueryNV glGenOcclusionQueriesNV "
     "glGetOcclusionQueryivNV glGetOcclusionQueryuivNV glIsOcclusionQueryNV glVertexAttribDivisorNVX "
     "glDrawArraysInstancedNVX glDrawElementsInstancedNVX glPointParameterfEXT glDrawBuffersARB"},
    {"1.1", "GL_EXT_framebuffer_object",
     "glIsRenderbufferEXT glBindRenderbufferEXT glDeleteRenderbuffersEXT glGenRenderbuffersEXT "
     "glRenderbufferStorageEXT glGetRenderbufferParameterivEXT glIsFramebufferEXT glBindFramebufferEXT "
     "glDeleteFramebuffersEXT glGenFramebuffersEXT glCheckFramebufferStatusEXT glFramebufferTexture1DEXT "
     "glFramebufferTexture2DEXT glFramebufferTexture3DEXT glFramebufferRenderbufferEXT "
     "glGetFramebufferAttachmentParameterivEXT glGenerateMipmapEXT"},
    // Names that only begin like the providers provide nothing.
    {"1.1", "GL_ARB_vertex_buffer_object_x GL_NV_occlusion_query2 GL_ARB_framebuffer_object", ""},
};

// Splits text at spaces into a set, so order and repeats in a row do not matter. text must not be
// null; an empty one gives an empty set, which is what the row that provides nothing needs.
std::set<std::string> wordsOf(const char* text)
{
    std::set<std::string> words;
    std::string word;
    // The loop has no end condition because the terminator must still pass through the body: for
    // "a b" the space stores a, and the terminator stores b before the break.
    for (const char* c = text;; ++c)
    {
        if (*c == ' ' || *c == '\0')
        {
            // Two spaces in a row, a leading or trailing space and an empty text all arrive here
            // with no word collected; without the check the set would hold an empty name.
            if (!word.empty())
            {
                words.insert(word);
            }
            word.clear();
            if (*c == '\0')
            {
                break;
            }
        }
        else
        {
            word += *c;
        }
    }
    return words;
}

// Tries each name of the table against each row, so a name that leaks in from the wrong provider
// fails just as a missing one does.
TEST(GlEntryPoints, EachNameFromItsProvider)
{
    for (const ProviderCase& c : s_providerCases)
    {
        // The capabilities come from plain strings, so no GL context or X server is needed here.
        const tqGlCapabilities capabilities(c.m_version, c.m_extensions);
        const std::set<std::string> provided = wordsOf(c.m_provided);
        for (const char* name : s_names)
        {
            // A misspelt word in m_provided is never looked up itself; it shows as a failure of
            // the real name, which is then expected to be null.
            const bool expected = provided.count(name) != 0;
            EXPECT_EQ(tqGlEntryPoints::isProvided(capabilities, name), expected)
                << c.m_extensions << ": " << name;
            // isProvided is the decision and lookup is the address given out under it; checking
            // both against the same expectation keeps them from drifting apart.
            EXPECT_EQ(tqGlEntryPoints::lookup(capabilities, name, answerEveryName) != nullptr, expected)
                << name;
        }
        // A name outside the table has no provider, so it stays null under all the rows although
        // the raw lookup would answer it.
        EXPECT_EQ(tqGlEntryPoints::lookup(capabilities, "glMadeUpNameARB", answerEveryName), nullptr);
    }
}

TEST(GlEntryPoints, NoRawLookupNoAddress)
{
    // The extension provides the name asked for below, so the null can only be due to the missing
    // raw lookup.
    const tqGlCapabilities capabilities("4.5", "GL_ARB_vertex_buffer_object");
    EXPECT_EQ(tqGlEntryPoints::lookup(capabilities, "glGenBuffersARB", nullptr), nullptr);
}
} // namespace
