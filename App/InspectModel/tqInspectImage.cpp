/*
 * Bounds each access to a copied object by the block it arrived in, and lists the object ids a
 * member value refers to. Reads, writes and the text and array helpers first ask contains, so an
 * address from the data is used only once it is known to lie inside the block. The reference walk
 * goes down through arrays and embedded structs with these helpers and turns each pointer into an
 * id without following it.
 */
#include "App/InspectModel/tqInspectImage.h"

#include <cstdio>
#include <cstring>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

typedef tqClassMember M;

// A null block or a size of zero or less becomes an empty image, in which no byte can be read or
// written.
tqInspectImage::tqInspectImage(const void* begin, tqInt32 size)
    : m_begin(static_cast<const char*>(begin)), m_size(begin != nullptr && size > 0 ? size_t(size) : 0)
{
}

bool tqInspectImage::contains(const void* address, size_t bytes) const
{
    const char* at = static_cast<const char*>(address);
    if (m_begin == nullptr || at < m_begin)
    {
        return false;
    }
    // Comparing bytes with what is left avoids the sum offset + bytes, which could wrap. In a
    // 100-byte image at offset 96, 4 bytes fit and 5 do not.
    const size_t offset = size_t(at - m_begin);
    return offset <= m_size && bytes <= m_size - offset;
}

bool tqInspectImage::read(const void* address, void* out, size_t bytes) const
{
    if (!contains(address, bytes))
    {
        return false;
    }
    std::memcpy(out, address, bytes);
    return true;
}

bool tqInspectImage::write(void* address, const void* value, size_t bytes) const
{
    if (!contains(address, bytes))
    {
        return false;
    }
    std::memcpy(address, value, bytes);
    return true;
}

bool tqInspectImage::readText(const void* address, std::string& out) const
{
    if (!contains(address, 1))
    {
        return false;
    }
    const char* at = static_cast<const char*>(address);
    const size_t left = m_size - size_t(at - m_begin);
    const void* end = std::memchr(at, 0, left);
    if (end == nullptr)
    {
        return false;
    }
    out.assign(at, static_cast<const char*>(end));
    return true;
}

tqInt32 tqInspectImage::arrayCount(const void* address, int elementSize, const char*& elements) const
{
    const char* header = static_cast<const char*>(address);
    const char* data = nullptr;
    tqInt32 count = 0;
    elements = nullptr;
    // One whole element must fit before the room is worked out, which also proves that data does
    // not lie before m_begin.
    if (!read(header, &data, sizeof(data)) || !read(header + sizeof(data), &count, sizeof(count)) ||
        count <= 0 || elementSize <= 0 || !contains(data, size_t(elementSize)))
    {
        return 0;
    }
    // With 40 bytes left and 16-byte elements the room is 2, so a header that claims 5 elements
    // gives 2.
    const size_t room = (m_size - size_t(data - m_begin)) / size_t(elementSize);
    elements = data;
    return size_t(count) > room ? tqInt32(room) : count;
}

namespace
{
bool isArrayType(int type)
{
    return type == M::TYPE_ARRAY || type == M::TYPE_INPLACEARRAY || type == M::TYPE_SIMPLEARRAY;
}

void collect(const tqInspectImage& image, const char* address, int type, const tqClassMember& member,
             const tqInspectIdOf& idOf, int depth, std::vector<tqInspectReference>& out)
{
    if (depth > tqInspectImage::MAX_DEPTH || out.size() >= tqInspectImage::MAX_NODES)
    {
        return;
    }
    if (type == M::TYPE_POINTER || type == M::TYPE_VARIANT)
    {
        const void* pointer = nullptr;
        if (image.read(address, &pointer, sizeof(pointer)))
        {
            // A null pointer gets id 0 without a lookup; a slot outside the image gives no entry.
            out.push_back({&member, pointer != nullptr ? idOf(pointer) : 0});
        }
    }
    else if (isArrayType(type))
    {
        const char* elements = nullptr;
        const int size = member.getArrayMemberSize();
        const tqInt32 count = image.arrayCount(address, size, elements);
        for (tqInt32 i = 0; i < count && out.size() < tqInspectImage::MAX_NODES; i++)
        {
            // The elements have no member of their own, so the array's member goes along and
            // supplies their struct class.
            collect(image, elements + i * size, member.getSubType(), member, idOf, depth + 1, out);
        }
    }
    else if (type == M::TYPE_STRUCT && member.getStructClass() != nullptr)
    {
        const tqClass& klass = *member.getStructClass();
        for (int i = 0; i < klass.getNumMembers(); i++)
        {
            const tqClassMember& inner = klass.getMember(i);
            collect(image, address + inner.getOffset(), inner.getType(), inner, idOf, depth + 1, out);
        }
    }
}
} // namespace

void tqInspectCollectReferences(const tqInspectImage& image, const void* address, int type,
                                const tqClassMember& member, const tqInspectIdOf& idOf,
                                std::vector<tqInspectReference>& out)
{
    collect(image, static_cast<const char*>(address), type, member, idOf, 0, out);
}
