#pragma once
// Builds the statistics payloads of a debug server in the server's own layout, so that tests and the test
// debug server program can play a server of either pointer width and either byte order: object blocks (the
// protocol's little-endian framing around an image in the server's layout), the frame description and string
// map that travel with the timers, monitor streams whose name fields are the server's pointers, and memory
// statistics records.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Values in a server's byte order.
class tqLumoRemoteBytes
{
public:
    explicit tqLumoRemoteBytes(bool bigEndian) : m_bigEndian(bigEndian) {}

    tqLumoRemoteBytes& u8(std::uint8_t v)
    {
        m_bytes.push_back(char(v));
        return *this;
    }
    tqLumoRemoteBytes& u16(std::uint16_t v) { return value(v, 2); }
    tqLumoRemoteBytes& u32(std::uint32_t v) { return value(v, 4); }
    tqLumoRemoteBytes& u64(std::uint64_t v) { return value(v, 8); }
    tqLumoRemoteBytes& f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    // A pointer-sized value of a server with pointers of bytesInPointer bytes.
    tqLumoRemoteBytes& pointer(int bytesInPointer, std::uint64_t v) { return value(v, bytesInPointer); }
    tqLumoRemoteBytes& zeros(std::size_t n)
    {
        m_bytes.append(n, '\0');
        return *this;
    }
    tqLumoRemoteBytes& text(const std::string& s)
    {
        m_bytes += s;
        m_bytes.push_back('\0');
        return *this;
    }
    tqLumoRemoteBytes& padTo(std::size_t alignment)
    {
        while (m_bytes.size() % alignment != 0)
        {
            m_bytes.push_back('\0');
        }
        return *this;
    }

    std::size_t size() const { return m_bytes.size(); }
    const std::string& bytes() const { return m_bytes; }
    bool isBigEndian() const { return m_bigEndian; }

private:
    tqLumoRemoteBytes& value(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; i++)
        {
            const int shift = m_bigEndian ? 8 * (n - 1 - i) : 8 * i;
            m_bytes.push_back(char((v >> shift) & 0xFF));
        }
        return *this;
    }

    bool m_bigEndian;
    std::string m_bytes;
};

// Little-endian protocol fields.
inline void tqLumoPutLittle(std::string& out, std::uint64_t v, int n)
{
    for (int i = 0; i < n; i++)
    {
        out.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

// One serialized object block.
struct tqLumoTestObjectBlock
{
    struct Global
    {
        std::uint32_t m_from;
        std::uint64_t m_id;
        std::uint64_t m_classId;
    };

    std::uint64_t m_id = 0x1000;
    std::uint64_t m_classId = 0x2000;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_locals;
    std::vector<Global> m_globals;
    std::string m_image;

    std::string encode() const
    {
        std::string out;
        tqLumoPutLittle(out, m_id, 8);
        tqLumoPutLittle(out, m_classId, 8);
        tqLumoPutLittle(out, m_locals.size(), 4);
        for (const auto& l : m_locals)
        {
            tqLumoPutLittle(out, std::uint32_t(l.first), 4);
            tqLumoPutLittle(out, std::uint32_t(l.second), 4);
        }
        tqLumoPutLittle(out, m_globals.size(), 4);
        for (const Global& g : m_globals)
        {
            tqLumoPutLittle(out, g.m_from, 4);
            tqLumoPutLittle(out, g.m_id, 8);
            tqLumoPutLittle(out, g.m_classId, 8);
        }
        tqLumoPutLittle(out, m_image.size(), 4);
        return out + m_image;
    }
};

// A server: its pointer width and byte order.
struct tqLumoTestServer
{
    int m_bytesInPointer;
    bool m_bigEndian;
    const char* m_name;
};

// The frame description as the server lays it out: the heading pointer, then eight 32-bit fields; the
// heading follows the record, reached through a local fixup.
struct tqLumoTestFrameInfo
{
    std::string m_heading = "Thread";
    std::int32_t m_indexOfTimer0 = 0;
    std::int32_t m_indexOfTimer1 = 1;
    std::uint32_t m_absoluteTimeCounter = 0;
    float m_timerFactor0 = 1.0f;
    float m_timerFactor1 = 1.0f;
    std::int32_t m_threadId = 0;

    tqLumoTestObjectBlock block(const tqLumoTestServer& server, bool withHeading = true) const
    {
        tqLumoRemoteBytes image(server.m_bigEndian);
        image.pointer(server.m_bytesInPointer, 0);
        image.u32(std::uint32_t(m_indexOfTimer0))
            .u32(std::uint32_t(m_indexOfTimer1))
            .u32(m_absoluteTimeCounter);
        image.f32(m_timerFactor0).f32(m_timerFactor1).u32(std::uint32_t(m_threadId)).u32(0).u32(0);
        image.padTo(16);
        tqLumoTestObjectBlock b;
        b.m_id = 0x5000;
        b.m_classId = 0x5100;
        if (withHeading)
        {
            b.m_locals.push_back({0, std::int32_t(image.size())});
            image.text(m_heading).padTo(16);
        }
        b.m_image = image.bytes();
        return b;
    }
};

// Command strings and the server's ids for them, and the streams that use the ids.
class tqLumoTestRemoteNames
{
public:
    explicit tqLumoTestRemoteNames(const tqLumoTestServer& server) : m_server(server) {}

    // The server's id of a command string: its address, as wide as the server's pointers. Addresses of
    // a 64-bit server lie far above 4 GB, as they do on such systems.
    std::uint64_t id(const std::string& command)
    {
        for (std::size_t i = 0; i < m_commands.size(); i++)
        {
            if (m_commands[i] == command)
            {
                return m_ids[i];
            }
        }
        const std::uint64_t base = m_server.m_bytesInPointer == 8 ? 0x00007F3A00401000ull : 0x00401000ull;
        const std::uint64_t newId = base + 0x40ull * m_ids.size();
        m_commands.push_back(command);
        m_ids.push_back(newId);
        return newId;
    }

    // The string map object: an array {data, size, capacity} whose entries are {u64 id, string}, 16 bytes
    // each; the server's pointer sits at the start of the id.
    tqLumoTestObjectBlock stringMapBlock() const
    {
        const int p = m_server.m_bytesInPointer;
        tqLumoRemoteBytes image(m_server.m_bigEndian);
        image.pointer(p, 0).u32(std::uint32_t(m_ids.size())).u32(0x80000000u | std::uint32_t(m_ids.size()));
        image.padTo(16);
        tqLumoTestObjectBlock b;
        b.m_id = 0x6000;
        b.m_classId = 0x6100;
        const std::int32_t data = std::int32_t(image.size());
        if (!m_ids.empty())
        {
            b.m_locals.push_back({0, data});
        }
        for (std::size_t i = 0; i < m_ids.size(); i++)
        {
            image.pointer(p, m_ids[i]).zeros(8 - std::size_t(p)).pointer(p, 0).zeros(8 - std::size_t(p));
        }
        for (std::size_t i = 0; i < m_ids.size(); i++)
        {
            b.m_locals.push_back({data + std::int32_t(16 * i + 8), std::int32_t(image.size())});
            image.text(m_commands[i]);
        }
        image.padTo(16);
        b.m_image = image.bytes();
        return b;
    }

    const tqLumoTestServer& server() const { return m_server; }

private:
    tqLumoTestServer m_server;
    std::vector<std::string> m_commands;
    std::vector<std::uint64_t> m_ids;
};

// A monitor stream in the server's layout: name fields as wide as its pointers, everything in its
// byte order.
class tqLumoTestRemoteStream
{
public:
    explicit tqLumoTestRemoteStream(tqLumoTestRemoteNames& names)
        : m_names(names), m_bytes(names.server().m_bigEndian)
    {
    }

    tqLumoTestRemoteStream& timer(const std::string& command, std::uint32_t t0, std::uint32_t t1 = 0)
    {
        name(command);
        m_bytes.u32(t0).u32(t1);
        return *this;
    }
    tqLumoTestRemoteStream& list(const std::string& command, std::uint32_t t0, std::uint32_t t1,
                                 const std::string& firstSplit)
    {
        name(command);
        m_bytes.u32(t0).u32(t1);
        name(firstSplit);
        return *this;
    }
    tqLumoTestRemoteStream& value(const std::string& command, float v)
    {
        name(command);
        m_bytes.f32(v);
        if (m_names.server().m_bytesInPointer == 8)
        {
            m_bytes.u32(0); // the record keeps its 8-byte alignment
        }
        return *this;
    }
    tqLumoTestRemoteStream& command(const std::string& command)
    {
        name(command);
        return *this;
    }
    // A word below 10: a filler, or the marker of a coprocessor stream.
    tqLumoTestRemoteStream& filler(std::uint32_t w)
    {
        m_bytes.u32(w);
        return *this;
    }
    // A name field holding an id the string map does not know.
    tqLumoTestRemoteStream& unknownName()
    {
        m_bytes.pointer(m_names.server().m_bytesInPointer,
                        0x00007777000ABC00ull &
                            (m_names.server().m_bytesInPointer == 8 ? ~0ull : 0xFFFFFFFFull));
        m_bytes.u32(1).u32(2);
        return *this;
    }

    const std::string& bytes() const { return m_bytes.bytes(); }

private:
    void name(const std::string& command)
    {
        m_bytes.pointer(m_names.server().m_bytesInPointer, m_names.id(command));
    }

    tqLumoTestRemoteNames& m_names;
    tqLumoRemoteBytes m_bytes;
};

// The payload of the monitor-stream command behind its command byte.
inline std::string tqLumoPerfStatsPayload(const tqLumoTestObjectBlock& frameInfo,
                                          const tqLumoTestObjectBlock& stringMap,
                                          const std::vector<std::string>& streams)
{
    std::string out;
    tqLumoPutLittle(out, 0, 4);
    out += frameInfo.encode();
    tqLumoPutLittle(out, 0, 4);
    out += stringMap.encode();
    tqLumoPutLittle(out, streams.size(), 4);
    for (const std::string& s : streams)
    {
        tqLumoPutLittle(out, s.size(), 4);
        out += s;
    }
    return out;
}

// Memory statistics records ('P' open a group, 'C' chunk, 'p' close) with their two 16-bit sizes in
// the server's byte order.
class tqLumoTestMemoryRecords
{
public:
    explicit tqLumoTestMemoryRecords(bool bigEndian) : m_bytes(bigEndian) {}

    tqLumoTestMemoryRecords& group(const std::string& name, std::uint16_t used = 0,
                                   std::uint16_t allocated = 0)
    {
        return record('P', name, used, allocated);
    }
    tqLumoTestMemoryRecords& chunk(const std::string& name, std::uint16_t used, std::uint16_t allocated)
    {
        return record('C', name, used, allocated);
    }
    tqLumoTestMemoryRecords& close()
    {
        m_bytes.u8('p').u8(0).u16(0).u16(0);
        return *this;
    }

    // The records alone, as a server hands its dump to the display writer.
    const std::string& records() const { return m_bytes.bytes(); }

    // The payload of the memory statistics command: u32 n (little-endian) and the records.
    std::string payload() const
    {
        std::string out;
        tqLumoPutLittle(out, m_bytes.size(), 4);
        return out + m_bytes.bytes();
    }

private:
    tqLumoTestMemoryRecords& record(char tag, const std::string& name, std::uint16_t used,
                                    std::uint16_t allocated)
    {
        const std::size_t withNul = name.size() + 1;
        const std::size_t n = withNul + (withNul % 2);
        m_bytes.u8(std::uint8_t(tag)).u8(std::uint8_t(n)).u16(used).u16(allocated);
        m_bytes.text(name);
        m_bytes.zeros(n - withNul);
        return *this;
    }

    tqLumoRemoteBytes m_bytes;
};
