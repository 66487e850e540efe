/*
 * Keeps one process-wide state through which an optional library is loaded and its entry point run
 * on a separate thread. Starting the thread first tries the load, and without an entry point
 * nothing starts. The thread routine reads the entry from the shared state and clears the running
 * flag once the entry returns, which is what lets a later start go ahead. The busy wait stands
 * apart from that state and only needs a clock.
 */
#include "Lumo/Network/tqLumoInterfaceLibrary.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Common/Base/Thread/tqThread.h"
#include "Platform/DynamicLibrary/tqDynamicLibrary.h"

const char* const g_lumoInterfaceLibraryName = "LumoWiiInterface.dll";
const char* const g_lumoInterfaceEntryName = "interfaceFunc";

namespace
{
// Process-wide: the library is loaded once and stays. The thread object is never destroyed, so a thread
// that still runs at exit is not waited for.
struct InterfaceState
{
    // Held while loading, starting the thread or replacing the entry. The atomic members are also
    // read without it, by the thread routine and the running query.
    tqCriticalSection m_lock;
    void* m_module = nullptr;
    std::atomic<tqLumoInterfaceFunction> m_entry{nullptr};
    tqThread* m_thread = nullptr;
    tqUint64 m_threadId = 0;
    std::atomic<bool> m_loaded{false};
    // Written by the interface thread, read by the connection's thread when it closes.
    std::atomic<bool> m_running{false};
};

// Holds the state's lock for a scope.
class Hold
{
public:
    explicit Hold(tqCriticalSection& section) : m_section(section) { m_section.enter(); }
    ~Hold() { m_section.leave(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    tqCriticalSection& m_section;
};

// Created on first use and never deleted, so a thread still running at exit can go on using it.
InterfaceState& state()
{
    static InterfaceState* s_state = new InterfaceState();
    return *s_state;
}
} // namespace

tqBool tqLumoLoadInterfaceLibrary()
{
    InterfaceState& s = state();
    Hold hold(s.m_lock);
    if (s.m_loaded)
    {
        return true;
    }
    void* module = tqDynamicLibrary::open(g_lumoInterfaceLibraryName);
    if (module == nullptr)
    {
        return false;
    }
    void* entry = tqDynamicLibrary::findSymbol(module, g_lumoInterfaceEntryName);
    if (entry == nullptr)
    {
        // Nothing has been stored yet, so a later call tries the load afresh.
        tqDynamicLibrary::close(module);
        return false;
    }
    s.m_module = module;
    s.m_entry = reinterpret_cast<tqLumoInterfaceFunction>(entry);
    s.m_loaded = true;
    return true;
}

void* tqLumoInterfaceThreadProc(void*)
{
    InterfaceState& s = state();
    const tqLumoInterfaceFunction entry = s.m_entry;
    if (entry != nullptr)
    {
        entry();
    }
    s.m_running = false;
    return nullptr;
}

void tqLumoStartInterfaceThread()
{
    InterfaceState& s = state();
    if (s.m_running)
    {
        return;
    }
    // The load takes and releases the lock itself, so it comes before the hold below.
    if (!tqLumoLoadInterfaceLibrary())
    {
        return;
    }
    Hold hold(s.m_lock);
    if (s.m_thread == nullptr)
    {
        s.m_thread = new (std::nothrow) tqThread();
        if (s.m_thread == nullptr)
        {
            return;
        }
    }
    // The previous run has ended: let its handle go before starting the next.
    s.m_thread->closeHandle();
    // Set before the start: a short entry may return and clear the flag before startThread does,
    // and setting it afterwards would leave it true with no thread running.
    s.m_running = true;
    if (s.m_thread->startThread(&tqLumoInterfaceThreadProc, nullptr, "LumoInterface", 0) != 0)
    {
        // No thread exists to clear the flag, and left set it would block every later start.
        s.m_running = false;
        return;
    }
    s.m_threadId = s.m_thread->getThreadId();
}

tqBool tqLumoIsInterfaceThreadRunning()
{
    return state().m_running;
}

void tqLumoBusyWait(tqReal seconds)
{
    // Written as a negation so that NaN returns at once too.
    if (!(seconds > 0.0f))
    {
        return;
    }
    tqSystemClock* clock = tqSystemClock::s_instance;
    if (clock != nullptr && clock->getTicksPerSecond() != 0)
    {
        const tqUint64 start = clock->getTickCounter();
        // For example, 0.5 s at 1,000,000 ticks per second waits 500,000 ticks.
        const tqUint64 wait = tqUint64(tqDouble64(seconds) * tqDouble64(clock->getTicksPerSecond()));
        while (clock->getTickCounter() - start < wait)
        {
            std::this_thread::yield();
        }
        return;
    }
    // Before the base system has its clock: the same monotonic time, read directly.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        std::this_thread::yield();
    }
}

void tqLumoSetInterfaceEntryForTest(tqLumoInterfaceFunction entry)
{
    InterfaceState& s = state();
    Hold hold(s.m_lock);
    s.m_entry = entry;
    // With a null entry, a library that was really loaded still counts as loaded, and its own
    // entry point is looked up again below.
    s.m_loaded = entry != nullptr || s.m_module != nullptr;
    if (entry == nullptr && s.m_module != nullptr)
    {
        s.m_entry = reinterpret_cast<tqLumoInterfaceFunction>(
            tqDynamicLibrary::findSymbol(s.m_module, g_lumoInterfaceEntryName));
    }
}
