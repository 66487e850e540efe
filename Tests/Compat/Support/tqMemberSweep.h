#pragma once
// Objects with every member filled, and the check that what a conversion made of them lost nothing in
// silence: a member that both releases name, that held a value other than its default before, and that
// holds its default after, must have been reported by the conversion with its class and its name.
//
// Filled values are small and distinct (they fit every integer width, reals lie in (0, 1) so that
// cosines and fractions stay valid), every array gets two elements and every string a text. Pointers
// name zeroed blocks of their class (not loaded objects: their own rows convert those), so that a
// conversion that follows one reads memory of the right size. Variants and homogeneous arrays stay null.

#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Compat/Support/tqMiniReleases.h"

namespace tqMemberSweep
{
typedef tqClassMember M;

// Levels of embedded structs and arrays that are filled and checked.
const int MAX_DEPTH = 4;
const int FILLED_ARRAY_SIZE = 2;
const char* const FILLED_TEXT = "filled";

inline bool isScalar(int type)
{
    return type >= M::TYPE_BOOL && type <= M::TYPE_REAL;
}
inline bool isMath(int type)
{
    return type >= M::TYPE_VECTOR4 && type <= M::TYPE_TRANSFORM;
}
inline bool isArray(int type)
{
    return type == M::TYPE_ARRAY || type == M::TYPE_SIMPLEARRAY;
}
inline int countOf(const tqClassMember& m)
{
    return m.m_cArraySize > 0 ? m.m_cArraySize : 1;
}

// A non-zero value of an enum: its first item whose value is not 0, else 1.
inline int enumValue(const tqClassEnum* e)
{
    for (int i = 0; e != nullptr && i < e->getNumItems(); ++i)
    {
        if (e->getItem(i).getValue() != 0)
        {
            return e->getItem(i).getValue();
        }
    }
    return 1;
}

// One element of a plain type at p; k makes neighbouring values differ.
inline void fillValue(char* p, int type, int k)
{
    const int size = tqClassMember::getTypeProperties(type).m_size;
    if (type == M::TYPE_BOOL)
    {
        *p = 1;
    }
    else if (type == M::TYPE_REAL || isMath(type))
    {
        for (int j = 0; j < size / 4; ++j)
        {
            const float v = 0.5f + 0.0625f * float((k + j) % 7);
            std::memcpy(p + 4 * j, &v, 4);
        }
    }
    else if (isScalar(type) || type == M::TYPE_ULONG)
    {
        const tqUint64 v = tqUint64(3 + k % 9);
        std::memcpy(p, &v, std::size_t(size)); // little-endian host: the low bytes
    }
}

inline void fillEnum(char* p, const tqClassMember& m)
{
    const int size = tqClassMember::getTypeProperties(m.m_subtype).m_size;
    if (size == 1 || size == 2 || size == 4)
    {
        const tqInt32 v = enumValue(m.m_enum);
        std::memcpy(p, &v, std::size_t(size));
    }
}

void fillObject(char* object, const tqClass& klass, tqMiniFile& file, int depth);

// A zeroed block for a pointer to klass (null for an untyped pointer) to name, freed with the file.
inline void* pointee(const tqClass* klass, tqMiniFile& file)
{
    const int minimum = 256; // untyped and name-only targets: room for whatever a conversion reads
    const int size = klass != nullptr && klass->getObjectSize() > minimum ? klass->getObjectSize() : minimum;
    void* block = tqThreadMemory::getInstance().allocateChunk(size, TQ_MEMORY_CLASS_EXPORT);
    std::memset(block, 0, std::size_t(size));
    file.m_data->addChunk(block, size, TQ_MEMORY_CLASS_EXPORT);
    return block;
}

// Storage of FILLED_ARRAY_SIZE elements of the array member m, filled, in memory the file frees.
inline void* fillElements(const tqClassMember& m, tqMiniFile& file, int depth)
{
    const int sub = m.m_subtype;
    const int elementSize = sub == M::TYPE_STRUCT ? (m.m_class != nullptr ? m.m_class->getObjectSize() : 0)
                                                  : tqClassMember::getTypeProperties(sub).m_size;
    if (elementSize <= 0 || (sub == M::TYPE_STRUCT && depth >= MAX_DEPTH))
    {
        return nullptr;
    }
    char* data = static_cast<char*>(
        tqThreadMemory::getInstance().allocateChunk(elementSize * FILLED_ARRAY_SIZE, TQ_MEMORY_CLASS_EXPORT));
    std::memset(data, 0, std::size_t(elementSize) * FILLED_ARRAY_SIZE);
    file.m_data->addChunk(data, elementSize * FILLED_ARRAY_SIZE, TQ_MEMORY_CLASS_EXPORT);
    for (int i = 0; i < FILLED_ARRAY_SIZE; ++i)
    {
        char* e = data + i * elementSize;
        if (sub == M::TYPE_STRUCT)
        {
            fillObject(e, *m.m_class, file, depth + 1);
        }
        else if (sub == M::TYPE_CSTRING)
        {
            const char* text = FILLED_TEXT;
            std::memcpy(e, &text, sizeof(text));
        }
        else if (sub == M::TYPE_POINTER)
        {
            void* target = pointee(m.m_class, file);
            std::memcpy(e, &target, sizeof(target));
        }
        else if (sub == M::TYPE_ENUM || sub == M::TYPE_FLAGS)
        {
            // Arrays of enums carry no enum size of their own; nothing is written.
        }
        else if (sub != M::TYPE_VARIANT && sub != M::TYPE_FUNCTIONPOINTER)
        {
            fillValue(e, sub, i + 1);
        }
    }
    return data;
}

inline void fillMember(char* object, const tqClassMember& m, tqMiniFile& file, int depth, int salt)
{
    char* p = object + m.getOffset();
    const int type = m.m_type;
    const int n = countOf(m);
    if (isScalar(type) || isMath(type) || type == M::TYPE_ULONG)
    {
        const int size = tqClassMember::getTypeProperties(type).m_size;
        for (int i = 0; i < n; ++i)
        {
            fillValue(p + i * size, type, m.getOffset() + i + salt);
        }
        return;
    }
    switch (type)
    {
    case M::TYPE_ENUM:
    case M::TYPE_FLAGS:
        for (int i = 0; i < n; ++i)
        {
            fillEnum(p + i * tqClassMember::getTypeProperties(m.m_subtype).m_size, m);
        }
        break;
    case M::TYPE_CSTRING:
        for (int i = 0; i < n; ++i)
        {
            const char* text = FILLED_TEXT;
            std::memcpy(p + i * sizeof(char*), &text, sizeof(text));
        }
        break;
    case M::TYPE_POINTER:
        for (int i = 0; i < n; ++i)
        {
            void* target =
                m.m_subtype == M::TYPE_CHAR ? const_cast<char*>(FILLED_TEXT) : pointee(m.m_class, file);
            std::memcpy(p + i * sizeof(void*), &target, sizeof(target));
        }
        break;
    case M::TYPE_STRUCT:
        if (m.m_class != nullptr && depth < MAX_DEPTH)
        {
            for (int i = 0; i < n; ++i)
            {
                fillObject(p + i * m.m_class->getObjectSize(), *m.m_class, file, depth + 1);
            }
        }
        break;
    case M::TYPE_ARRAY:
    case M::TYPE_SIMPLEARRAY:
        if (n == 1)
        {
            void* data = fillElements(m, file, depth);
            if (data != nullptr)
            {
                const tqInt32 size = FILLED_ARRAY_SIZE;
                std::memcpy(p, &data, sizeof(data));
                std::memcpy(p + sizeof(void*), &size, 4);
                if (type == M::TYPE_ARRAY)
                {
                    const tqUint32 capacity = tqUint32(size) | 0xC0000000u; // the loaded file owns it
                    std::memcpy(p + sizeof(void*) + 4, &capacity, 4);
                }
            }
        }
        break;
    default:
        break; // pointers, variants, homogeneous arrays and members without bytes stay null
    }
}

bool holdsDefault(const char* object, const tqClass& klass, int i, int depth);

inline void fillObject(char* object, const tqClass& klass, tqMiniFile& file, int depth)
{
    for (int i = 0; i < klass.getNumMembers(); ++i)
    {
        const tqClassMember& m = klass.getMember(i);
        fillMember(object, m, file, depth, 0);
        // A value that happens to be the member's default would hold nothing to lose.
        if ((isScalar(m.m_type) || isMath(m.m_type)) && m.m_type != M::TYPE_BOOL &&
            holdsDefault(object, klass, i, depth))
        {
            fillMember(object, m, file, depth, 5);
        }
    }
}

// A filled object of klass in memory the file frees, entered in the loaded objects when loaded is set.
inline void* addFilled(tqMiniFile& file, const tqClass* klass, const char* name, bool loaded)
{
    char* object = static_cast<char*>(file.add(klass, name, loaded));
    fillObject(object, *klass, file, 0);
    return object;
}

// Whether member i of klass holds its default at object (the declared default, else zeros).

inline bool objectHoldsDefaults(const char* object, const tqClass& klass, int depth)
{
    for (int i = 0; i < klass.getNumMembers(); ++i)
    {
        if (!holdsDefault(object, klass, i, depth))
        {
            return false;
        }
    }
    return true;
}

inline bool holdsDefault(const char* object, const tqClass& klass, int i, int depth)
{
    const tqClassMember& m = klass.getMember(i);
    const char* p = object + m.getOffset();
    const int type = m.m_type;
    if (isArray(type) || type == M::TYPE_HOMOGENEOUSARRAY)
    {
        const int countAt = type == M::TYPE_HOMOGENEOUSARRAY ? 2 * int(sizeof(void*)) : int(sizeof(void*));
        for (int e = 0; e < countOf(m); ++e)
        {
            tqInt32 size;
            std::memcpy(&size, p + e * m.getSizeInBytes() / countOf(m) + countAt, 4);
            if (size != 0)
            {
                return false;
            }
        }
        return true;
    }
    if (type == M::TYPE_STRUCT)
    {
        if (m.m_class == nullptr || depth >= MAX_DEPTH)
        {
            return true;
        }
        for (int e = 0; e < countOf(m); ++e)
        {
            if (!objectHoldsDefaults(p + e * m.m_class->getObjectSize(), *m.m_class, depth + 1))
            {
                return false;
            }
        }
        return true;
    }
    const int size = m.getSizeInBytes();
    if (size <= 0 || type == M::TYPE_ZERO || type == M::TYPE_INPLACEARRAY)
    {
        return true;
    }
    const void* def = nullptr;
    const tqClassMember* declared = nullptr;
    const bool pointerLike = type == M::TYPE_POINTER || type == M::TYPE_CSTRING || type == M::TYPE_VARIANT ||
                             type == M::TYPE_FUNCTIONPOINTER;
    if (!pointerLike && klass.getDefaultAddress(i, def, declared) == TQ_SUCCESS)
    {
        return std::memcmp(p, def, std::size_t(size)) == 0;
    }
    for (int b = 0; b < size; ++b)
    {
        if (p[b] != 0)
        {
            return false;
        }
    }
    return true;
}

// One member that lost its value: the class it was compared in (source and target names) and its path
// from the object.
struct Loss
{
    std::string m_sourceClass;
    std::string m_targetClass;
    std::string m_member;
    std::string m_path;
};

inline tqInt32 arrayCount(const char* p)
{
    tqInt32 size;
    std::memcpy(&size, p + sizeof(void*), 4);
    return size;
}
inline const char* arrayData(const char* p)
{
    const char* data;
    std::memcpy(&data, p, sizeof(data));
    return data;
}

void findLosses(const char* before, const tqClass& sourceClass, const char* after, const tqClass& targetClass,
                const std::string& path, int depth, std::vector<Loss>& losses);

// The first element of an integer member as a number; false for members of other types.
inline bool integerOf(const char* p, const tqClassMember& m, long long& value)
{
    const int type = m.m_type == M::TYPE_ENUM || m.m_type == M::TYPE_FLAGS ? m.m_subtype : m.m_type;
    switch (type)
    {
    case M::TYPE_BOOL:
    case M::TYPE_UINT8:
        value = *reinterpret_cast<const tqUint8*>(p);
        return true;
    case M::TYPE_CHAR:
    case M::TYPE_INT8:
        value = *reinterpret_cast<const tqInt8*>(p);
        return true;
    case M::TYPE_INT16:
        value = *reinterpret_cast<const tqInt16*>(p);
        return true;
    case M::TYPE_UINT16:
        value = *reinterpret_cast<const tqUint16*>(p);
        return true;
    case M::TYPE_INT32:
        value = *reinterpret_cast<const tqInt32*>(p);
        return true;
    case M::TYPE_UINT32:
        value = *reinterpret_cast<const tqUint32*>(p);
        return true;
    case M::TYPE_INT64:
    case M::TYPE_UINT64:
        value = *reinterpret_cast<const long long*>(p);
        return true;
    default:
        return false;
    }
}

// Whether the target member holds what the source member held: the same bytes for a member that kept
// its type, the same number for integers of other widths. A value that equals the target's default
// was kept, not lost.
inline bool sameValue(const char* from, const tqClassMember& s, const char* to, const tqClassMember& t)
{
    long long a = 0;
    long long b = 0;
    if (integerOf(from, s, a) && integerOf(to, t, b))
    {
        return a == b;
    }
    return s.m_type == t.m_type && s.m_subtype == t.m_subtype && s.getSizeInBytes() == t.getSizeInBytes() &&
           s.getSizeInBytes() > 0 && std::memcmp(from, to, std::size_t(s.getSizeInBytes())) == 0;
}

// The members of the same name in the two classes.
inline void findMemberLoss(const char* before, const tqClass& sourceClass, int si, const char* after,
                           const tqClass& targetClass, int ti, const std::string& path, int depth,
                           std::vector<Loss>& losses)
{
    const tqClassMember& s = sourceClass.getMember(si);
    const tqClassMember& t = targetClass.getMember(ti);
    const std::string where = path + s.getName();
    if (holdsDefault(before, sourceClass, si, depth))
    {
        return;
    }
    const char* from = before + s.getOffset();
    const char* to = after + t.getOffset();
    if (s.m_type == M::TYPE_STRUCT && t.m_type == M::TYPE_STRUCT && s.m_class != nullptr &&
        t.m_class != nullptr)
    {
        const int n = countOf(s) < countOf(t) ? countOf(s) : countOf(t);
        for (int e = 0; e < n && depth < MAX_DEPTH; ++e)
        {
            findLosses(from + e * s.m_class->getObjectSize(), *s.m_class, to + e * t.m_class->getObjectSize(),
                       *t.m_class, where + "[" + std::to_string(e) + "].", depth + 1, losses);
        }
        return;
    }
    if (isArray(s.m_type) && isArray(t.m_type) && countOf(s) == 1 && countOf(t) == 1)
    {
        const tqInt32 sourceCount = arrayCount(from);
        const tqInt32 targetCount = arrayCount(to);
        if (sourceCount > 0 && targetCount == 0)
        {
            losses.push_back({sourceClass.getName(), targetClass.getName(), s.getName(), where});
            return;
        }
        if (s.m_subtype == M::TYPE_STRUCT && t.m_subtype == M::TYPE_STRUCT && s.m_class != nullptr &&
            t.m_class != nullptr && arrayData(from) != nullptr && arrayData(to) != nullptr)
        {
            const int n = sourceCount < targetCount ? sourceCount : targetCount;
            for (int e = 0; e < n && depth < MAX_DEPTH; ++e)
            {
                findLosses(arrayData(from) + e * s.m_class->getObjectSize(), *s.m_class,
                           arrayData(to) + e * t.m_class->getObjectSize(), *t.m_class,
                           where + "[" + std::to_string(e) + "].", depth + 1, losses);
            }
        }
        return;
    }
    if (holdsDefault(after, targetClass, ti, depth) && !sameValue(from, s, to, t))
    {
        losses.push_back({sourceClass.getName(), targetClass.getName(), s.getName(), where});
    }
}

inline void findLosses(const char* before, const tqClass& sourceClass, const char* after,
                       const tqClass& targetClass, const std::string& path, int depth,
                       std::vector<Loss>& losses)
{
    for (int ti = 0; ti < targetClass.getNumMembers(); ++ti)
    {
        const tqClassMember& t = targetClass.getMember(ti);
        const int si = sourceClass.getMemberIndexByName(t.getName());
        if (si < 0)
        {
            continue;
        }
        const int type = sourceClass.getMember(si).m_type;
        // Members without bytes hold nothing to lose; members that files do not hold are set up when the
        // object is finished.
        const tqUint32 ignored = tqClassMember::SERIALIZE_IGNORED;
        if ((sourceClass.getMember(si).m_flags & ignored) != 0 || (t.m_flags & ignored) != 0 ||
            type == M::TYPE_FUNCTIONPOINTER || type == M::TYPE_VARIANT || type == M::TYPE_ZERO ||
            type == M::TYPE_INPLACEARRAY || type == M::TYPE_HOMOGENEOUSARRAY)
        {
            continue;
        }
        findMemberLoss(before, sourceClass, si, after, targetClass, ti, path, depth, losses);
    }
}

// Whether some report names the member with the class it was converted in (either release's name).
inline bool isReported(const Loss& loss, const std::vector<std::string>& reports)
{
    for (const std::string& text : reports)
    {
        const bool names = text.find(loss.m_sourceClass + "::" + loss.m_member) != std::string::npos ||
                           text.find(loss.m_targetClass + "::" + loss.m_member) != std::string::npos;
        if (names)
        {
            return true;
        }
    }
    return false;
}
} // namespace tqMemberSweep
