#pragma once
// The library's maps keyed by pointers and ids (tqPtrHashMap) and by 64-bit numbers (tqUint64HashMap).
// Keys and values are pointer-wide; the key of all ones marks an empty slot and cannot be stored.

#include "Common/Base/Container/PointerMap/tqOpenHashMap.h"

static_assert(sizeof(tqUlong) <= sizeof(tqUint64), "pointer-wide keys fit the slots");

class tqPtrHashMap : public tqOpenHashMap<tqPtrHashOps>
{
public:
    using tqOpenHashMap<tqPtrHashOps>::tqOpenHashMap;
};

class tqUint64HashMap : public tqOpenHashMap<tqUint64HashOps>
{
public:
    using tqOpenHashMap<tqUint64HashOps>::tqOpenHashMap;
};
