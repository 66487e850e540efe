// Integer, array and tracked-storage access for version functions.

#include "Common/Compat/tqVersionMemberValues.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace
{
// Reads and writes integers, and reads or replaces arrays, in objects whose layout is known only
// through reflection. The calls that take a name build a tqMemberAccess, and a missing or
// unsuitable member ends as false, null, zero, an empty result or the caller's fallback. Integer
// access passes integerElement and then elementIndexFits before loadSizedInteger or
// storeSizedInteger touches memory. getArrayContents hands out a view of the current storage,
// while makeTrackedArray puts new storage in its place, so a view taken earlier still points at
// the old elements.
typedef tqClassMember M;

// TYPE_BOOL, TYPE_CHAR and TYPE_ULONG count as unsigned: a TYPE_CHAR byte 0xFF reads as 255, a
// TYPE_INT8 one as -1.
tqBool isSignedType(M::Type type)
{
    return type == M::TYPE_INT8 || type == M::TYPE_INT16 || type == M::TYPE_INT32 || type == M::TYPE_INT64;
}

tqBool isIntegerType(M::Type type)
{
    switch (type)
    {
    case M::TYPE_BOOL:
    case M::TYPE_CHAR:
    case M::TYPE_INT8:
    case M::TYPE_UINT8:
    case M::TYPE_INT16:
    case M::TYPE_UINT16:
    case M::TYPE_INT32:
    case M::TYPE_UINT32:
    case M::TYPE_INT64:
    case M::TYPE_UINT64:
    case M::TYPE_ULONG:
        return true;
    default:
        return false;
    }
}

tqBool isIntegerSize(int size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// The type that decides the signedness and the size of one element of the member: enums and flags
// are stored as their subtype.
tqBool integerElement(const tqMemberAccess& member, M::Type& type, int& size)
{
    if (!member.isOk())
    {
        return false;
    }
    const tqClassMember& m = member.getClassMember();
    type = m.getType();
    if (type == M::TYPE_ENUM || type == M::TYPE_FLAGS)
    {
        type = m.getSubType();
    }
    // A plain member reports no array size and counts as one element, which also keeps the
    // division below from dividing by zero. A member of 12 bytes with array size 3 gives elements
    // of 4 bytes.
    const int n = m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
    const int total = m.getSizeInBytes();
    size = total > 0 ? total / n : 0;
    return isIntegerType(type) && isIntegerSize(size);
}

tqMemberAccess keepIfTyped(const tqMemberAccess& access, const char* name, M::Type type, int size)
{
    tqMemberAccess view(access);
    // Validity is tested first because the class member is read only from a valid view. A size of
    // 0 accepts any length.
    if (view.isOk() && (view.getClassMember().getType() != type ||
                        (size > 0 && view.getClassMember().getSizeInBytes() != size)))
    {
        view.initByName(nullptr, nullptr, name);
    }
    return view;
}

// A plain member accepts index 0 only. The view must already be valid, since it is not tested
// here.
tqBool elementIndexFits(const tqMemberAccess& member, int i)
{
    const int n = member.getClassMember().getCstyleArraySize();
    return i >= 0 && i < (n > 0 ? n : 1);
}
} // namespace

// The bytes are copied with memcpy, so address needs no alignment. Narrow values go through the
// signed type of their own width before widening: 0xFFFE in 2 bytes gives -2 when isSigned, else
// 65534.
tqInt64 tqVersionMembers::loadSizedInteger(const void* address, int size, tqBool isSigned)
{
    switch (size)
    {
    case 1:
    {
        tqUint8 v;
        std::memcpy(&v, address, 1);
        return isSigned ? tqInt64(tqInt8(v)) : tqInt64(v);
    }
    case 2:
    {
        tqUint16 v;
        std::memcpy(&v, address, 2);
        return isSigned ? tqInt64(tqInt16(v)) : tqInt64(v);
    }
    case 4:
    {
        tqUint32 v;
        std::memcpy(&v, address, 4);
        return isSigned ? tqInt64(tqInt32(v)) : tqInt64(v);
    }
    // Every other size reads 8 bytes, so callers filter with isIntegerSize first.
    default:
    {
        tqInt64 v;
        std::memcpy(&v, address, 8);
        return v;
    }
    }
}

void tqVersionMembers::storeSizedInteger(void* address, int size, tqInt64 value)
{
    // Narrowing the unsigned form keeps the low bits whatever the sign or byte order: 70000 stored
    // in 2 bytes becomes 4464, and -1 becomes 0xFFFF. Nothing reports a value that does not fit.
    const tqUint64 bits = tqUint64(value);
    const tqUint8 b1 = tqUint8(bits);
    const tqUint16 b2 = tqUint16(bits);
    const tqUint32 b4 = tqUint32(bits);
    switch (size)
    {
    case 1:
        std::memcpy(address, &b1, 1);
        break;
    case 2:
        std::memcpy(address, &b2, 2);
        break;
    case 4:
        std::memcpy(address, &b4, 4);
        break;
    default:
        std::memcpy(address, &bits, 8);
        break;
    }
}

tqMemberAccess tqVersionMembers::typedMember(const tqVariant& object, const char* name, M::Type type,
                                             int size)
{
    return keepIfTyped(tqMemberAccess(object, name), name, type, size);
}

tqMemberAccess tqVersionMembers::typedMember(const tqMemberAccess& embedded, const char* name, M::Type type)
{
    if (!embedded.isOk())
    {
        return embedded;
    }
    return keepIfTyped(embedded.member(name), name, type, 0);
}

tqBool tqVersionMembers::isIntegerUpTo32Bits(M::Type type)
{
    // The range test depends on the order of the type enumeration. An enum or flags type passes
    // without a look at its subtype, so the stored width may still be larger.
    return (type >= M::TYPE_BOOL && type <= M::TYPE_UINT32) || type == M::TYPE_ENUM || type == M::TYPE_FLAGS;
}

void* tqVersionMembers::sizedAddress(const tqVariant& object, const char* name, int size)
{
    tqMemberAccess access(object, name);
    if (!access.isOk() || access.getClassMember().getSizeInBytes() != size)
    {
        return nullptr;
    }
    return access.getAddress();
}

tqBool tqVersionMembers::readInteger(const tqMemberAccess& member, tqInt64& value, int i)
{
    M::Type type;
    int size;
    // integerElement must come first: it rejects an invalid view, which elementIndexFits would
    // read unchecked.
    if (!integerElement(member, type, size) || !elementIndexFits(member, i))
    {
        return false;
    }
    // The offset is counted in bytes and widened before the multiplication; element 3 of a 2-byte
    // type lies at byte 6.
    value = loadSizedInteger(static_cast<const char*>(member.getAddress()) + std::ptrdiff_t(i) * size, size,
                             isSignedType(type));
    return true;
}

tqBool tqVersionMembers::writeInteger(const tqMemberAccess& member, tqInt64 value, int i)
{
    M::Type type;
    int size;
    if (!integerElement(member, type, size) || !elementIndexFits(member, i))
    {
        return false;
    }
    storeSizedInteger(static_cast<char*>(member.getAddress()) + std::ptrdiff_t(i) * size, size, value);
    return true;
}

tqInt64 tqVersionMembers::integerOf(const tqVariant& object, const char* member, tqInt64 otherwise, int i)
{
    tqInt64 value = otherwise;
    // The result can be ignored because a failed read leaves value at the fallback.
    readInteger(tqMemberAccess(object, member), value, i);
    return value;
}

tqBool tqVersionMembers::setInteger(const tqVariant& object, const char* member, tqInt64 value, int i)
{
    return writeInteger(tqMemberAccess(object, member), value, i);
}

tqVariant tqVersionMembers::embeddedStruct(const tqVariant& object, const char* member)
{
    tqMemberAccess access(object, member);
    if (!access.isOk() || access.getClassMember().getType() != M::TYPE_STRUCT ||
        access.getClassMember().getStructClass() == nullptr)
    {
        return tqVariant();
    }
    return access.object();
}

tqInt64 tqVersionMembers::ArrayContents::integerAt(tqInt32 i) const
{
    // Elements of type TYPE_ENUM or TYPE_FLAGS also give 0, as no subtype is resolved here. The
    // index is not checked against m_count.
    if (!isIntegerType(m_elementType) || !isIntegerSize(m_elementSize) || m_data == nullptr)
    {
        return 0;
    }
    return loadSizedInteger(m_data + std::ptrdiff_t(i) * m_elementSize, m_elementSize,
                            isSignedType(m_elementType));
}

tqBool tqVersionMembers::getArrayContents(const tqMemberAccess& member, ArrayContents& contents)
{
    if (!member.isOk())
    {
        return false;
    }
    const tqClassMember& m = member.getClassMember();
    // Clears what a reused contents held, so a member of another type leaves it empty. An invalid
    // view returns earlier and leaves it as it was.
    contents = ArrayContents();
    switch (m.getType())
    {
    case M::TYPE_ARRAY:
        // The char element type serves only to reach the pointer and the count; the real element
        // size comes from the class member below.
        contents.m_data = member.asArray<char>().begin();
        contents.m_count = member.asArray<char>().getSize();
        break;
    case M::TYPE_SIMPLEARRAY:
        contents.m_data = static_cast<char*>(member.asSimpleArray().m_data);
        contents.m_count = member.asSimpleArray().m_size;
        break;
    default:
        return false;
    }
    contents.m_elementSize = m.getArrayMemberSize();
    contents.m_elementType = m.getSubType();
    contents.m_elementClass = m.getStructClass();
    // Only the count is cleared, so m_data may stay set; loops must go by m_count.
    if (contents.m_count < 0 || contents.m_data == nullptr || contents.m_elementSize <= 0)
    {
        contents.m_count = 0;
    }
    return true;
}

tqVersionMembers::ArrayContents tqVersionMembers::arrayOf(const tqVariant& object, const char* member)
{
    ArrayContents contents;
    getArrayContents(tqMemberAccess(object, member), contents);
    return contents;
}

void* tqVersionMembers::makeTrackedArray(const tqMemberAccess& member, tqInt32 count, tqInt32 memoryClass,
                                         tqObjectUpdateTracker& tracker)
{
    if (!member.isOk())
    {
        return nullptr;
    }
    const tqClassMember::Type type = member.getClassMember().getType();
    if (type != M::TYPE_ARRAY && type != M::TYPE_SIMPLEARRAY)
    {
        return nullptr;
    }
    // The product is formed in 64 bits so that the limit below sees its true value: 65536 elements
    // of 65536 bytes would wrap to 0 in 32 bits.
    const tqInt64 elementSize = member.getClassMember().getArrayMemberSize();
    const tqInt64 bytes = elementSize * tqInt64(count);
    void* storage = nullptr;
    // The count must fit the capacity bits, or it would run into the flags stored in the same
    // word.
    if (count > 0 && elementSize > 0 && count <= tqArrayBase::CAPACITY_MASK && bytes <= 0x7FFFFFFF)
    {
        storage = tqThreadMemory::getInstance().allocateChunk(tqInt32(bytes), memoryClass);
    }
    if (storage != nullptr)
    {
        // Elements that the caller does not fill then read as zero or null.
        std::memset(storage, 0, std::size_t(bytes));
        tracker.addChunk(storage, tqInt32(bytes), memoryClass);
    }
    const tqInt32 kept = storage != nullptr ? count : 0;
    if (type == M::TYPE_ARRAY)
    {
        tqArrayBase& array = member.asArray<char>();
        // The previous storage is only unlinked, not freed, so a caller that still needs its
        // elements takes their address beforehand.
        array.m_data = storage;
        array.m_size = kept;
        // Five elements give 0xC0000005; an empty array keeps the flags alone.
        array.m_capacityAndFlags = TRACKED_ARRAY_FLAGS | kept;
    }
    else
    {
        member.asSimpleArray().m_data = storage;
        member.asSimpleArray().m_size = kept;
    }
    return storage;
}
