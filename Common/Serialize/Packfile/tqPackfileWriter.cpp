/*
 * Fills the pending-write list that a save reads, by a depth-first walk of the object graph.
 * setContents picks a registry and passes to setContentsWithRegistry, which calls walk; walk calls
 * enter once for each pointer followed and each exact class. m_pendingIndex holds the outcome for
 * each address met and so doubles as the visited set. Section rules are read when an object is
 * pended, so they must be set before setContents. Failed insertions passed to noteLost raise
 * m_lostEntry and the walk goes on; checkNothingLost turns that flag into a failure.
 */
#include "Common/Serialize/Packfile/tqPackfileWriter.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

namespace
{
const char* const REPORT_FILE = ".\\Packfile\\tqPackfileWriter";

// Compares names rather than addresses, so another descriptor object with the same name matches
// too. A class without a name matches nothing.
tqBool isNamed(const tqClass& klass, const char* name)
{
    return klass.getName() != nullptr && tqCharString::strCmp(klass.getName(), name) == 0;
}
} // namespace

const tqStructureLayout::LayoutRules tqPackfileWriter::s_defaultFileLayoutRules = {4, 1, 0, 1};

const char* const tqPackfileWriter::SECTION_TAG_CLASSNAMES = "__classnames__";
const char* const tqPackfileWriter::SECTION_TAG_TYPES = "__types__";
const char* const tqPackfileWriter::SECTION_TAG_DATA = "__data__";

// One object of the walk whose pointers are being followed.
struct tqPackfileWriter::WalkFrame
{
    const void* m_written;
    const tqClass* m_exact;
    // Handed on to the objects reached from this one: "__data__" below the contents, "__types__"
    // below a class descriptor.
    const char* m_defaultTag;
    tqArray<tqRelocationInfo::Global> m_globals;
    tqInt32 m_next;        // the global fixup being followed
    tqBool m_childPending; // the walk of m_globals[m_next] has been started
    tqBool m_classWalked;
};

// With these three addresses already in m_pendingIndex, enter turns back at them. This is what
// ends the step from an object to its class and on to the class of that class.
tqPackfileWriter::tqPackfileWriter() : m_lostEntry(false), m_contentsIndex(-1), m_contentsClassIndex(-1)
{
    m_numObjects[0] = 0;
    m_numObjects[1] = 0;
    // The descriptors of the descriptor records are never written themselves.
    setPendingIndex(tqGetClassEnumClass(), INDEX_NOT_WRITTEN);
    setPendingIndex(tqGetClassMemberClass(), INDEX_NOT_WRITTEN);
    setPendingIndex(tqGetClassOfClasses(), INDEX_NOT_WRITTEN);
}

tqPackfileWriter::~tqPackfileWriter()
{
    for (char* tag : m_sectionTags)
    {
        tqThreadMemory::getInstance().deallocate(tag);
    }
}

// Values are stored as unsigned 64-bit numbers; the cast through tqInt64 brings the negative marks
// back, so a stored 0xFFFFFFFFFFFFFFFF reads as -1. On false, index is left untouched.
tqBool tqPackfileWriter::getPendingIndex(const void* address, int& index) const
{
    tqUint64 value = 0;
    if (m_pendingIndex.get(tqUlong(address), &value) != TQ_SUCCESS)
    {
        return false;
    }
    index = int(tqInt64(value));
    return true;
}

void tqPackfileWriter::setPendingIndex(const void* address, int index)
{
    noteLost(m_pendingIndex.insert(tqUlong(address), tqUint64(tqInt64(index))));
}

// Nothing in this code lowers m_lostEntry again, so one lost entry makes each later check fail.
tqResult tqPackfileWriter::checkNothingLost() const
{
    if (m_lostEntry)
    {
        TQ_ERROR(0x2518721D, REPORT_FILE, __LINE__,
                 "Out of memory while collecting the objects to save; nothing is saved.");
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

// Indices follow the order in which tags are first asked for, starting at 0, and equal the
// position in m_sectionTags. Returns -1 when the tag could not be copied or appended.
int tqPackfileWriter::sectionTagToIndex(const char* tag)
{
    tqUlong index = 0;
    if (m_sectionIndexByTag.get(tag, &index) == TQ_SUCCESS)
    {
        return int(index);
    }
    char* copy = tqCharString::strDup(tag);
    if (copy == nullptr)
    {
        m_lostEntry = true;
        return -1;
    }
    const int newIndex = m_sectionTags.getSize();
    if (m_sectionTags.tryPushBack(copy) != TQ_SUCCESS)
    {
        tqThreadMemory::getInstance().deallocate(copy);
        m_lostEntry = true;
        return -1;
    }
    // The key is the copy owned by m_sectionTags, so the caller's string may go away after this
    // call.
    m_sectionIndexByTag.insert(copy, tqUlong(newIndex));
    // A findKey result at or past the capacity means the key is absent, that is, the insertion did
    // not succeed.
    if (m_sectionIndexByTag.findKey(copy) >= m_sectionIndexByTag.getCapacity())
    {
        m_lostEntry = true;
    }
    return newIndex;
}

// Has an effect only on objects not yet pended, because enter stores the section in the record and
// does not look it up again.
void tqPackfileWriter::setSectionForPointer(const void* object, const char* tag)
{
    const int index = sectionTagToIndex(tag);
    if (index >= 0)
    {
        noteLost(m_sectionForPointer.insert(tqUlong(object), tqUint64(index)));
    }
}

// The rule is kept under the class name, so it also holds for another descriptor of the same name.
// A class without a name gets no rule, though its tag is still registered.
void tqPackfileWriter::setSectionForClass(const tqClass& klass, const char* tag)
{
    const int index = sectionTagToIndex(tag);
    if (index >= 0 && klass.getName() != nullptr)
    {
        m_sectionForClass.insert(klass.getName(), tqUlong(index));
    }
}

// Works before or after the walk. Before it, the mark makes enter turn back at the object, so
// nothing is followed from there; after it, objects already reached through this one stay pended.
void tqPackfileWriter::addImport(const void* object, const char* name)
{
    noteLost(m_imports.insert(object, name));
    int index = 0;
    if (getPendingIndex(object, index) && index >= 0)
    {
        // The record stays in its slot: removing number 5 would shift 6 and up, and the indices
        // kept in m_pendingIndex and m_dependencies would then be wrong.
        m_pendingWrites[index].m_section = INDEX_IMPORT;
    }
    setPendingIndex(object, INDEX_IMPORT);
}

// Only records the name. It starts no walk, so the object must also be reachable from the contents
// to get a pending record.
void tqPackfileWriter::addExport(const void* object, const char* name)
{
    noteLost(m_exports.insert(object, name));
}

void tqPackfileWriter::setContents(const void* object, const tqClass& klass, AddObjectListener* listener)
{
    tqBuiltinTypeRegistry* builtin = tqSingleton<tqBuiltinTypeRegistry>::s_instance;
    // With a null registry, classes with a virtual table cannot be resolved and their objects are
    // left out; classes without one are still written.
    setContentsWithRegistry(object, klass, builtin != nullptr ? builtin->getVtableClassRegistry() : nullptr,
                            listener);
}

void tqPackfileWriter::setContentsWithRegistry(const void* object, const tqClass& klass,
                                               const tqVtableClassRegistry* registry,
                                               AddObjectListener* listener)
{
    walk(object, klass, registry, listener, SECTION_TAG_DATA);
    int index = -1;
    // The negative marks count as not pended here. The lookup uses the caller's address, which
    // enter also maps when a listener substitutes another object.
    m_contentsIndex = getPendingIndex(object, index) && index >= 0 ? index : -1;
    m_contentsClassIndex = getPendingIndex(&klass, index) && index >= 0 ? index : -1;
}

// Without a virtual table the declared class is taken as the exact one. A null result makes enter
// leave the object out.
const tqClass* tqPackfileWriter::getExactClass(const void* address, const tqClass& declared,
                                               const tqVtableClassRegistry* registry)
{
    if (!declared.hasVtable())
    {
        return &declared;
    }
    return registry != nullptr ? registry->getClassFromVirtualInstance(address) : nullptr;
}

void tqPackfileWriter::reportUnregistered() const
{
    if (m_unregistered.getSize() > 0)
    {
        TQ_WARN(0xABBAABBB, REPORT_FILE, __LINE__,
                m_unregistered.getSize() << " object(s) of un-registered classes left out of the saved file; "
                                            "pointers to them are saved "
                                            "as NULL.");
    }
}

// A rule for the address wins over one for a class, and the default comes last. The class is the
// declared one: an object of class Derived reached through a Base pointer follows a rule for Base,
// not one for Derived.
int tqPackfileWriter::getSectionFor(const void* reachedAddress, const tqClass& reachedClass,
                                    const char* defaultTag)
{
    tqUint64 section = 0;
    if (m_sectionForPointer.get(tqUlong(reachedAddress), &section) == TQ_SUCCESS)
    {
        return int(section);
    }
    // Going from the class up to its parents lets the rule nearest to the reached class win.
    for (const tqClass* k = &reachedClass; k != nullptr; k = k->getParent())
    {
        tqUlong byClass = 0;
        if (k->getName() != nullptr && m_sectionForClass.get(k->getName(), &byClass) == TQ_SUCCESS)
        {
            return int(byClass);
        }
    }
    return sectionTagToIndex(defaultTag);
}

tqBool tqPackfileWriter::deduplicateMetadata(const void* address, const void* written, const tqClass& exact)
{
    const char* name = nullptr;
    tqStringMap* seen = nullptr;
    if (isNamed(exact, "tqClass"))
    {
        name = static_cast<const tqClass*>(written)->getName();
        seen = &m_classesByName;
    }
    else if (isNamed(exact, "tqClassEnum"))
    {
        name = static_cast<const tqClassEnum*>(written)->getName();
        seen = &m_enumsByName;
    }
    if (seen == nullptr || name == nullptr)
    {
        return false;
    }
    tqUlong earlier = 0;
    if (seen->get(name, &earlier) != TQ_SUCCESS)
    {
        // The first descriptor of a name is remembered and goes on to be pended as usual.
        seen->insert(name, tqUlong(written));
        return false;
    }
    if (seen == &m_classesByName && static_cast<const tqClass*>(written)->getSignature() !=
                                        reinterpret_cast<const tqClass*>(earlier)->getSignature())
    {
        TQ_ERROR(
            0x2518721C, REPORT_FILE, __LINE__,
            "Conflicting metadata found for class "
                << name
                << ". Perhaps you have called setContents on data which has not been updated to the current "
                   "version.");
    }
    // If the first descriptor of this name is pending number 3, this one is mapped to 3 as well,
    // and pointers to either lead to one record.
    int earlierIndex = INDEX_NOT_WRITTEN;
    getPendingIndex(reinterpret_cast<const void*>(earlier), earlierIndex);
    setPendingIndex(written, earlierIndex);
    if (address != written)
    {
        setPendingIndex(address, earlierIndex);
    }
    noteLost(m_replaced.insert(tqUlong(written), tqUint64(earlier)));
    return true;
}

// The order matters: the listener sees the exact class, descriptors are merged only after it has
// had its say, and the index is assigned before the object's pointers are followed, so that cycles
// end.
tqBool tqPackfileWriter::enter(const void* address, const tqClass& declared,
                               const tqVtableClassRegistry* registry, AddObjectListener* listener,
                               const char* defaultTag, WalkFrame& frame)
{
    int known = 0;
    // A mark of any kind ends the walk here, whether a pending index, an import or an object left
    // out.
    if (getPendingIndex(address, known))
    {
        return false;
    }
    const tqClass* exact = getExactClass(address, declared, registry);
    if (exact == nullptr)
    {
        TQ_WARN(
            0xABBAABBA, REPORT_FILE, __LINE__,
            "Found an un-registered class derived from "
                << declared.getName()
                << ". Derived class will not be serialized unless added to class registry.\n"
                << "All saved pointers to this object will be set to NULL.\n"
                << "Saved file will not generate warnings (or asserts) on load but NULL pointers may cause "
                   "runtime crashes.");
        // The mark also keeps the warning above to one for each address, however many pointers
        // lead there.
        setPendingIndex(address, INDEX_NOT_WRITTEN);
        m_unregistered.pushBack(UnregisteredObject{address, &declared});
        return false;
    }
    const void* written = address;
    if (listener != nullptr)
    {
        listener->addObjectCallback(written, exact);
    }
    // The listener has dropped the object. Marking its address keeps the listener from being asked
    // again.
    if (written == nullptr || exact == nullptr)
    {
        setPendingIndex(address, INDEX_NOT_WRITTEN);
        return false;
    }
    if (deduplicateMetadata(address, written, *exact))
    {
        return false;
    }
    if (written != address && getPendingIndex(written, known))
    {
        return false;
    }

    const int index = m_pendingWrites.getSize();
    setPendingIndex(address, index);
    if (written != address)
    {
        setPendingIndex(written, index);
        noteLost(m_replaced.insert(tqUlong(written), tqUlong(address)));
    }
    const tqBool isClass = isNamed(*exact, "tqClass");
    // The section comes from the reached address and the declared class, so rules set for an
    // object also apply to what a listener put in its place.
    noteLost(m_pendingWrites.tryPushBack(
        PendingWrite{written, exact, address, &declared, getSectionFor(address, declared, defaultTag), -1}));
    m_numObjects[isClass ? 1 : 0]++;

    // Only where the object's pointers lead matters here, so it is written nowhere.
    tqRelocationInfo relocations;
    {
        tqPlatformObjectWriter hostWriter(tqStructureLayout::s_hostLayoutRules);
        tqOffsetOnlyStreamWriter positions;
        // With host rules the writer fails only for want of memory.
        noteLost(hostWriter.writeObject(&positions, written, *exact, relocations));
    }
    noteLost(relocations.isComplete() ? TQ_SUCCESS : TQ_FAILURE);
    frame.m_written = written;
    frame.m_exact = exact;
    frame.m_defaultTag = defaultTag;
    // Swapping hands the fixup list to the frame without copying it; relocations is about to go
    // out of scope.
    frame.m_globals.swap(relocations.m_global);
    frame.m_next = 0;
    frame.m_childPending = false;
    frame.m_classWalked = false;
    return true;
}

// A frame goes through its global fixups in order, then its exact class, and is then popped. Each
// fixup takes two visits: one starts the child, and the next, once the child's frames are gone,
// records the dependency and moves on.
void tqPackfileWriter::walk(const void* address, const tqClass& declared,
                            const tqVtableClassRegistry* registry, AddObjectListener* listener,
                            const char* defaultTag)
{
    // An explicit stack: long chains of objects would otherwise take one call frame per pointer.
    tqArray<WalkFrame> stack;
    {
        WalkFrame first;
        if (!enter(address, declared, registry, listener, defaultTag, first))
        {
            return;
        }
        noteLost(stack.tryPushBack(std::move(first)));
    }
    while (stack.getSize() > 0)
    {
        WalkFrame& f = stack.back();
        if (f.m_childPending)
        {
            const void* target = f.m_globals[f.m_next].m_toAddress;
            int index = 0;
            // Pointers to the object itself, to imports and to objects left out make no
            // dependency.
            if (target != f.m_written && getPendingIndex(target, index) && index >= 0)
            {
                m_dependencies.insert(tqUlong(f.m_written), tqUlong(index));
            }
            f.m_childPending = false;
            f.m_next++;
            continue;
        }
        WalkFrame child;
        tqBool entered = false;
        if (f.m_next < f.m_globals.getSize())
        {
            const tqRelocationInfo::Global& g = f.m_globals[f.m_next];
            // A null pointer, or one whose class is not known, leads nowhere and makes no
            // dependency.
            if (g.m_toAddress == nullptr || g.m_toClass == nullptr)
            {
                f.m_next++;
                continue;
            }
            if (g.m_flag == tqRelocationInfo::GLOBAL_HOMOGENEOUS_CLASS &&
                m_sectionForPointer.findKey(tqUlong(g.m_toAddress)) >= m_sectionForPointer.getCapacity())
            {
                // The element class of a homogeneous array goes with the array.
                tqUint64 section = 0;
                // An explicit section of the array's owner is passed on: if the owner was put in
                // section 2, the element class gets 2 as well. Otherwise the frame's default
                // applies.
                if (m_sectionForPointer.get(tqUlong(f.m_written), &section) != TQ_SUCCESS)
                {
                    section = tqUint64(sectionTagToIndex(f.m_defaultTag));
                }
                noteLost(m_sectionForPointer.insert(tqUlong(g.m_toAddress), section));
            }
            // Set even when enter then returns false, so a target met earlier still becomes a
            // dependency. If two objects point to a third, it is pended once but recorded for
            // both.
            f.m_childPending = true;
            entered = enter(g.m_toAddress, *g.m_toClass, registry, listener, f.m_defaultTag, child);
        }
        else if (!f.m_classWalked)
        {
            // Every exact class is itself written, as an object of class tqClass.
            f.m_classWalked = true;
            // m_childPending stays false, so the class is not recorded as a dependency of its
            // object. What the descriptor points to inherits the types section as its default.
            entered = enter(f.m_exact, *tqGetClassOfClasses(), registry, listener, SECTION_TAG_TYPES, child);
        }
        else
        {
            stack.popBack();
            continue;
        }
        if (entered)
        {
            // f may move when the stack grows; it is not used after this.
            noteLost(stack.tryPushBack(std::move(child)));
        }
    }
}
