// The out-of-line data of each object, after its body: strings, array elements and the data of
// nested objects, each pointer of the body recorded as a fixup to what it points to.

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Serialize/Copier/tqObjectCopyContextInternal.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace tqObjectCopierDetail
{
// Runs after the body of the same object has been written at bodyStart. It visits the members in
// plan order, appends the data they refer to and records fixups for the slots in that body. Nested
// structs come back here through writeMemberOutOfLine with a greater depth.
void CopyContext::writeOutOfLine(const char* source, const tqClass& sourceClass, const tqClass& targetClass,
                                 int bodyStart, int depth)
{
    if (depth == 0)
    {
        // Nested structs and array elements arrive with a depth above 0, so the class name is
        // recorded just for a whole object, at the start of its body.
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
    // Nested structs set this name to their own class during the loop, so the outer name is kept
    // and put back at the end.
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
            (m_options &
             (tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS | tqObjectCopier::FLAG_DEFAULT_IGNORED_MEMBERS)) != 0)
        {
            continue;
        }
        // The source address uses the source's offset and the slot uses the target's, as the two
        // layouts may differ. A body at 64 with a target offset of 16 gives slot 80.
        writeMemberOutOfLine(source + s->getOffset(), sourceClass, targetClass, pairs[i],
                             bodyStart + t.getOffset(), depth, pairs[i].m_count);
        pad16();
    }
    m_currentSourceClassName = previousName;
}

// Writes what one member refers to. The target's type selects the case, source elements are
// stepped by the source pointer size and slots by the target's. Going from 8-byte to 4-byte
// pointers, element 2 is read at from + 16 and patched at slot + 8.
void CopyContext::writeMemberOutOfLine(const char* from, const tqClass& sourceClass,
                                       const tqClass& targetClass, const MemberPair& pair, int slot,
                                       int depth, int n)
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
            // A null pointer gets no fixup, so its slot keeps what the body pass wrote.
            if (p == 0)
            {
                continue;
            }
            // A pointer to characters is treated as a string and its text is copied into the
            // output. Any other pointer becomes a global fixup that carries the source address;
            // the object behind it is not written here.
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
        // The count follows the data pointer directly, so its offset is the source's pointer size.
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
        // The depth limit ends the recursion for descriptions that nest too deeply; past it, no
        // fixups or data are added for the struct.
        if (s.m_class != nullptr && t.m_class != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
        {
            for (int i = 0; i < n; ++i)
            {
                // Source and target elements can differ in size, so each side has its own stride.
                // With 24 bytes in the source and 16 in the target, element 2 is read at 48 and
                // its slots start at 32.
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

// Appends the string and points the slot at it. Without a string, neither data nor fixup is added.
void CopyContext::writeStringAt(int slot, tqUint64 pointer)
{
    const char* s = sourceString(pointer);
    if (s == nullptr)
    {
        return;
    }
    // The fixup must come before the write, while position() is still where the string will start.
    m_relocations.addLocal(slot, position());
    writeString(s);
}

// A variant is two pointers, the object and then its class. Each gets a global fixup if it is not
// null, independently of the other, and the second slot lies one target pointer after the first.
// The class found through the second pointer also serves as the type of the object's fixup.
void CopyContext::addVariantFixups(int slot, const char* from)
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

// Stride of the elements in the source's layout, so pointer types follow the source's pointer
// size. 0 means the size is not known, and writeArrayData then does not fetch the data.
int CopyContext::sourceElementSize(const tqClassMember& s) const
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

// Fetches the elements and writes them, converted if the element types differ. Where the elements
// cannot be read or converted it returns false without a fixup, so the header's pointer is left
// unpatched.
tqBool CopyContext::writeArrayData(tqUint64 dataPointer, tqInt32 size, const tqClass& sourceClass,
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
        // The address is requested for the whole range at once, with the length computed in 64
        // bits because a 32-bit count times the element size can overflow an int.
        data = dataPointer != 0 ? static_cast<const char*>(
                                      m_copier.getSourceAddress(dataPointer, tqInt64(size) * elementSize))
                                : nullptr;
        if (data == nullptr)
        {
            return false; // nothing can be read: the array points nowhere
        }
    }
    // Differing element types go through integer conversion. Structs of different classes share
    // one subtype, so they pass on to writeElements, which matches them member by member.
    if (s.m_subtype != t.m_subtype)
    {
        return writeConvertedElements(data, size, sourceClass, targetClass, pair, slot);
    }
    m_relocations.addLocal(slot, position());
    writeElements(data, size, s, t, depth);
    return true;
}

// Handles arrays whose element type changed from one integer type to another. Both forms are
// checked before the fixup is added, so a refused array has neither a pointer nor data in the
// output. Saturated elements lead to one report that covers the whole block.
tqBool CopyContext::writeConvertedElements(const char* data, tqInt32 size, const tqClass& sourceClass,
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

// Writes the elements of an array whose type is the same on both sides. For pointers, strings and
// variants, the whole block of slots is written as zeros first and the fixups are added
// afterwards. Strings therefore land behind the block; written in between, they would break up the
// array that readers index by a fixed stride.
void CopyContext::writeElements(const char* data, tqInt32 size, const tqClassMember& s,
                                const tqClassMember& t, int depth)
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
        // Math types go out as 4-byte units, so ten elements of 16 bytes are written as 40 units.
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
        // Both class pointers may be dereferenced here because writeArrayData turns away struct
        // arrays that lack either one.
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

// Copies an array of structs, in one block if the plan is raw and element by element otherwise.
// The array starts at the output position start, from which the place of each element is computed.
void CopyContext::writeStructElements(const char* data, tqInt32 size, const tqClass& sourceClass,
                                      const tqClass& targetClass, int start, int depth)
{
    if (depth >= TQ_REFLECTION_MAX_NESTING)
    {
        return;
    }
    const tqInt64 sourceSize = sourceClass.getObjectSize();
    const ClassPlan& plan = getPlan(sourceClass, targetClass);
    // A block copy keeps the source's stride, so it also needs equal object sizes; otherwise every
    // element after the first would be misplaced.
    if (plan.m_raw && sourceSize == targetClass.getObjectSize())
    {
        writeBytes(data, sourceSize * size);
        if (plan.m_members.getSize() > 0)
        {
            pad16();
        }
        return;
    }
    // All bodies are written before any out-of-line data, so that the elements stay contiguous.
    // The second loop relies on each body taking exactly the target's object size: with start at
    // 160 and 32 bytes per element, element 3 has its slots from 256 on.
    for (tqInt32 i = 0; i < size; ++i)
    {
        writeBody(data + i * sourceSize, sourceClass, targetClass, depth + 1);
    }
    const int targetSize = targetClass.getObjectSize();
    for (tqInt32 i = 0; i < size; ++i)
    {
        writeOutOfLine(data + i * sourceSize, sourceClass, targetClass, start + i * targetSize, depth + 1);
    }
}

// The header holds the class pointer, the data pointer and then the count. The class of the
// elements is known only from the data itself, so it is looked up through the class pointer, and
// the target class is chosen from it.
void CopyContext::writeHomogeneousData(const char* from, int slot, int depth)
{
    const int ps = m_sourcePointerSize;
    const tqUint64 classPointer = readSourcePointer(from);
    if (classPointer == 0)
    {
        return;
    }
    // Recorded before the elements are looked at, so an empty or unreadable array still names its
    // class.
    m_relocations.addGlobal(slot, reinterpret_cast<void*>(tqUlong(classPointer)), m_classClass,
                            tqRelocationInfo::GLOBAL_HOMOGENEOUS_CLASS);
    const tqInt32 size = readSourceCount(from + 2 * ps);
    const tqClass* elementClass = sourceClass(classPointer);
    if (size == 0 || elementClass == nullptr || elementClass->getObjectSize() <= 0)
    {
        return;
    }
    tqObjectCopier::TargetClassSource* classes = m_copier.getTargetClassSource();
    // Without a source of target classes, the elements are written with the description they
    // already have. A null answer from that source leaves the data out.
    const tqClass* targetClass = classes != nullptr ? classes->getTargetClass(*elementClass) : elementClass;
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
    // The data pointer is the second field, so its slot lies one target pointer after the class
    // slot.
    m_relocations.addLocal(slot + m_targetPointerSize, start);
    writeStructElements(data, size, *elementClass, *targetClass, start, depth);
}
} // namespace tqObjectCopierDetail
