#include "Platform/SocketEvents/tqSocketEventDispatcher.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"

namespace
{
const tqUint32 ALL_EVENTS = tqSocketMessageSink::EVENT_READ | tqSocketMessageSink::EVENT_WRITE |
                            tqSocketMessageSink::EVENT_CONNECT | tqSocketMessageSink::EVENT_CLOSE;

tqBool isWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

int pendingError(int fd)
{
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    {
        return errno;
    }
    return error;
}

tqBool isListening(int fd)
{
    int on = 0;
    socklen_t length = sizeof(on);
    return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &on, &length) == 0 && on != 0;
}

tqBool isConnected(int fd)
{
    sockaddr_storage peer;
    socklen_t length = sizeof(peer);
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}
} // namespace

tqSocketEventDispatcher::tqSocketEventDispatcher()
    : m_nextId(1), m_posted(0), m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_stopThread(false),
      m_installed(false), m_pumpWaiting(false)
{
}

tqSocketEventDispatcher::~tqSocketEventDispatcher()
{
    stopThread();
    uninstall();
    if (m_wakeFd >= 0)
    {
        ::close(m_wakeFd);
    }
}

void tqSocketEventDispatcher::install()
{
    tqBsdSocket::s_eventLayer = this;
    m_installed = true;
}

void tqSocketEventDispatcher::uninstall()
{
    if (m_installed && tqBsdSocket::s_eventLayer == this)
    {
        tqBsdSocket::s_eventLayer = nullptr;
    }
    m_installed = false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
}

tqSocketEventDispatcher::Entry* tqSocketEventDispatcher::find(int fd)
{
    auto it = m_entries.find(fd);
    return it != m_entries.end() ? &it->second : nullptr;
}

void tqSocketEventDispatcher::wakeWaitingPump()
{
    // A pump that is not waiting builds its poll list from the entries as they are when it starts, so
    // only one blocked in poll on another thread needs the nudge.
    if (m_pumpWaiting)
    {
        wake();
    }
}

void tqSocketEventDispatcher::wake()
{
    if (m_wakeFd >= 0)
    {
        const tqUint64 one = 1;
        // A full counter still wakes the poll, so a failed write loses nothing.
        [[maybe_unused]] ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
    }
}

void tqSocketEventDispatcher::post(Entry& entry, tqUint32 event, int error)
{
    if ((entry.m_events & event) != 0 && entry.m_sink != nullptr)
    {
        entry.m_sink->postMessage(entry.m_message, tqUlong(entry.m_fd),
                                  tqSocketMessageSink::makeParam(event, error));
        ++m_posted;
    }
}

void tqSocketEventDispatcher::enterConnected(Entry& entry)
{
    entry.m_state = STATE_CONNECTED;
    entry.m_readArmed = true;
    entry.m_writeArmed = false;
    // A fresh connection can send at once.
    post(entry, tqSocketMessageSink::EVENT_WRITE, 0);
}

tqResult tqSocketEventDispatcher::select(int fd, tqSocketMessageSink* sink, tqUint32 message, tqUint32 events)
{
    events &= ALL_EVENTS;
    std::lock_guard<std::mutex> hold(m_lock);
    if (events == 0)
    {
        m_entries.erase(fd);
        return TQ_SUCCESS;
    }
    if (sink == nullptr || fd < 0)
    {
        return TQ_FAILURE;
    }
    Entry* entry = find(fd);
    if (entry == nullptr)
    {
        Entry fresh;
        fresh.m_id = m_nextId++;
        fresh.m_fd = fd;
        fresh.m_state = STATE_IDLE;
        fresh.m_readArmed = false;
        fresh.m_writeArmed = false;
        entry = &m_entries.emplace(fd, fresh).first->second;
        if (!isListening(fd) && isConnected(fd))
        {
            entry->m_state = STATE_CONNECTED;
        }
    }
    entry->m_sink = sink;
    entry->m_message = message;
    entry->m_events = events;
    if (entry->m_state == STATE_CONNECTED)
    {
        // Selecting looks again at what holds now: data waiting, or room to send.
        entry->m_readArmed = true;
        entry->m_writeArmed = true;
    }
    wakeWaitingPump();
    return TQ_SUCCESS;
}

void tqSocketEventDispatcher::connectStarted(int fd)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Entry* entry = find(fd);
    if (entry != nullptr)
    {
        entry->m_state = STATE_CONNECTING;
        entry->m_readArmed = false;
        entry->m_writeArmed = false;
        wakeWaitingPump();
    }
}

void tqSocketEventDispatcher::connectFinished(int fd, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Entry* entry = find(fd);
    if (entry == nullptr)
    {
        return;
    }
    post(*entry, tqSocketMessageSink::EVENT_CONNECT, error);
    if (error == 0)
    {
        enterConnected(*entry);
    }
    else
    {
        entry->m_state = STATE_DONE;
    }
    wakeWaitingPump();
}

void tqSocketEventDispatcher::received(int fd, int result, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Entry* entry = find(fd);
    if (entry == nullptr || entry->m_state != STATE_CONNECTED)
    {
        return;
    }
    if (result > 0 || (result < 0 && isWouldBlock(error)))
    {
        // Every receive, even one that found nothing, lets the next read event through.
        if (!entry->m_readArmed)
        {
            entry->m_readArmed = true;
            wakeWaitingPump();
        }
        return;
    }
    // The socket closes itself after this; whoever waits must still hear how the connection ended.
    post(*entry, tqSocketMessageSink::EVENT_CLOSE, result == 0 ? 0 : error);
    entry->m_state = STATE_DONE;
}

void tqSocketEventDispatcher::sendFailed(int fd, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Entry* entry = find(fd);
    if (entry == nullptr || entry->m_state != STATE_CONNECTED)
    {
        return;
    }
    if (isWouldBlock(error))
    {
        if (!entry->m_writeArmed)
        {
            entry->m_writeArmed = true;
            wakeWaitingPump();
        }
        return;
    }
    post(*entry, tqSocketMessageSink::EVENT_CLOSE, error);
    entry->m_state = STATE_DONE;
}

void tqSocketEventDispatcher::closing(int fd)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_entries.erase(fd) != 0)
    {
        wakeWaitingPump();
    }
}

void tqSocketEventDispatcher::handleReadable(Entry& entry, short revents)
{
    // Readable with the peer's side still open and no error: data is waiting, no peek needed to say so.
    if ((revents & POLLIN) != 0 && (revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0)
    {
        post(entry, tqSocketMessageSink::EVENT_READ, 0);
        entry.m_readArmed = false;
        return;
    }
    char byte;
    ssize_t got;
    do
    {
        got = ::recv(entry.m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got > 0)
    {
        post(entry, tqSocketMessageSink::EVENT_READ, 0);
        entry.m_readArmed = false;
    }
    else if (got == 0)
    {
        post(entry, tqSocketMessageSink::EVENT_CLOSE, 0);
        entry.m_state = STATE_DONE;
    }
    else if (!isWouldBlock(errno))
    {
        post(entry, tqSocketMessageSink::EVENT_CLOSE, errno);
        entry.m_state = STATE_DONE;
    }
}

void tqSocketEventDispatcher::handlePolled(Entry& entry, short revents)
{
    if (entry.m_state == STATE_CONNECTING)
    {
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
        {
            return;
        }
        int error = pendingError(entry.m_fd);
        if (error == 0 && !isConnected(entry.m_fd))
        {
            error = ENOTCONN;
        }
        post(entry, tqSocketMessageSink::EVENT_CONNECT, error);
        if (error == 0)
        {
            enterConnected(entry);
        }
        else
        {
            entry.m_state = STATE_DONE;
        }
        return;
    }
    if (entry.m_state != STATE_CONNECTED)
    {
        return;
    }
    // A hang-up or error also ends the wait for room: the next send tells the sender what happened.
    if (entry.m_writeArmed && (revents & (POLLOUT | POLLERR | POLLHUP)) != 0)
    {
        post(entry, tqSocketMessageSink::EVENT_WRITE, 0);
        entry.m_writeArmed = false;
    }
    if (entry.m_readArmed && (revents & (POLLIN | POLLRDHUP | POLLERR | POLLHUP)) != 0)
    {
        handleReadable(entry, revents);
    }
}

int tqSocketEventDispatcher::pump(int timeoutMs)
{
    // The lists keep their storage from pump to pump: a pump allocates only when more sockets are open
    // than ever before.
    std::vector<pollfd>& polled = m_polled;
    std::vector<tqUint64>& ids = m_polledIds;
    polled.clear();
    ids.clear();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pumpWaiting = true;
        polled.reserve(m_entries.size() + 1);
        ids.reserve(m_entries.size() + 1);
        if (m_wakeFd >= 0)
        {
            polled.push_back(pollfd{m_wakeFd, POLLIN, 0});
            ids.push_back(0);
        }
        for (auto& item : m_entries)
        {
            const Entry& entry = item.second;
            short events = 0;
            if (entry.m_state == STATE_CONNECTING)
            {
                events = POLLOUT;
            }
            else if (entry.m_state == STATE_CONNECTED)
            {
                events =
                    short((entry.m_readArmed ? POLLIN | POLLRDHUP : 0) | (entry.m_writeArmed ? POLLOUT : 0));
            }
            // Sockets with nothing to wait for stay out of the poll: a hang-up would be reported over and
            // over although no event may be posted for it yet.
            if (events != 0)
            {
                polled.push_back(pollfd{entry.m_fd, events, 0});
                ids.push_back(entry.m_id);
            }
        }
    }
    const int ready = ::poll(polled.data(), nfds_t(polled.size()), timeoutMs);
    std::lock_guard<std::mutex> hold(m_lock);
    m_pumpWaiting = false;
    if (ready <= 0)
    {
        return 0;
    }
    const int before = m_posted;
    for (size_t i = 0; i < polled.size(); ++i)
    {
        if (polled[i].revents == 0)
        {
            continue;
        }
        if (ids[i] == 0)
        {
            tqUint64 count;
            [[maybe_unused]] ssize_t ignored = ::read(m_wakeFd, &count, sizeof(count));
            continue;
        }
        // The socket may have been closed, or its number reused, while the poll ran.
        Entry* entry = find(polled[i].fd);
        if (entry != nullptr && entry->m_id == ids[i])
        {
            if ((polled[i].revents & POLLNVAL) != 0)
            {
                // Closed behind the socket's back: it can never post again, and polling it would spin.
                m_entries.erase(polled[i].fd);
                continue;
            }
            handlePolled(*entry, polled[i].revents);
        }
    }
    return m_posted - before;
}

tqResult tqSocketEventDispatcher::startThread()
{
    if (m_thread.joinable() || m_wakeFd < 0)
    {
        return TQ_FAILURE;
    }
    m_stopThread = false;
    try
    {
        m_thread = std::thread(
            [this]()
            {
                while (!m_stopThread)
                {
                    pump(-1);
                }
            });
    }
    catch (...)
    {
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

void tqSocketEventDispatcher::stopThread()
{
    if (m_thread.joinable())
    {
        m_stopThread = true;
        wake();
        m_thread.join();
    }
}
