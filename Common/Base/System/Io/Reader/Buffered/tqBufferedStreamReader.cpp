/*
 * Bytes come from the child in blocks and are handed out from one buffer, where 0 <= m_position <=
 * m_fill <= m_capacity and the bytes from m_position to m_fill are still unread. read and skip use
 * up the unread bytes and call fillBuffer when they need more. Before the child is read,
 * prepareForRefill moves the bytes since the mark out of the way or gives the mark up. The child
 * is therefore ahead of the caller by the unread bytes, which tell takes into account.
 */
#include "Common/Base/System/Io/Reader/Buffered/tqBufferedStreamReader.h"
#include "Common/Base/Memory/tqThreadMemory.h"

#include <cstring>

namespace
{
// Kept bytes are moved so that they end on this boundary, leaving the refill aligned.
const int REFILL_ALIGNMENT = 512;
} // namespace

tqBufferedStreamReader::tqBufferedStreamReader(tqStreamReader* child, int bufferSize)
    : m_child(child), m_buffer(nullptr), m_position(0), m_fill(0), m_capacity(0), m_mark(-1), m_markLimit(-1)
{
    if (m_child != nullptr)
    {
        m_child->addReferenceLocked();
    }
    if (bufferSize > 0)
    {
        m_buffer = static_cast<char*>(
            tqThreadMemory::getInstance().alignedAllocate(64, bufferSize, TQ_MEMORY_CLASS_STREAM));
        // The capacity stays 0 when there is no buffer; read and skip then go straight to the
        // child, and marks are reported as unsupported.
        if (m_buffer != nullptr)
        {
            m_capacity = bufferSize;
        }
    }
}

tqBufferedStreamReader::~tqBufferedStreamReader()
{
    if (m_child != nullptr)
    {
        m_child->removeReferenceLocked();
        m_child = nullptr;
    }
    if (m_buffer != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_buffer);
        m_buffer = nullptr;
    }
}

void tqBufferedStreamReader::dropBufferAndMark()
{
    m_position = 0;
    m_fill = 0;
    m_mark = -1;
    m_markLimit = -1;
}

void tqBufferedStreamReader::prepareForRefill()
{
    if (m_mark < 0)
    {
        m_position = 0;
        m_fill = 0;
        return;
    }
    const int readSinceMark = m_position - m_mark;
    const int kept = m_fill - m_mark; // unread bytes too, should a refill come early
    if (readSinceMark > m_markLimit || kept >= m_capacity)
    {
        // Past the limit, or the whole buffer is taken by the kept bytes: the mark cannot be honoured.
        dropBufferAndMark();
        return;
    }
    // The kept bytes already lie at the front, and the refill goes in after them.
    if (m_mark == 0)
    {
        return;
    }
    // With a capacity of 4096, a mark at 3000 and everything read, kept is 1096 and 1096 % 512 is
    // 72, so start is 440. The kept bytes then end at 1536, three times 512, and 2560 bytes are
    // free.
    int start = (kept % REFILL_ALIGNMENT == 0) ? 0 : REFILL_ALIGNMENT - kept % REFILL_ALIGNMENT;
    if (start + kept >= m_capacity)
    {
        // The aligned place would leave no room for the refill (or lie outside the buffer).
        start = 0;
    }
    // The old and new places can overlap, which memmove allows and memcpy does not. Position, fill
    // and mark all shift by the same distance.
    std::memmove(m_buffer + start, m_buffer + m_mark, size_t(kept));
    m_position = start + readSinceMark;
    m_fill = start + kept;
    m_mark = start;
}

tqResult tqBufferedStreamReader::fillBuffer()
{
    if (m_child == nullptr || m_capacity == 0 || !m_child->isOk())
    {
        return TQ_FAILURE;
    }
    prepareForRefill();
    // prepareForRefill always leaves m_fill below m_capacity, so there is room for at least one
    // byte. If none comes, the kept bytes and the mark remain valid, and a look-ahead that met the
    // end can still be rewound.
    const int got = m_child->read(m_buffer + m_fill, m_capacity - m_fill);
    if (got <= 0)
    {
        return TQ_FAILURE;
    }
    m_fill += got;
    return TQ_SUCCESS;
}

int tqBufferedStreamReader::read(void* buffer, int n)
{
    if (buffer == nullptr || n <= 0)
    {
        return 0;
    }
    if (m_capacity == 0)
    {
        // No buffer (memory refused): read straight through.
        return m_child != nullptr ? m_child->read(buffer, n) : 0;
    }
    char* dst = static_cast<char*>(buffer);
    int copied = 0;
    // For 10 bytes with 4 buffered, the 4 are copied, the buffer is refilled and the other 6
    // follow. When the child gives no more, the smaller count is returned.
    while (n - copied > m_fill - m_position)
    {
        const int available = m_fill - m_position;
        std::memcpy(dst + copied, m_buffer + m_position, size_t(available));
        copied += available;
        m_position += available;
        if (fillBuffer() != TQ_SUCCESS)
        {
            return copied;
        }
    }
    const int rest = n - copied;
    std::memcpy(dst + copied, m_buffer + m_position, size_t(rest));
    m_position += rest;
    return n;
}

int tqBufferedStreamReader::skip(int n)
{
    if (n <= 0)
    {
        return 0;
    }
    if (m_capacity == 0)
    {
        return m_child != nullptr ? m_child->skip(n) : 0;
    }
    int skipped = 0;
    // Skipped bytes pass through the buffer like read ones, so that a rewind to the mark can still
    // bring them back.
    while (n - skipped > m_fill - m_position)
    {
        skipped += m_fill - m_position;
        m_position = m_fill;
        if (fillBuffer() != TQ_SUCCESS)
        {
            return skipped;
        }
    }
    m_position += n - skipped;
    return n;
}

tqBool tqBufferedStreamReader::isOk() const
{
    // Buffered bytes count as good even when the child has already ended.
    if (m_position < m_fill)
    {
        return true;
    }
    return m_child != nullptr && m_child->isOk();
}

tqResult tqBufferedStreamReader::setMark(int markLimit)
{
    // The mark is set even when TQ_FAILURE is returned; it then holds until a refill has to give
    // it up.
    m_mark = m_position;
    m_markLimit = markLimit;
    return markLimit > m_capacity ? TQ_FAILURE : TQ_SUCCESS;
}

tqResult tqBufferedStreamReader::rewindToMark()
{
    if (m_mark < 0)
    {
        return TQ_FAILURE;
    }
    if (m_position - m_mark > m_markLimit)
    {
        // Read past the limit: the kept bytes are no longer promised, even if still buffered.
        m_mark = -1;
        m_markLimit = -1;
        return TQ_FAILURE;
    }
    // The mark stays, so the caller can come back to it again. Having read exactly m_markLimit
    // bytes is still within the promise.
    m_position = m_mark;
    return TQ_SUCCESS;
}

tqBool tqBufferedStreamReader::seekTellSupported() const
{
    return m_child != nullptr && m_child->seekTellSupported();
}

tqResult tqBufferedStreamReader::seek(int offset, int whence)
{
    dropBufferAndMark();
    return m_child != nullptr ? m_child->seek(offset, whence) : TQ_FAILURE;
}

int tqBufferedStreamReader::tell() const
{
    if (m_child == nullptr)
    {
        return -1;
    }
    const int childPos = m_child->tell();
    // With the child at 4096, m_fill at 4096 and m_position at 100, the caller is at 4096 - 3996 =
    // 100.
    return childPos < 0 ? -1 : childPos - (m_fill - m_position);
}
