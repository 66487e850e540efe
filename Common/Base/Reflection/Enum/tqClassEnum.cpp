/*
 * Translates between an enum's item values and names by linear search, splits flag values into
 * item names, and reduces the description to a CRC-32. Item order matters throughout: it decides
 * which duplicate a lookup finds, which names a flag value splits into, and the bytes that are
 * signed.
 */
#include "Common/Base/Reflection/Enum/tqClassEnum.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Writer/Crc32/tqCrc32StreamWriter.h"

namespace
{
void writeName(tqOArchive& archive, const char* name)
{
    // A null name adds no bytes to the stream, so an unnamed enum or item can still be signed.
    if (name != nullptr)
    {
        archive.writeRaw(name, tqCharString::strLen(name));
    }
}
} // namespace

tqResult tqClassEnum::getNameOfValue(int value, const char** name) const
{
    for (int i = 0; i < m_numItems; ++i)
    {
        if (m_items[i].m_value == value)
        {
            *name = m_items[i].m_name;
            return TQ_SUCCESS;
        }
    }
    return TQ_FAILURE;
}

tqResult tqClassEnum::getValueOfName(const char* name, int* value) const
{
    if (name == nullptr)
    {
        return TQ_FAILURE;
    }
    for (int i = 0; i < m_numItems; ++i)
    {
        const char* itemName = m_items[i].m_name;
        // Items without a name are skipped, since there is nothing to compare.
        if (itemName != nullptr && tqCharString::strCasecmp(itemName, name) == 0)
        {
            *value = m_items[i].m_value;
            return TQ_SUCCESS;
        }
    }
    return TQ_FAILURE;
}

tqResult tqClassEnum::decomposeFlags(int value, tqArray<const char*>& names, int& bitsLeft) const
{
    names.clear();
    int left = value;
    for (int i = m_numItems - 1; i >= 0 && left != 0; --i)
    {
        const int bits = m_items[i].m_value;
        // With items 1, 2 and 3 in that order, value 3 gives only the last item's name, as no bits
        // are left for the others; value 5 gives the name of item 1, leaves 4 and fails. An item
        // of value 0 passes this test whenever it is reached.
        if ((left & bits) == bits)
        {
            names.pushBack(m_items[i].m_name);
            left &= ~bits;
        }
    }
    bitsLeft = left;
    return left == 0 ? TQ_SUCCESS : TQ_FAILURE;
}

const tqVariant* tqClassEnum::getAttribute(const char* name) const
{
    return m_attributes != nullptr ? m_attributes->getAttribute(name) : nullptr;
}

void tqClassEnum::writeSignature(tqStreamWriter* writer) const
{
    // Values and counts are written in the archive's native order, which is the little-endian order the
    // signatures are defined in on every host this builds for.
    tqOArchive archive(writer, false);
    writeName(archive, m_name);
    for (int i = 0; i < m_numItems; ++i)
    {
        writeName(archive, m_items[i].m_name);
        archive.write32u(tqUint32(m_items[i].m_value));
    }
    archive.write32u(tqUint32(m_numItems));
}

tqUint32 tqClassEnum::getSignature() const
{
    tqCrc32StreamWriter crc(0);
    writeSignature(&crc);
    return crc.getCrc32();
}
