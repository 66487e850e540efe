#pragma once
// A message sink that keeps socket messages in order until they are taken: what tests and tools use in
// place of a window. Safe to post to from the dispatcher's thread.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"

class tqSocketMessageQueue : public tqSocketMessageSink
{
public:
    struct Message
    {
        tqUint32 m_message;
        tqUlong m_socket;
        tqUint32 m_param;
    };

    void postMessage(tqUint32 message, tqUlong socket, tqUint32 param) override;

    // The oldest message; false when there is none.
    tqBool pop(Message& out);
    // The same, waiting at most timeoutMs for one to arrive.
    tqBool waitPop(Message& out, int timeoutMs);
    int getSize() const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<Message> m_messages;
};
