// The descriptors of the current release: the sizes and offsets the release documents for the 32-bit
// platform, the agreement of the host descriptors with the structure layout, signatures, defaults and
// the closure of the descriptor sets.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/Types/Color/tqColor.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqTypeInfo.h"
#include "Tests/Serialize/Support/tqDescriptorCopies.h"
#include "Tests/Serialize/Support/tqReferenceLayouts.h"

namespace
{
typedef tqClassMember M;

// Keeps the table's order and any repeated entry, so the size of the result is the number of rows,
// not of distinct descriptors. The pointers are the descriptors themselves, and callers compare
// them by address.
std::vector<const tqClass*> allCurrentClasses()
{
    std::vector<const tqClass*> classes;
    for (const tqReferenceClassLayout& r : tqReferenceClassLayouts)
    {
        classes.push_back(r.m_class);
    }
    return classes;
}

// One row per layout set, with the same five roles in the same column order.
// LayoutDescriptorsDescribeTheLiveDescriptorRecords pairs column i with entry i of its live list,
// so a reordered row would be compared with the wrong live descriptor.
const tqClass* const s_layoutSets[2][5] = {
    {&tqOldClassClassWithVtable, &tqOldClassClassWithDefaults, &tqOldClassMemberClass,
     &tqOldClassEnumItemClass, &tqOldClassEnumClass},
    {&tqXmlClassClassWithVtable, &tqXmlClassClassWithDefaults, &tqXmlClassMemberClass,
     &tqXmlClassEnumItemClass, &tqXmlClassEnumClass},
};

// Matches by address because names cannot tell these apart: a layout descriptor has the same name
// as the live descriptor it stands for. A match by name would also drop the live descriptors from
// the host comparison.
bool isLayoutDescriptor(const tqClass* c)
{
    for (const auto& set : s_layoutSets)
    {
        for (const tqClass* d : set)
        {
            if (d == c)
            {
                return true;
            }
        }
    }
    return false;
}

// The test framework builds a fresh fixture for each test, so the memory member exists before the
// body starts and outlives the body's locals, such as the descriptor copies.
class CurrentClassesTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};
} // namespace

TEST_F(CurrentClassesTest, ThereAreNinetyThreeDescriptors)
{
    const std::vector<const tqClass*> classes = allCurrentClasses();
    EXPECT_EQ(classes.size(), 93u);
    // The set counts distinct addresses. If one row were listed twice and another left out, the
    // vector would still hold 93 entries but the set only 92.
    EXPECT_EQ(std::set<const tqClass*>(classes.begin(), classes.end()).size(), 93u);
}

TEST_F(CurrentClassesTest, ReferenceLayoutOfEveryDescriptor)
{
    tqDescriptorCopies copies(allCurrentClasses());
    // The rules are applied to copies because the reference sizes and offsets hold for the 32-bit
    // platform, while the descriptors themselves carry the host's. This way the same table can be
    // checked on a host with wider pointers.
    copies.layOut(tqStructureLayout::LayoutRules{4, 1, 0, 1});
    for (const tqReferenceClassLayout& r : tqReferenceClassLayouts)
    {
        const tqClass* copy = copies.get(r.m_class);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->getName(), r.m_name);
        EXPECT_EQ(copy->getObjectSize(), r.m_size) << r.m_name;
        // Must stop the test on a mismatch: the loop below uses one index for both the copy's
        // members and the reference row, and a shorter side would be read past its end.
        ASSERT_EQ(copy->getNumDeclaredMembers(), r.m_numMembers) << r.m_name;
        for (int i = 0; i < r.m_numMembers; ++i)
        {
            EXPECT_STREQ(copy->getDeclaredMember(i).getName(), r.m_members[i].m_name) << r.m_name;
            // Only declared members are compared here. A parent's members are covered by the
            // parent's own row, as TheReleaseReachesOnlyItsOwnDescriptors requires the parents to
            // be in the table too.
            EXPECT_EQ(copy->getDeclaredMember(i).getOffset(), r.m_members[i].m_offset)
                << r.m_name << "::" << r.m_members[i].m_name;
        }
    }
}

// Compares two independent sources of the host layout: the sizes and offsets the descriptors
// carry, and those the structure layout computes for copies of them. A disagreement in either
// shows up under the class and member name.
TEST_F(CurrentClassesTest, HostDescriptorsAgreeWithTheStructureLayout)
{
    tqDescriptorCopies copies(allCurrentClasses());
    copies.layOut(tqStructureLayout::s_hostLayoutRules);
    for (const auto& entry : copies.all())
    {
        const tqClass* original = entry.first;
        const tqClass* copy = entry.second;
        if (isLayoutDescriptor(original))
        {
            continue; // they describe live descriptor records; checked below
        }
        EXPECT_EQ(copy->getObjectSize(), original->getObjectSize()) << original->getName();
        // A copy is taken to have the original's members in the same order, so index i names the
        // same member on both sides.
        for (int i = 0; i < original->getNumDeclaredMembers(); ++i)
        {
            EXPECT_EQ(copy->getDeclaredMember(i).getOffset(), original->getDeclaredMember(i).getOffset())
                << original->getName() << "::" << original->getDeclaredMember(i).getName();
        }
    }
}

TEST_F(CurrentClassesTest, LayoutDescriptorsDescribeTheLiveDescriptorRecords)
{
    // Each layout descriptor's members lie where the live record keeps the field of that meaning.
    struct Alias
    {
        const char* m_stored;
        const char* m_live;
    };
    const Alias aliases[] = {{"hasVtable", "defaults"}, {"customAttributes", "attributes"}};
    // Translates a layout descriptor's member name for the lookup in the live one:
    // "customAttributes" gives "attributes", and a name without an alias comes back as it is. The
    // text is compared through std::string, since comparing the pointers would compare addresses.
    // Each return has type const char*, which the deduced return type needs.
    auto liveName = [&](const char* stored)
    {
        for (const Alias& a : aliases)
        {
            if (std::string(a.m_stored) == stored)
            {
                return a.m_live;
            }
        }
        return stored;
    };
    // Same column order as a row of s_layoutSets. The live class descriptor stands twice because
    // both the vtable and the defaults form are measured against it.
    const tqClass* const live[5] = {&tqClassClass, &tqClassClass, &tqClassMemberClass, &tqClassEnumItemClass,
                                    &tqClassEnumClass};
    for (const auto& set : s_layoutSets)
    {
        for (int i = 0; i < 5; ++i)
        {
            const tqClass* d = set[i];
            EXPECT_STREQ(d->getName(), live[i]->getName());
            EXPECT_EQ(d->getObjectSize(), live[i]->getObjectSize()) << d->getName();
            for (int m = 0; m < d->getNumDeclaredMembers(); ++m)
            {
                const tqClassMember& member = d->getDeclaredMember(m);
                // Looked up by name, so the two descriptors may list their members in a different
                // order and still agree on the offsets.
                const tqClassMember* liveMember = live[i]->getMemberByName(liveName(member.getName()));
                ASSERT_NE(liveMember, nullptr) << member.getName();
                EXPECT_EQ(member.getOffset(), liveMember->getOffset())
                    << d->getName() << "::" << member.getName();
            }
        }
    }
}

// A set has to be closed under parents, member classes and member enums. A pointer into the other
// set or to a live descriptor would mix two descriptions of the same class, and since the names
// are equal only the address reveals it.
TEST_F(CurrentClassesTest, EachLayoutSetPointsOnlyIntoItself)
{
    for (const auto& set : s_layoutSets)
    {
        const std::set<const tqClass*> members(std::begin(set), std::end(set));
        for (const tqClass* d : set)
        {
            EXPECT_TRUE(d->getParent() == nullptr || members.count(d->getParent()) != 0) << d->getName();
            for (int m = 0; m < d->getNumDeclaredMembers(); ++m)
            {
                const tqClassMember& member = d->getDeclaredMember(m);
                if (member.getClass() != nullptr)
                {
                    EXPECT_EQ(members.count(member.getClass()), 1u)
                        << d->getName() << "::" << member.getName();
                }
                if (member.getEnumClass() != nullptr)
                {
                    // An enum counts as the set's own only if its address is that of an enum
                    // declared by one of the five classes. An equal enum declared elsewhere does
                    // not pass.
                    bool own = false;
                    for (const tqClass* other : set)
                    {
                        for (int e = 0; e < other->getNumDeclaredEnums(); ++e)
                        {
                            own = own || member.getEnumClass() == &other->getDeclaredEnum(e);
                        }
                    }
                    EXPECT_TRUE(own) << d->getName() << "::" << member.getName();
                }
            }
        }
    }
}

// Follows the parent and member class pointers of the table's descriptors and requires each target
// to be in the table as well, so walking from one of them by these links never leaves the list.
TEST_F(CurrentClassesTest, TheReleaseReachesOnlyItsOwnDescriptors)
{
    const std::vector<const tqClass*> classes = allCurrentClasses();
    const std::set<const tqClass*> known(classes.begin(), classes.end());
    for (const tqClass* c : classes)
    {
        EXPECT_TRUE(c->getParent() == nullptr || known.count(c->getParent()) != 0) << c->getName();
        for (int m = 0; m < c->getNumDeclaredMembers(); ++m)
        {
            const tqClassMember& member = c->getDeclaredMember(m);
            EXPECT_TRUE(member.getClass() == nullptr || known.count(member.getClass()) != 0)
                << c->getName() << "::" << member.getName();
            // The struct may be the member itself or what it holds: a pointer to a struct has
            // TYPE_POINTER as its type and TYPE_STRUCT as its subtype. Without a class such a
            // member could not be followed, so null is accepted only for the others.
            const bool needsClass =
                member.getType() == M::TYPE_STRUCT || member.getSubType() == M::TYPE_STRUCT;
            if (needsClass)
            {
                EXPECT_NE(member.getClass(), nullptr) << c->getName() << "::" << member.getName();
            }
            // Looks at the type alone, so an enum class is demanded of enum members but not of
            // flags members.
            const bool needsEnum = member.getType() == M::TYPE_ENUM;
            if (needsEnum)
            {
                EXPECT_NE(member.getEnumClass(), nullptr) << c->getName() << "::" << member.getName();
            }
        }
    }
}

TEST_F(CurrentClassesTest, SignaturesTheReleaseDocuments)
{
    struct Case
    {
        const tqClass* m_class;
        tqUint32 m_signature;
    };
    // Fixed numbers, not values computed by the test, so a change in what these descriptors return
    // as their signature is noticed here.
    const Case cases[] = {
        {&tqRootLevelContainerClass, 0xF598A34Eu},
        {&tqRootLevelContainerNamedVariantClass, 0x853A899Cu},
        {&tqUiAttributeClass, 0x2A57A90Au},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_class->getSignature(), c.m_signature) << c.m_class->getName();
    }
}

// The descriptors are read as they stand, without a layout step, so the same literals must hold on
// each host whatever its pointer width. With "endOffset" at 44 in a size of 48, a wider member
// before it would move both numbers.
TEST_F(CurrentClassesTest, PackfileHeadersHaveTheSameLayoutEverywhere)
{
    struct Case
    {
        const tqClass* m_class;
        int m_size;
        const char* m_member;
        int m_offset;
    };
    const Case cases[] = {
        {&tqPackfileHeaderClass, 64, "contentsVersion", 40},
        {&tqPackfileHeaderClass, 64, "pad", 56},
        {&tqPackfileSectionHeaderClass, 48, "absoluteDataStart", 20},
        {&tqPackfileSectionHeaderClass, 48, "endOffset", 44},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_class->getObjectSize(), c.m_size);
        ASSERT_NE(c.m_class->getMemberByName(c.m_member), nullptr);
        EXPECT_EQ(c.m_class->getMemberByName(c.m_member)->getOffset(), c.m_offset) << c.m_member;
    }
}

// The index runs over getNumMembers, the numbering that getMember and getDefaultAddress share
// here, and not over the declared members only.
TEST_F(CurrentClassesTest, SceneDefaultIsTheIdentityOfAppliedTransformOnly)
{
    const tqClass& scene = tqxSceneClass;
    for (int i = 0; i < scene.getNumMembers(); ++i)
    {
        const void* address = nullptr;
        const tqClassMember* member = nullptr;
        const bool isApplied = std::string(scene.getMember(i).getName()) == "appliedTransform";
        // Checks both directions: a missing default on "appliedTransform" fails, and so does a
        // default on another member. It must stop the test, as the address is read below only
        // after a successful lookup.
        ASSERT_EQ(scene.getDefaultAddress(i, address, member) == TQ_SUCCESS, isApplied)
            << scene.getMember(i).getName();
        if (isApplied)
        {
            const float* m = static_cast<const float*>(address);
            // Three groups of four floats, with the ones at 0, 5 and 10. Zero and one are exact in
            // floating point, so plain equality is enough.
            const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
            for (int k = 0; k < 12; ++k)
            {
                EXPECT_EQ(m[k], identity[k]) << k;
            }
        }
    }
    // A second class shows both outcomes with a scalar: "tcoordChannel" has a stored default of
    // -1, while "usageHint" has none and the lookup reports failure. The address is not read after
    // that failure.
    const tqClass& stage = tqxMaterialTextureStageClass;
    const void* address = nullptr;
    const tqClassMember* member = nullptr;
    ASSERT_EQ(stage.getDefaultAddress(stage.getMemberIndexByName("tcoordChannel"), address, member),
              TQ_SUCCESS);
    EXPECT_EQ(*static_cast<const tqInt32*>(address), -1);
    EXPECT_EQ(stage.getDefaultAddress(stage.getMemberIndexByName("usageHint"), address, member), TQ_FAILURE);
}

TEST_F(CurrentClassesTest, EnumsSharedWithTheBaseLibrary)
{
    const tqClassEnum* colors = tqColorClass.getDeclaredEnumByName("ExtendedColors");
    ASSERT_NE(colors, nullptr);
    int numColors = 0;
// The list macro expands this once per colour, so the expected count comes from the list itself
// and follows it when a colour is added.
#define TQ_COUNT_COLOR(NAME, VALUE) numColors++;
    TQ_EXTENDED_COLOR_LIST(TQ_COUNT_COLOR)
#undef TQ_COUNT_COLOR
    EXPECT_EQ(colors->getNumItems(), numColors);
    int white = 0;
    ASSERT_EQ(colors->getValueOfName("WHITE", &white), TQ_SUCCESS);
    // The item value is a signed int, so the 32-bit pattern 0xFFFFFFFF reads as -1.
    EXPECT_EQ(white, -1);
    // Equal addresses are required: the member must refer to the very enum that the colour class
    // declares, not to a copy with the same items.
    EXPECT_EQ(tqMonitorStreamColorTableColorPairClass.getMemberByName("color")->getEnumClass(), colors);

    const tqClassEnum* types = tqClassMemberClass.getDeclaredEnumByName("Type");
    ASSERT_NE(types, nullptr);
    // The 33 items have the values 0 to 32 in order, so a type value can be used directly as an
    // item index. The TYPE_FLAGS lookup after the loop relies on this.
    ASSERT_EQ(types->getNumItems(), 33);
    for (int i = 0; i < 33; ++i)
    {
        EXPECT_EQ(types->getItem(i).getValue(), i);
    }
    EXPECT_STREQ(types->getItem(M::TYPE_FLAGS).getName(), "TYPE_FLAGS");
    EXPECT_EQ(tqxMaterialTextureStageClass.getMemberByName("usageHint")->getEnumClass(),
              tqxMaterialClass.getDeclaredEnumByName("TextureType"));
}

TEST_F(CurrentClassesTest, BuiltinListsInTheirOrder)
{
    // The order is part of what is tested: five classes with a vtable come first, the others
    // follow by name, and "tqLocalFrame" stands last because it is in the class list only.
    const char* const names[] = {"tqBaseObject",
                                 "tqLocalFrameGroup",
                                 "tqMonitorStreamColorTable",
                                 "tqReferencedObject",
                                 "tqSimpleLocalFrame",
                                 "tqAabb",
                                 "tqAabbUint32",
                                 "tqArrayTypeAttribute",
                                 "tqBitField",
                                 "tqClass",
                                 "tqClassEnum",
                                 "tqClassEnumItem",
                                 "tqClassMember",
                                 "tqColor",
                                 "tqContactPoint",
                                 "tqContactPointMaterial",
                                 "tqCustomAttributes",
                                 "tqCustomAttributesAttribute",
                                 "tqDataObjectTypeAttribute",
                                 "tqDescriptionAttribute",
                                 "tqDocumentationAttribute",
                                 "tqGizmoAttribute",
                                 "tqHalf",
                                 "tqLinkAttribute",
                                 "tqModelerNodeTypeAttribute",
                                 "tqMonitorStreamColorTableColorPair",
                                 "tqMonitorStreamFrameInfo",
                                 "tqMonitorStreamStringMap",
                                 "tqMonitorStreamStringMapStringMap",
                                 "tqMotionState",
                                 "tqMultiThreadCheck",
                                 "tqRangeInt32Attribute",
                                 "tqRangeRealAttribute",
                                 "tqSemanticsAttribute",
                                 "tqSphere",
                                 "tqSweptTransform",
                                 "tqUiAttribute",
                                 "tqLocalFrame"};
    for (int i = 0; i < 38; ++i)
    {
        // Stops at a null entry, since null ends the list and the name is read from the entry
        // next. The terminator belongs at index 38, right after the last name.
        ASSERT_NE(tqDefaultBuiltinTypeRegistry::builtinClasses[i], nullptr);
        EXPECT_STREQ(tqDefaultBuiltinTypeRegistry::builtinClasses[i]->getName(), names[i]);
    }
    EXPECT_EQ(tqDefaultBuiltinTypeRegistry::builtinClasses[38], nullptr);
    int withVtable = 0;
    // One entry fewer than the class list: the type infos match names 0 to 36 and end with null at
    // index 37, where the class list has "tqLocalFrame".
    for (int i = 0; i < 37; ++i)
    {
        const tqTypeInfo* info = tqDefaultBuiltinTypeRegistry::builtinTypeInfos[i];
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->getTypeName(), names[i]);
        withVtable += info->getVtable() != nullptr ? 1 : 0;
        // Ties the vtable to the position, so index 4 must have one and index 5 must not. A class
        // with a vtable added among the later names would fail here and in the total of five.
        EXPECT_EQ(info->getVtable() != nullptr, i < 5) << names[i];
    }
    EXPECT_EQ(withVtable, 5);
    EXPECT_EQ(tqDefaultBuiltinTypeRegistry::builtinTypeInfos[37], nullptr);
    EXPECT_EQ(tqBaseObjectClass.getNumDeclaredInterfaces(), 1);
    // The descriptors must tell the same story as the type infos: the colour table is at index 2,
    // among the first five, and its colour pair at index 25, among those without a vtable.
    EXPECT_TRUE(tqMonitorStreamColorTableClass.hasVtable());
    EXPECT_FALSE(tqMonitorStreamColorTableColorPairClass.hasVtable());
}
