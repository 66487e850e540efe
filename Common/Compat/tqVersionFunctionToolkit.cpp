// Member copies and in-place conversion for version functions and the update engine.

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Common/Compat/tqMemberElements.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

void tqVersionUtil::keepAsItIs(tqVariant&, tqVariant&, tqObjectUpdateTracker&) {}

void tqVersionUtil::copyMember(const tqVariant& source, const char* sourceMember,
                               const tqVariant& destination, const char* destinationMember)
{
    tqMemberAccess from(source, sourceMember);
    tqMemberAccess to(destination, destinationMember);
    if (!from.isOk() || !to.isOk())
    {
        return;
    }
    // Members of different sizes would read past the source or leave half the destination stale.
    const int size = to.getClassMember().getSizeInBytes();
    if (size <= 0 || size != from.getClassMember().getSizeInBytes())
    {
        return;
    }
    std::memmove(to.getAddress(), from.getAddress(), std::size_t(size));
}

namespace
{
// The defaults of newClass's members, but for those that shared (when given) also has.
void writeDefaultsBut(void* object, tqInt32 room, const tqClass* shared, const tqClass& newClass)
{
    if (object == nullptr || room <= 0)
    {
        return;
    }
    tqBufferedStreamWriter writer(object, room, false);
    const int numMembers = newClass.getNumMembers();
    for (int i = 0; i < numMembers; ++i)
    {
        const tqClassMember& member = newClass.getMember(i);
        if (shared != nullptr && shared->getMemberByName(member.getName()) != nullptr)
        {
            continue;
        }
        const int size = member.getSizeInBytes();
        if (size <= 0 || member.getOffset() + size > room)
        {
            continue;
        }
        if (writer.seek(member.getOffset(), tqStreamWriter::STREAM_SET) == TQ_SUCCESS)
        {
            newClass.getDefault(i, &writer); // a member without default keeps its bytes
        }
    }
    writer.flush();
}
} // namespace

void tqVersionUtil::writeNewMemberDefaults(void* object, tqInt32 room, const tqClass& oldClass,
                                           const tqClass& newClass)
{
    writeDefaultsBut(object, room, &oldClass, newClass);
}

void tqVersionUtil::writeDefaults(void* object, tqInt32 room, const tqClass& klass)
{
    writeDefaultsBut(object, room, nullptr, klass);
}

namespace
{
// Records every object pointer held inline by count objects of klass at object (pointer members,
// variants, embedded structs; fixed arrays of them) as a location of its target. Out-of-line storage is
// shared with the object the bytes came from, and its locations are recorded already.
void recordInlinePointers(char* object, const tqClass* klass, tqInt32 count, tqObjectUpdateTracker& tracker,
                          int depth)
{
    if (object == nullptr || klass == nullptr || depth >= TQ_REFLECTION_MAX_NESTING)
    {
        return;
    }
    const int numMembers = klass->getNumMembers();
    for (tqInt32 k = 0; k < count; ++k)
    {
        char* base = object + std::ptrdiff_t(k) * klass->getObjectSize();
        for (int m = 0; m < numMembers; ++m)
        {
            const tqClassMember& member = klass->getMember(m);
            const int n = tqCountElementsWithin(member, *klass);
            tqMemberAccess access(base, member);
            for (int e = 0; e < n; ++e)
            {
                switch (member.getType())
                {
                case tqClassMember::TYPE_POINTER:
                    tracker.objectPointedBy(access.asPointer(e), &access.asPointer(e));
                    break;
                case tqClassMember::TYPE_VARIANT:
                    tracker.objectPointedBy(access.asVariant(e).m_object, &access.asVariant(e).m_object);
                    break;
                case tqClassMember::TYPE_STRUCT:
                    recordInlinePointers(static_cast<char*>(access.getAddress()), member.getClass(), n,
                                         tracker, depth + 1);
                    e = n;
                    break;
                default:
                    e = n;
                    break;
                }
            }
        }
    }
}

// The releases placed a class's new members where the 32-bit layout had padding, so that the shared
// members keep their offsets there. The host's padding differs (8-byte pointers), and a new member can
// push the shared ones further: such a class is laid out anew rather than copied byte for byte.
tqBool sharedMembersMoved(const tqClass& oldClass, const tqClass& newClass)
{
    const int numMembers = newClass.getNumMembers();
    for (int i = 0; i < numMembers; ++i)
    {
        const tqClassMember& member = newClass.getMember(i);
        const tqClassMember* old = oldClass.getMemberByName(member.getName());
        if (old != nullptr && old->getOffset() != member.getOffset())
        {
            return true;
        }
    }
    return false;
}

// Into a zeroed block of newClass's size: the bytes in front of the old class's first member (the
// interface table pointers), then every member both classes have with one size, at its new offset.
void copySharedMembers(char* block, const char* object, const tqClass& oldClass, const tqClass& newClass)
{
    const tqInt32 oldSize = oldClass.getObjectSize();
    const tqInt32 newSize = newClass.getObjectSize();
    tqInt32 head = oldSize;
    for (int i = 0; i < oldClass.getNumMembers(); ++i)
    {
        head = oldClass.getMember(i).getOffset() < head ? oldClass.getMember(i).getOffset() : head;
    }
    if (head > 0 && head <= newSize)
    {
        std::memcpy(block, object, std::size_t(head));
    }
    const int numMembers = newClass.getNumMembers();
    for (int i = 0; i < numMembers; ++i)
    {
        const tqClassMember& member = newClass.getMember(i);
        const tqClassMember* old = oldClass.getMemberByName(member.getName());
        const int size = member.getSizeInBytes();
        if (old != nullptr && size > 0 && old->getSizeInBytes() == size &&
            old->getOffset() + size <= oldSize && member.getOffset() + size <= newSize)
        {
            std::memcpy(block + member.getOffset(), object + old->getOffset(), std::size_t(size));
        }
    }
}
} // namespace

void* tqVersionUtil::convertInPlace(void* object, const tqClass& oldClass, const tqClass& newClass,
                                    tqObjectUpdateTracker& tracker)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    const tqInt32 oldSize = oldClass.getObjectSize();
    const tqInt32 newSize = newClass.getObjectSize();
    if (newSize <= oldSize)
    {
        writeNewMemberDefaults(object, oldSize, oldClass, newClass);
        return object;
    }
    // The object's memory was sized for the old class: appended members get a block of their own.
    void* block = tqThreadMemory::getInstance().allocateChunk(newSize, TQ_MEMORY_CLASS_EXPORT);
    if (block == nullptr)
    {
        return nullptr;
    }
    tracker.addChunk(block, newSize, TQ_MEMORY_CLASS_EXPORT);
    const tqBool moved = sharedMembersMoved(oldClass, newClass);
    if (moved)
    {
        std::memset(block, 0, std::size_t(newSize));
        copySharedMembers(static_cast<char*>(block), static_cast<const char*>(object), oldClass, newClass);
    }
    else
    {
        std::memcpy(block, object, std::size_t(oldSize > 0 ? oldSize : 0));
        std::memset(static_cast<char*>(block) + (oldSize > 0 ? oldSize : 0), 0,
                    std::size_t(newSize - (oldSize > 0 ? oldSize : 0)));
    }
    writeNewMemberDefaults(block, newSize, oldClass, newClass);
    recordInlinePointers(static_cast<char*>(block), moved ? &newClass : &oldClass, 1, tracker, 0);
    return block;
}
