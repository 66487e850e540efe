/*
 * Builds expected byte images by hand and compares them with what a writer produced. A test fills
 * a tqExpectedBytes through chained calls, takes the part of interest from the writer's array with
 * tqBytesOf, and hands both vectors to TQ_EXPECT_BYTES, which lists differing bytes on failure.
 * The byte order is fixed at construction, so the same calls can describe either endianness.
 */
#pragma once
// Helpers for the serialization tests: layout rules, expected byte images built by hand, and the output
// of a writer as a byte vector.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"

inline tqStructureLayout::LayoutRules tqRules(int pointerSize, int littleEndian, int reusePadding = 0,
                                              int emptyBase = 1)
{
    return tqStructureLayout::LayoutRules{tqUint8(pointerSize), tqUint8(littleEndian), tqUint8(reusePadding),
                                          tqUint8(emptyBase)};
}

inline std::string tqRulesName(const tqStructureLayout::LayoutRules& r)
{
    return std::to_string(r.m_bytesInPointer) + "," + std::to_string(r.m_littleEndian) + "," +
           std::to_string(r.m_reusePaddingOptimization) + "," +
           std::to_string(r.m_emptyBaseClassOptimization);
}

// An expected image: bytes placed at offsets in a chosen byte order; unset bytes are zero.
class tqExpectedBytes
{
public:
    // The fill value covers just the initial size; bytes that a later write adds past it are zero.
    explicit tqExpectedBytes(bool littleEndian, size_t size = 0, std::uint8_t fill = 0)
        : m_little(littleEndian), m_bytes(size, fill)
    {
    }

    tqExpectedBytes& u8(size_t at, std::uint64_t v) { return put(at, v, 1); }
    tqExpectedBytes& u16(size_t at, std::uint64_t v) { return put(at, v, 2); }
    tqExpectedBytes& u32(size_t at, std::uint64_t v) { return put(at, v, 4); }
    tqExpectedBytes& u64(size_t at, std::uint64_t v) { return put(at, v, 8); }
    tqExpectedBytes& f32(size_t at, float f)
    {
        // The bit pattern of the float is copied into an integer so that put can order its bytes:
        // 1.0f is 0x3F800000, stored as 00 00 80 3F in little endian.
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return put(at, v, 4);
    }
    tqExpectedBytes& text(size_t at, const char* s, size_t n)
    {
        grow(at + n);
        std::memcpy(&m_bytes[at], s, n);
        return *this;
    }
    tqExpectedBytes& fill(size_t at, size_t n, std::uint8_t byte)
    {
        grow(at + n);
        std::memset(&m_bytes[at], byte, n);
        return *this;
    }
    tqExpectedBytes& put(size_t at, std::uint64_t v, int size)
    {
        grow(at + size_t(size));
        for (int i = 0; i < size; ++i)
        {
            // Byte i takes the bits from 8 * i up in little endian, and counts down from the top
            // byte in big endian: 0x0102 with size 2 becomes 02 01 or 01 02. Bits of v beyond the
            // size are dropped.
            const int shift = 8 * (m_little ? i : size - 1 - i);
            m_bytes[at + size_t(i)] = std::uint8_t(v >> shift);
        }
        return *this;
    }
    void resize(size_t n, std::uint8_t fill = 0) { m_bytes.resize(n, fill); }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    void grow(size_t n)
    {
        if (m_bytes.size() < n)
        {
            m_bytes.resize(n, 0);
        }
    }

    bool m_little;
    std::vector<std::uint8_t> m_bytes;
};

inline std::vector<std::uint8_t> tqBytesOf(const tqArray<char>& a, size_t from = 0, size_t n = size_t(-1))
{
    const size_t size = size_t(a.getSize());
    if (from > size)
    {
        return {};
    }
    // Comparing with size - from avoids the overflow of from + n when n has its default, the
    // largest size_t; 10 bytes with from at 4 then give 6.
    if (n > size - from)
    {
        n = size - from;
    }
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(a.begin());
    return std::vector<std::uint8_t>(p + from, p + from + n);
}

// A readable list of the differences between two images, for failure messages.
inline std::string tqDescribeDifferences(const std::vector<std::uint8_t>& actual,
                                         const std::vector<std::uint8_t>& expected)
{
    std::string out;
    if (actual.size() != expected.size())
    {
        out += "size " + std::to_string(actual.size()) + " != " + std::to_string(expected.size()) + "; ";
    }
    // At most 12 differing bytes are listed, and only over the common length; the size entry above
    // tells of a longer tail.
    int shown = 0;
    const size_t n = actual.size() < expected.size() ? actual.size() : expected.size();
    for (size_t i = 0; i < n && shown < 12; ++i)
    {
        if (actual[i] != expected[i])
        {
            char line[64];
            std::snprintf(line, sizeof(line), "[%zu] %02X != %02X; ", i, actual[i], expected[i]);
            out += line;
            shown++;
        }
    }
    return out;
}

// Both arguments are evaluated once, into copies, and the do-while makes the macro a single
// statement. As a macro it reports the line of the calling test.
#define TQ_EXPECT_BYTES(ACTUAL, EXPECTED)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        const std::vector<std::uint8_t> tqActual_ = (ACTUAL);                                                \
        const std::vector<std::uint8_t> tqExpected_ = (EXPECTED);                                            \
        EXPECT_TRUE(tqActual_ == tqExpected_) << tqDescribeDifferences(tqActual_, tqExpected_);              \
    } while (false)
