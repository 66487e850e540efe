/*
 * Checks how a vertex set addresses, writes, clones and guards its component data, using a
 * recording back end that can store vertices interleaved or in separate runs. A tqgLayoutGuard
 * picks the layout before a set is allocated, and tests that depend on the layout loop over rows
 * naming both. The usual order is make, allocate, lock, access by component and vertex, unlock,
 * removeReference. Component access needs the lock: without it the set hands out null, drops
 * writes and reports warnings. Some tests overwrite the set's type, offset or stride fields after
 * allocation, to try the address and write rules apart from what allocate chose.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Support/tqRecordingError.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
// The alias gives TEST_F a fixture name for this file, while set-up and helpers such as
// makeVertexSet come from tqgRecordingTest.
typedef tqgRecordingTest VertexSetTest;
typedef tqgVertexSet VS;

// Twelve low bits, one for each component 0 to 11. In the recorded calls the same mask prints as
// 4095.
const tqUint16 ALL_COMPONENTS = 0x0FFF;

// Pairs a layout with what allocate must produce for it when the format holds the twelve
// components.
struct LayoutRow
{
    const char* name;
    tqgRecordingVertexSet::Layout layout;
    // Expected m_interleaved after allocate. It shows that the guard's layout really reached the
    // set, so the steps are checked against the intended storage.
    tqBool interleaved;
    // Bytes from one vertex of a component to the next, by component 0 to 11, worked out from the
    // recording back end's types: interleaved 12 + 4 + 4 x 8 + 3 x 12 + 16 + 4 + 4 = 108 for every
    // component; separate runs the element size of each component's type.
    tqInt32 step[12];
};

const LayoutRow s_layouts[] = {
    {"interleaved",
     tqgRecordingVertexSet::LAYOUT_INTERLEAVED,
     1,
     {108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108}},
    {"separate runs",
     tqgRecordingVertexSet::LAYOUT_SEPARATE_RUNS,
     0,
     {16, 4, 8, 8, 8, 8, 16, 12, 12, 16, 4, 4}},
};

// Takes the component's start from the set itself, so the test pins the step and not the order of
// components. For component 7, vertex 5 must lie 5 * 108 = 540 bytes past that start when
// interleaved and 5 * 12 = 60 in separate runs.
TEST_F(VertexSetTest, ComponentAddressesStepByTheStrideOrByTheElementSizeOfTheRun)
{
    for (const LayoutRow& row : s_layouts)
    {
        SCOPED_TRACE(row.name);
        tqgLayoutGuard layout(row.layout);
        tqgVertexSet* set = makeVertexSet("v");
        // Six vertices make index 5, used below, the last valid one.
        set->allocate(6, ALL_COMPONENTS, false);
        EXPECT_EQ(set->m_interleaved, row.interleaved);
        tqUint8* data = set->lock(VS::LOCK_READ_WRITE, 0, -1);
        // Stops the test on null, because the address differences below need a real base pointer.
        ASSERT_NE(data, nullptr);
        for (tqInt32 c = 0; c < 12; ++c)
        {
            SCOPED_TRACE(c);
            EXPECT_EQ(set->getVertexComponentData(c, 5) - data,
                      tqInt64(set->m_componentOffset[c]) + 5 * row.step[c]);
        }
        set->unlock(0, -1);
        set->removeReference();
    }
}

TEST_F(VertexSetTest, AVertexPositionLiesAtItsRunOffsetOrAtTheStrideWhenInterleaved)
{
    // Positions of type 4 in separate runs: vertex 5 at +60; interleaved with stride 32: at +160.
    tqgVertexSet* set = makeVertexSet("v");
    // Allocates for real so that lock returns a base address. The fields set below then replace
    // the layout, and the test compares addresses without reading through them.
    set->allocate(8, ALL_COMPONENTS, false);
    tqUint8* data = set->lock(VS::LOCK_READ_WRITE, 0, -1);
    set->m_componentOffset[0] = 4;
    set->m_interleaved = 0;
    set->m_componentType[0] = VS::TYPE_FLOAT3;
    EXPECT_EQ(set->getVertexComponentData(0, 5), data + 4 + 60);
    set->m_interleaved = 1;
    // The stride counts only while m_interleaved is set: 5 * 32 = 160 replaces 5 * 12 = 60, and
    // the offset 4 is added in both cases.
    set->m_stride = 32;
    EXPECT_EQ(set->getVertexComponentData(0, 5), data + 4 + 160);
    set->unlock(0, -1);
    set->removeReference();
}

TEST_F(VertexSetTest, ElementSizesFollowTheTypeTable)
{
    // Indexed by the type's number. Types 0 and 7, at the two ends, must report size 0.
    const tqInt32 expected[] = {0, 4, 4, 8, 12, 16, 8, 0};
    for (tqUint8 type = 0; type < 8; ++type)
    {
        EXPECT_EQ(VS::getElementSize(type), expected[type]) << int(type);
    }
}

// How many bytes setVertexComponent writes, by component and type, seen in zeroed separate runs.
TEST_F(VertexSetTest, EachComponentWritesTheValuesOfItsTable)
{
    // The count written can be smaller than the element: a position stored as four floats takes 12
    // of its 16 bytes, while a colour of the same type takes 16.
    struct Row
    {
        tqInt32 component;
        tqUint8 type;
        tqInt32 written;
    };
    const Row rows[] = {
        {VS::COMPONENT_POSITION, VS::TYPE_FLOAT4, 12},
        {VS::COMPONENT_COLOR, VS::TYPE_PACKED32, 4},
        {VS::COMPONENT_COLOR, VS::TYPE_FLOAT4, 16},
        {VS::COMPONENT_TEXCOORD0 + 3, VS::TYPE_FLOAT2, 8},
        {VS::COMPONENT_NORMAL, VS::TYPE_FLOAT4, 12},
        {VS::COMPONENT_TANGENT, VS::TYPE_FLOAT3, 12},
        {VS::COMPONENT_BINORMAL, VS::TYPE_FLOAT3, 12},
        {VS::COMPONENT_BLEND_WEIGHTS, VS::TYPE_FLOAT3, 12},
        {VS::COMPONENT_BLEND_WEIGHTS, VS::TYPE_FLOAT4, 16},
        {VS::COMPONENT_BLEND_WEIGHTS, VS::TYPE_WORD2, 8},
        {VS::COMPONENT_BLEND_WEIGHTS, VS::TYPE_PACKED32, 4},
        {VS::COMPONENT_BLEND_INDICES, VS::TYPE_FLOAT4, 16},
        {VS::COMPONENT_BLEND_INDICES, VS::TYPE_PACKED32, 4},
        {VS::COMPONENT_POINT_SIZE, VS::TYPE_FLOAT1, 4},
    };
    // In separate runs the bytes after an element belong to the same component's next vertex,
    // which stays zero here, so the end of the write can be seen.
    tqgLayoutGuard layout(tqgRecordingVertexSet::LAYOUT_SEPARATE_RUNS);
    // Sixteen bytes cover the widest write in the table, and 0xAB differs from the zeroed storage,
    // so written bytes can be told from untouched ones.
    tqUint8 ones[16];
    std::memset(ones, 0xAB, sizeof(ones));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.component << "/" << int(row.type));
        tqgVertexSet* set = makeVertexSet("v");
        // One vertex per set; the component's own type, in a run of its own far from the others.
        set->allocate(64, ALL_COMPONENTS, false);
        set->lock(VS::LOCK_WRITE, 0, -1);
        // Changes the type after allocation, so the run keeps its old size. Even a run of 4 bytes
        // per vertex has 64 * 4 = 256 bytes, enough for a 16 byte write at vertex 0.
        set->m_componentType[row.component] = row.type;
        set->setVertexComponent(row.component, 0, ones);
        const tqUint8* at = set->getVertexComponentData(row.component, 0);
        tqInt32 written = 0;
        // Counts the leading bytes that changed. The bound is tested first, so the loop reads no
        // more than the 16 bytes a write could fill.
        while (written < 16 && at[written] == 0xAB)
        {
            ++written;
        }
        EXPECT_EQ(written, row.written);
        set->unlock(0, -1);
        set->removeReference();
    }
}

TEST_F(VertexSetTest, WithoutALockAccessReportsTheWarningAndTouchesNothing)
{
    tqgVertexSet* set = makeVertexSet("v");
    set->allocate(2, VS::FORMAT_POSITION, false);
    const float p[3] = {1.0f, 2.0f, 3.0f};
    // Created after allocate, so the two reports counted below come from the two accesses made
    // without a lock.
    tqRecordingError errors;
    EXPECT_EQ(set->getVertexComponentData(VS::COMPONENT_POSITION, 1), nullptr);
    set->setVertexComponent(VS::COMPONENT_POSITION, 1, p);
    // The entries 0 and 1 are read next, so a wrong count has to end the test here.
    ASSERT_EQ(errors.m_reports.size(), 2u);
    const char* text = "You must lock the vertex buffer before being able to query or set data in it.";
    const tqRecordingError::Report& query = errors.m_reports[0];
    EXPECT_EQ(query.kind, tqError::MESSAGE_WARNING);
    EXPECT_EQ(query.id, 0x101u);
    EXPECT_EQ(query.text, text);
    EXPECT_EQ(query.file, "Graphics/Common/Geometry/VertexSet/tqgVertexSet");
    EXPECT_EQ(query.line, 60);
    // Reading and writing share the text but not the id, file or line, which lets a log tell which
    // of the two calls lacked the lock.
    const tqRecordingError::Report& write = errors.m_reports[1];
    EXPECT_EQ(write.kind, tqError::MESSAGE_WARNING);
    EXPECT_EQ(write.id, 0x102u);
    EXPECT_EQ(write.text, text);
    EXPECT_EQ(write.file, "Geometry/VertexSet/tqgVertexSet");
    EXPECT_EQ(write.line, 100);

    set->lock(VS::LOCK_READ_WRITE, 0, -1);
    const float* stored =
        reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_POSITION, 1));
    // Still zero: the write made without the lock did not reach the storage.
    EXPECT_EQ(stored[0], 0.0f);
    set->setVertexComponent(VS::COMPONENT_POSITION, 1, p);
    // The pointer fetched before the write sees the new value, because under the lock it points
    // into the storage that setVertexComponent fills.
    EXPECT_EQ(stored[2], 3.0f);
    set->unlock(0, -1);
    EXPECT_EQ(errors.m_reports.size(), 2u);
    set->removeReference();
}

// Covers two ways a component can be absent: colour is a valid index left out of the format, and
// 12 is one past the last component. Both writes must leave the locked bytes as they were.
TEST_F(VertexSetTest, AFormatWithoutTheComponentIgnoresItsWrites)
{
    for (const LayoutRow& row : s_layouts)
    {
        SCOPED_TRACE(row.name);
        tqgLayoutGuard layout(row.layout);
        tqgVertexSet* set = makeVertexSet("v");
        set->allocate(3, VS::FORMAT_POSITION | VS::FORMAT_NORMAL, false);
        const tqUint8* data = set->lock(VS::LOCK_READ_WRITE, 0, -1);
        // In both layouts m_stride times the vertex count is used as the size to compare, so the
        // snapshot spans the data of the three vertices.
        const size_t bytes = size_t(set->m_stride) * 3;
        const std::vector<tqUint8> before(data, data + bytes);
        const tqUint32 red = 0xFFFF0000;
        set->setVertexComponent(VS::COMPONENT_COLOR, 1, &red);
        set->setVertexComponent(12, 1, &red);
        EXPECT_EQ(std::vector<tqUint8>(data, data + bytes), before);
        set->unlock(0, -1);
        set->removeReference();
    }
}

// Distinct values in every component of vertex i.
void fillDistinct(tqgVertexSet* set)
{
    // The caller must hold a lock on the set, otherwise the writes below are dropped.
    for (tqInt32 i = 0; i < set->m_numVertices; ++i)
    {
        for (tqInt32 c = 0; c < 12; ++c)
        {
            float values[4];
            for (int k = 0; k < 4; ++k)
            {
                // The value encodes where it belongs: vertex 1, component 2 gets 120, 121, 122 and
                // 123, so a copy from the wrong vertex or component of the tests below shows in
                // the number.
                values[k] = float(100 * i + 10 * c + k);
            }
            // Puts the vertex number plus one in the top byte and the component in the lowest:
            // vertex 0, component 1 gives 0x01000001.
            const tqUint32 packed = 0x01000000u * tqUint32(i + 1) + tqUint32(c);
            const tqBool packedType = set->m_componentType[c] == VS::TYPE_PACKED32;
            // setVertexComponent takes an untyped pointer and reads it by the stored type, so a
            // packed component must be handed the integer and not the floats.
            set->setVertexComponent(c, i, packedType ? static_cast<const void*>(&packed) : values);
        }
    }
}

TEST_F(VertexSetTest, CloneCopiesEveryVertexAcrossLayouts)
{
    tqgVertexSet* source;
    {
        // This guard ends with the block, so the source is interleaved while the clone is
        // allocated under the second guard.
        tqgLayoutGuard layout(tqgRecordingVertexSet::LAYOUT_INTERLEAVED);
        source = makeVertexSet("source");
        source->allocate(4, ALL_COMPONENTS, true);
        source->lock(VS::LOCK_WRITE, 0, -1);
        fillDistinct(source);
        source->unlock(0, -1);
    }
    tqgLayoutGuard layout(tqgRecordingVertexSet::LAYOUT_SEPARATE_RUNS);
    // Discards the calls logged so far, leaving only those of the clone in the next log.
    calls();
    tqgVertexSet* copy = source->clone(m_context);
    const tqgCalls log = calls();
    const std::string name = tqgRecordedNameOf(copy);
    // The clone is allocated with the source's count, format and flag, then both sets are locked,
    // source first, and unlocked in the reverse order.
    EXPECT_EQ(log, (tqgCalls{name + ".allocate(4,4095,1)", "source.lock(2,0,-1)", name + ".lock(8,0,-1)",
                             name + ".unlock(0,-1)", "source.unlock(0,-1)"}));
    // The caller owns the clone's single reference and has to release it.
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_FALSE(copy->m_interleaved);
    source->lock(VS::LOCK_READ, 0, -1);
    copy->lock(VS::LOCK_READ, 0, -1);
    // Components that both layouts store alike compare as bytes; position and normal as three floats.
    const tqInt32 sizes[12] = {12, 4, 8, 8, 8, 8, 12, 12, 12, 16, 4, 4};
    for (tqInt32 i = 0; i < 4; ++i)
    {
        for (tqInt32 c = 0; c < 12; ++c)
        {
            // Compares 12 bytes of position and normal because separate runs step by 16 there, and
            // the fourth float is not part of what is copied.
            EXPECT_EQ(std::memcmp(copy->getVertexComponentData(c, i), source->getVertexComponentData(c, i),
                                  size_t(sizes[c])),
                      0)
                << "vertex " << i << " component " << c;
        }
    }
    const float* p = reinterpret_cast<const float*>(copy->getVertexComponentData(VS::COMPONENT_POSITION, 3));
    // Vertex 3, component 0 holds 100 * 3 + k, so this also rules out two sets that agree merely
    // because both are empty.
    EXPECT_EQ(p[0], 300.0f);
    EXPECT_EQ(p[2], 302.0f);
    copy->unlock(0, -1);
    source->unlock(0, -1);
    copy->removeReference();
    source->removeReference();
}

// Copies source vertex 1 to target vertex 2, so mixing up the index arguments would show. Both
// sets stay locked during the copy.
TEST_F(VertexSetTest, CopyVertexWritesOnlyTheDestinationsComponents)
{
    tqgVertexSet* source = makeVertexSet("source");
    source->allocate(2, ALL_COMPONENTS, false);
    source->lock(VS::LOCK_WRITE, 0, -1);
    fillDistinct(source);
    tqgVertexSet* target = makeVertexSet("target");
    target->allocate(3, VS::FORMAT_POSITION | VS::FORMAT_TEXCOORD0, false);
    target->lock(VS::LOCK_WRITE, 0, -1);
    target->copyVertex(2, 1, source);
    const float* p =
        reinterpret_cast<const float*>(target->getVertexComponentData(VS::COMPONENT_POSITION, 2));
    const float* uv =
        reinterpret_cast<const float*>(target->getVertexComponentData(VS::COMPONENT_TEXCOORD0, 2));
    EXPECT_EQ(p[0], 100.0f);
    EXPECT_EQ(p[1], 101.0f);
    EXPECT_EQ(p[2], 102.0f);
    // Texture coordinate 0 is component 2, so source vertex 1 holds 100 + 20 + k there.
    EXPECT_EQ(uv[0], 120.0f);
    EXPECT_EQ(uv[1], 121.0f);
    // 12 bytes of position plus 8 of texture coordinates: the copy leaves the target's narrower
    // format alone.
    EXPECT_EQ(target->m_stride, 20);
    target->unlock(0, -1);
    source->unlock(0, -1);
    target->removeReference();
    source->removeReference();
}

// An aligned first vertex is not enough: with a step of 12, vertex 1 falls off the 16 byte
// boundary even if vertex 0 lies on one. A step of 16 keeps later vertices aligned too.
TEST_F(VertexSetTest, AlignmentLooksAtTheAddressAndTheStep)
{
    struct Row
    {
        const char* name;
        tqgRecordingVertexSet::Layout layout;
        tqUint16 format;
        tqBool aligned;
    };
    const Row rows[] = {
        {"runs of four floats", tqgRecordingVertexSet::LAYOUT_SEPARATE_RUNS, VS::FORMAT_POSITION, 1},
        {"interleaved stride 12", tqgRecordingVertexSet::LAYOUT_INTERLEAVED, VS::FORMAT_POSITION, 0},
        // 12 + 4 bytes of packed colour: stride 16.
        {"interleaved stride 16", tqgRecordingVertexSet::LAYOUT_INTERLEAVED,
         VS::FORMAT_POSITION | VS::FORMAT_COLOR, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgLayoutGuard layout(row.layout);
        tqgVertexSet* set = makeVertexSet("v");
        set->allocate(4, row.format, false);
        // Without a lock the answer is false, even for the rows that are aligned once locked.
        EXPECT_FALSE(set->isComponentAligned(VS::COMPONENT_POSITION, 16)); // not locked
        set->lock(VS::LOCK_READ, 0, -1);
        EXPECT_EQ(set->isComponentAligned(VS::COMPONENT_POSITION, 16), row.aligned);
        set->unlock(0, -1);
        set->removeReference();
    }
}
} // namespace
