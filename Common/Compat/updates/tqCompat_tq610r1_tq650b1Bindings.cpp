// Variable bindings of the step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1" move from the set of the node
// that owned them to the set of the bindable object that their member path reaches. The member paths
// come from the file: the walk never indexes past an array's count or a fixed array's size, and follows
// a pointer only to an object that the loaded file or this step holds, reading it by its own class.
//
// Appending to a set whose storage is full gives it larger storage handed to the tracker; the old
// storage belongs to the loaded file and is left where it is. Bindings appended to a set before its own
// version function runs are kept behind the ones it keeps.

#include <cstdlib>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq610r1_tq650b1
{
namespace
{
typedef tqClassMember M;

const int MAX_NAME = 256;

tqUint64 key(const void* p)
{
    return tqUint64(reinterpret_cast<tqUlong>(p));
}

// An object the walk may enter, as the step has it now: the converted form of a loaded object (pointers
// still name the loaded forms while version functions run), or an object made by this step. The null
// variant for anything else.
tqVariant knownObject(void* object)
{
    if (s_context == nullptr || object == nullptr || s_context->m_objects == nullptr)
    {
        return tqVariant();
    }
    tqUint64 index = 0;
    if (s_context->m_loaded.get(key(object), &index) == TQ_SUCCESS &&
        index < tqUint64(s_context->m_objects->getSize()))
    {
        return (*s_context->m_objects)[tqInt32(index)];
    }
    if (!s_context->m_knownFilled)
    {
        for (const tqVariant& v : *s_context->m_objects)
        {
            s_context->m_known.insert(key(v.m_object), key(v.m_class));
        }
        for (const tqVariant& v : s_context->m_newObjects)
        {
            s_context->m_known.insert(key(v.m_object), key(v.m_class));
        }
        s_context->m_knownFilled = true;
    }
    tqUint64 klass = 0;
    if (s_context->m_known.get(key(object), &klass) != TQ_SUCCESS &&
        s_context->m_classes.get(key(object), &klass) != TQ_SUCCESS)
    {
        return tqVariant();
    }
    return tqVariant(object, reinterpret_cast<const tqClass*>(tqUlong(klass)));
}

// One segment "name" or "name:index" of a member path.
struct Segment
{
    char m_name[MAX_NAME];
    tqBool m_hasIndex = false;
    tqInt64 m_index = 0;
    const char* m_next = nullptr; // the following segment, null after the last
};

// False for an empty or overlong name and an index that is not a whole number below 2^31.
tqBool parseSegment(const char* p, Segment& s)
{
    const char* end = p;
    while (*end != '\0' && *end != '/')
    {
        end++;
    }
    s.m_next = *end == '/' ? end + 1 : nullptr;
    const char* colon = static_cast<const char*>(std::memchr(p, ':', std::size_t(end - p)));
    const char* nameEnd = colon != nullptr ? colon : end;
    const std::ptrdiff_t length = nameEnd - p;
    if (length <= 0 || length >= MAX_NAME)
    {
        return false;
    }
    std::memcpy(s.m_name, p, std::size_t(length));
    s.m_name[length] = '\0';
    if (colon == nullptr)
    {
        return true;
    }
    s.m_hasIndex = true;
    const char* digits = colon + 1;
    int base = 10;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        base = 16;
        digits += 2;
    }
    else if (digits[0] == '0')
    {
        base = 8;
    }
    if (digits >= end)
    {
        return false;
    }
    tqInt64 value = 0;
    for (const char* d = digits; d < end; ++d)
    {
        int v = -1;
        if (*d >= '0' && *d <= '9')
        {
            v = *d - '0';
        }
        else if (*d >= 'a' && *d <= 'f')
        {
            v = *d - 'a' + 10;
        }
        else if (*d >= 'A' && *d <= 'F')
        {
            v = *d - 'A' + 10;
        }
        if (v < 0 || v >= base)
        {
            return false;
        }
        value = value * base + v;
        if (value > 0x7FFFFFFF)
        {
            return false;
        }
    }
    s.m_index = value;
    return true;
}

// The object or struct that one segment leads to from (object, klass); false when the walk must end
// with no answer, reached stays null when it ends with the answer so far.
tqBool stepInto(void* object, const tqClassMember& member, const Segment& s, tqVariant& reached)
{
    reached = tqVariant();
    char* address = static_cast<char*>(object) + member.m_offset;
    if (member.getType() == M::TYPE_ARRAY)
    {
        const tqArray<char>& array = *reinterpret_cast<const tqArray<char>*>(address);
        if (s.m_index >= array.getSize())
        {
            return false;
        }
        char* element =
            const_cast<char*>(array.begin()) + std::ptrdiff_t(s.m_index) * member.getArrayMemberSize();
        if (member.getSubType() == M::TYPE_POINTER)
        {
            if (s.m_next == nullptr)
            {
                return true; // nothing follows the pointer: the answer stands
            }
            reached = knownObject(*reinterpret_cast<void**>(element));
            return reached.m_class != nullptr;
        }
        if (member.getSubType() == M::TYPE_STRUCT && member.getStructClass() != nullptr)
        {
            reached = tqVariant(element, member.getStructClass());
        }
        return true;
    }
    const int fixed = member.getCstyleArraySize();
    if (s.m_hasIndex && (fixed <= 0 || s.m_index >= fixed))
    {
        return false;
    }
    if (fixed > 0 && s.m_index != 0)
    {
        address += std::ptrdiff_t(member.getSizeInBytes() / fixed) * s.m_index;
    }
    if (member.getType() == M::TYPE_POINTER)
    {
        if (s.m_next == nullptr)
        {
            return true;
        }
        reached = knownObject(*reinterpret_cast<void**>(address));
        return reached.m_class != nullptr;
    }
    if (member.getType() == M::TYPE_STRUCT && member.getStructClass() != nullptr)
    {
        reached = tqVariant(address, member.getStructClass());
    }
    return true;
}
} // namespace

Bindable findBindable(const tqVariant& start, const char* memberPath)
{
    Bindable answer;
    tqVariant current = start;
    const char* p = memberPath;
    while (p != nullptr && current.m_object != nullptr && current.m_class != nullptr)
    {
        if (isBindable(current.m_class))
        {
            answer.m_object = current.m_object;
            answer.m_class = current.m_class;
            answer.m_rest = p;
        }
        Segment s;
        if (!parseSegment(p, s))
        {
            return Bindable();
        }
        const tqClassMember* member = current.m_class->getMemberByName(s.m_name);
        if (member == nullptr)
        {
            return answer;
        }
        tqVariant reached;
        if (!stepInto(current.m_object, *member, s, reached))
        {
            return Bindable();
        }
        current = reached;
        p = s.m_next;
    }
    return answer;
}
} // namespace tqCompat_tq610r1_tq650b1

namespace tqCompat_tq610r1_tq650b1
{
namespace
{
// The first occurrence of a word of the path is widened by the owner's class, as these arrays moved
// into objects of their own.
struct Widening
{
    const char* m_ownerClass;
    const char* m_word;
    const char* m_widened;
};
const Widening WIDENINGS[] = {
    {"tqbBlenderGenerator", "boneWeights", "boneWeights/boneWeights"},
    {"tqbPoweredRagdollControlsModifier", "boneWeights", "boneWeights/boneWeights"},
    {"tqbRigidBodyRagdollModifier", "keyframedBonesList", "keyframedBonesList/boneIndices"},
    {"tqbKeyframeBonesModifier", "keyframedBonesList", "keyframedBonesList/boneIndices"},
    {"tqbJigglerModifier", "boneIndices", "boneIndices/boneIndices"},
};

tqResult widenPath(const char* path, const tqClass* owner, tqArray<char>& out)
{
    const std::size_t length = std::strlen(path);
    const char* word = nullptr;
    const Widening* widening = nullptr;
    for (const Widening& w : WIDENINGS)
    {
        if (owner != nullptr && owner->getName() != nullptr &&
            std::strcmp(owner->getName(), w.m_ownerClass) == 0)
        {
            word = std::strstr(path, w.m_word);
            widening = &w;
            break;
        }
    }
    const std::size_t extra =
        word != nullptr ? std::strlen(widening->m_widened) - std::strlen(widening->m_word) : 0;
    if (length + extra + 1 > 0x7FFFFFFF || out.setSize(tqInt32(length + extra + 1)) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (word == nullptr)
    {
        std::memcpy(out.begin(), path, length + 1);
        return TQ_SUCCESS;
    }
    const std::size_t before = std::size_t(word - path);
    const std::size_t widenedLength = std::strlen(widening->m_widened);
    std::memcpy(out.begin(), path, before);
    std::memcpy(out.begin() + before, widening->m_widened, widenedLength);
    std::memcpy(out.begin() + before + widenedLength, word + std::strlen(widening->m_word),
                length - before - std::strlen(widening->m_word) + 1);
    return TQ_SUCCESS;
}

// A binding's bytes into another slot. Its "object" pointer is stored through the tracker first, so
// that a later replacement of that object reaches the binding at its new place.
void moveBinding(char* to, const char* from, std::size_t bytes, const tqClass& binding,
                 tqObjectUpdateTracker& tracker)
{
    if (to == from)
    {
        return;
    }
    const tqClassMember* object = binding.getMemberByName("object");
    if (object != nullptr && object->getType() == M::TYPE_POINTER &&
        std::size_t(object->m_offset) + sizeof(void*) <= bytes)
    {
        void* target = nullptr;
        std::memcpy(&target, from + object->m_offset, sizeof(target));
        tracker.objectPointedBy(target, to + object->m_offset);
    }
    std::memmove(to, from, bytes);
}

struct BindingArray
{
    tqArrayBase* m_header = nullptr;
    int m_stride = 0;
    const tqClass* m_class = nullptr;
};

tqBool bindingsOf(const tqVariant& set, BindingArray& out)
{
    tqMemberAccess bindings(set, "bindings");
    if (!bindings.isOk() || bindings.getClassMember().getType() != M::TYPE_ARRAY ||
        bindings.getClassMember().getSubType() != M::TYPE_STRUCT ||
        bindings.getClassMember().getStructClass() == nullptr ||
        bindings.getClassMember().getArrayMemberSize() <= 0)
    {
        return false;
    }
    out.m_header = &bindings.asArray<char>();
    out.m_stride = bindings.getClassMember().getArrayMemberSize();
    out.m_class = bindings.getClassMember().getStructClass();
    return out.m_header->m_size >= 0 && (out.m_header->m_data != nullptr || out.m_header->m_size == 0);
}

char* elementOf(const BindingArray& a, tqInt32 i)
{
    return static_cast<char*>(a.m_header->m_data) + std::ptrdiff_t(i) * a.m_stride;
}

// Room for one more binding: the capacity the step gave the set, else none beyond its size (a capacity
// word from the file says nothing about the storage behind it). Larger storage goes to the tracker.
tqResult makeRoom(const tqVariant& set, const BindingArray& a, tqInt32 atLeast,
                  tqObjectUpdateTracker& tracker)
{
    tqUint64 capacity = tqUint64(a.m_header->m_size);
    s_context->m_capacities.get(key(set.m_object), &capacity);
    const tqInt32 size = a.m_header->m_size;
    if (tqUint64(size) < capacity)
    {
        return TQ_SUCCESS;
    }
    tqInt64 wanted = tqInt64(size) * 2 > atLeast ? tqInt64(size) * 2 : atLeast;
    wanted = wanted > size + 1 ? wanted : size + 1;
    const tqInt64 bytes = wanted * a.m_stride;
    if (wanted > tqArrayBase::CAPACITY_MASK || bytes > 0x7FFFFFFF ||
        s_context->m_capacities.reserve(s_context->m_capacities.getSize() + 1) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    char* storage = static_cast<char*>(
        tqThreadMemory::getInstance().allocateChunk(tqInt32(bytes), TQ_MEMORY_CLASS_SERIALIZE));
    if (storage == nullptr)
    {
        return TQ_FAILURE;
    }
    std::memset(storage, 0, std::size_t(bytes));
    tracker.addChunk(storage, tqInt32(bytes), TQ_MEMORY_CLASS_SERIALIZE);
    for (tqInt32 i = 0; i < size; ++i)
    {
        moveBinding(storage + std::ptrdiff_t(i) * a.m_stride, elementOf(a, i), std::size_t(a.m_stride),
                    *a.m_class, tracker);
    }
    a.m_header->m_data = storage;
    a.m_header->m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | tqInt32(wanted);
    s_context->m_capacities.insert(key(set.m_object), tqUint64(wanted));
    return TQ_SUCCESS;
}

// The set of the bindable, made (with room for reserve bindings) when it has none.
tqVariant bindingSetOf(const tqVariant& bindable, tqInt32 reserve, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess pointer(bindable, "variableBindingSet");
    if (!pointer.isOk() || pointer.getClassMember().getType() != M::TYPE_POINTER)
    {
        return tqVariant();
    }
    if (pointer.asPointer() != nullptr)
    {
        return knownObject(pointer.asPointer());
    }
    knownObject(bindable.m_object); // the known objects are filled before the made set joins them
    tqVariant made;
    tqVersionUtil::createMemberObject(*s_context, made, bindable, "variableBindingSet", tracker);
    tqMemberAccess bindings(made, "bindings");
    if (made.m_object == nullptr || allocateZeroedArrayStorage(bindings, reserve, tracker) != TQ_SUCCESS ||
        s_context->m_known.insert(key(made.m_object), key(made.m_class)) != TQ_SUCCESS ||
        s_context->m_capacities.insert(key(made.m_object), tqUint64(reserve)) != TQ_SUCCESS)
    {
        return made;
    }
    bindings.asArray<char>().m_size = 0;
    return made;
}

// Appends the binding to the set's bindings with the rest of its path; false, nothing appended, when
// the set has no bindings of its kind or no room can be had.
tqBool appendBinding(const tqVariant& set, const char* binding, const BindingArray& from, const char* rest,
                     tqInt32 reserve, tqObjectUpdateTracker& tracker)
{
    BindingArray to;
    if (set.m_class == nullptr || !bindingsOf(set, to) || makeRoom(set, to, reserve, tracker) != TQ_SUCCESS)
    {
        return false;
    }
    const std::size_t length = std::strlen(rest);
    char* path = length + 1 <= 0x7FFFFFFF ? static_cast<char*>(tqThreadMemory::getInstance().allocateChunk(
                                                tqInt32(length + 1), TQ_MEMORY_CLASS_SERIALIZE))
                                          : nullptr;
    if (path == nullptr)
    {
        return false;
    }
    std::memcpy(path, rest, length + 1);
    tracker.addChunk(path, tqInt32(length + 1), TQ_MEMORY_CLASS_SERIALIZE);
    char* slot = elementOf(to, to.m_header->m_size);
    moveBinding(slot, binding, std::size_t(from.m_stride < to.m_stride ? from.m_stride : to.m_stride),
                *to.m_class, tracker);
    to.m_header->m_size++;
    tqMemberAccess memberPath(tqVariant(slot, to.m_class), "memberPath");
    if (memberPath.isOk() && memberPath.getClassMember().getType() == M::TYPE_CSTRING)
    {
        memberPath.asCstring() = path;
    }
    return true;
}

tqVariant replacementOf(void* object)
{
    tqUint64 replacement = 0;
    tqUint64 klass = 0;
    if (object == nullptr || s_context->m_replacements.get(key(object), &replacement) != TQ_SUCCESS)
    {
        return tqVariant();
    }
    s_context->m_classes.get(tqUint64(replacement), &klass);
    return tqVariant(reinterpret_cast<void*>(tqUlong(replacement)),
                     reinterpret_cast<const tqClass*>(tqUlong(klass)));
}

// Where binding i goes: true when it stays in the owner's set.
tqBool staysWithOwner(const tqVariant& oldBinding, const tqVariant& owner, const BindingArray& own, tqInt32 i,
                      tqInt32 reserve, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess object(oldBinding, "object");
    const tqVariant replaced = object.isOk() && object.getClassMember().getType() == M::TYPE_POINTER
                                   ? replacementOf(object.asPointer())
                                   : tqVariant();
    const tqVariant target = replaced.m_object != nullptr ? replaced : owner;
    tqMemberAccess path(oldBinding, "memberPath");
    tqArray<char> widened;
    if (!path.isOk() || path.getClassMember().getType() != M::TYPE_CSTRING || path.asCstring() == nullptr ||
        widenPath(path.asCstring(), owner.m_class, widened) != TQ_SUCCESS)
    {
        return true;
    }
    const Bindable found = findBindable(target, widened.begin());
    if (found.m_object == nullptr || found.m_object == owner.m_object)
    {
        return true;
    }
    tqVariant bindable(found.m_object, found.m_class);
    const tqVariant replacement = replacementOf(found.m_object);
    if (replacement.m_object != nullptr)
    {
        bindable = replacement;
    }
    const tqVariant set = bindingSetOf(bindable, reserve, tracker);
    return !appendBinding(set, elementOf(own, i), own, found.m_rest, reserve, tracker);
}
} // namespace

void variableBindingSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionMembers::ArrayContents old;
    tqUint64 ownerIndex = 0;
    BindingArray own;
    if (s_context == nullptr || s_context->m_objects == nullptr ||
        !tqVersionMembers::getArrayContents(tqMemberAccess(oldObject, "bindings"), old) || old.m_count <= 0 ||
        old.m_elementClass == nullptr ||
        s_context->m_owners.get(key(oldObject.m_object), &ownerIndex) != TQ_SUCCESS ||
        ownerIndex >= tqUint64(s_context->m_objects->getSize()) || !bindingsOf(newObject, own))
    {
        return; // no bindings, or a set that no node owns: left as it is
    }
    const tqVariant owner = (*s_context->m_objects)[tqInt32(ownerIndex)];
    const tqInt32 count = old.m_count < own.m_header->m_size ? old.m_count : own.m_header->m_size;
    tqInt32 kept = 0;
    for (tqInt32 i = 0; i < count; ++i)
    {
        // Appending may move this set's own storage (a binding can lead back to it): look it up each time.
        bindingsOf(newObject, own);
        const tqVariant oldBinding(old.m_data + std::ptrdiff_t(i) * old.m_elementSize, old.m_elementClass);
        if (staysWithOwner(oldBinding, owner, own, i, old.m_count, tracker))
        {
            bindingsOf(newObject, own);
            moveBinding(elementOf(own, kept), elementOf(own, i), std::size_t(own.m_stride), *own.m_class,
                        tracker);
            kept++;
        }
    }
    // Bindings that other sets, or this one, appended here stay, behind the kept ones.
    bindingsOf(newObject, own);
    const tqInt32 size = own.m_header->m_size;
    for (tqInt32 j = count; j < size; ++j)
    {
        moveBinding(elementOf(own, kept), elementOf(own, j), std::size_t(own.m_stride), *own.m_class,
                    tracker);
        kept++;
    }
    own.m_header->m_size = kept;
}
} // namespace tqCompat_tq610r1_tq650b1
