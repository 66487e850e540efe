#include "Common/Base/Container/StringMap/tqStringMap.h"

#include <emmintrin.h>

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

// The sum h = h x 31 + b runs over signed bytes in 32-bit arithmetic; over a block of k bytes it is
// b0 x 31^(k-1) + ... + b(k-1), and a text's sum steps a block at a time as h x 31^k + the block's sum.
// The terms of a block do not wait for each other, where the byte loop waits a multiplication per byte.
constexpr tqUint32 POWER_4 = 31u * 31u * 31u * 31u;

// The sum over eight unsigned bytes (the first one the lowest in the word), a pair, then four, then
// eight at a time: b0 x 31 + b1 stays below 2^16 and (b0 x 31 + b1) x 961 + b2 x 31 + b3 below 2^32,
// so the lanes of one multiplication never carry into each other.
inline tqUint32 unsignedWordSum(tqUint64 w)
{
    const tqUint64 pairs = (w & 0x00FF00FF00FF00FFull) * 31u + ((w >> 8) & 0x00FF00FF00FF00FFull);
    const tqUint64 quads =
        (pairs & 0x0000FFFF0000FFFFull) * (31u * 31u) + ((pairs >> 16) & 0x0000FFFF0000FFFFull);
    return tqUint32(quads) * POWER_4 + tqUint32(quads >> 32);
}

// A byte of 128 or more counts as itself minus 256.
inline tqUint32 wordSum(tqUint64 w)
{
    const tqUint64 high = w & 0x8080808080808080ull;
    tqUint32 sum = unsignedWordSum(w);
    if (high != 0)
    {
        sum -= unsignedWordSum(high >> 7) << 8;
    }
    return sum;
}

constexpr tqUint32 powerOf31(int k)
{
    tqUint32 p = 1;
    for (int i = 0; i < k; i++)
    {
        p *= 31u;
    }
    return p;
}

constexpr tqUint32 POWER_16 = powerOf31(16);

// A text of 4 to 7 bytes as the top bytes of a word with zeros below (zero bytes in front of a text
// leave the sum at 0), from two loads of four that overlap.
inline tqUint32 hashShort(const unsigned char* p, size_t n)
{
    tqUint32 first;
    tqUint32 last;
    std::memcpy(&first, p, sizeof(first));
    std::memcpy(&last, p + n - 4, sizeof(last));
    return wordSum((tqUint64(last) << 32) | (tqUint64(first) << (8 * (8 - n))));
}

// Loads of 16 bytes keep the first count of them, for count 0 to 16.
alignas(16) const unsigned char LEADING_BYTES[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i leadingBytes(size_t count)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(LEADING_BYTES + 16 - count));
}

inline __m128i load16(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i load8(const unsigned char* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// The sums of the four groups of four bytes of x, b0 x 31^3 + b1 x 31^2 + b2 x 31 + b3 each, the bytes
// signed, in the four 32-bit lanes. The bytes become 16-bit numbers, and one multiply-add of pairs with
// 31^3, 31^2, 31, 1 leaves two sums of two per group.
inline __m128i groupSums(__m128i x)
{
    const __m128i low = _mm_srai_epi16(_mm_unpacklo_epi8(x, x), 8);
    const __m128i high = _mm_srai_epi16(_mm_unpackhi_epi8(x, x), 8);
    const __m128i weights = _mm_setr_epi16(31 * 31 * 31, 31 * 31, 31, 1, 31 * 31 * 31, 31 * 31, 31, 1);
    const __m128 a = _mm_castsi128_ps(_mm_madd_epi16(low, weights));
    const __m128 b = _mm_castsi128_ps(_mm_madd_epi16(high, weights));
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Weights of the four group sums, as the multiplications of 32-bit lanes 0 and 2 take them: w0 and w2
// in even, w1 and w3 in odd (the other lanes unused).
struct GroupWeights
{
    tqUint32 m_even[4];
    tqUint32 m_odd[4];
};

constexpr GroupWeights groupWeights(tqUint32 w0, tqUint32 w1, tqUint32 w2, tqUint32 w3)
{
    return GroupWeights{{w0, 0, w2, 0}, {w1, 0, w3, 0}};
}

// A block of 16 bytes: 31^12, 31^8, 31^4, 1; a rest of r bytes in front of the block (its groups
// weighted as a block of its own, then stepped by 31^r instead of 31^16): those times 31^r.
constexpr GroupWeights blockWeights(int rest)
{
    return groupWeights(powerOf31(12 + rest), powerOf31(8 + rest), powerOf31(4 + rest), powerOf31(rest));
}

// A rest of r bytes in the first 8 of a load and the last 8 bytes of a text in the others.
constexpr GroupWeights shortWeights(int rest)
{
    return groupWeights(powerOf31(4 + rest), powerOf31(rest), powerOf31(4), 1);
}

alignas(16) constexpr GroupWeights BLOCK_WEIGHTS[16] = {
    blockWeights(0),  blockWeights(1),  blockWeights(2),  blockWeights(3), blockWeights(4),  blockWeights(5),
    blockWeights(6),  blockWeights(7),  blockWeights(8),  blockWeights(9), blockWeights(10), blockWeights(11),
    blockWeights(12), blockWeights(13), blockWeights(14), blockWeights(15)};
alignas(16) constexpr GroupWeights SHORT_WEIGHTS[8] = {shortWeights(0), shortWeights(1), shortWeights(2),
                                                       shortWeights(3), shortWeights(4), shortWeights(5),
                                                       shortWeights(6), shortWeights(7)};

// The weighted group sums, two partial sums in the low 32 bits of the two 64-bit lanes.
inline __m128i weighted(__m128i groups, const GroupWeights& w)
{
    const __m128i even = _mm_mul_epu32(groups, _mm_load_si128(reinterpret_cast<const __m128i*>(w.m_even)));
    const __m128i odd =
        _mm_mul_epu32(_mm_srli_epi64(groups, 32), _mm_load_si128(reinterpret_cast<const __m128i*>(w.m_odd)));
    return _mm_add_epi64(even, odd);
}

inline tqUint32 total(__m128i partial)
{
    return tqUint32(_mm_cvtsi128_si32(_mm_add_epi64(partial, _mm_unpackhi_epi64(partial, partial))));
}

// Inlined into the lookups; hash() gives it to callers.
[[gnu::always_inline]] inline tqUint32 textHash(const char* key)
{
    // The length comes first (the library's strlen looks at many bytes at once), so that the steps
    // below read only bytes of the text and test none of them for 0.
    const size_t n = std::strlen(key);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
    tqUint32 h = 0;
    if (n < 4)
    {
        for (size_t i = 0; i < n; i++)
        {
            h = h * 31 + tqUint32(tqInt32(static_cast<signed char>(p[i])));
        }
        return h & 0x7FFFFFFFu;
    }
    if (n < 8)
    {
        return hashShort(p, n) & 0x7FFFFFFFu;
    }
    // A text that is not a whole number of blocks starts with the rest: the first bytes of a load with
    // the others cleared, whose sum is then stepped by 31^rest instead of the block's power, as if the
    // load had held only those bytes. Then whole blocks of 16 (below 16 bytes, the last 8).
    if (n < 16)
    {
        const size_t rest = n - 8;
        const __m128i x = _mm_unpacklo_epi64(_mm_and_si128(load8(p), leadingBytes(rest)), load8(p + rest));
        return total(weighted(groupSums(x), SHORT_WEIGHTS[rest])) & 0x7FFFFFFFu;
    }
    const size_t rest = n % 16;
    const unsigned char* const end = p + n;
    const __m128i head = groupSums(_mm_and_si128(load16(p), leadingBytes(rest)));
    p += rest;
    h = total(
        _mm_add_epi64(weighted(head, BLOCK_WEIGHTS[rest]), weighted(groupSums(load16(p)), BLOCK_WEIGHTS[0])));
    for (p += 16; p != end; p += 16)
    {
        h = h * POWER_16 + total(weighted(groupSums(load16(p)), BLOCK_WEIGHTS[0]));
    }
    return h & 0x7FFFFFFFu;
}
} // namespace

tqInt32 tqStringMap::tableBytes(tqInt32 capacity)
{
    return capacity * tqInt32(sizeof(tqUint32) + sizeof(const char*) + sizeof(ValueType));
}

tqUint32 tqStringMap::hash(const char* key)
{
    return textHash(key);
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

inline bool tqStringMap::sameKey(const char* stored, const char* key)
{
    // Equal texts are equal byte for byte whichever way they are compared; the library's strcmp compares
    // many bytes at a time, and a caller that looks up the very text it stored needs no comparison.
    return stored == key || std::strcmp(stored, key) == 0;
}

[[gnu::always_inline]] inline tqInt32 tqStringMap::findSlot(const char* key) const
{
    if (key == nullptr)
    {
        return m_hashMod + 1;
    }
    const tqUint32 h = textHash(key);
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

tqInt32 tqStringMap::findKey(const char* key) const
{
    return findSlot(key);
}

tqResult tqStringMap::get(const char* key, ValueType* valueOut) const
{
    const tqInt32 i = findSlot(key);
    if (i > m_hashMod)
    {
        return TQ_FAILURE;
    }
    *valueOut = values()[i];
    return TQ_SUCCESS;
}

tqStringMap::ValueType tqStringMap::getWithDefault(const char* key, ValueType defaultValue) const
{
    const tqInt32 i = findSlot(key);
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
    const tqUint32 h = textHash(key);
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
