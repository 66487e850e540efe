#include "Common/Base/Container/StringMap/tqStringMap.h"

#include <cstring>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"

namespace
{
const char* const s_fileName = ".\\Container\\StringMap\\tqStringMap";

enum
{
    ID_OUT_OF_MEMORY = 0x5E1A0C21
};

// Tables stay below 2 GB.
const tqInt32 MAX_CAPACITY = 1 << 26;

// Stands in for the table of a map whose first table was refused: one empty slot (hash, key, value).
// It is never written: a key is only stored where a slot stays empty afterwards, and clearing a map
// without entries writes nothing.
alignas(8) tqUint32 s_noTable[6] = {tqStringMap::EMPTY_HASH, 0, 0, 0, 0, 0};

tqInt32 roundUpToPowerOfTwo(tqInt32 n)
{
    tqInt32 p = 1;
    while (p < n && p <= MAX_CAPACITY)
    {
        p <<= 1;
    }
    return p;
}
} // namespace

tqInt32 tqStringMap::tableBytes(tqInt32 capacity)
{
    return capacity * tqInt32(sizeof(tqUint32) + sizeof(const char*) + sizeof(ValueType));
}

tqUint32 tqStringMap::hash(const char* key)
{
    // The same sum as one byte at a time, four bytes a step: h x 31^4 + b0 x 31^3 + b1 x 31^2 + b2 x 31
    // + b3 leaves one multiplication in the chain from step to step instead of four. The length comes
    // first (the library's strlen looks at many bytes at once), so that the steps test no byte for 0.
    const signed char* p = reinterpret_cast<const signed char*>(key);
    const size_t n = std::strlen(key);
    const signed char* const end = p + n;
    tqUint32 h = 0;
    for (; end - p >= 4; p += 4)
    {
        h = h * (31u * 31u * 31u * 31u) + tqUint32(tqInt32(p[0])) * (31u * 31u * 31u) +
            tqUint32(tqInt32(p[1])) * (31u * 31u) + tqUint32(tqInt32(p[2])) * 31u + tqUint32(tqInt32(p[3]));
    }
    for (; p != end; p++)
    {
        h = h * 31 + tqUint32(tqInt32(*p));
    }
    return h & 0x7FFFFFFFu;
}

bool tqStringMap::sameKey(const char* stored, const char* key)
{
    // Equal texts are equal byte for byte whichever way they are compared; the library's strcmp compares
    // many bytes at a time, and a caller that looks up the very text it stored needs no comparison.
    return stored == key || std::strcmp(stored, key) == 0;
}

tqStringMap::tqStringMap()
{
    m_numElems = 0;
    m_hashMod = INITIAL_CAPACITY - 1;
    m_table =
        tqThreadMemory::getInstance().allocateChunk(tableBytes(INITIAL_CAPACITY), TQ_MEMORY_CLASS_ARRAY);
    if (m_table == nullptr)
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__, "Out of memory: no string map table");
        m_table = s_noTable;
        m_hashMod = 0;
        return;
    }
    for (tqInt32 i = 0; i <= m_hashMod; i++)
    {
        hashes()[i] = EMPTY_HASH;
    }
}

tqStringMap::~tqStringMap()
{
    freeTable();
}

void tqStringMap::freeTable()
{
    if (m_table != s_noTable)
    {
        tqThreadMemory::getInstance().deallocateChunk(m_table, tableBytes(getCapacity()),
                                                      TQ_MEMORY_CLASS_ARRAY);
    }
}

tqInt32 tqStringMap::findKey(const char* key) const
{
    if (key == nullptr)
    {
        return m_hashMod + 1;
    }
    const tqUint32 h = hash(key);
    const tqUint32* hs = hashes();
    for (tqInt32 i = tqInt32(h & tqUint32(m_hashMod));; i = (i + 1) & m_hashMod)
    {
        if (hs[i] == EMPTY_HASH)
        {
            return m_hashMod + 1;
        }
        if (hs[i] == h && sameKey(keys()[i], key))
        {
            return i;
        }
    }
}

tqResult tqStringMap::get(const char* key, ValueType* valueOut) const
{
    const tqInt32 i = findKey(key);
    if (i > m_hashMod)
    {
        return TQ_FAILURE;
    }
    *valueOut = values()[i];
    return TQ_SUCCESS;
}

tqStringMap::ValueType tqStringMap::getWithDefault(const char* key, ValueType defaultValue) const
{
    const tqInt32 i = findKey(key);
    return i > m_hashMod ? defaultValue : values()[i];
}

void tqStringMap::insertNew(tqUint32 h, const char* key, ValueType value)
{
    tqInt32 i = tqInt32(h & tqUint32(m_hashMod));
    while (hashes()[i] != EMPTY_HASH)
    {
        i = (i + 1) & m_hashMod;
    }
    hashes()[i] = h;
    keys()[i] = key;
    values()[i] = value;
    m_numElems++;
}

tqStringMap::ValueType tqStringMap::insert(const char* key, ValueType value)
{
    if (key == nullptr)
    {
        return value;
    }
    // The second test only matters for tables that an earlier failure left full to the last slot.
    if (2 * m_numElems > m_hashMod || m_numElems + 1 >= getCapacity())
    {
        resizeTable(2 * getCapacity());
    }
    const tqUint32 h = hash(key);
    tqInt32 i = tqInt32(h & tqUint32(m_hashMod));
    for (; hashes()[i] != EMPTY_HASH; i = (i + 1) & m_hashMod)
    {
        if (hashes()[i] == h && sameKey(keys()[i], key))
        {
            values()[i] = value;
            return value;
        }
    }
    // Probing needs one empty slot to stop at; a table that could not grow takes no key that fills it.
    if (m_numElems + 1 >= getCapacity())
    {
        return value;
    }
    hashes()[i] = h;
    keys()[i] = key;
    values()[i] = value;
    m_numElems++;
    return value;
}

void tqStringMap::remove(Iterator slot)
{
    if (slot < 0 || slot > m_hashMod || hashes()[slot] == EMPTY_HASH)
    {
        return;
    }
    tqUint32* hs = hashes();
    const char** ks = keys();
    ValueType* vs = values();
    hs[slot] = EMPTY_HASH;
    m_numElems--;

    // The start of the probe run that held the slot.
    tqInt32 start = slot;
    while (hs[(start - 1) & m_hashMod] != EMPTY_HASH)
    {
        start = (start - 1) & m_hashMod;
    }

    // An entry moves into the hole unless its home lies after the hole (in cyclic order from the run's
    // start), where it is still reachable without passing the hole.
    tqInt32 hole = slot;
    for (tqInt32 j = (slot + 1) & m_hashMod; hs[j] != EMPTY_HASH; j = (j + 1) & m_hashMod)
    {
        const tqInt32 home = (tqInt32(hs[j] & tqUint32(m_hashMod)) - start) & m_hashMod;
        if (home > ((hole - start) & m_hashMod) && home <= ((j - start) & m_hashMod))
        {
            continue;
        }
        hs[hole] = hs[j];
        ks[hole] = ks[j];
        vs[hole] = vs[j];
        hs[j] = EMPTY_HASH;
        hole = j;
    }
}

void tqStringMap::clear()
{
    if (m_numElems == 0)
    {
        return;
    }
    for (tqInt32 i = 0; i <= m_hashMod; i++)
    {
        hashes()[i] = EMPTY_HASH;
    }
    m_numElems = 0;
}

tqResult tqStringMap::resizeTable(tqInt32 newCapacity)
{
    tqInt32 capacity = roundUpToPowerOfTwo(newCapacity < 2 ? 2 : newCapacity);
    while (capacity <= m_numElems && capacity <= MAX_CAPACITY)
    {
        capacity <<= 1;
    }
    void* table = nullptr;
    if (capacity <= MAX_CAPACITY)
    {
        table = tqThreadMemory::getInstance().allocateChunk(tableBytes(capacity), TQ_MEMORY_CLASS_ARRAY);
    }
    if (table == nullptr)
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__,
                 "Out of memory: no string map table of " << capacity << " slots");
        return TQ_FAILURE;
    }

    void* oldTable = m_table;
    const tqInt32 oldCapacity = getCapacity();
    const tqUint32* oldHashes = hashes();
    const char* const* oldKeys = keys();
    const ValueType* oldValues = values();

    m_table = table;
    m_hashMod = capacity - 1;
    m_numElems = 0;
    for (tqInt32 i = 0; i < capacity; i++)
    {
        hashes()[i] = EMPTY_HASH;
    }
    for (tqInt32 i = 0; i < oldCapacity; i++)
    {
        if (oldHashes[i] != EMPTY_HASH)
        {
            insertNew(oldHashes[i], oldKeys[i], oldValues[i]);
        }
    }
    if (oldTable != s_noTable)
    {
        tqThreadMemory::getInstance().deallocateChunk(oldTable, tableBytes(oldCapacity),
                                                      TQ_MEMORY_CLASS_ARRAY);
    }
    return TQ_SUCCESS;
}

tqStringMap::Iterator tqStringMap::getNext(Iterator it) const
{
    for (it++; it <= m_hashMod; it++)
    {
        if (hashes()[it] != EMPTY_HASH)
        {
            break;
        }
    }
    return it;
}
