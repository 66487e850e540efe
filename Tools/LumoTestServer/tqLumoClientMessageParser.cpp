/*
 * Splits the buffered bytes of a client into messages and renders one message per call to next as
 * a text line. The command byte selects a layout, and describe both measures the message and, once
 * all its bytes are there, writes its line; next then either drops those bytes or waits for more.
 * Two messages carry their own sizes, so their length becomes known only after part of the payload
 * has arrived. Bytes that fit no known command, or an incomplete message that fills the buffer,
 * empty the whole buffer, because nothing marks where a following message would start.
 */
#include "Tools/LumoTestServer/tqLumoClientMessageParser.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Lumo/Protocol/tqLumoCommand.h"

namespace
{
// Little-endian fields at an offset of the pending bytes; the caller has checked the length.
class Fields
{
public:
    explicit Fields(const std::string& bytes) : m_bytes(bytes) {}

    // Reads from the highest byte down, shifting the earlier ones up: bytes 34 12 with n = 2 give
    // 0x1234. The result holds 64 bits, so n is at most 8.
    uint64_t unsignedAt(size_t offset, int n) const
    {
        uint64_t v = 0;
        for (int i = n - 1; i >= 0; i--)
        {
            // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
            // which would set all the higher bits.
            v = (v << 8) | uint8_t(m_bytes[offset + size_t(i)]);
        }
        return v;
    }
    float floatAt(size_t offset) const
    {
        const uint32_t bits = uint32_t(unsignedAt(offset, 4));
        float f;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules a
        // pointer cast would.
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    // A reference, not a copy: the string must outlive this object, and offsets shift once bytes
    // are erased from its front.
    const std::string& m_bytes;
};

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // Longer results are cut to 255 characters, so callers append text of open length, such as
    // paths and values, outside this function.
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof(text), pattern, args);
    va_end(args);
    return text;
}
} // namespace

bool tqLumoClientMessageParser::next(std::string& line)
{
    // Cleared on each call, so that wasInspectRequest speaks only of the message this call gives.
    m_wasRequest = false;
    if (m_pending.empty())
    {
        return false;
    }
    const uint8_t command = uint8_t(m_pending[0]);
    bool known = true;
    const size_t length = describe(command, line, known);
    if (!known)
    {
        line = format("unknown %02x", unsigned(command));
        m_pending.clear();
        return true;
    }
    // Zero means the length itself cannot be told yet; otherwise the length is known but some
    // bytes are still to come. Both wait, and the next call describes the message again from its
    // first byte.
    if (length == 0 || m_pending.size() < length)
    {
        if (m_pending.size() >= MAX_PENDING)
        {
            line = "oversized";
            m_pending.clear();
            return true;
        }
        return false;
    }
    // Only now may the bytes go, since describe reads them in place. What follows them stays as
    // the start of the next message.
    m_pending.erase(0, length);
    return true;
}

size_t tqLumoClientMessageParser::describe(uint8_t command, std::string& line, bool& known)
{
    const Fields f(m_pending);
    const size_t have = m_pending.size();
    size_t length = 0;
    switch (command)
    {
    case TQ_LUMO_STEP_ACK:
        length = 1;
        line = "ack";
        break;
    case TQ_LUMO_MOUSE_PICK_START:
        // 21 bytes: the command, three floats at 1, 5 and 9, and an 8-byte id at 13.
        length = 1 + 12 + 8;
        if (have >= length)
        {
            line = format("pick-start %g %g %g id=%llu", f.floatAt(1), f.floatAt(5), f.floatAt(9),
                          (unsigned long long)f.unsignedAt(13, 8));
        }
        break;
    case TQ_LUMO_MOUSE_PICK_DRAG:
        length = 1 + 12;
        if (have >= length)
        {
            line = format("pick-drag %g %g %g", f.floatAt(1), f.floatAt(5), f.floatAt(9));
        }
        break;
    case TQ_LUMO_MOUSE_PICK_END:
        length = 1;
        line = "pick-end";
        break;
    case TQ_LUMO_CREATE_VIEWER:
    case TQ_LUMO_DELETE_VIEWER:
        length = 1 + 4;
        if (have >= length)
        {
            line = format("%s %u", command == TQ_LUMO_CREATE_VIEWER ? "create-viewer" : "delete-viewer",
                          unsigned(f.unsignedAt(1, 4)));
        }
        break;
    case TQ_LUMO_INSPECT_REQUEST_DATA:
        length = 1 + 8 + 8 + 1;
        if (have >= length)
        {
            m_wasRequest = true;
            m_requestedId = f.unsignedAt(1, 8);
            line =
                format("inspect-request id=%llu class=%llu flags=%u", (unsigned long long)f.unsignedAt(1, 8),
                       (unsigned long long)f.unsignedAt(9, 8), unsigned(f.unsignedAt(17, 1)));
        }
        break;
    case TQ_LUMO_INSPECT_UPDATE_MEMBER:
        length = describeMemberUpdate(line);
        break;
    case TQ_LUMO_CLIENT_COMMAND_E0:
        length = 2;
        if (have >= length)
        {
            line = format("command-e0 %u", unsigned(f.unsignedAt(1, 1)));
        }
        break;
    case TQ_LUMO_CLIENT_COMMAND_E1:
        // The text size sits at offset 9, so 11 bytes must be there before it can be read; until
        // then length stays 0.
        if (have >= 1 + 8 + 2)
        {
            const size_t n = size_t(f.unsignedAt(9, 2));
            length = 1 + 8 + 2 + n;
            if (have >= length)
            {
                line = format("command-e1 %lld ", (long long)f.unsignedAt(1, 8)) + m_pending.substr(11, n);
            }
        }
        break;
    default:
        known = false;
        break;
    }
    return length;
}

// Returns 0 until both size fields can be read, then the full length, and writes the line only
// when the whole message is there.
size_t tqLumoClientMessageParser::describeMemberUpdate(std::string& line) const
{
    const Fields f(m_pending);
    const size_t have = m_pending.size();
    const size_t pathAt = 1 + 8 + 8;
    if (have < pathAt + 2)
    {
        return 0;
    }
    const size_t depth = size_t(f.unsignedAt(pathAt, 2));
    // The path has 2 bytes per entry, so the value size moves with depth: depth 2 puts it at 17 +
    // 2 + 4 = 23, the value at 27, and a 4-byte value ends the message at 31.
    const size_t sizeAt = pathAt + 2 + 2 * depth;
    if (have < sizeAt + 4)
    {
        return 0;
    }
    const size_t valueSize = size_t(f.unsignedAt(sizeAt, 4));
    const size_t length = sizeAt + 4 + valueSize;
    if (have < length)
    {
        // This is more than the buffer holds, which tells next to wait.
        return length;
    }
    std::string path;
    for (size_t i = 0; i < depth; i++)
    {
        path += (i > 0 ? "." : "") + std::to_string(f.unsignedAt(pathAt + 2 + 2 * i, 2));
    }
    std::string value;
    // Limits only what is shown; the returned length still covers the whole value, so the next
    // message is found correctly.
    for (size_t i = 0; i < valueSize && i < MAX_SHOWN_VALUE; i++)
    {
        value += format("%02x", unsigned(uint8_t(m_pending[sizeAt + 4 + i])));
    }
    if (valueSize > MAX_SHOWN_VALUE)
    {
        value += "...";
    }
    line = format("inspect-update id=%llu class=%llu path=", (unsigned long long)f.unsignedAt(1, 8),
                  (unsigned long long)f.unsignedAt(9, 8)) +
           path + format(" size=%zu value=", valueSize) + value;
    return length;
}
