// What the loader installs and the core objects it builds: each creator's object in a graphics block
// with one reference, how the core objects start, the display context's blend-mode setter, and the
// axis-angle rotation the billboards use.

#include <algorithm>
#include <cmath>
#include <functional>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Support/tqgDX9TestUtil.h"

namespace
{
// TEST_F takes the fixture's name as the suite name, so the alias lets the shared recording
// fixture report under this file's name.
typedef tqgDX9RecordingTest BaseObjectsTest;

// The size is that of the common class named in the row, so a creator returning an object of
// another size fails.
struct CreatorRow
{
    const char* name;
    std::function<tqReferencedObject*()> create;
    size_t size;
};

TEST_F(BaseObjectsTest, EveryInstalledCreatorGivesOneReferenceInAGraphicsBlockThatTheReleaseGivesBack)
{
    tqgTestMemory memory;
    // The creators below run through what this call installs, so a failure here must end the test
    // before a row is tried.
    ASSERT_TRUE(tqgDX9Init());
    const CreatorRow rows[] = {
        {"light manager", [] { return tqgLightManager::s_create(); }, sizeof(tqgLightManager)},
        {"shader collection", [] { return tqgShaderCollection::s_create(); }, sizeof(tqgShaderCollection)},
        {"shader context", [] { return tqgShaderContext::s_create(nullptr); }, sizeof(tqgShaderContext)},
    };
    for (const CreatorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Counted anew for each row and after the initialisation, so blocks that the loader itself
        // keeps stand in both counts and cancel out.
        const tqInt32 before = memory.liveBlocks();
        tqReferencedObject* object = row.create();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getReferenceCount(), 1);
        // The whole field is compared, so a flag bit set beside the size would fail just as a
        // wrong size does.
        EXPECT_EQ(object->m_memSizeAndFlags, row.size);
        EXPECT_EQ(memory.memory().classOf(object), 8);
        // The object has exactly one reference, so this call destroys it; nothing may read it
        // afterwards, and the live count must be back where the row began.
        object->removeReference();
        EXPECT_EQ(memory.liveBlocks(), before);
    }
    EXPECT_EQ(memory.memory().m_mismatches, 0);
}

typedef tqgDX9ObjectTest CoreObjectsTest;

// How each core object starts when made through the loader's creators, so that both back ends begin
// from the same state. The check reads the object before its one reference goes.
struct StartRow
{
    // A row's create and check belong together: check casts the base pointer back to the type that
    // create made, without a run-time test.
    const char* name;
    // Each creator receives the context so that the rows share one signature; only the texture and
    // the shader context use it.
    std::function<tqReferencedObject*(tqgDisplayContext*)> create;
    std::function<void(tqReferencedObject*, tqgClassRecordingMemory&)> check;
};

TEST_F(CoreObjectsTest, EachCoreObjectStartsAsBothBackEndsExpect)
{
    // A lambda can capture this local by name, whereas the fixture's member would be reachable
    // only through this.
    tqgDisplayContext* context = m_context;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const StartRow rows[] = {
        {"display object", [](tqgDisplayContext*) { return tqgDisplayObject::s_create(); },
         [](tqReferencedObject* object, tqgClassRecordingMemory& memory)
         {
             // The cast holds because the same row's creator made the object; pairing this check
             // with another creator would read the wrong layout.
             auto* o = static_cast<tqgDisplayObject*>(object);
             EXPECT_EQ(o->m_boundingRadius, -1.0f);
             EXPECT_EQ(o->m_flags, 0x02u);
             // The empty name is still a block of its own holding only the terminator.
             EXPECT_EQ(o->m_name.getArray().getSize(), 1);
             EXPECT_EQ(o->m_name.getCapacity(), 1);
             EXPECT_EQ(o->m_name.cString()[0], '\0');
             EXPECT_TRUE(o->m_name.getArray().isOwned());
             // classOf gives -1 for an address that is no block, so any other answer shows that
             // the name's single character has storage of its own. The material's textures below
             // are the opposite case.
             EXPECT_NE(memory.classOf(o->m_name.cString()), -1);
         }},
        {"material", [](tqgDisplayContext*) { return tqgMaterial::s_create(); },
         [](tqReferencedObject* object, tqgClassRecordingMemory& memory)
         {
             auto* m = static_cast<tqgMaterial*>(object);
             for (int i = 0; i < 4; ++i)
             {
                 // All four components start at one, the fourth included, while for the specular
                 // colour only the first three are checked.
                 EXPECT_EQ(m->m_diffuse[i], 1.0f) << i;
             }
             EXPECT_EQ(m->m_specular[0], 0.0f);
             EXPECT_EQ(m->m_specular[1], 0.0f);
             EXPECT_EQ(m->m_specular[2], 0.0f);
             EXPECT_EQ(m->m_specularPower, 20.0f);
             // Room for one texture inside the object, which the array must never give back.
             const char* data = reinterpret_cast<const char*>(m->m_textures.begin());
             const char* begin = reinterpret_cast<const char*>(m);
             // The range is half open: the storage may begin at the object's first byte but not at
             // the byte just past its end.
             EXPECT_TRUE(data >= begin && data < begin + sizeof(tqgMaterial));
             EXPECT_EQ(m->m_textures.getSize(), 0);
             EXPECT_EQ(m->m_textures.getCapacity(), 1);
             EXPECT_FALSE(m->m_textures.isOwned());
             // An address inside the material is not the start of a block. Together with the
             // cleared ownership this shows that the array has nothing of its own to free.
             EXPECT_EQ(memory.classOf(data), -1);
         }},
        {"light", [](tqgDisplayContext*) { return tqgLight::s_create(); },
         [](tqReferencedObject* object, tqgClassRecordingMemory&)
         {
             auto* l = static_cast<tqgLight*>(object);
             EXPECT_EQ(l->m_hardwareIndex, -1);
             EXPECT_TRUE(l->m_active);
             EXPECT_EQ(l->m_type, 1);
         }},
        {"texture", [](tqgDisplayContext* c) { return tqgTexture::s_create(c); },
         [context](tqReferencedObject* object, tqgClassRecordingMemory&)
         {
             auto* t = static_cast<tqgTexture*>(object);
             EXPECT_EQ(t->m_deviceFlag, 1); // dynamic
             EXPECT_EQ(t->m_bitsPerPixel, 33);
             EXPECT_EQ(t->m_textureType, 1);
             EXPECT_EQ(t->m_wrapU, 2);
             EXPECT_EQ(t->m_wrapV, 2);
             EXPECT_EQ(t->m_wrapW, 2);
             // Counting instead of finding also catches a double entry. The creator must list the
             // texture exactly once, and releasing it must take it out again, which the empty list
             // after the loop confirms.
             EXPECT_EQ(std::count(context->m_textureList.begin(), context->m_textureList.end(), t), 1);
         }},
        {"shader context", [](tqgDisplayContext* c) { return tqgShaderContext::s_create(c); },
         [context, &identity](tqReferencedObject* object, tqgClassRecordingMemory&)
         {
             auto* s = static_cast<tqgShaderContext*>(object);
             EXPECT_EQ(s->m_context, context);
             EXPECT_EQ(s->m_material, nullptr);
             EXPECT_EQ(s->m_lightManager, nullptr);
             // With no bit set, no derived matrix counts as up to date, although the three base
             // matrices already hold the identity.
             EXPECT_EQ(s->m_validMask, 0u);
             for (tqInt32 matrix :
                  {tqgShaderContext::WORLD, tqgShaderContext::VIEW, tqgShaderContext::PROJECTION})
             {
                 for (int i = 0; i < 16; ++i)
                 {
                     EXPECT_EQ(s->m_matrices[matrix][i], identity[i]) << matrix << "," << i;
                 }
             }
         }},
    };
    // The list's own storage stays out of the rows' balance.
    m_context->m_textureList.reserve(4);
    for (const StartRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Taken after the list's reserve and before the creator, so the balance covers just what
        // the row's object allocates, including inner blocks such as the display object's name.
        const tqInt32 before = m_testMemory.liveBlocks();
        tqReferencedObject* object = row.create(context);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getReferenceCount(), 1);
        EXPECT_EQ(m_testMemory.memory().classOf(object), 8);
        // The check has to come before the release, which destroys the object it reads.
        row.check(object, m_testMemory.memory());
        object->removeReference();
        EXPECT_EQ(m_testMemory.liveBlocks(), before);
    }
    EXPECT_EQ(m_context->m_textureList.getSize(), 0);
    EXPECT_EQ(m_testMemory.memory().m_mismatches, 0);
}

typedef tqgRecordingTest BlendModeTest;

TEST_F(BlendModeTest, WithBlendingOffTheModeIsOnlyStoredWithItOnBlendingIsSwitchedOnOnce)
{
    const struct
    {
        bool blending;
        // Only the calls made by the second setBlendMode, not those that prepare the row.
        tqgCalls calls;
    } rows[] = {
        {false, {}},
        {true, {"context.setBlendEnabled(1,mode=2)"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.blending);
        // The first row leaves mode 2 behind, so each row goes back to mode 1. Otherwise the
        // change to 2 in the second row would not be a change.
        m_context->setBlendEnabled(row.blending);
        m_context->setBlendMode(1);
        // The result is dropped on purpose: reading the calls empties the log, so those made while
        // preparing the row do not count.
        calls();
        m_context->setBlendMode(2);
        // The mode is remembered in both rows; blending decides only whether the device hears of
        // it at once.
        EXPECT_EQ(m_context->m_blendMode, 2);
        EXPECT_EQ(calls(), row.calls);
    }
}

struct AxisAngleRow
{
    const char* name;
    // In radians, as the quarter turn of about 1.5708 shows.
    float angle;
    float axis[3];
    float axisAfter[3];
    float matrix[16];
};

TEST(AxisAngle, TheAxisIsMadeUnitInPlaceAndTheMatrixIsWrittenRowByRow)
{
    // The rounded constant gives a cosine near -4e-8 instead of zero, one reason why the results
    // are compared with a tolerance.
    const float halfPi = 1.57079633f;
    // With c = cos, s = sin, t = 1 - c and a unit axis, the first row is (t x x + c, t x y - s z,
    // t x z + s y). For the z axis and a quarter turn, c = 0 and s = 1 give (0, -1, 0). For the
    // diagonal, 1/3 - 0.57735 = -0.24402 and 1/3 + 0.57735 = 0.91068. A zero axis has no direction
    // and must give the identity.
    const AxisAngleRow rows[] = {
        {"a quarter turn about a long z axis",
         halfPi,
         {0, 0, 2},
         {0, 0, 1},
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a half turn about x",
         2 * halfPi,
         {3, 0, 0},
         {1, 0, 0},
         {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        // t = 1: rows (x x, x y - z, x z + y) and so on, with x = y = z = 1/sqrt(3).
        {"a quarter turn about the diagonal",
         halfPi,
         {1, 1, 1},
         {0.57735027f, 0.57735027f, 0.57735027f},
         {0.33333333f, -0.24401694f, 0.91068360f, 0, 0.91068360f, 0.33333333f, -0.24401694f, 0, -0.24401694f,
          0.91068360f, 0.33333333f, 0, 0, 0, 0, 1}},
        {"no axis", halfPi, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const AxisAngleRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The function overwrites the axis it is given, so it works on a copy and the row stays as
        // it was.
        float axis[3] = {row.axis[0], row.axis[1], row.axis[2]};
        float matrix[16];
        tqgMat4FromAxisAngle(row.angle, axis, matrix);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(axis[i], row.axisAfter[i], 1e-6f) << i;
        }
        for (int i = 0; i < 16; ++i)
        {
            // Dividing by the length of the zero axis would give NaN; this names that failure
            // apart from a merely wrong number.
            EXPECT_FALSE(std::isnan(matrix[i])) << i;
            EXPECT_NEAR(matrix[i], row.matrix[i], 1e-6f) << i;
        }
    }
}
} // namespace
