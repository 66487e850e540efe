// Routines shared by the version functions and custom step functions of the older update steps.

#include <cstring>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace
{
// Null matches nothing, not even another null.
tqBool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// A rename list ends at the entry whose old name is null, so a null first name means an empty
// list.
tqBool hasRenames(const tqVersionUtil::RenameEntry* renames)
{
    return renames != nullptr && renames[0].m_oldName != nullptr;
}

// Storage and element count of an array member; false for a member of any other type.
tqBool arrayContents(const tqMemberAccess& access, char*& data, tqInt32& count)
{
    if (!access.isOk())
    {
        return false;
    }
    switch (access.getClassMember().getType())
    {
    case tqClassMember::TYPE_ARRAY:
        // Viewing the array as char gives its pointer and count without knowing the element type.
        // The count is still in elements, so callers must step by the element size themselves.
        data = access.asArray<char>().begin();
        count = access.asArray<char>().getSize();
        return true;
    case tqClassMember::TYPE_SIMPLEARRAY:
        data = static_cast<char*>(access.asSimpleArray().m_data);
        count = access.asSimpleArray().m_size;
        return true;
    default:
        return false;
    }
}
} // namespace

// Replaces the class name stored in one named variant if the list renames it. Objects without a C
// string member className are left as they are.
void tqVersionUtil::renameVariantClassName(const tqVariant& namedVariant, const RenameEntry* renames,
                                           tqObjectUpdateTracker& tracker)
{
    tqMemberAccess className(namedVariant, "className");
    if (!className.isOk() || className.getClassMember().getType() != tqClassMember::TYPE_CSTRING ||
        renames == nullptr)
    {
        return;
    }
    // A reference to the pointer inside the object, so the assignment below changes the object
    // itself.
    char*& name = className.asCstring();
    if (name == nullptr)
    {
        return;
    }
    for (const RenameEntry* r = renames; r->m_oldName != nullptr; ++r)
    {
        if (sameName(r->m_oldName, name))
        {
            char* copy = tqCharString::strDup(r->m_newName);
            if (copy != nullptr)
            {
                // The tracker is told of the copy because the object now points to memory
                // allocated here. If strDup fails, the old name stays.
                tracker.addAllocation(copy);
                name = copy;
            }
            // Stops at the first match, so renames are not chained: with A to B and B to C in the
            // list, a stored A becomes B, not C.
            return;
        }
    }
}

void tqVersionUtil::renameVariantClassNames(tqArray<tqVariant>& objects, const RenameEntry* renames,
                                            tqObjectUpdateTracker& tracker)
{
    if (!hasRenames(renames))
    {
        return;
    }
    // Entries are reached in two ways: inside a root container's namedVariants array, or as
    // objects of their own in the list. Only the name of the object's class decides which applies.
    for (const tqVariant& object : objects)
    {
        if (object.m_class == nullptr || object.m_object == nullptr)
        {
            continue;
        }
        const char* name = object.m_class->getName();
        if (sameName(name, "tqRootLevelContainer"))
        {
            tqMemberAccess entries(object, "namedVariants");
            const tqClass* entryClass = entries.isOk() ? entries.getClassMember().getStructClass() : nullptr;
            char* data = nullptr;
            tqInt32 count = 0;
            if (entryClass != nullptr && entryClass->getObjectSize() > 0 &&
                arrayContents(entries, data, count) && data != nullptr)
            {
                const std::ptrdiff_t stride = entryClass->getObjectSize();
                for (tqInt32 i = 0; i < count; ++i)
                {
                    renameVariantClassName(tqVariant(data + i * stride, entryClass), renames, tracker);
                }
            }
        }
        if (sameName(name, "tqRootLevelContainerNamedVariant"))
        {
            renameVariantClassName(object, renames, tracker);
        }
    }
}

// Empties the map, then gathers the renames of the whole chain of tables; a null table gives an
// empty map. Values are the new-name pointers cast to the map's value type, so a reader must cast
// them back and the strings must outlive the map.
tqStringMap& tqVersionUtil::buildRenameMap(tqStringMap& map, const StepTable* stepTable)
{
    map.clear();
    for (const StepTable* t = stepTable; t != nullptr; t = t->m_next)
    {
        for (const RenameEntry* r = t->m_renames; r != nullptr && r->m_oldName != nullptr; ++r)
        {
            map.insert(r->m_oldName, reinterpret_cast<tqStringMap::ValueType>(r->m_newName));
        }
    }
    return map;
}

// Calls the function on elements of equal index in both arrays and returns the result of the last
// call, or 0 if none was made. A result does not stop the walk, and earlier ones are overwritten.
// The new array is not grown here, so it must have its size beforehand.
int tqVersionUtil::forEachElementPair(const tqMemberAccess& oldArray, const tqMemberAccess& newArray,
                                      ElementPairFunction function, void* user)
{
    char* oldData = nullptr;
    char* newData = nullptr;
    tqInt32 oldCount = 0;
    tqInt32 newCount = 0;
    if (function == nullptr || !arrayContents(oldArray, oldData, oldCount) ||
        !arrayContents(newArray, newData, newCount))
    {
        return 0;
    }
    const tqClassMember& oldMember = oldArray.getClassMember();
    const tqClassMember& newMember = newArray.getClassMember();
    const std::ptrdiff_t oldSize = oldMember.getArrayMemberSize();
    const std::ptrdiff_t newSize = newMember.getArrayMemberSize();
    if (oldSize <= 0 || newSize <= 0 || oldData == nullptr || newData == nullptr)
    {
        return 0;
    }
    // Only indices present in both arrays are visited: 5 old and 3 new elements give 3 pairs. Each
    // side steps by its own element size, so with sizes 16 and 24 the third pair lies at offsets
    // 32 and 48.
    const tqInt32 count = oldCount < newCount ? oldCount : newCount;
    int result = 0;
    for (tqInt32 i = 0; i < count; ++i)
    {
        tqVariant oldElement(oldData + i * oldSize, oldMember.getStructClass());
        tqVariant newElement(newData + i * newSize, newMember.getStructClass());
        result = function(oldElement, newElement, user);
    }
    return result;
}

// The class itself counts as derived, and a null class gives false. Names are compared rather than
// pointers, so the class of that name in another release's registry matches too.
tqBool tqVersionUtil::isDerivedFrom(const tqClass* klass, const char* className)
{
    for (const tqClass* c = klass; c != nullptr; c = c->getParent())
    {
        if (sameName(c->getName(), className))
        {
            return true;
        }
    }
    return false;
}

// The item is looked up in the enum of the object's own class, so the number is the one that class
// uses. The early failure leaves value untouched.
tqResult tqVersionUtil::getTypeEnumValue(const tqVariant& object, const char* itemName, int& value)
{
    tqMemberAccess type(object, "type");
    const tqClassMember* member = type.getClassMemberPointer();
    if (member == nullptr || member->getEnumClass() == nullptr || itemName == nullptr)
    {
        return TQ_FAILURE;
    }
    return member->getEnumClass()->getValueOfName(itemName, &value);
}

// Changes the class names held as data in named variants, then runs the ordinary update towards
// the step's target release. The step's table is used without a null check and must be set.
tqResult tqVersionUtil::renameVariantsThenApplyStep(tqArray<tqVariant>& objects,
                                                    tqObjectUpdateTracker& tracker, const VersionStep& step)
{
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    // Tested before any renaming, so this failure leaves the objects unchanged.
    if (versions == nullptr)
    {
        return TQ_FAILURE;
    }
    renameVariantClassNames(objects, step.m_stepTable->m_renames, tracker);
    return applyUpdateDescription(objects, tracker, step.m_stepTable,
                                  versions->getClassNameRegistry(step.m_toVersion));
}
