// The body of each object the copier writes: the plan of each class pair, then member by member the
// carried values, array headers, zeros and defaults.

#include "Common/Serialize/Copier/tqObjectCopyContext.h"

#include <utility>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Serialize/Copier/tqObjectCopyContextInternal.h"

namespace
{
// Zeros for padding and pointer slots, so that no scratch memory is needed for them.
const char s_zeros[256] = {};

// The bit words an array's capacity carries when its storage belongs to the loaded block.
const tqUint32 NOT_OWNED_CAPACITY_BITS = 0xC0000000u;
// writeMemberZeros stores this as the capacity of a zeroed array, after a null pointer and a size
// of 0. Unlike the capacity that writeArrayHeader writes, it lacks the bit 0x40000000.
const tqUint32 IGNORED_ARRAY_CAPACITY = 0x80000000u;

// Elements of the member that the structure layout gives room for: arrays, homogeneous arrays and
// variants take the room of one whatever their fixed count.
int layoutCountOf(const tqClassMember& m)
{
    // An array member declared with a fixed count of 4 still counts as 1 here, while an integer
    // member with the same count gives 4. The other types go through countOf, which gives at least
    // 1.
    switch (m.m_type)
    {
    case tqClassMember::TYPE_ARRAY:
    case tqClassMember::TYPE_SIMPLEARRAY:
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
    case tqClassMember::TYPE_VARIANT:
        return 1;
    default:
        return tqObjectCopierDetail::countOf(m);
    }
}

// Homogeneous arrays are left out because their header starts with a class pointer, so they cannot
// trade places with the other two kinds.
tqBool isArrayType(int type)
{
    return type == tqClassMember::TYPE_ARRAY || type == tqClassMember::TYPE_SIMPLEARRAY;
}

// The member keeps its type: its value is copied as the type says. Enums and flags may change their
// stored size.
tqBool sameType(const tqClassMember& s, const tqClassMember& t)
{
    // Only the type codes are compared, not the struct class or the enum. Two structs of different
    // classes therefore pass, and writeBody then pairs their members by name.
    return s.m_type == t.m_type && (s.m_subtype == t.m_subtype || t.m_type == tqClassMember::TYPE_ENUM ||
                                    t.m_type == tqClassMember::TYPE_FLAGS);
}

// A pointer to one type that became a pointer to another still names the same object; a string is no
// pointer here.
tqBool isPointerPair(const tqClassMember& s, const tqClassMember& t)
{
    return s.m_type == tqClassMember::TYPE_POINTER && t.m_type == tqClassMember::TYPE_POINTER &&
           s.m_subtype != tqClassMember::TYPE_CHAR && t.m_subtype != tqClassMember::TYPE_CHAR;
}

// An array or simple array that became the other, or whose elements changed from one integer type to
// another: the target takes the source's elements, each converted.
tqBool isArrayFamily(const tqClassMember& s, const tqClassMember& t)
{
    using tqObjectCopierDetail::IntegerForm;
    // The bar on fixed counts above 1 touches only members that changed, since carriesValue tries
    // sameType first and an unchanged array member passes there.
    if (!isArrayType(s.m_type) || !isArrayType(t.m_type) || s.m_cArraySize > 1 || t.m_cArraySize > 1)
    {
        return false;
    }
    // With equal element types only the header differs: an array has a capacity word after its
    // size and a simple array has none.
    if (s.m_subtype == t.m_subtype)
    {
        return true;
    }
    IntegerForm sourceForm;
    IntegerForm targetForm;
    // Whatever the pointer size, a tqUlong element is an integer.
    return tqObjectCopierDetail::getElementIntegerForm(s, 8, sourceForm) &&
           tqObjectCopierDetail::getElementIntegerForm(t, 8, targetForm);
}

// What the copier carries from source member to target member: the value as it is, or converted.
tqBool carriesValue(const tqClassMember& s, const tqClassMember& t)
{
    // A pair refused here is not dropped at once: writeMemberBody still tries
    // writeConvertedIntegers on it before treating the member as lost.
    return sameType(s, t) || isPointerPair(s, t) || isArrayFamily(s, t);
}

} // namespace

namespace tqObjectCopierDetail
{
// The body goes first with its pointer slots zeroed, and the data it points to follows. The start
// is taken before anything is written, so that writeOutOfLine can find the slots again inside the
// finished body.
void CopyContext::copy(const void* source, const tqClass& sourceClass, const tqClass& targetClass)
{
    const int start = m_writer->tell();
    writeBody(static_cast<const char*>(source), sourceClass, targetClass, 0);
    pad16();
    writeOutOfLine(static_cast<const char*>(source), sourceClass, targetClass, start, 0);
    // Ends the object on a multiple of 16, so the next object written to the same stream, as
    // deepCopyObject does, begins aligned.
    pad16();
}

void CopyContext::writeZeros(tqInt64 n)
{
    // Long runs go out in pieces of the zero buffer: 600 bytes become 256, 256 and 88. A count of
    // zero or less writes nothing.
    while (n > 0)
    {
        const int piece = n > tqInt64(sizeof(s_zeros)) ? int(sizeof(s_zeros)) : int(n);
        if (m_writer->write(s_zeros, piece) < piece)
        {
            return;
        }
        n -= piece;
    }
}

void CopyContext::pad16()
{
    // The position counts from the start of the stream, not of the object. At position 40 the
    // remainder is 8, so 8 zeros bring it to 48; at 48 nothing is added.
    const int p = position();
    if (p > 0 && (p & 15) != 0)
    {
        writeZeros(16 - (p & 15));
    }
}

void CopyContext::writeBytes(const void* data, tqInt64 n)
{
    const char* p = static_cast<const char*>(data);
    // The writer takes an int count while n has 64 bits, so the pieces are capped to keep the cast
    // within range.
    const int maxPiece = 1 << 30;
    while (n > 0)
    {
        const int piece = n > maxPiece ? maxPiece : int(n);
        if (m_writer->write(p, piece) < piece)
        {
            return;
        }
        p += piece;
        n -= piece;
    }
}

const ClassPlan& CopyContext::getPlan(const tqClass& source, const tqClass& target)
{
    // Plans are matched by the addresses of the two class descriptions, not by their names, and
    // they live as long as this context.
    for (const ClassPlan& plan : m_plans)
    {
        if (plan.m_target == &target && plan.m_source == &source)
        {
            return plan;
        }
    }
    ClassPlan plan;
    plan.m_target = &target;
    plan.m_source = &source;
    const int n = target.getNumMembers();
    // Taking all the room first leaves one place where memory for the pairs can run out, so the
    // pushBack calls below need no check.
    if (plan.m_members.reserveExactly(n) != TQ_SUCCESS)
    {
        return noPlan();
    }
    for (int i = 0; i < n; ++i)
    {
        const tqClassMember& t = target.getMember(i);
        // When both sides are the same description, each member pairs with itself by index and no
        // name lookup is needed. Otherwise a negative index means the source has no member of that
        // name.
        const int si = &source == &target ? i : source.getMemberIndexByName(t.getName());
        const tqClassMember* s = si >= 0 ? &source.getMember(si) : nullptr;
        const int inside = s != nullptr ? sourceCountWithin(*s, source) : 0;
        const int tc = layoutCountOf(t);
        // A target of 4 integers with a source of 2 gives 2. A source member without bytes (-1)
        // sets no limit, so the target's count stands; a missing source member gives 0.
        const int common = inside < 0 ? tc : (tc < inside ? tc : inside);
        const tqBool carries = s != nullptr && carriesValue(*s, t);
        plan.m_members.pushBack(
            MemberPair{&t, s, i, si, carries, inside, common}); // within the reserved room
    }
    // This must follow the loop, because isRawCopy judges the plan by its finished list of pairs.
    plan.m_raw = isRawCopy(plan);
    if (m_plans.tryPushBack(std::move(plan)) != TQ_SUCCESS)
    {
        return noPlan();
    }
    // The reference is good only until another plan is added, since growing m_plans may move the
    // plans. A caller that nests must take what it needs from the plan first, as writeBody does
    // with the pairs.
    return m_plans.back();
}

const ClassPlan& CopyContext::noPlan()
{
    // The flag is not reset within the context, so one failed plan makes isComplete false for the
    // whole copy. The empty plan returned has no pairs and is not raw, so writeBody just seeks
    // past the object.
    m_failed = true;
    return m_noPlan;
}

tqBool CopyContext::isRawCopy(const ClassPlan& plan) const
{
    const tqClass& t = *plan.m_target;
    const tqClass& s = *plan.m_source;
    if (m_copier.getByteSwap() || t.getObjectSize() != s.getObjectSize() || t.getObjectSize() <= 0)
    {
        return false;
    }
    const int size = t.getObjectSize();
    tqArray<char> covered;
    // One mark for each byte of the object. Without memory for the marks the answer is merely no,
    // and the slower member by member path does the same work.
    if (covered.setSize(size, 0) != TQ_SUCCESS)
    {
        return false;
    }
    int coveredBytes = 0;
    for (const MemberPair& pair : plan.m_members)
    {
        const tqClassMember& tm = *pair.m_target;
        const tqClassMember* sm = pair.m_source;
        if (sm == nullptr || sm->m_type != tm.m_type || sm->m_subtype != tm.m_subtype ||
            sm->m_cArraySize != tm.m_cArraySize || sm->m_offset != tm.m_offset)
        {
            return false;
        }
        // Pointers and arrays need fixups, enums are converted by item name, and structs need
        // plans of their own, so one such member rules out the plain copy.
        if (!isScalar(tm.m_type) && !isMath(tm.m_type))
        {
            return false;
        }
        // With options set, an ignored member may have to become zeros or its default, which a
        // plain copy of the bytes would pass over.
        if ((tm.m_flags & tqClassMember::SERIALIZE_IGNORED) != 0 && m_options != 0)
        {
            return false;
        }
        const int bytes = typeSize(tm.m_type) * countOf(tm);
        if (tm.m_offset + bytes > size)
        {
            return false;
        }
        for (int b = tm.m_offset; b < tm.m_offset + bytes; ++b)
        {
            // Overlapping members would spoil the count below: two 4-byte members both at offset 0
            // of an 8-byte object add up to 8, yet leave bytes 4 to 7 uncovered.
            if (covered[b] != 0)
            {
                return false;
            }
            covered[b] = 1;
        }
        coveredBytes += bytes;
    }
    // A gap is padding, which the member path does not copy from the source. A 1-byte member at 0
    // and a 4-byte member at 4 cover 5 of 8 bytes, so that class is not raw.
    return coveredBytes == size;
}

void CopyContext::writeBody(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                            int depth)
{
    const int start = position();
    const ClassPlan& plan = getPlan(sourceClass, targetClass);
    if (plan.m_raw)
    {
        writeBytes(source, targetClass.getObjectSize());
        return;
    }
    // The pairs' storage stays where it is while nested structs add plans.
    const MemberPair* pairs = plan.m_members.begin();
    const int numPairs = plan.m_members.getSize();
    // Nested structs come back through writeBody and set their own name, so the outer name is
    // restored afterwards. The warning in writeArrayHeader takes its class name from here.
    const char* previousName = m_currentSourceClassName;
    m_currentSourceClassName = sourceClass.getName();
    for (int i = 0; i < numPairs; ++i)
    {
        // Each member is placed by its own offset from the body's start, so a member that wrote
        // fewer bytes than its room, or none at all, does not shift the next one.
        seekTo(start + pairs[i].m_target->getOffset());
        writeMemberBody(source, sourceClass, targetClass, pairs[i], depth);
    }
    m_currentSourceClassName = previousName;
    // Leaves the writer exactly one object further on, past any trailing padding. The loop over
    // struct elements in writeCarriedValue relies on this, as it does no seeking of its own.
    seekTo(start + targetClass.getObjectSize());
}

void CopyContext::writeMemberBody(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                                  const MemberPair& pair, int depth)
{
    // Ignored members are settled first, so the options apply to them even when the source holds a
    // value or lacks the member.
    if (writeIgnoredMember(targetClass, pair, depth))
    {
        return;
    }
    if (pair.m_source == nullptr || pair.m_inside == 0)
    {
        // A member the source object has no room for holds nothing to copy.
        writeDefault(targetClass, pair.m_targetIndex, depth);
        return;
    }
    if (!pair.m_carries)
    {
        // A false result means that nothing was written, so writeLostMember still starts at the
        // member's own offset.
        if (!writeConvertedIntegers(source, sourceClass, targetClass, pair, pair.m_inside))
        {
            writeLostMember(source, sourceClass, targetClass, pair, depth);
        }
        return;
    }
    writeCarriedValue(source, sourceClass, targetClass, pair, depth);
}

tqBool CopyContext::writeIgnoredMember(const tqClass& targetClass, const MemberPair& pair, int depth)
{
    if ((pair.m_target->m_flags & tqClassMember::SERIALIZE_IGNORED) == 0)
    {
        return false;
    }
    // Zeros win when both options are set. With neither set, the member is copied like any other.
    if ((m_options & tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS) != 0)
    {
        writeMemberZeros(*pair.m_target, true);
        return true;
    }
    if ((m_options & tqObjectCopier::FLAG_DEFAULT_IGNORED_MEMBERS) != 0)
    {
        writeDefault(targetClass, pair.m_targetIndex, depth);
        return true;
    }
    return false;
}

void CopyContext::writeCarriedValue(const char* source, const tqClass& sourceClass,
                                    const tqClass& targetClass, const MemberPair& pair, int depth)
{
    const tqClassMember& t = *pair.m_target;
    const tqClassMember* s = pair.m_source;
    const char* from = source + s->getOffset();
    const int tc = layoutCountOf(t);
    const int n = pair.m_count;
    const int type = t.m_type;
    if (isScalar(type))
    {
        m_archive.writeArrayGeneric(from, typeSize(type), n);
        return;
    }
    if (isMath(type))
    {
        // Math types are handled as runs of 4-byte values so that any byte swap works on each
        // value and not on the whole element; a 16-byte element counts as four.
        m_archive.writeArrayGeneric(from, 4, n * (typeSize(type) / 4));
        return;
    }
    switch (type)
    {
    case tqClassMember::TYPE_ULONG:
        // Each side has its own pointer size. A 4-byte source value going to an 8-byte target is
        // widened with zeros.
        for (int i = 0; i < n; ++i)
        {
            writeTargetValue(readSourceValue(from + i * m_sourcePointerSize, m_sourcePointerSize),
                             m_targetPointerSize);
        }
        break;
    case tqClassMember::TYPE_ENUM:
    case tqClassMember::TYPE_FLAGS:
        if (s->m_enum == nullptr || t.m_enum == nullptr)
        {
            // Without both item lists the stored integer is all there is to carry.
            writeConvertedIntegers(source, sourceClass, targetClass, pair, n);
        }
        else
        {
            writeEnumValues(from, sourceClass, targetClass, pair, n, type == tqClassMember::TYPE_FLAGS);
        }
        break;
    case tqClassMember::TYPE_POINTER:
    case tqClassMember::TYPE_FUNCTIONPOINTER:
    case tqClassMember::TYPE_CSTRING:
        // All of the target's slots are cleared, not just the n that have a source element, so a
        // slot that gets no fixup reads as null.
        writeZeros(tqInt64(tc) * m_targetPointerSize);
        break;
    case tqClassMember::TYPE_ARRAY:
    case tqClassMember::TYPE_SIMPLEARRAY:
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        writeArrayHeader(from, *s, t);
        break;
    case tqClassMember::TYPE_STRUCT:
        // The depth limit ends the descent into structs nested too deeply. Nothing is written for
        // them, and the seeks in writeBody step over their room.
        if (s->m_class != nullptr && t.m_class != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
        {
            // The source advances by the source class's size, while the target advances by its own
            // size through the closing seek of writeBody.
            for (int i = 0; i < n; ++i)
            {
                writeBody(from + tqInt64(i) * s->m_class->getObjectSize(), *s->m_class, *t.m_class,
                          depth + 1);
            }
        }
        break;
    case tqClassMember::TYPE_VARIANT:
        writeZeros(tqInt64(n) * 2 * m_targetPointerSize);
        break;
    case tqClassMember::TYPE_ZERO:
        break;
    default:
        // TYPE_INPLACEARRAY takes no bytes in any layout, TYPE_VOID and unknown codes have no size.
        TQ_ERROR(0x641E3E03, REPORT_FILE, __LINE__, "Unknown class member found during write of data.");
        break;
    }
}

// These are the bytes the copier reads, without trailing padding. With 8-byte pointers an array
// takes 16, a simple array 12, a homogeneous array 20 and a variant 16.
tqInt64 CopyContext::sourceElementBytes(const tqClassMember& s) const
{
    const int ps = m_sourcePointerSize;
    switch (s.m_type)
    {
    case tqClassMember::TYPE_POINTER:
    case tqClassMember::TYPE_FUNCTIONPOINTER:
    case tqClassMember::TYPE_CSTRING:
    case tqClassMember::TYPE_ULONG:
        return ps;
    case tqClassMember::TYPE_ARRAY:
        return ps + 8;
    case tqClassMember::TYPE_SIMPLEARRAY:
        return ps + 4;
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        return 2 * ps + 4;
    case tqClassMember::TYPE_VARIANT:
        return 2 * ps;
    case tqClassMember::TYPE_STRUCT:
        return s.m_class != nullptr && s.m_class->getObjectSize() > 0 ? s.m_class->getObjectSize() : 0;
    case tqClassMember::TYPE_ENUM:
    case tqClassMember::TYPE_FLAGS:
        return typeSize(s.m_subtype) > 0 ? typeSize(s.m_subtype) : 0;
    default:
        return isScalar(s.m_type) || isMath(s.m_type) ? typeSize(s.m_type) : 0;
    }
}

int CopyContext::sourceCountWithin(const tqClassMember& s, const tqClass& sourceClass) const
{
    const tqInt64 element = sourceElementBytes(s);
    if (element <= 0)
    {
        // This must differ from 0, which writeMemberBody takes as a member with no room in the
        // source and answers with the default.
        return -1;
    }
    // For four 4-byte integers at offset 8 of a 16-byte object the room is 8, so 2 elements fit
    // and 2 is returned. An offset at or past the object's end gives 0.
    const tqInt64 room = tqInt64(sourceClass.getObjectSize()) - s.getOffset();
    const tqInt64 fit = room > 0 ? room / element : 0;
    return fit < layoutCountOf(s) ? int(fit) : layoutCountOf(s);
}

void CopyContext::writeArrayHeader(const char* from, const tqClassMember& s, const tqClassMember& t)
{
    const int ps = m_sourcePointerSize;
    tqInt32 size;
    if (t.m_type == tqClassMember::TYPE_HOMOGENEOUSARRAY)
    {
        // A homogeneous array holds a class pointer, a data pointer and then the count, hence the
        // read at twice the source pointer size. This is the class slot; the data slot is written
        // below with the other kinds.
        writeZeros(m_targetPointerSize);
        size = readSourceCount(from + 2 * ps);
        if (readSourcePointer(from) == 0)
        {
            TQ_WARN(0xABBA5A55, REPORT_FILE, __LINE__,
                    "Can't copy homogeneous array. No tqClass for "
                        << (m_currentSourceClassName != nullptr ? m_currentSourceClassName : "")
                        << "::" << s.getName() << ".");
            // Without a class the elements cannot be interpreted, so the target gets an empty
            // array and not a count with no data behind it.
            size = 0;
        }
    }
    else
    {
        // The count follows the data pointer in arrays and simple arrays alike, so one read serves
        // either source kind. Elements of void type have no known size, so such an array is
        // written empty.
        size = t.m_subtype == tqClassMember::TYPE_VOID ? 0 : readSourceCount(from + ps);
    }
    writeZeros(m_targetPointerSize);
    writeTargetValue(tqUint32(size), 4);
    if (t.m_type == tqClassMember::TYPE_ARRAY)
    {
        // The source's capacity is not carried over. The new one is the size with the two top bits
        // set: 5 elements give 0xC0000005.
        writeTargetValue(tqUint32(size) | NOT_OWNED_CAPACITY_BITS, 4);
    }
}

void CopyContext::writeMemberZeros(const tqClassMember& t, tqBool reportUnknown)
{
    const int type = t.m_type;
    const int pt = m_targetPointerSize;
    if (isScalar(type) || isMath(type) || type == tqClassMember::TYPE_ENUM ||
        type == tqClassMember::TYPE_FLAGS)
    {
        const int size = t.getSizeInBytes();
        writeZeros(size > 0 ? size : 0);
        return;
    }
    switch (type)
    {
    case tqClassMember::TYPE_POINTER:
    case tqClassMember::TYPE_FUNCTIONPOINTER:
    case tqClassMember::TYPE_CSTRING:
    case tqClassMember::TYPE_ULONG:
        writeZeros(tqInt64(countOf(t)) * pt);
        break;
    case tqClassMember::TYPE_ARRAY:
        // Pointer and size go out as one run, 12 bytes with 8-byte pointers, and the capacity must
        // follow directly after them.
        writeZeros(pt + 4);
        writeTargetValue(IGNORED_ARRAY_CAPACITY, 4);
        break;
    case tqClassMember::TYPE_SIMPLEARRAY:
        writeZeros(pt + 4);
        break;
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        writeZeros(2 * pt + 4);
        break;
    case tqClassMember::TYPE_INPLACEARRAY:
        break;
    case tqClassMember::TYPE_STRUCT:
        if (t.m_class != nullptr)
        {
            // The struct is cleared as a whole, without a walk through its members, so an array
            // inside it gets a capacity of 0 and not IGNORED_ARRAY_CAPACITY.
            writeZeros(tqInt64(countOf(t)) * t.m_class->getObjectSize());
        }
        break;
    case tqClassMember::TYPE_VARIANT:
        writeZeros(tqInt64(layoutCountOf(t)) * 2 * pt);
        break;
    default:
        // writeIgnoredMember asks for the report, while writeDefault passes false and leaves such
        // a member without bytes.
        if (reportUnknown)
        {
            TQ_ERROR(0x5EF4E5A4, REPORT_FILE, __LINE__, "Unknown class member type found!");
        }
        break;
    }
}

// A struct is handled before the check for a default of its own, because its class may declare
// defaults for its members even when the outer class has none for the struct.
void CopyContext::writeDefault(const tqClass& targetClass, int index, int depth)
{
    const tqClassMember& t = targetClass.getMember(index);
    const void* address = nullptr;
    const tqClassMember* declared = nullptr;
    const tqBool found = targetClass.getDefaultAddress(index, address, declared) == TQ_SUCCESS;
    const int type = t.m_type;

    if (type == tqClassMember::TYPE_STRUCT)
    {
        if (t.m_class == nullptr || depth >= TQ_REFLECTION_MAX_NESTING)
        {
            return;
        }
        const int start = position();
        // The default's bytes can be taken whole only if the target lays the struct out as the
        // host does; otherwise offsets, pointer sizes or byte order could differ.
        if (found && isHostTarget())
        {
            const int size = t.getSizeInBytes();
            writeBytes(address, size > 0 ? size : 0);
        }
        // Then the struct class's own defaults, each at its member's place in each element.
        const tqClass& klass = *t.m_class;
        const int numMembers = klass.getNumMembers();
        for (int e = 0; e < countOf(t); ++e)
        {
            // Places are reckoned from the saved start because the nested calls move the writer.
            // Element 2 of a 24-byte struct begins at start + 48.
            const int elementStart = start + e * klass.getObjectSize();
            for (int j = 0; j < numMembers; ++j)
            {
                seekTo(elementStart + klass.getMember(j).getOffset());
                writeDefault(klass, j, depth + 1);
            }
        }
        return;
    }
    // Without a default nothing is written here; the caller's next seek steps over the member's
    // room.
    if (!found)
    {
        return;
    }
    const int n = countOf(t);
    // An enum or flags member whose stored size is not 1, 2 or 4 fails this test and ends in the
    // last branch, which writes zeros.
    if (isScalar(type) || ((type == tqClassMember::TYPE_ENUM || type == tqClassMember::TYPE_FLAGS) &&
                           isEnumSize(typeSize(t.m_subtype))))
    {
        const int elementSize = isScalar(type) ? typeSize(type) : typeSize(t.m_subtype);
        writeHostValues(address, elementSize, n);
    }
    else if (isMath(type))
    {
        writeHostValues(address, 4, n * (typeSize(type) / 4));
    }
    else if (type == tqClassMember::TYPE_ULONG)
    {
        // The default is read at the host's size of tqUlong and written at the target's pointer
        // size, so the two steps through memory can differ.
        const char* p = static_cast<const char*>(address);
        for (int i = 0; i < n; ++i)
        {
            tqUlong v;
            tqCharString::memCpy(&v, p + i * sizeof(tqUlong), int(sizeof(v)));
            writeTargetValue(v, m_targetPointerSize);
        }
    }
    else
    {
        // A default address or array header means nothing in another process.
        writeMemberZeros(t, false);
    }
}

tqBool CopyContext::isHostTarget() const
{
    // All four rules must agree, since each can change where a member lies or how its bytes read.
    const tqStructureLayout::LayoutRules& h = tqStructureLayout::s_hostLayoutRules;
    const tqStructureLayout::LayoutRules& r = m_copier.getTargetRules();
    return h.m_bytesInPointer == r.m_bytesInPointer && h.m_littleEndian == r.m_littleEndian &&
           h.m_reusePaddingOptimization == r.m_reusePaddingOptimization &&
           h.m_emptyBaseClassOptimization == r.m_emptyBaseClassOptimization;
}

void CopyContext::writeHostValues(const void* address, int elementSize, int count)
{
    const tqBool hostLittle = tqStructureLayout::s_hostLayoutRules.m_littleEndian != 0;
    // Single bytes have no order, so they take the direct path even when the two sides differ.
    if (hostLittle == m_targetLittle || elementSize == 1)
    {
        writeBytes(address, tqInt64(elementSize) * count);
        return;
    }
    const char* p = static_cast<const char*>(address);
    for (int i = 0; i < count; ++i)
    {
        // The bytes of each element are reversed: 01 02 03 04 goes out as 04 03 02 01. The buffer
        // limits elementSize to 8.
        tqUint8 bytes[8];
        for (int b = 0; b < elementSize; ++b)
        {
            bytes[b] = tqUint8(p[i * elementSize + elementSize - 1 - b]);
        }
        m_writer->write(bytes, elementSize);
    }
}

tqBool copyObjectTo(const tqObjectCopier& copier, tqStreamWriter* writer, tqRelocationInfo& relocations,
                    const void* source, const tqClass& sourceClass, const tqClass& targetClass)
{
    // The context lives for this one call, so plans and remembered enum conversions are not shared
    // between objects. Bytes written before a failure stay in the writer's stream, and the caller
    // must go by the result.
    CopyContext context(copier, writer, relocations);
    context.copy(source, sourceClass, targetClass);
    return context.isComplete();
}
} // namespace tqObjectCopierDetail
