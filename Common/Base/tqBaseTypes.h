#pragma once
// Fixed-size scalar types and the result codes shared by the whole library.

#include <cstddef>
#include <cstdint>

typedef std::int8_t tqInt8;
typedef std::uint8_t tqUint8;
typedef std::int16_t tqInt16;
typedef std::uint16_t tqUint16;
typedef std::int32_t tqInt32;
typedef std::uint32_t tqUint32;
typedef std::int64_t tqInt64;
typedef std::uint64_t tqUint64;
typedef std::uintptr_t tqUlong; // pointer-wide unsigned integer
typedef float tqReal;
typedef float tqFloat32;
typedef double tqDouble64;
typedef bool tqBool;

static_assert(sizeof(tqBool) == 1, "tqBool is stored in one byte");

enum tqResult
{
    TQ_SUCCESS = 0,
    TQ_FAILURE = 1
};
