// The host layout rules, and the agreement between the compiler and the structure layout: descriptors of
// the library's own C++ types, with sizes and offsets from sizeof and offsetof, are laid out again by the
// engine with the host rules and must come out unchanged. The same descriptors laid out with the 32-bit
// rules {4,1,0,1} give the sizes and offsets of the reference 32-bit platform.

#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Monitor/tqMonitorStreamStringMap.h"
#include "Common/Base/Object/tqBaseObject.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/Thread/tqMultiThreadCheck.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrame.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrameGroup.h"
#include "Common/Base/Types/LocalFrame/tqSimpleLocalFrame.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Offsets in classes with a virtual table are what the compiler gives; they are constant on this ABI.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// Compares three sources of class layout: the compiler, the layout engine under host rules, and
// fixed numbers for a platform with 4-byte pointers. A set of descriptors is built from sizeof and
// offsetof, and the engine then recomputes sizes and offsets from the member types alone. The
// first test checks the host rules themselves against small probe structs, since the layout tests
// after it mean little if those rules are wrong. Layout writes into the descriptor it is given, so
// the tests work on copies wherever the compiler's numbers are still needed.
typedef tqClassMember M;

// A member record with its real offset.
tqClassMember at(tqClassMember m, std::size_t offset)
{
    // The record came in by value, so the offset is set on a local copy and returned; the caller's
    // argument is untouched.
    m.setOffset(int(offset));
    return m;
}

// Fills in just what layout needs and leaves enums, defaults and attributes empty. The interface
// count matters for a class without members: tqBaseObject passes 1 and is expected to take 4 bytes
// under 4-byte pointers, room for a single pointer. A derived class passes 0, because its parent's
// size already includes that pointer.
tqClass described(const char* name, const tqClass* parent, std::size_t size, int interfaces,
                  tqClassMember* members, int numMembers)
{
    return tqClass(name, parent, int(size), nullptr, interfaces, nullptr, 0, members, numMembers, nullptr,
                   nullptr, 0, 0);
}

// The base library's reflected C++ types, described as their class tables describe them.
struct HostClasses
{
    // The descriptors point at each other and at the member arrays inside this same object. It
    // must therefore stay where it was built: a memberwise copy would still refer to the arrays
    // and classes of the source object.
    HostClasses();

    // These arrays stand before the classes because members are initialised in declaration order,
    // and each class descriptor receives a pointer to its array. The array lengths are repeated as
    // plain counts in the constructor, so adding a member means changing both places, and the
    // expected offsets further down if the class is listed there.
    tqClassMember m_referencedMembers[2];
    tqClassMember m_groupMembers[1];
    tqClassMember m_simpleMembers[5];
    tqClassMember m_itemMembers[2];
    tqClassMember m_enumMembers[4];
    tqClassMember m_memberMembers[9];
    tqClassMember m_classMembers[10];
    tqClassMember m_attributeMembers[2];
    tqClassMember m_attributesMembers[1];
    tqClassMember m_checkMembers[3];
    tqClassMember m_frameInfoMembers[9];
    tqClassMember m_stringMapEntryMembers[2];
    tqClassMember m_stringMapMembers[1];
    tqClassMember m_colorPairMembers[2];
    tqClassMember m_colorTableMembers[2];

    // Parents are declared before the classes derived from them, so a parent descriptor is already
    // constructed when its address is handed to a child.
    tqClass m_baseObject;
    tqClass m_referencedObject;
    tqClass m_localFrame;
    tqClass m_localFrameGroup;
    tqClass m_simpleLocalFrame;
    tqClass m_classEnumItem;
    tqClass m_classEnum;
    tqClass m_classMember;
    tqClass m_class;
    tqClass m_customAttributesAttribute;
    tqClass m_customAttributes;
    tqClass m_multiThreadCheck;
    tqClass m_frameInfo;
    tqClass m_stringMapEntry;
    tqClass m_stringMap;
    tqClass m_colorPair;
    tqClass m_colorTable;

    // The pointers lead into this object and are valid only while it lives. The order is fixed,
    // which lets a test compare two instances index by index.
    std::vector<tqClass*> all()
    {
        return {&m_baseObject,
                &m_referencedObject,
                &m_localFrame,
                &m_localFrameGroup,
                &m_simpleLocalFrame,
                &m_classEnumItem,
                &m_classEnum,
                &m_classMember,
                &m_class,
                &m_customAttributesAttribute,
                &m_customAttributes,
                &m_multiThreadCheck,
                &m_frameInfo,
                &m_stringMapEntry,
                &m_stringMap,
                &m_colorPair,
                &m_colorTable};
    }
};

// The member records take the addresses of class descriptors that are constructed later, such as
// &m_localFrame in the children record. Taking the address early is allowed, but nothing may read
// through it before the constructor has finished. Cycles need this: m_class has a member array
// whose parent record points back to m_class. Each record carries the compiler's offset and each
// class the compiler's size, so a wrong type in a record shows up as a difference once the engine
// lays the class out again.
HostClasses::HostClasses()
    : m_referencedMembers{at(tqTestMember("memSizeAndFlags", M::TYPE_UINT16, M::TYPE_VOID, nullptr, nullptr,
                                          0, M::SERIALIZE_IGNORED),
                             offsetof(tqReferencedObject, m_memSizeAndFlags)),
                          at(tqTestMember("referenceCount", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 0,
                                          M::SERIALIZE_IGNORED),
                             offsetof(tqReferencedObject, m_referenceCount))},
      m_groupMembers{at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqLocalFrameGroup, m_name))},
      m_simpleMembers{
          at(tqTestMember("transform", M::TYPE_TRANSFORM), offsetof(tqSimpleLocalFrame, m_transform)),
          at(tqTestMember("children", M::TYPE_ARRAY, M::TYPE_POINTER, &m_localFrame),
             offsetof(tqSimpleLocalFrame, m_children)),
          at(tqTestMember("parentFrame", M::TYPE_POINTER, M::TYPE_STRUCT, &m_localFrame),
             offsetof(tqSimpleLocalFrame, m_parentFrame)),
          at(tqTestMember("group", M::TYPE_POINTER, M::TYPE_STRUCT, &m_localFrameGroup),
             offsetof(tqSimpleLocalFrame, m_group)),
          at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqSimpleLocalFrame, m_name))},
      m_itemMembers{at(tqTestMember("value", M::TYPE_INT32), offsetof(tqClassEnumItem, m_value)),
                    at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqClassEnumItem, m_name))},
      m_enumMembers{at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqClassEnum, m_name)),
                    at(tqTestMember("items", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, &m_classEnumItem),
                       offsetof(tqClassEnum, m_items)),
                    at(tqTestMember("attributes", M::TYPE_POINTER, M::TYPE_STRUCT, &m_customAttributes,
                                    nullptr, 0, M::SERIALIZE_IGNORED),
                       offsetof(tqClassEnum, m_attributes)),
                    at(tqTestMember("flags", M::TYPE_FLAGS, M::TYPE_UINT32), offsetof(tqClassEnum, m_flags))},
      m_memberMembers{
          at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqClassMember, m_name)),
          at(tqTestMember("class", M::TYPE_POINTER, M::TYPE_STRUCT, &m_class),
             offsetof(tqClassMember, m_class)),
          at(tqTestMember("enum", M::TYPE_POINTER, M::TYPE_STRUCT, &m_classEnum),
             offsetof(tqClassMember, m_enum)),
          at(tqTestMember("type", M::TYPE_ENUM, M::TYPE_UINT8), offsetof(tqClassMember, m_type)),
          at(tqTestMember("subtype", M::TYPE_ENUM, M::TYPE_UINT8), offsetof(tqClassMember, m_subtype)),
          at(tqTestMember("cArraySize", M::TYPE_INT16), offsetof(tqClassMember, m_cArraySize)),
          at(tqTestMember("flags", M::TYPE_FLAGS, M::TYPE_UINT16), offsetof(tqClassMember, m_flags)),
          at(tqTestMember("offset", M::TYPE_UINT16), offsetof(tqClassMember, m_offset)),
          at(tqTestMember("attributes", M::TYPE_POINTER, M::TYPE_STRUCT, &m_customAttributes, nullptr, 0,
                          M::SERIALIZE_IGNORED),
             offsetof(tqClassMember, m_attributes))},
      m_classMembers{
          at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqClass, m_name)),
          at(tqTestMember("parent", M::TYPE_POINTER, M::TYPE_STRUCT, &m_class), offsetof(tqClass, m_parent)),
          at(tqTestMember("objectSize", M::TYPE_INT32), offsetof(tqClass, m_objectSize)),
          at(tqTestMember("numImplementedInterfaces", M::TYPE_INT32),
             offsetof(tqClass, m_numImplementedInterfaces)),
          at(tqTestMember("declaredEnums", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, &m_classEnum),
             offsetof(tqClass, m_declaredEnums)),
          at(tqTestMember("declaredMembers", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, &m_classMember),
             offsetof(tqClass, m_declaredMembers)),
          at(tqTestMember("defaults", M::TYPE_POINTER, M::TYPE_VOID, nullptr, nullptr, 0,
                          M::SERIALIZE_IGNORED),
             offsetof(tqClass, m_defaults)),
          at(tqTestMember("attributes", M::TYPE_POINTER, M::TYPE_STRUCT, &m_customAttributes, nullptr, 0,
                          M::SERIALIZE_IGNORED),
             offsetof(tqClass, m_attributes)),
          at(tqTestMember("flags", M::TYPE_FLAGS, M::TYPE_UINT32), offsetof(tqClass, m_flags)),
          at(tqTestMember("describedVersion", M::TYPE_INT32), offsetof(tqClass, m_describedVersion))},
      m_attributeMembers{
          at(tqTestMember("name", M::TYPE_CSTRING), offsetof(tqCustomAttributesAttribute, m_name)),
          at(tqTestMember("value", M::TYPE_VARIANT), offsetof(tqCustomAttributesAttribute, m_value))},
      m_attributesMembers{
          at(tqTestMember("attributes", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, &m_customAttributesAttribute),
             offsetof(tqCustomAttributes, m_attributes))},
      m_checkMembers{
          at(tqTestMember("threadId", M::TYPE_UINT32), offsetof(tqMultiThreadCheck, m_threadId)),
          at(tqTestMember("markCount", M::TYPE_INT16), offsetof(tqMultiThreadCheck, m_markCount)),
          at(tqTestMember("markBitStack", M::TYPE_UINT16), offsetof(tqMultiThreadCheck, m_markBitStack))},
      m_frameInfoMembers{
          at(tqTestMember("heading", M::TYPE_CSTRING), offsetof(tqMonitorStreamFrameInfo, m_heading)),
          at(tqTestMember("indexOfTimer0", M::TYPE_INT32),
             offsetof(tqMonitorStreamFrameInfo, m_indexOfTimer0)),
          at(tqTestMember("indexOfTimer1", M::TYPE_INT32),
             offsetof(tqMonitorStreamFrameInfo, m_indexOfTimer1)),
          at(tqTestMember("absoluteTimeCounter", M::TYPE_ENUM, M::TYPE_UINT32),
             offsetof(tqMonitorStreamFrameInfo, m_absoluteTimeCounter)),
          at(tqTestMember("timerFactor0", M::TYPE_REAL), offsetof(tqMonitorStreamFrameInfo, m_timerFactor0)),
          at(tqTestMember("timerFactor1", M::TYPE_REAL), offsetof(tqMonitorStreamFrameInfo, m_timerFactor1)),
          at(tqTestMember("threadId", M::TYPE_INT32), offsetof(tqMonitorStreamFrameInfo, m_threadId)),
          at(tqTestMember("frameStreamStart", M::TYPE_INT32),
             offsetof(tqMonitorStreamFrameInfo, m_frameStreamStart)),
          at(tqTestMember("frameStreamEnd", M::TYPE_INT32),
             offsetof(tqMonitorStreamFrameInfo, m_frameStreamEnd))},
      m_stringMapEntryMembers{
          at(tqTestMember("id", M::TYPE_UINT64), offsetof(tqMonitorStreamStringMapStringMap, m_id)),
          at(tqTestMember("string", M::TYPE_CSTRING), offsetof(tqMonitorStreamStringMapStringMap, m_string))},
      m_stringMapMembers{at(tqTestMember("map", M::TYPE_ARRAY, M::TYPE_STRUCT, &m_stringMapEntry),
                            offsetof(tqMonitorStreamStringMap, m_map))},
      m_colorPairMembers{at(tqTestMember("colorName", M::TYPE_CSTRING),
                            offsetof(tqMonitorStreamColorTableColorPair, m_colorName)),
                         at(tqTestMember("color", M::TYPE_ENUM, M::TYPE_UINT32),
                            offsetof(tqMonitorStreamColorTableColorPair, m_color))},
      m_colorTableMembers{at(tqTestMember("colorPairs", M::TYPE_ARRAY, M::TYPE_STRUCT, &m_colorPair),
                             offsetof(tqMonitorStreamColorTable, m_colorPairs)),
                          at(tqTestMember("defaultColor", M::TYPE_UINT32),
                             offsetof(tqMonitorStreamColorTable, m_defaultColor))},
      m_baseObject(described("tqBaseObject", nullptr, sizeof(tqBaseObject), 1, nullptr, 0)),
      m_referencedObject(described("tqReferencedObject", &m_baseObject, sizeof(tqReferencedObject), 0,
                                   m_referencedMembers, 2)),
      m_localFrame(described("tqLocalFrame", &m_referencedObject, sizeof(tqLocalFrame), 0, nullptr, 0)),
      m_localFrameGroup(described("tqLocalFrameGroup", &m_referencedObject, sizeof(tqLocalFrameGroup), 0,
                                  m_groupMembers, 1)),
      m_simpleLocalFrame(
          described("tqSimpleLocalFrame", &m_localFrame, sizeof(tqSimpleLocalFrame), 0, m_simpleMembers, 5)),
      m_classEnumItem(described("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), 0, m_itemMembers, 2)),
      m_classEnum(described("tqClassEnum", nullptr, sizeof(tqClassEnum), 0, m_enumMembers, 4)),
      m_classMember(described("tqClassMember", nullptr, sizeof(tqClassMember), 0, m_memberMembers, 9)),
      m_class(described("tqClass", nullptr, sizeof(tqClass), 0, m_classMembers, 10)),
      m_customAttributesAttribute(described("tqCustomAttributesAttribute", nullptr,
                                            sizeof(tqCustomAttributesAttribute), 0, m_attributeMembers, 2)),
      m_customAttributes(
          described("tqCustomAttributes", nullptr, sizeof(tqCustomAttributes), 0, m_attributesMembers, 1)),
      m_multiThreadCheck(
          described("tqMultiThreadCheck", nullptr, sizeof(tqMultiThreadCheck), 0, m_checkMembers, 3)),
      m_frameInfo(described("tqMonitorStreamFrameInfo", nullptr, sizeof(tqMonitorStreamFrameInfo), 0,
                            m_frameInfoMembers, 9)),
      m_stringMapEntry(described("tqMonitorStreamStringMapStringMap", nullptr,
                                 sizeof(tqMonitorStreamStringMapStringMap), 0, m_stringMapEntryMembers, 2)),
      m_stringMap(described("tqMonitorStreamStringMap", nullptr, sizeof(tqMonitorStreamStringMap), 0,
                            m_stringMapMembers, 1)),
      m_colorPair(described("tqMonitorStreamColorTableColorPair", nullptr,
                            sizeof(tqMonitorStreamColorTableColorPair), 0, m_colorPairMembers, 2)),
      m_colorTable(described("tqMonitorStreamColorTable", &m_referencedObject,
                             sizeof(tqMonitorStreamColorTable), 0, m_colorTableMembers, 2))
{
}

// Probes of this compiler, written independently of the ones the library uses.
struct VirtualBase
{
    // The virtual destructor gives the struct a table pointer and keeps it from being plain old
    // data, which matters because the common C++ ABI does not reuse tail padding of plain old
    // data. With 8-byte pointers the fields end at 8 + 2 + 2 = 12, while the struct is rounded up
    // to 16.
    virtual ~VirtualBase() {}
    tqUint16 m_a;
    tqInt16 m_b;
};
struct AfterVirtualBase : VirtualBase
{
    // Lands at 12 when the compiler fills the base's four padding bytes, or at 16 when it starts
    // after the whole base.
    tqInt32 m_c;
};
struct NoData
{
};
// An empty struct still has a size of at least 1. If the base took up space here, the integer
// would be pushed to offset 4 by its alignment; if the base is folded away, it sits at 0.
struct AfterNoData : NoData
{
    tqInt32 m_d;
};

TEST(ReflectionHostLayout, HostRulesDescribeThisCompiler)
{
    const tqStructureLayout::LayoutRules& host = tqStructureLayout::s_hostLayoutRules;
    EXPECT_EQ(host.m_bytesInPointer, sizeof(void*));

    // The lowest byte of the number 1 is stored first on a little-endian machine, so the first
    // byte reads 1 there and 0 on a big-endian one. Copying the byte avoids reading the integer
    // through another type.
    const tqUint32 one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    EXPECT_EQ(host.m_littleEndian, first == 1 ? 1 : 0);

    // Only addresses within the object are used, so its unset fields are never read.
    AfterVirtualBase padded;
    const std::ptrdiff_t c = reinterpret_cast<char*>(&padded.m_c) - reinterpret_cast<char*>(&padded);
    // Any offset below sizeof(VirtualBase) means the field lies inside the base's padding: 12 < 16
    // gives 1, while 16 < 16 would give 0.
    EXPECT_EQ(host.m_reusePaddingOptimization, c < std::ptrdiff_t(sizeof(VirtualBase)) ? 1 : 0);

    AfterNoData empty;
    const std::ptrdiff_t d = reinterpret_cast<char*>(&empty.m_d) - reinterpret_cast<char*>(&empty);
    EXPECT_EQ(host.m_emptyBaseClassOptimization, d == 0 ? 1 : 0);

    // What these come to on the platform this is built for.
    EXPECT_EQ(host.m_bytesInPointer, 8);
    // The probes above hold for whatever compiler builds the test, but these literals tie it to a
    // little-endian platform with 8-byte pointers. A port to a different ABI has to revisit them.
    EXPECT_EQ(host.m_littleEndian, 1);
    EXPECT_EQ(host.m_reusePaddingOptimization, 1);
    EXPECT_EQ(host.m_emptyBaseClassOptimization, 1);

    // A layout object built without arguments must carry the host rules; the comparison covers
    // four bytes of the rule set.
    const tqStructureLayout byDefault;
    EXPECT_EQ(std::memcmp(&byDefault.getRules(), &host, 4), 0);
}

// Runs in two passes. The first lays out a copy of each class and compares it with the compiler's
// numbers. The second lays out the originals in place and compares them with newly built
// descriptors.
TEST(ReflectionHostLayout, EngineReproducesTheCompilersLayout)
{
    // Declared first so that it is destroyed last, after the descriptors and sets that follow.
    tqTestMemory memory;
    HostClasses classes;
    for (tqClass* klass : classes.all())
    {
        SCOPED_TRACE(klass->getName());
        // The engine overwrites sizes and offsets, so it is given a copy, and the original keeps
        // the compiler's values for the comparison at the end of the loop.
        tqDescriptorCopy copy;
        tqClass* c = copy.copyOf(klass);
        // A new set for each class means that no class counts as done because of an earlier turn
        // of the loop.
        tqStructureLayout::DoneSet done;
        ASSERT_EQ(
            tqStructureLayout::computeMemberOffsetsInplace(*c, tqStructureLayout::s_hostLayoutRules, done),
            TQ_SUCCESS);
        copy.expectSameLayout();
    }

    // The originals already hold the engine's results, so laying them out changes nothing.
    tqStructureLayout host;
    // This pass shares one set across all classes, so a class already recorded in it, for example
    // as the parent of another, need not be laid out again when its own turn comes.
    tqStructureLayout::DoneSet done;
    for (tqClass* klass : classes.all())
    {
        ASSERT_EQ(host.computeMemberOffsetsOnce(*klass, done), TQ_SUCCESS);
    }
    // The in-place pass may have written to the first instance, so it can no longer serve as its
    // own reference. A second instance takes its numbers from sizeof and offsetof again.
    HostClasses fresh;
    std::vector<tqClass*> before = fresh.all();
    std::vector<tqClass*> after = classes.all();
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(after[i]->getObjectSize(), before[i]->getObjectSize()) << before[i]->getName();
        // The member count of one side can index both, because the same constructor built the two
        // instances.
        for (int m = 0; m < before[i]->getNumDeclaredMembers(); ++m)
        {
            EXPECT_EQ(after[i]->getDeclaredMember(m).getOffset(),
                      before[i]->getDeclaredMember(m).getOffset());
        }
    }
}

// Uses descriptors that start with 64-bit sizes and offsets, so the expected numbers can come out
// only if the engine replaces them. The multi-thread check and the monitor stream classes have no
// row here and are covered by the host test alone.
TEST(ReflectionHostLayout, ReferencePlatformLayoutOfTheSameClasses)
{
    struct Expected
    {
        const char* m_name;
        int m_size;
        std::vector<int> m_offsets;
    };
    // In tqSimpleLocalFrame the parent ends at 8, and the transform moves up to 16 for its
    // alignment and takes 64 bytes. The array at 80 takes 12, two pointers follow at 92 and 96,
    // and the name at 100 ends at 104, which rounds up to 112. Members marked SERIALIZE_IGNORED
    // still take space: both members of tqReferencedObject are marked so, yet they sit at 4 and 6.
    const Expected expected[] = {
        {"tqBaseObject", 4, {}},
        {"tqReferencedObject", 8, {4, 6}},
        {"tqLocalFrame", 8, {}},
        {"tqLocalFrameGroup", 12, {8}},
        {"tqSimpleLocalFrame", 112, {16, 80, 92, 96, 100}},
        {"tqClassEnumItem", 8, {0, 4}},
        {"tqClassEnum", 20, {0, 4, 12, 16}},
        {"tqClassMember", 24, {0, 4, 8, 12, 13, 14, 16, 18, 20}},
        {"tqClass", 48, {0, 4, 8, 12, 16, 24, 32, 36, 40, 44}},
        {"tqCustomAttributesAttribute", 12, {0, 4}},
        {"tqCustomAttributes", 8, {0}},
    };
    tqTestMemory memory;
    HostClasses classes;
    // The leading 4 is the pointer size, which is why tqLocalFrameGroup, an 8-byte parent plus one
    // string pointer, comes to 12.
    const tqStructureLayout::LayoutRules reference = {4, 1, 0, 1};
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.m_name);
        // Stays null when no descriptor has the row's name, so a misspelt row stops the test at
        // the check after the search instead of passing unnoticed.
        tqClass* original = nullptr;
        for (tqClass* klass : classes.all())
        {
            if (std::strcmp(klass->getName(), e.m_name) == 0)
            {
                original = klass;
            }
        }
        ASSERT_NE(original, nullptr);
        // All rows share one set of descriptors, so each row lays out a copy and leaves the
        // originals with their host numbers for later rows.
        tqDescriptorCopy copy;
        tqClass* c = copy.copyOf(original);
        tqStructureLayout::DoneSet done;
        ASSERT_EQ(tqStructureLayout::computeMemberOffsetsInplace(*c, reference, done), TQ_SUCCESS);
        EXPECT_EQ(c->getObjectSize(), e.m_size);
        // This has to stop the test on a mismatch, because the loop below uses the descriptor's
        // member count to index the expected offsets and would otherwise read past their end.
        ASSERT_EQ(c->getNumDeclaredMembers(), int(e.m_offsets.size()));
        for (int i = 0; i < c->getNumDeclaredMembers(); ++i)
        {
            EXPECT_EQ(c->getDeclaredMember(i).getOffset(), e.m_offsets[size_t(i)])
                << c->getDeclaredMember(i).getName();
        }
    }
}
} // namespace
