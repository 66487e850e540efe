#pragma once
// Framing of the server-to-client stream: each packet is a u32 little-endian length L followed by L
// bytes (command byte and payload). A packet is handed on as one block that keeps the length field in
// front of the body, which is how packet processing and movie files pass packets around.
//
// Two readers share the length rule: the assembler takes packets from a source that delivers bytes
// as they arrive (a socket), as many as one read brings, the whole-packet reader takes one from a
// source that has them all. Both grow their buffer only as bytes arrive, so an announced length alone
// never makes the client allocate it (beyond the one read of at most TQ_LUMO_MAX_RECEIVE_PER_CALL).

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/tqBaseTypes.h"

class tqStreamReader;

enum
{
    // The largest packet length L accepted.
    TQ_LUMO_MAX_PACKET_LENGTH = 0x8000000,
    // The most body bytes read from a live source per call, so that a very large packet does not keep
    // the user-interface thread in one read.
    TQ_LUMO_MAX_RECEIVE_PER_CALL = 0x100000,
    // Bytes of the length field in front of every packet.
    TQ_LUMO_PACKET_HEADER_SIZE = 4
};

// 1 to TQ_LUMO_MAX_PACKET_LENGTH, compared as an unsigned number: a length with the top bit set is too
// long, never negative.
inline tqBool tqLumoIsPacketLengthValid(tqUint32 length)
{
    return length != 0 && length <= tqUint32(TQ_LUMO_MAX_PACKET_LENGTH);
}

// The length field of a packet block (little-endian whatever the host).
inline tqUint32 tqLumoGetPacketLength(const void* block)
{
    const tqUint8* b = static_cast<const tqUint8*>(block);
    return tqUint32(b[0]) | (tqUint32(b[1]) << 8) | (tqUint32(b[2]) << 16) | (tqUint32(b[3]) << 24);
}

// The size of the packet at block, length field and body, when the held bytes hold the whole of it and
// its length is valid; else 0.
inline tqInt32 tqLumoWholePacketSize(const void* block, tqInt64 held)
{
    if (held < TQ_LUMO_PACKET_HEADER_SIZE)
    {
        return 0;
    }
    const tqUint32 length = tqLumoGetPacketLength(block);
    const tqInt64 total = tqInt64(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    return tqLumoIsPacketLengthValid(length) && total <= held ? tqInt32(total) : 0;
}

class tqLumoPacketAssembler
{
public:
    enum Status
    {
        PACKET_INCOMPLETE = 0, // more bytes are needed; what came is kept
        PACKET_COMPLETE = 1,   // getPacket holds a whole packet until the next call
        PACKET_BAD_LENGTH = 2  // the length field breaks the rule; the caller closes the connection
    };

    enum
    {
        // Bytes asked of the source at least, so that one read takes many small packets at once.
        RECEIVE_STEP = 0x10000
    };

    tqLumoPacketAssembler()
        : m_begin(0), m_handedOut(0), m_packetStart(0), m_packetSize(0), m_badLength(0),
          m_readInLastCall(false)
    {
    }

    // One receive step. A whole packet already held is handed out without reading. Otherwise one read
    // asks the source for RECEIVE_STEP bytes, or for the rest of a longer packet up to
    // TQ_LUMO_MAX_RECEIVE_PER_CALL; what comes past the packet is kept for the next calls. A source that
    // gives fewer bytes than asked (0 when nothing is waiting) leaves the packet incomplete for a later
    // call.
    // Inline: a frame's packets mostly come from bytes one read brought, so that handing one out is a
    // length check, not a call.
    Status receive(tqStreamReader& source)
    {
        m_begin += m_handedOut;
        m_handedOut = 0;
        m_readInLastCall = false;
        const Status status = cutPacket();
        return status == PACKET_INCOMPLETE ? receiveMore(source) : status;
    }

    // The last complete packet: length field then body, getPacketSize() bytes. While a packet is
    // incomplete, the bytes held of it.
    const char* getPacket() const { return m_buffer.begin() + m_packetStart; }
    tqInt32 getPacketSize() const { return m_packetSize; }
    // The length field that broke the rule, once receive has said PACKET_BAD_LENGTH: the caller's report
    // of the close names it.
    tqUint32 getBadLength() const { return m_badLength; }

    // Bytes received and not yet handed out in a packet, length fields included.
    tqInt32 getReceived() const { return m_buffer.getSize() - m_begin - m_handedOut; }

    // Whether the bytes held past the last packet handed out make a whole packet (or a length field
    // that breaks the rule), so that the next call has something to hand out without a read.
    tqBool holdsWholePacket() const;

    // Whether the last call read from the source; a packet cut from bytes held since earlier calls was
    // handed out without one.
    tqBool readInLastCall() const { return m_readInLastCall; }

    // Reads up to n bytes behind those held, in as many reads as it takes, whatever packets they make:
    // the rest of a stream that has ended, taken while the source still has it. The packet handed out
    // last stays valid (getPacket may move with the buffer).
    void receiveAll(tqStreamReader& source, tqInt32 n);

    // Forgets a partial packet (the connection closed); the storage is kept.
    void reset();

private:
    // Hands out the packet at m_begin when it is whole.
    Status cutPacket()
    {
        const tqInt32 held = m_buffer.getSize() - m_begin;
        m_packetStart = m_begin;
        m_packetSize = held;
        if (held < TQ_LUMO_PACKET_HEADER_SIZE)
        {
            return PACKET_INCOMPLETE;
        }
        const tqUint32 length = tqLumoGetPacketLength(m_buffer.begin() + m_begin);
        if (!tqLumoIsPacketLengthValid(length))
        {
            reset();
            m_badLength = length;
            return PACKET_BAD_LENGTH;
        }
        const tqInt32 total = tqInt32(length) + TQ_LUMO_PACKET_HEADER_SIZE;
        if (held < total)
        {
            return PACKET_INCOMPLETE;
        }
        m_packetSize = total;
        m_handedOut = total;
        return PACKET_COMPLETE;
    }
    // The read of a receive step that found no whole packet held, and the cut after it.
    Status receiveMore(tqStreamReader& source);
    // Moves the unread bytes to the front and reads once behind them.
    void readMore(tqStreamReader& source);

    // m_buffer[m_begin, size) is received and unread, the first m_handedOut bytes of it being the packet
    // handed out last, which is done with at the next call.
    tqArray<char> m_buffer;
    tqInt32 m_begin;
    tqInt32 m_handedOut;
    tqInt32 m_packetStart;
    tqInt32 m_packetSize;
    tqUint32 m_badLength;
    tqBool m_readInLastCall;
};

// Reads one whole packet into buffer (length field then body). END: the source ended, possibly inside
// the packet (a truncated last packet reads as the end); BAD_LENGTH: the length field breaks the rule.
enum tqLumoPacketReadResult
{
    TQ_LUMO_PACKET_READ_OK = 0,
    TQ_LUMO_PACKET_READ_END = 1,
    TQ_LUMO_PACKET_READ_BAD_LENGTH = 2
};
tqLumoPacketReadResult tqLumoReadWholePacket(tqStreamReader& source, tqArray<char>& buffer);
