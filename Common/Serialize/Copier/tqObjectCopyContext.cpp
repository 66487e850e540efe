// The work of one object copy: the body, then the out-of-line data, member by member as the class
// pair's plan says.

#include "Common/Serialize/Copier/tqObjectCopyContext.h"

#include <utility>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Copier/tqObjectCopyValues.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
const char* const REPORT_FILE = ".\\Copier\\tqObjectCopier";

// Zeros for padding and pointer slots, so that no scratch memory is needed for them.
const char s_zeros[256] = {};

// The bit words an array's capacity carries when its storage belongs to the loaded block.
const tqUint32 NOT_OWNED_CAPACITY_BITS = 0xC0000000u;
const tqUint32 IGNORED_ARRAY_CAPACITY = 0x80000000u;

int countOf(const tqClassMember& m)
{
    return m.m_cArraySize > 0 ? m.m_cArraySize : 1;
}

int typeSize(int type)
{
    return tqClassMember::getTypeProperties(type).m_size;
}

tqBool isScalar(int type)
{
    return type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_REAL;
}

tqBool isMath(int type)
{
    return type >= tqClassMember::TYPE_VECTOR4 && type <= tqClassMember::TYPE_TRANSFORM;
}

tqBool isEnumSize(int size)
{
    return size == 1 || size == 2 || size == 4;
}

// Elements of the member that the structure layout gives room for: arrays, homogeneous arrays and
// variants take the room of one whatever their fixed count.
int layoutCountOf(const tqClassMember& m)
{
    switch (m.m_type)
    {
    case tqClassMember::TYPE_ARRAY:
    case tqClassMember::TYPE_SIMPLEARRAY:
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
    case tqClassMember::TYPE_VARIANT:
        return 1;
    default:
        return countOf(m);
    }
}

tqBool isArrayType(int type)
{
    return type == tqClassMember::TYPE_ARRAY || type == tqClassMember::TYPE_SIMPLEARRAY;
}

// The member keeps its type: its value is copied as the type says. Enums and flags may change their
// stored size.
tqBool sameType(const tqClassMember& s, const tqClassMember& t)
{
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
    if (!isArrayType(s.m_type) || !isArrayType(t.m_type) || s.m_cArraySize > 1 || t.m_cArraySize > 1)
    {
        return false;
    }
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
    return sameType(s, t) || isPointerPair(s, t) || isArrayFamily(s, t);
}

// One target member and the source member of the same name (null when the source has none).
struct MemberPair
{
    const tqClassMember* m_target;
    const tqClassMember* m_source;
    int m_targetIndex; // index in the target class's chain
    int m_sourceIndex; // index in the source class's chain, -1 without a source member
    // What the pair's copy takes, worked out with the plan: whether the value is carried at all (as it
    // is, or converted), the source's elements inside its object (-1 for a member without bytes, 0 for
    // one outside it), and the elements both objects hold.
    tqBool m_carries;
    int m_inside;
    int m_count;
};

} // namespace

namespace tqObjectCopierDetail
{
// The member pairs of one (target, source) class pair, worked out once per copy.
struct ClassPlan
{
    const tqClass* m_target;
    const tqClass* m_source;
    tqArray<MemberPair> m_members;
    // Both layouts are the same bytes: plain members only, at the same offsets, covering the object
    // without gaps, and no byte swapping. The body is then copied as it is and has no out-of-line data.
    tqBool m_raw;
};

class CopyContext
{
public:
    CopyContext(const tqObjectCopier& copier, tqStreamWriter* writer, tqRelocationInfo& relocations)
        : m_copier(copier), m_writer(writer), m_archive(writer, copier.getByteSwap()),
          m_relocations(relocations), m_sourcePointerSize(copier.getSourceRules().m_bytesInPointer),
          m_targetPointerSize(copier.getTargetRules().m_bytesInPointer),
          m_sourceLittle(copier.getSourceRules().m_littleEndian != 0),
          m_targetLittle(copier.getTargetRules().m_littleEndian != 0), m_options(copier.getOptions()),
          m_classClass(tqGetClassOfClasses())
    {
    }

    // False when a plan could not be made for want of memory: the copy is incomplete.
    tqBool isComplete() const { return !m_failed; }

    void copy(const void* source, const tqClass& sourceClass, const tqClass& targetClass)
    {
        const int start = m_writer->tell();
        writeBody(static_cast<const char*>(source), sourceClass, targetClass, 0);
        pad16();
        writeOutOfLine(static_cast<const char*>(source), sourceClass, targetClass, start, 0);
        pad16();
    }

private:
    // Stream helpers.

    int position() const { return m_writer->tell(); }

    void seekTo(int position) { m_writer->seek(position, tqStreamWriter::STREAM_SET); }

    void writeZeros(tqInt64 n)
    {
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

    void pad16()
    {
        const int p = position();
        if (p > 0 && (p & 15) != 0)
        {
            writeZeros(16 - (p & 15));
        }
    }

    void writeBytes(const void* data, tqInt64 n)
    {
        const char* p = static_cast<const char*>(data);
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

    // An unsigned value of size bytes in the target byte order.
    void writeTargetValue(tqUint64 value, int size)
    {
        tqUint8 bytes[8];
        for (int i = 0; i < size; ++i)
        {
            const int shift = 8 * (m_targetLittle ? i : size - 1 - i);
            bytes[i] = tqUint8(value >> shift);
        }
        m_writer->write(bytes, size);
    }

    // An unsigned value of size bytes (1, 2, 4 or 8) in the source byte order.
    tqUint64 readSourceValue(const void* address, int size) const
    {
        const tqUint8* bytes = static_cast<const tqUint8*>(address);
        tqUint64 value = 0;
        for (int i = 0; i < size; ++i)
        {
            const int shift = 8 * (m_sourceLittle ? i : size - 1 - i);
            value |= tqUint64(bytes[i]) << shift;
        }
        return value;
    }

    tqInt64 readSourceSigned(const void* address, int size) const
    {
        const tqUint64 v = readSourceValue(address, size);
        switch (size)
        {
        case 1:
            return tqInt8(v);
        case 2:
            return tqInt16(v);
        case 4:
            return tqInt32(v);
        default:
            return tqInt64(v);
        }
    }

    tqUint64 readSourcePointer(const void* address) const
    {
        return readSourceValue(address, m_sourcePointerSize);
    }

    // A source array's element count; a negative count (a damaged object) is taken as empty.
    tqInt32 readSourceCount(const void* address) const
    {
        const tqInt32 n = tqInt32(readSourceValue(address, 4));
        return n > 0 ? n : 0;
    }

    const char* sourceString(tqUint64 pointer) const
    {
        return pointer != 0 ? static_cast<const char*>(m_copier.getSourceAddress(pointer, 1)) : nullptr;
    }

    const tqClass* sourceClass(tqUint64 pointer) const
    {
        return pointer != 0 ? static_cast<const tqClass*>(m_copier.getSourceAddress(pointer, sizeof(tqClass)))
                            : nullptr;
    }

    void writeString(const char* s) { writeBytes(s, tqInt64(tqCharString::strLen(s)) + 1); }

    // Plans.

    const ClassPlan& getPlan(const tqClass& source, const tqClass& target)
    {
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
        if (plan.m_members.reserveExactly(n) != TQ_SUCCESS)
        {
            return noPlan();
        }
        for (int i = 0; i < n; ++i)
        {
            const tqClassMember& t = target.getMember(i);
            const int si = &source == &target ? i : source.getMemberIndexByName(t.getName());
            const tqClassMember* s = si >= 0 ? &source.getMember(si) : nullptr;
            const int inside = s != nullptr ? sourceCountWithin(*s, source) : 0;
            const int tc = layoutCountOf(t);
            const int common = inside < 0 ? tc : (tc < inside ? tc : inside);
            const tqBool carries = s != nullptr && carriesValue(*s, t);
            plan.m_members.pushBack(
                MemberPair{&t, s, i, si, carries, inside, common}); // within the reserved room
        }
        plan.m_raw = isRawCopy(plan);
        if (m_plans.tryPushBack(std::move(plan)) != TQ_SUCCESS)
        {
            return noPlan();
        }
        return m_plans.back();
    }

    // Without memory for a plan nothing of the object is written and the copy fails.
    const ClassPlan& noPlan()
    {
        m_failed = true;
        return m_noPlan;
    }

    tqBool isRawCopy(const ClassPlan& plan) const
    {
        const tqClass& t = *plan.m_target;
        const tqClass& s = *plan.m_source;
        if (m_copier.getByteSwap() || t.getObjectSize() != s.getObjectSize() || t.getObjectSize() <= 0)
        {
            return false;
        }
        const int size = t.getObjectSize();
        tqArray<char> covered;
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
            if (!isScalar(tm.m_type) && !isMath(tm.m_type))
            {
                return false;
            }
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
                if (covered[b] != 0)
                {
                    return false;
                }
                covered[b] = 1;
            }
            coveredBytes += bytes;
        }
        return coveredBytes == size;
    }

    // The body.

    void writeBody(const char* source, const tqClass& sourceClass, const tqClass& targetClass, int depth)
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
        const char* previousName = m_currentSourceClassName;
        m_currentSourceClassName = sourceClass.getName();
        for (int i = 0; i < numPairs; ++i)
        {
            seekTo(start + pairs[i].m_target->getOffset());
            writeMemberBody(source, sourceClass, targetClass, pairs[i], depth);
        }
        m_currentSourceClassName = previousName;
        seekTo(start + targetClass.getObjectSize());
    }

    void writeMemberBody(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                         const MemberPair& pair, int depth)
    {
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
            if (!writeConvertedIntegers(source, sourceClass, targetClass, pair, pair.m_inside))
            {
                writeLostMember(source, sourceClass, targetClass, pair, depth);
            }
            return;
        }
        writeCarriedValue(source, sourceClass, targetClass, pair, depth);
    }

    // An ignored member takes zeros or the target's default when the options say so; false when it is
    // copied like any other.
    tqBool writeIgnoredMember(const tqClass& targetClass, const MemberPair& pair, int depth)
    {
        if ((pair.m_target->m_flags & tqClassMember::SERIALIZE_IGNORED) == 0)
        {
            return false;
        }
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

    // The body of a member whose value the target carries, as the member's type lays it out.
    void writeCarriedValue(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                           const MemberPair& pair, int depth)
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
            m_archive.writeArrayGeneric(from, 4, n * (typeSize(type) / 4));
            return;
        }
        switch (type)
        {
        case tqClassMember::TYPE_ULONG:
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
            writeZeros(tqInt64(tc) * m_targetPointerSize);
            break;
        case tqClassMember::TYPE_ARRAY:
        case tqClassMember::TYPE_SIMPLEARRAY:
        case tqClassMember::TYPE_HOMOGENEOUSARRAY:
            writeArrayHeader(from, *s, t);
            break;
        case tqClassMember::TYPE_STRUCT:
            if (s->m_class != nullptr && t.m_class != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
            {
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

    // Bounds. A description from a file or a server may claim members that its own object size has no
    // room for; the copier reads only what lies inside the source object as laid out.

    // Bytes of one element of the member in the source layout; 0 for types that hold no bytes.
    tqInt64 sourceElementBytes(const tqClassMember& s) const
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

    // The elements of source member s that lie inside an object of sourceClass: at most the layout's
    // count of it, fewer where the object ends sooner; -1 for a member that holds no bytes at all.
    int sourceCountWithin(const tqClassMember& s, const tqClass& sourceClass) const
    {
        const tqInt64 element = sourceElementBytes(s);
        if (element <= 0)
        {
            return -1;
        }
        const tqInt64 room = tqInt64(sourceClass.getObjectSize()) - s.getOffset();
        const tqInt64 fit = room > 0 ? room / element : 0;
        return fit < layoutCountOf(s) ? int(fit) : layoutCountOf(s);
    }

    // Losses.

    // Bytes that the member's body takes in the target layout.
    int targetSizeOf(const tqClassMember& t) const
    {
        const int pt = m_targetPointerSize;
        const tqInt64 n = countOf(t);
        tqInt64 size;
        switch (t.m_type)
        {
        case tqClassMember::TYPE_POINTER:
        case tqClassMember::TYPE_FUNCTIONPOINTER:
        case tqClassMember::TYPE_CSTRING:
        case tqClassMember::TYPE_ULONG:
            size = n * pt;
            break;
        case tqClassMember::TYPE_ARRAY:
            size = pt + 8;
            break;
        case tqClassMember::TYPE_SIMPLEARRAY:
            size = pt + 4;
            break;
        case tqClassMember::TYPE_HOMOGENEOUSARRAY:
            size = 2 * pt + 4;
            break;
        case tqClassMember::TYPE_VARIANT:
            size = 2 * pt;
            break;
        default:
            size = t.getSizeInBytes();
            break;
        }
        return size > 0 && size < (1 << 30) ? int(size) : 0;
    }

    tqBool sourceHoldsDefault(const char* source, const tqClass& sourceClass, int index) const
    {
        const tqStructureLayout::LayoutRules& h = tqStructureLayout::s_hostLayoutRules;
        const tqStructureLayout::LayoutRules& r = m_copier.getSourceRules();
        const tqBool host = h.m_bytesInPointer == r.m_bytesInPointer && h.m_littleEndian == r.m_littleEndian;
        return holdsDefault(source, sourceClass.getObjectSize(), sourceClass, index, m_sourcePointerSize,
                            host, 0);
    }

    void reportLoss(const tqClass& sourceClass, const tqClass& targetClass, const MemberPair& pair, int at,
                    int size, const char* reason)
    {
        tqObjectCopier::LossListener* listener = m_copier.getLossListener();
        if (listener != nullptr)
        {
            listener->memberLost(tqObjectCopier::LossListener::Loss{&sourceClass, &targetClass, pair.m_source,
                                                                    pair.m_target, at, size, reason});
            return;
        }
        TQ_WARN(0x1D5E4A70, REPORT_FILE, __LINE__,
                sourceClass.getName() << "::" << pair.m_source->getName() << " does not keep its value in "
                                      << targetClass.getName() << ": " << reason << ".");
    }

    // A member whose type the target changed into one the value cannot take: the target's default, and a
    // report when the source held a value.
    void writeLostMember(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                         const MemberPair& pair, int depth)
    {
        const int at = position();
        writeDefault(targetClass, pair.m_targetIndex, depth);
        if (sourceHoldsDefault(source, sourceClass, pair.m_sourceIndex))
        {
            return;
        }
        char sourceType[96];
        char targetType[96];
        describeType(*pair.m_source, sourceType, int(sizeof(sourceType)));
        describeType(*pair.m_target, targetType, int(sizeof(targetType)));
        char reason[256];
        tqErrStream(reason, int(sizeof(reason)))
            << sourceType << " cannot become " << targetType << "; it takes its default";
        reportLoss(sourceClass, targetClass, pair, at, targetSizeOf(*pair.m_target), reason);
    }

    // Integers (and enums or flags as their stored integers) in the target's width and signedness. False,
    // with nothing written, when one side holds no integer.
    // sourceCount: the source's elements that lie inside its object.
    tqBool writeConvertedIntegers(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                                  const MemberPair& pair, int sourceCount)
    {
        const tqClassMember& s = *pair.m_source;
        const tqClassMember& t = *pair.m_target;
        IntegerForm sourceForm;
        IntegerForm targetForm;
        if (!getIntegerForm(s, m_sourcePointerSize, sourceForm) ||
            !getIntegerForm(t, m_targetPointerSize, targetForm))
        {
            return false;
        }
        const int at = position();
        const tqBool fitted = writeIntegers(source + s.getOffset(), sourceForm, targetForm,
                                            countOf(t) < sourceCount ? countOf(t) : sourceCount);
        if (!fitted)
        {
            reportLoss(sourceClass, targetClass, pair, at, targetSizeOf(t), m_saturation);
        }
        return true;
    }

    // count integers from the source form into the target form; false when one did not fit, with the
    // first such value described in m_saturation.
    tqBool writeIntegers(const char* from, const IntegerForm& sourceForm, const IntegerForm& targetForm,
                         tqInt64 count)
    {
        tqBool fitted = true;
        for (tqInt64 i = 0; i < count; ++i)
        {
            const IntegerValue value =
                readInteger(readSourceValue(from + i * sourceForm.m_size, sourceForm.m_size), sourceForm);
            tqUint64 raw = 0;
            if (!convertInteger(value, targetForm, sourceForm, raw) && fitted)
            {
                fitted = false;
                char text[32];
                char limit[32];
                formatInteger(value, text, int(sizeof(text)));
                formatInteger(readInteger(raw, targetForm), limit, int(sizeof(limit)));
                tqErrStream(m_saturation, int(sizeof(m_saturation)))
                    << "the value " << text << " does not fit and is saturated to " << limit;
            }
            writeTargetValue(raw, targetForm.m_size);
        }
        return fitted;
    }

    void writeEnumValues(const char* from, const tqClass& sourceClass, const tqClass& targetClass,
                         const MemberPair& pair, int n, tqBool flags)
    {
        const tqClassMember& s = *pair.m_source;
        const tqClassMember& t = *pair.m_target;
        const int sourceSize = typeSize(s.m_subtype);
        const int targetSize = typeSize(t.m_subtype);
        if (!isEnumSize(sourceSize) || !isEnumSize(targetSize))
        {
            return;
        }
        const int at = position();
        int unnamed = 0;
        tqBool allNamed = true;
        for (int i = 0; i < n; ++i)
        {
            // Enum values are signed like the member accessors read them; flags are bit sets.
            const int value = flags ? int(readSourceValue(from + i * sourceSize, sourceSize))
                                    : int(readSourceSigned(from + i * sourceSize, sourceSize));
            const EnumConversion& converted = convertRemembered(value, *s.m_enum, *t.m_enum, flags);
            if (!converted.m_named && allNamed)
            {
                allNamed = false;
                unnamed = value;
            }
            writeTargetValue(tqUint64(tqInt64(converted.m_converted)), targetSize);
        }
        if (!allNamed)
        {
            char text[32];
            formatInteger(readInteger(tqUint64(tqInt64(unnamed)), IntegerForm{4, !flags, false, false}), text,
                          int(sizeof(text)));
            char reason[256];
            tqErrStream(reason, int(sizeof(reason)))
                << (flags ? "the flags " : "the value ") << text << " of " << s.m_enum->getName()
                << (flags ? " have items that " : " has no item in ") << t.m_enum->getName()
                << (flags ? " lacks" : "");
            reportLoss(sourceClass, targetClass, pair, at, targetSizeOf(t), reason);
        }
    }

    // The conversions are pure functions of the two descriptions, which no copy changes: the members of
    // one class, met again in every object of it, look their items up by name only once.
    struct EnumConversion
    {
        const tqClassEnum* m_source;
        const tqClassEnum* m_target;
        int m_value;
        int m_converted;
        tqBool m_flags;
        tqBool m_named; // every item of the value has its name in the target enum
    };

    const EnumConversion& convertRemembered(int value, const tqClassEnum& source, const tqClassEnum& target,
                                            tqBool flags)
    {
        const tqUlong key = (reinterpret_cast<tqUlong>(&source) >> 3) ^
                            (reinterpret_cast<tqUlong>(&target) >> 5) ^
                            (tqUlong(tqUint32(value)) * 0x9E3779B1u) ^ (flags ? 1u : 0u);
        EnumConversion& slot = m_enumConversions[(key ^ (key >> 7)) % ENUM_CONVERSIONS];
        if (slot.m_source != &source || slot.m_target != &target || slot.m_value != value ||
            slot.m_flags != flags)
        {
            slot.m_source = &source;
            slot.m_target = &target;
            slot.m_value = value;
            slot.m_flags = flags;
            slot.m_named = flags ? convertFlags(value, source, target, slot.m_converted)
                                 : convertEnum(value, source, target, slot.m_converted);
        }
        return slot;
    }

    // The target's value of the source value's item name; 0 when either enum lacks the name, and false
    // when that loses a value (a 0 that names nothing stays 0).
    static tqBool convertEnum(int value, const tqClassEnum& source, const tqClassEnum& target, int& converted)
    {
        const char* name = nullptr;
        converted = 0;
        if (source.getNameOfValue(value, &name) != TQ_SUCCESS)
        {
            return value == 0;
        }
        if (target.getValueOfName(name, &converted) != TQ_SUCCESS)
        {
            converted = 0;
            return false;
        }
        return true;
    }

    // False when a set item's name, or a bit that only the target names, is dropped.
    static tqBool convertFlags(int value, const tqClassEnum& source, const tqClassEnum& target,
                               int& converted)
    {
        tqArray<const char*> names;
        int bitsLeft = 0;
        source.decomposeFlags(value, names, bitsLeft);
        converted = 0;
        tqBool named = true;
        for (const char* name : names)
        {
            int v = 0;
            if (target.getValueOfName(name, &v) == TQ_SUCCESS)
            {
                converted |= v;
            }
            else
            {
                named = false;
            }
        }
        // Bits that no source item covers are carried over unless the target names them.
        int targetBits = 0;
        for (int i = 0; i < target.getNumItems(); ++i)
        {
            targetBits |= target.getItem(i).getValue();
        }
        if ((bitsLeft & targetBits) != 0)
        {
            named = false;
        }
        converted |= bitsLeft & ~targetBits;
        return named;
    }

    void writeArrayHeader(const char* from, const tqClassMember& s, const tqClassMember& t)
    {
        const int ps = m_sourcePointerSize;
        tqInt32 size;
        if (t.m_type == tqClassMember::TYPE_HOMOGENEOUSARRAY)
        {
            writeZeros(m_targetPointerSize);
            size = readSourceCount(from + 2 * ps);
            if (readSourcePointer(from) == 0)
            {
                TQ_WARN(0xABBA5A55, REPORT_FILE, __LINE__,
                        "Can't copy homogeneous array. No tqClass for "
                            << (m_currentSourceClassName != nullptr ? m_currentSourceClassName : "")
                            << "::" << s.getName() << ".");
                size = 0;
            }
        }
        else
        {
            size = t.m_subtype == tqClassMember::TYPE_VOID ? 0 : readSourceCount(from + ps);
        }
        writeZeros(m_targetPointerSize);
        writeTargetValue(tqUint32(size), 4);
        if (t.m_type == tqClassMember::TYPE_ARRAY)
        {
            writeTargetValue(tqUint32(size) | NOT_OWNED_CAPACITY_BITS, 4);
        }
    }

    // Zeros of the member's size in the target layout; reportUnknown for members whose type has none.
    void writeMemberZeros(const tqClassMember& t, tqBool reportUnknown)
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
                writeZeros(tqInt64(countOf(t)) * t.m_class->getObjectSize());
            }
            break;
        case tqClassMember::TYPE_VARIANT:
            writeZeros(tqInt64(layoutCountOf(t)) * 2 * pt);
            break;
        default:
            if (reportUnknown)
            {
                TQ_ERROR(0x5EF4E5A4, REPORT_FILE, __LINE__, "Unknown class member type found!");
            }
            break;
        }
    }

    // The target class's default of member index of its chain, at the current position. Defaults are
    // host values, so they are converted to the target rules like a source value would be.
    void writeDefault(const tqClass& targetClass, int index, int depth)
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
                const int elementStart = start + e * klass.getObjectSize();
                for (int j = 0; j < numMembers; ++j)
                {
                    seekTo(elementStart + klass.getMember(j).getOffset());
                    writeDefault(klass, j, depth + 1);
                }
            }
            return;
        }
        if (!found)
        {
            return;
        }
        const int n = countOf(t);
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

    tqBool isHostTarget() const
    {
        const tqStructureLayout::LayoutRules& h = tqStructureLayout::s_hostLayoutRules;
        const tqStructureLayout::LayoutRules& r = m_copier.getTargetRules();
        return h.m_bytesInPointer == r.m_bytesInPointer && h.m_littleEndian == r.m_littleEndian &&
               h.m_reusePaddingOptimization == r.m_reusePaddingOptimization &&
               h.m_emptyBaseClassOptimization == r.m_emptyBaseClassOptimization;
    }

    // Host-order elements in the target byte order.
    void writeHostValues(const void* address, int elementSize, int count)
    {
        const tqBool hostLittle = tqStructureLayout::s_hostLayoutRules.m_littleEndian != 0;
        if (hostLittle == m_targetLittle || elementSize == 1)
        {
            writeBytes(address, tqInt64(elementSize) * count);
            return;
        }
        const char* p = static_cast<const char*>(address);
        for (int i = 0; i < count; ++i)
        {
            tqUint8 bytes[8];
            for (int b = 0; b < elementSize; ++b)
            {
                bytes[b] = tqUint8(p[i * elementSize + elementSize - 1 - b]);
            }
            m_writer->write(bytes, elementSize);
        }
    }

    // The out-of-line data.

    void writeOutOfLine(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                        int bodyStart, int depth)
    {
        if (depth == 0)
        {
            m_relocations.addVirtual(bodyStart, targetClass.getName());
        }
        const ClassPlan& plan = getPlan(sourceClass, targetClass);
        if (plan.m_raw)
        {
            // Every member would be visited without writing anything, each visit ending in padding.
            if (plan.m_members.getSize() > 0)
            {
                pad16();
            }
            return;
        }
        const MemberPair* pairs = plan.m_members.begin();
        const int numPairs = plan.m_members.getSize();
        const char* previousName = m_currentSourceClassName;
        m_currentSourceClassName = sourceClass.getName();
        for (int i = 0; i < numPairs; ++i)
        {
            const tqClassMember& t = *pairs[i].m_target;
            const tqClassMember* s = pairs[i].m_source;
            // A member outside the source object took the target's default in the body.
            if (s == nullptr || !pairs[i].m_carries || pairs[i].m_inside == 0)
            {
                continue;
            }
            // An ignored member's body came from the target's default or zeros, never from the source, so
            // none of the source's data belongs to it.
            if ((t.m_flags & tqClassMember::SERIALIZE_IGNORED) != 0 &&
                (m_options & (tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS |
                              tqObjectCopier::FLAG_DEFAULT_IGNORED_MEMBERS)) != 0)
            {
                continue;
            }
            writeMemberOutOfLine(source + s->getOffset(), sourceClass, targetClass, pairs[i],
                                 bodyStart + t.getOffset(), depth, pairs[i].m_count);
            pad16();
        }
        m_currentSourceClassName = previousName;
    }

    // n: the elements of the member that both objects hold.
    void writeMemberOutOfLine(const char* from, const tqClass& sourceClass, const tqClass& targetClass,
                              const MemberPair& pair, int slot, int depth, int n)
    {
        const tqClassMember& s = *pair.m_source;
        const tqClassMember& t = *pair.m_target;
        const int ps = m_sourcePointerSize;
        const int pt = m_targetPointerSize;
        switch (t.m_type)
        {
        case tqClassMember::TYPE_CSTRING:
            for (int i = 0; i < n; ++i)
            {
                writeStringAt(slot + i * pt, readSourcePointer(from + i * ps));
            }
            break;
        case tqClassMember::TYPE_POINTER:
            for (int i = 0; i < n; ++i)
            {
                const tqUint64 p = readSourcePointer(from + i * ps);
                if (p == 0)
                {
                    continue;
                }
                if (t.m_subtype == tqClassMember::TYPE_CHAR)
                {
                    writeStringAt(slot + i * pt, p);
                }
                else
                {
                    m_relocations.addGlobal(slot + i * pt, reinterpret_cast<void*>(tqUlong(p)), t.m_class);
                }
            }
            break;
        case tqClassMember::TYPE_ARRAY:
        case tqClassMember::TYPE_SIMPLEARRAY:
        {
            const tqInt32 size = readSourceCount(from + ps);
            if (size > 0 && t.m_subtype != tqClassMember::TYPE_VOID)
            {
                // An array whose elements cannot be written keeps the count its header claims, so that
                // readers of the copy see the damage rather than a consistent empty array.
                writeArrayData(readSourcePointer(from), size, sourceClass, targetClass, pair, slot, depth);
            }
            break;
        }
        case tqClassMember::TYPE_INPLACEARRAY:
            // The body has no slot for it (the member takes no bytes), so a fixup would patch whatever
            // follows; the body pass has reported the member.
            break;
        case tqClassMember::TYPE_HOMOGENEOUSARRAY:
            writeHomogeneousData(from, slot, depth);
            break;
        case tqClassMember::TYPE_STRUCT:
            if (s.m_class != nullptr && t.m_class != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
            {
                for (int i = 0; i < n; ++i)
                {
                    writeOutOfLine(from + tqInt64(i) * s.m_class->getObjectSize(), *s.m_class, *t.m_class,
                                   slot + i * t.m_class->getObjectSize(), depth + 1);
                }
            }
            break;
        case tqClassMember::TYPE_VARIANT:
            for (int i = 0; i < n; ++i)
            {
                addVariantFixups(slot + i * 2 * pt, from + tqInt64(i) * 2 * ps);
            }
            break;
        case tqClassMember::TYPE_ZERO:
            TQ_ERROR(0x641E3E05, REPORT_FILE, __LINE__, "TYPE_ZERO should not occur.");
            break;
        case tqClassMember::TYPE_VOID:
            TQ_ERROR(0x641E3E05, REPORT_FILE, __LINE__, "Unknown class member found during write of data.");
            break;
        default:
            break;
        }
    }

    void writeStringAt(int slot, tqUint64 pointer)
    {
        const char* s = sourceString(pointer);
        if (s == nullptr)
        {
            return;
        }
        m_relocations.addLocal(slot, position());
        writeString(s);
    }

    void addVariantFixups(int slot, const char* from)
    {
        const tqUint64 object = readSourcePointer(from);
        const tqUint64 klass = readSourcePointer(from + m_sourcePointerSize);
        if (object != 0)
        {
            m_relocations.addGlobal(slot, reinterpret_cast<void*>(tqUlong(object)), sourceClass(klass));
        }
        if (klass != 0)
        {
            m_relocations.addGlobal(slot + m_targetPointerSize, reinterpret_cast<void*>(tqUlong(klass)),
                                    m_classClass);
        }
    }

    // Size of one source element of an array of that element type; 0 for types that have no data.
    int sourceElementSize(const tqClassMember& s) const
    {
        const int sub = s.m_subtype;
        if (isScalar(sub) || isMath(sub))
        {
            return typeSize(sub);
        }
        switch (sub)
        {
        case tqClassMember::TYPE_POINTER:
        case tqClassMember::TYPE_CSTRING:
        case tqClassMember::TYPE_ULONG:
            return m_sourcePointerSize;
        case tqClassMember::TYPE_VARIANT:
            return 2 * m_sourcePointerSize;
        case tqClassMember::TYPE_STRUCT:
            return s.m_class != nullptr ? s.m_class->getObjectSize() : 0;
        default:
            return 0;
        }
    }

    // The elements of an array whose header the body holds at slot; false when none can be written (the
    // source's storage cannot be read, or its elements cannot be converted).
    tqBool writeArrayData(tqUint64 dataPointer, tqInt32 size, const tqClass& sourceClass,
                          const tqClass& targetClass, const MemberPair& pair, int slot, int depth)
    {
        const tqClassMember& s = *pair.m_source;
        const tqClassMember& t = *pair.m_target;
        const int elementSize = sourceElementSize(s);
        const char* data = nullptr;
        // Struct elements are copied through both descriptions: without either, nothing can be.
        if (t.m_subtype == tqClassMember::TYPE_STRUCT && (s.m_class == nullptr || t.m_class == nullptr))
        {
            return false;
        }
        if (elementSize > 0)
        {
            data = dataPointer != 0 ? static_cast<const char*>(
                                          m_copier.getSourceAddress(dataPointer, tqInt64(size) * elementSize))
                                    : nullptr;
            if (data == nullptr)
            {
                return false; // nothing can be read: the array points nowhere
            }
        }
        if (s.m_subtype != t.m_subtype)
        {
            return writeConvertedElements(data, size, sourceClass, targetClass, pair, slot);
        }
        m_relocations.addLocal(slot, position());
        writeElements(data, size, s, t, depth);
        return true;
    }

    // Integer elements in the target's integer type; false, with nothing written, when the elements of
    // one side are no integers.
    tqBool writeConvertedElements(const char* data, tqInt32 size, const tqClass& sourceClass,
                                  const tqClass& targetClass, const MemberPair& pair, int slot)
    {
        IntegerForm sourceForm;
        IntegerForm targetForm;
        if (!getElementIntegerForm(*pair.m_source, m_sourcePointerSize, sourceForm) ||
            !getElementIntegerForm(*pair.m_target, m_targetPointerSize, targetForm))
        {
            return false;
        }
        const int start = position();
        m_relocations.addLocal(slot, start);
        if (!writeIntegers(data, sourceForm, targetForm, size))
        {
            reportLoss(sourceClass, targetClass, pair, start, position() - start, m_saturation);
        }
        return true;
    }

    // size elements of the type both members share, at the current position, with their fixups.
    void writeElements(const char* data, tqInt32 size, const tqClassMember& s, const tqClassMember& t,
                       int depth)
    {
        const int sub = t.m_subtype;
        const int ps = m_sourcePointerSize;
        const int pt = m_targetPointerSize;
        const int start = position();
        if (isScalar(sub))
        {
            m_archive.writeArrayGeneric(data, typeSize(sub), size);
            return;
        }
        if (isMath(sub))
        {
            m_archive.writeArrayGeneric(data, 4, int(tqInt64(size) * (typeSize(sub) / 4)));
            return;
        }
        switch (sub)
        {
        case tqClassMember::TYPE_POINTER:
            writeZeros(tqInt64(size) * pt);
            for (tqInt32 i = 0; i < size; ++i)
            {
                const tqUint64 p = readSourcePointer(data + tqInt64(i) * ps);
                if (p != 0)
                {
                    m_relocations.addGlobal(start + i * pt, reinterpret_cast<void*>(tqUlong(p)), t.m_class);
                }
            }
            break;
        case tqClassMember::TYPE_CSTRING:
            writeZeros(tqInt64(size) * pt);
            for (tqInt32 i = 0; i < size; ++i)
            {
                writeStringAt(start + i * pt, readSourcePointer(data + tqInt64(i) * ps));
            }
            break;
        case tqClassMember::TYPE_STRUCT:
            writeStructElements(data, size, *s.m_class, *t.m_class, start, depth);
            break;
        case tqClassMember::TYPE_VARIANT:
            writeZeros(tqInt64(size) * 2 * pt);
            for (tqInt32 i = 0; i < size; ++i)
            {
                addVariantFixups(start + i * 2 * pt, data + tqInt64(i) * 2 * ps);
            }
            break;
        case tqClassMember::TYPE_ULONG:
            for (tqInt32 i = 0; i < size; ++i)
            {
                writeTargetValue(readSourceValue(data + tqInt64(i) * ps, ps), pt);
            }
            break;
        default:
            TQ_ERROR(0x747E1E03, REPORT_FILE, __LINE__,
                     "Unknown class member found during write of plain data array.");
            break;
        }
    }

    // All bodies, then the out-of-line data of each.
    void writeStructElements(const char* data, tqInt32 size, const tqClass& sourceClass,
                             const tqClass& targetClass, int start, int depth)
    {
        if (depth >= TQ_REFLECTION_MAX_NESTING)
        {
            return;
        }
        const tqInt64 sourceSize = sourceClass.getObjectSize();
        const ClassPlan& plan = getPlan(sourceClass, targetClass);
        if (plan.m_raw && sourceSize == targetClass.getObjectSize())
        {
            writeBytes(data, sourceSize * size);
            if (plan.m_members.getSize() > 0)
            {
                pad16();
            }
            return;
        }
        for (tqInt32 i = 0; i < size; ++i)
        {
            writeBody(data + i * sourceSize, sourceClass, targetClass, depth + 1);
        }
        const int targetSize = targetClass.getObjectSize();
        for (tqInt32 i = 0; i < size; ++i)
        {
            writeOutOfLine(data + i * sourceSize, sourceClass, targetClass, start + i * targetSize,
                           depth + 1);
        }
    }

    void writeHomogeneousData(const char* from, int slot, int depth)
    {
        const int ps = m_sourcePointerSize;
        const tqUint64 classPointer = readSourcePointer(from);
        if (classPointer == 0)
        {
            return;
        }
        m_relocations.addGlobal(slot, reinterpret_cast<void*>(tqUlong(classPointer)), m_classClass,
                                tqRelocationInfo::GLOBAL_HOMOGENEOUS_CLASS);
        const tqInt32 size = readSourceCount(from + 2 * ps);
        const tqClass* elementClass = sourceClass(classPointer);
        if (size == 0 || elementClass == nullptr || elementClass->getObjectSize() <= 0)
        {
            return;
        }
        tqObjectCopier::TargetClassSource* classes = m_copier.getTargetClassSource();
        const tqClass* targetClass =
            classes != nullptr ? classes->getTargetClass(*elementClass) : elementClass;
        const tqUint64 dataPointer = readSourcePointer(from + ps);
        const char* data = targetClass != nullptr && dataPointer != 0
                               ? static_cast<const char*>(m_copier.getSourceAddress(
                                     dataPointer, tqInt64(size) * elementClass->getObjectSize()))
                               : nullptr;
        if (data == nullptr)
        {
            return;
        }
        const int start = position();
        m_relocations.addLocal(slot + m_targetPointerSize, start);
        writeStructElements(data, size, *elementClass, *targetClass, start, depth);
    }

    const tqObjectCopier& m_copier;
    tqStreamWriter* m_writer;
    tqOArchive m_archive;
    tqRelocationInfo& m_relocations;
    const int m_sourcePointerSize;
    const int m_targetPointerSize;
    const tqBool m_sourceLittle;
    const tqBool m_targetLittle;
    const tqUint32 m_options;
    const tqClass* const m_classClass;
    const char* m_currentSourceClassName = nullptr;
    tqArray<ClassPlan> m_plans;
    ClassPlan m_noPlan = {nullptr, nullptr, {}, false};
    static constexpr int ENUM_CONVERSIONS = 31;
    EnumConversion m_enumConversions[ENUM_CONVERSIONS] = {};
    tqBool m_failed = false;
    char m_saturation[128] = {}; // the first value that did not fit, for the report of its member
};

tqBool copyObjectTo(const tqObjectCopier& copier, tqStreamWriter* writer, tqRelocationInfo& relocations,
                    const void* source, const tqClass& sourceClass, const tqClass& targetClass)
{
    CopyContext context(copier, writer, relocations);
    context.copy(source, sourceClass, targetClass);
    return context.isComplete();
}
} // namespace tqObjectCopierDetail
