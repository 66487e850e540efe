#pragma once
// The fields of a command payload of fixed size, loaded in order straight from the packet block. The
// caller has already found the whole payload in the packet (tqLumoPacketReader::takeWhole), so a field
// costs a load and nothing else; the loader itself never checks a bound. The protocol's fields are
// little-endian, like every host this is built for.

#include <bit>
#include <cstring>

#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/tqBaseTypes.h"

static_assert(std::endian::native == std::endian::little, "the protocol's fields are loaded as they lie");

class tqLumoFixedPayload
{
public:
    explicit tqLumoFixedPayload(const char* payload) : m_at(payload) {}

    tqUint32 u32() { return load<tqUint32>(); }
    tqUint64 u64() { return load<tqUint64>(); }
    float f32() { return load<float>(); }
    // Three f32; w becomes 0.
    void vec3(tqVector4& v)
    {
        const float x = f32();
        const float y = f32();
        const float z = f32();
        v.set(x, y, z, 0.0f);
    }

private:
    template <typename T> T load()
    {
        T v;
        std::memcpy(&v, m_at, sizeof(T));
        m_at += sizeof(T);
        return v;
    }

    const char* m_at;
};
