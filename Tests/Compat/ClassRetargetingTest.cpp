/*
 * Checks the two tqVersionUtil walks that replace class pointers stored inside raw objects with
 * the classes a registry knows under the same names. Holders builds the classes and the registry,
 * Objects lays out two objects by hand with pointers into its own vectors, and heldClasses reads
 * the class pointers back as one flat list to compare with an expected one. The walks write in
 * place, so each run gets freshly built objects. Objects keeps no link to its Holders, so the same
 * Holders must be passed to its calls and must outlive them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Serialize/Support/tqSerializeTestSystem.h"
#include "Serialize/Support/tqTestClassSet.h"

namespace
{
typedef tqClassMember M;

// A class that holds variants in every way a class can, and a homogeneous array, in two objects laid out
// one after the other.
struct Holders
{
    Holders()
    {
        // Two classes share the name tqPoint but differ in members. The objects start with the
        // first and the registry holds the second, so a lookup by name shows up as a changed
        // pointer.
        m_oldPoint = m_set.addClass("tqPoint");
        m_set.addMember(m_oldPoint, "x", M::TYPE_REAL);
        m_newPoint = m_set.addClass("tqPoint");
        m_set.addMember(m_newPoint, "x", M::TYPE_REAL);
        m_set.addMember(m_newPoint, "y", M::TYPE_REAL);
        m_unknown = m_set.addClass("tqUnknown");
        m_inner = m_set.addClass("tqInner");
        m_set.addMember(m_inner, "v", M::TYPE_VARIANT);
        m_list = m_set.list({m_oldPoint, m_newPoint, m_unknown, m_inner});
        tqVersionUtil::prepareClassList(m_list.data(), 6);
        // Laid out by hand: the structure layout gives a fixed array of variants the room of one.
        m_outer = m_set.addClass("tqOuter", nullptr, 144);
        // The offsets count on variants of 16 bytes: the two of "fixed" fill bytes 0 to 31, so
        // "list" starts at 32. "vertices" has 24 bytes from 112, and the pointer at 136 ends the
        // object at 144. A new member needs its own free range and a larger size above.
        m_set.addMember(m_outer, "fixed", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 0, 2, 0);
        m_set.addMember(m_outer, "list", M::TYPE_ARRAY, M::TYPE_VARIANT, nullptr, nullptr, 0, 0, 32);
        m_set.addMember(m_outer, "simple", M::TYPE_SIMPLEARRAY, M::TYPE_VARIANT, nullptr, nullptr, 0, 0, 48);
        m_set.addMember(m_outer, "inner", M::TYPE_STRUCT, M::TYPE_VOID, m_inner, nullptr, 0, 0, 64);
        m_set.addMember(m_outer, "inners", M::TYPE_ARRAY, M::TYPE_STRUCT, m_inner, nullptr, 0, 0, 80);
        m_set.addMember(m_outer, "simpleInners", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, m_inner, nullptr, 0, 0,
                        96);
        m_set.addMember(m_outer, "vertices", M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, nullptr, nullptr, 0, 0,
                        112);
        m_set.addMember(m_outer, "plain", M::TYPE_POINTER, M::TYPE_STRUCT, m_oldPoint, nullptr, 0, 0, 136);
        m_registry.registerClass(m_newPoint);
    }

    tqTestClassSet m_set;
    tqClass* m_oldPoint;
    tqClass* m_newPoint;
    tqClass* m_unknown;
    tqClass* m_inner;
    tqClass* m_outer;
    std::vector<const tqClass*> m_list;
    tqDynamicClassNameRegistry m_registry; // knows the new point only
};

// Two tqOuter objects; every variant they hold starts as {&m_target, its class}.
struct Objects
{
    explicit Objects(const Holders& h) : m_bytes(2 * std::size_t(h.m_outer->getObjectSize()), 0)
    {
        // The outer objects store raw addresses into these vectors, so the vectors get their final
        // size here and must not grow later. For the same reason a copy of an Objects would still
        // point into the original.
        m_list.assign(6, tqVariant());
        m_simple.assign(2, tqVariant());
        m_inners.assign(2 * std::size_t(h.m_inner->getObjectSize()), 0);
        for (int k = 0; k < 2; ++k)
        {
            void* o = object(h, k);
            tqMemberAccess fixed(o, *h.m_outer, "fixed");
            fixed.asVariant(0) = tqVariant(&m_target, h.m_oldPoint);
            fixed.asVariant(1) = tqVariant(&m_target, h.m_unknown); // the target lacks it: null
            // Object 0 takes variants 0 to 2 and object 1 takes 3 to 5.
            tqVariant* list = &m_list[std::size_t(3 * k)];
            list[0] = tqVariant(&m_target, h.m_oldPoint);
            list[1] = tqVariant(&m_target, nullptr); // no class: stays so
            list[2] = tqVariant(&m_target, h.m_oldPoint);
            tqMemberAccess(o, *h.m_outer, "list").asArray<tqVariant>().setDataUserFree(list, 3, 3);
            m_simple[std::size_t(k)] = tqVariant(&m_target, h.m_oldPoint);
            tqMemberAccess(o, *h.m_outer, "simple").asSimpleArray() =
                tqMemberAccess::SimpleArray(&m_simple[std::size_t(k)], 1);
            tqMemberAccess(o, *h.m_outer, "inner").member("v").asVariant() =
                tqVariant(&m_target, h.m_oldPoint);
            tqMemberAccess(o, *h.m_outer, "inners")
                .asArray<char>()
                .setDataUserFree(m_inners.data(), k == 0 ? 2 : 0, 2); // the second object's array is empty
            // Starts at inner element 1 with length k, so it is empty in object 0 and holds one
            // element in object 1. Element 0 therefore belongs to the first object alone, while
            // element 1 is reached from both.
            tqMemberAccess(o, *h.m_outer, "simpleInners").asSimpleArray() =
                tqMemberAccess::SimpleArray(m_inners.data() + h.m_inner->getObjectSize(), k);
            tqMemberAccess(o, *h.m_outer, "vertices").asPointer(0) = h.m_oldPoint;
        }
        for (int e = 0; e < 2; ++e)
        {
            tqMemberAccess(innerElement(h, e), *h.m_inner, "v").asVariant() =
                tqVariant(&m_target, h.m_oldPoint);
        }
    }

    void* object(const Holders& h, int k) { return m_bytes.data() + k * h.m_outer->getObjectSize(); }
    void* innerElement(const Holders& h, int e) { return m_inners.data() + e * h.m_inner->getObjectSize(); }

    // The class of every variant held, in a fixed order, then the homogeneous array's class.
    std::vector<const tqClass*> heldClasses(const Holders& h)
    {
        // Gives 18 entries: object k fills seven from 7 * k, the inner elements are 14 and 15, and
        // the homogeneous arrays 16 and 17. The expected lists and the indices in the tests rely
        // on this order.
        std::vector<const tqClass*> classes;
        for (int k = 0; k < 2; ++k)
        {
            void* o = object(h, k);
            tqMemberAccess fixed(o, *h.m_outer, "fixed");
            classes.push_back(fixed.asVariant(0).m_class);
            classes.push_back(fixed.asVariant(1).m_class);
            for (int i = 0; i < 3; ++i)
            {
                classes.push_back(m_list[std::size_t(3 * k + i)].m_class);
            }
            classes.push_back(m_simple[std::size_t(k)].m_class);
            classes.push_back(tqMemberAccess(o, *h.m_outer, "inner").member("v").asVariant().m_class);
        }
        for (int e = 0; e < 2; ++e)
        {
            classes.push_back(tqMemberAccess(innerElement(h, e), *h.m_inner, "v").asVariant().m_class);
        }
        for (int k = 0; k < 2; ++k)
        {
            classes.push_back(static_cast<const tqClass*>(
                tqMemberAccess(object(h, k), *h.m_outer, "vertices").asPointer(0)));
        }
        return classes;
    }

    std::vector<char> m_bytes;
    std::vector<tqVariant> m_list;
    std::vector<tqVariant> m_simple;
    std::vector<char> m_inners;
    float m_target = 0.0f;
};
} // namespace

TEST(ClassRetargetingTest, EachWalkRetargetsItsOwnKindOfHeldClass)
{
    tqSerializeTestSystem system;
    Holders h;
    ASSERT_EQ(h.m_inner->getObjectSize(), 16);
    const tqClass* o = h.m_oldPoint;
    const tqClass* n = h.m_newPoint;
    // Per object: fixed[0], fixed[1], list[0..2], simple[0], inner.v; then the two inner elements, then the
    // two homogeneous arrays.
    const std::vector<const tqClass*> before = {o, h.m_unknown, o, nullptr, o, o, o, o, h.m_unknown,
                                                o, nullptr,     o, o,       o, o, o, o, o};
    // Old points become new ones, the class missing from the registry becomes null, and null stays
    // null. The last two entries keep the old class, since this walk must leave homogeneous arrays
    // alone.
    const std::vector<const tqClass*> variantsDone = {n, nullptr, n, nullptr, n, n, n, n, nullptr,
                                                      n, nullptr, n, n,       n, n, n, o, o};
    // The other walk must change just these two entries and no variant.
    std::vector<const tqClass*> arraysDone = before;
    arraysDone[16] = n;
    arraysDone[17] = n;

    Objects variants(h);
    ASSERT_EQ(variants.heldClasses(h), before);
    tqVersionUtil::fixVariantClasses(variants.object(h, 0), h.m_outer, h.m_registry, 2);
    EXPECT_EQ(variants.heldClasses(h), variantsDone);
    EXPECT_EQ(tqMemberAccess(variants.object(h, 0), *h.m_outer, "fixed").asVariant(0).m_object,
              &variants.m_target)
        << "objects stay";

    Objects arrays(h);
    tqVersionUtil::fixHomogeneousArrayClasses(arrays.object(h, 0), h.m_outer, h.m_registry, 2);
    EXPECT_EQ(arrays.heldClasses(h), arraysDone);

    Objects one(h);
    tqVersionUtil::fixVariantClasses(one.object(h, 0), h.m_outer, h.m_registry, 1);
    // Entry 7 is the first fixed variant of the second object.
    EXPECT_EQ(one.heldClasses(h)[7], o) << "count 1 walks the first object only";
}

TEST(ClassRetargetingTest, AFixedArrayThatTheLayoutGaveTheRoomOfOneStaysWithinItsObject)
{
    tqSerializeTestSystem system;
    Holders h;
    tqClass* tail = h.m_set.addClass("tqTail");
    h.m_set.addMember(tail, "id", M::TYPE_INT32);
    // Declared with three elements, though the object has room for one: "id" starts at 0, the
    // variants are aligned to 8, and 8 + 16 gives the 24 bytes checked below.
    h.m_set.addMember(tail, "held", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 0, 3);
    std::vector<const tqClass*> list = h.m_set.list({tail});
    tqVersionUtil::prepareClassList(list.data(), 6);
    ASSERT_EQ(tail->getObjectSize(), 24) << "one variant's room";

    // The object and what follows it; a class pointer where each of the three variants' classes would be.
    std::vector<char> bytes(3 * 24, 0);
    // A variant's class pointer follows its 8-byte object pointer, so element i has it at 8 + 16 *
    // i + 8. Slots 32 and 48 lie past the object's 24 bytes but inside the 72-byte buffer, where a
    // stray write can be seen.
    const int classSlots[] = {16, 32, 48};
    for (int slot : classSlots)
    {
        const tqClass* old = h.m_oldPoint;
        // Copied bytewise because the buffer is plain char storage, not an array of pointers.
        std::memcpy(&bytes[std::size_t(slot)], &old, sizeof(old));
    }
    tqVersionUtil::fixVariantClasses(bytes.data(), tail, h.m_registry, 1);
    const tqClass* expected[] = {h.m_newPoint, h.m_oldPoint, h.m_oldPoint}; // within the object, then past it
    for (int i = 0; i < 3; ++i)
    {
        const tqClass* now;
        std::memcpy(&now, &bytes[std::size_t(classSlots[i])], sizeof(now));
        EXPECT_EQ(now, expected[i]) << classSlots[i];
    }
}
