/*
 * Checks how a root level container finds objects by class name and by entry name, and that the
 * reflection descriptors agree with the C++ types. The entries point at local ints, whose
 * addresses serve purely as identities to compare results with. Both searches take a previous
 * object and resume behind its entry, so a caller walks through several matches by passing each
 * result back in. The type search reads the class of an entry's variant first and falls back to
 * the class name kept beside it.
 */
#include <gtest/gtest.h>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"

namespace
{
typedef tqRootLevelContainer::NamedVariant Entry;
} // namespace

TEST(RootLevelContainerTest, EntriesKeepTheClassName)
{
    int object = 0;
    const Entry empty;
    EXPECT_EQ(empty.m_name, nullptr);
    EXPECT_EQ(empty.m_className, nullptr);
    EXPECT_EQ(empty.m_variant.getObject(), nullptr);
    EXPECT_EQ(empty.m_variant.getClass(), nullptr);

    const Entry scene("tqxScene", &object, &tqxSceneClass);
    EXPECT_STREQ(scene.m_name, "tqxScene");
    EXPECT_STREQ(scene.m_className, "tqxScene");
    EXPECT_EQ(scene.m_variant.getObject(), &object);
    EXPECT_EQ(scene.m_variant.getClass(), &tqxSceneClass);

    // Built from a variant, the entry takes its kept class name from the variant's class, so
    // "tqxNode" appears here without being passed.
    const Entry fromVariant("v", tqVariant(&object, &tqxNodeClass));
    EXPECT_STREQ(fromVariant.m_className, "tqxNode");
    const Entry classless("c", &object, nullptr);
    EXPECT_EQ(classless.m_className, nullptr);
}

TEST(RootLevelContainerTest, SearchesByTypeAndByName)
{
    int a = 0, b = 0, c = 0, d = 0, stranger = 0;
    Entry entries[] = {
        Entry("first", &a, &tqxNodeClass), Entry("second", &b, &tqxMeshClass),
        Entry("third", &c, &tqxNodeClass),
        Entry(nullptr, &d, nullptr), // no name, no class: only a kept class name
    };
    // With no class in the variant, this kept name is all a type search can match, which is how
    // the "X" row below reaches d.
    entries[3].m_className = "X";
    const tqRootLevelContainer container(entries, 4);

    struct Case
    {
        const char* m_text;
        const void* m_previous;
        bool m_byType;
        const void* m_expected;
    };
    // Feeding results back for "tqxNode" gives a, then c, then null. The previous entry itself is
    // skipped, so "first" after a finds nothing although a carries that name.
    const Case cases[] = {
        {"tqxNode", nullptr, true, &a},
        {"tqxNode", &a, true, &c},
        {"tqxNode", &c, true, nullptr},
        {"tqxMesh", nullptr, true, &b},
        {"X", nullptr, true, &d},
        {"tqxnode", nullptr, true, nullptr},
        {"tqxNode", &stranger, true, nullptr}, // a previous object in no entry: null, not the first match
        {"second", nullptr, false, &b},
        {"first", &a, false, nullptr},
        {"third", &a, false, &c},
        {"missing", nullptr, false, nullptr},
        {nullptr, nullptr, false, nullptr},
        {nullptr, nullptr, true, nullptr},
    };
    for (const Case& t : cases)
    {
        const void* found = t.m_byType ? container.findObjectByType(t.m_text, t.m_previous)
                                       : container.findObjectByName(t.m_text, t.m_previous);
        EXPECT_EQ(found, t.m_expected)
            << (t.m_text ? t.m_text : "(null)") << (t.m_byType ? " by type" : " by name");
    }

    // The variant's class wins over the kept class name.
    entries[1].m_className = "stale";
    EXPECT_EQ(container.findObjectByType("tqxMesh"), &b);
    EXPECT_EQ(container.findObjectByType("stale"), nullptr);
}

TEST(RootLevelContainerTest, AnEmptyContainerFindsNothing)
{
    const tqRootLevelContainer container;
    EXPECT_EQ(container.findObjectByType("tqxScene"), nullptr);
    EXPECT_EQ(container.findObjectByName("tqxScene"), nullptr);
    int object = 0;
    // A previous object does not matter when there are no entries to resume from.
    EXPECT_EQ(container.findObjectByName("tqxScene", &object), nullptr);
}

TEST(RootLevelContainerTest, DescriptorsMatchTheTypes)
{
    EXPECT_EQ(tqRootLevelContainer::staticClass(), &tqRootLevelContainerClass);
    EXPECT_EQ(Entry::staticClass(), &tqRootLevelContainerNamedVariantClass);
    // Comparing with sizeof catches a field added to the struct without a matching change in its
    // descriptor.
    EXPECT_EQ(tqRootLevelContainerClass.getObjectSize(), int(sizeof(tqRootLevelContainer)));
    EXPECT_EQ(tqRootLevelContainerNamedVariantClass.getObjectSize(), int(sizeof(Entry)));
    const tqClassMember* variants = tqRootLevelContainerClass.getMemberByName("namedVariants");
    // Stops the test on a missing member, since the next line dereferences it.
    ASSERT_NE(variants, nullptr);
    EXPECT_EQ(variants->getClass(), &tqRootLevelContainerNamedVariantClass);
}
