// Members whose type changed between the two descriptions: integers and enums converted to the
// target's type, values the target type cannot take replaced by its default, and a report of each value
// lost.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Serialize/Copier/tqObjectCopyContextInternal.h"

namespace tqObjectCopierDetail
{
// Gives the byte size a loss report states for the member. Types built on pointers are computed
// from the target's pointer width, since the host's own width may differ; the rest take the size
// their description declares. Three pointers in a target with 4-byte pointers give 12. A result
// that is not positive, or that reaches 2^30, becomes 0, so the narrowing to int cannot overflow.
int CopyContext::targetSizeOf(const tqClassMember& t) const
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
        // The pointer comes first and the 32-bit element count directly after it, so 8-byte
        // pointers make this header 16 bytes and 4-byte pointers make it 12.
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

// Decides whether replacing the member by a default loses anything. A declared default lies in
// host memory, so it can be compared byte for byte only when the source has the host's pointer
// width and byte order. With any other source, holdsDefault accepts zeros alone as the default.
tqBool CopyContext::sourceHoldsDefault(const char* source, const tqClass& sourceClass, int index) const
{
    const tqStructureLayout::LayoutRules& h = tqStructureLayout::s_hostLayoutRules;
    const tqStructureLayout::LayoutRules& r = m_copier.getSourceRules();
    const tqBool host = h.m_bytesInPointer == r.m_bytesInPointer && h.m_littleEndian == r.m_littleEndian;
    return holdsDefault(source, sourceClass.getObjectSize(), sourceClass, index, m_sourcePointerSize, host,
                        0);
}

// Hands one loss to the listener if there is one, which then replaces the warning. The reason text
// lives in a buffer of the caller or in m_saturation, both of which are reused, so the pointer
// passed in here is good for the duration of the call.
void CopyContext::reportLoss(const tqClass& sourceClass, const tqClass& targetClass, const MemberPair& pair,
                             int at, int size, const char* reason)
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

// Fills the slot of a member that cannot be converted with the target's default, then reports the
// loss if the source held something else. The default is written in either case, because the
// members after it depend on the slot being filled.
void CopyContext::writeLostMember(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                                  const MemberPair& pair, int depth)
{
    // Taken before the default is written, so that the report points at the start of the member
    // and not behind it.
    const int at = position();
    writeDefault(targetClass, pair.m_targetIndex, depth);
    // A source value that was itself the default has lost nothing, so no report is made.
    if (sourceHoldsDefault(source, sourceClass, pair.m_sourceIndex))
    {
        return;
    }
    char sourceType[96];
    char targetType[96];
    describeType(*pair.m_source, sourceType, int(sizeof(sourceType)));
    describeType(*pair.m_target, targetType, int(sizeof(targetType)));
    // Each description has at most 95 characters and the fixed words add 37, so the longest text
    // is 227 characters and fits.
    char reason[256];
    tqErrStream(reason, int(sizeof(reason)))
        << sourceType << " cannot become " << targetType << "; it takes its default";
    reportLoss(sourceClass, targetClass, pair, at, targetSizeOf(*pair.m_target), reason);
}

// Converts an integer member to the target's integer type. False means that one side has no
// integer form and nothing was written, which leaves the member to the caller. True means the
// values were written, even if some were saturated; that case is reported here. When the array
// lengths differ, the shorter one sets how many elements are written.
tqBool CopyContext::writeConvertedIntegers(const char* source, const tqClass& sourceClass,
                                           const tqClass& targetClass, const MemberPair& pair,
                                           int sourceCount)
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

// Reads each source integer into a common 64-bit value, fits it to the target form and writes it.
// A value that does not fit is written as the nearest limit and the loop goes on, so count
// elements are written in any case. The first such value is described in m_saturation, which the
// callers read right after a false result, before another call can overwrite it.
tqBool CopyContext::writeIntegers(const char* from, const IntegerForm& sourceForm,
                                  const IntegerForm& targetForm, tqInt64 count)
{
    tqBool fitted = true;
    for (tqInt64 i = 0; i < count; ++i)
    {
        const IntegerValue value =
            readInteger(readSourceValue(from + i * sourceForm.m_size, sourceForm.m_size), sourceForm);
        tqUint64 raw = 0;
        // The conversion has to stay on the left of the condition: it produces raw for every
        // element, also after the first misfit has been noted.
        if (!convertInteger(value, targetForm, sourceForm, raw) && fitted)
        {
            fitted = false;
            char text[32];
            char limit[32];
            formatInteger(value, text, int(sizeof(text)));
            // The limit is read back from the saturated bits, so 300 going into a signed byte
            // yields "the value 300 does not fit and is saturated to 127".
            formatInteger(readInteger(raw, targetForm), limit, int(sizeof(limit)));
            tqErrStream(m_saturation, int(sizeof(m_saturation)))
                << "the value " << text << " does not fit and is saturated to " << limit;
        }
        writeTargetValue(raw, targetForm.m_size);
    }
    return fitted;
}

// Converts enum or flag values by item name, not by number, so an item renumbered in the target
// keeps its meaning. All n values are written; the first one that could not be fully named stands
// for the member in a single report.
void CopyContext::writeEnumValues(const char* from, const tqClass& sourceClass, const tqClass& targetClass,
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
        // Flags are formatted as unsigned, so a set with just the top bit reads 2147483648 and not
        // -2147483648.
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

// Looks up a conversion in a small table with one slot per hash value and computes it on a miss.
// The reference points into that table, and a later call may overwrite the slot, so use the result
// before converting the next value.
const CopyContext::EnumConversion& CopyContext::convertRemembered(int value, const tqClassEnum& source,
                                                                  const tqClassEnum& target, tqBool flags)
{
    // The two addresses are shifted by different amounts so that they do not cancel out when
    // source and target are the same enum.
    const tqUlong key = (reinterpret_cast<tqUlong>(&source) >> 3) ^
                        (reinterpret_cast<tqUlong>(&target) >> 5) ^ (tqUlong(tqUint32(value)) * 0x9E3779B1u) ^
                        (flags ? 1u : 0u);
    EnumConversion& slot = m_enumConversions[(key ^ (key >> 7)) % ENUM_CONVERSIONS];
    // The whole key is compared, not just the hash, so two conversions that share a slot cost a
    // recomputation but never give a wrong answer.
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

// Goes from value to source name to target value. A value without a name on either side becomes 0
// and returns false, except that an unnamed 0 counts as converted, since it stays 0.
tqBool CopyContext::convertEnum(int value, const tqClassEnum& source, const tqClassEnum& target,
                                int& converted)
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

// Translates each named item on its own and joins the results. Take source items A=1 and B=2, a
// target with B=4 alone, and the value 11. B gives 4, A is missing and makes the result false, and
// the uncovered bit 8 is carried over, so converted is 12.
tqBool CopyContext::convertFlags(int value, const tqClassEnum& source, const tqClassEnum& target,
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
    // A leftover bit that the target uses for an item of its own would gain a meaning it never
    // had, so it is dropped and counts as a loss.
    if ((bitsLeft & targetBits) != 0)
    {
        named = false;
    }
    converted |= bitsLeft & ~targetBits;
    return named;
}
} // namespace tqObjectCopierDetail
