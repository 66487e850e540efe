/*
 * Passes socket messages from posting threads to whoever takes them, in arrival order. One mutex
 * guards the deque, and each post wakes the threads sleeping in waitPop.
 */
#include "Platform/SocketEvents/tqSocketMessageQueue.h"

#include <chrono>

void tqSocketMessageQueue::postMessage(tqUint32 message, tqUlong socket, tqUint32 param)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_messages.push_back(Message{message, socket, param});
    }
    // Notified once the lock is released, so a woken waiter does not block on m_lock straight
    // away.
    m_arrived.notify_all();
}

tqBool tqSocketMessageQueue::pop(Message& out)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_messages.empty())
    {
        return false;
    }
    out = m_messages.front();
    m_messages.pop_front();
    return true;
}

tqBool tqSocketMessageQueue::waitPop(Message& out, int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate is tested before sleeping and after each wakeup, so a queued message returns
    // at once and a spurious wakeup does not end the wait. A negative timeout counts as 0, a plain
    // poll.
    if (!m_arrived.wait_for(hold, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                            [this]() { return !m_messages.empty(); }))
    {
        return false;
    }
    out = m_messages.front();
    m_messages.pop_front();
    return true;
}

int tqSocketMessageQueue::getSize() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return int(m_messages.size());
}

void tqSocketMessageQueue::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_messages.clear();
}
