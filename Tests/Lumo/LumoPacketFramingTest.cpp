// Framing of the server's packet stream read from memory: the length rule at its edges, packets that
// arrive in pieces, a packet larger than one receive call, and packets cut off at the end of a source.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Tests/Lumo/Support/tqLumoPacketBuilder.h"

namespace
{
std::string lengthField(tqUint32 n)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(char((n >> (8 * i)) & 0xFF));
    }
    return out;
}

// A source that hands out its bytes in pieces of the given sizes, then nothing (as a socket with no
// data waiting does), until more is appended.
class PiecewiseReader : public tqStreamReader
{
public:
    void append(const std::string& bytes, size_t piece)
    {
        m_data += bytes;
        m_piece = piece;
    }
    tqBool isOk() const override { return true; }
    int read(void* buffer, int n) override
    {
        const size_t left = m_data.size() - m_position;
        size_t k = size_t(n) < left ? size_t(n) : left;
        k = k < m_piece ? k : m_piece;
        std::memcpy(buffer, m_data.data() + m_position, k);
        m_position += k;
        m_calls.push_back(n);
        return int(k);
    }
    std::vector<int> m_calls; // the sizes asked for

private:
    std::string m_data;
    size_t m_position = 0;
    size_t m_piece = 0;
};

// A packet of the given length whose body bytes are made up as they are read, so that the largest
// packet needs no second copy in the test.
class GeneratedPacketReader : public tqStreamReader
{
public:
    explicit GeneratedPacketReader(tqUint32 length) : m_total(tqInt64(length) + 4), m_length(length) {}
    // The byte changes every 4 KB, so runs of it are filled at once.
    static char byteAt(tqInt64 position) { return char((position >> 12) * 31 + 7); }
    tqBool isOk() const override { return true; }
    int read(void* buffer, int n) override
    {
        char* out = static_cast<char*>(buffer);
        int k = 0;
        while (k < n && m_position < m_total)
        {
            if (m_position < 4)
            {
                out[k++] = char((m_length >> (8 * m_position)) & 0xFF);
                m_position++;
                continue;
            }
            const tqInt64 runEnd = ((m_position >> 12) + 1) << 12;
            tqInt64 run = (runEnd < m_total ? runEnd : m_total) - m_position;
            run = run < n - k ? run : n - k;
            std::memset(out + k, byteAt(m_position), size_t(run));
            k += int(run);
            m_position += run;
        }
        return k;
    }

private:
    tqInt64 m_total;
    tqUint32 m_length;
    tqInt64 m_position = 0;
};

class LumoPacketFraming : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};

TEST_F(LumoPacketFraming, LengthRuleTakesLengthsAsUnsigned)
{
    struct Case
    {
        tqUint32 length;
        bool valid;
    } cases[] = {
        {0, false},          {1, true},           {0x7FFFFFF, true},
        {0x8000000, true},   {0x8000001, false},  {0x7FFFFFFF, false},
        {0x80000000, false}, {0x80000001, false}, {0xFFFFFFFF, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqLumoIsPacketLengthValid(c.length), c.valid) << std::hex << c.length;
    }
}

TEST_F(LumoPacketFraming, AssemblerRefusesBadLengthsWithoutGrowing)
{
    for (tqUint32 length : {0u, 0x8000001u, 0x80000000u, 0xFFFFFFFFu})
    {
        const std::string bytes = lengthField(length) + "abc";
        tqMemoryStreamReader source(bytes.data(), int(bytes.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqLumoPacketAssembler assembler;
        EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_BAD_LENGTH) << std::hex << length;
        EXPECT_EQ(assembler.getReceived(), 0);
        EXPECT_EQ(assembler.getPacketSize(), 0);
    }
}

TEST_F(LumoPacketFraming, AssemblerTakesThePacketOfTheLargestLength)
{
    GeneratedPacketReader source(0x8000000);
    tqLumoPacketAssembler assembler;
    int calls = 0;
    tqLumoPacketAssembler::Status status;
    while ((status = assembler.receive(source)) == tqLumoPacketAssembler::PACKET_INCOMPLETE)
    {
        ++calls;
        ASSERT_LT(calls, 200);
    }
    ASSERT_EQ(status, tqLumoPacketAssembler::PACKET_COMPLETE);
    // 128 MB and 4 bytes: 64 KB in the first call, then pieces of at most 1 MB; the 129th call
    // completes it.
    EXPECT_EQ(calls, 128);
    ASSERT_EQ(assembler.getPacketSize(), 4 + 0x8000000);
    EXPECT_EQ(tqLumoGetPacketLength(assembler.getPacket()), 0x8000000u);
    for (tqInt64 i : {tqInt64(4), tqInt64(4 + 0x100000), tqInt64(4 + 0x8000000 - 1)})
    {
        EXPECT_EQ(assembler.getPacket()[i], GeneratedPacketReader::byteAt(i)) << i;
    }
}

TEST_F(LumoPacketFraming, LengthFieldInPiecesIsAssembled)
{
    const std::string packet = tqLumoPacketBuilder(0x07).vec3(1, 2, 3).u32(0xFF00FF00).u32(5).packet();
    PiecewiseReader source;
    tqLumoPacketAssembler assembler;
    source.append(packet.substr(0, 1), 1);
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), 1);
    source.append(packet.substr(1, 3), 3);
    // The rest of the length field, then the body that is not there yet.
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), 4);
    source.append(packet.substr(4, 10), 100);
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), 14);
    source.append(packet.substr(14), 100);
    ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE);
    EXPECT_EQ(std::string(assembler.getPacket(), size_t(assembler.getPacketSize())), packet);
    EXPECT_EQ(assembler.getReceived(), 0);
}

TEST_F(LumoPacketFraming, PacketOfOneAndAHalfMegabytesComesInReadsOfAtMostAMegabyteAndArrivesOnce)
{
    std::string body(1536 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i)
    {
        body[i] = char(i * 7 + 3);
    }
    const std::string stream = tqLumoPacketBuilder::frame(body) + tqLumoPacketBuilder(0x00).f32(20).packet();
    PiecewiseReader source;
    source.append(stream, stream.size());
    tqLumoPacketAssembler assembler;

    // 64 KB, then 1 MB, then the rest of the packet: one read per call, none past the packet.
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE);
    EXPECT_EQ(source.m_calls, (std::vector<int>{0x10000, 0x100000, 1536 * 1024 + 4 - 0x110000}));
    ASSERT_EQ(assembler.getPacketSize(), tqInt32(body.size() + 4));
    EXPECT_EQ(std::string(assembler.getPacket() + 4, body.size()), body);

    // The next packet follows whole, and nothing more after it.
    ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE);
    EXPECT_EQ(assembler.getPacketSize(), 9);
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), 0);
}

// Many small packets come with one read and are handed out one per call without reading again; a
// packet cut by the end of a read waits for the rest, which the next read brings.
TEST_F(LumoPacketFraming, OneReadBringsManyPacketsHandedOutInOrder)
{
    std::vector<std::string> packets;
    std::string stream;
    for (int i = 0; i < 2000; ++i)
    {
        packets.push_back(tqLumoPacketBuilder(0x02).u32(tqUint32(i)).vec3(1, 2, float(i)).packet());
        stream += packets.back();
    }
    PiecewiseReader source;
    source.append(stream, stream.size());
    tqLumoPacketAssembler assembler;
    for (size_t i = 0; i < packets.size(); ++i)
    {
        const bool heldBefore = i > 0 && assembler.holdsWholePacket();
        const size_t readsBefore = source.m_calls.size();
        ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE) << i;
        ASSERT_EQ(std::string(assembler.getPacket(), size_t(assembler.getPacketSize())), packets[i]) << i;
        if (heldBefore)
        {
            EXPECT_EQ(source.m_calls.size(), readsBefore) << i;
        }
    }
    EXPECT_FALSE(assembler.holdsWholePacket());
    // 2000 packets of 21 bytes: 42000 bytes in one read of 64 KB.
    EXPECT_EQ(source.m_calls, std::vector<int>{0x10000});
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), 0);
}

// The rest of an ended stream is taken in one go, after a packet was handed out from the first read:
// that packet stays as it was, and the packets behind it come out whole and in order, the last one cut
// off left held.
TEST_F(LumoPacketFraming, TakingTheRestOfTheStreamKeepsTheHandedOutPacket)
{
    std::vector<std::string> packets;
    std::string stream;
    for (int i = 0; i < 8000; ++i)
    {
        packets.push_back(tqLumoPacketBuilder(0x02).u32(tqUint32(i)).vec3(1, 2, float(i)).packet());
        stream += packets.back();
    }
    const std::string cut = lengthField(50) + "partial";
    PiecewiseReader source;
    source.append(stream + cut, 5000);
    tqLumoPacketAssembler assembler;
    ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE);
    ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE);
    assembler.receiveAll(source, int(stream.size() + cut.size()));
    EXPECT_EQ(std::string(assembler.getPacket(), size_t(assembler.getPacketSize())), packets[1]);
    for (size_t i = 2; i < packets.size(); ++i)
    {
        ASSERT_TRUE(assembler.holdsWholePacket()) << i;
        ASSERT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_COMPLETE) << i;
        ASSERT_EQ(std::string(assembler.getPacket(), size_t(assembler.getPacketSize())), packets[i]) << i;
    }
    EXPECT_FALSE(assembler.holdsWholePacket());
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), int(cut.size()));
}

TEST_F(LumoPacketFraming, AssemblerBufferFollowsArrivalNotAnnouncement)
{
    // 100 MB announced, 10 bytes sent: the buffer holds what came, not what was announced.
    const std::string bytes = lengthField(100 * 1024 * 1024) + std::string(10, 'z');
    PiecewiseReader source;
    source.append(bytes, bytes.size());
    tqLumoPacketAssembler assembler;
    EXPECT_EQ(assembler.receive(source), tqLumoPacketAssembler::PACKET_INCOMPLETE);
    EXPECT_EQ(assembler.getReceived(), 14);
    EXPECT_EQ(assembler.getPacketSize(), 14);
}

TEST_F(LumoPacketFraming, WholePacketReaderStopsAtTheEndAndAtBadLengths)
{
    const std::string first = tqLumoPacketBuilder(0x04).u64(7).u32(1).packet();
    const std::string second = tqLumoPacketBuilder(0x00).f32(16).packet();
    struct Case
    {
        const char* name;
        std::string tail;
        tqLumoPacketReadResult last;
    } cases[] = {
        {"end", "", TQ_LUMO_PACKET_READ_END},
        {"partial length field", std::string("\x05\x00", 2), TQ_LUMO_PACKET_READ_END},
        {"length 100, 60 bytes", lengthField(100) + std::string(60, 'q'), TQ_LUMO_PACKET_READ_END},
        {"length 0", lengthField(0) + "abcd", TQ_LUMO_PACKET_READ_BAD_LENGTH},
        {"one byte over", lengthField(0x8000001) + "abcd", TQ_LUMO_PACKET_READ_BAD_LENGTH},
        {"top bit", lengthField(0x80000000) + "abcd", TQ_LUMO_PACKET_READ_BAD_LENGTH},
    };
    for (const Case& c : cases)
    {
        const std::string file = first + second + c.tail;
        tqMemoryStreamReader source(file.data(), int(file.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqArray<char> buffer;
        ASSERT_EQ(tqLumoReadWholePacket(source, buffer), TQ_LUMO_PACKET_READ_OK) << c.name;
        EXPECT_EQ(std::string(buffer.begin(), size_t(buffer.getSize())), first) << c.name;
        ASSERT_EQ(tqLumoReadWholePacket(source, buffer), TQ_LUMO_PACKET_READ_OK) << c.name;
        EXPECT_EQ(std::string(buffer.begin(), size_t(buffer.getSize())), second) << c.name;
        EXPECT_EQ(tqLumoReadWholePacket(source, buffer), c.last) << c.name;
        EXPECT_EQ(buffer.getSize(), 0) << c.name;
    }
}

TEST_F(LumoPacketFraming, PacketReaderFailsAReadThatRunsPastTheEnd)
{
    const char data[6] = {1, 2, 3, 4, 5, 6};
    tqLumoPacketReader reader(data, 6);
    char out[8] = {};
    EXPECT_EQ(reader.read(out, 4), 4);
    EXPECT_TRUE(reader.isOk());
    EXPECT_EQ(reader.getBytesLeft(), 2);
    // Two of the four bytes are there: they are taken, and the reader reports the short read.
    EXPECT_EQ(reader.read(out, 4), 2);
    EXPECT_FALSE(reader.isOk());
    EXPECT_EQ(reader.read(out, 1), 0);
    EXPECT_EQ(tqLumoStreamBytesLeft(&reader), 0);

    // Exactly to the end is fine.
    tqLumoPacketReader exact(data, 6);
    EXPECT_EQ(exact.read(out, 6), 6);
    EXPECT_TRUE(exact.isOk());
    EXPECT_EQ(exact.getBytesLeft(), 0);

    // Other seekable readers tell their bytes left too, without moving.
    tqMemoryStreamReader memory(data, 6, tqMemoryStreamReader::MEMORY_REFERENCE);
    memory.skip(1);
    EXPECT_EQ(tqLumoStreamBytesLeft(&memory), 5);
    EXPECT_EQ(memory.tell(), 1);
}
} // namespace
