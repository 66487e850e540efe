// The socket-side packet assembler over a byte stream cut into arbitrary chunks, as a socket delivers
// it: each read gives at most the next chunk size of the input, and a chunk of 0 is a read that finds
// nothing waiting. Whatever the chunking, the assembler must hand on exactly the packets that the
// whole-packet reader finds in the same bytes read at once, and refuse a bad length at the same
// packet.
//
// With bit 5 of the first byte set, the rest of the stream (as much as a chunk size times 64) is also
// taken in one go after each packet, as the connection does once the server has ended its stream: the
// packet handed out must stay as it was, and the packets must still come out the same.
//
// Input: one byte (n - 1 in its low 5 bits: 1 to 32 chunk sizes), n chunk-size bytes, then the stream.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class ChunkedReader : public tqStreamReader
{
public:
    ChunkedReader(const char* data, int size, const std::vector<int>& chunks)
        : m_data(data), m_size(size), m_chunks(chunks)
    {
    }
    tqBool isOk() const override { return true; }
    int read(void* buffer, int n) override
    {
        const int chunk = m_chunks[m_nextChunk];
        m_nextChunk = (m_nextChunk + 1) % int(m_chunks.size());
        int k = chunk < n ? chunk : n;
        k = k < m_size - m_at ? k : m_size - m_at;
        std::memcpy(buffer, m_data + m_at, std::size_t(k));
        m_at += k;
        return k;
    }
    bool exhausted() const { return m_at == m_size; }

private:
    const char* m_data;
    int m_size;
    int m_at = 0;
    std::vector<int> m_chunks;
    int m_nextChunk = 0;
};

// The packets of the stream read at once, and whether a bad length ends them.
std::vector<std::string> wholePackets(const char* data, int size, bool& badLength)
{
    std::vector<std::string> packets;
    tqMemoryStreamReader source(data, size, tqMemoryStreamReader::MEMORY_REFERENCE);
    tqArray<char> packet;
    tqLumoPacketReadResult result;
    while ((result = tqLumoReadWholePacket(source, packet)) == TQ_LUMO_PACKET_READ_OK)
    {
        packets.emplace_back(packet.begin(), std::size_t(packet.getSize()));
    }
    badLength = result == TQ_LUMO_PACKET_READ_BAD_LENGTH;
    return packets;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Packets fit the input, so the buffers stay small whatever lengths it announces.
    if (size < 2 || size > (1 << 16))
    {
        return 0;
    }
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
    const std::size_t numChunks = 1 + (data[0] & 31);
    const bool takeRest = (data[0] & 32) != 0;
    if (size < 1 + numChunks)
    {
        return 0;
    }
    std::vector<int> chunks(data + 1, data + 1 + numChunks);
    bool anyBytes = false;
    for (int c : chunks)
    {
        anyBytes = anyBytes || c > 0;
    }
    if (!anyBytes)
    {
        chunks[0] = 1; // a socket that never delivers would keep the loop below waiting for ever
    }
    const char* stream = reinterpret_cast<const char*>(data + 1 + numChunks);
    const int streamSize = int(size - 1 - numChunks);

    bool expectBadLength = false;
    const std::vector<std::string> expected = wholePackets(stream, streamSize, expectBadLength);

    ChunkedReader source(stream, streamSize, chunks);
    tqLumoPacketAssembler assembler;
    std::size_t next = 0;
    bool badLength = false;
    // Every call either takes bytes or meets a read of 0; the zeros come at most numChunks - 1 times in a
    // row, so the bound is never reached by a sound assembler.
    for (int calls = 0; calls < 64 * (streamSize + 1);)
    {
        const tqLumoPacketAssembler::Status status = assembler.receive(source);
        calls++;
        if (status == tqLumoPacketAssembler::PACKET_BAD_LENGTH)
        {
            badLength = true;
            break;
        }
        if (status == tqLumoPacketAssembler::PACKET_COMPLETE)
        {
            const std::string got(assembler.getPacket(), std::size_t(assembler.getPacketSize()));
            if (next >= expected.size() || got != expected[next])
            {
                std::abort(); // a packet the whole-stream reader does not find there
            }
            if (takeRest)
            {
                assembler.receiveAll(source, 64 * chunks[next % numChunks]);
                if (std::string(assembler.getPacket(), std::size_t(assembler.getPacketSize())) != got)
                {
                    std::abort(); // the packet handed out changed under its reader
                }
            }
            next++;
            continue;
        }
        if (source.exhausted() && status == tqLumoPacketAssembler::PACKET_INCOMPLETE)
        {
            // One more call tells a finished stream from a packet still waiting for the chunk that ends
            // its field.
            if (assembler.receive(source) != tqLumoPacketAssembler::PACKET_INCOMPLETE)
            {
                std::abort(); // nothing came, yet something changed
            }
            break;
        }
    }
    if (next != expected.size() || badLength != expectBadLength)
    {
        std::abort(); // packets lost, or a bad length seen by one reader only
    }
    return 0;
}
