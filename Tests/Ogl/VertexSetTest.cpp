// The OpenGL vertex set on llvmpipe: what it stores for a format, where the core's component access
// lands, the buffers it fills (by the driver's own sizes), and the client arrays and units bind leaves,
// with buffer objects and without. The test's own queries are looked up from EGL directly: the
// back end's table holds only what it calls.

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <cstdint>
#include <vector>

#include "Graphics/Ogl/VertexSet/tqgVertexSetOGL.h"
#include "Tests/Ogl/Support/tqgOglResourceTest.h"

namespace
{
// Compares what a vertex set holds in its own members with what the driver reports for the same
// set. A test allocates a set for a count and a format mask, locks and unlocks it where the
// buffers must be filled, binds it, and reads sizes, strides and buffer bindings back from GL. The
// tests share GL's client state, so the client active texture goes back to unit 0 after a query
// and a bound set is unbound before its reference is dropped. Buffer objects and multitexture can
// be taken away through the entry point table, which shows the fallback paths.
typedef tqgVertexSet VS;

class OglVertexSet : public tqgOglResourceTest
{
protected:
    // The caller owns the reference and must drop it. The false passed to allocate makes a set
    // that is not dynamic, so the test of dynamic buffer usage creates its own set instead of
    // calling this.
    tqgVertexSetOGL* make(tqInt32 count, tqUint16 format)
    {
        tqgVertexSetOGL* set = static_cast<tqgVertexSetOGL*>(tqgVertexSet::s_create(m_context));
        set->allocate(count, format, false);
        return set;
    }
    // The texture-coordinate array of a client unit: its size in floats, 0 when disabled.
    GLint texCoordSize(tqInt32 unit)
    {
        // Texture-coordinate enables, sizes and pointers belong to the selected client unit, so
        // the unit is chosen before the queries and put back to 0 after them. Leaving another unit
        // selected would change what later queries and the active-unit checks read.
        tqgExtensionEntryPoints.glClientActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
        // GL keeps the size of a disabled array, so the size alone can't show that a unit is off.
        // Zero is not a size GL accepts for this array, which leaves it free to mean disabled.
        const GLint size = glIsEnabled(GL_TEXTURE_COORD_ARRAY) ? getInteger(GL_TEXTURE_COORD_ARRAY_SIZE) : 0;
        tqgExtensionEntryPoints.glClientActiveTextureARB(GL_TEXTURE0);
        return size;
    }
};

const tqUint16 POSITION_NORMAL = VS::FORMAT_POSITION | VS::FORMAT_NORMAL;
const tqUint16 BLEND = VS::FORMAT_BLEND_WEIGHTS | VS::FORMAT_BLEND_INDICES;
const tqUint16 EXTRAS = VS::FORMAT_TANGENT | VS::FORMAT_BINORMAL;
// One bit for each texture set, from set 0 at 0x004 to set 3 at 0x020.
const tqUint16 ALL_TEXTURE_SETS = 0x004 | 0x008 | 0x010 | 0x020;

TEST_F(OglVertexSet, ATextureSetBeyondAGapIsNotStored)
{
    // Sets 0 and 2 are asked for and set 1 is left out. Storage stops at the first missing set, so
    // set 2 gets neither an array nor a component type.
    tqgVertexSetOGL* set = make(5, POSITION_NORMAL | 0x004 | 0x010);
    EXPECT_NE(set->m_arrays[tqgVertexSetOGL::ARRAY_TEXCOORD0], nullptr);
    EXPECT_EQ(set->m_arrays[tqgVertexSetOGL::ARRAY_TEXCOORD0 + 1], nullptr);
    EXPECT_EQ(set->m_arrays[tqgVertexSetOGL::ARRAY_TEXCOORD0 + 2], nullptr);
    EXPECT_EQ(set->m_componentType[VS::COMPONENT_TEXCOORD0], VS::TYPE_FLOAT2);
    EXPECT_EQ(set->m_componentType[VS::COMPONENT_TEXCOORD0 + 2], VS::TYPE_NONE);
    EXPECT_EQ(set->m_componentOffset[VS::COMPONENT_TEXCOORD0 + 2], 0u);
    // Writing the set that has no array leaves the positions alone.
    set->lock(VS::LOCK_WRITE, 0, -1);
    const float uv[2] = {7.0f, 8.0f};
    // The absent component has offset 0, which is also where the positions start from the lock
    // pointer. A write that ignored TYPE_NONE would therefore put 7 into the first position, which
    // is expected to read 0 still.
    set->setVertexComponent(VS::COMPONENT_TEXCOORD0 + 2, 0, uv);
    EXPECT_EQ(reinterpret_cast<float*>(set->m_arrays[tqgVertexSetOGL::ARRAY_POSITION])[0], 0.0f);
    set->unlock(0, -1);
    set->removeReference();
}

TEST_F(OglVertexSet, EveryComponentIsReachedThroughTheOneLockPointer)
{
    // One row for each component: the array that must hold it, the type it is stored as, and the
    // bytes from one vertex to the next. Normals and colours take four floats like positions,
    // hence 16 bytes.
    struct Row
    {
        tqInt32 m_component;
        tqInt32 m_array;
        tqUint8 m_type;
        tqInt32 m_bytes; // per vertex
    };
    const Row rows[] = {
        {VS::COMPONENT_POSITION, tqgVertexSetOGL::ARRAY_POSITION, VS::TYPE_FLOAT4, 16},
        {VS::COMPONENT_NORMAL, tqgVertexSetOGL::ARRAY_NORMAL, VS::TYPE_FLOAT4, 16},
        {VS::COMPONENT_COLOR, tqgVertexSetOGL::ARRAY_COLOR, VS::TYPE_FLOAT4, 16},
        {VS::COMPONENT_TEXCOORD0 + 3, tqgVertexSetOGL::ARRAY_TEXCOORD0 + 3, VS::TYPE_FLOAT2, 8},
        {VS::COMPONENT_TANGENT, tqgVertexSetOGL::ARRAY_EXTRA0, VS::TYPE_FLOAT3, 12},
        {VS::COMPONENT_BINORMAL, tqgVertexSetOGL::ARRAY_EXTRA1, VS::TYPE_FLOAT3, 12},
        {VS::COMPONENT_BLEND_WEIGHTS, tqgVertexSetOGL::ARRAY_BLEND_WEIGHTS, VS::TYPE_FLOAT3, 12},
        {VS::COMPONENT_BLEND_INDICES, tqgVertexSetOGL::ARRAY_BLEND_INDICES, VS::TYPE_FLOAT4, 16},
    };
    // Seven vertices make 6 the last valid index, so the address check below reaches the end of
    // each array.
    tqgVertexSetOGL* set = make(7, 0x7FF);
    tqUint8* locked = set->lock(VS::LOCK_WRITE, 0, -1);
    // The lock hands out the position array. The other components live in arrays of their own and
    // are found by their offsets from this pointer, so the offsets have to match the real
    // distances between the arrays.
    ASSERT_EQ(locked, set->m_arrays[tqgVertexSetOGL::ARRAY_POSITION]);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_component);
        EXPECT_EQ(set->m_componentType[row.m_component], row.m_type);
        EXPECT_EQ(std::uintptr_t(set->m_arrays[row.m_array]) % 16, 0u);
        // The expected distance for vertex 6 is 96 bytes for a normal (6 * 16), 72 for a tangent
        // (6 * 12) and 48 for a texture set (6 * 8).
        EXPECT_EQ(set->getVertexComponentData(row.m_component, 6),
                  set->m_arrays[row.m_array] + 6 * row.m_bytes);
        // Room for all seven vertices is required, for example 112 bytes of normals or 84 of
        // tangents.
        EXPECT_TRUE(graphicsBlockHolds(set->m_arrays[row.m_array], 7 * row.m_bytes));
    }
    EXPECT_EQ(set->m_componentType[VS::COMPONENT_POINT_SIZE], VS::TYPE_NONE);
    EXPECT_FALSE(set->m_interleaved);
    EXPECT_EQ(set->m_stride, 0);
    const float position[3] = {1.0f, 2.0f, 3.0f};
    set->setVertexComponent(VS::COMPONENT_POSITION, 2, position);
    // Vertex 2 starts at float 8, since a stored position takes four floats although the caller
    // passes three. Packed as three floats it would start at float 6.
    const float* stored = reinterpret_cast<const float*>(set->m_arrays[tqgVertexSetOGL::ARRAY_POSITION]) + 8;
    EXPECT_EQ(stored[0], 1.0f);
    EXPECT_EQ(stored[2], 3.0f);
    set->unlock(0, -1);
    EXPECT_EQ(set->m_lockedData, nullptr);
    set->removeReference();
}

TEST_F(OglVertexSet, ACountOfZeroReleasesEverything)
{
    // Counted before the set exists, so the last check covers the set object as well as its
    // arrays.
    const tqInt32 before = m_memory.liveBlocks();
    tqgVertexSetOGL* set = make(9, 0x7FF);
    typedef GLboolean(APIENTRYP IsBuffer)(GLuint);
    const IsBuffer isBuffer = reinterpret_cast<IsBuffer>(eglGetProcAddress("glIsBufferARB"));
    ASSERT_NE(isBuffer, nullptr);
    // Kept aside because allocate(0) clears the member, and the name is needed afterwards to ask
    // GL whether the buffer itself is gone.
    const GLuint position = set->m_bufferNames[tqgVertexSetOGL::ARRAY_POSITION];
    ASSERT_NE(position, 0u);
    // A generated name does not count as a buffer object until it is first bound. Filling the
    // buffers through a write lock and unlock makes the first isBuffer check meaningful.
    set->lock(VS::LOCK_WRITE, 0, -1);
    set->unlock(0, -1);
    EXPECT_TRUE(isBuffer(position));
    set->allocate(0, 0x7FF, false);
    EXPECT_EQ(set->m_numVertices, 0);
    for (tqInt32 a = 0; a < tqgVertexSetOGL::NUM_ARRAYS; ++a)
    {
        EXPECT_EQ(set->m_arrays[a], nullptr);
        EXPECT_EQ(set->m_bufferNames[a], 0u);
    }
    // Zeroing the member is not enough: the GL object must be deleted too, or each reallocation
    // would leak driver memory.
    EXPECT_FALSE(isBuffer(position));
    // With no vertices there is nothing to point at, so lock returns null. The matching unlock
    // must still be harmless.
    EXPECT_EQ(set->lock(VS::LOCK_READ, 0, -1), nullptr);
    set->unlock(0, -1);
    set->removeReference();
    EXPECT_EQ(m_memory.liveBlocks(), before);
}

TEST_F(OglVertexSet, UnlockFillsEachBufferWithItsArray)
{
    typedef void(APIENTRYP GetBufferParameter)(GLenum, GLenum, GLint*);
    const GetBufferParameter getParameter =
        reinterpret_cast<GetBufferParameter>(eglGetProcAddress("glGetBufferParameterivARB"));
    ASSERT_NE(getParameter, nullptr);
    // The expected sizes are ten vertices times the stored bytes of each: 160 for four floats, 120
    // for three and 80 for two.
    struct Row
    {
        tqInt32 m_array;
        GLint m_bytes;
        GLint m_usage;
    };
    // 10 vertices of a dynamic set: positions, normals and the extra sets are dynamic.
    const Row rows[] = {
        {tqgVertexSetOGL::ARRAY_POSITION, 160, GL_DYNAMIC_DRAW},
        {tqgVertexSetOGL::ARRAY_NORMAL, 160, GL_DYNAMIC_DRAW},
        {tqgVertexSetOGL::ARRAY_COLOR, 160, GL_STATIC_DRAW},
        {tqgVertexSetOGL::ARRAY_TEXCOORD0, 80, GL_STATIC_DRAW},
        {tqgVertexSetOGL::ARRAY_TEXCOORD0 + 1, 80, GL_STATIC_DRAW},
        {tqgVertexSetOGL::ARRAY_EXTRA0, 120, GL_DYNAMIC_DRAW},
        {tqgVertexSetOGL::ARRAY_EXTRA1, 120, GL_DYNAMIC_DRAW},
        {tqgVertexSetOGL::ARRAY_BLEND_WEIGHTS, 120, GL_STATIC_DRAW},
        {tqgVertexSetOGL::ARRAY_BLEND_INDICES, 160, GL_STATIC_DRAW},
    };
    tqgVertexSetOGL* set = static_cast<tqgVertexSetOGL*>(tqgVertexSet::s_create(m_context));
    // The last argument asks for a dynamic set. It affects the usage hint of some arrays, while
    // colours, texture sets and blend data stay static.
    set->allocate(10, POSITION_NORMAL | VS::FORMAT_COLOR | 0x004 | 0x008 | EXTRAS | BLEND, true);
    set->lock(VS::LOCK_WRITE, 0, -1);
    set->unlock(0, -1);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_array);
        ASSERT_NE(set->m_bufferNames[row.m_array], 0u);
        tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER, set->m_bufferNames[row.m_array]);
        // Starting at -1 keeps a query that writes nothing from passing as a match.
        GLint bytes = -1;
        GLint usage = -1;
        getParameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        getParameter(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
        EXPECT_EQ(bytes, row.m_bytes);
        EXPECT_EQ(usage, row.m_usage);
    }
    EXPECT_EQ(set->m_bufferNames[tqgVertexSetOGL::ARRAY_TEXCOORD0 + 2], 0u);
    tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER, 0);
    // A read-only lock sends nothing: a buffer emptied behind the set's back stays empty.
    tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER,
                                            set->m_bufferNames[tqgVertexSetOGL::ARRAY_NORMAL]);
    // Four bytes replace the 160 of the normals. Had the read-only unlock sent the array again,
    // the size would be back at 160.
    tqgExtensionEntryPoints.glBufferDataARB(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    set->lock(VS::LOCK_READ, 0, -1);
    set->unlock(0, -1);
    // The size query answers for whichever buffer is bound, so the binding is made again instead
    // of relying on what lock and unlock leave.
    tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER,
                                            set->m_bufferNames[tqgVertexSetOGL::ARRAY_NORMAL]);
    GLint bytes = -1;
    getParameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 4);
    tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER, 0);
    set->removeReference();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglVertexSet, BindGivesEachComponentItsUnitAndUnbindUndoesAll)
{
    // The expected layout puts texture sets on the units of their own numbers and the extra sets
    // after them. With four texture sets the extra sets take units 4 and 5; with one they take 3
    // and 4, and units 1 and 2 stay off. Weights and indices follow as sizes 3 and 4. An extra set
    // on its own still takes the first extra unit, and weights without indices get no unit.
    struct Row
    {
        const char* m_name;
        tqUint16 m_format;
        GLint m_sizes[8]; // texture-coordinate floats per unit, 0 for disabled
    };
    const Row rows[] = {
        {"everything", POSITION_NORMAL | ALL_TEXTURE_SETS | EXTRAS | BLEND, {2, 2, 2, 2, 3, 3, 3, 4}},
        {"set 0, extra sets, blend data", POSITION_NORMAL | 0x004 | EXTRAS | BLEND, {2, 0, 0, 3, 3, 3, 4, 0}},
        {"two sets", POSITION_NORMAL | 0x004 | 0x008, {2, 2, 0, 0, 0, 0, 0, 0}},
        {"extra set 1 alone", POSITION_NORMAL | 0x004 | VS::FORMAT_BINORMAL, {2, 0, 0, 3, 0, 0, 0, 0}},
        {"weights without indices", POSITION_NORMAL | VS::FORMAT_BLEND_WEIGHTS, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_name);
        tqgVertexSetOGL* set = make(4, row.m_format);
        set->lock(VS::LOCK_WRITE, 0, -1);
        set->unlock(0, -1);
        set->bind();
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        // Three floats are read from each 16-byte position, so the stride skips the fourth stored
        // float.
        EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_SIZE), 3);
        EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_STRIDE), 16);
        // GL records the buffer with the array when the pointer is set. That is why this binding
        // holds the position buffer while the general array buffer binding, checked further down,
        // is already 0.
        EXPECT_EQ(GLuint(getInteger(GL_VERTEX_ARRAY_BUFFER_BINDING)),
                  set->m_bufferNames[tqgVertexSetOGL::ARRAY_POSITION]);
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_EQ(getInteger(GL_NORMAL_ARRAY_STRIDE), 16);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        for (tqInt32 unit = 0; unit < 8; ++unit)
        {
            EXPECT_EQ(texCoordSize(unit), row.m_sizes[unit]) << "unit " << unit;
        }
        EXPECT_EQ(getInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
        // A buffer left bound would turn the next client-memory pointer into an offset within that
        // buffer.
        EXPECT_EQ(getInteger(GL_ARRAY_BUFFER_BINDING), 0);
        set->unbind();
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        for (tqInt32 unit = 0; unit < 8; ++unit)
        {
            EXPECT_EQ(texCoordSize(unit), 0) << "unit " << unit;
        }
        EXPECT_EQ(getInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
        set->removeReference();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// From one set to the next through the context: a set of the same arrays is bound in place (only its
// pointers sent), and whichever way, the client arrays end as unbinding the one and binding the other
// leaves them.
TEST_F(OglVertexSet, SwitchingSetsLeavesTheArraysOfUnbindAndBind)
{
    // Every query goes into one list in a fixed order, so two states are equal exactly when each
    // answer matches.
    struct State
    {
        std::vector<GLint> m_values;
        bool operator==(const State& other) const { return m_values == other.m_values; }
    };
    auto state = [this]()
    {
        State s;
        for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
        {
            s.m_values.push_back(glIsEnabled(array));
        }
        s.m_values.push_back(getInteger(GL_VERTEX_ARRAY_BUFFER_BINDING));
        s.m_values.push_back(getInteger(GL_NORMAL_ARRAY_BUFFER_BINDING));
        s.m_values.push_back(getInteger(GL_COLOR_ARRAY_BUFFER_BINDING));
        for (tqInt32 unit = 0; unit < 8; ++unit)
        {
            s.m_values.push_back(texCoordSize(unit));
            // texCoordSize has put the client unit back to 0, so the unit is selected again before
            // its buffer binding is read.
            tqgExtensionEntryPoints.glClientActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
            s.m_values.push_back(getInteger(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING));
            tqgExtensionEntryPoints.glClientActiveTextureARB(GL_TEXTURE0);
        }
        s.m_values.push_back(getInteger(GL_CLIENT_ACTIVE_TEXTURE));
        s.m_values.push_back(getInteger(GL_ARRAY_BUFFER_BINDING));
        return s;
    };
    // m_inPlace says whether the two formats give the same arrays on the same units, which is what
    // lets one set stand in for the other without enabling or disabling anything.
    struct Row
    {
        const char* m_name;
        tqUint16 m_first;
        tqUint16 m_second;
        bool m_inPlace;
    };
    const Row rows[] = {
        {"the viewer's boxes", POSITION_NORMAL | 0x004, POSITION_NORMAL | 0x004, true},
        {"everything", POSITION_NORMAL | ALL_TEXTURE_SETS | EXTRAS | BLEND | VS::FORMAT_COLOR,
         POSITION_NORMAL | ALL_TEXTURE_SETS | EXTRAS | BLEND | VS::FORMAT_COLOR, true},
        {"fewer texture sets", POSITION_NORMAL | 0x004 | 0x008, POSITION_NORMAL | 0x004, false},
        {"colours come", POSITION_NORMAL, POSITION_NORMAL | VS::FORMAT_COLOR, false},
        {"extra sets go", POSITION_NORMAL | 0x004 | EXTRAS, POSITION_NORMAL | 0x004, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_name);
        tqgVertexSetOGL* first = make(4, row.m_first);
        // The vertex counts differ on purpose: 4 against 6 must not prevent a switch in place.
        // Each set also has its own buffers, so the recorded bindings show whether the pointers
        // really moved.
        tqgVertexSetOGL* second = make(6, row.m_second);
        for (tqgVertexSetOGL* set : {first, second})
        {
            set->lock(VS::LOCK_WRITE, 0, -1);
            set->unlock(0, -1);
        }
        m_context->setCurrentVertexSet(first);
        EXPECT_EQ(second->bindInPlaceOf(second), false); // not bound: nothing to stand in for
        m_context->setCurrentVertexSet(second);
        const State switched = state();
        // Clearing the current set unbinds it, so the direct bind that follows starts from no
        // arrays and gives the reference state for the comparison.
        m_context->setCurrentVertexSet(nullptr);
        second->bind();
        EXPECT_EQ(state(), switched);
        // Bound now: a set of the same arrays can take its place, and only then.
        EXPECT_EQ(first->bindInPlaceOf(second), row.m_inPlace);
        (row.m_inPlace ? first : second)->unbind();
        // Whichever set held the arrays, first after a takeover or second after a refusal, has
        // just been unbound, so neither is released while GL still points at its data.
        first->removeReference();
        second->removeReference();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglVertexSet, WithoutBufferObjectsTheArraysAreDrawnFromMemory)
{
    // This has to come before the set is made, because allocation decides whether buffer names are
    // generated.
    nullEntryPoints(FEATURE_BUFFERS);
    tqgVertexSetOGL* set = make(3, POSITION_NORMAL | VS::FORMAT_COLOR | 0x004);
    for (tqUint32 name : set->m_bufferNames)
    {
        EXPECT_EQ(name, 0u);
    }
    set->lock(VS::LOCK_WRITE, 0, -1);
    set->unlock(0, -1);
    set->bind();
    void* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    // With no buffer bound, GL holds plain memory addresses, so the pointers can be compared with
    // the set's arrays. With buffers they would be offsets.
    EXPECT_EQ(pointer, set->m_arrays[tqgVertexSetOGL::ARRAY_POSITION]);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, set->m_arrays[tqgVertexSetOGL::ARRAY_COLOR]);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, set->m_arrays[tqgVertexSetOGL::ARRAY_TEXCOORD0]);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BUFFER_BINDING), 0);
    set->unbind();
    set->removeReference();
}

TEST_F(OglVertexSet, WithoutMultitextureOnlyUnitZeroIsUsed)
{
    // The size helper needs glClientActiveTextureARB itself, so the table is saved here and put
    // back between bind and the queries.
    tqgExtensionEntryPointTable saved = tqgExtensionEntryPoints;
    nullEntryPoints(FEATURE_MULTITEXTURE);
    tqgVertexSetOGL* set = make(3, POSITION_NORMAL | ALL_TEXTURE_SETS | EXTRAS | BLEND);
    // The set is bound without being filled first: only enables and sizes are read, and nothing is
    // drawn.
    set->bind();
    tqgExtensionEntryPoints = saved;
    EXPECT_EQ(texCoordSize(0), 2);
    for (tqInt32 unit = 1; unit < 8; ++unit)
    {
        EXPECT_EQ(texCoordSize(unit), 0) << "unit " << unit;
    }
    set->unbind();
    set->removeReference();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
