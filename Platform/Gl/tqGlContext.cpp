/*
 * Reads a context's capabilities once, the first time it is noted as current, and answers entry
 * point lookups from that copy until it is forgotten.
 */
#include "Platform/Gl/tqGlContext.h"

void* tqGlContext::getProcAddress(const char* name) const
{
    if (!m_capabilitiesRead)
    {
        return nullptr;
    }
    return tqGlEntryPoints::lookup(m_capabilities, name, getRawLookup());
}

void tqGlContext::noteCurrent()
{
    if (!m_capabilitiesRead)
    {
        m_capabilities = tqGlCapabilities::readCurrent();
        m_capabilitiesRead = true;
    }
}

void tqGlContext::forgetCapabilities()
{
    m_capabilities = tqGlCapabilities();
    m_capabilitiesRead = false;
}
