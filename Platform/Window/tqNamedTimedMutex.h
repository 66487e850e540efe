#pragma once
// A mutex found by name within the process: every open of one name gives the same lock, so two
// subsystems that never see each other's objects (the two renderer back ends' window maps) are
// serialised by it. Waits are bounded; the lock is not recursive. The lock lives while one handle to it
// does.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "Common/Base/tqBaseTypes.h"

class tqNamedTimedMutex
{
public:
    // Opens the lock of the name, creating it when no handle to it exists.
    explicit tqNamedTimedMutex(const std::string& name);

    // True when the lock was taken within the time; the caller then releases it.
    tqBool wait(tqUint32 milliseconds);
    void release();

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
    std::shared_ptr<std::timed_mutex> m_mutex;
};
