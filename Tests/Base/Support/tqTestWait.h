#pragma once
// Waiting in a test for a state that another thread, process or server brings about: the wait polls
// the state and gives up only after tqTestHangMs, a bound that the busiest machine never reaches and
// a program that hangs always does. A fixed time that a loaded machine may overrun is never the
// bound.

#include <chrono>
#include <functional>
#include <thread>

constexpr int tqTestHangMs = 60000;

// Calls ok every pollMs until it holds or timeoutMs have passed; whether it held.
inline bool tqWaitUntil(const std::function<bool()>& ok, int timeoutMs = tqTestHangMs, int pollMs = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (ok())
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}
