#pragma once
// Holds a display context's lock for one scope, so that every way out of it unlocks. The context's
// lock is recursive: a scope inside another locked one only deepens it.

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

class tqgDisplayContextLock
{
public:
    explicit tqgDisplayContextLock(tqgDisplayContext* context) : m_context(context) { m_context->lock(); }
    ~tqgDisplayContextLock() { m_context->unlock(); }
    tqgDisplayContextLock(const tqgDisplayContextLock&) = delete;
    tqgDisplayContextLock& operator=(const tqgDisplayContextLock&) = delete;

private:
    tqgDisplayContext* m_context;
};
