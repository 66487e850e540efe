// The walks that give classes held inside objects (variant classes, homogeneous-array classes) the
// descriptors of the step's target release, looked up by name.

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Compat/tqMemberElements.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"

namespace
{
// Selects what one walk changes. Both kinds share the same traversal, and a pass leaves the
// classes of the other kind as they are.
enum HeldClasses
{
    HELD_VARIANTS,
    HELD_HOMOGENEOUS_ARRAYS
};

// Swaps a descriptor pointer for the registry's descriptor of the same name. The old descriptor
// must still be readable, because its name is the key; a null pointer stays null.
void retarget(const tqClass*& klass, const tqClassNameRegistry& registry)
{
    if (klass != nullptr)
    {
        klass = registry.getClassByName(klass->getName());
    }
}

void retargetVariants(tqVariant* variants, tqInt32 count, const tqClassNameRegistry& registry)
{
    for (tqInt32 i = 0; variants != nullptr && i < count; ++i)
    {
        retarget(variants[i].m_class, registry);
    }
}

// Declared ahead because walk and walkElement call each other for arrays of structs.
void walk(char* object, const tqClass* klass, const tqClassNameRegistry& registry, tqInt32 count,
          HeldClasses held, int depth);

// One element of a member (element e of a fixed array).
void walkElement(const tqMemberAccess& access, int e, const tqClassMember& member,
                 const tqClassNameRegistry& registry, HeldClasses held, int depth)
{
    switch (member.getType())
    {
    case tqClassMember::TYPE_VARIANT:
        if (held == HELD_VARIANTS)
        {
            retargetVariants(&access.asVariant(e), 1, registry);
        }
        break;
    case tqClassMember::TYPE_ARRAY:
    case tqClassMember::TYPE_SIMPLEARRAY:
    {
        void* data;
        tqInt32 size;
        if (member.getType() == tqClassMember::TYPE_ARRAY)
        {
            // The char element type only gives access to the start and the size. The size counts
            // elements of the member's subtype, not bytes.
            tqArray<char>& a = access.asArrayElement(e);
            data = a.begin();
            size = a.getSize();
        }
        else
        {
            const tqMemberAccess::SimpleArray& a = access.asSimpleArray(e);
            data = a.m_data;
            size = a.m_size;
        }
        // In a homogeneous-array pass an array of variants fails both tests and is left alone.
        // What a variant points to is not walked in either pass.
        if (member.getSubType() == tqClassMember::TYPE_VARIANT && held == HELD_VARIANTS)
        {
            retargetVariants(static_cast<tqVariant*>(data), size, registry);
        }
        else if (member.getSubType() == tqClassMember::TYPE_STRUCT)
        {
            walk(static_cast<char*>(data), member.getClass(), registry, size, held, depth + 1);
        }
        break;
    }
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        if (held == HELD_HOMOGENEOUS_ARRAYS)
        {
            // The stride comes from the type table: if the table gave 16 bytes, element 2 would
            // start 32 bytes after the member's address. Only the class pointer there is replaced;
            // the array's elements are not visited.
            char* address = static_cast<char*>(access.getAddress()) +
                            std::ptrdiff_t(e) * tqClassMember::s_typeProperties[member.getType()].m_size;
            // A homogeneous array starts with its element class.
            retarget(*reinterpret_cast<const tqClass**>(address), registry);
        }
        break;
    default:
        break;
    }
}

void walk(char* object, const tqClass* klass, const tqClassNameRegistry& registry, tqInt32 count,
          HeldClasses held, int depth)
{
    // Also ends the descent for empty arrays and for struct members without a class. The depth
    // test bounds nesting when array data leads back to itself.
    if (object == nullptr || klass == nullptr || count <= 0 || depth >= TQ_REFLECTION_MAX_NESTING)
    {
        return;
    }
    const int numMembers = klass->getNumMembers();
    for (tqInt32 k = 0; k < count; ++k)
    {
        // Widening k before the multiplication keeps large offsets out of 32-bit arithmetic:
        // 3,000,000 objects of 1,000 bytes reach 3,000,000,000. klass must describe the layout the
        // objects have in memory now, since its size is the step.
        char* base = object + std::ptrdiff_t(k) * klass->getObjectSize();
        for (int m = 0; m < numMembers; ++m)
        {
            const tqClassMember& member = klass->getMember(m);
            const int n = tqCountElementsWithin(member, *klass);
            tqMemberAccess access(base, member);
            if (member.getType() == tqClassMember::TYPE_STRUCT)
            {
                // Structs of a fixed array lie one after another, so a single call takes all n of
                // them as its count.
                walk(static_cast<char*>(access.getAddress()), member.getClass(), registry, n, held,
                     depth + 1);
                continue;
            }
            for (int e = 0; e < n; ++e)
            {
                walkElement(access, e, member, registry, held, depth);
            }
        }
    }
}
} // namespace

void tqVersionUtil::fixVariantClasses(void* object, const tqClass* klass, const tqClassNameRegistry& registry,
                                      tqInt32 count)
{
    // The count is the number of objects of klass standing one after another at object.
    walk(static_cast<char*>(object), klass, registry, count, HELD_VARIANTS, 0);
}

void tqVersionUtil::fixHomogeneousArrayClasses(void* object, const tqClass* klass,
                                               const tqClassNameRegistry& registry, tqInt32 count)
{
    walk(static_cast<char*>(object), klass, registry, count, HELD_HOMOGENEOUS_ARRAYS, 0);
}
