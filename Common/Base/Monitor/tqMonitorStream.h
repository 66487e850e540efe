#pragma once
// The per-thread timing record: code being measured appends fixed-size command records with raw counter
// readings to a byte buffer, which is later shipped to the viewer and analysed there.
//
// A record is a 32-bit command word and its fields, packed with 4-byte alignment. A word below
// FIRST_COMMAND_WORD is a 4-byte filler. Any other word names a command string (letter, one further
// character, then the timer name): on the wire it is the writer's string id, in this process a handle
// into a tqMonitorStreamNameTable. A pointer never goes into a command word, since it does not fit.

#include <cstring>

#include "Common/Base/tqBaseTypes.h"

class tqMonitorStream
{
public:
    enum
    {
        FIRST_COMMAND_WORD = 10,
        // A record may start anywhere below end - END_MARGIN and still fits, so writers test no size.
        END_MARGIN = 32
    };

    // Creates the calling thread's stream without a buffer (it drops every record) and stores it in
    // the thread's slot.
    static void init();

    // The calling thread's stream, or null when it has none.
    static tqMonitorStream* getInstance() { return s_tlsIndex; }

    // Frees an owned buffer, returns the control block to the thread memory and clears the thread's slot
    // when it holds this stream. The stream is gone afterwards.
    void quit();

    // A size of 0 or less quits the stream; the current size does nothing; otherwise the stream gets
    // an owned buffer of size bytes (memory class 28).
    void resize(tqInt32 size);

    // Continues on the caller's buffer, which the stream never frees. Returns the capacity limit.
    char* setStaticBuffer(void* buffer, tqInt32 size);

    tqInt32 getBufferSize() const { return tqInt32(m_end - m_start); }
    char* getStart() const { return m_start; }
    char* getCurrent() const { return m_current; }

    // Records: 'T', 'E', 'S', 'l' (12 bytes)
    void writeTimer(tqUint32 command, tqUint32 timer0, tqUint32 timer1)
    {
        if (m_current < m_capacity)
        {
            const tqUint32 words[3] = {command, timer0, timer1};
            std::memcpy(m_current, words, sizeof(words));
            m_current += sizeof(words);
        }
    }

    // 'L' (16 bytes): opens a list and its first split, named by firstSplit (an 'S' command).
    void writeList(tqUint32 command, tqUint32 timer0, tqUint32 timer1, tqUint32 firstSplit)
    {
        if (m_current < m_capacity)
        {
            const tqUint32 words[4] = {command, timer0, timer1, firstSplit};
            std::memcpy(m_current, words, sizeof(words));
            m_current += sizeof(words);
        }
    }

    // 'M' (8 bytes)
    void writeValue(tqUint32 command, tqReal value)
    {
        if (m_current < m_capacity)
        {
            std::memcpy(m_current, &command, 4);
            std::memcpy(m_current + 4, &value, 4);
            m_current += 8;
        }
    }

    // 'P', 'p', 'N', 'F' and fillers (4 bytes)
    void writeCommand(tqUint32 command)
    {
        if (m_current < m_capacity)
        {
            std::memcpy(m_current, &command, 4);
            m_current += 4;
        }
    }

    static thread_local tqMonitorStream* s_tlsIndex;

    char* m_start;
    char* m_current;
    char* m_end;
    char* m_capacity; // end - END_MARGIN; records are written only below it
    tqUint8 m_bufferOwned;

private:
    void freeBuffer();
    void setBuffer(char* buffer, tqInt32 size, tqUint8 owned);
};
