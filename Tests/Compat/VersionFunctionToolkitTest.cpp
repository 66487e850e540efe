#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Compat/Support/tqMiniReleases.h"

namespace
{
typedef tqClassMember M;

tqReal realOf(const tqVariant& v, const char* member)
{
    return tqMemberAccess(v, member).asReal();
}
} // namespace

TEST(VersionFunctionToolkitTest, CopyMemberCopiesOnlyBetweenExistingMembersOfOneSize)
{
    tqSerializeTestSystem system;
    tqMiniReleases releases;
    tqMiniFile file;
    struct Case
    {
        const char* m_source;
        const char* m_destination;
        float m_y;       // the destination point's y afterwards
        tqInt64 m_value; // the destination named object's value afterwards
    };
    const Case cases[] = {
        {"x", "y", 1.5f, 11},        // same type: copied
        {"x", "missing", -4.0f, 11}, // no such destination: nothing
        {"missing", "y", -4.0f, 11}, // no such source: nothing
        {"value", "y", -4.0f, 11},   // 8 bytes into 4: refused
        {"x", "value", -4.0f, 11},   // 4 bytes into 8: refused
        {"value", "value", -4.0f, 22},
    };
    for (const Case& c : cases)
    {
        tqVariant oldPoint(file.add(releases.m_first.m_point, "p1"), releases.m_first.m_point);
        tqVariant newPoint(file.add(releases.m_second.m_point, "p2"), releases.m_second.m_point);
        tqVariant oldNamed(file.add(releases.m_first.m_named, "n1"), releases.m_first.m_named);
        tqVariant newNamed(file.add(releases.m_second.m_named, "n2"), releases.m_second.m_named);
        tqMemberAccess(oldPoint, "x").asReal() = 1.5f;
        tqMemberAccess(newPoint, "y").asReal() = -4.0f;
        tqMemberAccess(oldNamed, "value").asInt64() = 22;
        tqMemberAccess(newNamed, "value").asInt64() = 11;
        const bool toPoint = std::string(c.m_destination) != "value";
        const tqVariant& source = std::string(c.m_source) == "value" ? oldNamed : oldPoint;
        const tqVariant& destination = toPoint ? newPoint : newNamed;
        tqVersionUtil::copyMember(source, c.m_source, destination, c.m_destination);
        EXPECT_EQ(realOf(newPoint, "y"), c.m_y) << c.m_source << " -> " << c.m_destination;
        EXPECT_EQ(tqMemberAccess(newNamed, "value").asInt64(), c.m_value)
            << c.m_source << " -> " << c.m_destination;
        EXPECT_EQ(realOf(newPoint, "x"), 0.0f) << "nothing beside the destination changes";
    }
}

namespace
{
// A class whose members c and d give way to fresh (default 9) and unset (no default) in the same four
// bytes each, and a class with a pointer that grows by a member with a default.
struct InPlaceClasses
{
    InPlaceClasses(tqMiniReleases& releases)
    {
        tqTestClassSet& set = releases.m_set;
        m_oldSlots = set.addClass("tqSlots");
        for (const char* name : {"a", "b", "c", "d"})
        {
            set.addMember(m_oldSlots, name, M::TYPE_INT32);
        }
        m_newSlots = set.addClass("tqSlots");
        for (const char* name : {"a", "b", "fresh", "unset"})
        {
            set.addMember(m_newSlots, name, M::TYPE_INT32);
        }
        releases.setDefaults(m_newSlots, {{0, tqMiniReleases::bytesOf(tqInt32(-100))},
                                          {2, tqMiniReleases::bytesOf(tqInt32(9))}});
        m_oldLink = set.addClass("tqLink");
        set.addMember(m_oldLink, "next", M::TYPE_POINTER, M::TYPE_STRUCT, releases.m_first.m_point);
        m_newLink = set.addClass("tqLink");
        set.addMember(m_newLink, "next", M::TYPE_POINTER, M::TYPE_STRUCT, releases.m_second.m_point);
        set.addMember(m_newLink, "count", M::TYPE_INT32);
        releases.setDefaults(m_newLink, {{1, tqMiniReleases::bytesOf(tqInt32(4))}});
        m_list = set.list({m_oldSlots, m_newSlots, m_oldLink, m_newLink});
        tqVersionUtil::prepareClassList(m_list.data(), 6);
    }

    tqClass* m_oldSlots;
    tqClass* m_newSlots;
    tqClass* m_oldLink;
    tqClass* m_newLink;
    std::vector<const tqClass*> m_list;
};

tqInt32 intOf(void* object, const tqClass* klass, const char* member)
{
    return tqMemberAccess(object, *klass, member).asInt32();
}
} // namespace

TEST(VersionFunctionToolkitTest, InPlaceConversionWritesTheNewMembersDefaultsOnly)
{
    tqSerializeTestSystem system;
    tqMiniReleases releases;
    InPlaceClasses classes(releases);
    tqMiniFile file;
    ASSERT_EQ(classes.m_oldSlots->getObjectSize(), 16);
    ASSERT_EQ(classes.m_newSlots->getObjectSize(), 16);

    void* slots = file.add(classes.m_oldSlots, "slots");
    const tqInt32 before[] = {1, 2, 3, 4};
    std::memcpy(slots, before, sizeof(before));
    const tqInt32 numChunks = file.m_data->m_chunks.getSize();
    EXPECT_EQ(tqVersionUtil::convertInPlace(slots, *classes.m_oldSlots, *classes.m_newSlots, *file.m_tracker),
              slots);
    struct Case
    {
        const char* m_member;
        tqInt32 m_value;
    };
    const Case cases[] = {
        {"a", 1},     // shared with the old class: kept, although the new class has a default for it
        {"b", 2},     // shared: kept
        {"fresh", 9}, // new, with default
        {"unset", 4}, // new, without default: the old bytes stay
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(intOf(slots, classes.m_newSlots, c.m_member), c.m_value) << c.m_member;
    }
    EXPECT_EQ(file.m_data->m_chunks.getSize(), numChunks) << "no block for a class that does not grow";

    // The holder keeps its size: its extra member lands in the old object's tail padding.
    void* holder = file.add(releases.m_first.m_holder, "holder", true, 0x55);
    tqMemberAccess(holder, *releases.m_first.m_holder, "id").asInt32() = 31;
    EXPECT_EQ(tqVersionUtil::convertInPlace(holder, *releases.m_first.m_holder, *releases.m_second.m_holder,
                                            *file.m_tracker),
              holder);
    EXPECT_EQ(intOf(holder, releases.m_second.m_holder, "id"), 31);
    EXPECT_EQ(intOf(holder, releases.m_second.m_holder, "extra"), 7);
}

TEST(VersionFunctionToolkitTest, AGrowingClassIsConvertedIntoANewBlock)
{
    tqSerializeTestSystem system;
    tqMiniReleases releases;
    InPlaceClasses classes(releases);
    tqMiniFile file;
    ASSERT_EQ(classes.m_oldLink->getObjectSize(), 8);
    ASSERT_EQ(classes.m_newLink->getObjectSize(), 16);

    void* target = file.add(releases.m_first.m_point, "target");
    void* other = file.add(releases.m_first.m_point, "other");
    void* link = file.add(classes.m_oldLink, "link");
    file.point(link, classes.m_oldLink, "next", target);
    const tqInt32 numChunks = file.m_data->m_chunks.getSize();

    void* grown =
        tqVersionUtil::convertInPlace(link, *classes.m_oldLink, *classes.m_newLink, *file.m_tracker);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, link);
    ASSERT_EQ(file.m_data->m_chunks.getSize(), numChunks + 1);
    const tqPackfileData::Chunk& chunk = file.m_data->m_chunks.back();
    EXPECT_EQ(chunk.m_address, grown);
    EXPECT_EQ(chunk.m_size, 16);
    EXPECT_EQ(chunk.m_memoryClass, 5);
    EXPECT_EQ(tqMemberAccess(grown, *classes.m_newLink, "next").asPointer(), target) << "old bytes first";
    EXPECT_EQ(intOf(grown, classes.m_newLink, "count"), 4) << "then the defaults";
    EXPECT_EQ(tqMemberAccess(link, *classes.m_oldLink, "next").asPointer(), target)
        << "the old object is intact";

    // The copied pointer is known to the tracker: replacing its target redirects it as well.
    file.m_tracker->replaceObject(target, other, nullptr);
    EXPECT_EQ(tqMemberAccess(grown, *classes.m_newLink, "next").asPointer(), other);
}

TEST(VersionFunctionToolkitTest, AClassListIsPreparedOnceThroughItsRegistry)
{
    tqSerializeTestSystem system;
    tqTestClassSet set;
    tqClass* point = set.addClass("tqPoint");
    set.addMember(point, "x", M::TYPE_REAL);
    set.addMember(point, "name", M::TYPE_POINTER, M::TYPE_CHAR);
    std::vector<const tqClass*> list = set.list({point});
    tqStaticClassNameRegistry registry(list.data(), 3, "Mini-0");

    enum Query
    {
        NAME,
        CLASS_BY_NAME,
        CLASSES
    };
    struct Case
    {
        Query m_query;
        bool m_readyAfter;
        int m_sizeAfter; // -1: the size marked by the test after the first preparation
    };
    const Case cases[] = {
        {NAME, false, 0},          // the name prepares nothing
        {CLASS_BY_NAME, true, 16}, // the first lookup prepares: x, then the string pointer
        {CLASS_BY_NAME, true, -1}, // a second lookup does not prepare again
        {CLASSES, true, -1},       // nor does a list query
    };
    for (const Case& c : cases)
    {
        switch (c.m_query)
        {
        case NAME:
            EXPECT_STREQ(registry.getName(), "Mini-0");
            break;
        case CLASS_BY_NAME:
            EXPECT_EQ(registry.getClassByName("tqPoint"), point);
            break;
        case CLASSES:
        {
            tqArray<const tqClass*> classes;
            registry.getClasses(classes);
            EXPECT_EQ(classes.getSize(), 1);
            break;
        }
        }
        EXPECT_EQ(registry.isReady(), c.m_readyAfter) << int(c.m_query);
        EXPECT_EQ(point->getObjectSize(), c.m_sizeAfter < 0 ? 999 : c.m_sizeAfter) << int(c.m_query);
        if (c.m_sizeAfter == 16)
        {
            EXPECT_EQ(point->getDeclaredMember(1).getType(), M::TYPE_CSTRING) << "upgraded below version 4";
            point->setObjectSize(999); // a second preparation would lay the class out again
        }
    }
}
