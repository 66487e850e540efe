#include "Lumo/Protocol/tqLumoPacketFramer.h"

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

tqLumoPacketAssembler::Status tqLumoPacketAssembler::receive(tqStreamReader& source)
{
    if (m_received < TQ_LUMO_PACKET_HEADER_SIZE)
    {
        if (m_buffer.setSize(TQ_LUMO_PACKET_HEADER_SIZE) != TQ_SUCCESS)
        {
            return PACKET_INCOMPLETE;
        }
        const int missing = TQ_LUMO_PACKET_HEADER_SIZE - m_received;
        const int k = source.read(m_buffer.begin() + m_received, missing);
        if (k > 0)
        {
            m_received += k;
        }
        if (k < missing)
        {
            return PACKET_INCOMPLETE;
        }
    }

    const tqUint32 length = tqLumoGetPacketLength(m_buffer.begin());
    if (!tqLumoIsPacketLengthValid(length))
    {
        m_received = 0;
        m_buffer.clear();
        return PACKET_BAD_LENGTH;
    }

    const tqInt32 total = tqInt32(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    const tqInt32 remaining = total - m_received;
    const tqInt32 want = remaining < TQ_LUMO_MAX_RECEIVE_PER_CALL ? remaining : TQ_LUMO_MAX_RECEIVE_PER_CALL;
    // Room for this call's bytes only: the buffer follows what arrives, not what was announced.
    if (m_buffer.setSize(m_received + want) != TQ_SUCCESS)
    {
        return PACKET_INCOMPLETE;
    }
    const int k = source.read(m_buffer.begin() + m_received, want);
    if (k == remaining)
    {
        m_received = 0;
        return PACKET_COMPLETE;
    }
    if (k > 0)
    {
        m_received += k;
    }
    m_buffer.setSize(m_received);
    return PACKET_INCOMPLETE;
}

void tqLumoPacketAssembler::reset()
{
    m_received = 0;
    m_buffer.clear();
}

tqLumoPacketReadResult tqLumoReadWholePacket(tqStreamReader& source, tqArray<char>& buffer)
{
    buffer.clear();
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
