#pragma once
// Posts the asynchronous events of BSD sockets to their message sinks with the rules of window-message
// socket events, which the client depends on (it reads at most 1 MB per call and handles one frame per
// idle step, then waits for the next read event):
// - connect: once per connect, with the error when it failed (also at once, or when the name did not
//   resolve); after a successful connect a write event follows;
// - read: once data can be received, then again after each receive while data remains; nothing more
//   is posted for a socket until it receives again;
// - write: after connect, and again once sending is possible after a send that would have blocked;
// - close: once, when the peer shut the connection down (error 0) or reset it (error set), after the
//   data that came before it has been received.
// Errors are errno values in the high 16 bits of the parameter (tqSocketMessageSink).
//
// Driving it: pump() waits up to a time-out for socket activity and posts what is due, on the calling
// thread; tests and single-threaded tools call it in their loop. A program whose main loop sleeps in a
// toolkit instead calls startThread(): a thread of the dispatcher's own then pumps and the sink carries
// each message over to the main thread (a toolkit event); socket calls on the main thread wake it.
// Either way sinks are called with the dispatcher's lock held, so they must only queue.
//
// One dispatcher is installed at a time (tqBsdSocket::s_eventLayer); install it before sockets select
// and remove it after they are gone.

#include <poll.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Common/Base/System/Io/Socket/Bsd/tqSocketEventLayer.h"

class tqSocketEventDispatcher : public tqSocketEventLayer
{
public:
    tqSocketEventDispatcher();
    // Stops the thread and uninstalls when installed.
    ~tqSocketEventDispatcher() override;

    tqSocketEventDispatcher(const tqSocketEventDispatcher&) = delete;
    tqSocketEventDispatcher& operator=(const tqSocketEventDispatcher&) = delete;

    void install();
    void uninstall();

    // Waits at most timeoutMs (-1: until something happens) and posts the events that are due; returns
    // how many it posted. One thread pumps at a time: the caller's loop or the dispatcher's thread.
    int pump(int timeoutMs);

    // TQ_FAILURE when the thread could not be started (or runs already).
    tqResult startThread();
    void stopThread();

    // tqSocketEventLayer
    tqResult select(int fd, tqSocketMessageSink* sink, tqUint32 message, tqUint32 events) override;
    void connectStarted(int fd) override;
    void connectFinished(int fd, int error) override;
    void received(int fd, int result, int error) override;
    void sendFailed(int fd, int error) override;
    void closing(int fd) override;

private:
    enum State
    {
        STATE_IDLE,       // not connected and no connect under way (also a listening socket)
        STATE_CONNECTING, // waiting for the connect's outcome
        STATE_CONNECTED,  // read, write and close events
        STATE_DONE        // the connect failed or the close was posted: nothing more to say
    };

    struct Entry
    {
        tqUint64 m_id; // tells a polled socket from a later one that got the same number
        int m_fd;
        tqSocketMessageSink* m_sink;
        tqUint32 m_message;
        tqUint32 m_events;
        State m_state;
        tqBool m_readArmed;  // a read event may be posted once data is there
        tqBool m_writeArmed; // a write event is due once sending is possible
    };

    void post(Entry& entry, tqUint32 event, int error);
    void enterConnected(Entry& entry);
    // Decides from the poll result, and from a peek once the peer has shut its side, what a readable
    // connected socket means.
    void handleReadable(Entry& entry, short revents);
    void handlePolled(Entry& entry, short revents);
    void wake();
    // wake when a pump waits in poll; called with the lock held.
    void wakeWaitingPump();
    Entry* find(int fd);

    std::mutex m_lock;
    std::unordered_map<int, Entry> m_entries;
    tqUint64 m_nextId;
    int m_posted; // messages posted since the current pump started
    int m_wakeFd; // an eventfd that interrupts a pump waiting on another thread
    std::thread m_thread;
    std::atomic<bool> m_stopThread;
    // The poll list of the current pump and the entry id of each of its sockets (0 for the wake fd);
    // only the pumping thread touches them, outside the lock.
    std::vector<pollfd> m_polled;
    std::vector<tqUint64> m_polledIds;
    tqBool m_installed;
    // A pump has built its poll list and not yet taken the lock again after the poll; under the lock.
    tqBool m_pumpWaiting;
};
