#pragma once
// Turns the bytes a client sends (command byte and payload, no length field) into one text line per
// message, for tests to read:
//   ack
//   pick-start <x> <y> <z> id=<id>
//   pick-drag <x> <y> <z>
//   pick-end
//   create-viewer <id>
//   delete-viewer <id>
//   inspect-request id=<id> class=<class id> flags=<flags>
//   inspect-update id=<id> class=<class id> path=<i>.<j>... size=<n> value=<hex>
//   command-e0 <byte>
//   command-e1 <value> <text>
//   unknown <hex byte>      (the rest of what was received cannot be framed and is dropped)
//   oversized               (a message too large to wait for; what was received is dropped)

#include <cstddef>
#include <cstdint>
#include <string>

class tqLumoClientMessageParser
{
public:
    enum
    {
        // A message still incomplete at this many buffered bytes is given up.
        MAX_PENDING = 1 << 20,
        // Value bytes shown of a member update.
        MAX_SHOWN_VALUE = 64
    };

    void append(const char* data, size_t n) { m_pending.append(data, n); }

    // The next complete message as a line; false when none is complete yet.
    bool next(std::string& line);

    // Whether the message of the last line next gave was an inspection request, and for which object,
    // so that the server can answer it.
    bool wasInspectRequest(unsigned long long& id) const
    {
        id = m_requestedId;
        return m_wasRequest;
    }

private:
    // The length of the pending message of that command, its line when it is complete; 0 while more
    // bytes are needed to tell the length. known is cleared for a command of no known message.
    size_t describe(uint8_t command, std::string& line, bool& known);
    size_t describeMemberUpdate(std::string& line) const;

    std::string m_pending;
    bool m_wasRequest = false;
    unsigned long long m_requestedId = 0;
};
