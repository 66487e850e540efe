// The version functions of the update step from "Tarqo-6.5.0-b1" to "Tarqo-6.5.0-r1" and the routines
// they share. Every value is read and written through its descriptor: element strides are those of each
// release's classes on this host, never sizes of the 32-bit layout.

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq650b1_tq650r1.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq650b1_tq650r1
{
namespace
{
typedef tqClassMember M;

// All 32 bits set marks a slot that holds no key; vehicleInstanceWheelInfo fills the slots after
// the first with it.
const tqUint32 NO_SHAPE_KEY = 0xFFFFFFFFu;

// Tests presence and type in one call. isOk comes first, so the descriptor of a missing member is
// not asked for.
tqBool isOfType(const tqMemberAccess& access, M::Type type)
{
    return access.isOk() && access.getClassMember().getType() == type;
}

// A single 32-bit integer (not a fixed array).
tqBool isInt32(const tqMemberAccess& access)
{
    // The size is what tells a single integer from a fixed array: a member's size covers all its
    // slots, so three integers give 12 and fail here.
    return access.isOk() &&
           (access.getClassMember().getType() == M::TYPE_INT32 ||
            access.getClassMember().getType() == M::TYPE_UINT32) &&
           access.getClassMember().getSizeInBytes() == 4;
}

// Storage, element count, element stride and element class of an array or simple array member.
struct Elements
{
    char* m_data = nullptr;
    tqInt32 m_count = 0;
    // Bytes from one element to the next, taken from the member's own descriptor and so right for
    // the release that the object belongs to.
    tqInt32 m_stride = 0;
    // May be null when the elements are not structs; extendedMeshShape and variableBindingSet test
    // it before they look up members by name.
    const tqClass* m_class = nullptr;
};

// Succeeds for an empty array even without storage, but refuses a null pointer with a count above
// 0. After false the fields may be partly filled and must not be used.
tqBool elementsOf(const tqMemberAccess& access, Elements& elements)
{
    if (!access.isOk())
    {
        return false;
    }
    const M& member = access.getClassMember();
    if (member.getType() == M::TYPE_ARRAY)
    {
        // The char view serves only to reach the header: getSize still counts elements, not bytes,
        // so the stride has to come from the descriptor.
        elements.m_data = access.asArray<char>().begin();
        elements.m_count = access.asArray<char>().getSize();
    }
    else if (member.getType() == M::TYPE_SIMPLEARRAY)
    {
        elements.m_data = static_cast<char*>(access.asSimpleArray().m_data);
        elements.m_count = access.asSimpleArray().m_size;
    }
    else
    {
        return false;
    }
    elements.m_stride = member.getArrayMemberSize();
    elements.m_class = member.getStructClass();
    return elements.m_stride > 0 && (elements.m_data != nullptr || elements.m_count == 0) &&
           elements.m_count >= 0;
}

tqVariant elementAt(const Elements& elements, tqInt32 i)
{
    // The index is widened before the multiplication so that a large array does not overflow 32
    // bits. Element 3 with a stride of 24 lies 72 bytes in.
    return tqVariant(elements.m_data + std::ptrdiff_t(i) * elements.m_stride, elements.m_class);
}

// Adapts vehicleInstanceWheelInfo to the callback form; the void pointer is the tracker that
// vehicleInstance passes along.
int convertWheel(tqVariant& oldWheel, tqVariant& newWheel, void* tracker)
{
    vehicleInstanceWheelInfo(oldWheel, newWheel, *static_cast<tqObjectUpdateTracker*>(tracker));
    return 0;
}

// The pointer member of a transition element, re-stored at its place in the copied element.
void keepPointer(const tqVariant& source, const tqVariant& destination, const char* name,
                 tqObjectUpdateTracker& tracker)
{
    // Each side is looked up by name in its own element class, so the place is right even where
    // the offsets of the two releases differ.
    tqMemberAccess from(source, name);
    tqMemberAccess to(destination, name);
    if (isOfType(from, M::TYPE_POINTER) && isOfType(to, M::TYPE_POINTER) && from.asPointer() != nullptr)
    {
        tracker.objectPointedBy(from.asPointer(), &to.asPointer());
    }
}
} // namespace

tqResult allocateArrayStorage(const tqMemberAccess& array, tqInt32 count, tqObjectUpdateTracker& tracker)
{
    // The count shares one word with the flag bits, so a count above the mask would run into them.
    if (!isOfType(array, M::TYPE_ARRAY) || count < 0 || count > tqArrayBase::CAPACITY_MASK)
    {
        return TQ_FAILURE;
    }
    // Multiplied in 64 bits so that the limit below sees the true size: 0x10000000 elements of 16
    // bytes would wrap to 0 in 32 bits.
    const tqInt64 bytes = tqInt64(count) * array.getClassMember().getArrayMemberSize();
    if (array.getClassMember().getArrayMemberSize() <= 0 || bytes > 0x7FFFFFFF)
    {
        return TQ_FAILURE;
    }
    void* storage = nullptr;
    if (count > 0)
    {
        storage = tqThreadMemory::getInstance().allocateChunk(tqInt32(bytes), TQ_MEMORY_CLASS_SERIALIZE);
        if (storage == nullptr)
        {
            return TQ_FAILURE;
        }
        // copyTransitionArray may fill only the front of each element, so the rest has to be zero
        // beforehand.
        std::memset(storage, 0, std::size_t(bytes));
        tracker.addChunk(storage, tqInt32(bytes), TQ_MEMORY_CLASS_SERIALIZE);
    }
    // The header lies in loaded memory: its words are set as the file would hold them, and no storage
    // it may have named before is freed, as the loaded file owns that.
    tqArrayBase& header = array.asArray<char>();
    // Every failure has returned by now, so the three words change together or not at all. A count
    // of 5 gives size 5 and capacity word 0x80000005.
    header.m_data = storage;
    header.m_size = count;
    header.m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | count;
    return TQ_SUCCESS;
}

void copyTransitionArray(const tqMemberAccess& destination, const tqMemberAccess& source,
                         tqObjectUpdateTracker& tracker)
{
    // Needs a destination whose storage exists already; with an empty one the smaller count is 0
    // and nothing is copied.
    Elements to;
    Elements from;
    if (!isOfType(destination, M::TYPE_ARRAY) || !elementsOf(destination, to) || !elementsOf(source, from))
    {
        return;
    }
    // Elements of the two releases may differ in size: each copy stays within one destination element.
    const tqInt32 count = from.m_count < to.m_count ? from.m_count : to.m_count;
    // With old elements of 64 bytes and new ones of 72, for example, 64 are copied and the last 8
    // keep what the storage held.
    const std::size_t bytes = std::size_t(from.m_stride < to.m_stride ? from.m_stride : to.m_stride);
    for (tqInt32 i = 0; i < count; ++i)
    {
        const tqVariant oldElement = elementAt(from, i);
        const tqVariant newElement = elementAt(to, i);
        // The raw copy has to come before the pointers, as it would overwrite whatever was stored
        // in the element earlier.
        std::memcpy(newElement.m_object, oldElement.m_object, bytes);
        keepPointer(oldElement, newElement, "transition", tracker);
        keepPointer(oldElement, newElement, "condition", tracker);
    }
}

void shiftStridingType(const tqVariant& object)
{
    tqMemberAccess striding(object, "stridingType");
    // The one-byte test matters for enums, whose storage may be wider; the value is changed in
    // place through an 8-bit reference.
    if (!striding.isOk() || striding.getClassMember().getSizeInBytes() != 1 ||
        (striding.getClassMember().getType() != M::TYPE_INT8 &&
         striding.getClassMember().getType() != M::TYPE_ENUM))
    {
        return;
    }
    tqInt8& value = striding.asInt8();
    if (value >= 1)
    {
        // 1 becomes 2 and 2 becomes 3, while 0 stays. A second call would shift again, so each
        // object may pass through here only once.
        value = tqInt8(value + 1);
    }
}

void massChangerModifierConstraintAtom(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    for (const char* name : {"factorA", "factorB"})
    {
        tqMemberAccess from(oldObject, name);
        tqMemberAccess to(newObject, name);
        if (isOfType(from, M::TYPE_REAL) && isOfType(to, M::TYPE_VECTOR4))
        {
            // The single factor is repeated in all four components: 0.5 becomes (0.5, 0.5, 0.5,
            // 0.5).
            const tqReal factor = from.asReal();
            const tqReal all[4] = {factor, factor, factor, factor};
            std::memcpy(to.getAddress(), all, sizeof(all));
        }
    }
}

void vehicleInstanceWheelInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess from(oldObject, "contactShapeKey");
    tqMemberAccess to(newObject, "contactShapeKey");
    if (!from.isOk() || !to.isOk() || from.getClassMember().getSizeInBytes() != 4)
    {
        return;
    }
    // A plain member reports an array size of 0 and counts as one slot, so the same code serves
    // both forms.
    const int slots =
        to.getClassMember().getCstyleArraySize() > 0 ? to.getClassMember().getCstyleArraySize() : 1;
    if (to.getClassMember().getSizeInBytes() != 4 * slots)
    {
        return;
    }
    const tqUint32 key = from.asUint32();
    // The old key goes to the first slot only. Key 7 with four slots gives 7 followed by three
    // times NO_SHAPE_KEY.
    to.asUint32(0) = key;
    for (int i = 1; i < slots; ++i)
    {
        to.asUint32(i) = NO_SHAPE_KEY;
    }
}

void vehicleInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // The wheels are elements inside the vehicle's array, so they are converted here, pair by
    // pair, through convertWheel.
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "wheelsInfo"),
                                      tqMemberAccess(newObject, "wheelsInfo"), &convertWheel, &tracker);
}

void extendedMeshShapeTrianglesSubpart(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Only the new object is read and written, so its value must have been carried over before
    // this runs.
    shiftStridingType(newObject);
}

void extendedMeshShape(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Subparts sit in two places, one embedded in the shape and others in an array, and both need
    // the shift.
    tqMemberAccess embedded(newObject, "embeddedTrianglesSubpart");
    if (isOfType(embedded, M::TYPE_STRUCT))
    {
        shiftStridingType(embedded.object());
    }
    Elements subparts;
    if (elementsOf(tqMemberAccess(newObject, "trianglesSubparts"), subparts) && subparts.m_class != nullptr)
    {
        for (tqInt32 i = 0; i < subparts.m_count; ++i)
        {
            shiftStridingType(elementAt(subparts, i));
        }
    }
}

void stateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess oldTransitions(oldObject, "transitions");
    Elements old;
    // A state without transitions gets no object, and without a published context none can be
    // made.
    if (s_context == nullptr || !elementsOf(oldTransitions, old) || old.m_count == 0)
    {
        return;
    }
    tqVariant made;
    tqVersionUtil::createMemberObject(*s_context, made, newObject, "transitions", tracker);
    if (made.m_object == nullptr)
    {
        return;
    }
    // The made object has an array of the same name, which takes over the elements that the old
    // state held directly.
    tqMemberAccess inner(made, "transitions");
    if (allocateArrayStorage(inner, old.m_count, tracker) == TQ_SUCCESS)
    {
        copyTransitionArray(inner, oldTransitions, tracker);
    }
}

void variableBindingSet(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess index(newObject, "indexOfBindingToEnable");
    if (!isInt32(index))
    {
        return;
    }
    // Stays -1 when no path matches or the bindings cannot be read, and is written in either case.
    tqInt32 found = -1;
    Elements bindings;
    if (elementsOf(tqMemberAccess(newObject, "bindings"), bindings) && bindings.m_class != nullptr)
    {
        for (tqInt32 i = 0; i < bindings.m_count && found < 0; ++i)
        {
            tqMemberAccess path(elementAt(bindings, i), "memberPath");
            // The whole path must equal "enable". The loop stops at the first match, so paths
            // "speed", "enable", "enable" give 1.
            if (isOfType(path, M::TYPE_CSTRING) && path.asCstring() != nullptr &&
                std::strcmp(path.asCstring(), "enable") == 0)
            {
                found = i;
            }
        }
    }
    index.asInt32() = found;
}

void skinOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess from(oldObject, "boneInfluenceStartPerVertex");
    tqMemberAccess to(newObject, "boneInfluenceStartPerVertex");
    Elements old;
    // Exactly four bytes in and two bytes out are accepted, because the loop below hard-codes both
    // widths.
    if (!elementsOf(from, old) || old.m_stride != 4 || !isOfType(to, M::TYPE_ARRAY) ||
        to.getClassMember().getArrayMemberSize() != 2)
    {
        return;
    }
    if (allocateArrayStorage(to, old.m_count, tracker) != TQ_SUCCESS)
    {
        return;
    }
    // Fetched only after the allocation, which is what sets the array's data pointer.
    char* narrowed = to.asArray<char>().begin();
    for (tqInt32 i = 0; i < old.m_count; ++i)
    {
        tqUint32 wide;
        std::memcpy(&wide, old.m_data + std::ptrdiff_t(i) * old.m_stride, sizeof(wide));
        // Only the low 16 bits are kept, so an entry must be below 65536 to come through
        // unchanged.
        const tqUint16 low = tqUint16(wide & 0xFFFFu);
        std::memcpy(narrowed + std::ptrdiff_t(i) * 2, &low, sizeof(low));
    }
}

void meshMeshDeformOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess start(newObject, "startVertex");
    if (isInt32(start))
    {
        start.asInt32() = 0;
    }
    // The range ends two before the count; an empty array gives -2, which is kept, not clamped.
    tqMemberAccess end(newObject, "endVertex");
    Elements starts;
    if (isInt32(end) && elementsOf(tqMemberAccess(oldObject, "triangleVertexStartForVertex"), starts))
    {
        // Ten entries in the old array give an end of 8.
        end.asInt32() = starts.m_count - 2;
    }
}

void toolNamedObjectReference(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "hash", newObject, "hash");
}

void scratchBufferDefinition(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess triangles(newObject, "numTriangles");
    if (isInt32(triangles))
    {
        triangles.asInt32() = 0;
    }
}
} // namespace tqCompat_tq650b1_tq650r1
