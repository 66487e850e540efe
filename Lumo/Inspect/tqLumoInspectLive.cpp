// Making received objects live: their pointer slots get the host addresses of the objects they refer
// to, and received class descriptions are checked and laid out for the host before anything uses them
// as descriptors.

#include "Lumo/Inspect/tqLumoInspectHandler.h"

#include <algorithm>
#include <cstring>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

namespace
{
struct Frame
{
    tqUint64 m_id;
    tqInt32 m_next; // the next fixup to follow
};

tqBool inside(const void* p, const void* base, tqInt64 size, tqInt64 n)
{
    const char* c = static_cast<const char*>(p);
    const char* b = static_cast<const char*>(base);
    return c >= b && n >= 0 && c - b <= size && n <= size - (c - b);
}

// A NUL-terminated text that lies inside the block.
tqBool isTextInside(const char* text, const void* base, tqInt64 size)
{
    if (text == nullptr || !inside(text, base, size, 1))
    {
        return false;
    }
    const tqInt64 room = size - (text - static_cast<const char*>(base));
    return std::memchr(text, 0, std::size_t(room)) != nullptr;
}

tqBool isKnownMemberType(int type)
{
    return type > tqClassMember::TYPE_VOID && type < tqClassMember::TYPE_MAX;
}

// The enum records a class declares, with their items, lie inside the block.
tqBool areEnumsInside(const tqClassEnum* enums, tqInt32 count, const void* base, tqInt64 size)
{
    if (count < 0 || (count > 0 && !inside(enums, base, size, tqInt64(count) * tqInt64(sizeof(tqClassEnum)))))
    {
        return false;
    }
    for (tqInt32 e = 0; e < count; e++)
    {
        const tqClassEnum& en = enums[e];
        if (!isTextInside(en.m_name, base, size) || en.m_numItems < 0 ||
            (en.m_numItems > 0 &&
             !inside(en.m_items, base, size, tqInt64(en.m_numItems) * tqInt64(sizeof(tqClassEnumItem)))))
        {
            return false;
        }
        for (tqInt32 i = 0; i < en.m_numItems; i++)
        {
            if (!isTextInside(en.m_items[i].m_name, base, size))
            {
                return false;
            }
        }
    }
    return true;
}

// What a class record holds inside its own block: name, members and enums, all counts matching what
// the block holds.
tqBool isRecordInside(const tqClass& k, tqInt64 size)
{
    if (!isTextInside(k.m_name, &k, size) || k.m_numImplementedInterfaces < 0 ||
        k.m_numImplementedInterfaces > tqLumoInspectHandler::MAX_CLASS_DEPTH || k.m_numDeclaredMembers < 0 ||
        !areEnumsInside(k.m_declaredEnums, k.m_numDeclaredEnums, &k, size))
    {
        return false;
    }
    if (k.m_numDeclaredMembers > 0 &&
        !inside(k.m_declaredMembers, &k, size,
                tqInt64(k.m_numDeclaredMembers) * tqInt64(sizeof(tqClassMember))))
    {
        return false;
    }
    for (tqInt32 i = 0; i < k.m_numDeclaredMembers; i++)
    {
        const tqClassMember& m = k.m_declaredMembers[i];
        if (!isTextInside(m.m_name, &k, size) || !isKnownMemberType(m.m_type) || m.m_cArraySize < 0 ||
            m.m_attributes != nullptr)
        {
            return false;
        }
        if ((m.m_type == tqClassMember::TYPE_ENUM || m.m_type == tqClassMember::TYPE_FLAGS))
        {
            const int storage = tqClassMember::getTypeProperties(m.m_subtype).m_size;
            if (storage != 1 && storage != 2 && storage != 4)
            {
                return false;
            }
        }
        if (m.m_type == tqClassMember::TYPE_STRUCT && m.m_class == nullptr)
        {
            return false;
        }
    }
    return k.m_defaults == nullptr && k.m_attributes == nullptr;
}
} // namespace

tqBool tqLumoInspectHandler::isLiveObject(tqUint64 id) const
{
    return m_livePositions.findKey(id) < m_livePositions.getCapacity();
}

void tqLumoInspectHandler::addLive(tqUint64 id)
{
    if (isLiveObject(id))
    {
        return;
    }
    m_liveList.pushBack(id);
    m_livePositions.insert(id, tqUint64(m_liveList.getSize() - 1));
}

void tqLumoInspectHandler::removeLive(tqUint64 id)
{
    // Whatever is live refers only to live objects: the objects that lead here stop being live too.
    tqArray<tqUint64> pending;
    pending.pushBack(id);
    while (!pending.isEmpty())
    {
        const tqUint64 current = pending.back();
        pending.popBack();
        tqUint64 position;
        if (m_livePositions.get(current, &position) != TQ_SUCCESS)
        {
            continue;
        }
        // The last entry moves into the freed place.
        const tqInt32 p = tqInt32(position);
        const tqInt32 last = m_liveList.getSize() - 1;
        m_liveList.removeAt(p);
        m_livePositions.remove(current);
        if (p != last)
        {
            m_livePositions.insert(m_liveList[p], position);
        }
        m_validClasses.remove(current);

        tqUint64 at;
        if (m_referrerIndex.get(current, &at) != TQ_SUCCESS)
        {
            continue;
        }
        const tqArray<tqUint64>& referrers = m_referrers[tqInt32(at)];
        for (tqInt32 r = 0; r < referrers.getSize(); r++)
        {
            const tqArray<tqLumoGlobalFixup>* fixups = getFixups(referrers[r]);
            if (!isLiveObject(referrers[r]) || fixups == nullptr)
            {
                continue;
            }
            for (tqInt32 f = 0; f < fixups->getSize(); f++)
            {
                if ((*fixups)[f].m_targetId == current)
                {
                    pending.pushBack(referrers[r]);
                    break;
                }
            }
        }
    }
}

void tqLumoInspectHandler::writeSlot(tqUint64 id, const tqLumoGlobalFixup& fixup)
{
    char* image = static_cast<char*>(m_registry.getObject(id));
    void* target = m_registry.getObject(fixup.m_targetId);
    if (image == nullptr || tqInt64(fixup.m_fromOffset) + tqInt64(sizeof(void*)) > m_registry.getSize(id))
    {
        return;
    }
    std::memcpy(image + fixup.m_fromOffset, &target, sizeof(target));
    tqUint64 position;
    if (m_classForms.get(id, &position) == TQ_SUCCESS)
    {
        // A class description's server form points at the server forms of the classes it names.
        tqUint64 targetPosition;
        void* serverTarget = m_classForms.get(fixup.m_targetId, &targetPosition) == TQ_SUCCESS
                                 ? static_cast<void*>(m_forms[tqInt32(targetPosition)].m_server)
                                 : target;
        std::memcpy(reinterpret_cast<char*>(m_forms[tqInt32(position)].m_server) + fixup.m_fromOffset,
                    &serverTarget, sizeof(serverTarget));
    }
}

tqBool tqLumoInspectHandler::resolve(tqUint64 id, tqBool force, tqArray<tqUint64>& added)
{
    if (!force && isLiveObject(id))
    {
        return true;
    }
    if (m_registry.getObject(id) == nullptr || getFixups(id) == nullptr)
    {
        return false;
    }
    // Depth first with a stack of its own, since chains of objects can be long. An object joins the live
    // list before its references are followed, so that a reference back to it ends the walk.
    tqArray<Frame> stack;
    addLive(id);
    added.pushBack(id);
    stack.pushBack(Frame{id, 0});
    tqBool failed = stack.isEmpty();
    while (!failed && !stack.isEmpty())
    {
        Frame& top = stack.back();
        const tqArray<tqLumoGlobalFixup>& fixups = *getFixups(top.m_id);
        if (top.m_next >= fixups.getSize())
        {
            stack.popBack();
            continue;
        }
        const tqLumoGlobalFixup& f = fixups[top.m_next];
        if (m_registry.getObject(f.m_targetId) == nullptr)
        {
            failed = true;
            break;
        }
        if (!isLiveObject(f.m_targetId))
        {
            if (getFixups(f.m_targetId) == nullptr)
            {
                failed = true;
                break;
            }
            addLive(f.m_targetId);
            added.pushBack(f.m_targetId);
            failed = stack.tryPushBack(Frame{f.m_targetId, 0}) != TQ_SUCCESS;
            continue; // the slot is written once the target is live
        }
        writeSlot(top.m_id, f);
        top.m_next++;
    }
    if (failed)
    {
        // Everything on the way down to the missing object fails with it; slots already written keep
        // their addresses, which stay valid as images are only ever replaced with their referrers
        // following.
        for (tqInt32 i = stack.getSize() - 1; i >= 0; i--)
        {
            removeLive(stack[i].m_id);
        }
        removeLive(id);
        return false;
    }
    return true;
}

tqBool tqLumoInspectHandler::makeLive(tqUint64 id, tqBool force)
{
    tqArray<tqUint64> added;
    const tqBool resolved = resolve(id, force, added);
    checkNewlyLive(added);
    return resolved && isLiveObject(id);
}

tqBool tqLumoInspectHandler::isReferenceValid(const void* target, tqBool wantClass, tqBool serverForm,
                                              const tqPtrHashMap& rejected) const
{
    tqUint64 id;
    if (m_classOfForm.get(tqUlong(target), &id) != TQ_SUCCESS)
    {
        return false;
    }
    tqUint64 position;
    if (m_classForms.get(id, &position) == TQ_SUCCESS)
    {
        const ClassForms& forms = m_forms[tqInt32(position)];
        if (!wantClass ||
            target != (serverForm ? static_cast<const void*>(forms.m_server)
                                  : static_cast<const void*>(forms.m_host)) ||
            !isRecordInside(*static_cast<const tqClass*>(target), forms.m_size))
        {
            return false;
        }
    }
    else if (wantClass || !isEnum(id) || target != m_registry.getObject(id) || !isEnumValid(id))
    {
        return false;
    }
    // A live class description is either one that passed its checks before or one being checked now
    // (and then not yet rejected).
    return isLiveObject(id) && rejected.findKey(id) >= rejected.getCapacity();
}

tqBool tqLumoInspectHandler::isEnumValid(tqUint64 id) const
{
    const tqClassEnum* en = static_cast<const tqClassEnum*>(m_registry.getObject(id));
    const tqInt32 size = m_registry.getSize(id);
    return en != nullptr && size >= tqInt32(sizeof(tqClassEnum)) && areEnumsInside(en, 1, en, size);
}

tqBool tqLumoInspectHandler::isClassValid(tqUint64 id, const tqPtrHashMap& rejected) const
{
    tqUint64 position;
    if (m_classForms.get(id, &position) != TQ_SUCCESS)
    {
        return false;
    }
    const ClassForms& forms = m_forms[tqInt32(position)];
    const tqClass* both[2] = {forms.m_host, forms.m_server};
    for (tqInt32 f = 0; f < 2; f++)
    {
        if (!areFormReferencesValid(*both[f], forms.m_size, f == 1, rejected))
        {
            return false;
        }
    }
    // Every class record followed from here has been found to be a whole record of a live description
    // before it is read: the ones reached may themselves still be under check.
    const tqClass* s = forms.m_server;
    tqInt32 depth = 0;
    for (const tqClass* k = s; k->m_parent != nullptr; k = k->m_parent)
    {
        if (++depth > MAX_CLASS_DEPTH || !isReferenceValid(k->m_parent, true, true, rejected))
        {
            return false; // a chain of parents that does not end
        }
    }
    return areMembersInsideObject(*s, rejected) && isEmbeddingBounded(*s, rejected);
}

tqBool tqLumoInspectHandler::areFormReferencesValid(const tqClass& k, tqInt32 recordSize, tqBool server,
                                                    const tqPtrHashMap& rejected) const
{
    if (!isRecordInside(k, recordSize))
    {
        return false;
    }
    if (k.m_parent != nullptr && !isReferenceValid(k.m_parent, true, server, rejected))
    {
        return false;
    }
    for (tqInt32 i = 0; i < k.m_numDeclaredMembers; i++)
    {
        const tqClassMember& m = k.m_declaredMembers[i];
        if ((m.m_class != nullptr && !isReferenceValid(m.m_class, true, server, rejected)) ||
            (m.m_enum != nullptr && !isReferenceValid(m.m_enum, false, server, rejected)))
        {
            return false;
        }
    }
    return true;
}

tqBool tqLumoInspectHandler::areMembersInsideObject(const tqClass& server, const tqPtrHashMap& rejected) const
{
    const tqClass* s = &server;
    // In the server's layout every member of the chain lies inside the object and no two overlap, so
    // that a copy reads nothing outside a received image.
    if (s->m_objectSize <= 0)
    {
        return false;
    }
    struct Extent
    {
        tqInt64 m_start;
        tqInt64 m_end;
    };
    tqArray<Extent> extents;
    for (const tqClass* k = s; k != nullptr; k = k->m_parent)
    {
        for (tqInt32 i = 0; i < k->m_numDeclaredMembers; i++)
        {
            const tqClassMember& m = k->m_declaredMembers[i];
            if (m.m_class != nullptr && !isReferenceValid(m.m_class, true, true, rejected))
            {
                return false;
            }
            if (m.m_type == tqClassMember::TYPE_STRUCT && m.m_class->m_objectSize <= 0)
            {
                return false;
            }
            const tqInt64 size = tqStructureLayout::getMemberSize(m, m_remoteLayout.getRules(), m.getType());
            if (size < 0 || tqInt64(m.m_offset) + size > s->m_objectSize)
            {
                return false;
            }
            if (size > 0)
            {
                extents.pushBack(Extent{tqInt64(m.m_offset), tqInt64(m.m_offset) + size});
            }
        }
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.m_start < b.m_start; });
    for (tqInt32 i = 1; i < extents.getSize(); i++)
    {
        if (extents[i].m_start < extents[i - 1].m_end)
        {
            return false;
        }
    }
    return true;
}

tqBool tqLumoInspectHandler::isEmbeddingBounded(const tqClass& server, const tqPtrHashMap& rejected) const
{
    const tqClass* s = &server;
    // Embedded structs must not contain themselves, and their nesting stays bounded, so that a copy
    // ends: a walk over the struct members' classes (their whole chains) that must not meet a class
    // already on its path.
    tqArray<const tqClass*> path;
    tqArray<tqInt32> next;
    path.pushBack(s);
    next.pushBack(0);
    tqInt32 visits = 0;
    while (!path.isEmpty())
    {
        tqInt32 index = next.back();
        const tqClassMember* member = nullptr;
        for (const tqClass* c = path.back(); c != nullptr && member == nullptr; c = c->m_parent)
        {
            if (c != path.back() && !isReferenceValid(c, true, true, rejected))
            {
                return false;
            }
            if (index < c->m_numDeclaredMembers)
            {
                member = &c->m_declaredMembers[index];
            }
            else
            {
                index -= c->m_numDeclaredMembers;
            }
        }
        if (member == nullptr)
        {
            path.popBack();
            next.popBack();
            continue;
        }
        next.back()++;
        if (member->m_type != tqClassMember::TYPE_STRUCT)
        {
            continue;
        }
        if (++visits > MAX_EMBEDDING_VISITS || path.getSize() >= MAX_CLASS_DEPTH ||
            !isReferenceValid(member->m_class, true, true, rejected) || path.indexOf(member->m_class) >= 0)
        {
            return false;
        }
        path.pushBack(member->m_class);
        next.pushBack(0);
    }
    return true;
}

void tqLumoInspectHandler::checkNewlyLive(const tqArray<tqUint64>& added)
{
    if (added.isEmpty())
    {
        return;
    }
    tqPtrHashMap rejected;
    tqPtrHashMap laidOut;
    tqStructureLayout::DoneSet done;
    for (;;)
    {
        // What fails its checks takes along everything that refers to it, until nothing more fails.
        tqBool changed = true;
        while (changed)
        {
            changed = false;
            for (tqInt32 i = 0; i < added.getSize(); i++)
            {
                const tqUint64 id = added[i];
                if (!isLiveObject(id) || rejected.findKey(id) < rejected.getCapacity())
                {
                    continue;
                }
                tqBool valid = !isClassDescriptor(id) || isClassValid(id, rejected);
                valid = valid && (!isEnum(id) || isEnumValid(id));
                const tqArray<tqLumoGlobalFixup>* fixups = getFixups(id);
                for (tqInt32 f = 0; valid && fixups != nullptr && f < fixups->getSize(); f++)
                {
                    const tqUint64 target = (*fixups)[f].m_targetId;
                    valid = isLiveObject(target) && rejected.findKey(target) >= rejected.getCapacity();
                }
                if (!valid)
                {
                    rejected.insert(id, 1);
                    changed = true;
                }
            }
        }
        // The descriptions that passed are laid out for the host, which also lays out what they name.
        tqBool layoutFailed = false;
        for (tqInt32 i = 0; i < added.getSize(); i++)
        {
            const tqUint64 id = added[i];
            if (!isLiveObject(id) || !isClassDescriptor(id) ||
                rejected.findKey(id) < rejected.getCapacity() || laidOut.findKey(id) < laidOut.getCapacity())
            {
                continue;
            }
            tqUint64 position = 0;
            m_classForms.get(id, &position);
            laidOut.insert(id, 1);
            if (tqStructureLayout::computeMemberOffsetsInplace(*m_forms[tqInt32(position)].m_host,
                                                               tqStructureLayout::s_hostLayoutRules,
                                                               done) != TQ_SUCCESS)
            {
                rejected.insert(id, 1);
                layoutFailed = true;
            }
        }
        if (!layoutFailed)
        {
            break;
        }
    }
    for (tqInt32 i = 0; i < added.getSize(); i++)
    {
        const tqUint64 id = added[i];
        if (rejected.findKey(id) < rejected.getCapacity())
        {
            removeLive(id);
        }
        else if (isLiveObject(id) && isClassDescriptor(id))
        {
            m_validClasses.insert(id, 1);
        }
    }
}
