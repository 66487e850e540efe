#pragma once
// Server-to-client packets built byte by byte for client tests, from the wire rules alone (little-endian
// fields, u32 length in front of the command byte), so that they share no code with the client.

#include <cstdint>
#include <cstring>
#include <string>

class tqLumoWire
{
public:
    tqLumoWire& u8(uint8_t v)
    {
        m_bytes += char(v);
        return *this;
    }
    tqLumoWire& u16(uint16_t v) { return little(v, 2); }
    tqLumoWire& u32(uint32_t v) { return little(v, 4); }
    tqLumoWire& u64(uint64_t v) { return little(v, 8); }
    tqLumoWire& f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    tqLumoWire& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    // Translation, then the rotation quaternion x, y, z, w.
    tqLumoWire& transform(float tx, float ty, float tz)
    {
        return vec3(tx, ty, tz).f32(0).f32(0).f32(0).f32(1);
    }
    tqLumoWire& str16(const std::string& s)
    {
        u16(uint16_t(s.size()));
        m_bytes += s;
        return *this;
    }
    tqLumoWire& raw(const std::string& s)
    {
        m_bytes += s;
        return *this;
    }

    const std::string& bytes() const { return m_bytes; }

    // The packet: length field, command byte, payload.
    std::string packet(uint8_t command) const
    {
        tqLumoWire framed;
        framed.u32(uint32_t(m_bytes.size() + 1)).u8(command).raw(m_bytes);
        return framed.m_bytes;
    }

    // Common packets.
    static std::string version(uint32_t version, uint32_t minimum, const std::string& platform)
    {
        return tqLumoWire().u32(version).u32(minimum).str16(platform).packet(0x90);
    }
    static std::string step(float frameTime) { return tqLumoWire().f32(frameTime).packet(0x00); }
    // An object without geometries (an empty geometry list) at a translation.
    static std::string addGeometry(uint64_t id, uint32_t tag, float x)
    {
        return tqLumoWire().u32(0).transform(x, 0, 0).u64(id).u32(tag).packet(0x01);
    }
    static std::string updateTransform(uint64_t id, uint32_t tag, float x)
    {
        return tqLumoWire().transform(x, 0, 0).u64(id).u32(tag).packet(0x02);
    }
    static std::string updateColor(uint64_t id, uint32_t tag, uint32_t color)
    {
        return tqLumoWire().u32(color).u64(id).u32(tag).packet(0x03);
    }
    static std::string removeGeometry(uint64_t id, uint32_t tag)
    {
        return tqLumoWire().u64(id).u32(tag).packet(0x04);
    }
    static std::string point(float x, float y, float z, uint32_t color, uint32_t tag)
    {
        return tqLumoWire().vec3(x, y, z).u32(color).u32(tag).packet(0x07);
    }
    static std::string text(const std::string& s, uint32_t color, uint32_t tag)
    {
        return tqLumoWire().str16(s).u32(color).u32(tag).packet(0x09);
    }
    static std::string viewerRegistered(uint32_t id, const std::string& name)
    {
        return tqLumoWire().u32(id).str16(name).packet(0xC0);
    }
    static std::string camera(const std::string& name, float fromX)
    {
        return tqLumoWire()
            .vec3(fromX, 0, 0)
            .vec3(0, 0, 0)
            .vec3(0, 1, 0)
            .f32(0.1f)
            .f32(100.0f)
            .f32(1.0f)
            .str16(name)
            .packet(0x0D);
    }

    // n bytes of a fixed pseudo-random sequence: a file of them frames no packet, its first length field
    // being longer than any packet.
    static std::string noise(size_t n)
    {
        std::string bytes(n, '\0');
        uint32_t state = 12345;
        for (char& c : bytes)
        {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        return bytes;
    }

private:
    tqLumoWire& little(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            m_bytes += char((v >> (8 * i)) & 0xFF);
        }
        return *this;
    }

    std::string m_bytes;
};
