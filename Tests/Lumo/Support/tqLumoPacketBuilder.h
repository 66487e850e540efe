#pragma once
// Builds server-to-client packets byte by byte for tests: little-endian fields behind a command byte,
// framed with the u32 length that counts the command byte and the payload.

#include <cstdint>
#include <cstring>
#include <string>

class tqLumoPacketBuilder
{
public:
    explicit tqLumoPacketBuilder(std::uint8_t command) { m_body.push_back(char(command)); }

    tqLumoPacketBuilder& u8(std::uint8_t v)
    {
        m_body.push_back(char(v));
        return *this;
    }
    tqLumoPacketBuilder& u16(std::uint16_t v) { return little(v, 2); }
    tqLumoPacketBuilder& u32(std::uint32_t v) { return little(v, 4); }
    tqLumoPacketBuilder& i32(std::int32_t v) { return little(std::uint32_t(v), 4); }
    tqLumoPacketBuilder& u64(std::uint64_t v) { return little(v, 8); }
    tqLumoPacketBuilder& f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return little(bits, 4);
    }
    tqLumoPacketBuilder& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    // Translation, then the rotation as a quaternion x, y, z, w.
    tqLumoPacketBuilder& transform(float tx, float ty, float tz, float qx = 0, float qy = 0, float qz = 0,
                                   float qw = 1)
    {
        return vec3(tx, ty, tz).f32(qx).f32(qy).f32(qz).f32(qw);
    }
    tqLumoPacketBuilder& str16(const std::string& text)
    {
        u16(std::uint16_t(text.size()));
        m_body += text;
        return *this;
    }
    tqLumoPacketBuilder& raw(const std::string& bytes)
    {
        m_body += bytes;
        return *this;
    }

    // Command byte and payload.
    const std::string& body() const { return m_body; }
    // The length field and the body.
    std::string packet() const { return frame(m_body); }
    // The packet as if the server had sent only the first n bytes of the body.
    std::string truncated(size_t n) const { return frame(m_body.substr(0, n)); }

    static std::string frame(const std::string& body)
    {
        std::string out;
        const std::uint32_t n = std::uint32_t(body.size());
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(char((n >> (8 * i)) & 0xFF));
        }
        return out + body;
    }

private:
    tqLumoPacketBuilder& little(std::uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
        {
            m_body.push_back(char((v >> (8 * i)) & 0xFF));
        }
        return *this;
    }

    std::string m_body;
};
