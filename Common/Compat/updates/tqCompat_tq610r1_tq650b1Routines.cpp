// Routines that the version functions of the step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1" share. Array
// storage and transition copies are those of the next step, which moved its transitions the same way.

#include <cstring>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"
#include "Common/Compat/updates/tqCompat_tq650b1_tq650r1.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq610r1_tq650b1
{
namespace
{
// Does the conversions that need more than a single member write: moving an array into an object
// of its own, renumbering quality types and turning plain integers into material structs. New
// elements are reached through a char pointer and the stride from reflection, since no C++ type
// for them is used here. The converters return nothing; when a member cannot be read or storage
// cannot be had, they stop and leave the rest of the new object alone. moveArrayToObject also
// needs s_context.
typedef tqClassMember M;

// The upper half of the single-precision 1.0: a half-width float of 1.0 as the materials store it.
const tqInt64 HALF_ONE = 0x3F80;

// Must hold before the element class, stride or data of a member is asked for.
tqBool isArray(const tqMemberAccess& access)
{
    return access.isOk() && access.getClassMember().getType() == M::TYPE_ARRAY;
}

// A 16-bit value written either straight into an integer member or into the member "value" of a
// struct member (tqHalf).
void writeHalf(const tqVariant& element, const char* name, tqInt64 bits)
{
    tqMemberAccess half(element, name);
    if (half.isOk() && half.getClassMember().getType() == M::TYPE_STRUCT)
    {
        tqVersionMembers::writeInteger(tqMemberAccess(half.object(), "value"), bits);
        return;
    }
    tqVersionMembers::writeInteger(half, bits);
}
} // namespace

tqBool isBindable(const tqClass* klass)
{
    return tqVersionUtil::isDerivedFrom(klass, "tqbBindable");
}

// A caller that goes on to write elements must test the result first, as the data pointer is of
// use only after TQ_SUCCESS.
tqResult allocateZeroedArrayStorage(const tqMemberAccess& array, tqInt32 count,
                                    tqObjectUpdateTracker& tracker)
{
    return tqCompat_tq650b1_tq650r1::allocateArrayStorage(array, count, tracker);
}

void copyTransitionElements(const tqMemberAccess& destination, const tqMemberAccess& source,
                            tqObjectUpdateTracker& tracker)
{
    tqCompat_tq650b1_tq650r1::copyTransitionArray(destination, source, tracker);
}

// newName is the pointer member of the new object, and innerName is the array inside the object
// made for it.
void moveArrayToObject(const tqVariant& oldObject, const char* oldName, const char* newName,
                       const tqVariant& newObject, tqObjectUpdateTracker& tracker, const char* innerName)
{
    tqVersionMembers::ArrayContents old;
    // The context is tested first because it is dereferenced below. An empty old array also ends
    // here, so no object is made for it.
    if (s_context == nullptr ||
        !tqVersionMembers::getArrayContents(tqMemberAccess(oldObject, oldName), old) || old.m_count <= 0)
    {
        return;
    }
    tqVariant made;
    tqVersionUtil::createMemberObject(*s_context, made, newObject, newName, tracker);
    tqMemberAccess inner(made, innerName);
    if (made.m_object == nullptr || allocateZeroedArrayStorage(inner, old.m_count, tracker) != TQ_SUCCESS)
    {
        return;
    }
    const int stride = inner.getClassMember().getArrayMemberSize();
    // Bytes are copied and values are not converted: a 2-byte element going into a 4-byte one
    // fills only its first 2 bytes.
    const std::size_t bytes = std::size_t(stride < old.m_elementSize ? stride : old.m_elementSize);
    // Taken after the allocation, which gives the array its storage. Viewing it as char makes the
    // offsets below count in bytes.
    char* to = inner.asArray<char>().begin();
    for (tqInt32 i = 0; i < old.m_count; ++i)
    {
        std::memcpy(to + std::ptrdiff_t(i) * stride, old.m_data + std::ptrdiff_t(i) * old.m_elementSize,
                    bytes);
    }
}

void convertObjectQualityType(const tqVariant& oldHandle, const tqVariant& newHandle)
{
    tqInt64 quality = 0;
    if (!tqVersionMembers::readInteger(tqMemberAccess(oldHandle, "objectQualityType"), quality))
    {
        return;
    }
    // Values 0 to 3 move down by one, so 0 becomes -1 and 3 becomes 2. Others keep their low byte:
    // 4 stays 4, and -1 becomes 255.
    const tqInt64 converted = (quality >= 0 && quality <= 3) ? quality - 1 : (quality & 0xFF);
    tqVersionMembers::writeInteger(tqMemberAccess(newHandle, "objectQualityType"), converted);
}

void convertMaterials(const tqMemberAccess& newArray, const tqMemberAccess& oldArray,
                      tqObjectUpdateTracker& tracker)
{
    tqVersionMembers::ArrayContents old;
    // isArray comes before the question for the struct class, and the allocation comes last, so a
    // failed check leaves the new array untouched.
    if (!tqVersionMembers::getArrayContents(oldArray, old) || !isArray(newArray) ||
        newArray.getClassMember().getStructClass() == nullptr ||
        allocateZeroedArrayStorage(newArray, old.m_count, tracker) != TQ_SUCCESS)
    {
        return;
    }
    const tqClass* material = newArray.getClassMember().getStructClass();
    const int stride = newArray.getClassMember().getArrayMemberSize();
    char* data = newArray.asArray<char>().begin();
    for (tqInt32 i = 0; i < old.m_count; ++i)
    {
        // A view onto the slot in the array's own storage, so the writes below land in the array.
        // The old element is a plain integer and becomes filterInfo; the other members get fixed
        // values.
        const tqVariant element(data + std::ptrdiff_t(i) * stride, material);
        tqVersionMembers::writeInteger(tqMemberAccess(element, "filterInfo"), old.integerAt(i));
        writeHalf(element, "restitution", 0);
        writeHalf(element, "friction", HALF_ONE);
        tqVersionMembers::writeInteger(tqMemberAccess(element, "userData"), 0);
    }
}
} // namespace tqCompat_tq610r1_tq650b1
