/*
 * Wraps each map operation in the timed lock: a call that fails to get it returns before touching
 * the map or unlocking. Window pointers are stored as integers and cast back on lookup.
 */
#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"

#include <chrono>

tqReferencedObject* tqgWindowManagerPC::create()
{
    return new tqgWindowManagerPC();
}

tqBool tqgWindowManagerPC::lock()
{
    return m_lock.try_lock_for(std::chrono::milliseconds(LOCK_TIMEOUT_MILLISECONDS));
}

tqBool tqgWindowManagerPC::addWindow(tqUlong handle, tqgWindowPC* window)
{
    if (!lock())
    {
        return false;
    }
    const tqBool added = m_windows.insert(handle, reinterpret_cast<tqUlong>(window)) == TQ_SUCCESS;
    m_lock.unlock();
    return added;
}

tqgWindowPC* tqgWindowManagerPC::findWindow(tqUlong handle)
{
    if (!lock())
    {
        return nullptr;
    }
    // An unknown handle gives 0 and so null, which a caller cannot tell from a lock that timed
    // out.
    tqgWindowPC* window = reinterpret_cast<tqgWindowPC*>(m_windows.getWithDefault(handle, 0));
    m_lock.unlock();
    return window;
}

tqBool tqgWindowManagerPC::removeWindow(tqUlong handle)
{
    if (!lock())
    {
        return false;
    }
    m_windows.remove(handle);
    m_lock.unlock();
    return true;
}

TQ_SINGLETON_REGISTER(tqgWindowManagerPC, TQ_SINGLETON_RANK_OGL_WINDOW_MANAGER, &tqgWindowManagerPC::create);

void tqgRegisterWindowManagerPC()
{
    // The node comes from the registration macro above.
    tqSingletonInitNode::registerNode(&tqgWindowManagerPC_singletonInitNode);
}
