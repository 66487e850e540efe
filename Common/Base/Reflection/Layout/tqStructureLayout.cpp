#include "Common/Base/Reflection/Layout/tqStructureLayout.h"

#include <bit>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Error/tqError.h"

namespace
{
// The file and line that the system's own report gives for this site: logs and tools compare them.
const char* const UNKNOWN_TYPE_REPORT_FILE = ".\\Util\\tqStructureLayout";
const int UNKNOWN_TYPE_REPORT_LINE = 194;

// Probe classes from which the host rules are read off this compiler's own layout.

// A base without data: does it take space in a derived class?
struct EmptyProbeBase
{
};
struct EmptyProbeDerived : EmptyProbeBase
{
    tqInt32 m_value;
};

// A base with a virtual function and tail padding, shaped like tqReferencedObject: do the derived
// class's members start in that padding?
//
// The C++ ABI reuses the tail padding only of bases that are not plain old data: every class with a
// virtual function or a user-declared constructor, but never a plain struct. The layout rules have one
// flag for both, and the reflected classes that have a parent are virtual classes, so the flag follows
// them. A reflected C++ struct deriving from a plain struct with tail padding would be laid out by the
// compiler after the padding and by the engine inside it; such a declaration must avoid tail padding
// in its base (the host layout self-check test finds any that does not).
struct PaddingProbeBase
{
    virtual void probe() {}
    tqInt32 m_value;
};
struct PaddingProbeDerived : PaddingProbeBase
{
    tqInt32 m_next;
};

constexpr tqUint8 HOST_REUSES_PADDING = sizeof(PaddingProbeDerived) == sizeof(PaddingProbeBase) ? 1 : 0;
constexpr tqUint8 HOST_EMPTY_BASES_FREE = sizeof(EmptyProbeDerived) == sizeof(tqInt32) ? 1 : 0;
constexpr tqUint8 HOST_LITTLE_ENDIAN = std::endian::native == std::endian::little ? 1 : 0;

// Offsets are kept in 16 bits in member records.
const tqInt64 MAX_MEMBER_OFFSET = 0xFFFF;
const tqInt64 MAX_OBJECT_SIZE = 0x7FFFFFFF;

tqInt64 aligned(tqInt64 x, int alignment)
{
    if (alignment <= 0)
    {
        return x;
    }
    const tqInt64 remainder = x % alignment;
    return remainder == 0 ? x : x + alignment - remainder;
}

tqInt64 elementCount(const tqClassMember& m)
{
    return m.m_cArraySize != 0 ? m.m_cArraySize : 1;
}

void reportUnknownType()
{
    TQ_ERROR(0x50A18B58, UNKNOWN_TYPE_REPORT_FILE, UNKNOWN_TYPE_REPORT_LINE,
             "Unknown class member type in structureLayout::getMemberSize().");
}

// The size of m treated as type; -1 where it has none (an unknown type is reported and counts 0).
tqInt64 memberSize(const tqClassMember& m, const tqStructureLayout::LayoutRules& r, int type)
{
    const tqInt64 p = r.m_bytesInPointer;
    const tqInt64 n = elementCount(m);
    if (type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_TRANSFORM)
    {
        return tqClassMember::s_typeProperties[type].m_size * n;
    }
    switch (type)
    {
    case tqClassMember::TYPE_ENUM:
    case tqClassMember::TYPE_FLAGS:
    {
        // Enums and flags have the size of their storage type on every platform.
        const tqInt64 size = tqClassMember::getTypeProperties(m.m_subtype).m_size;
        return size < 0 ? -1 : size * n;
    }
    case tqClassMember::TYPE_ZERO:
        if (m.m_subtype == tqClassMember::TYPE_ZERO)
        {
            break;
        }
        return memberSize(m, r, m.m_subtype);
    case tqClassMember::TYPE_POINTER:
    case tqClassMember::TYPE_FUNCTIONPOINTER:
    case tqClassMember::TYPE_CSTRING:
    case tqClassMember::TYPE_ULONG:
        return p * n;
    case tqClassMember::TYPE_ARRAY:
        return p + 8;
    case tqClassMember::TYPE_INPLACEARRAY:
        return 0;
    case tqClassMember::TYPE_STRUCT:
        return m.m_class != nullptr ? tqInt64(m.m_class->getObjectSize()) * n : -1;
    case tqClassMember::TYPE_SIMPLEARRAY:
        return p + 4;
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        return 2 * p + 4;
    case tqClassMember::TYPE_VARIANT:
        return 2 * p;
    default:
        break;
    }
    reportUnknownType();
    return 0;
}

int raiseForFlags(int alignment, tqUint16 flags)
{
    if ((flags & (tqClassMember::ALIGN_8 | tqClassMember::ALIGN_16)) == 0)
    {
        return alignment;
    }
    // Both flags together give 8 here, unlike tqClassMember::getAlignment.
    const int wanted =
        (flags & tqClassMember::ALIGN_16) != 0 && (flags & tqClassMember::ALIGN_8) == 0 ? 16 : 8;
    return alignment > wanted ? alignment : wanted;
}

// The alignments of the struct classes met during one walk. Descriptors from files or servers may embed
// a class in itself, or name one class many times at every level, and a walk that visits each class
// once per path grows exponentially with the depth. So a class is recorded (with 1) before its members
// are visited and looked up after, and a walk visits at most MAX_VISITS structs, far more than any
// class table nests; past that, like past the nesting bound, a struct adds no alignment. No memory is
// allocated: the walk also serves callers without a thread memory.
class StructAlignments
{
public:
    enum
    {
        CAPACITY = 32,
        MAX_VISITS = 4096
    };

    // The recorded alignment of klass, or 0.
    int find(const tqClass* klass) const
    {
        for (int i = 0; i < m_count; ++i)
        {
            if (m_classes[i] == klass)
            {
                return m_alignments[i];
            }
        }
        return 0;
    }
    // Takes one visit from the budget; false when none is left.
    bool visit() { return m_visits++ < MAX_VISITS; }
    // The slot of klass, recorded with alignment; -1 when the record is full.
    int record(const tqClass* klass, int alignment)
    {
        if (m_count == CAPACITY)
        {
            return -1;
        }
        m_classes[m_count] = klass;
        m_alignments[m_count] = alignment;
        return m_count++;
    }
    void update(int slot, int alignment)
    {
        if (slot >= 0)
        {
            m_alignments[slot] = alignment;
        }
    }

private:
    const tqClass* m_classes[CAPACITY];
    int m_alignments[CAPACITY];
    int m_count = 0;
    int m_visits = 0;
};

int memberAlignment(const tqClassMember& m, int type, int p, int depth, StructAlignments& structs)
{
    int alignment = -1;
    if ((type >= tqClassMember::TYPE_VOID && type <= tqClassMember::TYPE_TRANSFORM) ||
        type == tqClassMember::TYPE_ENUM || type == tqClassMember::TYPE_FLAGS)
    {
        // The host alignment of the type considered, with the member's own raise (ALIGN_16 wins).
        const int considered =
            (type == tqClassMember::TYPE_ENUM || type == tqClassMember::TYPE_FLAGS) ? m.m_subtype : type;
        alignment = tqClassMember::getTypeProperties(considered).m_alignment;
        if ((m.m_flags & (tqClassMember::ALIGN_8 | tqClassMember::ALIGN_16)) != 0)
        {
            const int wanted = (m.m_flags & tqClassMember::ALIGN_16) != 0 ? 16 : 8;
            alignment = alignment > wanted ? alignment : wanted;
        }
    }
    else
    {
        switch (type)
        {
        case tqClassMember::TYPE_ZERO:
            if (m.m_subtype != tqClassMember::TYPE_ZERO)
            {
                alignment = memberAlignment(m, m.m_subtype, p, depth, structs);
            }
            break;
        case tqClassMember::TYPE_POINTER:
        case tqClassMember::TYPE_FUNCTIONPOINTER:
        case tqClassMember::TYPE_ARRAY:
        case tqClassMember::TYPE_SIMPLEARRAY:
        case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        case tqClassMember::TYPE_VARIANT:
        case tqClassMember::TYPE_CSTRING:
        case tqClassMember::TYPE_ULONG:
            alignment = p;
            break;
        case tqClassMember::TYPE_STRUCT:
        {
            alignment = 1;
            const tqClass* klass = m.m_class;
            const int known = klass != nullptr ? structs.find(klass) : 0;
            if (known > 0)
            {
                alignment = known;
            }
            else if (klass != nullptr && depth < TQ_REFLECTION_MAX_NESTING && structs.visit())
            {
                const int slot = structs.record(klass, 1);
                const int n = klass->getNumMembers();
                for (int i = 0; i < n; ++i)
                {
                    const tqClassMember& inner = klass->getMember(i);
                    const int a = memberAlignment(inner, inner.m_type, p, depth + 1, structs);
                    alignment = a > alignment ? a : alignment;
                }
                structs.update(slot, alignment);
            }
            break;
        }
        default:
            break;
        }
    }
    return raiseForFlags(alignment, m.m_flags);
}

// Steps 3 and 4: lays out the chain of klass from the root down. Fails when an offset or size cannot
// be represented or a member has no size.
tqResult layOutChain(tqClass& klass, const tqStructureLayout::LayoutRules& r)
{
    tqInplaceArray<tqClass*, 16> chain;
    // Descriptor tables are writable statics (the layout's results live in them), so the const
    // pointers by which descriptors refer to their parents name writable objects.
    for (tqClass* k = &klass; k != nullptr; k = const_cast<tqClass*>(k->getParent()))
    {
        if (chain.insertAt(0, k) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }

    tqResult result = TQ_SUCCESS;
    const int p = r.m_bytesInPointer;
    tqInt64 offset = 0;
    int maxAlign = 1;
    for (int position = 0; position < chain.getSize(); ++position)
    {
        tqClass& k = *chain[position];
        for (int i = 0; i < k.getNumDeclaredInterfaces(); ++i)
        {
            offset = aligned(offset, p) + p;
            maxAlign = p > maxAlign ? p : maxAlign;
        }
        for (int i = 0; i < k.getNumDeclaredMembers(); ++i)
        {
            tqClassMember& m = k.getDeclaredMember(i);
            if (offset == 0 && position > 0 && r.m_emptyBaseClassOptimization == 0)
            {
                offset = 1; // an empty base takes one byte
            }
            StructAlignments structs;
            const int a = memberAlignment(m, m.m_type, p, 0, structs);
            maxAlign = a > maxAlign ? a : maxAlign;
            offset = aligned(offset, a);
            if (offset > MAX_MEMBER_OFFSET)
            {
                result = TQ_FAILURE;
            }
            if (m.m_offset != tqUint16(offset))
            {
                m.m_offset = tqUint16(offset);
            }
            tqInt64 size = memberSize(m, r, m.m_type);
            if (size < 0)
            {
                result = TQ_FAILURE;
                size = 0;
            }
            offset += size;
            if (offset > MAX_OBJECT_SIZE)
            {
                result = TQ_FAILURE;
                offset = MAX_OBJECT_SIZE;
            }
        }
        tqInt64 end = aligned(offset, maxAlign);
        if (end > MAX_OBJECT_SIZE)
        {
            result = TQ_FAILURE;
            end = MAX_OBJECT_SIZE;
        }
        const int objectSize = end == 0 ? 1 : int(end);
        if (k.getObjectSize() != objectSize)
        {
            k.setObjectSize(objectSize);
        }
        if (r.m_reusePaddingOptimization == 0)
        {
            offset = end;
        }
    }
    return result;
}

tqBool isDone(const tqStructureLayout::DoneSet& done, const tqClass* klass)
{
    return done.findKey(tqUlong(klass)) < done.getCapacity();
}

// Values in the done set: entered (its members are being visited), or laid out.
const tqUint64 ENTERED = 0;
const tqUint64 LAID_OUT = 1;

// Whether the member holds its class's bytes in the object: an embedded struct, or a zero member
// standing for one.
tqBool embedsClass(const tqClassMember& m)
{
    return m.m_type == tqClassMember::TYPE_STRUCT ||
           (m.m_type == tqClassMember::TYPE_ZERO && m.m_subtype == tqClassMember::TYPE_STRUCT);
}

struct PendingClass
{
    tqClass* m_class;
    int m_nextMember;
};
} // namespace

tqStructureLayout::LayoutRules tqStructureLayout::s_hostLayoutRules = {
    tqUint8(sizeof(void*)), HOST_LITTLE_ENDIAN, HOST_REUSES_PADDING, HOST_EMPTY_BASES_FREE};

tqResult tqStructureLayout::computeMemberOffsetsOnce(tqClass& klass, DoneSet& done) const
{
    if (isDone(done, &klass))
    {
        return TQ_SUCCESS;
    }
    return computeMemberOffsetsInplace(klass, m_rules, done);
}

tqResult tqStructureLayout::computeMemberOffsetsInplace(tqClass& klass, const LayoutRules& rules,
                                                        DoneSet& done)
{
    if (!isSupported(rules))
    {
        return TQ_FAILURE;
    }

    // Depth first over the classes that members name, each entered in done before its own members are
    // visited (so classes that point at each other are laid out once), each laid out after the classes
    // it names. An explicit stack, because chains of pointed-to classes can be long.
    tqResult result = TQ_SUCCESS;
    tqInplaceArray<PendingClass, 32> pending;
    done.insert(tqUlong(&klass), ENTERED);
    pending.pushBack(PendingClass{&klass, 0});
    if (pending.getSize() != 1)
    {
        return TQ_FAILURE;
    }
    while (pending.getSize() > 0)
    {
        const int top = pending.getSize() - 1;
        tqClass* current = pending[top].m_class;
        const int next = pending[top].m_nextMember;
        if (next < current->getNumMembers())
        {
            pending[top].m_nextMember = next + 1;
            const tqClassMember& member = current->getMember(next);
            tqClass* named = const_cast<tqClass*>(member.m_class);
            tqUint64 state;
            if (named != nullptr && embedsClass(member) && done.get(tqUlong(named), &state) == TQ_SUCCESS &&
                state == ENTERED)
            {
                // The class is still being laid out, so it contains itself (directly, through other
                // embedded classes or through a class derived from it): no size is right for it.
                result = TQ_FAILURE;
            }
            if (named != nullptr && !isDone(done, named))
            {
                done.insert(tqUlong(named), ENTERED);
                pending.pushBack(PendingClass{named, 0});
                if (pending.getSize() != top + 2)
                {
                    return TQ_FAILURE;
                }
            }
            continue;
        }
        if (layOutChain(*current, rules) != TQ_SUCCESS)
        {
            result = TQ_FAILURE;
        }
        done.insert(tqUlong(current), LAID_OUT);
        pending.popBack();
    }
    return result;
}

int tqStructureLayout::getMemberSize(const tqClassMember& member, const LayoutRules& rules,
                                     tqClassMember::Type type)
{
    const tqInt64 size = memberSize(member, rules, type);
    return size > MAX_OBJECT_SIZE ? int(MAX_OBJECT_SIZE) : int(size);
}

int tqStructureLayout::getMemberAlignment(const tqClassMember& member, tqClassMember::Type type,
                                          int pointerSize)
{
    StructAlignments structs;
    return memberAlignment(member, type, pointerSize, 0, structs);
}
