// Deep copies and the platform object writer: class descriptors laid out for a target platform,
// descriptors written as objects in the target's layout with fixups naming the host objects, relocation
// records applied to blocks, and sub-stream positions.

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Serialize/Support/tqSerializeTestUtil.h"

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"
#include "Common/Base/System/Io/Writer/SubStream/tqSubStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"
#include "Common/Serialize/Util/tqTypeInfo.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// Checks how reflected objects are moved out of the place where they were built. Deep copies put a
// whole graph into one headed block and rewrite its pointers to lead inside that block. The
// platform object writer lays an object out for a target's pointer size and byte order, writes the
// bytes to a stream and records the pointers as relocations, not as values. Static descriptors
// mirror the C++ structs in both groups, and expected offsets are worked out by hand from them.
// The last tests use relocation records and sub-streams by themselves, without the writer.
typedef tqClassMember M;

// With 8-byte pointers the fields lie at 0, 8, 16 and 24, which gives the 32-byte body that the
// size checks count on.
struct Node
{
    tqInt32 m_value;
    Node* m_next;
    Node* m_other;
    const char* m_name;
};
// Declared ahead because next and other point back at the class that is built from this very
// table.
extern tqClass s_nodeClass;
tqClassMember s_nodeMembers[] = {{"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_value)), nullptr},
                                 {"next", &s_nodeClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
                                  tqUint16(offsetof(Node, m_next)), nullptr},
                                 {"other", &s_nodeClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
                                  tqUint16(offsetof(Node, m_other)), nullptr},
                                 {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_name)), nullptr}};
tqClass s_nodeClass("Node", nullptr, sizeof(Node), nullptr, 0, nullptr, 0, s_nodeMembers, 4, nullptr, nullptr,
                    0, 0);

// Reads the header that lies directly in front of the block. This works just for the address the
// allocation returned; an object further inside the block has other data before it.
int headedSize(const void* block)
{
    return int((static_cast<const tqThreadMemory::HeadedBlockHeader*>(block) - 1)->m_size);
}

class DeepCopyTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};

// Here c is reached by three pointers and a by one from c, so the copier has to recognise objects
// it has met, both to keep c single and to stop at the cycle.
TEST_F(DeepCopyTest, CopiesEveryObjectOnceIntoOneBlock)
{
    Node a = {1, nullptr, nullptr, "a"}, b = {2, nullptr, nullptr, "b"}, c = {3, nullptr, nullptr, "c"};
    a.m_next = &b;
    a.m_other = &c;
    b.m_next = &c; // c is reached again before it is copied
    b.m_other = &c;
    c.m_next = &a; // and the graph is a cycle
    // Filled by the call with pairs of original and copied address.
    tqPtrHashMap copied;
    Node* copy =
        static_cast<Node*>(tqObjectCopier::deepCopyObject(&a, s_nodeClass, &copied, nullptr, nullptr, 0));
    ASSERT_NE(copy, nullptr);
    // Three bodies of 32 bytes, each followed by its name padded to 16.
    EXPECT_EQ(headedSize(copy), 3 * (32 + 16));
    const char* begin = reinterpret_cast<const char*>(copy);
    const char* end = begin + headedSize(copy);
    Node* copyB = copy->m_next;
    Node* copyC = copy->m_other;
    // The copies of b and c must lie within the block of a's copy. The pointers would still work
    // if they had blocks of their own, but the single deallocate at the end would then miss them.
    for (const Node* n : {copy, copyB, copyC})
    {
        EXPECT_GE(reinterpret_cast<const char*>(n), begin);
        EXPECT_LT(reinterpret_cast<const char*>(n), end);
    }
    EXPECT_EQ(copyB->m_value, 2);
    EXPECT_EQ(copyC->m_value, 3);
    EXPECT_EQ(copyB->m_next, copyC);
    EXPECT_EQ(copyB->m_other, copyC);
    EXPECT_EQ(copyC->m_next, copy);
    EXPECT_EQ(copyC->m_other, nullptr);
    EXPECT_STREQ(copyC->m_name, "c");
    // The text is equal but the address is not: the name was copied into the block and no longer
    // depends on the source string.
    EXPECT_NE(copyC->m_name, c.m_name);
    // Strings are copied too but get no entry here; the three entries are the nodes.
    EXPECT_EQ(copied.getSize(), 3);
    EXPECT_EQ(copied.getWithDefault(tqUlong(&b), 0), tqUint64(tqUlong(copyB)));
    tqThreadMemory::getInstance().deallocate(copy);
}

// The map is input as well as output: an address that is already in it counts as copied, and its
// value is used as the pointer.
TEST_F(DeepCopyTest, ObjectsAlreadyCopiedArePointedAt)
{
    Node elsewhere = {9, nullptr, nullptr, nullptr};
    Node b = {2, nullptr, nullptr, nullptr};
    Node a = {1, &b, nullptr, nullptr};
    tqPtrHashMap copied;
    // Must come before the copy. Without this entry b would be copied into the block and the size
    // would grow to 64.
    copied.insert(tqUlong(&b), tqUlong(&elsewhere));
    Node* copy =
        static_cast<Node*>(tqObjectCopier::deepCopyObject(&a, s_nodeClass, &copied, nullptr, nullptr, 0));
    ASSERT_NE(copy, nullptr);
    // Just the body of a, because a null name takes no room.
    EXPECT_EQ(headedSize(copy), 32);
    EXPECT_EQ(copy->m_next, &elsewhere);
    // Frees the block alone. The object elsewhere is a local that the copy merely points at.
    tqThreadMemory::getInstance().deallocate(copy);
}

TEST_F(DeepCopyTest, LongChainsDoNotRecurse)
{
    const int n = 20000;
    std::vector<Node> nodes(n);
    for (int i = 0; i < n; ++i)
    {
        nodes[size_t(i)] = {i, i + 1 < n ? &nodes[size_t(i) + 1] : nullptr, nullptr, nullptr};
    }
    // No map is passed, so a caller who does not need the address pairs can leave it out.
    Node* copy = static_cast<Node*>(
        tqObjectCopier::deepCopyObject(&nodes[0], s_nodeClass, nullptr, nullptr, nullptr, 0));
    ASSERT_NE(copy, nullptr);
    int count = 0;
    // Each node holds its own position as its value, so this walk proves the order as well as the
    // length.
    for (const Node* p = copy; p != nullptr; p = p->m_next)
    {
        EXPECT_EQ(p->m_value, count);
        count++;
    }
    EXPECT_EQ(count, n);
    tqThreadMemory::getInstance().deallocate(copy);
}

// A polymorphic pair: the declared class is the base, the registry gives the exact class.
struct Shape
{
    virtual ~Shape() {}
    tqInt32 m_id = 0;
};
// The place of m_radius depends on how the compiler uses the space after m_id in Shape, so the
// descriptor takes it from offsetof and not from a sum of sizes.
struct Circle : Shape
{
    tqReal m_radius = 0;
};
tqClassMember s_shapeMembers[] = {
    {"id", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Shape, m_id)), nullptr}};
tqClass s_shapeClass("Shape", nullptr, sizeof(Shape), nullptr, 1, nullptr, 0, s_shapeMembers, 1, nullptr,
                     nullptr, 0, 0);
tqClassMember s_circleMembers[] = {{"radius", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
                                    tqUint16(offsetof(Circle, m_radius)), nullptr}};
tqClass s_circleClass("Circle", &s_shapeClass, sizeof(Circle), nullptr, 0, nullptr, 0, s_circleMembers, 1,
                      nullptr, nullptr, 0, 0);

// Puts the virtual table in place, keeping the copied values.
void finishCircle(void* object, int)
{
    // Reads the copied values as raw bytes, because no Circle has been constructed at this address
    // yet.
    char* bytes = static_cast<char*>(object);
    tqInt32 id;
    tqReal radius;
    std::memcpy(&id, bytes + offsetof(Shape, m_id), sizeof(id));
    std::memcpy(&radius, bytes + offsetof(Circle, m_radius), sizeof(radius));
    // Constructing in place sets the virtual table pointer but also runs the member initialisers,
    // which put 0 into both fields. That is why the values are saved before this line and stored
    // again after it.
    Circle* circle = new (object) Circle;
    circle->m_id = id;
    circle->m_radius = radius;
}
const tqTypeInfo s_circleType = {"Circle", finishCircle, nullptr, nullptr};

// The object is handed over as a Shape. The first registry turns its virtual table into the Circle
// descriptor, so that the radius is copied too, and the second supplies finishCircle to make the
// copy a live object.
TEST_F(DeepCopyTest, ExactClassesFromVirtualTablesAndFinishedCopies)
{
    Circle circle;
    circle.m_id = 5;
    circle.m_radius = 2.5f;
    tqVtableClassRegistry vtables;
    vtables.registerVtable(*reinterpret_cast<void* const*>(&circle), &s_circleClass);
    tqTypeInfoRegistry types;
    types.registerTypeInfo(&s_circleType);
    void* copy = tqObjectCopier::deepCopyObject(&circle, s_shapeClass, nullptr, &vtables, &types, 0);
    ASSERT_NE(copy, nullptr);
    Shape* shape = static_cast<Shape*>(copy);
    // The cast reads the virtual table of the copy, so it depends on finishCircle having run.
    Circle* asCircle = dynamic_cast<Circle*>(shape);
    ASSERT_NE(asCircle, nullptr);
    EXPECT_EQ(asCircle->m_id, 5);
    EXPECT_EQ(asCircle->m_radius, 2.5f);
    tqThreadMemory::getInstance().deallocate(copy);
}

// The platform object writer.

struct Inner
{
    // The fields take 2 bytes, 2 of padding, 4 for the real and then the pointer: 16 bytes with
    // 8-byte pointers, 12 with 4-byte ones. The pointer starts at 8 in both cases.
    tqInt16 m_a;
    tqReal m_b;
    const char* m_name;
};
tqClassMember s_innerMembers[] = {
    {"a", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Inner, m_a)), nullptr},
    {"b", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Inner, m_b)), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Inner, m_name)),
     nullptr}};
tqClass s_innerClass("Inner", nullptr, sizeof(Inner), nullptr, 0, nullptr, 0, s_innerMembers, 3, nullptr,
                     nullptr, 0, 0);

// The array member is made of a class pointer, an element pointer and a count. With 4-byte
// pointers the whole is 4 + 12 = 16 bytes, with 8-byte ones 8 + 24 = 32.
struct Holder
{
    Inner* m_inner;
    tqHomogeneousArray m_elements;
};
tqClassMember s_holderMembers[] = {{"inner", &s_innerClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
                                    tqUint16(offsetof(Holder, m_inner)), nullptr},
                                   {"elements", nullptr, nullptr, M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, 0,
                                    0, tqUint16(offsetof(Holder, m_elements)), nullptr}};
tqClass s_holderClass("Holder", nullptr, sizeof(Holder), nullptr, 0, nullptr, 0, s_holderMembers, 2, nullptr,
                      nullptr, 0, 0);

class PlatformObjectWriterTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
    tqRecordingError m_errors;
};

// When the target is the host, the descriptors already have the right offsets, so the writer hands
// back the very same object and keeps no cache.
TEST_F(PlatformObjectWriterTest, HostRulesNeedNoClassCopies)
{
    tqPlatformObjectWriter writer(tqStructureLayout::s_hostLayoutRules);
    EXPECT_FALSE(writer.hasClassCache());
    EXPECT_EQ(writer.getTargetClass(s_innerClass), &s_innerClass);

    Inner inner = {3, 1.5f, "x"};
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo relocations;
    ASSERT_EQ(writer.writeObject(&out, &inner, s_innerClass, relocations), TQ_SUCCESS);
    // The class descriptor written as an object is written from itself.
    tqArray<char> classBytes;
    tqArrayStreamWriter classOut(&classBytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo classRelocations;
    ASSERT_EQ(writer.writeObject(&classOut, &s_innerClass, *tqGetClassOfClasses(), classRelocations),
              TQ_SUCCESS);
    tqInt32 objectSize;
    // The host offset can be used on the written bytes because here the target layout is the host
    // layout.
    std::memcpy(&objectSize, classBytes.begin() + offsetof(tqClass, m_objectSize), 4);
    EXPECT_EQ(objectSize, int(sizeof(Inner)));
}

TEST_F(PlatformObjectWriterTest, TargetClassesAreLaidOutForTheTarget)
{
    // The arguments are the pointer size and the little-endian flag. The rules (8, 0) keep 8-byte
    // pointers and differ in byte order, and they too get class copies of their own.
    for (const tqStructureLayout::LayoutRules& rules : {tqRules(4, 1), tqRules(4, 0), tqRules(8, 0)})
    {
        SCOPED_TRACE(tqRulesName(rules));
        tqPlatformObjectWriter writer(rules);
        EXPECT_TRUE(writer.hasClassCache());
        const tqClass* target = writer.getTargetClass(s_holderClass);
        ASSERT_NE(target, nullptr);
        EXPECT_NE(target, &s_holderClass);
        EXPECT_STREQ(target->getName(), "Holder");
        const int p = rules.m_bytesInPointer;
        EXPECT_EQ(target->getObjectSize(), p == 4 ? 16 : 32);
        EXPECT_EQ(target->getMember(1).getOffset(), p);
        // The member's class is the target copy of Inner, and asking for Inner gives that same copy.
        const tqClass* inner = target->getMember(0).getClass();
        // Classes are compared by address, so the copy reached through the member and the one
        // asked for by name must be one object.
        EXPECT_EQ(writer.getTargetClass(s_innerClass), inner);
        EXPECT_EQ(inner->getObjectSize(), p == 4 ? 12 : 16);
        EXPECT_EQ(inner->getMember(2).getOffset(), 8);
        // The host descriptors are untouched.
        EXPECT_EQ(s_holderClass.getObjectSize(), int(sizeof(Holder)));
        EXPECT_EQ(s_innerClass.getObjectSize(), int(sizeof(Inner)));
    }
}

// The object written here is itself a descriptor. Two things must change for the target: the
// layout of the record, and the sizes and offsets stored in it, so Inner must say 12 and not 16.
TEST_F(PlatformObjectWriterTest, ClassDescriptorsDescribeTheTargetLayout)
{
    const tqStructureLayout::LayoutRules rules[] = {tqRules(4, 1), tqRules(4, 0)};
    for (const tqStructureLayout::LayoutRules& r : rules)
    {
        SCOPED_TRACE(tqRulesName(r));
        const bool little = r.m_littleEndian != 0;
        tqPlatformObjectWriter writer(r);
        tqArray<char> bytes;
        tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        tqRelocationInfo relocations;
        ASSERT_EQ(writer.writeObject(&out, &s_innerClass, *tqGetClassOfClasses(), relocations), TQ_SUCCESS);

        // The 48-byte class record, then the name, the three 24-byte member records and their names.
        tqExpectedBytes e(little, 176);
        e.u32(8, 12); // objectSize in the target layout
        e.u32(28, 3); // declaredMembers count
        e.text(48, "Inner", 6);
        const int offsets[] = {0, 4, 8};
        const int types[] = {M::TYPE_INT16, M::TYPE_REAL, M::TYPE_CSTRING};
        for (int i = 0; i < 3; ++i)
        {
            // The records start at 64, because the name at 48 takes 6 bytes and is padded to 16.
            // They follow at 88 and 112, with the type 12 bytes and the offset 18 bytes into each.
            const size_t m = 64 + size_t(i) * 24;
            e.u8(m + 12, tqUint64(types[i])).u16(m + 18, tqUint64(offsets[i]));
        }
        // The three records end at 64 + 72 = 136, where the first name starts. Each later name
        // begins at the next multiple of 16: "a" ends at 138 and "b" starts at 144, "b" ends at
        // 146 and "name" starts at 160. That one ends at 165, which rounds up to the total of 176.
        e.text(136, "a", 2).text(144, "b", 2).text(160, "name", 5);
        TQ_EXPECT_BYTES(tqBytesOf(bytes), e.bytes());

        // Each pair is the place of a pointer and the place it leads to. The first two belong to
        // the class record, for its name at 48 and its members at 64; the other three lead from a
        // member record to its name. The order of the list is checked too.
        std::vector<std::pair<int, int>> locals;
        for (const tqRelocationInfo::Local& l : relocations.m_local)
        {
            locals.push_back({l.m_fromOffset, l.m_toOffset});
        }
        EXPECT_EQ(locals,
                  (std::vector<std::pair<int, int>>{{0, 48}, {24, 64}, {64, 136}, {88, 144}, {112, 160}}));
        // The class record alone gets a virtual entry; the member records add none.
        ASSERT_EQ(relocations.m_virtual.getSize(), 1);
        EXPECT_STREQ(relocations.m_virtual[0].m_toClassName, "tqClass");
        EXPECT_TRUE(m_errors.m_reports.empty());
    }
}

// While writing, the writer works with its own target copies of the classes. A fixup has to carry
// the host address instead, since that is the one a caller knows and can look up.
TEST_F(PlatformObjectWriterTest, FixupsOfDescriptorsNameTheHostObjects)
{
    tqPlatformObjectWriter writer(tqRules(4, 1));
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo relocations;
    ASSERT_EQ(writer.writeObject(&out, &s_holderClass, *tqGetClassOfClasses(), relocations), TQ_SUCCESS);
    bool found = false;
    for (const tqRelocationInfo::Global& g : relocations.m_global)
    {
        if (g.m_toAddress == &s_innerClass)
        {
            found = true;
        }
        // Checked for each global fixup, so one that leaks the address of the target copy fails
        // even if another names the host class correctly.
        EXPECT_NE(g.m_toAddress, writer.getTargetClass(s_innerClass));
    }
    EXPECT_TRUE(found);
}

// Elements of a homogeneous array must be converted one by one with their own class, with the
// target's stride of 12 bytes and not the host's 16.
TEST_F(PlatformObjectWriterTest, HomogeneousElementsInTheTargetLayout)
{
    Inner elements[2] = {{1, 1.5f, nullptr}, {2, 2.5f, nullptr}};
    Holder h = {nullptr, {&s_innerClass, elements, 2}};
    tqPlatformObjectWriter writer(tqRules(4, 0));
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo relocations;
    ASSERT_EQ(writer.writeObject(&out, &h, s_holderClass, relocations), TQ_SUCCESS);
    // Body 16 bytes, the elements at 16 as two 12-byte 32-bit records.
    tqExpectedBytes e(false, 48);
    // The count is at 12, after three 4-byte pointers. The first element has its fields at 16 and
    // 20, the second at 28 and 32. The data ends at 40 and is padded to 48.
    e.u32(12, 2).u16(16, 1).f32(20, 1.5f).u16(28, 2).f32(32, 2.5f);
    TQ_EXPECT_BYTES(tqBytesOf(bytes), e.bytes());
    // The null inner pointer leaves no fixup and the elements lie in the same output, so the
    // element class is the one address outside it.
    ASSERT_EQ(relocations.m_global.getSize(), 1);
    EXPECT_EQ(relocations.m_global[0].m_toAddress, &s_innerClass);
    EXPECT_EQ(relocations.m_global[0].m_flag, 1);
}

// Passes on one byte less than asked when more than two are wanted, and returns the smaller count:
// a request for 4 writes 3. Requests of one or two bytes go through whole.
class ShortWriter : public tqArrayStreamWriter
{
public:
    explicit ShortWriter(tqArray<char>* a) : tqArrayStreamWriter(a, ARRAY_BORROW) {}
    int write(const void* buffer, int n) override
    {
        return tqArrayStreamWriter::write(buffer, n > 2 ? n - 1 : n);
    }
};

TEST_F(PlatformObjectWriterTest, WriteRawIsOneWrite)
{
    tqPlatformObjectWriter writer(tqRules(4, 1));
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    EXPECT_EQ(writer.writeRaw(&out, "abcd", 4), TQ_SUCCESS);
    EXPECT_EQ(std::string(bytes.begin(), 4), "abcd");
    ShortWriter shortWriter(&bytes);
    // A second attempt for the one missing byte would succeed with this stream, so the failure
    // shows that writeRaw writes once and takes a short count as an error.
    EXPECT_EQ(writer.writeRaw(&shortWriter, "abcd", 4), TQ_FAILURE);
}

// Relocation records and sub-streams.

TEST(RelocationInfoTest, ApplyStoresBlockAddressesAndTargets)
{
    tqTestMemory memory;
    // Starts out zeroed, so an offset that stays zero was not written to.
    alignas(16) char block[48] = {};
    int target = 0;
    tqRelocationInfo r;
    r.addLocal(8, 32);
    r.addGlobal(16, &target, nullptr);
    r.addVirtual(0, "X");
    r.applyLocalAndGlobal(block);
    // The addresses are read with memcpy because the block is a plain array of chars.
    void* stored;
    std::memcpy(&stored, block + 8, sizeof(stored));
    EXPECT_EQ(stored, block + 32);
    std::memcpy(&stored, block + 16, sizeof(stored));
    EXPECT_EQ(stored, &target);
    // Offset 0 has just a virtual record, which this call leaves alone.
    EXPECT_EQ(block[0], 0);
}

// Import names are kept in a pool that belongs to the relocation info, so equal names share one
// copy and the caller's strings need not stay alive.
TEST(RelocationInfoTest, ImportNamesArePooled)
{
    tqTestMemory memory;
    tqRelocationInfo r;
    // Two arrays with the same text at different addresses. Equal identifiers afterwards mean that
    // the pool compares the text and not the pointer.
    char first[] = "shared";
    char second[] = "shared";
    r.addImport(0, first);
    r.addImport(4, second);
    r.addImport(8, "other");
    ASSERT_EQ(r.m_imports.getSize(), 3);
    EXPECT_EQ(r.m_imports[0].m_identifier, r.m_imports[1].m_identifier);
    EXPECT_NE(r.m_imports[0].m_identifier, first);
    EXPECT_STREQ(r.m_imports[2].m_identifier, "other");
    // The records go first because their identifiers point into the pool. After both steps the
    // object can take new imports.
    r.m_imports.clear();
    r.clearImportNamePool();
    r.addImport(0, "again");
    EXPECT_STREQ(r.m_imports[0].m_identifier, "again");
}

// The sub-stream adds its base of 100 when it seeks from the start and takes it off again in tell.
// A relative seek needs no correction: 8 on from 100 is 108 in the base stream and 8 in the
// sub-stream.
TEST(SubStreamWriterTest, PositionsCountFromTheBase)
{
    tqTestMemory memory;
    tqOffsetOnlyStreamWriter base;
    tqSubStreamWriter sub(&base, 100);
    sub.seek(0, tqStreamWriter::STREAM_SET);
    EXPECT_EQ(base.tell(), 100);
    EXPECT_EQ(sub.tell(), 0);
    sub.seek(8, tqStreamWriter::STREAM_CUR);
    EXPECT_EQ(base.tell(), 108);
    EXPECT_EQ(sub.tell(), 8);
}
} // namespace
