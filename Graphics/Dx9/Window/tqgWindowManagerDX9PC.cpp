/*
 * Keeps the list of handle and window pairs behind a named lock. Each operation takes the lock,
 * walks or changes the array and releases the lock; the static forms do the same through the
 * singleton and do nothing when there is none.
 */
#include "Graphics/Dx9/Window/tqgWindowManagerDX9PC.h"

const char* const tqgWindowManagerDX9PC::s_mutexName = "TQGraphicsMutexForGlobalWindowMap";

namespace
{
tqReferencedObject* createWindowManagerDX9PC()
{
    return new tqgWindowManagerDX9PC();
}
} // namespace

// Created before the OpenGL back end's manager, which opens the same lock by name.
TQ_SINGLETON_REGISTER(tqgWindowManagerDX9PC, TQ_SINGLETON_RANK_DX9_WINDOW_MANAGER, createWindowManagerDX9PC);

void tqgRegisterWindowManagerDX9PC()
{
    tqSingletonInitNode::registerNode(&tqgWindowManagerDX9PC_singletonInitNode);
}

tqgWindowManagerDX9PC::tqgWindowManagerDX9PC() : m_lockTimeout(LOCK_TIMEOUT_MS), m_mutex(s_mutexName) {}

// Null means either that the handle is unknown or that the lock did not come in time; callers
// cannot tell which. The lock covers the search only, not the later use of the window.
tqgWindowDX9PC* tqgWindowManagerDX9PC::findWindow(tqUlong handle)
{
    if (!m_mutex.wait(m_lockTimeout))
    {
        return nullptr;
    }
    tqgWindowDX9PC* found = nullptr;
    for (const Entry& entry : m_windows)
    {
        if (entry.handle == handle)
        {
            found = entry.window;
            // Leaves the loop without returning, so that the single release below is always
            // reached. With duplicate handles the oldest entry wins.
            break;
        }
    }
    m_mutex.release();
    return found;
}

tqBool tqgWindowManagerDX9PC::addWindow(tqUlong handle, tqgWindowDX9PC* window)
{
    if (!m_mutex.wait(m_lockTimeout))
    {
        return false;
    }
    m_windows.pushBack({handle, window});
    m_mutex.release();
    return true;
}

// The caller must hold the lock. Only the first matching entry goes, and the loop stops there
// because removal shifts the later entries.
void tqgWindowManagerDX9PC::removeLocked(tqUlong handle)
{
    for (tqInt32 i = 0; i < m_windows.getSize(); ++i)
    {
        if (m_windows[i].handle == handle)
        {
            m_windows.removeAt(i);
            return;
        }
    }
}

tqBool tqgWindowManagerDX9PC::removeWindow(tqUlong handle)
{
    if (!m_mutex.wait(m_lockTimeout))
    {
        return false;
    }
    removeLocked(handle);
    m_mutex.release();
    return true;
}

void tqgWindowManagerDX9PC::removeWindowUntilDone(tqUlong handle)
{
    // Each failed wait has already blocked for up to the timeout, so the loop simply tries again.
    while (!m_mutex.wait(m_lockTimeout))
    {
    }
    removeLocked(handle);
    m_mutex.release();
}

tqgWindowDX9PC* tqgWindowManagerDX9PC::find(tqUlong handle)
{
    return s_instance != nullptr ? s_instance->findWindow(handle) : nullptr;
}

void tqgWindowManagerDX9PC::removeWindowWaiting(tqUlong handle)
{
    if (s_instance != nullptr)
    {
        s_instance->removeWindowUntilDone(handle);
    }
}
