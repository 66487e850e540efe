#include "Lumo/Protocol/tqLumoPacketFramer.h"

#include <cstring>

#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"

namespace
{
// Reads until n bytes came or the source gives nothing more; the count read.
int readFully(tqStreamReader& source, char* buffer, int n)
{
    int got = 0;
    while (got < n)
    {
        const int k = source.read(buffer + got, n - got);
        if (k <= 0)
        {
            break;
        }
        got += k;
    }
    return got;
}
} // namespace

tqLumoPacketAssembler::Status tqLumoPacketAssembler::receiveMore(tqStreamReader& source)
{
    readMore(source);
    m_readInLastCall = true;
    return cutPacket();
}

void tqLumoPacketAssembler::readMore(tqStreamReader& source)
{
    const tqInt32 held = m_buffer.getSize() - m_begin;
    if (m_begin > 0)
    {
        std::memmove(m_buffer.begin(), m_buffer.begin() + m_begin, size_t(held));
        m_buffer.setSize(held);
        m_begin = 0;
    }
    tqInt32 want = RECEIVE_STEP;
    if (held >= TQ_LUMO_PACKET_HEADER_SIZE)
    {
        // cutPacket found the length valid and the packet incomplete.
        const tqInt32 missing =
            tqInt32(tqLumoGetPacketLength(m_buffer.begin())) + TQ_LUMO_PACKET_HEADER_SIZE - held;
        want = missing < RECEIVE_STEP                   ? RECEIVE_STEP
               : missing < TQ_LUMO_MAX_RECEIVE_PER_CALL ? missing
                                                        : TQ_LUMO_MAX_RECEIVE_PER_CALL;
    }
    // Room for this call's bytes only: the buffer follows what arrives, not what was announced.
    if (m_buffer.setSize(held + want) != TQ_SUCCESS)
    {
        m_buffer.setSize(held);
        return;
    }
    const int k = source.read(m_buffer.begin() + held, want);
    m_buffer.setSize(held + (k > 0 ? k : 0));
}

void tqLumoPacketAssembler::receiveAll(tqStreamReader& source, tqInt32 n)
{
    const tqInt32 held = m_buffer.getSize() - m_begin;
    if (m_begin > 0)
    {
        std::memmove(m_buffer.begin(), m_buffer.begin() + m_begin, size_t(held));
        m_buffer.setSize(held);
        m_packetStart -= m_begin;
        m_begin = 0;
    }
    if (n <= 0 || m_buffer.setSize(held + n) != TQ_SUCCESS)
    {
        m_buffer.setSize(held);
        return;
    }
    const int got = readFully(source, m_buffer.begin() + held, n);
    m_buffer.setSize(held + got);
}

tqBool tqLumoPacketAssembler::holdsWholePacket() const
{
    const tqInt32 next = m_begin + m_handedOut;
    const tqInt32 held = m_buffer.getSize() - next;
    if (held < TQ_LUMO_PACKET_HEADER_SIZE)
    {
        return false;
    }
    const tqUint32 length = tqLumoGetPacketLength(m_buffer.begin() + next);
    return !tqLumoIsPacketLengthValid(length) || tqInt64(length) + TQ_LUMO_PACKET_HEADER_SIZE <= held;
}

void tqLumoPacketAssembler::reset()
{
    m_buffer.clear();
    m_begin = 0;
    m_handedOut = 0;
    m_packetStart = 0;
    m_packetSize = 0;
}

namespace
{
// A memory reader that holds the whole of a sound packet hands it over in one copy, without the calls
// of the piecewise reads; anything else (a truncated or bad packet, another reader) is false, with
// nothing read, and goes the general way.
tqBool takeWholeFromMemory(tqStreamReader& source, tqArray<char>& buffer)
{
    tqMemoryStreamReader* memory = source.getMemoryReader();
    const char* data = nullptr;
    const int left = memory != nullptr ? memory->peek(data) : 0;
    const tqInt32 total = tqLumoWholePacketSize(data, left);
    if (total == 0)
    {
        return false;
    }
    if (buffer.setSize(total) != TQ_SUCCESS || !memory->readWhole(buffer.begin(), total))
    {
        buffer.clear();
        return false;
    }
    return true;
}
} // namespace

tqLumoPacketReadResult tqLumoReadWholePacket(tqStreamReader& source, tqArray<char>& buffer)
{
    buffer.clear();
    if (takeWholeFromMemory(source, buffer))
    {
        return TQ_LUMO_PACKET_READ_OK;
    }
    if (!source.isOk() || buffer.setSize(TQ_LUMO_PACKET_HEADER_SIZE) != TQ_SUCCESS)
    {
        return TQ_LUMO_PACKET_READ_END;
    }
    if (readFully(source, buffer.begin(), TQ_LUMO_PACKET_HEADER_SIZE) < TQ_LUMO_PACKET_HEADER_SIZE)
    {
        buffer.clear();
        return TQ_LUMO_PACKET_READ_END;
    }
    const tqUint32 length = tqLumoGetPacketLength(buffer.begin());
    if (!tqLumoIsPacketLengthValid(length))
    {
        buffer.clear();
        return TQ_LUMO_PACKET_READ_BAD_LENGTH;
    }

    // In pieces, so that a truncated file that announces a long packet costs only what it holds.
    const tqInt32 total = tqInt32(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    tqInt32 have = TQ_LUMO_PACKET_HEADER_SIZE;
    while (have < total)
    {
        const tqInt32 piece =
            total - have < TQ_LUMO_MAX_RECEIVE_PER_CALL ? total - have : TQ_LUMO_MAX_RECEIVE_PER_CALL;
        if (buffer.setSize(have + piece) != TQ_SUCCESS)
        {
            buffer.clear();
            return TQ_LUMO_PACKET_READ_END;
        }
        const int k = readFully(source, buffer.begin() + have, piece);
        have += k;
        if (k < piece)
        {
            buffer.clear();
            return TQ_LUMO_PACKET_READ_END;
        }
    }
    return TQ_LUMO_PACKET_READ_OK;
}
