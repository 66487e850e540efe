#pragma once
// The class behind tqObjectCopierDetail::copyObjectTo, shared by its files: tqObjectCopyContext.cpp
// writes the body of each object (plans, member bodies, defaults), tqObjectCopyLosses.cpp the members
// whose type changed on the way and the reports of what they lose, tqObjectCopyOutOfLine.cpp the data
// that the body points to (strings, arrays, nested objects' data) with its fixups.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Copier/tqObjectCopyValues.h"

class tqClass;
class tqClassEnum;
class tqRelocationInfo;

namespace tqObjectCopierDetail
{
// The file that the copier's reports name, whichever of its files reports.
const char* const REPORT_FILE = ".\\Copier\\tqObjectCopier";

inline int countOf(const tqClassMember& m)
{
    return m.m_cArraySize > 0 ? m.m_cArraySize : 1;
}

inline int typeSize(int type)
{
    return tqClassMember::getTypeProperties(type).m_size;
}

inline tqBool isScalar(int type)
{
    return type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_REAL;
}

inline tqBool isMath(int type)
{
    return type >= tqClassMember::TYPE_VECTOR4 && type <= tqClassMember::TYPE_TRANSFORM;
}

inline tqBool isEnumSize(int size)
{
    return size == 1 || size == 2 || size == 4;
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

    void copy(const void* source, const tqClass& sourceClass, const tqClass& targetClass);

private:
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

    // Stream helpers.

    int position() const { return m_writer->tell(); }

    void seekTo(int position) { m_writer->seek(position, tqStreamWriter::STREAM_SET); }

    void writeZeros(tqInt64 n);

    void pad16();

    void writeBytes(const void* data, tqInt64 n);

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

    const ClassPlan& getPlan(const tqClass& source, const tqClass& target);

    // Without memory for a plan nothing of the object is written and the copy fails.
    const ClassPlan& noPlan();

    tqBool isRawCopy(const ClassPlan& plan) const;

    // The body.

    void writeBody(const char* source, const tqClass& sourceClass, const tqClass& targetClass, int depth);

    void writeMemberBody(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                         const MemberPair& pair, int depth);

    // An ignored member takes zeros or the target's default when the options say so; false when it is
    // copied like any other.
    tqBool writeIgnoredMember(const tqClass& targetClass, const MemberPair& pair, int depth);

    // The body of a member whose value the target carries, as the member's type lays it out.
    void writeCarriedValue(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                           const MemberPair& pair, int depth);

    void writeArrayHeader(const char* from, const tqClassMember& s, const tqClassMember& t);

    // Bounds. A description from a file or a server may claim members that its own object size has no
    // room for; the copier reads only what lies inside the source object as laid out.

    // Bytes of one element of the member in the source layout; 0 for types that hold no bytes.
    tqInt64 sourceElementBytes(const tqClassMember& s) const;

    // The elements of source member s that lie inside an object of sourceClass: at most the layout's
    // count of it, fewer where the object ends sooner; -1 for a member that holds no bytes at all.
    int sourceCountWithin(const tqClassMember& s, const tqClass& sourceClass) const;

    // Zeros and defaults.

    // Zeros of the member's size in the target layout; reportUnknown for members whose type has none.
    void writeMemberZeros(const tqClassMember& t, tqBool reportUnknown);

    // The target class's default of member index of its chain, at the current position. Defaults are
    // host values, so they are converted to the target rules like a source value would be.
    void writeDefault(const tqClass& targetClass, int index, int depth);

    tqBool isHostTarget() const;

    // Host-order elements in the target byte order.
    void writeHostValues(const void* address, int elementSize, int count);

    // Losses (tqObjectCopyLosses.cpp).

    // Bytes that the member's body takes in the target layout.
    int targetSizeOf(const tqClassMember& t) const;

    tqBool sourceHoldsDefault(const char* source, const tqClass& sourceClass, int index) const;

    void reportLoss(const tqClass& sourceClass, const tqClass& targetClass, const MemberPair& pair, int at,
                    int size, const char* reason);

    // A member whose type the target changed into one the value cannot take: the target's default, and a
    // report when the source held a value.
    void writeLostMember(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                         const MemberPair& pair, int depth);

    // Integers (and enums or flags as their stored integers) in the target's width and signedness. False,
    // with nothing written, when one side holds no integer.
    // sourceCount: the source's elements that lie inside its object.
    tqBool writeConvertedIntegers(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                                  const MemberPair& pair, int sourceCount);

    // count integers from the source form into the target form; false when one did not fit, with the
    // first such value described in m_saturation.
    tqBool writeIntegers(const char* from, const IntegerForm& sourceForm, const IntegerForm& targetForm,
                         tqInt64 count);

    void writeEnumValues(const char* from, const tqClass& sourceClass, const tqClass& targetClass,
                         const MemberPair& pair, int n, tqBool flags);

    const EnumConversion& convertRemembered(int value, const tqClassEnum& source, const tqClassEnum& target,
                                            tqBool flags);

    // The target's value of the source value's item name; 0 when either enum lacks the name, and false
    // when that loses a value (a 0 that names nothing stays 0).
    static tqBool convertEnum(int value, const tqClassEnum& source, const tqClassEnum& target,
                              int& converted);

    // False when a set item's name, or a bit that only the target names, is dropped.
    static tqBool convertFlags(int value, const tqClassEnum& source, const tqClassEnum& target,
                               int& converted);

    // The out-of-line data (tqObjectCopyOutOfLine.cpp).

    void writeOutOfLine(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                        int bodyStart, int depth);

    // n: the elements of the member that both objects hold.
    void writeMemberOutOfLine(const char* from, const tqClass& sourceClass, const tqClass& targetClass,
                              const MemberPair& pair, int slot, int depth, int n);

    void writeStringAt(int slot, tqUint64 pointer);

    void addVariantFixups(int slot, const char* from);

    // Size of one source element of an array of that element type; 0 for types that have no data.
    int sourceElementSize(const tqClassMember& s) const;

    // The elements of an array whose header the body holds at slot; false when none can be written (the
    // source's storage cannot be read, or its elements cannot be converted).
    tqBool writeArrayData(tqUint64 dataPointer, tqInt32 size, const tqClass& sourceClass,
                          const tqClass& targetClass, const MemberPair& pair, int slot, int depth);

    // Integer elements in the target's integer type; false, with nothing written, when the elements of
    // one side are no integers.
    tqBool writeConvertedElements(const char* data, tqInt32 size, const tqClass& sourceClass,
                                  const tqClass& targetClass, const MemberPair& pair, int slot);

    // size elements of the type both members share, at the current position, with their fixups.
    void writeElements(const char* data, tqInt32 size, const tqClassMember& s, const tqClassMember& t,
                       int depth);

    // All bodies, then the out-of-line data of each.
    void writeStructElements(const char* data, tqInt32 size, const tqClass& sourceClass,
                             const tqClass& targetClass, int start, int depth);

    void writeHomogeneousData(const char* from, int slot, int depth);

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
} // namespace tqObjectCopierDetail
